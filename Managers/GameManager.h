#pragma once
// The frame around one island: the light-dim panel after a level change, the frame rate, the
// settings panel that pauses the game, restarting and completing the level. Station menus read
// `upgradeAdj` and `mainProgression` from it.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace isle {

class MainProgression;
class CustomerManager;

class GameManager : public Component {
  public:
    Ref<GameObject> SettingPanel;          // holds the settings toggles
    Ref<MainProgression> mainProgression;  // the island's progress bar
    Ref<GameObject> winPanel;              // shown by LevelCompleted
    Ref<GameObject> lightDimPanel;         // shown when the level opens after a level change
    float upgradeAdj = 1;                  // factor on every station level cost
    // Scene links no operation uses; kept so scenes can name them.
    Ref<CustomerManager> customerManager;
    Ref<GameObject> pregameUI;
    Ref<GameObject> gameoverPanel;
    Event<> onGameStarted;

    void Awake() override;
    void Start() override;

    void ShowSetting();  // opens the settings panel and pauses (time scale 0)
    void HideSetting();  // closes it and resumes (time scale 1)
    void RestartGame();
    void LevelCompleted();  // saves the next build index and loads it 5 scaled seconds later
    void LoadNextLevel();
    static bool IsPointerOverUIObject();
};

}  // namespace isle
