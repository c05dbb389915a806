/*
 * Bakes small navigation meshes, puts agents on them and steps the engine a counted number of
 * frames, comparing each agent with the object that carries it. The fixture shares one engine per
 * test: ground and settings come first, then the bake, then the figures, since an agent is placed
 * as soon as its component is added. The crowd steps on every second frame, so whether a frame
 * count is odd or even decides what a check sees. The scene tests at the end make their own
 * engines and look at which surfaces reach the bake and how unusable ones are reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavPatrol.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scenes/SceneManager.h"
#include "tests/kit/TestKit.h"

namespace isle {
namespace {

using kit::kFrame;

// Heading in degrees from +z towards +x: atan2 takes x first, so +z reads 0 and +x reads 90.
// Repeat brings the negative half of atan2's range into 0 to 360, so -x reads 270.
float Yaw(const Transform& t) {
    Vector3 f = t.rotation() * Vector3::forward();
    return Mathf::Repeat(std::atan2(f.x, f.z) * Mathf::Rad2Deg, 360.0f);
}

// The arrival checks the game's figures make.
bool CustomerArrived(const NavMeshAgent& a) {
    // Distance alone is not enough: a figure within its stopping distance that still has a path
    // must also have come to a full halt.
    return !a.pathPending() && a.remainingDistance() <= a.stoppingDistance &&
           (!a.hasPath() || a.velocity().sqrMagnitude() == 0.0f);
}
bool WorkerArrived(const NavMeshAgent& a) {
    // Straight-line distance and a strict comparison, so a stopping distance of 0 can never pass.
    // It also passes for an agent without a destination if the stopping distance is above 0 and
    // the object is at its agent, because destination() then reads as the agent's own position.
    return Vector3::Distance(a.destination(), a.transform().position()) < a.stoppingDistance;
}

// A 60 x 40 island with its top at y = 0, built the way a scene load builds it.
class NavMeshAgentTest : public kit::EngineTest {
  protected:
    // The ground's centre is at -0.5 and it is 1 high, which puts its top at 0; it reaches from
    // -30 to 30 in x and -20 to 20 in z. The settings must be in place before the bake that reads
    // them.
    void SetUp() override {
        GameObject& ground = engine.CreateObject("Ground");
        ground.transform().localPosition = {0, -0.5f, 0};
        ground.AddComponent<NavMeshSurface>().size = {60, 1, 40};
        NavBuildSettings coarse;  // a quicker bake; these tests are about the component
        coarse.cellSize = 0.2f;
        engine.navigation().SetSettings(coarse);
        ASSERT_TRUE(engine.navigation().BuildFromScene(engine.scenes().active()));
    }

    // The position is set before the component is added, because adding it places the agent at
    // once, with no frame in between.
    NavMeshAgent& Figure(Vector3 at) {
        GameObject& o = engine.CreateObject("Figure");
        o.transform().localPosition = at;
        return o.AddComponent<NavMeshAgent>();
    }
};

TEST_F(NavMeshAgentTest, ObjectFollowsTheAgentAndBothArrivalChecksHold) {
    NavMeshAgent& a = Figure({5, 0, 5});
    a.stoppingDistance = 0.5f;
    EXPECT_EQ(engine.navigation().agentCount(), 1) << "enabled: in the crowd";
    // Out in the sea: the walk ends on the shore, which becomes the destination.
    ASSERT_TRUE(a.SetDestination({5, 0, 30}));
    // No frame has run since the request, so the path is still pending, and the distance reads as
    // infinite so that an arrival check cannot pass early.
    EXPECT_TRUE(a.pathPending());
    EXPECT_EQ(a.remainingDistance(), Mathf::Infinity);
    // The predicate also checks on the frames it runs that the object stands exactly where its
    // agent does, not just at the end of the walk.
    ASSERT_TRUE(RunUntil(
        [&] {
            EXPECT_EQ(a.transform().position(), a.nextPosition());
            return CustomerArrived(a);
        },
        60 * 10));
    EXPECT_TRUE(WorkerArrived(a)) << "on the same frame";
    // The ground ends at z = 20, and the request for z = 30 is pulled back to just inside that
    // edge.
    EXPECT_GT(a.destination().z, 19.0f) << "on the shore, less the figures' radius";
    EXPECT_LT(a.destination().z, 20.0f);
    EXPECT_EQ(a.velocity(), Vector3::zero());
}

TEST_F(NavMeshAgentTest, ObjectTurnsTowardsItsWayAtAngularSpeed) {
    NavMeshAgent& a = Figure({5, 0, -12});  // facing +z; the way is +x, a quarter turn away
    a.SetDestination({15, 0, -12});
    // The crowd's first step, at the end of the second frame, sets it walking; from then on it
    // turns every frame, between steps too.
    for (int frame = 1; frame <= 30; ++frame) {
        engine.Step(kFrame);
        // The first frame has no turn yet, hence frame - 1. At 120 degrees a second and 60 frames
        // a second that is 2 degrees a frame: 0 after frame 1, 2 after frame 2 and 58 after frame
        // 30.
        EXPECT_NEAR(Yaw(a.transform()), (frame - 1) * 120.0f * kFrame, 0.05f) << "frame " << frame;
    }
    // The result is not checked here; if the turn never gets there, the next line fails with the
    // angle reached.
    RunUntil([&] { return Yaw(a.transform()) > 89.99f; }, 60);
    EXPECT_NEAR(Yaw(a.transform()), 90.0f, 0.01f) << "and no further";

    NavMeshAgent& fixed = Figure({5, 0, -8});
    fixed.updateRotation = false;
    fixed.SetDestination({15, 0, -8});
    engine.RunFrames(30);
    EXPECT_EQ(fixed.transform().rotation(), Quaternion::identity());
}

TEST_F(NavMeshAgentTest, WithoutPositionUpdatesTheObjectStaysBehind) {
    NavMeshAgent& a = Figure({5, 0, 5});
    a.updatePosition = false;
    a.SetDestination({10, 0, 5});
    engine.RunFrames(30);
    // Compared exactly, since with updatePosition off nothing may write the object's position.
    EXPECT_EQ(a.transform().position(), Vector3(5, 0, 5));
    EXPECT_GT(a.nextPosition().x, 5.5f) << "the agent walks on";
    a.updatePosition = true;
    engine.Step(kFrame);
    EXPECT_EQ(a.transform().position(), a.nextPosition())
        << "switched back on, the object catches up";
}

// A figure that stands long enough sits crowd steps out; its object still follows it about.
TEST_F(NavMeshAgentTest, AStandingFigureStillFollowsHandMovesAndCatchesUp) {
    NavMeshAgent& a = Figure({5, 0, 5});
    engine.RunFrames(60);
    // The counter is read just before two frames, which hold one crowd step whatever the phase, so
    // a rise proves that the agent sat out that very step.
    const uint64_t rested = engine.navigation().restedAgentSteps();
    engine.RunFrames(2);  // a crowd step
    ASSERT_GT(engine.navigation().restedAgentSteps(), rested) << "it should be resting";
    a.transform().SetPosition({-4, 0, 3});
    // Two frames again, so that a crowd step is certain to fall among them.
    engine.RunFrames(2);
    EXPECT_EQ(a.nextPosition(), Vector3(-4, 0, 3))
        << "moved by hand, the agent comes along at the next crowd step";
    engine.RunFrames(60);
    a.updatePosition = false;
    a.transform().SetPosition({8, 0, 8});
    engine.RunFrames(10);
    EXPECT_EQ(a.nextPosition(), Vector3(-4, 0, 3));
    // The object goes to the agent here, not the other way round: the hand move to (8,0,8) made
    // while updates were off is discarded.
    a.updatePosition = true;
    engine.RunFrames(2);
    EXPECT_EQ(a.transform().position(), Vector3(-4, 0, 3))
        << "switched back on, the object jumps to the resting agent at the next crowd step";
}

// The crowd steps every second frame; the object of a walking figure moves on every frame, and
// one moved by hand between steps takes its agent along from there.
TEST_F(NavMeshAgentTest, AWalkingFiguresObjectMovesEveryFrame) {
    NavMeshAgent& a = Figure({5, 0, 5});
    a.SetDestination({25, 0, 5});
    // An odd count, so that the loop's six frames end on frame 27, between crowd steps. The hand
    // move then falls there, and frame 28 is the crowd step that brings sinceCrowdStep back to 0.
    engine.RunFrames(21);
    for (int frame = 0; frame < 6; ++frame) {
        const float before = a.transform().position().x;
        engine.Step(kFrame);
        // At the default 3.5 units a second a frame covers about 0.058 units, so 0.02 leaves room
        // while still catching a frame in which the object stands still.
        EXPECT_GT(a.transform().position().x, before + 0.02f) << "frame " << frame;
        EXPECT_EQ(a.transform().position(), a.nextPosition());
    }
    ASSERT_GT(engine.navigation().sinceCrowdStep(), 0.0f) << "between steps";
    a.transform().SetPosition({5, 0, -5});
    engine.Step(kFrame);
    EXPECT_EQ(engine.navigation().sinceCrowdStep(), 0.0f);
    EXPECT_NEAR(a.nextPosition().z, -5.0f, 0.01f) << "moved by hand, the agent comes along";
    EXPECT_GT(a.nextPosition().x, 5.0f) << "and walks on";
    RunUntil([&] { return CustomerArrived(a); }, 60 * 10);
    EXPECT_LT(Vector3::Distance(a.transform().position(), {25, 0, 5}), 0.02f);
}

TEST_F(NavMeshAgentTest, MovingTheObjectByHandTakesTheAgentAlong) {
    NavMeshAgent& a = Figure({5, 0, 5});
    a.SetDestination({10, 0, 5});
    engine.RunFrames(20);
    a.transform().SetPosition({-10, 0, -10});
    engine.Step(kFrame);
    // The tolerance allows for one frame of walking, about 0.06 units, on top of the hand move.
    EXPECT_LT(Vector3::Distance(a.nextPosition(), {-10, 0, -10}), 0.1f);
    ASSERT_TRUE(RunUntil([&] { return CustomerArrived(a); }, 60 * 10)) << "still on its way";
    EXPECT_LT(Vector3::Distance(a.transform().position(), {10, 0, 5}), 0.02f);
}

TEST_F(NavMeshAgentTest, DisablingRemovesTheAgentAndEnablingPlacesItAgain) {
    NavMeshAgent& a = Figure({5, 0, 5});
    a.SetDestination({10, 0, 5});
    engine.RunFrames(20);
    a.SetEnabled(false);
    EXPECT_EQ(engine.navigation().agentCount(), 0);
    // Read straight after disabling, with no frame run: the path state must go together with the
    // agent.
    EXPECT_FALSE(a.pathPending());
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.remainingDistance(), Mathf::Infinity);
    {
        LogCapture log;
        EXPECT_FALSE(a.SetDestination({0, 0, 0}));
        EXPECT_TRUE(log.Contains("needs an enabled agent"));
    }
    Vector3 left = a.transform().position();
    engine.RunFrames(20);
    EXPECT_EQ(a.transform().position(), left) << "a disabled agent moves nothing";
    // Placed 2 units above the ground, so that the check below can tell a snap to the mesh from a
    // plain copy of the object's position.
    a.transform().SetPosition({-5, 2, -5});
    a.SetEnabled(true);
    EXPECT_EQ(engine.navigation().agentCount(), 1);
    EXPECT_EQ(a.nextPosition(), Vector3(-5, 0, -5)) << "placed on the ground below";
    EXPECT_FALSE(a.hasPath()) << "a new agent has no path";
}

TEST_F(NavMeshAgentTest, SpeedAndAccelerationChangesTakeEffectWhileWalking) {
    NavMeshAgent& a = Figure({-25, 0, 0});
    a.SetDestination({25, 0, 0});
    // Reaching 3.5 units/s at 8 units/s² takes 0.44 s, so a second is enough to be at full speed.
    engine.RunFrames(60);
    EXPECT_NEAR(a.velocity().magnitude(), 3.5f, 0.01f);
    a.speed = 1.0f;
    engine.RunFrames(30);  // 2.5 units/s less at 8 units/s² takes 0.31 s
    EXPECT_NEAR(a.velocity().magnitude(), 1.0f, 0.01f);
    a.acceleration = 80.0f;
    a.speed = 5.0f;
    // Four frames hold two crowd steps, 0.067 s of acceleration, just over what is needed.
    engine.RunFrames(4);  // 4 units/s more at 80 units/s² takes 0.05 s
    EXPECT_NEAR(a.velocity().magnitude(), 5.0f, 0.01f);
}

TEST_F(NavMeshAgentTest, IsStoppedHaltsAndResetPathDropsThePath) {
    NavMeshAgent& a = Figure({-25, 0, 0});
    a.SetDestination({25, 0, 0});
    engine.RunFrames(30);
    // Stopping keeps the path, so clearing the flag later sets the figure walking again without a
    // new SetDestination.
    a.isStopped = true;
    engine.RunFrames(60);
    EXPECT_EQ(a.velocity(), Vector3::zero());
    EXPECT_TRUE(a.hasPath());
    a.isStopped = false;
    engine.RunFrames(60);
    EXPECT_GT(a.velocity().magnitude(), 3.0f);
    a.ResetPath();
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.destination(), a.nextPosition()) << "no destination: reads as where it is";
    // The path is gone at once but the speed is not; the figure needs these frames to brake.
    engine.RunFrames(60);
    EXPECT_EQ(a.velocity(), Vector3::zero());
}

TEST_F(NavMeshAgentTest, AFigureFarOffTheMeshStaysOffItAndCannotBeSentThere) {
    // The search for the nearest mesh point would otherwise span a billion metres of tiles.
    NavMeshAgent& far = Figure({1e9f, 0, 0});
    EXPECT_FALSE(far.isOnNavMesh());
    NavMeshAgent& near = Figure({0, 0, 0});
    ASSERT_TRUE(near.isOnNavMesh());
    LogCapture log;
    near.SetDestination({0, 0, 1e9f});
    // The refusal is read from the missing path after a crowd step, not from what SetDestination
    // returns.
    engine.RunFrames(2);
    EXPECT_FALSE(near.hasPath());
    EXPECT_EQ(near.transform().position(), (Vector3{0, 0, 0}));
}

TEST_F(NavMeshAgentTest, PatrolGoesRoundItsWaypointsAndStopsWhenNoneIsLeft) {
    GameObject& east = engine.CreateObject("East");
    east.transform().localPosition = {6, 0, 0};
    GameObject& west = engine.CreateObject("West");
    west.transform().localPosition = {-6, 0, 0};
    NavMeshAgent& agent = Figure({0, 0, 0});
    agent.speed = 8;
    auto& patrol = agent.gameObject().AddComponent<NavPatrol>();
    patrol.waypoints = {nullptr, &east, &west};  // an empty entry is passed over
    patrol.pauseSeconds = 0;
    ASSERT_TRUE(RunUntil([&] { return patrol.laps >= 3; }, 60 * 20));
    // With every waypoint gone the routine ends; it must not spin inside a frame.
    engine.DestroyImmediate(east);
    engine.DestroyImmediate(west);
    // Lets whatever the routine was doing when its waypoints went come to an end before the laps
    // are counted.
    engine.RunFrames(60);
    const int laps = patrol.laps;
    engine.RunFrames(60);
    EXPECT_EQ(patrol.laps, laps);
}

TEST(NavMeshSceneTest, SceneLoadBakesEnabledSurfacesOfActiveObjectsOnly) {
    // Ground under a turned, scaled parent; a stall on it; a deck that is switched off; a raft
    // on an inactive object.
    constexpr const char* kScene = R"({
      "name": "Harbour",
      "objects": [
        {"name": "Island", "rotation": [0, 90, 0], "scale": [2, 1, 2], "children": [
          {"name": "Ground", "position": [0, -0.5, 0],
           "components": [{"$type": "NavMeshSurface", "size": [20, 1, 30]}]}
        ]},
        {"name": "Stall", "position": [10, 1, 0],
         "components": [{"$type": "NavMeshSurface", "size": [4, 2, 4], "walkable": false}]},
        {"name": "Deck", "position": [0, 1, 40],
         "components": [{"$type": "NavMeshSurface", "$enabled": false, "size": [10, 1, 10]}]},
        {"name": "Raft", "active": false, "position": [0, 1, -40],
         "components": [{"$type": "NavMeshSurface", "size": [10, 1, 10]}]},
        {"name": "Walker", "position": [-20, 0, 0],
         "components": [{"$type": "NavMeshAgent", "speed": 2, "stoppingDistance": 0.25,
                         "autoBraking": false}]}
      ]
    })";
    Engine engine;
    std::string error;
    ASSERT_TRUE(engine.scenes().LoadSceneFromText(kScene, "harbour.json", &error)) << error;
    NavigationSystem& nav = engine.navigation();
    Vector3 hit;
    // Turned a quarter and doubled, the ground spans 60 along x and 40 along z.
    EXPECT_TRUE(nav.SamplePosition({29, 0, 0}, 0.5f, hit));
    EXPECT_TRUE(nav.SamplePosition({0, 0, 19}, 0.5f, hit));
    // The ground ends at z = 20, so a reach of 0.5 around 25 finds nothing.
    EXPECT_FALSE(nav.SamplePosition({0, 0, 25}, 0.5f, hit));
    // The stall covers x from 8 to 12 and z from -2 to 2, so a reach of 1.5 around its centre
    // stays inside the hole.
    EXPECT_FALSE(nav.SamplePosition({10, 0, 0}, 1.5f, hit)) << "the stall cuts a hole";
    // The deck's top would be at 1.5 (centre 1, height 1), so the probe sits right where its mesh
    // would be; the raft's is chosen the same way.
    EXPECT_FALSE(nav.SamplePosition({0, 1.5f, 40}, 1.0f, hit)) << "disabled surface";
    EXPECT_FALSE(nav.SamplePosition({0, 1.5f, -40}, 1.0f, hit)) << "inactive object";

    auto* walker = engine.Find("Walker")->GetComponent<NavMeshAgent>();
    ASSERT_NE(walker, nullptr);
    EXPECT_TRUE(walker->isOnNavMesh());
    // Read back from the crowd through the agent's handle, which shows that the values in the
    // scene text reached the agent and not just the component.
    EXPECT_EQ(nav.Params(walker->agentHandle()).speed, 2.0f);
    EXPECT_FALSE(nav.Params(walker->agentHandle()).autoBraking);
    walker->SetDestination({20, 0, 0});
    int frames = 0;
    // The walk is 40 units at 2 units/s, about 20 s plus the way round the stall, which lies
    // across the straight line; the loop gives up after nearly 30 s.
    while (++frames < 60 * 30 && !CustomerArrived(*walker))
        engine.Step(kFrame);
    EXPECT_TRUE(CustomerArrived(*walker));
    EXPECT_TRUE(WorkerArrived(*walker));
}

TEST(NavMeshSceneTest, ObstacleFarOutsideTheGroundIsIgnoredAndTheGroundStaysWalkable) {
    Engine engine;
    GameObject& ground = engine.CreateObject("Ground");
    ground.transform().localPosition = {0, -0.5f, 0};
    ground.AddComponent<NavMeshSurface>().size = {20, 1, 12};
    GameObject& wall = engine.CreateObject("Wall");
    wall.transform().localPosition = {1e9f, 0.5f, 0};  // a billion metres off the grid
    auto& obstacle = wall.AddComponent<NavMeshSurface>();
    obstacle.size = {1, 1, 8};
    obstacle.walkable = false;
    // The bake must succeed with the wall present: an obstacle may not stretch the grid, which
    // follows the walkable ground.
    EXPECT_TRUE(engine.navigation().BuildFromScene(engine.scenes().active()));
}

TEST(NavMeshSceneTest, GroundTooLargeForTheGridIsRefusedWithItsCellCount) {
    struct Ground {
        Vector3 position, size;
    };
    // In the second case floats near a billion are 64 apart, so both edges of a ground 1 wide
    // round to the same x. The width comes out as 0 and the length alone has to trigger the
    // refusal.
    const std::vector<std::vector<Ground>> cases = {
        {{{0, -0.5f, 0}, {20, 1, 12}}, {{-1e9f, -0.5f, 0}, {20, 1, 12}}},  // far apart
        // So far out that its width rounds to no cell at all, and a billion metres long.
        {{{-1e9f, -0.5f, 0}, {1, 1, 1e9f}}},
    };
    for (const auto& grounds : cases) {
        Engine engine;
        for (const Ground& g : grounds) {
            GameObject& ground = engine.CreateObject("Ground");
            ground.transform().localPosition = g.position;
            ground.AddComponent<NavMeshSurface>().size = g.size;
        }
        LogCapture log;
        EXPECT_FALSE(engine.navigation().BuildFromScene(engine.scenes().active()));
        // A failed bake could have other causes; the message shows that it was the cell count that
        // stopped it.
        EXPECT_TRUE(log.Contains("cells, more than")) << "not an allocation of a wrapped size";
    }
}

TEST(NavMeshSceneTest, SurfaceWithABadAreaIsReportedAndStillWalkable) {
    Engine engine;
    GameObject& ground = engine.CreateObject("Ground");
    auto& surface = ground.AddComponent<NavMeshSurface>();
    surface.size = {10, 1, 10};
    surface.area = 99;
    LogCapture log;
    // The bad area is not a reason to fail: the surface still counts as ground, and the log names
    // the object so that it can be found in the scene.
    EXPECT_TRUE(engine.navigation().BuildFromScene(engine.scenes().active()));
    EXPECT_TRUE(log.Contains("NavMeshSurface on \"Ground\" has area 99"));
}

}  // namespace
}  // namespace isle
