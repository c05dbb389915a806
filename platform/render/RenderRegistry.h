#pragma once
// The list of renderers the window program draws: every enabled renderer on an active object,
// kept up to date by the renderers' own enable and disable calls, so drawing a frame never walks
// the scene. One registry per engine; frame-loop thread only. The drawer reads it after
// Engine::Step returns.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Renderer.h"

namespace isle {

class Engine;

class RenderRegistry {
  public:
    // The registry of the current engine (made on first use; a registry of no engine when none
    // is current, for renderers made outside an engine).
    static RenderRegistry& current();
    static RenderRegistry& For(const Engine* engine);

    // Enabled renderers of active objects, in no particular order.
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    size_t size() const { return renderers_.size(); }

    // Fills `out` with every listed renderer in drawing order, back to front, for a camera at
    // `eye` looking along `forward`. Reuses `out`'s storage.
    void SortedForDrawing(std::vector<Renderer*>& out, Vector3 eye = Vector3::zero(),
                          Vector3 forward = Vector3::forward()) const;

    // Sorting layer names from back to front; "Default" is always among them.
    void SetSortingLayers(std::vector<std::string> backToFront);
    const std::vector<std::string>& sortingLayers() const { return layers_; }
    // Rank of a layer name; an unknown name ranks as "Default".
    int LayerRank(std::string_view name) const;

    // Renderers list and unlist themselves; not for game code.
    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);

  private:
    std::vector<Renderer*> renderers_;
    std::vector<std::string> layers_{"Default"};
    uint64_t nextSequence_ = 1;
    mutable std::vector<std::pair<SortKey, Renderer*>> scratch_;  // reused by SortedForDrawing
};

}  // namespace isle
