#include "platform/navigation/NavMeshCache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scenes/SceneManager.h"

namespace isle {
namespace {

namespace fs = std::filesystem;
using Source = NavMeshCache::Source;

// NavBox takes half extents: this ground is 30 x 1 x 20 with its top at y = 0. The helpers return
// new values, so a test can alter its copy without touching the next load.
std::vector<NavBox> Ground() {
    return {NavBox::Yawed({0, -0.5f, 0}, {15, 0.5f, 10}, 0)};
}
std::vector<NavBox> Stall() {
    return {NavBox::Yawed({3, 1, 2}, {1.5f, 1, 1}, 20)};
}
NavBuildSettings Coarse() {
    NavBuildSettings s;
    s.cellSize = 0.2f;  // a quicker bake; the mesh itself is not what is tested
    return s;
}

class NavMeshCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep tests that run side by side out of each other's folder.
        // The folder is removed but not created, since the cache has to make it itself.
        dir = fs::temp_directory_path() /
              ("isle-navcache-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Source Load(const std::vector<NavBox>& walkable, const std::vector<NavBox>& obstacles,
                const NavBuildSettings& settings, NavMeshBakeResult* out = nullptr) {
        Source source;
        NavMeshBakeResult r =
            NavMeshCache(dir).BakeOrLoad("Island", walkable, obstacles, settings, &source);
        EXPECT_TRUE(r.ok()) << r.error;
        if (out) *out = std::move(r);
        return source;
    }

    fs::path dir;
};

TEST_F(NavMeshCacheTest, ASecondLoadReadsTheSameBakeBack) {
    NavMeshBakeResult baked, cached;
    EXPECT_EQ(Load(Ground(), Stall(), Coarse(), &baked), Source::Baked);
    EXPECT_TRUE(fs::exists(NavMeshCache(dir).PathOf("Island")));
    EXPECT_EQ(Load(Ground(), Stall(), Coarse(), &cached), Source::Cached);
    EXPECT_EQ(cached.tileData, baked.tileData);
    // The values beside the tile data must survive the round trip too, because a cached result
    // stands in for a baked one.
    EXPECT_EQ(cached.polygonCount, baked.polygonCount);
    EXPECT_EQ(cached.gridWidth, baked.gridWidth);
    EXPECT_EQ(cached.gridDepth, baked.gridDepth);
    EXPECT_EQ(cached.bounds.center, baked.bounds.center);
    EXPECT_EQ(cached.bounds.extents, baked.bounds.extents);
}

// Any change to what the bake reads makes the entry stale; the new bake replaces it.
TEST_F(NavMeshCacheTest, ChangedInputsAreBakedAgain) {
    struct Case {
        const char* what;
        std::function<void(std::vector<NavBox>&, std::vector<NavBox>&, NavBuildSettings&)> change;
    };
    // The shift of 0.01 is a twentieth of a cell, so even a change that may not alter the mesh has
    // to count. The second ground is an exact copy of the first, so the number of boxes matters as
    // well.
    const Case cases[] = {
        {"ground moved", [](auto& w, auto&, auto&) { w[0].center.x += 0.01f; }},
        {"ground turned",
         [](auto& w, auto&, auto&) { w[0].rotation = Quaternion::Euler(0, 1, 0); }},
        {"ground area", [](auto& w, auto&, auto&) { w[0].area = 5; }},
        {"a second ground", [](auto& w, auto&, auto&) { w.push_back(w[0]); }},
        {"stall grown", [](auto&, auto& o, auto&) { o[0].halfExtents.z += 0.5f; }},
        {"stall gone", [](auto&, auto& o, auto&) { o.clear(); }},
        {"agent radius", [](auto&, auto&, auto& s) { s.agentRadius = 0.4f; }},
        {"cell size", [](auto&, auto&, auto& s) { s.cellSize = 0.25f; }},
    };
    ASSERT_EQ(Load(Ground(), Stall(), Coarse()), Source::Baked);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto walkable = Ground();
        auto obstacles = Stall();
        auto settings = Coarse();
        c.change(walkable, obstacles, settings);
        EXPECT_EQ(Load(walkable, obstacles, settings), Source::Baked);
        // Reading it back shows that the new bake was stored, not just returned.
        EXPECT_EQ(Load(walkable, obstacles, settings), Source::Cached);
        // All loads share the name "Island" and the latest bake replaces the one before, so the
        // original inputs are baked anew. This also gives the next case the same starting point.
        EXPECT_EQ(Load(Ground(), Stall(), Coarse()), Source::Baked) << "and back again";
    }
}

// The checksum closing an entry: FNV-1a over everything before it. A stranger can recompute it.
void Reseal(std::string& entry) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i + 8 < entry.size(); ++i) {
        h ^= static_cast<unsigned char>(entry[i]);
        h *= 0x100000001b3ull;
    }
    std::memcpy(entry.data() + entry.size() - 8, &h, 8);
}

