#pragma once
// The engine's mixer played through an SDL2 audio device: the device's thread calls
// AudioSystem::Mix for every buffer, so music and effects move on in real time while the device
// pulls. Without a device (none found, or a machine without sound) the game runs silent and the
// engine advances the voices itself. Open after the engine, close before it.

#include <SDL.h>

#include <string>

namespace isle {

class AudioSystem;

class AudioOutput {
  public:
    explicit AudioOutput(AudioSystem& mixer);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool isOpen() const { return device_ != 0; }
    int rate() const { return rate_; }
    const std::string& driver() const { return driver_; }

  private:
    static void Callback(void* self, Uint8* stream, int bytes);

    AudioSystem& mixer_;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    std::string driver_;
};

}  // namespace isle
