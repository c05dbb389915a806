// The scenes the game ships: every scene of the build list loads and runs clean, start-up leads
// through the comic to the first island, the islands are wired the way the station menus, boxes
// and a tapping player need, and the first island serves its customers at its stations' prices
// without leaving anything behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Managers/CustomerManager.h"
#include "Managers/DataManager.h"
#include "Managers/GameManager.h"
#include "Scripts/economy/CameraControl.h"
#include "Scripts/economy/MainProgression.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/NextLevelPanel.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/UnlockBoxControl.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/PlayerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace isle {
namespace {

// Drives both the parameterised IslandTest and the plain tests that loop over the islands. An
// island added here must also get an entry in the `next` table below, whose at() throws for an
// unknown scene.
const std::vector<std::string> kIslands = {"GameScene", "MarketScene", "ReefIsland",
                                           "LagoonIsland"};

// An engine on the game's own scenes (in-memory store), with `scene` loaded and awake.
// `tutorialsDone`: as a returning player, whose first tutorials (which pause the game) ran.
std::unique_ptr<Engine> Open(const std::string& scene, bool tutorialsDone = false) {
    // Each call makes a separate engine with its own store, so nothing bought or remembered in one
    // test scene reaches the next. The caller owns it, and the pointers found in its scene die
    // with it.
    auto engine = std::make_unique<Engine>();
    // The flags go into the store before the scene loads, so that its objects already find them
    // when they wake.
    if (tutorialsDone) {
        engine->prefs().SetInt("mainupgradeTutorial", 1);
        engine->prefs().SetInt("nextlevelTutorial", 1);
    }
    std::string error;
    // EXPECT and not ASSERT, because ASSERT can stand only in a function returning void. After a
    // failed load the caller still gets an engine, without the scene it asked for.
    EXPECT_TRUE(engine->scenes().LoadBuildList(&error)) << error;
    EXPECT_TRUE(engine->scenes().LoadSceneNow(scene, &error)) << error;
    return engine;
}

// Joins the error lines into one text, so that comparing it with an empty string prints the
// messages themselves on failure. Warnings and plain lines do not count.
std::string Errors(const LogCapture& log) {
    std::string out;
    for (const auto& line : log.lines())
        if (line.level == LogLevel::Error) out += line.text + "\n";
    return out;
}

template <class T>
std::vector<T*> All(Engine& engine) {
    // The flag takes in inactive objects as well; closed menus and boxes that have not appeared
    // yet would otherwise drop out of the checks.
    return engine.FindObjectsOfType<T>(true);
}

// Yields the menu that buys the station, or the one that raises its level afterwards. The pointer
// is null when the scene left the field empty.
ProductionUpgrade* Menu(ProductionPoint& station, bool unlockMenu) {
    return unlockMenu ? station.UnlockMenu.get() : station.productionUpgrade.get();
}

// Null when no station carries the flag, so callers assert the result before using it.
ProductionPoint* FirstStation(Engine& engine) {
    for (ProductionPoint* station : All<ProductionPoint>(engine))
        if (station->isFirstProduct) return station;
    return nullptr;
}

// Inactive objects count too, so things that are merely hidden instead of destroyed still show up
// as growth.
size_t ObjectCount(Engine& engine) {
    size_t n = 0;
    engine.ForEachObject([&](GameObject&) { ++n; }, true);
    return n;
}

// Compares the identity of the target and not just the method name: a button wired to the same
// method of another station's menu does not match.
bool BindsTo(const std::vector<ButtonBinding>& bindings, const Component& target,
             std::string_view method) {
    return std::any_of(bindings.begin(), bindings.end(), [&](const ButtonBinding& b) {
        return b.target.get() == &target && b.method == method;
    });
}

// Where a collider's centre shows on the 540 x 960 screen.
Vector2 ScreenPoint(const BoxCollider& collider) {
    // The centre is local to the collider and has to be brought into world space before
    // projection. The result holds for the camera's position at the time of the call, so it must
    // be computed again after the camera moves.
    Vector3 s =
        Camera::main()->WorldToScreenPoint(collider.transform().TransformPoint(collider.center));
    return {s.x, s.y};
}

TEST(ScenesTest, EverySceneOfTheBuildListLoadsAndRunsWithoutErrors) {
    // Used only to read the build list; it loads no scene itself, and the scenes run in engines of
    // their own.
    Engine probe;
    ASSERT_TRUE(probe.scenes().LoadBuildList());
    ASSERT_EQ(probe.scenes().NameOfBuildIndex(0), "Startup");
    ASSERT_EQ(probe.scenes().NameOfBuildIndex(1), "GameScene");
    ASSERT_EQ(probe.scenes().NameOfBuildIndex(2), "MarketScene");
    const int count = probe.scenes().sceneCountInBuildSettings();
    ASSERT_EQ(probe.scenes().NameOfBuildIndex(count - 1), "Scene_Comic");
    for (int i = 0; i < count; ++i) {
        const std::string name = probe.scenes().NameOfBuildIndex(i);
        SCOPED_TRACE(name);
        // Starts before Open, so errors logged while the scene loads and wakes are caught as well
        // as those of the twenty seconds after.
        LogCapture log;
        auto engine = Open(name);
        // Checked before time runs, since a scene may move on by itself: Startup has given way to
        // the comic after two frames.
        EXPECT_EQ(engine->scenes().active().name, name);
        engine->RunSeconds(20);
        EXPECT_EQ(Errors(log), "");
    }
}

TEST(ScenesTest, StartUpPlaysTheComicThenOpensTheFirstIslandDimmed) {
    auto engine = Open("Startup");
    engine->RunFrames(2);
    EXPECT_EQ(engine->scenes().active().name, "Scene_Comic") << "a fresh store sees the comic";
    // Long enough for the comic to end and hand over to the island without a tap.
    engine->RunSeconds(9);
    ASSERT_EQ(engine->scenes().active().name, "GameScene");
    ASSERT_NE(DataManager::instance, nullptr);
    // The flag belongs to the data object and not to the island, so a request left standing would
    // still be there for the next scene that looks at it.
    EXPECT_FALSE(DataManager::instance->withLightDim) << "the island consumed the request";
    auto* flow = engine->FindObjectOfType<GameManager>();
    ASSERT_NE(flow, nullptr);
    EXPECT_TRUE(flow->lightDimPanel->activeSelf());
    auto* dim = flow->lightDimPanel->GetComponent<Image>();
    ASSERT_NE(dim, nullptr);
    EXPECT_FALSE(dim->raycastTarget) << "the faded panel must not swallow taps";
}

// The parameter is the scene name; each test opens that island in a fresh engine.
class IslandTest : public ::testing::TestWithParam<std::string> {};

TEST_P(IslandTest, TablesStarsAndProgressAgree) {
    auto engine = Open(GetParam());
    engine->RunFrames(2);
    // Both are summed over the stations and compared with the island's totals after the loop.
    int levels = 0, firstStations = 0;
    for (ProductionPoint* station : All<ProductionPoint>(*engine)) {
        SCOPED_TRACE(station->gameObject().name);
        ASSERT_TRUE(station->UnlockMenu && station->productionUpgrade);
        EXPECT_TRUE(Menu(*station, true)->isUnlockMenu);
        const ProductionUpgrade& menu = *Menu(*station, false);
        EXPECT_FALSE(menu.isUnlockMenu);
        // The list has one entry per level, so its size is the highest level, and the price list
        // must be equally long because it is indexed by level as well.
        const auto top = static_cast<int32_t>(menu.CostList.size());
        EXPECT_EQ(menu.SellingPriceList.size(), menu.CostList.size());
        // Equal neighbours pass; only a step downwards fails.
        EXPECT_TRUE(std::is_sorted(menu.CostList.begin(), menu.CostList.end()));
        EXPECT_TRUE(std::is_sorted(menu.SellingPriceList.begin(), menu.SellingPriceList.end()));
        // The first level comes with the purchase of the station, so a list of 10 entries adds 9
        // upgrades to the island's total.
        levels += top - 1;
        // Every slot but the first (opened by the purchase) is opened by a star.
        int extra = 0, last = 0;
        // The ranges may touch but not overlap: a star from 1 to 5 can be followed by one from 5
        // to 10, but not by one from 4 to 10. None may end above the top level, where it could
        // never be reached.
        for (const Star& star : menu.stars) {
            EXPECT_GT(star.targetLevel, star.startLevel);
            EXPECT_GE(star.startLevel, last) << "stars run upwards";
            EXPECT_LE(star.targetLevel, top);
            EXPECT_TRUE(star.starImage);
            last = star.targetLevel;
            // Adds 1 for a star that opens a slot and 0 otherwise. Two such stars need a station
            // with three slots, the first one coming with the purchase.
            extra += star.isExtraPP;
        }
        EXPECT_EQ(extra + 1, static_cast<int>(station->getProductPoints.size()));
        EXPECT_GE(station->getProductPoints.size(), 2u);
        if (station->isFirstProduct) {
            ++firstStations;
            EXPECT_TRUE(station->isUnlocked) << "its product is wanted before it is bought";
        }
    }
    EXPECT_GE(All<ProductionPoint>(*engine).size(), 2u);
    EXPECT_EQ(firstStations, 1);
    auto* progress = engine->FindObjectOfType<GameManager>()->mainProgression.get();
    ASSERT_NE(progress, nullptr);
    // The total is entered in the scene by hand, apart from the cost lists. Changing the length of
    // a list therefore means changing this number too.
    EXPECT_EQ(progress->totalUpgradesCount, levels) << "or the next island opens early or never";

    auto* board = engine->FindObjectOfType<CustomerManager>();
    ASSERT_NE(board, nullptr);
    EXPECT_GE(board->customerPoints.size(), 3u);
    // The front point must be open from the start, or a new game has no place to send its first
    // customer.
    EXPECT_TRUE(board->customerPoints.front()->isUnlocked);
    EXPECT_FALSE(board->avaliableCustomers.empty());
    EXPECT_FALSE(board->goodEmojis.empty());
    EXPECT_GE(All<PlayerControl>(*engine).size(), 2u);
    EXPECT_FALSE(All<UnlockWorkerBox>(*engine).empty());
}

TEST(ScenesTest, EachIslandOffersTheNextByItsOwnPictureGreyedUntilItOpens) {
    // The chain runs round: after the last island the first comes again.
    const std::map<std::string, std::string> next = {{"GameScene", "island_harbour"},
                                                     {"MarketScene", "island_reef"},
                                                     {"ReefIsland", "island_lagoon"},
                                                     {"LagoonIsland", "island_cove"}};
    for (const std::string& scene : kIslands) {
        SCOPED_TRACE(scene);
        // Opened as a returning player, so that no first tutorial pauses the game around the panel
        // under test.
        auto engine = Open(scene, true);
        engine->RunFrames(1);
        auto* offer = engine->FindObjectOfType<NextLevelPanel>(true);
        // Stops the test before the dereferences below if the panel or either of its references is
        // empty.
        ASSERT_TRUE(offer && offer->nextIslandImage && offer->nextLvButton);
        const Image& picture = *offer->nextIslandImage;
        EXPECT_EQ(picture.sprite, next.at(scene));
        EXPECT_EQ(picture.material, "locked_island") << "grey until every level is bought";
        // The sprite is stored as a bare name, so a misspelt one would pass a comparison with an
        // equally misspelt table; looking for the drawing on disk settles it.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(ISLE_SOURCE_DIR) /
                                            "assets/sprites" / (picture.sprite + ".svg")));
        EXPECT_EQ(offer->nextLvButton->GetComponent<Image>()->sprite, "island_next")
            << "the top bar's button keeps its own picture";
    }
}

