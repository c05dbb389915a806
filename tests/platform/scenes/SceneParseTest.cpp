// The scene parser builds its documents from the JSON library's events. It must read every text
// exactly as json::parse with a depth callback did: the same documents, the same depth refusals
// at the same depth, the same syntax messages, whichever comes first in the text. That parser is
// the reference here; only its cost (quadratic in a container's elements and in an object's
// members) is gone.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneLoader.h"
#include "platform/scenes/SceneManager.h"

namespace isle {
namespace {

using json = nlohmann::ordered_json;

std::string Repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// What the loader's parser was: json::parse refusing, through its callback, events deeper than
// kMostSceneDepth. "parsed", "too deep", or the syntax message.
std::string Reference(std::string_view text) {
    struct TooDeep {};
    try {
        const json parsed =
            json::parse(text.begin(), text.end(), [](int depth, json::parse_event_t, json&) {
                if (depth > kMostSceneDepth) throw TooDeep{};
                return true;
            });
        return parsed.is_discarded() ? "discarded" : "parsed";
    } catch (const TooDeep&) {
        return "too deep";
    } catch (const json::exception& e) {
        return std::string("not valid JSON (") + e.what() + ")";
    }
}

std::string Ours(std::string_view text) {
    std::string error;
    if (SceneDocument::Parse(text, "t.json", {}, &error)) return "parsed";
    if (error.find("nested deeper than 256 levels") != std::string::npos) return "too deep";
    if (size_t at = error.find("not valid JSON ("); at != std::string::npos)
        return error.substr(at);
    if (error.find("expected a JSON object at the top") != std::string::npos) return "parsed";
    return error;
}

TEST(SceneParseTest, DepthAndSyntaxAreJudgedAsTheCallbackParserJudgedThem) {
    const int d = kMostSceneDepth;
    const std::string texts[] = {
        // Around the limit: a container counts the containers outside it, a value those around it.
        Repeat("[", d) + Repeat("]", d),
        Repeat("[", d + 1) + Repeat("]", d + 1),
        Repeat("[", d + 2) + Repeat("]", d + 2),
        Repeat("[", d) + "1" + Repeat("]", d),
        Repeat("[", d + 1) + "1" + Repeat("]", d + 1),
        Repeat(R"({"a":)", d) + "1" + Repeat("}", d),
        Repeat(R"({"a":)", d) + "{}" + Repeat("}", d),
        Repeat(R"({"a":)", d + 1) + "{}" + Repeat("}", d + 1),
        Repeat(R"({"a":)", d) + R"({"b": 1})" + Repeat("}", d),
        // Brackets inside strings nest nothing, escaped quotes or not.
        R"({"s": ")" + Repeat("[{", 400) + R"("})",
        R"({"s": "\")" + Repeat("[", 400) + R"("})",
        R"({"s": "\\", "t": )" + Repeat("[", 300) + Repeat("]", 300) + "}",
        // Whichever comes first: a syntax error before the depth, or the depth before one.
        "[1,," + Repeat("[", 300),
        Repeat("[", 300) + "x",
        Repeat("[", 100) + "]]]" + Repeat("[", 300),
        // Plain syntax.
        "",
        "{",
        R"({"a": 1e999})",
        R"({"a": -1e999})",
        "{} x",
        R"({"a": "[[[[)",
        R"({"a" 1})",
        R"({"a": tru})",
        std::string(R"({"a": 1})") + '\0',
        "[1, 2, 3]",
        R"({"objects": []})",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size() > 60 ? text.substr(0, 60) + "..." : text);
        EXPECT_EQ(Ours(text), Reference(text));
    }
}

// An object's members keep the order they came in, and a repeated key keeps its first place
// with its last value, also past the point where members are looked up by index.
TEST(SceneParseTest, WideObjectsKeepTheirOrderAndTheirLastValues) {
    for (int members : {3, 15, 16, 17, 40, 2000}) {
        SCOPED_TRACE(members);
        std::string text = R"({"name": "First", "objects": [])";
        for (int i = 0; i < members; ++i)
            text += ", \"k" + std::to_string(i) + "\": " + std::to_string(i);
        text += R"(, "name": "Last", "k0": "again"})";
        const json reference = json::parse(text);
        std::string error;
        auto doc = SceneDocument::Parse(text, "wide.json", {}, &error);
        ASSERT_TRUE(doc) << error;
        EXPECT_EQ(doc->sceneName(), reference["name"].get<std::string>());
        Scene scene("wide", -1);
        EXPECT_FALSE(SceneLoader::Build(*doc, scene, &error));
        EXPECT_NE(error.find("unknown top-level key \"k0\""), std::string::npos)
            << "the first unknown key in the text is named: " << error;
    }
}

// Many objects, each holding children and components: every container the parser builds while
// its parents' arrays grow stays where it was put (the sanitizers see any that moved).
TEST(SceneParseTest, ManyObjectsWithChildrenLoadWhole) {
    constexpr int kObjects = 3000;
    std::string text = R"({"objects": [)";
    for (int i = 0; i < kObjects; ++i) {
        if (i) text += ", ";
        text += R"({"name": "o)" + std::to_string(i) +
                R"(", "position": [1, 2, 3], "components": [{"$type": "Camera", )"
                R"("orthographicSize": 4}], "children": [{"name": "a"}, {"name": "b", )"
                R"("children": [{"name": "c"}]}]})";
    }
    text += "]}";
    Engine engine;
    std::string error;
    ASSERT_TRUE(engine.scenes().LoadSceneFromText(text, "many.json", &error)) << error;
    const Scene& scene = engine.scenes().active();
    EXPECT_EQ(scene.roots().size(), static_cast<size_t>(kObjects));
    EXPECT_NE(scene.FindPath("o2999/b/c"), nullptr);
}

}  // namespace
}  // namespace isle
