/*
 * Sends impacts to one process-wide backend behind an on/off switch. The state is created on first
 * use and its backend is never null, since SetBackend replaces null with a recorder; Impact
 * therefore calls it unchecked.
 */
#include "platform/audio/Haptics.h"

namespace isle {

namespace {

struct HapticState {
    std::unique_ptr<HapticBackend> backend = std::make_unique<RecordingHapticBackend>();
    bool enabled = true;
};

HapticState& state() {
    static HapticState s;
    return s;
}

}  // namespace

void Haptics::Impact(HapticImpact strength) {
    HapticState& s = state();
    if (s.enabled) s.backend->Impact(strength);
}

void Haptics::SetEnabled(bool enabled) {
    state().enabled = enabled;
}

bool Haptics::IsEnabled() {
    return state().enabled;
}

std::unique_ptr<HapticBackend> Haptics::SetBackend(std::unique_ptr<HapticBackend> backend) {
    if (!backend) backend = std::make_unique<RecordingHapticBackend>();
    // After the swap the parameter holds the old backend, whose ownership passes to the caller.
    std::swap(state().backend, backend);
    return backend;
}

RecordingHapticBackend* Haptics::recording() {
    // The pointer is borrowed; the backend remains owned by the state until it is swapped out.
    return dynamic_cast<RecordingHapticBackend*>(state().backend.get());
}

}  // namespace isle
