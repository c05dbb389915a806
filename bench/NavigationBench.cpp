// Crowd update cost on an island-sized mesh, and the bake a scene load pays.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/navigation/NavigationSystem.h"

namespace isle {
namespace {

// A 60 x 40 island with a dozen stalls and a raised deck, like a level scene.
std::vector<NavBox> IslandGround() {
    return {NavBox::Yawed({0, -0.5f, 0}, {30, 0.5f, 20}, 0),
            NavBox::Yawed({20, 0.1f, 12}, {6, 0.1f, 4}, 0)};
}

std::vector<NavBox> IslandStalls() {
    std::vector<NavBox> stalls;
    for (int i = 0; i < 6; ++i) {
        stalls.push_back(NavBox::Yawed({-22.0f + 9.0f * i, 1, -8}, {1.5f, 1, 1.5f}, 15.0f * i));
        stalls.push_back(NavBox::Yawed({-22.0f + 9.0f * i, 1, 6}, {1.5f, 1, 1.0f}, 0));
    }
    return stalls;
}

void BM_NavMeshBake(benchmark::State& state) {
    const auto ground = IslandGround();
    const auto stalls = IslandStalls();
    for (auto _ : state) {
        NavMeshBakeResult r = NavMeshBuilder::Bake(ground, stalls);
        benchmark::DoNotOptimize(r.tileData.data());
    }
}
BENCHMARK(BM_NavMeshBake)->Unit(benchmark::kMillisecond);

// Random points on the island's ground, the same ones in every run.
struct RandomSpots {
    std::mt19937 rng{7};
    std::uniform_real_distribution<float> x{-28, 28}, z{-18, 18};
    Vector3 operator()() { return {x(rng), 0, z(rng)}; }
};

// A customer-sized agent.
NavAgentParams Figure() {
    NavAgentParams params;
    params.radius = 0.4f;
    params.stoppingDistance = 0.3f;
    return params;
}

// One frame of the crowd; whoever of `walkers` arrived is sent somewhere new at once.
void StepAndSendOn(NavigationSystem& nav, const std::vector<NavAgentHandle>& walkers,
                   RandomSpots& somewhere) {
    nav.Update(1.0f / 60.0f);
    for (NavAgentHandle a : walkers)
        if (nav.PathState(a) == NavPathState::Arrived) nav.SetDestination(a, somewhere());
}

// N agents walk between random points; whoever arrives is sent somewhere new at once, so
// path planning is part of the measured frames as it is in play.
void BM_CrowdUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    NavigationSystem nav;
    if (!nav.Build(IslandGround(), IslandStalls())) {
        state.SkipWithError("bake failed");
        return;
    }
    RandomSpots somewhere;
    std::vector<NavAgentHandle> agents;
    const NavAgentParams params = Figure();
    for (int i = 0; i < count; ++i) {
        agents.push_back(nav.AddAgent(somewhere(), params));
        nav.SetDestination(agents.back(), somewhere());
    }
    auto frame = [&] { StepAndSendOn(nav, agents, somewhere); };
    for (int i = 0; i < 120; ++i)
        frame();  // past the first burst of planning
    int64_t pending = 0;
    for (auto _ : state) {
        frame();
        for (NavAgentHandle a : agents)
            pending += nav.PathPending(a) ? 1 : 0;
    }
    state.counters["agents"] = count;
    state.counters["pending/frame"] =
        benchmark::Counter(static_cast<double>(pending) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CrowdUpdate)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// An island at work: three in four figures stand in queues 1.2 apart, the rest walk between
// random points. resting:0 steps every agent, resting:1 lets standers nobody reaches sit out.
void BM_CrowdQueues(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    NavigationSystem nav;
    nav.SetRestingStanders(state.range(1) != 0);
    if (!nav.Build(IslandGround(), IslandStalls())) {
        state.SkipWithError("bake failed");
        return;
    }
    RandomSpots somewhere;
    const NavAgentParams params = Figure();
    std::vector<NavAgentHandle> walkers;
    for (int i = 0; i < count; ++i) {
        const int queue = i / 8, place = i % 8;
        const Vector3 spot{-26.0f + 1.2f * static_cast<float>(place) + 9.5f * (queue % 6), 0,
                           -2.5f + 3.0f * static_cast<float>(queue / 6)};
        NavAgentHandle a = nav.AddAgent(i % 4 == 3 ? somewhere() : spot, params);
        nav.SetDestination(a, i % 4 == 3 ? somewhere() : spot);
        if (i % 4 == 3) walkers.push_back(a);
    }
    auto frame = [&] { StepAndSendOn(nav, walkers, somewhere); };
    for (int i = 0; i < 600; ++i)
        frame();  // the queues have formed
    const uint64_t rested = nav.restedAgentSteps();
    for (auto _ : state)
        frame();
    state.counters["agents"] = count;
    state.counters["rested/frame"] =
        benchmark::Counter(static_cast<double>(nav.restedAgentSteps() - rested) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CrowdQueues)
    ->ArgNames({"agents", "resting"})
    ->ArgsProduct({{16, 100}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace isle
