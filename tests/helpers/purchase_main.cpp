// Makes one purchase on the first island and kills itself at a chosen moment: the purchase
// crash test in tests/game/PurchaseKillTest.cpp starts it and reads the store it leaves.
//
//   purchase_main DATA_DIR KIND WHEN
//
// KIND: "station" buys the first station; "level" buys the first station's levels up to the
// first star that opens a slot, and the purchase under test is the level that reaches it;
// "upgrade" buys the station, then the global upgrade that hires a worker (its box shows).
// WHEN: "spent" dies right after the purchase returns, once every flush handed over so far is
// on disk; "flushed" dies after the frame of the purchase has ended and its flush is on disk.
//
// Prints "before KEY DEFAULT VALUE" lines (the store on disk before the purchase) and "after ..."
// lines (the state the purchase leaves), for every key a purchase can touch; with "flushed" also
// "final ..." lines, the state at the end of the purchase's frame. The balance is text: its
// DEFAULT is "-".

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Scripts/economy/MainUpgradeContent.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"

namespace {

using namespace isle;

struct Key {
    std::string name;
    int defaultValue;
};

std::vector<Key> PurchaseKeys(Engine& engine) {
    std::vector<Key> keys{{"currentGem", 0}, {"buildLvIndex", 1}};
    for (auto* p : engine.FindObjectsOfType<ProductionPoint>(true))
        keys.push_back({p->keystring, 0});
    for (auto* u : engine.FindObjectsOfType<ProductionUpgrade>(true))
        if (!u->isUnlockMenu) keys.push_back({u->lvKey, 1});
    for (auto* s : engine.FindObjectsOfType<GetProductPoint>(true))
        keys.push_back({s->keystring, 0});
    for (auto* b : engine.FindObjectsOfType<UnlockWorkerBox>(true))
        keys.push_back({b->keystring, 0});
    for (auto* r : engine.FindObjectsOfType<MainUpgradeContent>(true))
        keys.push_back({r->keystring, 0});
    return keys;
}

void Print(const char* stage, Engine& engine, const std::vector<Key>& keys) {
    PreferenceStore& p = engine.prefs();
    std::printf("%s currentCoin - %s\n", stage, p.GetString("currentCoin", "0").c_str());
    for (const Key& k : keys)
        std::printf("%s %s %d %d\n", stage, k.name.c_str(), k.defaultValue,
                    p.GetInt(k.name, k.defaultValue));
    std::fflush(stdout);
}

ProductionUpgrade* Menu(Engine& engine, bool unlockMenu) {
    for (auto* u : engine.FindObjectsOfType<ProductionUpgrade>())
        if (u->isUnlockMenu == unlockMenu && u->enabled()) return u;
    return nullptr;
}

void Settle(Engine& engine) {
    engine.RunFrames(3);
    engine.prefs().Save();
    engine.prefs().WaitIdle();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DATA_DIR station|level|upgrade spent|flushed\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[2], when = argv[3];
    EngineOptions eo;
    eo.dataDir = argv[1];
    Engine engine(eo);
    std::string error;
    if (!engine.scenes().LoadBuildList(&error) ||
        !engine.scenes().LoadSceneNow("GameScene", &error)) {
        std::fprintf(stderr, "purchase_main: %s\n", error.c_str());
        return 1;
    }
    Settle(engine);
    MoneyManager* wallet = engine.FindObjectOfType<MoneyManager>();
    ProductionUpgrade* unlock = Menu(engine, true);
    if (!wallet || !unlock) {
        std::fprintf(stderr, "purchase_main: the island has no wallet or no station for sale\n");
        return 1;
    }
    wallet->AddCoin(1000000000);
    Settle(engine);

    ProductionUpgrade* menu = nullptr;
    MainUpgradeContent* row = nullptr;
    if (kind == "upgrade") {
        unlock->UnlockPressed();
        Settle(engine);
        for (auto* r : engine.FindObjectsOfType<MainUpgradeContent>(true))
            if (!r->isUpgraded && r->mainUpgradeType == MainUpgradeType::AddOneWorker) row = r;
        if (!row) {
            std::fprintf(stderr, "purchase_main: the island sells no worker\n");
            return 1;
        }
        row->isUpgradeAvailable = true;  // the panel's refresh, without opening it
    } else if (kind == "level") {
        unlock->UnlockPressed();
        Settle(engine);
        menu = Menu(engine, false);
        int target = 0;
        for (const Star& s : menu ? menu->stars : std::vector<Star>{})
            if (s.isExtraPP) {
                target = s.targetLevel;
                break;
            }
        if (target < 2) {
            std::fprintf(stderr,
                         "purchase_main: the first station has no star that opens a slot\n");
            return 1;
        }
        while (menu->level < target - 1) {
            menu->UpgradePressed();
            Settle(engine);
        }
    } else if (kind != "station") {
        std::fprintf(stderr, "purchase_main: unknown purchase \"%s\"\n", kind.c_str());
        return 2;
    }

    const std::vector<Key> keys = PurchaseKeys(engine);
    Print("before", engine, keys);
    if (row) {
        row->UpgradePressed();
    } else if (menu) {
        menu->UpgradePressed();
    } else {
        unlock->UnlockPressed();
    }
    Print("after", engine, keys);
    if (when == "flushed") {
        engine.RunFrames(1);
        Print("final", engine, keys);  // the frame's own changes (payments) come on top
    }
    engine.prefs().WaitIdle();
    std::raise(SIGKILL);
    return 1;
}
