// The lifecycle rules, each as a table of the ways it can be reached. A recording probe logs
// every call it receives; the actions it takes at a call are set per case.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace isle {
namespace {

// One log shared by every probe in every engine, as "tag.Call" entries in the order they happened.
// Tests that build their own engine clear it first, so exact comparisons see just that run.
std::vector<std::string> calls;

// Logs each lifecycle call and then runs the action set for it, if there is one. The call is
// logged before its action, so whatever the action sets off appears after it in the list.
class Probe : public Component {
  public:
    std::string tag = "p";
    std::function<void(Probe&)> onAwake, onEnable, onStart, onUpdate, onFixed, onLate, onDestroy;
    void Awake() override { Hook("Awake", onAwake); }
    void OnEnable() override { Hook("OnEnable", onEnable); }
    void Start() override { Hook("Start", onStart); }
    void Update() override { Hook("Update", onUpdate); }
    void FixedUpdate() override { Hook("FixedUpdate", onFixed); }
    void LateUpdate() override { Hook("LateUpdate", onLate); }
    // Takes no action, unlike the other calls; it is here so that an unexpected disable shows up
    // in the exact lists.
    void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy", onDestroy); }
    void Spawn();  // a delayed call by name

  private:
    void Hook(const char* name, std::function<void(Probe&)>& action) {
        calls.push_back(tag + "." + name);
        // The slot is emptied before the action runs, so a call that comes back into the same hook
        // finds nothing to repeat. The action itself lives in a temporary until the statement
        // ends, which lets it destroy the probe that held it.
        if (action) std::exchange(action, nullptr)(*this);  // each action runs once
    }
};

// A probe that carries its tag from the start (its creation call runs inside AddComponent).
class Fresh : public Probe {
  public:
    Fresh() { tag = "new"; }
};

// Makes a fresh object with a probe tagged "new".
void SpawnNew() {
    Engine::current().CreateObject("new").AddComponent<Fresh>();
}
void Probe::Spawn() {
    calls.push_back(tag + ".Spawn");
    SpawnNew();
}

// Invoke finds the method by this text, so it must match the name used in the delayed-call case.
ISLE_COMPONENT(Probe) {
    c.Method("Spawn", &Probe::Spawn);
}

// The wait is taken by value so that it is kept in the coroutine's own frame; a reference could
// outlive its argument once the routine is suspended.
template <class Wait>
Routine SpawnAfter(Wait wait) {
    co_await wait;
    SpawnNew();
}

// Picks one probe's calls and strips the tag: for "new", the entry "new.Awake" becomes "Awake".
// The dot is part of the match, so a tag that merely begins another tag does not pick up its
// calls.
std::vector<std::string> CallsOf(const std::string& tag) {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(tag + ".", 0) == 0) out.push_back(c.substr(tag.size() + 1));
    return out;
}

class LifecycleRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The members below are built before SetUp runs, so the probe's Awake and OnEnable are
        // already in the log; this drops them.
        calls.clear();
        engine.time().fixedDeltaTime = 1.0f / 60.0f;  // one physics step a frame
    }
    // The order of these three matters: the host is made by the engine and the probe by the host,
    // each while the fixture is being constructed.
    Engine engine;
    GameObject& host = engine.CreateObject("host");
    Probe& probe = host.AddComponent<Probe>();
};

struct SpawnPhase {
    const char* name;
    std::function<void(Probe&)> arrange;
};

