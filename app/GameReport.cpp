#include "app/GameReport.h"

#include <cinttypes>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "app/Autoplayer.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"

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
    balance_ = wallet->currentCoin;
    walletSubscription_ = wallet->onCoinUpdate.Subscribe([this](int64_t balance, bool adding) {
        int64_t delta = balance - balance_;
        balance_ = balance;
        if (adding)
            coinsEarned_ += delta;
        else
            coinsSpent_ -= delta;
    });
}

void GameReport::FoldBoard() {
    served_.customersServed += boardLedger_.customersServed;
    served_.itemsPaid += boardLedger_.itemsPaid;
    served_.coinsPaid += boardLedger_.coinsPaid;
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
                    expectedFromPrices_ += int64_t{it->second - customer->remainingAmount} * price;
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
    if (MoneyManager* w = wallet_.get()) gems_ = w->currentGem;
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

std::string GameReport::ToText(Engine& engine, long frames, const Autoplayer* player) const {
    char buf[1024];
    int64_t balance = balance_;
    std::snprintf(buf, sizeof buf,
                  "scene: %s\n"
                  "game time: %.1f s (%ld frames)\n"
                  "scenes entered: %d\n"
                  "customers served: %" PRId64
                  "\n"
                  "items delivered: %" PRId64
                  "\n"
                  "coins earned: %" PRId64 " (paid by customers: %" PRId64
                  ")\n"
                  "coins spent: %" PRId64
                  "\n"
                  "balance: %" PRId64
                  "\n"
                  "levels bought: %" PRId64
                  "\n"
                  "stations open: %" PRId64
                  "\n"
                  "gems: %" PRId64
                  "\n"
                  "payments match prices: %s (%" PRId64
                  " expected)\n"
                  "taps: %d, holds: %d\n"
                  "objects: %zu\n",
                  scene_.c_str(), engine.time().time, frames, scenesEntered_,
                  served_.customersServed, served_.itemsPaid, coinsEarned_, served_.coinsPaid,
                  coinsSpent_, balance, levelsBought_, stationsOpen_, gems_,
                  served_.coinsPaid == expectedFromPrices_ ? "yes" : "NO", expectedFromPrices_,
                  player ? player->taps : 0, player ? player->holds : 0, objects_);
    return buf;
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
    j["balance"] = balance_;
    j["levelsBought"] = levelsBought_;
    j["stationsOpen"] = stationsOpen_;
    j["gems"] = gems_;
    j["paymentsMatchPrices"] = served_.coinsPaid == expectedFromPrices_;
    j["expectedFromPrices"] = expectedFromPrices_;
    j["taps"] = player ? player->taps : 0;
    j["holds"] = player ? player->holds : 0;
    j["objects"] = objects_;
    return j.dump(2);
}

}  // namespace isle
