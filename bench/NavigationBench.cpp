// Crowd update cost on an island-sized mesh, and the bake a scene load pays.

#include <benchmark/benchmark.h>

#include <algorithm>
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

// An island as the headless player mostly sees it: a handful of the islands' slim figures
// (radius 0.05) walking to random points, seldom near each other, some standing a while on
// arrival. own:0 steps every agent in the crowd, own:1 lets lone straight runners walk outside
// it and standers rest (the game's way). Per 1/60 s frame: the crowd steps every second one.
void BM_LoneWalkers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    NavigationSystem nav;
    nav.SetRestingStanders(state.range(1) != 0);
    if (!nav.Build(IslandGround(), IslandStalls())) {
        state.SkipWithError("bake failed");
        return;
    }
    RandomSpots somewhere;
    NavAgentParams slim;
    slim.radius = 0.05f;
    slim.stoppingDistance = 1.0f;
    slim.acceleration = 20.0f;
    std::vector<NavAgentHandle> figures;
    std::vector<int> waiting(count, 0);  // frames left standing at the end
    for (int i = 0; i < count; ++i) {
        figures.push_back(nav.AddAgent(somewhere(), slim));
        nav.SetDestination(figures.back(), somewhere());
    }
    auto frame = [&] {
        nav.Update(1.0f / 60.0f);
        for (int i = 0; i < count; ++i) {
            if (nav.PathState(figures[i]) != NavPathState::Arrived) continue;
            if (waiting[i] == 0) waiting[i] = 60 * (1 + i % 3);
            if (--waiting[i] == 0) nav.SetDestination(figures[i], somewhere());
        }
    };
    for (int i = 0; i < 600; ++i)
        frame();
    const uint64_t own = nav.ownAgentSteps(), idle = nav.idleCrowdSteps();
    const uint64_t steps = nav.updateCount();
    for (auto _ : state)
        frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["own/frame"] = static_cast<double>(nav.ownAgentSteps() - own) / frames;
    state.counters["idle_steps"] = static_cast<double>(nav.idleCrowdSteps() - idle) /
                                   std::max(1.0, static_cast<double>(nav.updateCount() - steps));
}
BENCHMARK(BM_LoneWalkers)
    ->ArgNames({"figures", "own"})
    ->ArgsProduct({{4, 12}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace isle