// Where the tile's bytes start in an entry: they are stored as baked.
size_t TileAt(const std::string& entry, const std::vector<unsigned char>& tile) {
    const std::string_view t(reinterpret_cast<const char*>(tile.data()), tile.size());
    return entry.find(t);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(NavMeshCacheTest, ADamagedEntryIsReportedAndBakedAgain) {
    struct Case {
        const char* what;
        // Damages the entry; `tile` is where its tile starts.
        std::function<void(std::string&, size_t tile)> damage;
        const char* why;
    };
    // Fields of the tile header (Detour's dtMeshHeader), and the figures stored before the
    // tile: polygons, grid width and depth, bounds centre and extents, the tile's length.
    auto tileInt = [](int field, int32_t v) {
        return [=](std::string& b, size_t tile) {
            std::memcpy(b.data() + tile + 4 * field, &v, 4);
            Reseal(b);
        };
    };
    // A float stored `back` bytes before the tile's length: 12 is the extents' x, 24 the centre's.
    auto beside = [](int back, float v) {
        return [=](std::string& b, size_t tile) {
            std::memcpy(b.data() + tile - 8 - back, &v, 4);
            Reseal(b);
        };
    };
    const Case cases[] = {
        {"cut in half", [](std::string& b, size_t) { b.resize(b.size() / 2); }, "checksum"},
        {"one byte flipped", [](std::string& b, size_t) { b[b.size() / 2] ^= 0x40; }, "checksum"},
        {"last byte gone", [](std::string& b, size_t) { b.pop_back(); }, "checksum"},
        {"empty", [](std::string& b, size_t) { b.clear(); }, "not a navigation mesh entry"},
        {"something else", [](std::string& b, size_t) { b = "{\"not\": \"a mesh\"}"; },
         "not a navigation mesh entry"},
        // Sealed again after the lie: only the checks of the tile catch these.
        {"a million polygons", tileInt(6, 1000000), "claims 1000000 polygons"},
        {"a million vertices", tileInt(7, 1000000), "claims 1000000 vertices"},
        {"a negative tree", tileInt(12, -5), "claims -5 bounding-volume nodes"},
        {"polygons miscounted beside the tile",
         [](std::string& b, size_t tile) {
             int32_t n;
             std::memcpy(&n, b.data() + tile - 8 - 36, 4);
             ++n;
             std::memcpy(b.data() + tile - 8 - 36, &n, 4);
             Reseal(b);
         },
         "polygons for a tile of"},
        {"bounds past the tile", beside(4, 1e30f), "bounds do not fit"},
        {"bounds not a number", beside(20, std::nanf("")), "bounds do not fit"},
    };
    NavMeshBakeResult first;
    ASSERT_EQ(Load(Ground(), Stall(), Coarse(), &first), Source::Baked);
    const fs::path path = NavMeshCache(dir).PathOf("Island");
    const std::string good = ReadAll(path);
    const size_t tile = TileAt(good, first.tileData);
    ASSERT_NE(tile, std::string::npos);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.damage(bytes, tile);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

        LogCapture log;
        NavMeshBakeResult again;
        EXPECT_EQ(Load(Ground(), Stall(), Coarse(), &again), Source::Baked);
        EXPECT_EQ(again.tileData, first.tileData);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_TRUE(log.Contains(path.string())) << log.lines()[0].text;
        EXPECT_TRUE(log.Contains("damaged")) << log.lines()[0].text;
        EXPECT_TRUE(log.Contains(c.why)) << log.lines()[0].text;
        EXPECT_TRUE(log.Contains("replaced it")) << log.lines()[0].text;
        EXPECT_EQ(ReadAll(path), good) << "the entry was mended";
        EXPECT_EQ(Load(Ground(), Stall(), Coarse()), Source::Cached);
    }
}

