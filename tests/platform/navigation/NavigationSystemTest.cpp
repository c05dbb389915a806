#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "platform/base/Log.h"
#include "platform/navigation/NavigationSystem.h"

namespace isle {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// An island of 60 x 40 units with its top at y = 0, and a wall of 1 x 20 units across the
// middle that the straight line from (-10, 0, 0) to (10, 0, 0) runs into.
NavBox Ground() {
    return NavBox::Yawed({0, -0.5f, 0}, {30, 0.5f, 20}, 0);
}
NavBox Wall() {
    return NavBox::Yawed({0, 1, 0}, {0.5f, 1, 10}, 0);
}

class NavigationTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { bake = NavMeshBuilder::Bake({Ground()}, {Wall()}); }
    void SetUp() override { ASSERT_TRUE(nav.Install(bake)); }

    static bool Arrived(const NavigationSystem& n, NavAgentHandle a) {
        return !n.PathPending(a) && n.RemainingDistance(a) <= n.Params(a).stoppingDistance;
    }
    // Steps until every agent has arrived; the number of steps, or -1 past `maxSteps`.
    int RunUntilArrived(std::vector<NavAgentHandle> agents, int maxSteps,
                        const std::function<void()>& eachStep = {}) {
        for (int step = 1; step <= maxSteps; ++step) {
            nav.Update(kDt);
            if (eachStep) eachStep();
            if (std::all_of(agents.begin(), agents.end(),
                            [&](NavAgentHandle a) { return Arrived(nav, a); }))
                return step;
        }
        return -1;
    }

    static inline NavMeshBakeResult bake;  // baked once for the suite
    NavigationSystem nav;
};

TEST(NavMeshBakeTest, TopsKeepTheirHeightAndObstaclesCutHoles) {
    NavigationSystem nav;
    // A raised deck, a pier turned by 45 degrees, and a stall standing on the ground.
    std::vector<NavBox> walkable{Ground(), NavBox::Yawed({10, 0.15f, 10}, {3, 0.15f, 3}, 0),
                                 NavBox::Yawed({-20, 0.1f, -10}, {6, 0.1f, 0.6f}, 45)};
    std::vector<NavBox> obstacles{NavBox::Yawed({-10, 0.5f, 10}, {2, 0.5f, 2}, 0)};
    ASSERT_TRUE(nav.Build(walkable, obstacles));
    Vector3 hit;
    struct Case {
        Vector3 probe;
        float expectedY;
    } cases[] = {{{5, 1, -5}, 0.0f}, {{10, 1, 10}, 0.3f}, {{-18, 1, -12}, 0.2f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(nav.SamplePosition(c.probe, 2, hit));
        EXPECT_NEAR(hit.y, c.expectedY, 1e-3f) << c.probe.x << ", " << c.probe.z;
        EXPECT_NEAR(hit.x, c.probe.x, 1e-3f);
    }
    // Inside the stall there is no ground: the nearest point is outside it, a radius away.
    ASSERT_TRUE(nav.SamplePosition({-10, 0, 10}, 4, hit));
    EXPECT_GE(std::max(std::fabs(hit.x + 10), std::fabs(hit.z - 10)), 2.0f + 0.25f);
    // The stall's roof is not walkable either.
    EXPECT_FALSE(nav.SamplePosition({-10, 1.0f, 10}, 0.3f, hit));
}

TEST(NavMeshBakeTest, BadGeometryIsRefusedWithAMessage) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    NavBox badArea = Ground();
    badArea.area = 0;
    NavBuildSettings tooFine;
    tooFine.cellSize = 0.001f;
    struct Case {
        std::vector<NavBox> walkable;
        NavBuildSettings settings;
        const char* message;
    } cases[] = {
        {{}, {}, "no walkable surfaces"},
        {{NavBox::Yawed({nan, 0, 0}, {1, 1, 1}, 0)}, {}, "non-finite"},
        {{badArea}, {}, "outside [1, 63]"},
        {{Ground()}, tooFine, "larger cellSize"},
    };
    for (const Case& c : cases) {
        NavigationSystem nav;
        LogCapture log;
        EXPECT_FALSE(nav.Build(c.walkable, {}, c.settings));
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_FALSE(nav.hasMesh());
    }
}

