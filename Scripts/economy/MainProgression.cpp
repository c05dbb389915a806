#include "Scripts/economy/MainProgression.h"

#include <algorithm>

#include "Scripts/economy/NextLevelPanel.h"
#include "platform/Engine.h"
#include "platform/Image.h"

namespace isle {

ISLE_COMPONENT(MainProgression) {
    c.Field("topBar", &MainProgression::topBar);
    c.Field("totalUpgradesCount", &MainProgression::totalUpgradesCount);
    c.Field("currentUpgradesCount", &MainProgression::currentUpgradesCount);
    c.Field("nextLevelPanel", &MainProgression::nextLevelPanel);
    c.Method("SetMaxFilled", &MainProgression::SetMaxFilled);
}

void MainProgression::UpgradeAdded(bool isIngame, int32_t amout) {
    currentUpgradesCount += amout;
    currentPercentage = totalUpgradesCount > 0
                            ? static_cast<float>(currentUpgradesCount) / static_cast<float>(totalUpgradesCount)
                            : 0.0f;
    ShowProgression(isIngame ? 0.3f : 0.0f);
    if (currentUpgradesCount >= totalUpgradesCount && nextLevelPanel) {
        nextLevelPanel->isAllUpgraded = true;
        nextLevelPanel->CheckIfUpgradeAvailable();
    }
}

void MainProgression::ShowProgression(float _time) {
    if (barProgressCoro) StopCoroutine(barProgressCoro);
    if (_time <= 0 || !gameObject().activeInHierarchy()) {
        currentDisplayPercentage = currentPercentage;
        if (topBar) topBar->fillAmount = currentDisplayPercentage;
        return;
    }
    barProgressCoro = StartCoroutine(ProgressCoro(_time));
}

Routine MainProgression::ProgressCoro(float _time) {
    float from = currentDisplayPercentage, elapsed = 0;
    while (elapsed < _time) {
        elapsed += Time::deltaTime();
        currentDisplayPercentage = from + (currentPercentage - from) * std::min(elapsed / _time, 1.0f);
        if (topBar) topBar->fillAmount = currentDisplayPercentage;
        co_await NextFrame();
    }
    currentDisplayPercentage = currentPercentage;
    if (topBar) topBar->fillAmount = currentDisplayPercentage;
    barProgressCoro = {};
}

void MainProgression::SetMaxFilled() {
    currentPercentage = currentDisplayPercentage = 1;
    if (topBar) topBar->fillAmount = 1;
}

void MainProgression::OnDisable() {
    if (barProgressCoro) StopCoroutine(barProgressCoro);
    currentDisplayPercentage = currentPercentage;
    if (topBar) topBar->fillAmount = currentDisplayPercentage;
}

}  // namespace isle
