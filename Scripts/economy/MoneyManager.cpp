/*
 * Keeps the coin and gem balances in step across the wallet's own fields, DataManager, the stored
 * preferences and the on-screen counters. Awake loads the saved amounts, after which coin gains
 * and purchases go through AddCoin and ReduceCoin, which announce the new balance to subscribers
 * such as the upgrade panels. The two FromUI and FromFloatingObj paths spawn icon copies whose
 * coroutines credit the amount when the icon arrives, so a balance rises later than the call that
 * caused it.
 */
#include "Scripts/economy/MoneyManager.h"

#include <string>

#include "Managers/DataManager.h"
#include "Scripts/presentation/UIShaker.h"
#include "platform/Engine.h"
#include "platform/base/Random.h"
#include "platform/base/Saturating.h"
#include "platform/render/Animation.h"
#include "platform/render/Camera.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace isle {

ISLE_COMPONENT(MoneyManager) {
    c.Field("coinText", &MoneyManager::coinText);
    c.Field("currentCoin", &MoneyManager::currentCoin);
    c.Field("coinImageObj", &MoneyManager::coinImageObj);
    c.Field("coinImageToAdd", &MoneyManager::coinImageToAdd);
    c.Field("coinImageAni", &MoneyManager::coinImageAni);
    c.Field("coinShaker", &MoneyManager::coinShaker);
    c.Field("gemText", &MoneyManager::gemText);
    c.Field("currentGem", &MoneyManager::currentGem);
    c.Field("gemImageObj", &MoneyManager::gemImageObj);
    c.Field("gemImageAni", &MoneyManager::gemImageAni);
    c.Field("cam", &MoneyManager::cam);
    c.Field("canvas", &MoneyManager::canvas);
    c.Field("CanvasRect", &MoneyManager::CanvasRect);
    c.Method("CheckSavedCoin", &MoneyManager::CheckSavedCoin);
    c.Method("AddCoin", &MoneyManager::AddCoin);
    c.Method("ReduceCoin", &MoneyManager::ReduceCoin);
    c.Method("ResetCoin", &MoneyManager::ResetCoin);
    c.Method("AddGem", &MoneyManager::AddGem);
    c.Method("NoCoinShake", &MoneyManager::NoCoinShake);
}

void MoneyManager::Awake() {
    cam = Camera::main();
    // CanvasRect is taken from this canvas, so the lookup has to come first;
    // AddCoinFromFloatingObj does nothing while either is null.
    canvas = GetComponentInChildren<Canvas>(true);
    if (canvas) CanvasRect = canvas->GetComponent<RectTransform>();
    CheckSavedCoin();
}

namespace {
void Show(const Ref<Text>& label, const std::string& s) {
    if (label) label->text = s;
}
}  // namespace

// Without a DataManager both balances start at 0. No onCoinUpdate is raised here, so a listener
// has to read currentCoin itself for its starting state, as MainUpgradePanel and NextLevelPanel do
// in Start.
void MoneyManager::CheckSavedCoin() {
    DataManager* data = DataManager::instance;
    currentCoin = data ? data->currentCoin : 0;
    Show(coinText, DataManager::CoinFormatting(currentCoin));
    currentGem = data ? data->currentGem : 0;
    Show(gemText, std::to_string(currentGem));
}

void MoneyManager::AddCoin(int64_t amount) {
    currentCoin = SaturatingAdd(currentCoin, amount);
    if (DataManager* data = DataManager::instance) data->currentCoin = currentCoin;
    Show(coinText, DataManager::CoinFormatting(currentCoin));
    // Not flushed here: the store's timed flush and the flush on quit keep it.
    Engine::current().prefs().SetString("currentCoin", std::to_string(currentCoin));
    // Raised last, so a handler that reads currentCoin instead of its argument already sees the
    // new balance. NextLevelPanel relies on this.
    onCoinUpdate.Invoke(currentCoin, true);
}

// Every purchase reaches the disk as one flush with its cost: ReduceCoin's flush waits for the
// end of the frame, and the purchase stores what it bought within that frame.
void MoneyManager::ReduceCoin(int64_t amount) {
    currentCoin = SaturatingSub(currentCoin, amount);
    if (DataManager* data = DataManager::instance) {
        data->currentCoin = currentCoin;
        data->Save();
    }
    Show(coinText, DataManager::CoinFormatting(currentCoin));
    // The false tells listeners that coins were spent; MainUpgradePanel and NextLevelPanel use it
    // to skip checks that cannot change their state.
    onCoinUpdate.Invoke(currentCoin, false);
}

// Unlike AddCoin and ReduceCoin, this raises no onCoinUpdate.
void MoneyManager::ResetCoin() {
    currentCoin = 0;
    if (DataManager* data = DataManager::instance) {
        data->currentCoin = 0;
        data->Save();
    }
    Show(coinText, DataManager::CoinFormatting(int64_t{0}));
}

