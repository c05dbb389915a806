#include "platform/navigation/NavPatrol.h"

#include "platform/Engine.h"
#include "platform/navigation/NavMeshAgent.h"

namespace isle {

ISLE_COMPONENT(NavPatrol) {
    c.Field("waypoints", &NavPatrol::waypoints);
    c.Field("pauseSeconds", &NavPatrol::pauseSeconds);
}

void NavPatrol::Start() {
    if (GetComponent<NavMeshAgent>() && !waypoints.empty()) StartCoroutine(PatrolCoro());
}

Routine NavPatrol::PatrolCoro() {
    size_t missing = 0;  // waypoints in a row that name no object
    for (size_t i = 0;; i = (i + 1) % waypoints.size()) {
        Ref<NavMeshAgent> agent = GetComponent<NavMeshAgent>();
        GameObject* target = waypoints[i].get();
        if (!agent) co_return;
        if (!target) {
            // A gone object never comes back: with none left the walk ends, not spins.
            if (++missing >= waypoints.size()) co_return;
            continue;
        }
        missing = 0;
        agent->SetDestination(target->transform().position());
        // Arrived, as agents define it; a removed agent ends the walk.
        co_await Until([agent] {
            return !agent ||
                   (!agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance);
        });
        if (!agent) co_return;
        ++laps;
        co_await Seconds(pauseSeconds);
    }
}

}  // namespace isle
