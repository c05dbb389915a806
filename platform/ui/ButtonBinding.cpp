/*
 * Resolves a button's binding once, at load, and calls it by method name later. Load checks the
 * node's shape, finds the target object, picks one of its components, looks up the method and
 * converts the argument to the type that method declares; the first failure reports an error and
 * ends the load of that binding. Invoke then needs only the stored reference, name and argument,
 * and Describe turns the same three into text.
 */
#include "platform/ui/ButtonBinding.h"

#include <limits>

#include "platform/Engine.h"

namespace isle {

bool ButtonBinding::Invoke() const {
    // The target is looked up at each call, because the component may have gone since the binding
    // was loaded; the call then returns false.
    Component* c = target.get();
    return c && c->CallMethod(method, arg);
}

namespace {
// Walks from the class up through its bases and compares addresses, so a class matches itself and
// its subclasses, but not its own bases.
bool IsA(const ClassInfo& info, const ClassInfo& wanted) {
    for (const ClassInfo* c = &info; c; c = c->base)
        if (c == &wanted) return true;
    return false;
}

// Reads "arg" as the operation expects it.
bool LoadArg(const DataNode& n, const MethodInfo& m, MethodArg& out, LoadContext& ctx) {
    using Arg = MethodInfo::Arg;
    // The method's declared type decides, not the type of the node. A case that breaks has found
    // the wrong kind of value and falls to the shared error below; the ones that return have
    // stored a value or reported their own error.
    switch (m.arg) {
        case Arg::None:
            ctx.Error("operation \"" + m.name + "\" takes no argument");
            return false;
        case Arg::Bool:
            if (!n.isBool()) break;
            out = n.asBool();
            return true;
        case Arg::Int: {
            if (!n.isNumber() || !n.isInteger()) break;
            double v;  // range-checked: converting a value an int cannot hold is undefined
            if (!detail::LoadNumberIn(n, v, ctx, true, std::numeric_limits<int>::lowest(),
                                      std::numeric_limits<int>::max()))
                return false;
            out = static_cast<int>(v);
            return true;
        }
        case Arg::Float: {
            if (!n.isNumber()) break;
            double v;
            // The limits are those of float: 1e39 fits a double but no float, and converting it
            // would be undefined.
            if (!detail::LoadNumberIn(n, v, ctx, false, std::numeric_limits<float>::lowest(),
                                      std::numeric_limits<float>::max()))
                return false;
            out = static_cast<float>(v);
            return true;
        }
        case Arg::String:
            if (!n.isString()) break;
            out = n.asString();
            return true;
        case Arg::Object: {
            if (!n.isString()) break;
            GameObject* object = ctx.ResolveObject(n.asString());
            if (!object) {
                ctx.Error("binding argument \"" + n.asString() + "\" names no object");
                return false;
            }
            // Kept as a Ref and not as the path, so the text is resolved once, here.
            out = Ref<GameObject>(object);
            return true;
        }
    }
    // Indexed by the value of MethodInfo::Arg, so the order of these texts must follow that enum.
    static constexpr const char* kExpected[] = {"nothing",        "true or false",
                                                "a whole number", "a number",
                                                "a string",       "an object (a path or #id)"};
    detail::ExpectError(ctx, kExpected[static_cast<int>(m.arg)], n);
    return false;
}
}  // namespace

void FieldCodec<ButtonBinding>::Load(const DataNode& n, ButtonBinding& out, LoadContext& ctx) {
    if (!n.isObject()) {
        detail::ExpectError(ctx, "a binding {\"target\": object, \"method\": name}", n);
        return;
    }
    // A misspelt optional member such as "args" would otherwise be ignored and the binding would
    // load without its argument.
    for (const std::string& key : n.keys())
        if (key != "target" && key != "component" && key != "method" && key != "arg") {
            ctx.Error("unknown binding member \"" + key +
                      "\" (expected target, component, method, arg)");
            return;
        }
    DataNode targetNode = n.find("target"), methodNode = n.find("method");
    DataNode componentNode = n.find("component"), argNode = n.find("arg");
    if (!targetNode.isString() || !methodNode.isString()) {
        ctx.Error("a binding needs \"target\" (an object path or #id) and \"method\" (a name)");
        return;
    }
    std::string targetText = targetNode.asString(), method = methodNode.asString();
    // Stays 0, the first match, when the target carries no "@N".
    int index = 0;
    std::string_view objectRef = detail::SplitComponentIndex(targetText, index);
    GameObject* go = ctx.ResolveObject(objectRef);
    if (!go) {
        ctx.Error("binding target \"" + targetText + "\" names no object");
        return;
    }

    const ClassInfo* wanted = nullptr;
    if (!componentNode.missing()) {
        if (!componentNode.isString()) {
            detail::ExpectError(ctx, "a component class name", componentNode);
            return;
        }
        wanted = ClassRegistry::Find(componentNode.asString());
        if (!wanted) {
            ctx.Error("binding names unknown component class \"" + componentNode.asString() + "\"");
            return;
        }
    }
    // The Nth component of the class (or, with no class named, the Nth that has the method).
    Component* chosen = nullptr;
    int seen = 0;
    for (const auto& c : go->components()) {
        // With a class named, only the class is compared here; the method is checked after the
        // loop.
        bool fits =
            wanted ? IsA(c->classInfo(), *wanted) : c->classInfo().FindMethod(method) != nullptr;
        // seen grows only for components that fit, so N counts from 0 among those. With "@1" and
        // components Image, Button, Button and class Button, the Image is passed over, the first
        // Button meets seen 0 and the second, at seen 1, is chosen.
        if (fits && seen++ == index) {
            chosen = c.get();
            break;
        }
    }
    if (!chosen) {
        ctx.Error("binding target \"" + targetText + "\" has no " +
                  (wanted ? "component " + wanted->name
                          : "component with an operation \"" + method + "\"") +
                  (index ? " number " + std::to_string(index) : ""));
        return;
    }
    // Can still fail when a class was named, since the search did not ask that class for the
    // method.
    const MethodInfo* m = chosen->classInfo().FindMethod(method);
    if (!m) {
        ctx.Error("component " + chosen->classInfo().name + " has no operation \"" + method + "\"");
        return;
    }
    MethodArg arg;
    // A missing or null "arg" skips the conversion and keeps the default MethodArg.
    if (!argNode.missing() && argNode.kind() != DataNode::Kind::Null &&
        !LoadArg(argNode, *m, arg, ctx))
        return;
    // Written only after every check has passed, so a failed load leaves out as it was.
    out.target = chosen;
    out.method = std::move(method);
    out.arg = std::move(arg);
}

std::string FieldCodec<ButtonBinding>::Describe(const ButtonBinding& b) {
    Component* c = b.target.get();
    std::string s = c ? c->gameObject().name + " (" + c->classInfo().name + ")" : "none";
    s += "." + b.method + "(";
    // A variant holds one alternative at a time, so at most one of these lines adds text. A bool
    // argument gives, say, "Panel (Menu).Show(true)".
    if (auto* v = std::get_if<bool>(&b.arg)) s += *v ? "true" : "false";
    if (auto* v = std::get_if<int>(&b.arg)) s += std::to_string(*v);
    if (auto* v = std::get_if<float>(&b.arg)) s += detail::DescribeNumber(*v);
    if (auto* v = std::get_if<std::string>(&b.arg)) s += '"' + *v + '"';
    if (auto* v = std::get_if<Ref<GameObject>>(&b.arg)) s += *v ? (*v)->name : "none";
    return s + ")";
}

}  // namespace isle
