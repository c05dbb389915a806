#include "app/window/FigureMotion.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/render/Animator.h"

namespace isle {

namespace {

constexpr float kPi = 3.14159265358979f;

float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

float Fraction(float x) {
    return x - std::floor(x);
}

std::string Lower(std::string_view s) {
    std::string l(s);
    std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return std::tolower(c); });
    return l;
}

// How far the gait is in: 0 standing, 1 at a walker's pace.
float Gait(MotionFamily family, float speed) {
    const float pace = family == MotionFamily::Cow ? 0.3f : 1.2f;
    return Smooth(speed / pace);
}

// A stride: one bump per footfall, the body swaying to the foot it stands on.
FigurePose Stride(const ClipMotion& clip, const MotionInput& in, float height, float sway,
                  float leanIn) {
    FigurePose p;
    const float g = Gait(clip.family, in.speed);
    if (g <= 0) return p;
    const float s = in.phase * clip.stepsPerPass;
    const float up = std::fabs(std::sin(kPi * s));  // 0 on a footfall, 1 between two
    p.lift = height * up * g;
    // Squashed as the foot lands, stretched at the top; about as wide as it loses in height.
    p.squashY = 1 + g * (0.035f * up - 0.06f * (1 - up) * (1 - up));
    p.squashX = 1 / std::sqrt(p.squashY);
    p.lean = g * (sway * std::sin(kPi * s) + leanIn);
    p.shadow = 1 - 0.8f * p.lift;
    return p;
}

FigurePose Breath(float phase, float depth) {
    FigurePose p;
    const float b = std::sin(2 * kPi * phase);
    p.squashY = 1 + depth * b;
    p.squashX = 1 - 0.5f * depth * b;
    return p;
}

// The hand raised under a load held over the head, and the shoulder it turns about when it
// follows a throw through: offsets from the hand's rest at the figure's side.
constexpr Vector2 kHandUnderLoad{0.2f, 1.3f};
constexpr Vector2 kShoulder{0.42f, 0.45f};

// The load and the hand on the thrower's arm: back over the head, forward to the release at
// half the clip, where the game takes the load over; then the arm follows through and drops.
void Throw(float t, bool overhead, FigurePose& p) {
    t = std::clamp(t, 0.0f, 1.0f);
    float swing;  // radians, negative behind
    if (t < 0.3f)
        swing = -0.9f * Smooth(t / 0.3f);
    else if (t < 0.5f)
        swing = -0.9f * (1 - Smooth((t - 0.3f) / 0.2f));
    else
        swing = 0.7f * std::sin(kPi * std::min(1.0f, (t - 0.5f) / 0.35f));
    const Vector2 arm{kArmReach * std::sin(swing), kArmReach * (std::cos(swing) - 1)};
    if (t < 0.5f) p.load = arm + Vector2{0, overhead ? kLoadRaise * (1 - Smooth(t / 0.5f)) : 0};
    if (t < 0.5f) {
        p.hand = kHandUnderLoad + arm;  // holding the load
    } else {
        // Over the top and down in front, on a circle about the shoulder clear of the face,
        // then back to the side.
        const Vector2 from = kHandUnderLoad - kShoulder;
        const float reach = from.magnitude(), start = std::atan2(from.x, from.y);
        const float turn = start + (1.75f - start) * Smooth((t - 0.5f) / 0.25f);
        const Vector2 arc = kShoulder + Vector2{std::sin(turn), std::cos(turn)} * reach;
        p.hand = arc * (1 - Smooth((t - 0.75f) / 0.25f));
    }
    p.handTurn = swing;
    // The body winds up with the arm and throws its weight after it.
    const float windUp = t < 0.3f ? Smooth(t / 0.3f) : 1 - Smooth((t - 0.3f) / 0.2f);
    const float release = t < 0.5f ? 0 : std::sin(kPi * std::min(1.0f, (t - 0.5f) / 0.5f));
    p.lean = -0.1f * windUp + 0.14f * release;
    p.squashY = 1 - 0.04f * windUp + 0.04f * release;
    p.squashX = 1 / std::sqrt(p.squashY);
}

}  // namespace

