#pragma once
// Checks Detour tile bytes before Detour reads them. Detour trusts every count, offset and index
// in a tile: a tile that claims more polygons than its bytes hold makes it read and write past
// them, and one with a negative count loads as a mesh that nothing can stand on. A tile read back
// from disk (or handed over from anywhere else) is checked here first.

#include <cstddef>
#include <span>
#include <string>

#include "platform/base/Math.h"

namespace isle {

// What a sound tile says about itself, for comparing with what was stored beside it.
struct NavTileSummary {
    int groundPolygons = 0;  // polygons that are not off-mesh connections
    Vector3 boundsMin;       // the tile's box, world units
    Vector3 boundsMax;
    float quantFactor = 0;  // bounding-volume cells per unit (1 / the bake's cell size)
};

// Empty when `tile` is the one tile of a single-tile mesh that Detour can load and query
// safely: magic and version, every count non-negative and the sections exactly filling the
// bytes, every polygon, detail, bounding-volume and off-mesh index inside its array, the
// floats finite and the box not empty. Otherwise what is wrong, in a few words. Fills
// `summary` (when given) only for a sound tile.
std::string CheckNavTile(std::span<const unsigned char> tile, NavTileSummary* summary = nullptr);

}  // namespace isle
