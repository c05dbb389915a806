/*
 * Looks for a device that can rumble, makes it the haptics backend and plays short rumbles on it.
 * The guard returned by Install must be kept for as long as haptics are wanted, since its
 * destruction takes the backend away.
 */
#include "app/window/RumbleHaptics.h"

#ifdef __EMSCRIPTEN__
#include "app/web/PageVibration.h"
#endif

#include "platform/audio/Haptics.h"
#include "platform/base/Log.h"

namespace isle {

RumbleHaptics::~RumbleHaptics() {
    if (device_) SDL_HapticClose(device_);
}

// A stronger impact is both harder and longer, from 0.35 of full strength for 20 ms up to full
// strength for 60 ms.
void RumbleHaptics::Impact(HapticImpact strength) {
    switch (strength) {
        case HapticImpact::Light:
            SDL_HapticRumblePlay(device_, 0.35f, 20);
            break;
        case HapticImpact::Medium:
            SDL_HapticRumblePlay(device_, 0.6f, 35);
            break;
        case HapticImpact::Heavy:
            SDL_HapticRumblePlay(device_, 1.0f, 60);
            break;
    }
}

RumbleHaptics::Installation RumbleHaptics::Install() {
#ifdef __EMSCRIPTEN__
    if (PageVibration::Available()) {
        Haptics::SetBackend(std::make_unique<PageVibration>());
        return Installation(true);
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return Installation(false);
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // A device that cannot rumble, or fails to start, is closed and the search goes on.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            Log::Info(std::string("isle: haptics on ") +
                      (SDL_HapticName(i) ? SDL_HapticName(i) : "a rumble device"));
            // The backend now owns the open device and closes it in its destructor.
            Haptics::SetBackend(std::make_unique<RumbleHaptics>(h));
            return Installation(true);
        }
        SDL_HapticClose(h);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return Installation(false);
}

RumbleHaptics::Installation::~Installation() {
    // A guard that was moved from holds false, so the teardown runs once.
    if (!installed_) return;
    Haptics::SetBackend(nullptr);  // our device closes with the backend
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

}  // namespace isle
