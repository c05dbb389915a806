#pragma once
// A UI label: text (with rich-text tags, see RichText) drawn in its rectangle.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextAnchor.h"

namespace isle {

class Text : public Graphic {
  public:
    // Where the text block sits in the rectangle.
    using Anchor = TextAnchor;

    std::string text;
    int fontSize = 36;  // canvas units
    Anchor alignment = Anchor::UpperLeft;
    bool supportRichText = true;
    bool bold = false;
    float lineSpacing = 1;

    // The text split into runs of one style (the whole text as one run without rich text).
    std::vector<TextRun> Runs() const;
    // The text without its tags.
    std::string PlainText() const;
};

}  // namespace isle
