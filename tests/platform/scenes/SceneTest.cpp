/*
 * Loads scenes from JSON text and from files into an Engine, then checks the live objects, the
 * build index, the errors and the log. Holder and Milestone register their fields by name so that
 * the JSON can fill them, and most fixture tests start from the shared text kScene. The tests on
 * files write a build list and scenes into a temporary folder, load the list first and then the
 * scenes. A deferred or background load takes effect only when a frame runs, so those tests step
 * frames by hand before they look at the active scene.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneManager.h"

namespace isle {

// Fixture classes for scene files.
struct Milestone {
    int level = 0;
    float reward = 0;
};

// Covers the kinds of field a scene file can set: numbers, text, a vector, references to objects
// and components, and lists of both references and records. The defaults of count, speed and label
// are not zero or empty, so a test can tell a field left alone from one that was cleared.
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
    // Not registered below, so a scene file cannot set it; it counts the calls of Ping.
    int pings = 0;
    void Ping() { ++pings; }
};

}  // namespace isle

// Lets the elements of Holder's milestones be read field by field. The names given here also
// appear in error paths, such as milestones[0].level.
ISLE_RECORD(isle::Milestone) {
    r.Field("level", &isle::Milestone::level);
    r.Field("reward", &isle::Milestone::reward);
}

namespace isle {

// These strings are the keys accepted in scene JSON. A key that is not listed is refused as an
// unknown field, as the misspelt "cuont" shows below.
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
    // Registering the method under a name is what lets Invoke and InvokeRepeating find it from a
    // string.
    c.Method("Ping", &Holder::Ping);
}

namespace {

// References come in two forms: a path such as "T/Inner", and "#t@0", which resolves to the Holder
// on the template whose id is "t". B refers to T before T appears in the text, so references
// cannot be bound in reading order. Changing names, ids or positions here breaks several tests.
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

class SceneTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so no scene, object or pending invoke carries
    // over.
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
    EXPECT_EQ(h->peer.get(), s.FindTemplate("T")->GetComponent<Holder>());
    ASSERT_EQ(h->milestones.size(), 1u);
    EXPECT_EQ(h->milestones[0].level, 5);
    // B gives no position of its own; [1, 2, 3] is set on its parent A, so this checks that the
    // parent's position reaches the child.
    EXPECT_EQ(b->transform().position(), (Vector3{1, 2, 3}));
    // FindPath must return inactive objects too, or this line would dereference null.
    EXPECT_FALSE(s.FindPath("Off")->activeInHierarchy());
    EXPECT_FALSE(s.FindTemplate("T")->activeInHierarchy()) << "templates never wake";
}

TEST_F(SceneTest, CopyOfTemplateRewiresInternalReferences) {
    ASSERT_TRUE(engine.scenes().LoadSceneFromText(kScene, "fixture.json"));
    Scene& s = engine.scenes().active();
    GameObject& copy = engine.Instantiate(*s.FindTemplate("T"));
    auto* outer = copy.GetComponent<Holder>();
    // Looked up through the copy's own transform, so this is the copied child and not the
    // template's Inner.
    auto* inner = copy.transform().Find("Inner")->gameObject().GetComponent<Holder>();
    // A plain copy of the reference would still point at the Inner of the template. References to
    // something under T move to the matching object in the copy; A lies outside T, so the
    // reference to it is kept.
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
    // Each text holds one mistake, and `expected` is a part of the message it must give. The
    // numbers fail at different stages: 1e999 does not fit a double, so the JSON itself is
    // refused, while 1e300 parses as a double but exceeds a float, so the error can name the
    // field. Likewise 3000000000 is valid JSON but above the int maximum of 2147483647.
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
        // Numbers the target cannot hold are refused, not converted (that is undefined).
        {R"({"objects": [{"name": "A", "components": [{"$type": "Holder", "count": 1e999}]}]})",
         "broken.json: not valid JSON"},
        {R"({"objects": [{"name": "A", "components": [{"$type": "Holder", "count": 3000000000}]}]})",
         "field \"count\": expected an integer from -2147483648 to 2147483647, got 3000000000"},
        {R"({"objects": [{"name": "A", "components": [{"$type": "Holder", "speed": 1e300}]}]})",
         "field \"speed\": expected a number from"},
        {R"({"objects": [{"name": "A", "components": [{"$type": "Holder", "offset": [1e300, 0, 0]}]}]})",
         "field \"offset\": expected [x, y, z]"},
        {R"({"objects": [{"name": "A", "layer": 1e12}]})",
         "object \"A\", field \"layer\": expected an integer from"},
        {R"({"objects": [{"name": "A", "scale": -1e300}]})",
         "object \"A\", field \"scale\": expected a number from"},
        // Enumeration values past the named ones would index the game's tables.
        {R"({"objects": [{"name": "A", "components": [{"$type": "MeshRenderer", "shape": 9}]}]})",
         "field \"shape\": expected an integer from 0 to 4, got 9"},
    };
    // Loaded once, before the loop: every refused text must leave this scene active, including
    // after the refusals before it.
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
    // A Ref tests false once its object is destroyed, so it can be checked after the load, when a
    // raw pointer to B would dangle.
    Ref<GameObject> b(engine.scenes().active().FindPath("A/B"));
    Ref<GameObject> k(keeper);
    ASSERT_TRUE(engine.scenes().LoadSceneFromText(R"({"name": "Next"})", "next.json"));
    EXPECT_FALSE(b) << "objects of the old scene are gone";
    EXPECT_TRUE(k);
    // Compares addresses: the survivor is the same object, not a copy made for the new scene.
    EXPECT_EQ(engine.Find("Keeper"), &keeper);
}

// Parsed off the frame loop, activated on a frame and only once allowed; a refused file is
// reported on the operation and changes nothing.
TEST(SceneAsyncTest, BackgroundLoadWaitsForActivationAndReportsARefusal) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("isle_async_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "build.json") << R"(["Start", "Next", "Broken"])";
    std::ofstream(dir / "Start.json") << R"({"name": "Start"})";
    std::ofstream(dir / "Next.json") << R"({"name": "Next", "objects": [{"name": "N"}]})";
    std::ofstream(dir / "Broken.json") << R"({"name": "Broken", "objects": [{"id": "x"}]})";
    {
        // The engine lives in an inner block so that it is destroyed before the folder it reads
        // from is removed.
        EngineOptions options;
        options.sceneDir = dir;
        Engine engine(options);
        ASSERT_TRUE(engine.scenes().LoadBuildList());
        ASSERT_TRUE(engine.scenes().LoadSceneNow("Start"));
        auto op = engine.scenes().LoadSceneAsync("Next");
        // Must be cleared before the next frame runs, since that frame could otherwise activate
        // the scene.
        op->allowSceneActivation = false;
        engine.scenes().WaitForBackgroundLoad();
        // Waiting for the background work makes this exact: 0.9 means parsed but not yet
        // activated, and 1 is reached when the operation is done.
        EXPECT_FLOAT_EQ(op->progress, 0.9f);
        engine.RunFrames(3);
        EXPECT_EQ(engine.scenes().active().name, "Start") << "activation is held back";
        EXPECT_FALSE(op->isDone);
        op->allowSceneActivation = true;
        engine.RunFrames(1);
        EXPECT_TRUE(op->isDone);
        EXPECT_EQ(engine.scenes().active().name, "Next");
        // The build list is counted from zero: Start is 0, Next is 1.
        EXPECT_EQ(engine.scenes().active().buildIndex, 1);

        LogCapture log;
        auto refused = engine.scenes().LoadSceneAsync("Broken");
        engine.scenes().WaitForBackgroundLoad();
        engine.RunFrames(1);
        // A refused load still ends as done, so code waiting on isDone does not wait for ever;
        // `error` tells the two outcomes apart.
        EXPECT_TRUE(refused->isDone);
        EXPECT_NE(refused->error.find("every object needs a \"name\""), std::string::npos)
            << refused->error;
        EXPECT_EQ(engine.scenes().active().name, "Next");
    }
    fs::remove_all(dir);
}

TEST_F(SceneTest, InvokeByNameAndCancel) {
    GameObject& o = engine.CreateObject("o");
    auto& h = o.AddComponent<Holder>();
    h.Invoke("Ping", 0.5f);
    h.InvokeRepeating("Ping", 1.0f, 1.0f);
    // The counts assume 60 frames a second: 29 frames are about 0.48 s, just short of the first
    // call, and the next two reach about 0.52 s.
    engine.RunFrames(29);
    EXPECT_EQ(h.pings, 0);
    engine.RunFrames(2);  // crossing 0.5 s here
    EXPECT_EQ(h.pings, 1);
    engine.RunFrames(150);  // 3 s in all: repeats at 1, 2 and 3 s
    // One call from Invoke plus three repeats. The total of 181 frames is about 3.02 s, just past
    // the third repeat.
    EXPECT_EQ(h.pings, 4);
    h.CancelInvoke("Ping");
    // Two more seconds, in which the repeat would have fired twice had it not been cancelled.
    engine.RunFrames(120);
    EXPECT_EQ(h.pings, 4);
    LogCapture log;
    // An unregistered name is reported by the call itself; no frame runs before the check.
    h.Invoke("Nope", 0);
    EXPECT_TRUE(log.Contains("has no operation \"Nope\""));
}

// Makes a scene folder of its own for one test, removed with it.
class SceneFolder {
  public:
    // The process id keeps parallel test processes apart; within one process each test needs a tag
    // of its own.
    explicit SceneFolder(const char* tag)
        : dir_(std::filesystem::temp_directory_path() /
               (std::string("isle_") + tag + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    // Declare the folder before the Engine that uses it: locals are destroyed in reverse order, so
    // the engine goes first.
    ~SceneFolder() { std::filesystem::remove_all(dir_); }
    void Write(const std::string& file, const std::string& text) const {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be loaded at once.
        std::ofstream(dir_ / file) << text;
    }
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

// Its destroy call leaves something behind, as a careless component may.
class LeavesDebris : public Component {
  public:
    void OnDestroy() override { Engine::current().CreateObject("Debris"); }
};
// Registers no fields, but without it "$type": "LeavesDebris" would be refused as an unknown
// component class.
ISLE_COMPONENT(LeavesDebris) {}

TEST(SceneFilesTest, BuildIndexComesFromTheBuildListEntryNotTheFilesOwnName) {
    SceneFolder folder("index");
    // The entries get the indexes 0, 1 and 2. The names inside the files disagree on purpose:
    // Island.json calls itself something else and Other.json calls itself "Island", so an index
    // looked up by the scene's own name would give 1 for Other instead of 2.
    folder.Write("build.json", R"(["Start", "Island", "Other"])");
    folder.Write("Start.json", R"({"name": "Start"})");
    folder.Write("Island.json", R"({"name": "Island Two, a draft"})");
    folder.Write("Other.json", R"({"name": "Island"})");
    EngineOptions options;
    options.sceneDir = folder.dir();
    Engine engine(options);
    ASSERT_TRUE(engine.scenes().LoadBuildList());
    struct Case {
        const char* how;
        // Must leave the new scene active when it returns, so the deferred kinds of load also run
        // the frame that activates it.
        std::function<void()> load;
        int index;
    };
    const Case cases[] = {
        {"by name, now", [&] { engine.scenes().LoadSceneNow("Island"); }, 1},
        {"by index, next frame",
         [&] {
             engine.scenes().LoadScene(1);
             engine.RunFrames(1);
         },
         1},
        {"by name, in the background",
         [&] {
             engine.scenes().LoadSceneAsync("Island");
             engine.scenes().WaitForBackgroundLoad();
             engine.RunFrames(1);
         },
         1},
        {"a file whose own name is another entry", [&] { engine.scenes().LoadSceneNow("Other"); },
         2},
        {"by path", [&] { engine.scenes().LoadSceneNow((folder.dir() / "Island.json").string()); },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Back to index 0 before each case. As every case expects 1 or 2, a load that does nothing
        // fails instead of passing on the result of the case before.
        ASSERT_TRUE(engine.scenes().LoadSceneNow("Start"));
        c.load();
        EXPECT_EQ(engine.scenes().active().buildIndex, c.index);
    }
}

TEST(SceneFilesTest, ASecondBackgroundLoadFinishesTheFirstInsteadOfLeavingItWaiting) {
    SceneFolder folder("twice");
    folder.Write("build.json", R"(["Start", "A", "B"])");
    folder.Write("Start.json", R"({"name": "Start"})");
    folder.Write("A.json", R"({"name": "A", "objects": [{"name": "FromA"}]})");
    folder.Write("B.json", R"({"name": "B", "objects": [{"name": "FromB"}]})");
    EngineOptions options;
    options.sceneDir = folder.dir();
    Engine engine(options);
    ASSERT_TRUE(engine.scenes().LoadBuildList());
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Start"));
    // The first load is tried both held back, where it could wait for ever, and free to activate,
    // where it could still replace the scene.
    for (bool firstHeldBack : {true, false}) {
        SCOPED_TRACE(firstHeldBack ? "first held back" : "first free to activate");
        auto first = engine.scenes().LoadSceneAsync("A");
        first->allowSceneActivation = !firstHeldBack;
        auto second = engine.scenes().LoadSceneAsync("B");
        engine.scenes().WaitForBackgroundLoad();
        // The second frame gives a first load that was wrongly kept the chance to activate after
        // B, which the checks below would catch.
        engine.RunFrames(2);
        EXPECT_TRUE(first->isDone);
        EXPECT_FLOAT_EQ(first->progress, 1.0f);
        // The replaced load ends as done, with full progress and an error, so whoever waits on it
        // is released and can tell that its scene never came.
        EXPECT_NE(first->error.find("replaced"), std::string::npos) << first->error;
        EXPECT_TRUE(second->isDone);
        EXPECT_TRUE(second->error.empty()) << second->error;
        EXPECT_EQ(engine.scenes().active().name, "B");
        EXPECT_EQ(engine.Find("FromA"), nullptr);
        // Removes B's objects, so the second pass starts from the same scene as the first.
        ASSERT_TRUE(engine.scenes().LoadSceneNow("Start"));
    }
}

TEST(SceneFilesTest, ObjectsMadeByDestroyCallsDuringTeardownGoWithTheOldScene) {
    SceneFolder folder("debris");
    folder.Write("build.json", R"(["Start", "Next"])");
    // One component sits on a root object and one on a child, so debris is made both ways while
    // the scene is torn down.
    folder.Write("Start.json", R"({"name": "Start", "objects": [
        {"name": "Careless", "components": [{"$type": "LeavesDebris"}]},
        {"name": "Holder", "children": [{"name": "Careless child",
                                         "components": [{"$type": "LeavesDebris"}]}]}]})");
    folder.Write("Next.json", R"({"name": "Next"})");
    EngineOptions options;
    options.sceneDir = folder.dir();
    Engine engine(options);
    ASSERT_TRUE(engine.scenes().LoadBuildList());
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Start"));
    for (const char* how : {"now", "next frame"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "now") {
            ASSERT_TRUE(engine.scenes().LoadSceneNow("Next"));
        } else {
            // The pass before ended in Next, so Start is loaded again to have something to tear
            // down.
            ASSERT_TRUE(engine.scenes().LoadSceneNow("Start"));
            engine.scenes().LoadScene("Next");
            engine.RunFrames(1);
        }
        EXPECT_EQ(engine.scenes().active().name, "Next");
        EXPECT_EQ(engine.Find("Debris"), nullptr);
        // Next has no objects, so any root found here was left by the teardown, whatever its name.
        EXPECT_TRUE(engine.scenes().active().roots().empty());
    }
}

}  // namespace
}  // namespace isle
