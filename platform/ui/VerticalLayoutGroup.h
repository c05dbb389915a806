#pragma once
// Stacks the active child rectangles of its object from the top down, in sibling order, so a
// hidden child leaves no gap; with fitHeight the object's own height follows what it holds.
// Children it stacks are anchored and pivoted at their top centre; their x is kept. Runs after
// the frame's updates, so a child hidden in this frame is packed before it is drawn.

#include <vector>

#include "platform/core/Component.h"

namespace isle {

class RectTransform;

class VerticalLayoutGroup : public Component {
  public:
    float paddingTop = 0;                    // local units above the first child
    float paddingBottom = 0;                 // below the last one (fitHeight)
    float spacing = 0;                       // between two children
    float minHeight = 0;                     // fitHeight never goes below it
    bool fitHeight = false;                  // set this rectangle's height to its contents
    std::vector<Ref<RectTransform>> ignore;  // children left where they are (titles, buttons)

    void LateUpdate() override;
    // Stacks the children now.
    void Arrange();
};

}  // namespace isle
