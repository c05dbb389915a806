/*
 * Stores a curve as keys sorted by distinct times and evaluates it with cubic Hermite segments.
 * The constructor and AddKey keep that order, which Evaluate needs for its binary search. Straight
 * segments are ordinary cubic ones whose tangents equal the slope between the keys. The codec at
 * the end reads curves from scene data into temporaries, handing over the result only when all of
 * it has loaded, and describes them as text.
 */
#include "platform/render/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace isle {

namespace {

float Slope(const Keyframe& a, const Keyframe& b) {
    float dt = b.time - a.time;
    // Keys at the same time have no slope; 0 avoids the division by zero.
    return dt > 0 ? (b.value - a.value) / dt : 0.0f;
}

// Maps t beyond [start, end] back into it by the wrap mode; Clamp leaves it to the caller.
float Wrap(float t, float start, float end, CurveWrapMode mode) {
    float span = end - start;
    // With no span there is nothing to repeat over.
    if (span <= 0) return start;
    switch (mode) {
        case CurveWrapMode::Loop:
            // Works relative to the first key: with keys from 1 to 3, t = 4.5 is 3.5 past the
            // start, repeats to 1.5 and reads at 2.5.
            return start + Mathf::Repeat(t - start, span);
        case CurveWrapMode::PingPong:
            return start + Mathf::PingPong(t - start, span);
        case CurveWrapMode::Clamp:
            break;
    }
    return Mathf::Clamp(t, start, end);
}

// Blends the two values and the two tangents by cubic weights of p, the share of the segment
// passed. Tangents are slopes per unit time, so they are scaled by dt to match p. From (0, 0) to
// (2, 4) with both slopes 2, t = 1 gives 0.5 + 2 - 0.5 = 2, on the line.
float Hermite(const Keyframe& a, const Keyframe& b, float t) {
    float dt = b.time - a.time;
    if (dt <= 0) return a.value;
    // An infinite tangent is a step: hold the left key's value up to the next key.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    float p = (t - a.time) / dt;
    float p2 = p * p, p3 = p2 * p;
    float h00 = 2 * p3 - 3 * p2 + 1;
    float h10 = p3 - 2 * p2 + p;
    float h01 = -2 * p3 + 3 * p2;
    float h11 = p3 - p2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// Gives key i tangents along the segments to its neighbours (one-sided at the ends).
void Straighten(std::vector<Keyframe>& keys, size_t i) {
    bool left = i > 0, right = i + 1 < keys.size();
    float in = left ? Slope(keys[i - 1], keys[i]) : 0.0f;
    float out = right ? Slope(keys[i], keys[i + 1]) : 0.0f;
    // An end key copies its one slope to both sides, and a lone key gets 0. For (0, 0), (1, 2),
    // (2, 1) the middle key gets 2 in and -1 out, the first 2 twice, the last -1 twice.
    keys[i].inTangent = left ? in : out;
    keys[i].outTangent = right ? out : in;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // The sort must be stable: keys at equal times keep their given order, so the loop below can
    // let the last one win. Given (1, 5) then (1, 7), the curve keeps (1, 7).
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // Later keys at a time already taken replace the earlier ones, as AddKey does.
    std::vector<Keyframe> unique;
    for (const Keyframe& k : keys_) {
        if (!unique.empty() && unique.back().time == k.time)
            unique.back() = k;
        else
            unique.push_back(k);
    }
    keys_ = std::move(unique);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero below, so the curve becomes a single key holding the end
    // value.
    if (t0 == t1) return AnimationCurve({{t0, v1, 0, 0}});
    // Swapped end points work too: the slope is the same either way, and the constructor sorts the
    // keys.
    float s = (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, s, s}, {t1, v1, s, s}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({{t0, v1, 0, 0}});
    // With both tangents 0 the curve passes a quarter of the way at 0.15625 of the rise and the
    // middle at half.
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    if (t0 == t1) return AnimationCurve({{t0, value, 0, 0}});
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    // NaN fails every comparison below, so it is settled here with the first value.
    if (keys_.size() == 1 || std::isnan(t)) return keys_.front().value;
    // A time exactly on the first or last key is not wrapped, so a looping curve still reads its
    // last value at its end time.
    const float start = keys_.front().time, end = keys_.back().time;
    if (t < start) {
        if (preWrapMode == CurveWrapMode::Clamp) return keys_.front().value;
        t = Wrap(t, start, end, preWrapMode);
    } else if (t > end) {
        if (postWrapMode == CurveWrapMode::Clamp) return keys_.back().value;
        t = Wrap(t, start, end, postWrapMode);
    }
    // The segment whose right key is the first key after t.
    auto right = std::upper_bound(keys_.begin(), keys_.end(), t,
                                  [](float v, const Keyframe& k) { return v < k.time; });
    // Reached when t is exactly the last key's time, which has no key after it.
    if (right == keys_.end()) return keys_.back().value;
    if (right == keys_.begin()) return keys_.front().value;
    return Hermite(*(right - 1), *right, t);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float v) { return k.time < v; });
    // lower_bound gives the first key not earlier than the new one, so inserting there keeps the
    // order. The iterator is taken again from insert, which may move the storage.
    if (at != keys_.end() && at->time == key.time)
        *at = key;
    else
        at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

int AnimationCurve::AddKey(float time, float value) {
    int i = AddKey(Keyframe{time, value, 0, 0});
    auto at = static_cast<size_t>(i);
    // Only the inserted key and the sides facing it change; the neighbours' far tangents stay as
    // they were.
    Straighten(keys_, at);
    // Keep the neighbours' facing tangents straight too, so the segments stay lines.
    if (at > 0) keys_[at - 1].outTangent = keys_[at].inTangent;
    if (at + 1 < keys_.size()) keys_[at + 1].inTangent = keys_[at].outTangent;
    return i;
}

void AnimationCurve::RemoveKey(int index) {
    // An index out of range is ignored. The remaining keys keep their tangents, so a straight
    // curve may bend across the gap until MakeLinear is called.
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

void AnimationCurve::MakeLinear() {
    // The order does not matter, since the slopes come from times and values, which stay
    // unchanged.
    for (size_t i = 0; i < keys_.size(); ++i)
        Straighten(keys_, i);
}

// ---------------------------------------------------------------------------------------
// Scene values

namespace {

// Reads [[t, v] or [t, v, in, out], ...]; two-number keys get straight tangents.
bool LoadKeys(const DataNode& n, std::vector<Keyframe>& out, LoadContext& ctx) {
    const char* shape = "keys [time, value] or [time, value, inTangent, outTangent]";
    if (!n.isArray()) {
        detail::ExpectError(ctx, "an array of curve keys", n);
        return false;
    }
    std::string base = ctx.valuePath;
    std::vector<Keyframe> keys;
    // A key's outgoing slope needs the key after it, so two-number keys are noted here and given
    // tangents once all are read.
    std::vector<size_t> straight;
    for (size_t i = 0; i < n.size(); ++i) {
        // The path follows the element being read, so that an error can say which key it concerns.
        ctx.valuePath = base + "[" + std::to_string(i) + "]";
        DataNode k = n.at(i);
        if (!k.isArray() || (k.size() != 2 && k.size() != 4)) {
            detail::ExpectError(ctx, shape, k);
            return false;
        }
        float v[4] = {0, 0, 0, 0};
        for (size_t j = 0; j < k.size(); ++j) {
            double d;
            if (!detail::LoadNumber(k.at(j), d, ctx, false)) return false;
            v[j] = static_cast<float>(d);
        }
        // Equal times and NaN fail this test too. The comparison is made after narrowing to float,
        // so times that differ only as doubles are refused. The constructor would sort and merge
        // such keys; scene data must have them in order.
        if (!keys.empty() && !(v[0] > keys.back().time)) {
            ctx.Error("key times must increase (" + detail::DescribeNumber(v[0]) + " after " +
                      detail::DescribeNumber(keys.back().time) + ")");
            return false;
        }
        keys.push_back({v[0], v[1], v[2], v[3]});
        if (k.size() == 2) straight.push_back(keys.size() - 1);
    }
    ctx.valuePath = base;
    for (size_t i : straight)
        Straighten(keys, i);
    out = std::move(keys);
    return true;
}

}  // namespace

// `out` is assigned on the last line, so each early return leaves the caller's curve as it was.
void FieldCodec<AnimationCurve>::Load(const DataNode& n, AnimationCurve& out, LoadContext& ctx) {
    std::vector<Keyframe> keys;
    AnimationCurve curve;
    if (n.isArray()) {
        if (!LoadKeys(n, keys, ctx)) return;
        // The plain array form has no place for wrap modes, so both stay at Clamp.
        curve = AnimationCurve(std::move(keys));
    } else if (n.isObject()) {
        std::string base = ctx.valuePath;
        for (const std::string& member : n.keys()) {
            ctx.valuePath = base + "." + member;
            DataNode v = n.find(member);
            if (member == "keys") {
                if (!LoadKeys(v, keys, ctx)) return;
            } else if (member == "preWrapMode") {
                FieldCodec<CurveWrapMode>::Load(v, curve.preWrapMode, ctx);
            } else if (member == "postWrapMode") {
                FieldCodec<CurveWrapMode>::Load(v, curve.postWrapMode, ctx);
            } else {
                ctx.Error("unknown curve member (expected keys, preWrapMode, postWrapMode)");
            }
            if (ctx.failed()) return;
        }
        ctx.valuePath = base;
        // Checked after the loop because members may come in any order. An empty array passes and
        // gives a curve that reads 0.
        if (n.find("keys").missing()) {
            ctx.Error("a curve object needs \"keys\"");
            return;
        }
        // The next line replaces the whole curve, so the modes already read are set aside and put
        // back.
        CurveWrapMode pre = curve.preWrapMode, post = curve.postWrapMode;
        curve = AnimationCurve(std::move(keys));
        curve.preWrapMode = pre;
        curve.postWrapMode = post;
    } else {
        detail::ExpectError(ctx, "a curve ([[time, value], ...] or {\"keys\": [...]})", n);
        return;
    }
    out = std::move(curve);
}

#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored \
    "-Wrestrict"  // GCC 12 false positive on "literal" + string (PR 105329)
#endif
std::string FieldCodec<AnimationCurve>::Describe(const AnimationCurve& curve) {
    std::string s = "{keys: [";
    for (size_t i = 0; i < curve.keys().size(); ++i) {
        const Keyframe& k = curve.keys()[i];
        if (i) s += ", ";
        // Long curves are cut short: with 20 keys, the first 16 are written, then "... 20 in all".
        if (i == 16) {
            s += "... " + std::to_string(curve.keys().size()) + " in all";
            break;
        }
        s += "[" + detail::DescribeNumber(k.time) + ", " + detail::DescribeNumber(k.value) + ", " +
             detail::DescribeNumber(k.inTangent) + ", " + detail::DescribeNumber(k.outTangent) +
             "]";
    }
    s += "]";
    // Clamp is the default and is left out, so a wrap mode in the text means it was changed.
    if (curve.preWrapMode != CurveWrapMode::Clamp)
        s += ", preWrapMode: " + FieldCodec<CurveWrapMode>::Describe(curve.preWrapMode);
    if (curve.postWrapMode != CurveWrapMode::Clamp)
        s += ", postWrapMode: " + FieldCodec<CurveWrapMode>::Describe(curve.postWrapMode);
    return s + "}";
}
#pragma GCC diagnostic pop

}  // namespace isle