TEST(ScenesTest, EveryStoredKeyIsOwnedByOneObjectOfOneIsland) {
    std::map<std::string, std::string> owner;
    // Records the first owner of a key and reports any later claim. emplace leaves the existing
    // entry alone, so on a clash `it` still names the first owner and the message shows both.
    auto claim = [&](const std::string& key, const std::string& who) {
        EXPECT_FALSE(key.empty()) << who;
        auto [it, fresh] = owner.emplace(key, who);
        EXPECT_TRUE(fresh) << key << " is used by " << it->second << " and " << who;
    };
    // The map outlives the engines and holds copies of the names, so keys are compared across
    // islands and not just within one. The islands share one store in play, and a shared key would
    // make a purchase on one show up on another.
    for (const std::string& island : kIslands) {
        auto engine = Open(island);
        for (ProductionPoint* station : All<ProductionPoint>(*engine)) {
            const std::string who = island + "/" + station->gameObject().name;
            claim(station->keystring, who);
            // The level key is taken from the upgrade menu alone; the unlock menu is not claimed
            // for.
            claim(Menu(*station, false)->lvKey, who + " menu");
            for (auto& slot : station->getProductPoints)
                claim(slot->keystring, who + "/" + slot->gameObject().name);
        }
        for (UnlockWorkerBox* box : All<UnlockWorkerBox>(*engine))
            claim(box->keystring, island + "/" + box->gameObject().name);
    }
}

