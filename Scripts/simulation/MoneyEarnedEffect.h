#pragma once
// The floating amount text of a payment.

#include <cstdint>

#include "platform/core/Component.h"

namespace isle {

class TextMesh;

class MoneyEarnedEffect : public Component {
  public:
    Ref<TextMesh> amountText;  // set in the template

    void SetEffect(int32_t amount);
};

}  // namespace isle
