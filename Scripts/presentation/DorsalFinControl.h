#pragma once
// Marks a dorsal-fin object of the water's ambient life; it has nothing to do on its first
// frame or any other (the fin's motion comes from its other components and animations).

#include "platform/core/Component.h"

namespace isle {

class DorsalFinControl : public Component {};

}  // namespace isle
