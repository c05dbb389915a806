/*
 * Follows a game run from outside and books what happens on each island into run_. Each activated
 * scene closes the island before it and is searched once for the wallet, stations, upgrade rows
 * and panels to follow. Coin and level events are then booked as they arrive, while AfterFrame
 * finds what shows only in the scene's state: unlocked stations, bought rows, a pressed next-level
 * panel. balance_ and ledger_ hold the last values seen, and events are read as differences
 * against them. The caller must run AfterFrame once after each engine step, since run_.frames is
 * the clock for every figure, and Finish once at the end.
 */
#include "app/GameReport.h"

#include <algorithm>

#include "Scripts/economy/MainProgression.h"
#include "Scripts/economy/MainUpgradeContent.h"
#include "Scripts/economy/MainUpgradePanel.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/NextLevelPanel.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/presentation/FloatingObject.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/PlayerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/base/Saturating.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace isle {

namespace {

// 60 frames a second for 60 seconds, so 3600; this holds only while the engine is stepped by a
// sixtieth of a second.
constexpr long kFramesPerMinute = 60 * 60;

// The text becomes part of a row's purchase name. A value outside the listed cases gives an empty
// string, so that name would end in a blank.
const char* TypeName(MainUpgradeType t) {
    switch (t) {
        case MainUpgradeType::AddOneCustomer:
            return "AddOneCustomer";
        case MainUpgradeType::AddOneWorker:
            return "AddOneWorker";
        case MainUpgradeType::xProfit:
            return "xProfit";
        case MainUpgradeType::xProductionSpeed:
            return "xProductionSpeed";
        case MainUpgradeType::xWalkingSpeed:
            return "xWalkingSpeed";
        case MainUpgradeType::GlobalProfit:
            return "GlobalProfit";
    }
    return "";
}

// Results come in the engine's visiting order, so a caller that takes front() gets the first one
// visited.
template <class T>
std::vector<T*> AllOfType(Engine& engine) {
    std::vector<T*> out;
    engine.ForEachObject(
        [&](GameObject& o) {
            for (T* c : o.GetComponents<T>())
                out.push_back(c);
        },
        true);
    return out;
}

// The island's name as the top bar shows it: the label beside the progression's bar.
std::string TitleOnBar(const MainProgression& progression) {
    // A missing link anywhere on the way gives an empty string, and OnSceneActivated then keeps
    // the scene's name as the title.
    const Image* bar = progression.topBar.get();
    const Transform* around = bar ? bar->transform().parent() : nullptr;
    const Transform* name = around ? around->Find("Name") : nullptr;
    const Text* text = name ? name->gameObject().GetComponent<Text>() : nullptr;
    return text ? text->text : std::string();
}

}  // namespace

// The handler holds `this`, so the report must stay where it was built. It has to exist before the
// first scene opens, or that scene goes unseen.
GameReport::GameReport(Engine& engine) : engine_(engine) {
    sceneSubscription_ =
        engine_.scenes().sceneActivated.Subscribe([this](Scene& s) { OnSceneActivated(s); });
}

// The engine must outlive the report, and its handlers must not call into a dead one. The wallet
// and menus are asked for again through get(), since they may have gone with their scene.
GameReport::~GameReport() {
    if (MoneyManager* w = wallet_.get(); w && walletSubscription_)
        w->onCoinUpdate.Unsubscribe(walletSubscription_);
    for (Station& s : stations_)
        if (ProductionUpgrade* m = s.menu.get(); m && s.subscription)
            m->onUpgrade.Unsubscribe(s.subscription);
    engine_.scenes().sceneActivated.Unsubscribe(sceneSubscription_);
}

// The island is kept as an index because run_.islands grows with each one; use the returned
// pointer only until the next is added. Null means no island is being played.
IslandFigures* GameReport::Current() {
    return island_ >= 0 ? &run_.islands[static_cast<size_t>(island_)] : nullptr;
}

