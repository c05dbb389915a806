/*
 * Registers the component with an empty field list, as it holds no state.
 */
#include "Scripts/presentation/DorsalFinControl.h"

namespace isle {

ISLE_COMPONENT(DorsalFinControl) {}

}  // namespace isle
