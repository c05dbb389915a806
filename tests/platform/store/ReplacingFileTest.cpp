#include "platform/store/ReplacingFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace isle {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ReplacingFileTest : public ::testing::Test {
  protected:
    ReplacingFileTest() {
        dir = fs::temp_directory_path() /
              ("isle-replacing-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "chart.svg") << "<svg>the older chart</svg>";
        fs::permissions(dir / "chart.svg", fs::perms(0640));
    }
    ~ReplacingFileTest() override { fs::remove_all(dir); }

    // Every name in the folder: a temporary left behind shows here.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
};

TEST_F(ReplacingFileTest, AWholeFileReplacesTheOldOneWithItsRights) {
    std::string error;
    ASSERT_TRUE(ReplacingFile::Write(dir / "chart.svg", "<svg>new</svg>", error)) << error;
    ASSERT_TRUE(ReplacingFile::Write(dir / "new.svg", "<svg>first</svg>", error)) << error;
    EXPECT_EQ(ReadBytes(dir / "chart.svg"), "<svg>new</svg>");
    EXPECT_EQ(ReadBytes(dir / "new.svg"), "<svg>first</svg>");
    EXPECT_EQ(fs::status(dir / "chart.svg").permissions(), fs::perms(0640));
    EXPECT_EQ(Names(), (std::vector<std::string>{"chart.svg", "new.svg"})) << "no temporary left";
}

// A write that fails part-way (here a file size limit, as a full disk would) leaves the old file
// as it was and no piece of the new one.
TEST_F(ReplacingFileTest, AWriteThatFailsLeavesTheOldFileAndNoPiece) {
    struct rlimit before = {};
    getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);  // a failing write, not a kill
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = ReplacingFile::Write(dir / "chart.svg", std::string(100'000, 'x'), error);
    const bool fresh = ReplacingFile::Write(dir / "fresh.svg", std::string(100'000, 'x'), error);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(fresh);
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(ReadBytes(dir / "chart.svg"), "<svg>the older chart</svg>");
    EXPECT_EQ(Names(), std::vector<std::string>{"chart.svg"});
}

TEST_F(ReplacingFileTest, PlacesThatAreNoPlainFile) {
    std::string error;
    // A device is written in place: renaming over it would replace the device.
    EXPECT_TRUE(ReplacingFile::Write("/dev/null", "bytes", error)) << error;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_FALSE(ReplacingFile::Write("/dev/full", "bytes", error));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    // A folder is never replaced; a missing folder has no room for the temporary.
    EXPECT_FALSE(ReplacingFile::Write(dir, "bytes", error));
    EXPECT_EQ(error, "it is a folder");
    EXPECT_FALSE(ReplacingFile(dir / "no" / "chart.svg").ok());
    // A link is followed: the file it names is replaced, the link stays a link.
    fs::create_symlink(dir / "chart.svg", dir / "link.svg");
    EXPECT_TRUE(ReplacingFile::Write(dir / "link.svg", "<svg>linked</svg>", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "link.svg"));
    EXPECT_EQ(ReadBytes(dir / "chart.svg"), "<svg>linked</svg>");
    EXPECT_EQ(Names(), (std::vector<std::string>{"chart.svg", "link.svg"}));
}

}  // namespace
}  // namespace isle
