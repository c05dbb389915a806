#pragma once
// Which point of a text block sits on its reference point: shared by UI text (in its
// rectangle) and world text (on its object's position).

#include <cstdint>

#include "platform/core/FieldTable.h"

namespace isle {

enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

}  // namespace isle

ISLE_ENUM_NAMES(isle::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
