/*
 * Tests the button first and casts the ray last, so a frame without a press costs little. A
 * missing collider or camera counts as no tap.
 */
#include "Scripts/economy/TapTest.h"

#include "Managers/DataManager.h"
#include "platform/core/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace isle {

bool IsTapped(const Component* tapCollider) {
    if (!tapCollider || !Input::GetMouseButtonDown(0)) return false;
    if (DataManager::IsPointerOverUIObject()) return false;
    Camera* cam = Camera::main();
    if (!cam) return false;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit)) return false;
    return hit.collider.get() == tapCollider;
}

}  // namespace isle
