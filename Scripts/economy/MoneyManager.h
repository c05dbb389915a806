#pragma once
// The wallet: coins and gems of the running island, their counters and fly-to-counter icons.

#include <cstdint>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace isle {

class Text;
class Image;
class Animation;
class Camera;
class Canvas;
class RectTransform;
class UIShaker;

// The balance after the change, and whether coins were added (true) or spent.
using OnCoinUpdate = Event<int64_t, bool>;

class MoneyManager : public Component {
  public:
    Ref<Text> coinText;
    int64_t currentCoin = 0;
    Ref<Image> coinImageObj;
    Ref<Image> coinImageToAdd;
    Ref<Animation> coinImageAni;
    Ref<UIShaker> coinShaker;
    OnCoinUpdate onCoinUpdate;
    Ref<Text> gemText;
    int32_t currentGem = 0;
    Ref<Image> gemImageObj;
    Ref<Animation> gemImageAni;
    Ref<Camera> cam;
    Ref<Canvas> canvas;
    Ref<RectTransform> CanvasRect;

    void Awake() override;

    void CheckSavedCoin();
    void AddCoin(int64_t amount);     // stops at the largest balance rather than wrap
    void ReduceCoin(int64_t amount);  // saves; the flush comes at the end of the frame
    void ResetCoin();
    void AddGem(int32_t amount);  // stops at the largest count rather than wrap
    void AddGemFromUI(Vector3 pos, int32_t amount);
    Routine MoveUIGem(float delayTime, Ref<Image> image);
    static Vector3 CalculateBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2);
    void AddCoinFromFloatingObj(Vector3 pos, int32_t addAmount);
    Routine MoveCoinUI(Ref<Image> _image, int32_t addedAmount);
    void NoCoinShake();
};

}  // namespace isle
