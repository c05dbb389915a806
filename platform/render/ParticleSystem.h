#pragma once
// Bursts of small sprites (coins, smoke, sparkles). Playing emits `burstCount` particles at the
// start of each cycle of `duration` seconds (every cycle while `loop`), plus `rateOverTime` per
// second; each particle flies from the emitter in a cone around `direction`, falls with
// `gravityModifier` and dies after its lifetime. Simulated in Update on scaled time (real time
// with `unscaledTime`), in world space: particles stay where they were emitted if the emitter
// moves. The drawer reads particles(); their storage is reused, so a steady stream allocates
// nothing per frame. With the engine's presentation off the emission cycles run as ever but no
// particle is made (a one-shot then stops playing when its emission ends).
//
// Randomness is deterministic yet leaves the game's random sequence alone: each system draws
// from a stream of its own (through Random's mapping), seeded from `randomSeed`, or when that is
// 0 from the engine's seed, the frame and the emitter's position at Play.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Random.h"
#include "platform/render/AnimationCurve.h"
#include "platform/render/Renderer.h"

namespace isle {

class ParticleSystem : public Renderer {
  public:
    struct Particle {
        Vector3 position;  // world units
        Vector3 velocity;  // world units per second
        float age = 0;     // seconds lived
        float lifetime = 1;
        float startSize = 0.3f;
        float size = 0.3f;  // world units, this frame
        Color startColor;
        Color color;         // this frame, `startColor` with alpha over lifetime and the tint
        float rotation = 0;  // degrees about the view axis
    };

    int burstCount = 10;      // particles at the start of each cycle
    float duration = 1;       // seconds per cycle
    float rateOverTime = 0;   // extra particles per second while emitting
    float startLifetime = 1;  // seconds
    float lifetimeVariation =
        0;                 // 0..1: lifetime drawn in [startLifetime × (1 − v), startLifetime]
    float startSpeed = 5;  // world units per second
    float speedVariation = 0;  // 0..1: speed drawn in [startSpeed × (1 − v), startSpeed]
    float startSize = 0.3f;    // world units
    float sizeVariation = 0;   // 0..1, as above
    Color startColor = Color::white();
    float startRotationRange = 0;       // degrees: rotation drawn in [−range, range]
    std::string sprite;                 // art of each particle; empty: a soft dot
    float gravityModifier = 0;          // multiple of 9.81 units/s² pulling down world y
    Vector3 direction = Vector3::up();  // emission axis in the emitter's local space
    float spreadAngle = 25;             // degrees from the axis, 0..180 (180: every direction)
    float shapeRadius = 0;              // particles start within this distance of the emitter
    bool loop = false;
    bool playOnAwake = true;  // Play each time the component becomes enabled
    bool unscaledTime = false;
    int maxParticles = 1000;  // emission beyond this is dropped
    uint32_t randomSeed = 0;  // 0: seeded at each Play, as above
    AnimationCurve sizeOverLifetime =
        AnimationCurve::Constant(0, 1, 1);  // × startSize, by age/lifetime
    AnimationCurve alphaOverLifetime = AnimationCurve::Constant(0, 1, 1);  // × start alpha

    // Starts emitting with a cycle's burst; does nothing while already emitting.
    void Play();
    // Ends emission; particles already out live on unless `clear`.
    void Stop(bool clear = false);
    void Clear();  // removes every live particle
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    // Emitting, or a one-shot whose particles still live.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float cycleTime() const { return elapsed_; }  // seconds into the current cycle

    RendererKind kind() const override { return RendererKind::Particles; }
    Bounds bounds() const override;  // around the live particles, or the emitter when none

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Seed();
    void EmitNow(int count);
    void Simulate(float dt);

    std::vector<Particle> particles_;
    Random::State stream_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    float elapsed_ = 0;
    float rateCarry_ = 0;  // fraction of a particle owed by rateOverTime
    uint32_t plays_ = 0;
};

}  // namespace isle
