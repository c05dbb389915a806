#pragma once
// What a headless run prints. Every figure is an integer count of the simulation, so the same
// seed on the same store prints the same text, byte for byte.

#include <cstdint>
#include <map>
#include <string>

#include "Managers/CustomerManager.h"
#include "platform/core/Handle.h"

namespace isle {

class Engine;
class Autoplayer;
class MoneyManager;

class GameReport {
  public:
    ~GameReport();
    void AfterFrame(Engine& engine);
    void Finish(Engine& engine);
    std::string ToText(Engine& engine, long frames, const Autoplayer* player) const;
    std::string ToJson(Engine& engine, long frames, const Autoplayer* player) const;

  private:
    bool Accounted() const;
    void FollowWallet(MoneyManager* wallet);
    void FoldBoard();

    // Totals over every island played.
    CustomerManager::Ledger served_;
    int64_t expectedFromPrices_ = 0;  // items seen delivered times their station's price then
    int64_t coinsEarned_ = 0;
    int64_t coinsSpent_ = 0;
    int64_t coinsForfeited_ = 0;  // balances left behind when moving on
    int64_t levelsBought_ = 0;
    int scenesEntered_ = 0;

    // Followed now.
    std::string scene_;
    Ref<CustomerManager> board_;
    CustomerManager::Ledger boardLedger_;
    Ref<MoneyManager> wallet_;
    uint32_t walletSubscription_ = 0;
    int64_t balance_ = 0;
    int64_t levelsAtEntry_ = -1;
    int64_t levelsNow_ = 0;
    std::map<uint64_t, int32_t> remaining_;  // customer handle -> items still to receive

    // At the end.
    int64_t gems_ = 0;
    bool sawWallet_ = false;
    int64_t balanceAtStart_ = 0;  // the first wallet's balance when first seen
    int64_t balanceAtEnd_ = 0;    // the last wallet's own balance
    int64_t stationsOpen_ = 0;
    size_t objects_ = 0;
};

}  // namespace isle
