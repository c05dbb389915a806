#pragma once
// The program's two window-less modes: a run on fixed frames with a report, and the scene
// checker.

#include <filesystem>
#include <string>

#include "app/Options.h"

namespace isle {

class Engine;
class ScratchStore;
struct EngineOptions;

// Where baked navigation meshes are kept: beside the program when it runs from a build or a copied
// folder it may write to, else in $XDG_CACHE_HOME/isle-stalls/navmesh (default ~/.cache/...);
// never beside the save; empty when neither can be written (every load then bakes).
std::filesystem::path NavMeshCacheDir(const Options& options);

// The engine's options for a run of the program: its seed, --data-root's scenes, and the save
// folder `store` chooses (a marketing scene's is a scratch one).
EngineOptions EngineOptionsFor(const Options& options, ScratchStore& store);

// For a run nobody watches (the headless run, each run of a sweep): nobody listens, so clips
// keep their lengths with no samples made; nobody looks, so no poses, particles or scenery
// motion are computed.
void PlayUnseen(Engine& engine);

// Opens the start-up scene (or --scene) in `engine`, with the navigation bakes cached in
// NavMeshCacheDir; false with a message if it cannot.
bool OpenFirstScene(Engine& engine, const Options& options, std::string& error);

int RunHeadless(const Options& options);
int RunCheck(const std::string& dir);

}  // namespace isle
