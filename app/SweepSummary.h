#pragma once
// Figures of the balance sweep (BalanceSweep.h): what each run did island by island, and per
// island the percentiles over the runs. Plain values, apart from the engine.

#include <cstdint>
#include <string>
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

// The islands in the order runs first reached them.
std::vector<IslandSummary> Summarise(const std::vector<std::vector<IslandRun>>& runs);
std::string SweepText(const std::vector<IslandSummary>& islands, uint64_t first, uint64_t last);
std::string SweepJson(const std::vector<IslandSummary>& islands, uint64_t first, uint64_t last);

}  // namespace isle
