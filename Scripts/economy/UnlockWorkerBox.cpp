/*
 * Keeps a worker's crate in step with a status stored under keystring, which moves from
 * Not_Unlocked through Unlocked to Ready. Awake loads it and sets crate and worker to match;
 * SetUnlocked reveals the crate and BoxTapped opens it, each storing the new status. IsTappable
 * reads the same status, so taps and the idle loop depend on it too.
 */
#include "Scripts/economy/UnlockWorkerBox.h"

#include <string>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/PreferenceStore.h"

namespace isle {

ISLE_COMPONENT(UnlockWorkerBox) {
    c.Field("smokeEffect", &UnlockWorkerBox::smokeEffect);
    c.Field("tapDetectCollider", &UnlockWorkerBox::tapDetectCollider);
    c.Field("boxSpriteRenderer", &UnlockWorkerBox::boxSpriteRenderer);
    c.Field("gPPStatus", &UnlockWorkerBox::gPPStatus);
    c.Field("keystring", &UnlockWorkerBox::keystring);
    c.Field("Worker", &UnlockWorkerBox::Worker);
    c.Field("withAnimation", &UnlockWorkerBox::withAnimation);
    c.Method("SetUnlocked", &UnlockWorkerBox::SetUnlocked);
    c.Method("GetStatus", &UnlockWorkerBox::GetStatus);
    c.Method("SetAppear", &UnlockWorkerBox::SetAppear);
    c.Method("BoxTapped", &UnlockWorkerBox::BoxTapped);
}

void UnlockWorkerBox::Awake() {
    GetStatus();
    switch (gPPStatus) {
        case GPPStatus::Not_Unlocked:
            gameObject().SetActive(false);
            break;
        case GPPStatus::Ready:
            // The crate was opened in an earlier session, so the worker comes back without another
            // tap.
            if (Worker) Worker->SetActive(true);
            gameObject().SetActive(false);
            break;
        case GPPStatus::Unlocked:
            break;  // still showing from an earlier session: tappable, no animation
    }
}

void UnlockWorkerBox::GetStatus() {
    const int stored = Engine::current().prefs().GetInt(keystring, 0);
    // Tested before the cast, because a value outside the enum would match no case in Awake and
    // leave the crate showing. A stored 3, for example, is logged and becomes Not_Unlocked.
    if (stored < 0 || stored > static_cast<int>(GPPStatus::Ready)) {
        Log::Error("UnlockWorkerBox: stored status " + std::to_string(stored) + " under \"" +
                   keystring + "\" is not 0, 1 or 2; the box counts as not unlocked");
        gPPStatus = GPPStatus::Not_Unlocked;
        return;
    }
    gPPStatus = static_cast<GPPStatus>(stored);
}

void UnlockWorkerBox::SetUnlocked() {
    // A box already shown or opened is never shown again.
    if (gPPStatus != GPPStatus::Not_Unlocked) return;
    gameObject().SetActive(true);
    gPPStatus = GPPStatus::Unlocked;
    Engine::current().prefs().SetInt(keystring, static_cast<int>(GPPStatus::Unlocked));
    SetAppear();
}

void UnlockWorkerBox::SetAppear() {
    // Without the animation the crate keeps its present scale and no idle loop starts, but it can
    // still be tapped, since that depends on gPPStatus alone.
    if (!boxSpriteRenderer || !withAnimation) return;
    boxSpriteRenderer->transform().localScale = {1, 0.1f, 1};
    StartCoroutine(BoxAppearCoro());
}

void UnlockWorkerBox::BoxTapped() {
    StopAllCoroutines();
    BurstOpen();
    // From here on SetUnlocked returns early, in this session and, through the stored value, in
    // later ones.
    gPPStatus = GPPStatus::Ready;
    Engine::current().prefs().SetInt(keystring, static_cast<int>(GPPStatus::Ready));
    if (Worker) Worker->SetActive(true);
    gameObject().SetActive(false);
    PlayOpenSound();
}

}  // namespace isle