// The open stretch without an affordable offer has to be closed first, while island_ still names
// the old island. The ledger is also booked before it is reset, because the next board brings its
// own counts; served_ keeps the sum over the islands left. Before the first island only the resets
// take effect.
void GameReport::LeaveIsland() {
    FollowAffordability(true);
    if (IslandFigures* isl = Current()) {
        isl->leftFrame = run_.frames;
        isl->customersServed = ledger_.customersServed;
        isl->itemsDelivered = ledger_.itemsPaid;
        served_.customersServed += ledger_.customersServed;
        served_.itemsPaid += ledger_.itemsPaid;
        served_.coinsPaid = SaturatingAdd(served_.coinsPaid, ledger_.coinsPaid);
    }
    island_ = -1;
    ledger_ = {};
    board_ = nullptr;
    // The old scene's components are gone with their subscriptions.
    wallet_ = nullptr;
    walletSubscription_ = 0;
    progression_ = nullptr;
    nextLevel_ = nullptr;
    stations_.clear();
    rows_.clear();
}

void GameReport::OnSceneActivated(Scene& scene) {
    LeaveIsland();
    ++run_.scenesEntered;
    run_.scene = scene.name;
    // The one look over the scene: what to follow on this island. Its objects are awake, none
    // has had its first frame, so the start grant and restored upgrades are still to come.
    auto boards = AllOfType<CustomerManager>(engine_);
    auto wallets = AllOfType<MoneyManager>(engine_);
    if (!wallets.empty()) {
        MoneyManager* wallet = wallets.front();
        int64_t initial = wallet->currentCoin;
        if (!sawWallet_) {
            sawWallet_ = true;
            run_.balanceAtStart = initial;
        } else {
            // The difference between the last balance and the new wallet's opening one: leaving
            // with 500 and opening with 20 forfeits 480. An opening balance above the old one
            // lowers the sum.
            run_.coinsForfeited =
                SaturatingAdd(run_.coinsForfeited, SaturatingSub(balance_, initial));
        }
        balance_ = initial;
        wallet_ = wallet;
        walletSubscription_ = wallet->onCoinUpdate.Subscribe(
            [this](int64_t balance, bool adding) { OnCoins(balance, adding); });
    }
    // Cleared here because LeaveIsland does not do it, and before the return, so a scene without a
    // board keeps no old pickups. In such a scene coins still count for the run but for no island.
    pickups_.clear();
    if (boards.empty()) return;

    board_ = boards.front();
    // The board's ledger at entry is the baseline, so the first payment is measured from here.
    ledger_ = board_->ledger;
    island_ = static_cast<int>(run_.islands.size());
    IslandFigures& isl = run_.islands.emplace_back();
    isl.scene = scene.name;
    isl.enteredFrame = run_.frames;
    isl.title = scene.name;
    if (auto p = AllOfType<MainProgression>(engine_); !p.empty()) {
        progression_ = p.front();
        isl.totalLevels = p.front()->totalUpgradesCount;
        if (std::string title = TitleOnBar(*p.front()); !title.empty())
            isl.title = std::move(title);
    }
    if (auto n = AllOfType<NextLevelPanel>(engine_); !n.empty()) nextLevel_ = n.front();
    for (ProductionUpgrade* m : AllOfType<ProductionUpgrade>(engine_)) {
        ProductionPoint* pp = m->productionPoint.get();
        if (!pp) continue;
        // A station can have two menus, one to unlock it and one to raise its level, tied by their
        // shared production point. Whichever is visited first creates the station and the other
        // joins it.
        auto it = std::find_if(stations_.begin(), stations_.end(), [&](const Station& s) {
            return (s.menu && s.menu->productionPoint.get() == pp) ||
                   (s.unlockMenu && s.unlockMenu->productionPoint.get() == pp);
        });
        if (it == stations_.end()) {
            it = stations_.insert(stations_.end(), Station{});
            it->name = pp->gameObject().name;
            // The first station is open in the scene before it is bought: the store decides.
            it->open = engine_.prefs().GetInt(pp->keystring, 0) != 0;
        }
        (m->isUnlockMenu ? it->unlockMenu : it->menu) = m;
    }
    // Subscribed in a second pass, when the list is complete: the handlers hold the index i, so
    // stations_ must not be reordered or shortened while they live.
    for (size_t i = 0; i < stations_.size(); ++i) {
        Station& s = stations_[i];
        if (ProductionUpgrade* m = s.menu.get()) {
            // Levels start at 1, so a stored level of 4 means 3 bought before entry, and no stored
            // level means none.
            isl.levelsAtEntry += engine_.prefs().GetInt(m->lvKey, 1) - 1;
            s.subscription =
                m->onUpgrade.Subscribe([this, i](int32_t level) { OnLevel(i, level); });
        }
    }
    for (FloatingObject* f : AllOfType<FloatingObject>(engine_))
        pickups_.push_back({f, false});
    coinsMoved_ = true;  // the first frame looks at what the opening balance buys
    for (MainUpgradeContent* r : AllOfType<MainUpgradeContent>(engine_)) {
        Row row;
        row.row = r;
        row.name = r->gameObject().name + " " + TypeName(r->mainUpgradeType);
        // Rows the store already has as bought are marked now, or CheckPurchases would record them
        // as new once they are restored.
        row.bought = engine_.prefs().GetInt(r->keystring, 0) == 1;
        rows_.push_back(std::move(row));
    }
}

