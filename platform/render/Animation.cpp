/*
 * Plays keyframed clips on a game object and on children its curves name by path. The first
 * request for a clip makes a playback state holding its length and the object each curve drives;
 * starting, fading and stopping just set flags, weights and fade rates on that state. Update then
 * works in a fixed order: advance times and fades, blend the clips into one value per object and
 * property, write the poses, and last end the Once clips that have run out.
 */
#include "platform/render/Animation.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/render/Renderer.h"
#include "platform/routines/Time.h"
#include "platform/ui/Graphic.h"

// The quoted names are the keys scene data uses for a curve, so changing one changes what scenes
// must write.
ISLE_RECORD(isle::ClipCurve) {
    r.Field("path", &isle::ClipCurve::path);
    r.Field("property", &isle::ClipCurve::property);
    r.Field("curve", &isle::ClipCurve::curve);
}

ISLE_RECORD(isle::AnimationClip) {
    r.Field("name", &isle::AnimationClip::name);
    r.Field("wrapMode", &isle::AnimationClip::wrapMode);
    r.Field("length", &isle::AnimationClip::length);
    r.Field("curves", &isle::AnimationClip::curves);
}

namespace isle {

ISLE_COMPONENT(Animation) {
    c.Field("clip", &Animation::clip);
    c.Field("clips", &Animation::clips);
    c.Field("playAutomatically", &Animation::playAutomatically);
    c.Field("unscaledTime", &Animation::unscaledTime);
    c.Field("wrapMode", &Animation::wrapMode);
    // Play and Stop are overloaded; the casts pick the versions that take no arguments.
    c.Method("Play", static_cast<bool (Animation::*)()>(&Animation::Play));
    c.Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

// ---------------------------------------------------------------------------------------
// Clips and states

const AnimationClip* Animation::GetClip(std::string_view name) const {
    // Of two own clips with the same name the earlier wins. The pointer leads into `clips` or the
    // built-in list, so an own clip's pointer holds only until `clips` is changed.
    for (const AnimationClip& c : clips)
        if (c.name == name) return &c;
    return AnimationClip::BuiltIn(name);
}

void Animation::AddClip(AnimationClip added) {
    // Replacing in place leaves the indices that states keep in clip_ pointing at the same names.
    for (AnimationClip& c : clips)
        if (c.name == added.name) {
            c = std::move(added);
            return;
        }
    clips.push_back(std::move(added));
}

const AnimationClip* Animation::ClipOf(const State& s) const {
    // The index is a shortcut; `clips` may have been edited since, so the name decides.
    if (s.clip_ >= 0 && static_cast<size_t>(s.clip_) < clips.size() &&
        clips[static_cast<size_t>(s.clip_)].name == s.name)
        return &clips[static_cast<size_t>(s.clip_)];
    const auto& builtIns = AnimationClip::BuiltIns();
    // Undoes the numbering made in state(): clip_ -1 gives 0, -3 gives 2. For clip_ >= 0 the cast
    // gives a huge number, which the clip_ < 0 test keeps out.
    size_t b = static_cast<size_t>(-1 - s.clip_);
    if (s.clip_ < 0 && b < builtIns.size() && builtIns[b].name == s.name) return &builtIns[b];
    return GetClip(s.name);
}

// The first mode that is not Default wins: the state's, then the component's, then the clip's,
// then Once. With the component on Loop and the clip on Once, an untouched state loops. The result
// is never Default.
WrapMode Animation::ModeOf(const State& s) const {
    if (s.wrapMode != WrapMode::Default) return s.wrapMode;
    if (wrapMode != WrapMode::Default) return wrapMode;
    const AnimationClip* c = ClipOf(s);
    return c && c->wrapMode != WrapMode::Default ? c->wrapMode : WrapMode::Once;
}

Animation::State* Animation::FindState(std::string_view name) {
    for (State& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

const Animation::State* Animation::FindState(std::string_view name) const {
    for (const State& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

// The returned pointer leads into the states_ vector, so it may become invalid when another clip's
// state is made.
Animation::State* Animation::state(std::string_view name) {
    if (State* s = FindState(name)) return s;
    State s;
    const AnimationClip* c = nullptr;
    for (size_t i = 0; i < clips.size() && !c; ++i)
        if (clips[i].name == name) {
            c = &clips[i];
            s.clip_ = static_cast<int>(i);
        }
    const auto& builtIns = AnimationClip::BuiltIns();
    for (size_t i = 0; i < builtIns.size() && !c; ++i)
        if (builtIns[i].name == name) {
            c = &builtIns[i];
            // Built-in number 0 is stored as -1 and number 1 as -2, which keeps them apart from
            // index 0 and up in `clips`.
            s.clip_ = -1 - static_cast<int>(i);
        }
    if (!c) return nullptr;
    s.name = name;
    // Length and targets are taken once, here. A child added or renamed later is not looked up
    // again for this state.
    s.length_ = c->duration();
    for (const ClipCurve& curve : c->curves) {
        Transform* t = curve.path.empty() ? &transform() : transform().Find(curve.path);
        if (!t)
            Log::Error("Animation on \"" + gameObject().name + "\": clip \"" + s.name +
                       "\" animates \"" + curve.path + "\", which is not a child");
        // A path that was not found still gets a null entry, because Apply pairs targets_[i] with
        // curves[i] by index. The clip's other curves play on.
        s.targets_.emplace_back(t ? &t->gameObject() : nullptr);
    }
    states_.push_back(std::move(s));
    return &states_.back();
}

// ---------------------------------------------------------------------------------------
// Playback control

bool Animation::Play() {
    if (clip.empty()) return false;
    return Play(clip);
}

bool Animation::Play(std::string_view name) {
    // This must come before the loop: making a state can move the whole vector, and the loop
    // compares addresses within it.
    State* s = state(name);
    if (!s) {
        Log::Error("Animation on \"" + gameObject().name + "\": no clip named \"" +
                   std::string(name) + "\"");
        return false;
    }
    for (State& other : states_)
        if (&other != s) {
            other.enabled = false;
            other.time = 0;
            other.weight = 0;
            other.fadeRate_ = 0;
        }
    // A time set by hand on a clip that is not playing is dropped here; to start midway, set the
    // time after Play.
    if (!s->enabled) s->time = 0;
    s->enabled = true;
    s->weight = s->targetWeight_ = 1;
    s->fadeRate_ = 0;
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength) {
    // Zero, negative and NaN lengths all take this path, which also keeps the division by
    // fadeLength below from dividing by zero.
    if (!(fadeLength > 0)) {
        Play(name);
        return;
    }
    State* s = state(name);
    if (!s) {
        Log::Error("Animation on \"" + gameObject().name + "\": no clip named \"" +
                   std::string(name) + "\"");
        return;
    }
    // A clip that is still fading out skips this and turns round from its present weight and time,
    // so the pose does not jump.
    if (!s->enabled) {
        s->time = 0;
        s->weight = 0;
        s->enabled = true;
    }
    // Every weight reaches its target together, fadeLength from now.
    for (State& other : states_) {
        if (!other.enabled) continue;
        other.targetWeight_ = &other == s ? 1.0f : 0.0f;
        // Rates differ so that the fades end together: over 0.5 s, a clip going from 1 to 0 gets 2
        // per second, and one going from 0.6 to 1 gets 0.8. A weight already at its target gets 0,
        // meaning no fade.
        other.fadeRate_ = std::fabs(other.targetWeight_ - other.weight) / fadeLength;
    }
}

void Animation::Stop() {
    for (State& s : states_) {
        s.enabled = false;
        s.time = 0;
        s.weight = 0;
        s.fadeRate_ = 0;
    }
}

void Animation::Stop(std::string_view name) {
    // FindState, unlike state(), makes nothing, so stopping a clip that was never used leaves no
    // state behind.
    if (State* s = FindState(name)) {
        s->enabled = false;
        s->time = 0;
        s->weight = 0;
        s->fadeRate_ = 0;
    }
}

void Animation::Rewind() {
    // Only the time changes: playing clips go on playing, and fades continue from their present
    // weights.
    for (State& s : states_)
        s.time = 0;
}

bool Animation::isPlaying() const {
    for (const State& s : states_)
        if (s.enabled) return true;
    return false;
}

bool Animation::IsPlaying(std::string_view name) const {
    const State* s = FindState(name);
    return s && s->enabled;
}

void Animation::OnEnable() {
    if (playAutomatically && !clip.empty()) Play();
}

// ---------------------------------------------------------------------------------------
// The frame: advance, blend and apply, then end the Once clips that reached their end.

void Animation::Advance(State& s, float dt) {
    if (s.fadeRate_ > 0) {
        s.weight = Mathf::MoveTowards(s.weight, s.targetWeight_, s.fadeRate_ * dt);
        // The exact comparison relies on MoveTowards stopping at the target instead of stepping
        // past it.
        if (s.weight == s.targetWeight_) {
            s.fadeRate_ = 0;
            // A finished fade-out ends the clip, and the return keeps this frame's step from being
            // added to the rewound time. A finished fade-in plays on.
            if (s.targetWeight_ == 0) {
                s.enabled = false;
                s.time = 0;
                return;
            }
        }
    }
    s.time += dt * s.speed;
}

namespace {

float SampleTime(float time, float length, WrapMode mode) {
    // An empty span cannot be looped over, so such a clip always shows its pose at time 0.
    if (length <= 0) return 0;
    switch (mode) {
        case WrapMode::Loop:
            return Mathf::Repeat(time, length);
        case WrapMode::PingPong:
            return Mathf::PingPong(time, length);
        case WrapMode::Default:
        case WrapMode::Once:
        case WrapMode::ClampForever:
            break;
    }
    // Once and ClampForever sample alike; they differ in Update, which ends only the Once clips.
    // The lower bound matters when a negative speed takes the time below 0.
    return Mathf::Clamp(time, 0.0f, length);
}

}  // namespace

// Works in two passes. The first sums value times weight per object and property; the second
// divides by the summed weight and writes the result.
void Animation::Apply() {
    blend_.clear();
    for (const State& s : states_) {
        // Skipping zero weights also ensures that no entry in blend_ has a zero sum to divide by.
        if (!s.enabled || !(s.weight > 0)) continue;
        const AnimationClip* c = ClipOf(s);
        if (!c) continue;
        float t = SampleTime(s.time, s.length_, ModeOf(s));
        // The second bound covers a clip that has gained curves since its targets were resolved.
        for (size_t i = 0; i < c->curves.size() && i < s.targets_.size(); ++i) {
            GameObject* target = s.targets_[i].get();
            if (!target) continue;
            AnimatedProperty prop = c->curves[i].property;
            float v = c->curves[i].curve.Evaluate(t);
            Blend* b = nullptr;
            for (Blend& e : blend_)
                if (e.target == target && e.property == prop) b = &e;
            if (!b) b = &blend_.emplace_back(Blend{target, prop, 0, 0});
            // Values 2 at weight 0.75 and 6 at weight 0.25 sum to 3 over 1, giving 3. A lone clip
            // at weight 0.2 still shows its full value, since the weight cancels out.
            b->sum += v * s.weight;
            b->weight += s.weight;
        }
    }

    // Write each object's transform parts once, touching only the animated components.
    for (size_t i = 0; i < blend_.size(); ++i) {
        GameObject* target = blend_[i].target;
        if (!target) continue;
        Transform& tf = target->transform();
        // The angles are read once, the animated axes replaced, and the rotation written back once
        // after the loop, so the other axes keep their angles.
        Vector3 euler = tf.localEulerAngles();
        bool rotated = false;
        Color* tint = nullptr;  // the target's Renderer colour, else its UI Graphic's
        for (size_t j = i; j < blend_.size(); ++j) {
            Blend& b = blend_[j];
            if (b.target != target) continue;
            // Clearing the target makes the outer loop pass over entries already written for this
            // object.
            b.target = nullptr;  // done
            float v = b.sum / b.weight;
            switch (b.property) {
                case AnimatedProperty::PositionX:
                    tf.localPosition.x = v;
                    break;
                case AnimatedProperty::PositionY:
                    tf.localPosition.y = v;
                    break;
                case AnimatedProperty::PositionZ:
                    tf.localPosition.z = v;
                    break;
                case AnimatedProperty::ScaleX:
                    tf.localScale.x = v;
                    break;
                case AnimatedProperty::ScaleY:
                    tf.localScale.y = v;
                    break;
                case AnimatedProperty::ScaleZ:
                    tf.localScale.z = v;
                    break;
                case AnimatedProperty::Scale:
                    // Scale and ScaleX are separate entries and are not averaged; if both drive an
                    // object, the later one in blend_ wins on x.
                    tf.localScale = {v, v, v};
                    break;
                case AnimatedProperty::RotationX:
                    euler.x = v, rotated = true;
                    break;
                case AnimatedProperty::RotationY:
                    euler.y = v, rotated = true;
                    break;
                case AnimatedProperty::RotationZ:
                    euler.z = v, rotated = true;
                    break;
                case AnimatedProperty::ColorR:
                case AnimatedProperty::ColorG:
                case AnimatedProperty::ColorB:
                case AnimatedProperty::ColorA:
                    // Looked up at the first colour entry, so objects without colour curves cost
                    // no component search. With neither component the colour is dropped.
                    if (!tint) {
                        if (auto* r = target->GetComponent<Renderer>())
                            tint = &r->color;
                        else if (auto* g = target->GetComponent<Graphic>())
                            tint = &g->color;
                    }
                    if (!tint) break;
                    if (b.property == AnimatedProperty::ColorR) tint->r = v;
                    if (b.property == AnimatedProperty::ColorG) tint->g = v;
                    if (b.property == AnimatedProperty::ColorB) tint->b = v;
                    if (b.property == AnimatedProperty::ColorA) tint->a = v;
                    break;
            }
        }
        // Without a rotation curve the quaternion is left alone, not rebuilt from Euler angles.
        if (rotated) tf.localRotation = Quaternion::Euler(euler);
    }
}

void Animation::Sample() {
    // Times do not move and no Once clip is ended, so calling this repeatedly changes nothing in
    // the states.
    Apply();
}

void Animation::Update() {
    if (!isPlaying()) return;
    float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // With scaled time stopped this returns before Apply, so no pose is written during a pause.
    if (!(dt > 0)) return;
    for (State& s : states_)
        Advance(s, dt);
    // Poses are for the eye: unseen, the clips keep their times and end as they would.
    if (Engine::presentationShown()) Apply();
    // Ending comes after Apply so that the last frame is shown. A 0.1 s clip stepping from 0.09 to
    // 0.11 is sampled at 0.1, then stopped.
    for (State& s : states_)
        if (s.enabled && ModeOf(s) == WrapMode::Once && s.time >= s.length_) {
            s.enabled = false;
            s.time = 0;
            s.weight = 0;
            s.fadeRate_ = 0;
        }
}

}  // namespace isle
