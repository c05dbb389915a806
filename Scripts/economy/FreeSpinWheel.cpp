/*
 * Draws a random prize segment, turns the wheel to it and pays when the wheel stops. Spin fixes
 * prizeIndex before the turn begins, so TurnCoro only animates towards a known result and Settle
 * can cut the turn short on the same segment. Both ways end in Award, which pays and has
 * DataManager spend the spin. While isSpinning is set, Spin and Refresh return early, so no second
 * spin starts and no redraw disturbs the turn.
 */
#include "Scripts/economy/FreeSpinWheel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Managers/DataManager.h"
#include "Managers/SoundManager.h"
#include "Scripts/economy/MoneyManager.h"
#include "platform/Engine.h"
#include "platform/base/Ease.h"
#include "platform/base/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace isle {

ISLE_COMPONENT(FreeSpinWheel) {
    c.Base<RewardScreen>();
    c.Field("wheel", &FreeSpinWheel::wheel);
    c.Field("prizeCoins", &FreeSpinWheel::prizeCoins);
    c.Field("prizeGems", &FreeSpinWheel::prizeGems);
    c.Field("prizeTexts", &FreeSpinWheel::prizeTexts);
    c.Field("spinButton", &FreeSpinWheel::spinButton);
    c.Field("spinImage", &FreeSpinWheel::spinImage);
    c.Field("spinTime", &FreeSpinWheel::spinTime);
    c.Field("turns", &FreeSpinWheel::turns);
    c.Field("isSpinning", &FreeSpinWheel::isSpinning);
    c.Field("prizeIndex", &FreeSpinWheel::prizeIndex);
    c.Method("Spin", &FreeSpinWheel::Spin);
}

namespace {

const Color kGrey{0.6f, 0.6f, 0.6f, 1};

// "500 coins", "3 gems", "500 coins and 3 gems".
std::string PrizeText(int64_t coins, int32_t gems) {
    std::string out;
    if (coins > 0) out = DataManager::CoinFormatting(coins) + " coins";
    if (gems > 0)
        out += (out.empty() ? "" : " and ") + std::to_string(gems) + (gems == 1 ? " gem" : " gems");
    return out;
}

}  // namespace

void FreeSpinWheel::Opened() {
    // An index of -1 means there is no win to show, which lets Refresh write the ready or
    // countdown text again.
    prizeIndex = -1;
}

void FreeSpinWheel::Settle() {
    if (!isSpinning) return;
    // The coroutine is stopped before Award is called here; if it ran on, it would reach its own
    // Award and pay the prize twice.
    StopCoroutine(turn_);
    if (wheel) wheel->transform().SetLocalEulerAngles({0, 0, RestingAngle(prizeIndex)});
    Award();
}

float FreeSpinWheel::RestingAngle(int32_t index) const {
    // The minimum of 1 keeps the division below valid for an empty prize list. With 8 segments,
    // index 2 rests at -90 degrees.
    const size_t n = std::max<size_t>(prizeCoins.size(), 1);
    return -360.0f * static_cast<float>(index) / static_cast<float>(n);
}

void FreeSpinWheel::Spin() {
    DataManager* data = DataManager::instance;
    if (isSpinning || prizeCoins.empty() || !data || !data->IsFreeSpinReady()) return;
    isSpinning = true;
    prizeIndex = Random::Range(0, static_cast<int>(prizeCoins.size()));
    const float from = wheel ? wheel->transform().localEulerAngles().z : 0;
    // Always forwards (clockwise, decreasing angle), whole turns, then to the segment.
    float to = RestingAngle(prizeIndex) - 360.0f * static_cast<float>(std::max(turns, 0));
    // Whole turns are taken off until at least `turns` of them lie between the two angles. With 8
    // segments, index 2, 5 turns and a start at -180, `to` begins at -1890, which is above -1980,
    // so it drops to -2250: a travel of 5.75 turns.
    while (to > from - 360.0f * static_cast<float>(std::max(turns, 0)))
        to -= 360.0f;
    PlayButtonSound();
    if (statusText) statusText->text = "Round and round it goes...";
    if (spinButton) spinButton->interactable = false;
    turn_ = StartCoroutine(TurnCoro(from, to));
}

Routine FreeSpinWheel::TurnCoro(float from, float to) {
    // Unscaled time keeps the wheel turning while the game's time scale is 0. With a spinTime of 0
    // the body, and its division by spinTime, never runs.
    for (float t = 0; t < spinTime; t += Time::unscaledDeltaTime()) {
        if (wheel)
            wheel->transform().SetLocalEulerAngles(
                {0, 0, from + (to - from) * Ease::OutCubic(t / spinTime)});
        co_await NextFrame();
    }
    // The last step of the loop falls a little short of the end, so the exact angle is set here.
    // It differs from `to` by whole turns only, which looks the same.
    if (wheel) wheel->transform().SetLocalEulerAngles({0, 0, RestingAngle(prizeIndex)});
    Award();
}

void FreeSpinWheel::Award() {
    // Cleared before the index check, so that an early return cannot leave the wheel locked as
    // spinning.
    isSpinning = false;
    const auto k = static_cast<size_t>(prizeIndex);
    if (prizeIndex < 0 || k >= prizeCoins.size()) return;
    const int64_t coins = prizeCoins[k];
    const int32_t gems = k < prizeGems.size() ? prizeGems[k] : 0;
    if (MoneyManager* wallet = moneyManager.get()) {
        if (coins > 0) wallet->AddCoin(coins);
        if (gems > 0) wallet->AddGem(gems);
    }
    if (DataManager* data = DataManager::instance) data->CollectFreeSpin();
    if (SoundManager* sound = SoundManager::instance) sound->PlayVibrationLight();
    if (statusText) statusText->text = "You won " + PrizeText(coins, gems) + "!";
    if (badge) badge->SetActive(false);
    if (spinButton) spinButton->interactable = false;
    if (spinImage) spinImage->color = kGrey;
}

void FreeSpinWheel::Refresh() {
    DataManager* data = DataManager::instance;
    if (!data || isSpinning) return;
    const bool ready = data->IsFreeSpinReady();
    if (badge) badge->SetActive(ready);
    if (!isOpen) return;
    // A segment that pays both coins and gems shows its coins here; the text of the win names
    // both.
    for (size_t k = 0; k < prizeTexts.size() && k < prizeCoins.size(); ++k)
        if (prizeTexts[k])
            prizeTexts[k]->text = prizeCoins[k] > 0 ? DataManager::CoinFormatting(prizeCoins[k])
                                  : k < prizeGems.size() ? std::to_string(prizeGems[k])
                                                         : "";
    if (spinButton) spinButton->interactable = ready;
    if (spinImage) spinImage->color = ready ? Color::white() : kGrey;
    if (statusText && prizeIndex < 0)  // a fresh win stays on show until the panel closes
        statusText->text =
            ready ? "One free spin a day: spin it!"
                  : "Next free spin in " + DataManager::CountdownText(data->GetRemainFreeSpin());
}

}  // namespace isle
