/*
 * Checks that rich text markup is split into runs carrying text, colour, bold, italic and size,
 * and that a label feeds its own settings into that split. The parser is tested directly with a
 * table of strings, then through a label whose colour and font size act as the base style. Tags
 * that cannot be applied must survive as visible text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace isle {
namespace {

const Color kBase = Color::white();
const Color kRed{1, 0, 0, 1};
const Color kClear{0, 0, 0, 0};

// Nested tags add to the style around them, and a closing tag restores the previous one: in the
// bold case "I" is bold, red and italic at once. Tags enclosing no text yield no run, and a tag
// left open lasts to the end. Rejected tags join the neighbouring text in a single run, so
// "<size=-4>x<size=big>" gives one run, not three.
TEST(RichTextTest, SplitsTextIntoStyledRuns) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    const Case cases[] = {
        {"", {}},
        {"plain", {{"plain", kBase, false, false, 36}}},
        {"a<color=#ff0000>b</color>c",
         {{"a", kBase, false, false, 36},
          {"b", kRed, false, false, 36},
          {"c", kBase, false, false, 36}}},
        {"Hel<color=#00000000>lo</color>",
         {{"Hel", kBase, false, false, 36}, {"lo", kClear, false, false, 36}}},
        {"<color=red>x</color>", {{"x", kRed, false, false, 36}}},
        {"<color=\"red\">x</color>", {{"x", kRed, false, false, 36}}},
        {"<b>B<color=#ff0000>R<i>I</i></color></b>",
         {{"B", kBase, true, false, 36},
          {"R", kRed, true, false, 36},
          {"I", kRed, true, true, 36}}},
        {"<size=20>s</size>n", {{"s", kBase, false, false, 20}, {"n", kBase, false, false, 36}}},
        {"<b>runs to the end", {{"runs to the end", kBase, true, false, 36}}},
        {"<b></b>x<b>", {{"x", kBase, false, false, 36}}},
        // Not well formed: shown as written.
        {"<color=#zzzzzz>x</color>", {{"<color=#zzzzzz>x</color>", kBase, false, false, 36}}},
        {"<color=#ff00>x", {{"<color=#ff00>x", kBase, false, false, 36}}},
        {"a </b> b", {{"a </b> b", kBase, false, false, 36}}},
        {"2 < 3 > 1", {{"2 < 3 > 1", kBase, false, false, 36}}},
        {"<color=red", {{"<color=red", kBase, false, false, 36}}},
        {"<<b>x</b>", {{"<", kBase, false, false, 36}, {"x", kBase, true, false, 36}}},
        {"<size=-4>x<size=big>", {{"<size=-4>x<size=big>", kBase, false, false, 36}}},
        {"<>", {{"<>", kBase, false, false, 36}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // White and 36 are the base style, which text outside tags must keep.
        EXPECT_EQ(RichText::Parse(c.text, kBase, 36), c.runs);
    }
}

TEST(RichTextTest, TextLabelUsesItsColourSizeAndRichTextSwitch) {
    Text label;
    label.text = "<color=#00ff0080>12</color> coins";
    label.color = kRed;
    label.fontSize = 40;
    auto runs = label.Runs();
    // Stops the test here on a wrong count, because the lines below index into the runs.
    ASSERT_EQ(runs.size(), 2u);
    // The last hex pair is alpha: 80 is 128 of 255.
    EXPECT_EQ(runs[0].color, (Color{0, 1, 0, 128.0f / 255}));
    EXPECT_EQ(runs[1].color, kRed);
    EXPECT_EQ(runs[1].size, 40);
    EXPECT_EQ(label.PlainText(), "12 coins");
    // Switching markup off must affect the next Runs() call, with the tags then kept as literal
    // text.
    label.supportRichText = false;
    ASSERT_EQ(label.Runs().size(), 1u);
    EXPECT_EQ(label.Runs()[0].text, label.text);
}

}  // namespace
}  // namespace isle
