// The user interface's tweens: the bounce family, the panel pop, the entrance, the press squash,
// the fade and the counter shake.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Scripts/presentation/ButtonPressEffect.h"
#include "Scripts/presentation/FadeInControl.h"
#include "Scripts/presentation/UIBoune.h"
#include "Scripts/presentation/UIPopUpEffect.h"
#include "Scripts/presentation/UIShaker.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/kit/TestKit.h"

namespace isle {
namespace {

using kit::kFrame;
using kit::Near;

// The first stop of both the bounce and the button press: narrower in x and z, taller in y. It is
// an absolute scale, not a factor, so an element resting at 2 is also squashed to 0.9, 1.2, 0.9.
constexpr Vector3 kSquash{0.9f, 1.2f, 0.9f};

// Follows one timeline: the entrance takes 0.5 s, the rest lasts until 3.5 s, and the samples at
// about 3.9 s and 4.3 s catch the loop at its squash and back at 2.
TEST(UIBouneTest, AnElementOfScaleTwoBouncesAroundTwoButItsEntranceEndsAtOne) {
    Engine engine;
    GameObject& icon = engine.CreateObject("Icon");
    // Set before the component is added, because startScale is read at that moment.
    icon.transform().localScale = {2, 2, 2};
    auto& bounce = icon.AddComponent<UIBoune>();
    EXPECT_TRUE(Near(bounce.startScale, {2, 2, 2})) << "taken from the element when created";

    // The entrance: three steps of 1/6 s, then it rests at (1, 1, 1) for 3 s.
    engine.RunSeconds(0.6f);
    EXPECT_TRUE(Near(icon.transform().localScale, Vector3::one()));
    engine.RunSeconds(2.9f);
    EXPECT_TRUE(Near(icon.transform().localScale, Vector3::one()));
    // Then the continuous loop: double bounces that come back to startScale.
    engine.RunSeconds(0.4f);
    // The wider tolerance of 0.1 leaves room for a sample that falls near the turning point
    // instead of on it.
    EXPECT_TRUE(Near(icon.transform().localScale, kSquash, 0.1f));
    engine.RunSeconds(0.4f);
    EXPECT_TRUE(Near(icon.transform().localScale, {2, 2, 2}, 0.1f));
}

TEST(UIBouneTest, ModesPickTheFirstFlagAndOnlyTheKeepBounceShowsTheGlow) {
    struct Case {
        // More than one flag may be set. The rows show the priority: stable wins over keep, and
        // keep wins over interval.
        bool stable, keep, interval;
        bool glowShown;
        float atHalfSecond;  // scale y after 0.5 s: which loop runs
    };
    // Breathing rises towards 1.1; the keep bounce is mid double bounce; the interval mode is
    // still waiting its 2 s.
    const Case cases[] = {{true, true, false, false, 1.075f},
                          {false, true, true, true, 1.06f},
                          {false, false, true, false, 1.0f}};
    for (const Case& c : cases) {
        Engine engine;
        GameObject& glow = engine.CreateObject("Glow");
        // Starts hidden, so a visible glow can only come from the bounce being enabled.
        glow.SetActive(false);
        GameObject& icon = engine.CreateObject("Icon");
        icon.SetActive(false);
        auto& bounce = icon.AddComponent<UIBoune>();
        bounce.stableBiggerSmaller = c.stable;
        bounce.keepBounding = c.keep;
        bounce.intervalBouncing = c.interval;
        bounce.lightRay = &glow;
        icon.SetActive(true);
        EXPECT_EQ(glow.activeSelf(), c.glowShown) << c.stable << c.keep << c.interval;
        engine.RunSeconds(0.5f);
        // The first two rows differ by just 0.015 here, less than the tolerance, so it is the glow
        // check that tells those loops apart; the scale check separates them from the waiting one.
        EXPECT_NEAR(icon.transform().localScale.y, c.atHalfSecond, 0.03f)
            << c.stable << c.keep << c.interval;
        icon.SetActive(false);
        EXPECT_FALSE(glow.activeSelf()) << "hidden with the element";
    }
}

TEST(UIBouneTest, StopHalfWayThroughABounceLeavesTheRestingScaleForGood) {
    Engine engine;
    GameObject& icon = engine.CreateObject("Icon");
    icon.transform().localScale = {1.5f, 1.5f, 1.5f};
    auto& bounce = icon.AddComponent<UIBoune>();
    bounce.keepBounding = true;
    // The component was enabled as soon as it was added, before keepBounding was set. Switching it
    // off and on makes it choose its loop again.
    bounce.SetEnabled(false);
    bounce.SetEnabled(true);
    engine.RunSeconds(0.15f);  // half-way into the first squash
    // Makes sure the element has left its resting scale; otherwise the check after Stop would pass
    // without proving anything.
    ASSERT_FALSE(Near(icon.transform().localScale, {1.5f, 1.5f, 1.5f}, 0.05f));
    bounce.Stop();
    EXPECT_FALSE(bounce.enabled());
    EXPECT_FALSE(bounce.currentAnimation);
    // A full second would expose a tween that kept running after its loop was stopped.
    engine.RunSeconds(1);
    EXPECT_TRUE(Near(icon.transform().localScale, {1.5f, 1.5f, 1.5f}))
        << "the step under way stops with its loop";

    bounce.SetEnabled(true);
    bounce.Appear();  // the entrance again, then the continuous loop takes over the handle
    RoutineHandle entrance = bounce.currentAnimation;
    // Covers the 0.5 s entrance and the 3 s rest with 0.1 s to spare, so the handle must by now
    // belong to the loop.
    engine.RunSeconds(3.6f);
    EXPECT_TRUE(bounce.currentAnimation);
    EXPECT_NE(bounce.currentAnimation, entrance);
}

TEST(UIPopUpEffectTest, PopsFivePercentOnRealTimeAfterItsDelay) {
    Engine engine;
    GameObject& panel = engine.CreateObject("Panel");
    panel.SetActive(false);
    panel.transform().localScale = {2, 2, 2};
    auto& pop = panel.AddComponent<UIPopUpEffect>();
    pop.withDelay = true;
    pop.delayTime = 0.3f;
    Time::SetTimeScale(0);  // a panel that pauses the game still pops
    panel.SetActive(true);
    // Just short of the 0.3 s delay, so the panel must not have moved yet.
    engine.RunSeconds(0.29f);
    EXPECT_TRUE(Near(panel.transform().localScale, {2, 2, 2})) << "waiting";
    // About 0.5 s after showing, 0.2 s into the pop: five percent over a scale of 2 is 2.1.
    engine.RunSeconds(0.2f + kFrame);
    EXPECT_TRUE(Near(panel.transform().localScale, {2.1f, 2.1f, 2.1f}, 0.03f));
    engine.RunSeconds(0.25f);
    EXPECT_TRUE(Near(panel.transform().localScale, {2, 2, 2}));
}

TEST(UIPopUpEffectTest, APanelHiddenMidPopShowsAgainAtItsOwnScale) {
    Engine engine;
    GameObject& panel = engine.CreateObject("Panel");
    panel.AddComponent<UIPopUpEffect>();
    // If the panel took its mid-pop scale as its own when shown again, the error would grow with
    // each round. Hiding must restore the scale at once, before another frame runs.
    for (int i = 0; i < 5; ++i) {  // closed and opened again quickly, over and over
        engine.RunSeconds(0.15f);
        panel.SetActive(false);
        EXPECT_TRUE(Near(panel.transform().localScale, Vector3::one()));
        panel.SetActive(true);
    }
    engine.RunSeconds(1);
    EXPECT_TRUE(Near(panel.transform().localScale, Vector3::one()));
}

TEST(ButtonPressEffectTest, ASecondPressStopsTheFirstWhereItWasAndStartsFromThere) {
    Engine engine;
    GameObject& button = engine.CreateObject("Button");
    auto& press = button.AddComponent<ButtonPressEffect>();
    press.StartPressedEffect();
    EXPECT_TRUE(press.isInEffect);
    // One step lasts 1/6 s, or 10 frames. The press starts before the first frame, when frame time
    // is still 0, so five frames are exactly half: y goes from 1 to 1.1 on its way to 1.2.
    engine.RunFrames(5);  // half-way to the squash
    const Vector3 halfWay = button.transform().localScale;
    ASSERT_TRUE(Near(halfWay, (Vector3::one() + kSquash) * 0.5f, 0.01f));

    // Copied before the second press, which replaces the handle in the component; the copy is
    // needed to ask whether the old routine still runs.
    RoutineHandle first = press.pressEffect;
    press.StartPressedEffect();
    EXPECT_NE(press.pressEffect, first);
    EXPECT_FALSE(engine.routines().IsRunning(first));
    engine.RunFrames(1);
    // Two frames (the one it starts in and the next) of a 1/6 s step from the half-way scale.
    EXPECT_TRUE(Near(button.transform().localScale, halfWay + (kSquash - halfWay) * 0.2f, 1e-3f));
    engine.RunSeconds(0.6f);
    EXPECT_TRUE(Near(button.transform().localScale, Vector3::one()));
    EXPECT_FALSE(press.isInEffect);
    EXPECT_FALSE(press.pressEffect);
}

TEST(ButtonPressEffectTest, DisablingMidPressRestoresScaleOne) {
    Engine engine;
    GameObject& button = engine.CreateObject("Button");
    auto& press = button.AddComponent<ButtonPressEffect>();
    press.StartPressedEffect();
    engine.RunFrames(4);
    press.SetEnabled(false);
    // Long enough for a leftover press routine to move the scale again if disabling had not
    // stopped it.
    engine.RunSeconds(0.5f);
    EXPECT_TRUE(Near(button.transform().localScale, Vector3::one()));
    EXPECT_FALSE(press.isInEffect);
}

TEST(FadeInControlTest, FadesFromTheOpacityItFindsToTheAmountInOneFifthOfASecond) {
    Engine engine;
    GameObject& go = engine.CreateObject("Fade");
    go.SetActive(false);
    auto& image = go.AddComponent<Image>();
    image.color = {0.2f, 0.4f, 0.6f, 1};
    auto& fade = go.AddComponent<FadeInControl>();
    fade.fadeInImage = &image;
    // The target may lie below the current opacity. From 1 to 0.3 the middle is 0.65, expected
    // after 0.1 of the 0.2 s.
    fade.fadeInAmount = 0.3f;
    go.SetActive(true);
    engine.RunSeconds(0.1f);
    EXPECT_NEAR(image.color.a, 0.65f, 0.02f) << "half-way out";
    // The extra frame absorbs rounding in the frame times; the end value is then compared exactly,
    // because the fade lands on the amount itself.
    engine.RunSeconds(0.1f + kFrame);
    EXPECT_EQ(image.color.a, 0.3f);
    // Red and blue are checked to show that the fade writes the alpha and leaves the colour alone.
    EXPECT_EQ(image.color.r, 0.2f);
    EXPECT_EQ(image.color.b, 0.6f);

    GameObject& bare = engine.CreateObject("NoImage");
    bare.AddComponent<FadeInControl>();  // nothing to fade: nothing happens
    engine.RunFrames(2);
}

TEST(UIShakerTest, StaysWithinHalfTheAmplitudeAndSnapsBackTheFrameAfterTheShake) {
    Engine engine;
    GameObject& counter = engine.CreateObject("Coins");
    counter.AddComponent<RectTransform>();
    counter.transform().localPosition = {100, -50, 0};
    auto& shaker = counter.AddComponent<UIShaker>();
    shaker.Amplitude = 10;
    shaker.Frequency = 28;
    engine.RunFrames(1);
    shaker.StartCoroutine(shaker.Shake(0.5f));
    float widest = 0;
    int frames = 0;
    // The limit of 100 frames keeps the test from hanging if Shaking were never cleared.
    while (shaker.Shaking && frames < 100) {
        engine.RunFrames(1);
        ++frames;
        const Vector3 offset = counter.transform().localPosition - Vector3{100, -50, 0};
        for (float v : {offset.x, offset.y, offset.z}) {
            // The amplitude is the full width of the swing, so 10 allows 5 to either side on each
            // axis.
            EXPECT_LE(std::fabs(v), 5.0f);
            widest = std::max(widest, std::fabs(v));
        }
    }
    EXPECT_GT(widest, 0.5f) << "it did shake";
    // Half a second at 60 frames per second is 30 frames, with one allowed for rounding.
    EXPECT_NEAR(frames, 30, 1);
    // Shaking turns false one frame before the position is put back, so the resting place can only
    // be checked after another frame.
    engine.RunFrames(1);
    EXPECT_TRUE(Near(counter.transform().localPosition, {100, -50, 0}));
}

}  // namespace
}  // namespace isle
