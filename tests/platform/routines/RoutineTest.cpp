/*
 * Checks coroutines owned by components: when they resume, in which order, and how they end.
 * StartCoroutine runs a routine at once up to its first wait, after which the engine resumes it in
 * the phase its wait names. Most routines here append to a log or count steps, and a test compares
 * that record after stepping frames. A routine can end by returning, by being stopped, or with the
 * component or object it belongs to, and the tests check that handles, awaiting routines and the
 * running count follow in each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace isle {
namespace {

// Empty on purpose: routines need a component to belong to, and this one adds nothing else.
class Host : public Component {};

class RoutineTest : public ::testing::Test {
  protected:
    // Must stay the first member: members are initialised in order, and the references below are
    // made from the engine.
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

// Awaiting a Routine directly starts it in place, so the inner one's first part runs before this
// one is suspended.
Routine Outer(std::vector<std::string>& log) {
    log.push_back("outer start");
    co_await Inner(log);
    log.push_back("outer end");
}

TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItToItsEnd) {
    host.StartCoroutine(Outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    // One frame ends both: when the inner routine returns, the outer goes on in the same frame,
    // without waiting for the next.
    engine.Step(1.0f / 60);
    EXPECT_EQ(log,
              (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StoppingTheOuterRoutineFreesTheInnerOne) {
    RoutineHandle h = host.StartCoroutine(Outer(log));
    host.StopCoroutine(h);
    engine.RunFrames(3);
    // The inner routine was suspended inside the outer one, so stopping the outer alone must keep
    // "inner end" from being logged.
    EXPECT_EQ(log.back(), "inner start");
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

// The flag is taken by reference, so the condition sees the value the test sets later, not the one
// at the start.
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

// The three routines start together and differ only in their wait. Two steps of 0.01 s add up to
// one physics step of 0.02 s, so the end-of-frame wait resumes in the first step, the physics wait
// in the second, and the condition in the third, after the flag is set.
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

// The handle comes by reference because it does not exist yet while the first part runs:
// StartCoroutine returns it only after the first wait. It must not be used before that wait.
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
    // Two and not one: the step that calls StopCoroutine runs on to its next wait, and the third
    // step never comes.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

// Deactivating the owner works like stopping: the running step finishes, so steps reaches 2, and
// the wait after it does not return.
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
    // 59 frames are 0.983 s, just short of the delay; two more make 1.017 s.
    engine.RunFrames(59);
    EXPECT_TRUE(ref);
    engine.RunFrames(2);  // crossing 1.0 s here
    EXPECT_FALSE(ref);
    GameObject& fresh = engine.CreateObject("fresh");
    EXPECT_FALSE(ref) << "a new object in the same slot is not reached by the old reference";
    EXPECT_NE(ref.get(), &fresh);
}

// A component whose member coroutine others await; it logs through `log` while it runs.
class Worker : public Component {
  public:
    // To be set before WorkCoro reaches its end, which writes through it. The component does not
    // own the log.
    std::vector<std::string>* log = nullptr;
    int steps = 0;
    // A member coroutine belongs to its component, since the object is its first, hidden
    // parameter. It uses that object after every wait, so it has to end when the component does.
    Routine WorkCoro(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++steps;  // touches the component: must never run once it is gone
            co_await NextFrame();
        }
        log->push_back("work done");
    }
};

// The log comes first: a coroutine whose first parameter is a component belongs to it.
Routine AwaitsMember(std::vector<std::string>& log, Worker& worker) {
    // Runs on another component than the worker, so the worker can go away during this wait while
    // this routine lives on.
    co_await worker.WorkCoro(5);
    log.push_back("after work");
}

// The handle is taken by value, so the suspended routine keeps its own copy whatever happens to
// the caller's.
Routine AwaitsHandle(RoutineHandle h, std::vector<std::string>& log) {
    co_await h;
    log.push_back("awaited");
}

TEST_F(RoutineTest, AHandleReadsTrueWhileItsRoutineRunsAndFalseOnceItEnded) {
    struct Case {
        const char* name;
        std::function<void(Engine&, GameObject&, RoutineHandle&)> end;
    };
    const Case cases[] = {
        {"returned", [](Engine& e, GameObject&, RoutineHandle&) { e.RunFrames(2); }},
        {"stopped",
         [](Engine&, GameObject& o, RoutineHandle& h) {
             // Stopping through a copy shows that the original handle learns of the end too,
             // rather than just the one passed in.
             RoutineHandle copy = h;
             o.GetComponent<Host>()->StopCoroutine(copy);
         }},
        {"object deactivated", [](Engine&, GameObject& o, RoutineHandle&) { o.SetActive(false); }},
        {"object destroyed",
         [](Engine& e, GameObject& o, RoutineHandle&) {
             e.Destroy(o);
             // Destroy waits for the end of the frame, so the handle turns false only after a
             // step.
             e.Step(1.0f / 60);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, as some cases leave theirs inactive or destroyed.
        GameObject& o = engine.CreateObject("o");
        RoutineHandle h = o.AddComponent<Host>().StartCoroutine(Inner(log));
        EXPECT_TRUE(h);
        c.end(engine, o, h);
        EXPECT_FALSE(h);
    }
}

// An awaiting routine must be released however the awaited one ends. WorkCoro(2) waits twice, so a
// normal end releases it in frame 2. When stopped before the first frame, the work is over already
// and frame 1 releases it. Destroy takes effect at the end of frame 1, hence frame 2 again.
TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutineHoweverItEnds) {
    struct Case {
        const char* name;
        std::function<void(GameObject&, RoutineHandle)> interrupt;  // may end it early
        int framesToAwaited;
    };
    const Case cases[] = {
        {"runs to its end", [](GameObject&, RoutineHandle) {}, 2},
        {"stopped",
         [](GameObject& o, RoutineHandle h) { o.GetComponent<Worker>()->StopCoroutine(h); }, 1},
        {"owner destroyed", [](GameObject& o, RoutineHandle) { Engine::current().Destroy(o); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        GameObject& o = engine.CreateObject("worker");
        Worker& w = o.AddComponent<Worker>();
        w.log = &log;
        RoutineHandle work = w.StartCoroutine(w.WorkCoro(2));
        host.StartCoroutine(AwaitsHandle(work, log));
        c.interrupt(o, work);
        int frames = 0;
        // The limit of ten frames makes a wait that is never released fail the count below instead
        // of hanging the test.
        while (std::find(log.begin(), log.end(), "awaited") == log.end() && frames < 10) {
            engine.Step(1.0f / 60);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToAwaited);
        EXPECT_EQ(engine.routines().RunningCount(), 0u);
    }
    // The log is cleared in each pass, so it holds what the last case wrote.
    EXPECT_TRUE(std::find(log.begin(), log.end(), "work done") == log.end())
        << "the owner-destroyed case never finished its work";
}

TEST_F(RoutineTest, AwaitingAMemberCoroutineOfAComponentDestroyedMeanwhileGoesOnSafely) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Worker&)> destroy;
    };
    const Case cases[] = {
        {"destroyed at the end of the frame", [](Engine& e, Worker& w) { e.Destroy(w); }},
        {"destroyed at once", [](Engine& e, Worker& w) { e.DestroyImmediate(w); }},
        {"its object destroyed", [](Engine& e, Worker& w) { e.DestroyImmediate(w.gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        GameObject& o = engine.CreateObject("worker");
        Worker& w = o.AddComponent<Worker>();
        w.log = &log;
        host.StartCoroutine(AwaitsMember(log, w));
        // Two frames leave the worker in the middle of its five waits, so the destruction hits a
        // suspended routine.
        engine.RunFrames(2);
        c.destroy(engine, w);
        // Six frames are more than the three waits left: had the work gone on, "work done" would
        // stand in the log.
        engine.RunFrames(6);  // under AddressSanitizer, a resumed dead frame is a failure
        EXPECT_EQ(log, (std::vector<std::string>{"after work"}));
        EXPECT_EQ(engine.routines().RunningCount(), 0u);
    }
}

// Routines that log their name each time they resume, for the order of resumption in a frame.
Routine Every(std::vector<std::string>& log, std::string name) {
    for (;;) {
        co_await NextFrame();
        log.push_back(name);
    }
}
// The game-time variant goes on logging in each frame after its wait, to show which place it kept;
// the real-time variant logs once and ends.
Routine AfterSeconds(std::vector<std::string>& log, std::string name, float s, bool real) {
    if (real)
        co_await RealSeconds(s);
    else
        co_await Seconds(s);
    log.push_back(name);
    if (real) co_return;
    for (;;) {
        co_await NextFrame();
        log.push_back(name);
    }
}
Routine Once(std::vector<std::string>& log, const bool& flag) {
    co_await Until([&] { return flag; });
    log.push_back("U");
    for (;;) {
        co_await NextFrame();
        log.push_back("U");
    }
}
Routine Forks(std::vector<std::string>& log, Host& host) {
    co_await NextFrame();
    log.push_back("F");
    host.StartCoroutine(Every(log, "C"));  // its first wait comes before this routine's next
    for (;;) {
        co_await NextFrame();
        log.push_back("F");
    }
}
Routine ViaEndOfFrame(std::vector<std::string>& log) {
    co_await NextFrame();
    log.push_back("E");
    co_await EndOfFrame();
    log.push_back("E end");
    for (;;) {
        co_await NextFrame();
        log.push_back("E");
    }
}
Routine TwoFrames(std::vector<std::string>& log) {
    co_await NextFrame();
    co_await NextFrame();
    log.push_back("K");
}
// Logs W from the frame in which the awaited routine ends, then in every frame, to show the place
// it took over from that wait.
Routine Awaits(std::vector<std::string>& log, RoutineHandle h) {
    co_await h;
    log.push_back("W");
    for (;;) {
        co_await NextFrame();
        log.push_back("W");
    }
}

// The order routines resume in within a frame, whatever they wait for: each keeps the place of
// the wait it last resumed from (a routine it starts then takes the place just before it), and a
// wait made outside the routine phase (here, at the end of the frame) goes last. Reproducible
// runs of the game depend on it.
TEST_F(RoutineTest, RoutinesResumeInTheOrderOfTheirPlaces) {
    // Must outlive the wait in Once, which reads it by reference in each frame until it turns
    // true.
    bool flag = false;
    // Ending between two frames, at 2.5, keeps rounding from moving the frame in which the wait is
    // due.
    host.StartCoroutine(AfterSeconds(log, "T", 2.5f / 60, false));  // due in frame 3
    host.StartCoroutine(Every(log, "N"));
    host.StartCoroutine(Once(log, flag));
    host.StartCoroutine(AfterSeconds(log, "R", 1.5f / 60, true));  // due in frame 2, then ends
    host.StartCoroutine(Forks(log, host));
    host.StartCoroutine(ViaEndOfFrame(log));
    RoutineHandle k = host.StartCoroutine(TwoFrames(log));
    host.StartCoroutine(Awaits(log, k));
    using Names = std::vector<std::string>;
    engine.Step(1.0f / 60);
    // C was started during this frame and is at its first wait, so it is not logged yet.
    EXPECT_EQ(log, (Names{"N", "F", "E", "E end"}));
    log.clear();
    flag = true;
    engine.Step(1.0f / 60);
    // U and R resume for the first time, yet in the places they were started in. C stands just
    // before F, which started it. W follows K in the same frame, as K's end releases it. E comes
    // last because its wait was made at the end of the frame before.
    EXPECT_EQ(log, (Names{"N", "U", "R", "C", "F", "K", "W", "E"}));
    log.clear();
    engine.Step(1.0f / 60);
    // T takes its place at the front although it waited through two frames; R and K have ended and
    // drop out.
    EXPECT_EQ(log, (Names{"T", "N", "U", "C", "F", "W", "E"}));
}

std::string Child(int i) {
    std::string name = "C";
    return name += std::to_string(i);
}

// Has no end: in frame i it logs S and starts child i, whose first log entry follows one frame
// later.
Routine Spawner(std::vector<std::string>& log, Host& host) {
    for (int i = 1;; ++i) {
        co_await NextFrame();
        log.push_back("S");
        host.StartCoroutine(Every(log, Child(i)));
    }
}

// A routine that starts another one in every frame puts each just before itself, for as long
// as it goes on; a long time wait in between keeps its place too.
TEST_F(RoutineTest, RoutinesStartedByARoutineLineUpBeforeIt) {
    const int frames = 100;  // far more starts in one place than places have room for
    host.StartCoroutine(Spawner(log, host));
    // Due half a frame after the hundredth, so in the very frame that is compared. It was started
    // between the spawner and P and must appear there.
    host.StartCoroutine(AfterSeconds(log, "T", (frames + 0.5f) / 60, false));
    host.StartCoroutine(Every(log, "P"));
    engine.RunFrames(frames);
    log.clear();
    engine.Step(1.0f / 60);
    std::vector<std::string> expected;
    // Each child goes just before the spawner and so after the earlier children, which gives C1 to
    // C100 in rising order. The child started in the compared frame, C101, has not logged yet.
    for (int i = 1; i <= frames; ++i)
        expected.push_back(Child(i));
    expected.insert(expected.end(), {"S", "T", "P"});
    EXPECT_EQ(log, expected);
}

// The host starts the routine, but the member coroutine belongs to the worker, whose end decides.
// The log stays empty because "work done" needs all five waits and the worker is gone after the
// first.
TEST_F(RoutineTest, ARoutineStartedOnAnotherComponentsMemberEndsWithThatComponent) {
    GameObject& o = engine.CreateObject("worker");
    Worker& w = o.AddComponent<Worker>();
    w.log = &log;
    RoutineHandle h = host.StartCoroutine(w.WorkCoro(5));
    engine.RunFrames(1);
    engine.DestroyImmediate(w);
    engine.RunFrames(2);
    EXPECT_FALSE(h);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace isle
