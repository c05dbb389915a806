/*
 * Runs the frame around one island: pausing through the settings panel, restarting, and moving on
 * when the level is completed. It keeps no progress itself. The next scene index goes into
 * DataManager, which outlives the load, and LoadNextLevel reads it back from there after a delay.
 * The light-dim request comes the other way, set by DataManager and consumed in Awake.
 */
#include "Managers/GameManager.h"

#include "Managers/CustomerManager.h"
#include "Managers/DataManager.h"
#include "Managers/SoundManager.h"
#include "Scripts/economy/MainProgression.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneManager.h"

namespace isle {

ISLE_COMPONENT(GameManager) {
    c.Field("SettingPanel", &GameManager::SettingPanel);
    c.Field("mainProgression", &GameManager::mainProgression);
    c.Field("winPanel", &GameManager::winPanel);
    c.Field("lightDimPanel", &GameManager::lightDimPanel);
    c.Field("upgradeAdj", &GameManager::upgradeAdj);
    c.Field("customerManager", &GameManager::customerManager);
    c.Field("pregameUI", &GameManager::pregameUI);
    c.Field("gameoverPanel", &GameManager::gameoverPanel);
    c.Method("ShowSetting", &GameManager::ShowSetting);
    c.Method("HideSetting", &GameManager::HideSetting);
    c.Method("RestartGame", &GameManager::RestartGame);
    c.Method("LevelCompleted", &GameManager::LevelCompleted);
    c.Method("LoadNextLevel", &GameManager::LoadNextLevel);
}

namespace {
// Does nothing when no SoundManager is alive, so a scene can run without one.
void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::instance) sound->PlaySingle(sound->audio_button);
}
}  // namespace

void GameManager::Awake() {
    DataManager* data = DataManager::instance;
    if (data && data->withLightDim) {
        // Cleared on first use; DataManager survives scene loads, so a flag left set would show
        // the panel again in the next scene.
        data->withLightDim = false;
        if (lightDimPanel) lightDimPanel->SetActive(true);
    }
}

void GameManager::Start() {
    Time::SetTargetFrameRate(60);
}

void GameManager::ShowSetting() {
    if (SettingPanel) SettingPanel->SetActive(true);
    Time::SetTimeScale(0);
    PlayButtonSound();
    if (SoundManager::instance) SoundManager::instance->PlayVibrationLight();
}

void GameManager::HideSetting() {
    if (SettingPanel) SettingPanel->SetActive(false);
    Time::SetTimeScale(1);
    PlayButtonSound();
}

void GameManager::RestartGame() {
    SceneManager& scenes = Engine::current().scenes();
    scenes.LoadScene(scenes.active().buildIndex);
}

void GameManager::LevelCompleted() {
    Log::Info("LevelCompleted");
    if (winPanel) winPanel->SetActive(true);
    SceneManager& scenes = Engine::current().scenes();
    int i = scenes.active().buildIndex;
    int c = scenes.sceneCountInBuildSettings();
    // Wraps to 1, not 0, because index 0 is the start-up scene. With 4 scenes, level 2 leads to 3,
    // and level 3 gives 5 > 4 and returns to 1.
    int next = i + 2 > c ? 1 : i + 1;
    if (DataManager* data = DataManager::instance) {
        data->buildLvIndex = next;
        data->SaveLastScene();
    }
    // The name must match the method registered above. The index is set before the wait because
    // LoadNextLevel takes it from DataManager.
    Invoke("LoadNextLevel", 5);
}

void GameManager::LoadNextLevel() {
    if (DataManager* data = DataManager::instance)
        Engine::current().scenes().LoadScene(data->buildLvIndex);
}

bool GameManager::IsPointerOverUIObject() {
    return DataManager::IsPointerOverUIObject();
}

}  // namespace isle