TEST_F(NavigationTest, AgentWalksAroundTheWallToItsDestination) {
    NavAgentHandle a = nav.AddAgent({-10, 0, 0});
    ASSERT_TRUE(nav.SetDestination(a, {10, 0, 0}));
    float widest = 0, walked = 0;
    Vector3 last = nav.Position(a);
    int steps = RunUntilArrived({a}, 60 * 20, [&] {
        Vector3 p = nav.Position(a);
        EXPECT_FALSE(std::fabs(p.x) < 0.5f && std::fabs(p.z) < 10) << "inside the wall";
        widest = std::max(widest, std::fabs(p.z));
        walked += Vector3::Distance(p, last);
        last = p;
    });
    ASSERT_GT(steps, 0) << "never arrived";
    EXPECT_GT(widest, 10.0f) << "went round the end of the wall";
    EXPECT_NEAR(Vector3::Distance(nav.Position(a), {10, 0, 0}), 0.0f, 0.01f);
    // The way round is about 2 x hypot(10, 10.5); walking it at 3.5 takes about 8.3 s.
    EXPECT_NEAR(walked, 29.0f, 1.0f);
    EXPECT_LT(steps, 60 * 10);
}

// pathPending, remainingDistance and hasPath through one walk, for a few stopping setups.
TEST_F(NavigationTest, PathStateReadsAsPendingThenWalkingThenArrived) {
    struct Case {
        float stoppingDistance;
        bool autoBraking;
    } cases[] = {{0.0f, true}, {0.5f, true}, {2.0f, true}, {0.0f, false}, {0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "stopping " << c.stoppingDistance << " braking " << c.autoBraking);
        NavAgentParams params;
        params.stoppingDistance = c.stoppingDistance;
        params.autoBraking = c.autoBraking;
        NavAgentHandle a = nav.AddAgent({5, 0, -12}, params);
        const Vector3 goal{15, 0, -12};
        ASSERT_TRUE(nav.SetDestination(a, goal));
        EXPECT_TRUE(nav.PathPending(a));
        EXPECT_FALSE(nav.HasPath(a));
        EXPECT_EQ(nav.RemainingDistance(a), Mathf::Infinity);

        nav.Update(NavigationSystem::kCrowdStep);
        ASSERT_FALSE(nav.PathPending(a)) << "an open-ground path is planned in one crowd step";
        EXPECT_TRUE(nav.HasPath(a));
        EXPECT_NEAR(nav.RemainingDistance(a), 10.0f, 0.05f);

        float previous = nav.RemainingDistance(a), fastestNearEnd = 0, farthestBack = 0;
        int steps = RunUntilArrived({a}, 60 * 10, [&] {
            float left = nav.RemainingDistance(a);
            farthestBack = std::max(farthestBack, left - previous);
            previous = left;
            if (nav.PathState(a) == NavPathState::Following && left < c.stoppingDistance + 0.1f)
                fastestNearEnd = std::max(fastestNearEnd, nav.Velocity(a).magnitude());
        });
        ASSERT_GT(steps, 0) << "never arrived";
        EXPECT_LE(farthestBack, 1e-4f) << "the remaining distance only shrinks (no orbiting)";
        // Ten units at 3.5 units/s plus a braking of speed / (2 x acceleration) seconds.
        EXPECT_LT(steps * kDt, 10.0f / 3.5f + 3.5f / 8.0f + 0.5f);
        if (c.autoBraking) {
            EXPECT_LT(fastestNearEnd, 2.0f) << "braked before the end";
        }

        EXPECT_EQ(nav.PathState(a), NavPathState::Arrived);
        EXPECT_FALSE(nav.HasPath(a));
        EXPECT_EQ(nav.Velocity(a), Vector3::zero()) << "stopped dead";
        float distance = Vector3::Distance(nav.Position(a), goal);
        if (c.stoppingDistance > 0)
            EXPECT_LT(distance, c.stoppingDistance) << "strictly inside the stopping distance";
        else
            EXPECT_LT(distance, 0.02f);
        EXPECT_GT(distance, c.stoppingDistance - 0.1f)
            << "stopped where the stopping distance says";

        // It stays put and stays arrived.
        Vector3 at = nav.Position(a);
        for (int i = 0; i < 30; ++i)
            nav.Update(kDt);
        EXPECT_EQ(nav.Position(a), at);
        EXPECT_TRUE(Arrived(nav, a));
        nav.RemoveAgent(a);
    }
}

