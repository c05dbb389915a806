// The staged crowds of the V1_1 and V1_5 marketing scenes, played through their keys headless on
// fixed frames: every customer a director stages must end where its walk was meant to end, on
// the ground. A customer placed where no surface joined to the ground is finds itself on the
// boats' water lane a unit below, its spot is cut to that lane's edge, and the footage loses its
// grid or its ring.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "Scripts/devtools/CreativeControl_V1_1.h"
#include "Scripts/devtools/CreativeControl_V1_5.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/OrderBubble.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/InputScript.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/scenes/SceneManager.h"

namespace isle {
namespace {

// A marketing scene on an in-memory store and the engine's default seed, its keys scripted
// from the start, stepped on fixed 1/60 s frames.
struct Staged {
    LogCapture log;
    Engine engine;
    InputScript script;

    Staged(const std::string& scene, const std::string& keys) {
        std::string error;
        auto parsed = InputScript::Parse(keys, "", error);
        EXPECT_TRUE(parsed) << error;
        if (parsed) script = *parsed;
        EXPECT_TRUE(engine.scenes().LoadSceneNow(scene, &error)) << error;
    }
    // Steps until `done` holds or the game clock reaches `seconds`.
    void StepUntil(float seconds, const std::function<bool()>& done = {}) {
        while (engine.time().time < seconds && !(done && done())) {
            script.Feed(engine.input(), engine.time().time, engine.input().screenSize.y);
            engine.Step(1.0f / 60);
        }
    }
    template <class T>
    T& Director() {
        T* d = engine.FindObjectOfType<T>(true);
        EXPECT_NE(d, nullptr);
        return *d;
    }
    std::string Errors() const {
        std::string out;
        for (const auto& line : log.lines())
            if (line.level == LogLevel::Error) out += line.text + "\n";
        return out;
    }
};

float Flat(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

std::string Show(Vector3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
    return text;
}

// A staged customer that finished its walk on the ground: at ground height (the water lane is
// a unit lower) and wearing the bubble its director gives it on arrival.
void ExpectArrivedOnGround(const CustomerControl& customer) {
    EXPECT_NEAR(customer.transform().position().y, 0, 0.05f)
        << "stands at " << Show(customer.transform().position());
    EXPECT_NE(customer.GetComponentInChildren<OrderBubble>(true), nullptr) << "no bubble";
}

// A customer sent to `spot` from afar: sent there itself, not to the edge of another surface,
// and standing there within `slack`.
void ExpectStandsAt(const CustomerControl& customer, Vector3 spot, float slack) {
    ASSERT_NE(customer.agent.get(), nullptr);
    EXPECT_LT(Flat(customer.agent->destination(), spot), 0.05f)
        << "sent to " << Show(customer.agent->destination()) << " for " << Show(spot);
    EXPECT_LT(Flat(customer.transform().position(), spot), slack)
        << "stands at " << Show(customer.transform().position()) << " for " << Show(spot);
    ExpectArrivedOnGround(customer);
}

TEST(MarketingCrowds, TheTwelveCustomersOfV1_1FormTheirGridEachWithItsBubble) {
    // Key 2: one customer every half second from out on the water at (0, 0, 15) to the grid,
    // rows of five from the anchor; the last bubble shows at about 12.2 s.
    Staged run("CreativeControl_V1_1", "2@0.5");
    run.StepUntil(16);
    auto& d = run.Director<CreativeControl_V1_1>();
    ASSERT_EQ(d.AddedCustomers.size(), 12u);
    const Vector3 anchor = d.startTransform->transform().position();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("customer " + std::to_string(i + 1));
        ASSERT_TRUE(d.AddedCustomers[i]);
        const CustomerControl& customer = *d.AddedCustomers[i];
        ExpectStandsAt(customer, anchor + Vector3{(i % 5) * d.posGapX, 0, (i / 5) * d.posGapZ},
                       customer.agent->stoppingDistance + 0.05f);
    }
    EXPECT_EQ(run.Errors(), "");
}

TEST(MarketingCrowds, TheLineAndBothRingsOfV1_5StandWhereTheyWereSent) {
    // The line walks up from the start; key 3 rings the stall, and pressed again once the first
    // ring is out, rings it wider.
    Staged run("CreativeControl_V1_5", "3@5,3@11");
    auto& d = run.Director<CreativeControl_V1_5>();
    const float firstRadius = d.spawnRadius;
    const auto line = static_cast<size_t>(d.numOfCustomer);
    const Vector3 head = d.startTransform->transform().position();
    auto place = [&](size_t i) { return head - Vector3{0, 0, static_cast<float>(i) * d.posGapZ}; };

    // The last place of the line starts 15 units behind its place, past the south shore.
    run.StepUntil(5, [&] { return d.AddedCustomers.size() == line; });
    ASSERT_EQ(d.AddedCustomers.size(), line);
    const Vector3 start = d.AddedCustomers.back()->transform().position();
    EXPECT_NEAR(start.z, place(line - 1).z - 15, 0.1f) << "starts at " << Show(start);

    run.StepUntil(20);
    const auto boats = static_cast<size_t>(d.numberOfBoats);
    ASSERT_EQ(d.AddedCustomers.size(), line + 2 * boats);
    // The boats draw their angles from the engine's random numbers (seed 1): two drawn close
    // together meet at their ends and shove each other, by up to a figure's radius beside its
    // stopping distance; so do the first boats and the line.
    const NavMeshAgent& any = *d.AddedCustomers.front()->agent;
    const float shove = any.radius + any.stoppingDistance;
    for (size_t i = 0; i < line; ++i) {
        SCOPED_TRACE("place " + std::to_string(i + 1) + " of the line");
        ExpectStandsAt(*d.AddedCustomers[i], place(i), shove);
    }
    // Each boat starts on the ring's radius facing the centre and walks 4 units in; the radius
    // grows by one every nine boats and goes on growing in the second ring.
    float radius = firstRadius;
    for (size_t ring = 0; ring < 2; ++ring) {
        for (size_t i = 0, counter = 0; i < boats; ++i) {
            SCOPED_TRACE("boat " + std::to_string(i + 1) + " of ring " + std::to_string(ring + 1));
            const CustomerControl& boat = *d.AddedCustomers[line + ring * boats + i];
            const Vector3 at = boat.transform().position();
            EXPECT_NEAR(Flat(at, d.centerPoint), radius - 4, shove) << "stands at " << Show(at);
            ExpectArrivedOnGround(boat);
            if (++counter > 8) {
                counter = 0;
                radius += 1;
            }
        }
    }
    EXPECT_EQ(d.spawnRadius, radius);
    EXPECT_EQ(run.Errors(), "");
}

}  // namespace
}  // namespace isle
