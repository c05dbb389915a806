// The headless runner switches the engine's presentation off and lays the UI out only when a
// hit test needs it; the window draws everything and lays out once a frame to paint. Both must
// play the same game: the same island, seed and player give the same report either way.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Autoplayer.h"
#include "app/GameReport.h"
#include "app/ReportFormats.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/UiSystem.h"

namespace isle {
namespace {

namespace fs = std::filesystem;

struct Played {
    std::string report;
    int taps = 0;
    size_t particlesSeen = 0;  // particles alive at the sampled frames
};

// `seconds` of autoplay on `island`, drawn (presentation on, the drawer's layout after every
// frame) or headless.
Played Play(const char* island, int seconds, bool drawn) {
    const fs::path dir =
        fs::temp_directory_path() /
        ("isle_presentation_" + std::to_string(::getpid()) + (drawn ? "_d" : "_h"));
    fs::remove_all(dir);
    Played run;
    {
        EngineOptions o;
        o.dataDir = dir / "store";
        o.seed = 1;
        Engine engine(o);
        engine.audio().SetSynthesis(false);
        engine.navigation().SetBakeCache(fs::temp_directory_path() / "isle_presentation_navcache");
        engine.SetPresentation(drawn);
        GameReport report(engine);
        engine.scenes().LoadBuildList();
        EXPECT_TRUE(engine.scenes().LoadSceneNow(island));
        Autoplayer player(1);
        const int frames = seconds * 60;
        for (int f = 0; f < frames; ++f) {
            player.BeforeFrame(engine);
            engine.Step(1.0f / 60.0f);
            report.AfterFrame();
            if (drawn) engine.ui().LayoutForPaint();
            if (f % 30 == 0)
                for (ParticleSystem* p : engine.FindObjectsOfType<ParticleSystem>())
                    run.particlesSeen += static_cast<size_t>(p->particleCount());
        }
        report.Finish();
        run.report = ReportText(report.Figures(), &player);
        run.taps = player.taps;
    }
    fs::remove_all(dir);
    return run;
}

TEST(PresentationTest, HeadlessAndDrawnPlayTheSameGame) {
    struct Case {
        const char* island;
        int seconds;
    };
    const Case cases[] = {{"GameScene", 900}, {"MarketScene", 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.island);
        const Played drawn = Play(c.island, c.seconds, true);
        const Played headless = Play(c.island, c.seconds, false);
        EXPECT_GT(drawn.taps, 10) << "the player tapped the interface and the island";
        EXPECT_EQ(headless.taps, drawn.taps);
        EXPECT_EQ(headless.report, drawn.report);
        EXPECT_GT(drawn.particlesSeen, 0u) << "coin bursts flew where they are drawn";
        EXPECT_EQ(headless.particlesSeen, 0u) << "and were left out headless";
    }
}

}  // namespace
}  // namespace isle
