#include "platform/base/Random.h"

#include <array>

namespace isle {

namespace {

// PCG32 (XSH RR), O'Neill 2014: 64-bit state, 32-bit output, small and statistically sound.
constexpr uint64_t kMultiplier = 6364136223846793005ULL;

uint32_t Step(Random::State& g) {
    uint64_t old = g.state;
    g.state = old * kMultiplier + g.increment;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

Random::State Seeded(uint64_t seed) {
    // PCG's reference seeding on one fixed stream, so a single number names a sequence.
    Random::State g{0, (0xda3e39cb94b95bdbULL << 1u) | 1u};
    Step(g);
    g.state += seed;
    Step(g);
    return g;
}

Random::State& source() {
    static Random::State s = Seeded(0);
    return s;
}

// Uniform in [0, bound) without modulo bias (Lemire's multiply-and-reject).
uint32_t Bounded(uint32_t bound) {
    uint64_t m = uint64_t{Random::NextUInt()} * bound;
    auto low = static_cast<uint32_t>(m);
    if (low < bound) {
        uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = uint64_t{Random::NextUInt()} * bound;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32u);
}

// Uniform in [-1, 1].
float Signed() {
    return Random::value() * 2.0f - 1.0f;
}

// Ken Perlin's reference permutation.
constexpr std::array<uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180};

int Perm(int i) {
    return kPermutation[static_cast<size_t>(i & 255)];
}

float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Dot product of one of eight unit-ish gradients with the offset (dx, dy).
float Gradient(int hash, float dx, float dy) {
    switch (hash & 7) {
        case 0:
            return dx + dy;
        case 1:
            return -dx + dy;
        case 2:
            return dx - dy;
        case 3:
            return -dx - dy;
        case 4:
            return dx;
        case 5:
            return -dx;
        case 6:
            return dy;
        default:
            return -dy;
    }
}

// Splits v into a lattice cell index in [0, 256) and the offset inside the cell, without
// converting an out-of-range float to int (the noise repeats every 256 units anyway).
void Cell(float v, int& cell, float& offset) {
    float f = std::floor(v);
    offset = v - f;
    float wrapped = f - 256.0f * std::floor(f / 256.0f);
    cell = static_cast<int>(Mathf::Clamp(wrapped, 0.0f, 255.0f));
}

}  // namespace

void Random::InitState(uint64_t seed) {
    source() = Seeded(seed);
}

Random::State Random::state() {
    return source();
}

void Random::SetState(State s) {
    s.increment |= 1u;  // the increment must be odd for the full period
    source() = s;
}

uint32_t Random::NextUInt() {
    return Step(source());
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<uint32_t>(int64_t{maxExclusive} - int64_t{minInclusive});
    return static_cast<int>(int64_t{minInclusive} + Bounded(span));
}

float Random::value() {
    // 2^24 + 1 equally likely steps: every float reachable is exact, and so are 0 and 1.
    constexpr uint32_t kSteps = 1u << 24u;
    return static_cast<float>(Bounded(kSteps + 1u)) / static_cast<float>(kSteps);
}

float Random::Range(float min, float max) {
    float lo = std::min(min, max), hi = std::max(min, max);
    const float u = value();
    float v;
    if (const float span = max - min; std::isfinite(span)) {
        v = min + span * u;
    } else {
        // The span of two far-apart finite bounds overflows a float; a double holds it.
        v = static_cast<float>(static_cast<double>(min) +
                               (static_cast<double>(max) - static_cast<double>(min)) * u);
    }
    return Mathf::Clamp(v, lo, hi);  // rounding must not step past a bound
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p{Signed(), Signed()};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p{Signed(), Signed(), Signed()};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p{Signed(), Signed(), Signed()};
        float m2 = p.sqrMagnitude();
        if (m2 <= 1.0f && m2 > 1e-4f) return p / std::sqrt(m2);
    }
}

Quaternion Random::rotation() {
    // Shoemake's uniform rotation from three uniform numbers.
    float u1 = value(), u2 = value() * 2.0f * Mathf::PI, u3 = value() * 2.0f * Mathf::PI;
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}
        .normalized();
}

float Random::PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    int xi = 0, yi = 0;
    float xf = 0, yf = 0;
    Cell(x, xi, xf);
    Cell(y, yi, yf);
    int aa = Perm(Perm(xi) + yi), ab = Perm(Perm(xi) + yi + 1);
    int ba = Perm(Perm(xi + 1) + yi), bb = Perm(Perm(xi + 1) + yi + 1);
    float u = Fade(xf), v = Fade(yf);
    float x1 = Mathf::LerpUnclamped(Gradient(aa, xf, yf), Gradient(ba, xf - 1.0f, yf), u);
    float x2 =
        Mathf::LerpUnclamped(Gradient(ab, xf, yf - 1.0f), Gradient(bb, xf - 1.0f, yf - 1.0f), u);
    float n = Mathf::LerpUnclamped(x1, x2, v);  // within about [-1, 1]
    return Mathf::Clamp01((n + 1.0f) * 0.5f);
}

}  // namespace isle