void GameReport::OnCoins(int64_t balance, bool adding) {
    int64_t delta = SaturatingSub(balance, balance_);
    balance_ = balance;
    coinsMoved_ = true;
    IslandFigures* isl = Current();
    if (adding) {
        run_.coinsEarned = SaturatingAdd(run_.coinsEarned, delta);
        if (!isl) return;
        isl->coinsEarned = SaturatingAdd(isl->coinsEarned, delta);
        // A payment moves the board's ledger by exactly its amount before the wallet hears it;
        // anything else (the start grant, pickups, tools) leaves the ledger as it was.
        bool fromCustomer = false;
        if (CustomerManager* board = board_.get()) {
            // With 100 coins paid in the last ledger and 125 on the board, a delta of 25 is a
            // customer's payment; a grant of 25 that leaves the board at 100 is not.
            fromCustomer = board->ledger.coinsPaid - ledger_.coinsPaid == delta;
            if (fromCustomer)
                isl->coinsFromCustomers = SaturatingAdd(isl->coinsFromCustomers, delta);
            // Taken over whether or not the test matched, so that the next event is compared with
            // its own payment alone.
            ledger_ = board->ledger;
        }
        // A pickup pays from inside its tap, just after marking its appearance tapped.
        for (Pickup& p : pickups_) {
            FloatingObject* f = p.pickup.get();
            // One event pays at most one pickup, the first tapped and unpaid one with this exact
            // reward. The paid mark keeps a pickup that stays tapped from claiming a later equal
            // amount.
            if (fromCustomer || !f || !f->isTapped || p.paid || f->coinsReward != delta) continue;
            p.paid = true;
            isl->coinsFromPickups = SaturatingAdd(isl->coinsFromPickups, delta);
            ++isl->pickupsTapped;
            break;
        }
        // Minutes count from entry: entered at frame 1000, coins at frame 8300 give 7300 / 3600 =
        // 2, the third entry. Minutes skipped without income are filled with 0.
        size_t minute = static_cast<size_t>((run_.frames - isl->enteredFrame) / kFramesPerMinute);
        if (isl->coinsPerMinute.size() <= minute) isl->coinsPerMinute.resize(minute + 1, 0);
        isl->coinsPerMinute[minute] = SaturatingAdd(isl->coinsPerMinute[minute], delta);
    } else {
        // The delta is negative when coins go out, so subtracting it adds: from 500 to 380 it is
        // -120, and the sum spent grows by 120.
        run_.coinsSpent = SaturatingSub(run_.coinsSpent, delta);
        if (!isl) return;
        isl->coinsSpent = SaturatingSub(isl->coinsSpent, delta);
        spent_ = true;
    }
}

