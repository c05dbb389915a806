/*
 * Tests that a baked navigation mesh is stored in a folder and read back only while the inputs of
 * the bake stay the same. Each test has its own temporary folder, and Load makes a new cache
 * object for every call, so one call reaches the next through the folder and not through the
 * object. The returned Source tells whether the mesh was baked or read. The tests change the
 * inputs, damage the file, block the folder and load whole scenes.
 */
#include "platform/navigation/NavMeshCache.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

TEST_F(NavMeshCacheTest, ADamagedEntryIsReportedAndBakedAgain) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // The flipped byte leaves the size as it was, so checking the length alone would not find it;
    // the missing last byte is the smallest possible cut.
    const Case cases[] = {
        {"cut in half", [](std::string& b) { b.resize(b.size() / 2); }},
        {"one byte flipped", [](std::string& b) { b[b.size() / 2] ^= 0x40; }},
        {"last byte gone", [](std::string& b) { b.pop_back(); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"something else", [](std::string& b) { b = "{\"not\": \"a mesh\"}"; }},
    };
    NavMeshBakeResult first;
    ASSERT_EQ(Load(Ground(), Stall(), Coarse(), &first), Source::Baked);
    const fs::path path = NavMeshCache(dir).PathOf("Island");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a whole file, because the load at the end of the case before found
        // it mended.
        std::string bytes;
        {
            // The inner scope closes the reader before the same file is written again.
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        c.damage(bytes);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the next load opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

        LogCapture log;
        NavMeshBakeResult again;
        EXPECT_EQ(Load(Ground(), Stall(), Coarse(), &again), Source::Baked);
        EXPECT_EQ(again.tileData, first.tileData);
        // Fatal on failure, because the lines below index the first entry.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_TRUE(log.Contains(path.string())) << log.lines()[0].text;
        EXPECT_TRUE(log.Contains("damaged")) << log.lines()[0].text;
        EXPECT_EQ(Load(Ground(), Stall(), Coarse()), Source::Cached) << "the entry was mended";
    }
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
