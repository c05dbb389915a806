#pragma once
// Saves the drawn picture: one screenshot (PNG, or BMP when the name ends in .bmp), or every
// frame of a recording as DIR/frame_000001.png ... Pixels are read from the renderer after
// drawing and before presenting; recordings are written by a thread of their own so that
// drawing goes on (at most a few frames wait in line; beyond that the frame loop waits). A build
// without threads writes each frame as it comes.

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace isle {

class FrameCapture {
  public:
    explicit FrameCapture(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    // Saves the picture now; false with a message naming the file when it cannot.
    bool SaveNow(const std::filesystem::path& file, std::string& error);
    // Queues the picture as frame `index` of the recording in `dir` (made when missing).
    bool Record(const std::filesystem::path& dir, uint64_t index, std::string& error);
    // Waits until every queued frame is written; false if one could not be.
    bool Finish(std::string& error);

  private:
    struct Job {
        std::filesystem::path file;
        SDL_Surface* picture;
    };
    SDL_Surface* Read(std::string& error) const;
    static bool Write(const std::filesystem::path& file, SDL_Surface* picture, std::string& error);
    void WriterLoop();

    SDL_Renderer* renderer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::string writeError_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread writer_;
};

}  // namespace isle
