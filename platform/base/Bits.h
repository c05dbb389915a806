#pragma once
// A float's bit pattern, for hashing and for telling 0.0 from -0.0. std::bit_cast would do, but
// the browser build's standard library predates it; a copy compiles to the same single move.

#include <cstdint>
#include <cstring>

namespace isle {

inline uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

}  // namespace isle
