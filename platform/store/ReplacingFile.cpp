#include "platform/store/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace isle {

namespace fs = std::filesystem;

ReplacingFile::ReplacingFile(fs::path target) : target_(std::move(target)) {
    std::error_code ec;
    if (fs::is_symlink(target_, ec)) {
        fs::path named = fs::canonical(target_, ec);
        if (ec) {
            // A link to nothing yet: writing through it makes the file it names.
            inPlace_ = true;
            path_ = target_;
            return;
        }
        target_ = named;
    }
    const fs::file_status status = fs::status(target_, ec);
    if (fs::is_directory(status)) {
        error_ = "it is a folder";
        return;
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        inPlace_ = true;
        path_ = target_;
        return;
    }
    // The replacement keeps the rights of the file it replaces.
    const mode_t mode =
        fs::exists(status) ? static_cast<mode_t>(status.permissions()) & 07777 : 0666;
    const fs::path dir = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    // Hidden, and short enough for any name the target may have.
    std::string stem(1, '.');
    stem += target_.filename().string().substr(0, 120);
    stem += ".part-" + std::to_string(::getpid()) + "-";
    static std::atomic<unsigned> made{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temp = dir / (stem + std::to_string(made++));
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::close(fd);
            path_ = std::move(temp);
            return;
        }
        if (errno != EEXIST) break;
    }
    error_ = std::strerror(errno);
}

ReplacingFile::~ReplacingFile() {
    if (!done_ && !inPlace_ && !path_.empty()) ::unlink(path_.c_str());
}

bool ReplacingFile::Commit(std::string& error, bool sync) {
    if (!ok()) {
        error = error_;
        return false;
    }
    if (inPlace_ || done_) {
        done_ = true;
        return true;
    }
    // A disk that takes the bytes into its cache may still find no room for them: fsync is
    // where that shows, before the old file is given up.
    if (sync) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        const int why = errno;
        if (fd >= 0) ::close(fd);
        if (!synced) {
            error = std::strerror(why);
            return false;
        }
    }
    if (::rename(path_.c_str(), target_.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    done_ = true;
    return true;
}

bool ReplacingFile::Write(const fs::path& target, std::string_view bytes, std::string& error,
                          bool sync) {
    ReplacingFile file(target);
    if (!file.ok()) {
        error = file.error();
        return false;
    }
    std::FILE* f = std::fopen(file.path().c_str(), "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    written = std::fflush(f) == 0 && written;
    int why = errno;
    if (std::fclose(f) != 0 && written) {
        written = false;
        why = errno;
    }
    if (!written) {
        error = std::strerror(why);
        return false;
    }
    return file.Commit(error, sync);
}

}  // namespace isle
