// The window's drawing on SDL's software renderer: no display, exact pixels. Built into
// isle_window_tests, which links the window library.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Scripts/presentation/TreeBendEffectScript.h"
#include "app/window/FramePainter.h"
#include "platform/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scenes/SceneManager.h"

namespace isle {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 200, kH = 300;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kBackground{0, 0, 0};

// Meshes are shaded by the light, so their colour is only nearly theirs.
bool IsGreen(Rgb c) {
    return c.g > 200 && c.r < 30 && c.b < 30;
}

std::ostream& operator<<(std::ostream& o, Rgb c) {
    return o << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class FramePainterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        art_ = fs::temp_directory_path() /
               ("isle-painter-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(art_);
        // Plain art, so pixels inside a shape are exactly its colour.
        Svg("red", R"(<rect width="100" height="100" fill="#ff0000"/>)");
        Svg("tall", R"(<rect width="50" height="100" fill="#ff0000"/>)", 50, 100);
        Svg("halves", R"(<rect width="50" height="100" fill="#ff0000"/>)"
                      R"(<rect x="50" width="50" height="100" fill="#0000ff"/>)");
        engine_.input().screenSize = {kW, kH};
    }
    void TearDown() override {
        painter_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        TTF_Quit();
        fs::remove_all(art_);
    }

    void Svg(const std::string& name, const std::string& body, int w = 100, int h = 100) {
        std::string size = std::to_string(w) + " " + std::to_string(h);
        std::ofstream(art_ / (name + ".svg"))
            << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 )" << size << R"(">)" << body
            << "</svg>\n";
    }
    void Load(const std::string& objects) {
        std::string error;
        ASSERT_TRUE(engine_.scenes().LoadSceneFromText(
            R"({"name": "Painter", "objects": [)" + objects + "]}", "painter.json", &error))
            << error;
        engine_.RunFrames(1);
    }
    void Draw() {
        if (!painter_) painter_ = std::make_unique<FramePainter>(renderer_, art_);
        painter_->Draw(engine_);
        SDL_RenderFlush(renderer_);
    }
    // (x, y) from the top-left.
    Rgb At(int x, int y) const {
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
        uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
        return {static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255),
                static_cast<int>(p & 255)};
    }

    // A camera looking straight ahead (+z) from z = -10, 10 world units tall: 30 px per unit,
    // the world origin at the screen centre (100, 150).
    static std::string LevelCamera() {
        return R"({"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [
            {"$type": "Camera", "orthographicSize": 5, "backgroundColor": "#000000"}]})";
    }
    // Looking down at 90 degrees from above: ground points land by their x and z.
    static std::string TopCamera() {
        return R"({"name": "Cam", "tag": "MainCamera", "position": [0, 10, 0], "rotation": [90, 0, 0],
            "components": [{"$type": "Camera", "orthographicSize": 5, "backgroundColor": "#000000"}]})";
    }

    Engine engine_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FramePainter> painter_;
    fs::path art_;
};

TEST_F(FramePainterTest, TheGroundIsDrawnBeforeWhatStandsOnItWhateverTheirDepths) {
    // A camera looking down at 50 degrees: the tree is further away than the ground's centre, so
    // by depth alone the ground would be drawn over it.
    Load(
        R"({"name": "Cam", "tag": "MainCamera", "position": [0, 7.66, -6.43], "rotation": [50, 0, 0],
             "components": [{"$type": "Camera", "orthographicSize": 5, "backgroundColor": "#000000"}]},
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"$type": "MeshRenderer", "shape": "Box", "size": [20, 1, 20], "color": "#00ff00"}]},
        {"name": "Tree", "position": [0, 1, 3], "components": [
            {"$type": "SpriteRenderer", "sprite": "red", "size": [2, 2]}]})");
    Draw();
    Vector3 foot = Camera::main()->WorldToScreenPoint({0, 0, 3});
    int x = static_cast<int>(foot.x), y = kH - static_cast<int>(foot.y);
    EXPECT_EQ(At(x, y - 15), kRed);
    EXPECT_TRUE(IsGreen(At(x, y + 30))) << At(x, y + 30);
}

