#include "platform/routines/FixedSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace isle {
namespace {

// Every screen's pace adds up to the same steps at the same real times.
TEST(FixedSteps, AnyShownPaceMakesTheSameStepsAsTheSecondsGoBy) {
    const struct {
        double shown;
        int framesPerSecond;
    } paces[] = {{1.0 / 30, 30}, {1.0 / 60, 60}, {1.0 / 120, 120}, {1.0 / 144, 144}};
    for (const auto& p : paces) {
        FixedSteps steps;
        int total = 0, most = 0;
        for (int second = 1; second <= 120; ++second) {
            for (int f = 0; f < p.framesPerSecond; ++f) {
                int n = steps.Advance(p.shown);
                total += n;
                most = std::max(most, n);
            }
            ASSERT_EQ(total, 60 * second) << "shown every " << p.shown << " s";
        }
        EXPECT_EQ(most, p.framesPerSecond == 30 ? 2 : 1);
        EXPECT_LT(steps.alpha(), 1e-6);  // on a whole second, no part of a step is left
    }
}

TEST(FixedSteps, AlphaTellsWhereAShownFrameFallsBetweenSteps) {
    FixedSteps steps;
    EXPECT_EQ(steps.Advance(1.0 / 240), 0);
    EXPECT_NEAR(steps.alpha(), 0.25, 1e-6);
    EXPECT_EQ(steps.Advance(1.0 / 120), 0);
    EXPECT_NEAR(steps.alpha(), 0.75, 1e-6);
    EXPECT_EQ(steps.Advance(1.0 / 120), 1);
    EXPECT_NEAR(steps.alpha(), 0.25, 1e-6);
}

TEST(FixedSteps, AStallRunsAtMostTheBoundAndDropsTheRest) {
    FixedSteps steps(1.0 / 60, 15);
    EXPECT_EQ(steps.Advance(3.0), 15);  // three seconds in a debugger: a quarter second of game
    EXPECT_EQ(steps.alpha(), 0);
    EXPECT_EQ(steps.Advance(1.0 / 60), 1);  // and on from there, not catching up
    for (double bad : {0.0, -1.0, std::nan("")})
        EXPECT_EQ(steps.Advance(bad), 0) << bad;
    EXPECT_LT(steps.alpha(), 1e-6);
}

}  // namespace
}  // namespace isle
