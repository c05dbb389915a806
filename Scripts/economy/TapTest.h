#pragma once
// The world tap check stations, boxes and pickups run every frame.

namespace isle {

class Component;

// True when the primary button went down this frame away from the user interface and the
// main camera's ray through the pointer hits `tapCollider` before any other collider.
bool IsTapped(const Component* tapCollider);

}  // namespace isle
