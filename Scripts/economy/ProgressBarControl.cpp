/*
 * Turns levels into a share of the span between two milestones and draws it on two images.
 * BarSetup sets the span and puts both layers at the same share at once. ShowProgression then
 * moves the white layer immediately and starts ProgressCoro, which brings the top layer after it.
 * The displayed share is kept apart from the true one, so an animation can be replaced halfway.
 */
#include "Scripts/economy/ProgressBarControl.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/ui/Image.h"

namespace isle {

ISLE_COMPONENT(ProgressBarControl) {
    c.Field("middleWhiteBar", &ProgressBarControl::middleWhiteBar);
    c.Field("topBar", &ProgressBarControl::topBar);
    c.Field("baseLevel", &ProgressBarControl::baseLevel);
    c.Field("currentLevel", &ProgressBarControl::currentLevel);
    c.Field("targetLevel", &ProgressBarControl::targetLevel);
    c.Field("currentPercentage", &ProgressBarControl::currentPercentage);
    c.Field("currentDisplayPercentage", &ProgressBarControl::currentDisplayPercentage);
    c.Method("SetMaxFilled", &ProgressBarControl::SetMaxFilled);
}

namespace {

// Fills are clamped where they reach the image; a bar with no span (base = target) reads as
// empty rather than as NaN.
void Fill(const Ref<Image>& bar, float amount) {
    if (!bar) return;
    bar->fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

// With base 10, target 25 and current 16 this is 6 / 15, or 0.4.
float Share(int32_t base, int32_t target, int32_t current) {
    return static_cast<float>(current - base) / static_cast<float>(target - base);
}

}  // namespace

void ProgressBarControl::BarSetup(int32_t _baselevel, int32_t _targetLevel, int32_t _currentLevel) {
    baseLevel = _baselevel;
    targetLevel = _targetLevel;
    currentLevel = _currentLevel;
    const float p = Share(baseLevel, targetLevel, currentLevel);
    currentPercentage = currentDisplayPercentage = p;
    Fill(topBar, p);
    Fill(middleWhiteBar, p);
}

void ProgressBarControl::ShowProgression(int32_t _currentLevel, float _time) {
    currentLevel = _currentLevel;
    currentPercentage = Share(baseLevel, targetLevel, currentLevel);
    // Two routines would both write the top bar. The new one starts from the share now displayed,
    // so quick purchases do not make the bar jump back.
    if (barProgressCoro) StopCoroutine(barProgressCoro);
    Fill(middleWhiteBar, currentPercentage);
    barProgressCoro = StartCoroutine(ProgressCoro(_time));
}

Routine ProgressBarControl::ProgressCoro(float _time) {
    float t = 0;
    const float start = currentDisplayPercentage;
    // Runs at least one step, and the lines after the loop set the exact end value.
    do {
        t += Time::deltaTime();
        currentDisplayPercentage =
            start + (currentPercentage - start) * std::clamp(t / _time, 0.0f, 1.0f);
        Fill(topBar, currentDisplayPercentage);
        co_await NextFrame();
    } while (t < _time);
    currentDisplayPercentage = currentPercentage;
    Fill(topBar, currentDisplayPercentage);
}

void ProgressBarControl::SetMaxFilled() {
    Fill(topBar, 1);
}

void ProgressBarControl::OnDisable() {
    if (!barProgressCoro) return;
    StopCoroutine(barProgressCoro);
    // The stopped routine can no longer finish, so both layers are put at the final share.
    currentDisplayPercentage = currentPercentage;
    Fill(topBar, currentDisplayPercentage);
    Fill(middleWhiteBar, currentDisplayPercentage);
}

}  // namespace isle
