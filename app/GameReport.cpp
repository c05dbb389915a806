/*
 * Follows a running game and turns it into per-island figures, purchases and balance samples,
 * printed as text, JSON or an SVG plot. Activating a scene closes the previous island, looks the
 * new scene over once and subscribes to its wallet and station menus. From then on coin and level
 * events update the current island as they happen, while AfterFrame polls for what is not taken
 * from an event: stations, upgrade rows and the press that buys the next island. AfterFrame must
 * run once after each engine step, since its counter is the clock for every record. Finish must
 * come before the output methods, which read the closing figures it gathers.
 */
#include "app/GameReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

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
#include "app/Autoplayer.h"
#include "platform/Engine.h"
#include "platform/base/Saturating.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"

namespace isle {

namespace {

// Frame counts become time through this rate, so the engine has to be stepped by 1/60 s for the
// times to be right.
constexpr long kFramesPerSecond = 60;
constexpr long kFramesPerMinute = 60 * kFramesPerSecond;

// h:mm:ss of a number of frames.
std::string Clock(long frames) {
    // Part seconds are dropped. For example, 223500 frames are 3725 s, shown as 1:02:05.
    long s = frames / kFramesPerSecond;
    char out[32];
    std::snprintf(out, sizeof out, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return out;
}

// These names go into both the text and the JSON. A kind not listed in the switch would come out
// as an empty string.
const char* KindName(Purchase::Kind k) {
    switch (k) {
        case Purchase::Kind::Station:
            return "station";
        case Purchase::Kind::Level:
            return "level";
        case Purchase::Kind::Star:
            return "star";
        case Purchase::Kind::Upgrade:
            return "upgrade";
        case Purchase::Kind::NextIsland:
            return "next island";
    }
    return "";
}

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

// Text safe inside SVG markup.
std::string Escape(const std::string& s) {
    // Works character by character into a new string, so the ampersand of a replacement is not
    // itself escaped again.
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Gathers components in the order the engine visits objects. Callers that need just one take the
// first, so a second wallet or board in a scene would be ignored.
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

}  // namespace

// Scenes activated before this point are not seen, so the report has to exist before the first
// scene opens. The engine is held by reference and must outlive it.
GameReport::GameReport(Engine& engine) : engine_(engine) {
    sceneSubscription_ =
        engine_.scenes().sceneActivated.Subscribe([this](Scene& s) { OnSceneActivated(s); });
}

// The callbacks capture `this`, so they must be removed from whatever outlives the report. The
// handles are checked first because a component may already be gone, and a subscription of 0 means
// there is none.
GameReport::~GameReport() {
    if (MoneyManager* w = wallet_.get(); w && walletSubscription_)
        w->onCoinUpdate.Unsubscribe(walletSubscription_);
    for (Station& s : stations_)
        if (ProductionUpgrade* m = s.menu.get(); m && s.subscription)
            m->onUpgrade.Unsubscribe(s.subscription);
    engine_.scenes().sceneActivated.Unsubscribe(sceneSubscription_);
}

// Null while the active scene is not an island. The pointer goes into a vector that grows when an
// island is entered, so fetch it afresh and don't store it.
IslandFigures* GameReport::Current() {
    return island_ >= 0 ? &islands_[static_cast<size_t>(island_)] : nullptr;
}

// Closes the current island, if there is one, and forgets what was followed in its scene. The
// customer and item counts come from `ledger_`, the copy AfterFrame refreshes, so the old board
// need not exist any more. They have to be taken before the copy is reset below.
void GameReport::LeaveIsland() {
    if (IslandFigures* isl = Current()) {
        isl->leftFrame = frames_;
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

// The order counts: the old island is closed with the old ledger and handles before the new ones
// are stored. `balance_` is left alone by LeaveIsland because the new wallet is compared with it
// here.
void GameReport::OnSceneActivated(Scene& scene) {
    LeaveIsland();
    ++scenesEntered_;
    scene_ = scene.name;
    // The one look over the scene: what to follow on this island. Its objects are awake, none
    // has had its first frame, so the start grant and restored upgrades are still to come.
    auto boards = AllOfType<CustomerManager>(engine_);
    auto wallets = AllOfType<MoneyManager>(engine_);
    if (!wallets.empty()) {
        MoneyManager* wallet = wallets.front();
        int64_t initial = wallet->currentCoin;
        // The first wallet sets the opening balance for the whole run. Later ones are compared
        // with the last known balance, and the difference is booked as given up: leaving with 5000
        // coins for a wallet that holds 0 adds 5000. Without this CoinsAccountedFor could not add
        // up over several islands.
        if (!sawWallet_) {
            sawWallet_ = true;
            balanceAtStart_ = initial;
        } else {
            coinsForfeited_ = SaturatingAdd(coinsForfeited_, SaturatingSub(balance_, initial));
        }
        // Set before subscribing, as OnCoins works out each change from this value.
        balance_ = initial;
        wallet_ = wallet;
        walletSubscription_ = wallet->onCoinUpdate.Subscribe(
            [this](int64_t balance, bool adding) { OnCoins(balance, adding); });
    }
    // Emptied before the early return below, so that a scene without a board doesn't keep the last
    // island's pickups.
    pickups_.clear();
    // A scene without a CustomerManager is not counted as an island. Its coins still go into the
    // overall totals, but to no island's figures.
    if (boards.empty()) return;

    board_ = boards.front();
    // The starting point for telling customer payments from other income in OnCoins.
    ledger_ = board_->ledger;
    island_ = static_cast<int>(islands_.size());
    IslandFigures& isl = islands_.emplace_back();
    isl.scene = scene.name;
    isl.enteredFrame = frames_;
    if (auto p = AllOfType<MainProgression>(engine_); !p.empty()) {
        progression_ = p.front();
        isl.totalLevels = p.front()->totalUpgradesCount;
    }
    if (auto n = AllOfType<NextLevelPanel>(engine_); !n.empty()) nextLevel_ = n.front();
    // A station may have two menus, one to unlock it and one to raise its level. Both lead to the
    // same ProductionPoint, and that is how they are joined into one entry, whichever turns up
    // first. A menu without a production point is skipped.
    for (ProductionUpgrade* m : AllOfType<ProductionUpgrade>(engine_)) {
        ProductionPoint* pp = m->productionPoint.get();
        if (!pp) continue;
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
    // Done once the list is complete, and the callback captures the index and not an address,
    // because adding stations can move the entries.
    for (size_t i = 0; i < stations_.size(); ++i) {
        Station& s = stations_[i];
        if (ProductionUpgrade* m = s.menu.get()) {
            // Level 1 is the level a station has with nothing stored, so it doesn't count as
            // bought: a stored level of 4 adds 3.
            isl.levelsAtEntry += engine_.prefs().GetInt(m->lvKey, 1) - 1;
            s.subscription =
                m->onUpgrade.Subscribe([this, i](int32_t level) { OnLevel(i, level); });
        }
    }
    // The flag says whether the pickup's present appearance has already been credited.
    for (FloatingObject* f : AllOfType<FloatingObject>(engine_))
        pickups_.push_back({f, false});
    for (MainUpgradeContent* r : AllOfType<MainUpgradeContent>(engine_)) {
        Row row;
        row.row = r;
        row.name = r->gameObject().name + " " + TypeName(r->mainUpgradeType);
        // Rows bought in an earlier session are marked now, so CheckPurchases won't record them as
        // new.
        row.bought = engine_.prefs().GetInt(r->keystring, 0) == 1;
        rows_.push_back(std::move(row));
    }
}

// Receives the new balance, not the amount, so the change is the difference from the last balance
// heard. Overall totals are updated before the island check, which lets them include coins that
// move while no island is active.
void GameReport::OnCoins(int64_t balance, bool adding) {
    int64_t delta = SaturatingSub(balance, balance_);
    balance_ = balance;
    IslandFigures* isl = Current();
    if (adding) {
        coinsEarned_ = SaturatingAdd(coinsEarned_, delta);
        if (!isl) return;
        isl->coinsEarned = SaturatingAdd(isl->coinsEarned, delta);
        // A payment moves the board's ledger by exactly its amount before the wallet hears it;
        // anything else (the start grant, pickups, tools) leaves the ledger as it was.
        bool fromCustomer = false;
        if (CustomerManager* board = board_.get()) {
            // Example: the ledger's paid coins go from 900 to 940 and the wallet then from 1500 to
            // 1540. Both moved by 40, so a customer paid. Had the ledger stayed at 900, the 40
            // coins would have come from elsewhere.
            fromCustomer = board->ledger.coinsPaid - ledger_.coinsPaid == delta;
            if (fromCustomer)
                isl->coinsFromCustomers = SaturatingAdd(isl->coinsFromCustomers, delta);
            // Moves the starting point forward, so the next payment is measured by itself.
            ledger_ = board->ledger;
        }
        // A pickup pays from inside its tap, just after marking its appearance tapped.
        for (Pickup& p : pickups_) {
            FloatingObject* f = p.pickup.get();
            // A pickup is credited when it is tapped, not yet paid for this appearance, and its
            // reward equals the change.
            if (fromCustomer || !f || !f->isTapped || p.paid || f->coinsReward != delta) continue;
            p.paid = true;
            isl->coinsFromPickups = SaturatingAdd(isl->coinsFromPickups, delta);
            ++isl->pickupsTapped;
            // One payment belongs to one pickup, even if two tapped ones offer the same reward.
            break;
        }
        // Minutes count from entering the island, not from the start of the run. Entered at frame
        // 1000, a payment at frame 8500 is 7500 frames in and falls in slot 2, the third minute.
        // The resize fills minutes without income with 0.
        size_t minute = static_cast<size_t>((frames_ - isl->enteredFrame) / kFramesPerMinute);
        if (isl->coinsPerMinute.size() <= minute) isl->coinsPerMinute.resize(minute + 1, 0);
        isl->coinsPerMinute[minute] = SaturatingAdd(isl->coinsPerMinute[minute], delta);
    } else {
        // The change is negative here, so subtracting it adds to the total: from 500 to 380 is
        // -120, and 120 more coins are spent.
        coinsSpent_ = SaturatingSub(coinsSpent_, delta);
        if (!isl) return;
        isl->coinsSpent = SaturatingSub(isl->coinsSpent, delta);
        // Asks AfterFrame to look for the station or row this paid for; a purchase may not show
        // yet while the wallet is still reporting the payment.
        spent_ = true;
    }
}

// `level` is the level just reached. Anything that arrives with no current island or with an
// unknown station index is ignored.
void GameReport::OnLevel(size_t station, int32_t level) {
    IslandFigures* isl = Current();
    if (!isl || station >= stations_.size()) return;
    Station& s = stations_[station];
    ProductionUpgrade* menu = s.menu.get();
    ++isl->levelsBought;
    // CostList starts with the price of level 2, so reaching level 5 cost entry 3. A level outside
    // the list is recorded with cost 0 so that the purchase still appears.
    int64_t cost = menu && level >= 2 && level - 2 < static_cast<int32_t>(menu->CostList.size())
                       ? menu->CostList[static_cast<size_t>(level - 2)]
                       : 0;
    Record(Purchase::Kind::Level, s.name + " level " + std::to_string(level), cost);
    if (!menu) return;
    // A star comes with reaching its target level, so it is recorded with no cost of its own.
    // Stars are numbered from 1 in the record.
    for (size_t k = 0; k < menu->stars.size(); ++k)
        if (menu->stars[k].targetLevel == level)
            Record(Purchase::Kind::Star, s.name + " star " + std::to_string(k + 1), 0);
}

// Stamps the purchase with the frame in progress, and drops it when there is no current island.
void GameReport::Record(Purchase::Kind kind, std::string what, int64_t cost) {
    if (IslandFigures* isl = Current())
        isl->purchases.push_back({frames_, kind, std::move(what), cost});
}

// Compares the stored and visible state with what was last known and records the differences. The
// `open` and `bought` flags make sure a station or row is recorded once.
void GameReport::CheckPurchases() {
    // Only after a frame in which coins went out: a station or a row bought then shows now.
    for (Station& s : stations_) {
        ProductionUpgrade* unlock = s.unlockMenu.get();
        ProductionPoint* pp = unlock ? unlock->productionPoint.get() : nullptr;
        // The store says whether a station has been bought. A station without an unlock menu is
        // passed over, as there is no price to record.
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

// Adds a point to the plotted curves. Progress is levels held over the island's total, so 30 of
// 120 is 0.25; it is capped at 1, and not computed when the total is 0.
void GameReport::Sample() {
    BalanceSample s;
    s.frame = frames_;
    s.balance = balance_;
    s.island = island_;
    if (MainProgression* p = progression_.get(); p && p->totalUpgradesCount > 0)
        s.progress = std::min(1.0f, static_cast<float>(p->currentUpgradesCount) /
                                        static_cast<float>(p->totalUpgradesCount));
    samples_.push_back(s);
}

// Finishes the bookkeeping of one frame. Everything here must run before the counter goes up at
// the end, so that records made during the step and those made here carry the same frame number.
void GameReport::AfterFrame() {
    if (spent_) {
        // Cleared before the check, so a purchase is looked for once per frame with spending,
        // however many payments there were.
        spent_ = false;
        CheckPurchases();
    }
    if (IslandFigures* isl = Current()) {
        if (CustomerManager* board = board_.get()) {
            // Keeps the payment test of OnCoins in step with served customers.
            ledger_.customersServed = board->ledger.customersServed;
            // The coins paid are deliberately not copied along with these counts: OnCoins needs
            // the old value to recognise a payment, and moves it forward itself.
            ledger_.itemsPaid = board->ledger.itemsPaid;
        }
        // Catches just the first frame in which the panel is pressed; later frames leave the
        // finishing time as it is.
        if (isl->finishedFrame < 0)
            if (NextLevelPanel* next = nextLevel_.get(); next && next->isPressed) {
                isl->finishedFrame = frames_;
                // The cost field holds the whole balance here, not a price. ToText prints it as
                // coins given up.
                Record(Purchase::Kind::NextIsland, "next island", balance_);
            }
    }
    // Once a pickup is no longer marked tapped, its flag is reset. While it stays tapped the flag
    // holds, so another payment of the same size isn't credited to it again.
    for (Pickup& p : pickups_)  // a fresh appearance pays again
        if (FloatingObject* f = p.pickup.get(); f && !f->isTapped) p.paid = false;
    // Frame 0 is sampled too, so the curves begin at the left edge of the plot.
    if (frames_ % kSampleFrames == 0) Sample();
    // After N calls this holds N, the number of frames played, which the output methods use as the
    // run's length.
    ++frames_;
}

// Meant to be called once, after the last AfterFrame. The current island keeps its negative
// leaving frame, and the output takes the end of the run instead. A second call would add another
// sample.
void GameReport::Finish() {
    CheckPurchases();
    if (IslandFigures* isl = Current()) {
        // Takes the board's final counts directly, because LeaveIsland is not going to run for
        // this island.
        if (CustomerManager* board = board_.get()) ledger_ = board->ledger;
        isl->customersServed = ledger_.customersServed;
        isl->itemsDelivered = ledger_.itemsPaid;
    }
    Sample();
    if (MoneyManager* w = wallet_.get()) {
        gems_ = w->currentGem;
        balanceAtEnd_ = w->currentCoin;
    } else {
        // Without a wallet in the last scene, the last balance heard stands in for it.
        balanceAtEnd_ = balance_;
    }
    stationsOpen_ = 0;
    // The counts below are added up object by object, so they must start from zero.
    state_ = {};
    size_t n = 0;
    engine_.ForEachObject(
        [&](GameObject& o) {
            ++n;
            for (auto* p : o.GetComponents<ProductionPoint>()) {
                // Counts points that are unlocked in the scene, while `state_.stations` counts
                // those the store has as bought; the two can differ.
                stationsOpen_ += p->isUnlocked;
                // The first station stands open before it is bought.
                state_.stations += engine_.prefs().GetInt(p->keystring, 0) != 0;
            }
            for (auto* s : o.GetComponents<GetProductPoint>())
                state_.slotsReady += s->isReady;
            for (auto* w : o.GetComponents<PlayerControl>())
                state_.workers += o.activeInHierarchy() && w->enabled();
            for (auto* c : o.GetComponents<CustomerPoint>())
                state_.points += c->isUnlocked;
            for (auto* r : o.GetComponents<MainUpgradeContent>())
                state_.boosts += r->isUpgraded;
            for (auto* p : o.GetComponents<MainUpgradePanel>())
                state_.boostTutorialDone = p->isTutorialCompleted;
            for (auto* p : o.GetComponents<NextLevelPanel>())
                state_.islandTutorialDone = p->isTutorialCompleted;
        },
        true);
    objects_ = n;
}

// Example: 100 at the start, 900 earned, 600 spent and 400 given up leave 0, which must be the
// closing balance. The first operand is widened, and that carries the whole sum into 128 bits.
// Valid after Finish, which sets the closing balance.
bool GameReport::CoinsAccountedFor() const {
    // What the first wallet held, plus what came in, minus what went out and what was given up
    // on moving on, is what the last wallet holds.
    // In 128 bits, so that balances near the 64-bit limit still add up exactly.
    return __int128{balanceAtStart_} + coinsEarned_ - coinsSpent_ - coinsForfeited_ ==
           balanceAtEnd_;
}

namespace {

struct Totals {
    int64_t customers = 0, items = 0, fromCustomers = 0, fromPickups = 0, pickups = 0, levels = 0;
};

// Customers and items are copied into an island's figures when it is left or by Finish, so before
// that the totals lack the current island.
Totals Sum(const std::vector<IslandFigures>& islands) {
    Totals t;
    for (const IslandFigures& i : islands) {
        t.customers += i.customersServed;
        t.items += i.itemsDelivered;
        t.fromCustomers = SaturatingAdd(t.fromCustomers, i.coinsFromCustomers);
        t.fromPickups = SaturatingAdd(t.fromPickups, i.coinsFromPickups);
        t.pickups += i.pickupsTapped;
        t.levels += i.levelsBought;
    }
    return t;
}

// Counts from the recorded list, so the numbers in the text agree with the purchases shown.
int Count(const IslandFigures& isl, Purchase::Kind kind) {
    return static_cast<int>(std::count_if(isl.purchases.begin(), isl.purchases.end(),
                                          [&](const Purchase& p) { return p.kind == kind; }));
}

}  // namespace

// Overall figures come first, then a section for each island. Without a player the line about taps
// is left out.
std::string GameReport::ToText(const Autoplayer* player) const {
    std::ostringstream out;
    Totals t = Sum(islands_);
    char gameTime[32];
    std::snprintf(gameTime, sizeof gameTime, "%.1f",
                  static_cast<double>(frames_) / kFramesPerSecond);
    out << "scene: " << scene_ << "\n"
        << "game time: " << gameTime << " s (" << frames_ << " frames)\n"
        << "scenes entered: " << scenesEntered_ << "\n"
        << "customers served: " << t.customers << "\n"
        << "items delivered: " << t.items << "\n"
        << "coins earned: " << coinsEarned_ << " (paid by customers: " << t.fromCustomers
        << ", by pickups: " << t.fromPickups
        << ", other: " << coinsEarned_ - t.fromCustomers - t.fromPickups << ")\n"
        << "pickups tapped: " << t.pickups << "\n"
        << "coins spent: " << coinsSpent_ << "\n"
        << "coins given up on moving on: " << coinsForfeited_ << "\n"
        << "balance: " << balanceAtEnd_ << " (at start " << balanceAtStart_ << ")\n"
        << "levels bought: " << t.levels << "\n"
        << "stations open: " << stationsOpen_ << "\n"
        << "gems: " << gems_ << "\n"
        << "coins accounted for: " << (CoinsAccountedFor() ? "yes" : "NO") << "\n";
    if (player)
        out << "taps: " << player->taps << " (on pickups: " << player->pickupTaps
            << "), holds: " << player->holds << ", drags: " << player->drags << "\n";
    out << "objects: " << objects_ << "\n";
    out << "island state: stations " << state_.stations << ", slots ready " << state_.slotsReady
        << ", workers " << state_.workers << ", customer points " << state_.points << ", boosts "
        << state_.boosts << ", tutorials done " << (state_.boostTutorialDone ? "boost" : "-") << " "
        << (state_.islandTutorialDone ? "island" : "-") << "\n";

    for (size_t i = 0; i < islands_.size(); ++i) {
        const IslandFigures& isl = islands_[i];
        out << "\nisland " << i + 1 << ": " << isl.scene << ", entered at "
            << Clock(isl.enteredFrame) << "\n";
        for (const Purchase& p : isl.purchases) {
            // Single levels stay out of the list and appear as a count below it; the stars they
            // reached are still listed.
            if (p.kind == Purchase::Kind::Level) continue;
            // Two times are shown: since the start of the run and, after the plus sign, since
            // entering the island.
            out << "  " << Clock(p.frame) << "  +" << Clock(p.frame - isl.enteredFrame) << "  "
                << KindName(p.kind) << ": " << p.what;
            if (p.kind == Purchase::Kind::NextIsland)
                out << " (" << p.cost << " coins given up)";
            else if (p.cost)
                out << " (" << p.cost << ")";
            out << "\n";
        }
        // Levels from earlier sessions are added to those bought now, as the total covers the
        // whole island.
        out << "  levels bought: " << isl.levelsBought << " ("
            << isl.levelsAtEntry + isl.levelsBought << " of " << isl.totalLevels
            << "), stations: " << Count(isl, Purchase::Kind::Station)
            << ", stars: " << Count(isl, Purchase::Kind::Star)
            << ", upgrades: " << Count(isl, Purchase::Kind::Upgrade) << "\n";
        out << "  customers served: " << isl.customersServed
            << ", coins earned: " << isl.coinsEarned << ", spent: " << isl.coinsSpent
            << ", pickups tapped: " << isl.pickupsTapped << " (" << isl.coinsFromPickups
            << " coins)\n";
        if (isl.finishedFrame >= 0)
            out << "  finished in " << Clock(isl.finishedFrame - isl.enteredFrame) << "\n";
        else
            out << "  not finished after "
                << Clock((isl.leftFrame >= 0 ? isl.leftFrame : frames_) - isl.enteredFrame) << "\n";
        out << "  coins per minute:";
        // Starts a new line at minutes 0, 15, 30 and so on, which gives 15 values to a line.
        for (size_t m = 0; m < isl.coinsPerMinute.size(); ++m)
            out << (m % 15 == 0 ? "\n   " : "") << " " << isl.coinsPerMinute[m];
        out << "\n";
    }
    return out.str();
}

// Keys appear in the order they are assigned here, because ordered_json keeps insertion order.
// Without a player the tap counts are still present, as 0, so the set of keys stays the same.
std::string GameReport::ToJson(const Autoplayer* player) const {
    nlohmann::ordered_json j;
    Totals t = Sum(islands_);
    j["scene"] = scene_;
    j["gameSeconds"] = static_cast<double>(frames_) / kFramesPerSecond;
    j["frames"] = frames_;
    j["scenesEntered"] = scenesEntered_;
    j["customersServed"] = t.customers;
    j["itemsDelivered"] = t.items;
    j["coinsEarned"] = coinsEarned_;
    j["coinsPaidByCustomers"] = t.fromCustomers;
    j["coinsPaidByPickups"] = t.fromPickups;
    j["pickupsTapped"] = t.pickups;
    j["coinsSpent"] = coinsSpent_;
    j["coinsGivenUp"] = coinsForfeited_;
    j["balance"] = balanceAtEnd_;
    j["balanceAtStart"] = balanceAtStart_;
    j["levelsBought"] = t.levels;
    j["stationsOpen"] = stationsOpen_;
    j["gems"] = gems_;
    j["coinsAccountedFor"] = CoinsAccountedFor();
    j["taps"] = player ? player->taps : 0;
    j["holds"] = player ? player->holds : 0;
    j["drags"] = player ? player->drags : 0;
    j["pickupTaps"] = player ? player->pickupTaps : 0;
    j["objects"] = objects_;
    j["islandState"] = {{"stations", state_.stations},
                        {"slotsReady", state_.slotsReady},
                        {"workers", state_.workers},
                        {"customerPoints", state_.points},
                        {"boosts", state_.boosts},
                        {"boostTutorialDone", state_.boostTutorialDone},
                        {"islandTutorialDone", state_.islandTutorialDone}};
    auto seconds = [](long frames) { return static_cast<double>(frames) / kFramesPerSecond; };
    nlohmann::ordered_json islands = nlohmann::ordered_json::array();
    for (const IslandFigures& isl : islands_) {
        nlohmann::ordered_json o;
        o["scene"] = isl.scene;
        o["enteredAt"] = seconds(isl.enteredFrame);
        // An island that wasn't finished gets null, which can't be mistaken for a time. Both
        // branches are wrapped because a conditional expression needs one common type.
        o["finishedAt"] = isl.finishedFrame >= 0
                              ? nlohmann::ordered_json(seconds(isl.finishedFrame))
                              : nlohmann::ordered_json(nullptr);
        o["secondsToFinish"] =
            isl.finishedFrame >= 0
                ? nlohmann::ordered_json(seconds(isl.finishedFrame - isl.enteredFrame))
                : nlohmann::ordered_json(nullptr);
        o["levelsAtEntry"] = isl.levelsAtEntry;
        o["levelsBought"] = isl.levelsBought;
        o["totalLevels"] = isl.totalLevels;
        o["customersServed"] = isl.customersServed;
        o["itemsDelivered"] = isl.itemsDelivered;
        o["coinsEarned"] = isl.coinsEarned;
        o["coinsPaidByCustomers"] = isl.coinsFromCustomers;
        o["coinsPaidByPickups"] = isl.coinsFromPickups;
        o["pickupsTapped"] = isl.pickupsTapped;
        o["coinsSpent"] = isl.coinsSpent;
        o["coinsPerMinute"] = isl.coinsPerMinute;
        nlohmann::ordered_json purchases = nlohmann::ordered_json::array();
        // A list of pairs that begin with a string becomes a JSON object.
        for (const Purchase& p : isl.purchases)
            purchases.push_back({{"at", seconds(p.frame)},
                                 {"kind", KindName(p.kind)},
                                 {"what", p.what},
                                 {"cost", p.cost}});
        o["purchases"] = std::move(purchases);
        islands.push_back(std::move(o));
    }
    j["islands"] = std::move(islands);
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    // Four plain numbers become an array instead, so the position in the row tells which value is
    // which.
    for (const BalanceSample& s : samples_)
        samples.push_back({seconds(s.frame), s.balance, s.progress, s.island});
    j["samples"] = std::move(samples);  // [seconds, balance, island progress, island index]
    return j.dump(2);
}

std::string GameReport::ToSvg() const {
    // A plot of the balance (gold, left scale, logarithmic: islands differ a hundredfold) and
    // the island progress (green, 0-100 %, right scale) over game time, island visits as bands,
    // purchases as marks along the bottom.
    const double W = 1200, H = 640, left = 80, right = 70, top = 50, plotH = 400;
    // The plot is 1050 wide. The lanes start at y 490 and the five of them, 22 high, end at 600,
    // inside the height of 640. Another lane would still fit at 622, but a further one would not.
    const double plotW = W - left - right, lanesTop = top + plotH + 40, laneH = 22;
    // At least 1, so X doesn't divide by zero for a run without frames.
    long end = std::max<long>(frames_, 1);
    // Starting from 1 keeps the logarithm of the maximum above zero, and B divides by it.
    int64_t maxBalance = 1;
    for (const BalanceSample& s : samples_)
        maxBalance = std::max(maxBalance, s.balance);
    auto X = [&](long frame) { return left + plotW * static_cast<double>(frame) / end; };
    // SVG's y axis points down, so a share of 0 lies at y 450 and a share of 1 at y 50.
    auto Y = [&](double share) { return top + plotH * (1 - share); };
    char buf[512];
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H
        << "\" viewBox=\"0 0 " << W << " " << H
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        << "<text x=\"" << left
        << "\" y=\"28\" font-size=\"18\" font-weight=\"bold\">Balance, island "
           "progress and purchases over game time</text>\n";
    const char* bands[] = {"#eaf6ff", "#fff6e0"};
    for (size_t i = 0; i < islands_.size(); ++i) {
        const IslandFigures& isl = islands_[i];
        // The island still active at the end has no leaving frame, and its band runs to the end of
        // the plot.
        long to = isl.leftFrame >= 0 ? isl.leftFrame : frames_;
        // The minimum width of 0.5 keeps a very short visit visible.
        std::snprintf(buf, sizeof buf,
                      "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\"/>\n",
                      X(isl.enteredFrame), top, std::max(0.5, X(to) - X(isl.enteredFrame)), plotH,
                      bands[i % 2]);
        svg << buf;
        std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%.1f\">%zu %s</text>\n",
                      X(isl.enteredFrame) + 4, top + 16, i + 1, Escape(isl.scene).c_str());
        svg << buf;
    }
    // Axes: time in minutes, balance on the left, progress on the right.
    svg << "<g stroke=\"#888\" fill=\"none\"><rect x=\"" << left << "\" y=\"" << top
        << "\" width=\"" << plotW << "\" height=\"" << plotH << "\"/></g>\n";
    long minutes = end / kFramesPerMinute;
    // Wider spacing for longer runs keeps the labels apart. A run of 240 minutes uses steps of 30
    // and gets nine labels, from 0 to 240.
    long step = minutes <= 30 ? 5 : minutes <= 120 ? 15 : minutes <= 480 ? 30 : 120;
    for (long m = 0; m <= minutes; m += step) {
        double x = X(m * kFramesPerMinute);
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>"
                      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%ld</text>\n",
                      x, top, x, top + plotH, x, top + plotH + 16, m);
        svg << buf;
    }
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">game minutes</text>\n",
                  left + plotW / 2, top + plotH + 32);
    svg << buf;
    const double logMax = std::log10(1.0 + static_cast<double>(maxBalance));
    // Adding 1 puts a balance of 0 at the bottom, where a plain logarithm has no value. With a
    // maximum of 9999, a balance of 99 gives 2 / 4, half the height. Negative balances are drawn
    // as 0.
    auto B = [&](double balance) { return std::log10(1.0 + std::max(0.0, balance)) / logMax; };
    // Labels the powers of ten, placed by the same scale as the curve so that they line up with
    // it.
    for (long long v = 1; v <= maxBalance; v *= 10) {
        std::snprintf(
            buf, sizeof buf,
            "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" fill=\"#b8860b\">%lld</text>\n",
            left - 6, Y(B(static_cast<double>(v))) + 4, v);
        svg << buf;
    }
    for (int k = 0; k <= 4; ++k) {
        std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%.1f\" fill=\"#2e8b57\">%d%%</text>\n",
                      left + plotW + 6, Y(k / 4.0) + 4, k * 25);
        svg << buf;
    }
    // Draws one curve through the samples. `value` maps a sample to a share of the plot height
    // from 0 to 1, so balance and progress can share the code despite their different units.
    auto line = [&](const char* colour, auto value) {
        svg << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\" points=\"";
        for (const BalanceSample& s : samples_) {
            std::snprintf(buf, sizeof buf, "%.1f,%.1f ", X(s.frame), Y(value(s)));
            svg << buf;
        }
        svg << "\"/>\n";
    };
    line("#d4a017", [&](const BalanceSample& s) { return B(static_cast<double>(s.balance)); });
    // Samples taken outside an island are drawn at zero, so the curve drops between islands.
    line("#2e8b57", [](const BalanceSample& s) { return s.island >= 0 ? s.progress : 0.0; });

    // Purchases, one lane per kind.
    struct Lane {
        Purchase::Kind kind;
        const char* label;
        const char* colour;
    };
    // The order here is the order of the lanes from top to bottom. A kind without an entry would
    // not be drawn.
    const Lane lanes[] = {{Purchase::Kind::Station, "stations", "#1f77b4"},
                          {Purchase::Kind::Level, "levels", "#999999"},
                          {Purchase::Kind::Star, "stars", "#e6b800"},
                          {Purchase::Kind::Upgrade, "global upgrades", "#8e44ad"},
                          {Purchase::Kind::NextIsland, "next island", "#d62728"}};
    for (size_t l = 0; l < std::size(lanes); ++l) {
        double y = lanesTop + laneH * static_cast<double>(l);
        std::snprintf(buf, sizeof buf,
                      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" fill=\"%s\">%s</text>\n",
                      left - 6, y + 12, lanes[l].colour, lanes[l].label);
        svg << buf;
        for (const IslandFigures& isl : islands_)
            for (const Purchase& p : isl.purchases) {
                if (p.kind != lanes[l].kind) continue;
                // The mark is 2 wide and centred on its frame. Its title holds the time and the
                // purchase, which browsers show as a tooltip; names are escaped because they come
                // from scene objects.
                std::snprintf(buf, sizeof buf,
                              "<rect x=\"%.1f\" y=\"%.1f\" width=\"2\" height=\"16\" "
                              "fill=\"%s\"><title>%s %s</title></rect>\n",
                              X(p.frame) - 1, y, lanes[l].colour, Clock(p.frame).c_str(),
                              Escape(p.what).c_str());
                svg << buf;
            }
    }
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%.1f\" y=\"%.1f\" fill=\"#b8860b\">balance (coins)</text>"
                  "<text x=\"%.1f\" y=\"%.1f\" fill=\"#2e8b57\">island progress</text>\n",
                  left + plotW - 260, top - 8, left + plotW - 120, top - 8);
    svg << buf << "</svg>\n";
    return svg.str();
}

}  // namespace isle
