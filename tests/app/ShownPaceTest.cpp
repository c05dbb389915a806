// The game is the same on every screen: the window's steps (app/StepLoop.h), run after shown
// frames of 1/30, 1/60 and 1/144 s and drawn (presentation on, the layout painted once a shown
// frame, as the window does), play the headless program's game, report for report.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Autoplayer.h"
#include "app/GameReport.h"
#include "app/ReportFormats.h"
#include "app/StepLoop.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/UiSystem.h"
#include "tests/app/RunIsle.h"

namespace isle {
namespace {

namespace fs = std::filesystem;

constexpr int kSeconds = 300;

std::string Headless(const fs::path& dir) {
    int status = 0;
    std::string out = RunIsle("--headless --autoplay --scene GameScene --seed 1 --seconds " +
                                  std::to_string(kSeconds) + " --data-dir " + dir.string(),
                              status);
    EXPECT_EQ(status, 0);
    return out;
}

std::string Shown(const fs::path& dir, double shownFrame) {
    EngineOptions o;
    o.dataDir = dir;
    o.seed = 1;
    Engine engine(o);
    engine.audio().SetSynthesis(false);
    engine.navigation().SetBakeCache(fs::temp_directory_path() / "isle_shown_pace_navcache");
    GameReport report(engine);
    engine.scenes().LoadBuildList();
    EXPECT_TRUE(engine.scenes().LoadSceneNow("GameScene"));
    Autoplayer player(1);
    std::string error;
    std::optional<InputScript> script = InputScript::Parse("", "", error);
    FixedSteps steps;
    long stepsRun = 0;
    const long planned = kSeconds * 60;
    StepHooks hooks;
    hooks.beforeStep = [&] { player.BeforeFrame(engine); };
    hooks.afterStep = [&] {
        report.AfterFrame();
        ++stepsRun;
    };
    while (stepsRun < planned) {
        RunDueSteps(engine, steps, shownFrame, *script, hooks);
        engine.ui().LayoutForPaint();  // what painting the shown frame asks of the engine
    }
    EXPECT_EQ(stepsRun, planned) << "whole shown frames end on the planned step";
    report.Finish();
    return ReportText(report.Figures(), &player);
}

TEST(ShownPaceTest, EveryScreensPacePlaysTheHeadlessGame) {
    const fs::path dir =
        fs::temp_directory_path() / ("isle_shown_pace_" + std::to_string(getpid()));
    fs::remove_all(dir);
    const std::string headless = Headless(dir / "headless");
    ASSERT_NE(headless.find("levels bought"), std::string::npos) << headless;
    for (double shown : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        SCOPED_TRACE("a shown frame every " + std::to_string(shown) + " s");
        EXPECT_EQ(Shown(dir / std::to_string(shown), shown), headless);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace isle
