/*
 * Gives out random values from a private state kept apart from the shared one. Since Random works
 * on a single global state, each draw swaps the private state in, draws, keeps the advanced state
 * and puts the shared one back.
 */
#include "Scripts/presentation/AmbientRandom.h"

#include "platform/base/Random.h"

namespace isle {

namespace {

constexpr uint64_t kSeed = 0x5ea5ca1e;

// Seeding also goes through the global state, so that is saved first and restored once the seeded
// copy is taken.
Random::State Seeded(uint64_t seed) {
    const Random::State game = Random::state();
    Random::InitState(seed);
    const Random::State ours = Random::state();
    Random::SetState(game);
    return ours;
}

Random::State& Stream() {
    static Random::State state = Seeded(kSeed);
    return state;
}

// Runs one draw on the scenery's stream and hands the game's stream back untouched.
template <class Draw>
auto OnOwnStream(Draw draw) {
    const Random::State game = Random::state();
    Random::SetState(Stream());
    auto value = draw();
    // Without storing the advanced state, the next draw would start from the same point again.
    Stream() = Random::state();
    Random::SetState(game);
    return value;
}

}  // namespace

int AmbientRandom::Range(int minInclusive, int maxExclusive) {
    return OnOwnStream([&] { return Random::Range(minInclusive, maxExclusive); });
}

float AmbientRandom::Range(float min, float max) {
    return OnOwnStream([&] { return Random::Range(min, max); });
}

Quaternion AmbientRandom::rotation() {
    return OnOwnStream([] { return Random::rotation(); });
}

void AmbientRandom::InitState(uint64_t seed) {
    Stream() = Seeded(seed);
}

}  // namespace isle
