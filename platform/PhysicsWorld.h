#pragma once
// Colliders, ray casts and small rigid bodies (being written).

namespace isle {

class PhysicsWorld {
public:
    void Step(float fixedSeconds) { (void)fixedSeconds; }
};

}  // namespace isle
