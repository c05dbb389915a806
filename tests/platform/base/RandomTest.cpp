#include "platform/base/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace isle {
namespace {

// A generator state whose next raw output is `out`: PCG32's output is the state's bits 27..58
// after an xorshift, rotated by its top five bits. With those set to zero the output is the
// xorshifted bits themselves, which can be solved for from the top down.
Random::State StateWhoseNextOutputIs(uint32_t out) {
    uint64_t x = 0;
    for (int k = 58; k >= 27; --k) {
        uint64_t want = (out >> (k - 27)) & 1u;
        uint64_t above = k + 18 <= 63 ? (x >> (k + 18)) & 1u : 0;
        x |= (want ^ above) << k;
    }
    return {x, 1};
}

class RandomTest : public ::testing::Test {
  protected:
    void SetUp() override { saved_ = Random::state(); }
    void TearDown() override { Random::SetState(saved_); }
    Random::State saved_;
};

TEST_F(RandomTest, SameSeedGivesSameDrawsAndPinnedValues) {
    auto draws = [] {
        std::vector<float> v;
        for (int i = 0; i < 50; ++i) {
            v.push_back(static_cast<float>(Random::Range(0, 1000)));
            v.push_back(Random::Range(-5.0f, 5.0f));
            v.push_back(Random::insideUnitCircle().x);
            v.push_back(Random::rotation().w);
        }
        return v;
    };
    Random::InitState(42);
    std::vector<float> first = draws();
    Random::InitState(42);
    EXPECT_EQ(draws(), first);
    Random::InitState(43);
    EXPECT_NE(draws(), first);

    // Saved replays depend on these exact numbers: a change of generator or mapping shows here.
    Random::InitState(1);
    EXPECT_EQ(Random::NextUInt(), 4033076299u);
    EXPECT_EQ(Random::Range(0, 100), 69);
    EXPECT_FLOAT_EQ(Random::value(), 0.96977156f);
}

TEST_F(RandomTest, ForgedStateYieldsTheRequestedOutput) {
    for (uint32_t out : {0u, 1u, 0xFFFFFFFFu, 0x12345678u}) {
        Random::SetState(StateWhoseNextOutputIs(out));
        EXPECT_EQ(Random::NextUInt(), out);
    }
}

TEST_F(RandomTest, UnitAndFloatRangesReachBothEnds) {
    // The smallest accepted raw draw maps to 0, the largest to 1: both ends are inclusive.
    Random::SetState(StateWhoseNextOutputIs(1));
    EXPECT_EQ(Random::value(), 0.0f);
    Random::SetState(StateWhoseNextOutputIs(0xFFFFFFFFu));
    EXPECT_EQ(Random::value(), 1.0f);

    Random::SetState(StateWhoseNextOutputIs(1));
    EXPECT_EQ(Random::Range(0.2f, 0.4f), 0.2f);
    Random::SetState(StateWhoseNextOutputIs(0xFFFFFFFFu));
    EXPECT_EQ(Random::Range(0.2f, 0.4f), 0.4f);

    // The largest raw draw still stays below an integer range's exclusive end.
    Random::SetState(StateWhoseNextOutputIs(0xFFFFFFFFu));
    EXPECT_EQ(Random::Range(0, 10), 9);
}

TEST_F(RandomTest, IntegerRangesStayInsideTheirBounds) {
    struct Case {
        int min, max, expectLo, expectHi;
    };
    const Case cases[] = {
        {0, 1, 0, 0},
        {0, 6, 0, 5},
        {-3, 3, -3, 2},
        {5, 5, 5, 5},
        {7, 2, 7, 7},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
        {-1, INT_MAX, -1, INT_MAX - 1},
    };
    Random::InitState(7);
    for (const Case& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.expectLo) << c.min << ".." << c.max;
            ASSERT_LE(v, c.expectHi) << c.min << ".." << c.max;
        }
    }
}

TEST_F(RandomTest, IntegerRangeIsEvenlySpread) {
    Random::InitState(3);
    int counts[6] = {};
    for (int i = 0; i < 6000; ++i)
        ++counts[Random::Range(0, 6)];
    for (int c : counts) {
        EXPECT_GT(c, 850);
        EXPECT_LT(c, 1150);
    }
}

TEST_F(RandomTest, FloatRangesHoldForAwkwardBounds) {
    struct Case {
        float a, b;
    };
    const Case cases[] = {{0.1f, 0.3f}, {-1e30f, 1e30f}, {5.0f, -5.0f}, {2.5f, 2.5f}, {0.2f, 0.4f}};
    Random::InitState(11);
    for (const Case& c : cases) {
        float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        for (int i = 0; i < 2000; ++i) {
            float v = Random::Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
}

TEST_F(RandomTest, GeometricDrawsHaveTheirShape) {
    Random::InitState(5);
    Vector2 circleSum;
    for (int i = 0; i < 2000; ++i) {
        Vector2 p = Random::insideUnitCircle();
        ASSERT_LE(p.sqrMagnitude(), 1.0f);
        circleSum += p;
        ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
        ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
        Quaternion q = Random::rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    EXPECT_LT((circleSum / 2000.0f).magnitude(), 0.05f);  // centred, not biased to a side
}

TEST_F(RandomTest, PerlinNoiseIsBoundedContinuousAndUnseeded) {
    float lo = 1, hi = 0;
    for (float y = -20.0f; y < 20.0f; y += 0.173f) {
        for (float x = -20.0f; x < 20.0f; x += 0.131f) {
            float n = Random::PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            lo = std::min(lo, n);
            hi = std::max(hi, n);
            // A small step moves the value a little: no jumps at cell edges.
            ASSERT_LT(std::fabs(Random::PerlinNoise(x + 1e-3f, y) - n), 5e-3f) << x << "," << y;
            ASSERT_LT(std::fabs(Random::PerlinNoise(x, y + 1e-3f) - n), 5e-3f) << x << "," << y;
        }
    }
    EXPECT_LT(lo, 0.25f);  // it really varies
    EXPECT_GT(hi, 0.75f);
    EXPECT_FLOAT_EQ(Random::PerlinNoise(3, -7), 0.5f);  // lattice points

    float before = Random::PerlinNoise(1.3f, 2.7f);
    Random::InitState(99);
    EXPECT_EQ(Random::PerlinNoise(1.3f, 2.7f), before);

    // Far coordinates and non-numbers neither crash nor leave the range.
    for (float v : {1e9f, -1e9f, 3e38f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()}) {
        float n = Random::PerlinNoise(v, 0.5f);
        EXPECT_GE(n, 0.0f);
        EXPECT_LE(n, 1.0f);
    }
}

TEST_F(RandomTest, FloatRangeWhoseSpanOverflowsAFloatStaysUniform) {
    struct Case {
        float min, max;
    };
    const float big = std::numeric_limits<float>::max();
    const Case cases[] = {{-big, big}, {big, -big}, {-3e38f, 3e38f}, {-big, 2e38f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " .. " + std::to_string(c.max));
        Random::InitState(7);
        int below = 0, above = 0;
        for (int i = 0; i < 400; ++i) {
            float v = Random::Range(c.min, c.max);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, std::min(c.min, c.max));
            ASSERT_LE(v, std::max(c.min, c.max));
            const float mid = static_cast<float>((double(c.min) + double(c.max)) / 2);
            (v < mid ? below : above)++;
        }
        EXPECT_GT(below, 150) << "not stuck at a bound";
        EXPECT_GT(above, 150);
    }
}

}  // namespace
}  // namespace isle
