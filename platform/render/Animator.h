#pragma once
// An animation controller: named parameters (triggers, booleans, floats, integers) and, when the
// scene gives one, a small state machine over them. Which art a state shows is its `clip` name;
// the drawer reads currentClip() and normalizedTime(). Without states the Animator only records
// its parameters, which is all many objects need.
//
// Each LateUpdate (after the per-frame calls and routines, so a trigger set this frame acts this
// frame) time advances by the frame time × `speed` × the state's speed, then the first
// transition whose conditions hold fires: transitions from any state first, then those of the
// current state, each list in scene order. At most one transition fires per frame. A trigger
// stays set until a firing transition that tests it consumes it, or ResetTrigger. A `speed` of 0
// (or a frozen game clock) freezes the machine: time stands still and nothing fires; set
// triggers wait. So does the engine's presentation switched off (headless: the controller only
// records its parameters, as nothing but the drawer reads its states).
//
// Scene data:
//   "states": [{"name": "Idle", "clip": "Worker_Idle"}, {"name": "Walk", "clip": "Worker_Walk",
//               "speed": 1.5}],
//   "transitions": [{"from": "*", "to": "Walk", "trigger": "Walk"},
//                   {"from": "Throw", "to": "Idle", "exitTime": 1},
//                   {"from": "Idle", "to": "Moo", "whenTrue": "StandIdle"},
//                   {"from": "*", "to": "Run", "conditions": [{"parameter": "Speed",
//                    "mode": "Greater", "threshold": 2}]}]

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace isle {

struct AnimatorState {
    std::string name;
    std::string clip;  // art asset name of the clip the drawer shows
    float speed = 1;   // multiplies the Animator's speed
    float length = 1;  // clip seconds: one pass of normalized time
    bool loop = true;  // normalized time wraps past 1 (the drawer's concern) or holds at 1
};

enum class AnimatorConditionMode : int32_t {
    Trigger = 0,
    True,
    False,
    Greater,
    Less,
    Equals,
    NotEqual
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::Trigger;
    float threshold = 0;  // Greater/Less/Equals/NotEqual compare the float or integer value
};

struct AnimatorTransition {
    std::string from = "*";  // a state name, or "*" (or "Any") for any state
    std::string to;
    std::string trigger;  // shorthands for a condition each; empty: none
    std::string whenTrue;
    std::string whenFalse;
    std::vector<AnimatorCondition> conditions;  // all of them, with the shorthands, must hold
    float exitTime = -1;               // >= 0: also needs the state's normalized time to reach this
    float duration = 0;                // seconds of blend from the old state (read by the drawer)
    bool canTransitionToSelf = false;  // from "*" into the current state
};

class Animator : public Component {
  public:
    enum class ParameterType : int32_t { Float = 0, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
        float value = 0;  // bools and triggers 0 or 1, integers exactly
    };

    float speed = 1;            // >= 0; multiplies every state's playback
    bool unscaledTime = false;  // real time instead of the game clock
    std::string controller;     // art asset name of the controller, for the drawer
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // Jumps straight to a state (no transition), at normalized time `normalizedTime`. Without a
    // state machine, or for an unknown name, only records the name as the current state.
    void Play(std::string_view stateName, float normalizedTime = 0);
    // Re-reads `states` and `defaultState`: back to the default state, parameters kept.
    void Rebind();

    const std::string& currentState() const { return current_; }
    const std::string& currentClip() const;  // empty when the state has none
    // Passes of the state's clip since it was entered (keeps counting past 1).
    float normalizedTime() const { return normalizedTime_; }
    bool IsInState(std::string_view name) const { return current_ == name; }
    // The state blended out of and how far the blend into the current one is (1: done).
    const std::string& previousState() const { return previous_; }
    float transitionProgress() const { return blend_; }
    // Where the state blended out of stood when it was left (its passes), for a drawer that
    // eases from that pose into the new state's.
    float previousNormalizedTime() const { return previousTime_; }

    const std::vector<Parameter>& parameters() const { return parameters_; }
    // The name of the last SetTrigger call, and the most recent calls, oldest first (capped).
    const std::string& lastTrigger() const { return lastTrigger_; }
    const std::vector<std::string>& triggerHistory() const { return history_; }
    void ClearTriggerHistory() { history_.clear(); }

    void Awake() override;
    void LateUpdate() override;

  private:
    Parameter* Find(std::string_view name);
    const Parameter* Find(std::string_view name) const;
    Parameter& Ensure(std::string_view name, ParameterType type);
    const AnimatorState* State(std::string_view name) const;
    bool ExitTimePassed(const AnimatorTransition& t) const;
    bool Holds(const AnimatorTransition& t) const;
    void Consume(const AnimatorTransition& t);
    void Enter(const AnimatorTransition& t);

    std::vector<Parameter> parameters_;
    std::string current_;
    std::string previous_;
    std::string lastTrigger_;
    std::vector<std::string> history_;
    float normalizedTime_ = 0;
    float lastNormalizedTime_ = 0;  // before this frame's advance
    float previousTime_ = 0;        // normalizedTime_ of previous_ when it was left
    float blend_ = 1;
    float blendDuration_ = 0;
};

}  // namespace isle

ISLE_ENUM_NAMES(isle::AnimatorConditionMode, "Trigger", "True", "False", "Greater", "Less",
                "Equals", "NotEqual");
ISLE_ENUM_NAMES(isle::Animator::ParameterType, "Float", "Int", "Bool", "Trigger");
