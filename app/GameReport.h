#pragma once
// What a headless run prints, for the people who tune islands: per island, when each station,
// star, global upgrade and the next island was bought, coins per minute, and totals that
// account for every coin. It follows the game's own events (the wallet's coin updates, the
// station menus' level-ups, the board's ledger) and looks at the scene only when a scene
// becomes active and at the end, so a frame costs it next to nothing. Times are frames of the
// run (1/60 s each), so the same seed on the same store prints the same report, byte for byte.

#include <cstdint>
#include <string>
#include <vector>

#include "Managers/CustomerManager.h"
#include "platform/core/Handle.h"

namespace isle {

class Engine;
class Scene;
class Autoplayer;
class MoneyManager;
class ProductionUpgrade;
class MainUpgradeContent;
class MainProgression;
class NextLevelPanel;
class FloatingObject;

struct Purchase {
    enum class Kind { Station, Level, Star, Upgrade, NextIsland };
    long frame = 0;  // frames of the run when it was bought
    Kind kind = Kind::Station;
    std::string what;  // "Coconut", "Coconut star 2", "Row3 AddOneWorker", ...
    int64_t cost = 0;  // coins paid (for the next island: the balance given up)
};

// One visit of an island scene.
struct IslandFigures {
    std::string scene;
    long enteredFrame = 0;
    long finishedFrame = -1;  // the next island was bought; -1 if not
    long leftFrame = -1;      // the scene was left; -1 if the run ended on it
    int64_t coinsEarned = 0;
    int64_t coinsFromCustomers = 0;
    int64_t coinsFromPickups = 0;  // paid by floating pickups
    int32_t pickupsTapped = 0;
    int64_t coinsSpent = 0;
    int64_t customersServed = 0;
    int64_t itemsDelivered = 0;
    int32_t levelsAtEntry = 0;  // station levels already bought when the visit began
    int32_t levelsBought = 0;
    int32_t totalLevels = 0;  // the island's totalUpgradesCount
    std::vector<Purchase> purchases;
    std::vector<int64_t> coinsPerMinute;  // coins earned in each minute since entry
};

// The balance and the island's progress, every kSampleFrames, for the chart.
struct BalanceSample {
    long frame = 0;
    int64_t balance = 0;
    float progress = 0;  // share of the island's station levels bought
    int island = -1;     // index into the islands, -1 outside an island
};

class GameReport {
  public:
    static constexpr long kSampleFrames = 600;

    // Follows every scene `engine` activates from now on; make it before the first scene.
    explicit GameReport(Engine& engine);
    ~GameReport();
    GameReport(const GameReport&) = delete;
    GameReport& operator=(const GameReport&) = delete;

    void AfterFrame();
    void Finish();

    // The per-island figures as data (for sweeps over many seeds).
    const std::vector<IslandFigures>& Islands() const { return islands_; }
    const std::vector<BalanceSample>& Samples() const { return samples_; }
    bool CoinsAccountedFor() const;

    std::string ToText(const Autoplayer* player) const;
    std::string ToJson(const Autoplayer* player) const;
    // The balance, the island progress and the purchases over game time, as an SVG picture.
    std::string ToSvg() const;

  private:
    struct Station {
        Ref<ProductionUpgrade> unlockMenu;
        Ref<ProductionUpgrade> menu;
        std::string name;
        bool open = false;
        uint32_t subscription = 0;
    };
    struct Row {
        Ref<MainUpgradeContent> row;
        std::string name;
        bool bought = false;
    };

    void OnSceneActivated(Scene& scene);
    void LeaveIsland();
    void OnCoins(int64_t balance, bool adding);
    void OnLevel(size_t station, int32_t level);
    void CheckPurchases();
    IslandFigures* Current();
    void Record(Purchase::Kind kind, std::string what, int64_t cost);
    void Sample();

    Engine& engine_;
    uint32_t sceneSubscription_ = 0;
    long frames_ = 0;
    int scenesEntered_ = 0;
    std::string scene_;

    // The island followed now.
    int island_ = -1;
    Ref<CustomerManager> board_;
    CustomerManager::Ledger ledger_;  // the board's ledger as last seen
    Ref<MoneyManager> wallet_;
    uint32_t walletSubscription_ = 0;
    Ref<MainProgression> progression_;
    Ref<NextLevelPanel> nextLevel_;
    struct Pickup {
        Ref<FloatingObject> pickup;
        bool paid = false;  // its current appearance was counted
    };
    std::vector<Pickup> pickups_;
    std::vector<Station> stations_;
    std::vector<Row> rows_;
    bool spent_ = false;  // coins went out this frame: look for what was bought

    // Over the whole run.
    std::vector<IslandFigures> islands_;
    std::vector<BalanceSample> samples_;
    bool sawWallet_ = false;
    int64_t balance_ = 0;         // the followed wallet's balance, from its events
    int64_t balanceAtStart_ = 0;  // the first wallet's balance when its scene began
    int64_t coinsEarned_ = 0;
    int64_t coinsSpent_ = 0;
    int64_t coinsForfeited_ = 0;      // given up on moving to the next island
    CustomerManager::Ledger served_;  // boards of islands already left

    // At the end: the state of the island the run ends on, as the game holds it.
    struct State {
        int stations = 0, slotsReady = 0, workers = 0, points = 0, boosts = 0;
        bool boostTutorialDone = false, islandTutorialDone = false;
    };
    State state_;
    int64_t balanceAtEnd_ = 0;
    int64_t gems_ = 0;
    int64_t stationsOpen_ = 0;
    size_t objects_ = 0;
};

}  // namespace isle
