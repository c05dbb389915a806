#include "app/GameReport.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "app/Autoplayer.h"
#include "platform/Engine.h"
#include "platform/base/Saturating.h"
#include "platform/scenes/Scene.h"
#include "platform/scenes/SceneManager.h"

namespace isle {

namespace {
uint64_t Key(HandleId id) {
    return (uint64_t{id.index} << 32) | id.generation;
}
}  // namespace

GameReport::~GameReport() {
    FollowWallet(nullptr);
}

void GameReport::FollowWallet(MoneyManager* wallet) {
    if (wallet == wallet_.get() && wallet) return;
    if (MoneyManager* old = wallet_.get(); old && walletSubscription_)
        old->onCoinUpdate.Unsubscribe(walletSubscription_);
    walletSubscription_ = 0;
    wallet_ = wallet;
    if (!wallet) return;
    // Moving on to the next island forfeits the balance: what the last wallet held and the
    // new one does not.
    if (sawWallet_)
        coinsForfeited_ =
            SaturatingAdd(coinsForfeited_, SaturatingSub(balance_, wallet->currentCoin));
    balance_ = wallet->currentCoin;
    if (!sawWallet_) {
        sawWallet_ = true;
        balanceAtStart_ = balance_;
    }
    walletSubscription_ = wallet->onCoinUpdate.Subscribe([this](int64_t balance, bool adding) {
        int64_t delta = SaturatingSub(balance, balance_);
        balance_ = balance;
        if (adding)
            coinsEarned_ = SaturatingAdd(coinsEarned_, delta);
        else
            coinsSpent_ = SaturatingSub(coinsSpent_, delta);
    });
}

void GameReport::FoldBoard() {
    served_.customersServed += boardLedger_.customersServed;
    served_.itemsPaid += boardLedger_.itemsPaid;
    served_.coinsPaid = SaturatingAdd(served_.coinsPaid, boardLedger_.coinsPaid);
    boardLedger_ = {};
    if (levelsAtEntry_ >= 0) levelsBought_ += levelsNow_ - levelsAtEntry_;
    levelsAtEntry_ = -1;
}

void GameReport::AfterFrame(Engine& engine) {
    const std::string& name = engine.scenes().active().name;
    if (name != scene_) {
        ++scenesEntered_;
        scene_ = name;
    }
    CustomerManager* board = nullptr;
    MoneyManager* wallet = nullptr;
    int64_t levels = 0;
    // One walk over the scene gathers everything this frame needs.
    engine.ForEachObject([&](GameObject& o) {
        for (const auto& c : o.components()) {
            Component* comp = c.get();
            if (!board) board = dynamic_cast<CustomerManager*>(comp);
            if (!wallet) wallet = dynamic_cast<MoneyManager*>(comp);
            if (auto* menu = dynamic_cast<ProductionUpgrade*>(comp)) {
                if (!menu->isUnlockMenu && menu->enabled()) levels += menu->level - 1;
            } else if (auto* customer = dynamic_cast<CustomerControl*>(comp)) {
                auto [it, fresh] =
                    remaining_.try_emplace(Key(customer->handle()), customer->remainingAmount);
                if (!fresh && customer->remainingAmount < it->second) {
                    int32_t price = customer->currentPP ? customer->currentPP->productPrice : 0;
                    expectedFromPrices_ =
                        SaturatingAdd(expectedFromPrices_,
                                      int64_t{it->second - customer->remainingAmount} * price);
                }
                it->second = customer->remainingAmount;
            }
        }
    });
    if (board != board_.get()) {
        FoldBoard();
        board_ = board;
    }
    if (board) {
        boardLedger_ = board->ledger;
        if (levelsAtEntry_ < 0) levelsAtEntry_ = levels;
        levelsNow_ = levels;
    }
    FollowWallet(wallet);
    if (engine.time().frameCount % 600 == 0) {
        // Forget customers that are gone.
        std::erase_if(remaining_, [](const auto& e) {
            HandleId id{static_cast<uint32_t>(e.first >> 32), static_cast<uint32_t>(e.first)};
            return HandleTable::Resolve(id) == nullptr;
        });
    }
}

void GameReport::Finish(Engine& engine) {
    FoldBoard();
    if (MoneyManager* w = wallet_.get()) {
        gems_ = w->currentGem;
        balanceAtEnd_ = w->currentCoin;
    }
    stationsOpen_ = 0;
    size_t n = 0;
    engine.ForEachObject(
        [&](GameObject& o) {
            ++n;
            for (auto* p : o.GetComponents<ProductionPoint>())
                stationsOpen_ += p->isUnlocked;
        },
        true);
    objects_ = n;
    FollowWallet(nullptr);
}

// Coins: what the wallet held when first seen, plus what came in, minus what went out and
// what was left behind on the islands bought past.
// In 128 bits, so that balances near the 64-bit limit still add up exactly.
bool GameReport::Accounted() const {
    return __int128{balanceAtStart_} + coinsEarned_ - coinsSpent_ - coinsForfeited_ ==
           balanceAtEnd_;
}

std::string GameReport::ToText(Engine& engine, long frames, const Autoplayer* player) const {
    std::ostringstream out;
    char gameTime[32];
    std::snprintf(gameTime, sizeof gameTime, "%.1f", engine.time().time);
    bool accounted = Accounted();
    out << "scene: " << scene_ << "\n"
        << "game time: " << gameTime << " s (" << frames << " frames)\n"
        << "scenes entered: " << scenesEntered_ << "\n"
        << "customers served: " << served_.customersServed << "\n"
        << "items delivered: " << served_.itemsPaid << "\n"
        << "coins earned: " << coinsEarned_ << " (paid by customers: " << served_.coinsPaid << ")\n"
        << "coins spent: " << coinsSpent_ << "\n"
        << "coins forfeited moving on: " << coinsForfeited_ << "\n"
        << "balance: " << balanceAtEnd_ << " (at start " << balanceAtStart_ << ")\n"
        << "levels bought: " << levelsBought_ << "\n"
        << "stations open: " << stationsOpen_ << "\n"
        << "gems: " << gems_ << "\n"
        << "payments match prices: " << (served_.coinsPaid == expectedFromPrices_ ? "yes" : "NO")
        << " (" << expectedFromPrices_ << " expected)\n"
        << "coins accounted for: " << (accounted ? "yes" : "NO") << "\n";
    if (player) out << "taps: " << player->taps << ", holds: " << player->holds << "\n";
    out << "objects: " << objects_ << "\n";
    return out.str();
}

std::string GameReport::ToJson(Engine& engine, long frames, const Autoplayer* player) const {
    nlohmann::ordered_json j;
    j["scene"] = scene_;
    j["gameSeconds"] = engine.time().time;
    j["frames"] = frames;
    j["scenesEntered"] = scenesEntered_;
    j["customersServed"] = served_.customersServed;
    j["itemsDelivered"] = served_.itemsPaid;
    j["coinsEarned"] = coinsEarned_;
    j["coinsPaidByCustomers"] = served_.coinsPaid;
    j["coinsSpent"] = coinsSpent_;
    j["coinsForfeited"] = coinsForfeited_;
    j["balance"] = balanceAtEnd_;
    j["balanceAtStart"] = balanceAtStart_;
    j["levelsBought"] = levelsBought_;
    j["stationsOpen"] = stationsOpen_;
    j["gems"] = gems_;
    j["paymentsMatchPrices"] = served_.coinsPaid == expectedFromPrices_;
    j["coinsAccountedFor"] = Accounted();
    j["expectedFromPrices"] = expectedFromPrices_;
    j["taps"] = player ? player->taps : 0;
    j["holds"] = player ? player->holds : 0;
    j["objects"] = objects_;
    return j.dump(2);
}

}  // namespace isle
