#pragma once
// Figures of the balance sweep (BalanceSweep.h): what each run did island by island, and per
// island the percentiles over the runs. Plain values, apart from the engine.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace isle {

// What one run did on one island, in game seconds from the run's start.
struct IslandRun {
    std::string scene;
    double enteredAt = 0;
    double leftAt = -1;  // when the run finished it (bought the next island); < 0 if never
    double endAt = 0;    // when the run ended or moved on
    int64_t coinsEarned = 0;
    // The two waits of the headless report, in game seconds: the longest stretch with nothing
    // on sale as cheap as the balance, and the longest between two purchases.
    double longestUnaffordable = 0;
    double longestBetweenPurchases = 0;
    bool finished() const { return leftAt >= 0; }
    double coinsPerMinute() const;
};

// A figure over the runs: its 10th percentile, median, 90th percentile and the worst run's.
struct Spread {
    double p10 = 0, median = 0, p90 = 0, worst = 0;
};

// Per island over many runs.
struct IslandSummary {
    std::string scene;
    int runs = 0;                                           // runs that reached it
    int finished = 0;                                       // runs that finished it
    double finishP10 = 0, finishMedian = 0, finishP90 = 0;  // game seconds; runs that finished
    double coinsP10 = 0, coinsMedian = 0, coinsP90 = 0;     // coins per game minute
    Spread unaffordable;      // game seconds of IslandRun::longestUnaffordable, every run
    Spread betweenPurchases;  // game seconds of IslandRun::longestBetweenPurchases, every run
};

// How the runs of a sweep went: the header above its figures.
struct SweepRuns {
    uint64_t first = 0, last = 0;                          // the seeds asked for, both included
    uint64_t finished = 0;                                 // runs whose figures are in
    std::vector<std::pair<uint64_t, std::string>> failed;  // seed, how its process ended
    std::string stoppedBy;  // "SIGINT", "SIGTERM": stopped early, the figures are partial
    // Shard K of N (K from 1) plays every N-th seed of the range from its K-th; 0: the range.
    uint64_t shardIndex = 0, shardCount = 0;
    double seconds = 0;      // game seconds of each run
    std::string scene = {};  // the scene each run opens first; empty: the start-up scene

    // The seeds this sweep (or shard) plays, and its i-th one.
    uint64_t asked() const;
    uint64_t SeedAt(uint64_t i) const;
    bool Holds(uint64_t seed) const;
};

// One run's islands.
struct SeedRun {
    uint64_t seed = 0;
    std::vector<IslandRun> islands;
};

// A sweep's report as read back from its JSON: the header and every run.
struct SweepReport {
    SweepRuns header;
    std::vector<SeedRun> runs;  // by seed
};

// The islands in the order runs first reached them.
std::vector<IslandSummary> Summarise(const std::vector<std::vector<IslandRun>>& runs);
std::string SweepText(const std::vector<IslandSummary>& islands, const SweepRuns& runs);
// The JSON also carries every run (`seeds`), so that the reports of shards can be merged.
std::string SweepJson(const std::vector<IslandSummary>& islands, const SweepRuns& runs,
                      const std::vector<SeedRun>& seeds = {});

// A report SweepJson wrote; nullopt with `error` naming what is wrong.
std::optional<SweepReport> ReadSweepJson(const std::string& text, std::string& error);

// The report of the whole sweep from its shards' (named for the messages): the same seconds
// and first scene in each, no seed in two, every seed from the lowest to the highest in one.
// nullopt with `error` saying which reports do not fit.
std::optional<SweepReport> MergeSweeps(
    const std::vector<std::pair<std::string, SweepReport>>& shards, std::string& error);

}  // namespace isle
