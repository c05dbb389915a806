// Preference store flushes: what Save() costs the frame, and how long until the disk has it.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fresh store file in the temporary directory, removed with the fixture.
class BenchStore {
  public:
    BenchStore()
        : dir_(fs::temp_directory_path() / ("isle-store-bench-" + std::to_string(getpid()))) {
        fs::remove_all(dir_);
        store_.emplace(dir_ / "prefs.db");
        for (int i = 0; i < 1000; ++i)
            keys_.push_back("station" + std::to_string(i) + ".level");
    }
    ~BenchStore() {
        store_.reset();
        fs::remove_all(dir_);
    }

    isle::PreferenceStore& store() { return *store_; }

    // Gives the first `count` keys new values.
    void Change(int count, int round) {
        for (int i = 0; i < count; ++i)
            store_->SetInt(keys_[i], round * 1000 + i);
    }

  private:
    fs::path dir_;
    std::optional<isle::PreferenceStore> store_;
    std::vector<std::string> keys_;
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The calling thread's share of a flush of 1 000 changed keys: the Save() call alone.
void BM_PreferenceStore_Save1000ChangedKeys(benchmark::State& state) {
    BenchStore b;
    int round = 0;
    for (auto _ : state) {
        b.Change(1000, ++round);
        const auto start = Clock::now();
        b.store().Save();
        state.SetIterationTime(Seconds(Clock::now() - start));
        b.store().WaitIdle();
    }
}
// Fixed count: each iteration also waits for the disk, which the measured time leaves out.
BENCHMARK(BM_PreferenceStore_Save1000ChangedKeys)
    ->UseManualTime()
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

// From Save() until those 1 000 changes are committed and synced by the writer.
void BM_PreferenceStore_FlushToDisk1000ChangedKeys(benchmark::State& state) {
    BenchStore b;
    int round = 0;
    for (auto _ : state) {
        b.Change(1000, ++round);
        const auto start = Clock::now();
        b.store().Save();
        b.store().WaitIdle();
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
}
BENCHMARK(BM_PreferenceStore_FlushToDisk1000ChangedKeys)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One iteration is one 2 ms frame (eight times a phone's 60 Hz) that changes `range(0)` keys
// and saves, so the writer is never idle and flushes queue up behind the disk. Reports the
// longest Save() call seen and the mean.
void BM_PreferenceStore_SaveEveryFrame(benchmark::State& state) {
    BenchStore b;
    const int changed = static_cast<int>(state.range(0));
    int round = 0;
    Clock::duration longest{}, total{};
    auto frameEnd = Clock::now();
    for (auto _ : state) {
        b.Change(changed, ++round);
        const auto start = Clock::now();
        b.store().Save();
        const auto took = Clock::now() - start;
        longest = std::max(longest, took);
        total += took;
        frameEnd += std::chrono::milliseconds(2);
        std::this_thread::sleep_until(frameEnd);
    }
    b.store().WaitIdle();
    state.counters["longest_save_us"] = Seconds(longest) * 1e6;
    state.counters["mean_save_us"] = Seconds(total) * 1e6 / static_cast<double>(round);
}
BENCHMARK(BM_PreferenceStore_SaveEveryFrame)
    ->Arg(10)
    ->Arg(1000)
    ->Iterations(1500)
    ->Unit(benchmark::kMillisecond);

}  // namespace
