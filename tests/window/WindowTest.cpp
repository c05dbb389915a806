// The game in a real window: the isle program runs under Xvfb on a fixture scene, a pointer tap
// is injected through SDL's event queue, and the saved picture is checked against where the
// engine's own camera and layout put things.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/RectTransform.h"

namespace isle {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;
const fs::path kScene = fs::path(ISLE_SOURCE_DIR) / "tests/fixtures/window/WindowScene.json";

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A 24-bit BMP as SDL_SaveBMP writes it: bottom-up rows of BGR, each padded to 4 bytes.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    size_t offset = 0, stride = 0;
    bool bottomUp = true;

    bool Load(const fs::path& file, std::string& error) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        auto u32 = [&](size_t at) {
            return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                         bytes[at + 3] << 24);
        };
        if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
            error = file.string() + " is not a BMP file";
            return false;
        }
        offset = u32(10);
        width = static_cast<int>(u32(18));
        auto h = static_cast<int32_t>(u32(22));
        bottomUp = h > 0;
        height = std::abs(h);
        int bpp = bytes[28] | bytes[29] << 8;
        stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
        if (bpp != 24 || bytes.size() < offset + stride * static_cast<size_t>(height)) {
            error =
                file.string() + ": expected a 24-bit picture, got " + std::to_string(bpp) + " bits";
            return false;
        }
        return true;
    }
    // (x, y) from the top-left.
    Rgb At(int x, int y) const {
        int row = bottomUp ? height - 1 - y : y;
        size_t p = offset + static_cast<size_t>(row) * stride + static_cast<size_t>(x) * 3;
        return {bytes[p + 2], bytes[p + 1], bytes[p]};
    }
};

// Where the engine puts things on a 540 x 960 screen, from the same scene file.
struct Layout {
    std::array<int, 2> marker, uiMarker, burst, button;  // picture pixels from the top-left

    static std::array<int, 2> ToPicture(Vector3 screen) {
        return {static_cast<int>(screen.x), kHeight - 1 - static_cast<int>(screen.y)};
    }
    static Layout Of(const fs::path& scene) {
        Engine engine;
        engine.input().screenSize = {kWidth, kHeight};
        std::string error;
        EXPECT_TRUE(engine.scenes().LoadSceneNow(scene.string(), &error)) << error;
        engine.RunFrames(1);
        Layout l{};
        Camera* camera = Camera::main();
        EXPECT_NE(camera, nullptr);
        if (!camera) return l;
        auto world = [&](const char* path) {
            GameObject* o = engine.scenes().active().FindPath(path);
            EXPECT_NE(o, nullptr) << path;
            return ToPicture(camera->WorldToScreenPoint(o ? o->transform().position() : Vector3{}));
        };
        auto ui = [&](const char* path) {
            GameObject* o = engine.scenes().active().FindPath(path);
            RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
            EXPECT_NE(rt, nullptr) << path;
            if (!rt) return std::array<int, 2>{};
            auto c = rt->screenCorners();
            return ToPicture(Vector3{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, 0});
        };
        l.marker = world("World/Marker");
        l.burst = world("World/Burst");
        l.uiMarker = ui("Canvas/UiMarker");
        l.button = ui("Canvas/TapButton");
        return l;
    }
};

// The first island: where a tap on the first station lands and where the menu it opens puts
// its buy button, found by playing the same taps in an engine without a window.
struct IslandLayout {
    std::array<int, 2> station{}, buyButton{};
    bool menuClosedBefore = false, menuOpenAfter = false;

    static constexpr double kTapAt = 1.0, kShotAt = 2.5;
    static constexpr const char* kMenu = "GameManager/Canvas/Menus/CoconutUnlock";