TEST_F(LifecycleRulesTest, FirstFrameCallComesFirstWhateverPhaseCreatedTheComponent) {
    // Each row arms the host's probe, which is already awake, so that the new object appears in
    // the middle of the named phase. The phases that come later in that same frame could then
    // reach the new probe before its Start.
    const SpawnPhase phases[] = {
        {"per-frame call", [](Probe& p) { p.onUpdate = [](Probe&) { SpawnNew(); }; }},
        {"fixed call", [](Probe& p) { p.onFixed = [](Probe&) { SpawnNew(); }; }},
        {"late per-frame call", [](Probe& p) { p.onLate = [](Probe&) { SpawnNew(); }; }},
        {"first-frame call", [](Probe& p) { p.onStart = [](Probe&) { SpawnNew(); }; }},
        {"delayed call", [](Probe& p) { p.Invoke("Spawn", 0); }},
        {"next-frame routine", [](Probe& p) { p.StartCoroutine(SpawnAfter(NextFrame())); }},
        {"physics-step routine", [](Probe& p) { p.StartCoroutine(SpawnAfter(NextPhysicsStep())); }},
        {"end-of-frame routine", [](Probe& p) { p.StartCoroutine(SpawnAfter(EndOfFrame())); }},
    };
    for (const SpawnPhase& phase : phases) {
        SCOPED_TRACE(phase.name);
        Engine e;
        e.time().fixedDeltaTime = 1.0f / 60.0f;
        calls.clear();
        phase.arrange(e.CreateObject("host").AddComponent<Probe>());
        // Several frames, so that an object made late in one frame still has a following frame for
        // its Start and Update.
        e.RunFrames(3);
        std::vector<std::string> got = CallsOf("new");
        // Stops here if calls are missing, since the next checks index the first three entries.
        ASSERT_GE(got.size(), 3u);
        EXPECT_EQ(got[0], "Awake");
        EXPECT_EQ(got[1], "OnEnable");
        EXPECT_EQ(got[2], "Start") << "before any fixed, per-frame or late call";
        EXPECT_NE(std::find(got.begin(), got.end(), "Update"), got.end());
    }
}

// Switches its own object off in its creation call; a second probe sits after it.
class SwitchesOff : public Probe {
  public:
    // The action is set in the constructor so that a copy, which is made by constructing the class
    // anew, has it too. It runs once, so a second activation leaves the object on.
    SwitchesOff() {
        tag = "a";
        onAwake = [](Probe& self) { self.gameObject().SetActive(false); };
    }
};
class Second : public Probe {
  public:
    Second() { tag = "b"; }
};

struct CreationCase {
    const char* name;
    // Brings up the object (built switched off, with both probes) and returns the one woken.
    std::function<GameObject&(Engine&, GameObject&)> activate;
};

TEST_F(LifecycleRulesTest, CreationCallThatSwitchesItsObjectOffEndsTheLaterCreationCalls) {
    const CreationCase paths[] = {
        {"activating the object",
         [](Engine&, GameObject& o) -> GameObject& {
             o.SetActive(true);
             return o;
         }},
        {"activating its parent",
         [](Engine& e, GameObject& o) -> GameObject& {
             // With the parent off, switching the object on wakes nothing yet; the creation calls
             // come from the parent's activation, which is the path under test.
             GameObject& parent = e.CreateObject("parent");
             parent.SetActive(false);
             o.transform().SetParent(&parent.transform());
             o.SetActive(true);
             parent.SetActive(true);
             return o;
         }},
        {"moving it under an active parent",
         [](Engine& e, GameObject& o) -> GameObject& {
             // The object is on in itself but held inactive by its parent, so the move alone is
             // what wakes it.
             GameObject& off = e.CreateObject("off");
             off.SetActive(false);
             o.transform().SetParent(&off.transform());
             o.SetActive(true);
             o.transform().SetParent(&e.CreateObject("on").transform());
             return o;
         }},
        {"copying it",
         [](Engine& e, GameObject& o) -> GameObject& {
             // A copy of an inactive object starts inactive, so nothing runs until it is switched
             // on. The original stays asleep and adds nothing to the log.
             GameObject& copy = e.Instantiate(o);
             copy.SetActive(true);
             return copy;
         }},
    };
    for (const CreationCase& path : paths) {
        SCOPED_TRACE(path.name);
        Engine e;
        GameObject& o = e.CreateObject("o");
        // Switched off before the components are added; otherwise adding the first one would run
        // its creation call at once.
        o.SetActive(false);
        o.AddComponent<SwitchesOff>();
        o.AddComponent<Second>();
        calls.clear();
        GameObject& woken = path.activate(e, o);
        // The exact list also shows that "a" gets neither OnEnable nor OnDisable: it was never
        // enabled, so there is nothing to undo.
        EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake"}));
        EXPECT_FALSE(woken.activeSelf());
        calls.clear();
        woken.SetActive(true);  // the second time, the first one's creation call is behind it
        // Each component is brought up fully before the next: "b" gets Awake and OnEnable
        // together, after "a" is enabled. There is no second a.Awake.
        EXPECT_EQ(calls, (std::vector<std::string>{"a.OnEnable", "b.Awake", "b.OnEnable"}));
    }
}

