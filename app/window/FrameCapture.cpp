#include "app/window/FrameCapture.h"

#include <SDL_image.h>

#include <cstdio>

#include "platform/base/WorkerThread.h"

namespace isle {

namespace {
constexpr size_t kMaxQueued = 6;
}

FrameCapture::~FrameCapture() {
    std::string ignored;
    Finish(ignored);
    if (writer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        writer_.join();
    }
    for (Job& j : jobs_)
        SDL_FreeSurface(j.picture);
}

SDL_Surface* FrameCapture::Read(std::string& error) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        error = std::string("cannot make a picture of ") + std::to_string(w) + "x" +
                std::to_string(h) + ": " + SDL_GetError();
        return nullptr;
    }
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) != 0) {
        error = std::string("cannot read the window's pixels: ") + SDL_GetError();
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool FrameCapture::Write(const std::filesystem::path& file, SDL_Surface* picture,
                         std::string& error) {
    std::string ext = file.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int rc = ext == ".bmp" ? SDL_SaveBMP(picture, file.string().c_str())
                           : IMG_SavePNG(picture, file.string().c_str());
    if (rc != 0) {
        error = "cannot write " + file.string() + ": " + SDL_GetError();
        return false;
    }
    return true;
}

bool FrameCapture::SaveNow(const std::filesystem::path& file, std::string& error) {
    SDL_Surface* s = Read(error);
    if (!s) return false;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    bool ok = Write(file, s, error);
    SDL_FreeSurface(s);
    return ok;
}

bool FrameCapture::Record(const std::filesystem::path& dir, uint64_t index, std::string& error) {
    {
        std::lock_guard lock(mutex_);
        if (!writeError_.empty()) {
            error = writeError_;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) {
        error = "cannot make the folder " + dir.string() + " for the recording";
        return false;
    }
    SDL_Surface* s = Read(error);
    if (!s) return false;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(index));
    if constexpr (!kHasThreads) {
        bool ok = Write(dir / name, s, error);
        SDL_FreeSurface(s);
        return ok;
    }
    if (!writer_.joinable()) writer_ = std::thread([this] { WriterLoop(); });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return jobs_.size() < kMaxQueued; });
    jobs_.push_back({dir / name, s});
    changed_.notify_all();
    return true;
}

bool FrameCapture::Finish(std::string& error) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return jobs_.empty() && !busy_; });
    if (!writeError_.empty()) {
        error = writeError_;
        return false;
    }
    return true;
}

void FrameCapture::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // asked to stop
        Job job = jobs_.front();
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        std::string error;
        bool ok = Write(job.file, job.picture, error);
        SDL_FreeSurface(job.picture);
        lock.lock();
        busy_ = false;
        if (!ok && writeError_.empty()) writeError_ = error;
        changed_.notify_all();
    }
}

}  // namespace isle
