#pragma once
// Integer sums that stop at the type's limit instead of wrapping: a balance near the top stays
// the largest value rather than turning negative.

#include <concepts>
#include <limits>

namespace isle {

template <std::signed_integral T>
constexpr T SaturatingAdd(T a, T b) {
    T sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::signed_integral T>
constexpr T SaturatingSub(T a, T b) {
    T difference;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace isle
