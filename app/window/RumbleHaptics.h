#pragma once
// Haptic impacts on an SDL2 rumble device (a phone's vibrator, a game pad). Install() puts one in
// place of the recording backend when SDL finds a device that rumbles; the guard it returns
// puts a recording backend back before SDL's haptic subsystem closes. In a page it installs the
// page's vibrations instead (app/web/PageVibration.h).

#include <SDL.h>

#include <memory>

#include "platform/audio/HapticBackend.h"

namespace isle {

class RumbleHaptics : public HapticBackend {
  public:
    explicit RumbleHaptics(SDL_Haptic* device) : device_(device) {}
    ~RumbleHaptics() override;
    RumbleHaptics(const RumbleHaptics&) = delete;
    RumbleHaptics& operator=(const RumbleHaptics&) = delete;

    void Impact(HapticImpact strength) override;

    // Restores the recording backend and closes SDL's haptics when it goes.
    class Installation {
      public:
        Installation() = default;
        explicit Installation(bool installed) : installed_(installed) {}
        Installation(Installation&& o) noexcept : installed_(o.installed_) { o.installed_ = false; }
        Installation& operator=(Installation&&) = delete;
        ~Installation();
        bool installed() const { return installed_; }

      private:
        bool installed_ = false;
    };
    static Installation Install();

  private:
    SDL_Haptic* device_;
};

}  // namespace isle
