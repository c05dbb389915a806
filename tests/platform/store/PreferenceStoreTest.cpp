#include "platform/store/PreferenceStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

#include "platform/Engine.h"
#include "platform/base/Log.h"

extern char** environ;

namespace isle {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on a file directly, as another program would.
// `leaveLog`: close without checkpointing, so recent writes stay in the -wal file only.
void Sql(const fs::path& file, const char* sql, bool leaveLog = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    if (leaveLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string AllLines(const LogCapture& log) {
    std::string s;
    for (const auto& line : log.lines())
        s += line.text + "\n";
    return s;
}

class PreferenceStoreTest : public ::testing::Test {
  protected:
    PreferenceStoreTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // Memory-backed where there is such a place: a killed process, unlike a power cut,
        // leaves everything that reached the page cache, so the tests lose nothing by not
        // waiting for the disk to sync.
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        dir = base / ("isle-store-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.db";
    }
    ~PreferenceStoreTest() override { fs::remove_all(dir); }

    fs::path dir;
    fs::path file;
};

// --- Values ---------------------------------------------------------------------------------

TEST_F(PreferenceStoreTest, TypedValuesDeletesAndDeleteAllSurviveReopening) {
    const std::string injection = "'); DROP TABLE prefs; --";
    const std::string big(100'000, 'x');
    const std::string withNul("a\0b", 3);
    const auto expectWritten = [&](const PreferenceStore& s) {
        EXPECT_EQ(s.GetInt("min"), INT_MIN);
        EXPECT_EQ(s.GetInt("max"), INT_MAX);
        EXPECT_EQ(s.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
        EXPECT_TRUE(std::signbit(s.GetFloat("negZero", 1)));
        EXPECT_EQ(s.GetFloat("inf"), std::numeric_limits<float>::infinity());
        EXPECT_TRUE(std::isnan(s.GetFloat("nan")));
        EXPECT_EQ(s.GetString(injection), injection);
        EXPECT_EQ(s.GetString("unicode"), "café 🏝");
        EXPECT_EQ(s.GetString("big"), big);
        EXPECT_EQ(s.GetString(withNul), withNul);
        EXPECT_TRUE(s.HasKey("empty"));
        EXPECT_EQ(s.GetString("empty", "default"), "");
        EXPECT_EQ(s.GetInt("retyped"), 7);  // was a string first

        // Another type, or no key at all, reads as the default.
        EXPECT_EQ(s.GetFloat("max", 1.5f), 1.5f);
        EXPECT_EQ(s.GetString("min", "d"), "d");
        EXPECT_EQ(s.GetInt("unicode", -1), -1);
        EXPECT_EQ(s.GetInt("gone", 3), 3);
        EXPECT_FALSE(s.HasKey("gone"));
    };
    {
        PreferenceStore s(file);
        ASSERT_TRUE(s.IsPersistent());
        s.SetInt("min", INT_MIN);
        s.SetInt("max", INT_MAX);
        s.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        s.SetFloat("negZero", 0.0f);
        s.SetFloat("negZero", -0.0f);  // equal to 0 as a float, but another value
        s.SetFloat("inf", std::numeric_limits<float>::infinity());
        s.SetFloat("nan", std::nanf(""));
        s.SetString(injection, injection);
        s.SetString("unicode", "café 🏝");
        s.SetString("big", big);
        s.SetString(withNul, withNul);
        s.SetString("empty", "");
        s.SetString("retyped", "seven");
        s.SetInt("retyped", 7);
        s.SetInt("gone", 1);
        s.Save();
        s.DeleteKey("gone");  // deleted in a later flush than it was written
        expectWritten(s);
    }
    {
        PreferenceStore s(file);
        expectWritten(s);
        s.DeleteAll();
        EXPECT_FALSE(s.HasKey("max"));
        s.SetInt("afterAll", 1);
        s.SetInt("setThenDeleted", 1);
        s.DeleteKey("setThenDeleted");
    }  // quitting flushes
    PreferenceStore s(file);
    EXPECT_EQ(s.GetInt("afterAll"), 1);
    EXPECT_FALSE(s.HasKey("setThenDeleted"));
    EXPECT_FALSE(s.HasKey("max"));
    EXPECT_FALSE(s.HasKey(injection));
}

TEST_F(PreferenceStoreTest, OnlySavedChangesAreOnDisk) {
    PreferenceStore game(file);
    game.SetInt("coins", 10);
    game.SetInt("level", 2);
    game.Save();
    EXPECT_FALSE(game.HasPendingChanges());
    game.WaitIdle();
    game.SetInt("coins", 25);
    game.DeleteKey("level");
    game.SetInt("island", 3);
    EXPECT_TRUE(game.HasPendingChanges());

    PreferenceStore disk(file);  // what a crash right now would leave
    EXPECT_EQ(disk.GetInt("coins"), 10);
    EXPECT_EQ(disk.GetInt("level"), 2);
    EXPECT_FALSE(disk.HasKey("island"));
}

TEST_F(PreferenceStoreTest, FlushesQueuedBehindTheDiskLandAsIfAppliedInTurn) {
    {
        PreferenceStore s(file);
        // A big first flush keeps the writer busy while the next ones queue up behind it.
        for (int i = 0; i < 5000; ++i)
            s.SetInt("bulk" + std::to_string(i), i);
        s.Save();
        s.SetInt("a", 1);
        s.SetInt("b", 1);
        s.Save();
        s.DeleteKey("a");
        s.SetInt("b", 2);
        s.Save();
        s.DeleteAll();
        s.SetInt("c", 3);
        s.Save();
        s.SetInt("a", 4);
        s.Save();
        s.DeleteKey("c");
        s.SetString("b", "five");
        s.Save();
    }
    PreferenceStore s(file);
    EXPECT_EQ(s.GetInt("a"), 4);
    EXPECT_EQ(s.GetString("b"), "five");
    EXPECT_FALSE(s.HasKey("c"));
    EXPECT_FALSE(s.HasKey("bulk0"));
    EXPECT_FALSE(s.HasKey("bulk4999"));
}

TEST_F(PreferenceStoreTest, FailedFlushIsKeptAndWrittenWithTheNextOne) {
    PreferenceStore game(file);
    LogCapture log;
    // Stands in for a full disk: every write to the table fails until the trigger goes.
    Sql(file,
        "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk full'); "
        "END;");
    for (int coins : {1, 2}) {
        game.SetInt("coins", coins);
        game.SetInt("island" + std::to_string(coins), coins);
        game.Save();
        game.WaitIdle();
    }
    Sql(file, "DROP TRIGGER refuse;");
    game.SetInt("level", 3);
    game.Save();
    game.WaitIdle();

    ASSERT_EQ(log.lines().size(), 2u);  // one error for the run of failures
    EXPECT_NE(log.lines()[0].text.find("saving failed (disk full)"), std::string::npos);
    EXPECT_NE(log.lines()[1].text.find("saving works again"), std::string::npos);
    PreferenceStore disk(file);
    EXPECT_EQ(disk.GetInt("coins"), 2);
    EXPECT_EQ(disk.GetInt("island1"), 1);
    EXPECT_EQ(disk.GetInt("island2"), 2);
    EXPECT_EQ(disk.GetInt("level"), 3);
}

TEST_F(PreferenceStoreTest, SettingTheSameValueLeavesNothingToSave) {
    PreferenceStore s(file);
    s.SetInt("coins", 10);
    s.SetFloat("volume", 0.5f);
    s.Save();
    s.SetInt("coins", 10);
    s.SetFloat("volume", 0.5f);
    s.DeleteKey("never set");
    EXPECT_FALSE(s.HasPendingChanges());
}

// The timed flush waits on two clocks, the store's real one and the play the frames report,
// and saves on whichever is first to reach its bound.
struct TimedFlush {
    const char* name;
    double realPerTick;  // seconds the store's clock moves at each tick
    float playPerTick;   // seconds of play each tick reports
    int ticksToFlush;    // after a change, the tick that saves it
};

void PrintTo(const TimedFlush& t, std::ostream* os) {
    *os << t.name;
}

class TimedFlushTest : public PreferenceStoreTest,
                       public ::testing::WithParamInterface<TimedFlush> {};

TEST_P(TimedFlushTest, TheOldestChangeIsSavedOnceItHasWaitedOnEitherClock) {
    const TimedFlush& t = GetParam();
    auto now = std::chrono::steady_clock::time_point{};
    PreferenceStore game(file);
    game.SetClock([&] { return now; });
    game.autoFlushSeconds = 2;
    game.autoFlushPlaySeconds = 60;
    auto tick = [&] {
        now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(t.realPerTick));
        game.Tick(t.playPerTick);
    };
    for (int i = 0; i < 2 * t.ticksToFlush; ++i)
        tick();  // idle time with nothing to save counts on neither clock
    game.SetInt("coins", 1);
    for (int i = 1; i < t.ticksToFlush; ++i) {
        tick();
        game.SetInt("coins", 1 + i);  // later changes do not restart the wait
    }
    EXPECT_TRUE(game.HasPendingChanges()) << "one tick short";
    tick();
    EXPECT_FALSE(game.HasPendingChanges()) << "crossing the bound here";
    EXPECT_EQ(game.flushCount(), 1u);
    game.WaitIdle();
    EXPECT_EQ(PreferenceStore(file).GetInt("coins"), t.ticksToFlush);

    // A save asked for restarts both waits.
    game.SetInt("coins", 0);
    for (int i = 1; i < t.ticksToFlush; ++i)
        tick();
    game.Save();
    game.SetInt("coins", 1);
    for (int i = 1; i < t.ticksToFlush; ++i)
        tick();
    EXPECT_TRUE(game.HasPendingChanges());
    tick();
    EXPECT_FALSE(game.HasPendingChanges());
    EXPECT_EQ(game.flushCount(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, TimedFlushTest,
    ::testing::Values(
        // The window: play keeps pace with real time, which reaches its 2 s first.
        TimedFlush{"RealTimeInTheWindow", 0.5, 0.5f, 4},
        // A stall: one long frame of real time, its play cut to a quarter second.
        TimedFlush{"RealTimeAcrossAStall", 3.0, 0.25f, 1},
        // Paused at a menu: real time goes on while the game's frames report none.
        TimedFlush{"RealTimeWhilePlayStands", 0.5, 0.0f, 4},
        // Headless: a minute of fixed frames in a fraction of a real second.
        TimedFlush{"PlayFasterThanRealTime", 0.0001, 1.0f / 60.0f, 3600}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, TheEngineCountsItsFramesAsPlayEvenWhileTheGameIsPaused) {
    EngineOptions options;
    options.dataDir = dir;
    Engine engine(options);
    engine.prefs().SetClock([] { return std::chrono::steady_clock::time_point{}; });
    Time::SetTimeScale(0);  // a menu holds the game; earnings made before it still get saved
    engine.prefs().SetInt("coins", 5);
    engine.RunSeconds(59);
    EXPECT_TRUE(engine.prefs().HasPendingChanges()) << "a fast run does not flush every frame";
    engine.RunSeconds(1);
    EXPECT_FALSE(engine.prefs().HasPendingChanges()) << "a minute of frames, however fast";
}

TEST_F(PreferenceStoreTest, ASaveOnTheNextTickTakesEveryChangeMadeUntilThenInOneFlush) {
    PreferenceStore game(file);
    game.SetString("coins", "90");
    game.SaveOnNextTick();
    game.SetInt("station", 1);  // stored after the spend, in the same frame
    game.WaitIdle();
    EXPECT_EQ(PreferenceStore(file).GetString("coins", "none"), "none") << "nothing yet";
    game.Tick(0);  // the end of the frame
    EXPECT_FALSE(game.HasPendingChanges());
    game.WaitIdle();
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetString("coins"), "90");
    EXPECT_EQ(reopened.GetInt("station"), 1);

    game.SetInt("station", 2);
    game.Tick(0);
    EXPECT_TRUE(game.HasPendingChanges()) << "the request ended with the flush it asked for";
}

TEST_F(PreferenceStoreTest, InMemoryStoreKeepsValuesAndWritesNothing) {
    PreferenceStore s;
    s.SetString("name", "Ana");
    s.Save();
    s.WaitIdle();
    EXPECT_EQ(s.GetString("name"), "Ana");
    EXPECT_FALSE(s.HasPendingChanges());
    EXPECT_FALSE(s.IsPersistent());
    EXPECT_TRUE(s.file().empty());
}

// --- Files that are not (or no longer) a store -----------------------------------------------

struct BadFile {
    const char* name;
    const char* reason;  // in the error line
    void (*make)(const fs::path& file);
};

void PrintTo(const BadFile& f, std::ostream* os) {
    *os << f.name;
}

void MakeText(const fs::path& file) {
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "coins=100 level=3\n";
    WriteBytes(file, text);
}

void MakeDamaged(const fs::path& file) {
    {
        PreferenceStore s(file);
        for (int i = 0; i < 500; ++i)
            s.SetString("key" + std::to_string(i), "value");
    }
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(4096);  // page 2: the root of the preference table
    const std::string garbage(4096, '\x5a');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

void MakeTruncated(const fs::path& file) {
    {
        PreferenceStore s(file);
        for (int i = 0; i < 500; ++i)
            s.SetString("key" + std::to_string(i), "value");
    }
    fs::resize_file(file, fs::file_size(file) / 2);
}

void MakeForeign(const fs::path& file) {
    Sql(file,
        "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('ana', 3);");
}

// Another program's database whose last writes are still in its log: the log must go with it.
void MakeForeignWithLog(const fs::path& file) {
    Sql(file,
        "PRAGMA journal_mode=WAL; CREATE TABLE scores(player TEXT, points INTEGER);"
        "INSERT INTO scores VALUES('ana', 3);",
        true);
}

void MakeForeignLookalike(const fs::path& file) {
    Sql(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value);");
}

// One bit flipped in the store version's four bytes of the header: version 1 reads as
// 268435457, which no game wrote.
void MakeFlippedVersion(const fs::path& file) {
    {
        PreferenceStore s(file);
        s.SetString("key1", "value");
    }
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(60);
    f.put('\x10');
}

class BadStoreFile : public PreferenceStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadStoreFile, IsMovedAsideWithAMessageAndTheStoreStartsEmpty) {
    const fs::path log = file.string() + "-wal";
    for (int n = 1; n <= 2; ++n) {  // the second time, the first copy is in the way
        fs::remove(file);
        fs::remove(log);
        GetParam().make(file);
        const std::string original = ReadBytes(file), originalLog = ReadBytes(log);
        LogCapture capture;
        {
            PreferenceStore s(file);
            EXPECT_TRUE(s.IsPersistent());
            EXPECT_FALSE(s.HasKey("key1"));
            s.SetInt("fresh", n);
        }
        const fs::path aside = file.string() + ".corrupt-" + std::to_string(n);
        ASSERT_EQ(capture.lines().size(), 1u);
        const std::string& line = capture.lines()[0].text;
        EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
        EXPECT_NE(line.find(aside.string()), std::string::npos) << line;
        EXPECT_TRUE(ReadBytes(aside) == original);  // not EXPECT_EQ: no dump of binary files
        EXPECT_TRUE(ReadBytes(aside.string() + "-wal") == originalLog);
        PreferenceStore reopened(file);
        EXPECT_EQ(reopened.GetInt("fresh"), n);
        EXPECT_EQ(capture.lines().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadStoreFile,
    ::testing::Values(BadFile{"Text", "is not an SQLite database", MakeText},
                      BadFile{"DamagedPage", "is damaged", MakeDamaged},
                      BadFile{"Truncated", "is damaged", MakeTruncated},
                      BadFile{"ForeignDatabase", "another program's SQLite database", MakeForeign},
                      BadFile{"ForeignWithLog", "another program's", MakeForeignWithLog},
                      BadFile{"ForeignLookalike", "another program's", MakeForeignLookalike},
                      BadFile{"FlippedVersion", "store version that no game wrote (268435457",
                              MakeFlippedVersion}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, StoreOfANewerGameVersionIsLeftUntouched) {
    {
        PreferenceStore s(file);
        s.SetInt("coins", 100);
    }
    Sql(file, "PRAGMA user_version = 2;");
    const std::string before = ReadBytes(file);
    LogCapture log;
    {
        PreferenceStore s(file);
        EXPECT_FALSE(s.IsPersistent());
        EXPECT_FALSE(s.HasKey("coins"));
        s.SetInt("coins", 1);  // played on in memory, never written over the newer save
        s.Save();
    }
    EXPECT_TRUE(log.Contains("newer version of the game (store version 2"));
    EXPECT_TRUE(log.Contains(file.string()));
    EXPECT_TRUE(ReadBytes(file) == before);
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1"));
}

// A store that reads but cannot be written now: another program holds an exclusive lock on it,
// or its side files cannot be made (as in a read-only folder or on a full disk).
struct Blocker {
    const char* name;
    std::function<std::function<void()>(const fs::path& file)> block;  // returns the unblock
};

class StoreThatCannotBeWritten : public PreferenceStoreTest,
                                 public ::testing::WithParamInterface<Blocker> {};

TEST_P(StoreThatCannotBeWritten, LoadsLeavesTheFileAloneAndSavesOnceItCan) {
    {
        PreferenceStore s(file);
        s.SetString("currentCoin", "1234");
        s.SetInt("station", 1);
    }
    std::function<void()> unblock = GetParam().block(file);
    const std::string before = ReadBytes(file);
    LogCapture log;
    {
        PreferenceStore s(file);
        EXPECT_EQ(s.GetString("currentCoin"), "1234") << "the saved game is there";
        EXPECT_EQ(s.GetInt("station"), 1);
        EXPECT_FALSE(s.IsPersistent());
        EXPECT_TRUE(log.Contains("Saving is off")) << AllLines(log);
        s.SetString("currentCoin", "1500");
        s.Save();
        s.WaitIdle();
        EXPECT_TRUE(ReadBytes(file) == before) << "the file is left untouched";
        EXPECT_EQ(log.lines().size(), 1u) << "said once: " << AllLines(log);

        unblock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // the next try
        s.SetInt("station", 2);
        s.Save();
        s.WaitIdle();
        EXPECT_TRUE(s.IsPersistent());
        EXPECT_TRUE(log.Contains("saving works again")) << AllLines(log);
    }
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetString("currentCoin"), "1500") << "changes made while saving was off";
    EXPECT_EQ(reopened.GetInt("station"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Blockers, StoreThatCannotBeWritten,
    ::testing::Values(Blocker{"ExclusiveLock",
                              [](const fs::path& file) -> std::function<void()> {
                                  auto* db = new sqlite3*(nullptr);
                                  EXPECT_EQ(sqlite3_open(file.c_str(), db), SQLITE_OK);
                                  EXPECT_EQ(
                                      sqlite3_exec(
                                          *db,
                                          "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                                          "INSERT OR REPLACE INTO prefs VALUES('other', 1, 5);"
                                          "COMMIT;",
                                          nullptr, nullptr, nullptr),
                                      SQLITE_OK);
                                  return [db] {
                                      sqlite3_close(*db);
                                      delete db;
                                  };
                              }},
                      Blocker{"NoRoomForItsLog",
                              [](const fs::path& file) -> std::function<void()> {
                                  // A folder where the log must go: the file reads, but no write
                                  // can start.
                                  fs::create_directory(file.string() + "-wal");
                                  fs::create_directory(file.string() + "-shm");
                                  return [file] {
                                      fs::remove(file.string() + "-wal");
                                      fs::remove(file.string() + "-shm");
                                  };
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, AStoreWhoseWritesAlwaysFailSaysSoOnce) {
    struct Case {
        const char* name;
        const char* sql;  // turns a store into one that cannot take writes
        const char* says;
    };
    const Case cases[] = {
        {"view",
         "CREATE TABLE real(key TEXT PRIMARY KEY, kind INTEGER, value);"
         "INSERT INTO real SELECT * FROM prefs; DROP TABLE prefs;"
         "CREATE VIEW prefs AS SELECT key, kind, value FROM real;",
         "keeps its values in a view"},
        {"aborting trigger",
         "CREATE TRIGGER no BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'read only'); END;",
         "saving failed (read only)"},
        {"ignoring trigger",
         "CREATE TRIGGER no BEFORE INSERT ON prefs BEGIN SELECT RAISE(IGNORE); END;",
         "drops what is written to it"},
    };
    for (const Case& c : cases) {
        fs::remove(file);
        {
            PreferenceStore s(file);
            s.SetInt("coins", 7);
        }
        Sql(file, c.sql);
        LogCapture log;
        {
            PreferenceStore s(file);
            EXPECT_EQ(s.GetInt("coins"), 7) << c.name;
            for (int i = 0; i < 3; ++i) {
                s.SetInt("coins", 8 + i);
                s.Save();
                s.WaitIdle();
            }
        }
        EXPECT_TRUE(log.Contains(c.says)) << c.name << ": " << AllLines(log);
        size_t said = 0;
        for (const auto& line : log.lines())
            said += line.text.find(c.says) != std::string::npos;
        EXPECT_EQ(said, 1u) << c.name << ": " << AllLines(log);
        EXPECT_EQ(PreferenceStore(file).GetInt("coins"), 7) << c.name;
    }
}

TEST_F(PreferenceStoreTest, UnusablePlacesRunInMemory) {
    WriteBytes(dir / "plain", "a file, not a directory");
    for (const fs::path& place : {dir / "plain" / "sub" / "prefs.db", dir}) {
        LogCapture log;
        PreferenceStore s(place);
        EXPECT_FALSE(s.IsPersistent()) << place;
        ASSERT_EQ(log.lines().size(), 1u) << place;
        EXPECT_NE(log.lines()[0].text.find(place.string()), std::string::npos);
        s.SetInt("coins", 5);
        EXPECT_EQ(s.GetInt("coins"), 5);
    }
    EXPECT_EQ(ReadBytes(dir / "plain"), "a file, not a directory");
}

TEST_F(PreferenceStoreTest, RowsOfUnknownFormAreSkippedAndKept) {
    {
        PreferenceStore s(file);
        s.SetInt("coins", 7);
    }
    // A later game version's kind, an int and a float out of range.
    Sql(file,
        "INSERT INTO prefs VALUES ('later', 9, x'00'),"
        "                         ('huge', 1, 9999999999),"
        "                         ('vast', 2, 1e300);");
    for (int open = 0; open < 2; ++open) {
        LogCapture log;
        PreferenceStore s(file);
        EXPECT_EQ(s.GetInt("coins"), 7 + open);
        EXPECT_FALSE(s.HasKey("later"));
        EXPECT_FALSE(s.HasKey("huge"));
        EXPECT_FALSE(s.HasKey("vast"));
        EXPECT_TRUE(log.Contains("skipped 3 value(s)"));  // still there after a save
        s.SetInt("coins", 8);
    }
}

// --- Crash safety ------------------------------------------------------------------------------

// The state store_writer_main leaves after flush k (see WriteState there); 0 is the empty store.
#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored \
    "-Wrestrict"  // GCC 12 false positive on "literal" + string (PR 105329)
#endif
::testing::AssertionResult HoldsState(const PreferenceStore& s, int k) {
    auto fail = [&](const std::string& key) {
        return ::testing::AssertionFailure() << "state " << k << " but key " << key << " differs";
    };
    if (s.GetInt("flush", -1) != (k == 0 ? -1 : k)) return fail("flush");
    for (int n = 0; n < 200; ++n) {
        const std::string key = "i" + std::to_string(n);
        if (k == 0 ? s.HasKey(key) : s.GetInt(key, -1) != k * 200 + n) return fail(key);
    }
    if (k == 0 ? s.HasKey("f") : s.GetFloat("f") != static_cast<float>(k) + 0.5f) return fail("f");
    for (int n = 0; n < 20; ++n) {
        const std::string key = "s" + std::to_string(n);
        const std::string text =
            "k" + std::to_string(k) + "n" + std::to_string(n) +
            std::string((k * 7 + n * 13) % 400, static_cast<char>('a' + (k + n) % 26));
        if (k == 0 ? s.HasKey(key) : s.GetString(key) != text) return fail(key);
    }
    for (int n = 0; n < 12; ++n) {
        const std::string key = "d" + std::to_string(n);
        const bool present = k > 0 && (k + n) % 3 != 0;
        if (s.HasKey(key) != present || (present && s.GetInt(key) != k)) return fail(key);
    }
    return ::testing::AssertionSuccess();
}
#pragma GCC diagnostic pop

// store_writer_main as a child process whose standard output we read line by line.
class WriterProcess {
  public:
    explicit WriterProcess(const fs::path& file) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::string exe = std::string(ISLE_BINARY_DIR) + "/store_writer_main";
        std::string path = file.string();
        char* argv[] = {exe.data(), path.data(), nullptr};
        if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~WriterProcess() {
        Kill();
        if (out_ >= 0) close(out_);
    }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The next line of output; nullopt once the output has ended (or nothing came for 20 s).
    std::optional<std::string> ReadLine() {
        for (;;) {
            if (auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 20'000) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t got = read(out_, chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(got));
        }
    }

    // SIGKILL, then the wait status.
    int Kill() {
        if (pid_ <= 0) return 0;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

// The last "flushed K" in the lines, or `last` if there is none.
int LastFlushed(const std::vector<std::string>& lines, int last) {
    for (const std::string& l : lines)
        if (l.rfind("flushed ", 0) == 0) last = std::stoi(l.substr(8));
    return last;
}

// Two games on one save would each flush over the other's changes: the second store reads the
// save, writes nothing, and says who holds it. The lock goes with its process, however it ends.
TEST_F(PreferenceStoreTest, OneProcessPerFileAndAKilledHolderBlocksNobody) {
    {
        WriterProcess holder(file);
        ASSERT_TRUE(holder.started());
        ASSERT_EQ(holder.ReadLine(), "open 0");
        ASSERT_EQ(holder.ReadLine(), "flushed 1");
        LogCapture log;
        {
            PreferenceStore second(file);
            EXPECT_EQ(second.heldBy(), holder.pid());
            EXPECT_FALSE(second.IsPersistent());
            EXPECT_GE(second.GetInt("flush"), 1) << "the save is read";
            second.SetInt("flush", -1);
            second.SetInt("second", 1);
            second.Save();
            second.WaitIdle();
        }
        ASSERT_EQ(log.lines().size(), 1u) << AllLines(log);
        EXPECT_NE(log.lines()[0].text.find("is in use by process " + std::to_string(holder.pid())),
                  std::string::npos)
            << AllLines(log);
        EXPECT_TRUE(log.Contains("Saving is off for this session")) << AllLines(log);
        const int status = holder.Kill();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    PreferenceStore after(file);
    EXPECT_EQ(after.heldBy(), std::nullopt) << "a killed holder leaves the save free";
    EXPECT_TRUE(after.IsPersistent());
    EXPECT_GE(after.GetInt("flush"), 1) << "the holder's flushes, not the second store's";
    EXPECT_FALSE(after.HasKey("second"));
    // The lock is the file's, not the process's: a second store in this process is refused too.
    LogCapture log;
    PreferenceStore again(file);
    EXPECT_EQ(again.heldBy(), getpid());
    EXPECT_FALSE(again.IsPersistent());
}

TEST_F(PreferenceStoreTest, WriterKilledAtRandomMomentsLeavesExactlyACompletedFlush) {
    std::mt19937 random(2024);
    int completed = 0;  // the flush the file was last seen to hold
    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        WriterProcess writer(file);
        ASSERT_TRUE(writer.started());
        std::vector<std::string> lines;
        // Mostly while flushing, sometimes while the store is still being opened and recovered.
        if (random() % 8 != 0) {
            auto open = writer.ReadLine();
            ASSERT_TRUE(open.has_value());
            ASSERT_EQ(*open, "open " + std::to_string(completed));
            for (int wait = random() % 3; wait > 0; --wait) {
                auto line = writer.ReadLine();
                ASSERT_TRUE(line.has_value());
                lines.push_back(*line);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        const int status = writer.Kill();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, status " << status;
        while (auto line = writer.ReadLine())
            lines.push_back(*line);

        const int reported = LastFlushed(lines, completed);
        LogCapture log;  // opening must need no repair
        PreferenceStore reopened(file);
        const int held = reopened.GetInt("flush");
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
        ASSERT_TRUE(held == reported || held == reported + 1)
            << "holds flush " << held << ", last reported " << reported;
        ASSERT_TRUE(HoldsState(reopened, held));
        completed = held;
    }
}

}  // namespace
}  // namespace isle
