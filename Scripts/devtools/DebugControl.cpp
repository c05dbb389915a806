/*
 * Drives a panel that resets progress, jumps between levels, changes the game speed, adds coins
 * and counts time. The static showPanel is shared by all instances: Awake reads it, SetPanelShown
 * changes it and enables or disables the instances it finds, and OnEnable and OnDisable make the
 * panel object follow. Start takes the speed from the store, and SetSpeed then keeps field, label,
 * store and time scale in step. Level numbers count from 1 but scenes load by build index from 0,
 * so the two must be converted at each jump.
 */
#include "Scripts/devtools/DebugControl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Managers/DataManager.h"
#include "Scripts/economy/MoneyManager.h"
#include "platform/Engine.h"
#include "platform/base/FloatText.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace isle {

ISLE_COMPONENT(DebugControl) {
    c.Field("TimeText", &DebugControl::TimeText);
    c.Field("currentTime", &DebugControl::currentTime);
    c.Field("lvText", &DebugControl::lvText);
    c.Field("currentLv", &DebugControl::currentLv);
    c.Field("speedText", &DebugControl::speedText);
    c.Field("gameSpeed", &DebugControl::gameSpeed);
    c.Field("maxLv", &DebugControl::maxLv);
    c.Field("hideable", &DebugControl::hideable);
    c.Field("isHide", &DebugControl::isHide);
    c.Field("hideImg", &DebugControl::hideImg);
    c.Field("hideText", &DebugControl::hideText);
    c.Field("panel", &DebugControl::panel);
    c.Method("BtnResetAll", &DebugControl::BtnResetAll);
    c.Method("ResetMoney", &DebugControl::ResetMoney);
    c.Method("BtnRestart", &DebugControl::BtnRestart);
    c.Method("BtnStartover", &DebugControl::BtnStartover);
    c.Method("BtnResetLv", &DebugControl::BtnResetLv);
    c.Method("BtnResetUpgrade", &DebugControl::BtnResetUpgrade);
    c.Method("BtnHide", &DebugControl::BtnHide);
    c.Method("AddCoin", &DebugControl::AddCoin);
    c.Method("LevelUp", &DebugControl::LevelUp);
    c.Method("LevelDown", &DebugControl::LevelDown);
    c.Method("NextLevel", &DebugControl::NextLevel);
    c.Method("SpeedUp", &DebugControl::SpeedUp);
    c.Method("SpeedDown", &DebugControl::SpeedDown);
    c.Method("StartCountTime", &DebugControl::StartCountTime);
    c.Method("StopCountTime", &DebugControl::StopCountTime);
    c.Method("UpdateTime", &DebugControl::UpdateTime);
    c.Method("GetCurrentLv", &DebugControl::GetCurrentLv);
    c.Method("Skip", &DebugControl::Skip);
}

bool DebugControl::showPanel = false;

namespace {

constexpr std::string_view kSpeedKey = "gameSpeed";
constexpr float kSpeedStep = 0.5f;

SceneManager& scenes() {
    return Engine::current().scenes();
}
PreferenceStore& prefs() {
    return Engine::current().prefs();
}

void Show(const Ref<Text>& label, const std::string& value) {
    if (label) label->text = value;
}

// Shortest text that reads back as the same float: 1, 1.5, 0.
std::string SpeedText(float speed) {
    return ShortestText(speed);
}

// The islands of the build list: after the start-up scene (index 0) and before the comic,
// which stays last. Level jumps never land on either: the start-up scene would not move on
// from its logo while the saved data lives, and the comic is shown once.
struct Islands {
    int first = 0, last = 0;  // build indices
};
// Six scenes ending in the comic give 1 to 4, and without the comic 1 to 5. A single scene gives 0
// to 0. The final max keeps last from falling below first, for instance -1 for an empty list,
// because LevelUp and LevelDown pass both to std::clamp, which needs them in order.
Islands IslandsOfBuild() {
    const SceneManager& s = scenes();
    const int count = s.sceneCountInBuildSettings();
    Islands out;
    out.first = count > 1 ? 1 : 0;
    out.last = count - 1;
    if (out.last > out.first && s.NameOfBuildIndex(out.last) == "Scene_Comic") --out.last;
    out.last = std::max(out.last, out.first);
    return out;
}

}  // namespace

void DebugControl::SetPanelShown(bool shown) {
    // Set before the engine check, so that a call made while no engine exists still counts for
    // panels created later.
    showPanel = shown;
    Engine* engine = Engine::currentOrNull();
    if (!engine) return;
    for (DebugControl* debug : engine->FindObjectsOfType<DebugControl>(true))
        debug->SetEnabled(shown);
}

// Switching itself off this early keeps Start from running until the panel is enabled, so until
// then no stored speed is applied and no counter starts.
void DebugControl::Awake() {
    if (!showPanel) SetEnabled(false);
    if (panel && !showPanel) panel->SetActive(false);
}

void DebugControl::OnEnable() {
    if (panel) panel->SetActive(true);
}

void DebugControl::OnDisable() {
    if (panel) panel->SetActive(false);
}

void DebugControl::Start() {
    maxLv = scenes().sceneCountInBuildSettings();
    float stored = prefs().GetFloat(kSpeedKey, 1);
    // NaN passes the test for negative numbers, so isfinite has to catch it. A stored 0 is
    // accepted, since SpeedDown can save a standstill. The store keeps the bad value until
    // SetSpeed next writes the key.
    if (!std::isfinite(stored) || stored < 0) {
        Log::Error("DebugControl: stored \"gameSpeed\" " + SpeedText(stored) +
                   " is not a game speed; playing at 1");
        stored = 1;
    }
    gameSpeed = stored;
    Show(speedText, SpeedText(gameSpeed));
    Time::SetTimeScale(gameSpeed);
    GetCurrentLv();
    StartCountTime();
}

