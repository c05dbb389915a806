/*
 * Runs particle systems on a real engine and checks their counts, ages, motion and random streams
 * after a known number of 1/60 s frames. Most tests build a system through the fixture's Make,
 * which starts it with its burst, and then read the live particles. Frame counts are chosen to
 * fall clearly before or after a lifetime or cycle end, so rounding in the summed time cannot
 * change a result.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/base/Random.h"
#include "platform/render/ParticleSystem.h"

namespace isle {
namespace {

class ParticleSystemTest : public ::testing::Test {
  protected:
    // Returns a system that is already playing. Fields changed afterwards, such as speed or seed,
    // affect what is emitted later, not the burst already out.
    ParticleSystem& Make(int burst, float lifetime, float duration, bool loop = false) {
        GameObject& o = engine.CreateObject("Fx");
        o.SetActive(false);  // set the fields before the enable call plays it
        auto& ps = o.AddComponent<ParticleSystem>();
        ps.burstCount = burst;
        ps.startLifetime = lifetime;
        ps.duration = duration;
        ps.loop = loop;
        o.SetActive(true);
        return ps;
    }
    Engine engine;
};

TEST_F(ParticleSystemTest, ABurstLivesItsLifetimeThenTheSystemStops) {
    ParticleSystem& ps = Make(12, 0.5f, 0.5f);
    EXPECT_EQ(ps.particleCount(), 12) << "plays on enable with its burst";
    EXPECT_TRUE(ps.isPlaying());
    engine.RunFrames(29);  // 0.483 s
    EXPECT_EQ(ps.particleCount(), 12);
    EXPECT_NEAR(ps.particles()[0].age, 29 / 60.0f, 1e-4f);
    engine.RunFrames(2);  // crossing 0.5 s
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, LoopingCyclesBurstAgainAndReuseTheirStorage) {
    // The lifetime is longer than the cycle, so two bursts overlap for a short while: at 0.267 s
    // the first five, due to die at 0.3 s, are joined by five from the cycle begun at 0.25 s.
    ParticleSystem& ps = Make(5, 0.3f, 0.25f, /*loop=*/true);
    ps.Play();  // already emitting: no second burst
    EXPECT_EQ(ps.particleCount(), 5);
    engine.RunFrames(16);  // 0.267 s: the second cycle's burst is out, the first still lives
    EXPECT_EQ(ps.particleCount(), 10);
    // One second of warm-up lets the storage reach its largest size before its address is
    // recorded.
    engine.RunFrames(60);
    const auto* storage = ps.particles().data();
    size_t capacity = ps.particles().capacity();
    engine.RunFrames(120);
    EXPECT_EQ(ps.particles().data(), storage) << "steady state allocates nothing";
    EXPECT_EQ(ps.particles().capacity(), capacity);
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_GT(ps.particleCount(), 0) << "particles out live on";
    engine.RunFrames(20);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, MotionFollowsSpeedAndGravityOnScaledTime) {
    // With no burst, the three particles from Emit are the ones measured, and five seconds of life
    // outlast the test.
    ParticleSystem& ps = Make(0, 5, 5);
    ps.startSpeed = 0;
    ps.gravityModifier = 1;
    ps.Emit(3);
    engine.RunFrames(1);
    EXPECT_NEAR(ps.particles()[0].velocity.y, -9.81f / 60, 1e-5f);
    Vector3 at = ps.particles()[0].position;
    Time::SetTimeScale(0);
    engine.RunFrames(10);
    EXPECT_EQ(ps.particles()[0].position, at) << "a paused game freezes scaled particles";
    ps.unscaledTime = true;
    engine.RunFrames(1);
    EXPECT_LT(ps.particles()[0].position.y, at.y);
}

TEST_F(ParticleSystemTest, RandomnessIsRepeatableAndLeavesTheGameSequenceAlone) {
    // The same seed is used twice, once without and once with a burst before the draw; equal
    // values show that the burst took nothing from the game's generator.
    Random::InitState(7);
    float expected = Random::value();
    Random::InitState(7);
    ParticleSystem& a = Make(8, 1, 1);
    float drawn = Random::value();
    EXPECT_EQ(drawn, expected) << "the burst drew from its own stream";

    // A fixed seed repeats its pattern at every Play, on every system.
    ParticleSystem& b = Make(8, 1, 1);
    for (ParticleSystem* ps : {&a, &b}) {
        ps->randomSeed = 99;
        // Clearing matters: Play does nothing while a system is emitting, and leftover particles
        // would add to the eight counted below.
        ps->Stop(true);
        ps->Play();
    }
    ASSERT_EQ(a.particleCount(), 8);
    ASSERT_EQ(b.particleCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(a.particles()[i].velocity, b.particles()[i].velocity) << i;
        EXPECT_NEAR(a.particles()[i].velocity.magnitude(), 5, 1e-4f) << "start speed";
    }
    EXPECT_NE(a.particles()[0].velocity, a.particles()[1].velocity);
}

TEST_F(ParticleSystemTest, EmissionStopsAtMaxParticlesAndDisablingClears) {
    ParticleSystem& ps = Make(0, 1, 1);
    ps.maxParticles = 20;
    ps.Emit(15);
    // Only five of these fifteen fit under the limit of 20; the rest are dropped.
    ps.Emit(15);
    EXPECT_EQ(ps.particleCount(), 20);
    ps.gameObject().SetActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

}  // namespace
}  // namespace isle
