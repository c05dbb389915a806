#pragma once
// Work handed off the frame loop, where the build has threads. The browser build has none (a
// page served over plain http cannot share memory between workers): there the work runs at
// once, on the caller's thread, before the constructor returns.

#include <thread>
#include <utility>

namespace isle {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

// A thread that joins when it goes, like std::jthread (which the browser build's standard
// library lacks), without the stop token.
class WorkerThread {
  public:
    WorkerThread() = default;
    template <class F>
    explicit WorkerThread(F&& work) {
        if constexpr (kHasThreads)
            thread_ = std::thread(std::forward<F>(work));
        else
            std::forward<F>(work)();
    }
    WorkerThread(WorkerThread&&) noexcept = default;
    WorkerThread& operator=(WorkerThread&& other) noexcept {
        join();
        thread_ = std::move(other.thread_);
        return *this;
    }
    ~WorkerThread() { join(); }

    bool joinable() const { return thread_.joinable(); }
    void join() {
        if (thread_.joinable()) thread_.join();
    }

  private:
    std::thread thread_;
};

}  // namespace isle
