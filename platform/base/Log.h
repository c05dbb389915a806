#pragma once
// Information and error lines. Lines go to standard error by default; tests capture them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace isle {

enum class LogLevel { Info, Error };

class Log {
  public:
    static void Info(std::string_view line);
    static void Error(std::string_view line);

    using Sink = std::function<void(LogLevel, std::string_view)>;
    // Replaces where lines go (nullptr restores standard error); returns the previous sink.
    static Sink SetSink(Sink sink);
};

// Captures every line while alive; the previous sink is restored on destruction.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;

  private:
    std::vector<Line> lines_;
    Log::Sink previous_;
};

}  // namespace isle
