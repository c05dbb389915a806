/*
 * Files live components in one list per class; each component remembers its list and slot, so
 * removal needs no search.
 */
#include "platform/core/ComponentIndex.h"

namespace isle {

ComponentIndex::~ComponentIndex() {
    for (const auto& list : lists_)
        for (Component* c : list->live) {
            // The component's destructor calls Remove, which would otherwise follow a pointer to a
            // freed list.
            c->indexList_ = nullptr;
            c->indexSlot_ = -1;
        }
}

void ComponentIndex::Add(Component& c) {
    if (c.indexList_) return;
    const ClassInfo* info = c.class_;
    // A reference into the map, so assigning the new list also records it there.
    ComponentList*& list = byClass_[info];
    if (!list) {
        lists_.push_back(std::make_unique<ComponentList>());
        list = lists_.back().get();
        list->info = info;
    }
    c.indexList_ = list;
    c.indexSlot_ = static_cast<int32_t>(list->live.size());
    list->live.push_back(&c);
}

void ComponentIndex::Remove(Component& c) {
    ComponentList* list = c.indexList_;
    if (!list) return;
    auto& live = list->live;
    const auto slot = static_cast<size_t>(c.indexSlot_);
    // The last component fills the gap and takes over its slot number; order is not kept.
    live[slot] = live.back();
    live[slot]->indexSlot_ = static_cast<int32_t>(slot);
    live.pop_back();
    c.indexList_ = nullptr;
    c.indexSlot_ = -1;
}

}  // namespace isle