    static std::optional<IslandLayout> Of() {
        Engine engine;
        engine.input().screenSize = {kWidth, kHeight};
        std::string error;
        if (!engine.scenes().LoadBuildList(&error) || engine.scenes().BuildIndexOf("GameScene") < 0)
            return std::nullopt;
        EXPECT_TRUE(engine.scenes().LoadSceneNow("GameScene", &error)) << error;
        Scene& scene = engine.scenes().active();
        GameObject* tapArea = scene.FindPath("Stations/Coconut/TapArea");
        BoxCollider* box = tapArea ? tapArea->GetComponent<BoxCollider>() : nullptr;
        GameObject* menu = scene.FindPath(kMenu);
        EXPECT_TRUE(box && menu) << "GameScene has no Coconut station with its unlock menu";
        if (!box || !menu) return std::nullopt;

        IslandLayout l;
        engine.RunFrames(static_cast<int>(kTapAt * 60));
        l.menuClosedBefore = !menu->activeInHierarchy();
        Vector3 at =
            Camera::main()->WorldToScreenPoint(tapArea->transform().TransformPoint(box->center));
        l.station = Layout::ToPicture(at);
        engine.input().PointerDown({at.x, at.y});
        engine.RunFrames(6);
        engine.input().PointerUp({at.x, at.y});
        engine.RunFrames(static_cast<int>((kShotAt - kTapAt) * 60) - 6);
        l.menuOpenAfter = menu->activeInHierarchy();
        GameObject* top = scene.FindPath(std::string(kMenu) + "/BuyButton/Top");
        RectTransform* rt = top ? top->GetComponent<RectTransform>() : nullptr;
        if (rt) {
            auto c = rt->screenCorners();
            // Left of the caption and price, inside the button's face.
            l.buyButton = Layout::ToPicture(
                Vector3{c[0].x + (c[2].x - c[0].x) * 0.08f, (c[0].y + c[2].y) / 2, 0});
        }
        return l;
    }
};