void MoneyManager::AddGem(int32_t amount) {
    currentGem = SaturatingAdd(currentGem, amount);
    if (DataManager* data = DataManager::instance) data->currentGem = currentGem;
    Show(gemText, std::to_string(currentGem));
    Engine::current().prefs().SetInt("currentGem", currentGem);
}

// Spawns one icon per gem, and each icon credits a single gem on landing: an amount of 5 makes
// five copies and five AddGem(1) calls. An amount of 0 or less spawns nothing.
void MoneyManager::AddGemFromUI(Vector3 pos, int32_t amount) {
    if (!gemImageObj) return;
    GameObject& source = gemImageObj->gameObject();
    for (int32_t i = 0; i < amount; ++i) {
        GameObject& copy = Instantiate(source, source.transform().parent());
        copy.transform().SetPosition(pos);
        copy.SetActive(true);
        StartCoroutine(MoveUIGem(Random::Range(0.1f, 0.3f), copy.GetComponent<Image>()));
    }
}

Routine MoneyManager::MoveUIGem(float delayTime, Ref<Image> image) {
    // Real time: gems keep flying while a tutorial has paused the game.
    co_await RealSeconds(delayTime);
    // Either object may have been destroyed during the wait. The same check is repeated after each
    // suspension below, before the image is touched again.
    if (!image || !gemImageObj) co_return;
    float elapsed = 0;
    Vector3 initialPos = image->transform().position();
    float cx = Random::Range(-20.0f, 20.0f);
    float cy = Random::Range(20.0f, 50.0f);
    // The control point lies 20 to 50 units above the start and up to 20 to either side, so the
    // gems of one reward fan out before they meet at the counter.
    Vector3 controlPoint = initialPos + Vector3{cx, cy, 0};
    Vector3 finalPos = gemImageObj->transform().position();
    float moveTime = Random::Range(0.25f, 0.5f);
    while (elapsed < moveTime) {
        elapsed += Time::unscaledDeltaTime();
        if (!image) co_return;
        image->transform().SetPosition(
            CalculateBezierPoint(elapsed / moveTime, initialPos, controlPoint, finalPos));
        co_await NextFrame();
    }
    if (!image) co_return;
    // The last step can carry the curve parameter past 1: with a moveTime of 0.30, an elapsed time
    // of 0.306 gives 1.02. The icon is therefore set to the exact end point.
    image->transform().SetPosition(finalPos);
    Destroy(image->gameObject());
    if (gemImageAni) gemImageAni->Play();
    AddGem(1);
}

// Quadratic curve from p0 to p2, pulled towards p1 without passing through it. For heights 0, 40
// and 20 at t = 0.5 the result is 0 + 20 + 5 = 25.
Vector3 MoneyManager::CalculateBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2) {
    float u = 1 - t;
    return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

void MoneyManager::AddCoinFromFloatingObj(Vector3 pos, int32_t addAmount) {
    if (!cam) cam = Camera::main();  // a camera that woke after the wallet
    if (!cam || !canvas || !CanvasRect || !coinImageObj) return;
    Vector3 v = cam->WorldToViewportPoint(pos);
    const Rect size = CanvasRect->rect();
    const float w = size.width, h = size.height;
    GameObject& copy = Instantiate(coinImageObj->gameObject(), &canvas->transform());
    copy.SetActive(true);
    if (auto* rt = copy.GetComponent<RectTransform>()) {
        // Viewport coordinates run from 0 to 1 across the view, while the icon is placed relative
        // to the canvas centre. With v.x = 0.75 and a width of 1080 the offset is 810 - 540 = 270.
        rt->anchoredPosition = {v.x * w - w * 0.5f, v.y * h - h * 0.5f};
        // The flight reads the world position at once: bring the transform in line now.
        rt->ForceUpdateRectTransforms();
    }
    StartCoroutine(MoveCoinUI(copy.GetComponent<Image>(), addAmount));
}

Routine MoneyManager::MoveCoinUI(Ref<Image> _image, int32_t addedAmount) {
    if (!_image || !coinImageToAdd) co_return;
    float currentTime = 0;
    Vector3 startPos = _image->transform().position();
    float time = Random::Range(0.3f, 0.5f);
    Vector3 tarPos = coinImageToAdd->transform().position();
    do {
        // Counts scaled time, unlike the gems, so coins hang in the air while the time scale is 0.
        currentTime += Time::deltaTime();
        if (!_image) co_return;
        // The clamp keeps a long frame from carrying the icon beyond the counter.
        _image->transform().SetPosition(
            startPos + (tarPos - startPos) * Mathf::Clamp(currentTime / time, 0.0f, 1.0f));
        co_await NextFrame();
    } while (currentTime < time);
    if (_image) Destroy(_image->gameObject());
    if (coinImageAni) coinImageAni->Play();
    AddCoin(addedAmount);
}

void MoneyManager::NoCoinShake() {
    // Runs on the wallet, as the counter's shaker only lends its routine.
    if (coinShaker) StartCoroutine(coinShaker->Shake(0.7f));
}

}  // namespace isle
