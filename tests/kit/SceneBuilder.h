#pragma once
// Test scenes written as the tree they build: objects with positions, components and their fields,
// references by path. The builder only writes scene text; the engine's own loader reads it, so a
// test plays on exactly what a scene file would give.
//
//   TestScene scene("Fixture");
//   scene.Add(Node("Board").With("CustomerManager", {{"moneyManager", Path("Wallet")},
//                                                    {"customerPoints", {Path("P0")}}}));
//   scene.Add(Node("P0").At(-6, 0, 0)
//                 .With("CustomerPoint", {{"progressCircle", Here("Circle")}})
//                 .Child(Node("Circle").Inactive().With("ProgressCircle")));
//
// `Here("Circle")` names a child of the object whose component holds the field, wherever that
// object ends up in the tree, so a piece can be built once and placed under any parent.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/Math.h"

namespace isle::kit {

struct FieldValue;
using Fields = std::vector<FieldValue>;

// A field's value: null, a flag, a number, a string or reference, a list, or a record of fields.
class Value {
  public:
    Value(std::nullptr_t) : kind_(Kind::Null) {}  // an empty reference
    Value(bool flag) : kind_(Kind::Flag), flag_(flag) {}
    template <class N>
    requires(std::is_integral_v<N> && !std::is_same_v<N, bool>) Value(N n)
        : kind_(Kind::Integer), integer_(static_cast<int64_t>(n)) {}
    Value(float n) : kind_(Kind::Single), number_(n) {}
    Value(double n) : kind_(Kind::Double), number_(n) {}
    Value(const char* text) : kind_(Kind::String), text_(text) {}
    Value(std::string text) : kind_(Kind::String), text_(std::move(text)) {}
    Value(Vector3 v) : Value({v.x, v.y, v.z}) {}
    Value(Vector2 v) : Value({v.x, v.y}) {}
    Value(std::initializer_list<Value> items) : kind_(Kind::List), items_(items) {}
    Value(std::vector<Value> items) : kind_(Kind::List), items_(std::move(items)) {}
    Value(Fields record);

    // A path relative to the object that holds the field ("" is that object itself).
    static Value Relative(std::string path);

    // The value as JSON, with relative paths resolved against `holder`, the holding object's path.
    void Write(std::string& out, const std::string& holder, int indent) const;

  private:
    enum class Kind { Null, Flag, Integer, Single, Double, String, Relative, List, Record };
    Kind kind_;
    bool flag_ = false;
    int64_t integer_ = 0;
    double number_ = 0;
    std::string text_;
    std::vector<Value> items_;
    std::vector<FieldValue> record_;
};

struct FieldValue {
    std::string name;
    Value value;
};

// `a`'s fields followed by `b`'s.
inline Fields operator+(Fields a, const Fields& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A reference to an object by its path from a root ("Game/Hud/Coins"; "Menus@1" for the
// second component of the wanted type there).
inline Value Path(std::string path) {
    return Value(std::move(path));
}
// A reference to the holding object ("") or to an object under it ("Circle/Arc").
inline Value Here(std::string below = "") {
    return Value::Relative(std::move(below));
}
// A reference to an object by its id ("#smoke").
inline Value Id(const std::string& id) {
    return Value("#" + id);
}

// "P0", "Slot1": a name with its index. (Written without "P" + std::to_string(i), on which GCC 12
// warns falsely, PR 105329.)
inline std::string Numbered(std::string stem, int index) {
    stem += std::to_string(index);
    return stem;
}

// One component: its class name, whether it starts enabled, its fields in order.
class ComponentData {
  public:
    ComponentData(std::string type, Fields fields, bool enabled)
        : type_(std::move(type)), fields_(std::move(fields)), enabled_(enabled) {}
    const std::string& type() const { return type_; }
    // Sets a field, adding it if the component has none by that name.
    ComponentData& Set(const std::string& name, Value value);
    // Leaves a field out, as a scene that never set it; fails the test if there is none.
    ComponentData& Drop(const std::string& name);
    void Write(std::string& out, const std::string& holder, int indent) const;

  private:
    std::string type_;
    Fields fields_;
    bool enabled_;
};

// One scene object and its subtree. Unset transform values and flags are the loader's defaults.
class Node {
  public:
    explicit Node(std::string name) : name_(std::move(name)) {}
    Node& At(float x, float y, float z);
    Node& At(Vector3 position) { return At(position.x, position.y, position.z); }
    Node& Rotated(float ex, float ey, float ez);
    Node& Scaled(float x, float y, float z);
    Node& Tagged(std::string tag);
    Node& Identified(std::string id);  // the id a "#id" reference finds
    Node& Active(bool active);
    Node& Inactive() { return Active(false); }
    Node& With(std::string type, Fields fields = {});
    Node& WithDisabled(std::string type, Fields fields = {});  // starts with its enabled flag off
    Node& Child(Node child);

    const std::string& name() const { return name_; }
    // The `index`th component of `type` on this object; fails the test if there is none.
    ComponentData& Component(const std::string& type, int index = 0);
    // The object at `path` below this one ("Slot/Circle"); fails the test if there is none.
    Node& Find(const std::string& path);

    void Write(std::string& out, const std::string& parentPath, int indent) const;

  private:
    std::string name_;
    std::string tag_, id_;
    bool active_ = true;
    std::vector<FieldValue> transform_;  // position, rotation, scale as they were given
    std::vector<ComponentData> components_;
    std::vector<Node> children_;
};

// A whole scene: its objects and templates, written as the scene text the loader reads.
class TestScene {
  public:
    explicit TestScene(std::string name) : name_(std::move(name)) {}
    TestScene& Add(Node object);
    TestScene& Template(Node object);

    const std::string& name() const { return name_; }
    // The object at `path` from a root, else the template there; fails the test if neither is.
    Node& Find(const std::string& path);

    std::string Text() const;

  private:
    std::string name_;
    std::vector<Node> objects_, templates_;
};

}  // namespace isle::kit
