// The first island's guide, played on the shipped scene as a new player taps through it: each
// first step shows the hand and its line beside what to tap, never over it nor under the top
// bar; the pausing tutorials get the same, moving on real time; a returning player sees none.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Scripts/economy/MainUpgradeContent.h"
#include "Scripts/economy/MainUpgradePanel.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/NextLevelPanel.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/UnlockBoxControl.h"
#include "Scripts/presentation/TutorialGuide.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace isle {
namespace {

// Plays the guide through the real input path. Open builds an engine with the game scene and finds
// the guide and its first station; the Tap helpers turn a collider or a UI element into a screen
// point and press there; ExpectShows and ExpectHidden run a frame and compare the guide's state
// with the objects on screen. Tests call Open first, since the helpers dereference the engine and
// the guide.
class TutorialGuideTest : public ::testing::Test {
  protected:
    // Can be called again within a test: the old engine is released before the new one is
    // constructed, and guide and station are looked up afresh because the old pointers die with
    // their engine. A failed ASSERT leaves this helper, not the calling test.
    void Open(bool returning = false) {
        engine.reset();  // one engine at a time
        engine = std::make_unique<Engine>();
        // Written before the scene loads, so scripts that look at the preference while starting
        // already find it.
        if (returning) engine->prefs().SetInt("mainupgradeTutorial", 1);
        std::string error;
        ASSERT_TRUE(engine->scenes().LoadBuildList(&error)) << error;
        ASSERT_TRUE(engine->scenes().LoadSceneNow("GameScene", &error)) << error;
        engine->RunFrames(2);
        guide = engine->FindObjectOfType<TutorialGuide>();
        ASSERT_NE(guide, nullptr);
        station = guide->firstStation.get();
        ASSERT_NE(station, nullptr);
    }

    // Takes the smallest upright box around the four corners, so corner order and rotation do not
    // matter. Corners (10, 20), (40, 20), (40, 60) and (10, 60) give {10, 20, 30, 40}.
    static Rect Bounds(const RectTransform& rect) {
        const auto c = rect.screenCorners();
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (Vector2 p : c) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // The comparisons are strict, so boxes that merely share an edge do not overlap: one spanning
    // x 0 to 10 and one starting at x 10 fail on 10 < 10.
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    }

    // The guide shows `step` with `line`; hand and line lie on screen, clear of the target
    // and of the top bar.
    void ExpectShows(TutorialStep expected, const std::string& line) {
        engine->RunFrames(1);
        std::optional<Rect> target;
        // Asks the guide for its decision and the target's rectangle; the check of guide->step
        // below confirms that the same decision was applied in the last frame.
        ASSERT_EQ(guide->CurrentStep(target), expected);
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(guide->step, expected);
        // activeInHierarchy also fails when a parent is hidden, which activeSelf would miss.
        ASSERT_TRUE(guide->hand->gameObject().activeInHierarchy());
        ASSERT_TRUE(guide->caption->gameObject().activeInHierarchy());
        EXPECT_EQ(guide->captionText->text, line);
        const Rect bar = Bounds(*guide->topBar);
        const Vector2 screen = engine->input().screenSize;
        for (const RectTransform* part : {guide->hand.get(), guide->caption.get()}) {
            SCOPED_TRACE(part->gameObject().name);
            const Rect r = Bounds(*part);
            EXPECT_FALSE(Overlap(r, *target)) << "covers what it points at";
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x + r.width, screen.x);
            EXPECT_GE(r.y, 0);
            // Screen y grows upwards, so bar.y is the bar's lower edge and the caption's top must
            // not rise above it.
            if (part == guide->caption.get()) {
                EXPECT_LE(r.y + r.height, bar.y) << "under the bar";
            }
        }
    }

    void ExpectHidden() {
        engine->RunFrames(1);
        EXPECT_EQ(guide->step, TutorialStep::None);
        EXPECT_FALSE(guide->hand->gameObject().activeSelf());
        EXPECT_FALSE(guide->caption->gameObject().activeSelf());
    }

    // The press is held over two frames and two more follow the release, so the game has handled
    // the tap before the caller checks its result.
    void Tap(Vector2 at) {
        engine->input().PointerDown(at);
        engine->RunFrames(2);
        engine->input().PointerUp(at);
        engine->RunFrames(2);
    }
    // The collider's centre is in its own local space: it goes to world space first, then through
    // the main camera to screen pixels, where the depth is dropped.
    void Tap(const BoxCollider& collider) {
        const Vector3 s = Camera::main()->WorldToScreenPoint(
            collider.transform().TransformPoint(collider.center));
        Tap(Vector2{s.x, s.y});
    }
    // Taps the middle of the element's box: {100, 40, 60, 20} is pressed at (130, 50). The object
    // must have a RectTransform.
    void TapUi(const GameObject& ui) {
        const Rect r = Bounds(*ui.GetComponent<RectTransform>());
        Tap(Vector2{r.x + r.width / 2, r.y + r.height / 2});
    }

