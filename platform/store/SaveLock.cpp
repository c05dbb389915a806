#include "platform/store/SaveLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace isle {

#ifndef __EMSCRIPTEN__
namespace {
// The pid at the start of the lock file; 0 if there is none.
long ReadPid(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    long pid = 0;
    for (ssize_t i = 0; i < n && i < 18 && text[i] >= '0' && text[i] <= '9'; ++i)
        pid = pid * 10 + (text[i] - '0');
    return pid;
}
}  // namespace
#endif

SaveLock::SaveLock(std::filesystem::path lockFile) : file_(std::move(lockFile)) {
#ifdef __EMSCRIPTEN__
    state_ = State::Held;
#else
    // Never through a link: the pid is written into whatever the name opens.
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) {
        problem_ = std::strerror(errno);
        return;
    }
    struct stat st = {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem_ = "not a plain file";
        ::close(fd_);
        fd_ = -1;
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            state_ = State::HeldElsewhere;
            // A holder that has only just taken the lock may not have written its pid yet (the
            // file is empty, or still names the last holder, gone): it does so at once.
            for (int tries = 0; tries < 100; ++tries) {
                holder_ = ReadPid(fd_);
                if (holder_ > 0 && (::kill(static_cast<pid_t>(holder_), 0) == 0 || errno == EPERM))
                    break;
                ::usleep(1000);
            }
        } else {
            problem_ = std::strerror(errno);
        }
        ::close(fd_);
        fd_ = -1;
        return;
    }
    state_ = State::Held;
    // Who has it, for the message of the next process that tries: written over a killed
    // holder's pid, then cut to length, so the file is never empty in between.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::pwrite(fd_, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size())) {
        [[maybe_unused]] const int cut = ::ftruncate(fd_, static_cast<off_t>(pid.size()));
    }
#endif
}

SaveLock::~SaveLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

}  // namespace isle
