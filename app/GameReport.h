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
    std::string
        title;  // the name the player reads on the top bar ("Coconut Cove"); else the scene's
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
    // The longest stretch in which nothing on sale (a level, the next station, a boost, the
    // next island) cost as little as the balance: how long a player who spends at once waits.
    long longestUnaffordableFrames = 0;
    long longestUnaffordableFrom = -1;  // when that stretch began; -1 if there was none
};

// The balance and the island's progress, every kSampleFrames, for the chart.
struct BalanceSample {
    long frame = 0;
    int64_t balance = 0;
    float progress = 0;  // share of the island's station levels bought
    int island = -1;     // index into the islands, -1 outside an island
};

// The state of the island a run ends on, as the game holds it.
struct IslandState {
    int stations = 0, slotsReady = 0, workers = 0, points = 0, boosts = 0;
    bool boostTutorialDone = false, islandTutorialDone = false;
};

// Everything a run's report says, gathered by GameReport; ReportFormats.h and BalanceChart.h
// write it as text, JSON and SVG.
struct RunFigures {
    std::string scene;  // the scene the run ended on
    long frames = 0;
    int scenesEntered = 0;
    std::vector<IslandFigures> islands;
    std::vector<BalanceSample> samples;
    int64_t balanceAtStart = 0;  // the first wallet's balance when its scene began
    int64_t balanceAtEnd = 0;
    int64_t coinsEarned = 0;
    int64_t coinsSpent = 0;
    int64_t coinsForfeited = 0;  // given up on moving to the next island
    int64_t gems = 0;
    int64_t stationsOpen = 0;
    size_t objects = 0;
    IslandState state;

    // What the first wallet held, plus what came in, minus what went out and what was given up
    // on moving on, is what the last wallet holds.
    bool CoinsAccountedFor() const;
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

    const RunFigures& Figures() const { return run_; }
    const std::vector<IslandFigures>& Islands() const { return run_.islands; }
    const std::vector<BalanceSample>& Samples() const { return run_.samples; }
    bool CoinsAccountedFor() const { return run_.CoinsAccountedFor(); }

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
    bool AnythingAffordable() const;
    void FollowAffordability(bool ended);

    Engine& engine_;
    uint32_t sceneSubscription_ = 0;
    RunFigures run_;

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
    bool spent_ = false;       // coins went out this frame: look for what was bought
    bool coinsMoved_ = false;  // the balance changed this frame: is anything affordable now?
    long unaffordableSince_ = -1;

    bool sawWallet_ = false;
    int64_t balance_ = 0;             // the followed wallet's balance, from its events
    CustomerManager::Ledger served_;  // boards of islands already left
};

}  // namespace isle
