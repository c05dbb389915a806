/*
 * Stores impacts in arrival order and counts them by strength. At 1024 entries the oldest 512 are
 * dropped before adding, so count covers only what remains.
 */
#include "platform/audio/RecordingHapticBackend.h"

#include <algorithm>

namespace isle {

void RecordingHapticBackend::Impact(HapticImpact strength) {
    constexpr size_t kKept = 1024;
    if (impacts_.size() >= kKept) impacts_.erase(impacts_.begin(), impacts_.begin() + kKept / 2);
    impacts_.push_back(strength);
}

int RecordingHapticBackend::count(HapticImpact strength) const {
    return static_cast<int>(std::count(impacts_.begin(), impacts_.end(), strength));
}

}  // namespace isle
