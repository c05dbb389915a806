/*
 * Looks through a built scene for wiring mistakes that would otherwise show only in play: a global
 * upgrade without its target, a level total that disagrees with the station menus, and a
 * preference key used twice. It gathers the keys with the object paths of their owners as it goes
 * and stops at the first mistake. The caller receives the keys only when everything passes, and
 * can then compare islands with each other.
 */
#include "app/IslandCheck.h"

#include <map>

#include "Managers/CustomerManager.h"
#include "Scripts/economy/MainProgression.h"
#include "Scripts/economy/MainUpgradeContent.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/PlayerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/core/Scene.h"

namespace isle {

namespace {

// Climbs from the object to its root, putting each parent in front: "Row3", then "Shop/Row3", then
// "Canvas/Shop/Row3".
std::string PathOf(const GameObject& o) {
    std::string path = o.name;
    for (Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

template <class T>
std::vector<T*> All(const Scene& scene) {
    std::vector<T*> out;
    for (const auto& root : scene.roots())
        for (T* c : root->GetComponentsInChildren<T>(true))
            out.push_back(c);
    return out;
}

// What a row of each type acts on; empty when it has it.
std::string MissingTarget(const MainUpgradeContent& row) {
    // A type outside these cases falls through to the last return and counts as complete, so a new
    // type needs its own case to be checked.
    switch (row.mainUpgradeType) {
        case MainUpgradeType::AddOneCustomer:
            if (!row.customerManager) return "customerManager";
            if (!row.newCustomer) return "newCustomer";
            return "";
        case MainUpgradeType::AddOneWorker:
            return row.unlockWorkerBox ? "" : "unlockWorkerBox";
        case MainUpgradeType::xProfit:
        case MainUpgradeType::xProductionSpeed:
            return row.productionPoint ? "" : "productionPoint";
        case MainUpgradeType::xWalkingSpeed:
            // Empty entries are looked for first, so that a list with a hole gets a different
            // message from a list with nothing in it.
            for (const auto& w : row.workers)
                if (!w) return "workers (an empty entry)";
            return row.workers.empty() ? "workers" : "";
        case MainUpgradeType::GlobalProfit:
            for (const auto& p : row.allPPs)
                if (!p) return "allPPs (an empty entry)";
            return row.allPPs.empty() ? "allPPs" : "";
    }
    return "";
}

}  // namespace

bool CheckIsland(const Scene& scene, std::vector<IslandKey>& keys, std::string& error) {
    // Keys collect here first, so a failed check leaves the caller's list as it was.
    std::vector<IslandKey> own;
    auto key = [&](const std::string& k, const Component& c, const char* field) {
        // Components without a key are skipped, or two of them would be reported as sharing one.
        if (!k.empty()) own.push_back({k, PathOf(c.gameObject()) + ": " + field});
    };
    int32_t levels = 0;
    for (ProductionUpgrade* m : All<ProductionUpgrade>(scene)) {
        // Unlock menus add neither levels nor keys.
        if (m->isUnlockMenu) continue;
        // A station menu sells every level above the first.
        if (!m->CostList.empty()) levels += static_cast<int32_t>(m->CostList.size()) - 1;
        key(m->lvKey, *m, "ProductionUpgrade.lvKey");
    }
    for (ProductionPoint* p : All<ProductionPoint>(scene))
        key(p->keystring, *p, "ProductionPoint.keystring");
    for (GetProductPoint* s : All<GetProductPoint>(scene))
        key(s->keystring, *s, "GetProductPoint.keystring");
    for (UnlockWorkerBox* b : All<UnlockWorkerBox>(scene))
        key(b->keystring, *b, "UnlockWorkerBox.keystring");
    for (MainUpgradeContent* row : All<MainUpgradeContent>(scene)) {
        key(row->keystring, *row, "MainUpgradeContent.keystring");
        if (std::string missing = MissingTarget(*row); !missing.empty()) {
            error = PathOf(row->gameObject()) + ": global upgrade of its type has no " + missing;
            return false;
        }
    }
    // Menus with 25 and 50 costs sell 24 + 49 = 73 levels. A total of 80 could not be reached, and
    // one of 70 would be reached too soon.
    for (MainProgression* p : All<MainProgression>(scene))
        if (p->totalUpgradesCount != levels) {
            error = PathOf(p->gameObject()) + ": totalUpgradesCount is " +
                    std::to_string(p->totalUpgradesCount) + " but the station menus sell " +
                    std::to_string(levels) +
                    " levels (the sum over stations of top level - 1); the next island would " +
                    (p->totalUpgradesCount > levels ? "never open" : "open early");
            return false;
        }
    // Points into own, which must not grow from here on, since that could move its elements.
    std::map<std::string, const IslandKey*> seen;
    for (const IslandKey& k : own) {
        auto [it, fresh] = seen.emplace(k.key, &k);
        if (!fresh) {
            error = "preference key \"" + k.key + "\" is used by both " + it->second->owner +
                    " and " + k.owner;
            return false;
        }
    }
    // Appends, so keys the caller already had stay in the list.
    keys.insert(keys.end(), own.begin(), own.end());
    return true;
}

}  // namespace isle