TEST_P(IslandTest, MenuButtonsCallTheirOwnMenu) {
    auto engine = Open(GetParam());
    for (ProductionUpgrade* menu : All<ProductionUpgrade>(*engine)) {
        SCOPED_TRACE(menu->upgradeMenu ? menu->upgradeMenu->name : "no panel");
        ASSERT_TRUE(menu->upgradeMenu && menu->upgradeButtonImage && menu->upgradeCost_Text);
        // The button is looked up on the object of the image, so the image reference of the menu
        // has to point at the button itself and not at a child picture.
        auto* button = menu->upgradeButtonImage->GetComponent<Button>();
        ASSERT_NE(button, nullptr) << "the purchase button carries the menu's base image";
        EXPECT_TRUE(BindsTo(button->onPointerDown, *menu, "PointerDown"));
        EXPECT_TRUE(BindsTo(button->onPointerUp, *menu, "PointerUp"));
        // A click binding beside the press would let one tap act twice, once on the way down and
        // once on release.
        EXPECT_TRUE(button->onClick.empty()) << "the press acts, not the click";
        bool closes = false;
        // Searches inactive children too, because the panel is closed when the scene has just
        // loaded. One matching button is enough.
        for (Button* b : menu->upgradeMenu->GetComponentsInChildren<Button>(true))
            closes |= BindsTo(b->onClick, *menu, "CloseUpgradeMenu");
        EXPECT_TRUE(closes);
    }
}

