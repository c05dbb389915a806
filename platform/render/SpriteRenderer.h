#pragma once
// A sprite: a named piece of art (assets/sprites/NAME.svg) drawn on a rectangle of `size` world
// units centred on the object, in the object's plane (its local x-y), scaled by its transform.

#include <string>

#include "platform/render/Renderer.h"

namespace isle {

// How the art fills `size`: stretched, nine-sliced (corners kept), or repeated.
enum class SpriteDrawMode : int32_t { Simple = 0, Sliced, Tiled };

class SpriteRenderer : public Renderer {
  public:
    std::string sprite;  // art asset name, e.g. "coconut"; empty: nothing drawn
    bool flipX = false;  // mirrored left-right (bounds unchanged)
    bool flipY = false;
    Vector2 size = Vector2::one();  // world units before the transform's scale
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;

    RendererKind kind() const override { return RendererKind::Sprite; }
    Bounds bounds() const override;
};

}  // namespace isle

ISLE_ENUM_NAMES(isle::SpriteDrawMode, "Simple", "Sliced", "Tiled");
