#pragma once
// The root of a user interface. Its object carries a RectTransform; every UI object below
// it (Image, Text, Button ...) carries one too and is laid out inside its parent's rectangle.
//
// A screen-space canvas (Overlay, and Camera, which is laid out the same way) covers the
// screen: the engine places its object at the screen centre, unturned, scaled by
// scaleFactor(), so world positions of UI objects are screen pixels. Its rectangle is the
// screen size divided by the scale factor: the reference resolution stretched to the
// screen's aspect, matching width (0), height (1) or a blend in between (logarithmically,
// like mainstream canvas scalers). A world-space canvas keeps the transform it has and its
// rectangle is its own sizeDelta, in world units; screen points reach it through the main
// camera (or worldCamera).
//
// Canvases draw and take pointer events by sortingOrder (higher on top; ties in the order
// they were enabled); inside one, in hierarchy order (later siblings on top). A canvas
// below another canvas is simply part of the outer one.

#include <cstdint>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace isle {

class Camera;
class RectTransform;

class Canvas : public Component {
  public:
    static constexpr int kObjectSlot = 1;  // found on its object without a search

    enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Vector2 referenceResolution{1080, 1920};  // pixels the layout was made for
    float matchWidthOrHeight = 0.5f;          // 0 follows the width, 1 the height
    int sortingOrder = 0;
    Ref<Camera> worldCamera;  // for WorldSpace; none: Camera::main()

    // Pixels per canvas unit on the current screen (1 for world-space canvases).
    float scaleFactor() const;
    // The rectangle size of a screen-space canvas in canvas units.
    Vector2 canvasSize() const;
    bool isScreenSpace() const { return renderMode != RenderMode::WorldSpace; }
    // Whether no enabled canvas sits above this one in the hierarchy.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The camera that maps screen points to a world-space canvas (nullptr for screen space).
    Camera* eventCamera() const;

    // World point on this canvas -> screen pixels.
    Vector2 WorldToScreen(Vector3 world) const;
    // Screen pixels -> the point on the plane of `plane` (its local z = 0) under them.
    bool ScreenToWorldOnPlane(Vector2 screen, const Transform& plane, Vector3& world) const;
    // The same through `camera` (nullptr: screen pixels are world x, y, as on screen space).
    static bool ScreenToPlane(Vector2 screen, const Transform& plane, const Camera* camera,
                              Vector3& world);

    // Places this root canvas on the current screen (the UiSystem's layout does this).
    void ApplyScreenPlacement();
    // Brings every rectangle of every canvas in line now (see RectTransform).
    static void ForceUpdateCanvases();

    void Awake() override;  // adds a RectTransform when the object has none
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class UiSystem;
    int32_t uiSlot_ = -1;
    uint64_t enableOrder_ = 0;
};

}  // namespace isle

ISLE_ENUM_NAMES(isle::Canvas::RenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace");
