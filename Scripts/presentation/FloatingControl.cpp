#include "Scripts/presentation/FloatingControl.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/base/Random.h"

namespace isle {

ISLE_COMPONENT(FloatingControl) {
    c.Field("floatStrength", &FloatingControl::floatStrength);
    c.Field("floatSpeed", &FloatingControl::floatSpeed);
    c.Field("rotateStrength", &FloatingControl::rotateStrength);
    c.Field("floatZ", &FloatingControl::floatZ);
    c.Field("startPosition", &FloatingControl::startPosition);
    c.Field("randomFloatStrength", &FloatingControl::randomFloatStrength);
    c.Field("randomFloatSpeed", &FloatingControl::randomFloatSpeed);
    c.Field("randomRotateStrength", &FloatingControl::randomRotateStrength);
}

void FloatingControl::Start() {
    startPosition = transform().localPosition;
    AdjustFloatingBehavior();
}

void FloatingControl::AdjustFloatingBehavior() {
    randomFloatStrength = floatStrength * Random::Range(0.8f, 1.2f);
    randomFloatSpeed = floatSpeed * Random::Range(0.8f, 1.2f);
    randomRotateStrength = rotateStrength * Random::Range(0.8f, 1.2f);
}

void FloatingControl::Update() {
    // Only the art bobs (the settings above still draw their factors): unseen, it stays put.
    if (!Engine::presentationShown()) return;
    const float s = std::sin(Time::time() * randomFloatSpeed);
    transform().localPosition = startPosition + Vector3{0, randomFloatStrength * s, 0};
    // Only the rocking axis is driven; the other two angles are read back each frame.
    const Vector3 e = transform().localEulerAngles();
    const float rock = randomRotateStrength * s;
    transform().SetLocalEulerAngles(floatZ ? Vector3{e.x, e.y, rock} : Vector3{rock, e.y, e.z});
}

}  // namespace isle
