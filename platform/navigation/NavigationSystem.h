#pragma once
// The navigation mesh and its crowd of agents, one per engine. Recast bakes the mesh from the
// scene's walkable boxes; DetourCrowd moves the agents over it. Agents are named by small
// handles; a removed agent's handle reads as invalid and never reaches a later agent.
//
// What the engine calls:
//   BuildFromScene(scene)  when a scene has loaded, before its objects wake (agents that already
//                          exist, e.g. on objects kept across loads, are re-placed on the new mesh)
//   Update(deltaTime)      once per frame with the scaled frame time, after the routines and
//                          before the late per-frame calls
//
// The crowd moves in fixed steps of kCrowdStep scaled seconds (every second frame of 1/60 s, in
// every mode), so that the same game plays on every screen. In between, a walking agent's pose
// is carried on along its velocity (Pose, Position), and its driver hears of that too, so that
// a figure moves every frame.
//
// An agent's path, as game code written against a mainstream engine's agents reads it:
//   Idle       no path: not pending, no path, remaining distance +infinity
//   Pending    a destination was set and the crowd has not planned it yet: remaining +infinity
//   Following  walking the planned corridor: remaining is the path length to the end
//   Arrived    stopped at the end (velocity exactly zero): remaining <= stopping distance
// so "not pending and remaining <= stopping distance" means arrived. A destination off the mesh
// or out of reach is clamped to the nearest point the agent can reach, and that point becomes
// the destination.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/navigation/NavMeshBuilder.h"

namespace isle {

class Scene;

// Names one agent: an index into the agent table and that slot's generation (0 is none).
struct NavAgentHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr explicit operator bool() const { return generation != 0; }
    constexpr bool operator==(const NavAgentHandle&) const = default;
};

struct NavAgentParams {
    float speed = 3.5f;             // top speed, units/s [>= 0]
    float acceleration = 8.0f;      // units/s² [>= 0]; also the braking rate
    float radius = 0.5f;            // units [0.05, kMaxAgentRadius]; steers with <= the baked one
    float height = 2.0f;            // units [> 0]
    float stoppingDistance = 0.0f;  // arrival this far from the end, units [>= 0]
    bool autoBraking = true;        // slow down to stop at the end rather than halt at speed
    bool operator==(const NavAgentParams&) const = default;
};

enum class NavPathState : uint8_t { Idle, Pending, Following, Arrived };

// Whoever drives an agent's object (NavMeshAgent) hears of each crowd update through this.
class NavAgentListener {
  public:
    virtual ~NavAgentListener() = default;
    // Before an Update's crowd steps (an Update between steps has none): push changed
    // parameters, warp if the object was moved by hand. True asks for OnNavigationMoved even
    // should the agent not move (the object lags it).
    virtual bool OnNavigationPrepare() = 0;
    // Once per Update with its scaled dt: after the crowd stepped (skipped when the agent sat
    // out every step, standing as at the last call, unless asked for), and on Updates between
    // steps while the agent walks (its pose then carried on along its velocity).
    virtual void OnNavigationMoved(float dt) = 0;
};

class NavigationSystem {
  public:
    static constexpr int kMaxAgents = 1024;
    // The crowd starts this large and doubles when full (up to kMaxAgents): DetourCrowd walks
    // its whole capacity in several phases of every step, so it is kept near the scene's need.
    static constexpr int kInitialCrowdCapacity = 16;
    static constexpr float kMaxAgentRadius = 1.0f;
    // The crowd's fixed step, scaled seconds: every second frame of 1/60 s.
    static constexpr float kCrowdStep = 1.0f / 30.0f;
    // Crowd steps one Update takes at most (a frame of 16 steps is over half a second of game
    // time); the time beyond them is dropped, so that a long frame does not snowball.
    static constexpr int kMaxCrowdSteps = 16;

    explicit NavigationSystem(int initialCrowdCapacity = kInitialCrowdCapacity);
    ~NavigationSystem();
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // Replaces the mesh. Existing agents are put back on the new mesh at their positions and
    // re-request their destinations. On failure the old mesh is dropped, the error is logged,
    // and agents wait off the mesh; returns false.
    bool Build(const std::vector<NavBox>& walkable, const std::vector<NavBox>& obstacles,
               const NavBuildSettings& settings = {});
    // The same with a bake made elsewhere (e.g. on a loading thread: Bake keeps no state).
    bool Install(NavMeshBakeResult bake);
    // Bakes from every enabled NavMeshSurface on the scene's active objects (or reads the bake
    // back from the cache, when one is set and holds these surfaces). A scene without one gets
    // no mesh (and no error).
    bool BuildFromScene(Scene& scene);
    // Where BuildFromScene keeps its bakes, one entry per scene name (see NavMeshCache.h);
    // empty: every load bakes.
    void SetBakeCache(std::filesystem::path dir);
    const std::filesystem::path& bakeCache() const { return cacheDir_; }
    // Whether the last BuildFromScene read its mesh from the cache.
    bool lastMeshFromCache() const { return lastFromCache_; }
    void Clear();
    bool hasMesh() const;
    int polygonCount() const { return polygonCount_; }
    // Settings of the current mesh; BuildFromScene bakes with these.
    const NavBuildSettings& settings() const { return settings_; }
    void SetSettings(const NavBuildSettings& settings) { settings_ = settings; }

