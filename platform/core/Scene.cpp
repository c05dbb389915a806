/*
 * Owns a scene's object trees in two lists, roots and templates, and looks objects up by path or
 * id. Ownership runs through unique_ptr, while ids_ holds only handles, so an id whose object has
 * been destroyed yields nullptr. Objects learn their scene on being added: a root by itself, a
 * template with its whole subtree.
 */
#include "platform/core/Scene.h"

#include <algorithm>

namespace isle {

// Clearing by hand destroys roots before templates; the members' own destruction would run in
// reverse order of declaration.
Scene::~Scene() {
    // Children before parents is handled by each object's own destructor.
    roots_.clear();
    templates_.clear();
}

GameObject& Scene::AddRoot(std::unique_ptr<GameObject> object) {
    // Taken before the move empties `object`; it stays valid when the vector grows, because only
    // the pointers are moved.
    GameObject& ref = *object;
    ref.scene_ = this;
    ref.transform_.parent_ = nullptr;
    roots_.push_back(std::move(object));
    return ref;
}

// Ownership passes to the caller, and nullptr means the object is not a root here. The object's
// scene_ is left unchanged.
std::unique_ptr<GameObject> Scene::DetachRoot(GameObject& object) {
    auto it =
        std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &object; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    roots_.erase(it);
    return out;
}

GameObject& Scene::AddTemplate(std::unique_ptr<GameObject> object) {
    GameObject& ref = *object;
    templates_.push_back(std::move(object));
    MarkTemplateTrees();
    return ref;
}

// Walks all templates again on each call, which is harmless because marking twice changes nothing.
void Scene::MarkTemplateTrees() {
    std::vector<GameObject*> stack;
    for (auto& t : templates_)
        stack.push_back(t.get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->isTemplate_ = true;
        o->scene_ = this;
        for (auto& c : o->transform_.children_)
            stack.push_back(c.get());
    }
}

namespace {
// For "A/B/C" the list is searched for "A" and its transform for "B/C". If that fails, the search
// goes on to the next object named "A".
GameObject* FindIn(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view path) {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& r : list) {
        if (r->name != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}
}  // namespace

GameObject* Scene::FindPath(std::string_view path) const {
    if (GameObject* o = FindIn(roots_, path)) return o;
    return FindIn(templates_, path);
}

GameObject* Scene::FindTemplate(std::string_view name) const {
    return FindIn(templates_, name);
}

GameObject* Scene::FindById(std::string_view id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second.get();
}

// An id already in use is rebound to the new object.
void Scene::SetId(std::string id, GameObject& object) {
    ids_[std::move(id)] = Ref<GameObject>(object);
}

}  // namespace isle
