#pragma once
// Rich-text tags in UI labels: <color=#rrggbb>, <color=#rrggbbaa>, <color=red> (named
// colours), <b>, <i>, <size=N>, each closed by its </tag>; tags nest. A tag that is not
// well formed, or a closing tag with nothing open, stays in the text literally; unclosed
// tags run to the end.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace isle {

struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
    bool italic = false;
    int size = 0;  // font size of the run
    bool operator==(const TextRun&) const = default;
};

class RichText {
  public:
    // Runs of one style in reading order, with the base colour and size outside any tag;
    // empty runs are left out and neighbours of equal style are merged.
    static std::vector<TextRun> Parse(std::string_view text, Color baseColor, int baseSize);
    // The text without its tags.
    static std::string Strip(std::string_view text);
    // "#rrggbb", "#rrggbbaa" or a colour name ("red", "white", ...).
    static bool ParseColor(std::string_view value, Color& out);
};

}  // namespace isle
