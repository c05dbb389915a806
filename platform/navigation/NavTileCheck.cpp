#include "platform/navigation/NavTileCheck.h"

#include <DetourNavMesh.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace isle {
namespace {

constexpr int64_t Align4(int64_t n) {
    return (n + 3) & ~int64_t{3};
}

// The arrays after a tile's header, in Detour's order.
enum Array { kVerts, kPolys, kLinks, kDetailMeshes, kDetailVerts, kDetailTris, kBvTree, kOffMesh };

// Element `i` of the array starting at byte `start`, copied out: the bytes need not be aligned.
template <class T>
T At(std::span<const unsigned char> tile, int64_t start, int64_t i) {
    T v;
    std::memcpy(&v, tile.data() + start + i * static_cast<int64_t>(sizeof(T)), sizeof v);
    return v;
}

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

std::string Count(int n, const char* what) {
    return std::to_string(n) + " " + what;
}

}  // namespace

std::string CheckNavTile(std::span<const unsigned char> tile, NavTileSummary* summary) {
    if (tile.size() < sizeof(dtMeshHeader)) return "its tile is shorter than a tile header";
    dtMeshHeader h;
    std::memcpy(&h, tile.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC) return "its tile is not a Detour tile";
    if (h.version != DT_NAVMESH_VERSION) return "its tile is of another Detour version";
    // Our meshes are one tile at the grid's origin; a tile elsewhere is found by no query.
    if (h.x != 0 || h.y != 0 || h.layer != 0) return "its tile is not at the mesh's origin";

    // Counts first: every offset below is computed from them. The arrays follow the header in
    // this order (dtNavMesh::addTile), each padded to four bytes.
    const struct {
        int count;
        int64_t bytesEach;
        const char* what;
    } arrays[] = {
        {h.vertCount, 3 * sizeof(float), "vertices"},
        {h.polyCount, sizeof(dtPoly), "polygons"},
        {h.maxLinkCount, sizeof(dtLink), "links"},
        {h.detailMeshCount, sizeof(dtPolyDetail), "detail meshes"},
        {h.detailVertCount, 3 * sizeof(float), "detail vertices"},
        {h.detailTriCount, 4, "detail triangles"},
        {h.bvNodeCount, sizeof(dtBVNode), "bounding-volume nodes"},
        {h.offMeshConCount, sizeof(dtOffMeshConnection), "off-mesh connections"},
    };
    const int64_t size = static_cast<int64_t>(tile.size());
    int64_t start[8], end = Align4(sizeof(dtMeshHeader));
    for (int i = 0; i < 8; ++i) {
        const auto& a = arrays[i];
        if (a.count < 0) return "its tile claims " + Count(a.count, a.what);
        if (a.bytesEach * a.count > size)
            return "its tile claims " + Count(a.count, a.what) + ", more than its " +
                   std::to_string(size) + " bytes hold";
        start[i] = end;
        end += Align4(a.bytesEach * a.count);
    }
    if (end != size)
        return "its tile's counts need " + std::to_string(end) + " bytes, but it holds " +
               std::to_string(size);
    if (h.polyCount < 1) return "its tile has no polygons";
    if (h.vertCount > 0xffff) return "its tile claims " + Count(h.vertCount, "vertices");
    if (h.offMeshBase < 0 || h.offMeshBase > h.polyCount ||
        h.polyCount - h.offMeshBase != h.offMeshConCount)
        return "its tile's off-mesh connections do not match its polygons";
    if (h.detailMeshCount != h.offMeshBase)
        return "its tile has " + Count(h.detailMeshCount, "detail meshes") + " for " +
               Count(h.offMeshBase, "polygons");

    // The box: Detour divides by its width and depth, and quantises queries by its factor into
    // 16-bit cells.
    if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) ||
        !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
        !std::isfinite(h.walkableClimb))
        return "its tile holds a number that is not finite";
    if (!(h.bmax[0] > h.bmin[0] && h.bmax[1] >= h.bmin[1] && h.bmax[2] > h.bmin[2]))
        return "its tile's box is empty";
    if (!(h.bvQuantFactor > 0)) return "its tile's bounding-volume factor is not positive";
    for (int i = 0; i < 3; ++i)
        if (!((static_cast<double>(h.bmax[i]) - h.bmin[i]) * h.bvQuantFactor <= 0xffff))
            return "its tile's box spans more bounding-volume cells than Detour can count";
    if (h.walkableHeight < 0 || h.walkableRadius < 0 || h.walkableClimb < 0)
        return "its tile's agent figures are negative";

    for (int i = 0; i < h.vertCount; ++i) {
        const auto v = At<std::array<float, 3>>(tile, start[kVerts], i);
        if (!Finite(v.data(), 3)) return "its tile holds a vertex that is not finite";
    }
    for (int i = 0; i < h.detailVertCount; ++i) {
        const auto v = At<std::array<float, 3>>(tile, start[kDetailVerts], i);
        if (!Finite(v.data(), 3)) return "its tile holds a detail vertex that is not finite";
    }

    // Polygons: corners inside the vertex array, neighbours inside the polygon array (or
    // flagged as links to other tiles, which a one-tile mesh never follows), and for each
    // ground polygon a detail mesh whose triangles stay inside its corners and detail vertices.
    int64_t internalEdges = 0;
    for (int i = 0; i < h.polyCount; ++i) {
        const auto p = At<dtPoly>(tile, start[kPolys], i);
        const bool offMesh = i >= h.offMeshBase;
        if (p.getType() != (offMesh ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND))
            return "its tile has polygon " + std::to_string(i) + " of the wrong kind";
        if (offMesh ? p.vertCount != 2 : (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON))
            return "its tile has polygon " + std::to_string(i) + " with " +
                   Count(p.vertCount, "corners");
        for (int k = 0; k < p.vertCount; ++k) {
            if (p.verts[k] >= h.vertCount)
                return "its tile has polygon " + std::to_string(i) + " with a corner past its " +
                       Count(h.vertCount, "vertices");
            const unsigned short n = p.neis[k];
            if (n == 0 || (n & DT_EXT_LINK)) continue;
            if (n > h.offMeshBase)
                return "its tile has polygon " + std::to_string(i) + " with a neighbour past its " +
                       Count(h.offMeshBase, "polygons");
            ++internalEdges;
        }
        if (offMesh) continue;
        const auto d = At<dtPolyDetail>(tile, start[kDetailMeshes], i);
        if (int64_t{d.vertBase} + d.vertCount > h.detailVertCount ||
            int64_t{d.triBase} + d.triCount > h.detailTriCount)
            return "its tile has the detail mesh of polygon " + std::to_string(i) +
                   " reaching past its arrays";
        for (int t = 0; t < d.triCount; ++t) {
            const auto tri =
                At<std::array<unsigned char, 4>>(tile, start[kDetailTris], int64_t{d.triBase} + t);
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= p.vertCount + d.vertCount)
                    return "its tile has a detail triangle of polygon " + std::to_string(i) +
                           " with a corner past its vertices";
        }
    }
    // Detour builds the links itself, into room the tile reserves; too little room leaves
    // polygons unconnected, so that agents stand on islands they cannot leave.
    if (h.maxLinkCount < 1 || h.maxLinkCount < internalEdges + 2 * int64_t{h.offMeshConCount})
        return "its tile reserves " + Count(h.maxLinkCount, "links") + " for " +
               std::to_string(internalEdges) + " edges between its polygons";

    // The bounding-volume tree: leaves name polygons, other nodes skip forward inside the tree.
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const auto node = At<dtBVNode>(tile, start[kBvTree], i);
        const bool sound = node.i >= 0
                               ? node.i < h.polyCount
                               : node.i > -h.bvNodeCount && int64_t{i} - node.i <= h.bvNodeCount;
        if (!sound)
            return "its tile has bounding-volume node " + std::to_string(i) + " pointing outside";
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        const auto c = At<dtOffMeshConnection>(tile, start[kOffMesh], i);
        if (c.poly != h.offMeshBase + i || !Finite(c.pos, 6) || !std::isfinite(c.rad) || c.rad < 0)
            return "its tile has off-mesh connection " + std::to_string(i) + " out of place";
    }

    if (summary) {
        summary->groundPolygons = h.offMeshBase;
        summary->boundsMin = {h.bmin[0], h.bmin[1], h.bmin[2]};
        summary->boundsMax = {h.bmax[0], h.bmax[1], h.bmax[2]};
        summary->quantFactor = h.bvQuantFactor;
    }
    return {};
}

}  // namespace isle
