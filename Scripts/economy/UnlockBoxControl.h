#pragma once
// The crate of one output slot: tapping it makes the slot ready to produce.

#include "Scripts/economy/UnlockBox.h"

namespace isle {

class GetProductPoint;

class UnlockBoxControl : public UnlockBox {
  public:
    Ref<GetProductPoint> getProductPoint;
    bool isAppeared = false;

    UnlockBoxControl() : UnlockBox({1.2f, 0.7f, 1.2f}, 1) {}

    void SetAppear(GetProductPoint& _getProductPoint);
    void BoxTapped() override;

  protected:
    bool IsTappable() const override { return isAppeared; }
};

}  // namespace isle