// What a player taps must show on a 540 x 960 screen with the camera at rest, clear of every
// panel (even an open station menu), and be the first thing the camera's ray through it hits.
#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored \
    "-Wrestrict"  // GCC 12 false positive on "literal" + string (PR 105329)
#endif
TEST_P(IslandTest, TappableThingsShowOnScreenClearOfTheInterface) {
    auto engine = Open(GetParam());
    engine->RunFrames(2);
    std::vector<BoxCollider*> tappable;
    // Of the two menus of a station, the one that buys it contributes its collider.
    for (ProductionUpgrade* menu : All<ProductionUpgrade>(*engine))
        if (menu->isUnlockMenu) tappable.push_back(menu->tapDetectCollider.get());
    for (UnlockBoxControl* box : All<UnlockBoxControl>(*engine)) {
        // Boxes may still be hidden at this stage of the game; switched on, they can be hit by the
        // ray and may also stand in front of one another.
        box->gameObject().SetActive(true);
        tappable.push_back(box->tapDetectCollider.get());
    }
    for (UnlockWorkerBox* box : All<UnlockWorkerBox>(*engine)) {
        box->gameObject().SetActive(true);
        tappable.push_back(box->tapDetectCollider.get());
    }
    // Guards against passing on an empty or shortened list, since the loops below check only what
    // was collected.
    ASSERT_GE(tappable.size(), 6u);
    // The tallest panel a tap may have to reach past.
    GameObject* tallest = nullptr;
    float height = 0;
    // Height is read from sizeDelta and the greatest wins; on a tie the first one found stays.
    for (ProductionUpgrade* menu : All<ProductionUpgrade>(*engine)) {
        float h = menu->upgradeMenu->GetComponent<RectTransform>()->sizeDelta.y;
        if (h > height) height = h, tallest = menu->upgradeMenu.get();
    }
    ASSERT_NE(tallest, nullptr);
    // The pass with the panel closed comes first, then the same things are tried again with it
    // open.
    for (bool menuOpen : {false, true}) {
        tallest->SetActive(menuOpen);
        engine->RunFrames(1);
        // Somewhere along the drag camera's range each one shows clear of the interface.
        Transform& cam = Camera::main()->transform();
        // Remembered so that every search starts from the same x and y and the camera is put back
        // afterwards.
        const Vector3 rest = cam.position();
        auto* control = All<CameraControl>(*engine).front();
        for (BoxCollider* collider : tappable) {
            ASSERT_NE(collider, nullptr);
            SCOPED_TRACE(collider->gameObject().name + (menuOpen ? " (menu open)" : ""));
            std::string seen;
            bool reached = false;
            // Tries the drag range in half-unit steps and stops at the first place that works. The
            // 0.001 makes up for rounding in the repeated addition, which could otherwise leave
            // out maxZ itself.
            for (float z = control->minZ; z <= control->maxZ + 0.001f && !reached; z += 0.5f) {
                // The camera is moved without running a frame, so its control script gets no
                // chance to pull it elsewhere before the ray is cast.
                cam.SetPosition({rest.x, rest.y, z});
                const Vector2 p = ScreenPoint(*collider);
                RaycastHit hit;
                // Keeps 20 pixels from the edges of the 540 x 960 screen. The order of the
                // conditions matters: `hit` is read only after the raycast has reported a hit.
                reached = p.x > 20 && p.x < 520 && p.y > 20 && p.y < 940 &&
                          engine->ui().RaycastAll(p).empty() &&
                          Physics::Raycast(Camera::main()->ScreenPointToRay({p.x, p.y, 0}), hit) &&
                          hit.collider.get() == collider;
                // Collects the tried positions, so a failure shows where the thing was on its way
                // past the screen.
                seen += " " + std::to_string(static_cast<int>(p.x)) + "," +
                        std::to_string(static_cast<int>(p.y));
            }
            EXPECT_TRUE(reached) << "never on screen, clear and hit; seen at" << seen;
            // Put back before the next collider, and before the frame that opens the panel.
            cam.SetPosition(rest);
        }
    }
}
#pragma GCC diagnostic pop

