/*
 * Implements the object tree: objects own their components and, through their transforms, their
 * children, while a parent link points back up without owning. World position, rotation and scale
 * are not stored but computed from the local values by walking up the parents, and the world
 * setters convert back into the parent's space. SetParent moves ownership between parents and
 * scene roots, and the engine, when there is one, is told of changes in activity and of attached
 * components.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "platform/Engine.h"
#include "platform/core/Scene.h"

namespace isle {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
    // Children and components go with their object; nothing else owns them.
    transform_.children_.clear();
    // By now the children are gone, so components are freed after the whole subtree below them.
    components_.clear();
}

// Without a current engine only the flag changes.
void GameObject::SetActive(bool active) {
    if (auto* e = Engine::currentOrNull())
        e->SetObjectActive(*this, active);
    else
        activeSelf_ = active;
}

// The owner is set and the index and slot are filled before the engine hears of the component. The
// reference stays valid because moving the unique_ptr does not move the component.
Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    NoteAttached(c);
    if (auto* e = Engine::currentOrNull()) e->AttachComponent(*this, c);
    return c;
}

// A class with an objectSlot has a direct pointer on its object; the first component attached
// keeps it, and later ones of the same slot don't displace it.
void GameObject::NoteAttached(Component& c) {
    if (auto* e = Engine::currentOrNull()) e->componentIndex().Add(c);
    const int slot = c.class_ ? c.class_->objectSlot : -1;
    if (slot >= 0 && !slots_[static_cast<size_t>(slot)]) slots_[static_cast<size_t>(slot)] = &c;
}

// Hands the slot to the earliest attached component of the same slot that is not destroyed, or
// leaves it null. If c is still in components_, its destroyed_ flag must be set before this call,
// or the search could pick c again.
void GameObject::NoteDestroyed(const Component& c) {
    const int slot = c.class_ ? c.class_->objectSlot : -1;
    if (slot < 0 || slots_[static_cast<size_t>(slot)] != &c) return;
    Component*& held = slots_[static_cast<size_t>(slot)];
    held = nullptr;
    for (const auto& other : components_)
        if (!other->destroyed_ && other->class_ && other->class_->objectSlot == slot) {
            held = other.get();
            break;
        }
}

// ---------------------------------------------------------------------------------------

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

Transform& Transform::GetChild(int index) const {
    assert(index >= 0 && index < childCount());
    return children_[static_cast<size_t>(index)]->transform_;
}

// Takes one name per round: "A/B" looks for A among the children, then B among A's. The first
// child of a matching name is the only one followed, active or not, and an empty path gives this
// transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& c : at->children_)
            if (c->name == part) {
                next = &c->transform_;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

// A root is counted among its scene's roots; one without a scene reports 0.
int Transform::GetSiblingIndex() const {
    if (!parent_) {
        if (Scene* s = owner_.scene())
            for (size_t i = 0; i < s->roots().size(); ++i)
                if (s->roots()[i].get() == &owner_) return static_cast<int>(i);
        return 0;
    }
    auto& kids = parent_->children_;
    for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i].get() == &owner_) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& kids = parent_->children_;
    auto it = std::find_if(kids.begin(), kids.end(), [&](auto& k) { return k.get() == &owner_; });
    if (it == kids.end()) return;
    std::unique_ptr<GameObject> me = std::move(*it);
    kids.erase(it);
    // Clamped after the erase, so the index counts the remaining siblings: with three children, 2
    // is the last place, and the huge index from SetAsLastSibling ends there too.
    size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(kids.size())));
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(at), std::move(me));
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// A transform counts as a child of itself, which lets SetParent refuse an object as its own parent
// with the same test.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // World values must be read while parent_ is still the old parent, since they are computed
    // through it.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();

    // Take ownership out of the old place.
    std::unique_ptr<GameObject> me;
    if (parent_) {
        auto& kids = parent_->children_;
        auto it =
            std::find_if(kids.begin(), kids.end(), [&](auto& k) { return k.get() == &owner_; });
        assert(it != kids.end());
        me = std::move(*it);
        kids.erase(it);
    } else if (Scene* s = owner_.scene()) {
        me = s->DetachRoot(owner_);
    }
    // Nothing has been changed at this point, so the object keeps its old parent.
    if (!me) return;  // not owned by anything we know: leave it

    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(std::move(me));
        Scene* scene = newParent->owner_.scene();
        // The whole subtree takes the new parent's scene; a stack is used instead of recursion.
        std::vector<GameObject*> stack{&owner_};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->scene_ = scene;
            for (auto& c : o->transform_.children_)
                stack.push_back(c.get());
        }
    } else {
        Scene* s = owner_.scene();
        if (!s) s = &Engine::current().activeScene();
        s->AddRoot(std::move(me));
    }

    if (worldPositionStays) {
        // Runs after parent_ has changed, so the setters convert into the new parent's space.
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        // A world scale of 6 under a parent scale of 2 gives a local scale of 3. On an axis where
        // the parent's scale is 0, the world scale is kept as the local one.
        localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    // Activity follows the new parent.
    if (auto* e = Engine::currentOrNull()) e->RefreshActivation(owner_);
}

namespace {
// Most parents only hold their children in place: an unturned, unscaled parent moves a point
// by its position alone, and the rotation would give back the same numbers.
bool OnlyMoves(const Transform& t) {
    // Compared exactly: a rotation that is off by a rounding error takes the full calculation.
    const Quaternion& q = t.localRotation;
    return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1 && t.localScale == Vector3::one();
}
}  // namespace

Vector3 Transform::position() const {
    // Each step carries the point one level up: scale, then rotate, then move. A local x of 1
    // under an unturned parent at x 5 with scale 2 ends at 7.
    Vector3 p = localPosition;
    for (const Transform* t = parent_; t; t = t->parent_)
        p = OnlyMoves(*t) ? p + t->localPosition
                          : t->localRotation * Vector3::Scale(p, t->localScale) + t->localPosition;
    return p;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation;
    for (const Transform* t = parent_; t; t = t->parent_)
        q = t->localRotation * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    // Normalized so that rounding errors don't build up in the stored quaternion.
    localRotation =
        parent_ ? (Quaternion::Inverse(parent_->rotation()) * world).normalized() : world;
}

// Multiplies axis by axis and ignores rotations, so it is inexact below a turned parent with
// uneven scale.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (const Transform* t = parent_; t; t = t->parent_)
        s = Vector3::Scale(s, t->localScale);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = localRotation * Vector3::Scale(local, localScale) + localPosition;
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes the outermost parent first, then each level down to this one in the reverse order of
// TransformPoint: move, rotate, scale. With position 5 and scale 2, x 7 goes back to 1.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    if (OnlyMoves(*this)) return p - localPosition;
    p = Quaternion::Inverse(localRotation) * (p - localPosition);
    // A zero scale flattens its axis and can't be undone, so that coordinate becomes 0.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(p.x, localScale.x), div(p.y, localScale.y), div(p.z, localScale.z)};
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    // A local delta is turned by the world rotation but not scaled, so its length is in world
    // units.
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(Vector3 eulerDeg, bool worldSpace) {
    // The side of the multiplication picks the axes: r on the left turns about the world's, on the
    // right about the object's own.
    Quaternion r = Quaternion::Euler(eulerDeg);
    if (worldSpace)
        SetRotation((r * rotation()).normalized());
    else
        localRotation = (localRotation * r).normalized();
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 d = target - position();
    // A target within about a millionth of a unit gives no usable direction, so the rotation stays
    // as it is.
    if (d.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

}  // namespace isle
