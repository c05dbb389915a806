// The designers' chart drawn from hand-made figures: each island's band has a scale of its own
// with ticks up to its richest moment, bands carry the islands' titles, and names from scenes
// cannot break the picture's markup.

#include "app/BalanceChart.h"

#include <gtest/gtest.h>

#include <string>

namespace isle {
namespace {

constexpr long kMinute = 3600;  // frames

RunFigures TwoIslands() {
    RunFigures run;
    run.frames = 60 * kMinute;
    IslandFigures cove;
    cove.scene = "GameScene";
    cove.title = "Coconut Cove";
    cove.leftFrame = 20 * kMinute;
    cove.purchases.push_back({5 * kMinute, Purchase::Kind::Station, "Coconut <&> \"Fish\"", 10});
    cove.purchases.push_back({20 * kMinute, Purchase::Kind::NextIsland, "next island", 1800});
    IslandFigures market;
    market.scene = "MarketScene";
    market.title = "Market Harbour";
    market.enteredFrame = 20 * kMinute;
    run.islands = {cove, market};
    // Saw-teeth on two scales a hundredfold apart: 1 800 coins at most, then 240 000.
    for (long f = 0; f <= run.frames; f += 600) {
        bool first = f < 20 * kMinute;
        int64_t top = first ? 1800 : 240000;
        run.samples.push_back({f, top * (f % (4 * kMinute)) / (4 * kMinute), 0.5f, first ? 0 : 1});
    }
    return run;
}

TEST(BalanceChart, EachIslandHasItsOwnScaleTitleAndSafeMarkup) {
    const std::string svg = BalanceChartSvg(TwoIslands());
    ASSERT_EQ(svg.rfind("<svg", 0), 0u);
    ASSERT_NE(svg.find("</svg>"), std::string::npos);
    for (const char* text :
         {">1 Coconut Cove<", ">2 Market Harbour<", ">2k<", ">1.5k<", ">300k<", ">100k<",
          ">global upgrades<", "Coconut &lt;&amp;&gt; &quot;Fish&quot;"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    EXPECT_EQ(svg.find("Coconut <&>"), std::string::npos) << "a name from a scene is escaped";
    EXPECT_EQ(svg.find(">400k<"), std::string::npos) << "no tick far above the island's best";
}

TEST(BalanceChart, NoIslandsStillMakesAPicture) {
    RunFigures run;  // a run that never reached an island: frames and samples only
    run.frames = 600;
    run.samples.push_back({0, 0, 0, -1});
    const std::string svg = BalanceChartSvg(run);
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
}

}  // namespace
}  // namespace isle
