/*
 * Picks the folder for a run's store, and deletes a scratch folder when the object is destroyed,
 * so the object must outlive the store.
 */
#include "app/ScratchStore.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace isle {

namespace fs = std::filesystem;

ScratchStore::~ScratchStore() {
    if (scratch_.empty()) return;
    std::error_code ec;
    fs::remove_all(scratch_, ec);
}

bool ScratchStore::IsMarketingScene(const Options& options, const fs::path& sceneDir) {
    if (!options.scene) return false;
    std::error_code ec;
    fs::path named(*options.scene);
    if (named.has_extension()) return named.parent_path().filename() == "marketing";
    // A name found in both folders counts as the ordinary scene, so its run keeps the usual store.
    return !fs::exists(sceneDir / (*options.scene + ".json"), ec) &&
           fs::exists(sceneDir / "marketing" / (*options.scene + ".json"), ec);
}

fs::path ScratchStore::Choose(const Options& options, const fs::path& sceneDir) {
    if (options.dataDirGiven || !IsMarketingScene(options, sceneDir)) return options.dataDir;
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "isle-marketing-XXXXXX").string();
    // mkdtemp fills in the X's within pattern itself, which then holds the real path.
    if (ec || !mkdtemp(pattern.data())) return {};  // in memory: still never the player's
    scratch_ = pattern;
    return scratch_;
}

}  // namespace isle
