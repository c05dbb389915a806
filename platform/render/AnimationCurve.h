#pragma once
// A keyframed curve of one float over time: cubic Hermite between keys, with the tangents
// stored on the keys, so curves drawn in an art tool evaluate the same here. A value type:
// components hold curves as plain fields and scenes write them as
//   [[t, v], ...]                       straight segments between the points
//   {"keys": [[t, v], [t, v, in, out], ...], "preWrapMode": "Clamp", "postWrapMode": "Loop"}
// (a key of two numbers takes the slopes of its neighbouring segments as tangents).

#include <string>
#include <vector>

#include "platform/core/FieldTable.h"

namespace isle {

struct Keyframe {
    float time = 0;  // seconds (or whatever unit the curve's owner reads)
    float value = 0;
    float inTangent = 0;   // slope arriving at the key, value per unit time
    float outTangent = 0;  // slope leaving the key
    constexpr bool operator==(const Keyframe&) const = default;
};

// What a curve reads before its first key and after its last.
enum class CurveWrapMode : int32_t { Clamp = 0, Loop, PingPong };

class AnimationCurve {
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1), held flat beyond both ends.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // S-shaped ease with flat ends: smooth-step from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // The same value everywhere between t0 and t1 (and beyond).
    static AnimationCurve Constant(float t0, float t1, float value);

    // The curve at time t; an empty curve reads 0, a single key its value everywhere.
    float Evaluate(float t) const;

    // Inserts a key in time order (a key at an existing time replaces it); returns its index.
    int AddKey(const Keyframe& key);
    // Inserts a key whose tangents follow the straight segments to its neighbours.
    int AddKey(float time, float value);
    void RemoveKey(int index);
    // Sets both tangents of every key to the slopes of its neighbouring segments.
    void MakeLinear();

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    // Time of the first and last key (0 for an empty curve).
    float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    CurveWrapMode preWrapMode = CurveWrapMode::Clamp;
    CurveWrapMode postWrapMode = CurveWrapMode::Clamp;

    bool operator==(const AnimationCurve&) const = default;

  private:
    std::vector<Keyframe> keys_;  // sorted by time, times distinct
};

template <>
struct FieldCodec<AnimationCurve> {
    static void Load(const DataNode& n, AnimationCurve& out, LoadContext& ctx);
    static void VisitRefs(AnimationCurve&, RefVisitor&) {}
    static std::string Describe(const AnimationCurve& curve);
};

}  // namespace isle

ISLE_ENUM_NAMES(isle::CurveWrapMode, "Clamp", "Loop", "PingPong");
