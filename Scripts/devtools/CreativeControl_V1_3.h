#pragma once
// Director of the V1_3 marketing scene: keys give the first customer a 99-item order, play
// the speed and worker upgrades with their buttons, make both buttons affordable, and send
// everyone away. The two buttons call the pointer handlers (a press tween on physics steps).

#include <string>
#include <vector>

#include "Scripts/devtools/CreativeDirector.h"
#include "platform/base/Math.h"

namespace isle {

class Animator;
class Image;
class NavMeshAgent;
class Text;

class CreativeControl_V1_3 : public CreativeDirector {
  public:
    Ref<Image> firstButtonImage;
    Ref<Image> secondButtonImage;
    std::string firstSprite;
    std::string firstSprite_ready;
    std::string secondSprite;
    std::string secondSprite_ready;
    Ref<Text> firstPrice;
    Ref<Text> secondPrice;
    Ref<NavMeshAgent> playerAgent;
    std::vector<Ref<NavMeshAgent>> allCustomers;  // the customers that leave on key Q
    Ref<GameObject> powerUpEffect;                // template of the upgrade burst
    Ref<GameObject> worker;                       // shown by the worker upgrade
    Ref<Animator> playerAnimator;

    void Start() override;
    void Update() override;

    void PointerEnter(GameObject& button);
    void PointerExit(GameObject& button);
    void PointerClick(GameObject& button);

    void ChangeFirstOrder();
    void SpeedUpgrade();
    void WorkerUpgrade();
    void SetFirstImage();
    void SetSecondImage();
    void AllCustomersLeave();
    // Scales towards targetScale over `duration` on physics steps, spherically, without
    // easing or snap; with `selected` it then returns to (1, 1, 1) the same way.
    Routine ScaleCoro(Ref<GameObject> button, float targetScale, float duration, bool selected);

  private:
    void ResetButtons();
    void PowerUpAt(Vector3 position);
    Routine ScaleTowards(Ref<GameObject> button, Vector3 target, float duration);
};

}  // namespace isle
