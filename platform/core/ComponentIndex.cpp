/*
 * Keeps the per-class lists of live components and the numbers by which components name them. Add
 * finds or creates the list of a class and records number and slot on the component; Remove uses
 * those two values to take it out without a search. The number tables are shared by all indexes,
 * so a number must be given back when its index dies.
 */
#include "platform/core/ComponentIndex.h"

namespace isle {

std::vector<ComponentList*>& ComponentIndex::Numbered() {
    // Starts with one null entry, so the first list gets number 1.
    static std::vector<ComponentList*> lists(1);
    return lists;
}

std::vector<uint32_t>& ComponentIndex::FreeNumbers() {
    static std::vector<uint32_t> numbers;
    return numbers;
}

ComponentIndex::~ComponentIndex() {
    for (const auto& list : lists_) {
        for (Component* c : list->live) {
            // Without this reset, a component freed later would look up a number that is null or
            // belongs to another index's list.
            c->indexList_ = 0;
            c->indexSlot_ = -1;
        }
        Numbered()[list->number] = nullptr;
        FreeNumbers().push_back(list->number);
    }
}

void ComponentIndex::Add(Component& c) {
    if (c.indexList_) return;
    const ClassInfo* info = c.class_;
    // A reference into the map, so setting it below also records the new list for the class.
    ComponentList*& list = byClass_[info];
    if (!list) {
        lists_.push_back(std::make_unique<ComponentList>());
        list = lists_.back().get();
        list->info = info;
        if (FreeNumbers().empty()) {
            list->number = static_cast<uint32_t>(Numbered().size());
            Numbered().push_back(list);
        } else {
            list->number = FreeNumbers().back();
            FreeNumbers().pop_back();
            Numbered()[list->number] = list;
        }
    }
    c.indexList_ = list->number;
    c.indexSlot_ = static_cast<int32_t>(list->live.size());
    list->live.push_back(&c);
}

void ComponentIndex::Remove(Component& c) {
    if (!c.indexList_) return;
    ComponentList* list = Numbered()[c.indexList_];
    auto& live = list->live;
    const auto slot = static_cast<size_t>(c.indexSlot_);
    // The last component fills the gap: removing A from {A, B, C} leaves {C, B} with C at slot 0.
    // When c is itself the last, it is written onto itself, which is why its own slot is cleared
    // only afterwards.
    live[slot] = live.back();
    live[slot]->indexSlot_ = static_cast<int32_t>(slot);
    live.pop_back();
    c.indexList_ = 0;
    c.indexSlot_ = -1;
}

}  // namespace isle
