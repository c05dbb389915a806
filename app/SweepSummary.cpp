#include "app/SweepSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

namespace isle {

namespace {

// Linear between the nearest ranks, over sorted values.
double Percentile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto lo = static_cast<size_t>(std::floor(at));
    const size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - static_cast<double>(lo));
}

}  // namespace

double IslandRun::coinsPerMinute() const {
    const double minutes = (endAt - enteredAt) / 60.0;
    return minutes > 0 ? static_cast<double>(coinsEarned) / minutes : 0.0;
}

std::vector<IslandSummary> Summarise(const std::vector<std::vector<IslandRun>>& runs) {
    std::vector<std::string> order;
    std::map<std::string, std::vector<const IslandRun*>> byScene;
    for (const auto& run : runs)
        for (const IslandRun& r : run) {
            // The start-up scene and the comic only lead to the islands.
            if (r.scene == "Startup" || r.scene == "Scene_Comic" || r.scene.empty()) continue;
            if (!byScene.count(r.scene)) order.push_back(r.scene);
            byScene[r.scene].push_back(&r);
        }
    std::vector<IslandSummary> out;
    for (const std::string& scene : order) {
        IslandSummary s;
        s.scene = scene;
        std::vector<double> finish, coins;
        for (const IslandRun* r : byScene[scene]) {
            ++s.runs;
            coins.push_back(r->coinsPerMinute());
            if (r->finished()) {
                ++s.finished;
                finish.push_back(r->leftAt - r->enteredAt);
            }
        }
        std::sort(finish.begin(), finish.end());
        std::sort(coins.begin(), coins.end());
        s.finishP10 = Percentile(finish, 0.1);
        s.finishMedian = Percentile(finish, 0.5);
        s.finishP90 = Percentile(finish, 0.9);
        s.coinsP10 = Percentile(coins, 0.1);
        s.coinsMedian = Percentile(coins, 0.5);
        s.coinsP90 = Percentile(coins, 0.9);
        out.push_back(s);
    }
    return out;
}

std::string SweepText(const std::vector<IslandSummary>& islands, const SweepRuns& runs) {
    // "seeds 1-8: 7 of 8 runs finished, 1 failed (seed 5: killed by SIGKILL)"
    std::string out = "seeds " + std::to_string(runs.first) + "-" + std::to_string(runs.last);
    if (!runs.stoppedBy.empty()) out += ", stopped by " + runs.stoppedBy;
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
    std::snprintf(line, sizeof line, "%-14s %9s %26s %26s\n", "island", "finished",
                  "minutes to finish p10/50/90", "coins per minute p10/50/90");
    out += line;
    for (const IslandSummary& s : islands) {
        std::string finished = std::to_string(s.finished) + "/" + std::to_string(s.runs);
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
    return out;
}

std::string SweepJson(const std::vector<IslandSummary>& islands, const SweepRuns& runs) {
    nlohmann::ordered_json j;
    j["firstSeed"] = runs.first;
    j["lastSeed"] = runs.last;
    j["runsFinished"] = runs.finished;
    j["runsFailed"] = nlohmann::ordered_json::array();
    for (const auto& [seed, how] : runs.failed)
        j["runsFailed"].push_back({{"seed", seed}, {"how", how}});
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
        j["islands"].push_back(i);
    }
    return j.dump(2);
}

}  // namespace isle