void GameReport::OnLevel(size_t station, int32_t level) {
    IslandFigures* isl = Current();
    if (!isl || station >= stations_.size()) return;
    Station& s = stations_[station];
    ProductionUpgrade* menu = s.menu.get();
    ++isl->levelsBought;
    // `level` is the level just reached, and CostList starts with the price of level 2, so level 5
    // reads index 3. A level outside the list is recorded at cost 0.
    int64_t cost = menu && level >= 2 && level - 2 < static_cast<int32_t>(menu->CostList.size())
                       ? menu->CostList[static_cast<size_t>(level - 2)]
                       : 0;
    Record(Purchase::Kind::Level, s.name + " level " + std::to_string(level), cost);
    if (!menu) return;
    // A star comes with its level and costs 0 here, so the price is not counted twice.
    for (size_t k = 0; k < menu->stars.size(); ++k)
        if (menu->stars[k].targetLevel == level)
            Record(Purchase::Kind::Star, s.name + " star " + std::to_string(k + 1), 0);
}

void GameReport::Record(Purchase::Kind kind, std::string what, int64_t cost) {
    if (IslandFigures* isl = Current())
        isl->purchases.push_back({run_.frames, kind, std::move(what), cost});
}

void GameReport::CheckPurchases() {
    // Only after a frame in which coins went out: a station or a row bought then shows now.
    for (Station& s : stations_) {
        ProductionUpgrade* unlock = s.unlockMenu.get();
        ProductionPoint* pp = unlock ? unlock->productionPoint.get() : nullptr;
        // The open mark makes sure a station is recorded once; the rows below use their bought
        // mark in the same way.
        if (s.open || !pp || engine_.prefs().GetInt(pp->keystring, 0) == 0) continue;
        s.open = true;
        Record(Purchase::Kind::Station, s.name, unlock->unlockCost);
    }
    for (Row& r : rows_) {
        MainUpgradeContent* row = r.row.get();
        if (r.bought || !row || !row->isUpgraded) continue;
        r.bought = true;
        Record(Purchase::Kind::Upgrade, r.name, row->upgradeCost);
    }
}

void GameReport::Sample() {
    BalanceSample s;
    s.frame = run_.frames;
    s.balance = balance_;
    s.island = island_;
    // Progress is capped at 1, and stays at its default where there is no progression or its total
    // is 0.
    if (MainProgression* p = progression_.get(); p && p->totalUpgradesCount > 0)
        s.progress = std::min(1.0f, static_cast<float>(p->currentUpgradesCount) /
                                        static_cast<float>(p->totalUpgradesCount));
    run_.samples.push_back(s);
}

bool GameReport::AnythingAffordable() const {
    // What the game itself offers at this balance; prices move only with purchases, which move
    // the balance too, so looking when the balance moved sees every change.
    for (const Station& s : stations_) {
        // A locked station offers its unlock while that menu is enabled, an open one its next
        // level until maxLv. A price equal to the balance is affordable.
        if (!s.open) {
            if (const ProductionUpgrade* u = s.unlockMenu.get();
                u && u->enabled() && u->unlockCost <= balance_)
                return true;
        } else if (const ProductionUpgrade* m = s.menu.get();
                   m && m->level < m->maxLv && m->upgradeCost <= balance_) {
            return true;
        }
    }
    for (const Row& r : rows_)
        if (const MainUpgradeContent* row = r.row.get();
            row && !r.bought && row->upgradeCost <= balance_)
            return true;
    const NextLevelPanel* next = nextLevel_.get();
    return next && next->isUpgradeAvailable;
}

void GameReport::FollowAffordability(bool ended) {
    IslandFigures* isl = Current();
    if (!isl) return;
    // A stretch opens at the first look that finds nothing to buy and closes when something is
    // affordable, the island is finished or it ends. From frame 1200 to 3000 it is 1800 frames, or
    // 30 seconds. Of equally long stretches the earliest is kept.
    const bool closes = ended || isl->finishedFrame >= 0 || AnythingAffordable();
    if (!closes) {
        if (unaffordableSince_ < 0) unaffordableSince_ = run_.frames;
        return;
    }
    if (unaffordableSince_ < 0) return;
    const long length = run_.frames - unaffordableSince_;
    if (length > isl->longestUnaffordableFrames) {
        isl->longestUnaffordableFrames = length;
        isl->longestUnaffordableFrom = unaffordableSince_;
    }
    unaffordableSince_ = -1;
}

