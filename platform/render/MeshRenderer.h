#pragma once
// A simple shape drawn in a flat colour (or with `material`): enough for floors, water, shadows
// and placeholder props. The shape is centred on the object and spans `size` in its local axes.

#include "platform/render/Renderer.h"

namespace isle {

// Box: a cuboid; Quad: a rectangle in local x-y; Disc and Ring: in local x-z (lying flat), the
// ring's hole `innerRadius` of the outer radius; Cylinder: upright along local y.
enum class MeshShape : int32_t { Box = 0, Quad, Disc, Ring, Cylinder };

class MeshRenderer : public Renderer {
  public:
    MeshShape shape = MeshShape::Box;
    Vector3 size = Vector3::one();  // world units before the transform's scale
    float innerRadius = 0.5f;       // Ring only: hole radius as a fraction of the outer, 0..1

    RendererKind kind() const override { return RendererKind::Mesh; }
    Bounds bounds() const override;
};

}  // namespace isle

ISLE_ENUM_NAMES(isle::MeshShape, "Box", "Quad", "Disc", "Ring", "Cylinder");
