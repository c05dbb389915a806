/*
 * Splits a tagged string into runs of one style in a single left-to-right scan. Parse offers each
 * candidate tag body to ApplyTag, which edits a stack of open styles, and ends the current run
 * whenever a tag is accepted. Characters that no accepted tag covers are gathered unchanged, so a
 * rejected tag stays as text. Strip goes through the same scan, so the two agree on what counts as
 * a tag.
 */
#include "platform/ui/RichText.h"

#include <array>
#include <charconv>
#include <utility>

namespace isle {

namespace {

// Packed with red in the top byte and alpha in the lowest, the order FromRgba unpacks.
struct NamedColor {
    std::string_view name;
    uint32_t rgba;
};

// The colour names rich text accepts, as mainstream engines spell them.
constexpr std::array<NamedColor, 22> kNamedColors{{
    {"aqua", 0x00ffffff},      {"black", 0x000000ff},  {"blue", 0x0000ffff},
    {"brown", 0xa52a2aff},     {"cyan", 0x00ffffff},   {"darkblue", 0x0000a0ff},
    {"fuchsia", 0xff00ffff},   {"green", 0x008000ff},  {"grey", 0x808080ff},
    {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},   {"magenta", 0xff00ffff},
    {"maroon", 0x800000ff},    {"navy", 0x000080ff},   {"olive", 0x808000ff},
    {"orange", 0xffa500ff},    {"purple", 0x800080ff}, {"red", 0xff0000ff},
    {"silver", 0xc0c0c0ff},    {"teal", 0x008080ff},   {"white", 0xffffffff},
    {"yellow", 0xffff00ff},
}};

// Maps each byte to 0..1: 0xffa500ff gives red 1, green 165/255 (about 0.647), blue 0, alpha 1.
Color FromRgba(uint32_t v) {
    auto channel = [v](int shift) { return static_cast<float>((v >> shift) & 0xff) / 255.0f; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

// Takes off one matching pair of quotes. The length check keeps a lone quote from counting as both
// ends of a pair.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool ParseSize(std::string_view v, int& out) {
    v = Unquote(v);
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12px"; out is written only on success.
    if (ec != std::errc{} || end != v.data() + v.size() || n <= 0 || n > 10000) return false;
    out = n;
    return true;
}

// The styles open at a point of the text; each kind of tag nests on its own.
struct StyleStack {
    std::vector<Color> colors;
    std::vector<int> sizes;
    int bold = 0, italic = 0;
};

// Applies one tag body (between < and >); false when it is not a tag we know, which then
// stays in the text.
bool ApplyTag(std::string_view tag, StyleStack& s) {
    if (tag == "b" || tag == "i") {
        ++(tag == "b" ? s.bold : s.italic);
        return true;
    }
    if (tag == "/b" || tag == "/i") {
        // Depths are counted per kind, so in "<b><b>x</b>y" the y is still bold, and
        // "<b><i>x</b>y</i>" is accepted with y italic alone.
        int& depth = tag == "/b" ? s.bold : s.italic;
        if (depth == 0) return false;
        --depth;
        return true;
    }
    if (tag == "/color" || tag == "/size") {
        bool color = tag == "/color";
        if (color ? s.colors.empty() : s.sizes.empty()) return false;
        if (color)
            s.colors.pop_back();
        else
            s.sizes.pop_back();
        return true;
    }
    if (tag.starts_with("color=")) {
        Color c;
        if (!RichText::ParseColor(Unquote(tag.substr(6)), c)) return false;
        s.colors.push_back(c);
        return true;
    }
    if (tag.starts_with("size=")) {
        int n;
        if (!ParseSize(tag.substr(5), n)) return false;
        s.sizes.push_back(n);
        return true;
    }
    return false;
}

}  // namespace

bool RichText::ParseColor(std::string_view v, Color& out) {
    if (v.starts_with('#')) {
        std::string_view hex = v.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        uint32_t value = 0;
        auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        if (ec != std::errc{} || end != hex.data() + hex.size()) return false;
        // Six digits get an opaque alpha appended: ff0000 becomes 0xff0000ff.
        out = FromRgba(hex.size() == 6 ? (value << 8) | 0xff : value);
        return true;
    }
    for (const auto& named : kNamedColors)
        if (named.name == v) {
            out = FromRgba(named.rgba);
            return true;
        }
    return false;
}

std::vector<TextRun> RichText::Parse(std::string_view text, Color baseColor, int baseSize) {
    std::vector<TextRun> runs;
    StyleStack style;
    std::string pending;
    auto current = [&] {
        return TextRun{{},
                       style.colors.empty() ? baseColor : style.colors.back(),
                       style.bold > 0,
                       style.italic > 0,
                       style.sizes.empty() ? baseSize : style.sizes.back()};
    };
    TextRun open = current();
    auto flush = [&] {
        // Adjacent tags leave nothing gathered between them, and this keeps them from producing
        // empty runs.
        if (pending.empty()) return;
        if (!runs.empty()) {
            TextRun& last = runs.back();
            // A tag pair that encloses nothing, as in "a<b></b>c", returns to the previous style,
            // so c joins the run of a.
            if (last.color == open.color && last.bold == open.bold && last.italic == open.italic &&
                last.size == open.size) {
                last.text += pending;
                pending.clear();
                return;
            }
        }
        open.text = std::move(pending);
        runs.push_back(open);
        open.text.clear();
        pending.clear();
    };

    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                std::string_view body = text.substr(i + 1, close - i - 1);
                // The tag is tried on a copy because the gathered text must be flushed under the
                // old style before the new one takes effect.
                StyleStack next = style;
                // In "a < b <i>c</i>" the first '<' reaches the '>' of <i>; refusing a body with a
                // '<' inside keeps that '<' as text and lets <i> be found later.
                if (body.find('<') == std::string_view::npos && ApplyTag(body, next)) {
                    flush();
                    style = std::move(next);
                    open = current();
                    i = close + 1;
                    continue;
                }
            }
        }
        pending += text[i++];
    }
    flush();
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    for (const auto& r : Parse(text, Color::white(), 0))
        out += r.text;
    return out;
}

}  // namespace isle
