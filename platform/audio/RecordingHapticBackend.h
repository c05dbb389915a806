#pragma once
// The default haptic backend: keeps every impact it is asked for, so tests and the headless
// report can read them; nothing is felt.

#include <vector>

#include "platform/audio/HapticBackend.h"

namespace isle {

class RecordingHapticBackend final : public HapticBackend {
  public:
    void Impact(HapticImpact strength) override;
    // Impacts delivered, oldest first (the latest 1024 are kept).
    const std::vector<HapticImpact>& impacts() const { return impacts_; }
    int count(HapticImpact strength) const;
    void Clear() { impacts_.clear(); }

  private:
    std::vector<HapticImpact> impacts_;
};

}  // namespace isle
