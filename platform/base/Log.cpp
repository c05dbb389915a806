/*
 * Sends each log line to one process-wide sink, or to standard error while no sink is set. Info
 * and Error both go through Write, which shares a mutex with SetSink, so a swap waits for the line
 * in progress.
 */
#include "platform/base/Log.h"

#include <cstdio>
#include <mutex>

namespace isle {

namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
Log::Sink& sink() {
    static Log::Sink s;
    return s;
}
void Write(LogLevel level, std::string_view line) {
    // The lock is held while the sink runs and is not recursive, so a sink must not log or call
    // SetSink.
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(level, line);
        return;
    }
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                 static_cast<int>(line.size()), line.data());
}
}  // namespace

void Log::Info(std::string_view line) {
    Write(LogLevel::Info, line);
}
void Log::Error(std::string_view line) {
    Write(LogLevel::Error, line);
}

Log::Sink Log::SetSink(Sink s) {
    std::lock_guard lock(sinkMutex());
    Sink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

LogCapture::LogCapture() {
    previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

// Nested captures must end in reverse order of creation, since each puts back the sink it found.
LogCapture::~LogCapture() {
    Log::SetSink(std::move(previous_));
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const Line& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace isle
