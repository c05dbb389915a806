/*
 * Checks how anchors, pivot, size and offsets turn into screen rectangles, and how a rectangle's
 * anchored position and its transform stay in step. The fixture builds one engine with one canvas,
 * and the tests hang rectangles under that canvas or under each other. Screen size is set through
 * the engine's input before results are read, since the canvas scale follows from it. Layout runs
 * either explicitly, through ForceUpdateRectTransforms, or after an engine step through the UI
 * system.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace isle {
namespace {

class RectTransformTest : public ::testing::Test {
  protected:
    RectTransformTest() {
        GameObject& o = engine.CreateObject("Canvas");
        canvas = &o.AddComponent<Canvas>();  // 1080 x 1920 reference, match 0.5
    }
    // Without a parent the new object goes under the canvas, so its anchors are fractions of the
    // canvas area.
    RectTransform& Rect(const char* name, Transform* parent = nullptr) {
        GameObject& o = engine.CreateObject(name, parent ? parent : &canvas->transform());
        return o.AddComponent<RectTransform>();
    }
    Engine engine;
    // Borrowed pointer: the component belongs to an object created by the engine above.
    Canvas* canvas = nullptr;
};

TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveTheScreenRectangleAtTwoScreenSizes) {
    RectTransform& centred = Rect("Centred");
    centred.sizeDelta = {200, 100};
    centred.anchoredPosition = {100, 50};

    RectTransform& corner = Rect("TopRight");
    corner.anchorMin = corner.anchorMax = corner.pivot = {1, 1};
    corner.anchoredPosition = {-20, -30};
    corner.sizeDelta = {200, 100};

    // With split anchors, sizeDelta is added to the anchored span. At 1080 x 1920 the width is
    // 1080 - 40 = 1040 and the height 960 + 0, giving x 20 to 1060 and y 10 to 970.
    RectTransform& band = Rect("BottomBand");
    band.anchorMin = {0, 0};
    band.anchorMax = {1, 0.5f};
    band.pivot = {0.5f, 0};
    band.sizeDelta = {-40, 0};
    band.anchoredPosition = {0, 10};

    // Anchors refer to the parent's rectangle: corner's lower left is (860, 1790) at full scale,
    // so inner starts at (870, 1800).
    RectTransform& inner = Rect("Inner", &corner.transform());
    inner.anchorMin = inner.anchorMax = inner.pivot = {0, 0};
    inner.sizeDelta = {50, 50};
    inner.anchoredPosition = {10, 10};

    struct Case {
        Vector2 screen;
        float scale;
        const RectTransform* rect;
        Vector2 lowerLeft, upperRight;  // screen pixels
    };
    // 1080 x 1080 against the 1080 x 1920 reference: scale sqrt(1 * 0.5625) = 0.75, so the
    // canvas is 1440 x 1440 units.
    const Case cases[] = {
        {{1080, 1920}, 1, &centred, {540, 960}, {740, 1060}},
        {{1080, 1920}, 1, &corner, {860, 1790}, {1060, 1890}},
        {{1080, 1920}, 1, &band, {20, 10}, {1060, 970}},
        {{1080, 1920}, 1, &inner, {870, 1800}, {920, 1850}},
        {{1080, 1080}, 0.75f, &centred, {540, 540}, {690, 615}},
        {{1080, 1080}, 0.75f, &corner, {915, 982.5f}, {1065, 1057.5f}},
        {{1080, 1080}, 0.75f, &band, {15, 7.5f}, {1065, 547.5f}},
        {{1080, 1080}, 0.75f, &inner, {922.5f, 990}, {960, 1027.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect->gameObject().name + " at " + std::to_string(int(c.screen.x)) + "x" +
                     std::to_string(int(c.screen.y)));
        // No step or layout call follows, so the queries below must themselves reflect the new
        // size.
        engine.input().screenSize = c.screen;
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
        auto corners = c.rect->screenCorners();
        EXPECT_NEAR(corners[0].x, c.lowerLeft.x, 1e-3f);
        EXPECT_NEAR(corners[0].y, c.lowerLeft.y, 1e-3f);
        EXPECT_NEAR(corners[2].x, c.upperRight.x, 1e-3f);
        EXPECT_NEAR(corners[2].y, c.upperRight.y, 1e-3f);
        Vector2 middle = (c.lowerLeft + c.upperRight) * 0.5f;
        EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(*c.rect, middle));
        // One pixel beyond the upper-right corner on both axes must already miss.
        EXPECT_FALSE(
            RectTransform::RectangleContainsScreenPoint(*c.rect, c.upperRight + Vector2{1, 1}));
    }
    // Relies on the last case leaving the screen at 1080 x 1080: 1440 - 40 = 1400.
    EXPECT_FLOAT_EQ(band.rect().width, 1400) << "stretched across the 1440-unit canvas";
    EXPECT_FLOAT_EQ(canvas->GetComponent<RectTransform>()->rect().width, 1440);
}

TEST_F(RectTransformTest, TransformAndAnchoredPositionStayOneValue) {
    engine.input().screenSize = {1080, 1920};
    RectTransform& r = Rect("Knob");
    r.anchorMin = r.anchorMax = {0, 0};  // reference point at the canvas's lower-left corner
    r.anchoredPosition = {30, 40};
    r.ForceUpdateRectTransforms();
    // Local position is measured from the canvas centre, hence the -540 and -960, half the
    // reference size.
    EXPECT_EQ(r.transform().localPosition, (Vector3{-540 + 30, -960 + 40, 0}));
    EXPECT_EQ(r.transform().position(), (Vector3{30, 40, 0})) << "screen pixels";

    // A tween that moves the transform is read back into anchoredPosition at the next layout
    // (here the drawer's) ...
    r.transform().SetPosition({100, 200, 0});
    engine.Step(1.0f / 60);
    engine.ui().Layout();
    EXPECT_EQ(r.anchoredPosition, (Vector2{100, 200}));
    // ... and a later anchoredPosition wins over the transform.
    r.anchoredPosition = {5, 6};
    engine.Step(1.0f / 60);
    engine.ui().Layout();
    EXPECT_EQ(r.transform().position(), (Vector3{5, 6, 0}));

    // Offsets move edges, not the other edge.
    r.SetOffsetMax(r.offsetMax() + Vector2{20, 0});
    // The default 100 x 100 size grows by 20 in x. With a centred pivot the anchored x must move
    // from 5 to 15, so that the left edge stays at 15 - 60 = -45, as it was at 5 - 50.
    EXPECT_EQ(r.sizeDelta, (Vector2{120, 100}));
    EXPECT_EQ(r.offsetMin(), (Vector2{-45, -44}));
}

}  // namespace
}  // namespace isle