// The scene name becomes the test name suffix, which works because these names consist of letters
// only; the framework does not accept spaces or dashes there.
INSTANTIATE_TEST_SUITE_P(Islands, IslandTest, ::testing::ValuesIn(kIslands),
                         [](const auto& info) { return info.param; });

// The first island's opening, tapped as a player does: the start grant buys the first station,
// its crate readies the first slot.
TEST(ScenesTest, TheStartGrantBuysTheFirstStationThroughTaps) {
    auto engine = Open("GameScene");
    engine->RunFrames(2);
    ProductionPoint* station = FirstStation(*engine);
    ASSERT_NE(station, nullptr);
    ProductionUpgrade* unlock = Menu(*station, true);
    auto* wallet = engine->FindObjectOfType<MoneyManager>();
    // The grant equals the price exactly, which is why the wallet stands at 0 after the purchase
    // below.
    EXPECT_EQ(wallet->currentCoin, unlock->unlockCost);

    // Press and release are two frames apart, so the interface and the scripts see the pointer
    // held before it goes up again.
    auto tap = [&](Vector2 at) {
        engine->input().PointerDown(at);
        engine->RunFrames(2);
        engine->input().PointerUp(at);
        engine->RunFrames(2);
    };
    tap(ScreenPoint(*unlock->tapDetectCollider));
    ASSERT_TRUE(unlock->isMenuShown);
    // Corners 0 and 2 lie on a diagonal, so their mean is the middle of the button: (100, 200) and
    // (300, 260) would give (200, 230).
    auto corners = unlock->upgradeButtonImage->GetComponent<RectTransform>()->screenCorners();
    tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    EXPECT_TRUE(station->isUnlocked);
    EXPECT_EQ(wallet->currentCoin, 0);
    // Buying hands over from one menu to the other: the upgrade menu is switched on only once the
    // station is owned.
    EXPECT_TRUE(Menu(*station, false)->enabled());
    GetProductPoint& slot = *station->getProductPoints.front();
    ASSERT_TRUE(slot.unlockBox->isAppeared);
    engine->RunSeconds(1);  // the crate pops in first
    tap(ScreenPoint(*slot.unlockBox->tapDetectCollider));
    EXPECT_TRUE(slot.isReady);
    EXPECT_EQ(station->readyGetProductPoints.size(), 1u);
}

