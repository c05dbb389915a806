/*
 * Walks the children once per late update, or whenever Arrange is called, with a running offset
 * that grows downward from the top padding; where it stands after the walk also decides the fitted
 * height.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ui/RectTransform.h"

namespace isle {

ISLE_COMPONENT(VerticalLayoutGroup) {
    c.Field("paddingTop", &VerticalLayoutGroup::paddingTop);
    c.Field("paddingBottom", &VerticalLayoutGroup::paddingBottom);
    c.Field("spacing", &VerticalLayoutGroup::spacing);
    c.Field("minHeight", &VerticalLayoutGroup::minHeight);
    c.Field("fitHeight", &VerticalLayoutGroup::fitHeight);
    c.Field("ignore", &VerticalLayoutGroup::ignore);
    c.Method("Arrange", &VerticalLayoutGroup::Arrange);
}

void VerticalLayoutGroup::LateUpdate() {
    Arrange();
}

void VerticalLayoutGroup::Arrange() {
    const Transform& t = transform();
    float y = paddingTop;
    bool any = false;
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i).gameObject();
        auto* rect = child.GetComponent<RectTransform>();
        if (!rect || !child.activeSelf()) continue;
        if (std::any_of(ignore.begin(), ignore.end(),
                        [&](const Ref<RectTransform>& r) { return r.get() == rect; }))
            continue;
        // Spacing goes in only once another child has been stacked, so skipped children add none:
        // heights 10 and 20 with spacing 5 and paddingTop 0 leave y at 35.
        if (any) y += spacing;
        any = true;
        rect->anchorMin.y = rect->anchorMax.y = 1;
        rect->anchorMin.x = rect->anchorMax.x = 0.5f;
        rect->pivot = {0.5f, 1};
        rect->anchoredPosition = {rect->anchoredPosition.x, -y};
        y += rect->sizeDelta.y;
    }
    // With nothing stacked, y is still paddingTop, so fitting gives the larger of minHeight and
    // the two paddings.
    if (!fitHeight) return;
    if (auto* own = gameObject().GetComponent<RectTransform>())
        own->sizeDelta.y = std::max(minHeight, y + paddingBottom);
}

}  // namespace isle
