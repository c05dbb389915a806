#include "app/web/PageVibration.h"

#include <emscripten.h>

namespace isle {

namespace {

// clang-format off
EM_JS(int, CanVibrate, (), {
    return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function' ? 1 : 0;
});

EM_JS(void, Vibrate, (int ms), {
    try { navigator.vibrate(ms); } catch (e) { /* refused before the first touch */ }
});
// clang-format on

}  // namespace

bool PageVibration::Available() {
    return CanVibrate() != 0;
}

void PageVibration::Impact(HapticImpact strength) {
    // The lengths of the rumble device's impacts; a page cannot set their strength.
    switch (strength) {
        case HapticImpact::Light:
            Vibrate(20);
            break;
        case HapticImpact::Medium:
            Vibrate(35);
            break;
        case HapticImpact::Heavy:
            Vibrate(60);
            break;
    }
}

}  // namespace isle
