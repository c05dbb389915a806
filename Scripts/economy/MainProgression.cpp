/*
 * Counts the island's upgrades and moves the top bar to match. UpgradeAdded raises the count,
 * works out the share, tells NextLevelPanel once the total is reached and updates the count text.
 * For an in-game upgrade the top bar then glides through ProgressCoro, otherwise it jumps.
 * currentPercentage is the true share and currentDisplayPercentage the one drawn; a glide moves
 * the second towards the first.
 */
#include "Scripts/economy/MainProgression.h"

#include <algorithm>
#include <cmath>

#include "Scripts/economy/NextLevelPanel.h"
#include "platform/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace isle {

ISLE_COMPONENT(MainProgression) {
    c.Field("topBar", &MainProgression::topBar);
    c.Field("totalUpgradesCount", &MainProgression::totalUpgradesCount);
    c.Field("currentUpgradesCount", &MainProgression::currentUpgradesCount);
    c.Field("currentPercentage", &MainProgression::currentPercentage);
    c.Field("currentDisplayPercentage", &MainProgression::currentDisplayPercentage);
    c.Field("nextLevelPanel", &MainProgression::nextLevelPanel);
    c.Field("progressText", &MainProgression::progressText);
    c.Field("progressFill", &MainProgression::progressFill);
    c.Method("SetMaxFilled", &MainProgression::SetMaxFilled);
}

void MainProgression::UpgradeAdded(bool isIngame, int32_t amout) {
    currentUpgradesCount += amout;
    // The casts keep the fraction: 12 of 40 gives 0.3, where integer division would give 0. A
    // total of 0 yields NaN or infinity, which Fill and ShowCount turn into 0 or 1.
    currentPercentage =
        static_cast<float>(currentUpgradesCount) / static_cast<float>(totalUpgradesCount);
    if (currentUpgradesCount >= totalUpgradesCount && nextLevelPanel) {
        nextLevelPanel->isAllUpgraded = true;
        nextLevelPanel->CheckIfUpgradeAvailable();
    }
    ShowCount();
    if (isIngame) {
        ShowProgression(0.5f);
    } else {
        currentDisplayPercentage = currentPercentage;
        Fill(currentDisplayPercentage);
    }
}

void MainProgression::ShowProgression(float _time) {
    // Two glides must not write the drawn share at once. The new one starts from wherever the old
    // one had got to.
    if (barProgressCoro) StopCoroutine(barProgressCoro);
    barProgressCoro = StartCoroutine(ProgressCoro(_time));
    // Routines cannot run on an inactive object; the bar then shows the share at once.
    if (!barProgressCoro) {
        currentDisplayPercentage = currentPercentage;
        Fill(currentDisplayPercentage);
    }
}

void MainProgression::Fill(float amount) {
    // NaN is tested first because std::clamp cannot bring it into range.
    if (topBar) topBar->fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

Routine MainProgression::ProgressCoro(float _time) {
    float t = 0;
    const float start = currentDisplayPercentage;
    do {
        t += Time::deltaTime();
        // From 0.2 towards 0.3 over 0.5 s, the bar stands at 0.25 after 0.25 s.
        currentDisplayPercentage =
            start + (currentPercentage - start) * std::clamp(t / _time, 0.0f, 1.0f);
        Fill(currentDisplayPercentage);
        co_await NextFrame();
    } while (t < _time);
    currentDisplayPercentage = currentPercentage;
    Fill(currentDisplayPercentage);
}

void MainProgression::ShowCount() {
    if (progressText)
        progressText->text = std::to_string(std::min(currentUpgradesCount, totalUpgradesCount)) +
                             " / " + std::to_string(totalUpgradesCount) + " levels";
    if (progressFill)
        progressFill->fillAmount =
            std::isnan(currentPercentage) ? 0.0f : std::clamp(currentPercentage, 0.0f, 1.0f);
}

void MainProgression::SetMaxFilled() {
    Fill(1);
}

void MainProgression::OnDisable() {
    // A glide cut off halfway would leave the bar short, so it jumps to the true share.
    if (barProgressCoro) StopCoroutine(barProgressCoro);
    currentDisplayPercentage = currentPercentage;
    Fill(currentDisplayPercentage);
}

}  // namespace isle
