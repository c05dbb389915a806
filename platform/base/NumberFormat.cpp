/*
 * Keeps the decimal separator in one process-wide string, created as "." on first use and then
 * replaced by a setter or the user's locale.
 */
#include "platform/base/NumberFormat.h"

#include <locale>
#include <stdexcept>

namespace isle {

namespace {
std::string& separator() {
    static std::string s = ".";
    return s;
}
}  // namespace

// Refers to the live string, so copy it to keep a value across a later change.
const std::string& NumberFormat::DecimalSeparator() {
    return separator();
}

void NumberFormat::SetDecimalSeparator(std::string s) {
    separator() = s.empty() ? std::string(".") : std::move(s);
}

void NumberFormat::UseSystemLocale() {
    try {
        std::locale user("");
        char point = std::use_facet<std::numpunct<char>>(user).decimal_point();
        if (point != '\0') separator() = std::string(1, point);
    } catch (const std::runtime_error&) {
        // An unusable locale in the environment: keep what we have.
    }
}

}  // namespace isle