TEST_F(FramePainterTest, TheGroundIsReusedUntilItOrTheCameraChanges) {
    Load(TopCamera() + R"(,
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"$type": "MeshRenderer", "shape": "Box", "size": [6, 0.5, 6], "color": "#00ff00"}]})");
    Draw();
    Draw();
    EXPECT_TRUE(painter_->stats().groundReused);
    EXPECT_TRUE(IsGreen(At(100, 150)));

    auto* ground = engine_.Find("Ground")->GetComponent<MeshRenderer>();
    ground->color = {0, 0, 1, 1};
    Draw();
    EXPECT_FALSE(painter_->stats().groundReused);
    EXPECT_GT(At(100, 150).b, 200) << "a new colour shows at once";

    // The camera moves 3 units right: the ground's centre is now 90 px left of the screen's.
    engine_.Find("Cam")->transform().localPosition.x = 3;
    Draw();
    EXPECT_GT(At(100 - 90, 150).b, 200);
    EXPECT_EQ(At(100 + 30, 150), kBackground);
}

TEST_F(FramePainterTest, ALongTiledStripOnTheGroundIsDrawnFromEndToEnd) {
    // A path of 1-unit tiles along the ground, running away from a camera looking down at 50
    // degrees (the screen shows z from about -6.5 to 6.5). Rounding once put a tile's texture
    // coordinate a hair past 1, and SDL then drew none of the strip; a strip of more tiles than
    // the painter lays stretches them rather than stopping short.
    struct Case {
        float from, length;  // world units along z
    };
    for (Case c : {Case{-5, 3.5f}, Case{-5, 10}, Case{-5, 29}, Case{-150, 300}}) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " over " + std::to_string(c.length));
        const float to = c.from + c.length;
        Load(
            R"({"name": "Cam", "tag": "MainCamera", "position": [0, 7.66, -6.43], "rotation": [50, 0, 0],
             "components": [{"$type": "Camera", "orthographicSize": 5, "backgroundColor": "#000000"}]},
            {"name": "Path", "position": [0, 0.02, )" +
            std::to_string(c.from + c.length / 2) +
            R"(], "rotation": [90, 0, 0], "components": [
                {"$type": "SpriteRenderer", "sprite": "red", "size": [1, )" +
            std::to_string(c.length) + R"(], "drawMode": "Tiled"}]})");
        Draw();
        auto at = [&](float z) {
            Vector3 p = Camera::main()->WorldToScreenPoint({0, 0, z});
            return At(static_cast<int>(p.x), kH - static_cast<int>(p.y));
        };
        for (float z = -4.5f; z < std::min(to - 0.2f, 6.0f); z += 0.5f)
            EXPECT_EQ(at(z), kRed) << "at z " << z;
        if (to < 6) {
            EXPECT_EQ(at(to + 0.3f), kBackground) << "nothing past its end";
        }
    }
}

TEST_F(FramePainterTest, StandingSpritesRiseFromTheirGroundPointAtFullHeight) {
    Load(TopCamera() + R"(,
        {"name": "Post", "position": [0, 1, 0], "components": [
            {"$type": "SpriteRenderer", "sprite": "tall", "size": [1, 2]}]})");
    Draw();
    // Its foot on the ground point (screen centre), its top 2 units = 60 px above.
    EXPECT_EQ(At(100, 150 - 3), kRed);
    EXPECT_EQ(At(100, 150 + 3), kBackground);
    EXPECT_EQ(At(100, 150 - 57), kRed);
    EXPECT_EQ(At(100, 150 - 63), kBackground);
}

TEST_F(FramePainterTest, ANegativeXScaleMirrorsTheArt) {
    Load(LevelCamera() + R"(,
        {"name": "Plain", "position": [-2, 0, 0], "components": [
            {"$type": "SpriteRenderer", "sprite": "halves", "size": [2, 2]}]},
        {"name": "Mirrored", "position": [2, 0, 0], "scale": [-1, 1, 1], "components": [
            {"$type": "SpriteRenderer", "sprite": "halves", "size": [2, 2]}]})");
    Draw();
    EXPECT_EQ(At(100 - 60 - 15, 150), kRed);
    EXPECT_EQ(At(100 - 60 + 15, 150), kBlue);
    EXPECT_EQ(At(100 + 60 - 15, 150), kBlue);
    EXPECT_EQ(At(100 + 60 + 15, 150), kRed);
}

TEST_F(FramePainterTest, TheProgressArcShowsTheDonePartClockwiseFromTwelve) {
    // _Arc2 falls from 360 (nothing done) to 0 (all done); 270 leaves a quarter: 12 to 3 o'clock.
    Load(LevelCamera() + R"(,
        {"name": "Ring", "components": [
            {"$type": "SpriteRenderer", "sprite": "red", "size": [4, 4],
             "floats": [{"name": "_Arc2", "value": 270}]}]})");
    Draw();
    const int d = 25;  // well inside a quadrant of the 120 px sprite
    EXPECT_EQ(At(100 + d, 150 - d), kRed);
    EXPECT_EQ(At(100 - d, 150 - d), kBackground);
    EXPECT_EQ(At(100 - d, 150 + d), kBackground);
    EXPECT_EQ(At(100 + d, 150 + d), kBackground);
}

