/*
 * Exposes the surface's fields by name and converts its local box into the world-space NavBox that
 * baking takes.
 */
#include "platform/navigation/NavMeshSurface.h"

#include "platform/core/GameObject.h"

namespace isle {

ISLE_COMPONENT(NavMeshSurface) {
    c.Field("size", &NavMeshSurface::size);
    c.Field("center", &NavMeshSurface::center);
    c.Field("walkable", &NavMeshSurface::walkable);
    c.Field("area", &NavMeshSurface::area);
}

NavBox NavMeshSurface::WorldBox() const {
    const Transform& t = transform();
    Vector3 scaled = Vector3::Scale(size, t.lossyScale());
    // Mirrored objects keep positive extents: size 4 at scale -1 gives 2.
    Vector3 half{std::fabs(scaled.x) * 0.5f, std::fabs(scaled.y) * 0.5f,
                 std::fabs(scaled.z) * 0.5f};
    // Checked before narrowing to a byte, where 257 would wrap to 1.
    const bool valid = area >= 1 && area <= NavBox::kDefaultArea;
    const uint8_t id = valid ? static_cast<uint8_t>(area) : NavBox::kDefaultArea;
    return {t.TransformPoint(center), half, t.rotation(), id};
}

}  // namespace isle
