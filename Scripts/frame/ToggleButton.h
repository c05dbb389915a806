#pragma once
// One settings toggle (effects, music or vibration): a knob that slides over a green or red
// track and an ON/OFF label. Slides run on real time so they move while the game is paused.

#include <string>

#include "Scripts/GameTypes.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class Text;
class Image;

class ToggleButton : public Component {
  public:
    ButtonType buttonType = ButtonType::Sfx;
    Ref<Text> statusText;    // "ON" or "OFF"
    Ref<Image> buttonCirle;  // the knob; its anchored position slides
    Ref<Image> baseImage;    // the track; its colour shows the state
    bool isMoving = false;   // a slide runs; taps are ignored
    bool isOff = false;      // the controlled setting is off; loaded when enabled
    Vector3 OnPos{74, 4, 0};
    Vector3 OffPos{-74, 4, 0};
    Color OnColor{0, 0.9f, 0, 0.9f};
    Color OffColor{0.9f, 0, 0, 0.9f};
    float effectTime = 0.25f;  // seconds of real time

    void OnEnable() override;

    void Load();
    void BtnTapped();
    void TurnOn();
    void TurnOff();
    void Save();  // the flag, its key (no flush) and the sound or haptic switch
    Routine ButtonEffectCoro(Vector3 targetPos, Color targetColor, std::string targetString,
                             float withinSeconds);
};

}  // namespace isle
