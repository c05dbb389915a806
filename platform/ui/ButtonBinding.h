#pragma once
// One call a button makes: a registered operation (ISLE_COMPONENT's c.Method) of a component,
// with an optional argument. In a scene:
//   {"target": "Canvas/Panel/Upgrade", "component": "StationMenu", "method": "PointerDown"}
//   {"target": "#settings", "method": "SetVolume", "arg": 0.5}
//   {"target": "Director", "method": "PointerClick", "arg": "Canvas/Choice/Button"}
// "target" is an object path or "#id"; "component" names the class (a base class matches its
// subclasses), "@N" on the target picks the Nth component of that class; without
// "component" the first component whose class has the method is taken. The method must
// exist and accept the argument; a binding that does not resolve fails the scene load.

#include <string>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Handle.h"

namespace isle {

struct ButtonBinding {
    Ref<Component> target;
    std::string method;
    MethodArg arg;

    // Calls the operation (on a disabled component too, like any call by name); false when
    // the target is gone or has no such operation.
    bool Invoke() const;
};

template <>
struct FieldCodec<ButtonBinding> {
    static void Load(const DataNode& n, ButtonBinding& out, LoadContext& ctx);
    static void VisitRefs(ButtonBinding& b, RefVisitor& vis) {
        vis.Visit(b.target.rawId());
        if (auto* object = std::get_if<Ref<GameObject>>(&b.arg)) vis.Visit(object->rawId());
    }
    static std::string Describe(const ButtonBinding& b);
};

}  // namespace isle
