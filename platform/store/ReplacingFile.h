#pragma once
// A file written whole or not at all, for what a program writes for its user (a chart, a
// picture): the bytes go to a temporary name in the target's folder, and only a complete file
// is renamed over the target. A full disk, a write error or a crash part-way leaves whatever
// was there before, never a file cut off in the middle, and no temporary behind.
//
// A target that exists but is not a plain file (a device such as /dev/stdout, a pipe) is
// written in place, since renaming over it would replace the device; a link is followed to
// the file it names.

#include <filesystem>
#include <string>
#include <string_view>

namespace isle {

class ReplacingFile {
  public:
    // Makes the temporary file (empty) beside `target`; see ok() and error(). Made and dropped
    // before a long job, it tells early whether the file can be written at all.
    explicit ReplacingFile(std::filesystem::path target);
    // Removes the temporary unless Commit() has put it in place.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // False when no temporary could be made; error() says why (the reason alone).
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Where the writer writes: the temporary (or the target itself when written in place).
    const std::filesystem::path& path() const { return path_; }

    // Once the writer has closed path(): makes it durable (`sync`) and renames it over the
    // target. False with the reason in `error` when it cannot; the target is then as it was.
    bool Commit(std::string& error, bool sync = true);

    // Writes `bytes` as the whole of `target` (durably with `sync`, see Commit()); false with
    // the reason in `error` when it cannot.
    static bool Write(const std::filesystem::path& target, std::string_view bytes,
                      std::string& error, bool sync = true);

  private:
    std::filesystem::path target_;
    std::filesystem::path path_;
    std::string error_;
    bool inPlace_ = false;
    bool done_ = false;
};

}  // namespace isle