void DebugControl::GetCurrentLv() {
    currentLv = scenes().active().buildIndex + 1;
    Show(lvText, std::to_string(currentLv));
}

// The wallet is reset before the wipe, so anything it stores while resetting is deleted too, and
// the scene is loaded last so that it starts from the empty store. The saved speed goes as well,
// which brings Start back to its default of 1.
void DebugControl::BtnResetAll() {
    ResetMoney();
    prefs().DeleteAll();
    prefs().Save();
    BtnRestart();
}

void DebugControl::ResetMoney() {
    if (auto* wallet = GetComponent<MoneyManager>()) wallet->ResetCoin();
}

void DebugControl::BtnRestart() {
    scenes().LoadScene(std::string_view(scenes().active().name));
}

void DebugControl::BtnStartover() {
    BtnRestart();
}

void DebugControl::BtnResetLv() {
    // "currentMoney" is a key of old builds; the wallet's balance is "currentCoin".
    prefs().DeleteKey("currentMoney");
    BtnResetUpgrade();
}

// Deletes no key itself. It flushes pending changes, such as the deletion in BtnResetLv, before
// DataManager loads its data again, and then reloads the active scene.
void DebugControl::BtnResetUpgrade() {
    prefs().Save();
    if (DataManager* data = DataManager::instance) data->LoadData();
    LoadLevel(scenes().active().buildIndex);
}

void DebugControl::BtnHide() {
    // The old hidden state is also the new visibility: on the first press isHide is false, so the
    // object is switched off and the alpha becomes 0. The button only turns transparent and is not
    // deactivated, so that it can be pressed again.
    const bool wasHidden = isHide;
    if (hideable) hideable->SetActive(wasHidden);
    isHide = !isHide;
    const float alpha = wasHidden ? 1.0f : 0.0f;
    if (hideImg) hideImg->color.a = alpha;
    if (hideText) hideText->color.a = alpha;
}

void DebugControl::AddCoin(int32_t amount) {
    if (auto* wallet = GetComponent<MoneyManager>()) wallet->AddCoin(amount);
}

void DebugControl::LevelUp() {
    const Islands islands = IslandsOfBuild();
    int n = currentLv + 1;
    // Wraps past the last island: with build indices 1 to 4 the levels run from 2 to 5, and going
    // up from 5 gives 6, which becomes 2. The clamp then lifts a number that is still below the
    // range.
    if (n > islands.last + 1) n = islands.first + 1;
    currentLv = std::clamp(n, islands.first + 1, islands.last + 1);
    Show(lvText, std::to_string(currentLv));
    LoadLevel(currentLv - 1);
}

void DebugControl::LevelDown() {
    const Islands islands = IslandsOfBuild();
    // Going down does not wrap: with levels 2 to 5, pressing at 2 gives 1, which is clamped to 2
    // and loads the same island again.
    currentLv = std::clamp(currentLv - 1, islands.first + 1, islands.last + 1);
    Show(lvText, std::to_string(currentLv));
    LoadLevel(currentLv - 1);
}

void DebugControl::NextLevel() {
    prefs().DeleteKey("currentCoin");  // the wallet's balance in memory stays
    DataManager* data = DataManager::instance;
    if (!data) return;
    const Islands islands = IslandsOfBuild();
    const int next = scenes().active().buildIndex + 1;
    // Counts from the scene really loaded, not from currentLv. With islands 1 to 4, index 4 leads
    // to 5, which is out of range and becomes 1. The index is set before SaveLastScene so that it
    // is in place when the save runs.
    data->buildLvIndex = next >= islands.first && next <= islands.last ? next : islands.first;
    data->SaveLastScene();
    data->withLightDim = true;
    LoadLevel(data->buildLvIndex);
}

void DebugControl::SpeedUp() {
    SetSpeed(gameSpeed + kSpeedStep);
}

void DebugControl::SpeedDown() {
    // A time scale below 0 would run the game backwards: the slowest speed is a standstill.
    SetSpeed(std::max(gameSpeed - kSpeedStep, 0.0f));
}

// Both speed buttons come through here. The key written is the one Start reads, so the chosen
// speed carries over to the next scene that has this panel.
void DebugControl::SetSpeed(float speed) {
    gameSpeed = speed;
    Show(speedText, SpeedText(gameSpeed));
    prefs().SetFloat(kSpeedKey, gameSpeed);
    Time::SetTimeScale(gameSpeed);
}

void DebugControl::StartCountTime() {
    // The method is given by name, so this string must match the one it is registered under above.
    InvokeRepeating("UpdateTime", 0, 1);
}

void DebugControl::StopCountTime() {
    // Without a name this cancels every pending invoke of the component; UpdateTime is the only
    // one started here. currentTime is kept, so a later start counts on from it.
    CancelInvoke();
}

void DebugControl::UpdateTime() {
    ++currentTime;
    Show(TimeText, std::to_string(currentTime));
}

void DebugControl::Skip() {}

// Expects a build index, so callers holding a level number subtract 1 first.
void DebugControl::LoadLevel(int buildIndex) {
    scenes().LoadScene(buildIndex);
}

}  // namespace isle
