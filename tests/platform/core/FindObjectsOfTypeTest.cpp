// Searches by type answer as a walk of the loaded scenes would, in the walk's order: scenes
// active then persistent, roots in order, depth first, an object's components in order. Each
// case changes a small island from inside a per-frame call (so during a walk, where removals
// wait) and is checked there and again once the frame is over.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Scene.h"

namespace isle {
namespace {

class Animal : public Component {};
class Cow : public Animal {};
class Calf : public Cow {};
class Gull : public Animal {};
class Fence : public Component {};

// Runs the case's change from its Update, once.
class Probe : public Component {
  public:
    std::function<void()> once;
    void Update() override {
        if (!once) return;
        auto run = std::move(once);
        once = nullptr;
        run();
    }
};

// What the walk meets, the order every search promises.
template <class T>
std::vector<T*> Walked(Engine& engine, bool includeInactive) {
    std::vector<T*> out;
    engine.ForEachObject(
        [&](GameObject& o) {
            for (T* c : o.GetComponents<T>())
                if (includeInactive || c->enabled()) out.push_back(c);
        },
        includeInactive);
    return out;
}

// "object.index" per component, the index among all components of its object.
template <class T>
std::string Names(const std::vector<T*>& found) {
    std::string out;
    for (T* c : found) {
        const auto& all = c->gameObject().components();
        size_t i = 0;
        while (i < all.size() && all[i].get() != c)
            ++i;
        out += (out.empty() ? "" : " ") + c->gameObject().name + "." + std::to_string(i);
    }
    return out;
}

template <class T>
void ExpectAsWalked(Engine& engine, const char* type) {
    SCOPED_TRACE(type);
    for (bool includeInactive : {false, true}) {
        SCOPED_TRACE(includeInactive ? "inactive too" : "active only");
        std::vector<T*> found = engine.FindObjectsOfType<T>(includeInactive);
        EXPECT_EQ(Names(found), Names(Walked<T>(engine, includeInactive)));
        EXPECT_EQ(engine.FindObjectOfType<T>(includeInactive),
                  found.empty() ? nullptr : found.front());
    }
}

void ExpectAllAsWalked(Engine& engine) {
    ExpectAsWalked<Animal>(engine, "Animal");
    ExpectAsWalked<Cow>(engine, "Cow");
    ExpectAsWalked<Calf>(engine, "Calf");
    ExpectAsWalked<Fence>(engine, "Fence");
    ExpectAsWalked<Component>(engine, "Component");
}

// The island every case starts from:
//   A [Cow, Gull]
//     A1 [Gull]
//       A1a [Cow]
//     A2 [Cow]
//   B [Fence, Cow]
//   C [Gull]
//   P [Probe]
struct Island {
    Engine& engine;
    GameObject& a;
    GameObject& a1;
    GameObject& a1a;
    GameObject& a2;
    GameObject& b;
    GameObject& c;
};

struct SearchCase {
    const char* name;
    void (*change)(Island&);
    const char* animals;          // active only, during the frame
    const char* animalsInactive;  // inactive too, during the frame
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class FindObjectsOfTypeTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(FindObjectsOfTypeTest, AnswersAsTheWalkOfTheLoadedScenes) {
    const SearchCase& t = GetParam();
    Engine engine;
    auto make = [&](const char* name, GameObject* parent) -> GameObject& {
        return engine.CreateObject(name, parent ? &parent->transform() : nullptr);
    };
    GameObject& a = make("A", nullptr);
    GameObject& a1 = make("A1", &a);
    GameObject& a1a = make("A1a", &a1);
    GameObject& a2 = make("A2", &a);
    GameObject& b = make("B", nullptr);
    GameObject& c = make("C", nullptr);
    a.AddComponent<Cow>();
    a.AddComponent<Gull>();
    a1.AddComponent<Gull>();
    a1a.AddComponent<Cow>();
    a2.AddComponent<Cow>();
    b.AddComponent<Fence>();
    b.AddComponent<Cow>();
    c.AddComponent<Gull>();
    Probe& probe = make("P", nullptr).AddComponent<Probe>();
    engine.Step(1.0f / 60);  // the probe's first frame

    Island island{engine, a, a1, a1a, a2, b, c};
    bool ran = false;
    probe.once = [&] {
        t.change(island);
        EXPECT_EQ(Names(engine.FindObjectsOfType<Animal>()), t.animals);
        EXPECT_EQ(Names(engine.FindObjectsOfType<Animal>(true)), t.animalsInactive);
        ExpectAllAsWalked(engine);
        ran = true;
    };
    engine.Step(1.0f / 60);
    ASSERT_TRUE(ran);
    SCOPED_TRACE("after the frame");
    ExpectAllAsWalked(engine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindObjectsOfTypeTest,
    ::testing::Values(
        SearchCase{"AsBuilt", [](Island&) {}, "A.0 A.1 A1.0 A1a.0 A2.0 B.1 C.0",
                   "A.0 A.1 A1.0 A1a.0 A2.0 B.1 C.0"},
        SearchCase{"InactiveObjectsAndDisabledComponents",
                   [](Island& i) {
                       i.a1.SetActive(false);  // its child goes with it
                       i.c.GetComponent<Gull>()->SetEnabled(false);
                   },
                   "A.0 A.1 A2.0 B.1", "A.0 A.1 A1.0 A1a.0 A2.0 B.1 C.0"},
        SearchCase{"DestroyedThisFrame",
                   [](Island& i) {
                       i.engine.DestroyImmediate(i.a1);  // still in the tree until the walk ends
                       i.engine.DestroyImmediate(*i.b.GetComponent<Cow>());
                       i.engine.Destroy(i.a2);  // at the end of the frame
                       i.engine.Destroy(*i.c.GetComponent<Gull>());
                   },
                   "A.0 A.1 A2.0 C.0", "A.0 A.1 A2.0 C.0"},
        SearchCase{"CreatedDuringTheWalk",
                   [](Island& i) {
                       GameObject& copy = i.engine.Instantiate(i.a1, &i.a.transform());
                       copy.name = "A3";
                       copy.transform().GetChild(0).gameObject().name = "A3a";
                       i.engine.CreateObject("D").AddComponent<Calf>();
                       i.a2.AddComponent<Gull>();
                   },
                   "A.0 A.1 A1.0 A1a.0 A2.0 A2.1 A3.0 A3a.0 B.1 C.0 D.0",
                   "A.0 A.1 A1.0 A1a.0 A2.0 A2.1 A3.0 A3a.0 B.1 C.0 D.0"},
        SearchCase{"Reparented",
                   [](Island& i) {
                       i.a2.transform().SetSiblingIndex(0);
                       i.c.transform().SetParent(&i.a2.transform());
                       i.a1a.transform().SetParent(nullptr);  // the last root now
                   },
                   "A.0 A.1 A2.0 C.0 A1.0 B.1 A1a.0", "A.0 A.1 A2.0 C.0 A1.0 B.1 A1a.0"},
        SearchCase{"PersistentSceneTemplatesAndDerivedClasses",
                   [](Island& i) {
                       i.engine.DontDestroyOnLoad(i.a);  // its scene comes after the active one
                       GameObject& cow =
                           i.engine.activeScene().AddTemplate(std::make_unique<GameObject>("T"));
                       cow.AddComponent<Cow>();  // a template is never met
                       i.b.AddComponent<Calf>();
                   },
                   "B.1 B.2 C.0 A.0 A.1 A1.0 A1a.0 A2.0", "B.1 B.2 C.0 A.0 A.1 A1.0 A1a.0 A2.0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindObjectsOfTypeTest, ComponentsFreedAfterTheirEngineLeaveNothingBehind) {
    auto loose = std::make_unique<GameObject>("loose");
    {
        Engine engine;
        loose->AddComponent<Cow>();
        GameObject& kept = engine.CreateObject("kept");
        kept.AddComponent<Cow>();
        EXPECT_EQ(engine.FindObjectsOfType<Cow>().size(), 1u) << "an object in no scene is not met";
    }
    loose.reset();  // its engine, and the engine's lists, are gone
    Engine next;
    EXPECT_EQ(next.FindObjectOfType<Cow>(), nullptr);
}

}  // namespace
}  // namespace isle

namespace isle {
namespace {

// Engines keep their lists apart: one made while another runs, one made after another has gone
// (its lists' numbers taken again), and components leaving either.
TEST(FindObjectsOfTypeEnginesTest, EachEngineFindsItsOwnComponentsOnly) {
    Engine first;
    first.CreateObject("cow").AddComponent<Cow>();
    Gull* gull = &first.CreateObject("gull").AddComponent<Gull>();
    {
        Engine second;
        second.CreateObject("calf").AddComponent<Calf>();
        EXPECT_EQ(second.FindObjectsOfType<Animal>().size(), 1u);
        EXPECT_EQ(first.FindObjectsOfType<Animal>().size(), 2u);
    }
    Engine third;
    third.CreateObject("calf").AddComponent<Calf>();
    third.CreateObject("calf").AddComponent<Calf>();
    first.DestroyImmediate(*gull);
    EXPECT_EQ(first.FindObjectsOfType<Animal>().size(), 1u);
    EXPECT_EQ(third.FindObjectsOfType<Cow>().size(), 2u);
    EXPECT_EQ(third.FindObjectsOfType<Gull>().size(), 0u);
}

}  // namespace
}  // namespace isle
