/*
 * Pays one of five daily gifts into the wallet and shows how far the player has come. DataManager
 * holds the day counter and the timer, so Collect and Refresh read it afresh and the panel keeps
 * no progress of its own. Collect pays, has the day recorded and then calls Refresh, which redraws
 * the badge and, while the panel is open, the cards, button and status line. Without a DataManager
 * both return at once.
 */
#include "Scripts/economy/DailyRewardPanel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Managers/DataManager.h"
#include "Managers/SoundManager.h"
#include "Scripts/economy/MoneyManager.h"
#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace isle {

ISLE_COMPONENT(DailyRewardPanel) {
    c.Base<RewardScreen>();
    c.Field("coinRewards", &DailyRewardPanel::coinRewards);
    c.Field("gemRewards", &DailyRewardPanel::gemRewards);
    c.Field("dayImages", &DailyRewardPanel::dayImages);
    c.Field("coinTexts", &DailyRewardPanel::coinTexts);
    c.Field("gemTexts", &DailyRewardPanel::gemTexts);
    c.Field("collectButton", &DailyRewardPanel::collectButton);
    c.Field("collectImage", &DailyRewardPanel::collectImage);
    c.Method("Collect", &DailyRewardPanel::Collect);
}

namespace {

constexpr int32_t kDays = 5;
const Color kCollected{0.62f, 0.88f, 0.6f, 1};
const Color kDue{1, 0.84f, 0.3f, 1};
const Color kToCome = Color::white();
const Color kGrey{0.6f, 0.6f, 0.6f, 1};

}  // namespace

void DailyRewardPanel::Collect() {
    DataManager* data = DataManager::instance;
    if (!data || !data->ShouldHaveDailyReward()) return;
    // The day counter starts at 0 and serves as an index here, so it is held to 0 to 4.
    const auto day = static_cast<size_t>(std::clamp(data->GetCurrentRewardDay(), 0, kDays - 1));
    MoneyManager* wallet = moneyManager.get();
    // A reward list may be shorter than five entries; a day beyond its end, or an amount of 0,
    // adds nothing.
    if (wallet && day < coinRewards.size() && coinRewards[day] > 0)
        wallet->AddCoin(coinRewards[day]);
    if (wallet && day < gemRewards.size() && gemRewards[day] > 0) wallet->AddGem(gemRewards[day]);
    data->CollectReward();  // flushed with the coins written just before
    if (SoundManager* sound = SoundManager::instance) sound->PlayVibrationLight();
    PlayButtonSound();
    Refresh();
}

void DailyRewardPanel::Refresh() {
    DataManager* data = DataManager::instance;
    if (!data) return;
    const bool due = data->ShouldHaveDailyReward();
    // Unlike in Collect, 5 is allowed: it means that no gift is left.
    const int32_t collected = std::clamp(data->GetCurrentRewardDay(), 0, kDays);
    if (badge) badge->SetActive(due);
    if (!isOpen) return;  // the cards and the countdown only while someone reads them
    for (size_t d = 0; d < static_cast<size_t>(kDays); ++d) {
        const auto day = static_cast<int32_t>(d);
        // With two gifts collected and one due, cards 0 and 1 turn green, card 2 gold, and cards 3
        // and 4 stay white. With none due, card 2 is white as well.
        if (d < dayImages.size() && dayImages[d])
            dayImages[d]->color = day < collected             ? kCollected
                                  : (day == collected && due) ? kDue
                                                              : kToCome;
        if (d < coinTexts.size() && coinTexts[d])
            coinTexts[d]->text =
                d < coinRewards.size() ? DataManager::CoinFormatting(coinRewards[d]) : "";
        if (d < gemTexts.size() && gemTexts[d])
            gemTexts[d]->text = d < gemRewards.size() ? "+" + std::to_string(gemRewards[d]) : "";
    }
    if (collectButton) collectButton->interactable = due;
    if (collectImage) collectImage->color = due ? Color::white() : kGrey;
    if (statusText)
        statusText->text =
            due ? "Day " + std::to_string(collected + 1) + ": your gift is ready!"
            : collected >= kDays
                ? "All five gifts collected!"
                : "Next gift in " + DataManager::CountdownText(data->GetRemainRewardTime());
}

}  // namespace isle
