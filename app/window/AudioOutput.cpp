#include "app/window/AudioOutput.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"

namespace isle {

AudioOutput::AudioOutput(AudioSystem& mixer) : mixer_(mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("isle: no sound (") + SDL_GetError() + "); playing silent");
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = AudioClip::SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 23 ms: short enough for taps, long enough not to starve
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        Log::Info(std::string("isle: no sound device (") + SDL_GetError() + "); playing silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    rate_ = have.freq;
    if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
    mixer_.SetOutputRate(rate_);
    mixer_.SetDevicePulls(true);
    SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    mixer_.SetDevicePulls(false);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Callback(void* self, Uint8* stream, int bytes) {
    auto* out = static_cast<AudioOutput*>(self);
    out->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace isle
