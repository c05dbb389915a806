#pragma once
// A loading screen: loads an island in the background while a bar fills over two seconds,
// then lets the loaded scene replace this one.

#include <memory>

#include "platform/core/Component.h"

namespace isle {

class Image;
class AsyncOperation;

class Loading : public Component {
  public:
    Ref<Image> LoadingBarFill;  // filled image, fill amount 0..1
    Ref<Image> runningSprite;   // a figure running along the bar
    float totalX = 380;         // local x the figure covers from empty to full
    float startX = 0;           // the figure's local x when loading began (captured)

    void Start() override;

    void LoadScene(int sceneId);
    Routine LoadSceneAsync(int sceneId);

    // The background load in flight, if any.
    const std::shared_ptr<AsyncOperation>& operation() const { return operation_; }

  private:
    std::shared_ptr<AsyncOperation> operation_;
};

}  // namespace isle
