/*
 * Drives a tree's sway by writing named floats on its sprite renderer. Awake resolves the property
 * identifiers and picks the renderer; Get and Set turn an identifier back into its name, and
 * without a renderer they read 0 or write nothing. Disabling the component and
 * ResetBendingToOriginal both start a fade through StartReset. They share resetCoroutine, so that
 * enabling again or asking for another reset stops the fade under way before it can write further
 * amounts.
 */
#include "Scripts/presentation/TreeBendEffectScript.h"

#include <algorithm>
#include <array>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/render/SpriteRenderer.h"

namespace isle {

ISLE_COMPONENT(TreeBendEffectScript) {
    c.Field("spriteRenderer", &TreeBendEffectScript::spriteRenderer);
    c.Field("defaultBendAmount", &TreeBendEffectScript::defaultBendAmount);
    c.Method("EnableBending", &TreeBendEffectScript::EnableBending);
    c.Method("DisableBending", &TreeBendEffectScript::DisableBending);
    c.Method("ToggleBending", &TreeBendEffectScript::ToggleBending);
    c.Method("SetBendAmount", &TreeBendEffectScript::SetBendAmount);
    c.Method("SetBendSpeed", &TreeBendEffectScript::SetBendSpeed);
    c.Method("ResetBendingToOriginal", &TreeBendEffectScript::ResetBendingToOriginal);
}

namespace {
constexpr std::array<const char*, 3> kPropertyNames = {"_EnableBending", "_BendAmount",
                                                       "_BendSpeed"};
}

int32_t TreeBendEffectScript::EnableBendingID = -1;
int32_t TreeBendEffectScript::BendAmountID = -1;
int32_t TreeBendEffectScript::BendSpeedID = -1;

void TreeBendEffectScript::ResolvePropertyIDs() {
    // The initializer of a function-local static runs once, so later trees reuse the identifiers
    // found by the first.
    static const bool resolved = [] {
        auto id = [](std::string_view name) {
            // An identifier is the name's index in kPropertyNames, so "_BendAmount" gives 1 and
            // PropertyName can simply index back.
            auto at = std::find(kPropertyNames.begin(), kPropertyNames.end(), name);
            return static_cast<int32_t>(at - kPropertyNames.begin());
        };
        EnableBendingID = id("_EnableBending");
        BendAmountID = id("_BendAmount");
        BendSpeedID = id("_BendSpeed");
        return true;
    }();
    (void)resolved;
}

const char* TreeBendEffectScript::PropertyName(int32_t id) {
    // The checked access throws for the initial -1, which becomes a huge index, so identifiers
    // must be resolved first.
    return kPropertyNames.at(static_cast<size_t>(id));
}

float TreeBendEffectScript::Get(int32_t id) const {
    return bendingMaterial ? bendingMaterial->GetFloat(PropertyName(id)) : 0.0f;
}

void TreeBendEffectScript::Set(int32_t id, float value) {
    if (bendingMaterial) bendingMaterial->SetFloat(PropertyName(id), value);
}

void TreeBendEffectScript::Awake() {
    ResolvePropertyIDs();
    if (!spriteRenderer) spriteRenderer = GetComponent<SpriteRenderer>();
    if (!spriteRenderer) {
        Log::Error("TreeBendEffectScript: SpriteRenderer not found!");
        return;
    }
    bendingMaterial = spriteRenderer;
}

void TreeBendEffectScript::OnEnable() {
    StopResetCoroutine();
    if (!bendingMaterial) return;
    Set(EnableBendingID, 1);
    // A completed fade leaves the amount at 0, so the default comes back here; a positive amount
    // is kept.
    if (Get(BendAmountID) <= 0) Set(BendAmountID, defaultBendAmount);
}

void TreeBendEffectScript::OnDisable() {
    // An object that is itself inactive gets no fade; one starts just when the component goes off
    // on an active object.
    if (!IsBendingEnabled() || !gameObject().activeInHierarchy()) return;
    StopResetCoroutine();
    StartReset(SmoothResetOnDisable(0.5f));
}

void TreeBendEffectScript::EnableBending() {
    Set(EnableBendingID, 1);
}

void TreeBendEffectScript::DisableBending() {
    Set(EnableBendingID, 0);
}

void TreeBendEffectScript::ToggleBending() {
    Set(EnableBendingID, Get(EnableBendingID) > 0.5f ? 0.0f : 1.0f);
}

void TreeBendEffectScript::SetBendAmount(float amount) {
    // An amount of 0.6 is stored as 0.3; 3 would be 1.5 and is held at 1.
    Set(BendAmountID, std::clamp(amount * 0.5f, 0.0f, 1.0f));
}

void TreeBendEffectScript::SetBendSpeed(float speed) {
    Set(BendSpeedID, std::clamp(speed, 0.0f, 10.0f));
}

bool TreeBendEffectScript::IsBendingEnabled() const {
    return bendingMaterial && Get(EnableBendingID) > 0.5f;
}

void TreeBendEffectScript::ResetBendingToOriginal(float duration) {
    if (!bendingMaterial) return;
    StopResetCoroutine();
    StartReset(SmoothReset(duration, true));
}

// A reset of no duration is over before StartCoroutine returns; its handle is cleared then.
void TreeBendEffectScript::StartReset(Routine reset) {
    resetCoroutine = StartCoroutine(std::move(reset));
    if (!Engine::current().routines().IsRunning(resetCoroutine)) resetCoroutine = {};
}

// Stopping the reset also ends the fade it awaits.
void TreeBendEffectScript::StopResetCoroutine() {
    if (resetCoroutine) StopCoroutine(resetCoroutine);
}

Routine TreeBendEffectScript::SmoothReset(float duration, bool disableAtEnd) {
    if (!bendingMaterial) co_return;
    const float startAmount = Get(BendAmountID);
    float elapsed = 0;
    // A duration of 0 or less skips the loop, and with it the division, and goes straight to
    // amount 0.
    while (elapsed < duration) {
        elapsed += Time::deltaTime();
        // Scales the amount found at the start: from 0.4, a quarter of the way through, 0.4 * 0.75
        // = 0.3.
        Set(BendAmountID, startAmount * (1 - std::clamp(elapsed / duration, 0.0f, 1.0f)));
        co_await NextFrame();
    }
    Set(BendAmountID, 0);
    if (disableAtEnd) Set(EnableBendingID, 0);
    resetCoroutine = {};
}

Routine TreeBendEffectScript::SmoothResetOnDisable(float duration) {
    co_await SmoothReset(duration, false);
}

}  // namespace isle