    // Adds `dt` scaled seconds to the crowd's clock and takes the crowd steps now due (none
    // while under a step); dt <= 0 does nothing.
    void Update(float dt);
    uint64_t updateCount() const { return updates_; }  // crowd steps taken
    // Scaled seconds since the last crowd step: how far walking agents' poses are carried on.
    float sinceCrowdStep() const { return static_cast<float>(sinceStep_); }
    // Standing agents that nobody can reach sit crowd steps out, and lone straight runners
    // walk them outside the crowd, which moves no one differently (on by default; off steps
    // every agent in the crowd, a reference for tests and benchmarks).
    void SetRestingStanders(bool on) { restStanders_ = on; }
    // Agent steps sat out so far.
    uint64_t restedAgentSteps() const { return restedSteps_; }
    // What the bookkeeping saves, for tests and benchmarks: agent steps walked straight at the
    // end without the crowd's corners, those of them walked outside the crowd (nobody near),
    // and crowd steps left out because nobody walked in the crowd.
    uint64_t straightAgentSteps() const { return straightSteps_; }
    uint64_t ownAgentSteps() const { return ownSteps_; }
    uint64_t idleCrowdSteps() const { return idleSteps_; }

    // Adds an agent at the mesh point nearest `position`. Without a mesh it waits off the mesh
    // until one is built. Returns none (with a log line) when all kMaxAgents are in use.
    NavAgentHandle AddAgent(Vector3 position, const NavAgentParams& params = {},
                            NavAgentListener* listener = nullptr);
    void RemoveAgent(NavAgentHandle agent);  // none or stale: nothing happens
    bool IsValid(NavAgentHandle agent) const;
    int agentCount() const { return liveAgents_; }
    int crowdCapacity() const;  // agents the crowd has room for now; 0 without a mesh

    void SetParams(NavAgentHandle agent, const NavAgentParams& params);
    NavAgentParams Params(NavAgentHandle agent) const;
    // SetParams and SetStopped at once (what a driver hands in before every update).
    void Sync(NavAgentHandle agent, const NavAgentParams& params, bool stopped);

    // Plans a path to the reachable mesh point nearest `target`; false if the agent is not on a
    // mesh. The plan completes in a later Update (pending until then).
    bool SetDestination(NavAgentHandle agent, Vector3 target);
    // Drops the path; the agent brakes to a halt where it is.
    void ResetPath(NavAgentHandle agent);
    // Halts along the path (braking) while set; clearing it walks on.
    void SetStopped(NavAgentHandle agent, bool stopped);
    bool IsStopped(NavAgentHandle agent) const;
    // Moves the agent to the mesh point nearest `position` at once, dropping its path and speed.
    bool Warp(NavAgentHandle agent, Vector3 position);
    // Moves the agent at once but keeps walking to its destination (an object moved by hand).
    bool Move(NavAgentHandle agent, Vector3 position);

    NavPathState PathState(NavAgentHandle agent) const;
    bool PathPending(NavAgentHandle agent) const {
        return PathState(agent) == NavPathState::Pending;
    }
    bool HasPath(NavAgentHandle agent) const;
    // Length of the path left to the destination; +infinity while pending or without a path.
    float RemainingDistance(NavAgentHandle agent) const;
    // The clamped destination; the agent's position when it has none.
    Vector3 Destination(NavAgentHandle agent) const;
    // Where the agent is: the crowd's position, carried on along its velocity since the last
    // crowd step while it walks.
    Vector3 Position(NavAgentHandle agent) const;
    Vector3 Velocity(NavAgentHandle agent) const;
    Vector3 DesiredVelocity(NavAgentHandle agent) const;
    bool IsOnNavMesh(NavAgentHandle agent) const;
    // Position and Velocity at once; false (nothing written) while off the mesh.
    bool Pose(NavAgentHandle agent, Vector3& position, Vector3& velocity) const;

    // The mesh point nearest `position`, if one lies within `maxDistance` of it.
    bool SamplePosition(Vector3 position, float maxDistance, Vector3& hit) const;

  private:
    struct Detour;
    struct Slot;

    Slot* Find(NavAgentHandle agent);
    const Slot* Find(NavAgentHandle agent) const;
    bool Place(Slot& slot, Vector3 position);
    void Unplace(Slot& slot);
    void PushParams(Slot& slot);
    bool Request(Slot& slot, Vector3 target);
    void Halt(Slot& slot);
    void Prepare(Slot& slot, float dt);
    void Advance(Slot& slot, float dt);
    void Arrive(Slot& slot, float remaining);
    float Remaining(const Slot& slot) const;
    float CorridorLength(const Slot& slot) const;
    void StepCrowd(float dt);
    void Coast(float dt);         // an Update between crowd steps
    void Survey();                // before a step: who has a neighbour, by the crowd's own rule
    bool RestStanders(float dt);  // then sets resting agents aside; false when nobody walks
    void WakeStanders(float dt);  // after: puts them back, sees who settled
    void Resume(Slot& slot);      // from a straight run back to the crowd's path following
    void BareWalls(Slot& slot);   // a figure alone needs no walls around it (see there)
    bool GrowCrowd();  // doubles a full crowd's capacity, every agent walking on as it was

    std::unique_ptr<Detour> dt_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> carried_;  // slots walking after the last crowd step, for Coast
    int liveAgents_ = 0;
    int polygonCount_ = 0;
    uint64_t updates_ = 0;
    bool restStanders_ = true;
    double sinceStep_ = 0;  // scaled seconds gathered towards the next crowd step
    uint64_t restedSteps_ = 0;
    uint64_t straightSteps_ = 0;
    uint64_t ownSteps_ = 0;
    uint64_t idleSteps_ = 0;
    int initialCapacity_;
    NavBuildSettings settings_;
    std::filesystem::path cacheDir_;
    bool lastFromCache_ = false;
};

}  // namespace isle
