// Floating pickups, the bottle letter and the bob of floating things, on a stretch of water
// (tests/fixtures/pickups/Water.json) driven through simulated pointer input.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Managers/SoundManager.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/presentation/BottleLetter.h"
#include "Scripts/presentation/FloatingControl.h"
#include "Scripts/presentation/FloatingObject.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Text.h"
#include "tests/kit/TestKit.h"

namespace isle {
namespace {

// Each test below loads this one scene through Load, so the object paths they look up, such as
// Sea/Pickup or Game/Hud/Letter/Message, have to exist in it.
const std::filesystem::path kWater =
    std::filesystem::path(ISLE_SOURCE_DIR) / "tests/fixtures/pickups/Water.json";
using kit::kFrame;

// Load has to run first in a test, because the three pointers are null until it has found their
// objects in the water scene.
class PickupsTest : public kit::EngineTest {
  protected:
    // The seed is set before the scene loads, so random draws made during the load depend on it as
    // well as the later ones. It may be called again in one test: the scene is loaded anew and the
    // pointers are replaced.
    void Load(uint64_t seed = 1) {
        Random::InitState(seed);
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadSceneNow(kWater.string(), &error)) << error;
        pickup = Get<FloatingObject>("Sea/Pickup");
        bottle = Get<BottleLetter>("Sea/Bottle");
        wallet = Get<MoneyManager>("Game");
        ASSERT_TRUE(pickup && bottle && wallet);
    }

    // Runs frames until `done` holds; the game seconds that took, or -1 after `limit` seconds.
    template <class Pred>
    double SecondsUntil(Pred done, double limit) {
        // The limit and the result are read from the same clock, so while that clock stands still
        // only `done` can end the loop.
        const double start = engine.time().time;
        // The condition is tested before a frame is run, so one that already holds gives 0. A
        // timeout gives -1, which also fails the lower bounds the callers check.
        while (!done()) {
            if (engine.time().time - start > limit) return -1;
            engine.RunFrames(1);
        }
        return engine.time().time - start;
    }

    // The burst's template stands in the scene under the same name as its copies, so it is left
    // out by address. For the other names nothing is skipped.
    std::vector<GameObject*> Copies(const std::string& name) {
        std::vector<GameObject*> out;
        engine.ForEachObject([&](GameObject& o) {
            if (o.name == name && &o != Find("Sea/CoinBurst")) out.push_back(&o);
        });
        return out;
    }
    int MoneySounds() {
        int n = 0;
        for (const auto& p : engine.audio().played())
            n += p.clip == "money";
        return n;
    }
    // A pickup may come as the crate or as the duck; the tests accept either, so they don't depend
    // on which one a seed draws.
    bool LookShown() {
        return Find("Sea/Pickup/Crate")->activeSelf() || Find("Sea/Pickup/Duck")->activeSelf();
    }