TEST_F(NavigationTest, DestinationOffTheMeshIsClampedToTheNearestReachablePoint) {
    // A second island 10 units east of this one, with water in between.
    ASSERT_TRUE(nav.Build({Ground(), NavBox::Yawed({45, -0.5f, 0}, {5, 0.5f, 5}, 0)}, {}));
    struct Case {
        const char* what;
        Vector3 target;
        Vector3 expected;  // within the mesh's margin (agent radius 0.3) of the shore
    } cases[] = {
        {"in the sea to the north", {5, 0, 35}, {5, 0, 19.7f}},
        {"high in the air", {-5, 30, 5}, {-5, 0, 5}},
        {"on the other island", {45, 0, 0}, {29.7f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavAgentHandle a = nav.AddAgent({20, 0, 5});
        ASSERT_TRUE(nav.SetDestination(a, c.target));
        ASSERT_GT(RunUntilArrived({a}, 60 * 20), 0) << "never arrived";
        EXPECT_LT(Vector3::Distance(nav.Position(a), c.expected), 0.15f);
        EXPECT_LT(Vector3::Distance(nav.Destination(a), c.expected), 0.15f)
            << "the destination reads as the point actually reached";
        nav.RemoveAgent(a);
    }
}

TEST_F(NavigationTest, AskingForTheSameDestinationEveryFrameStillArrives) {
    NavAgentHandle a = nav.AddAgent({-10, 0, 0});
    EXPECT_GT(RunUntilArrived({a}, 60 * 15, [&] { nav.SetDestination(a, {10, 0, 0}); }), 0);
}

TEST_F(NavigationTest, LongFramesWalkTheSameWay) {
    // A hitch or a fast time scale hands the crowd a long frame; it is split into short steps.
    struct Case {
        float dt;
        int frames;
    } cases[] = {{kDt, 60 * 10}, {0.2f, 50}, {0.5f, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frames of " << c.dt << " s");
        NavAgentHandle a = nav.AddAgent({-10, 0, 0});
        nav.SetDestination(a, {10, 0, 0});
        float seconds = 0;
        for (int i = 0; i < c.frames && nav.PathState(a) != NavPathState::Arrived; ++i) {
            nav.Update(c.dt);
            seconds += c.dt;
        }
        EXPECT_EQ(nav.PathState(a), NavPathState::Arrived);
        EXPECT_LT(Vector3::Distance(nav.Position(a), {10, 0, 0}), 0.02f);
        EXPECT_NEAR(seconds, 8.9f, 0.6f) << "the time the walk takes at 1/60 s frames";
        nav.RemoveAgent(a);
    }
}

TEST_F(NavigationTest, ResetPathBrakesToAHaltWhereTheAgentIs) {
    NavAgentHandle a = nav.AddAgent({5, 0, -12});
    nav.SetDestination(a, {25, 0, -12});
    for (int i = 0; i < 60; ++i)
        nav.Update(kDt);
    ASSERT_NEAR(nav.Velocity(a).magnitude(), 3.5f, 0.01f);
    Vector3 at = nav.Position(a);
    nav.ResetPath(a);
    EXPECT_FALSE(nav.PathPending(a));
    EXPECT_FALSE(nav.HasPath(a));
    EXPECT_EQ(nav.RemainingDistance(a), Mathf::Infinity);
    // Braking from 3.5 at 8 units/s² takes 0.44 s over 0.77 units.
    for (int i = 0; i < 30; ++i)
        nav.Update(kDt);
    EXPECT_EQ(nav.Velocity(a), Vector3::zero());
    Vector3 stopped = nav.Position(a);
    EXPECT_LT(Vector3::Distance(stopped, at), 0.9f);
    for (int i = 0; i < 60; ++i)
        nav.Update(kDt);
    EXPECT_EQ(nav.Position(a), stopped);
}

TEST_F(NavigationTest, StoppedAgentHaltsAndWalksOnWhenReleased) {
    NavAgentHandle a = nav.AddAgent({5, 0, -12});
    nav.SetDestination(a, {15, 0, -12});
    for (int i = 0; i < 30; ++i)
        nav.Update(kDt);
    nav.SetStopped(a, true);
    for (int i = 0; i < 60; ++i)
        nav.Update(kDt);
    EXPECT_EQ(nav.Velocity(a), Vector3::zero());
    EXPECT_TRUE(nav.HasPath(a)) << "the path is kept";
    nav.SetStopped(a, false);
    EXPECT_GT(RunUntilArrived({a}, 60 * 5), 0);
}

TEST_F(NavigationTest, AgentsCrossingEachOthersPathsAllArrive) {
    // Two rows of four swap sides through each other.
    std::vector<NavAgentHandle> agents;
    std::vector<Vector3> goals;
    for (int i = 0; i < 4; ++i) {
        float z = -16.0f + 1.5f * i;
        agents.push_back(nav.AddAgent({5, 0, z}));
        goals.push_back({20, 0, z + 1.0f});
        agents.push_back(nav.AddAgent({20, 0, z + 1.0f}));
        goals.push_back({5, 0, z});
    }
    for (size_t i = 0; i < agents.size(); ++i)
        ASSERT_TRUE(nav.SetDestination(agents[i], goals[i]));
    ASSERT_GT(RunUntilArrived(agents, 60 * 15), 0) << "someone got stuck";
    for (size_t i = 0; i < agents.size(); ++i)
        EXPECT_LT(Vector3::Distance(nav.Position(agents[i]), goals[i]), 1.1f) << "agent " << i;
}

TEST_F(NavigationTest, AgentsSentToTheSameSpotAllSettle) {
    NavAgentParams params;
    params.stoppingDistance = 0.5f;
    std::vector<NavAgentHandle> agents;
    for (int i = 0; i < 3; ++i)
        agents.push_back(nav.AddAgent({5, 0, -15.0f + 2 * i}, params));
    for (NavAgentHandle a : agents)
        nav.SetDestination(a, {15, 0, -13});
    ASSERT_GT(RunUntilArrived(agents, 60 * 10), 0) << "someone circles the spot for ever";
}

TEST_F(NavigationTest, HandlesOfRemovedAgentsReadAsInvalid) {
    NavAgentHandle a = nav.AddAgent({5, 0, 5});
    nav.RemoveAgent(a);
    NavAgentHandle b = nav.AddAgent({6, 0, 5});
    EXPECT_EQ(b.index, a.index) << "the slot is reused";
    EXPECT_FALSE(nav.IsValid(a));
    EXPECT_FALSE(nav.SetDestination(a, {10, 0, 5}));
    EXPECT_EQ(nav.RemainingDistance(a), Mathf::Infinity);
    nav.RemoveAgent(a);  // stale: leaves b alone
    EXPECT_TRUE(nav.IsValid(b));
    EXPECT_EQ(nav.agentCount(), 1);
    EXPECT_FALSE(nav.IsValid(NavAgentHandle{}));
}

TEST_F(NavigationTest, ZeroTimeMovesNothing) {
    NavAgentHandle a = nav.AddAgent({5, 0, 5});
    nav.SetDestination(a, {10, 0, 5});
    nav.Update(0.0f);
    EXPECT_TRUE(nav.PathPending(a));
    EXPECT_EQ(nav.Position(a), Vector3(5, 0, 5));
}

TEST_F(NavigationTest, WarpMovesAtOnceAndDropsThePath) {
    NavAgentHandle a = nav.AddAgent({5, 0, 5});
    nav.SetDestination(a, {10, 0, 5});
    for (int i = 0; i < 10; ++i)
        nav.Update(kDt);
    ASSERT_TRUE(nav.Warp(a, {-20, 3, -5}));
    EXPECT_EQ(nav.Position(a), Vector3(-20, 0, -5)) << "onto the mesh below";
    EXPECT_EQ(nav.PathState(a), NavPathState::Idle);
    EXPECT_EQ(nav.Velocity(a), Vector3::zero());
}

// The crowd starts small and doubles when full. Growing in the middle of a walk, with plans
// still queued, must not move anyone differently from a crowd that had the room all along.
TEST_F(NavigationTest, TheCrowdGrowsWithItsAgentsAndEveryoneWalksAsInARoomyOne) {
    NavigationSystem small(4), roomy(64);
    ASSERT_TRUE(small.Install(bake));
    ASSERT_TRUE(roomy.Install(bake));
    EXPECT_EQ(small.crowdCapacity(), 4);
    std::vector<NavAgentHandle> inSmall, inRoomy;
    auto add = [&](int i) {
        const Vector3 from{-25.0f + 2.5f * static_cast<float>(i % 6), 0, -15.0f + 5.0f * (i / 6)};
        const Vector3 to{20.0f - 1.5f * static_cast<float>(i), 0, 12.0f - 2.0f * (i % 4)};
        for (auto [n, list] : {std::pair{&small, &inSmall}, std::pair{&roomy, &inRoomy}}) {
            list->push_back(n->AddAgent(from, {.radius = 0.4f, .stoppingDistance = 0.3f}));
            ASSERT_TRUE(n->SetDestination(list->back(), to));
        }
    };
    auto step = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            small.Update(kDt);
            roomy.Update(kDt);
            for (size_t i = 0; i < inSmall.size(); ++i) {
                ASSERT_EQ(small.Position(inSmall[i]), roomy.Position(inRoomy[i])) << "agent " << i;
                ASSERT_EQ(small.Velocity(inSmall[i]), roomy.Velocity(inRoomy[i])) << "agent " << i;
                ASSERT_EQ(small.PathState(inSmall[i]), roomy.PathState(inRoomy[i]));
            }
        }
    };
    for (int i = 0; i < 4; ++i)
        add(i);
    step(1);  // plans queued, some walking
    for (int i = 4; i < 13; ++i) {
        add(i);  // past 4 and 8: the small crowd grows with walks and plans under way
        step(3);
    }
    EXPECT_EQ(small.crowdCapacity(), 16);
    small.RemoveAgent(inSmall[2]);
    roomy.RemoveAgent(inRoomy[2]);
    inSmall.erase(inSmall.begin() + 2);
    inRoomy.erase(inRoomy.begin() + 2);
    step(60 * 8);
    EXPECT_EQ(small.agentCount(), 12);
}

// Standing agents nobody can reach sit crowd steps out, and lone straight runners walk them
// outside the crowd. Figures that queue, get bumped by passers-by, brake to a halt, are warped
// and sent on must all walk bit for bit as in a crowd that steps everyone.
TEST_F(NavigationTest, StandingAgentsSitOutStepsWithoutMovingAnyoneDifferently) {
    NavigationSystem resting, stepping;
    stepping.SetRestingStanders(false);
    ASSERT_TRUE(resting.Install(bake));
    ASSERT_TRUE(stepping.Install(bake));
    std::vector<NavAgentHandle> inResting, inStepping;
    auto add = [&](Vector3 from, Vector3 to, float stoppingDistance, bool brakes = true) {
        for (auto [n, list] :
             {std::pair{&resting, &inResting}, std::pair{&stepping, &inStepping}}) {
            list->push_back(n->AddAgent(from, {.acceleration = brakes ? 8.0f : 100.0f,
                                               .radius = 0.4f,
                                               .stoppingDistance = stoppingDistance,
                                               .autoBraking = brakes}));
            if (to != from) {
                ASSERT_TRUE(n->SetDestination(list->back(), to));
            }
        }
    };
    auto both = [&](size_t i, auto&& act) {
        act(resting, inResting[i]);
        act(stepping, inStepping[i]);
    };
    auto bits = [](Vector3 v) {
        return std::array{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                          std::bit_cast<uint32_t>(v.z)};
    };
    auto step = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            resting.Update(kDt);
            stepping.Update(kDt);
            for (size_t i = 0; i < inResting.size(); ++i) {
                NavAgentHandle r = inResting[i], s = inStepping[i];
                ASSERT_EQ(bits(resting.Position(r)), bits(stepping.Position(s))) << "agent " << i;
                ASSERT_EQ(bits(resting.Velocity(r)), bits(stepping.Velocity(s))) << "agent " << i;
                ASSERT_EQ(resting.PathState(r), stepping.PathState(s)) << "agent " << i;
                ASSERT_EQ(std::bit_cast<uint32_t>(resting.RemainingDistance(r)),
                          std::bit_cast<uint32_t>(stepping.RemainingDistance(s)));
            }
        }
    };
    // A queue of five, 1.2 apart, with a customer close beside its head.
    for (int i = 0; i < 5; ++i) {
        const float x = 6.0f + 1.2f * static_cast<float>(i);
        add({x, 0, -18}, {x, 0, -10}, 0.1f);
    }
    add({5, 0, -18}, {5.2f, 0, -9.3f}, 0.3f);
    add({20, 0, -18}, {25, 0, -5}, 0.0f);  // far off: rests alone
    add({15, 0, 10}, {15, 0, 10}, 0.0f);   // to be run into at full speed
    // Two standing 0.02 apart (they steer with the baked radius, 0.3), about to be shoved one
    // into the other.
    add({20, 0, -12}, {20, 0, -12}, 0.0f);
    add({20.62f, 0, -12}, {20.62f, 0, -12}, 0.0f);
    step(60 * 6);
    // Figures sent onto standing ones' spots walk the final stretch straight into them;
    // passers-by cut through the queue; one of the queue walks off.
    add({15.1f, 0, 16}, {15, 0, 10}, 0.0f, false);  // at full speed, no braking
    add({8.4f, 0, -3}, {8.4f, 0, -10}, 0.0f);
    add({14, 0, -12}, {19.6f, 0, -12}, 0.0f);
    add({9, 0, -16}, {9.5f, 0, -4}, 0.2f);
    add({13, 0, -4}, {7, 0, -16}, 0.2f);
    step(30);
    both(4, [](NavigationSystem& n, NavAgentHandle a) { n.SetDestination(a, {18, 0, 0}); });
    step(60 * 4);
    // One brakes to a halt mid-walk, one is warped into the queue, one is stopped and let go.
    both(13, [](NavigationSystem& n, NavAgentHandle a) { n.ResetPath(a); });
    both(6, [](NavigationSystem& n, NavAgentHandle a) { n.Warp(a, {8.4f, 0, -9.6f}); });
    both(14, [](NavigationSystem& n, NavAgentHandle a) { n.SetStopped(a, true); });
    step(60 * 2);
    both(14, [](NavigationSystem& n, NavAgentHandle a) { n.SetStopped(a, false); });
    step(60 * 4);
    EXPECT_GT(resting.restedAgentSteps(), 60u * 10) << "nobody rested: nothing was compared";
    EXPECT_GT(resting.ownAgentSteps(), 60u) << "nobody walked on their own: nothing compared";
    EXPECT_EQ(stepping.restedAgentSteps(), 0u);
    EXPECT_EQ(stepping.ownAgentSteps(), 0u);
}

