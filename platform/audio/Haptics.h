#pragma once
// Haptic feedback: three strengths of impact and one global switch that every impact honours
// (on when the program starts). The backend renders the impacts; by default it is a
// RecordingHapticBackend. Frame-loop thread only.

#include <memory>

#include "platform/audio/HapticBackend.h"
#include "platform/audio/RecordingHapticBackend.h"

namespace isle {

class Haptics {
  public:
    static void Light() { Impact(HapticImpact::Light); }
    static void Medium() { Impact(HapticImpact::Medium); }
    static void Heavy() { Impact(HapticImpact::Heavy); }
    // Passes the impact to the backend when haptics are on; does nothing when off.
    static void Impact(HapticImpact strength);

    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Installs a backend (nullptr: a fresh recording backend) and returns the previous one.
    static std::unique_ptr<HapticBackend> SetBackend(std::unique_ptr<HapticBackend> backend);
    // The installed backend when it is a recording one, else nullptr.
    static RecordingHapticBackend* recording();
};

}  // namespace isle
