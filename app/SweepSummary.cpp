/*
 * Condenses the island records of many seeded runs into percentiles, writes them as a text table
 * or JSON, and joins the JSON reports of several shards into one. Summarise groups the records by
 * scene, and its summaries feed both writers beside a shared SweepRuns header. ReadSweepJson goes
 * the other way and gives back the header and the raw runs, not the percentiles, so merged figures
 * come from running Summarise again over the merged runs. The seed arithmetic of SweepRuns decides
 * which shard plays which seed; the reader's checks and the merge both rest on it.
 */
#include "app/SweepSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace isle {

namespace {

// Linear between the nearest ranks, over sorted values.
double Percentile(const std::vector<double>& sorted, double q) {
    // Must come first: size() - 1 below would wrap around on an empty vector.
    if (sorted.empty()) return 0;
    // A fractional rank from 0 to size - 1. With five values and q = 0.1 it is 0.4, so the result
    // lies 40% of the way from the first value to the second.
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto lo = static_cast<size_t>(std::floor(at));
    // Held at the last index, so a single value, or q = 1, interpolates between a value and
    // itself.
    const size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - static_cast<double>(lo));
}

// Over unsorted values; the worst is the largest.
Spread SpreadOf(std::vector<double> values) {
    // The vector is taken by value, so sorting it leaves the caller's order alone.
    std::sort(values.begin(), values.end());
    // back() needs at least one value; without any, the spread is all zeros.
    if (values.empty()) return {};
    return {Percentile(values, 0.1), Percentile(values, 0.5), Percentile(values, 0.9),
            values.back()};
}

// "p10 / median / p90 (worst)" in minutes.
std::string Minutes(const Spread& s) {
    // The spread holds seconds, so 90 prints as 1.5.
    char out[64];
    std::snprintf(out, sizeof out, "%.1f / %.1f / %.1f (%.1f)", s.p10 / 60, s.median / 60,
                  s.p90 / 60, s.worst / 60);
    return out;
}

// The ordered JSON type keeps the keys in the order they are listed here.
nlohmann::ordered_json SpreadJson(const Spread& s) {
    return {{"p10", s.p10}, {"median", s.median}, {"p90", s.p90}, {"worst", s.worst}};
}

}  // namespace

// The number of seeds in the range, or in this shard's share of it. Seeds 1-8 as shard 2 of 3: the
// range is 8, one seed is skipped, and (8 - 1 + 2) / 3 = 3, for seeds 2, 5 and 8.
uint64_t SweepRuns::asked() const {
    const uint64_t range = last - first + 1;
    // Without shards shardIndex is 0 as well, so the lines below would wrap the subtraction and
    // divide by zero.
    if (shardCount == 0) return range;
    const uint64_t skipped = shardIndex - 1;  // seeds before the shard's first
    // The division rounds up, so a last, incomplete stride still counts its one seed. The
    // comparison keeps the unsigned subtraction from wrapping when the shard starts past the end
    // of the range.
    return range > skipped ? (range - skipped + shardCount - 1) / shardCount : 0;
}

// Counts i from 0 and does no range check: the caller keeps i below asked(). For seeds 1-8 as
// shard 2 of 3, i = 2 gives 1 + 1 + 2 * 3 = 8.
uint64_t SweepRuns::SeedAt(uint64_t i) const {
    return shardCount == 0 ? first + i : first + (shardIndex - 1) + i * shardCount;
}

// The inverse of SeedAt. For seeds 1-8 as shard 2 of 3, seed 5 is held because (5 - 1) % 3 = 1,
// which is shardIndex - 1.
bool SweepRuns::Holds(uint64_t seed) const {
    // Tested first so that seed - first below cannot wrap.
    if (seed < first || seed > last) return false;
    return shardCount == 0 || (seed - first) % shardCount == shardIndex - 1;
}

// Measured up to endAt, not leftAt, so a run that never finished the island has a rate too: 300
// coins between 60 s and 180 s make 150 a minute.
double IslandRun::coinsPerMinute() const {
    const double minutes = (endAt - enteredAt) / 60.0;
    // A stay of no length gives 0 instead of a division by zero.
    return minutes > 0 ? static_cast<double>(coinsEarned) / minutes : 0.0;
}

