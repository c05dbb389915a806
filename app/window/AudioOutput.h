#pragma once
// The engine's mixer played through an SDL2 audio device: the device's thread calls
// AudioSystem::Mix for every buffer, so music and effects move on in real time while the device
// pulls. Without a device (none found, or a machine without sound) the game runs silent and the
// engine advances the voices itself. Open after the engine, close before it.
//
// The device is opened on a thread of its own, after the synthesised clips are built there: a
// machine without sound spends a tenth of a second finding that out (SDL's device watcher
// sleeps that long before it can be stopped), and the first frame waits for neither. Until the
// device runs the engine advances the voices, so nothing played early is lost in time. The sound
// library's own complaints (ALSA's "cannot find card" lines) are kept off standard error; the
// one line the game writes says what happened. A build without threads (the browser, which
// must open its sound on the page's thread anyway) opens it in the constructor.

#include <SDL.h>

#include <atomic>
#include <mutex>
#include <string>

#include "platform/base/WorkerThread.h"

namespace isle {

class AudioSystem;

class AudioOutput {
  public:
    explicit AudioOutput(AudioSystem& mixer);
    ~AudioOutput();  // waits for the opening thread, then closes the device
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Blocks until the opening thread is done (tests and tools; the game never waits).
    void WaitOpened();
    bool isOpen() const { return device_.load() != 0; }
    int rate() const { return rate_.load(); }
    std::string driver() const;

    // Sends the sound library's own error lines nowhere (ALSA writes them to standard error
    // by itself). Safe to call more than once; nothing happens where ALSA is not installed.
    static void QuietSoundLibrary();

  private:
    static void Callback(void* self, Uint8* stream, int bytes);
    void Open();  // on opener_

    AudioSystem& mixer_;
    std::atomic<SDL_AudioDeviceID> device_{0};
    std::atomic<int> rate_{0};
    mutable std::mutex driverMutex_;
    std::string driver_;
    WorkerThread opener_;
};

}  // namespace isle