// Minutes of the first island with its first station bought through the public operations:
// customers are served one after another, every payment is the station's price of that moment
// (a level bought midway raises it), and served customers leave nothing behind.
TEST(ScenesTest, TheFirstIslandServesCustomersAtTheStationsPrice) {
    // The tutorials are marked as done because they pause the game, and paused time would serve
    // nobody.
    auto engine = Open("GameScene", true);
    engine->RunFrames(2);
    ProductionPoint* station = FirstStation(*engine);
    ASSERT_NE(station, nullptr);
    ProductionUpgrade& menu = *Menu(*station, false);
    Menu(*station, true)->UnlockPressed();
    engine->RunFrames(1);
    // Opening the crate readies the first slot; without it the station is bought but has nowhere
    // to make an item.
    station->getProductPoints.front()->unlockBox->BoxTapped();
    engine->RunFrames(1);

    auto* wallet = engine->FindObjectOfType<MoneyManager>();
    auto* board = engine->FindObjectOfType<CustomerManager>();
    std::vector<int64_t> payments;
    // Taken after the station was paid for, so the first difference measured is the first
    // customer's payment.
    int64_t balance = wallet->currentCoin;
    auto subscription = wallet->onCoinUpdate.Subscribe([&](int64_t now, bool adding) {
        if (adding) {
            payments.push_back(now - balance);
            // Levels count from 1 and the list from 0: at level 1 the price is entry 0, after the
            // upgrade entry 1.
            EXPECT_EQ(now - balance, menu.SellingPriceList[menu.level - 1])
                << "paid at level " << menu.level;
        }
        // Follows spending as well as earning. If a purchase took 500 down to 300 and this were
        // skipped, a payment of 10 would be measured as -190.
        balance = now;
    });

    // Counted once the station and its slot are open, so objects that came with the purchase do
    // not eat into the allowance.
    const size_t baseline = ObjectCount(*engine);
    size_t most = baseline;
    std::set<uint64_t> leaving;  // customers seen walking away, by handle
    // These references do not keep a customer alive; they turn empty when it is destroyed, which
    // is what the check at the end relies on.
    std::vector<Ref<CustomerControl>> left;
    // Looks once per simulated second, noting the highest object count and any customer newly seen
    // leaving. Walking off has to last longer than a second for a customer to be noticed.
    auto watch = [&](int seconds) {
        for (int s = 0; s < seconds; ++s) {
            engine->RunSeconds(1);
            most = std::max(most, ObjectCount(*engine));
            // Index and generation are packed into one number, index 3 and generation 2 giving 3 *
            // 2^32 + 2, so a reused index is not taken for the earlier customer. insert() reports
            // true once per handle, which puts each customer into `left` a single time.
            for (CustomerControl* c : All<CustomerControl>(*engine))
                if (c->customerStatus == CustomerStatus::Leaving &&
                    leaving.insert((uint64_t{c->handle().index} << 32) | c->handle().generation)
                        .second)
                    left.emplace_back(c);
        }
    };
    watch(120);
    const size_t paidBefore = payments.size();
    ASSERT_GT(paidBefore, 3u);
    // The upgrade must be affordable, or pressing the button would leave the level at 1 and the
    // second half would prove nothing.
    ASSERT_GE(wallet->currentCoin, menu.upgradeCost);
    menu.UpgradePressed();
    EXPECT_EQ(menu.level, 2);
    watch(120);
    // Ends the count here, so the payments recorded match the ledger read just below; the closing
    // half minute adds payments to the ledger only after that.
    wallet->onCoinUpdate.Unsubscribe(subscription);

    EXPECT_GT(payments.size(), paidBefore) << "customers keep coming after the purchase";
    EXPECT_GE(board->ledger.customersServed, 10);
    EXPECT_EQ(board->ledger.itemsPaid, static_cast<int64_t>(payments.size()));
    EXPECT_EQ(board->ledger.customersServed, static_cast<int64_t>(left.size()));
    // Every customer that walked off more than half a minute ago is gone, with its items.
    engine->RunSeconds(30);
    for (auto& customer : left)
        EXPECT_FALSE(customer) << "a served customer stayed";
    EXPECT_LE(board->transform().childCount(), 2) << "the waiting customer and one leaving";
    // A customer, an item in flight, a floating amount, a coin burst, an emoji: a bounded
    // number of objects at any time, however many customers came and went.
    EXPECT_LT(most, baseline + 40) << baseline << " at the start";
    EXPECT_LT(ObjectCount(*engine), baseline + 40);
}

}  // namespace
}  // namespace isle
