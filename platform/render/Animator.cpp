/*
 * Runs a state machine of named animation states. Game code sets parameters, and LateUpdate moves
 * the current state's normalized time and blend weight forward, then takes at most one transition.
 * A transition is tested by Holds, has its triggers cleared by Consume and is carried out by
 * Enter, in that order. Awake reports names that match no state and starts the first state, so the
 * state lists should be filled before it runs. The code here keeps names, times and weights; it
 * moves no object itself.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/routines/Time.h"

ISLE_RECORD(isle::AnimatorState) {
    r.Field("name", &isle::AnimatorState::name);
    r.Field("clip", &isle::AnimatorState::clip);
    r.Field("speed", &isle::AnimatorState::speed);
    r.Field("length", &isle::AnimatorState::length);
    r.Field("loop", &isle::AnimatorState::loop);
}

ISLE_RECORD(isle::AnimatorCondition) {
    r.Field("parameter", &isle::AnimatorCondition::parameter);
    r.Field("mode", &isle::AnimatorCondition::mode);
    r.Field("threshold", &isle::AnimatorCondition::threshold);
}

ISLE_RECORD(isle::AnimatorTransition) {
    r.Field("from", &isle::AnimatorTransition::from);
    r.Field("to", &isle::AnimatorTransition::to);
    r.Field("trigger", &isle::AnimatorTransition::trigger);
    r.Field("whenTrue", &isle::AnimatorTransition::whenTrue);
    r.Field("whenFalse", &isle::AnimatorTransition::whenFalse);
    r.Field("conditions", &isle::AnimatorTransition::conditions);
    r.Field("exitTime", &isle::AnimatorTransition::exitTime);
    r.Field("duration", &isle::AnimatorTransition::duration);
    r.Field("canTransitionToSelf", &isle::AnimatorTransition::canTransitionToSelf);
}

namespace isle {

// Only the set-up is registered. Parameters, the current state and its times are built at run time
// by the setters, Play and Enter.
ISLE_COMPONENT(Animator) {
    c.Field("speed", &Animator::speed);
    c.Field("unscaledTime", &Animator::unscaledTime);
    c.Field("controller", &Animator::controller);
    c.Field("states", &Animator::states);
    c.Field("transitions", &Animator::transitions);
    c.Field("defaultState", &Animator::defaultState);
}

namespace {
constexpr size_t kHistoryCap = 32;
// An empty source counts as any state, so a transition that leaves "from" unset can fire from
// everywhere.
bool IsAny(const std::string& from) {
    return from == "*" || from == "Any" || from.empty();
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Parameters

Animator::Parameter* Animator::Find(std::string_view name) {
    for (Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

// The first setter to use a name fixes its type; later setters change only the value. After
// SetBool("Open", false), SetTrigger("Open") stores 1, but IsTriggerSet still says no because the
// type stays Bool.
Animator::Parameter& Animator::Ensure(std::string_view name, ParameterType type) {
    if (Parameter* p = Find(name)) return *p;
    parameters_.push_back({std::string(name), type, 0});
    return parameters_.back();
}

// The trigger stays set until a transition consumes it or ResetTrigger clears it. Setting it twice
// before then fires one transition, though the history records both calls.
void Animator::SetTrigger(std::string_view name) {
    Ensure(name, ParameterType::Trigger).value = 1;
    lastTrigger_ = name;
    // Drops the oldest name first, so the history holds the latest 32.
    if (history_.size() >= kHistoryCap) history_.erase(history_.begin());
    history_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* p = Find(name)) p->value = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->type == ParameterType::Trigger && p->value != 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    Ensure(name, ParameterType::Bool).value = value ? 1.0f : 0.0f;
}
// Reads a parameter of any type as "not zero". An unknown name reads false, so a whenFalse test
// passes before the parameter is ever set.
bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->value != 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    Ensure(name, ParameterType::Float).value = value;
}
float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = Find(name);
    return p ? p->value : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    Ensure(name, ParameterType::Int).value = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
    const Parameter* p = Find(name);
    // Values are stored as floats, so reading rounds to the nearest integer: 2.6 gives 3.
    return p ? static_cast<int>(std::lround(p->value)) : 0;
}

// ---------------------------------------------------------------------------------------
// States

const AnimatorState* Animator::State(std::string_view name) const {
    for (const AnimatorState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

const std::string& Animator::currentClip() const {
    // The result is a reference, so the no-state case needs an empty string that outlives the
    // call.
    static const std::string none;
    const AnimatorState* s = State(current_);
    return s ? s->clip : none;
}

// A hard cut: the outgoing state is forgotten and the weight is full at once. The name is not
// checked here.
void Animator::Play(std::string_view stateName, float normalizedTime) {
    current_ = stateName;
    previous_.clear();
    previousTime_ = 0;
    normalizedTime_ = lastNormalizedTime_ = std::max(0.0f, normalizedTime);
    blend_ = 1;
}

// Restarts the state only; parameters and set triggers keep their values.
void Animator::Rebind() {
    if (states.empty()) return;
    const std::string& first = defaultState.empty() ? states.front().name : defaultState;
    Play(first);
}

void Animator::Awake() {
    // Names that point nowhere are scene mistakes worth one line each, not a stop.
    for (const AnimatorTransition& t : transitions) {
        if (!State(t.to))
            Log::Error("Animator on \"" + gameObject().name + "\": transition to unknown state \"" +
                       t.to + "\"");
        if (!IsAny(t.from) && !State(t.from))
            Log::Error("Animator on \"" + gameObject().name +
                       "\": transition from unknown state \"" + t.from + "\"");
    }
    if (!defaultState.empty() && !State(defaultState))
        Log::Error("Animator on \"" + gameObject().name + "\": unknown default state \"" +
                   defaultState + "\"");
    // Runs even after an unknown default name was logged. current_ then matches no state, but
    // LateUpdate still counts time, so a transition from any state can lead out.
    Rebind();
}

// ---------------------------------------------------------------------------------------
// Transitions

bool Animator::ExitTimePassed(const AnimatorTransition& t) const {
    if (t.exitTime < 0) return true;
    const AnimatorState* s = State(current_);
    // Without a loop the time keeps growing past 1, so an exit time once passed stays passed and a
    // later trigger can still use it.
    if (!s || !s->loop) return normalizedTime_ >= t.exitTime;
    // A looping state offers its exit time once per pass: at exitTime, exitTime + 1, ...
    if (normalizedTime_ < t.exitTime) return false;
    // Counts the exit points passed before and after this step. With exitTime 0.75, going from 1.7
    // to 1.8 gives floor(0.95) = 0 and floor(1.05) = 1, so it passes; 1.8 to 1.9 gives 1 and 1, so
    // it does not.
    float before = std::floor(lastNormalizedTime_ - t.exitTime);
    float now = std::floor(normalizedTime_ - t.exitTime);
    // The equality covers a step that starts exactly on the exit point, such as exitTime 0 right
    // after Enter, where no whole number is crossed.
    return now > before || lastNormalizedTime_ == t.exitTime;
}

// All the tests that are set must pass together; it changes nothing, so a failed transition leaves
// its triggers waiting.
bool Animator::Holds(const AnimatorTransition& t) const {
    bool any = !t.trigger.empty() || !t.whenTrue.empty() || !t.whenFalse.empty() ||
               !t.conditions.empty() || t.exitTime >= 0;
    if (!any) return false;  // a transition without a condition would fire every frame
    if (!t.trigger.empty() && !IsTriggerSet(t.trigger)) return false;
    if (!t.whenTrue.empty() && !GetBool(t.whenTrue)) return false;
    if (!t.whenFalse.empty() && GetBool(t.whenFalse)) return false;
    for (const AnimatorCondition& c : t.conditions) {
        const Parameter* p = Find(c.parameter);
        // A parameter that was never set reads 0, so False and "Equals 0" hold for it.
        float v = p ? p->value : 0.0f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::Trigger:
                ok = IsTriggerSet(c.parameter);
                break;
            case AnimatorConditionMode::True:
                ok = v != 0;
                break;
            case AnimatorConditionMode::False:
                ok = v == 0;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
            // An exact comparison, suited to integers and flags rather than computed floats.
            case AnimatorConditionMode::Equals:
                ok = v == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return ExitTimePassed(t);
}

// Triggers are shared by the whole Animator, so once cleared here no other transition can fire on
// the same setting.
void Animator::Consume(const AnimatorTransition& t) {
    if (!t.trigger.empty()) ResetTrigger(t.trigger);
    for (const AnimatorCondition& c : t.conditions)
        if (c.mode == AnimatorConditionMode::Trigger) ResetTrigger(c.parameter);
}

// The outgoing state is kept with the time at which it was left. Entering during a blend replaces
// the older outgoing state and starts the weight again.
void Animator::Enter(const AnimatorTransition& t) {
    previous_ = current_;
    previousTime_ = normalizedTime_;
    current_ = t.to;
    normalizedTime_ = lastNormalizedTime_ = 0;
    blendDuration_ = std::max(0.0f, t.duration);
    // A zero duration is a cut, with full weight at once.
    blend_ = blendDuration_ > 0 ? 0.0f : 1.0f;
}

void Animator::LateUpdate() {
    // With the presentation off, time and transitions stand still and set triggers stay set,
    // unlike Animation, whose clips go on advancing.
    if (states.empty() || !Engine::presentationShown()) return;
    float dt =
        (unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * std::max(0.0f, speed);
    if (!(dt > 0)) return;  // frozen: time stands still, set triggers wait

    // 1. The current state's clip and any blend into it advance.
    const AnimatorState* s = State(current_);
    // Passes per second: speed 2 over a length of 0.5 s gives 4, so a 0.1 s step adds 0.4. The
    // lower bound on length avoids dividing by zero.
    float rate = s ? std::max(0.0f, s->speed) / std::max(s->length, 1e-4f) : 1.0f;
    // Must be saved before the time moves, since ExitTimePassed compares the two.
    lastNormalizedTime_ = normalizedTime_;
    normalizedTime_ += dt * rate;
    if (blend_ < 1)
        blend_ = blendDuration_ > 0 ? std::min(1.0f, blend_ + dt / blendDuration_) : 1.0f;

    // 2. The first transition that holds fires: from any state first, then from this one.
    for (int pass = 0; pass < 2; ++pass)
        for (const AnimatorTransition& t : transitions) {
            bool fromAny = IsAny(t.from);
            // Within each pass the order of the list is the priority.
            if (fromAny != (pass == 0)) continue;
            if (!fromAny && t.from != current_) continue;
            // Without this, a transition from any state on a bool that stays true would restart
            // its own target every frame.
            if (fromAny && t.to == current_ && !t.canTransitionToSelf) continue;
            if (!Holds(t)) continue;
            Consume(t);
            Enter(t);
            // One transition a frame: a chain through two states takes two frames, and the new
            // state's time starts moving on the next one.
            return;
        }
}

}  // namespace isle
