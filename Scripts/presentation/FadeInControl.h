#pragma once
// Fades an image from the opacity it has when enabled to `fadeInAmount`, on real time: a fade
// in or out, depending on where it starts.

#include "platform/core/Component.h"

namespace isle {

class Image;

class FadeInControl : public Component {
  public:
    Ref<Image> fadeInImage;  // optional; nothing happens without it
    float fadeInAmount = 1;  // opacity to reach, 0..1
    float speed = 5;         // the fade lasts 1 / speed seconds

    void OnEnable() override;

    Routine FadeInEffect();
};

}  // namespace isle