// The drag camera's fixture: where its marker shows before a drag and after one, found by
// playing the same drag in an engine without a window.
struct DragLayout {
    std::array<int, 2> before{}, after{};
    static constexpr int kFromY = 700, kToY = 400;  // picture rows of the drag, x at the centre
    static constexpr double kDragAt = 0.5, kDragFor = 0.5, kShotAt = 3.0;
    static DragLayout Of(const fs::path& scene) {
        Engine engine;
        engine.input().screenSize = {kWidth, kHeight};
        std::string error;
        EXPECT_TRUE(engine.scenes().LoadSceneNow(scene.string(), &error)) << error;
        GameObject* marker = engine.scenes().active().FindPath("World/Marker");
        EXPECT_NE(marker, nullptr);
        if (!marker) return {};
        auto markerOnScreen = [&] {
            return Layout::ToPicture(
                Camera::main()->WorldToScreenPoint(marker->transform().position()));
        };
        engine.RunFrames(static_cast<int>(kDragAt * 60));
        DragLayout l;
        l.before = markerOnScreen();
        const float x = kWidth / 2.0f;
        auto screenY = [](float pictureY) { return kHeight - 1 - pictureY; };
        engine.input().PointerDown({x, screenY(kFromY)});
        const int frames = static_cast<int>(kDragFor * 60);
        for (int i = 1; i <= frames; ++i) {
            const float y = kFromY + (kToY - kFromY) * static_cast<float>(i) / frames;
            engine.input().SetPointerPosition({x, screenY(y)});
            engine.RunFrames(1);
        }
        engine.input().PointerUp({x, screenY(kToY)});
        engine.RunFrames(static_cast<int>((kShotAt - kDragAt - kDragFor) * 60));
        l.after = markerOnScreen();
        return l;
    }
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command; its exit status and everything it printed.
int RunShell(const std::string& command, std::string& output) {
    output.clear();
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p))
        output.append(buf, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveProgram(const char* name) {
    std::string out;
    return RunShell(std::string("command -v ") + name, out) == 0;
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* bin = std::getenv("ISLE_BIN");
        if (!bin || !fs::exists(bin)) GTEST_SKIP() << "ISLE_BIN does not name the isle program";
        bin_ = bin;
        dir_ = fs::temp_directory_path() /
               ("isle-window-test-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Pictures of a failing test stay for a look; ISLE_WINDOW_TEST_KEEP keeps every one.
        if (!dir_.empty() && !HasFailure() && !std::getenv("ISLE_WINDOW_TEST_KEEP"))
            fs::remove_all(dir_);
    }

    // isle on the fixture under Xvfb, a screenshot after `seconds`; false (and a skip) when this
    // machine or build has no window.
    bool Shoot(const std::string& taps, double seconds, Picture& picture,
               const std::string& scene = kScene.string(),
               const std::string& sound = "SDL_AUDIODRIVER=dummy") {
        if (!HaveProgram("xvfb-run")) {
            skipped_ = "xvfb-run is not installed (Debian's xvfb)";
            return false;
        }
        fs::path shot = dir_ / "shot.bmp";
        std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY " + sound;
        if (!taps.empty() && !tapsByFlag_) env += " ISLE_INJECT_TAP=" + Quote(taps);
        // Under the sanitizers the program's own leak check stays off: closing the X display
        // unloads Mesa's software GL driver, whose few leaked bytes then belong to no module a
        // suppression could name. Memory and undefined-behaviour errors still stop it, and the
        // drawing code's leaks are checked in-process (FramePainterTest).
        const char* asan = std::getenv("ASAN_OPTIONS");
        env += " ASAN_OPTIONS=" + Quote(std::string(asan ? asan : "") + ":detect_leaks=0");
        // A display number of our own, so parallel tests do not race for the first free one.
        int display = 200 + static_cast<int>(getpid() % 500);
        std::string cmd = env + " xvfb-run -a -n " + std::to_string(display) +
                          " -s '-screen 0 1280x2000x24' " + Quote(bin_) + " --scene " +
                          Quote(scene) + " --data-dir " + Quote((dir_ / "data").string()) +
                          " --size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                          " --screenshot " + Quote(shot.string()) + " --seconds " +
                          std::to_string(seconds);
        if (!taps.empty() && tapsByFlag_) cmd += " --taps " + Quote(taps);
        std::string& out = output_;
        int rc = RunShell(cmd, out);
        if (rc == 2 && out.find("has no window") != std::string::npos) {
            skipped_ = "this isle was built without the window";
            return false;
        }
        EXPECT_EQ(rc, 0) << cmd << "\n" << out;
        std::string error;
        EXPECT_TRUE(picture.Load(shot, error)) << error << "\n" << out;
        return rc == 0 && picture.width == kWidth && picture.height == kHeight;
    }

    fs::path bin_, dir_;
    std::string skipped_;
    std::string output_;  // what the last Shoot printed
    // Shoot's taps by --taps, straight into the engine's input, instead of through SDL's queue.
    bool tapsByFlag_ = false;
};

bool IsMagenta(Rgb c) {
    return c.r > 150 && c.b > 150 && c.g < 90;
}
bool IsGreen(Rgb c) {
    return c.g > 200 && c.r < 60 && c.b < 60;
}
bool IsCyan(Rgb c) {
    return c.g > 180 && c.b > 180 && c.r < 90;
}

std::string Describe(Rgb c) {
    return "rgb(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

TEST_F(WindowTest, DrawsWorldAndUiWhereTheCameraPutsThemAndATapEmitsTheBurst) {
    Layout at = Layout::Of(kScene);
    // The button is tapped through SDL at 0.5 s; its click emits cyan particles that stay put.
    std::string tap = std::to_string(at.button[0]) + "," + std::to_string(at.button[1]) + "@0.5";
    Picture pic;
    if (!Shoot(tap, 1.5, pic)) {
        if (!skipped_.empty()) GTEST_SKIP() << skipped_;
        return;
    }
    Rgb marker = pic.At(at.marker[0], at.marker[1]);
    EXPECT_TRUE(IsMagenta(marker)) << "the magenta box at " << at.marker[0] << "," << at.marker[1]
                                   << " shows " << Describe(marker);
    Rgb ui = pic.At(at.uiMarker[0], at.uiMarker[1]);
    EXPECT_TRUE(IsGreen(ui)) << "the green UI square shows " << Describe(ui);
    Rgb burst = pic.At(at.burst[0], at.burst[1]);
    EXPECT_TRUE(IsCyan(burst)) << "after the tap the burst point shows " << Describe(burst);
    // Only the marker is magenta: a few pixels beside it is the island.
    Rgb beside = pic.At(at.marker[0] + 60, at.marker[1]);
    EXPECT_FALSE(IsMagenta(beside)) << Describe(beside);
}

TEST_F(WindowTest, WithoutATapTheBurstStaysEmpty) {
    Layout at = Layout::Of(kScene);
    Picture pic;
    if (!Shoot("", 1.5, pic)) {
        if (!skipped_.empty()) GTEST_SKIP() << skipped_;
        return;
    }
    Rgb burst = pic.At(at.burst[0], at.burst[1]);
    EXPECT_FALSE(IsCyan(burst)) << Describe(burst);
    EXPECT_TRUE(IsMagenta(pic.At(at.marker[0], at.marker[1])));
}

bool IsButtonGreen(Rgb c) {
    return c.g > 150 && c.g > c.r + 40 && c.g > c.b + 40;
}

TEST_F(WindowTest, TappingTheFirstStationOfTheIslandOpensItsMenu) {
    std::optional<IslandLayout> at = IslandLayout::Of();
    if (!at) GTEST_SKIP() << "no GameScene in the build list";
    ASSERT_TRUE(at->menuClosedBefore);
    ASSERT_TRUE(at->menuOpenAfter) << "a tap on the station does not open its menu headless";
    std::string tap = std::to_string(at->station[0]) + "," + std::to_string(at->station[1]) + "@" +
                      std::to_string(IslandLayout::kTapAt);
    Picture pic;
    if (!Shoot(tap, IslandLayout::kShotAt, pic, "GameScene")) {
        if (!skipped_.empty()) GTEST_SKIP() << skipped_;
        return;
    }
    Rgb button = pic.At(at->buyButton[0], at->buyButton[1]);
    EXPECT_TRUE(IsButtonGreen(button)) << "the menu's buy button at " << at->buyButton[0] << ","
                                       << at->buyButton[1] << " shows " << Describe(button);
}

// The same drag through SDL's queue (ISLE_INJECT_TAP) and through --taps.
TEST_F(WindowTest, ADragMovesTheViewAlongTheIsland) {
    const fs::path scene = fs::path(ISLE_SOURCE_DIR) / "tests/fixtures/window/DragScene.json";
    DragLayout at = DragLayout::Of(scene);
    ASSERT_GT(at.before[1] - at.after[1], 120) << "the drag moves the marker up the screen";
    std::string drag = std::to_string(kWidth / 2) + "," + std::to_string(DragLayout::kFromY) + ">" +
                       std::to_string(kWidth / 2) + "," + std::to_string(DragLayout::kToY) + "@" +
                       std::to_string(DragLayout::kDragAt) + "+" +
                       std::to_string(DragLayout::kDragFor);
    for (bool byFlag : {false, true}) {
        SCOPED_TRACE(byFlag ? "--taps" : "ISLE_INJECT_TAP");
        tapsByFlag_ = byFlag;
        Picture pic;
        if (!Shoot(drag, DragLayout::kShotAt, pic, scene.string())) {
            if (!skipped_.empty()) GTEST_SKIP() << skipped_;
            return;
        }
        Rgb after = pic.At(at.after[0], at.after[1]);
        EXPECT_TRUE(IsMagenta(after)) << "the marker after the drag, at " << at.after[0] << ","
                                      << at.after[1] << ", shows " << Describe(after);
        Rgb before = pic.At(at.before[0], at.before[1]);
        EXPECT_FALSE(IsMagenta(before)) << "where the marker was before: " << Describe(before);
    }
}

TEST_F(WindowTest, WithoutADisplayItPointsToHeadless) {
    std::string out;
    int rc =
        RunShell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " +
                     Quote(bin_) + " --scene " + Quote(kScene.string()) + " --data-dir " +
                     Quote((dir_ / "data").string()),
                 out);
    EXPECT_EQ(rc, 2) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

TEST_F(WindowTest, AMalformedTapScriptIsRefusedByName) {
    std::string out;
    int rc = RunShell("env ISLE_INJECT_TAP='12@x' " + Quote(bin_) + " --scene " +
                          Quote(kScene.string()) + " --data-dir " + Quote((dir_ / "data").string()),
                      out);
    if (rc == 2 && out.find("has no window") != std::string::npos)
        GTEST_SKIP() << "this isle was built without the window";
    EXPECT_EQ(rc, 2) << out;
    EXPECT_NE(out.find("ISLE_INJECT_TAP"), std::string::npos) << out;

    // Both scripting the pointer: the window would drop the injected events unseen.
    rc = RunShell("env ISLE_INJECT_TAP='12,12@1' " + Quote(bin_) + " --scene " +
                      Quote(kScene.string()) + " --data-dir " + Quote((dir_ / "data").string()) +
                      " --taps 20,20@2",
                  out);
    EXPECT_EQ(rc, 2) << out;
    EXPECT_NE(out.find("ISLE_INJECT_TAP and --taps both script the pointer"), std::string::npos)
        << out;
}

// ALSA writes a screenful of its own lines when it finds no card; the game says it once.
TEST_F(WindowTest, WithoutASoundCardOnlyTheGamesOwnLineReachesStandardError) {
    Picture picture;
    if (!Shoot("", 0.1, picture, kScene.string(),
               "SDL_AUDIODRIVER=alsa ALSA_CARD=isle-test-no-such-card"))
        GTEST_SKIP() << skipped_;
    EXPECT_EQ(output_.find("ALSA lib"), std::string::npos) << output_;
    EXPECT_NE(output_.find("playing silent"), std::string::npos) << output_;
}

}  // namespace
}  // namespace isle
