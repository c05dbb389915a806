#include "platform/navigation/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace isle {
namespace {

// Recast reports through a context; keep its first error for the bake's message.
class BakeContext : public rcContext {
  public:
    BakeContext() : rcContext(true) {}
    std::string firstError;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, len);
    }
};

template <class T, void (*Free)(T*)>
struct RecastDeleter {
    void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using RecastPtr = std::unique_ptr<T, RecastDeleter<T, Free>>;

using Heightfield = RecastPtr<rcHeightfield, rcFreeHeightField>;
using CompactHeightfield = RecastPtr<rcCompactHeightfield, rcFreeCompactHeightfield>;
using ContourSet = RecastPtr<rcContourSet, rcFreeContourSet>;
using PolyMesh = RecastPtr<rcPolyMesh, rcFreePolyMesh>;
using PolyMeshDetail = RecastPtr<rcPolyMeshDetail, rcFreePolyMeshDetail>;

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const NavBox& b) {
    return Finite(b.center) && Finite(b.halfExtents) && std::isfinite(b.rotation.x) &&
           std::isfinite(b.rotation.y) && std::isfinite(b.rotation.z) &&
           std::isfinite(b.rotation.w);
}

// A box ready for column tests: unit axes, half extents and its world bounds.
struct SolidBox {
    Vector3 center;
    std::array<Vector3, 3> axis;
    std::array<float, 3> half;
    Vector3 lo, hi;  // world AABB
    uint8_t area;

    explicit SolidBox(const NavBox& b, float extraTop = 0.0f) : center(b.center), area(b.area) {
        Quaternion q = b.rotation.normalized();
        axis = {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
        half = {std::max(0.0f, b.halfExtents.x), std::max(0.0f, b.halfExtents.y),
                std::max(0.0f, b.halfExtents.z)};
        Vector3 ext;
        for (int i = 0; i < 3; ++i) {
            ext.x += half[i] * std::fabs(axis[i].x);
            ext.y += half[i] * std::fabs(axis[i].y);
            ext.z += half[i] * std::fabs(axis[i].z);
        }
        lo = center - ext;
        hi = center + ext;
        hi.y += extraTop;
    }

    // The vertical stretch of the box on the vertical line through (x, z), and the upward
    // component of the normal of the face that bounds it from above.
    struct Column {
        float bottom, top, topNormalY;
    };
    std::optional<Column> ColumnAt(float x, float z) const {
        float lo = -Mathf::Infinity, hi = Mathf::Infinity, topNormalY = 1.0f;
        for (int i = 0; i < 3; ++i) {
            const Vector3& a = axis[i];
            // Along the line p(y) = (x, y, z): dot(p - c, a) = s + (y - cy) * a.y.
            float s = (x - center.x) * a.x + (z - center.z) * a.z;
            if (std::fabs(a.y) < 1e-6f) {
                if (std::fabs(s) > half[i]) return std::nullopt;
                continue;
            }
            float y0 = (-half[i] - s) / a.y, y1 = (half[i] - s) / a.y;
            if (y0 > y1) std::swap(y0, y1);
            lo = std::max(lo, y0);
            if (y1 < hi) {
                hi = y1;
                topNormalY = std::fabs(a.y);
            }
        }
        if (lo > hi) return std::nullopt;
        return Column{center.y + lo, center.y + hi, topNormalY};
    }
};

// floor(v) held to [lo, hi] before it becomes an int: a box far outside the grid (an obstacle
// a million metres off) would overflow the conversion, which is undefined.
int FloorIn(float v, int lo, int hi) {
    if (!(v >= static_cast<float>(lo))) return lo;  // NaN too
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(std::floor(v));
}
int CeilIn(float v, int lo, int hi) {
    if (!(v >= static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(std::ceil(v));
}

// Solid boxes go straight into the heightfield as spans, one per column they cover; this keeps
// their insides solid, which triangle rasterisation of the faces would not.
void RasterizeBox(rcContext& ctx, rcHeightfield& hf, const SolidBox& box, bool walkable,
                  float extraTop, float minWalkableNormalY, int mergeThreshold) {
    const float cs = hf.cs, ch = hf.ch;
    const int x0 = FloorIn((box.lo.x - hf.bmin[0]) / cs, 0, hf.width);
    const int z0 = FloorIn((box.lo.z - hf.bmin[2]) / cs, 0, hf.height);
    const int x1 = FloorIn((box.hi.x - hf.bmin[0]) / cs, -1, hf.width - 1);
    const int z1 = FloorIn((box.hi.z - hf.bmin[2]) / cs, -1, hf.height - 1);
    for (int iz = z0; iz <= z1; ++iz) {
        for (int ix = x0; ix <= x1; ++ix) {
            float x = hf.bmin[0] + (ix + 0.5f) * cs;
            float z = hf.bmin[2] + (iz + 0.5f) * cs;
            auto col = box.ColumnAt(x, z);
            if (!col) continue;
            float top = col->top + extraTop;
            // A thousandth of a voxel of slack, so that a top lying on a voxel boundary in
            // exact arithmetic is not pushed a voxel up by rounding.
            int smin = FloorIn((col->bottom - hf.bmin[1]) / ch + 1e-3f, 0, RC_SPAN_MAX_HEIGHT);
            int smax = CeilIn((top - hf.bmin[1]) / ch - 1e-3f, smin + 1, RC_SPAN_MAX_HEIGHT);
            if (smin >= smax) continue;
            unsigned char area = RC_NULL_AREA;
            if (walkable && col->topNormalY >= minWalkableNormalY) area = box.area;
            rcAddSpan(&ctx, hf, ix, iz, static_cast<unsigned short>(smin),
                      static_cast<unsigned short>(smax), area, mergeThreshold);
        }
    }
}

std::string CheckSettings(const NavBuildSettings& s) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0.0f; };
    if (!positive(s.cellSize)) return "cellSize must be positive";
    if (!positive(s.cellHeight)) return "cellHeight must be positive";
    if (!positive(s.agentHeight)) return "agentHeight must be positive";
    if (!nonNegative(s.agentRadius)) return "agentRadius must not be negative";
    if (!nonNegative(s.agentMaxClimb)) return "agentMaxClimb must not be negative";
    if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f))
        return "agentMaxSlope must be in [0, 90)";
    if (!nonNegative(s.regionMinArea) || !nonNegative(s.regionMergeArea) ||
        !nonNegative(s.edgeMaxLength) || !nonNegative(s.edgeMaxError) ||
        !nonNegative(s.detailSampleDistance) || !nonNegative(s.detailMaxError))
        return "region, edge and detail figures must not be negative";
    return {};
}

}  // namespace

