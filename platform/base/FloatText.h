#pragma once
// Locale-free decimal texts of floats, exactly as std::to_chars writes them. Where the standard
// library has no floating-point to_chars (the browser build's libc++), printf's correctly
// rounded conversions stand in: the shortest text is the fewest digits that read back as the
// same float.

#include <string>

namespace isle {

// `decimals` digits after the point, rounded: FixedText(2.25, 1) is "2.2", as printf's "%.1f".
std::string FixedText(double value, int decimals);
// The fewest decimals that read back as `value`, never an exponent: 0.1f gives "0.1".
std::string ShortestFixedText(float value);
// The fewest digits that read back as `value`, in plain or exponent form, whichever is shorter
// (plain on a tie): 1.5f gives "1.5", 1e-7f gives "1e-07".
std::string ShortestText(float value);

namespace detail {
// The printf-based forms, used where to_chars has no floats; public so tests hold them to it.
std::string ShortestFixedTextByPrintf(float value);
std::string ShortestTextByPrintf(float value);
}  // namespace detail

}  // namespace isle