TEST_F(FramePainterTest, ABendingTreeSwaysItsTopAndKeepsItsFoot) {
    // Full strength (1) at speed 10: after 9 frames (0.15 s) the sway is near its widest.
    Load(LevelCamera() + R"(,
        {"name": "Palm", "components": [
            {"$type": "SpriteRenderer", "sprite": "tall", "size": [1, 4],
             "floats": [{"name": "_BendSpeed", "value": 10}]},
            {"$type": "TreeBendEffectScript", "defaultBendAmount": 1}]})");
    engine_.RunFrames(8);
    // The mean x of the red pixels in the highest and the lowest rows the sprite covers.
    auto ends = [&] {
        int top = -1, bottom = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (At(x, y) == kRed) {
                    if (top < 0) top = y;
                    bottom = y;
                }
        auto meanX = [&](int y) {
            long sum = 0, n = 0;
            for (int x = 0; x < kW; ++x)
                if (At(x, y) == kRed) sum += x, ++n;
            return n ? static_cast<float>(sum) / n : -1.0f;
        };
        return std::pair{meanX(top + 2), meanX(bottom - 2)};
    };
    Draw();
    auto [bentTop, bentFoot] = ends();
    EXPECT_GT(std::fabs(bentTop - 100), 8) << "the top sways";
    EXPECT_NEAR(bentFoot, 100, 3) << "the foot stays";

    engine_.FindObjectOfType<TreeBendEffectScript>()->DisableBending();
    Draw();
    auto [straightTop, straightFoot] = ends();
    EXPECT_NEAR(straightTop, 100, 3) << "switched off, it stands straight";
    EXPECT_NEAR(straightFoot, 100, 3);
}

TEST_F(FramePainterTest, UiImagesSitWhereTheirAnchorsSayAndFillsCutThem) {
    // The canvas is made for this screen, so canvas units are pixels.
    Load(
        LevelCamera() +
        R"(, {"name": "Canvas", "components": [{"$type": "Canvas", "referenceResolution": [200, 300]}],
             "children": [
        {"name": "Corner", "components": [
            {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "sizeDelta": [40, 40]},
            {"$type": "Image", "color": "#ff0000"}]},
        {"name": "Bar", "components": [
            {"$type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
             "sizeDelta": [160, 40]},
            {"$type": "Image", "color": "#0000ff", "fillMethod": "Horizontal", "fillAmount": 0.25}]}]})");
    Draw();
    EXPECT_EQ(At(20, kH - 20), kRed) << "anchored to the lower-left corner";
    EXPECT_EQ(At(20, kH - 60), kBackground);
    EXPECT_EQ(At(20 + 20, 20), kBlue) << "the first quarter of the bar";
    EXPECT_EQ(At(20 + 60, 20), kBackground) << "past the fill";
}

TEST_F(FramePainterTest, RichTextRunsKeepTheirColoursInReadingOrder) {
    Load(
        R"({"name": "Canvas", "components": [{"$type": "Canvas", "referenceResolution": [200, 300]}],
             "children": [
        {"name": "Label", "components": [
            {"$type": "RectTransform", "sizeDelta": [200, 120]},
            {"$type": "Text", "text": "<color=#ff0000>MMM</color><color=#0000ff>MMM</color>",
             "fontSize": 40, "alignment": "MiddleCenter"}]}]})");
    Draw();
    // One word in two colours stays on one line, red first.
    long redX = 0, redY = 0, redN = 0, blueX = 0, blueY = 0, blueN = 0;
    for (int y = 90; y < 210; ++y)
        for (int x = 0; x < kW; ++x) {
            Rgb c = At(x, y);
            if (c.r > 200 && c.g < 60 && c.b < 60) redX += x, redY += y, ++redN;
            if (c.b > 200 && c.r < 60 && c.g < 60) blueX += x, blueY += y, ++blueN;
        }
    ASSERT_GT(redN, 50) << "no red letters drawn (is fonts-dejavu-core installed?)";
    ASSERT_GT(blueN, 50);
    EXPECT_LT(redX / redN, 100);
    EXPECT_GT(blueX / blueN, 100);
    EXPECT_NEAR(redY / redN, blueY / blueN, 4);
}

}  // namespace
}  // namespace isle
