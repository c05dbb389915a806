// Tiles that lie about themselves: each lie is one Detour would believe, reading or writing past
// the tile's bytes (counts, indices) or loading a mesh nothing can stand on (a negative count, a
// tile off the origin). The check names the lie, and the navigation system refuses the tile
// before Detour sees it; under the sanitizers, any lie that slipped through would crash here.

#include "platform/navigation/NavTileCheck.h"

#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavigationSystem.h"

namespace isle {
namespace {

using Tile = std::vector<unsigned char>;

// A ground with a stall on it, so that the tile has neighbours, details and a tree.
const NavMeshBakeResult& Baked() {
    static const NavMeshBakeResult bake = [] {
        NavBuildSettings s;
        s.cellSize = 0.2f;
        return NavMeshBuilder::Bake({NavBox::Yawed({0, -0.5f, 0}, {15, 0.5f, 10}, 0)},
                                    {NavBox::Yawed({3, 1, 2}, {1.5f, 1, 1}, 20)}, s);
    }();
    return bake;
}

// The tile's parts, where dtNavMesh::addTile finds them.
struct Parts {
    dtMeshHeader* header;
    float* verts;
    dtPoly* polys;
    dtPolyDetail* details;
    unsigned char* detailTris;
    dtBVNode* tree;
};
Parts PartsOf(Tile& t) {
    auto align = [](size_t n) { return (n + 3) & ~size_t{3}; };
    Parts p;
    p.header = reinterpret_cast<dtMeshHeader*>(t.data());
    const dtMeshHeader& h = *p.header;
    unsigned char* at = t.data() + align(sizeof(dtMeshHeader));
    p.verts = reinterpret_cast<float*>(at);
    at += align(12 * h.vertCount);
    p.polys = reinterpret_cast<dtPoly*>(at);
    at += align(sizeof(dtPoly) * h.polyCount) + align(sizeof(dtLink) * h.maxLinkCount);
    p.details = reinterpret_cast<dtPolyDetail*>(at);
    at += align(sizeof(dtPolyDetail) * h.detailMeshCount) + align(12 * h.detailVertCount);
    p.detailTris = at;
    at += align(4 * h.detailTriCount);
    p.tree = reinterpret_cast<dtBVNode*>(at);
    return p;
}

// The first polygon with a neighbour inside the tile, and that edge.
std::pair<int, int> AnInnerEdge(const Parts& p) {
    for (int i = 0; i < p.header->polyCount; ++i)
        for (int k = 0; k < p.polys[i].vertCount; ++k)
            if (p.polys[i].neis[k] && !(p.polys[i].neis[k] & DT_EXT_LINK)) return {i, k};
    return {-1, -1};
}

int ALeaf(const Parts& p) {
    for (int i = 0; i < p.header->bvNodeCount; ++i)
        if (p.tree[i].i >= 0) return i;
    return -1;
}

int ABranch(const Parts& p) {
    for (int i = 0; i < p.header->bvNodeCount; ++i)
        if (p.tree[i].i < 0) return i;
    return -1;
}

TEST(NavTileCheckTest, AFreshBakeIsSoundAndSaysWhatItHolds) {
    ASSERT_TRUE(Baked().ok()) << Baked().error;
    Tile t = Baked().tileData;
    NavTileSummary summary;
    EXPECT_EQ(CheckNavTile(t, &summary), "");
    EXPECT_EQ(summary.groundPolygons, Baked().polygonCount);
    EXPECT_EQ(summary.quantFactor, 1.0f / 0.2f);
    const Parts p = PartsOf(t);
    // The fixture has what the lies below need.
    EXPECT_GE(AnInnerEdge(p).first, 0);
    EXPECT_GE(ALeaf(p), 0);
    EXPECT_GE(ABranch(p), 0);
    EXPECT_GT(p.header->detailTriCount, 0);
}

TEST(NavTileCheckTest, EveryLieIsNamedAndNeverReachesDetour) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(Tile&)> lie;
        const char* named;
    };
    const Case cases[] = {
        // Counts, against the tile's size.
        {"a million polygons", [](Tile& t) { PartsOf(t).header->polyCount = 1000000; },
         "claims 1000000 polygons, more than its"},
        {"a million vertices", [](Tile& t) { PartsOf(t).header->vertCount = 1000000; },
         "claims 1000000 vertices"},
        {"negative tree", [](Tile& t) { PartsOf(t).header->bvNodeCount = -5; },
         "claims -5 bounding-volume nodes"},
        {"no room for links", [](Tile& t) { PartsOf(t).header->maxLinkCount = 0; }, "counts need"},
        {"one detail triangle less", [](Tile& t) { PartsOf(t).header->detailTriCount -= 1; },
         "counts need"},
        {"a byte more", [](Tile& t) { t.push_back(0); }, "counts need"},
        {"cut inside the header", [](Tile& t) { t.resize(40); }, "shorter than a tile header"},
        // The header's own figures.
        {"not a tile", [](Tile& t) { PartsOf(t).header->magic ^= 1; }, "not a Detour tile"},
        {"off the origin", [](Tile& t) { PartsOf(t).header->x = 3; }, "not at the mesh's origin"},
        {"box with no width",
         [](Tile& t) { PartsOf(t).header->bmax[0] = PartsOf(t).header->bmin[0]; }, "box is empty"},
        {"box not a number", [nan](Tile& t) { PartsOf(t).header->bmin[2] = nan; }, "not finite"},
        {"cells past 16 bits", [](Tile& t) { PartsOf(t).header->bvQuantFactor = 1e9f; },
         "more bounding-volume cells"},
        {"detail meshes for fewer polygons",
         [](Tile& t) {
             // Keeps the size: one detail mesh less, three detail triangles more (12 bytes each).
             PartsOf(t).header->detailMeshCount -= 1;
             PartsOf(t).header->detailTriCount += 3;
         },
         "detail meshes for"},
        // Indices, inside arrays of the right size.
        {"vertex not a number", [nan](Tile& t) { PartsOf(t).verts[4] = nan; },
         "vertex that is not finite"},
        {"corner past the vertices", [](Tile& t) { PartsOf(t).polys[0].verts[1] = 0xfff0; },
         "corner past"},
        {"seven corners", [](Tile& t) { PartsOf(t).polys[0].vertCount = 7; }, "7 corners"},
        {"an off-mesh polygon among the ground",
         [](Tile& t) { PartsOf(t).polys[0].setType(DT_POLYTYPE_OFFMESH_CONNECTION); },
         "of the wrong kind"},
        {"neighbour past the polygons",
         [](Tile& t) {
             Parts p = PartsOf(t);
             auto [i, k] = AnInnerEdge(p);
             p.polys[i].neis[k] = static_cast<unsigned short>(p.header->polyCount + 5);
         },
         "neighbour past"},
        {"detail mesh past its triangles",
         [](Tile& t) { PartsOf(t).details[0].triBase = 0x7fffff00; }, "reaching past its arrays"},
        {"detail triangle past its corners", [](Tile& t) { PartsOf(t).detailTris[1] = 250; },
         "detail triangle of polygon 0"},
        {"tree leaf past the polygons",
         [](Tile& t) {
             Parts p = PartsOf(t);
             p.tree[ALeaf(p)].i = p.header->polyCount;
         },
         "bounding-volume node"},
        {"tree skipping past its end",
         [](Tile& t) {
             Parts p = PartsOf(t);
             p.tree[ABranch(p)].i = -p.header->bvNodeCount;
         },
         "bounding-volume node"},
    };
    ASSERT_TRUE(Baked().ok()) << Baked().error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshBakeResult bake = Baked();
        c.lie(bake.tileData);
        const std::string why = CheckNavTile(bake.tileData);
        EXPECT_NE(why.find(c.named), std::string::npos) << why;

        NavigationSystem nav;
        LogCapture log;
        EXPECT_FALSE(nav.Install(std::move(bake)));
        EXPECT_EQ(nav.polygonCount(), 0);
        EXPECT_TRUE(log.Contains(c.named)) << (log.lines().empty() ? "" : log.lines()[0].text);
        NavAgentParams params;
        NavAgentHandle agent = nav.AddAgent({0, 0, 0}, params);
        EXPECT_FALSE(nav.IsOnNavMesh(agent)) << "no mesh is left behind";
    }
}

}  // namespace
}  // namespace isle
