#pragma once
// Bobs and rocks anything that floats. Each copy scales its settings by random factors on its
// first frame, so several floating things never move in step. Unseen (the engine's presentation
// off) it keeps its place.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class FloatingControl : public Component {
  public:
    float floatStrength = 0.5f;  // height of the bob, local units
    float floatSpeed = 1;        // angular speed of the bob, radians per second of game time
    float rotateStrength = 15;   // rocking amplitude, degrees
    bool floatZ = false;         // rock about the z axis instead of the x axis
    Vector3 startPosition;       // local position on the first frame
    float randomFloatStrength = 0;
    float randomFloatSpeed = 0;
    float randomRotateStrength = 0;

    void Start() override;
    void Update() override;
    void AdjustFloatingBehavior();
};

}  // namespace isle
