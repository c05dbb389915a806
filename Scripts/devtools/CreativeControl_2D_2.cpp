/*
 * Runs a scene in which two choices are offered and clicked. Awake wipes the store, Start then
 * builds the opening state, and Update opens slots and slides the choice panels in on key presses.
 * The buttons' pointer handlers all go through ScaleCoro, and only a click carries on into
 * ResolveChoice. No variable records which choice is pending: it is read from whether firstWorker
 * and sashimi are active.
 */
#include "Scripts/devtools/CreativeControl_2D_2.h"

#include "Managers/CustomerManager.h"
#include "Scripts/devtools/CreativeShared.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/UnlockBoxControl.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/render/Animator.h"
#include "platform/ui/Canvas.h"

namespace isle {

ISLE_COMPONENT(CreativeControl_2D_2) {
    c.Base<CreativeIslandDirector>();
    c.Field("firstPPBox", &CreativeControl_2D_2::firstPPBox);
    c.Field("firstHiddenGPP", &CreativeControl_2D_2::firstHiddenGPP);
    c.Field("secondHiddenGPP", &CreativeControl_2D_2::secondHiddenGPP);
    c.Field("firstChoice", &CreativeControl_2D_2::firstChoice);
    c.Field("firstWorker", &CreativeControl_2D_2::firstWorker);
    c.Field("secondChoice", &CreativeControl_2D_2::secondChoice);
    c.Field("sashimi", &CreativeControl_2D_2::sashimi);
    c.Field("playerAnimator", &CreativeControl_2D_2::playerAnimator);
    c.Method("PointerEnter", &CreativeControl_2D_2::PointerEnter);
    c.Method("PointerExit", &CreativeControl_2D_2::PointerExit);
    c.Method("PointerClick", &CreativeControl_2D_2::PointerClick);
}

// The wipe has to come before Start, which stores the level the scene is played at.
void CreativeControl_2D_2::Awake() {
    creative::WipeStore(false);
}

void CreativeControl_2D_2::Start() {
    moneyManager->ResetCoin();
    PP->SetUnlocked();
    creative::StoreLevel(*pUgrade, 24);
    if (firstPPBox) firstPPBox->gameObject().SetActive(false);
    for (auto& slot : unlockedGPP)
        if (slot) slot->SetReady();
    creative::ShowWorkerBoxes({unlockWorkerBox1.get()});
    for (auto& point : unlockedCustomerPoints)
        if (point) creative::OpenCustomerPoint(*customerManager, *point);
    if (playerAnimator) playerAnimator->speed = 2;
}

void CreativeControl_2D_2::Update() {
    using creative::Digit, creative::Pressed;
    if (Pressed(Digit(1))) StartCoroutine(ShowFirstWorkerCoro());
    if (Pressed(Digit(2))) {
        firstHiddenGPP->SetReady();
        firstHiddenGPP->gameObject().SetActive(true);
        firstHiddenGPP->isUnlocked = true;
        creative::ShowWorkerBoxes({unlockWorkerBox2.get()});
    }
    if (Pressed(Digit(3))) StartCoroutine(ShowSecondChoiceCoro());
    if (Pressed(Digit(4))) {
        secondHiddenGPP->SetReady();
        secondHiddenGPP->gameObject().SetActive(true);
        secondHiddenGPP->isUnlocked = true;
    }
    if (Pressed(KeyCode::Q)) creative::FlipHand(creativeHand.get());
    creative::UpdateHand(creativeHand.get(), parentCanvas.get());
}

Routine CreativeControl_2D_2::ShowFirstWorkerCoro() {
    co_await SlideIn(firstChoice);
}

Routine CreativeControl_2D_2::ShowSecondChoiceCoro() {
    co_await SlideIn(secondChoice);
}

// The panel must stand at its resting height when this begins, because the height found here
// becomes the end of the slide. For a panel laid out at y = -200, a factor of 0.5 puts it at -400.
Routine CreativeControl_2D_2::SlideIn(Ref<GameObject> panel) {
    if (!panel) co_return;
    Transform& t = panel->transform();
    const float targetY = t.localPosition.y;
    // Lowered before it is activated, so it does not show at its resting place first.
    t.localPosition.y = -600;
    panel->SetActive(true);
    co_await creative::PatternB(0.5f, false, [panel, targetY](float f) {
        if (panel) panel->transform().localPosition.y = creative::Mix(-600.0f, targetY, f);
    });
    co_await Seconds(1);
}

// Hovering and leaving pass false, so they change the size and resolve nothing.
void CreativeControl_2D_2::PointerEnter(GameObject& button) {
    StartCoroutine(ScaleCoro(&button, 1.1f, 0.2f, false));
}

void CreativeControl_2D_2::PointerExit(GameObject& button) {
    StartCoroutine(ScaleCoro(&button, 1.0f, 0.15f, false));
}

void CreativeControl_2D_2::PointerClick(GameObject& button) {
    StartCoroutine(ScaleCoro(&button, 0.9f, 0.08f, true));
}

Routine CreativeControl_2D_2::ScaleCoro(Ref<GameObject> button, float targetScale, float duration,
                                        bool selected) {
    if (!button) co_return;
    // Starting from the current scale avoids a jump when a click lands on a button that hovering
    // has already enlarged, say from 1.1 to 0.9.
    const Vector3 start = button->transform().localScale;
    const Vector3 target = Vector3::one() * targetScale;
    // Builds the step for either leg of the press. The inner lambda copies the button and both
    // ends, so it stays valid after this call has returned.
    auto scaleBetween = [button](Vector3 from, Vector3 to) {
        return [button, from, to](float t) {
            if (button)
                button->transform().localScale = creative::Mix(from, to, creative::Smoothstep(t));
        };
    };
    // The unscaled clock lets the buttons respond even while game time is slowed or stopped.
    co_await creative::PatternB(duration, true, scaleBetween(start, target), TweenClock::Unscaled);
    if (!selected) co_return;
    co_await creative::PatternB(0.12f, true, scaleBetween(target, Vector3::one()),
                                TweenClock::Unscaled);
    ResolveChoice();
}

// The first click finds firstWorker inactive, closes the first panel and shows the worker. A later
// click finds the worker active and does the same for the second panel and sashimi. Once both are
// active, a click changes nothing. If firstWorker is not set, the first click already goes to
// sashimi.
void CreativeControl_2D_2::ResolveChoice() {
    if (firstWorker && !firstWorker->activeInHierarchy()) {
        if (firstChoice) firstChoice->SetActive(false);
        firstWorker->SetActive(true);
    } else if (sashimi && !sashimi->activeInHierarchy()) {
        if (secondChoice) secondChoice->SetActive(false);
        sashimi->SetActive(true);
    }
}

}  // namespace isle
