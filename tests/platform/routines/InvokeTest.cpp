// Delayed calls by name, and the clocks they and the real-time waits run on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"

namespace isle {
namespace {

class Caller : public Component {
  public:
    std::vector<std::string> log;
    std::string cancelInA;      // cancelled from inside "A"
    bool invokingBInA = false;  // IsInvoking("B") as seen from inside "A"
    bool invokingAInA = true;
    void A() {
        log.push_back("A");
        invokingBInA = IsInvoking("B");
        invokingAInA = IsInvoking("A");
        if (!cancelInA.empty()) CancelInvoke(cancelInA);
    }
    void B() { log.push_back("B"); }
    void C() { log.push_back("C"); }
};

ISLE_COMPONENT(Caller) {
    c.Method("A", &Caller::A);
    c.Method("B", &Caller::B);
    c.Method("C", &Caller::C);
}

class InvokeTest : public ::testing::Test {
  protected:
    Engine engine;
    Caller& caller = engine.CreateObject("caller").AddComponent<Caller>();
};

#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored \
    "-Wrestrict"  // GCC 12 false positive on "literal" + string (PR 105329)
#endif
TEST_F(InvokeTest, CancellingALaterCallFromInsideAnEarlierOneStopsIt) {
    struct Case {
        const char* name;
        float aDelay, bDelay;  // both due in the same pass
        bool repeatB;
    };
    const Case cases[] = {
        {"B made after A, due together", 0.1f, 0.1f, false},
        {"B made after A, due earlier in the pass", 0.1f, 0.05f, false},
        {"B repeating", 0.1f, 0.1f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        caller.log.clear();
        caller.cancelInA = "B";
        caller.Invoke("A", c.aDelay);
        if (c.repeatB)
            caller.InvokeRepeating("B", c.bDelay, 0.5f);
        else
            caller.Invoke("B", c.bDelay);
        engine.RunFrames(3);  // 0.05 s: nothing due yet
        caller.log.clear();
        caller.CancelInvoke("B");  // make B due together with A for the earlier-due case too
        if (c.repeatB)
            caller.InvokeRepeating("B", c.aDelay - 0.05f, 0.5f);
        else
            caller.Invoke("B", c.aDelay - 0.05f);
        engine.RunFrames(60);
        EXPECT_EQ(caller.log, (std::vector<std::string>{"A"}));
        EXPECT_FALSE(caller.IsInvoking("B"));
    }
}
#pragma GCC diagnostic pop

TEST_F(InvokeTest, InsideACallPendingCallsReadAsInvokingAndTheRunningOneDoesNot) {
    caller.Invoke("A", 0.1f);
    caller.Invoke("B", 0.1f);
    caller.Invoke("C", 5.0f);
    engine.RunFrames(10);
    EXPECT_EQ(caller.log, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(caller.invokingBInA);
    EXPECT_FALSE(caller.invokingAInA) << "a one-time call is done once it runs";
    EXPECT_TRUE(caller.IsInvoking("C"));
    EXPECT_TRUE(caller.IsInvoking(""));
}

TEST_F(InvokeTest, RealTimeIsNeverCutByTheFrameCap) {
    struct Case {
        const char* name;
        float frame;  // seconds of real time per frame
        int frames;
        double real;  // realtimeSinceStartup afterwards
        double scaled;
    };
    // The cap (1/3 s) holds for game time only.
    const Case cases[] = {
        {"short frames", 0.25f, 4, 1.0, 1.0},
        {"long frames", 1.0f, 3, 3.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        Caller& host = e.CreateObject("host").AddComponent<Caller>();
        bool woke = false;
        auto wait = [](bool& flag, double s) -> Routine {
            co_await RealSeconds(static_cast<float>(s));
            flag = true;
        };
        host.StartCoroutine(wait(woke, c.real - 0.01));
        for (int i = 0; i < c.frames; ++i)
            e.Step(c.frame);
        EXPECT_NEAR(Time::realtimeSinceStartup(), c.real, 1e-5);
        EXPECT_NEAR(Time::time(), c.scaled, 1e-5);
        EXPECT_TRUE(woke) << "real-time waits run on uncut real time";
    }
}

}  // namespace
}  // namespace isle
