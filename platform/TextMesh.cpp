/*
 * Turns a label's marked-up text into styled runs and estimates the space it takes up. Runs parses
 * the tags, PlainText joins the runs' text, blockSize measures that text, and bounds places the
 * resulting box around the anchor. Nothing is cached, so each call parses the text again and sees
 * the current fields.
 */
#include "platform/TextMesh.h"

#include <algorithm>
#include <cctype>

namespace isle {

ISLE_COMPONENT(TextMesh) {
    c.Base<Renderer>();
    c.Field("text", &TextMesh::text);
    c.Field("fontSize", &TextMesh::fontSize);
    c.Field("characterSize", &TextMesh::characterSize);
    c.Field("lineSpacing", &TextMesh::lineSpacing);
    c.Field("anchor", &TextMesh::anchor);
    c.Field("alignment", &TextMesh::alignment);
}

namespace {

// Gives -1 for a character that is not a hex digit, which ParseColor takes as a malformed colour.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb", "#rrggbbaa" or a few colour names, optionally in quotes.
bool ParseColor(std::string_view v, Color& out) {
    // The size check keeps a lone quote from counting as both its opening and closing quote.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#' && (v.size() == 7 || v.size() == 9)) {
        // Alpha starts at 1, so the six-digit form is opaque: "#ff8000" gives 1, 128/255 (about
        // 0.5), 0, 1.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; 1 + 2 * i < v.size(); ++i) {
            int hi = Hex(v[1 + 2 * i]), lo = Hex(v[2 + 2 * i]);
            if (hi < 0 || lo < 0) return false;
            c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    static const std::pair<std::string_view, Color> names[] = {
        {"red", {1, 0, 0, 1}},       {"green", {0, 0.5f, 0, 1}},    {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},      {"white", {1, 1, 1, 1}},       {"black", {0, 0, 0, 1}},
        {"yellow", {1, 1, 0, 1}},    {"cyan", {0, 1, 1, 1}},        {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}},
    };
    for (const auto& [name, color] : names)
        if (v == name) {
            out = color;
            return true;
        }
    return false;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once.
size_t CodePoints(std::string_view s) {
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::vector<TextMesh::Run> TextMesh::Runs() const {
    std::vector<Run> runs;
    // Open colour tags nest as a stack: closing one returns to the colour outside it, or to the
    // component's own when none is left.
    std::vector<Color> colors;
    int bold = 0, italic = 0;
    std::string piece;
    auto style = [&] {
        Run r;
        r.color = colors.empty() ? color : colors.back();
        r.bold = bold > 0;
        r.italic = italic > 0;
        return r;
    };
    // Must run before a tag changes the style, since the pending text belongs to the style in
    // force until then.
    auto flush = [&] {
        if (piece.empty()) return;
        Run r = style();
        // Text whose style ends up unchanged joins the previous run: "a<b></b>b" yields the single
        // run "ab".
        if (!runs.empty() && runs.back().color == r.color && runs.back().bold == r.bold &&
            runs.back().italic == r.italic)
            runs.back().text += piece;
        else {
            r.text = std::move(piece);
            runs.push_back(std::move(r));
        }
        piece.clear();
    };

    for (size_t i = 0; i < text.size(); ++i) {
        // A '<' with no '>' after it is ordinary text.
        size_t close = text[i] == '<' ? text.find('>', i + 1) : std::string::npos;
        if (close == std::string::npos) {
            piece += text[i];
            continue;
        }
        std::string_view tag(text.data() + i + 1, close - i - 1);
        bool known = true;
        if (tag.substr(0, 6) == "color=") {
            Color c;
            if (ParseColor(tag.substr(6), c)) {
                flush();
                colors.push_back(c);
            } else {
                known = false;
            }
        } else if (tag == "/color" && !colors.empty()) {
            flush();
            colors.pop_back();
        } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
            flush();
            int& counter = tag.back() == 'b' ? bold : italic;
            // A surplus closing tag is dropped and leaves the count at zero, whereas a surplus
            // "/color" is shown as text.
            counter = tag[0] == '/' ? std::max(0, counter - 1) : counter + 1;
        } else if (tag.substr(0, 5) == "size=" || tag == "/size") {
            // Sizes within a label are not drawn differently; the tag is dropped.
        } else {
            known = false;
        }
        // Only the '<' is emitted and scanning resumes right after it, so a real tag further in
        // still works: "<x<b>" shows "<x" and turns bold on.
        if (!known) {
            piece += text[i];
            continue;
        }
        i = close;
    }
    flush();
    return runs;
}

std::string TextMesh::PlainText() const {
    std::string s;
    for (const Run& r : Runs()) s += r.text;
    return s;
}

Vector2 TextMesh::blockSize() const {
    std::string plain = PlainText();
    float line = characterSize * static_cast<float>(std::max(fontSize, 0)) / 10.0f;
    size_t lines = 1, widest = 0, start = 0;
    // Runs one past the end so that the last line is measured too. "ab\ncde" gives two lines, the
    // widest 3.
    for (size_t i = 0; i <= plain.size(); ++i)
        if (i == plain.size() || plain[i] == '\n') {
            widest = std::max(widest, CodePoints(std::string_view(plain).substr(start, i - start)));
            if (i < plain.size()) ++lines;
            start = i + 1;
        }
    // Without this, empty text would still measure one line high.
    if (plain.empty()) return {0, 0};
    // An average glyph is a little over half as wide as a line is tall.
    return {static_cast<float>(widest) * line * 0.55f,
            line * (1.0f + static_cast<float>(lines - 1) * lineSpacing)};
}

Bounds TextMesh::bounds() const {
    Vector2 block = blockSize();
    int a = static_cast<int>(anchor);
    // Column 0 moves the centre right by half the width and row 0 moves it down by half the
    // height. Anchor value 5 is column 2, row 1: the block lies left of the origin, centred
    // vertically.
    int column = a % 3, row = a / 3;  // 0: left/upper, 1: centre/middle, 2: right/lower
    Vector3 center{(1 - column) * block.x * 0.5f, (row - 1) * block.y * 0.5f, 0};
    return LocalBoxToWorld(center, Vector3{block.x, block.y, 0});
}

}  // namespace isle
