#pragma once
// The base of every behaviour attached to a scene object. The engine calls the lifecycle
// hooks in one documented order (the frame in platform/Engine.h, the propagation in
// Engine.cpp); a component only fills them in.

#include <cstdint>
#include <string_view>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Handle.h"
#include "platform/routines/Routine.h"

namespace isle {

class GameObject;
class Transform;
struct ComponentList;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const ClassInfo& classInfo() const { return *class_; }

    // The component's own switch; its calls run only while it is on and its object is
    // active in the hierarchy.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    // True once destroyed (during a walk it stays reachable until the walk ends).
    bool isDestroyed() const { return destroyed_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Lifecycle hooks, in the order the engine calls them. Override what is needed.
    virtual void Awake() {}        // once, when the object is first active in the hierarchy
    virtual void OnEnable() {}     // each time it becomes enabled and active
    virtual void Start() {}        // once, before the first Update, only while enabled
    virtual void FixedUpdate() {}  // every fixed physics step
    virtual void Update() {}       // every frame
    virtual void LateUpdate() {}   // every frame, after the routines and navigation
    virtual void OnDisable() {}    // each time it stops being enabled and active
    virtual void OnDestroy() {}    // once, when destroyed (only if Awake ran)

    // Timed routines owned by this component (see Routine.h for the waits).
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle& routine);  // also clears the handle
    void StopAllCoroutines();

    // Delayed and repeating calls of a registered operation by name, on scaled game time.
    void Invoke(std::string_view method, float delaySeconds);
    void InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;

    // Calls a registered operation by name now; false if the class has no such operation.
    bool CallMethod(std::string_view method, const MethodArg& arg = {});

  private:
    friend class GameObject;
    friend class RoutineScheduler;
    friend class Engine;
    friend class Scene;
    friend class ComponentIndex;

  public:
    // Engine bookkeeping; not for game code.
    void SetClassInfo(const ClassInfo& info) { class_ = &info; }

  private:
    template <class T>
    friend T* ComponentAs(Component* c);

    // 60 bytes with the vtable pointer and the handle, so that a class's first four bytes of
    // fields share the component's 64: the per-frame walk reads each component it calls.
    GameObject* owner_ = nullptr;
    const ClassInfo* class_ = nullptr;
    int32_t updateSlot_ = -1;  // positions in the engine's per-frame lists
    int32_t fixedSlot_ = -1;
    int32_t lateSlot_ = -1;
    int32_t startSlot_ = -1;
    uint32_t indexList_ = 0;  // the number of the engine's list of its class that holds it
    int32_t indexSlot_ = -1;  // its place in that list
    uint32_t liveRoutines_ : 27 = 0;
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    bool enabledState_ : 1 = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ : 1 = false;
};

namespace detail {
// A class's first question about T: dynamic_cast's answer, remembered on its information.
template <class T>
[[gnu::noinline, gnu::cold]] int8_t LearnIsA(Component* c, const ClassInfo& info, size_t type) {
    if (type >= info.isA.size()) info.isA.resize(type + 1, 0);
    return info.isA[type] = dynamic_cast<T*>(c) ? 1 : 2;
}
}  // namespace detail

// `c` as a T, or nullptr when it is none (or c is null): dynamic_cast's answer, asked once per
// class and remembered on the class's information. Always inlined, the first question kept out
// of line: a look-up walks an object's components and asks this of each.
template <class T>
[[gnu::always_inline]] inline T* ComponentAs(Component* c) {
    if (!c) return nullptr;
    const ClassInfo* info = c->class_;
    if (!info) [[unlikely]]
        return dynamic_cast<T*>(c);
    const auto type = static_cast<size_t>(detail::TypeIndexOf<T>());
    int8_t known = type < info->isA.size() ? info->isA[type] : int8_t{0};
    if (known == 0) [[unlikely]]
        known = detail::LearnIsA<T>(c, *info, type);
    if (known == 2) return nullptr;
    // Every object of one class is of the same most-derived type, so the answer holds for all.
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);  // an interface beside Component: the pointer moves
}
template <class T>
const T* ComponentAs(const Component* c) {
    return ComponentAs<T>(const_cast<Component*>(c));
}

}  // namespace isle

#include "platform/core/GameObject.h"

namespace isle {

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

template <class T>
void FieldCodec<Ref<T>>::Load(const DataNode& n, Ref<T>& out, LoadContext& ctx) {
    if (n.kind() == DataNode::Kind::Null) {
        out = nullptr;
        return;
    }
    if (!n.isString()) {
        detail::ExpectError(ctx, "a reference (an object path or #id)", n);
        return;
    }
    std::string text = n.asString();
    int index = 0;
    std::string_view objectRef = detail::SplitComponentIndex(text, index);
    GameObject* go = ctx.ResolveObject(objectRef);
    if (!go) {
        ctx.Error("reference \"" + text + "\" names no object");
        return;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
        out = go;
    } else {
        auto all = go->GetComponents<T>();
        if (index < 0 || static_cast<size_t>(index) >= all.size()) {
            ctx.Error("reference \"" + text + "\": object has no component " +
                      ClassInfoFor<T>().name + (index ? " number " + std::to_string(index) : ""));
            return;
        }
        out = all[static_cast<size_t>(index)];
    }
}

template <class T>
std::string FieldCodec<Ref<T>>::Describe(const Ref<T>& r) {
    T* t = r.get();
    if (!t) return "none";
    if constexpr (std::is_same_v<T, GameObject>)
        return t->name;
    else
        return t->gameObject().name + " (" + t->classInfo().name + ")";
}

}  // namespace isle