// The crowd moves in fixed steps of 1/30 s of game time, whatever the frames: every second frame
// of 1/60 s, several in a longer frame (up to a cap, the rest dropped), none in a frame of no time.
TEST_F(NavigationTest, TheCrowdStepsInFixedThirtiethsOfASecondWhateverTheFrames) {
    NavigationSystem once;
    ASSERT_TRUE(once.Install(bake));
    NavAgentHandle a = nav.AddAgent({5, 0, 5}), b = once.AddAgent({5, 0, 5});
    ASSERT_TRUE(nav.SetDestination(a, {15, 0, 5}));
    ASSERT_TRUE(once.SetDestination(b, {15, 0, 5}));
    nav.Update(kDt);
    EXPECT_EQ(nav.updateCount(), 0u) << "half a step: nothing moves yet";
    EXPECT_TRUE(nav.PathPending(a));
    nav.Update(0.0f);
    EXPECT_EQ(nav.sinceCrowdStep(), kDt);
    nav.Update(kDt);
    EXPECT_EQ(nav.updateCount(), 1u) << "crossing 1/30 s here";
    once.Update(2 * kDt);
    EXPECT_EQ(once.updateCount(), 1u);
    EXPECT_EQ(nav.Position(a), once.Position(b)) << "the same step in one frame or in two";
    for (int i = 0; i < 8; ++i)
        nav.Update(kDt);
    once.Update(8 * kDt);
    EXPECT_EQ(nav.updateCount(), 5u);
    EXPECT_EQ(once.updateCount(), 5u) << "four steps in one frame";
    EXPECT_EQ(nav.Position(a), once.Position(b));
    once.Update(10.0f);
    EXPECT_EQ(once.updateCount(), 5u + NavigationSystem::kMaxCrowdSteps);
    EXPECT_EQ(once.sinceCrowdStep(), 0.0f) << "a long frame's time beyond the cap is dropped";
}

