#pragma once
// A view onto the world. Screen points are pixels from the bottom-left corner of the screen
// (Screen::width() x Screen::height()), viewport points run 0..1 over it; the z of both is
// the distance in front of the camera along its forward axis (+z of its object, y up).

#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class Camera : public Component {
  public:
    bool orthographic = true;
    float orthographicSize = 5;  // half the view's height, world units (orthographic)
    float fieldOfView = 60;      // vertical, degrees (perspective)
    float nearClipPlane = 0.3f;  // world units in front of the camera
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    float depth = 0;  // draw order among cameras, lowest first

    // The enabled camera whose object is tagged "MainCamera", else the first enabled camera;
    // nullptr when there is none.
    static Camera* main();
    // Every enabled camera, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;  // width / height

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point, unit direction (z of the point is ignored).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace isle
