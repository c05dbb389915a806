/*
 * Checks when an Engine calls component hooks and resumes coroutines, by stepping it by hand and
 * comparing what was recorded. Recorder components append to one file-wide journal, which the
 * fixture clears before each test, so the order of calls is read from the order of its entries.
 * The coroutine tests use locals instead, which the routines hold by reference. Those locals must
 * outlive every step that can resume a routine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"

namespace isle {
namespace {

// Records every hook into a shared log, tagged with its name.
std::vector<std::string> journal;

class Recorder : public Component {
  public:
    std::string tag = "r";
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    void Start() override { journal.push_back(tag + ".Start"); }
    void Update() override { journal.push_back(tag + ".Update"); }
    void FixedUpdate() override { journal.push_back(tag + ".FixedUpdate"); }
    void LateUpdate() override { journal.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }
};

class Idle : public Component {};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { journal.clear(); }
    Engine engine;
};

TEST_F(LifecycleTest, CallsRunInTheDocumentedOrder) {
    GameObject& o = engine.CreateObject("o");
    auto& r = o.AddComponent<Recorder>();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    journal.clear();
    // With the fixed step equal to the frame time, the frame holds exactly one FixedUpdate, so the
    // whole list can be compared.
    engine.time().fixedDeltaTime = 1.0f / 60.0f;
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    journal.clear();
    engine.Destroy(o);
    EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
    // Taken while the component still exists, as Destroy has only queued it. After the next Step
    // `r` dangles, and only `ref` may be asked.
    Ref<Recorder> ref(r);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(journal.back(), "r.OnDestroy");
    EXPECT_EQ(journal[journal.size() - 2], "r.OnDisable");
    EXPECT_FALSE(ref) << "a reference to a destroyed component reads as none";
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenActivated) {
    engine.time().fixedDeltaTime = 100;  // no physics steps here
    GameObject& parent = engine.CreateObject("parent");
    // The parent is switched off before the child exists, so the Recorder is added under an
    // inactive parent and its Awake is held back.
    parent.SetActive(false);
    GameObject& child = engine.CreateObject("child", &parent.transform());
    auto& r = child.AddComponent<Recorder>();
    engine.Step(0.016f);
    EXPECT_TRUE(journal.empty());
    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    r.SetEnabled(false);
    EXPECT_EQ(journal.back(), "r.OnDisable");
    journal.clear();
    engine.Step(0.016f);
    EXPECT_TRUE(journal.empty()) << "Start waits until the component is enabled";
    r.SetEnabled(true);
    engine.Step(0.016f);
    // OnEnable comes from SetEnabled itself, the other three from Step. FixedUpdate is missing
    // because 0.016 s never fills the fixed step of 100 s.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentsWithoutFrameWorkAreNeverVisited) {
    GameObject& o = engine.CreateObject("o");
    for (int i = 0; i < 10; ++i)
        o.AddComponent<Idle>();
    o.AddComponent<Recorder>();
    engine.Step(0.016f);  // a component joins the per-frame list with its first-frame call
    EXPECT_EQ(engine.updateListSize(), 1u);
}

Routine CountFrames(int& n) {
    for (;;) {
        ++n;
        co_await NextFrame();
    }
}

Routine WaitSeconds(std::vector<std::string>& log, float s) {
    co_await Seconds(s);
    log.push_back("scaled");
}

Routine WaitReal(std::vector<std::string>& log, float s) {
    co_await RealSeconds(s);
    log.push_back("real");
}

TEST_F(LifecycleTest, RoutineStopsWithItsObject) {
    GameObject& o = engine.CreateObject("o");
    auto& c = o.AddComponent<Idle>();
    int n = 0;
    c.StartCoroutine(CountFrames(n));
    EXPECT_EQ(n, 1) << "a routine runs at once up to its first wait";
    engine.RunFrames(3);
    // One count from the start of the routine plus one for each of three frames.
    EXPECT_EQ(n, 4);
    o.SetActive(false);
    engine.RunFrames(3);
    EXPECT_EQ(n, 4);
    // Switching the object off ends the routine for good; it is not merely paused.
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(LifecycleTest, TimeScaleZeroFreezesScaledWaitsOnly) {
    GameObject& o = engine.CreateObject("o");
    auto& c = o.AddComponent<Idle>();
    std::vector<std::string> log;
    c.StartCoroutine(WaitSeconds(log, 1.0f));
    c.StartCoroutine(WaitReal(log, 1.0f));
    engine.time().timeScale = 0;
    engine.RunFrames(57);  // 0.95 s
    EXPECT_TRUE(log.empty());
    // 57 + 6 frames are 1.05 s, so both checks keep three frames clear of the 1 s mark and
    // rounding cannot tip them.
    engine.RunFrames(6);  // crossing 1.0 s here
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
    engine.time().timeScale = 1;
    // No scaled time passed while the scale was 0, so the full second is still due: 61 frames give
    // about 1.02 s.
    engine.RunFrames(61);
    EXPECT_EQ(log, (std::vector<std::string>{"real", "scaled"}));
}

}  // namespace
}  // namespace isle