// Between crowd steps a walker's pose is carried on along its velocity, so that its figure moves
// every frame; a standing agent stays put, and so does one just put somewhere by hand.
TEST_F(NavigationTest, BetweenStepsAWalkersPoseIsCarriedOnAlongItsVelocity) {
    NavAgentHandle walker = nav.AddAgent({5, 0, 5}), still = nav.AddAgent({5, 0, -5});
    ASSERT_TRUE(nav.SetDestination(walker, {15, 0, 5}));
    for (int i = 0; i < 20; ++i)
        nav.Update(kDt);
    ASSERT_EQ(nav.sinceCrowdStep(), 0.0f) << "just after a step";
    const Vector3 stepped = nav.Position(walker), velocity = nav.Velocity(walker);
    const Vector3 standing = nav.Position(still);
    ASSERT_GT(velocity.x, 1.0f);
    nav.Update(kDt);
    EXPECT_EQ(nav.updateCount(), 10u);
    EXPECT_EQ(nav.Position(walker), stepped + velocity * nav.sinceCrowdStep());
    EXPECT_EQ(nav.Velocity(walker), velocity);
    EXPECT_EQ(nav.Position(still), standing);
    ASSERT_TRUE(nav.Move(walker, {6, 0, 0}));
    EXPECT_EQ(nav.Position(walker), Vector3(6, 0, 0));
    nav.Update(kDt);
    EXPECT_EQ(nav.updateCount(), 11u);
    EXPECT_GT(nav.Position(walker).x, 6.0f) << "and walks on from there at the next step";
}

