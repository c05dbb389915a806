// The developers' debug panel on a build of two islands between a start-up scene and the comic
// (tests/fixtures/debug/): speed, level jumps, resets, the hide button and staying out of the
// players' way.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Managers/DataManager.h"
#include "Scripts/devtools/DebugControl.h"
#include "Scripts/economy/MoneyManager.h"
#include "platform/Engine.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace isle {
namespace {

// Drives the debug panel inside a real engine: each test opens an island by name, calls the
// panel's button handlers directly, then reads back the captions, the time scale and the
// preference store. Handlers that change the scene only ask for a load, so a test must run frames
// before it looks at the scene it landed on. What a handler stores or sets at once is checked
// before those frames.
EngineOptions OnFixtures() {
    EngineOptions options;
    options.sceneDir = std::filesystem::path(ISLE_SOURCE_DIR) / "tests/fixtures/debug";
    return options;
}

// GoogleTest builds a new fixture for each test, so each one gets its own engine. The panel switch
// is static and would outlast the test, hence the reset in TearDown. SetUp runs before a scene is
// opened, so the panel already finds the switch on when its island loads.
class DebugPanelTest : public ::testing::Test {
  protected:
    void SetUp() override { DebugControl::showPanel = true; }
    void TearDown() override { DebugControl::showPanel = false; }

    // Opens an island and runs its first frame.
    void Open(const char* island) {
        std::string error;
        // The build list goes first; if it cannot be loaded, ASSERT_TRUE leaves this helper at
        // once and no island is attempted.
        ASSERT_TRUE(engine.scenes().LoadBuildList(&error)) << error;
        ASSERT_TRUE(engine.scenes().LoadSceneNow(island, &error)) << error;
        engine.RunFrames(1);
    }
    // Applies a load the panel asked for and runs the new scene's first frame.
    void NextFrames() { engine.RunFrames(2); }

    // Looked up afresh on every call, because a load replaces the active scene and a reference
    // kept from before would point into the old one.
    Scene& active() { return engine.scenes().active(); }
    DebugControl& panel() { return *active().FindPath("Game")->GetComponent<DebugControl>(); }
    std::string TextOf(const char* path) {
        return active().FindPath(path)->GetComponent<Text>()->text;
    }

