#pragma once
// One process per save: an exclusive advisory lock (flock) on a small file beside the store,
// which holds the pid of the process that has it.
//
// Two games writing one store would each flush their own changes over the other's, and the
// file would end up a mix that neither played (one's purchase, the other's coins). The lock
// belongs to the open file, so the kernel drops it when the process ends, however it ends: a
// killed or crashed game never blocks the next one, and the file is never deleted (a file
// removed while another process waits to lock it would let two processes hold "the" lock).
// The browser build has one page per save and no locks: there the lock is always taken.

#include <filesystem>
#include <string>

namespace isle {

class SaveLock {
  public:
    enum class State {
        Held,           // this process has the save
        HeldElsewhere,  // another process (or another store of this one) has it
        Unavailable,    // no lock file can be made here (a read-only folder, say)
    };

    // Takes the lock on `lockFile`, creating the file; never waits.
    explicit SaveLock(std::filesystem::path lockFile);
    // Releases the lock, leaving the file in place.
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    State state() const { return state_; }
    // HeldElsewhere: the pid the holder wrote, 0 if it has not written one (yet).
    long holder() const { return holder_; }
    // Unavailable: why the file could not be made or locked.
    const std::string& problem() const { return problem_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
    State state_ = State::Unavailable;
    long holder_ = 0;
    std::string problem_;
    int fd_ = -1;
};

}  // namespace isle
