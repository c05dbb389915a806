#pragma once
// A component that plays clips through the engine's AudioSystem: one main voice for `clip`
// (Play, Pause, UnPause, Stop) and any number of overlapping one-shots. Volume, pitch, mute
// and loop apply to the voices already playing as well as to later ones (they are pushed to
// the mixer once per frame, in the late per-frame calls, when they change).
//
// Disabling the component or deactivating its object stops everything it plays; enabling it
// with playOnAwake starts `clip` again. One-shots follow the source's pause and stop too.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Component.h"

namespace isle {

class AudioSource : public Component {
  public:
    std::string clip;          // name of a clip in the audio library; empty: nothing to play
    float volume = 1;          // 0..1
    float pitch = 1;           // playback speed and pitch, 0..4
    bool loop = false;         // the main voice starts over at its end
    bool playOnAwake = false;  // Play() each time the source becomes enabled
    bool mute = false;         // plays on, silently

    // Starts `clip` from its beginning (restarting it if it plays); a paused source resumes.
    void Play();
    // Plays a clip once over whatever else plays, at volume × volumeScale.
    void PlayOneShot(std::string_view clipName, float volumeScale = 1);
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
    void Pause();
    void UnPause();
    void Stop();
    // Whether the main voice or any one-shot is playing (a paused source is not).
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

  private:
    struct OneShot {
        AudioSystem::VoiceId id;
        float scale;
    };
    struct Applied {
        float volume = 1, pitch = 1;
        bool mute = false, loop = false;
        bool operator==(const Applied&) const = default;
    };

    static AudioSystem* audio();
    Applied Wanted() const { return {volume, pitch, mute, loop}; }
    float GainFor(float scale) const { return mute ? 0.0f : volume * scale; }
    void PushSettings(AudioSystem& a);
    void ForgetEnded(const AudioSystem& a);

    AudioSystem::VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
    Applied applied_;
};

}  // namespace isle
