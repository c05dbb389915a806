/*
 * Adds the sprite and fill fields to Graphic's and works out the fraction shown: a fillAmount of
 * 1.4 counts as 1, and without a fill method it is ignored.
 */
#include "platform/ui/Image.h"

#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(Image) {
    c.Base<Graphic>();
    c.Field("sprite", &Image::sprite);
    c.Field("fillAmount", &Image::fillAmount);
    c.Field("fillMethod", &Image::fillMethod);
    c.Field("fillOrigin", &Image::fillOrigin);
    c.Field("fillClockwise", &Image::fillClockwise);
    c.Field("preserveAspect", &Image::preserveAspect);
}

float Image::visibleFraction() const {
    return fillMethod == FillMethod::None ? 1.0f : Mathf::Clamp01(fillAmount);
}

}  // namespace isle
