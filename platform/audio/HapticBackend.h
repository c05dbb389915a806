#pragma once
// What renders a haptic impact: a rumble device in the window program, a recorder in tests
// and headless runs. Called on the frame loop's thread.

namespace isle {

enum class HapticImpact { Light, Medium, Heavy };

class HapticBackend {
  public:
    virtual ~HapticBackend() = default;
    virtual void Impact(HapticImpact strength) = 0;
};

}  // namespace isle