NavMeshBakeResult NavMeshBuilder::Bake(const std::vector<NavBox>& walkable,
                                       const std::vector<NavBox>& obstacles,
                                       const NavBuildSettings& s) {
    NavMeshBakeResult result;
    result.settings = s;
    auto fail = [&](std::string message) {
        result.error = "navigation mesh: " + std::move(message);
        result.tileData.clear();
        return result;
    };
    if (std::string bad = CheckSettings(s); !bad.empty()) return fail(bad);
    if (walkable.empty()) return fail("no walkable surfaces");
    for (const NavBox& b : walkable)
        if (!Finite(b)) return fail("a walkable box has a non-finite centre, size or rotation");
    for (const NavBox& b : obstacles)
        if (!Finite(b)) return fail("an obstacle box has a non-finite centre, size or rotation");

    const float cs = s.cellSize, ch = s.cellHeight;
    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    const int walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / ch));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
    // Obstacles reach up a full figure height so that even a flat one blocks and none has a
    // walkable roof.
    const float obstacleTop = s.agentHeight;

    std::vector<SolidBox> ground, blocks;
    ground.reserve(walkable.size());
    blocks.reserve(obstacles.size());
    for (const NavBox& b : walkable) {
        if (b.area == RC_NULL_AREA || b.area > RC_WALKABLE_AREA)
            return fail("walkable area id " + std::to_string(b.area) + " is outside [1, 63]");
        ground.emplace_back(b);
    }
    for (const NavBox& b : obstacles)
        blocks.emplace_back(b, obstacleTop);

    Vector3 lo = ground.front().lo, hi = ground.front().hi;
    const SolidBox* widest = &ground.front();
    auto footprint = [](const SolidBox& b) { return (b.hi.x - b.lo.x) * (b.hi.z - b.lo.z); };
    for (const SolidBox& b : ground) {
        lo = Vector3::Min(lo, b.lo);
        hi = Vector3::Max(hi, b.hi);
        if (footprint(b) > footprint(*widest)) widest = &b;
    }
    for (const SolidBox& b : blocks) {  // only where they overlap ground do they matter
        lo.y = std::min(lo.y, b.lo.y);
        hi.y = std::max(hi.y, b.hi.y);
    }
    hi.y += s.agentHeight;  // clearance above the highest top
    const float pad = (walkableRadius + 2) * cs;
    lo.x -= pad;
    lo.z -= pad;
    hi.x += pad;
    hi.z += pad;
    // Put the widest top exactly on a voxel boundary so that figures stand at its true height.
    const float mainTop = widest->hi.y;
    lo.y = mainTop - std::ceil((mainTop - lo.y) / ch + 1.0f) * ch;

    // Counted in floating point first: grounds far apart make more cells than an int holds.
    const double cellsX = std::floor((static_cast<double>(hi.x) - lo.x) / cs + 0.5);
    const double cellsZ = std::floor((static_cast<double>(hi.z) - lo.z) / cs + 0.5);
    const double most = static_cast<double>(s.maxGridCells);
    // Each side on its own too: a flat area a billion cells long has a product of zero.
    if (!(cellsX <= most && cellsZ <= most && cellsX * cellsZ <= most)) {
        char spans[64];
        std::snprintf(spans, sizeof spans, "%.0f x %.0f", cellsX, cellsZ);
        return fail("the walkable area spans " + std::string(spans) + " cells, more than " +
                    std::to_string(s.maxGridCells) + "; use a larger cellSize");
    }
    int width = 0, depth = 0;
    const float bmin[3] = {lo.x, lo.y, lo.z}, bmax[3] = {hi.x, hi.y, hi.z};
    rcCalcGridSize(bmin, bmax, cs, &width, &depth);
    if ((hi.y - lo.y) / ch >= RC_SPAN_MAX_HEIGHT)
        return fail("the geometry is too tall for cellHeight " + std::to_string(ch));
    result.gridWidth = width;
    result.gridDepth = depth;
    result.bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};

    BakeContext ctx;
    auto recastFail = [&](const char* step) {
        return fail(std::string(step) + " failed" +
                    (ctx.firstError.empty() ? "" : ": " + ctx.firstError));
    };

    // Rasterise: ground first, then obstacles, so that a merged span takes the obstacle's top.
    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, width, depth, bmin, bmax, cs, ch))
        return recastFail("heightfield");
    const float minNormalY = std::cos(s.agentMaxSlope * Mathf::Deg2Rad);
    for (const SolidBox& b : ground)
        RasterizeBox(ctx, *solid, b, true, 0.0f, minNormalY, walkableClimb);
    for (const SolidBox& b : blocks)
        RasterizeBox(ctx, *solid, b, false, obstacleTop, minNormalY, walkableClimb);

    // Filter: steps, ledges and tops without head room.
    rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

    // Compact, pull the walkable area in by the radius, and split it into regions.
    CompactHeightfield chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf))
        return recastFail("compact heightfield");
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, walkableRadius, *chf)) return recastFail("erosion");
    if (!rcBuildDistanceField(&ctx, *chf)) return recastFail("distance field");
    const int minRegion = static_cast<int>(s.regionMinArea / (cs * cs));
    const int mergeRegion = static_cast<int>(s.regionMergeArea / (cs * cs));
    if (!rcBuildRegions(&ctx, *chf, 0, minRegion, mergeRegion)) return recastFail("regions");

    // Outline the regions and turn them into convex polygons with height detail.
    ContourSet contours(rcAllocContourSet());
    const int maxEdge = static_cast<int>(s.edgeMaxLength / cs);
    if (!contours || !rcBuildContours(&ctx, *chf, s.edgeMaxError, maxEdge, *contours,
                                      RC_CONTOUR_TESS_WALL_EDGES))
        return recastFail("contours");
    if (contours->nconts == 0) return fail("nothing walkable is left after filtering");
    PolyMesh mesh(rcAllocPolyMesh());
    if (!mesh || !rcBuildPolyMesh(&ctx, *contours, DT_VERTS_PER_POLYGON, *mesh))
        return recastFail("polygon mesh");
    PolyMeshDetail detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, s.detailSampleDistance,
                                          s.detailMaxError, *detail))
        return recastFail("detail mesh");
    if (mesh->npolys == 0) return fail("nothing walkable is left after filtering");
    // Recast lifts the detail mesh's height samples by one voxel over the polygon corners;
    // put them back so that flat tops stay flat at their true height.
    for (int i = 0; i < detail->nverts; ++i)
        detail->verts[i * 3 + 1] -= ch;
    if (mesh->nverts >= 0xffff)
        return fail("too many vertices for one tile; use a larger cellSize");

    // Every walkable polygon gets flag 1, which the query filters include.
    for (int i = 0; i < mesh->npolys; ++i)
        mesh->flags[i] = mesh->areas[i] != RC_NULL_AREA ? 1 : 0;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = mesh->verts;
    params.vertCount = mesh->nverts;
    params.polys = mesh->polys;
    params.polyAreas = mesh->areas;
    params.polyFlags = mesh->flags;
    params.polyCount = mesh->npolys;
    params.nvp = mesh->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    std::memcpy(params.bmin, mesh->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, mesh->bmax, sizeof(params.bmax));
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("Detour tile creation failed");
    result.tileData.assign(data, data + size);
    dtFree(data);
    result.polygonCount = mesh->npolys;
    return result;
}

}  // namespace isle
