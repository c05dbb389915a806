#pragma once
// Director of the 2D_2 marketing scene: a station at level 24 with a worker box shown; keys
// slide in two choice panels (hire a worker, open the sashimi bar) and open the hidden slots.
// The choice buttons call the pointer handlers: a press tween, and a click that resolves the
// choice.

#include <vector>

#include "Scripts/devtools/CreativeIslandDirector.h"
#include "platform/base/Math.h"

namespace isle {

class Animator;
class GetProductPoint;
class UnlockBoxControl;

class CreativeControl_2D_2 : public CreativeIslandDirector {
  public:
    Ref<UnlockBoxControl> firstPPBox;
    Ref<GetProductPoint> firstHiddenGPP;
    Ref<GetProductPoint> secondHiddenGPP;
    Ref<GameObject> firstChoice;  // UI panel
    Ref<GameObject> firstWorker;
    Ref<GameObject> secondChoice;  // UI panel
    Ref<GameObject> sashimi;
    Ref<Animator> playerAnimator;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Bound to the pointer events of the two choice buttons.
    void PointerEnter(GameObject& button);
    void PointerExit(GameObject& button);
    void PointerClick(GameObject& button);

    Routine ShowFirstWorkerCoro();
    Routine ShowSecondChoiceCoro();
    // The press tween on unscaled time; with `selected` it springs back and resolves the choice.
    Routine ScaleCoro(Ref<GameObject> button, float targetScale, float duration, bool selected);

  private:
    Routine SlideIn(Ref<GameObject> panel);
    void ResolveChoice();
};

}  // namespace isle