// What stands in an entry's place is looked at before anything is read from it: a pipe would
// block the load for ever, a device or a huge file would be read until memory runs out, and a
// folder cannot be read at all. Each is reported once, and the bake takes its place.
TEST_F(NavMeshCacheTest, WhatIsNotAnEntryIsRefusedUnreadAndReplaced) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* why;
    };
    const Case cases[] = {
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "is a named pipe, not a cache entry"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is a device, not a cache entry"},
        {"an empty folder", [](const fs::path& p) { fs::create_directory(p); },
         "is a folder, not a cache entry"},
        {"a file past the limit",  // sparse: costs no disk
         [](const fs::path& p) {
             std::ofstream(p) << "ISLENAV";
             fs::resize_file(p, kMostEntryBytes + 1);
         },
         "is damaged (67108865 bytes, more than the 67108864 an entry may hold)"},
        {"a link to a link to itself",
         [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
         "cannot be read (Too many levels of symbolic links)"},
    };
    ASSERT_EQ(Load(Ground(), Stall(), Coarse()), Source::Baked);
    const fs::path path = NavMeshCache(dir).PathOf("Island");
    const std::string good = ReadAll(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path);
        c.make(path);
        LogCapture log;
        EXPECT_EQ(Load(Ground(), Stall(), Coarse()), Source::Baked);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.Contains(path.string() + " " + c.why)) << log.lines()[0].text;
        EXPECT_TRUE(log.Contains("; baked it again and replaced it")) << log.lines()[0].text;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_EQ(ReadAll(path), good);
        EXPECT_EQ(Load(Ground(), Stall(), Coarse()), Source::Cached);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

// A folder holding files is not emptied to make room: it is reported on every load, which
// bakes, and stays as it was.
TEST_F(NavMeshCacheTest, AFolderOfFilesInAnEntrysPlaceIsLeftAlone) {
    const fs::path path = NavMeshCache(dir).PathOf("Island");
    fs::create_directories(path);
    std::ofstream(path / "keep.txt") << "someone's";
    for (int i = 0; i < 2; ++i) {
        LogCapture log;
        EXPECT_EQ(Load(Ground(), Stall(), Coarse()), Source::Baked);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(
            log.Contains("is a folder, not a cache entry; baked it again, but cannot "
                         "replace it (a folder with files in it is in its place)"))
            << log.lines()[0].text;
    }
    EXPECT_EQ(ReadAll(path / "keep.txt"), "someone's");
}

// An entry we may not read says so: it is not damaged, and may be fine for its owner. As root
// every file can be read, so the load runs as nobody then.
TEST_F(NavMeshCacheTest, AnUnreadableEntryIsReportedAsUnreadable) {
    ASSERT_EQ(Load(Ground(), Stall(), Coarse()), Source::Baked);
    const fs::path path = NavMeshCache(dir).PathOf("Island");
    fs::permissions(dir, fs::perms::all);  // the process that replaces it must write here
    fs::permissions(path, fs::perms::none);
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
            Source source;
            NavMeshBakeResult r =
                NavMeshCache(dir).BakeOrLoad("Island", Ground(), Stall(), Coarse(), &source);
            std::_Exit(r.ok() && source == Source::Baked ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "the cached mesh .*Island.navmesh cannot be read \\(Permission denied\\); baked it "
        "again and replaced it");
    EXPECT_EQ(Load(Ground(), Stall(), Coarse()), Source::Cached) << "the new entry can be read";
}

TEST_F(NavMeshCacheTest, AFolderThatCannotBeWrittenOnlyCostsABake) {
    fs::create_directories(dir);
    // A plain file in place of the folder blocks writing even for root, whom permission bits would
    // not stop.
    std::ofstream(dir / "blocker") << "a file where the folder would go";
    NavMeshCache cache(dir / "blocker");
    LogCapture log;
    // The second round bakes again because the first could store nothing, and neither may log a
    // line.
    for (int i = 0; i < 2; ++i) {
        Source source;
        NavMeshBakeResult r = cache.BakeOrLoad("Island", Ground(), Stall(), Coarse(), &source);
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(source, Source::Baked);
    }
    EXPECT_TRUE(log.lines().empty());
}

// A scene load reads its mesh back until one of its surfaces moves.
TEST_F(NavMeshCacheTest, SceneLoadsUseTheCacheUntilASurfaceChanges) {
    // Each call builds a new engine and scene, so only the cache folder links one load to the
    // next. The folder has to be set before the build that is to use it.
    auto load = [&](float stallX) {
        Engine engine;
        engine.navigation().SetSettings(Coarse());
        engine.navigation().SetBakeCache(dir);
        GameObject& ground = engine.CreateObject("Ground");
        ground.transform().localPosition = {0, -0.5f, 0};
        ground.AddComponent<NavMeshSurface>().size = {30, 1, 20};
        GameObject& stall = engine.CreateObject("Stall");
        stall.transform().localPosition = {stallX, 1, 0};
        NavMeshSurface& box = stall.AddComponent<NavMeshSurface>();
        box.size = {3, 2, 2};
        box.walkable = false;
        EXPECT_TRUE(engine.navigation().BuildFromScene(engine.scenes().active()));
        return engine.navigation().lastMeshFromCache();
    };
    // The first load at each position bakes and stores, the second reads back.
    EXPECT_FALSE(load(2));
    EXPECT_TRUE(load(2));
    EXPECT_FALSE(load(2.5f)) << "the stall moved";
    EXPECT_TRUE(load(2.5f));
}

}  // namespace
}  // namespace isle
