#pragma once
// Baked navigation meshes kept on disk, so that a scene loads without baking again: a bake takes
// a good part of a second's first tenth, while reading it back takes well under a millisecond.
//
// An entry is one file per scene name in the cache folder. It holds the bake's inputs (the
// walkable and obstacle boxes, the settings and the bake's format version) next to its result,
// and is used only when the inputs match exactly; a scene whose boxes or settings changed is
// baked again and its entry replaced. A file that cannot be read back whole and checked (cut
// short, damaged, written by another version) is reported with a message naming it, and the
// scene is baked again. Entries are written to a temporary file and renamed into place, so
// processes sharing the folder (parallel headless runs) never read a half-written one.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/navigation/NavMeshBuilder.h"

namespace isle {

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
