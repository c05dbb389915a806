/*
 * Binds the shape settings and works out world bounds by flattening `size` along the axis a flat
 * shape lacks.
 */
#include "platform/render/MeshRenderer.h"

namespace isle {

ISLE_COMPONENT(MeshRenderer) {
    c.Base<Renderer>();
    c.Field("shape", &MeshRenderer::shape);
    c.Field("size", &MeshRenderer::size);
    c.Field("innerRadius", &MeshRenderer::innerRadius);
}

Bounds MeshRenderer::bounds() const {
    Vector3 extent = size;
    switch (shape) {
        case MeshShape::Quad:
            extent.z = 0;
            break;
        case MeshShape::Disc:
        case MeshShape::Ring:
            // A Disc of size (2, 5, 2) gets the extent (2, 0, 2), whatever y was set to.
            extent.y = 0;
            break;
        case MeshShape::Box:
        case MeshShape::Cylinder:
            break;
    }
    return LocalBoxToWorld(Vector3::zero(), extent);
}

}  // namespace isle
