/*
 * Start picks a scene id and LoadScene runs one coroutine for it: a wait, a background load kept
 * from activating, a timed bar, another wait, then release. The waits and the bar add up to at
 * least four seconds, however quickly the load completes.
 */
#include "Scripts/frame/Loading.h"

#include <algorithm>

#include "Managers/DataManager.h"
#include "platform/Engine.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Image.h"

namespace isle {

ISLE_COMPONENT(Loading) {
    c.Field("LoadingBarFill", &Loading::LoadingBarFill);
    c.Field("runningSprite", &Loading::runningSprite);
    c.Field("totalX", &Loading::totalX);
    c.Field("startX", &Loading::startX);
    c.Method("LoadScene", &Loading::LoadScene);
}

void Loading::Start() {
    LoadScene(DataManager::instance ? DataManager::instance->buildLvIndex : 1);
}

void Loading::LoadScene(int sceneId) {
    StartCoroutine(LoadSceneAsync(sceneId));
}

Routine Loading::LoadSceneAsync(int sceneId) {
    co_await Seconds(0.5f);
    // The loading screen knows only the first two islands by name.
    std::string_view name = sceneId == 2 ? "MarketScene" : "GameScene";
    operation_ = Engine::current().scenes().LoadSceneAsync(name);
    // Without this the new scene could take over as soon as it was ready and cut the bar short.
    operation_->allowSceneActivation = false;
    Vector3 p = runningSprite ? runningSprite->transform().localPosition : Vector3{};
    // Replaces any startX set beforehand. With totalX 380, one second into the bar gives f = 0.5
    // and puts the figure 190 beyond this x.
    startX = p.x;
    float t = 0;
    // The bar takes two seconds whatever the real progress of the load.
    while (t < 2) {
        t += Time::deltaTime();
        float f = std::min(std::max(t / 2, 0.0f), 1.0f);
        if (LoadingBarFill) LoadingBarFill->fillAmount = f;
        if (runningSprite)
            runningSprite->transform().localPosition = {startX + f * totalX, p.y, p.z};
        co_await NextFrame();
    }
    co_await Seconds(1.5f);
    operation_->allowSceneActivation = true;
}

}  // namespace isle
