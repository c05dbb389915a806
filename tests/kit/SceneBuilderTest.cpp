// The test scene builder and the shared helpers: what they write is what the loader reads, a
// piece's references follow it wherever it is placed, and an edit that misses fails the test.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/simulation/ProgressCircle.h"
#include "Scripts/simulation/WaitPoint.h"
#include "platform/base/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/kit/StallPieces.h"
#include "tests/kit/TestKit.h"

namespace isle {
namespace {

using kit::Fields;
using kit::Here;
using kit::Node;
using kit::Path;
using kit::TestScene;
using kit::Value;

// `holder` is the path of the object the value sits on. A Here path is joined to it, so
// Here("Star") becomes "Station/Slot/Star", while a Path keeps its text whatever the holder.
std::string Written(const Value& v, const std::string& holder = "Station/Slot") {
    std::string out;
    v.Write(out, holder, 0);
    return out;
}

TEST(SceneBuilderTest, ValuesAreWrittenAsTheirJson) {
    using Values = std::vector<Value>;
    struct Case {
        const char* what;
        Value value;
        // Compared character for character, so line breaks, indentation and a record's closing
        // brace on its last field's line are all pinned.
        const char* json;
    } cases[] = {
        {"a one-item list stays a list", {Path("P0/Pier")}, R"(["P0/Pier"])"},
        {"an empty list", Values{}, "[]"},
        {"a list holding an empty reference", Values{nullptr}, "[null]"},
        {"a float as it was typed", 0.1f, "0.1"},
        {"a whole float", -6.0f, "-6"},
        {"a double", 1.25, "1.25"},
        {"an integer", int64_t{1} << 40, "1099511627776"},
        {"a flag", false, "false"},
        {"quotes, backslashes and controls escaped", "a\"b\\c\n\x01", R"("a\"b\\c\n\u0001")"},
        {"a vector", Vector3{1, 2.5f, -3}, "[1, 2.5, -3]"},
        {"a path below the holder", Here("Circle/Arc"), R"("Station/Slot/Circle/Arc")"},
        {"the holder itself", Here(), R"("Station/Slot")"},
        {"an id", kit::Id("smoke"), R"("#smoke")"},
        {"a record", Fields{{"startLevel", 1}, {"starImage", Here("Star")}},
         "{\n  \"startLevel\": 1,\n  \"starImage\": \"Station/Slot/Star\"}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.value), c.json) << c.what;
}

// The same piece at the root and two levels down: each copy's references reach its own parts.
TEST(SceneBuilderTest, APieceReferencesItsOwnPartsWhereverItIsPlaced) {
    TestScene scene("Pieces");
    // Both calls return identical nodes, so only the place can make the references differ:
    // "Circle/Arc" for the first copy, "Station/Slot/Circle/Arc" for the second.
    scene.Add(kit::ProgressCircle())
        .Add(Node("Station").Child(Node("Slot").Child(kit::ProgressCircle())));
    Engine engine;
    ASSERT_TRUE(kit::Load(engine, scene));
    for (const std::string at : {"Circle", "Station/Slot/Circle"}) {
        auto* circle = kit::Get<ProgressCircle>(engine, at);
        ASSERT_NE(circle, nullptr) << at;
        EXPECT_EQ(circle->doneCircle, kit::Get<SpriteRenderer>(engine, at + "/Arc")) << at;
    }
}

TEST(SceneBuilderTest, EditsChangeTheNamedFieldAndAMissAFailsTheTest) {
    TestScene scene("Edits");
    scene.Add(Node("Spot").With("WaitPoint", {{"direction", "Left"}}));
    // Edits must come before Load, which reads the scene's text as it stands at that moment.
    scene.Find("Spot").Component("WaitPoint").Set("direction", "Right");
    Engine engine;
    ASSERT_TRUE(kit::Load(engine, scene));
    EXPECT_EQ(kit::Get<WaitPoint>(engine, "Spot")->direction, Direction::Right);

    // An edit that finds nothing would leave the scene whole and the test meaningless.
    EXPECT_NONFATAL_FAILURE(scene.Find("Spot").Component("WaitPoint").Drop("speed"),
                            "WaitPoint has no field \"speed\"");
    // The macro passes only if its statement raises exactly one non-fatal failure containing the
    // given text, so a miss must not set off further failures. Index 1 asks for a second
    // WaitPoint, and Spot has just one.
    EXPECT_NONFATAL_FAILURE(scene.Find("Spot").Component("WaitPoint", 1), "WaitPoint");
    // Spot is found and the step below it is not, so the message names the object where the search
    // stopped. The next case misses at the first step and gets a different message.
    EXPECT_NONFATAL_FAILURE(scene.Find("Spot/Below"), "Spot has no object at \"Below\"");
    EXPECT_NONFATAL_FAILURE(scene.Find("Elsewhere"), "no object or template at \"Elsewhere\"");
}

TEST(SceneBuilderTest, ASceneTheLoaderRefusesFailsWithItsMessage) {
    TestScene scene("Refused");
    scene.Add(Node("Spot").With("WaitPoint", {{"direction", "Sideways"}}));
    Engine engine;
    LogCapture quiet;
    const ::testing::AssertionResult loaded = kit::Load(engine, scene);
    EXPECT_FALSE(loaded);
    // A refusal alone could have another cause; finding the field's name in the message ties it to
    // the bad direction.
    EXPECT_NE(std::string(loaded.message()).find("direction"), std::string::npos)
        << loaded.message();
}

TEST(TestKitTest, RunUntilCountsTheFramesBeforeTheConditionHeld) {
    struct Case {
        int holdsAfter;  // frames until the condition holds
        int maxFrames;
        bool held;
        // With 3 and 10, the condition fails before frames 0, 1 and 2 and holds on the fourth
        // test, giving 3. With 10 and 10, it is RunUntil's last test, after the loop, that finds
        // it holding. With 11 and 10, that test fails too and frames is the limit.
        int frames;
    } cases[] = {{0, 10, true, 0}, {3, 10, true, 3}, {10, 10, true, 10}, {11, 10, false, 10}};
    for (const Case& c : cases) {
        // A new engine for each case, because the condition reads the engine's own frame count,
        // which has to start from zero.
        Engine engine;
        const kit::Waited waited = kit::RunUntil(
            engine, [&] { return static_cast<int>(engine.time().frameCount) >= c.holdsAfter; },
            c.maxFrames);
        EXPECT_EQ(waited.held, c.held) << c.holdsAfter;
        EXPECT_EQ(waited.frames, c.frames) << c.holdsAfter;
        EXPECT_EQ(static_cast<int>(engine.time().frameCount), c.frames)
            << "no frame past the one that made it";
    }
}

}  // namespace
}  // namespace isle
