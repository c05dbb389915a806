#pragma once
// Draws every renderer on this object and below it as one unit at the group's own sorting
// layer and order (and the group's depth); inside the group the renderers sort by their own
// layer and order. Nested groups fold into the outermost one.

#include <string>

#include "platform/core/Component.h"

namespace isle {

class SortingGroup : public Component {
  public:
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
};

}  // namespace isle
