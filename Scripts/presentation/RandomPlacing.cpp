#include "Scripts/presentation/RandomPlacing.h"

#include <cmath>

#include "Scripts/presentation/AmbientRandom.h"
#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(RandomPlacing) {
    c.Field("minScale", &RandomPlacing::minScale);
    c.Field("maxScale", &RandomPlacing::maxScale);
    c.Field("withRotation", &RandomPlacing::withRotation);
}

void RandomPlacing::OnEnable() {
    // Two decimals, halves to the even neighbour (nearbyint in the default rounding mode).
    const float s = std::nearbyint(AmbientRandom::Range(minScale, maxScale) * 100.0f) / 100.0f;
    transform().localScale = {s, s, s};
    if (withRotation)
        transform().SetRotation(AmbientRandom::rotation());
    else
        transform().SetLocalEulerAngles({0, static_cast<float>(AmbientRandom::Range(0, 360)), 0});
}

}  // namespace isle
