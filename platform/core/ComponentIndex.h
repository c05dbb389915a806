#pragma once
// Live components by class, so that a search by type costs its matches, not the scene.
//
// A component joins the list of its class when it is attached while an engine is current, and
// leaves it when it is freed. The lists know nothing of the tree: components of templates, of
// objects waiting to be freed and of scenes being checked are in them too, and a search passes
// them by as a walk of the loaded scenes would (Engine::FindObjectsOfType).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"

namespace isle {

// The live components of one class (or, for components attached without class information,
// of any class: each is asked on its own).
struct ComponentList {
    const ClassInfo* info = nullptr;
    uint32_t number = 0;           // how its components name it (see ComponentIndex::Numbered)
    std::vector<Component*> live;  // in no particular order
};

class ComponentIndex {
  public:
    ComponentIndex() = default;
    ~ComponentIndex();  // components that outlive their engine forget its lists
    ComponentIndex(const ComponentIndex&) = delete;
    ComponentIndex& operator=(const ComponentIndex&) = delete;

    void Add(Component& c);            // no-op if it is in a list already
    static void Remove(Component& c);  // from whichever list holds it

    // Appends every listed component that is a T, class by class.
    template <class T>
    void Collect(std::vector<Component*>& out) const;

  private:
    // Every engine's lists by number (0 is none), so that a component names its list in four
    // bytes; numbers of freed indexes are used again.
    static std::vector<ComponentList*>& Numbered();
    static std::vector<uint32_t>& FreeNumbers();

    std::vector<std::unique_ptr<ComponentList>> lists_;
    std::unordered_map<const ClassInfo*, ComponentList*> byClass_;
};

template <class T>
void ComponentIndex::Collect(std::vector<Component*>& out) const {
    for (const auto& list : lists_) {
        if (list->live.empty()) continue;
        if (!list->info) {
            for (Component* c : list->live)
                if (ComponentAs<T>(c)) out.push_back(c);
        } else if (ComponentAs<T>(list->live.front())) {
            // Every component of a class is of the same most-derived type.
            out.insert(out.end(), list->live.begin(), list->live.end());
        }
    }
}

}  // namespace isle
