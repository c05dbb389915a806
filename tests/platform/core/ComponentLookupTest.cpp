// Component look-ups answer as dynamic_cast would, whatever they remember per class: derived
// classes, interfaces beside Component, copies, and the per-object slots of the UI's rectangle
// and canvas through destruction.

#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

namespace isle {
namespace {

class Animal : public Component {};
class Cow : public Animal {};
class Gull : public Animal {};
class Tapped : public Component, public PointerHandler {};
class WideRect : public RectTransform {};  // a class further down a slot's family

template <class T>
std::vector<T*> ByCast(const GameObject& o) {
    std::vector<T*> out;
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
    return out;
}

// Every look-up against dynamic_cast over the same components, asked twice (the second
// answer comes from what the first remembered).
template <class T>
void ExpectSameAsCast(const GameObject& o, const char* what) {
    SCOPED_TRACE(what);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<T*> expected = ByCast<T>(o);
        EXPECT_EQ(o.GetComponents<T>(), expected);
        EXPECT_EQ(o.GetComponent<T>(), expected.empty() ? nullptr : expected.front());
    }
}

void ExpectAllSameAsCast(const GameObject& o) {
    ExpectSameAsCast<Component>(o, "Component");
    ExpectSameAsCast<Animal>(o, "Animal");
    ExpectSameAsCast<Cow>(o, "Cow");
    ExpectSameAsCast<Gull>(o, "Gull");
    ExpectSameAsCast<PointerHandler>(o, "PointerHandler");
    ExpectSameAsCast<Tapped>(o, "Tapped");
    ExpectSameAsCast<RectTransform>(o, "RectTransform");
    ExpectSameAsCast<WideRect>(o, "WideRect");
    ExpectSameAsCast<Canvas>(o, "Canvas");
    ExpectSameAsCast<Graphic>(o, "Graphic");
}

TEST(ComponentLookupTest, HitsAndMissesAnswerAsDynamicCast) {
    Engine engine;
    GameObject& empty = engine.CreateObject("empty");
    ExpectAllSameAsCast(empty);

    GameObject& o = engine.CreateObject("farm");
    o.AddComponent<Gull>();
    o.AddComponent<Cow>();
    o.AddComponent<Tapped>();
    o.AddComponent<Cow>();
    ExpectAllSameAsCast(o);
    EXPECT_EQ(o.GetComponents<Animal>().size(), 3u);
    EXPECT_EQ(ComponentAs<Cow>(static_cast<Component*>(nullptr)), nullptr);

    // The interface sits beside Component in the class: the pointer must be the interface's.
    auto* handler = o.GetComponent<PointerHandler>();
    EXPECT_EQ(handler, dynamic_cast<PointerHandler*>(o.GetComponent<Tapped>()));

    GameObject& copy = engine.Instantiate(o);
    ExpectAllSameAsCast(copy);
}

TEST(ComponentLookupTest, TheRectangleAndCanvasSlotsFollowDestruction) {
    Engine engine;
    GameObject& o = engine.CreateObject("ui");
    auto& canvas = o.AddComponent<Canvas>();  // adds the first RectTransform as it wakes
    auto& second = o.AddComponent<WideRect>();
    o.AddComponent<Image>();
    ExpectAllSameAsCast(o);
    RectTransform* first = o.GetComponent<RectTransform>();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, &second);
    EXPECT_EQ(o.GetComponent<WideRect>(), &second) << "past the slot's plain rectangle";

    engine.DestroyImmediate(*first);
    ExpectAllSameAsCast(o);
    EXPECT_EQ(o.GetComponent<RectTransform>(), &second) << "the slot passes to the next one";
    engine.RunFrames(1);  // the destroyed one leaves the object
    ExpectAllSameAsCast(o);

    engine.Destroy(second);
    engine.Destroy(canvas);
    engine.RunFrames(1);
    ExpectAllSameAsCast(o);
    EXPECT_EQ(o.GetComponent<RectTransform>(), nullptr);
    EXPECT_EQ(o.GetComponent<Canvas>(), nullptr);

    o.AddComponent<RectTransform>();
    ExpectAllSameAsCast(o);
    EXPECT_NE(o.GetComponent<RectTransform>(), nullptr) << "an emptied slot takes a new one";
}

}  // namespace
}  // namespace isle