void GameReport::AfterFrame() {
    // Purchases are settled before affordability is judged, since that reads the open and bought
    // marks set here.
    if (spent_) {
        spent_ = false;
        CheckPurchases();
    }
    if (IslandFigures* isl = Current()) {
        if (CustomerManager* board = board_.get()) {
            // Keeps the payment test of OnCoins in step with served customers.
            ledger_.customersServed = board->ledger.customersServed;
            // coinsPaid is not copied with these, because OnCoins needs the old value to recognise
            // a payment.
            ledger_.itemsPaid = board->ledger.itemsPaid;
        }
        if (isl->finishedFrame < 0)
            if (NextLevelPanel* next = nextLevel_.get(); next && next->isPressed) {
                // Set at the first press only; the balance at that moment is recorded as the cost.
                isl->finishedFrame = run_.frames;
                Record(Purchase::Kind::NextIsland, "next island", balance_);
            }
    }
    if (coinsMoved_) {  // after the finish above: a finished island waits for nothing
        coinsMoved_ = false;
        FollowAffordability(false);
    }
    for (Pickup& p : pickups_)  // a fresh appearance pays again
        if (FloatingObject* f = p.pickup.get(); f && !f->isTapped) p.paid = false;
    if (run_.frames % kSampleFrames == 0) Sample();
    // Counted up last, so that events during the step and the checks after it carry the same frame
    // number.
    ++run_.frames;
}

// Closes the run without leaving the island: leftFrame stays unset, which is how PlayOneSeed knows
// to use the end of the run. The last sample carries the full frame count, one past any that
// AfterFrame took.
void GameReport::Finish() {
    CheckPurchases();
    FollowAffordability(true);
    if (IslandFigures* isl = Current()) {
        if (CustomerManager* board = board_.get()) ledger_ = board->ledger;
        isl->customersServed = ledger_.customersServed;
        isl->itemsDelivered = ledger_.itemsPaid;
    }
    Sample();
    if (MoneyManager* w = wallet_.get()) {
        run_.gems = w->currentGem;
        run_.balanceAtEnd = w->currentCoin;
    } else {
        run_.balanceAtEnd = balance_;
    }
    run_.stationsOpen = 0;
    run_.state = {};
    size_t n = 0;
    engine_.ForEachObject(
        [&](GameObject& o) {
            ++n;
            for (auto* p : o.GetComponents<ProductionPoint>()) {
                // isUnlocked also counts a station that merely stands open, while state.stations
                // below counts those the store has as bought.
                run_.stationsOpen += p->isUnlocked;
                // The first station stands open before it is bought.
                run_.state.stations += engine_.prefs().GetInt(p->keystring, 0) != 0;
            }
            for (auto* s : o.GetComponents<GetProductPoint>())
                run_.state.slotsReady += s->isReady;
            for (auto* w : o.GetComponents<PlayerControl>())
                run_.state.workers += o.activeInHierarchy() && w->enabled();
            for (auto* c : o.GetComponents<CustomerPoint>())
                run_.state.points += c->isUnlocked;
            for (auto* r : o.GetComponents<MainUpgradeContent>())
                run_.state.boosts += r->isUpgraded;
            for (auto* p : o.GetComponents<MainUpgradePanel>())
                run_.state.boostTutorialDone = p->isTutorialCompleted;
            for (auto* p : o.GetComponents<NextLevelPanel>())
                run_.state.islandTutorialDone = p->isTutorialCompleted;
        },
        true);
    run_.objects = n;
}

// Start 0, earned 700, spent 200 and 500 forfeited on moving to an empty wallet must leave 0. A
// sum that saturated on the way can make this false.
bool RunFigures::CoinsAccountedFor() const {
    // In 128 bits, so that balances near the 64-bit limit still add up exactly.
    return __int128{balanceAtStart} + coinsEarned - coinsSpent - coinsForfeited == balanceAtEnd;
}

}  // namespace isle