struct DestroyCase {
    const char* name;
    std::function<void(Probe&)> arrange;  // on the first probe: destroy the second somewhere
};

TEST_F(LifecycleRulesTest, DestroyImmediateInsideAnyWalkSkipsNothingAndFreesSafely) {
    // Index 1 is the probe tagged "b", because the components are added in the order a, b, c.
    auto killSecond = [](Probe& self) {
        Engine::current().DestroyImmediate(*self.gameObject().components()[1]);
    };
    auto killObject = [](Probe& self) { Engine::current().DestroyImmediate(self.gameObject()); };
    auto killSelf = [](Probe& self) { Engine::current().DestroyImmediate(self); };
    const DestroyCase cases[] = {
        {"second component in the creation call", [=](Probe& p) { p.onAwake = killSecond; }},
        {"second component in the enable call", [=](Probe& p) { p.onEnable = killSecond; }},
        {"second component in the first-frame call", [=](Probe& p) { p.onStart = killSecond; }},
        {"second component in the per-frame call", [=](Probe& p) { p.onUpdate = killSecond; }},
        {"own object in the creation call", [=](Probe& p) { p.onAwake = killObject; }},
        {"own object in the per-frame call", [=](Probe& p) { p.onUpdate = killObject; }},
        {"own object in the fixed call", [=](Probe& p) { p.onFixed = killObject; }},
        {"itself in the creation call", [=](Probe& p) { p.onAwake = killSelf; }},
        {"itself in the late call", [=](Probe& p) { p.onLate = killSelf; }},
    };
    for (const DestroyCase& dc : cases) {
        SCOPED_TRACE(dc.name);
        Engine e;
        e.time().fixedDeltaTime = 1.0f / 60.0f;
        calls.clear();
        GameObject& o = e.CreateObject("o");
        // The object stays off until all three probes are in place and the action is armed, so
        // that a single activation walks the whole list.
        o.SetActive(false);
        auto& a = o.AddComponent<Probe>();
        a.tag = "a";
        dc.arrange(a);
        o.AddComponent<Probe>().tag = "b";
        o.AddComponent<Probe>().tag = "c";
        // Becomes empty when the object is freed, which tells the cases that destroy the whole
        // object from those that destroy one component.
        Ref<GameObject> ref(o);
        o.SetActive(true);
        e.RunFrames(2);
        std::vector<std::string> c = CallsOf("c");
        if (ref) {
            // The third component is never skipped because the second left the list.
            ASSERT_GE(c.size(), 3u);
            EXPECT_EQ(c[0], "Awake");
            EXPECT_EQ(c[1], "OnEnable");
            EXPECT_NE(std::find(c.begin(), c.end(), "Update"), c.end());
            EXPECT_EQ(o.components().size(), 2u) << "removed once the walk ended";
        } else {
            // The whole object went: whoever woke got its destroy call, nobody else did.
            EXPECT_TRUE(c.empty() || c.back() == "OnDestroy");
        }
        for (const char* tag : {"a", "b", "c"}) {
            std::vector<std::string> got = CallsOf(tag);
            // Being destroyed inside a walk and being freed after it are separate moments;
            // together they must still give one OnDestroy.
            if (!got.empty() && got.back() == "OnDestroy") {
                EXPECT_EQ(std::count(got.begin(), got.end(), "OnDestroy"), 1) << tag;
            }
        }
    }
}

