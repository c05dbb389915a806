#pragma once
// How numbers are shown to the player: the decimal separator of the current number formatting.
// It is "." until the program reads the device's locale (UseSystemLocale) or a test sets one;
// headless runs keep "." so their reports read the same on every machine. Frame-loop thread only.

#include <string>

namespace isle {

class NumberFormat {
  public:
    // The separator between the whole and the fractional digits, e.g. "." or ",".
    static const std::string& DecimalSeparator();
    // Replaces it (tests, a settings screen); an empty text restores ".".
    static void SetDecimalSeparator(std::string separator);
    // Takes the separator of the user's locale (the environment's LC_NUMERIC); keeps the
    // current one when that locale cannot be used.
    static void UseSystemLocale();
};

// Sets a decimal separator for the lifetime of the object and restores the previous one.
class ScopedDecimalSeparator {
  public:
    explicit ScopedDecimalSeparator(std::string separator)
        : previous_(NumberFormat::DecimalSeparator()) {
        NumberFormat::SetDecimalSeparator(std::move(separator));
    }
    ~ScopedDecimalSeparator() { NumberFormat::SetDecimalSeparator(previous_); }
    ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
    ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

  private:
    std::string previous_;
};

}  // namespace isle
