#pragma once
// Scene objects: a transform, a name, a tag, an active flag and components. A parent owns its
// children; root objects are owned by their scene.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Handle.h"

namespace isle {

class Component;
class GameObject;
class Scene;

// Position, rotation and scale relative to the parent. World values are derived on demand.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::one();

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const;
    // Direct child by name, or a path "a/b/c" through children; nullptr when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform& other) const;

    // Moves this object under `parent` (nullptr: to the scene's roots). With
    // worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { localRotation = Quaternion::Euler(e); }
    Vector3 lossyScale() const;

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const {
        return Quaternion::Inverse(rotation()) * world;
    }

    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulerDeg, bool worldSpace = false);
    void LookAt(Vector3 worldTarget, Vector3 up = Vector3::up());

  private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
};

class GameObject final : public Object {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs the creation and enable calls of everything that becomes active in the hierarchy,
    // or the disable calls (and stops routines) of everything that stops being active.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool isTemplate() const { return isTemplate_; }
    // True once destruction is asked for (it may still be waiting for the end of the frame).
    bool isDestroying() const { return destroying_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Look-up slots: a class that declares `static constexpr int kObjectSlot = N` (N below
    // kObjectSlots) is found on its object without a search. The user interface's rectangle
    // and canvas use them: the layout and the hit test ask every UI object for both each frame.
    static constexpr int kObjectSlots = 2;

    // Adds an already-made component (the scene loader and template copies use this).
    Component& AttachComponent(std::unique_ptr<Component> component);

  private:
    friend class Transform;
    friend class Scene;
    friend class Engine;

    // Keep slots_ in step with components_: a new component takes its class's empty slot; a
    // destroyed one hands its slot to the next live one of its family.
    void NoteAttached(Component& c);
    void NoteDestroyed(const Component& c);

    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    std::array<Component*, kObjectSlots> slots_{};  // first live component per slot, or null
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool destroying_ = false;
    bool dead_ = false;  // torn down during a walk; leaves the tree when the walk ends
};

}  // namespace isle

#include "platform/core/Component.h"

namespace isle {

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    component->SetClassInfo(ClassInfoFor<T>());
    AttachComponent(std::move(component));
    return ref;
}

// Look-ups pass by components that are destroyed but not yet removed (during a walk).
template <class T>
T* GameObject::GetComponent() const {
    if constexpr (requires { T::kObjectSlot; }) {
        static_assert(T::kObjectSlot >= 0 && T::kObjectSlot < kObjectSlots);
        // The slot holds the first live one of the family; a T further down the family (a
        // class derived from the slot's) may still come later in the list.
        Component* first = slots_[T::kObjectSlot];
        if (!first) return nullptr;
        if (T* t = ComponentAs<T>(first)) return t;
    }
    for (const auto& c : components_)
        if (auto* t = ComponentAs<T>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = ComponentAs<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : transform_.children_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>())
        out.push_back(t);
    for (const auto& child : transform_.children_)
        for (T* t : child->GetComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace isle
