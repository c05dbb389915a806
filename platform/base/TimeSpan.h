#pragma once
// A signed length of time in ticks of 100 ns, the unit of DateTime. Components (Days, Hours,
// ...) are cut toward zero and carry the span's sign, so 23 h 59 min has Days() == 0 and
// minus 25 h has Days() == -1 and Hours() == -1.

#include <cstdint>
#include <string>

namespace isle {

class TimeSpan {
  public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 1000 * TicksPerMillisecond;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : ticks_(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}
    constexpr TimeSpan(int days, int hours, int minutes, int seconds)
        : ticks_(days * TicksPerDay + TimeSpan(hours, minutes, seconds).ticks_) {}

    // From a count of a unit, rounded to the nearest tick; NaN gives zero, and values beyond
    // the range of ticks are held at its ends.
    static TimeSpan FromDays(double days) { return FromUnits(days, TicksPerDay); }
    static TimeSpan FromHours(double hours) { return FromUnits(hours, TicksPerHour); }
    static TimeSpan FromMinutes(double minutes) { return FromUnits(minutes, TicksPerMinute); }
    static TimeSpan FromSeconds(double seconds) { return FromUnits(seconds, TicksPerSecond); }
    static TimeSpan FromMilliseconds(double ms) { return FromUnits(ms, TicksPerMillisecond); }

    constexpr int64_t Ticks() const { return ticks_; }

    constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
    constexpr int Milliseconds() const {
        return static_cast<int>(ticks_ / TicksPerMillisecond % 1000);
    }

    constexpr double TotalDays() const { return Total(TicksPerDay); }
    constexpr double TotalHours() const { return Total(TicksPerHour); }
    constexpr double TotalMinutes() const { return Total(TicksPerMinute); }
    constexpr double TotalSeconds() const { return Total(TicksPerSecond); }
    constexpr double TotalMilliseconds() const { return Total(TicksPerMillisecond); }

    // Sums and differences hold at the ends of the tick range instead of overflowing.
    TimeSpan operator+(TimeSpan o) const;
    TimeSpan operator-(TimeSpan o) const;
    TimeSpan operator-() const;
    TimeSpan& operator+=(TimeSpan o) { return *this = *this + o; }
    TimeSpan& operator-=(TimeSpan o) { return *this = *this - o; }
    constexpr auto operator<=>(const TimeSpan&) const = default;

    // "[-][d.]hh:mm:ss[.fffffff]", e.g. "1.02:03:04" or "-00:00:05.5000000".
    std::string ToString() const;

  private:
    static TimeSpan FromUnits(double count, int64_t ticksPerUnit);
    constexpr double Total(int64_t unit) const {
        return static_cast<double>(ticks_) / static_cast<double>(unit);
    }

    int64_t ticks_ = 0;
};

}  // namespace isle