ClipMotion ClipMotion::Of(std::string_view clip) {
    ClipMotion m;
    const std::string name = Lower(clip);
    const size_t cut = name.rfind('_');
    const std::string action = cut == std::string::npos ? name : name.substr(cut + 1);
    const std::string family = cut == std::string::npos ? "" : name.substr(0, name.find('_'));
    if (family == "boat") m.family = MotionFamily::Boat;
    if (family == "cow") m.family = MotionFamily::Cow;
    // Workers play their clips at half speed (the game's walking-speed factor drives it).
    m.stepsPerPass = family == "worker" ? 4 : 2;
    m.overhead = family == "worker";
    static constexpr std::pair<std::string_view, MotionAction> kActions[] = {
        {"idle", MotionAction::Idle},           {"standidle", MotionAction::StandIdle},
        {"walk", MotionAction::Walk},           {"carryidle", MotionAction::CarryIdle},
        {"carrywalk", MotionAction::CarryWalk}, {"crazywalk", MotionAction::CrazyWalk},
        {"throw", MotionAction::Throw},         {"handling", MotionAction::Handling},
        {"mining", MotionAction::Mining},
    };
    for (const auto& [word, a] : kActions)
        if (action == word) m.action = a;
    return m;
}

bool FigurePose::still() const {
    return lift == 0 && squashX == 1 && squashY == 1 && lean == 0 && hand.x == 0 && hand.y == 0 &&
           handTurn == 0 && load.x == 0 && load.y == 0 && shadow == 1;
}

FigurePose FigurePose::Mix(const FigurePose& a, const FigurePose& b, float t) {
    auto m = [t](float x, float y) { return x + (y - x) * t; };
    FigurePose p;
    p.lift = m(a.lift, b.lift);
    p.squashX = m(a.squashX, b.squashX);
    p.squashY = m(a.squashY, b.squashY);
    p.lean = m(a.lean, b.lean);
    p.hand = {m(a.hand.x, b.hand.x), m(a.hand.y, b.hand.y)};
    p.handTurn = m(a.handTurn, b.handTurn);
    p.load = {m(a.load.x, b.load.x), m(a.load.y, b.load.y)};
    p.shadow = m(a.shadow, b.shadow);
    return p;
}

