/*
 * Runs a particle emitter: settings bound by name drive a cycle clock, which decides how many
 * particles are born, and each frame ages, moves and recolours those alive. Play seeds the private
 * random stream, resets the clock and fires the first burst. From then on Update simulates
 * existing particles first and emits second, so a particle born in Update is not aged until the
 * next advancing frame. Bursts, steady rate and manual Emit calls share one emission routine,
 * which applies the particle cap. Random draws happen inside a scope that swaps this system's
 * stream in and the game's state back out.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/base/Bits.h"
#include "platform/routines/Time.h"

namespace isle {

// Binds the settings and three calls by name; run-time state such as live particles, the stream
// and the cycle clock is left out.
ISLE_COMPONENT(ParticleSystem) {
    c.Base<Renderer>();
    c.Field("burstCount", &ParticleSystem::burstCount);
    c.Field("duration", &ParticleSystem::duration);
    c.Field("rateOverTime", &ParticleSystem::rateOverTime);
    c.Field("startLifetime", &ParticleSystem::startLifetime);
    c.Field("lifetimeVariation", &ParticleSystem::lifetimeVariation);
    c.Field("startSpeed", &ParticleSystem::startSpeed);
    c.Field("speedVariation", &ParticleSystem::speedVariation);
    c.Field("startSize", &ParticleSystem::startSize);
    c.Field("sizeVariation", &ParticleSystem::sizeVariation);
    c.Field("startColor", &ParticleSystem::startColor);
    c.Field("startRotationRange", &ParticleSystem::startRotationRange);
    c.Field("sprite", &ParticleSystem::sprite);
    c.Field("gravityModifier", &ParticleSystem::gravityModifier);
    c.Field("direction", &ParticleSystem::direction);
    c.Field("spreadAngle", &ParticleSystem::spreadAngle);
    c.Field("shapeRadius", &ParticleSystem::shapeRadius);
    c.Field("loop", &ParticleSystem::loop);
    c.Field("playOnAwake", &ParticleSystem::playOnAwake);
    c.Field("unscaledTime", &ParticleSystem::unscaledTime);
    c.Field("maxParticles", &ParticleSystem::maxParticles);
    c.Field("randomSeed", &ParticleSystem::randomSeed);
    c.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    c.Field("alphaOverLifetime", &ParticleSystem::alphaOverLifetime);
    c.Method("Play", &ParticleSystem::Play);
    c.Method("Clear", &ParticleSystem::Clear);
    c.Method("Emit", &ParticleSystem::Emit);
}

namespace {

constexpr float kGravity = 9.81f;
constexpr float kShortestCycle = 0.01f;  // seconds; keeps a looping zero-length cycle finite
// Live particles one system may hold whatever its maxParticles says: a scene asking for
// billions would exhaust memory rather than draw anything.
constexpr int kParticleLimit = 100000;

// Adding the constant first keeps an input of 0 from mapping to 0, which the shifts and
// multiplications alone would do.
uint64_t Mix(uint64_t x) {  // splitmix64 finaliser
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Lends the game's generator to this system's stream for the scope, then restores the game's
// own state, so particle draws use Random's mapping without moving the game's sequence.
class StreamScope {
  public:
    // Scopes on one stream must not nest: the inner would start from a stale state and the outer
    // would overwrite its progress on exit. Play therefore lets Seed's scope close before EmitNow
    // opens another.
    explicit StreamScope(Random::State& stream) : stream_(stream), saved_(Random::state()) {
        Random::SetState(stream_);
    }
    ~StreamScope() {
        stream_ = Random::state();
        Random::SetState(saved_);
    }
    StreamScope(const StreamScope&) = delete;
    StreamScope& operator=(const StreamScope&) = delete;

  private:
    Random::State& stream_;
    Random::State saved_;
};

// A unit vector within `spreadDeg` of `axis` (a unit vector), uniform over that cap.
Vector3 InCone(Vector3 axis, float spreadDeg) {
    float spread = Mathf::Clamp(spreadDeg, 0.0f, 180.0f) * Mathf::Deg2Rad;
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the sphere's
    // surface; an even angle would crowd them near the axis. A spread of 0 gives cosine 1 and
    // returns the axis itself; 180 draws from -1 to 1.
    float cosTheta = Random::Range(std::cos(spread), 1.0f);
    float phi = Random::Range(0.0f, 2.0f * Mathf::PI);
    // Rounding could leave a tiny negative here, and its square root would be NaN.
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    // The cross product vanishes for parallel vectors, so an axis within about 26 degrees of
    // vertical takes x as its helper instead of y.
    Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right();
    Vector3 u = Vector3::Cross(axis, helper).normalized();
    Vector3 v = Vector3::Cross(axis, u);
    return axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
}

// Variation only reduces: base 5 with variation 0.4 gives 3 to 5. At variation 0 nothing is drawn,
// so making it non-zero shifts every later draw of a fixed seed.
float Varied(float base, float variation) {
    float v = Mathf::Clamp01(variation);
    return v > 0 ? base * (1.0f - v * Random::value()) : base;
}

}  // namespace

void ParticleSystem::Seed() {
    uint64_t seed = randomSeed;
    if (seed == 0) {
        Vector3 p = transform().position();
        Engine* engine = Engine::currentOrNull();
        seed = Mix(engine ? engine->options().seed : 0);
        seed = Mix(seed ^ (engine ? engine->time().frameCount : 0));
        seed = Mix(seed ^ FloatBits(p.x) ^ (static_cast<uint64_t>(FloatBits(p.y)) << 32));
        // Counting plays makes two Plays in the same frame at the same place differ. A non-zero
        // randomSeed skips all this and repeats its sequence on each Play.
        seed = Mix(seed ^ FloatBits(p.z) ^ (static_cast<uint64_t>(++plays_) << 32));
    }
    StreamScope scope(stream_);
    Random::InitState(seed);
    seeded_ = true;
}

void ParticleSystem::Play() {
    // Tests emission, not playing_, so a one-shot whose last particles are still flying can be
    // restarted; those particles stay.
    if (emitting_) return;
    Seed();
    playing_ = emitting_ = true;
    elapsed_ = 0;
    rateCarry_ = 0;
    EmitNow(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // Seeds only if nothing has yet; later calls continue the stream, so repeated Emits differ.
    if (!seeded_) Seed();
    EmitNow(count);
}

void ParticleSystem::EmitNow(int count) {
    if (!Engine::presentationShown()) return;  // unseen: cycles run, nothing flies
    // With a cap of 1000 and 995 alive, a request for 10 yields 5. Lowering maxParticles
    // mid-flight can make this negative, which the check below absorbs along with negative counts.
    int room = std::clamp(maxParticles, 0, kParticleLimit) - particleCount();
    count = std::min(count, room);
    if (count <= 0) return;
    particles_.reserve(particles_.size() + static_cast<size_t>(count));

    Vector3 origin = transform().position();
    Vector3 axis = transform().TransformDirection(direction).normalized();
    // InCone needs a unit axis, so a zero direction falls back to world up.
    if (axis == Vector3::zero()) axis = Vector3::up();
    StreamScope scope(stream_);
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = shapeRadius > 0 ? origin + Random::insideUnitSphere() * shapeRadius : origin;
        p.velocity = InCone(axis, spreadAngle) * Varied(startSpeed, speedVariation);
        // The floor keeps Simulate's division of age by lifetime finite.
        p.lifetime = std::max(1e-4f, Varied(startLifetime, lifetimeVariation));
        p.startSize = p.size = Varied(startSize, sizeVariation);
        p.rotation =
            startRotationRange > 0 ? Random::Range(-startRotationRange, startRotationRange) : 0;
        p.startColor = startColor;
        p.color = {startColor.r * color.r, startColor.g * color.g, startColor.b * color.b,
                   startColor.a * color.a * alphaOverLifetime.Evaluate(0)};
        p.size = p.startSize * sizeOverLifetime.Evaluate(0);
        particles_.push_back(p);
    }
}

// Compacts in place: survivors are copied down to `live`, which never passes `i`, so nothing
// unread is overwritten and order is kept. Velocity is updated before position, so the step uses
// the new speed.
void ParticleSystem::Simulate(float dt) {
    Vector3 gravity{0, -kGravity * gravityModifier, 0};
    size_t live = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        float u = p.age / p.lifetime;
        p.size = p.startSize * sizeOverLifetime.Evaluate(u);
        p.color = {p.startColor.r * color.r, p.startColor.g * color.g, p.startColor.b * color.b,
                   p.startColor.a * color.a * alphaOverLifetime.Evaluate(u)};
        particles_[live++] = p;
    }
    particles_.resize(live);  // shrinking keeps the storage
}

void ParticleSystem::Update() {
    float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (dt <= 0) return;

    // 1. Particles already out age, move and die (none fly while unseen: most frames).
    if (!particles_.empty()) Simulate(dt);

    // 2. Emission: the steady rate, then the bursts of cycles that start within this frame.
    if (emitting_) {
        float cycle = std::max(duration, kShortestCycle);
        float before = elapsed_;
        elapsed_ += dt;
        if (rateOverTime > 0) {
            // A one-shot emits only for the part of the frame inside its cycle: with a cycle of 1,
            // going from 0.9 to 1.2 counts 0.1 seconds.
            float within = std::min(elapsed_, cycle) - std::min(before, cycle);
            if (loop) within = dt;
            // Held below the limit before it becomes an int (a huge rate would overflow it).
            rateCarry_ =
                std::min(rateCarry_ + rateOverTime * within, static_cast<float>(kParticleLimit));
            int n = static_cast<int>(rateCarry_);
            // Keeps the fraction for later frames: at 50 per second and 0.016-second frames, 0.8
            // emits none, then 1.6 emits one and carries 0.6.
            rateCarry_ -= static_cast<float>(n);
            EmitNow(n);
        }
        // A long frame may cross several cycles: 1.2 elapsed with a cycle of 0.5 fires two bursts
        // and leaves 0.2.
        while (elapsed_ >= cycle) {
            if (!loop) {
                emitting_ = false;
                elapsed_ = cycle;
                break;
            }
            elapsed_ -= cycle;
            EmitNow(burstCount);
        }
    }

    // 3. A one-shot has finished once it emits no more and its last particle is gone.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty()) return {transform().position(), Vector3::zero()};
    // Inverted infinities let the first particle set both corners.
    Vector3 lo{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}, hi = -lo;
    for (const Particle& p : particles_) {
        Vector3 h{p.size * 0.5f, p.size * 0.5f, p.size * 0.5f};
        lo = Vector3::Min(lo, p.position - h);
        hi = Vector3::Max(hi, p.position + h);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // Clearing the emitting flag matters as well as the particles: Play on the next enable would
    // otherwise return at once.
    Stop(true);
    Renderer::OnDisable();
}

}  // namespace isle