    Engine engine{OnFixtures()};
};

TEST_F(DebugPanelTest, AFirstRunShowsSpeedOneTheLevelAndCountsGameSeconds) {
    Open("FirstIsle");
    EXPECT_EQ(TextOf("Game/Hud/Debug/Panel/Speed"), "1");
    EXPECT_EQ(Time::timeScale(), 1);
    // The caption counts from 1, so build index 1 reads "2".
    EXPECT_EQ(TextOf("Game/Hud/Debug/Panel/Level"), "2") << "build index 1";
    EXPECT_EQ(panel().maxLv, 4);
    EXPECT_TRUE(active().FindPath("Game/Hud/Debug")->activeSelf());
    EXPECT_EQ(TextOf("Game/Hud/Debug/Panel/Time"), "1") << "counted at once";
    // The counter already stands at 1, and three more whole seconds make 4. The extra hundredth
    // carries the run past the third second.
    engine.RunSeconds(3.01f);
    EXPECT_EQ(TextOf("Game/Hud/Debug/Panel/Time"), "4");
}

TEST_F(DebugPanelTest, SpeedDownStopsAtAStandstillWhereTheButtonsStillWork) {
    Open("FirstIsle");
    DebugControl& debug = panel();
    // Each press moves the speed by 0.5: 1, 0.5, 0, and the third press stays at 0.
    debug.SpeedDown();
    EXPECT_EQ(TextOf("Game/Hud/Debug/Panel/Speed"), "0.5");
    debug.SpeedDown();
    EXPECT_EQ(Time::timeScale(), 0);
    debug.SpeedDown();
    EXPECT_EQ(debug.gameSpeed, 0) << "never below a standstill";
    EXPECT_EQ(TextOf("Game/Hud/Debug/Panel/Speed"), "0");
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(engine.prefs().GetFloat("gameSpeed", -1), 0);

    // Frozen: game seconds stop, so does the counter.
    const std::string counted = TextOf("Game/Hud/Debug/Panel/Time");
    engine.RunSeconds(3);
    EXPECT_EQ(TextOf("Game/Hud/Debug/Panel/Time"), counted);
    debug.AddCoin(100);
    EXPECT_EQ(active().FindPath("Game")->GetComponent<MoneyManager>()->currentCoin, 100);
    // Three steps up from the standstill: 0.5, 1, 1.5.
    debug.SpeedUp();
    debug.SpeedUp();
    debug.SpeedUp();
    EXPECT_EQ(TextOf("Game/Hud/Debug/Panel/Speed"), "1.5");

    // The speed outlives the scene.
    debug.BtnRestart();
    NextFrames();
    EXPECT_EQ(TextOf("Game/Hud/Debug/Panel/Speed"), "1.5");
    EXPECT_EQ(Time::timeScale(), 1.5f);
}

TEST_F(DebugPanelTest, LevelJumpsStayOnTheIslandsAtBothEndsOfTheBuild) {
    struct Case {
        const char* from;
        void (DebugControl::*jump)();
        const char* lands;
        int level;
    };
    // Levels are build indices plus one: start-up 1, the islands 2 and 3, the comic 4. Up from 3
    // would reach the comic, so it goes to 2; down from 2 would reach start-up, so it stays at 2.
    const Case cases[] = {
        {"FirstIsle", &DebugControl::LevelUp, "SecondIsle", 3},
        {"SecondIsle", &DebugControl::LevelUp, "FirstIsle", 2},  // wraps past the comic
        {"SecondIsle", &DebugControl::LevelDown, "FirstIsle", 2},
        {"FirstIsle", &DebugControl::LevelDown, "FirstIsle", 2},  // stops before start-up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.lands);
        Open(c.from);
        (panel().*c.jump)();
        // Read before the load is applied, so this is still the old scene's panel, which already
        // holds the target level.
        EXPECT_EQ(panel().currentLv, c.level);
        NextFrames();
        EXPECT_EQ(active().name, c.lands);
        EXPECT_EQ(TextOf("Game/Hud/Debug/Panel/Level"), std::to_string(c.level));
    }
}

TEST_F(DebugPanelTest, NextLevelSavesTheNextIslandAndWrapsToTheFirstAfterTheLast) {
    struct Case {
        const char* from;
        const char* lands;
        int saved;
    };
    for (Case c : {Case{"FirstIsle", "SecondIsle", 2}, Case{"SecondIsle", "FirstIsle", 1}}) {
        SCOPED_TRACE(c.from);
        Open(c.from);
        // Stored after the island has opened and anew for each case, so the missing key below is
        // the work of NextLevel.
        engine.prefs().SetString("currentCoin", "75");
        panel().NextLevel();
        EXPECT_FALSE(engine.prefs().HasKey("currentCoin"));
        // The saved number is the plain build index, one less than the level on the panel: 2 for
        // SecondIsle, 1 for FirstIsle. The fallback of 0 matches neither.
        EXPECT_EQ(engine.prefs().GetInt("buildLvIndex", 0), c.saved);
        EXPECT_TRUE(DataManager::instance->withLightDim);
        NextFrames();
        EXPECT_EQ(active().name, c.lands);
    }
}

TEST_F(DebugPanelTest, ResetAllEmptiesTheStoreAndRestartsTheIsland) {
    // The store is filled before the island opens, since the scene takes its coins and speed from
    // it while starting.
    engine.prefs().SetString("currentCoin", "900");
    engine.prefs().SetFloat("gameSpeed", 2);
    engine.prefs().SetInt("gs_coconut_lv", 7);
    Open("SecondIsle");
    // Shows that the stored values really took effect; without this, the zero coins and speed 1
    // after the reset would prove nothing.
    ASSERT_EQ(Time::timeScale(), 2);
    ASSERT_EQ(active().FindPath("Game")->GetComponent<MoneyManager>()->currentCoin, 900);

    panel().BtnResetAll();
    // Checked before the frames run, so that nothing the restarted island stores can blur what the
    // reset left.
    EXPECT_FALSE(engine.prefs().HasKey("currentCoin"));
    EXPECT_FALSE(engine.prefs().HasKey("gameSpeed"));
    EXPECT_FALSE(engine.prefs().HasKey("gs_coconut_lv"));
    EXPECT_FALSE(engine.prefs().HasKey("sfx")) << "not even the flags the reset wrote";
    NextFrames();
    EXPECT_EQ(active().name, "SecondIsle");
    EXPECT_EQ(active().FindPath("Game")->GetComponent<MoneyManager>()->currentCoin, 0);
    EXPECT_EQ(TextOf("Game/Hud/Debug/Panel/Speed"), "1");
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(DebugPanelTest, TwoPressesOfHideRestoreTheStartingLook) {
    Open("FirstIsle");
    GameObject& overlay = *active().FindPath("Game/Hud/Debug/Panel");
    Image& button = *active().FindPath("Game/Hud/Debug/Hide")->GetComponent<Image>();
    Text& caption = *active().FindPath("Game/Hud/Debug/Hide/Caption")->GetComponent<Text>();
    // Copies, not references: the buttons' colours change in place, and these keep the starting
    // look for the last comparison.
    const Color image = button.color, text = caption.color;
    panel().BtnHide();
    EXPECT_FALSE(overlay.activeSelf());
    EXPECT_EQ(button.color.a, 0);
    EXPECT_EQ(caption.color.a, 0);
    // Hiding clears only the alpha; the red channel stands for the colour that has to survive for
    // the second press.
    EXPECT_EQ(button.color.r, image.r);
    panel().BtnHide();
    EXPECT_TRUE(overlay.activeSelf());
    EXPECT_EQ(button.color, image);
    EXPECT_EQ(caption.color, text);
}

TEST_F(DebugPanelTest, PlayersNeverSeeThePanelNorItsStoredSpeed) {
    DebugControl::showPanel = false;
    // A stored standstill is the telling value: if the hidden panel applied it, the time scale
    // below would be 0 instead of 1.
    engine.prefs().SetFloat("gameSpeed", 0);
    Open("FirstIsle");
    EXPECT_FALSE(panel().enabled());
    EXPECT_FALSE(active().FindPath("Game/Hud/Debug")->activeSelf());
    engine.RunSeconds(2);
    EXPECT_EQ(Time::timeScale(), 1);
    // Still empty after two seconds, so the hidden panel does not count either.
    EXPECT_EQ(TextOf("Game/Hud/Debug/Panel/Time"), "");

    // A developer turns it on in the running game.
    DebugControl::SetPanelShown(true);
    // One frame is enough for the panel to come up and apply the stored speed of 0 that it had
    // ignored so far.
    engine.RunFrames(1);
    EXPECT_TRUE(active().FindPath("Game/Hud/Debug")->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0);
    // Switching off hides the panel within the call, with no frame in between.
    DebugControl::SetPanelShown(false);
    EXPECT_FALSE(active().FindPath("Game/Hud/Debug")->activeSelf());
}

}  // namespace
}  // namespace isle
