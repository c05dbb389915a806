#include "platform/base/FloatText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace isle {
namespace {

std::string ToChars(float v, bool fixed) {
    char buf[512];
    auto r = fixed ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                   : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The browser build's printf forms must write what to_chars writes here, digit for digit: the
// reports and the money texts of both builds are compared byte for byte.
TEST(FloatText, PrintfFormsMatchToChars) {
    const float table[] = {0.0f,
                           -0.0f,
                           1.0f,
                           1.5f,
                           0.1f,
                           0.3f,
                           2.675f,
                           100.0f,
                           1e7f,
                           1.5e9f,
                           3e38f,
                           1e-7f,
                           1e-30f,
                           1e-45f,
                           -7.25f,
                           0.001f,
                           123.456f,
                           999.99f,
                           16777217.0f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::min()};
    for (float v : table) {
        EXPECT_EQ(detail::ShortestFixedTextByPrintf(v), ToChars(v, true)) << v;
        EXPECT_EQ(detail::ShortestTextByPrintf(v), ToChars(v, false)) << v;
    }
    std::mt19937 gen(7);
    for (int i = 0; i < 20000; ++i) {
        uint32_t bits = gen();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        ASSERT_EQ(detail::ShortestTextByPrintf(v), ToChars(v, false)) << bits;
        if (std::abs(v) < 1e12f) {
            ASSERT_EQ(detail::ShortestFixedTextByPrintf(v), ToChars(v, true)) << bits;
        }
    }
}

TEST(FloatText, FixedRoundsAsPrintf) {
    EXPECT_EQ(FixedText(2.25, 1), "2.2");   // ties to even on the exact binary value
    EXPECT_EQ(FixedText(2.35f, 1), "2.3");  // the float lies just below 2.35
    EXPECT_EQ(FixedText(999.5, 0), "1000");
    EXPECT_EQ(FixedText(-0.04, 1), "-0.0");
}

}  // namespace
}  // namespace isle
