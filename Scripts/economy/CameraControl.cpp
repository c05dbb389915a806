#include "Scripts/economy/CameraControl.h"

#include <algorithm>

#include "Managers/DataManager.h"
#include "Scripts/GameTypes.h"
#include "Scripts/economy/TouchManager.h"
#include "platform/Engine.h"
#include "platform/core/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace isle {

namespace {
// Clamps without std::clamp's precondition: a range given upside down in a scene gives its
// upper bound rather than undefined behaviour.
float ClampZ(float z, float lo, float hi) {
    return std::max(lo, std::min(z, hi));
}
}  // namespace

ISLE_COMPONENT(CameraControl) {
    c.Field("touchManager", &CameraControl::touchManager);
    c.Field("maxZ", &CameraControl::maxZ);
    c.Field("minZ", &CameraControl::minZ);
    c.Field("smoothSpeed", &CameraControl::smoothSpeed);
    c.Field("stopThreshold", &CameraControl::stopThreshold);
    c.Field("bounceBackSpeed", &CameraControl::bounceBackSpeed);
    c.Field("dragLimit", &CameraControl::dragLimit);
    c.Field("dist", &CameraControl::dist);
    c.Field("mouseStart", &CameraControl::mouseStart);
    c.Field("targetPosition", &CameraControl::targetPosition);
    c.Field("isStartedDrag", &CameraControl::isStartedDrag);
    c.Field("isMoving", &CameraControl::isMoving);
    c.Field("isLocked", &CameraControl::isLocked);
    c.Method("Reset", &CameraControl::Reset);
}

void CameraControl::Start() {
    dist = transform().position().z;
    targetPosition = transform().position();
    isMoving = false;
}

Vector3 CameraControl::PointerWorldPoint() const {
    const Vector3 pointer = Input::mousePosition();
    Camera* cam = Camera::main();
    if (!cam) return transform().position();
    return cam->ScreenToWorldPoint({pointer.x, pointer.y, dist});
}

bool CameraControl::PressIsOnStation() const {
    Camera* cam = Camera::main();
    if (!cam) return false;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit)) return false;
    return hit.collider && hit.collider->gameObject().CompareTag("ProductionPoint");
}

void CameraControl::Update() {
    if (isLocked) return;

    // Drag in progress: the grabbed point stays under the finger, along z only.
    if (isStartedDrag) {
        if (Input::GetMouseButton(0)) {
            const Vector3 w = PointerWorldPoint();
            const Vector3 p = transform().position();
            targetPosition = {
                p.x, mouseStart.y,
                ClampZ(p.z - (w.z - mouseStart.z), minZ - dragLimit, maxZ + dragLimit)};
            isMoving = true;
        } else {
            // Released (a press and release within one frame never shows as released in a
            // later frame, so a button no longer held ends the drag too).
            isStartedDrag = false;
            if (touchManager) touchManager->TouchEnded(TouchType::CameraDragging, nullptr);
            targetPosition.z = ClampZ(targetPosition.z, minZ, maxZ);
        }
    } else if (Input::GetMouseButtonDown(0) && !DataManager::IsPointerOverUIObject() &&
               !PressIsOnStation()) {
        // A new drag.
        mouseStart = PointerWorldPoint();
        mouseStart.y = transform().position().y;
        isStartedDrag = true;
        isMoving = true;
        if (touchManager) touchManager->TouchEffective(TouchType::CameraDragging, nullptr);
    }

    // Follow the target; the share per frame scales with the frame time.
    if (isMoving) {
        const float t = std::clamp(smoothSpeed * Time::deltaTime() * 60.0f, 0.0f, 1.0f);
        const Vector3 p = transform().position();
        const Vector3 moved = p + (targetPosition - p) * t;
        transform().SetPosition(moved);
        if ((targetPosition - moved).magnitude() < stopThreshold) isMoving = false;
    }

    // At rest: ease back into range (inside it this changes nothing).
    if (!isStartedDrag && !isMoving) {
        const Vector3 p = transform().position();
        const Vector3 inside{p.x, p.y, ClampZ(p.z, minZ, maxZ)};
        const float t = std::clamp(bounceBackSpeed * Time::deltaTime(), 0.0f, 1.0f);
        transform().SetPosition(p + (inside - p) * t);
    }
}

void CameraControl::Reset() {
    targetPosition = transform().position();
    isStartedDrag = false;
    isMoving = false;
    if (touchManager) touchManager->TouchEnded(TouchType::CameraDragging, nullptr);
}

}  // namespace isle
