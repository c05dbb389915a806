// The column layout: hidden children leave no gap, left-out children stay put, and a fitted
// rectangle follows what it holds.

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace isle {
namespace {

// Builds one window holding a title and three rows, then switches rows on and off and checks where
// a frame leaves them. The constructor does the building; the test changes the active flags, runs
// a frame and only then reads positions and heights. One engine and window serve all the cases in
// turn, so each case starts from the layout the previous one left.
class VerticalLayoutGroupTest : public ::testing::Test {
  protected:
    VerticalLayoutGroupTest() {
        GameObject& c = engine.CreateObject("Canvas");
        c.AddComponent<Canvas>();
        GameObject& w = engine.CreateObject("Window", &c.transform());
        window = &w.AddComponent<RectTransform>();
        window->sizeDelta = {900, 1400};
        group = &w.AddComponent<VerticalLayoutGroup>();
        group->paddingTop = 100;
        group->paddingBottom = 40;
        group->spacing = 10;
        group->fitHeight = true;
        title = &Child("Title", 80);
        title->anchoredPosition = {0, 620};
        // The title's 80 units enter none of the expected heights, and its y of 620 is a place the
        // column would not give it.
        group->ignore = {title};
        for (auto* name : {"Row1", "Row2", "Row3"})
            rows.push_back(&Child(name, 150));
    }
    RectTransform& Child(const char* name, float height) {
        GameObject& o = engine.CreateObject(name, &window->transform());
        auto& r = o.AddComponent<RectTransform>();
        r.sizeDelta = {800, height};
        // An x other than 0 lets the test notice a layout that overwrites it.
        r.anchoredPosition = {5, 0};
        return r;
    }
    Engine engine;
    RectTransform* window = nullptr;
    VerticalLayoutGroup* group = nullptr;
    RectTransform* title = nullptr;
    std::vector<RectTransform*> rows;
};

TEST_F(VerticalLayoutGroupTest, AHiddenRowLeavesNoGapAndTheWindowFitsTheRest) {
    struct Case {
        bool shown[3];
        float tops[3];  // anchored y of each shown row's top; 0 where hidden
        float height;
    };
    // Tops count down from the window's top edge: with the middle row hidden, -100, then -100 -
    // 150 - 10 = -260, and the height is 100 + 300 + 10 + 40 = 450.
    const Case cases[] = {
        {{true, true, true}, {-100, -260, -420}, 100 + 3 * 150 + 2 * 10 + 40},
        {{false, true, true}, {0, -100, -260}, 100 + 2 * 150 + 10 + 40},
        {{true, false, true}, {-100, 0, -260}, 100 + 2 * 150 + 10 + 40},
        {{false, false, false}, {0, 0, 0}, 100 + 40},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i)
            rows[i]->gameObject().SetActive(c.shown[i]);
        engine.RunFrames(1);
        for (int i = 0; i < 3; ++i) {
            if (!c.shown[i]) continue;
            SCOPED_TRACE(rows[i]->gameObject().name);
            EXPECT_FLOAT_EQ(rows[i]->anchoredPosition.y, c.tops[i]);
            EXPECT_FLOAT_EQ(rows[i]->anchoredPosition.x, 5) << "x is kept";
            EXPECT_EQ(rows[i]->anchorMax, (Vector2{0.5f, 1}));
        }
        EXPECT_FLOAT_EQ(window->sizeDelta.y, c.height);
        EXPECT_FLOAT_EQ(title->anchoredPosition.y, 620) << "a left-out child stays put";
    }
    // The last case left every row hidden, so the padding alone gives 140 and the minimum decides.
    group->minHeight = 400;
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(window->sizeDelta.y, 400) << "never below its least height";
}

}  // namespace
}  // namespace isle
