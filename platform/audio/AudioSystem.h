#pragma once
// The mixer: voices playing clips, mixed to interleaved stereo float by Mix().
//
// Threads: Play, Stop and the other voice calls come from the frame loop; Mix may run on an
// audio device's thread at the same time. One mutex guards the voices; it is held for one
// Mix call or one voice call, never across a frame. Mix allocates nothing, and frees only a
// clip played from outside the library whose last voice ends.
//
// Who advances the voices:
//   - with a device (the window program opens one and calls Mix from its callback), the
//     device's pulls do, and the program calls SetDevicePulls(true) once it is open;
//   - headless, nothing pulls, so the engine must call Advance(unscaledDeltaTime) once per
//     frame. Voices then move on in real time without producing samples, and "is playing"
//     turns false when a one-shot has run its length. Advance does nothing while a device
//     pulls, so the engine can call it every frame regardless.
// Audio runs on real time: the global time scale does not slow or pause it.
//
// Clips are found by name: those added with AddClip first, then the synthesised ones (built
// on their first use; SoundSynth.h). The window program may call PrepareClips() at start-up
// so no clip is built during play.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace isle {

class AudioSystem {
  public:
    using VoiceId = uint64_t;  // 0 is none; ids are never reused

    enum class VoiceState { Stopped, Playing, Paused };

    struct VoiceParams {
        float volume = 1;  // linear gain, 0..1 (higher values are held at 1)
        float pitch = 1;   // playback speed and pitch factor, 0..4 (0 holds the voice still)
        bool loop = false;
        bool paused = false;  // starts paused
    };

    // One call to Play, for tests and the headless report.
    struct PlayRecord {
        std::string clip;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        double time = 0;  // seconds of audio played by the system when it started
    };

    explicit AudioSystem(int outputRate = AudioClip::SampleRate);
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Clip library. Adding a clip under a name already there replaces it for later plays.
    void AddClip(std::shared_ptr<const AudioClip> clip);
    // The clip of that name; nullptr (and one error line per unknown name) when absent.
    // Frame-loop thread.
    std::shared_ptr<const AudioClip> FindClip(std::string_view name);
    // Builds every synthesised clip now (a few tens of milliseconds), so none is built mid-game.
    void PrepareClips();
    // Off: synthesised clips are found as silent clips of their length (nobody listens, as in
    // a headless run), so no sample is made. Set before the first clip is found.
    void SetSynthesis(bool on);

    // Starts a voice; 0 when the clip is null or empty.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, VoiceParams params);
    VoiceId Play(std::shared_ptr<const AudioClip> clip) {
        return Play(std::move(clip), VoiceParams{});
    }
    void Stop(VoiceId id);
    void Pause(VoiceId id);
    void Resume(VoiceId id);
    void SetVolume(VoiceId id, float volume);
    void SetPitch(VoiceId id, float pitch);
    void SetLoop(VoiceId id, bool loop);
    VoiceState State(VoiceId id) const;
    bool IsPlaying(VoiceId id) const { return State(id) == VoiceState::Playing; }
    void StopAll();
    int voiceCount() const;  // voices playing or paused

    // Scales everything; 0..1.
    void SetMasterVolume(float volume);
    float masterVolume() const;

    // Fills `stereoOut` with `frames` interleaved left/right samples in [-1, 1] and moves the
    // voices on by that much. Safe to call from the audio device's thread.
    void Mix(float* stereoOut, int frames);
    // Moves the voices on by `seconds` of real time without output, when no device pulls.
    void Advance(float seconds);
    void SetDevicePulls(bool pulls);
    // The device's sample rate; clips are resampled to it. Set before the device starts.
    void SetOutputRate(int rate);
    int outputRate() const;

    // Every Play since the last ClearPlayed, oldest first (the latest 1024 are kept).
    std::vector<PlayRecord> played() const;
    void ClearPlayed();

  private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in clip samples
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool paused = false;
        bool stopping = false;  // fading out, then removed; already reads as stopped
        float fade = 1;         // declick gain, ramps toward 0 when paused or stopping
    };

    Voice* FindLocked(VoiceId id);
    const Voice* FindLocked(VoiceId id) const;
    // Moves one voice on by `frames` output frames; false once a one-shot has ended.
    bool AdvanceVoice(Voice& v, double frames) const;
    void RemoveFinishedLocked();

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
    std::set<std::string, std::less<>> reportedMissing_;
    std::vector<PlayRecord> played_;
    VoiceId nextId_ = 1;
    int outputRate_;
    float master_ = 1;
    bool devicePulls_ = false;
    bool synthesis_ = true;
    double playedSeconds_ = 0;
};

}  // namespace isle
