/*
 * Does time span arithmetic on a signed 64-bit tick count and formats the result as text. Sums,
 * differences, negation and conversion from units stop at the limits kMin and kMax instead of
 * wrapping.
 */
#include "platform/base/TimeSpan.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace isle {

namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
}  // namespace

// Rounds to the nearest tick, halves away from zero. NaN gives a default span, and infinities end
// at the limits.
TimeSpan TimeSpan::FromUnits(double count, int64_t ticksPerUnit) {
    double ticks = std::round(count * static_cast<double>(ticksPerUnit));
    if (std::isnan(ticks)) return TimeSpan{};
    // 2^63 is exactly representable; anything at or past it would overflow the conversion.
    if (ticks >= 9223372036854775807.0) return TimeSpan{kMax};
    if (ticks <= -9223372036854775807.0) return TimeSpan{kMin};
    return TimeSpan{static_cast<int64_t>(ticks)};
}

TimeSpan TimeSpan::operator+(TimeSpan o) const {
    int64_t sum = 0;
    // A sum overflows only when both operands share a sign, so the sign of o tells which limit was
    // passed.
    if (__builtin_add_overflow(ticks_, o.ticks_, &sum)) return TimeSpan{o.ticks_ > 0 ? kMax : kMin};
    return TimeSpan{sum};
}

TimeSpan TimeSpan::operator-(TimeSpan o) const {
    int64_t diff = 0;
    // Subtracting a negative span can only overflow upwards, and a positive one only downwards.
    if (__builtin_sub_overflow(ticks_, o.ticks_, &diff))
        return TimeSpan{o.ticks_ < 0 ? kMax : kMin};
    return TimeSpan{diff};
}

TimeSpan TimeSpan::operator-() const {
    // The minimum has no positive counterpart, so it maps to kMax, one tick short.
    return TimeSpan{ticks_ == kMin ? kMax : -ticks_};
}

std::string TimeSpan::ToString() const {
    // Work on the magnitude as unsigned so the most negative span prints correctly.
    bool negative = ticks_ < 0;
    uint64_t t =
        negative ? uint64_t{0} - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
    uint64_t days = t / TicksPerDay;
    uint64_t rest = t % TicksPerDay;
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%s", negative ? "-" : "");
    if (days > 0)
        n += std::snprintf(buf + n, sizeof buf - n, "%llu.", static_cast<unsigned long long>(days));
    n += std::snprintf(
        buf + n, sizeof buf - n, "%02d:%02d:%02d", static_cast<int>(rest / TicksPerHour),
        static_cast<int>(rest / TicksPerMinute % 60), static_cast<int>(rest / TicksPerSecond % 60));
    // The fraction is left out when zero; otherwise it is padded to seven digits, so 5 leftover
    // ticks print as .0000005.
    if (uint64_t fraction = rest % TicksPerSecond; fraction != 0)
        std::snprintf(buf + n, sizeof buf - n, ".%07d", static_cast<int>(fraction));
    return buf;
}

}  // namespace isle