    FloatingObject* pickup = nullptr;
    BottleLetter* bottle = nullptr;
    MoneyManager* wallet = nullptr;
};

// --- Floating pickup -------------------------------------------------------------------------

TEST_F(PickupsTest, TheFirstPickupComesHalfAMinuteToTwoMinutesIntoTheScene) {
    // Several seeds sample different waits. SecondsUntil reads its start time after Load, so each
    // wait is counted from its own scene load.
    for (uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        Load(seed);
        double wait = SecondsUntil([&] { return pickup->isAppeared; }, 125);
        EXPECT_GE(wait, 30 - 1e-3);
        // The wait is noticed only after a whole frame, hence two frames of slack above 119 s. The
        // limit of 125 s lies beyond it, so a pickup that is slightly late fails here with its
        // real time.
        EXPECT_LE(wait, 119 + 2 * kFrame);
        EXPECT_TRUE(LookShown());
        EXPECT_TRUE(pickup->tapDetectCollider->enabled());
    }
}

TEST_F(PickupsTest, APausedGameDelaysThePickup) {
    Load(3);
    Time::SetTimeScale(0);
    // 200 s is longer than the longest wait of 119 s, so a timer that ignored the time scale would
    // have brought the pickup by now.
    engine.RunSeconds(200);
    EXPECT_FALSE(pickup->isAppeared);
    EXPECT_FALSE(LookShown());
    Time::SetTimeScale(1);
    double wait = SecondsUntil([&] { return pickup->isAppeared; }, 125);
    // The full minimum of 30 s is still due after the pause, which shows that none of the 200 s
    // was counted.
    EXPECT_GE(wait, 30 - 1e-3);
    EXPECT_LE(wait, 119 + 2 * kFrame);
}

TEST_F(PickupsTest, ATapAtTheLastMomentOfTheDriftPaysOnceWithItsEffects) {
    Load(7);
    ASSERT_GE(SecondsUntil([&] { return pickup->isAppeared; }, 125), 0);
    // The entry points stand at x = -10 and 10; the drift ends 20 units on, at the other one.
    engine.RunFrames(1);
    // Only the sign of x matters, so the little distance drifted in that frame does no harm: a
    // pickup near -10 ends at 10, one near 10 ends at -10.
    const float endX = pickup->transform().position().x < 0 ? 10 : -10;
    // The frame that reaches the end is caught by position and not by time, since the drift's
    // length is random; 50 s is just above the longest drift of 49 s.
    ASSERT_GE(
        SecondsUntil([&] { return std::abs(pickup->transform().position().x - endX) < 1e-4f; }, 50),
        0);
    ASSERT_TRUE(pickup->isAppeared) << "the last frame of the drift still floats";
    const int64_t before = wallet->currentCoin;

    Tap(pickup->transform().position());
    EXPECT_EQ(wallet->currentCoin, before + 1);
    EXPECT_TRUE(pickup->isTapped);
    EXPECT_FALSE(pickup->isAppeared);
    EXPECT_FALSE(LookShown());
    EXPECT_FALSE(pickup->tapDetectCollider->enabled());
    EXPECT_EQ(MoneySounds(), 1);
    auto amounts = Copies("MoneyText");
    ASSERT_EQ(amounts.size(), 1u);
    // The text shows the reward paid, one coin in this scene, the same amount the wallet gained
    // above.
    EXPECT_EQ(amounts[0]->GetComponent<TextMesh>()->text, "1");
    EXPECT_NEAR(amounts[0]->transform().position().x, endX, 1e-3f);
    auto bursts = Copies("CoinBurst");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_TRUE(bursts[0]->GetComponent<ParticleSystem>()->isPlaying());
    EXPECT_NEAR(bursts[0]->transform().position().y, 6, 1e-4f) << "where the template stands";
    EXPECT_EQ(Copies("Smoke").size(), 1u);

    // It stays where it was tapped; a second tap on the same appearance pays nothing.
    const Vector3 tappedAt = pickup->transform().position();
    // The handler is called directly because the collider is off by now and a pointer tap could
    // not reach it. What is tested is the pickup's own refusal to pay twice.
    pickup->ObjectTapped();
    engine.RunFrames(30);
    EXPECT_EQ(wallet->currentCoin, before + 1);
    EXPECT_EQ(pickup->transform().position(), tappedAt);
    // The effects go after their fixed times: the amount after 2 s, the burst after 3 s.
    engine.RunSeconds(2.1f);
    // The 30 frames and 2.1 s add up to about 2.6 s since the tap, past the amount's 2 s; one more
    // second takes it past the burst's 3 s.
    EXPECT_TRUE(Copies("MoneyText").empty());
    engine.RunSeconds(1);
    EXPECT_TRUE(Copies("CoinBurst").empty());

    double next = SecondsUntil([&] { return pickup->isAppeared; }, 125);
    // The next wait has been running since the tap, and about 3.6 s of it went by in the checks
    // above, so as little as 26.3 s may be left.
    EXPECT_GE(next, 30 - 3.7);
    EXPECT_FALSE(pickup->isTapped) << "a fresh appearance";
}

TEST_F(PickupsTest, APickupMissedToTheEndLeavesUnpaidAndTheNextOneStillComes) {
    Load(11);
    ASSERT_GE(SecondsUntil([&] { return pickup->isAppeared; }, 125), 0);
    engine.RunFrames(1);
    const Vector3 entry = pickup->transform().position();
    double drift = SecondsUntil([&] { return !pickup->isAppeared; }, 60);
    // A drift lasts 30 to 49 s. The measurement starts one frame late and ends on a frame
    // boundary, so two frames are allowed on either side.
    EXPECT_GE(drift, 30 - 2 * kFrame);
    EXPECT_LE(drift, 49 + 2 * kFrame);
    // The entry points are 20 units apart. The start was read after a frame of drifting, which the
    // half unit of tolerance covers.
    EXPECT_NEAR(std::abs(pickup->transform().position().x - entry.x), 20, 0.5f);
    EXPECT_EQ(wallet->currentCoin, 0);
    EXPECT_FALSE(LookShown());
    EXPECT_FALSE(pickup->tapDetectCollider->enabled());
    // The next appearance is already scheduled in the frame that the missed one leaves, so the
    // chain of pickups goes on without a tap.
    EXPECT_TRUE(pickup->IsInvoking("SetAppear"));

    double next = SecondsUntil([&] { return pickup->isAppeared; }, 125);
    EXPECT_GE(next, 30 - 1e-3);
    EXPECT_LE(next, 119 + 2 * kFrame);
}

TEST_F(PickupsTest, TapsOnTheInterfaceNeverReachThePickup) {
    Load(5);
    ASSERT_GE(SecondsUntil([&] { return pickup->isAppeared; }, 125), 0);
    // The blocker goes up only once the pickup is out, so it is the one thing between this tap and
    // the reward.
    Find("Game/Hud/Blocker")->SetActive(true);
    Tap(pickup->transform().position());
    EXPECT_TRUE(pickup->isAppeared);
    EXPECT_EQ(wallet->currentCoin, 0);
}

// --- Bottle letter ---------------------------------------------------------------------------

TEST_F(PickupsTest, TheBottleRevealsTwentyLettersInTwentyOneStepsOfADelay) {
    Load();
    const Vector3 at = bottle->transform().position();
    // The text is looked up while its panel is still hidden, and the reference is kept to watch
    // the reveal frame by frame.
    const Text& message = *Find("Game/Hud/Letter/Message")->GetComponent<Text>();
    Vector3 s = Camera::main()->WorldToScreenPoint(at);
    // Press and release are sent by hand with no frame run after the release, so the first text
    // recorded is the one set at opening, before any delay has passed.
    engine.input().PointerDown({s.x, s.y});
    engine.RunFrames(1);
    engine.input().PointerUp({s.x, s.y});
    ASSERT_TRUE(bottle->isMsgShown);
    EXPECT_TRUE(Find("Game/Hud/Letter")->activeSelf());
    EXPECT_EQ(bottle->fullText, "Twenty characters ok");

    // Each step shows one more letter; the rest is there in clear colour, keeping the layout.
    std::vector<std::string> steps{message.text};
    std::vector<double> at_time{engine.time().time};
    // 120 frames are about 2 s, twice the length of the reveal, so a step too many would be
    // recorded as well. One look per frame is enough because a delay of 0.05 s spans three frames.
    for (int f = 0; f < 120; ++f) {
        engine.RunFrames(1);
        if (message.text != steps.back()) {
            steps.push_back(message.text);
            at_time.push_back(engine.time().time);
        }
    }
    // Twenty letters give 21 texts, from none shown to all shown. Entry k has k letters before the
    // colour tag, and the last one keeps an empty tag.
    ASSERT_EQ(steps.size(), 21u);
    EXPECT_EQ(steps[0], "<color=#00000000>Twenty characters ok</color>");
    EXPECT_EQ(steps[1], "T<color=#00000000>wenty characters ok</color>");
    EXPECT_EQ(steps[20], "Twenty characters ok<color=#00000000></color>");
    EXPECT_EQ(message.PlainText(), "Twenty characters ok");
    // Twenty delays of 0.05 s lie between the first and the last text, 1 s in all.
    EXPECT_NEAR(at_time[20] - at_time[0], 20 * 0.05, 2 * kFrame);
    EXPECT_EQ(bottle->currentText, "Twenty characters ok");
}

TEST_F(PickupsTest, TheLetterClosesOnAnyPressInTheWorldButNotOnTheInterface) {
    Load();
    const Vector3 at = bottle->transform().position();
    Tap(at);
    ASSERT_TRUE(bottle->isMsgShown);
    // A press on the interface (the panel's own included) leaves it open.
    Find("Game/Hud/Blocker")->SetActive(true);
    // Six units to the side is clear of the bottle, so this press can't count as a tap on it.
    Tap(at + Vector3{6, 0, 0});
    EXPECT_TRUE(bottle->isMsgShown);
    Find("Game/Hud/Blocker")->SetActive(false);
    // A press on open water closes it; the reveal goes on writing into the hidden panel.
    Tap(at + Vector3{6, 0, 0});
    EXPECT_FALSE(bottle->isMsgShown);
    EXPECT_FALSE(Find("Game/Hud/Letter")->activeSelf());
    // 1.2 s is more than the whole reveal of 1 s, so the text is complete although the panel
    // closed early.
    engine.RunSeconds(1.2f);
    EXPECT_EQ(bottle->currentText, "Twenty characters ok");

    // Tapping the bottle opens it with a fresh reveal, and tapping it again closes it.
    Tap(at);
    EXPECT_TRUE(bottle->isMsgShown);
    // The text starts again from empty, although the earlier reveal had run to its end.
    EXPECT_EQ(bottle->currentText, "");
    Tap(at);
    EXPECT_FALSE(bottle->isMsgShown);
}

TEST_F(PickupsTest, ABottleWithoutMessagesStaysShut) {
    Load();
    // The list is emptied after the load, so the tap itself has to cope with having nothing to
    // choose from.
    bottle->msgContents.clear();
    Tap(bottle->transform().position());
    EXPECT_FALSE(bottle->isMsgShown);
    EXPECT_FALSE(Find("Game/Hud/Letter")->activeSelf());
}

// --- Floating control ------------------------------------------------------------------------

TEST_F(PickupsTest, FloatingThingsBobAndRockOnTheirOwnAxisOutOfStep) {
    Load();
    struct Case {
        bool floatZ;
    };
    // floatZ picks the axis of the rocking: x when false, z when true. The bob is along y in both
    // cases.
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.floatZ);
        GameObject& a = engine.CreateObject("ShipA");
        GameObject& b = engine.CreateObject("ShipB");
        for (GameObject* o : {&a, &b}) {
            // The pose is set before the component is added, because the component takes it as the
            // rest position it moves around.
            o->transform().localPosition = {1, 2, 3};
            o->transform().SetLocalEulerAngles({0, 30, 0});
            o->AddComponent<FloatingControl>().floatZ = c.floatZ;
        }
        engine.RunFrames(1);
        auto& fa = *a.GetComponent<FloatingControl>();
        auto& fb = *b.GetComponent<FloatingControl>();
        EXPECT_EQ(fa.startPosition, (Vector3{1, 2, 3}));
        EXPECT_GE(fa.randomFloatStrength, 0.4f);
        EXPECT_LE(fa.randomFloatStrength, 0.6f);
        EXPECT_GE(fa.randomRotateStrength, 12);
        EXPECT_LE(fa.randomRotateStrength, 18);
        EXPECT_NE(fa.randomFloatSpeed, fb.randomFloatSpeed) << "never in step";

        engine.RunSeconds(1.3f);
        // One sine of the game clock drives both the height and the angle, so the two swing
        // together; the random speed is what sets two objects apart.
        const float s = std::sin(Time::time() * fa.randomFloatSpeed);
        EXPECT_NEAR(a.transform().localPosition.y, 2 + fa.randomFloatStrength * s, 1e-4f);
        EXPECT_EQ(a.transform().localPosition.x, 1);
        Vector3 e = a.transform().localEulerAngles();
        float rock = fa.randomRotateStrength * s;
        float driven = c.floatZ ? e.z : e.x;
        float other = c.floatZ ? e.x : e.z;
        // Angles are compared modulo 360, since a rock of -5 degrees may be read back as 355: 355
        // - (-5) = 360, which leaves 0.
        EXPECT_NEAR(std::remainder(driven - rock, 360.0f), 0, 1e-2f);
        EXPECT_NEAR(std::remainder(other, 360.0f), 0, 1e-2f);
        EXPECT_NEAR(e.y, 30, 1e-2f) << "the heading is kept";
        Destroy(a);
        Destroy(b);
        // A frame passes after the two are destroyed, before the next case creates objects with
        // the same names.
        engine.RunFrames(1);
    }
}

}  // namespace
}  // namespace isle
