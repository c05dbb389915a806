#pragma once
// Walks its object's agent from waypoint to waypoint, round and round: a stock behaviour for
// fixture scenes and ambient walkers that needs no game code.

#include <vector>

#include "platform/core/Component.h"

namespace isle {

class NavMeshAgent;

class NavPatrol : public Component {
  public:
    std::vector<Ref<GameObject>> waypoints;  // visited in order, then from the first again
    float pauseSeconds = 0.5f;               // scaled seconds spent at each waypoint
    int laps = 0;                            // waypoints reached so far

    void Start() override;

  private:
    Routine PatrolCoro();
};

}  // namespace isle