std::vector<IslandSummary> Summarise(const std::vector<std::vector<IslandRun>>& runs) {
    // The map sorts by name, so this list remembers the order in which scenes first appear.
    std::vector<std::string> order;
    // Points into `runs`, which outlives the map; no records are copied.
    std::map<std::string, std::vector<const IslandRun*>> byScene;
    for (const auto& run : runs)
        for (const IslandRun& r : run) {
            // The start-up scene and the comic only lead to the islands.
            if (r.scene == "Startup" || r.scene == "Scene_Comic" || r.scene.empty()) continue;
            // Must precede the next line, whose operator[] creates the entry this test looks for.
            if (!byScene.count(r.scene)) order.push_back(r.scene);
            byScene[r.scene].push_back(&r);
        }
    std::vector<IslandSummary> out;
    for (const std::string& scene : order) {
        IslandSummary s;
        s.scene = scene;
        // `finish` takes only runs that finished the island, while the other three take every
        // record. If 3 of 4 runs finish, its percentiles are over 3 values and the others' over 4.
        std::vector<double> finish, coins, unaffordable, between;
        for (const IslandRun* r : byScene[scene]) {
            ++s.runs;
            coins.push_back(r->coinsPerMinute());
            unaffordable.push_back(r->longestUnaffordable);
            between.push_back(r->longestBetweenPurchases);
            if (r->finished()) {
                ++s.finished;
                finish.push_back(r->leftAt - r->enteredAt);
            }
        }
        std::sort(finish.begin(), finish.end());
        std::sort(coins.begin(), coins.end());
        // With no finished run these three are 0; both writers look at `finished` first and show a
        // dash or null instead.
        s.finishP10 = Percentile(finish, 0.1);
        s.finishMedian = Percentile(finish, 0.5);
        s.finishP90 = Percentile(finish, 0.9);
        s.coinsP10 = Percentile(coins, 0.1);
        s.coinsMedian = Percentile(coins, 0.5);
        s.coinsP90 = Percentile(coins, 0.9);
        s.unaffordable = SpreadOf(std::move(unaffordable));
        s.betweenPurchases = SpreadOf(std::move(between));
        out.push_back(s);
    }
    return out;
}

std::string SweepText(const std::vector<IslandSummary>& islands, const SweepRuns& runs) {
    // "seeds 1-8: 7 of 8 runs finished, 1 failed (seed 5: killed by SIGKILL)"
    std::string out = "seeds " + std::to_string(runs.first) + "-" + std::to_string(runs.last);
    if (runs.shardCount)
        out +=
            ", shard " + std::to_string(runs.shardIndex) + " of " + std::to_string(runs.shardCount);
    if (!runs.stoppedBy.empty()) out += ", stopped by " + runs.stoppedBy;
    // asked() counts the shard's own seeds, so a shard is measured against its share and not the
    // whole range.
    out += ": " + std::to_string(runs.finished) + " of " + std::to_string(runs.asked()) +
           " runs finished";
    if (!runs.failed.empty()) {
        out += ", " + std::to_string(runs.failed.size()) + " failed (";
        for (size_t i = 0; i < runs.failed.size(); ++i)
            out += (i ? ", seed " : "seed ") + std::to_string(runs.failed[i].first) + ": " +
                   runs.failed[i].second;
        out += ")";
    }
    if (!runs.stoppedBy.empty()) out += "; partial figures";
    out += "\n";
    char line[512];
    // The widths match those of the rows below. They are minimums: a longer name is not cut but
    // pushes its row to the right.
    std::snprintf(line, sizeof line, "%-14s %9s %26s %26s\n", "island", "finished",
                  "minutes to finish p10/50/90", "coins per minute p10/50/90");
    out += line;
    for (const IslandSummary& s : islands) {
        std::string finished = std::to_string(s.finished) + "/" + std::to_string(s.runs);
        // Stays a dash when no run finished the island.
        char times[64] = "-";
        if (s.finished)
            std::snprintf(times, sizeof times, "%.1f / %.1f / %.1f", s.finishP10 / 60,
                          s.finishMedian / 60, s.finishP90 / 60);
        char coins[64];
        std::snprintf(coins, sizeof coins, "%.0f / %.0f / %.0f", s.coinsP10, s.coinsMedian,
                      s.coinsP90);
        std::snprintf(line, sizeof line, "%-14s %9s %26s %26s\n", s.scene.c_str(), finished.c_str(),
                      times, coins);
        out += line;
    }
    // The waits: every run that reached the island counts, finished or not.
    std::snprintf(line, sizeof line, "%-14s %34s %34s\n", "island",
                  "nothing affordable p10/50/90 (worst)", "between purchases p10/50/90 (worst)");
    out += line;
    for (const IslandSummary& s : islands) {
        // The temporary strings live until the end of the whole call, so their c_str() pointers
        // stay valid while it formats.
        std::snprintf(line, sizeof line, "%-14s %34s %34s\n", s.scene.c_str(),
                      (Minutes(s.unaffordable) + " min").c_str(),
                      (Minutes(s.betweenPurchases) + " min").c_str());
        out += line;
    }
    return out;
}

