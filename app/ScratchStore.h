#pragma once
// The store a run plays on. The marketing scenes' directors wipe the store when they are
// created, so a marketing scene opened without --data-dir runs on a scratch folder of its own
// (removed when the run ends) and never touches the player's saved game.

#include <filesystem>

#include "app/Options.h"

namespace isle {

class ScratchStore {
  public:
    ScratchStore() = default;
    ~ScratchStore();
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    // Whether --scene names a marketing scene: one found in (or given as a file of) the
    // marketing/ folder of the scene folder.
    static bool IsMarketingScene(const Options& options, const std::filesystem::path& sceneDir);
    // The folder the run's store lives in: --data-dir when given, a scratch folder for a
    // marketing scene, else the default folder. Empty (an in-memory store) when no scratch
    // folder can be made.
    std::filesystem::path Choose(const Options& options, const std::filesystem::path& sceneDir);

  private:
    std::filesystem::path scratch_;
};

}  // namespace isle
