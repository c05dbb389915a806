#pragma once
// The speech bubble above a customer point: the ordered product and the remaining count.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace isle {

class SpriteRenderer;
class TextMesh;
class CustomerControl;

class OrderBubble : public Component {
  public:
    std::vector<std::string> productSprites;  // indexed by ProductType; set in the scene
    Ref<SpriteRenderer> spriteRenderer;
    Ref<TextMesh> orderText;
    bool isDynamic = true;  // false keeps the scene's picture
    Ref<GameObject> bubbleObj;
    Ref<CustomerControl> currentCustomer;

    void ShowBubble(CustomerControl* customer);
    void ReduceAmount();
    void HideBubble();
};

}  // namespace isle
