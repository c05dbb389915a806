#pragma once
// A sprite drawn in its rectangle, tinted by `color`; a fill method cuts it to fillAmount
// (progress bars, radial timers). Pointer hits use the whole rectangle whatever the fill.

#include <cstdint>
#include <string>

#include "platform/ui/Graphic.h"

namespace isle {

class Image : public Graphic {
  public:
    enum class FillMethod : int32_t { None = 0, Horizontal, Vertical, Radial360 };

    std::string sprite;    // art asset name; empty: a plain rectangle of `color`
    float fillAmount = 1;  // 0..1 of the sprite shown when fillMethod is not None
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;         // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top;
                                // Radial360: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;  // Radial360
    bool preserveAspect = false;

    // fillAmount clamped to 0..1 (1 when not filled), for the drawer.
    float visibleFraction() const;
};

}  // namespace isle

ISLE_ENUM_NAMES(isle::Image::FillMethod, "None", "Horizontal", "Vertical", "Radial360");
