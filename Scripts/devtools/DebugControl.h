#pragma once
// The developers' overlay of an island: wipe or reload progress, jump between islands, change
// the game speed, add coins, and a counter of game seconds. It sits beside the wallet.
//
// Players never see it: it stays switched off (and leaves the time scale alone) unless the
// program turns the panel on for developers (`--debug`, or F2 in the window).

#include <cstdint>

#include "platform/core/Component.h"

namespace isle {

class Image;
class Text;

class DebugControl : public Component {
  public:
    // Whether the overlay is shown for developers; read by every panel when it is created.
    static bool showPanel;
    // Turns the overlay on or off in the running scene too.
    static void SetPanelShown(bool shown);

    Ref<Text> TimeText;        // the seconds counter
    int32_t currentTime = 0;   // seconds of game time counted since the panel started
    Ref<Text> lvText;          // the level number
    int32_t currentLv = 0;     // level number: build index + 1
    Ref<Text> speedText;       // the game speed
    float gameSpeed = 1;       // mirrored to the global time scale; "gameSpeed"
    int32_t maxLv = 0;         // scenes in the build
    Ref<GameObject> hideable;  // what the hide button hides
    bool isHide = false;
    Ref<Image> hideImg;     // the hide button's image
    Ref<Text> hideText;     // the hide button's caption
    Ref<GameObject> panel;  // the whole overlay, shown while the panel is on

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void BtnResetAll();
    void ResetMoney();
    void BtnRestart();
    void BtnStartover();
    void BtnResetLv();
    void BtnResetUpgrade();
    void BtnHide();
    void AddCoin(int32_t amount);
    void LevelUp();
    void LevelDown();
    void NextLevel();
    void SpeedUp();
    void SpeedDown();
    void StartCountTime();
    void StopCountTime();
    void UpdateTime();
    void GetCurrentLv();
    void Skip();

  private:
    void SetSpeed(float speed);
    void LoadLevel(int buildIndex);
};

}  // namespace isle