    std::unique_ptr<Engine> engine;
    // Both raw pointers refer to objects owned by the engine and are valid until the next Open.
    TutorialGuide* guide = nullptr;
    ProductionPoint* station = nullptr;
};

// The steps depend on one another: the station must be unlocked before its crate can be opened,
// and the menu must be open before its button can be tapped. Those points use ASSERT so that a
// failure does not cascade.
TEST_F(TutorialGuideTest, ANewPlayerIsLedFromTheFirstStallToItsFirstLevel) {
    Open();
    ProductionUpgrade& unlock = *station->UnlockMenu;
    ExpectShows(TutorialStep::BuildStation, guide->buildText);
    Tap(*unlock.tapDetectCollider);
    ExpectShows(TutorialStep::OpenStation, guide->openText);
    TapUi(unlock.upgradeButtonImage->gameObject());
    ASSERT_TRUE(station->isUnlocked);

    UnlockBoxControl& crate = *station->getProductPoints.front()->unlockBox;
    engine->RunSeconds(1);  // the crate pops in
    ExpectShows(TutorialStep::OpenCrate, guide->crateText);
    Tap(*crate.tapDetectCollider);
    ASSERT_TRUE(station->getProductPoints.front()->isReady);

    ProductionUpgrade& menu = *station->productionUpgrade;
    ExpectHidden();  // the first level is not affordable yet: nothing to ask for
    // Adding the full cost makes the level affordable whatever balance is left over, and that
    // brings the guide back.
    guide->moneyManager->AddCoin(menu.upgradeCost);
    ExpectShows(TutorialStep::TapStation, guide->tapStationText);
    Tap(*menu.tapDetectCollider);
    ASSERT_TRUE(menu.isMenuShown);
    ExpectShows(TutorialStep::LevelUp, guide->levelUpText);
    TapUi(menu.upgradeButtonImage->gameObject());
    EXPECT_EQ(menu.level, 2);
    ExpectHidden();
}

TEST_F(TutorialGuideTest, TheUpgradesTutorialPointsAtTheButtonAndTheRowWhileThePauseLasts) {
    Open();
    MainUpgradePanel& upgrades = *guide->mainUpgradePanel;
    // Reaching the cheapest upgrade's cost is what triggers this tutorial; the pause asserted next
    // is its effect.
    guide->moneyManager->AddCoin(upgrades.currentLowestCost);
    ASSERT_EQ(Time::timeScale(), 0) << "the tutorial pauses the game";
    ExpectShows(TutorialStep::OpenUpgrades, guide->upgradesText);

    // Paused, the hand keeps tapping: crossing half a tap of real time moves it.
    const Vector3 before = guide->hand->transform().position();
    // RunSeconds still advances real time at time scale 0, which is the clock the hand has to
    // follow.
    engine->RunSeconds(guide->tapPeriod / 2);
    EXPECT_GT((guide->hand->transform().position() - before).magnitude(), 1.0f);

    TapUi(*upgrades.mainUpgradeButton);
    ASSERT_EQ(Time::timeScale(), 1);
    ExpectShows(TutorialStep::BuyUpgrade, guide->buyUpgradeText);
    TapUi(upgrades.firstUpgrade->upgradeButtonImage->gameObject());
    EXPECT_TRUE(upgrades.firstUpgrade->isUpgraded);
    ExpectHidden();
}

TEST_F(TutorialGuideTest, TheNextIslandTutorialPointsAtTheIslandButtonUntilItIsPressed) {
    Open();
    NextLevelPanel& offer = *guide->nextLevelPanel;
    // Reports the level directly to the panel instead of buying fourteen upgrades.
    offer.OnPPUpgrade(15);  // the watched station reaches level 15
    ASSERT_EQ(Time::timeScale(), 0);
    ExpectShows(TutorialStep::NextIsland, guide->nextIslandText);
    offer.ShowNextLevelPanel();
    ExpectHidden();
}

TEST_F(TutorialGuideTest, AReturningPlayerAndAnOpenPanelSeeNoFirstSteps) {
    Open(/*returning=*/true);
    ExpectHidden();

    // This second engine has no preference set, so the first step does appear. That shows the
    // hiding further down comes from the open panel and not from the returning player's setting.
    Open();
    ExpectShows(TutorialStep::BuildStation, guide->buildText);
    guide->blockers.front()->SetActive(true);  // the settings panel
    ExpectHidden();
}

}  // namespace
}  // namespace isle
