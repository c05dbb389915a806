#include "app/window/AudioOutput.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"

namespace isle {

namespace {

// ALSA's error hook has a C variadic signature; a handler that ignores its arguments does.
extern "C" void IgnoreAlsaLine(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void AudioOutput::QuietSoundLibrary() {
#ifndef __EMSCRIPTEN__  // the browser has no ALSA, and no dlopen to look for it with
    // SDL loads ALSA itself (by the same soname) when it probes for a device; setting the
    // hook on our handle of that library silences what SDL's probe makes ALSA write.
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (set) set(&IgnoreAlsaLine);
        return set != nullptr;  // the handle stays open: SDL's later dlopen shares it
    }();
    (void)done;
#endif
}

AudioOutput::AudioOutput(AudioSystem& mixer) : mixer_(mixer) {
    opener_ = WorkerThread([this] { Open(); });
}

void AudioOutput::Open() {
    // Clips first, so none is built on the frame loop once the game asks for it.
    mixer_.PrepareClips();
    QuietSoundLibrary();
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
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        Log::Info(std::string("isle: no sound device (") + SDL_GetError() + "); playing silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    rate_ = have.freq;
    {
        std::lock_guard lock(driverMutex_);
        if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
    }
    mixer_.SetOutputRate(have.freq);
    mixer_.SetDevicePulls(true);
    device_ = device;
    SDL_PauseAudioDevice(device, 0);
}

void AudioOutput::WaitOpened() {
    opener_.join();
}

std::string AudioOutput::driver() const {
    std::lock_guard lock(driverMutex_);
    return driver_;
}

AudioOutput::~AudioOutput() {
    WaitOpened();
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
