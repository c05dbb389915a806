#pragma once
// The two-page comic of the first launch: panels fade in one after another, page one fades
// out, page two follows, then the first island loads. No input; it cannot be skipped.

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/AnimationCurve.h"

namespace isle {

class Image;

class ComicControl : public Component {
  public:
    std::vector<Ref<Image>> firstPageImages;   // panels of page 1, in order of appearance
    std::vector<Ref<Image>> secondPageImages;  // panels of page 2
    float fadeInDuration = 0.5f;               // seconds per panel fade-in
    float fadeOutDuration = 0.3f;              // seconds of the page-1 fade-out
    float pageDuration = 2;                    // seconds a complete page stays
    float imageDelay = 0.2f;                   // seconds between successive panel fade-ins
    AnimationCurve fadeInCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);  // progress -> opacity
    Ref<Image> firstBackgroundImage;
    Ref<Image> secondBackgroundImage;
    int32_t nextSceneIndex = 1;  // build index loaded when the comic ends

    void Start() override;

    void InitializeImages();
    Routine InitializeComicPagesCoro();
    Routine FadeInImages(std::vector<Ref<Image>> images, float duration);
    Routine FadeInSingleImage(Ref<Image> image, float duration, float delay);
    Routine FadeOutImages(std::vector<Ref<Image>> images, float duration);
    static void SetImageAlpha(Image& image, float alpha);
};

}  // namespace isle
