#pragma once
// The base of everything the window program draws in the world: sprites, simple shapes, world
// text and particles. A renderer is data: the simulation writes it, the drawer reads it after
// the frame; nothing here waits for drawing. Enabled renderers of active objects are listed in
// the RenderRegistry, so the drawer need not walk the scene.
//
// Per-renderer material properties: SetFloat/GetFloat act on this renderer's own copy of its
// material's floats (the "material instance" of a mainstream engine), so one tree's bend or one
// circle's arc never changes another's. Scenes may preset them: "floats": [{"name": "_Arc2",
// "value": 360}].

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/render/MaterialPropertyBlock.h"

namespace isle {

class RenderRegistry;
class SortingGroup;

enum class RendererKind : int32_t { Sprite = 0, Mesh, Text, Particles };

// Where a renderer falls in the drawing order; lower keys draw first (further back).
struct SortKey {
    int32_t layer = 0;       // rank of the sorting layer (of the outermost group, if grouped)
    int32_t order = 0;       // sorting order in that layer (the group's, if grouped)
    float depth = 0;         // distance along the camera's view axis (the group's, if grouped)
    uint32_t group = 0;      // the outermost SortingGroup's handle index + 1; 0: none
    int32_t innerLayer = 0;  // the renderer's own layer and order inside its group
    int32_t innerOrder = 0;
    float innerDepth = 0;
    uint64_t sequence = 0;  // enable order: ties keep a stable order

    // Layer, order, then further first, then group members together, then inside the group.
    static bool DrawsBefore(const SortKey& a, const SortKey& b);
};

class Renderer : public Component {
  public:
    Color color = Color::white();          // tint, multiplied into the art
    std::string sortingLayer = "Default";  // a name of RenderRegistry::sortingLayers()
    int sortingOrder = 0;                  // higher draws on top within the layer
    std::string material;                  // art asset name of the material; empty: default
    std::vector<FloatProperty> floats;     // this renderer's float material properties

    ~Renderer() override;

    virtual RendererKind kind() const = 0;
    // World-space box around what is drawn, for culling and picking.
    virtual Bounds bounds() const = 0;

    // Per-renderer float properties.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;  // 0 when never set
    bool HasFloat(std::string_view name) const;
    // Property-block faces of the same data: Get copies the floats out, Set replaces them.
    void GetPropertyBlock(MaterialPropertyBlock& block) const;
    void SetPropertyBlock(const MaterialPropertyBlock& block);

    // The enclosing SortingGroup that decides this renderer's place (the outermost enabled one
    // on this object or its parents), or nullptr.
    SortingGroup* sortingGroup() const;
    // Drawing-order key for a camera at `eye` looking along `forward` (unit length).
    SortKey sortKey(const RenderRegistry& registry, Vector3 eye = Vector3::zero(),
                    Vector3 forward = Vector3::forward()) const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // World box around a box of `size` centred on `center` in this object's local space.
    Bounds LocalBoxToWorld(Vector3 center, Vector3 size) const;

  private:
    friend class RenderRegistry;
    RenderRegistry* registry_ = nullptr;  // where OnEnable listed this renderer
    int32_t registrySlot_ = -1;
    uint64_t sequence_ = 0;
};

}  // namespace isle