TEST_F(LifecycleRulesTest, AnObjectDestroyedDuringAWalkIsGoneForLookUpsAtOnce) {
    probe.onUpdate = [](Probe& self) {
        GameObject& victim = *Engine::current().Find("victim");
        Engine::current().DestroyImmediate(victim);
        EXPECT_EQ(Engine::current().Find("victim"), nullptr);
        // The reference can still be used here because removal waits for the walk to end; the
        // object is already inactive although its memory remains.
        EXPECT_FALSE(victim.activeInHierarchy());
        (void)self;
    };
    GameObject& victim = engine.CreateObject("victim");
    victim.AddComponent<Probe>().tag = "v";
    Ref<GameObject> ref(victim);
    // The victim is freed by the end of this one step, so the reference must not be used
    // afterwards; the checks go through the Ref and the log.
    engine.Step(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(CallsOf("v").back(), "OnDestroy");
}

struct ActivationPath {
    const char* name;
    std::function<Probe&(Engine&)> make;  // ends with the probe on an active object
};

TEST_F(LifecycleRulesTest, EveryPathRunsCreationThenEnableOnceThenFirstFrame) {
    const ActivationPath paths[] = {
        {"adding a component",
         [](Engine& e) -> Probe& { return e.CreateObject("o").AddComponent<Probe>(); }},
        {"enabling it",
         [](Engine& e) -> Probe& {
             GameObject& o = e.CreateObject("o");
             o.SetActive(false);
             auto& p = o.AddComponent<Probe>();
             // Disabled before its object is activated, so that the later SetEnabled is what
             // completes the path.
             p.SetEnabled(false);
             o.SetActive(true);
             p.SetEnabled(true);
             return p;
         }},
        {"activating the object",
         [](Engine& e) -> Probe& {
             GameObject& o = e.CreateObject("o");
             o.SetActive(false);
             auto& p = o.AddComponent<Probe>();
             o.SetActive(true);
             return p;
         }},
        {"parenting",
         [](Engine& e) -> Probe& {
             GameObject& parent = e.CreateObject("parent");
             parent.SetActive(false);
             GameObject& o = e.CreateObject("o", &parent.transform());
             auto& p = o.AddComponent<Probe>();
             // The object itself was never switched off, so leaving its inactive parent for the
             // root makes it active.
             o.transform().SetParent(nullptr);
             return p;
         }},
        {"copying",
         [](Engine& e) -> Probe& {
             GameObject& o = e.CreateObject("o");
             // The original carries the same tag as the copy, so it must stay asleep or its calls
             // would appear in the expected list as well.
             o.SetActive(false);
             o.AddComponent<Probe>();
             GameObject& copy = e.Instantiate(o);
             copy.SetActive(true);
             return *copy.GetComponent<Probe>();
         }},
    };
    for (const ActivationPath& path : paths) {
        SCOPED_TRACE(path.name);
        Engine e;
        e.time().fixedDeltaTime = 100;  // no physics steps here
        calls.clear();
        path.make(e);
        e.RunFrames(2);
        // All paths must give this same list: Awake, OnEnable and Start once each, then Update and
        // LateUpdate for both frames. A single physics step would add a FixedUpdate and break the
        // match.
        EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update",
                                                   "p.LateUpdate", "p.Update", "p.LateUpdate"}));
    }
}

TEST_F(LifecycleRulesTest, DestroyWithADelayWorksForComponentsAsForObjects) {
    Ref<Probe> ref(probe);
    Destroy(probe, 1.0f);
    // Frames last a sixtieth of a second, so 59 of them reach about 0.983 s and two more about
    // 1.017 s. Stopping on either side of 1.0 keeps rounding in the summed time from deciding the
    // result.
    engine.RunFrames(59);
    EXPECT_TRUE(ref);
    engine.RunFrames(2);  // crossing 1.0 s here
    EXPECT_FALSE(ref);
    EXPECT_EQ(CallsOf("p").back(), "OnDestroy");
    // The probe was the sole entry in the list; the object's transform is not counted there.
    EXPECT_EQ(host.components().size(), 0u);
    EXPECT_TRUE(host.activeInHierarchy()) << "the object stays";
}

}  // namespace
}  // namespace isle
