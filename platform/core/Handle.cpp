#include "platform/core/Handle.h"

#include <cassert>

namespace isle {

std::vector<HandleTable::Slot>& HandleTable::slots() {
    static std::vector<Slot> s(1);  // slot 0 stays empty so that index 0 with gen 0 is none
    return s;
}

std::vector<uint32_t>& HandleTable::freeList() {
    static std::vector<uint32_t> f;
    return f;
}

HandleId HandleTable::Add(Object* target) {
    auto& s = slots();
    table_ = &s;
    auto& f = freeList();
    uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<uint32_t>(s.size());
        s.push_back({});
    }
    Slot& slot = s[index];
    slot.target = target;
    if (++slot.generation == 0) slot.generation = 1;
    return {index, slot.generation};
}

void HandleTable::Remove(HandleId id) {
    auto& s = slots();
    assert(id.index < s.size() && s[id.index].generation == id.generation);
    Slot& slot = s[id.index];
    slot.target = nullptr;
    // Bump now, so a stale handle fails even before the slot is reused.
    if (++slot.generation == 0) slot.generation = 1;
    freeList().push_back(id.index);
}

size_t HandleTable::LiveCount() {
    size_t n = 0;
    for (const Slot& slot : slots())
        n += slot.target != nullptr;
    return n;
}

}  // namespace isle
