#pragma once
// Marks a box of scene geometry for the navigation mesh: ground, piers and water lanes are
// walkable on top; obstacles (stalls, walls, rocks) cut holes through whatever they stand in.
// The mesh is baked from every enabled surface on the scene's active objects when the scene
// loads (NavigationSystem::BuildFromScene); moving a surface later changes nothing until the
// next bake.

#include "platform/core/Component.h"
#include "platform/navigation/NavMeshBuilder.h"

namespace isle {

class NavMeshSurface : public Component {
  public:
    Vector3 size = Vector3::one();    // box size in the object's local units, scaled by the object
    Vector3 center;                   // box centre relative to the object, local units
    bool walkable = true;             // false: an obstacle
    int area = NavBox::kDefaultArea;  // area id of the walkable polygons [1, 63]

    // The box in world space, from the object's world position, rotation and scale.
    NavBox WorldBox() const;
};

}  // namespace isle
