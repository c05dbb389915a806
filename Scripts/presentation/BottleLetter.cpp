#include "Scripts/presentation/BottleLetter.h"

#include "Managers/DataManager.h"
#include "Scripts/economy/TapTest.h"
#include "platform/Engine.h"
#include "platform/base/Random.h"
#include "platform/core/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Text.h"

namespace isle {

ISLE_COMPONENT(BottleLetter) {
    c.Field("msgUI", &BottleLetter::msgUI);
    c.Field("bottleMsgText", &BottleLetter::bottleMsgText);
    c.Field("tapDetectCollider", &BottleLetter::tapDetectCollider);
    c.Field("msgContents", &BottleLetter::msgContents);
    c.Field("isMsgShown", &BottleLetter::isMsgShown);
    c.Field("delay", &BottleLetter::delay);
    c.Field("fullText", &BottleLetter::fullText);
    c.Field("currentText", &BottleLetter::currentText);
    c.Method("BottleTapped", &BottleLetter::BottleTapped);
    c.Method("ShowMsg", &BottleLetter::ShowMsg);
    c.Method("HideMsg", &BottleLetter::HideMsg);
}

namespace {

// Byte offsets where each character of UTF-8 text starts, and the text's end: a letter is a
// character, never half of one.
std::vector<size_t> CharacterStarts(const std::string& text) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

}  // namespace

void BottleLetter::Update() {
    if (!Input::GetMouseButtonDown(0) || DataManager::IsPointerOverUIObject()) return;
    if (isMsgShown)
        HideMsg();  // a press anywhere in the world closes the panel
    else if (IsTapped(tapDetectCollider.get()))
        BottleTapped();
}

void BottleLetter::OnDisable() {
    StopAllCoroutines();
}

void BottleLetter::BottleTapped() {
    if (isMsgShown)
        HideMsg();
    else
        ShowMsg();
}

void BottleLetter::ShowMsg() {
    if (msgContents.empty()) return;  // nothing to read
    fullText =
        msgContents[static_cast<size_t>(Random::Range(0, static_cast<int>(msgContents.size())))];
    isMsgShown = true;
    if (msgUI) msgUI->SetActive(true);
    StopAllCoroutines();
    StartCoroutine(ShowText());
}

void BottleLetter::HideMsg() {
    isMsgShown = false;
    if (msgUI) msgUI->SetActive(false);
}

Routine BottleLetter::ShowText() {
    currentText.clear();
    // The unrevealed rest is written in clear colour, so the text keeps its final layout.
    for (size_t at : CharacterStarts(fullText)) {
        currentText = fullText.substr(0, at);
        if (bottleMsgText)
            bottleMsgText->text =
                currentText + "<color=#00000000>" + fullText.substr(at) + "</color>";
        co_await Seconds(delay);
    }
}

}  // namespace isle
