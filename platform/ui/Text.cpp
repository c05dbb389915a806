/*
 * Registers a label's fields under their names and turns its text into styled runs or plain text,
 * going through RichText when tags are enabled.
 */
#include "platform/ui/Text.h"

#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(Text) {
    c.Base<Graphic>();
    c.Field("text", &Text::text);
    c.Field("fontSize", &Text::fontSize);
    c.Field("alignment", &Text::alignment);
    c.Field("supportRichText", &Text::supportRichText);
    c.Field("bold", &Text::bold);
    c.Field("lineSpacing", &Text::lineSpacing);
}

std::vector<TextRun> Text::Runs() const {
    if (!supportRichText) {
        if (text.empty()) return {};
        return {TextRun{text, color, bold, false, fontSize}};
    }
    auto runs = RichText::Parse(text, color, fontSize);
    // Applied after parsing, so no closing tag can switch the label's own bold off.
    if (bold)
        for (auto& r : runs)
            r.bold = true;
    return runs;
}

std::string Text::PlainText() const {
    return supportRichText ? RichText::Strip(text) : text;
}

}  // namespace isle
