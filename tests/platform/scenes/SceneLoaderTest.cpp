// Hostile scene files: nesting deeper than any scene, huge values in an error message, includes
// that name a device, a pipe or a file too large. Each is refused with a message, quickly.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Engine.h"
#include "platform/scenes/SceneLoader.h"
#include "platform/scenes/SceneManager.h"

namespace isle {
namespace {

namespace fs = std::filesystem;

// Reserves the final length up front, so even the million-character texts are built in a single
// allocation. A count of zero gives an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Objects nested `depth` deep through "children".
std::string NestedObjects(int depth) {
    // Each level adds two brackets, the object and its "children" array, inside the two of the
    // outer "objects". So 100 levels nest 202 brackets deep, and the innermost "children" is
    // empty.
    return R"({"objects": [)" + Repeat(R"({"name": "A", "children": [)", depth) +
           Repeat("]}", depth) + "]}";
}

// A camera whose size is `value`.
std::string CameraWith(const std::string& value) {
    // The value is pasted in as raw JSON, so a caller that wants a string must bring its own
    // quotes.
    return R"({"objects": [{"name": "Cam", "components": [{"$type": "Camera", "orthographicSize": )" +
           value + "}]}]}";
}

#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored \
    "-Wrestrict"  // GCC 12 false positive on "literal" + string (PR 105329)
#endif
TEST(SceneLoaderTest, HostileTextIsRefusedWithAShortClearMessage) {
    struct Case {
        std::string what;
        std::string text;
        std::string expected;
    };
    // `expected` is only a part of the message. The include case nests 200 arrays inside two more
    // brackets, 202 in all and below the limit of 256, so it must be refused for its type and not
    // its depth.
    const Case cases[] = {
        {"objects nested 17000 deep", NestedObjects(17000), "nested deeper than 256 levels"},
        {"arrays nested 48000 deep for a value",
         CameraWith(Repeat("[", 48000) + Repeat("]", 48000)), "nested deeper than 256 levels"},
        {"a value of 200000 numbers", CameraWith("[" + Repeat("1,", 200000) + "1]"),
         "field \"orthographicSize\": expected a number"},
        {"a string of a million letters", CameraWith("\"" + std::string(1000000, 'x') + "\""),
         "field \"orthographicSize\": expected a number"},
        {"an include list holding a deep value",
         R"({"include": [)" + Repeat("[", 200) + Repeat("]", 200) + "]}",
         "\"include\": expected a file name"},
    };
    Engine engine;
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(engine.scenes().LoadSceneFromText(c.text, "hostile.json", &error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        // Without a cut the string case alone would put a million letters into the message.
        EXPECT_LT(error.size(), 400u) << c.what << ": the value is cut, not written out";
    }
}
#pragma GCC diagnostic pop

TEST(SceneLoaderTest, ASceneWellInsideTheDepthLimitLoads) {
    Engine engine;
    std::string error;
    EXPECT_TRUE(engine.scenes().LoadSceneFromText(NestedObjects(100), "deep.json", &error))
        << error;
}

TEST(SceneLoaderTest, IncludesReadOnlyRegularFilesOfBoundedSize) {
    const fs::path dir =
        fs::temp_directory_path() / ("isle_hostile_includes_" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would make the symlink and mkfifo calls
    // below fail, as their names would be taken.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // This device never reaches an end of file, so a loader that read it to the end would not
    // return.
    fs::create_symlink("/dev/zero", dir / "zero.json");
    // Opening a pipe for reading blocks until someone opens it for writing, which nobody does
    // here; the refusal has to come before a plain open.
    ASSERT_EQ(mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    { std::ofstream big(dir / "big.json"); }
    // One byte over the limit, the smallest size that must be refused. resize_file needs an
    // existing file, hence the empty one made above.
    fs::resize_file(dir / "big.json", kMostSceneBytes + 1);  // sparse: costs no disk
    std::ofstream(dir / "ok.json") << R"({"templates": []})";
    struct Case {
        const char* include;
        const char* expected;  // empty: it loads
    };
    const Case cases[] = {
        {"zero.json", "zero.json: not a regular file"},
        {"pipe.json", "pipe.json: not a regular file"},
        {"big.json", "too large for a scene"},
        {"missing.json", "missing.json: cannot open the file"},
        {"ok.json", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        // "main.json" only labels the text and is never created; the include is looked up in
        // `dir`.
        auto doc = SceneDocument::Parse(R"({"include": [")" + std::string(c.include) + R"("]})",
                                        "main.json", dir, &error);
        if (!*c.expected) {
            EXPECT_TRUE(doc) << c.include << ": " << error;
            continue;
        }
        EXPECT_FALSE(doc) << c.include;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.include << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(SceneDocument::ParseFile(dir / "pipe.json", &error)) << "nor as the scene itself";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace isle
