#pragma once
// A bottle on the water: tapping it opens a panel with one of its messages, written out letter
// by letter; the next press anywhere in the world closes it. It pays nothing.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace isle {

class BoxCollider;
class Text;

class BottleLetter : public Component {
  public:
    Ref<GameObject> msgUI;                 // the message panel
    Ref<Text> bottleMsgText;               // the message on the panel
    Ref<BoxCollider> tapDetectCollider;    // the bottle's tap target
    std::vector<std::string> msgContents;  // the possible messages
    bool isMsgShown = false;               // the panel is open
    float delay = 0.05f;                   // seconds of game time between two revealed letters
    std::string fullText;                  // the message being shown
    std::string currentText;               // its revealed beginning

    void Update() override;
    void OnDisable() override;

    void BottleTapped();
    void ShowMsg();
    void HideMsg();
    Routine ShowText();
};

}  // namespace isle
