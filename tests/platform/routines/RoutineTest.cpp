#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"

namespace isle {
namespace {

class Host : public Component {};

class RoutineTest : public ::testing::Test {
  protected:
    Engine engine;
    GameObject& object = engine.CreateObject("host");
    Host& host = object.AddComponent<Host>();
    std::vector<std::string> log;
};

Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await NextFrame();
    log.push_back("inner end");
}

Routine Outer(std::vector<std::string>& log) {
    log.push_back("outer start");
    co_await Inner(log);
    log.push_back("outer end");
}

TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItToItsEnd) {
    host.StartCoroutine(Outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    engine.Step(1.0f / 60);
    EXPECT_EQ(log,
              (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StoppingTheOuterRoutineFreesTheInnerOne) {
    RoutineHandle h = host.StartCoroutine(Outer(log));
    host.StopCoroutine(h);
    engine.RunFrames(3);
    EXPECT_EQ(log.back(), "inner start");
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

Routine WaitUntil(std::vector<std::string>& log, const bool& flag) {
    co_await Until([&] { return flag; });
    log.push_back("condition");
}

Routine WaitEndOfFrame(std::vector<std::string>& log) {
    co_await EndOfFrame();
    log.push_back("end of frame");
}

Routine WaitPhysics(std::vector<std::string>& log) {
    co_await NextPhysicsStep();
    log.push_back("physics");
}

TEST_F(RoutineTest, EachWaitResumesAtItsPhase) {
    bool flag = false;
    engine.time().fixedDeltaTime = 0.02f;
    host.StartCoroutine(WaitUntil(log, flag));
    host.StartCoroutine(WaitEndOfFrame(log));
    host.StartCoroutine(WaitPhysics(log));
    engine.Step(0.01f);  // no physics step yet
    EXPECT_EQ(log, (std::vector<std::string>{"end of frame"}));
    engine.Step(0.01f);  // crossing the 0.02 s step here
    EXPECT_EQ(log, (std::vector<std::string>{"end of frame", "physics"}));
    flag = true;
    engine.Step(0.01f);
    EXPECT_EQ(log.back(), "condition");
}

Routine StopsItself(Host& host, RoutineHandle& self, int& steps) {
    ++steps;
    co_await NextFrame();
    ++steps;
    host.StopCoroutine(self);  // freed at its next wait, never mid-step
    co_await NextFrame();
    ++steps;
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    int steps = 0;
    RoutineHandle self;
    self = host.StartCoroutine(StopsItself(host, self, steps));
    engine.RunFrames(4);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

Routine DeactivatesOwnObject(GameObject& o, int& steps) {
    ++steps;
    co_await NextFrame();
    o.SetActive(false);
    ++steps;
    co_await NextFrame();
    ++steps;
}

TEST_F(RoutineTest, DeactivatingItsOwnObjectEndsTheRoutine) {
    int steps = 0;
    host.StartCoroutine(DeactivatesOwnObject(object, steps));
    engine.RunFrames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
    EXPECT_FALSE(host.StartCoroutine(Inner(log))) << "an inactive component runs no routine";
}

TEST_F(RoutineTest, DelayedDestructionAndStaleReferences) {
    GameObject& doomed = engine.CreateObject("doomed");
    Ref<GameObject> ref(doomed);
    host.StartCoroutine(Inner(log));
    engine.Destroy(doomed, 1.0f);
    engine.RunFrames(59);
    EXPECT_TRUE(ref);
    engine.RunFrames(2);  // crossing 1.0 s here
    EXPECT_FALSE(ref);
    GameObject& fresh = engine.CreateObject("fresh");
    EXPECT_FALSE(ref) << "a new object in the same slot is not reached by the old reference";
    EXPECT_NE(ref.get(), &fresh);
}

}  // namespace
}  // namespace isle
