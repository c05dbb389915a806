/*
 * Shows a slot's crate and, on a tap, removes it and reports the slot ready. SetAppear has to come
 * first, as it stores the slot and raises isAppeared, which the tap test and the idle loop both
 * depend on.
 */
#include "Scripts/economy/UnlockBoxControl.h"

#include "Scripts/simulation/GetProductPoint.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace isle {

ISLE_COMPONENT(UnlockBoxControl) {
    c.Field("getProductPoint", &UnlockBoxControl::getProductPoint);
    c.Field("isAppeared", &UnlockBoxControl::isAppeared);
    c.Field("smokeEffect", &UnlockBoxControl::smokeEffect);
    c.Field("tapDetectCollider", &UnlockBoxControl::tapDetectCollider);
    c.Field("boxSpriteRenderer", &UnlockBoxControl::boxSpriteRenderer);
    c.Method("BoxTapped", &UnlockBoxControl::BoxTapped);
}

void UnlockBoxControl::SetAppear(GetProductPoint& _getProductPoint) {
    getProductPoint = _getProductPoint;
    gameObject().SetActive(true);
    isAppeared = true;
    if (boxSpriteRenderer) boxSpriteRenderer->transform().localScale = {1, 0.1f, 1};
    StartCoroutine(BoxAppearCoro());
}

void UnlockBoxControl::BoxTapped() {
    PlayOpenSound();
    isAppeared = false;
    // Stopped before BurstOpen, or a running tween could write over the scale and rotation it
    // resets.
    StopAllCoroutines();
    BurstOpen();
    gameObject().SetActive(false);
    if (getProductPoint) getProductPoint->SetReady();
}

}  // namespace isle
