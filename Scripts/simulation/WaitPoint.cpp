/*
 * Exposes the spot's facing direction to the scene.
 */
#include "Scripts/simulation/WaitPoint.h"

#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(WaitPoint) {
    c.Field("direction", &WaitPoint::direction);
}

}  // namespace isle
