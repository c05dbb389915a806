#pragma once
// A figure that walks the navigation mesh: one DetourCrowd agent, added where the object stands
// (on the nearest mesh point) when the component is enabled and removed when it is disabled.
// Every frame the object follows the agent (updatePosition: the crowd steps every 1/30 s of game
// time, and in between a walking agent is carried on along its velocity) and turns towards its
// velocity around y at angularSpeed (updateRotation). Field changes take effect at the next
// crowd step. An object moved by hand while updatePosition is on takes its agent with it.
//
// Arrival reads as in a mainstream engine: "!pathPending() && remainingDistance() <=
// stoppingDistance" is true once the agent has stopped at its destination, and from then on its
// velocity is exactly zero and it has no path. While a path is pending or there is none,
// remainingDistance() is +infinity.

#include "platform/core/Component.h"
#include "platform/navigation/NavigationSystem.h"

namespace isle {

class NavMeshAgent : public Component, private NavAgentListener {
  public:
    float speed = 3.5f;             // top speed, units/s
    float angularSpeed = 120.0f;    // turning rate of the object, degrees/s
    float acceleration = 8.0f;      // units/s², also for braking
    float stoppingDistance = 0.0f;  // stop this far from the destination, units
    float radius = 0.5f;            // units [0.05, 1]; avoidance uses at most the baked radius
    float height = 2.0f;            // units
    bool autoBraking = true;        // slow down to stop at the destination
    bool updatePosition = true;     // the object follows the agent
    bool updateRotation = true;     // the object turns towards the agent's velocity
    bool isStopped = false;         // halts (braking) along the path while set

    // Plans a path to the reachable point nearest `target`; false when the agent is disabled
    // or not on a mesh. Pending until the next crowd update.
    bool SetDestination(Vector3 target);
    // The reachable point the agent walks to; its position when it has no destination.
    Vector3 destination() const;
    bool pathPending() const;
    float remainingDistance() const;
    bool hasPath() const;
    Vector3 velocity() const;
    Vector3 desiredVelocity() const;
    // Drops the path; the agent brakes to a halt.
    void ResetPath();
    // Puts the agent (and, with updatePosition, the object) on the mesh point nearest
    // `position` at once, without a path.
    bool Warp(Vector3 position);
    bool isOnNavMesh() const;
    // Where the crowd has the agent; equals the object's position while updatePosition is on.
    Vector3 nextPosition() const;
    NavAgentHandle agentHandle() const { return agent_; }

    ~NavMeshAgent() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    NavAgentParams Params() const;
    bool OnNavigationPrepare() override;
    void OnNavigationMoved(float dt) override;
    // Takes the agent to the object when it was moved by hand since last written; true if so.
    bool FollowHand();

    NavigationSystem* nav_ = nullptr;  // the system the agent lives in, while enabled
    NavAgentHandle agent_;
    Vector3 lastDestination_;
    Vector3 written_;        // the object position last written (or found at enable)
    bool tracking_ = false;  // written_ is valid for spotting moves by hand
    bool warned_ = false;
};

}  // namespace isle
