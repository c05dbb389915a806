#pragma once
// Baked navigation meshes kept on disk, so that a scene loads without baking again: a bake takes
// a good part of a second's first tenth, while reading it back takes well under a millisecond.
//
// An entry is one file per scene name in the cache folder. It holds the bake's inputs (the
// walkable and obstacle boxes, the settings and the bake's format version) next to its result,
// and is used only when the inputs match exactly; a scene whose boxes or settings changed is
// baked again and its entry replaced.
//
// Nothing read back is trusted: the folder may be shared, the disk may fail, anyone may write
// there. Only a regular file of bounded size is read (a pipe, a device, a folder or a huge file
// in an entry's place is refused before anything is read), and its tile is checked count by
// count and index by index before Detour sees it (NavTileCheck), since the checksum only
// catches accidents. An entry that fails (cut short, damaged, unreadable, not a file) is
// reported once, with its path and what is wrong, baked again and replaced. Entries are
// written to a temporary file beside their name and renamed into place, so processes sharing
// the folder (parallel headless runs) never read a half-written one.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/navigation/NavMeshBuilder.h"

namespace isle {

// The largest entry read back (and written). A bake of an island is about ten kilobytes; one that
// fills the builder's 65535 vertices a few megabytes.
constexpr size_t kMostEntryBytes = 64 * 1024 * 1024;

class NavMeshCache {
  public:
    enum class Source { Baked, Cached };

    explicit NavMeshCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // The bake of these inputs: read from the entry `name` when it holds these inputs, else
    // baked now and stored there (a folder that cannot be written only costs the next bake).
    NavMeshBakeResult BakeOrLoad(std::string_view name, const std::vector<NavBox>& walkable,
                                 const std::vector<NavBox>& obstacles,
                                 const NavBuildSettings& settings, Source* source = nullptr) const;

    // Where the entry of that name lives.
    std::filesystem::path PathOf(std::string_view name) const;
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

}  // namespace isle
