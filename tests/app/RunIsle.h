#pragma once
// The isle program run as a player runs it, for the tests of its command line: ISLE_BIN (set by
// CTest), else the build's own.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace isle {

// Runs `isle ARGS` with standard error dropped; returns its standard output and sets `status`
// to its exit status (-1 when it did not exit, e.g. killed by a signal).
inline std::string RunIsle(const std::string& args, int& status) {
    const char* bin = std::getenv("ISLE_BIN");
    const std::string cmd =
        std::string(bin ? bin : ISLE_BINARY_DIR "/isle") + " " + args + " 2>/dev/null";
    std::string out;
    status = -1;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    const int raw = pclose(p);
    status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

}  // namespace isle
