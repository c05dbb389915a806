/*
 * Drives an Animation component inside a running engine and checks what its clips write into the
 * scene. The fixture loads a scene in which nothing plays by itself, so a test starts a clip by
 * name, runs a known number of 1/60 s frames, then reads the transform, the child's colour or the
 * clip's own state. Expected values follow from curve time: frames divided by 60, looked up on the
 * curve.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/render/Animation.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scenes/SceneManager.h"

namespace isle {
namespace {

// Two scene clips on x, a fade on the child's sprite, and the built-in press clips.
constexpr const char* kScene = R"({"name": "Clips", "objects": [
  {"name": "Button", "components": [{"$type": "Animation", "clip": "Left", "playAutomatically": false,
    "clips": [
      {"name": "Left", "wrapMode": "Loop", "curves": [
        {"property": "localPosition.x", "curve": [[0, 0], [1, 0]]}]},
      {"name": "Right", "wrapMode": "Loop", "curves": [
        {"property": "localPosition.x", "curve": [[0, 10], [1, 10]]}]},
      {"name": "Fade", "curves": [
        {"path": "Icon", "property": "color.a", "curve": [[0, 1], [0.5, 0]]}]}]}],
   "children": [{"name": "Icon", "components": [{"$type": "SpriteRenderer", "sprite": "coin"}]}]}]})";

class AnimationTest : public ::testing::Test {
  protected:
    // Loading comes first because the button and its component exist only once the scene does. A
    // failed load is fatal here, so no test body runs on null pointers.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadSceneFromText(kScene, "clips.json", &error)) << error;
        button = engine.Find("Button");
        anim = button->GetComponent<Animation>();
    }
    float scale() const { return button->transform().localScale.x; }
    // Left holds x at 0 and Right at 10, so while both play x shows the blend weights directly: 10
    // times Right's share.
    float x() const { return button->transform().localPosition.x; }
    Engine engine;
    GameObject* button = nullptr;
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, PressClipsEndOnTheirLastFrameAndStop) {
    ASSERT_TRUE(anim->Play("Ani_ButtonTap"));
    engine.RunFrames(3);  // 0.05 s of 0.1 s
    EXPECT_NEAR(scale(), 0.95f, 1e-4f);
    EXPECT_TRUE(anim->IsPlaying("Ani_ButtonTap"));
    engine.RunFrames(4);  // crossing 0.1 s
    EXPECT_FLOAT_EQ(scale(), 0.9f) << "the last frame is applied";
    EXPECT_FALSE(anim->isPlaying()) << "a Once clip stops at its end";
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(scale(), 0.9f) << "and the pose stays";

    anim->Play("Ani_ButtonRelease");
    engine.RunFrames(7);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, PlayKeepsAPlayingClipsTimeAndStopRewinds) {
    // Without a name, Play takes the component's "clip" field, here Left.
    ASSERT_TRUE(anim->Play());  // the default clip
    // Half a second is half of the one-second loop, so the time has not wrapped yet.
    engine.RunFrames(30);
    EXPECT_TRUE(anim->IsPlaying("Left"));
    EXPECT_NEAR(anim->state("Left")->time, 0.5f, 1e-4f);
    anim->Play("Left");
    EXPECT_NEAR(anim->state("Left")->time, 0.5f, 1e-4f) << "already playing: no rewind";
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->state("Left")->time, 0);

    // The capture must exist before the failing Play to see its message.
    LogCapture log;
    EXPECT_FALSE(anim->Play("Ani_Nothing"));
    EXPECT_TRUE(log.Contains("no clip named \"Ani_Nothing\""));
}

TEST_F(AnimationTest, CrossFadeBlendsThenLeavesOnlyTheTarget) {
    anim->Play("Left");
    engine.RunFrames(1);
    anim->CrossFade("Right", 0.5f);
    engine.RunFrames(15);  // halfway: equal weights, the mean of 0 and 10
    EXPECT_NEAR(x(), 5.0f, 1e-3f);
    EXPECT_TRUE(anim->IsPlaying("Left"));
    engine.RunFrames(16);  // crossing 0.5 s
    EXPECT_FLOAT_EQ(x(), 10.0f);
    EXPECT_FALSE(anim->IsPlaying("Left"));
    EXPECT_TRUE(anim->IsPlaying("Right"));
    EXPECT_FLOAT_EQ(anim->state("Right")->weight, 1.0f);
}

TEST_F(AnimationTest, ColourCurvesReachAChildsRendererAndUnscaledClipsIgnorePause) {
    auto* icon = engine.Find("Icon")->GetComponent<SpriteRenderer>();
    anim->Play("Fade");
    // 0.25 s into a fade from 1 to 0 over 0.5 s gives an alpha of 0.5.
    engine.RunFrames(15);
    EXPECT_NEAR(icon->color.a, 0.5f, 1e-4f);

    // With the game paused, a scaled clip stands still and an unscaled one runs on.
    engine.RunFrames(30);
    Time::SetTimeScale(0);
    anim->Play("Ani_ButtonTap");
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    // The tap is still playing at time 0, so the same clip now runs on: ten frames are 0.167 s,
    // past its 0.1 s end.
    anim->unscaledTime = true;
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(scale(), 0.9f);
}

}  // namespace
}  // namespace isle
