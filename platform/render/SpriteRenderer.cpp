/*
 * Registers the sprite's fields on top of the shared renderer ones and computes its world box.
 */
#include "platform/render/SpriteRenderer.h"

namespace isle {

ISLE_COMPONENT(SpriteRenderer) {
    c.Base<Renderer>();
    c.Field("sprite", &SpriteRenderer::sprite);
    c.Field("flipX", &SpriteRenderer::flipX);
    c.Field("flipY", &SpriteRenderer::flipY);
    c.Field("size", &SpriteRenderer::size);
    c.Field("drawMode", &SpriteRenderer::drawMode);
}

Bounds SpriteRenderer::bounds() const {
    // Flat in local z; flips and draw mode play no part.
    return LocalBoxToWorld(Vector3::zero(), Vector3{size.x, size.y, 0});
}

}  // namespace isle
