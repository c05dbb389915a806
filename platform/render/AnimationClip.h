#pragma once
// A legacy animation clip: curves over time on the local position, scale, rotation (Euler
// degrees) or colour of an object or of a child found by path. Clips are data: a few are built
// in (the game's press and box clips, below) and scenes may define more on an Animation:
//   {"name": "Ani_Bob", "wrapMode": "Loop", "curves": [
//       {"property": "localPosition.y", "curve": [[0, 0], [0.5, 0.2], [1, 0]]},
//       {"path": "Arrow/Tip", "property": "color.a", "curve": [[0, 1], [1, 0]]}]}
// Values are absolute local values, as an art tool records them. "localScale" scales all three
// axes by one curve. Colour acts on the target's Renderer, or else its UI Graphic (Image, Text).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/AnimationCurve.h"

namespace isle {

enum class AnimatedProperty : int32_t {
    PositionX = 0,
    PositionY,
    PositionZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    Scale,  // uniform: x, y and z together
    RotationX,
    RotationY,
    RotationZ,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
};

// What a clip does past its end. Default defers to the clip's own mode (on an Animation) or
// means Once (on a clip).
enum class WrapMode : int32_t { Default = 0, Once, Loop, PingPong, ClampForever };

struct ClipCurve {
    std::string path;  // child path from the animated object ("a/b"); empty: the object itself
    AnimatedProperty property = AnimatedProperty::ScaleX;
    AnimationCurve curve;
};

struct AnimationClip {
    std::string name;
    WrapMode wrapMode = WrapMode::Once;
    float length = -1;  // seconds; < 0: the time of the last key of any curve
    std::vector<ClipCurve> curves;

    float duration() const;  // `length`, or the last key time

    // Clips every Animation knows by name:
    //   "Ani_ButtonTap"       uniform scale 1 -> 0.9 in 0.1 s, held
    //   "Ani_ButtonRelease"   uniform scale 0.9 -> 1 in 0.1 s
    //   "Ani_BoxIdle"         a 1 s looping squash-and-stretch wobble around scale 1
    //   "Ani_BoxShake"        a 0.4 s side-to-side tilt (rotation z)
    //   "Ani_BoxOpen"         a 0.3 s pop: scale up to 1.2, then down to 0
    //   "Ani_CreativeHand_Touch"        the fake finger presses: scale 1 -> 0.8, tilt to -10°
    //   "Ani_CreativeHand_TouchFinish"  and lifts back: scale 0.8 -> 1, tilt to 0
    //   "Ani_CounterPop"      a 0.2 s bump of a counter icon: scale 1 -> 1.2 -> 1
    //   "Ani_ArrowIdle"       a 1 s looping bob of local y between 0 and 0.25
    static const AnimationClip* BuiltIn(std::string_view name);
    static const std::vector<AnimationClip>& BuiltIns();
};

}  // namespace isle

ISLE_ENUM_NAMES(isle::AnimatedProperty, "localPosition.x", "localPosition.y", "localPosition.z",
                "localScale.x", "localScale.y", "localScale.z", "localScale", "localEulerAngles.x",
                "localEulerAngles.y", "localEulerAngles.z", "color.r", "color.g", "color.b",
                "color.a");
ISLE_ENUM_NAMES(isle::WrapMode, "Default", "Once", "Loop", "PingPong", "ClampForever");
