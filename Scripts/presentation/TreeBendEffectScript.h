#pragma once
// Switches the wind bend of a tree sprite: the sprite's own material floats "_EnableBending"
// (a switch, on above 0.5), "_BendAmount" (strength 0..1) and "_BendSpeed" (0..10), which the
// window's drawer turns into a sway. Enabled: bending on. Disabled: the bend fades out over
// 0.5 s of game time with bending left on. ResetBendingToOriginal fades out, then switches off.

#include <cstdint>

#include "platform/core/Component.h"

namespace isle {

class SpriteRenderer;

class TreeBendEffectScript : public Component {
  public:
    Ref<SpriteRenderer> spriteRenderer;  // the tree's sprite; empty: the one on this object
    float defaultBendAmount = 0.131f;    // applied on enable when the amount is 0 or less
    // The renderer whose own floats are this tree's material instance (changing them changes
    // this tree only); none when there is no sprite, and then the component does nothing.
    Ref<SpriteRenderer> bendingMaterial;
    RoutineHandle resetCoroutine;  // the running smooth reset, or none

    // Identifiers of the three properties, resolved once for the class.
    static int32_t EnableBendingID, BendAmountID, BendSpeedID;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // For scene bindings (buttons, animation events).
    void EnableBending();
    void DisableBending();
    void ToggleBending();
    void SetBendAmount(float amount);  // amount × 0.5, clamped to 0..1: 2 is full strength
    void SetBendSpeed(float speed);    // clamped to 0..10
    bool IsBendingEnabled() const;
    void ResetBendingToOriginal(float duration = 1);  // seconds of game time

    void StopResetCoroutine();
    Routine SmoothReset(float duration, bool disableAtEnd);
    Routine SmoothResetOnDisable(float duration);

    // The property name an identifier stands for.
    static const char* PropertyName(int32_t id);

  private:
    static void ResolvePropertyIDs();
    void StartReset(Routine reset);
    float Get(int32_t id) const;
    void Set(int32_t id, float value);
};

}  // namespace isle
