// The scale tween the effects and the crates share: both ways of counting its length, its two
// clocks, and a target that goes mid-way.

#include <gtest/gtest.h>

#include "Scripts/presentation/ScaleTween.h"
#include "tests/kit/TestKit.h"

namespace isle {
namespace {

using kit::Near;

// Awaits a tween inside a routine of its own, as the effects do, and notes when it goes on.
class Player : public Component {
  public:
    bool after = false;
    Routine Play(Routine tween) {
        co_await tween;
        after = true;
    }
};

struct Stage {
    Engine engine;
    GameObject& object = engine.CreateObject("Tweened");
    Player& player = object.AddComponent<Player>();
    Stage() { engine.RunFrames(1); }  // frame time is 0 before the first frame
};

TEST(ScaleTweenTest, BothCountsStepAFramesShareAndLandExactlyOnTheTarget) {
    struct Case {
        const char* name;
        Routine (*make)(Ref<Component>, Vector3, float);
    };
    const Case cases[] = {
        {"seconds",
         [](Ref<Component> c, Vector3 to, float speed) { return ScaleTween::To(c, to, speed); }},
        {"fraction", &ScaleTween::ToAtRate},
    };
    const Vector3 to{1.4f, 0.6f, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        s.player.StartCoroutine(s.player.Play(c.make(&s.player, to, 4)));
        // 1/4 s is 15 frames; the first step is taken at the start, six more make 7/15.
        s.engine.RunFrames(6);
        EXPECT_TRUE(Near(s.object.transform().localScale,
                         Vector3::LerpUnclamped(Vector3::one(), to, 7.0f / 15)));
        EXPECT_FALSE(s.player.after);
        s.engine.RunFrames(10);  // crossing 1/4 s here, with a frame to spare for rounding
        EXPECT_EQ(s.object.transform().localScale, to) << "exactly, not nearly";
        EXPECT_TRUE(s.player.after) << "the awaiting routine goes on once it lands";
    }
}

TEST(ScaleTweenTest, OnlyTheRealClockMovesWhileTheGameIsPaused) {
    struct Case {
        const char* name;
        Routine (*make)(Ref<Component>);
        bool moves;
    };
    const Case cases[] = {
        {"real time",
         [](Ref<Component> c) {
             return ScaleTween::To(c, {2, 2, 2}, 4, TweenClock::Unscaled);
         },
         true},
        {"game time",
         [](Ref<Component> c) {
             return ScaleTween::To(c, {2, 2, 2}, 4);
         },
         false},
        {"fraction",
         [](Ref<Component> c) {
             return ScaleTween::ToAtRate(c, {2, 2, 2}, 4);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        s.engine.time().timeScale = 0;
        s.engine.RunFrames(1);  // a paused frame: the first step is one of nothing
        s.player.StartCoroutine(s.player.Play(c.make(&s.player)));
        s.engine.RunSeconds(0.5f);
        EXPECT_EQ(s.object.transform().localScale, c.moves ? Vector3(2, 2, 2) : Vector3::one());
        EXPECT_EQ(s.player.after, c.moves);
    }
}

TEST(ScaleTweenTest, ATargetGoneMidwayEndsTheTweenAndItsAwaiterGoesOn) {
    // The crates tween a child's renderer, which may be destroyed before the crate.
    Stage s;
    GameObject& child = s.engine.CreateObject("Crate", &s.object.transform());
    Player& target = child.AddComponent<Player>();
    s.player.StartCoroutine(s.player.Play(ScaleTween::ToAtRate(&target, {2, 2, 2}, 4)));
    s.engine.RunSeconds(0.1f);
    EXPECT_GT(child.transform().localScale.x, 1.1f);
    s.engine.DestroyImmediate(child);
    s.engine.RunFrames(2);
    EXPECT_TRUE(s.player.after);
    EXPECT_EQ(s.object.transform().localScale, Vector3::one()) << "the owner's own scale untouched";
}

}  // namespace
}  // namespace isle
