// The marketing scenes from the command line: scripted keys and taps are checked before a run,
// and a marketing scene opened without --data-dir never touches the player's saved game.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string out;  // standard output and standard error together
};

Outcome RunIsle(const std::string& args, const std::string& env = "") {
    const char* bin = std::getenv("ISLE_BIN");
    std::string cmd = env + " " + (bin ? bin : ISLE_BINARY_DIR "/isle") + " " + args + " 2>&1";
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

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MarketingCli, MalformedKeysAndTapsAreRefusedWithAMessage) {
    struct Case {
        std::string args, says;
    };
    const Case cases[] = {
        {"--keys 1", "--keys: \"1\" is not KEY@SECONDS"},
        {"--keys KP1@2", "\"KP1\" is not a key; keys are the main-row digits 0-9 and the letters"},
        {"--keys 1@-2", "needs a time in seconds"},
        {"--taps 10@1", "--taps: \"10@1\" is not X,Y@SECONDS"},
        {"--taps 10,20@1+0", "needs a hold of more than 0 seconds"},
    };
    for (const Case& c : cases) {
        Outcome r = RunIsle("--headless --scene CreativeControl_2D_1 --seconds 1 " + c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST(MarketingCli, AMarketingSceneNeverTouchesThePlayersSave) {
    const fs::path home =
        fs::temp_directory_path() / ("isle-marketing-test-" + std::to_string(getpid()));
    const fs::path scratchRoot = home / "tmp";
    fs::remove_all(home);
    fs::create_directories(scratchRoot);
    const std::string env = "XDG_DATA_HOME=" + home.string() + " TMPDIR=" + scratchRoot.string();

    // A player's game: a minute on the first island leaves a store behind.
    Outcome played = RunIsle("--headless --autoplay --seconds 60", env);
    ASSERT_EQ(played.code, 0) << played.out;
    const fs::path save = home / "isle-stalls" / "prefs.sqlite";
    ASSERT_TRUE(fs::exists(save));
    const std::string before = Contents(save);

    // Every marketing director wiping the store it starts on: the save stays as it was.
    for (const char* scene :
         {"CreativeControl_2D_1", "CreativeControl_2D_4", "CreativeControl_V1_2"}) {
        Outcome r =
            RunIsle(std::string("--headless --scene ") + scene + " --seconds 2 --keys 1@1", env);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(Contents(save), before) << scene;
    }
    // The scratch stores went with their runs.
    EXPECT_TRUE(fs::is_empty(scratchRoot));
    fs::remove_all(home);
}

}  // namespace
