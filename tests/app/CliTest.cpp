// The isle program as a user runs it: flags, exit codes, the checker and headless reports.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Outcome {
    int code;
    std::string out;  // standard output and standard error together
};

// With `stdoutOnly`, standard error (wall-clock figures) is left out.
Outcome RunIsle(const std::string& args, bool stdoutOnly = false) {
    const char* bin = std::getenv("ISLE_BIN");
    std::string cmd = std::string(bin ? bin : ISLE_BINARY_DIR "/isle") + " " + args +
                      (stdoutOnly ? " 2>/dev/null" : " 2>&1");
    Outcome r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Fixture(const char* name) {
    return std::string(ISLE_SOURCE_DIR) + "/tests/fixtures/" + name;
}

TEST(Cli, BadInputGetsAClearMessageAndANonZeroExit) {
    struct Case {
        std::string args;
        int code;
        std::string says;
    };
    const Case cases[] = {
        {"--fly", 2, "unknown flag \"--fly\""},
        {"--headless --seconds", 2, "--seconds needs a value"},
        {"--headless --seconds soon", 2, "--seconds needs a number"},
        {"--headless --seed -3", 2, "--seed needs a whole number"},
        {"--headless --scene NoSuchIsland", 2, "no scene named \"NoSuchIsland\""},
        {"--headless --scene /nowhere/x.json", 2, "no scene file"},
        {"--check /nowhere", 2, "is not a folder"},
    };
    for (const Case& c : cases) {
        Outcome r = RunIsle(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST(Cli, CheckerNamesTheBrokenFileObjectAndField) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "isle_check_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "good.json") << R"({"objects": [{"name": "A"}]})";
    std::ofstream(dir / "bad.json")
        << R"({"objects": [{"name": "Cam", "components": [{"$type": "Camera", "orthographicSize": "big"}]}]})";
    Outcome r = RunIsle("--check " + dir.string());
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("ok    " + (dir / "good.json").string()), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find(
            "object \"Cam\", component Camera, field \"orthographicSize\": expected a number"),
        std::string::npos)
        << r.out;
    fs::remove_all(dir);
}

TEST(Cli, HeadlessRunsTheFixtureSceneAndRepeatsItselfExactly) {
    std::string args = "--headless --scene " + Fixture("engine_demo.json") +
                       " --seconds 10 --seed 7 --data-dir " +
                       (std::filesystem::temp_directory_path() / "isle_cli_demo").string();
    Outcome a = RunIsle(args, true);
    Outcome b = RunIsle(args, true);
    ASSERT_EQ(a.code, 0) << a.out;
    EXPECT_NE(a.out.find("scene: EngineDemo"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("game time: 10.0 s (600 frames)"), std::string::npos) << a.out;
    EXPECT_EQ(a.out, b.out) << "same seed, same report";
}

}  // namespace