std::string SweepJson(const std::vector<IslandSummary>& islands, const SweepRuns& runs,
                      const std::vector<SeedRun>& seeds) {
    nlohmann::ordered_json j;
    j["firstSeed"] = runs.first;
    j["lastSeed"] = runs.last;
    // Written only for a shard; ReadSweepJson takes a report without it as covering its whole
    // range.
    if (runs.shardCount) j["shard"] = {{"index", runs.shardIndex}, {"of", runs.shardCount}};
    j["seconds"] = runs.seconds;
    // Null stands for the start-up scene; ReadSweepJson turns it back into an empty name.
    j["scene"] =
        runs.scene.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(runs.scene);
    j["runsFinished"] = runs.finished;
    j["runsFailed"] = nlohmann::ordered_json::array();
    for (const auto& [seed, how] : runs.failed)
        j["runsFailed"].push_back({{"seed", seed}, {"how", how}});
    // Both keys come from stoppedBy, which keeps them in step: the reader refuses a partial report
    // that names no stopper.
    j["partial"] = !runs.stoppedBy.empty();
    if (!runs.stoppedBy.empty()) j["stoppedBy"] = runs.stoppedBy;
    j["islands"] = nlohmann::ordered_json::array();
    for (const IslandSummary& s : islands) {
        nlohmann::ordered_json i;
        i["scene"] = s.scene;
        i["runs"] = s.runs;
        i["finished"] = s.finished;
        if (s.finished)
            i["secondsToFinish"] = {
                {"p10", s.finishP10}, {"median", s.finishMedian}, {"p90", s.finishP90}};
        else
            i["secondsToFinish"] = nullptr;
        i["coinsPerMinute"] = {{"p10", s.coinsP10}, {"median", s.coinsMedian}, {"p90", s.coinsP90}};
        i["longestUnaffordableSeconds"] = SpreadJson(s.unaffordable);
        i["longestBetweenPurchasesSeconds"] = SpreadJson(s.betweenPurchases);
        j["islands"].push_back(i);
    }
    // Every run's islands: what a merge of shards recomputes the figures from. Doubles are
    // written so that they read back to the same bits.
    j["seeds"] = nlohmann::ordered_json::array();
    // With no seeds passed the array is still written, but empty, and ReadSweepJson then accepts
    // the report only if runsFinished is 0.
    for (const SeedRun& run : seeds) {
        nlohmann::ordered_json r;
        r["seed"] = run.seed;
        r["islands"] = nlohmann::ordered_json::array();
        // An unfinished island gets a null leftAt, so the internal -1 does not reach the JSON.
        for (const IslandRun& i : run.islands)
            r["islands"].push_back(
                {{"scene", i.scene},
                 {"enteredAt", i.enteredAt},
                 {"leftAt", i.finished() ? nlohmann::ordered_json(i.leftAt) : nullptr},
                 {"endAt", i.endAt},
                 {"coinsEarned", i.coinsEarned},
                 {"longestUnaffordableSeconds", i.longestUnaffordable},
                 {"longestBetweenPurchasesSeconds", i.longestBetweenPurchases}});
        j["seeds"].push_back(r);
    }
    return j.dump(2);
}

