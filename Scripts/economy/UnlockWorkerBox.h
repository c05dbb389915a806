#pragma once
// The crate of an extra worker: tapping it hires the worker for good.

#include <string>

#include "Scripts/GameTypes.h"
#include "Scripts/economy/UnlockBox.h"

namespace isle {

class UnlockWorkerBox : public UnlockBox {
  public:
    GPPStatus gPPStatus = GPPStatus::Not_Unlocked;
    std::string keystring;
    Ref<GameObject> Worker;
    bool withAnimation = true;

    UnlockWorkerBox() : UnlockBox({1.3f, 0.7f, 1.3f}, 0.5f) {}

    void Awake() override;
    void SetUnlocked();
    void GetStatus();
    void SetAppear();
    void BoxTapped() override;

  protected:
    bool IsTappable() const override { return gPPStatus == GPPStatus::Unlocked; }
};

}  // namespace isle
