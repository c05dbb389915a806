/*
 * Pauses the world behind a panel and keeps what is shown up to date. Open records the time scale
 * and sets it to 0; Close or OnDisable puts it back, with isOpen telling them whether there is
 * anything to restore. Derived screens fill in Refresh, Opened and Settle.
 */
#include "Scripts/economy/RewardScreen.h"

#include "Managers/SoundManager.h"
#include "Scripts/economy/MoneyManager.h"
#include "platform/Engine.h"
#include "platform/ui/Text.h"

namespace isle {

ISLE_COMPONENT(RewardScreen) {
    c.Field("moneyManager", &RewardScreen::moneyManager);
    c.Field("panel", &RewardScreen::panel);
    c.Field("badge", &RewardScreen::badge);
    c.Field("statusText", &RewardScreen::statusText);
    c.Field("isOpen", &RewardScreen::isOpen);
    c.Method("Open", &RewardScreen::Open);
    c.Method("Close", &RewardScreen::Close);
}

void RewardScreen::PlayButtonSound() {
    if (SoundManager* sound = SoundManager::instance) sound->PlaySingle(sound->audio_button);
}

void RewardScreen::OnEnable() {
    StartCoroutine(RefreshCoro());
}

void RewardScreen::OnDisable() {
    StopAllCoroutines();
    Settle();
    if (isOpen) Time::SetTimeScale(timeScaleBefore);
    isOpen = false;
}

void RewardScreen::Open() {
    // A second Open would record the paused 0 as the pace to return to, and Close would then leave
    // the world stopped.
    if (isOpen) return;
    isOpen = true;
    timeScaleBefore = Time::timeScale();
    Time::SetTimeScale(0);
    Opened();
    if (panel) panel->SetActive(true);
    PlayButtonSound();
    Refresh();
}

void RewardScreen::Close() {
    if (!isOpen) return;
    Settle();
    isOpen = false;
    if (panel) panel->SetActive(false);
    Time::SetTimeScale(timeScaleBefore);
    PlayButtonSound();
}

Routine RewardScreen::RefreshCoro() {
    for (;;) {
        Refresh();
        // A wait in game time would not end while the panel holds the time scale at 0.
        co_await RealSeconds(1);
    }
}

}  // namespace isle
