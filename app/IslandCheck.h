#pragma once
// Island rules that a scene file can break while still loading: the progress total must equal
// the levels there are to buy, no two things (on one island or on two) may share a preference
// key, and every global upgrade needs the target its type acts on.

#include <string>
#include <vector>

namespace isle {

class Scene;

struct IslandKey {
    std::string key;
    std::string owner;  // "Stations/Coconut: ProductionUpgrade.lvKey"
};

// Checks a built (not yet awake) scene. False with `error` naming the first problem. The
// scene's preference keys are appended to `keys`.
bool CheckIsland(const Scene& scene, std::vector<IslandKey>& keys, std::string& error);

}  // namespace isle