// A figure alone with its end in plain sight walks straight at it outside the crowd (bit for bit
// as the crowd would walk it, the test above shows); figures that meet go back to the crowd's
// path following with avoidance, and everyone arrives.
TEST_F(NavigationTest, LoneWalkersGoStraightOutsideTheCrowdAndRejoinItWhenOthersComeNear) {
    NavAgentHandle lone = nav.AddAgent({-20, 0, -15});
    ASSERT_TRUE(nav.SetDestination(lone, {-5, 0, -15}));
    ASSERT_GT(RunUntilArrived({lone}, 60 * 10), 0);
    EXPECT_GT(nav.ownAgentSteps(), 60u) << "most of the way outside the crowd";
    EXPECT_GT(nav.idleCrowdSteps(), 60u) << "and the crowd had nothing to do meanwhile";
    // Head on, a little off each other's line: near each other they step aside.
    NavAgentHandle a = nav.AddAgent({-20, 0, 10}), b = nav.AddAgent({-5, 0, 10.1f});
    ASSERT_TRUE(nav.SetDestination(a, {-5, 0, 10}));
    ASSERT_TRUE(nav.SetDestination(b, {-20, 0, 10.1f}));
    float aside = 0;
    ASSERT_GT(RunUntilArrived({a, b}, 60 * 15,
                              [&] { aside = std::max(aside, std::fabs(nav.Position(a).z - 10)); }),
              0);
    EXPECT_GT(aside, 0.2f) << "avoidance and collisions kept them apart";
    EXPECT_LT(Vector3::Distance(nav.Position(a), {-5, 0, 10}), 0.02f);
    EXPECT_LT(Vector3::Distance(nav.Position(b), {-20, 0, 10.1f}), 0.02f);
}

