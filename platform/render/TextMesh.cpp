/*
 * Registers the text's fields, hands tag parsing to RichText and estimates the block's size.
 * bounds() builds on blockSize(), which measures the text without its tags, so the box is
 * approximate and ignores any sizes set by tags.
 */
#include "platform/render/TextMesh.h"

#include <algorithm>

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

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is two bytes but counts
// once.
size_t CodePoints(std::string_view s) {
    return static_cast<size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::vector<TextRun> TextMesh::Runs() const {
    return RichText::Parse(text, color, fontSize);
}

std::string TextMesh::PlainText() const {
    return RichText::Strip(text);
}

// At the default sizes a line is 0.1 × 36 / 10 = 0.36 units, so "Hello\nyou" measures 5 × 0.36 ×
// 0.55 = 0.99 by 0.72.
Vector2 TextMesh::blockSize() const {
    std::string plain = PlainText();
    float line = characterSize * static_cast<float>(std::max(fontSize, 0)) / 10.0f;
    size_t lines = 1, widest = 0, start = 0;
    // Runs one past the end so that the last line, which has no newline, is measured too.
    for (size_t i = 0; i <= plain.size(); ++i)
        if (i == plain.size() || plain[i] == '\n') {
            widest = std::max(widest, CodePoints(std::string_view(plain).substr(start, i - start)));
            if (i < plain.size()) ++lines;
            start = i + 1;
        }
    if (plain.empty()) return {0, 0};
    // An average glyph is a little over half as wide as a line is tall.
    return {static_cast<float>(widest) * line * 0.55f,
            line * (1.0f + static_cast<float>(lines - 1) * lineSpacing)};
}

Bounds TextMesh::bounds() const {
    Vector2 block = blockSize();
    int a = static_cast<int>(anchor);
    int column = a % 3, row = a / 3;  // 0: left/upper, 1: centre/middle, 2: right/lower
    // Upper left gives (+x/2, -y/2): the block hangs right and down from the object.
    Vector3 center{(1 - column) * block.x * 0.5f, (row - 1) * block.y * 0.5f, 0};
    return LocalBoxToWorld(center, Vector3{block.x, block.y, 0});
}

}  // namespace isle
