#pragma once
// World-space text (order counts above customers, floating earnings). The text may carry
// rich-text tags: <color=#rrggbb> or <color=#rrggbbaa> or <color=red> ... </color>, <b>, <i>;
// Runs() splits it into pieces of one style for the drawer. Unknown tags stay as text.

#include <string>
#include <vector>

#include "platform/Renderer.h"

namespace isle {

class TextMesh : public Renderer {
  public:
    // Which point of the text block sits on the object's position.
    enum class Anchor : int32_t {
        UpperLeft = 0,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    enum class Alignment : int32_t { Left = 0, Center, Right };

    struct Run {
        std::string text;
        Color color;  // the tag's colour, else the renderer's `color`
        bool bold = false;
        bool italic = false;
        bool operator==(const Run&) const = default;
    };

    std::string text;
    int fontSize = 36;           // glyph size; a line is characterSize × fontSize / 10 world units
    float characterSize = 0.1f;  // world scale of the font
    float lineSpacing = 1;       // multiple of the line height between lines
    Anchor anchor = Anchor::MiddleCenter;
    Alignment alignment = Alignment::Center;

    // The text split at its tags, in reading order; empty pieces are left out.
    std::vector<Run> Runs() const;
    // The text without its tags.
    std::string PlainText() const;
    // Size of the text block in world units before the transform's scale.
    Vector2 blockSize() const;

    RendererKind kind() const override { return RendererKind::Text; }
    Bounds bounds() const override;
};

}  // namespace isle

ISLE_ENUM_NAMES(isle::TextMesh::Anchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
ISLE_ENUM_NAMES(isle::TextMesh::Alignment, "Left", "Center", "Right");
