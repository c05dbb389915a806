// The ambient life of the game's own islands: it is there on every island and it moves, on game
// time, without a tap.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scripts/presentation/Buoyancy.h"
#include "Scripts/presentation/CowMovement.h"
#include "Scripts/presentation/DorsalFinControl.h"
#include "Scripts/presentation/FishAnimationControl.h"
#include "Scripts/presentation/SasimiChoppingEffectScript.h"
#include "Scripts/presentation/TreeBendEffectScript.h"
#include "Scripts/presentation/UIPopUpEffect.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/base/Log.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "tests/kit/TestKit.h"

namespace isle {
namespace {

using kit::Near;

// Copies the positions in the order the engine finds the components. Two such lists are compared
// index by index, which holds only while no component of that type is added or removed between the
// calls.
template <class T>
std::vector<Vector3> Positions(Engine& engine) {
    std::vector<Vector3> out;
    for (T* c : engine.FindObjectsOfType<T>())
        out.push_back(c->transform().position());
    return out;
}

TEST(IslandLifeTest, EveryIslandHasItsAmbientLifeAndItMoves) {
    for (const char* island : {"GameScene", "MarketScene"}) {
        Engine engine;
        engine.prefs().SetInt("mainupgradeTutorial", 1);  // no tutorial pausing the game
        engine.prefs().SetInt("nextlevelTutorial", 1);
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadBuildList(&error)) << error;
        // Opened before the island loads, so the error check at the end covers the loading as well
        // as the seconds played.
        LogCapture log;
        ASSERT_TRUE(engine.scenes().LoadSceneNow(island, &error)) << error;
        engine.RunFrames(1);

        EXPECT_GE(engine.FindObjectsOfType<CowMovement>().size(), 1u) << island;
        EXPECT_GE(engine.FindObjectsOfType<FishAnimationControl>().size(), 1u) << island;
        EXPECT_GE(engine.FindObjectsOfType<DorsalFinControl>().size(), 1u) << island;
        EXPECT_GE(engine.FindObjectsOfType<Buoyancy>().size(), 2u) << island;
        EXPECT_GE(engine.FindObjectsOfType<UIPopUpEffect>(true).size(), 3u) << island;
        auto trees = engine.FindObjectsOfType<TreeBendEffectScript>();
        EXPECT_GE(trees.size(), 1u) << island;
        for (auto* tree : trees)
            EXPECT_TRUE(tree->IsBendingEnabled()) << island;

        // A sashimi station's slots chop with the knife while they produce.
        for (auto* station : engine.FindObjectsOfType<ProductionPoint>()) {
            // Other stations are passed over, and an island without a sashimi station checks
            // nothing here.
            if (station->productType != ProductType::Sashimi) continue;
            for (const auto& slot : station->getProductPoints) {
                auto* effect = slot->getEffectScript.get();
                // The cast gives null both for an effect of another type and for a slot with no
                // effect at all, so either one fails.
                EXPECT_NE(dynamic_cast<SasimiChoppingEffectScript*>(effect), nullptr) << island;
            }
        }

        // The swimming is measured on the first child of each school, not on the school's own
        // object.
        std::vector<Vector3> shadows;
        for (auto* school : engine.FindObjectsOfType<FishAnimationControl>())
            shadows.push_back(school->transform().GetChild(0).position());
        const auto fins = Positions<DorsalFinControl>(engine);
        const auto cows = Positions<CowMovement>(engine);
        // Both start beyond any height a float should reach, so the first sample replaces them.
        float lowest = 10, highest = -10;
        // A fin that had come full circle would be back near its start and seem not to have moved.
        for (int second = 0; second < 15; ++second) {  // no whole turn of a fin
            engine.RunSeconds(1);
            // One pair of extremes serves all the floats: a single one out of bounds fails the
            // outer limits, while one dipping below −0.05 is enough for the first check.
            for (Vector3 p : Positions<Buoyancy>(engine)) {
                lowest = std::min(lowest, p.y);
                highest = std::max(highest, p.y);
            }
        }
        // Steps through the shadows alongside the schools, which must come in the same order as
        // when they were recorded.
        size_t i = 0;
        for (auto* school : engine.FindObjectsOfType<FishAnimationControl>())
            EXPECT_FALSE(Near(school->transform().GetChild(0).position(), shadows[i++], 0.1f))
                << island << ": the fish swim";
        const auto finsLater = Positions<DorsalFinControl>(engine);
        for (size_t k = 0; k < fins.size(); ++k)
            EXPECT_FALSE(Near(finsLater[k], fins[k], 0.1f)) << island << ": the fin circles";
        // The cows get a smaller threshold than the fins, 0.01 against 0.1: they stand and idle
        // between walks and wander about their start, so they may be found close to where they
        // were.
        const auto cowsLater = Positions<CowMovement>(engine);
        for (size_t k = 0; k < cows.size(); ++k)
            EXPECT_FALSE(Near(cowsLater[k], cows[k], 0.01f));
        // The floats bob about the water line of their physics and stay there.
        EXPECT_LT(lowest, -0.05f) << island;
        // Together with the limit above, the lowest sample must lie between −0.6 and −0.05: the
        // floats do dip, but do not sink.
        EXPECT_GT(lowest, -0.6f) << island;
        EXPECT_LT(highest, 0.3f) << island;
        for (const auto& line : log.lines())
            EXPECT_NE(line.level, LogLevel::Error) << island << ": " << line.text;
    }
}

}  // namespace
}  // namespace isle
