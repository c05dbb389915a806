/*
 * Works out how long a clip lasts and supplies the built-in clips. Two small helpers turn lists of
 * points into eased or straight curves, from which the list is built once, on first use, and then
 * shared by all callers.
 */
#include "platform/render/AnimationClip.h"

#include <algorithm>

namespace isle {

float AnimationClip::duration() const {
    // A length of 0 counts as given. Below 0 the latest key decides: Ani_BoxOpen ends at 0.3.
    // Without curves the result is 0.
    if (length >= 0) return length;
    float end = 0;
    for (const ClipCurve& c : curves)
        end = std::max(end, c.curve.endTime());
    return end;
}

namespace {

using P = AnimatedProperty;

// A curve through the points with flat tangents: each segment eases in and out.
AnimationCurve Smooth(std::initializer_list<std::pair<float, float>> points) {
    std::vector<Keyframe> keys;
    for (auto [t, v] : points)
        keys.push_back({t, v, 0, 0});
    return AnimationCurve(std::move(keys));
}

AnimationCurve Straight(std::initializer_list<std::pair<float, float>> points) {
    AnimationCurve c;
    // AddKey works out the tangents from the neighbouring points, which makes the segments lines.
    for (auto [t, v] : points)
        c.AddKey(t, v);
    return c;
}

std::vector<AnimationClip> MakeBuiltIns() {
    std::vector<AnimationClip> clips;
    auto add = [&](std::string name, WrapMode mode, std::vector<ClipCurve> curves) {
        // The -1 leaves the length to the last key, so moving a key also changes the clip's
        // duration.
        clips.push_back({std::move(name), mode, -1, std::move(curves)});
    };
    add("Ani_ButtonTap", WrapMode::Once, {{"", P::Scale, Straight({{0, 1}, {0.1f, 0.9f}})}});
    add("Ani_ButtonRelease", WrapMode::Once, {{"", P::Scale, Straight({{0, 0.9f}, {0.1f, 1}})}});
    // Both curves end on the value they start from, so the loop has no jump.
    add("Ani_BoxIdle", WrapMode::Loop,
        {{"", P::ScaleX, Smooth({{0, 1}, {0.25f, 1.05f}, {0.5f, 1}, {0.75f, 0.95f}, {1, 1}})},
         {"", P::ScaleY, Smooth({{0, 1}, {0.25f, 0.95f}, {0.5f, 1}, {0.75f, 1.05f}, {1, 1}})}});
    add("Ani_BoxShake", WrapMode::Once,
        {{"", P::RotationZ, Smooth({{0, 0}, {0.1f, -8}, {0.2f, 8}, {0.3f, -8}, {0.4f, 0}})}});
    add("Ani_BoxOpen", WrapMode::Once, {{"", P::Scale, Smooth({{0, 1}, {0.1f, 1.2f}, {0.3f, 0}})}});
    add("Ani_CreativeHand_Touch", WrapMode::Once,
        {{"", P::Scale, Straight({{0, 1}, {0.1f, 0.8f}})},
         {"", P::RotationZ, Straight({{0, 0}, {0.1f, -10}})}});
    add("Ani_CreativeHand_TouchFinish", WrapMode::Once,
        {{"", P::Scale, Straight({{0, 0.8f}, {0.1f, 1}})},
         {"", P::RotationZ, Straight({{0, -10}, {0.1f, 0}})}});
    add("Ani_CounterPop", WrapMode::Once,
        {{"", P::Scale, Smooth({{0, 1}, {0.1f, 1.2f}, {0.2f, 1}})}});
    add("Ani_ArrowIdle", WrapMode::Loop,
        {{"", P::PositionY, Smooth({{0, 0}, {0.5f, 0.25f}, {1, 0}})}});
    return clips;
}

}  // namespace

const std::vector<AnimationClip>& AnimationClip::BuiltIns() {
    // Built once and never changed, so pointers into it and the built-in numbers kept by playback
    // states stay valid.
    static const std::vector<AnimationClip> clips = MakeBuiltIns();
    return clips;
}

const AnimationClip* AnimationClip::BuiltIn(std::string_view name) {
    for (const AnimationClip& c : BuiltIns())
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace isle
