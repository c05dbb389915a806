#pragma once
// Base of what a canvas draws (Image, Text): a colour, a material name and whether it takes
// pointer hits. Its rectangle is the object's RectTransform, added when the graphic wakes if
// the object has none.

#include <string>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class RectTransform;

class Graphic : public Component {
  public:
    Color color = Color::white();
    std::string material;       // material name for the drawer; empty: the default
    bool raycastTarget = true;  // takes pointer hits (and blocks the world behind it)

    RectTransform* rectTransform() const;
    // Whether the screen point hits this graphic as pointer events see it: enabled, on an
    // active object, a raycast target, inside its rectangle.
    bool HitsScreenPoint(Vector2 screen) const;

    void Awake() override;
};

}  // namespace isle
