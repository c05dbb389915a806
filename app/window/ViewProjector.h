#pragma once
// The main camera's projection for one frame, taken once so that projecting thousands of points
// does not walk the camera's transform each time. Output is SDL's screen: pixels from the
// top-left of the drawable (the engine's screen points run from the bottom-left).

#include <SDL.h>

#include "platform/base/Math.h"

namespace isle {

class Camera;

class ViewProjector {
  public:
    ViewProjector() = default;
    ViewProjector(const Camera& camera, float screenWidth, float screenHeight);

    struct Projected {
        SDL_FPoint point;
        float depth;  // along the view axis, world units
    };
    Projected Project(Vector3 world) const;
    // Where a standing thing's point is drawn: above the camera's projection of the ground
    // point under it (world y = 0) by its full height, as if the camera looked at it level.
    // Level cameras see no difference; a camera looking down at the island sees figures, signs
    // and bubbles upright at their full size instead of squashed.
    Projected ProjectStanding(Vector3 world) const;
    // Whether a point at this depth is in front of the near plane.
    bool Visible(float depth) const { return depth >= near_; }
    // Screen pixels per world unit at a depth (constant for an orthographic camera).
    float PixelsPerUnit(float depth) const;

    Vector3 eye() const { return eye_; }
    Vector3 forward() const { return forward_; }
    Vector3 right() const { return right_; }
    Vector3 up() const { return up_; }
    bool orthographic() const { return orthographic_; }
    float width() const { return width_; }
    float height() const { return height_; }

  private:
    Vector3 eye_, forward_{0, 0, 1}, right_{1, 0, 0}, up_{0, 1, 0};
    Quaternion inverse_;
    bool orthographic_ = true;
    float halfHeight_ = 5;  // orthographic: world units; perspective: tan(fov / 2)
    float width_ = 1, height_ = 1;
    float near_ = 0.3f;
};

}  // namespace isle
