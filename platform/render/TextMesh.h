#pragma once
// World-space text (order counts above customers, floating earnings). The text may carry the
// rich-text tags of UI labels (see RichText); Runs() splits it into pieces of one style for the
// drawer, starting from this renderer's colour and font size.

#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextAnchor.h"

namespace isle {

class TextMesh : public Renderer {
  public:
    // Which point of the text block sits on the object's position.
    using Anchor = TextAnchor;
    enum class Alignment : int32_t { Left = 0, Center, Right };

    std::string text;
    int fontSize = 36;           // glyph size; a line is characterSize × fontSize / 10 world units
    float characterSize = 0.1f;  // world scale of the font
    float lineSpacing = 1;       // multiple of the line height between lines
    Anchor anchor = Anchor::MiddleCenter;
    Alignment alignment = Alignment::Center;

    // The text split at its tags, in reading order; empty pieces are left out.
    std::vector<TextRun> Runs() const;
    // The text without its tags.
    std::string PlainText() const;
    // Size of the text block in world units before the transform's scale.
    Vector2 blockSize() const;

    RendererKind kind() const override { return RendererKind::Text; }
    Bounds bounds() const override;
};

}  // namespace isle

ISLE_ENUM_NAMES(isle::TextMesh::Alignment, "Left", "Center", "Right");
