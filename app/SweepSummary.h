#pragma once
// Figures of the balance sweep (BalanceSweep.h): what each run did island by island, and per
// island the percentiles over the runs. Plain values, apart from the engine.

#include <cstdint>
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
    bool finished() const { return leftAt >= 0; }
    double coinsPerMinute() const;
};

// Per island over many runs.
struct IslandSummary {
    std::string scene;
    int runs = 0;                                           // runs that reached it
    int finished = 0;                                       // runs that finished it
    double finishP10 = 0, finishMedian = 0, finishP90 = 0;  // game seconds; runs that finished
    double coinsP10 = 0, coinsMedian = 0, coinsP90 = 0;     // coins per game minute
};

// How the runs of a sweep went: the header above its figures.
struct SweepRuns {
    uint64_t first = 0, last = 0;                          // the seeds asked for, both included
    uint64_t finished = 0;                                 // runs whose figures are in
    std::vector<std::pair<uint64_t, std::string>> failed;  // seed, how its process ended
    std::string stoppedBy;  // "SIGINT", "SIGTERM": stopped early, the figures are partial
    uint64_t asked() const { return last - first + 1; }
};

// The islands in the order runs first reached them.
std::vector<IslandSummary> Summarise(const std::vector<std::vector<IslandRun>>& runs);
std::string SweepText(const std::vector<IslandSummary>& islands, const SweepRuns& runs);
std::string SweepJson(const std::vector<IslandSummary>& islands, const SweepRuns& runs);

}  // namespace isle
