/*
 * Keeps one list of renderers per engine and sorts it into drawing order on request. Add and
 * Remove maintain the list along with each renderer's back-pointer, slot and sequence number, so
 * removal needs no search. SortedForDrawing takes a key from each renderer, whose sortKey calls
 * back into LayerRank, so a change of layers shows at the next sort.
 */
#include "platform/render/RenderRegistry.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/Engine.h"

namespace isle {

RenderRegistry& RenderRegistry::For(const Engine* engine) {
    // Registries outlive their engines: an engine's renderers have all unlisted themselves by
    // the time it is gone, so a later engine at the same address finds an empty list.
    static std::map<const Engine*, std::unique_ptr<RenderRegistry>> registries;
    auto& slot = registries[engine];
    if (!slot) slot = std::make_unique<RenderRegistry>();
    return *slot;
}

RenderRegistry& RenderRegistry::current() {
    return For(Engine::currentOrNull());
}

void RenderRegistry::Add(Renderer& r) {
    if (r.registry_ == this) return;
    // A renderer has room for one slot number, so it must leave its old list before joining
    // another.
    if (r.registry_) r.registry_->Remove(r);
    r.registry_ = this;
    r.registrySlot_ = static_cast<int32_t>(renderers_.size());
    r.sequence_ = nextSequence_++;
    renderers_.push_back(&r);
}

void RenderRegistry::Remove(Renderer& r) {
    if (r.registry_ != this) return;
    auto slot = static_cast<size_t>(r.registrySlot_);
    if (slot < renderers_.size() && renderers_[slot] == &r) {
        // The last renderer fills the gap and learns its new slot: removing slot 1 of 5 moves slot
        // 4 into 1. This changes the list's order, which is why drawing order never relies on it.
        renderers_[slot] = renderers_.back();
        renderers_[slot]->registrySlot_ = static_cast<int32_t>(slot);
        renderers_.pop_back();
    }
    r.registry_ = nullptr;
    r.registrySlot_ = -1;
}

void RenderRegistry::SortedForDrawing(std::vector<Renderer*>& out, Vector3 eye,
                                      Vector3 forward) const {
    scratch_.clear();
    for (Renderer* r : renderers_)
        scratch_.emplace_back(r->sortKey(*this, eye, forward), r);
    std::sort(scratch_.begin(), scratch_.end(),
              [](const auto& a, const auto& b) { return SortKey::DrawsBefore(a.first, b.first); });
    out.clear();
    for (const auto& [key, r] : scratch_)
        out.push_back(r);
}

void RenderRegistry::SetSortingLayers(std::vector<std::string> backToFront) {
    // A missing "Default" goes furthest back: {"Props", "Front"} ranks Default 0, Props 1, Front
    // 2.
    if (std::find(backToFront.begin(), backToFront.end(), "Default") == backToFront.end())
        backToFront.insert(backToFront.begin(), "Default");
    layers_ = std::move(backToFront);
}

int RenderRegistry::LayerRank(std::string_view name) const {
    int fallback = 0;
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i] == name) return static_cast<int>(i);
        if (layers_[i] == "Default") fallback = static_cast<int>(i);
    }
    return fallback;
}

}  // namespace isle