namespace {

using Json = nlohmann::json;

// The field `key` of `j` as T; false when it is missing or of another kind.
template <class T>
bool Field(const Json& j, const char* key, T& out) {
    // `out` is written only on success, so a caller's default survives a failed read.
    const auto it = j.find(key);
    if (it == j.end()) return false;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
    } else if constexpr (std::is_same_v<T, bool>) {
        // This branch has to stand before the unsigned one, because bool counts as an unsigned
        // type.
        if (!it->is_boolean()) return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        // Takes whole numbers too, so 60 is as good as 60.0 for a double.
        if (!it->is_number()) return false;
    } else if constexpr (std::is_unsigned_v<T>) {
        // The parser stores non-negative integers as unsigned, so -1 and 1.0 are both refused
        // here.
        if (!it->is_number_unsigned()) return false;
    } else {
        // A signed field takes no unsigned number beyond its range.
        if (!it->is_number_integer() ||
            (it->is_number_unsigned() &&
             it->template get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<T>::max())))
            return false;
    }
    out = it->get<T>();
    return true;
}

// Seeds 3 and 4 with `more` = 12 give "3, 4 and 12 more".
std::string SeedList(const std::vector<uint64_t>& seeds, size_t more) {
    std::string out;
    for (uint64_t s : seeds)
        out += (out.empty() ? "" : ", ") + std::to_string(s);
    if (more) out += " and " + std::to_string(more) + " more";
    return out;
}

}  // namespace