// Lone walks take a shortcut inside a polygon (a flat one's height read from a table, a sloped
// one's looked up) and the surface walk across polygons: over a ramp, a raised deck and the
// ground, each lone walker stands bit for bit where the crowd would have walked it.
TEST(NavigationLoneWalkTest, OverSlopesAndAcrossPolygonsEveryStepIsTheCrowdsOwn) {
    const NavMeshBakeResult hills =
        NavMeshBuilder::Bake({Ground(),
                              NavBox::Yawed({12, 0.5f, 0}, {4, 0.5f, 4}, 0),
                              {{-12, 0.2f, 0}, {5, 0.5f, 4}, Quaternion::Euler(0, 0, 12)}},
                             {});
    NavigationSystem alone, crowd;
    crowd.SetRestingStanders(false);
    ASSERT_TRUE(alone.Install(hills));
    ASSERT_TRUE(crowd.Install(hills));
    const std::pair<Vector3, Vector3> walks[] = {
        {{-25, 0, 0}, {-8, 1, 0}},    // up the ramp
        {{-12, 1, 3}, {-12, 1, -3}},  // across it
        {{12, 1, -3}, {12, 1, 3}},    // on the deck
        {{0, 0, 15}, {25, 0, 15}},    // along the ground
    };
    std::vector<std::pair<NavAgentHandle, NavAgentHandle>> agents;
    for (const auto& [from, to] : walks) {
        agents.emplace_back(alone.AddAgent(from), crowd.AddAgent(from));
        ASSERT_TRUE(alone.SetDestination(agents.back().first, to));
        ASSERT_TRUE(crowd.SetDestination(agents.back().second, to));
    }
    auto bits = [](Vector3 v) {
        return std::array{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                          std::bit_cast<uint32_t>(v.z)};
    };
    for (int f = 0; f < 60 * 10; ++f) {
        alone.Update(kDt);
        crowd.Update(kDt);
        for (size_t i = 0; i < agents.size(); ++i)
            ASSERT_EQ(bits(alone.Position(agents[i].first)), bits(crowd.Position(agents[i].second)))
                << "walk " << i << ", frame " << f;
    }
    EXPECT_GT(alone.ownAgentSteps(), 4u * 60) << "the walks were not alone: nothing compared";
    EXPECT_GT(alone.Position(agents[0].first).y, 0.8f) << "the first walk went up the ramp";
}

