#pragma once
// Bakes a single-tile navigation mesh from boxes with Recast. Walkable boxes are solids whose
// top faces can be walked on; obstacle boxes are solids that cut holes through everything they
// stand in. The result is Detour tile data that NavigationSystem loads; nothing here keeps state.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace isle {

// One solid box of scene geometry, in world space.
struct NavBox {
    static constexpr uint8_t kDefaultArea = 63;

    Vector3 center;               // world position of the box centre
    Vector3 halfExtents;          // half the size along the box's own axes, units [>= 0]
    Quaternion rotation;          // world rotation; a top tilted past the max slope is not walkable
    uint8_t area = kDefaultArea;  // area id stored in the polygons [1, 63]; ignored for obstacles

    static NavBox Yawed(Vector3 center, Vector3 halfExtents, float yawDeg,
                        uint8_t area = kDefaultArea) {
        return {center, halfExtents, Quaternion::Euler(0, yawDeg, 0), area};
    }
};

// Voxel and agent figures of a bake. The defaults suit an island of about 60 x 40 units walked
// by figures of radius 0.3 to 0.5: 10 cm cells keep one-unit piers and lanes open after the
// walls are pulled in by the radius, and the grid stays near a quarter of a million cells.
struct NavBuildSettings {
    float cellSize = 0.1f;         // horizontal voxel edge, units [> 0]
    float cellHeight = 0.05f;      // vertical voxel edge, units [> 0]
    float agentRadius = 0.3f;      // the walkable area keeps this far from walls, units [>= 0]
    float agentHeight = 2.0f;      // clearance needed above a walkable top, units [> 0]
    float agentMaxClimb = 0.4f;    // highest step walked up or down, units [>= 0]
    float agentMaxSlope = 45.0f;   // steepest walkable top, degrees [0, 90)
    float regionMinArea = 0.5f;    // isolated patches smaller than this vanish, units² [>= 0]
    float regionMergeArea = 4.0f;  // patches smaller than this join a neighbour, units² [>= 0]
    float edgeMaxLength = 12.0f;   // longest outline edge, units [>= 0]; 0 is unlimited
    float edgeMaxError = 1.3f;     // outline simplification tolerance, cells [>= 0]
    float detailSampleDistance = 0.6f;    // height sample spacing, units [0 or >= 0.9 cellSize]
    float detailMaxError = 0.05f;         // height error allowed in the detail mesh, units [>= 0]
    int maxGridCells = 16 * 1024 * 1024;  // larger bakes are refused rather than exhaust memory
};

struct NavMeshBakeResult {
    std::vector<unsigned char> tileData;  // Detour tile bytes; empty when the bake failed
    int polygonCount = 0;
    int gridWidth = 0, gridDepth = 0;  // cells along x and z
    Bounds bounds;                     // of the baked volume
    NavBuildSettings settings;         // the bake's figures
    std::string error;                 // why the bake failed; empty on success
    bool ok() const { return !tileData.empty(); }
};

class NavMeshBuilder {
  public:
    // Bad input (no walkable box, non-finite numbers, a grid past maxGridCells) fails with an
    // error naming the problem; it never throws.
    static NavMeshBakeResult Bake(const std::vector<NavBox>& walkable,
                                  const std::vector<NavBox>& obstacles,
                                  const NavBuildSettings& settings = {});
};

}  // namespace isle
