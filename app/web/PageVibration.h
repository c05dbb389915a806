#pragma once
// Haptic impacts as the page's vibrations (navigator.vibrate): what a phone's browser offers in
// place of a rumble device, which SDL cannot reach from a page. Browsers without it (iOS
// Safari, desktops) keep the silent recording backend.

#include "platform/audio/HapticBackend.h"

namespace isle {

class PageVibration : public HapticBackend {
  public:
    static bool Available();
    void Impact(HapticImpact strength) override;
};

}  // namespace isle
