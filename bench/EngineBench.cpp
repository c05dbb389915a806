// Per-frame dispatch and routine resumption costs of the engine layer.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/Engine.h"

namespace {
// Atomic because the replaced operator new serves every thread of the process. It only grows,
// since frees are not subtracted, so a difference of two readings is the number of allocations
// made between them.
std::atomic<size_t> allocations{0};
}  // namespace

// Counts heap allocations so the benchmarks can report them per frame. The replacements stay
// out of line: inlined, GCC pairs the malloc inside one with the free inside the other and
// warns of a mismatched allocation.
[[gnu::noinline]] void* operator new(size_t n) {
    // Relaxed order is enough because no other data is published through the count. The default
    // array new forwards here and is counted too.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would read as out of memory, so an empty request takes one
    // byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace isle {
namespace {

class Ticker : public Component {
  public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

class Still : public Component {};

Routine EveryFrame() {
    for (;;)
        co_await NextFrame();
}

// A wait of 0.25 s spans about 15 steps of 1/60 s, so on most frames the routine is only waiting.
Routine EverySecond() {
    for (;;)
        co_await Seconds(0.25f);
}

void BM_DispatchPerComponent(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject& o = engine.CreateObject("o");
        o.AddComponent<Ticker>();
        o.AddComponent<Still>();  // never visited
    }
    // One step before the first reading keeps the first frame's allocations out of the count.
    engine.Step(1.0f / 60.0f);
    size_t before = allocations.load();
    for (auto _ : state)
        engine.Step(1.0f / 60.0f);
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    // Inverted rate: elapsed time over components stepped. 600 iterations of 1000 components in
    // 0.012 s give 0.012 / 600000 = 20 ns.
    state.counters["ns/component"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DispatchPerComponent)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

// The routine's factory is a template argument, so each kind of wait registers as its own
// benchmark.
template <Routine (*Make)()>
void BM_WaitingRoutines(benchmark::State& state) {
    Engine engine;
    GameObject& o = engine.CreateObject("o");
    auto& c = o.AddComponent<Still>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        c.StartCoroutine(Make());
    engine.RunFrames(3);
    size_t before = allocations.load();
    for (auto _ : state)
        engine.Step(1.0f / 60.0f);
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["ns/routine"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaitingRoutines<EveryFrame>)
    ->Name("BM_RoutinesNextFrame")
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaitingRoutines<EverySecond>)
    ->Name("BM_RoutinesSeconds")
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace isle
