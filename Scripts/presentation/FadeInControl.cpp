/*
 * Each enabling starts a coroutine that interpolates the image's alpha on unscaled time, so the
 * fade also runs while game time is paused.
 */
#include "Scripts/presentation/FadeInControl.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ui/Image.h"

namespace isle {

ISLE_COMPONENT(FadeInControl) {
    c.Field("fadeInImage", &FadeInControl::fadeInImage);
    c.Field("fadeInAmount", &FadeInControl::fadeInAmount);
    c.Field("speed", &FadeInControl::speed);
}

void FadeInControl::OnEnable() {
    StartCoroutine(FadeInEffect());
}

Routine FadeInControl::FadeInEffect() {
    if (!fadeInImage) co_return;
    const Color c = fadeInImage->color;
    // At speed 5 the fade lasts 0.2 s; from 0 towards 1, the opacity after 0.05 s is 0.25.
    const float a0 = c.a, duration = 1.0f / speed;
    float elapsed = 0;
    while (duration > elapsed) {
        elapsed += Time::unscaledDeltaTime();
        const float opacity = a0 + (fadeInAmount - a0) * std::clamp(elapsed / duration, 0.0f, 1.0f);
        // The reference is resolved again each frame, since the image may go away between frames.
        if (Image* image = fadeInImage.get()) image->color = {c.r, c.g, c.b, opacity};
        co_await NextFrame();
    }
    if (Image* image = fadeInImage.get()) image->color = {c.r, c.g, c.b, fadeInAmount};
}

}  // namespace isle
