// The islands' ambient life: the wandering cow, the fish shadows, the floating body, the
// spinner, the random props and the trailing follower.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Scripts/presentation/AmbientRandom.h"
#include "Scripts/presentation/Buoyancy.h"
#include "Scripts/presentation/CameraFollow.h"
#include "Scripts/presentation/CowMovement.h"
#include "Scripts/presentation/FishAnimationControl.h"
#include "Scripts/presentation/RandomPlacing.h"
#include "platform/base/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animation.h"
#include "platform/render/Animator.h"
#include "tests/kit/TestKit.h"

namespace isle {
namespace {

using kit::Near;
using kit::RunUntil;

// Which of the cow's three booleans are on, as "S", "W", "I" letters.
std::string Phase(const Animator& a) {
    // The std::string around the first operand makes the + signs join text; without it two plain
    // char pointers would be added. Two booleans on at once give two letters and none gives an
    // empty string, so a caller can test for exactly one by the length.
    return std::string(a.GetBool("StandIdle") ? "S" : "") + (a.GetBool("Walk") ? "W" : "") +
           (a.GetBool("Idle") ? "I" : "");
}

// A cow standing at (3, 0, −2), away from the origin, so a target measured from the origin instead
// of from the start would show. The engine's object holds the components and these are plain
// pointers into it, so the Engine must outlive the Cow.
struct Cow {
    explicit Cow(Engine& engine, float radius, float speed = 2) {
        GameObject& go = engine.CreateObject("Cow");
        go.transform().SetPosition({3, 0, -2});
        animator = &go.AddComponent<Animator>();
        movement = &go.AddComponent<CowMovement>();
        movement->animator = animator;
        movement->walkAreaRadius = radius;
        movement->walkSpeed = speed;
        transform = &go.transform();
    }
    Animator* animator;
    CowMovement* movement;
    Transform* transform;
};

TEST(CowMovementTest, ACowWithRadiusZeroStandsThenIdlesWithoutMoving) {
    Engine engine;
    Cow cow(engine, 0);
    std::string phases;  // one letter group per change
    // Seven seconds at 60 frames each: stand 0–1, idle 1–3, stand 3–4, idle 4–6, stand 6–7, which
    // gives the five letters expected below. A W would appear if even one frame ended in the walk.
    for (int i = 0; i < 60 * 7; ++i) {
        engine.RunFrames(1);
        std::string p = Phase(*cow.animator);
        EXPECT_EQ(p.size(), 1u) << "exactly one boolean at frame " << i;
        // A letter is added only when it differs from the last one, so a phase lasting many frames
        // counts once. The empty() test comes first because back() needs a non-empty string.
        if (phases.empty() || phases.back() != p.back()) phases += p;
        EXPECT_EQ(cow.transform->position(), (Vector3{3, 0, -2}));
    }
    // Stand 1 s, straight through the walk (already there), idle 2 s, and again.
    EXPECT_EQ(phases, "SISIS");
    EXPECT_EQ(cow.movement->targetPosition, (Vector3{3, 0, -2}));
}

TEST(CowMovementTest, WalksToTargetsInsideItsSquareAroundTheStartAndFacesTheWay) {
    // Seeds the generator the scenery draws from, so the targets repeat from run to run.
    AmbientRandom::InitState(7);
    // At 40 units a second one frame covers about 0.67 units, far more than the 0.1 allowed at
    // arrival below, so a step that is not held at the target would jump over it.
    for (float speed : {2.0f, 40.0f}) {  // a very fast cow lands on its target too
        Engine engine;
        Cow cow(engine, 2, speed);
        for (int trip = 0; trip < 3; ++trip) {
            ASSERT_TRUE(RunUntil(
                engine, [&] { return cow.animator->GetBool("Walk"); }, 6000));
            // Read only once the walk is on, when the target of this trip has been chosen.
            const Vector3 target = cow.movement->targetPosition;
            // The bounds stay centred on the start for each trip, not on where the last one ended:
            // x from 1 to 5 and z from −4 to 0. The cow therefore cannot drift away over many
            // trips.
            EXPECT_LE(std::fabs(target.x - 3), 2.0f);
            EXPECT_LE(std::fabs(target.z + 2), 2.0f);
            EXPECT_EQ(target.y, 0);
            const Vector3 from = cow.transform->position();
            ASSERT_TRUE(RunUntil(
                engine, [&] { return cow.animator->GetBool("Idle"); }, 600))
                << "speed " << speed << " trip " << trip;
            EXPECT_LE(Vector3::Distance(cow.transform->position(), target), 0.1f);
            // Over a very short trip the direction says little, so the heading is checked only
            // beyond 0.2 units. A dot product above 0.99 means within about 8 degrees.
            if (Vector3::Distance(target, from) > 0.2f) {
                EXPECT_GT(Vector3::Dot(cow.movement->targetRotation * Vector3::forward(),
                                       (target - from).normalized()),
                          0.99f)
                    << "heads the way it walks";
            }
        }
    }
}

// The upper bound is exclusive: maxNum 4 plays clips 1 to 3. With maxNum 1 that range would be
// empty, and clip 1 plays all the same.
TEST(FishAnimationControlTest, PlaysOnlyTheClipsOneToMaxNumMinusOne) {
    struct Case {
        int maxNum;
        std::set<std::string> clips;
    };
    const Case cases[] = {{4, {"Swim1", "Swim2", "Swim3"}}, {1, {"Swim1"}}};
    for (const Case& c : cases) {
        Engine engine;
        GameObject& school = engine.CreateObject("Fish");
        auto& animation = school.AddComponent<Animation>();
        // All four clips exist in both cases, so one outside the expected set could be played and
        // would be seen.
        for (int n = 1; n <= 4; ++n)
            animation.AddClip({"Swim" + std::to_string(n), WrapMode::Loop, 5, {}});
        auto& fish = school.AddComponent<FishAnimationControl>();
        // Switched off while its fields are filled in, so that it is enabled with the clips, the
        // name and the bound in place.
        fish.SetEnabled(false);
        fish._animation = &animation;
        fish.aniName = "Swim";
        fish.maxNum = c.maxNum;
        fish.SetEnabled(true);

        std::set<std::string> seen;
        // Ten minutes of game time, looked at once a second. The sets must be equal, so each
        // expected clip has to turn up as well as no other.
        for (int second = 0; second < 600; ++second) {
            engine.RunFrames(60);
            for (const auto& s : animation.states())
                if (s.enabled) seen.insert(s.name);
        }
        EXPECT_EQ(seen, c.clips) << c.maxNum;
        EXPECT_TRUE(fish.moveCoro);
    }
}

TEST(FishAnimationControlTest, SwitchingTheFarmOnAndOff) {
    Engine engine;
    GameObject& school = engine.CreateObject("Fish");
    auto& animation = school.AddComponent<Animation>();
    animation.AddClip({"Swim1", WrapMode::Loop, 5, {}});
    auto& fish = school.AddComponent<FishAnimationControl>();
    fish._animation = &animation;
    fish.aniName = "Swim";
    // With the exclusive bound this leaves Swim1, the one clip added above.
    fish.maxNum = 2;
    engine.RunFrames(1);
    ASSERT_TRUE(fish.moveCoro);

    fish.SetFarmActive(false, true);  // only records the flag
    EXPECT_FALSE(fish.isActive);
    EXPECT_TRUE(engine.routines().IsRunning(fish.moveCoro));
    EXPECT_TRUE(animation.enabled());

    // The flag is already false from the call before, yet this call must still stop the routine
    // and the animation: an unchanged flag is no reason to return early.
    fish.SetFarmActive(false, false);
    EXPECT_FALSE(animation.enabled());
    EXPECT_FALSE(engine.routines().IsRunning(fish.moveCoro));

    fish.SetFarmActive(true, false);
    EXPECT_TRUE(animation.enabled());
    EXPECT_TRUE(engine.routines().IsRunning(fish.moveCoro));

    // Still fish on the first frame unless started by hand.
    GameObject& still = engine.CreateObject("Still");
    auto& quiet = still.AddComponent<FishAnimationControl>();
    quiet.isActive = false;
    engine.RunFrames(1);
    EXPECT_FALSE(quiet.moveCoro);
    // The clips are handed over only now; through its first frame the still fish had none.
    quiet._animation = &animation;
    quiet.aniName = "Swim";
    quiet.CreativeStartSwimming();
    EXPECT_TRUE(quiet.moveCoro);
}

TEST(AmbientRandomTest, SceneryLeavesTheGamesRandomSourceAlone) {
    // Whether the scenery runs must not change what the service loop draws.
    Engine engine;
    Random::InitState(3);
    // Taken after the seeding and before any scenery exists, so a single draw by the cow or the
    // props would change the state compared at the end.
    const Random::State before = Random::state();
    Cow cow(engine, 3);
    GameObject& props = engine.CreateObject("Props");
    props.AddComponent<RandomPlacing>().withRotation = true;
    engine.RunSeconds(10);
    // Guards the check below from passing merely because nothing ran.
    EXPECT_NE(cow.transform->position(), (Vector3{3, 0, -2})) << "the cow drew its targets";
    EXPECT_EQ(Random::state(), before);
}

TEST(RandomPlacingTest, ScalesWithTwoDecimalsRoundingHalvesToEvenAndTurnsAboutTheVertical) {
    struct Case {
        float bound;
        float scale;
    };
    // 0.125 is 12.5 hundredths and goes to the even 12, where rounding halves up would give 0.13;
    // 0.375 is 37.5 and goes to the even 38.
    for (const Case& c : {Case{0.125f, 0.12f}, Case{0.375f, 0.38f}, Case{1.005f, 1.0f}}) {
        Engine engine;
        GameObject& shell = engine.CreateObject("Shell");
        shell.SetActive(false);
        auto& placing = shell.AddComponent<RandomPlacing>();
        // Equal bounds leave nothing to chance, so the scale can be compared exactly.
        placing.minScale = placing.maxScale = c.bound;
        shell.SetActive(true);
        EXPECT_EQ(shell.transform().localScale, (Vector3{c.scale, c.scale, c.scale})) << c.bound;
        const Vector3 e = shell.transform().localEulerAngles();
        EXPECT_NEAR(e.x, 0, 1e-3f);
        EXPECT_NEAR(e.z, 0, 1e-3f);
        EXPECT_NEAR(e.y, std::round(e.y), 1e-2f) << "whole degrees";
    }
}

TEST(BuoyancyTest, PushesUpOnlyBelowTheWaterLine) {
    Engine engine;
    GameObject& buoy = engine.CreateObject("Buoy");
    auto& body = buoy.AddComponent<Rigidbody>();
    // Without gravity the push is the only force in the sum read below.
    body.useGravity = false;
    auto& floating = buoy.AddComponent<Buoyancy>();
    floating.rig = &body;
    floating.buoyancy_force = 20;
    buoy.transform().SetPosition({0, -0.5f, 0});
    buoy.transform().SetLocalEulerAngles({0, 0, 90});  // its own up points along −x
    // Called by hand with no frame run, so the force is still there to be read. The push follows
    // the body's own up, (0, 1, 0) turned 90 degrees to (−1, 0, 0), times 20; the depth of 0.5
    // does not scale it.
    floating.Update();
    EXPECT_TRUE(Near(body.accumulatedForce(), {-20, 0, 0}));
    buoy.transform().SetLocalEulerAngles({0, 0, 0});

    // Under gravity and the push it bobs about the water line and stays near it.
    body.useGravity = true;
    body.velocity = {};
    // The highest starts at −1, under the body's −0.5, so only a real rise can carry it above
    // zero.
    float lowest = 0, highest = -1;
    for (int i = 0; i < 600; ++i) {
        engine.RunFrames(1);
        lowest = std::min(lowest, buoy.transform().position().y);
        highest = std::max(highest, buoy.transform().position().y);
    }
    EXPECT_GT(highest, 0) << "it rises through the water line";
    EXPECT_GT(lowest, -2);
    EXPECT_LT(highest, 2);
}

TEST(CameraFollowTest, MovesAShareOfTheWayEachFrame) {
    struct Case {
        float smoothSpeed;
        float after1;  // x after one frame, the target having jumped by 10
    };
    // The share is held between 0 and 1: 3 moves the whole 10 units and not 30, −1 moves none, and
    // 0.5 moves half, to 5.
    for (const Case& c : {Case{1, 10}, Case{3, 10}, Case{0.5f, 5}, Case{0, 0}, Case{-1, 0}}) {
        Engine engine;
        GameObject& target = engine.CreateObject("Boat");
        GameObject& cam = engine.CreateObject("Camera");
        cam.transform().SetPosition({0, 5, -10});
        auto& follow = cam.AddComponent<CameraFollow>();
        follow.target = &target;
        follow.smoothSpeed = c.smoothSpeed;
        // This frame records the offset while the target is still at the origin. Moving the target
        // before it would put the jump into the offset, and the camera would have nothing to catch
        // up.
        engine.RunFrames(1);
        EXPECT_EQ(follow.offset, (Vector3{0, 5, -10}));
        target.transform().SetPosition({10, 0, 0});
        engine.RunFrames(1);
        EXPECT_NEAR(cam.transform().position().x, c.after1, 1e-4f) << c.smoothSpeed;
        EXPECT_NEAR(cam.transform().position().y, 5, 1e-4f);
    }
}

}  // namespace
}  // namespace isle
