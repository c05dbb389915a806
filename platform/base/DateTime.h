#pragma once
// Local date and time to the tick (100 ns), years 1 to 9999 of the Gregorian calendar. The
// value is the wall-clock reading of the device, with no time zone attached: differences
// between two readings across a daylight-saving change are off by that hour, as on the
// platforms the game was designed for.
//
// Text form (ToString, Parse): "2024-03-01 13:45:07", with ".1234567" appended when the time
// has a fraction of a second, so every value survives a round trip exactly.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/TimeSpan.h"

namespace isle {

class DateTime {
  public:
    static constexpr int64_t MinTicks = 0;  // 0001-01-01 00:00:00
    static constexpr int64_t MaxTicks =
        3'652'059 * TimeSpan::TicksPerDay - 1;  // 9999-12-31 23:59:59.9999999

    constexpr DateTime() = default;
    // Parts must form a real date and time (programmer error otherwise; asserted, then held
    // to the nearest valid value). Use Parse for text from outside.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             int millisecond = 0);
    // Ticks outside [MinTicks, MaxTicks] are held at the nearest end.
    static DateTime FromTicks(int64_t ticks);

    // The device's local date and time, or the test clock's reading while one is set.
    static DateTime Now();
    static DateTime Today() { return Now().Date(); }

    int64_t Ticks() const { return ticks_; }
    int Year() const;
    int Month() const;  // 1..12
    int Day() const;    // 1..31
    int Hour() const { return TimeOfDay().Hours(); }
    int Minute() const { return TimeOfDay().Minutes(); }
    int Second() const { return TimeOfDay().Seconds(); }
    int Millisecond() const { return TimeOfDay().Milliseconds(); }
    int DayOfWeek() const;  // 0 = Sunday .. 6 = Saturday
    int DayOfYear() const;  // 1..366
    DateTime Date() const { return FromTicks(ticks_ - ticks_ % TimeSpan::TicksPerDay); }
    TimeSpan TimeOfDay() const { return TimeSpan{ticks_ % TimeSpan::TicksPerDay}; }

    // Results beyond the calendar's range are held at its ends.
    DateTime Add(TimeSpan span) const;
    DateTime AddDays(double days) const { return Add(TimeSpan::FromDays(days)); }
    DateTime AddHours(double hours) const { return Add(TimeSpan::FromHours(hours)); }
    DateTime AddMinutes(double minutes) const { return Add(TimeSpan::FromMinutes(minutes)); }
    DateTime AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }
    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Add(-span); }
    TimeSpan operator-(DateTime other) const { return TimeSpan{ticks_ - other.ticks_}; }
    DateTime& operator+=(TimeSpan span) { return *this = Add(span); }
    DateTime& operator-=(TimeSpan span) { return *this = Add(-span); }
    auto operator<=>(const DateTime&) const = default;

    std::string ToString() const;
    // Reads the text form of ToString; also a 'T' between date and time, a date alone
    // (midnight), and surrounding spaces. Anything else gives no value, and `error` (when
    // given) says what is wrong with the text.
    static std::optional<DateTime> Parse(std::string_view text, std::string* error = nullptr);

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    // While alive, Now() reads this clock instead of the device's, so tests are exact.
    class TestClock {
      public:
        explicit TestClock(DateTime now);
        ~TestClock();
        TestClock(const TestClock&) = delete;
        TestClock& operator=(const TestClock&) = delete;
        void Set(DateTime now);
        void Advance(TimeSpan span);
        DateTime now() const;

      private:
        int64_t previous_;
    };

  private:
    constexpr explicit DateTime(int64_t ticks, int) : ticks_(ticks) {}
    int64_t ticks_ = 0;
};

}  // namespace isle
