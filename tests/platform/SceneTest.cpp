/*
 * Feeds small JSON scenes held in strings to the engine's scene loader and checks what comes out:
 * objects, component fields, references between objects, and the error text for input it refuses.
 * A test component and record are registered under string names, and those names are what the JSON
 * keys and the by-name calls look up. The tests then work on the loaded scene through the engine:
 * copying a template, loading a second scene over the first, and running frames until delayed
 * calls fall due.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"

namespace isle {

// Fixture classes for scene files.
struct Milestone {
    int level = 0;
    float reward = 0;
};

// The non-zero defaults matter: a field the scene leaves out must still read 3 or 2 after loading,
// which a loader that cleared fields first would fail.
class Holder : public Component {
  public:
    int count = 3;
    float speed = 2;
    std::string label = "x";
    bool flag = false;
    Vector3 offset;
    Ref<GameObject> target;
    Ref<Holder> peer;
    std::vector<Ref<Holder>> others;
    std::vector<Milestone> milestones;
    int pings = 0;
    void Ping() { ++pings; }
};

}  // namespace isle

ISLE_RECORD(isle::Milestone) {
    // The string is the JSON key, so renaming it also means changing kScene and the error texts
    // expected below.
    r.Field("level", &isle::Milestone::level);
    r.Field("reward", &isle::Milestone::reward);
}

namespace isle {

ISLE_COMPONENT(Holder) {
    c.Field("count", &Holder::count);
    c.Field("speed", &Holder::speed);
    c.Field("label", &Holder::label);
    c.Field("flag", &Holder::flag);
    c.Field("offset", &Holder::offset);
    c.Field("target", &Holder::target);
    c.Field("peer", &Holder::peer);
    c.Field("others", &Holder::others);
    c.Field("milestones", &Holder::milestones);
    // Makes the method callable by name through Invoke; a name not registered like this is only
    // logged.
    c.Method("Ping", &Holder::Ping);
}

namespace {

// Shows both ways to write a reference: by path ("A", "T/Inner") and by id, where "#t@0" means
// component 0 of the object with id "t". B has no position of its own, and T and Inner point at
// each other so that a copy has internal links to rewire.
constexpr const char* kScene = R"({
  "name": "Fixture",
  "objects": [
    {"name": "A", "id": "a", "position": [1, 2, 3], "children": [
      {"name": "B", "components": [{"$type": "Holder", "count": 7, "target": "A", "peer": "#t@0",
                                   "milestones": [{"level": 5, "reward": 1.5}]}]}
    ]},
    {"name": "Off", "active": false, "components": [{"$type": "Holder"}]}
  ],
  "templates": [
    {"name": "T", "id": "t", "components": [{"$type": "Holder", "peer": "T/Inner", "target": "A"}],
     "children": [{"name": "Inner", "components": [{"$type": "Holder", "peer": "T"}]}]}
  ]
})";

// The framework builds a new fixture for each test, so scenes, objects and pending calls do not
// carry over from one test to the next.
class SceneTest : public ::testing::Test {
  protected:
    Engine engine;
};

TEST_F(SceneTest, LoadsObjectsFieldsAndReferences) {
    std::string error;
    ASSERT_TRUE(engine.scenes().LoadSceneFromText(kScene, "fixture.json", &error)) << error;
    Scene& s = engine.scenes().active();
    EXPECT_EQ(s.name, "Fixture");
    GameObject* b = s.FindPath("A/B");
    ASSERT_NE(b, nullptr);
    auto* h = b->GetComponent<Holder>();
    EXPECT_EQ(h->count, 7);
    EXPECT_EQ(h->speed, 2) << "fields not in the file keep their defaults";
    EXPECT_EQ(h->target.get(), s.FindPath("A"));
    // B's "#t@0" resolves to the Holder on the template itself, although templates are listed
    // apart from the scene's objects.
    EXPECT_EQ(h->peer.get(), s.FindTemplate("T")->GetComponent<Holder>());
    ASSERT_EQ(h->milestones.size(), 1u);
    EXPECT_EQ(h->milestones[0].level, 5);
    // The position read here is the world one: B sets none, so it sits at its parent A's (1, 2,
    // 3).
    EXPECT_EQ(b->transform().position(), (Vector3{1, 2, 3}));
    EXPECT_FALSE(s.FindPath("Off")->activeInHierarchy());
    EXPECT_FALSE(s.FindTemplate("T")->activeInHierarchy()) << "templates never wake";
}

TEST_F(SceneTest, CopyOfTemplateRewiresInternalReferences) {
    ASSERT_TRUE(engine.scenes().LoadSceneFromText(kScene, "fixture.json"));
    Scene& s = engine.scenes().active();
    // The template's peer links run T to Inner and back. Copied as they stand, they would still
    // lead to the template's own Holders, so the copy must redirect them to its own parts.
    GameObject& copy = engine.Instantiate(*s.FindTemplate("T"));
    auto* outer = copy.GetComponent<Holder>();
    auto* inner = copy.transform().Find("Inner")->gameObject().GetComponent<Holder>();
    EXPECT_EQ(outer->peer.get(), inner) << "points inside the copy";
    EXPECT_EQ(inner->peer.get(), outer);
    EXPECT_EQ(outer->target.get(), s.FindPath("A")) << "outside references stay";
    EXPECT_TRUE(copy.activeInHierarchy());
}

TEST_F(SceneTest, BrokenFilesAreRefusedWithFileObjectAndField) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each expected text is matched as a substring, so most cases give only the part that matters
    // to them. The first spells out the full form: file, object, component, field, reason. Nested
    // objects are named by path ("A/B") and list entries by index ("milestones[0].level"), and 1.5
    // for an integer field is refused rather than rounded.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"$type": "Holder", "count": "many"}]}]})",
         "broken.json: object \"A\", component Holder, field \"count\": expected an integer, got a "
         "string"},
        {R"({"objects": [{"name": "A", "components": [{"$type": "Holder", "cuont": 1}]}]})",
         "field \"cuont\": unknown field"},
        {R"({"objects": [{"name": "A", "components": [{"$type": "Nope"}]}]})",
         "component Nope: unknown component class"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"$type": "Holder", "peer": "A/C"}]}]}]})",
         "object \"A/B\", component Holder, field \"peer\": reference \"A/C\" names no object"},
        {R"({"objects": [{"name": "A", "components": [{"$type": "Holder", "milestones": [{"level": 1.5}]}]}]})",
         "field \"milestones[0].level\": expected an integer"},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         "field \"position\": expected [x, y, z]"},
        {R"({"objects": [{"name": "A"}, )", "broken.json: not valid JSON"},
        {R"({"objects": [{"id": "x"}]})", "every object needs a \"name\""},
        {R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
         "the id is used twice"},
        {R"({"include": ["../../etc/passwd"]})", "must be a path inside the scene folder"},
    };
    // A good scene has to be running first, or the check that a refused load leaves it in place
    // would prove nothing. All cases share it.
    ASSERT_TRUE(engine.scenes().LoadSceneFromText(kScene, "fixture.json"));
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(engine.scenes().LoadSceneFromText(c.text, "broken.json", &error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
        EXPECT_EQ(engine.scenes().active().name, "Fixture") << "the running scene stays";
    }
}

TEST_F(SceneTest, LoadingReplacesTheSceneButKeepsSurvivors) {
    ASSERT_TRUE(engine.scenes().LoadSceneFromText(kScene, "fixture.json"));
    GameObject& keeper = engine.CreateObject("Keeper");
    engine.DontDestroyOnLoad(keeper);
    // A Ref turns false once its object is destroyed, so it can be tested after the load, where a
    // raw pointer to B would dangle.
    Ref<GameObject> b(engine.scenes().active().FindPath("A/B"));
    Ref<GameObject> k(keeper);
    ASSERT_TRUE(engine.scenes().LoadSceneFromText(R"({"name": "Next"})", "next.json"));
    EXPECT_FALSE(b) << "objects of the old scene are gone";
    EXPECT_TRUE(k);
    EXPECT_EQ(engine.Find("Keeper"), &keeper);
}

TEST_F(SceneTest, InvokeByNameAndCancel) {
    GameObject& o = engine.CreateObject("o");
    auto& h = o.AddComponent<Holder>();
    h.Invoke("Ping", 0.5f);
    h.InvokeRepeating("Ping", 1.0f, 1.0f);
    // The counts assume a default step of 1/60 s: 29 frames end just before 0.5 s and 31 just
    // after, which leaves a frame of slack on either side for float rounding.
    engine.RunFrames(29);
    EXPECT_EQ(h.pings, 0);
    engine.RunFrames(2);  // crossing 0.5 s here
    EXPECT_EQ(h.pings, 1);
    engine.RunFrames(150);  // 3 s in all: repeats at 1, 2 and 3 s
    // One ping from the single call at 0.5 s plus three repeats makes 4.
    EXPECT_EQ(h.pings, 4);
    h.CancelInvoke("Ping");
    // Two more seconds would bring two more repeats if the cancel had not worked.
    engine.RunFrames(120);
    EXPECT_EQ(h.pings, 4);
    LogCapture log;
    // No frame runs before the log is checked, so the unknown name has to be reported by the call
    // itself, not when it falls due.
    h.Invoke("Nope", 0);
    EXPECT_TRUE(log.Contains("has no operation \"Nope\""));
}

}  // namespace
}  // namespace isle
