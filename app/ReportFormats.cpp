/*
 * Turns the figures of a finished run into a report, either as text to read or as JSON for other
 * programs. ReportText and ReportJson both take the run's totals from Sum and then walk the
 * islands in order, sharing KindName and LongestBetweenPurchases so that the two forms agree.
 * Times arrive as frame counts and are converted on output: GameClock for the text, fractional
 * seconds for the JSON. A negative frame number stands for something that did not happen, such as
 * an island not finished.
 */
#include "app/ReportFormats.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Autoplayer.h"
#include "platform/base/Saturating.h"

namespace isle {

namespace {

constexpr long kFramesPerSecond = 60;
constexpr long kFramesPerMinute = 60 * kFramesPerSecond;

struct Totals {
    int64_t customers = 0, items = 0, fromCustomers = 0, fromPickups = 0, pickups = 0, levels = 0;
};

// Adds up the islands' figures; no islands give all zeros. The coin sums go through SaturatingAdd
// because a plain + past the int64_t range is undefined behaviour, while the counts use plain
// addition.
Totals Sum(const std::vector<IslandFigures>& islands) {
    Totals t;
    for (const IslandFigures& i : islands) {
        t.customers += i.customersServed;
        t.items += i.itemsDelivered;
        t.fromCustomers = SaturatingAdd(t.fromCustomers, i.coinsFromCustomers);
        t.fromPickups = SaturatingAdd(t.fromPickups, i.coinsFromPickups);
        t.pickups += i.pickupsTapped;
        t.levels += i.levelsBought;
    }
    return t;
}

int Count(const IslandFigures& isl, Purchase::Kind kind) {
    return static_cast<int>(std::count_if(isl.purchases.begin(), isl.purchases.end(),
                                          [&](const Purchase& p) { return p.kind == kind; }));
}

}  // namespace

// h:mm:ss of a number of frames.
std::string GameClock(long frames) {
    // The division drops the part of a second: 223559 frames are 3725 s and print as 1:02:05.
    // Hours are not wrapped into days, so 100 hours print as 100:00:00.
    long s = frames / kFramesPerSecond;
    char out[32];
    std::snprintf(out, sizeof out, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return out;
}

// The names go into the text and into the JSON's "kind", so renaming one changes what readers of
// the JSON see. A new Kind needs its own case here, or it comes out as an empty string.
const char* KindName(Purchase::Kind k) {
    switch (k) {
        case Purchase::Kind::Station:
            return "station";
        case Purchase::Kind::Level:
            return "level";
        case Purchase::Kind::Star:
            return "star";
        case Purchase::Kind::Upgrade:
            return "upgrade";
        case Purchase::Kind::NextIsland:
            return "next island";
    }
    return "";
}

std::string ReportText(const RunFigures& run, const Autoplayer* player) {
    std::ostringstream out;
    Totals t = Sum(run.islands);
    char gameTime[32];
    std::snprintf(gameTime, sizeof gameTime, "%.1f",
                  static_cast<double>(run.frames) / kFramesPerSecond);
    // "other" is what remains of the coins earned once customers and pickups are taken off: 1000
    // earned with 700 from customers and 250 from pickups leaves 50.
    out << "scene: " << run.scene << "\n"
        << "game time: " << gameTime << " s (" << run.frames << " frames)\n"
        << "scenes entered: " << run.scenesEntered << "\n"
        << "customers served: " << t.customers << "\n"
        << "items delivered: " << t.items << "\n"
        << "coins earned: " << run.coinsEarned << " (paid by customers: " << t.fromCustomers
        << ", by pickups: " << t.fromPickups
        << ", other: " << run.coinsEarned - t.fromCustomers - t.fromPickups << ")\n"
        << "pickups tapped: " << t.pickups << "\n"
        << "coins spent: " << run.coinsSpent << "\n"
        << "coins given up on moving on: " << run.coinsForfeited << "\n"
        << "balance: " << run.balanceAtEnd << " (at start " << run.balanceAtStart << ")\n"
        << "levels bought: " << t.levels << "\n"
        << "stations open: " << run.stationsOpen << "\n"
        << "gems: " << run.gems << "\n"
        << "coins accounted for: " << (run.CoinsAccountedFor() ? "yes" : "NO") << "\n";
    // Without an autoplayer this line is left out, whereas ReportJson keeps the same keys and
    // writes zeros.
    if (player)
        out << "taps: " << player->taps << " (on pickups: " << player->pickupTaps
            << "), holds: " << player->holds << ", drags: " << player->drags << "\n";
    out << "objects: " << run.objects << "\n";
    out << "island state: stations " << run.state.stations << ", slots ready "
        << run.state.slotsReady << ", workers " << run.state.workers << ", customer points "
        << run.state.points << ", boosts " << run.state.boosts << ", tutorials done "
        << (run.state.boostTutorialDone ? "boost" : "-") << " "
        << (run.state.islandTutorialDone ? "island" : "-") << "\n";

    for (size_t i = 0; i < run.islands.size(); ++i) {
        const IslandFigures& isl = run.islands[i];
        out << "\nisland " << i + 1 << ": " << isl.scene << ", entered at "
            << GameClock(isl.enteredFrame) << "\n";
        for (const Purchase& p : isl.purchases) {
            // Levels are skipped in this list and appear in the count below it; the JSON lists
            // them one by one.
            if (p.kind == Purchase::Kind::Level) continue;
            // The first clock is run time, the second the time since entering the island: frame
            // 7200 on an island entered at 3600 prints 0:02:00 +0:01:00.
            out << "  " << GameClock(p.frame) << "  +" << GameClock(p.frame - isl.enteredFrame)
                << "  " << KindName(p.kind) << ": " << p.what;
            // For a move to the next island the cost is the balance left behind, and it is printed
            // even when it is 0. Other purchases show a cost only when there is one.
            if (p.kind == Purchase::Kind::NextIsland)
                out << " (" << p.cost << " coins given up)";
            else if (p.cost)
                out << " (" << p.cost << ")";
            out << "\n";
        }
        out << "  levels bought: " << isl.levelsBought << " ("
            << isl.levelsAtEntry + isl.levelsBought << " of " << isl.totalLevels
            << "), stations: " << Count(isl, Purchase::Kind::Station)
            << ", stars: " << Count(isl, Purchase::Kind::Star)
            << ", upgrades: " << Count(isl, Purchase::Kind::Upgrade) << "\n";
        out << "  customers served: " << isl.customersServed
            << ", coins earned: " << isl.coinsEarned << ", spent: " << isl.coinsSpent
            << ", pickups tapped: " << isl.pickupsTapped << " (" << isl.coinsFromPickups
            << " coins)\n";
        // The test is >= 0 because frame 0 is a valid moment. An unfinished island is timed to the
        // frame it was left, or to the end of the run if the player was still on it.
        if (isl.finishedFrame >= 0)
            out << "  finished in " << GameClock(isl.finishedFrame - isl.enteredFrame) << "\n";
        else
            out << "  not finished after "
                << GameClock((isl.leftFrame >= 0 ? isl.leftFrame : run.frames) - isl.enteredFrame)
                << "\n";
        out << "  longest wait with nothing affordable: "
            << GameClock(isl.longestUnaffordableFrames);
        if (isl.longestUnaffordableFrom >= 0)
            out << " (from +" << GameClock(isl.longestUnaffordableFrom - isl.enteredFrame) << ")";
        out << ", between two purchases: " << GameClock(LongestBetweenPurchases(isl, run.frames))
            << "\n";
        out << "  coins per minute:";
        // A new row starts at minutes 0, 15, 30 and so on, so the first figure already stands on a
        // line below the heading.
        for (size_t m = 0; m < isl.coinsPerMinute.size(); ++m)
            out << (m % 15 == 0 ? "\n   " : "") << " " << isl.coinsPerMinute[m];
        out << "\n";
    }
    return out.str();
}

std::string ReportJson(const RunFigures& run, const Autoplayer* player) {
    // ordered_json keeps the keys in the order they are assigned, so moving a line here moves the
    // key in the report.
    nlohmann::ordered_json j;
    Totals t = Sum(run.islands);
    j["scene"] = run.scene;
    j["gameSeconds"] = static_cast<double>(run.frames) / kFramesPerSecond;
    j["frames"] = run.frames;
    j["scenesEntered"] = run.scenesEntered;
    j["customersServed"] = t.customers;
    j["itemsDelivered"] = t.items;
    j["coinsEarned"] = run.coinsEarned;
    j["coinsPaidByCustomers"] = t.fromCustomers;
    j["coinsPaidByPickups"] = t.fromPickups;
    j["pickupsTapped"] = t.pickups;
    j["coinsSpent"] = run.coinsSpent;
    j["coinsGivenUp"] = run.coinsForfeited;
    j["balance"] = run.balanceAtEnd;
    j["balanceAtStart"] = run.balanceAtStart;
    j["levelsBought"] = t.levels;
    j["stationsOpen"] = run.stationsOpen;
    j["gems"] = run.gems;
    j["coinsAccountedFor"] = run.CoinsAccountedFor();
    j["taps"] = player ? player->taps : 0;
    j["holds"] = player ? player->holds : 0;
    j["drags"] = player ? player->drags : 0;
    j["pickupTaps"] = player ? player->pickupTaps : 0;
    j["objects"] = run.objects;
    j["islandState"] = {{"stations", run.state.stations},
                        {"slotsReady", run.state.slotsReady},
                        {"workers", run.state.workers},
                        {"customerPoints", run.state.points},
                        {"boosts", run.state.boosts},
                        {"boostTutorialDone", run.state.boostTutorialDone},
                        {"islandTutorialDone", run.state.islandTutorialDone}};
    auto seconds = [](long frames) { return static_cast<double>(frames) / kFramesPerSecond; };
    nlohmann::ordered_json islands = nlohmann::ordered_json::array();
    for (const IslandFigures& isl : run.islands) {
        nlohmann::ordered_json o;
        o["scene"] = isl.scene;
        o["enteredAt"] = seconds(isl.enteredFrame);
        // Both branches are wrapped in the JSON type because the conditional needs one common
        // type. An island entered at frame 3600 and finished at 9000 gives finishedAt 150 and
        // secondsToFinish 90; an unfinished one gives null for both.
        o["finishedAt"] = isl.finishedFrame >= 0
                              ? nlohmann::ordered_json(seconds(isl.finishedFrame))
                              : nlohmann::ordered_json(nullptr);
        o["secondsToFinish"] =
            isl.finishedFrame >= 0
                ? nlohmann::ordered_json(seconds(isl.finishedFrame - isl.enteredFrame))
                : nlohmann::ordered_json(nullptr);
        o["levelsAtEntry"] = isl.levelsAtEntry;
        o["levelsBought"] = isl.levelsBought;
        o["totalLevels"] = isl.totalLevels;
        o["customersServed"] = isl.customersServed;
        o["itemsDelivered"] = isl.itemsDelivered;
        o["coinsEarned"] = isl.coinsEarned;
        o["coinsPaidByCustomers"] = isl.coinsFromCustomers;
        o["coinsPaidByPickups"] = isl.coinsFromPickups;
        o["pickupsTapped"] = isl.pickupsTapped;
        o["coinsSpent"] = isl.coinsSpent;
        o["longestUnaffordableSeconds"] = seconds(isl.longestUnaffordableFrames);
        o["longestBetweenPurchasesSeconds"] = seconds(LongestBetweenPurchases(isl, run.frames));
        o["coinsPerMinute"] = isl.coinsPerMinute;
        nlohmann::ordered_json purchases = nlohmann::ordered_json::array();
        // A braced list of pairs that start with a string becomes a JSON object. The samples
        // further down hold plain values, so those become arrays, where the position tells the
        // meaning.
        for (const Purchase& p : isl.purchases)
            purchases.push_back({{"at", seconds(p.frame)},
                                 {"kind", KindName(p.kind)},
                                 {"what", p.what},
                                 {"cost", p.cost}});
        o["purchases"] = std::move(purchases);
        islands.push_back(std::move(o));
    }
    j["islands"] = std::move(islands);
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    for (const BalanceSample& s : run.samples)
        samples.push_back({seconds(s.frame), s.balance, s.progress, s.island});
    j["samples"] = std::move(samples);  // [seconds, balance, island progress, island index]
    // dump throws on a string that is not valid UTF-8, so scene and purchase names have to be.
    return j.dump(2);
}

// Entering the island opens the first gap, and the purchases must be in frame order. Entered at
// 100, with purchases at 400 and 1000 and left unfinished at 1300, the gaps are 300, 600 and 300,
// so the result is 600. With no purchases it is the whole time up to the end.
long LongestBetweenPurchases(const IslandFigures& isl, long runFrames) {
    long last = isl.enteredFrame, longest = 0;
    for (const Purchase& p : isl.purchases) {
        longest = std::max(longest, p.frame - last);
        last = p.frame;
    }
    // Finishing closes the last gap, even if the player stayed on. A purchase made after the
    // finish makes end - last negative, and max then keeps the longest gap found so far.
    const long end = isl.finishedFrame >= 0 ? isl.finishedFrame
                     : isl.leftFrame >= 0   ? isl.leftFrame
                                            : runFrames;
    return std::max(longest, end - last);
}

}  // namespace isle
