/*
 * Runs the comic as one coroutine that awaits a child routine for each step, so a step begins only
 * when the one before it has finished. Start first makes the panels transparent, then launches
 * that sequence. The fades change nothing but each image's alpha, advance on Time::deltaTime and
 * skip null references, so a missing panel leaves a gap in the timing but does not stop the comic.
 */
#include "Scripts/presentation/ComicControl.h"

#include "platform/Engine.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Image.h"

namespace isle {

ISLE_COMPONENT(ComicControl) {
    c.Field("firstPageImages", &ComicControl::firstPageImages);
    c.Field("secondPageImages", &ComicControl::secondPageImages);
    c.Field("fadeInDuration", &ComicControl::fadeInDuration);
    c.Field("fadeOutDuration", &ComicControl::fadeOutDuration);
    c.Field("pageDuration", &ComicControl::pageDuration);
    c.Field("imageDelay", &ComicControl::imageDelay);
    c.Field("fadeInCurve", &ComicControl::fadeInCurve);
    c.Field("firstBackgroundImage", &ComicControl::firstBackgroundImage);
    c.Field("secondBackgroundImage", &ComicControl::secondBackgroundImage);
    c.Field("nextSceneIndex", &ComicControl::nextSceneIndex);
}

void ComicControl::SetImageAlpha(Image& image, float alpha) {
    image.color.a = alpha;
}

void ComicControl::Start() {
    InitializeImages();
    StartCoroutine(InitializeComicPagesCoro());
}

void ComicControl::InitializeImages() {
    // Alpha goes to 0 before activation, so no panel shows at full opacity before its fade. The
    // two backgrounds are not touched here.
    for (auto* page : {&firstPageImages, &secondPageImages})
        for (Ref<Image>& image : *page)
            if (image) {
                SetImageAlpha(*image, 0);
                image->gameObject().SetActive(true);
            }
}

Routine ComicControl::InitializeComicPagesCoro() {
    co_await FadeInImages(firstPageImages, fadeInDuration);
    co_await Seconds(pageDuration);
    // A copy, so that the background can fade out with the panels without being added to the
    // component's own list. A null background is harmless, as FadeOutImages checks each entry.
    std::vector<Ref<Image>> pageOne = firstPageImages;
    pageOne.push_back(firstBackgroundImage);
    co_await FadeOutImages(pageOne, fadeOutDuration);
    co_await Seconds(0.5f);
    if (secondBackgroundImage) {
        SetImageAlpha(*secondBackgroundImage, 0);
        secondBackgroundImage->gameObject().SetActive(true);
        co_await FadeInSingleImage(secondBackgroundImage, fadeInDuration, 0);
    }
    co_await FadeInImages(secondPageImages, fadeInDuration);
    co_await Seconds(pageDuration);
    Engine::current().scenes().LoadScene(nextSceneIndex);
}

// The list is taken by value because the routine outlives the call that creates it. With a delay
// of 0.2 s and a duration of 0.5 s, the fourth panel starts at 0.6 s and is done at about 1.1 s.
Routine ComicControl::FadeInImages(std::vector<Ref<Image>> images, float duration) {
    // Every panel starts at once with its own delay; the group waits for them in order.
    std::vector<RoutineHandle> fades;
    fades.reserve(images.size());
    for (size_t i = 0; i < images.size(); ++i)
        fades.push_back(StartCoroutine(
            FadeInSingleImage(images[i], duration, imageDelay * static_cast<float>(i))));
    for (RoutineHandle fade : fades)
        co_await fade;
}

Routine ComicControl::FadeInSingleImage(Ref<Image> image, float duration, float delay) {
    if (delay > 0) co_await Seconds(delay);
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += Time::deltaTime();
        if (image) SetImageAlpha(*image, fadeInCurve.Evaluate(elapsed / duration));
        co_await NextFrame();
    }
    // Ends at exactly 1 whatever the curve's last value was. A duration of 0 skips the loop and
    // its division, so the image simply appears.
    if (image) SetImageAlpha(*image, 1);
}

Routine ComicControl::FadeOutImages(std::vector<Ref<Image>> images, float duration) {
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += Time::deltaTime();
        // Reuses the fade-in curve upside down: a curve value of 0.25 gives an opacity of 0.75.
        // The images' current alpha is not read, so the fade expects them to be opaque.
        float a = fadeInCurve.Evaluate(elapsed / duration);
        for (Ref<Image>& image : images)
            if (image) SetImageAlpha(*image, 1 - a);
        co_await NextFrame();
    }
    for (Ref<Image>& image : images)
        if (image) SetImageAlpha(*image, 0);
}

}  // namespace isle
