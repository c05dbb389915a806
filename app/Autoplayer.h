#pragma once
// A simple player for headless runs. It looks at the scene to decide where to tap, and acts
// only through simulated pointer input (taps, holds and drags at screen positions), never by
// calling components, so the whole tap path (ray casts, UI hit tests, button bindings, the
// drag camera) runs.
//
// What it looks at is gathered once when a scene becomes active (a handful of lists of
// components), not searched for at every decision. Each decision runs the steps of `Steps()`
// in order and takes the first that acts; a new kind of thing to tap is one more step there.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Handle.h"

namespace isle {

class Engine;
class Scene;
class GameObject;
class BoxCollider;
class ProductionUpgrade;
class UnlockBoxControl;
class UnlockWorkerBox;
class MainUpgradePanel;
class MainUpgradeContent;
class NextLevelPanel;
class CameraControl;
class FloatingObject;

class Autoplayer {
  public:
    explicit Autoplayer(uint64_t seed) : seed_(seed) {}
    ~Autoplayer();
    Autoplayer(const Autoplayer&) = delete;
    Autoplayer& operator=(const Autoplayer&) = delete;

    void BeforeFrame(Engine& engine);

    int taps = 0;        // pointer presses made (drags included)
    int holds = 0;       // presses held on a purchase button
    int drags = 0;       // camera drags
    int pickupTaps = 0;  // taps on floating pickups

  private:
    using Step = bool (Autoplayer::*)();
    static const std::vector<Step>& Steps();

    // The steps, in the order they are tried.
    bool FollowTutorial();
    bool TapPickup();
    bool UseNextIslandPanel();
    bool UseUpgradePanel();
    bool OpenNextIsland();
    bool OpenUpgradePanel();
    bool TapBox();
    bool UseOpenMenu();
    bool OpenAffordableStation();
    bool CloseSpentMenu();

    // Actions.
    void Tap(Vector2 screen);
    void Hold(Vector2 screen, ProductionUpgrade& menu);
    // Taps `collider` if it is on screen, or drags the camera towards it; false if neither.
    bool TapOrBringIntoView(const BoxCollider* collider);
    std::optional<Vector2> OnScreen(const BoxCollider* collider) const;
    bool WorthBuying(const ProductionUpgrade& menu) const;
    bool WorthSpending(int64_t cost) const;
    int64_t Balance() const;
    int64_t NextStationPrice() const;

    void Refresh();

    enum class Phase { Free, Tapping, Holding, Dragging };
    uint64_t seed_;
    Engine* engine_ = nullptr;
    uint32_t sceneSubscription_ = 0;
    bool stale_ = true;  // a scene became active: gather again
    Phase phase_ = Phase::Free;
    Vector2 at_, dragFrom_, dragTo_;
    int framesInPhase_ = 0;
    int cooldown_ = 0;
    int dragBlocked_ = 0;  // frames to wait before the next drag after one that did not move
    float cameraZBeforeDrag_ = 0;
    Ref<ProductionUpgrade> heldMenu_;

    // What the player looks at on this island.
    std::vector<Ref<ProductionUpgrade>> unlockMenus_;   // cheapest first
    std::vector<Ref<ProductionUpgrade>> stationMenus_;  // scene order
    std::vector<Ref<UnlockBoxControl>> boxes_;
    std::vector<Ref<UnlockWorkerBox>> workerBoxes_;
    Ref<MainUpgradePanel> upgrades_;
    std::vector<Ref<MainUpgradeContent>> rows_;
    Ref<NextLevelPanel> next_;
    Ref<CameraControl> camera_;
    std::vector<Ref<FloatingObject>> pickups_;
};

}  // namespace isle
