/*
 * Converts between calendar fields, text and one count of 100 ns ticks since 0001-01-01 00:00:00,
 * which is all a date stores. Fields and parsed text go through DayNumber to become ticks; the
 * getters and ToString split ticks into a day number and a time of day, and FromDayNumber turns
 * the day number back into a date. Results are held between MinTicks and MaxTicks, so the
 * divisions and remainders here never meet a negative count. The test clock is one atomic value
 * shared by the whole process, which Now reads before the device's clock.
 */
#include "platform/base/DateTime.h"

#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/base/Math.h"

namespace isle {

namespace {

// Lies below MinTicks, so no DateTime can hold it and a test clock set to the first instant still
// counts as set.
constexpr int64_t kNoTestClock = -1;
std::atomic<int64_t> testNowTicks{kNoTestClock};

// Howard Hinnant's civil-calendar algorithms, shifted so day 0 is 0001-01-01.
constexpr int64_t kDaysFrom0001To1970 = 719'162;

// Counts years from March, so the leap day comes last and month lengths follow one formula;
// January and February belong to the year before. For 2024-03-01, era is 5, yoe 24, doy 0 and doe
// 8766, which gives day 738945.
int64_t DayNumber(int year, int month, int day) {
    int64_t y = year - (month <= 2 ? 1 : 0);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + doe - 719'468 + kDaysFrom0001To1970;
}

struct Civil {
    int year, month, day;
};

// Inverse of DayNumber. The terms in yoe take out the leap days before dividing by 365, and mp
// counts months from March = 0, so 10 and 11 are January and February of the next calendar year.
Civil FromDayNumber(int64_t dayNumber) {
    int64_t z = dayNumber - kDaysFrom0001To1970 + 719'468;
    int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    int64_t doe = z - era * 146'097;
    int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

int64_t ClampTicks(int64_t ticks) {
    return std::max(DateTime::MinTicks, std::min(DateTime::MaxTicks, ticks));
}

// A tiny cursor over the text for Parse.
struct Reader {
    std::string_view text;
    size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    bool Accept(char c) {
        if (AtEnd() || text[pos] != c) return false;
        ++pos;
        return true;
    }
    // Exactly `digits` decimal digits.
    bool Number(int digits, int& out) {
        int v = 0;
        for (int i = 0; i < digits; ++i) {
            // A failure leaves `out` as it was but keeps the digits already passed, so the caller
            // must give up rather than try another form from here.
            if (AtEnd() || text[pos] < '0' || text[pos] > '9') return false;
            v = v * 10 + (text[pos++] - '0');
        }
        out = v;
        return true;
    }
};

// Line ends are removed only at the back, so text that begins with one is still rejected by Parse.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::optional<DateTime> Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

}  // namespace

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A month outside 1 to 12 gives 0 days, so no day from 1 up can pass a check against it.
int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   int millisecond) {
    assert(year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 &&
           minute < 60 && second >= 0 && second < 60 && millisecond >= 0 && millisecond < 1000);
    // Holds the values where asserts are compiled out. Year and month must come before day, whose
    // limit depends on both: 2023-02-31 becomes 2023-02-28.
    year = Mathf::Clamp(year, 1, 9999);
    month = Mathf::Clamp(month, 1, 12);
    day = Mathf::Clamp(day, 1, DaysInMonth(year, month));
    ticks_ = DayNumber(year, month, day) * TimeSpan::TicksPerDay +
             Mathf::Clamp(hour, 0, 23) * TimeSpan::TicksPerHour +
             Mathf::Clamp(minute, 0, 59) * TimeSpan::TicksPerMinute +
             Mathf::Clamp(second, 0, 59) * TimeSpan::TicksPerSecond +
             Mathf::Clamp(millisecond, 0, 999) * TimeSpan::TicksPerMillisecond;
}

// The second argument only selects the private constructor that takes raw ticks; clamping here
// lets callers pass sums that run past either end.
DateTime DateTime::FromTicks(int64_t ticks) {
    return DateTime{ClampTicks(ticks), 0};
}

DateTime DateTime::Now() {
    if (int64_t fixed = testNowTicks.load(std::memory_order_relaxed); fixed != kNoTestClock)
        return FromTicks(fixed);
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    // to_time_t may round; take the fraction from the same whole second it reports.
    auto fraction = duration_cast<nanoseconds>(now - system_clock::from_time_t(seconds)).count();
    // A negative fraction means the whole second was rounded up, so one second is borrowed: -300
    // ms becomes 700 ms of the second before.
    if (fraction < 0) {
        --seconds;
        fraction += 1'000'000'000;
    }
    std::tm local{};
    localtime_r(&seconds, &local);
    DateTime t(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
               std::min(local.tm_sec, 59));  // a leap second reads as :59
    // The constructor takes nothing finer than milliseconds, so the fraction is added as ticks,
    // 100 ns each.
    return FromTicks(t.ticks_ + fraction / 100);
}

int DateTime::Year() const {
    return FromDayNumber(ticks_ / TimeSpan::TicksPerDay).year;
}
int DateTime::Month() const {
    return FromDayNumber(ticks_ / TimeSpan::TicksPerDay).month;
}
int DateTime::Day() const {
    return FromDayNumber(ticks_ / TimeSpan::TicksPerDay).day;
}

int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<int>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

// Day numbers are consecutive, so the distance from 1 January plus one is enough: 2024-03-01 gives
// 61, leap day included.
int DateTime::DayOfYear() const {
    int64_t day = ticks_ / TimeSpan::TicksPerDay;
    return static_cast<int>(day - DayNumber(FromDayNumber(day).year, 1, 1) + 1);
}

DateTime DateTime::Add(TimeSpan span) const {
    // Both terms are far inside int64 for any in-range value, except a huge span.
    if (span.Ticks() > MaxTicks) return FromTicks(MaxTicks);
    // The span is tested before adding, because the sum could overflow int64. Past both tests it
    // stays within twice MaxTicks, about 6.3e18, which fits.
    if (span.Ticks() < -MaxTicks) return FromTicks(MinTicks);
    return FromTicks(ticks_ + span.Ticks());
}

std::string DateTime::ToString() const {
    Civil c = FromDayNumber(ticks_ / TimeSpan::TicksPerDay);
    TimeSpan tod = TimeOfDay();
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day,
                          tod.Hours(), tod.Minutes(), tod.Seconds());
    // Seven padded digits keep the place value: 1234 ticks print as ".0001234". Whole seconds get
    // no point at all.
    if (int64_t fraction = ticks_ % TimeSpan::TicksPerSecond; fraction != 0)
        std::snprintf(buf + n, sizeof buf - n, ".%07d", static_cast<int>(fraction));
    return buf;
}

