#pragma once
// Legacy clip playback: plays clips by name on this object (and children by path), sampling
// them each Update on scaled time (real time with `unscaledTime`, for menus that animate while
// the game is paused). Clips are looked up in `clips` first, then among the built-in clips.
//
// Play(name) stops the other clips; a clip already playing keeps its time (it does not rewind).
// A Once clip samples its last frame, then stops (the object keeps that pose); ClampForever
// holds its last frame and stays playing; Loop and PingPong run until stopped. Stop rewinds.
// CrossFade fades the named clip in and every other clip out over `fadeLength`; where two clips
// animate the same property the result is their weighted mean. Disabling the component stops
// sampling but keeps the clips' places; enabling it with `playAutomatically` plays `clip`.
// With the engine's presentation off the clips advance, fade and end as ever but write no pose
// (Sample still does).

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/AnimationClip.h"

namespace isle {

class Animation : public Component {
  public:
    // One clip's playback on this component.
    struct State {
        std::string name;
        float time = 0;                         // seconds into the clip
        float speed = 1;                        // playback rate
        float weight = 0;                       // blend weight now, 0..1
        bool enabled = false;                   // playing
        WrapMode wrapMode = WrapMode::Default;  // Default: the clip's own
        float length() const { return length_; }
        float normalizedTime() const { return length_ > 0 ? time / length_ : 1.0f; }

      private:
        friend class Animation;
        int clip_ = 0;  // >= 0: index into `clips`; < 0: built-in number -1 - i
        float length_ = 0;
        float targetWeight_ = 1;
        float fadeRate_ = 0;                    // weight per second toward the target; 0: none
        std::vector<Ref<GameObject>> targets_;  // per curve, resolved when the state is made
    };

    static constexpr float kDefaultFadeLength = 0.3f;

    std::string clip;                  // the default clip, played by Play()
    std::vector<AnimationClip> clips;  // clips of this object (found before the built-in ones)
    bool playAutomatically = true;     // play `clip` each time the component is enabled
    bool unscaledTime = false;
    WrapMode wrapMode = WrapMode::Default;  // overrides the clips' own unless Default

    // Plays the default clip; false when there is none.
    bool Play();
    // Plays a clip by name, stopping the others; false (and a log line) for an unknown name.
    bool Play(std::string_view name);
    void CrossFade(std::string_view name, float fadeLength = kDefaultFadeLength);
    void Stop();  // every clip, rewound
    void Stop(std::string_view name);
    void Rewind();  // every clip back to time 0, playing or not
    void Sample();  // applies the playing clips at their current times now

    bool isPlaying() const;  // any clip
    bool IsPlaying(std::string_view name) const;
    const AnimationClip* GetClip(std::string_view name) const;
    void AddClip(AnimationClip clip);  // replaces a clip of the same name
    int GetClipCount() const { return static_cast<int>(clips.size()); }
    // The playback of a clip (made on first use), or nullptr when no clip has that name.
    State* state(std::string_view name);
    const std::vector<State>& states() const { return states_; }

    void OnEnable() override;
    void Update() override;

  private:
    State* FindState(std::string_view name);
    const State* FindState(std::string_view name) const;
    const AnimationClip* ClipOf(const State& s) const;
    WrapMode ModeOf(const State& s) const;
    void Advance(State& s, float dt);
    void Apply();

    struct Blend {  // one animated property of one object, summed over the playing clips
        GameObject* target;
        AnimatedProperty property;
        float sum;
        float weight;
    };
    std::vector<State> states_;
    std::vector<Blend> blend_;  // reused by Apply
};

}  // namespace isle
