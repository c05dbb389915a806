// The isle program as a user runs it: flags, exit codes, the checker and headless reports.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/store/PreferenceStore.h"

namespace {

// What one shell command left behind. The code is -1 when the command could not be started or its
// process died of a signal, a value no exit status can have.
struct Outcome {
    int code;
    std::string out;  // standard output and standard error together
};

// ISLE_BIN, when set, points the tests at another binary; otherwise the path is the build folder
// fixed at compile time.
std::string IsleBinary() {
    const char* bin = std::getenv("ISLE_BIN");
    return bin ? bin : ISLE_BINARY_DIR "/isle";
}

// Runs a shell command line, collecting its output and exit status.
Outcome RunShell(const std::string& cmd) {
    Outcome r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    // The pipe is read to its end before pclose, because a command with more output than the pipe
    // holds would block on writing while pclose waits for it. popen catches standard output only,
    // so commands redirect standard error themselves.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// With `stdoutOnly`, standard error (wall-clock figures) is left out. `env` goes before the
// program, as in "XDG_DATA_HOME=/x".
Outcome RunIsle(const std::string& args, bool stdoutOnly = false, const std::string& env = "") {
    // The arguments reach a shell unquoted, so a test can write \"\" to pass an empty argument,
    // and a path with a space in it would be split in two. An empty env leaves only a leading
    // space.
    return RunShell(env + " " + IsleBinary() + " " + args +
                    (stdoutOnly ? " 2>/dev/null" : " 2>&1"));
}

// A folder of this test process alone: the normal and the sanitizer build may run at once.
std::filesystem::path TempDir(const std::string& name) {
    // Only the path is made here, not the folder. Two tests using one name would share a folder
    // within this process, so each test picks its own name.
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
}

std::string Fixture(const char* name) {
    return std::string(ISLE_SOURCE_DIR) + "/tests/fixtures/" + name;
}

// Each row runs the program once and looks for a fragment of what it prints, so the wording around
// the fragment is free to change. Refused arguments give exit code 2, while the checker tests
// below expect 1 for faults found in scene files.
TEST(Cli, BadInputGetsAClearMessageAndANonZeroExit) {
    // Not created beforehand: the rows that name it are to be refused, or use it as a plain path.
    // The removal at the end clears it if a run did create it.
    const std::string scratch = TempDir("isle_cli_bad").string();
    struct Case {
        std::string args;
        int code;
        std::string says;
    };
    // Limits are tried just past their edge: 100000001 is one more than the 100000000 the message
    // allows. The names of 300 letters exceed the 255 bytes Linux file systems commonly allow for
    // one name, so looking them up fails differently from a file that is merely absent, yet must
    // end in the same message.
    const Case cases[] = {
        {"--fly", 2, "unknown flag \"--fly\""},
        {"--headless --seconds", 2, "--seconds needs a value"},
        {"--headless --seconds soon", 2, "--seconds needs a number"},
        {"--headless --seed -3", 2, "--seed needs a whole number"},
        {"--headless --scene NoSuchIsland", 2, "no scene named \"NoSuchIsland\""},
        {"--headless --scene /nowhere/x.json", 2, "no scene file"},
        {"--check /nowhere", 2, "is not a folder"},
        // Numbers that cannot be run, rather than runs that do nothing or something else.
        {"--headless --seconds 1e30", 2, "--seconds needs a number of seconds from 0"},
        {"--headless --seconds 3e17", 2, "--seconds needs a number of seconds from 0"},
        {"--headless --seconds 100000001", 2, "from 0 to 100000000, got \"100000001\""},
        {"--headless --seconds 1 --kill-at 100000001", 2, "--kill-at needs a number of seconds"},
        {"--headless --seconds 0x10", 2, "got \"0x10\""},
        {"--headless --seconds -2", 2, "got \"-2\""},
        {"--headless --seconds nan", 2, "got \"nan\""},
        {"--headless --seconds inf", 2, "got \"inf\""},
        {"--headless --scene " + std::string(300, 'a'), 2, "no scene named \"aaaa"},
        {"--headless --scene " + std::string(300, 'a') + ".json", 2, "no scene file"},
        {"--headless --screenshot shot.png", 2, "cannot be used with --headless"},
        {"--headless --record frames", 2, "cannot be used with --headless"},
        {"--screenshot shot.jpg", 2, "give a file name ending in .png"},
        {"--headless --data-dir /dev/null --seconds 1", 2,
         "--data-dir \"/dev/null\" is not a folder"},
        {"--headless --data-dir /proc/isle --seconds 1", 2,
         "--data-dir \"/proc/isle\" cannot be created"},
        {"--headless --data-root /tmp --seconds 1", 2,
         "--data-root \"/tmp\" has no scenes/build.json"},
        {"--record /dev/null/frames --seconds 1", 2, "--record: cannot make the folder"},
        {"--headless --autoplay --seeds 5-2", 2, "--seeds needs a range of seeds FIRST-LAST"},
        {"--headless --autoplay --seeds many", 2, "got \"many\""},
        {"--headless --seeds 1-4", 2, "use it with --headless --autoplay"},
        {"--headless --autoplay --jobs 4", 2, "use it with --seeds"},
        {"--headless --autoplay --seeds 1-4 --jobs 0", 2, "--jobs needs a number of processes"},
        {"--headless --autoplay --seeds 1-4 --shard 0/4", 2,
         "shards count from 1, so the shards of 4 are 1/4 to 4/4"},
        {"--headless --autoplay --seeds 1-4 --shard 5/4", 2, "the shards of 4 are 1/4 to 4/4"},
        {"--headless --autoplay --seeds 1-4 --shard 1/0", 2, "at least 1 shard"},
        {"--headless --autoplay --seeds 1-4 --shard 2", 2, "--shard needs K/N"},
        {"--headless --autoplay --seeds 1-4 --shard 1/5", 2, "seeds 1-4 are too few for 5 shards"},
        {"--headless --autoplay --shard 1/2", 2, "use it with --seeds"},
        {"--merge", 2, "--merge needs a value"},
        {"--merge a.json --seeds 1-2", 2, "it cannot be used with --seeds"},
        {"--merge /nowhere/a.json", 2, "--merge: cannot read \"/nowhere/a.json\""},
        {"--merge /dev/null", 2, "\"/dev/null\" is not JSON"},
        // Flags that would otherwise be left out without a word.
        {"--headless --autoplay --seeds 1-2 --data-dir " + scratch, 2,
         "--data-dir cannot be used with --seeds"},
        {"--headless --autoplay --seeds 1-2 --chart " + scratch, 2,
         "--chart cannot be used with --seeds"},
        {"--headless --autoplay --seeds 1-2 --kill-at 3", 2,
         "--kill-at cannot be used with --seeds"},
        {"--check " + scratch + " --headless", 2, "--check DIR checks the scene files and exits"},
        {"--json --seconds 1", 2, "--json is for runs without a window: use it with --headless"},
        {"--headless --data-root \"\" --seconds 1", 2, "--data-root needs the folder"},
        {"--headless --data-dir \"\" --seconds 1", 2, "--data-dir needs a folder, got \"\""},
        // Rights that say yes where no file can be made (as root; anyone else lacks the rights).
        {"--headless --data-dir /sys/kernel --seconds 1", 2,
         "--data-dir \"/sys/kernel\" cannot be"},
        // Said before the run, not after it.
        {"--headless --seconds 1 --data-dir " + scratch + " --chart /nowhere/chart.svg", 2,
         "--chart: cannot write \"/nowhere/chart.svg\""},
    };
    // Expectations rather than assertions, so one failing row does not hide the rows after it; the
    // arguments are printed to tell which row it was.
    for (const Case& c : cases) {
        Outcome r = RunIsle(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
    std::filesystem::remove_all(scratch);
}

// A sound file lies beside the broken one: it must still be reported as ok although the exit code
// speaks for the whole folder.
TEST(Cli, CheckerNamesTheBrokenFileObjectAndField) {
    namespace fs = std::filesystem;
    fs::path dir = TempDir("isle_check_test");
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "good.json") << R"({"objects": [{"name": "A"}]})";
    // The text is valid JSON and only the type of one value is wrong, so the message has to come
    // from reading the field, with the object and component it belongs to, and not from the
    // parser.
    std::ofstream(dir / "bad.json")
        << R"({"objects": [{"name": "Cam", "components": [{"$type": "Camera", "orthographicSize": "big"}]}]})";
    Outcome r = RunIsle("--check " + dir.string());
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("ok    " + (dir / "good.json").string()), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find(
            "object \"Cam\", component Camera, field \"orthographicSize\": expected a number"),
        std::string::npos)
        << r.out;
    fs::remove_all(dir);
}

// A tiny island: one station selling levels 2 and 3 with its stall (3 wide, 2 tall, at the
// origin), its progress bar, a worker box and the given global-upgrade rows; every key starts
// with `prefix`. `workerAt` places a worker ("x, y, z").
std::string TinyIsland(const std::string& name, const std::string& prefix, int total,
                       const std::string& rows, const std::string& workerAt = "-3, 0, 0") {
    // The rows are pasted in as the inside of a JSON array: empty for none, several joined by
    // commas. Three keys are built from the prefix, ending in _pp, _lv and _box, so two islands
    // given the same prefix collide on them. A total of 2 agrees with the two levels on sale;
    // another number makes the island inconsistent.
    return R"({"name": ")" + name + R"(", "objects": [
  {"name": "Board", "components": [{"$type": "CustomerManager"}]},
  {"name": "Worker", "position": [)" +
           workerAt + R"(], "components": [{"$type": "PlayerControl"}]},
  {"name": "Station", "children": [
    {"name": "Stall", "position": [0, 1, 0], "active": false,
     "components": [{"$type": "SpriteRenderer", "sprite": "stall_fish", "size": [3, 2]}]}],
   "components": [
    {"$type": "ProductionPoint", "keystring": ")" +
           prefix + R"(_pp", "tableObj": "Station/Stall"},
    {"$type": "ProductionUpgrade", "isUnlockMenu": true},
    {"$type": "ProductionUpgrade", "lvKey": ")" +
           prefix + R"(_lv", "CostList": [5, 10, 20]}]},
  {"name": "Box", "components": [{"$type": "UnlockWorkerBox", "keystring": ")" +
           prefix +
           R"(_box"}]},
  {"name": "Progress", "components": [{"$type": "MainProgression", "totalUpgradesCount": )" +
           std::to_string(total) + R"(}]},
  {"name": "Rows", "children": [)" +
           rows + R"(]}]})";
}

// The fields are raw JSON members without braces. They must not be empty, since a comma is already
// written after the key and would be left dangling.
std::string Row(const std::string& name, const std::string& key, const std::string& fields) {
    return R"({"name": ")" + name +
           R"(", "components": [{"$type": "MainUpgradeContent", "keystring": ")" + key + "\", " +
           fields + "}]}";
}

// Every island here parses, and each faulty one departs from Good in a single respect, so an
// expected line can be traced to one cause. Good and Beside are the controls that must pass.
TEST(Cli, CheckerRefusesIslandsThatLoadButCannotBePlayedRight) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("isle_check_islands_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The box is named as TinyIsland names its object, so this row has a valid target.
    const std::string worker = R"("mainUpgradeType": "AddOneWorker", "unlockWorkerBox": "Box")";
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / (name + ".json")) << text;
    };
    write("Good", TinyIsland("Good", "good", 2, Row("Row1", "good_up1", worker)));
    // The total says 3 while the cost list still sells levels 2 and 3, which is two upgrades.
    write("Total", TinyIsland("Total", "total", 3, ""));
    write("Twin", TinyIsland("Twin", "good", 2, ""));  // copied, keys and all
    // The row has a type but no productionPoint to apply it to, and its key is unique, so the
    // lacking target is the only fault.
    write("NoTarget", TinyIsland("NoTarget", "nt", 2,
                                 Row("Row1", "nt_up1", R"("mainUpgradeType": "xProfit")")));
    write("SameRowKey",
          TinyIsland("SameRowKey", "srk", 2,
                     Row("Row1", "srk_up", worker) + "," + Row("Row2", "srk_up", worker)));
    // A standing picture hides what stands up to its height behind it: z 1.8 is inside.
    write("Behind", TinyIsland("Behind", "bh", 2, "", "0.5, 0, 1.8"));
    // The stall is 3 wide around x 0, so it reaches from -1.5 to 1.5. This worker's z of 1.0 lies
    // within the covered depth of -0.5 to 2.0, and only x 1.6, just past the right edge, keeps it
    // clear.
    write("Beside", TinyIsland("Beside", "bs", 2, "", "1.6, 0, 1.0"));
    // This list is a JSON file in the same folder too, which brings the seven islands to the eight
    // files the summary line counts.
    std::ofstream(dir / "build.json")
        << R"(["Good", "Total", "Twin", "NoTarget", "SameRowKey", "Behind", "Beside"])";

    Outcome r = RunIsle("--check " + dir.string());
    EXPECT_EQ(r.code, 1) << r.out;
    // Good keeps its ok line although it shares keys with Twin. The five counted as broken fit the
    // five faults: the total, the shared keys, the lacking target, the repeated row key and the
    // covered worker, whose position is given as x and z.
    const std::string expected[] = {
        "ok    " + (dir / "Good.json").string(),
        "Total.json: Progress: totalUpgradesCount is 3 but the station menus sell 2 levels",
        "islands Good and Twin share 3 preference keys, the first \"good_lv\"",
        "NoTarget.json: Rows/Row1: global upgrade of its type has no productionPoint",
        "SameRowKey.json: preference key \"srk_up\" is used by both Rows/Row1",
        "Behind.json: Worker: a worker starts at (0.5, 1.8) inside Station/Stall, which covers "
        "x -1.5..1.5 and z -0.5..2.0; move it clear of the station",
        "ok    " + (dir / "Beside.json").string(),
        "8 scene files, 5 broken",
    };
    // Each line is searched for on its own, so the order in which the checker prints them is not
    // fixed by this test.
    for (const std::string& line : expected)
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    fs::remove_all(dir);
}

TEST(Cli, HeadlessRunsTheFixtureSceneAndRepeatsItselfExactly) {
    std::string args = "--headless --scene " + Fixture("engine_demo.json") +
                       " --seconds 10 --seed 7 --data-dir " + TempDir("isle_cli_demo").string();
    // Both runs use one save folder, so the second starts from whatever the first left there and
    // must still report the same. Standard error is dropped because its wall-clock figures differ
    // between equal runs.
    Outcome a = RunIsle(args, true);
    Outcome b = RunIsle(args, true);
    ASSERT_EQ(a.code, 0) << a.out;
    EXPECT_NE(a.out.find("scene: EngineDemo"), std::string::npos) << a.out;
    // Ten seconds at 60 frames a second make the 600 frames.
    EXPECT_NE(a.out.find("game time: 10.0 s (600 frames)"), std::string::npos) << a.out;
    EXPECT_EQ(a.out, b.out) << "same seed, same report";
}

TEST(Cli, OnlyTheDefaultSaveFolderFallsBackToMemoryWithAWarning) {
    // No folder can be made below /dev/null, not even by root, so the default save folder is sure
    // to fail. The run goes on and exits with 0, whereas a folder named with --data-dir that
    // cannot be used is refused with 2 in the table above.
    Outcome r = RunIsle("--headless --scene " + Fixture("engine_demo.json") + " --seconds 1", false,
                        "XDG_DATA_HOME=/dev/null");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("warning: the save folder \"/dev/null/isle-stalls\""), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("playing without saving"), std::string::npos) << r.out;
}

TEST(Cli, AScenePathMayBeRelativeToTheSceneFolder) {
    Outcome r = RunIsle("--headless --scene GameScene.json --seconds 1 --data-dir " +
                            (TempDir("isle_cli_rel")).string(),
                        true);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("scene: GameScene"), std::string::npos) << r.out;
}

TEST(Cli, ADataRootElsewhereServesItsOwnScenes) {
    namespace fs = std::filesystem;
    fs::path root = TempDir("isle_cli_root");
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    // The copy gets another file name than the fixture's, so the run can find it only through this
    // root's own list.
    fs::copy_file(Fixture("engine_demo.json"), root / "scenes" / "Demo.json");
    // A root without this file is refused, as the table of bad input shows. No --scene is given
    // below, so the single entry decides what is played.
    std::ofstream(root / "scenes" / "build.json") << R"(["Demo"])";
    Outcome r = RunIsle("--headless --seconds 1 --data-root " + root.string() + " --data-dir " +
                            (root / "save").string(),
                        true);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("scene: EngineDemo"), std::string::npos) << r.out;
    fs::remove_all(root);
}

TEST(Cli, ABalanceAtTheLimitStaysThereAndTheReportStillAddsUp) {
    namespace fs = std::filesystem;
    fs::path dir = TempDir("isle_cli_rich");
    fs::remove_all(dir);
    {
        // The inner scope closes the test's store before the game opens the same file.
        isle::PreferenceStore store(dir / "prefs.sqlite");
        // Seven below the largest signed 64-bit number, 9223372036854775807, so a minute of income
        // passes the limit and would overflow if it were simply added. The gems start right at the
        // largest signed 32-bit number.
        store.SetString("currentCoin", "9223372036854775800");
        store.SetInt("currentGem", 2147483647);
        store.SetInt("gs_coconut", 1);  // the first station is bought: no grant of its price
        store.SetInt("gs_coconut_slot1", 2);
        store.SetInt("mainupgradeTutorial", 1);  // tutorials pause the game: both are done
        store.SetInt("nextlevelTutorial", 1);
    }
    Outcome r =
        RunIsle("--headless --scene GameScene --seconds 60 --data-dir " + dir.string(), true);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("balance: 9223372036854775807"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("gems: 2147483647"), std::string::npos) << r.out;
    // The report's own bookkeeping has to agree even though the balance stopped at the limit.
    EXPECT_NE(r.out.find("coins accounted for: yes"), std::string::npos) << r.out;
    // Opened afresh after the run has ended, to show that the capped balance reached the disk and
    // not just the report.
    isle::PreferenceStore store(dir / "prefs.sqlite");
    EXPECT_EQ(store.GetString("currentCoin"), "9223372036854775807");
    fs::remove_all(dir);
}

// One game per save: a second run on a save in use says which process has it and stops; the
// lock goes with its process however it ends, so a killed game blocks nothing after it.
TEST(Cli, ASecondGameOnASaveInUseIsRefusedAndAKilledOneBlocksNothing) {
    namespace fs = std::filesystem;
    const fs::path dir = TempDir("isle_cli_lock");
    fs::remove_all(dir);
    // All the runs of this test share this command line, and with it the save they compete for.
    const std::string play = IsleBinary() + " --headless --scene " + Fixture("engine_demo.json") +
                             " --data-dir " + dir.string();
    // The first plays until stopped; the shell waits until it holds the save.
    const std::string script = play + " --seconds 100000000 >/dev/null 2>&1 & pid=$!; until [ -s " +
                               (dir / "prefs.sqlite.lock").string() + " ]; do sleep 0.02; done; " +
                               play +
                               " --seconds 1 2>&1; echo second=$?; kill -TERM $pid; wait $pid; "
                               "echo first=$? pid=$pid";
    // The single quotes leave $pid, $! and $? to the inner shell, so the script itself must not
    // contain a single quote. The first run's lock file counts as held once it is no longer empty,
    // which is what the -s loop waits for.
    Outcome r = RunShell("sh -c '" + script + "'");
    const size_t at = r.out.find("pid=");
    ASSERT_NE(at, std::string::npos) << r.out;
    // Skips the four characters of "pid=" and stops before the line's end. If the output were just
    // "first=143 pid=4711", at would be 10 and the newline at 18, so 18 - 10 - 4 = 4 characters
    // are taken from 14 on: 4711.
    const std::string pid = r.out.substr(at + 4, r.out.find('\n', at) - at - 4);
    EXPECT_NE(r.out.find("second=2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("isle: the save in \"" + dir.string() + "\" is in use by process " + pid),
              std::string::npos)
        << r.out;
    // The first run's output went to /dev/null, so a scene line here could only come from the
    // second.
    EXPECT_EQ(r.out.find("scene: EngineDemo"), std::string::npos) << "the second never plays";
    // 143 is 128 + 15, the shell's status for SIGTERM: the first run was still going when the
    // script stopped it.
    EXPECT_NE(r.out.find("first=143"), std::string::npos) << "the first plays on: " << r.out;

    // The crash tests' kill prints the report so far as it was asked for, then dies holding the
    // save.
    Outcome killed = RunShell(play + " --seconds 10 --kill-at 1 --json 2>/dev/null; echo $?");
    // The report's closing brace ends its last line and the echoed status follows, so the last
    // "}\n" is the border between them: the JSON runs up to and including the brace, and the
    // status starts two characters after it.
    const size_t end = killed.out.rfind("}\n");
    ASSERT_NE(end, std::string::npos) << killed.out;
    // 137 is 128 + 9, for SIGKILL. The 60 frames checked next are the one second played before the
    // kill, not the ten asked for.
    EXPECT_EQ(killed.out.substr(end + 2), "137\n") << killed.out;
    EXPECT_EQ(nlohmann::json::parse(killed.out.substr(0, end + 1))["frames"], 60) << killed.out;
    // A process ended by SIGKILL cannot tidy up after itself, so this run starts only if whatever
    // was left on disk does not count as a hold on the save.
    Outcome next = RunIsle("--headless --scene " + Fixture("engine_demo.json") +
                           " --seconds 1 --data-dir " + dir.string());
    EXPECT_EQ(next.code, 0) << next.out;
    EXPECT_EQ(next.out.find("in use"), std::string::npos) << next.out;
    fs::remove_all(dir);
}

TEST(Cli, AStopSignalSavesAndPrintsTheReportSoFar) {
    namespace fs = std::filesystem;
    fs::path dir = TempDir("isle_cli_signal");
    fs::remove_all(dir);
    for (const char* signal : {"INT", "TERM"}) {
        // The shell starts the run in the background, stops it after a moment, waits for it.
        std::string script = IsleBinary() + " --headless --scene " + Fixture("engine_demo.json") +
                             " --seconds 100000000 --data-dir " + dir.string() +
                             " 2>&1 & pid=$!; sleep 1; kill -" + signal +
                             " $pid; wait $pid; echo status=$?";
        // The sleep gives the run time to start before the signal comes. A shell without job
        // control starts background commands with SIGINT ignored, so the INT round also shows that
        // the program sets up its own handling in spite of that.
        Outcome r = RunShell("sh -c '" + script + "'");
        EXPECT_NE(r.out.find(std::string("stopped by SIG") + signal), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("scene: EngineDemo"), std::string::npos) << "the report: " << r.out;
        // The first letter tells the two signals apart: SIGINT is 2 and gives 130, SIGTERM is 15
        // and gives 143. The report is printed, yet the status still names the signal.
        EXPECT_NE(r.out.find(signal[0] == 'I' ? "status=130" : "status=143"), std::string::npos)
            << r.out;
        EXPECT_TRUE(fs::exists(dir / "prefs.sqlite")) << "the store is there";
    }
    fs::remove_all(dir);
}

}  // namespace
