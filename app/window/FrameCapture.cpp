/*
 * Takes the renderer's current pixels and gets them into picture files, either at once on the
 * caller's thread or through a queue that one writer thread drains. Both routes copy the pixels
 * into an SDL surface, encode it in memory and hand the bytes to ReplacingFile. The queue, the
 * busy and stop flags and the first write error are shared under one mutex, and one condition
 * variable serves the waits on both sides. A queued write has no caller left to answer to, so its
 * failure comes back from a later Record or Finish.
 */
#include "app/window/FrameCapture.h"

#include <SDL_image.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/base/WorkerThread.h"
#include "platform/store/ReplacingFile.h"

namespace isle {

namespace {
// Each waiting frame holds a whole uncompressed picture at three bytes a pixel: at 1080x1920 that
// is about 6 MB, so six take about 37 MB.
constexpr size_t kMaxQueued = 6;

// An SDL stream that collects what is written to it, seeks included (the BMP writer goes back
// to fill in its header).
struct Collected {
    std::string bytes;
    size_t at = 0;
};

// The stream keeps a bare pointer to `out`, which must outlive it. Null when SDL cannot allocate
// the stream.
SDL_RWops* CollectInto(Collected& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* c) -> Sint64 {
        return static_cast<Sint64>(static_cast<Collected*>(c->hidden.unknown.data1)->bytes.size());
    };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        auto* o = static_cast<Collected*>(c->hidden.unknown.data1);
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? static_cast<Sint64>(o->at)
                                                    : static_cast<Sint64>(o->bytes.size());
        if (base + offset < 0) return SDL_SetError("seek before the start");
        o->at = static_cast<size_t>(base + offset);
        return static_cast<Sint64>(o->at);
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
        auto* o = static_cast<Collected*>(c->hidden.unknown.data1);
        const size_t n = size * count;
        // Grows only when the write runs past the end, so going back to a header overwrites in
        // place: with 100 bytes held, 4 bytes written at 2 leave 100, and 4 written at 98 make
        // 102.
        if (o->bytes.size() < o->at + n) o->bytes.resize(o->at + n);
        o->bytes.replace(o->at, n, static_cast<const char*>(data), n);
        o->at += n;
        return count;
    };
    rw->close = [](SDL_RWops* c) -> int {
        // Frees the stream alone; the bytes stay with the caller, who reads them after the close.
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

// Encoded in memory, then written under a temporary name and renamed once whole: SDL's writers
// do not notice a full disk, and would leave a picture cut off in the middle. A screenshot also
// waits for the disk (`sync`); the frames of a recording do not, or the recording would fall
// behind the game.
bool SavePicture(const std::filesystem::path& file, SDL_Surface* picture, bool sync,
                 std::string& error) {
    std::string ext = file.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Collected encoded;
    SDL_RWops* rw = CollectInto(encoded);
    // The final 1 has the SDL writer close the stream itself, so it is not closed again here. Any
    // extension but .bmp, even none, is written as PNG.
    const int rc = !rw             ? -1
                   : ext == ".bmp" ? SDL_SaveBMP_RW(picture, rw, 1)
                                   : IMG_SavePNG_RW(picture, rw, 1);
    std::string why;
    if (rc != 0) {
        why = SDL_GetError();
    } else if (ReplacingFile::Write(file, encoded.bytes, why, sync)) {
        return true;
    }
    error = "cannot write " + file.string() + ": " + why;
    return false;
}
}  // namespace

FrameCapture::~FrameCapture() {
    std::string ignored;
    // Lets the queued frames reach the disk before the thread is told to stop.
    Finish(ignored);
    if (writer_.joinable()) {
        {
            // Setting the flag under the lock keeps the writer from testing it, missing the
            // notification and then sleeping for good, which would hang the join.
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
    // Surface rows may be padded, so the surface's own pitch is passed rather than width times
    // three.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) != 0) {
        error = std::string("cannot read the window's pixels: ") + SDL_GetError();
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool FrameCapture::Write(const std::filesystem::path& file, SDL_Surface* picture,
                         std::string& error) {
    return SavePicture(file, picture, false, error);  // a frame of a recording
}

bool FrameCapture::SaveNow(const std::filesystem::path& file, std::string& error) {
    SDL_Surface* s = Read(error);
    if (!s) return false;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    bool ok = SavePicture(file, s, true, error);
    SDL_FreeSurface(s);
    return ok;
}

bool FrameCapture::Record(const std::filesystem::path& dir, uint64_t index, std::string& error) {
    {
        std::lock_guard lock(mutex_);
        // The error is never cleared: once one frame has failed, every later call fails too.
        if (!writeError_.empty()) {
            error = writeError_;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // What decides is whether a folder is there now, which also covers one that existed before.
    if (!std::filesystem::is_directory(dir, ec)) {
        error = "cannot make the folder " + dir.string() + " for the recording";
        return false;
    }
    SDL_Surface* s = Read(error);
    if (!s) return false;
    char name[32];
    // Index 42 gives frame_000042.png. The longest 64-bit index has 20 digits, making 30
    // characters and the terminator, which fits in 32.
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(index));
    if constexpr (!kHasThreads) {
        bool ok = Write(dir / name, s, error);
        SDL_FreeSurface(s);
        return ok;
    }
    if (!writer_.joinable()) writer_ = std::thread([this] { WriterLoop(); });
    std::unique_lock lock(mutex_);
    // Blocks the frame loop while the queue is full, which bounds memory when the disk is slower
    // than the game.
    changed_.wait(lock, [&] { return jobs_.size() < kMaxQueued; });
    // The queue owns the surface from here on, and the writer frees it.
    jobs_.push_back({dir / name, s});
    changed_.notify_all();
    return true;
}

bool FrameCapture::Finish(std::string& error) {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the last job has left it while still being written, and only
    // `busy_` shows that.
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
        // Testing the queue rather than `stop_` means frames still waiting at a stop are written
        // first.
        if (jobs_.empty()) return;  // asked to stop
        Job job = jobs_.front();
        jobs_.pop_front();
        busy_ = true;
        // Encoding and writing run unlocked so that Record can go on queueing meanwhile.
        lock.unlock();
        std::string error;
        bool ok = Write(job.file, job.picture, error);
        SDL_FreeSurface(job.picture);
        lock.lock();
        busy_ = false;
        // Keeps the first failure.
        if (!ok && writeError_.empty()) writeError_ = error;
        changed_.notify_all();
    }
}

}  // namespace isle
