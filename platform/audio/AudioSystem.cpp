/*
 * Mixes playing clips into stereo output and keeps the clip library they come from. Play appends a
 * voice and hands back an id; later calls find the voice by that id and just set fields, which the
 * next Mix or Advance acts on. Both of those move positions through AdvanceVoice, mark ended
 * voices by clearing their clip, and erase them afterwards. Public calls that touch this state
 * take mutex_, which is not recursive, so code holding it must use the Locked helpers instead of
 * calling back into the public ones.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/SoundSynth.h"
#include "platform/base/Log.h"

namespace isle {

namespace {

constexpr float kFadeSeconds = 0.005f;  // pause and stop ramps; long enough to avoid a click
constexpr size_t kPlayedKept = 1024;

// std::clamp would let NaN through, and a NaN position would ruin the sample index in Mix. A
// non-finite pitch becomes normal speed, a non-finite volume silence.
float SanePitch(float pitch) {
    return std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 4.0f) : 1.0f;
}
float SaneVolume(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

// Synthesised clips are made on first use (FindClip), so start-up does not wait for them.
AudioSystem::AudioSystem(int outputRate) : outputRate_(std::max(outputRate, 1)) {}

void AudioSystem::AddClip(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    std::lock_guard lock(mutex_);
    // Copied first, because the next line moves the clip away.
    std::string name = clip->name();
    clips_[name] = std::move(clip);
}

std::shared_ptr<const AudioClip> AudioSystem::FindClip(std::string_view name) {
    bool synthesis;
    {
        std::lock_guard lock(mutex_);
        if (auto it = clips_.find(name); it != clips_.end()) return it->second;
        synthesis = synthesis_;
    }
    // Synthesised clips are made on first use, outside the lock: the mixer must not wait.
    if (auto clip = synthesis ? SoundSynth::Find(name) : SoundSynth::Silent(name)) {
        std::lock_guard lock(mutex_);
        // If a clip of this name was added while the lock was released, emplace keeps that one and
        // drops the new one, so callers share the library's entry.
        return clips_.emplace(std::string(name), std::move(clip)).first->second;
    }
    {
        std::lock_guard lock(mutex_);
        // The insertion succeeds just once per name, which limits the log to one line; a clip
        // added later is still found, since clips_ is searched first.
        if (!reportedMissing_.emplace(name).second) return nullptr;
    }
    Log::Error("audio: no clip named \"" + std::string(name) + "\"; it plays as silence");
    return nullptr;
}

void AudioSystem::SetSynthesis(bool on) {
    std::lock_guard lock(mutex_);
    synthesis_ = on;
}

// The returned pointers can be dropped because FindClip stores each clip in the library.
void AudioSystem::PrepareClips() {
    for (std::string_view name : SoundSynth::Names())
        FindClip(name);
}

AudioSystem::VoiceId AudioSystem::Play(std::shared_ptr<const AudioClip> clip, VoiceParams params) {
    // An empty clip must not become a voice: Mix would read past its samples and a loop would take
    // fmod by zero.
    if (!clip || clip->sampleCount() == 0) return 0;
    std::lock_guard lock(mutex_);
    Voice v;
    v.id = nextId_++;
    v.volume = SaneVolume(params.volume);
    v.pitch = SanePitch(params.pitch);
    v.loop = params.loop;
    v.paused = params.paused;
    // A voice starting paused begins at zero fade, so Resume ramps it in; others start at full
    // gain.
    v.fade = params.paused ? 0.0f : 1.0f;
    // Trimming half at a time, 512 of 1024 records, spares shifting the whole list on each further
    // Play.
    if (played_.size() >= kPlayedKept)
        played_.erase(played_.begin(), played_.begin() + kPlayedKept / 2);
    played_.push_back({clip->name(), v.volume, v.pitch, v.loop, playedSeconds_});
    v.clip = std::move(clip);
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

// The caller must hold mutex_, and the pointer is good only until voices_ changes. Voices being
// stopped are skipped, so a late Resume or SetVolume cannot affect one that is fading out.
AudioSystem::Voice* AudioSystem::FindLocked(VoiceId id) {
    if (id == 0) return nullptr;
    for (Voice& v : voices_)
        if (v.id == id && !v.stopping) return &v;
    return nullptr;
}

const AudioSystem::Voice* AudioSystem::FindLocked(VoiceId id) const {
    return const_cast<AudioSystem*>(this)->FindLocked(id);
}

void AudioSystem::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = FindLocked(id)) v->stopping = true;
}

void AudioSystem::Pause(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = FindLocked(id)) v->paused = true;
}

void AudioSystem::Resume(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = FindLocked(id)) v->paused = false;
}

void AudioSystem::SetVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = FindLocked(id)) v->volume = SaneVolume(volume);
}

void AudioSystem::SetPitch(VoiceId id, float pitch) {
    std::lock_guard lock(mutex_);
    if (Voice* v = FindLocked(id)) v->pitch = SanePitch(pitch);
}

void AudioSystem::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = FindLocked(id)) v->loop = loop;
}

AudioSystem::VoiceState AudioSystem::State(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = FindLocked(id);
    if (!v) return VoiceState::Stopped;
    return v->paused ? VoiceState::Paused : VoiceState::Playing;
}

void AudioSystem::StopAll() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        v.stopping = true;
}

int AudioSystem::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.stopping; }));
}

void AudioSystem::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = SaneVolume(volume);
}

float AudioSystem::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

// Converts output frames to clip samples: at pitch 2 and 48000 Hz output, one frame moves 2 ×
// 44100 / 48000 = 1.8375 samples. A true result promises that position is below the clip's length,
// which Mix relies on when indexing.
bool AudioSystem::AdvanceVoice(Voice& v, double frames) const {
    double length = v.clip->sampleCount();
    v.position += frames * v.pitch * AudioClip::SampleRate / outputRate_;
    if (v.position < length) return true;
    if (!v.loop) return false;
    // One step may span several passes, so the remainder is taken: position 250 in a 100-sample
    // loop becomes 50.
    v.position = std::fmod(v.position, length);
    return true;
}

void AudioSystem::RemoveFinishedLocked() {
    // Erasing never allocates, so this is safe on the audio thread.
    std::erase_if(voices_, [](const Voice& v) { return v.clip == nullptr; });
}

void AudioSystem::Mix(float* stereoOut, int frames) {
    if (frames <= 0) return;
    std::fill(stereoOut, stereoOut + 2 * static_cast<size_t>(frames), 0.0f);
    std::lock_guard lock(mutex_);
    // At 44100 Hz the ramp spans 0.005 × 44100 = 220.5 samples, so a full fade is done after about
    // 221.
    const float fadeStep = 1.0f / (kFadeSeconds * static_cast<float>(outputRate_));
    for (Voice& v : voices_) {
        const std::vector<float>& s = v.clip->samples();
        const int count = v.clip->sampleCount();
        // A silent clip has a length but an empty sample vector; zero gain skips the reads below
        // while the voice still advances.
        const float gain = v.clip->silent() ? 0.0f : v.volume * master_;
        bool alive = true;
        for (int i = 0; i < frames && alive; ++i) {
            bool silencing = v.paused || v.stopping;
            // The fade moves before it is tested, so a resumed voice is already above zero and
            // goes on playing.
            v.fade =
                silencing ? std::max(0.0f, v.fade - fadeStep) : std::min(1.0f, v.fade + fadeStep);
            if (v.fade == 0.0f) {
                // Fully faded: a stopped voice ends, a paused one holds its place.
                if (v.stopping) alive = false;
                if (silencing) break;
            }
            // Linear interpolation between neighbouring samples (pitch and rate changes).
            auto index = static_cast<int>(v.position);
            float frac = static_cast<float>(v.position - index);
            float sample = 0.0f;
            if (gain > 0.0f) {
                float a = s[static_cast<size_t>(index)];
                // The last sample needs a neighbour too: at position 99.5 of 100, a loop blends
                // sample 99 with sample 0, while a one-shot blends toward silence.
                float b = index + 1 < count ? s[static_cast<size_t>(index) + 1]
                          : v.loop          ? s[0]
                                            : 0.0f;
                sample = (a + (b - a) * frac) * gain * v.fade;
            }
            stereoOut[2 * i] += sample;
            stereoOut[2 * i + 1] += sample;
            alive = AdvanceVoice(v, 1.0);
        }
        // Only marked here, since erasing inside the loop would invalidate its iterators.
        if (!alive) v.clip = nullptr;
    }
    RemoveFinishedLocked();
    // Clamped after summing, because several voices together can exceed full scale.
    for (int i = 0; i < 2 * frames; ++i)
        stereoOut[i] = std::clamp(stereoOut[i], -1.0f, 1.0f);
    playedSeconds_ += static_cast<double>(frames) / outputRate_;
}

void AudioSystem::Advance(float seconds) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative times.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    std::lock_guard lock(mutex_);
    if (devicePulls_) return;
    double frames = static_cast<double>(seconds) * outputRate_;
    for (Voice& v : voices_) {
        // With no output there is no click to avoid, so stopped voices go at once and the fade
        // jumps to its end value.
        if (v.stopping) {
            v.clip = nullptr;
            continue;
        }
        v.fade = v.paused ? 0.0f : 1.0f;
        if (v.paused) continue;
        if (!AdvanceVoice(v, frames)) v.clip = nullptr;
    }
    RemoveFinishedLocked();
    playedSeconds_ += seconds;
}

void AudioSystem::SetDevicePulls(bool pulls) {
    std::lock_guard lock(mutex_);
    devicePulls_ = pulls;
}

void AudioSystem::SetOutputRate(int rate) {
    std::lock_guard lock(mutex_);
    // Kept at 1 or more because AdvanceVoice, Mix and the fade step divide by it.
    outputRate_ = std::max(rate, 1);
}

int AudioSystem::outputRate() const {
    std::lock_guard lock(mutex_);
    return outputRate_;
}

std::vector<AudioSystem::PlayRecord> AudioSystem::played() const {
    std::lock_guard lock(mutex_);
    return played_;
}

void AudioSystem::ClearPlayed() {
    std::lock_guard lock(mutex_);
    played_.clear();
}

}  // namespace isle
