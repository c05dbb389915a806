/*
 * Registers the group's two sorting fields by name as component data.
 */
#include "platform/render/SortingGroup.h"

namespace isle {

ISLE_COMPONENT(SortingGroup) {
    c.Field("sortingLayer", &SortingGroup::sortingLayer);
    c.Field("sortingOrder", &SortingGroup::sortingOrder);
}

}  // namespace isle
