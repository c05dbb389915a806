#pragma once
// What the daily gift and the free spin share: a panel opened from the top bar that pauses the
// world while it is open, a badge on the top bar's button while something is there to collect,
// a status line, and a refresh once a real second (the date moves on while the world waits).
// Leaving the scene with the panel open never leaves the next one paused.

#include "platform/core/Component.h"

namespace isle {

class MoneyManager;
class Text;

class RewardScreen : public Component {
  public:
    Ref<MoneyManager> moneyManager;
    Ref<GameObject> panel;  // the window, over a dimmed world
    Ref<GameObject> badge;  // the dot on the top bar's button while something is due
    Ref<Text> statusText;
    bool isOpen = false;
    float timeScaleBefore = 1;  // the world's pace to go back to on Close

    void OnEnable() override;
    void OnDisable() override;

    void Open();
    void Close();
    // The badge always; the panel's contents while it is open.
    virtual void Refresh() = 0;
    Routine RefreshCoro();

  protected:
    virtual void Opened() {}
    // Ends whatever the panel has under way, as it closes or the scene goes.
    virtual void Settle() {}
    static void PlayButtonSound();
};

}  // namespace isle
