/*
 * Registers the fields that drawn elements share and answers their hit tests. HitsScreenPoint
 * checks the flags first, because the rectangle test lays out the whole parent chain; Awake adds
 * the RectTransform that test needs.
 */
#include "platform/ui/Graphic.h"

#include "platform/Engine.h"
#include "platform/ui/RectTransform.h"

namespace isle {

ISLE_COMPONENT(Graphic) {
    c.Field("color", &Graphic::color);
    c.Field("material", &Graphic::material);
    c.Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

bool Graphic::HitsScreenPoint(Vector2 screen) const {
    if (!raycastTarget || !isActiveAndEnabled()) return false;
    const RectTransform* rt = rectTransform();
    return rt && RectTransform::RectangleContainsScreenPoint(*rt, screen);
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

}  // namespace isle
