// The pointer script of --taps and ISLE_INJECT_TAP: taps, holds and drags fed by game time, and
// the text refused by name.

#include "platform/core/InputScript.h"

#include <gtest/gtest.h>

#include <cmath>

namespace isle {
namespace {

constexpr float kHeight = 960;  // the script's top-left pixels are the input's bottom-left ones

// Feeds `script` one 1/60 s frame at a time up to `until` and returns the input as it stands.
struct Fed {
    // Both members carry over from one Until call to the next, so a later call continues the same
    // pointer history instead of replaying the script from zero.
    InputState input;
    int frame = 0;
    // Feeds the frame at `until` too; the 1e-9 absorbs rounding in the division. Until(1.0) on a
    // fresh Fed feeds frames 0 to 60 and leaves `frame` at 61. EndFrame comes before Feed, so the
    // last fed frame is left open and its press or release can still be read by the caller.
    void Until(InputScript& script, double until) {
        for (; frame / 60.0 <= until + 1e-9; ++frame) {
            input.EndFrame();
            script.Feed(input, frame / 60.0, kHeight);
        }
    }
};

TEST(InputScriptPointer, ADragPressesMovesEvenlyAndReleasesAtItsEndThenGlidesToTheNextTap) {
    std::string error;
    auto script = InputScript::Parse("", "100,800>100,200@1+1;400,500@3", error);
    ASSERT_TRUE(script) << error;
    Fed fed;
    fed.Until(*script, 1.0);
    EXPECT_TRUE(fed.input.buttonDownThisFrame());
    EXPECT_EQ(fed.input.pointer(), (Vector2{100, kHeight - 800}));
    fed.Until(*script, 1.5);
    EXPECT_TRUE(fed.input.buttonHeld());
    EXPECT_NEAR(fed.input.pointer().y, kHeight - 500, 0.01f) << "halfway up the drag";
    fed.Until(*script, 2.0);
    EXPECT_TRUE(fed.input.buttonUpThisFrame());
    EXPECT_EQ(fed.input.pointer(), (Vector2{100, kHeight - 200})) << "released at the drag's end";
    fed.Until(*script, 2.5);
    EXPECT_FALSE(fed.input.buttonHeld());
    EXPECT_NEAR(fed.input.pointer().x, 250, 0.01f) << "halfway from the drag's end to the tap";
    EXPECT_NEAR(fed.input.pointer().y, kHeight - 350, 0.01f);
    fed.Until(*script, 3.0);
    EXPECT_TRUE(fed.input.buttonDownThisFrame());
    EXPECT_EQ(fed.input.pointer(), (Vector2{400, kHeight - 500}));
}

TEST(InputScriptPointer, OneGrammarForEverySourceRefusedByTheSourcesName) {
    struct Case {
        const char* text;
        const char* says;  // empty: accepted
    };
    // The last case overlaps: its first tap is held from 1 s to 2 s, and the second would press at
    // 1.5 s.
    const Case cases[] = {
        {"270,480@1.5;300,400@3+0.8", ""},
        {"270,700>270,200@2+1", ""},
        {" 1,2 > 3,4 @ 1 ", ""},
        {"1,2>3@1", "is not X,Y@SECONDS"},
        {"1,2>@1", "is not X,Y@SECONDS"},
        {"1,2>3,4>5,6@1", "is not X,Y@SECONDS"},
        {"1,2>-3,4@1", "is not X,Y@SECONDS"},
        {"1,2>3,4@1+0", "needs a hold of more than 0 seconds"},
        {"1,2>3,4@x", "needs a time in seconds"},
        {"1,2>3,4@1+1;5,6@1.5", "starts before the one before it is released"},
    };
    for (const Case& c : cases)
        for (const char* source : {"--taps", "ISLE_INJECT_TAP"}) {
            std::string error;
            const auto taps = InputScript::ParseTaps(c.text, source, error);
            EXPECT_EQ(taps.has_value(), !*c.says) << source << " " << c.text << ": " << error;
            if (*c.says) {
                // Searching backwards from position 0 can match at the start alone, so this
                // demands that the message begins with the source's name.
                EXPECT_EQ(error.rfind(std::string(source) + ":", 0), 0u) << error;
                EXPECT_NE(error.find(c.says), std::string::npos) << error;
            }
        }
    std::string error;
    // Written out of order on purpose: the drag ends at 0.5 s, before the tap at 1 s, so once
    // sorted the two do not overlap.
    const auto taps = InputScript::ParseTaps("5,6@1;1,2>3,4@0+0.5", "--taps", error);
    ASSERT_TRUE(taps) << error;
    ASSERT_EQ(taps->size(), 2u);
    EXPECT_TRUE((*taps)[0].drag()) << "sorted by time";
    EXPECT_EQ((*taps)[0].to, (Vector2{3, 4}));
    EXPECT_FALSE((*taps)[1].drag());
    EXPECT_EQ((*taps)[1].to, (*taps)[1].point) << "a tap is released where it was pressed";
}

}  // namespace
}  // namespace isle
