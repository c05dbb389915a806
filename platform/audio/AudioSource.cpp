/*
 * Controls voices in the engine's mixer for one component, keeping just their ids while the mixer
 * owns the voices. Play and PlayOneShot start a voice and store its id; pausing, resuming and
 * stopping go out to the stored ids. LateUpdate drops the ids of ended voices, then compares the
 * public fields with applied_ and pushes them if they differ. With no current engine nothing
 * reaches the mixer, though Stop still forgets its ids.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(AudioSource) {
    c.Field("clip", &AudioSource::clip);
    c.Field("volume", &AudioSource::volume);
    c.Field("pitch", &AudioSource::pitch);
    c.Field("loop", &AudioSource::loop);
    c.Field("playOnAwake", &AudioSource::playOnAwake);
    c.Field("mute", &AudioSource::mute);
    c.Method("Play", &AudioSource::Play);
    c.Method("Pause", &AudioSource::Pause);
    c.Method("UnPause", &AudioSource::UnPause);
    c.Method("Stop", &AudioSource::Stop);
}

AudioSystem* AudioSource::audio() {
    Engine* engine = Engine::currentOrNull();
    return engine ? &engine->audio() : nullptr;
}

void AudioSource::Play() {
    AudioSystem* a = audio();
    if (!a) return;
    PushSettings(*a);
    // UnPause resumes paused one-shots as well, and the paused voice keeps its old clip even if
    // `clip` has been renamed since.
    if (a->State(main_) == AudioSystem::VoiceState::Paused) {
        UnPause();
        return;
    }
    a->Stop(main_);
    main_ = 0;
    if (clip.empty()) return;
    main_ = a->Play(a->FindClip(clip), {.volume = GainFor(1), .pitch = pitch, .loop = loop});
}

void AudioSource::PlayOneShot(std::string_view clipName, float volumeScale) {
    AudioSystem* a = audio();
    if (!a || clipName.empty()) return;
    PlayOneShot(a->FindClip(clipName), volumeScale);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    AudioSystem* a = audio();
    if (!a || !oneShot) return;
    PushSettings(*a);
    ForgetEnded(*a);
    AudioSystem::VoiceId id =
        a->Play(std::move(oneShot), {.volume = GainFor(volumeScale), .pitch = pitch});
    // The scale is kept so a later volume change can be combined with it: at scale 0.5, raising
    // volume from 0.5 to 1 moves the gain from 0.25 to 0.5.
    if (id) oneShots_.push_back({id, volumeScale});
}

void AudioSource::Pause() {
    AudioSystem* a = audio();
    if (!a) return;
    a->Pause(main_);
    for (const OneShot& s : oneShots_)
        a->Pause(s.id);
}

void AudioSource::UnPause() {
    AudioSystem* a = audio();
    if (!a) return;
    // Pushed before resuming, so fields changed during the pause apply from the first sample
    // heard.
    PushSettings(*a);
    a->Resume(main_);
    for (const OneShot& s : oneShots_)
        a->Resume(s.id);
}

void AudioSource::Stop() {
    AudioSystem* a = audio();
    if (a) {
        a->Stop(main_);
        for (const OneShot& s : oneShots_)
            a->Stop(s.id);
    }
    main_ = 0;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    AudioSystem* a = audio();
    if (!a) return false;
    if (a->IsPlaying(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const OneShot& s) { return a->IsPlaying(s.id); });
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::LateUpdate() {
    // An idle source skips the comparison, so applied_ may go stale; the next Play or PlayOneShot
    // renews it through PushSettings.
    if (main_ == 0 && oneShots_.empty()) return;
    AudioSystem* a = audio();
    if (!a) return;
    ForgetEnded(*a);
    if (Wanted() != applied_) PushSettings(*a);
}

void AudioSource::PushSettings(AudioSystem& a) {
    applied_ = Wanted();
    if (main_) {
        a.SetVolume(main_, GainFor(1));
        a.SetPitch(main_, pitch);
        a.SetLoop(main_, loop);
    }
    for (const OneShot& s : oneShots_) {
        a.SetVolume(s.id, GainFor(s.scale));
        a.SetPitch(s.id, pitch);
    }
}

// Paused voices keep their ids. A voice told to stop already reads as Stopped, so its id may go
// while the mixer is still fading it.
void AudioSource::ForgetEnded(const AudioSystem& a) {
    std::erase_if(oneShots_, [&](const OneShot& s) {
        return a.State(s.id) == AudioSystem::VoiceState::Stopped;
    });
    if (main_ && a.State(main_) == AudioSystem::VoiceState::Stopped) main_ = 0;
}

}  // namespace isle
