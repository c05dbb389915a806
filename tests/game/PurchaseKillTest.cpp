// A purchase reaches the disk with its cost or not at all: a process killed between the spend
// and the next flush reopens with both or neither (tests/helpers/purchase_main.cpp).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "platform/store/PreferenceStore.h"

namespace isle {
namespace {

namespace fs = std::filesystem;
using State = std::map<std::string, std::string>;

// Holds what one child run printed, sorted by stage name, and how it ended. If popen fails it
// stays empty with killed false, which the test's first assertion rejects.
struct PurchaseRun {
    std::map<std::string, State> states;  // "before", "after", "final"
    // Keyed like the states. A "-" marks a key stored as text; anything else has to parse as an
    // int, because OnDisk hands it to std::stoi.
    std::map<std::string, std::string> defaults;
    bool killed = false;
};

PurchaseRun Purchase(const fs::path& dir, const std::string& kind, const std::string& when) {
    // With exec the shell is replaced by the child, so a signal that ends the child can show up
    // directly in the status from pclose.
    const std::string cmd = std::string("exec " ISLE_BINARY_DIR "/purchase_main ") + dir.string() +
                            " " + kind + " " + when;
    PurchaseRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    const int status = pclose(p);
    // Killed, as the shell between us reports it or not.
    r.killed = (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
               (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL);
    std::istringstream lines(out);
    std::string stage, key, fallback, value;
    // Four words make one record, so a value must be neither empty nor contain spaces, or the
    // fields after it would shift.
    while (lines >> stage >> key >> fallback >> value) {
        r.states[stage][key] = value;
        r.defaults[key] = fallback;
    }
    return r;
}

// The same keys, read from the store file as a restarted game reads them.
State OnDisk(const fs::path& dir, const PurchaseRun& r) {
    PreferenceStore store(dir / "prefs.sqlite");
    State s;
    // Walking the printed keys gives the result the same key set as the printed states, so whole
    // maps can be compared with ==.
    for (const auto& [key, fallback] : r.defaults)
        s[key] = fallback == "-" ? store.GetString(key, "0")
                                 : std::to_string(store.GetInt(key, std::stoi(fallback)));
    return s;
}

// Compares only keys present in both maps, so an empty result does not prove the maps equal.
std::string Diff(const State& a, const State& b) {
    std::string d;
    for (const auto& [key, value] : a)
        if (b.count(key) && b.at(key) != value) d += key + ": " + value + " / " + b.at(key) + "\n";
    return d;
}

TEST(PurchaseKill, AKilledPurchaseReopensWithItsCostOrNotAtAll) {
    for (const char* kind : {"station", "level", "upgrade"}) {
        for (const char* when : {"spent", "flushed"}) {
            const fs::path dir =
                fs::temp_directory_path() / (std::string("isle_purchase_kill_") + kind + "_" +
                                             when + "_" + std::to_string(::getpid()));
            // Clears what an earlier process with the same pid may have left, so the purchase
            // starts from an empty store.
            fs::remove_all(dir);
            PurchaseRun r = Purchase(dir, kind, when);
            ASSERT_TRUE(r.killed) << kind << " " << when;
            const State& before = r.states["before"];
            const State& after = r.states["after"];
            ASSERT_FALSE(before.empty()) << kind;
            // Before and after must differ in coins, or the either-or check below could not tell a
            // paid purchase from none.
            ASSERT_NE(before.at("currentCoin"), after.at("currentCoin")) << kind << ": it costs";
            ASSERT_FALSE(Diff(before, after).empty());
            const State disk = OnDisk(dir, r);
            if (std::string(when) == "flushed") {
                EXPECT_EQ(disk, r.states["final"]) << kind << ", after the frame's flush:\n"
                                                   << Diff(disk, r.states["final"]);
            } else {
                // Each side is compared as a whole map: coins from after together with an item
                // from before match neither and fail.
                EXPECT_TRUE(disk == before || disk == after)
                    << kind << ", killed between the spend and the next flush; on disk / before:\n"
                    << Diff(disk, before) << "on disk / after:\n"
                    << Diff(disk, after);
            }
            // A failed ASSERT returns before this and leaves the directory behind; a failed EXPECT
            // still reaches it.
            fs::remove_all(dir);
        }
    }
}

}  // namespace
}  // namespace isle
