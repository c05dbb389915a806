#pragma once
// The balance sweep for island designers: `isle --headless --autoplay --seeds 1-32 --jobs N`
// plays one autoplay run per seed, each in a process of its own (the engine keeps process-wide
// state, so runs never share one), and prints per island the median, 10th and 90th percentile
// of the game time the autoplayer took to finish it and of the coins it earned there per minute.
//
// Each run starts from an empty store of its own and lasts --seconds of game time (four game
// hours unless given); the figures are its headless report's per island (GameReport::Islands).
// An island counts as finished when the run buys the next one; the
// time-to-finish figures are taken over the runs that finished it, and the line says how many
// did. Runs are reproducible, so the same seeds print the same figures.
//
// A sweep too large for one machine is cut into shards: `--shard K/N` plays every N-th seed of
// the range from its K-th (K from 1), and `--merge FILE...` recomputes the whole sweep's report
// from the shards' --json reports, which carry every run's islands: the same report, byte for
// byte, as the sweep played in one go.

#include <cstdint>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/SweepSummary.h"

namespace isle {

// One autoplay run of `seconds` with `seed` on a fresh store in `dataDir`.
std::vector<IslandRun> PlayOneSeed(const Options& options, uint64_t seed,
                                   const std::filesystem::path& dataDir, std::string& error);

// The sweep of --seeds (or the shard of --shard); its figures on standard output.
int RunSweep(const Options& options);
// --merge: the report of a whole sweep from the --json reports of its shards.
int RunMerge(const Options& options);

}  // namespace isle