// Checks while it fills the report and stops at the first thing wrong. The error texts start with
// a verb, so that they read on after a report's name.
std::optional<SweepReport> ReadSweepJson(const std::string& text, std::string& error) {
    // With exceptions turned off, bad text gives a discarded value, which the next line tests.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "is not JSON; give the reports the shards printed with --json";
        return std::nullopt;
    }
    SweepReport report;
    SweepRuns& h = report.header;
    auto bad = [&](const std::string& what) {
        error = "is not a sweep's --json report: " + what;
        return std::nullopt;
    };
    // As --seeds takes them: a range of at most 100000 seeds.
    if (!j.is_object()) return bad("it is not an object");
    // The order is tested before the difference is taken, since an unsigned h.last - h.first would
    // wrap. The largest difference allowed is 99999, which is 100000 seeds with both ends
    // included.
    if (!Field(j, "firstSeed", h.first) || !Field(j, "lastSeed", h.last) || h.last < h.first ||
        h.last - h.first >= 100000)
        return bad("no seed range firstSeed-lastSeed of at most 100000 seeds");
    if (j.contains("shard")) {
        const Json& shard = j["shard"];
        if (!shard.is_object() || !Field(shard, "index", h.shardIndex) ||
            !Field(shard, "of", h.shardCount) || h.shardCount < 1 || h.shardIndex < 1 ||
            h.shardIndex > h.shardCount)
            return bad("its shard is not {\"index\": K, \"of\": N} with K from 1 to N");
        // Seeds 1-2 as shard 3 of 3, for example. Past this check each report has at least one
        // seed to bring to a merge.
        if (h.asked() == 0) return bad("its shard holds none of its seeds");
    }
    if (!Field(j, "seconds", h.seconds) || !(h.seconds >= 0))
        return bad("no game seconds per run (\"seconds\"); reports of older builds have none");
    // The key must be there even for the start-up scene; null leaves h.scene empty.
    if (!j.contains("scene") || !(j["scene"].is_null() || Field(j, "scene", h.scene)))
        return bad("no first scene (\"scene\")");
    if (!Field(j, "runsFinished", h.finished)) return bad("no runsFinished");
    if (!j.contains("runsFailed") || !j["runsFailed"].is_array()) return bad("no runsFailed");
    for (const Json& f : j["runsFailed"]) {
        std::pair<uint64_t, std::string> failed;
        if (!f.is_object() || !Field(f, "seed", failed.first) || !Field(f, "how", failed.second) ||
            !h.Holds(failed.first))
            return bad("a failed run that is not {\"seed\", \"how\"} of a seed it plays");
        h.failed.push_back(failed);
    }
    bool partial = false;
    if (!Field(j, "partial", partial)) return bad("no partial");
    if (partial && !Field(j, "stoppedBy", h.stoppedBy)) return bad("partial but no stoppedBy");
    if (!j.contains("seeds") || !j["seeds"].is_array())
        return bad("no runs (\"seeds\"); reports of older builds have none");
    for (const Json& r : j["seeds"]) {
        SeedRun run;
        // The order matters: contains() has to succeed before operator[] reads the key of a
        // constant object.
        if (!r.is_object() || !Field(r, "seed", run.seed) || !h.Holds(run.seed) ||
            !r.contains("islands") || !r["islands"].is_array())
            return bad("a run that is not {\"seed\", \"islands\"} of a seed it plays");
        // Comparing with the last run alone is enough, since strictly rising seeds rule out any
        // duplicate.
        if (!report.runs.empty() && run.seed <= report.runs.back().seed)
            return bad("its runs are not in the order of their seeds, once each");
        for (const Json& i : r["islands"]) {
            IslandRun island;
            // A null leftAt is valid and keeps the default of -1, which means never finished; a
            // missing key is an error.
            const bool left = i.is_object() && i.contains("leftAt") &&
                              (i["leftAt"].is_null() || Field(i, "leftAt", island.leftAt));
            if (!left || !Field(i, "scene", island.scene) ||
                !Field(i, "enteredAt", island.enteredAt) || !Field(i, "endAt", island.endAt) ||
                !Field(i, "coinsEarned", island.coinsEarned) ||
                !Field(i, "longestUnaffordableSeconds", island.longestUnaffordable) ||
                !Field(i, "longestBetweenPurchasesSeconds", island.longestBetweenPurchases) ||
                !(island.longestUnaffordable >= 0) || !(island.longestBetweenPurchases >= 0))
                return bad("seed " + std::to_string(run.seed) +
                           " has an island that is not {scene, enteredAt, leftAt, endAt, "
                           "coinsEarned, longestUnaffordableSeconds, "
                           "longestBetweenPurchasesSeconds} (reports of older builds have no "
                           "waits)");
            run.islands.push_back(island);
        }
        report.runs.push_back(std::move(run));
    }
    // The merge adds up the runsFinished values, so each must match the runs really held.
    if (report.runs.size() != h.finished)
        return bad("runsFinished is " + std::to_string(h.finished) + " but it holds " +
                   std::to_string(report.runs.size()) + " runs");
    return report;
}

