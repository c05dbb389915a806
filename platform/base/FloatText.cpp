/*
 * Turns floating-point values into decimal text in one of two ways, chosen at compile time by the
 * library's feature macro. With to_chars, the public functions write into stack buffers; without
 * it, they go through snprintf and search for the shortest text, raising the precision until
 * strtof returns the same float. The detail functions are compiled either way.
 */
#include "platform/base/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <version>

namespace isle {

namespace {

std::string Printf(const char* format, int precision, double value) {
    char buf[512];  // the widest float in "%.*f" with 150 decimals fits
    int n = std::snprintf(buf, sizeof buf, format, precision, value);
    // snprintf returns the untruncated length, so the count is capped at the 511 characters
    // stored.
    return n < 0 ? std::string() : std::string(buf, std::min<size_t>(n, sizeof buf - 1));
}

// NaN never compares equal, so callers deal with non-finite values first.
bool ReadsBack(const std::string& text, float value) {
    return std::strtof(text.c_str(), nullptr) == value;
}

// printf writes at least two exponent digits, as to_chars does; its mantissa keeps trailing
// zeros of the precision, which the shortest form never has once the precision is minimal.
std::string ShortestScientific(float value) {
    for (int p = 0; p < 9; ++p) {
        std::string s = Printf("%.*e", p, value);
        if (ReadsBack(s, value)) return s;
    }
    // Nine significant digits, one before the point and eight after, identify any float.
    return Printf("%.*e", 8, value);
}

}  // namespace

namespace detail {

std::string ShortestFixedTextByPrintf(float value) {
    if (!std::isfinite(value)) return Printf("%.*f", 0, value);
    for (int p = 0; p < 150; ++p) {
        std::string s = Printf("%.*f", p, value);
        if (ReadsBack(s, value)) return s;
    }
    // Every finite float is a multiple of 2^-149, so 149 decimals are exact.
    return Printf("%.*f", 149, value);
}

std::string ShortestTextByPrintf(float value) {
    if (!std::isfinite(value)) return Printf("%.*g", 0, value);
    std::string plain = ShortestFixedTextByPrintf(value);
    std::string scientific = ShortestScientific(value);
    // 100000 becomes "1e+05" (5 characters against 6), while 10000 ties at 5 and stays plain.
    return scientific.size() < plain.size() ? scientific : plain;
}

}  // namespace detail

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::string FixedText(double value, int decimals) {
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : Printf("%.*f", decimals, value);
}

std::string ShortestFixedText(float value) {
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

std::string ShortestText(float value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

#else

std::string FixedText(double value, int decimals) {
    return Printf("%.*f", decimals, value);
}
std::string ShortestFixedText(float value) {
    return detail::ShortestFixedTextByPrintf(value);
}
std::string ShortestText(float value) {
    return detail::ShortestTextByPrintf(value);
}

#endif

}  // namespace isle
