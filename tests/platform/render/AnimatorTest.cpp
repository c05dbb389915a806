/*
 * Loads a small JSON scene into an engine and drives its two Animators by setting parameters and
 * stepping frames of 1/60 s. Setting a trigger or boolean only stores it; the machine acts on it
 * during a frame, so the checks on transitions come after RunFrames. One Animator has states and
 * transitions, the other has neither. The last test loads a scene of its own to see how a
 * transition to a missing state is reported.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/render/Animator.h"
#include "platform/scenes/SceneManager.h"

namespace isle {
namespace {

// A worker-like machine: triggers from any state, a one-shot throw that returns by exit time,
// and a cow-like boolean transition.
constexpr const char* kScene = R"({"name": "Animators", "objects": [
  {"name": "Worker", "components": [{"$type": "Animator",
    "states": [{"name": "Idle", "clip": "Worker_Idle"}, {"name": "Walk", "clip": "Worker_Walk"},
               {"name": "Throw", "clip": "Worker_Throw", "length": 0.5, "loop": false},
               {"name": "Graze", "clip": "Cow_Graze"}],
    "transitions": [{"from": "*", "to": "Walk", "trigger": "Walk"},
                    {"from": "*", "to": "Idle", "trigger": "Idle"},
                    {"from": "*", "to": "Throw", "trigger": "Throw"},
                    {"from": "Throw", "to": "Idle", "exitTime": 1},
                    {"from": "Idle", "to": "Graze", "whenTrue": "StandIdle"},
                    {"from": "Graze", "to": "Idle", "whenFalse": "StandIdle"}]}]},
  {"name": "Plain", "components": [{"$type": "Animator"}]}]})";

// gtest builds a new fixture for each test, so no state, trigger or speed carries over. The two
// pointers are borrowed from the scene the engine holds and must not be used once that scene is
// gone.
class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here makes gtest skip the test body, so the null pointers are not
        // dereferenced there.
        ASSERT_TRUE(engine.scenes().LoadSceneFromText(kScene, "animators.json", &error)) << error;
        worker = engine.Find("Worker")->GetComponent<Animator>();
        plain = engine.Find("Plain")->GetComponent<Animator>();
    }
    Engine engine;
    Animator* worker = nullptr;
    Animator* plain = nullptr;
};

TEST_F(AnimatorTest, ATriggerFiresItsTransitionOnceAndIsConsumed) {
    EXPECT_EQ(worker->currentState(), "Idle") << "the first state is the default";
    EXPECT_EQ(worker->currentClip(), "Worker_Idle");
    worker->SetTrigger("Walk");
    EXPECT_EQ(worker->currentState(), "Idle") << "transitions fire in the frame, not at once";
    engine.RunFrames(1);
    EXPECT_EQ(worker->currentState(), "Walk");
    EXPECT_FALSE(worker->IsTriggerSet("Walk")) << "the firing transition consumed it";
    EXPECT_EQ(worker->lastTrigger(), "Walk");
    EXPECT_EQ(worker->previousState(), "Idle");
    // The frame first advances Idle by 1/60 and then takes the transition, which is why the state
    // left shows one frame of progress and the state entered shows exactly 0.
    EXPECT_NEAR(worker->previousNormalizedTime(), 1.0f / 60, 1e-5f)
        << "where the state left stood: one frame into its clip";
    EXPECT_EQ(worker->normalizedTime(), 0) << "the new one starts at its beginning";

    // Into the current state from any state does not fire, so the trigger waits.
    worker->SetTrigger("Walk");
    engine.RunFrames(3);
    EXPECT_TRUE(worker->IsTriggerSet("Walk"));
    worker->ResetTrigger("Walk");
    EXPECT_FALSE(worker->IsTriggerSet("Walk"));
    // The history lists triggers as they are set, not as they fire: the second Walk was reset
    // without firing and still appears.
    EXPECT_EQ(worker->triggerHistory(), (std::vector<std::string>{"Walk", "Walk"}));
}

TEST_F(AnimatorTest, SpeedZeroFreezesTimeAndTransitions) {
    engine.RunFrames(6);
    float before = worker->normalizedTime();
    EXPECT_NEAR(before, 0.1f, 1e-4f) << "one-second clip, six frames";
    worker->speed = 0;
    worker->SetTrigger("Throw");
    // Thirty frames at normal speed would move the clip from 0.1 to 0.6, so any leak of time would
    // show.
    engine.RunFrames(30);
    EXPECT_EQ(worker->normalizedTime(), before);
    EXPECT_EQ(worker->currentState(), "Idle");
    EXPECT_TRUE(worker->IsTriggerSet("Throw")) << "a frozen machine keeps its triggers";
    worker->speed = 1;
    engine.RunFrames(1);
    EXPECT_EQ(worker->currentState(), "Throw");
}

TEST_F(AnimatorTest, ExitTimeReturnsAOneShotAndSpeedScalesIt) {
    worker->SetTrigger("Throw");
    // This frame only enters Throw, at time 0; the frames counted below start from there.
    engine.RunFrames(1);
    ASSERT_EQ(worker->currentState(), "Throw");
    engine.RunFrames(28);  // 28/60 s of a 0.5 s clip: normalized 0.933
    EXPECT_EQ(worker->currentState(), "Throw");
    // 30 frames land on 1.0 itself, where rounding could go either way; the 31st reaches 31/60/0.5
    // = 1.033 and settles it.
    engine.RunFrames(3);  // crossing 1.0 here
    EXPECT_EQ(worker->currentState(), "Idle");

    worker->speed = 2;
    worker->SetTrigger("Throw");
    engine.RunFrames(1);
    engine.RunFrames(14);  // at double speed 14 frames is 0.933
    EXPECT_EQ(worker->currentState(), "Throw");
    // 16 frames at double speed give 16 * 2/60/0.5 = 1.067, again one frame past the exact
    // boundary.
    engine.RunFrames(2);
    EXPECT_EQ(worker->currentState(), "Idle");
}

TEST_F(AnimatorTest, BooleansDriveTransitionsBothWays) {
    worker->SetBool("StandIdle", true);
    // One frame is enough each way, and Graze does not bounce back while the boolean holds,
    // because its way out needs it false.
    engine.RunFrames(1);
    EXPECT_EQ(worker->currentState(), "Graze");
    EXPECT_TRUE(worker->GetBool("StandIdle")) << "booleans are not consumed";
    worker->SetBool("StandIdle", false);
    engine.RunFrames(1);
    EXPECT_EQ(worker->currentState(), "Idle");
}

TEST_F(AnimatorTest, WithoutStatesItOnlyRecordsParameters) {
    plain->SetTrigger("CarryIdle");
    plain->SetBool("Walk", true);
    plain->SetFloat("Blend", 0.25f);
    plain->SetInteger("Step", 3);
    engine.RunFrames(5);
    EXPECT_TRUE(plain->IsTriggerSet("CarryIdle")) << "nothing consumes it";
    EXPECT_TRUE(plain->GetBool("Walk"));
    // A name that was never set reads as false.
    EXPECT_FALSE(plain->GetBool("Unknown"));
    EXPECT_EQ(plain->GetFloat("Blend"), 0.25f);
    EXPECT_EQ(plain->GetInteger("Step"), 3);
    EXPECT_EQ(plain->currentState(), "");
    // Play takes effect at once, with no frame run in between, and accepts a name although this
    // Animator has no states.
    plain->Play("Dance");
    EXPECT_EQ(plain->currentState(), "Dance");
}

TEST(AnimatorDataTest, UnknownStateNamesAreReported) {
    Engine engine;
    // The capture has to exist before the scene loads, since the message is logged during loading.
    LogCapture log;
    std::string error;
    // Loading still succeeds: the bad transition is reported in the log and does not make the
    // scene fail.
    ASSERT_TRUE(engine.scenes().LoadSceneFromText(
        R"({"name": "A", "objects": [{"name": "Cow", "components": [{"$type": "Animator",
            "states": [{"name": "Idle"}], "transitions": [{"from": "Idle", "to": "Moo",
            "trigger": "Moo"}]}]}]})",
        "cow.json", &error))
        << error;
    EXPECT_TRUE(log.Contains("unknown state \"Moo\"")) << "names the missing state";
}

}  // namespace
}  // namespace isle