TEST(NavigationRebuildTest, AgentsWaitForAMeshAndSurviveRebuilds) {
    NavigationSystem nav;
    NavAgentHandle a = nav.AddAgent({-20, 0, 0});
    EXPECT_FALSE(nav.IsOnNavMesh(a));
    {
        LogCapture log;
        EXPECT_FALSE(nav.SetDestination(a, {0, 0, 0}));
        EXPECT_TRUE(log.Contains("not on a navigation mesh"));
    }
    ASSERT_TRUE(nav.Build({Ground()}, {}));
    EXPECT_TRUE(nav.IsOnNavMesh(a));
    ASSERT_TRUE(nav.SetDestination(a, {10, 0, 0}));
    for (int i = 0; i < 60; ++i)
        nav.Update(kDt);
    // A wall goes up across the way: the agent is re-placed and re-plans round it.
    ASSERT_TRUE(nav.Build({Ground()}, {Wall()}));
    EXPECT_TRUE(nav.IsValid(a));
    EXPECT_TRUE(nav.PathPending(a));
    int steps = 0;
    while (++steps < 60 * 15 && nav.PathState(a) != NavPathState::Arrived)
        nav.Update(kDt);
    EXPECT_EQ(nav.PathState(a), NavPathState::Arrived);
    EXPECT_LT(Vector3::Distance(nav.Position(a), {10, 0, 0}), 0.02f);
}

}  // namespace
}  // namespace isle
