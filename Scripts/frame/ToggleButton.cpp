/*
 * Shows one stored on/off setting and lets a tap flip it. Enabling the object loads the flag and
 * draws the result at once; a tap flips isOff, saves it to the shared DataManager flag and the
 * preferences, applies it, and only then starts the coroutine that slides the knob. isMoving spans
 * that slide and blocks further taps until it finishes or the object is enabled again.
 */
#include "Scripts/frame/ToggleButton.h"

#include <algorithm>

#include "Managers/DataManager.h"
#include "Managers/SoundManager.h"
#include "platform/Engine.h"
#include "platform/audio/Haptics.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace isle {

ISLE_COMPONENT(ToggleButton) {
    c.Field("buttonType", &ToggleButton::buttonType);
    c.Field("statusText", &ToggleButton::statusText);
    c.Field("buttonCirle", &ToggleButton::buttonCirle);
    c.Field("baseImage", &ToggleButton::baseImage);
    c.Field("isMoving", &ToggleButton::isMoving);
    c.Field("isOff", &ToggleButton::isOff);
    c.Field("OnPos", &ToggleButton::OnPos);
    c.Field("OffPos", &ToggleButton::OffPos);
    c.Field("OnColor", &ToggleButton::OnColor);
    c.Field("OffColor", &ToggleButton::OffColor);
    c.Field("effectTime", &ToggleButton::effectTime);
    c.Method("BtnTapped", &ToggleButton::BtnTapped);
}

namespace {

RectTransform* KnobRect(const Ref<Image>& knob) {
    return knob ? knob->GetComponent<RectTransform>() : nullptr;
}

// The saved-data flag a toggle controls; null for a type outside the three.
bool* FlagFor(ButtonType type) {
    DataManager* data = DataManager::instance;
    if (!data) return nullptr;
    switch (type) {
        case ButtonType::Sfx:
            return &data->m_isSfxOff;
        case ButtonType::Music:
            return &data->m_isMusicOff;
        case ButtonType::Vibration:
            return &data->m_isVibrationOff;
    }
    return nullptr;
}

}  // namespace

void ToggleButton::OnEnable() {
    // Reopening the panel redraws the stored state even if it closed in the middle of a slide.
    StopAllCoroutines();
    // A stopped slide never reaches its own reset, and with isMoving left true every later tap
    // would be ignored.
    isMoving = false;
    Load();
}

void ToggleButton::Load() {
    // With no flag to read, isOff keeps the value it already had.
    if (bool* flag = FlagFor(buttonType)) isOff = *flag;
    // A slide hides the label until its end, so one cut short would otherwise leave it hidden.
    if (statusText) statusText->gameObject().SetActive(true);
    const Vector3& pos = isOff ? OffPos : OnPos;
    if (RectTransform* rect = KnobRect(buttonCirle)) rect->anchoredPosition = Vector2{pos.x, pos.y};
    if (baseImage) baseImage->color = isOff ? OffColor : OnColor;
    if (statusText) statusText->text = isOff ? "OFF" : "ON";
}

void ToggleButton::BtnTapped() {
    if (isMoving) return;
    isMoving = true;
    isOff = !isOff;
    if (isOff)
        TurnOff();
    else
        TurnOn();
    // After Save, so the tap that turns effects off is silent.
    if (SoundManager::instance) SoundManager::instance->PlaybuttonSound();
}

// Save stores isOff as it stands, so the caller must have flipped it first, as BtnTapped does; the
// same holds for TurnOff.
void ToggleButton::TurnOn() {
    Save();
    StartCoroutine(ButtonEffectCoro(OnPos, OnColor, "ON", effectTime));
}

void ToggleButton::TurnOff() {
    Save();
    StartCoroutine(ButtonEffectCoro(OffPos, OffColor, "OFF", effectTime));
}

void ToggleButton::Save() {
    bool* flag = FlagFor(buttonType);
    // Without a flag nothing is stored or applied, though the knob still slides.
    if (!flag) return;
    *flag = isOff;
    PreferenceStore& prefs = Engine::current().prefs();
    SoundManager* sound = SoundManager::instance;
    switch (buttonType) {
        case ButtonType::Sfx:
            // The stored number means off: 1 for off, 0 for on, as with the other two keys.
            prefs.SetInt("sfx", isOff ? 1 : 0);
            if (sound) sound->UpdateSfxSetting();
            break;
        case ButtonType::Music:
            prefs.SetInt("music", isOff ? 1 : 0);
            if (sound) sound->UpdateMusicSetting();
            break;
        case ButtonType::Vibration:
            prefs.SetInt("Vibration", isOff ? 1 : 0);
            // The haptic switch takes enabled rather than off, hence the inversion.
            Haptics::SetEnabled(!isOff);
            break;
    }
}

// Blends from wherever the knob and track are now towards the target. Going from x 74 to -74 over
// 0.25 s, a point 0.125 s in gives f = 0.5 and x 0.
Routine ToggleButton::ButtonEffectCoro(Vector3 targetPos, Color targetColor,
                                       std::string targetString, float withinSeconds) {
    if (statusText) statusText->gameObject().SetActive(false);
    Color c0 = baseImage ? baseImage->color : targetColor;
    RectTransform* rect = KnobRect(buttonCirle);
    Vector2 p0 = rect ? rect->anchoredPosition : Vector2{targetPos.x, targetPos.y};
    Vector2 target{targetPos.x, targetPos.y};
    float passed = 0;
    while (passed < withinSeconds) {
        passed += Time::unscaledDeltaTime();
        float f = std::min(std::max(passed / withinSeconds, 0.0f), 1.0f);
        // Fetched again after each wait, so no pointer from before a co_await is used once the
        // knob is gone.
        if ((rect = KnobRect(buttonCirle))) rect->anchoredPosition = p0 + (target - p0) * f;
        if (baseImage)
            baseImage->color = {
                c0.r + (targetColor.r - c0.r) * f, c0.g + (targetColor.g - c0.g) * f,
                c0.b + (targetColor.b - c0.b) * f, c0.a + (targetColor.a - c0.a) * f};
        co_await NextFrame();
    }
    if ((rect = KnobRect(buttonCirle))) rect->anchoredPosition = target;
    if (statusText) {
        statusText->text = targetString;
        statusText->gameObject().SetActive(true);
    }
    isMoving = false;
}

}  // namespace isle
