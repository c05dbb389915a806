#pragma once
// A simple player for headless runs. It looks at the scene to decide where to tap, and acts
// only through simulated pointer input (taps and holds at screen positions), never by calling
// components, so the whole tap path (ray casts, UI hit tests, button bindings) runs.
//
// Each decision, in order: tap the button a tutorial points at; in an open global-upgrade or
// next-island panel buy what is worth it (else close it); open the next island's panel as
// soon as it can be bought, and the global upgrades when a row is worth buying (one that
// leaves enough for the next station); tap a crate that is showing; in an open
// menu, press (and hold) its purchase button while it is affordable; tap a station whose purchase
// is affordable.

#include <cstdint>
#include <optional>

#include "platform/base/Math.h"

namespace isle {

class Engine;
class ProductionUpgrade;

class Autoplayer {
  public:
    explicit Autoplayer(uint64_t seed) : seed_(seed) {}
    void BeforeFrame(Engine& engine);

    int taps = 0;   // pointer presses made
    int holds = 0;  // presses held on a purchase button

  private:
    enum class Phase { Free, Tapping, Holding };
    void Press(Engine& engine, Vector2 screen);
    bool Tap(Engine& engine, std::optional<Vector2> screen);
    bool FollowTutorial(Engine& engine);
    bool UseGrowth(Engine& engine);
    bool TapBox(Engine& engine);
    bool UseOpenMenu(Engine& engine);
    bool OpenAffordableStation(Engine& engine);

    uint64_t seed_;
    Phase phase_ = Phase::Free;
    Vector2 at_;
    int framesInPhase_ = 0;
    int cooldown_ = 0;
    ProductionUpgrade* heldMenu_ = nullptr;  // checked against the scene before each use
};

}  // namespace isle