std::optional<SweepReport> MergeSweeps(
    const std::vector<std::pair<std::string, SweepReport>>& shards, std::string& error) {
    // Checked before front() is called below.
    if (shards.empty()) {
        error = "no reports to merge";
        return std::nullopt;
    }
    const auto& [firstName, first] = shards.front();
    auto sceneOf = [](const SweepRuns& h) {
        return h.scene.empty() ? std::string("the start-up scene") : h.scene;
    };
    for (const auto& [name, shard] : shards) {
        // An exact comparison of doubles works because the JSON writes them so that they read back
        // unchanged.
        if (shard.header.seconds != first.header.seconds) {
            char a[32], b[32];
            std::snprintf(a, sizeof a, "%g", shard.header.seconds);
            std::snprintf(b, sizeof b, "%g", first.header.seconds);
            error = "\"" + name + "\" plays " + a + " game seconds a run and \"" + firstName +
                    "\" " + b + ": the shards of one sweep play the same seconds";
            return std::nullopt;
        }
        if (shard.header.scene != first.header.scene) {
            error = "\"" + name + "\" starts its runs on " + sceneOf(shard.header) + " and \"" +
                    firstName + "\" on " + sceneOf(first.header) +
                    ": the shards of one sweep play the same islands";
            return std::nullopt;
        }
    }
    // Every seed each report was asked to play, with the report it is in.
    std::vector<std::pair<uint64_t, size_t>> seeds;
    // Expands the seeds each shard was asked to play, not the runs it holds. A seed whose run
    // failed, or that a stopped shard did not reach, still counts as covered.
    for (size_t s = 0; s < shards.size(); ++s) {
        const SweepRuns& h = shards[s].second.header;
        for (uint64_t i = 0; i < h.asked(); ++i)
            seeds.push_back({h.SeedAt(i), s});
    }
    // Brings equal seeds next to each other, so one pass over neighbours finds both overlaps and
    // gaps.
    std::sort(seeds.begin(), seeds.end());
    SweepReport merged;
    // Its shard fields stay 0, so the merged report stands for the whole range.
    SweepRuns& h = merged.header;
    h.first = first.header.first;
    h.last = first.header.last;
    for (const auto& [name, shard] : shards) {
        h.first = std::min(h.first, shard.header.first);
        h.last = std::max(h.last, shard.header.last);
    }
    // Every seed from the lowest of the ranges to the highest, once.
    std::vector<uint64_t> missing;
    // Counts the missing seeds beyond the eight that are named.
    size_t moreMissing = 0;
    auto gap = [&](uint64_t from, uint64_t to) {  // seeds from..to, both included, are missing
        // Names seeds until eight are listed, then counts the rest at once: from 3 to 12 it names
        // 3 to 10, and at 11 adds 12 - 11 + 1 = 2. Ending on equality avoids stepping past the
        // largest seed value.
        for (uint64_t m = from;; ++m) {
            if (missing.size() == 8) {
                moreMissing += to - m + 1;
                break;
            }
            missing.push_back(m);
            if (m == to) break;
        }
    };
    // Catches an absent first shard. With only shards 2 and 3 of 3 over seeds 1-8, the lowest seed
    // is 2, so seed 1 is missing.
    if (seeds.front().first > h.first) gap(h.first, seeds.front().first - 1);
    for (size_t i = 0; i + 1 < seeds.size(); ++i) {
        const auto [seed, in] = seeds[i];
        const auto [next, nextIn] = seeds[i + 1];
        // An overlap ends the merge at once, ahead of any gaps noted so far.
        if (next == seed) {
            error = "\"" + shards[in].first + "\" and \"" + shards[nextIn].first +
                    "\" both hold seed " + std::to_string(seed) +
                    ": the shards overlap (a report given twice, or shards of different sweeps)";
            return std::nullopt;
        }
        // With the same two shards the seeds are 2, 3, 5, 6 and 8, so this finds 4 and 7.
        if (next > seed + 1) gap(seed + 1, next - 1);
    }
    if (seeds.back().first < h.last) gap(seeds.back().first + 1, h.last);
    if (!missing.empty()) {
        const bool one = missing.size() + moreMissing == 1;
        error = (one ? "seed " : "seeds ") + SeedList(missing, moreMissing) + " of " +
                std::to_string(h.first) + "-" + std::to_string(h.last) + (one ? " is" : " are") +
                " in none of the reports: give the report of every shard of the sweep";
        return std::nullopt;
    }
    h.seconds = first.header.seconds;
    h.scene = first.header.scene;
    for (const auto& [name, shard] : shards) {
        h.finished += shard.header.finished;
        h.failed.insert(h.failed.end(), shard.header.failed.begin(), shard.header.failed.end());
        // One stopped shard makes the whole merge partial; the first one in the given order is
        // named.
        if (h.stoppedBy.empty()) h.stoppedBy = shard.header.stoppedBy;
        merged.runs.insert(merged.runs.end(), shard.runs.begin(), shard.runs.end());
    }
    std::sort(h.failed.begin(), h.failed.end());
    // Shards interleave, as 1, 4, 7 and 2, 5, 8 do, so joining them end to end breaks the rising
    // order that ReadSweepJson demands.
    std::sort(merged.runs.begin(), merged.runs.end(),
              [](const SeedRun& a, const SeedRun& b) { return a.seed < b.seed; });
    return merged;
}

}  // namespace isle