FigurePose PoseOf(const ClipMotion& clip, const MotionInput& in) {
    FigurePose p;
    if (clip.family == MotionFamily::Boat) {
        // A swell under the hull whatever the boat does; under way it pitches a little more.
        const double t = in.seconds;
        const float g = Gait(clip.family, in.speed);
        p.lift = 0.06f * static_cast<float>(std::sin(2 * kPi * 0.4 * t + 0.7 * in.place));
        p.lean = static_cast<float>(0.045 * std::sin(2 * kPi * 0.31 * t + 0.5 * in.place + 1.3)) +
                 0.03f * g * static_cast<float>(std::sin(2 * kPi * 0.8 * t + in.place));
        return p;
    }
    MotionAction action = clip.action;
    // An idle clip on a figure under way is drawn walking.
    if (in.speed > 0.05f) {
        if (action == MotionAction::Idle || action == MotionAction::StandIdle)
            action = MotionAction::Walk;
        if (action == MotionAction::CarryIdle) action = MotionAction::CarryWalk;
    }
    const bool cow = clip.family == MotionFamily::Cow;
    const float g = Gait(clip.family, in.speed);
    const float s = in.phase * clip.stepsPerPass;
    switch (action) {
        case MotionAction::None:
            return p;
        case MotionAction::Idle:
            if (cow) {  // grazing: the head goes down and nods
                p.lean = 0.08f * Smooth(in.phase / 0.3f) + 0.02f * std::sin(2 * kPi * in.phase);
                return p;
            }
            return Breath(in.phase, 0.012f);
        case MotionAction::StandIdle:
        case MotionAction::CarryIdle:
            return Breath(in.phase, 0.012f);
        case MotionAction::Walk:
            p = cow ? Stride(clip, in, 0.04f, 0.04f, 0) : Stride(clip, in, 0.12f, 0.06f, 0.04f);
            if (!cow) p.hand = {0.12f * g * std::sin(kPi * s), 0.03f * p.lift};
            return p;
        case MotionAction::CarryWalk:
            // A steadier stride under the load, which bobs a little behind the body.
            p = Stride(clip, in, 0.07f, 0.025f, 0);
            p.hand = kHandUnderLoad;
            p.load = {
                0, (clip.overhead ? kLoadRaise : 0) - 0.3f * p.lift * std::fabs(std::cos(kPi * s))};
            return p;
        case MotionAction::CrazyWalk: {
            ClipMotion fast = clip;
            fast.stepsPerPass *= 1.5f;
            p = Stride(fast, in, 0.18f, 0.18f, 0);
            p.hand = {0.1f * std::sin(2 * kPi * in.phase * 3),
                      0.6f + 0.2f * std::sin(2 * kPi * in.phase * 3)};
            return p;
        }
        case MotionAction::Throw:
            Throw(in.phase, clip.overhead, p);
            return p;
        case MotionAction::Mining: {
            // Two blows a pass: the hand rises behind, strikes forward and down, rests.
            const float q = Fraction(in.phase * 2);
            const float raise = q < 0.6f ? Smooth(q / 0.6f) : 1 - Smooth((q - 0.6f) / 0.12f);
            const float blow = q < 0.6f ? 0 : std::sin(kPi * std::min(1.0f, (q - 0.6f) / 0.4f));
            p.hand = {-0.12f * raise + 0.18f * blow, 0.5f * raise};
            p.handTurn = -0.6f * raise + 0.5f * blow;
            p.lean = -0.03f * raise + 0.06f * blow;
            p.squashY = 1 - 0.03f * blow;
            p.squashX = 1 / std::sqrt(p.squashY);
            return p;
        }
        case MotionAction::Handling: {
            // Working at the counter: small circles of the hand, the body rocking with it.
            const float a = 2 * kPi * in.phase * 2;
            p.hand = {0.09f * std::cos(a), 0.3f + 0.06f * std::sin(a)};
            p.lean = 0.025f * std::sin(a);
            return p;
        }
    }
    return p;
}

FigurePose PoseOf(const Animator& animator, float speed, double seconds, float place, float phase) {
    MotionInput in{phase >= 0 ? phase : animator.normalizedTime(), speed, seconds, place};
    const ClipMotion clip = ClipMotion::Of(animator.currentClip());
    FigurePose pose = PoseOf(clip, in);
    if (animator.previousState().empty()) return pose;
    // How long the new state has played: its passes over its rate.
    float rate = std::max(0.0f, animator.speed);
    for (const AnimatorState& s : animator.states)
        if (s.name == animator.currentState())
            rate *= std::max(0.0f, s.speed) / std::max(s.length, 1e-4f);
    const float played = rate > 0 ? in.phase / rate : kEaseSeconds;
    if (played >= kEaseSeconds) return pose;
    const std::string* leftClip = nullptr;
    for (const AnimatorState& s : animator.states)
        if (s.name == animator.previousState()) leftClip = &s.clip;
    if (!leftClip) return pose;
    // The pose left behind is the one the figure was in when it left, at its pace then.
    const ClipMotion left = ClipMotion::Of(*leftClip);
    MotionInput before = in;
    before.phase = animator.previousNormalizedTime();
    const bool wasWalking = left.action == MotionAction::Walk ||
                            left.action == MotionAction::CarryWalk ||
                            left.action == MotionAction::CrazyWalk;
    if (wasWalking) before.speed = std::max(speed, 3.0f);
    return FigurePose::Mix(PoseOf(left, before), pose, Smooth(played / kEaseSeconds));
}

}  // namespace isle