// Checks the shape of the text first and the ranges after, so each message names the first thing
// wrong. `error` is written only on failure.
std::optional<DateTime> DateTime::Parse(std::string_view text, std::string* error) {
    std::string_view trimmed = Trim(text);
    std::string quoted = "date text \"" + std::string(text) + "\"";
    Reader r{trimmed};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int64_t fraction = 0;
    if (!(r.Number(4, year) && r.Accept('-') && r.Number(2, month) && r.Accept('-') &&
          r.Number(2, day)))
        return Fail(error, quoted + " does not start with a date YYYY-MM-DD");
    if (!r.AtEnd()) {
        if (!(r.Accept(' ') || r.Accept('T')))
            return Fail(error, quoted + " has no space between date and time");
        if (!(r.Number(2, hour) && r.Accept(':') && r.Number(2, minute) && r.Accept(':') &&
              r.Number(2, second)))
            return Fail(error, quoted + " has no time HH:MM:SS after the date");
        if (r.Accept('.')) {
            int digits = 0;
            // Stops after seven digits, the resolution of a tick; an eighth is left over and
            // rejected below as unexpected text.
            for (; digits < 7 && !r.AtEnd() && r.text[r.pos] >= '0' && r.text[r.pos] <= '9';
                 ++digits)
                fraction = fraction * 10 + (r.text[r.pos++] - '0');
            if (digits == 0) return Fail(error, quoted + " has no digits after the seconds' point");
            // Scales short fractions up to ticks: ".5" becomes 5,000,000.
            for (int i = digits; i < 7; ++i)
                fraction *= 10;
        }
        if (!r.AtEnd()) return Fail(error, quoted + " has unexpected text after the time");
    }
    // The ranges must be settled before the constructor runs, since it asserts on bad parts. Four
    // digits cannot exceed 9999, so only the lower end of the year needs a test.
    if (year < 1) return Fail(error, quoted + ": year 0000 is before the calendar starts");
    if (month < 1 || month > 12)
        return Fail(error, quoted + ": month " + std::to_string(month) + " is not 1 to 12");
    if (day < 1 || day > DaysInMonth(year, month))
        return Fail(error,
                    quoted + ": day " + std::to_string(day) + " does not exist in that month");
    if (hour > 23 || minute > 59 || second > 59)
        return Fail(error, quoted + ": the time of day is out of range");
    DateTime t(year, month, day, hour, minute, second);
    return FromTicks(t.ticks_ + fraction);
}

// Keeps the value it replaces so the destructor can put it back. Nested clocks therefore work as
// long as they are destroyed in reverse order of creation.
DateTime::TestClock::TestClock(DateTime now)
    : previous_(testNowTicks.exchange(now.Ticks(), std::memory_order_relaxed)) {}

DateTime::TestClock::~TestClock() {
    testNowTicks.store(previous_, std::memory_order_relaxed);
}

void DateTime::TestClock::Set(DateTime now) {
    testNowTicks.store(now.Ticks(), std::memory_order_relaxed);
}

// Goes through DateTime addition, so the clock stops at the calendar's ends and can never reach
// kNoTestClock.
void DateTime::TestClock::Advance(TimeSpan span) {
    Set(this->now() + span);
}

DateTime DateTime::TestClock::now() const {
    return FromTicks(testNowTicks.load(std::memory_order_relaxed));
}

}  // namespace isle
