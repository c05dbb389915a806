/*
 * Checks a built scene's data without playing it, stopping at the first mistake with a message
 * that names the object by its path. CheckIsland gathers components by type and tests them in
 * turn: each global upgrade has its target, the progression's total matches the levels on sale, no
 * worker stands inside a station's picture, and no preference key is used twice. The keys it
 * collects on the way go to the caller only when all of this passes, so that islands can then be
 * compared with each other.
 */
#include "app/IslandCheck.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "Managers/CustomerManager.h"
#include "Scripts/economy/MainProgression.h"
#include "Scripts/economy/MainUpgradeContent.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/PlayerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "Scripts/simulation/WaitPoint.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteRenderer.h"

namespace isle {

namespace {

// Walks up from the object and puts each parent's name in front, so the path reads from the root
// down, as "Canvas/Shop/Row3".
std::string PathOf(const GameObject& o) {
    std::string path = o.name;
    for (Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

// The pointers are borrowed from the scene, so the list must not outlive it.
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
            // An empty entry is reported ahead of an empty list; with no entries the loop does
            // nothing and the line after it answers.
            for (const auto& w : row.workers)
                if (!w) return "workers (an empty entry)";
            return row.workers.empty() ? "workers" : "";
        case MainUpgradeType::GlobalProfit:
            for (const auto& p : row.allPPs)
                if (!p) return "allPPs (an empty entry)";
            return row.allPPs.empty() ? "allPPs" : "";
    }
    // Reached by a type that has no case above: such a row passes unchecked.
    return "";
}

// The ground a standing picture of a station covers. The picture hides whatever stands behind it
// up to its own height, so the footprint reaches from half a unit in front of its foot to its
// height behind it.
struct Footprint {
    const SpriteRenderer* art;
    float x0, x1, z0, z1;
};

// Adds one footprint per standing sprite under the part, so a stall made of several pictures
// covers several rectangles.
void AddFootprints(const Ref<GameObject>& part, std::vector<Footprint>& out) {
    if (!part) return;
    for (SpriteRenderer* s : part->GetComponentsInChildren<SpriteRenderer>(true)) {
        const Transform& t = s->transform();
        // The y of the turned up vector is the cosine of the tilt, so 0.7 drops pictures leaning
        // more than about 45 degrees from upright.
        if (std::abs(t.TransformDirection(Vector3::up()).y) < 0.7f) continue;  // lies flat
        // A mirrored sprite has a negative scale, hence the absolute values below. Size 2 by 3 at
        // scale (-1, 1), standing at x 4, z 10, covers x 3..5 and z 9.5..13.
        const Vector3 at = t.position(), scale = t.lossyScale();
        const float half = std::abs(s->size.x * scale.x) / 2,
                    height = std::abs(s->size.y * scale.y);
        out.push_back({s, at.x - half, at.x + half, at.z - 0.5f, at.z + height});
    }
}

std::string Where(Vector3 p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.z);
    return text;
}

std::string Span(float from, float to) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f..%.1f", from, to);
    return text;
}

// Where workers stand: where they start, and every spot they wait at (at a slot, at a customer).
// None of them may lie in a station's footprint, or the worker shows inside the stall.
std::string WorkerInsideStation(const Scene& scene) {
    std::vector<Footprint> footprints;
    for (ProductionPoint* p : All<ProductionPoint>(scene)) {
        AddFootprints(p->tableObj, footprints);
        for (const auto& slot : p->getProductPoints)
            if (slot) AddFootprints(slot->productionObj, footprints);
    }
    std::vector<std::pair<const GameObject*, const char*>> spots;
    for (PlayerControl* w : All<PlayerControl>(scene))
        spots.emplace_back(&w->gameObject(), "starts");
    for (GetProductPoint* s : All<GetProductPoint>(scene))
        if (s->playerWaitPoint) spots.emplace_back(&s->playerWaitPoint->gameObject(), "waits");
    for (CustomerPoint* c : All<CustomerPoint>(scene))
        if (c->playerWaitPoint) spots.emplace_back(&c->playerWaitPoint->gameObject(), "waits");
    // The comparisons are strict, so a spot exactly on an edge passes: with z 9.5..13, standing at
    // 9.5 is allowed and 9.6 is not.
    for (const auto& [spot, how] : spots) {
        const Vector3 at = spot->transform().position();
        for (const Footprint& f : footprints)
            if (at.x > f.x0 && at.x < f.x1 && at.z > f.z0 && at.z < f.z1)
                return PathOf(*spot) + ": a worker " + how + " at " + Where(at) + " inside " +
                       PathOf(f.art->gameObject()) + ", which covers x " + Span(f.x0, f.x1) +
                       " and z " + Span(f.z0, f.z1) + "; move it clear of the station";
    }
    return "";
}

}  // namespace

// On failure `error` is set and `keys` is left as it came; on success this scene's keys are added
// after those already there.
bool CheckIsland(const Scene& scene, std::vector<IslandKey>& keys, std::string& error) {
    std::vector<IslandKey> own;
    // Empty keys are dropped here, or two components without a key would be reported as sharing
    // one.
    auto key = [&](const std::string& k, const Component& c, const char* field) {
        if (!k.empty()) own.push_back({k, PathOf(c.gameObject()) + ": " + field});
    };
    // Cost lists of 25, 10 and 0 entries give 24 + 9 + 0 = 33; without the test for an empty list,
    // the last would take one off the sum.
    int32_t levels = 0;
    for (ProductionUpgrade* m : All<ProductionUpgrade>(scene)) {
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
    // A scene with no progression is not held to any total. With 33 levels on sale, a total of 34
    // could never be reached and 32 would be reached one level early.
    for (MainProgression* p : All<MainProgression>(scene))
        if (p->totalUpgradesCount != levels) {
            error = PathOf(p->gameObject()) + ": totalUpgradesCount is " +
                    std::to_string(p->totalUpgradesCount) + " but the station menus sell " +
                    std::to_string(levels) +
                    " levels (the sum over stations of top level - 1); the next island would " +
                    (p->totalUpgradesCount > levels ? "never open" : "open early");
            return false;
        }
    if (std::string inside = WorkerInsideStation(scene); !inside.empty()) {
        error = inside;
        return false;
    }
    // Points into `own`, which must not grow from here on, since growing could move its elements.
    std::map<std::string, const IslandKey*> seen;
    for (const IslandKey& k : own) {
        // A key already present keeps its first entry, so the message names the earlier owner and
        // then this one.
        auto [it, fresh] = seen.emplace(k.key, &k);
        if (!fresh) {
            error = "preference key \"" + k.key + "\" is used by both " + it->second->owner +
                    " and " + k.owner;
            return false;
        }
    }
    keys.insert(keys.end(), own.begin(), own.end());
    return true;
}

}  // namespace isle
