// Stations, their output slots and the workers, on a small island built below: two
// stations with two slots each, three customer points and up to two workers, with the real task
// board, customers, circles, station menus, slot boxes and wallet around them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Managers/CustomerManager.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/UnlockBoxControl.h"
#include "Scripts/presentation/AppearScript.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/PlayerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "Scripts/simulation/ProgressCircle.h"
#include "Scripts/simulation/WaitPoint.h"
#include "platform/Engine.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "tests/kit/StallPieces.h"
#include "tests/kit/TestKit.h"

namespace isle {
namespace {

using kit::Here;
using kit::Node;
using kit::Path;
using kit::TestScene;

// A customer point at (x, 0, 6): customers wait at z = 8, workers stand at z = 5.
Node Point(const std::string& name, float x, bool unlocked) {
    // Here refers to a child of the node being built and Path to an object by its full path in the
    // scene, so the same references work for all three points. The spots are placed relative to
    // the point: 6 + 2 = 8 for the customer, 6 - 1 = 5 for the worker.
    return Node(name)
        .At(x, 0, 6)
        .With("CustomerPoint", {{"customerManager", Path("Board")},
                                {"customerWaitPoint", Here("CustomerSpot")},
                                {"playerWaitPoint", Here("WorkerSpot")},
                                {"progressCircle", Here("Circle")},
                                {"moneyEffectTransform", Here("MoneyAnchor")},
                                {"orderBubble", Here("Bubble")},
                                {"orderWaitingTime", 1},
                                {"isUnlocked", unlocked}})
        .Child(Node("CustomerSpot").At(0, 0, 2).With("WaitPoint"))
        .Child(Node("WorkerSpot").At(0, 0, -1).With("WaitPoint"))
        .Child(kit::ProgressCircle().At(0, 2, 0))
        .Child(Node("MoneyAnchor").At(0, 3, 0))
        .Child(kit::OrderBubble());
}

// Output slot `index` of `station` at dx from it, with its box, equipment and production
// effect; its worker spot faces `direction`.
Node Slot(const std::string& station, int index, float dx, const char* direction) {
    // The slot's state is stored under a key such as gpp_Fish_0, which the fixture's Saved writes
    // too, so the two spellings must agree. Box and equipment start inactive, and the pop-in and
    // the effect start disabled, so a test that finds them on knows the slot turned them on.
    return Node(kit::Numbered("Slot", index))
        .At(dx, 0, 0)
        .With("GetProductPoint", {{"playerWaitPoint", Here("Spot")},
                                  {"progressCircle", Here("Circle")},
                                  {"keystring", kit::Numbered("gpp_" + station + "_", index)},
                                  {"unlockBox", Here("Box")},
                                  {"productionObj", Here("Equipment")},
                                  {"getEffectScript", Here("Effect")}})
        .Child(Node("Spot").At(0, 0, 1.5f).With("WaitPoint", {{"direction", direction}}))
        .Child(kit::ProgressCircle().At(0, 2, 0))
        .Child(Node("Box")
                   .Inactive()
                   .With("UnlockBoxControl", {{"boxSpriteRenderer", Here("Crate")}})
                   .Child(Node("Crate").With("SpriteRenderer")))
        .Child(Node("Equipment").Inactive().WithDisabled("AppearScript"))
        .Child(Node("Effect").WithDisabled("Animator"));
}

// A station at (x, 0, -6) with two slots, its unlock menu and its station menu. Selling prices
// run `price`, then 10 x `price` + 1, + 2, + 3; reaching level 2 is a star that opens the next
// slot.
Node Station(const std::string& name, const char* product, float x, bool first, float seconds,
             int price, int unlockCost) {
    // The purchase is stored under pp_ and the station's name, the key Saved writes. productPrice
    // starts at 1, a value the station menu replaces with the price of the current level, so a
    // test can tell that the menu has run. Both menus share one arrow. For a `price` of 9 the
    // levels sell at 9, 91, 92 and 93.
    return Node(name)
        .At(x, 0, -6)
        .With("ProductionPoint", {{"customerManager", Path("Board")},
                                  {"productType", product},
                                  {"productObj", Path("Item")},
                                  {"productPrice", 1},
                                  {"getProductTime", seconds},
                                  {"getProductPoints", {Here("Slot0"), Here("Slot1")}},
                                  {"keystring", "pp_" + name},
                                  {"isUnlocked", first},
                                  {"isFirstProduct", first},
                                  {"tableObj", Here("Table")},
                                  {"unlockFrame", Here("Frame")},
                                  {"UnlockMenu", Here("UnlockMenu")},
                                  {"productionUpgrade", Here("Menu")}})
        .Child(Node("Table").Inactive().WithDisabled("AppearScript"))
        .Child(Node("Frame"))
        .Child(Node("Arrow").Inactive())
        .Child(Node("UnlockMenu")
                   .With("ProductionUpgrade", {{"productionPoint", Path(name)},
                                               {"gameManager", Path("Game")},
                                               {"isUnlockMenu", true},
                                               {"unlockCost", unlockCost},
                                               {"upgradeAvailableArrow", Path(name + "/Arrow")}}))
        .Child(Node("Menu").With(
            "ProductionUpgrade",
            {{"productionPoint", Path(name)},
             {"gameManager", Path("Game")},
             {"lvKey", "lv_" + name},
             {"CostList", {10, 20, 30, 40}},
             {"SellingPriceList", {price, price * 10 + 1, price * 10 + 2, price * 10 + 3}},
             {"stars", {kit::Fields{{"startLevel", 1}, {"targetLevel", 2}, {"isExtraPP", true}}}},
             {"upgradeAvailableArrow", Path(name + "/Arrow")}}))
        .Child(Slot(name, 0, -1.5f, "Right"))
        .Child(Slot(name, 1, 1.5f, "Left"));
}

// The defaults leave all three points locked, so no customer arrives by itself and a test can
// place its own. Designated initializers must name the fields in this order.
struct Island {
    bool points[3] = {false, false, false};  // unlocked customer points
    int workers = 1;
    bool workersActive = true;
    float coconutSeconds = 2;
};

// Three points along x at z = 6, the coconut station (the first, to buy) and the fish station
// at z = -6, workers W0, W1 ... between them from x = 0; customers order one item each.
TestScene IslandScene(const Island& island) {
    TestScene scene("Fixture");
    // The ground is 1 high and centred at -0.5, so its top is at height 0, where stations, workers
    // and customers stand.
    scene.Add(Node("Ground").At(0, -0.5f, 0).With("NavMeshSurface", {{"size", {60, 1, 40}}}))
        .Add(Node("Game").With("GameManager").With("MoneyManager"))
        .Add(Node("Board").With("CustomerManager",
                                {{"moneyManager", Path("Game")},
                                 {"avaliableCustomers", {Path("Customer")}},
                                 {"customerPoints", {Path("P0"), Path("P1"), Path("P2")}},
                                 {"productionPoints", {Path("Coconut"), Path("Fish")}},
                                 {"customerMovingSpeed", 8},
                                 {"appearDistance", 4},
                                 {"isSingleOrder", true},
                                 {"goodEmojis", {Path("Happy")}},
                                 {"badEmojis", {Path("Happy")}}}));
    // The points land at x = -6, 0 and 6.
    for (int i = 0; i < 3; ++i)
        scene.Add(
            Point(kit::Numbered("P", i), -6.0f + 6.0f * static_cast<float>(i), island.points[i]));
    // The coconut station costs 10 and sells at 5 on its first level; the fish station takes 1 s
    // for an item, costs 50 and sells at 9. The tests below count on these numbers.
    scene.Add(Station("Coconut", "Coconut", -6, true, island.coconutSeconds, 5, 10))
        .Add(Station("Fish", "Fish", 6, false, 1, 9, 50));
    for (int i = 0; i < island.workers; ++i)
        scene.Add(kit::Worker(kit::Numbered("W", i), true)
                      .Active(island.workersActive)
                      .At(2.0f * static_cast<float>(i), 0, 0));
    // Templates are the originals that copies are made from: StandingCustomer clones this
    // customer, and the stations refer to Item as their product.
    scene.Template(kit::Customer("Customer", {0, 0, 0}, {{"emojiHappyChance", 0}}))
        .Template(Node("Item"))
        .Template(Node("Happy"));
    return scene;
}

// A test first stores what it needs with Saved, then calls Load, then as a rule runs one frame so
// that the objects have started. From there it either lets the board and the workers run or places
// customers and tasks by hand.
class ProductionTest : public kit::EngineTest {
  protected:
    PreferenceStore& prefs() { return engine.prefs(); }
    // Stores what a previous session left: the station bought, its slots' states.
    void Saved(const std::string& station, int slot0, int slot1 = 0) {
        // Call it before Load, since the stations read their keys while starting. A slot state of
        // 1 means opened with its box still to be tapped, 2 means ready; 0 writes no key, so the
        // slot stays closed.
        prefs().SetInt("pp_" + station, 1);
        if (slot0) prefs().SetInt("gpp_" + station + "_0", slot0);
        if (slot1) prefs().SetInt("gpp_" + station + "_1", slot1);
    }
    // Workers and points are appended to their lists, so one call per test is expected; a second
    // would leave pointers to the earlier scene at the front.
    void Load(const Island& island = {}) {
        ASSERT_TRUE(kit::Load(engine, IslandScene(island)));
        board = Get<CustomerManager>("Board");
        wallet = Get<MoneyManager>("Game");
        coconut = Get<ProductionPoint>("Coconut");
        fish = Get<ProductionPoint>("Fish");
        for (int i = 0; i < island.workers; ++i)
            workers.push_back(Get<PlayerControl>(kit::Numbered("W", i)));
        for (int i = 0; i < 3; ++i)
            points.push_back(Get<CustomerPoint>(kit::Numbered("P", i)));
    }
    // Inside the tests this hides the scene builder of the same name above: here it returns a live
    // slot of a loaded station.
    GetProductPoint& Slot(ProductionPoint& station, int i) {
        return *station.getProductPoints[static_cast<size_t>(i)];
    }
    // A customer bound to `point`, standing at its wait spot and waiting to be served.
    CustomerControl& StandingCustomer(CustomerPoint& point, ProductType product) {
        // The copy skips the board's own way of bringing customers: it is not put in customerList
        // and no task is posted for it. A test adds the TakeOrder or Order task itself.
        GameObject& copy =
            Instantiate(*engine.scenes().active().FindTemplate("Customer"), &board->transform());
        auto& c = *copy.GetComponent<CustomerControl>();
        c.customerManager = board;
        c.customerPoint = &point;
        c.productType = product;
        c.productAmount = c.remainingAmount = 1;
        c.customerStatus = CustomerStatus::Waiting;
        copy.transform().SetPosition(point.customerWaitPoint->transform().position());
        c.agent->SetEnabled(true);  // to walk off once served
        // The link has to run both ways, and the point is marked used as it would be with a
        // customer who had walked there.
        point.currentCustomer = &c;
        point.isUsed = true;
        return c;
    }
    // Where a task sits on the board now, or -1 once it is gone.
    int IndexOf(const std::shared_ptr<Task>& task) const {
        // Tasks are compared by pointer, so two orders for the same product are told apart.
        // Indices shift when an earlier task is removed, which is why tests hold the task and ask
        // for its place.
        auto it = std::find(board->tasks.begin(), board->tasks.end(), task);
        return it == board->tasks.end() ? -1 : static_cast<int>(it - board->tasks.begin());
    }

    // These point into the loaded scene, which owns the objects; they are filled by Load.
    CustomerManager* board = nullptr;
    MoneyManager* wallet = nullptr;
    ProductionPoint* coconut = nullptr;
    ProductionPoint* fish = nullptr;
    std::vector<PlayerControl*> workers;
    std::vector<CustomerPoint*> points;
};

// --- Stations and slots ---------------------------------------------------------------------

TEST_F(ProductionTest, StartGrantLeavesTheFirstStationLockedButAffordable) {
    Load();
    engine.RunFrames(1);
    auto& unlockMenu = *coconut->UnlockMenu;
    // Without a stored purchase the wallet is given the price of the first station, 10 coins, so a
    // new game can't get stuck without money.
    EXPECT_EQ(wallet->currentCoin, unlockMenu.unlockCost) << "the balance is exactly its price";
    EXPECT_TRUE(unlockMenu.isUpgradeAvailable);
    // The menu counts as available because 10 coins cover a price of 10, yet its arrow is hidden
    // at this stage. CheckFirstUnlock brings the arrow out later.
    EXPECT_FALSE(engine.scenes().active().FindPath("Coconut/Arrow")->activeSelf());
    EXPECT_TRUE(unlockMenu.enabled());
    EXPECT_FALSE(coconut->productionUpgrade->enabled());
    EXPECT_TRUE(coconut->unlockFrame->activeSelf());
    EXPECT_FALSE(coconut->tableObj->activeSelf());
    // The flag alone doesn't mean the station was bought: its unlock menu is still on, its table
    // is hidden and its slots are closed. It only lets customers ask for the product.
    EXPECT_TRUE(coconut->isUnlocked) << "the first station's flag comes from the scene";
    ASSERT_EQ(board->readyProductPoints.size(), 1u) << "its product can be ordered already";
    EXPECT_EQ(board->readyProductPoints[0], coconut);
    EXPECT_FALSE(Slot(*coconut, 0).isUnlocked);

    unlockMenu.PointerDown();  // the grant buys it
    EXPECT_EQ(wallet->currentCoin, 0);
    // The purchase is stored at once and opens the first slot, whose box now waits for a tap.
    EXPECT_EQ(prefs().GetInt("pp_Coconut"), 1);
    EXPECT_TRUE(Slot(*coconut, 0).unlockBox->isAppeared);
}

TEST_F(ProductionTest, SecondLaunchGivesNoGrantAndRestoresTheStation) {
    Saved("Coconut", 2);
    Load();
    engine.RunFrames(1);
    // The stored key of the first station decides about the grant, so a player who spent
    // everything is not given coins again at the next launch.
    EXPECT_EQ(wallet->currentCoin, 0) << "no grant once the station is bought";
    EXPECT_FALSE(coconut->UnlockMenu->enabled());
    EXPECT_TRUE(coconut->productionUpgrade->enabled());
    // Level 1 sells at 5, the first entry of the price list; the scene itself had set 1.
    EXPECT_EQ(coconut->productPrice, 5) << "the station menu set the level's price";
}

TEST_F(ProductionTest, PurchaseSavesSwapsTheMenusAndOpensOnlyTheFirstSlot) {
    Load();
    engine.RunFrames(1);
    ASSERT_FALSE(fish->isUnlocked);
    // SetUnlocked is the step after payment and asks for no coins: the wallet holds 10 here while
    // the station's price is 50.
    fish->SetUnlocked();
    EXPECT_EQ(prefs().GetInt("pp_Fish"), 1);
    EXPECT_TRUE(fish->isUnlocked);
    EXPECT_FALSE(fish->UnlockMenu->enabled());
    EXPECT_TRUE(fish->productionUpgrade->enabled());
    // A purchase shows the table and turns on its pop-in, whereas a reload shows the table alone.
    EXPECT_TRUE(fish->tableObj->activeSelf());
    EXPECT_TRUE(fish->tableObj->GetComponent<AppearScript>()->enabled()) << "with its pop-in";
    EXPECT_FALSE(fish->unlockFrame->activeSelf());

    GetProductPoint& first = Slot(*fish, 0);
    EXPECT_TRUE(first.isUnlocked);
    EXPECT_FALSE(first.isReady);
    // State 1 is stored before the box is tapped, so a player who leaves now finds the box again
    // at the next launch.
    EXPECT_EQ(prefs().GetInt("gpp_Fish_0"), 1);
    EXPECT_TRUE(first.unlockBox->gameObject().activeSelf());
    // The box needs this link back to its slot, since a tap on the box is what makes the slot
    // ready.
    EXPECT_EQ(first.unlockBox->getProductPoint, &first);
    EXPECT_FALSE(Slot(*fish, 1).isUnlocked);
    // A slot that was never opened has no key at all, which reads the same as a fresh game.
    EXPECT_FALSE(prefs().HasKey("gpp_Fish_1"));

    for (int i = 0; i < 2; ++i) {  // both slots got the station's values
        EXPECT_EQ(Slot(*fish, i).productionPoint, fish);
        EXPECT_EQ(Slot(*fish, i).productObj, fish->productObj);
        // The circle's filling time is the production time, so a slot that missed this handover
        // would produce at the wrong speed.
        EXPECT_EQ(Slot(*fish, i).progressCircle->fillingDuration, fish->getProductTime);
    }
    EXPECT_NE(std::find(board->readyProductPoints.begin(), board->readyProductPoints.end(),
                        Ref<ProductionPoint>(fish)),
              board->readyProductPoints.end())
        << "the product can be ordered before any slot is ready";
    EXPECT_TRUE(fish->readyGetProductPoints.empty());
    // The variable starts out holding a real slot, so the check below can tell a cleared argument
    // from one left alone.
    Ref<GetProductPoint> out = first;
    EXPECT_FALSE(fish->GetProductPoint(out));
    EXPECT_FALSE(out) << "the output argument is cleared too";
}

TEST_F(ProductionTest, TappedBoxReadiesItsSlotWithThePopIn) {
    Load();
    engine.RunFrames(1);
    fish->SetUnlocked();
    GetProductPoint& first = Slot(*fish, 0);
    // The tap takes the slot from state 1 to 2: it is stored, shows its equipment and joins the
    // station's ready list.
    first.unlockBox->BoxTapped();
    EXPECT_TRUE(first.isReady);
    EXPECT_EQ(prefs().GetInt("gpp_Fish_0"), 2);
    EXPECT_TRUE(first.productionObj->activeSelf());
    EXPECT_TRUE(first.productionObj->GetComponent<AppearScript>()->enabled());
    ASSERT_EQ(fish->readyGetProductPoints.size(), 1u);
    Ref<GetProductPoint> out;
    EXPECT_EQ(fish->GetProductPoint(out), &first);
    EXPECT_EQ(out, &first);
    // isUsed is the claim on a slot. It keeps two workers from being sent to the same one, and it
    // is set here by hand in place of a worker.
    first.isUsed = true;
    EXPECT_FALSE(fish->GetProductPoint()) << "a claimed slot is not offered";
}

TEST_F(ProductionTest, ReloadRestoresEachSlotFromItsKey) {
    Saved("Fish", 2, 1);
    Load();
    // No frame has run yet at this point, so the checks up to the next RunFrames cover what is
    // restored while the scene is created.
    GetProductPoint& ready = Slot(*fish, 0);
    GetProductPoint& boxed = Slot(*fish, 1);
    EXPECT_TRUE(ready.isReady) << "ready from creation on";
    EXPECT_EQ(ready.progressCircle->getProductPoint, &ready);
    // The circle has to know that it belongs to a slot and not to a customer point, because the
    // two do different things when it is full.
    EXPECT_EQ(ready.progressCircle->progressCircleSection,
              ProgressCircleSection::GetProductionPoint);
    engine.RunFrames(1);
    EXPECT_TRUE(ready.productionObj->activeSelf());
    EXPECT_FALSE(ready.productionObj->GetComponent<AppearScript>()->enabled())
        << "no pop-in on a reload";
    EXPECT_TRUE(fish->tableObj->activeSelf());
    EXPECT_FALSE(fish->tableObj->GetComponent<AppearScript>()->enabled());
    EXPECT_TRUE(boxed.isUnlocked);
    EXPECT_FALSE(boxed.isReady);
    EXPECT_TRUE(boxed.unlockBox->isAppeared) << "the box shows again";
    // The boxed slot is open but not ready, so it must not be offered to a worker.
    ASSERT_EQ(fish->readyGetProductPoints.size(), 1u);
    EXPECT_EQ(fish->GetProductPoint(), &ready) << "it produces at once";
}

TEST_F(ProductionTest, ReadySlotOfAStationNotBoughtStaysOutOfTheReadyList) {
    // The key is written directly, since Saved would also mark the station as bought, and this
    // case needs a ready slot without that.
    prefs().SetInt("gpp_Fish_0", 2);
    Load();
    engine.RunFrames(1);
    // The slot restores its own state without asking the station; it is the ready list that also
    // depends on the purchase. Workers are therefore offered nothing here.
    EXPECT_TRUE(Slot(*fish, 0).isReady);
    EXPECT_TRUE(fish->readyGetProductPoints.empty());
    EXPECT_FALSE(fish->GetProductPoint());
}

TEST_F(ProductionTest, StarOpensTheNextSlotAndAFullStationOpensNothing) {
    Saved("Fish", 2);
    Load();
    engine.RunFrames(1);
    // 100 coins cover any entry of the menu's cost list, the dearest being 40.
    wallet->AddCoin(100);
    ProductionUpgrade& menu = *fish->productionUpgrade;
    menu.UpgradePressed();  // level 2 is a star that opens a slot
    ASSERT_EQ(menu.level, 2);
    GetProductPoint& second = Slot(*fish, 1);
    EXPECT_TRUE(second.isUnlocked);
    EXPECT_EQ(prefs().GetInt("gpp_Fish_1"), 1);
    EXPECT_TRUE(second.unlockBox->isAppeared);
    // The second entry of the price list is 9 x 10 + 1 = 91.
    EXPECT_EQ(fish->productPrice, 91) << "level 2's selling price";

    second.unlockBox->BoxTapped();
    // With no closed slot left the call must change nothing: a slot set back from 2 to 1 would
    // lose its equipment behind a new box.
    fish->UnlockNewOutputPoint();  // every slot is open
    EXPECT_EQ(prefs().GetInt("gpp_Fish_0"), 2);
    EXPECT_EQ(prefs().GetInt("gpp_Fish_1"), 2);
    EXPECT_EQ(fish->readyGetProductPoints.size(), 2u);
    EXPECT_FALSE(second.unlockBox->gameObject().activeSelf());
}

TEST_F(ProductionTest, PriceFactorsMultiplyTheLevelPrice) {
    Saved("Fish", 2);
    Load();
    engine.RunFrames(1);
    fish->MultipleProductPrice(2);
    // The factor applies to the level's price of 9: 9 x 2 = 18. The next one compounds with it, 9
    // x 2 x 3 = 54, and priceMultiplier keeps the product 6.
    EXPECT_EQ(fish->productPrice, 18);
    fish->MultipleProductPrice(3);
    EXPECT_EQ(fish->priceMultiplier, 6);
    EXPECT_EQ(fish->productPrice, 54);
}

TEST_F(ProductionTest, CheckFirstUnlockHintsOnceAndOnlyWhileTheMenuIsOn) {
    Load();
    engine.RunFrames(1);
    GameObject& arrow = *engine.scenes().active().FindPath("Coconut/Arrow");
    ASSERT_FALSE(arrow.activeSelf()) << "the grant hides the arrow";
    // A worker that finds no slot at the first station ends up here; the call is made directly to
    // test it alone.
    coconut->CheckFirstUnlock();
    EXPECT_TRUE(coconut->isFirstChecked);
    EXPECT_TRUE(arrow.activeSelf()) << "the unlock menu was refreshed with its arrow";
    // The arrow is hidden by hand, so a second refresh would show up as the arrow coming back.
    arrow.SetActive(false);
    coconut->CheckFirstUnlock();
    EXPECT_FALSE(arrow.activeSelf()) << "later calls do nothing";

    // The flag is reset to run the first check again, this time with the menu off. The check is
    // used up all the same, though no arrow appears.
    coconut->isFirstChecked = false;
    coconut->UnlockMenu->SetEnabled(false);
    coconut->CheckFirstUnlock();
    EXPECT_TRUE(coconut->isFirstChecked);
    EXPECT_FALSE(arrow.activeSelf()) << "a disabled menu is not refreshed";
}

// Production time follows the speed factors: base 4 s, then / 2, then / 4 (they compound).
TEST_F(ProductionTest, SpeedFactorsCompoundAndReachTheSlotCircles) {
    Saved("Coconut", 2);
    Load({.coconutSeconds = 4});
    engine.RunFrames(1);
    PlayerControl& worker = *workers[0];
    worker.StopAllCoroutines();  // driven by hand here
    worker.currentTask = std::make_shared<Task>(
        TaskType::Order, &StandingCustomer(*points[0], ProductType::Coconut), ProductType::Coconut);
    GetProductPoint& slot = Slot(*coconut, 0);
    // The cases build on one another and must run in this order: 4 s, then 4 / 2 = 2 s, then 4 /
    // (2 x 2) = 1 s.
    struct Case {
        int factor;  // bought before this production; 1: none
        float seconds;
    } cases[] = {{1, 4}, {2, 2}, {2, 1}};
    for (const Case& c : cases) {
        if (c.factor != 1) coconut->MultipleProductSpeed(c.factor);
        EXPECT_FLOAT_EQ(coconut->getProductTime, c.seconds);
        // A new speed has to reach the station, the slot and the circle; the circle's duration is
        // what the production actually waits for.
        EXPECT_FLOAT_EQ(slot.getProductTime, c.seconds);
        EXPECT_FLOAT_EQ(slot.progressCircle->fillingDuration, c.seconds);
        // The hand is emptied first, because the loop below takes the appearance of an item there
        // as the end of this production.
        worker.currentHoldingObj = nullptr;
        slot.currentPlayer = &worker;
        slot.StartGetProduct();
        EXPECT_TRUE(slot.getEffectScript->enabled()) << "the effect runs while producing";
        int frames = 0;
        // 600 frames are 10 s, far beyond the longest case of about 4.1 s, so a production that
        // never ends fails the upper bound and does not hang the test.
        for (; !worker.currentHoldingObj && frames < 600; ++frames)
            engine.RunFrames(1);
        // The circle pops in for 0.1 s, then sweeps for the production time; each phase ends
        // on the frame after its time has passed.
        const float seconds = static_cast<float>(frames) / 60.0f;
        // For the first case the time must lie between 4.1 s and about 4.14 s. The two and a half
        // frames of slack cover the two phase ends and some rounding.
        EXPECT_GE(seconds, 0.1f + c.seconds) << "factor " << c.factor;
        EXPECT_LE(seconds, 0.1f + c.seconds + 2.5f / 60.0f) << "factor " << c.factor;
        EXPECT_FALSE(slot.getEffectScript->enabled());
    }
    EXPECT_EQ(coconut->speedMultiplier, 4);
    // The base time stays at 4 s; each new time is worked out from it and the compounded factor.
    EXPECT_FLOAT_EQ(coconut->startgetProductTime, 4);
}

TEST_F(ProductionTest, FinishedItemFliesOntoTheWorkersStack) {
    Saved("Coconut", 2);
    Load();
    engine.RunFrames(1);
    PlayerControl& worker = *workers[0];
    worker.StopAllCoroutines();
    GetProductPoint& slot = Slot(*coconut, 0);
    // The slot, the worker and the task are linked by hand, as they would be if the worker's own
    // loop had claimed the slot and walked to it.
    slot.currentPlayer = &worker;
    slot.isUsed = true;
    worker.currentGetProductPoint = &slot;
    worker.currentTask = std::make_shared<Task>(
        TaskType::Order, &StandingCustomer(*points[0], ProductType::Coconut), ProductType::Coconut);
    // This is the step a full circle leads to; calling it directly skips the production time.
    slot.GetProductComplete();
    ASSERT_TRUE(worker.currentHoldingObj);
    GameObject& item = *worker.currentHoldingObj;
    // The item already belongs to the worker but still lies at the slot, so it starts its flight
    // from where it was made.
    EXPECT_EQ(item.transform().parent(), &worker.transform());
    EXPECT_LT(Vector3::Distance(item.transform().position(), slot.transform().position()), 1e-5f);

    const Vector3 end = worker.stackingPoint->transform().position();
    float peak = item.transform().position().y;
    ASSERT_TRUE(RunUntil(
        [&] {
            peak = std::max(peak, item.transform().position().y);
            return worker.playerStatus == PlayerStatus::DeliveringProduct;
        },
        60));
    // An arc from height 0 through control height 3 to the stack at height 1 tops out at
    // u = 3/5, at 9/5.
    ASSERT_FLOAT_EQ(end.y, 1);
    // The height follows 2u(1 - u) x 3 + u² = 6u - 5u², which at u = 0.6 is 3.6 - 1.8 = 1.8. The
    // peak is sampled once per check, hence the tolerance of 0.01.
    EXPECT_NEAR(peak, 1.8f, 0.01f);
    // Once landed, the item hangs on the stacking point and moves along with the worker.
    EXPECT_EQ(item.transform().parent(), &worker.stackingPoint->transform());
    EXPECT_LT(item.transform().localPosition.magnitude(), 1e-5f) << "landed on the stack";
    EXPECT_FALSE(slot.isUsed) << "free for the next worker while this one walks";
    // The next target comes from the task's customer, which is why the task above had to name one
    // standing at a point.
    EXPECT_EQ(worker.currentWaitPoint, points[0]->playerWaitPoint);
    EXPECT_TRUE(worker.agent->enabled());
    EXPECT_EQ(worker.animator->lastTrigger(), "CarryWalk");
}

// --- Workers --------------------------------------------------------------------------------

TEST_F(ProductionTest, WorkerServesACustomerFromTakingTheOrderToThePayment) {
    Saved("Coconut", 2);
    // One unlocked point is enough for the board to bring a customer by itself, so this test runs
    // the whole service with nothing placed by hand.
    Load({.points = {true, false, false}});
    engine.RunFrames(1);
    PlayerControl& worker = *workers[0];
    ASSERT_EQ(board->customerList.size(), 1u);
    // The customer is held separately, so the test can follow it to the end without looking it up
    // in the board's list again.
    Ref<CustomerControl> customer = board->customerList[0];
    std::vector<PlayerStatus> seen{worker.playerStatus};
    ASSERT_TRUE(RunUntil([&] {
        // A status is noted when it differs from the last one seen, so the list holds the order of
        // the phases and not their lengths.
        if (worker.playerStatus != seen.back()) seen.push_back(worker.playerStatus);
        return customer->customerStatus == CustomerStatus::Leaving;
    }));
    // One coconut at level 1 was sold, 5 coins, and the wallet started at 0 because a bought
    // station means no grant.
    EXPECT_EQ(wallet->currentCoin, coconut->productPrice);
    using S = PlayerStatus;
    // Idle between the order and the fetch may last less than a frame.
    std::erase(seen, S::Idle);
    EXPECT_EQ(seen, (std::vector<S>{S::OrderFound, S::AskingOrder, S::GettingProduct,
                                    S::WaitingProduct, S::DeliveringProduct}));
    // The customer pays and leaves when the item lands, which is later than the end of the throw,
    // so the worker is already idle at that moment.
    EXPECT_EQ(worker.playerStatus, S::Idle) << "the throw ended before the item landed";
    EXPECT_TRUE(board->tasks.empty());
    EXPECT_FALSE(worker.currentHoldingObj);
    EXPECT_FALSE(Slot(*coconut, 0).isUsed);
    const auto& history = worker.animator->triggerHistory();
    const std::vector<std::string> expected{"Walk",      "Idle",  "Walk", "Mining",
                                            "CarryWalk", "Throw", "Idle"};
    // The length is checked first, because stepping back seven entries from the end of a shorter
    // history would be undefined.
    ASSERT_GE(history.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), history.end() - 7))
        << "the last triggers set";
    // The walk to the customer keeps it so: it leads from the slot at x = -7.5 to the point at x =
    // -6, to the right as well.
    EXPECT_TRUE(worker.isFlipX) << "the slot's spot faces right";
}

TEST_F(ProductionTest, ThrownWorkerTakesNoTaskUntilTheItemHasLanded) {
    Saved("Coconut", 2);
    Load({.points = {true, false, false}});
    engine.RunFrames(1);
    PlayerControl& worker = *workers[0];
    // The test starts from the throw, the moment when the worker is about to look free while its
    // item is still on the way.
    ASSERT_TRUE(RunUntil([&] { return worker.animator->lastTrigger() == "Throw"; }));
    // A customer at another point is waiting while the item is in the air.
    board->AddToTakeOrder(&StandingCustomer(*points[1], ProductType::Coconut));
    std::shared_ptr<Task> waiting = board->tasks.back();
    engine.RunSeconds(1.2f);  // the throw ended at 1 s; the item lands at 1.5 s
    // The status alone is not enough to tell that a worker can take a task: it is Idle here, yet
    // it must wait for the item.
    EXPECT_EQ(worker.playerStatus, PlayerStatus::Idle);
    EXPECT_FALSE(waiting->isTaken);
    // That makes 1.7 s since the throw, 0.2 s after the landing and so enough for the worker's
    // next look at the board.
    engine.RunSeconds(0.5f);
    EXPECT_TRUE(waiting->isTaken);
    EXPECT_EQ(worker.currentTask, waiting);
}

// The board holds [TakeOrder A, Order B (no ready slot), Order C]: the first idle worker takes
// A's task; the second takes B's, fails, gives it back and takes C's.
TEST_F(ProductionTest, SecondWorkerSkipsAnOrderItCannotFetchAndTakesTheNext) {
    Saved("Coconut", 2);
    Saved("Fish", 0);  // bought, but its slots are closed
    // The workers are kept inactive until the board is laid out, otherwise they would take the
    // first task before the others exist.
    Load({.workers = 2, .workersActive = false});
    engine.RunFrames(1);
    CustomerControl& a = StandingCustomer(*points[0], ProductType::Coconut);
    CustomerControl& b = StandingCustomer(*points[1], ProductType::Fish);
    CustomerControl& c = StandingCustomer(*points[2], ProductType::Coconut);
    board->AddToTakeOrder(&a);
    board->AddOrder(&b);
    board->AddOrder(&c);
    // The tasks are held by pointer, since their places on the board change as soon as one is
    // finished.
    const auto taskA = board->tasks[0], taskB = board->tasks[1], taskC = board->tasks[2];
    PlayerControl& first = *workers[0];
    PlayerControl& second = *workers[1];
    // The first worker is switched on before the second, and the checks below rely on it being the
    // first to look.
    first.gameObject().SetActive(true);
    second.gameObject().SetActive(true);
    engine.RunFrames(1);  // both take their first look

    EXPECT_EQ(first.currentTask, taskA);
    EXPECT_EQ(first.playerStatus, PlayerStatus::OrderFound);
    EXPECT_EQ(a.currentPlayer, &first);
    EXPECT_EQ(a.customerStatus, CustomerStatus::OrderTaken);
    // A task is marked taken while a worker tries it. If the mark stayed after a failure, no
    // worker would ever try that order again.
    EXPECT_FALSE(taskB->isTaken) << "given back";
    EXPECT_TRUE(taskC->isTaken);
    EXPECT_EQ(second.currentTask, taskC);
    EXPECT_EQ(second.currentCustomer, &c);
    EXPECT_EQ(second.playerStatus, PlayerStatus::GettingProduct);
    // The worker, the slot and the task now name one another; the slot is claimed before the walk
    // begins, so nobody else can be sent there.
    EXPECT_EQ(second.currentProductionPoint, coconut);
    GetProductPoint& slot = Slot(*coconut, 0);
    EXPECT_EQ(second.currentGetProductPoint, &slot);
    EXPECT_TRUE(slot.isUsed);
    EXPECT_EQ(slot.currentPlayer, &second);
    EXPECT_EQ(second.currentWaitPoint, slot.playerWaitPoint);

    // C is served and pays; B's task stays on the board, given back at every try.
    ASSERT_TRUE(RunUntil([&] { return IndexOf(taskC) < 0; }));
    // One coconut at 5 coins is paid so far, the one for C. A's order has been taken but not yet
    // delivered.
    EXPECT_EQ(wallet->currentCoin, 5);
    EXPECT_GE(IndexOf(taskB), 0);
    // A second holds several passes of the workers, and the order must come out of each failed try
    // free again.
    engine.RunSeconds(1);
    EXPECT_FALSE(taskB->isTaken);

    // Once a fish slot is ready the next worker that asks takes it.
    fish->UnlockNewOutputPoint();
    // Opening the slot is not enough: until its box is tapped it is not on the station's ready
    // list.
    Slot(*fish, 0).unlockBox->BoxTapped();
    ASSERT_TRUE(RunUntil([&] { return IndexOf(taskB) < 0; }));
    EXPECT_EQ(b.customerStatus, CustomerStatus::Leaving);
}

TEST_F(ProductionTest, FailingTheLastTaskLeavesTheWorkerIdleUntilItsNextPass) {
    // The fish station is bought, but none of its slots is open, so both orders below are bound to
    // fail.
    Saved("Fish", 0);
    Load({.workersActive = false});
    engine.RunFrames(1);
    board->AddOrder(&StandingCustomer(*points[0], ProductType::Fish));
    board->AddOrder(&StandingCustomer(*points[1], ProductType::Fish));
    const auto older = board->tasks[0], last = board->tasks[1];
    PlayerControl& worker = *workers[0];
    worker.gameObject().SetActive(true);
    // One look goes through the whole list: the worker fails at the older task, goes on to the
    // last and then stops trying.
    engine.RunFrames(1);  // tries both and fails at the last one
    EXPECT_EQ(worker.playerStatus, PlayerStatus::Idle);
    EXPECT_FALSE(older->isTaken);
    EXPECT_FALSE(last->isTaken);
    // A leftover currentTask is therefore no sign of work in progress; the status is what tells
    // that the worker is free.
    EXPECT_EQ(worker.currentTask, last) << "still names the task given back";
    EXPECT_FALSE(worker.currentProductionPoint);

    fish->UnlockNewOutputPoint();
    Slot(*fish, 0).unlockBox->BoxTapped();
    // The worker looks at the board every 0.1 s. After 0.05 s no look is due yet; with the next
    // 0.06 s the total is 0.11 s and one has taken place.
    engine.RunSeconds(0.05f);
    EXPECT_EQ(worker.playerStatus, PlayerStatus::Idle) << "no look before the next pass";
    engine.RunSeconds(0.06f);
    // Each pass starts at the front of the list again and does not carry on after the task that
    // failed last.
    EXPECT_EQ(worker.currentTask, older) << "the next pass takes the oldest free task";
    EXPECT_EQ(worker.playerStatus, PlayerStatus::GettingProduct);
}

TEST_F(ProductionTest, FirstStationWantedBeforeItIsBoughtHintsOnce) {
    // Nothing is stored, so the first station can be ordered from but has no slot to fetch from.
    Load({.workersActive = false});
    engine.RunFrames(1);
    GameObject& arrow = *engine.scenes().active().FindPath("Coconut/Arrow");
    board->AddOrder(&StandingCustomer(*points[0], ProductType::Coconut));
    workers[0]->gameObject().SetActive(true);
    engine.RunFrames(1);
    EXPECT_TRUE(coconut->isFirstChecked);
    EXPECT_TRUE(arrow.activeSelf());
    // The order is given back as usual; the hint is an extra and doesn't change how a failed task
    // is treated.
    EXPECT_FALSE(board->tasks[0]->isTaken);
    // With the arrow hidden by hand, a hint repeated by one of the later passes would be seen.
    arrow.SetActive(false);
    engine.RunSeconds(0.5f);  // five more failed passes
    EXPECT_FALSE(arrow.activeSelf());
    EXPECT_EQ(workers[0]->playerStatus, PlayerStatus::Idle);
}

TEST_F(ProductionTest, WorkerAlreadyAtTheSpotAsksForTheOrderWithoutWalking) {
    Load({.workersActive = false});
    engine.RunFrames(1);
    CustomerControl& a = StandingCustomer(*points[1], ProductType::Coconut);
    board->AddToTakeOrder(&a);
    PlayerControl& worker = *workers[0];
    // The worker is put exactly on its spot before it is switched on, so its first look finds no
    // way to go.
    worker.transform().SetPosition(points[1]->playerWaitPoint->transform().position());
    worker.gameObject().SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(worker.playerStatus, PlayerStatus::AskingOrder);
    // The agent stays off and the circle starts in the same frame, so no walk of zero length has
    // to finish first.
    EXPECT_FALSE(worker.agent->enabled());
    EXPECT_TRUE(points[1]->progressCircle->gameObject().activeSelf());
    EXPECT_EQ(worker.animator->triggerHistory(), std::vector<std::string>{}) << "still Idle";

    // The circle fills: the order is posted, the TakeOrder task goes, the worker is free. (Its
    // loop is stopped so that no later pass takes the new task before the checks.)
    worker.StopAllCoroutines();
    ASSERT_TRUE(RunUntil([&] { return worker.playerStatus != PlayerStatus::AskingOrder; }, 90));
    // The order is added and the TakeOrder task removed in one go, which leaves a single task on
    // the board. Any worker may fetch it, not just the one that asked.
    ASSERT_EQ(board->tasks.size(), 1u);
    EXPECT_EQ(board->tasks[0]->Tasktype, TaskType::Order);
    EXPECT_EQ(worker.playerStatus, PlayerStatus::Idle);
    // The worker lets go of the task, the customer and the spot, so its next task can't pick up
    // anything from this one.
    EXPECT_FALSE(worker.currentTask);
    EXPECT_FALSE(worker.currentCustomer);
    EXPECT_FALSE(worker.currentWaitPoint);
}

// The factor is halved: 2 keeps the scene speed, 4 doubles it; the animation follows.
TEST_F(ProductionTest, WalkingMultiplierActsAtHalfStrength) {
    // Factors multiply before the halving: 2 x 2 / 2 = 2 gives 12 from a base speed of 6, the same
    // as a single 4, and 3 / 2 = 1.5 gives 9. The animation gets the same ratio, so steps match
    // the ground covered.
    struct Case {
        std::vector<int> factors;
        float speed, animation;
    } cases[] = {{{2}, 6, 1}, {{4}, 12, 2}, {{2, 2}, 12, 2}, {{3}, 9, 1.5f}};
    for (const Case& c : cases) {
        // Each case gets its own engine, because factors compound on a worker and those of one
        // case would carry over into the next.
        Engine local;
        ASSERT_TRUE(kit::Load(local, IslandScene({})));
        local.RunFrames(1);
        auto& worker = *local.scenes().active().FindPath("W0")->GetComponent<PlayerControl>();
        for (int f : c.factors)
            worker.UpdateSpeedMultiplier(f);
        EXPECT_FLOAT_EQ(worker.agent->speed, c.speed) << c.factors.size() << " x " << c.factors[0];
        EXPECT_FLOAT_EQ(worker.animator->speed, c.animation);
        EXPECT_FLOAT_EQ(worker.startWalkingSpeed, 6);
    }
}

TEST_F(ProductionTest, HiddenWorkerRevealedAfterASpeedUpgradeWalksLikeTheOthers) {
    Load({.workers = 2});
    // The second worker is hidden before the first frame, so the upgrade reaches it while it is
    // inactive and has not run yet.
    workers[1]->gameObject().SetActive(false);
    engine.RunFrames(1);
    for (PlayerControl* w : workers)
        w->UpdateSpeedMultiplier(4);
    workers[1]->gameObject().SetActive(true);  // its box was tapped
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(workers[0]->agent->speed, 12);
    // 6 x 4 / 2 = 12 must come out once: starting up later may neither reset the speed to 6 nor
    // apply the factor again.
    EXPECT_FLOAT_EQ(workers[1]->agent->speed, 12);
    EXPECT_FLOAT_EQ(workers[1]->animator->speed, 2);
}

TEST_F(ProductionTest, FacingFollowsMovesAlongXOnly) {
    Load();
    engine.RunFrames(1);
    PlayerControl& worker = *workers[0];
    Transform& body = worker.SpriteBody->transform();
    Transform& t = worker.transform();
    // The worker is moved and checked by hand with no frames in between, so its own loop can't
    // disturb the positions.
    auto step = [&](Vector3 d) {
        t.SetPosition(t.position() + d);
        worker.CheckSpriteFlip();
    };
    // Each move is long enough along z to update lastPosition, so the sideways 0.008 is measured
    // afresh every time. Added up, the 20 steps would be 0.16 and would turn the worker.
    for (int i = 0; i < 20; ++i)
        step({0.008f, 0, 0.5f});  // straight along z, |dx| <= 0.01
    EXPECT_FALSE(worker.isFlipX);
    EXPECT_FLOAT_EQ(body.localScale.x, 1.5f);
    // A move to the right mirrors the body; its scale of 1.5 has to survive as -1.5 and not become
    // -1.
    step({0.2f, 0, 0});
    EXPECT_TRUE(worker.isFlipX);
    EXPECT_FLOAT_EQ(body.localScale.x, -1.5f) << "mirrored, size kept";
    step({-0.004f, 0, 0});  // too small to count: lastPosition stays
    step({-0.004f, 0, 0});
    EXPECT_TRUE(worker.isFlipX);
    step({-0.004f, 0, 0});  // now 0.012 from the last check
    EXPECT_FALSE(worker.isFlipX);
    EXPECT_FLOAT_EQ(body.localScale.x, 1.5f);

    // Standing at a slot, the worker turns by the spot's direction.
    GetProductPoint& slot = Slot(*coconut, 1);
    worker.currentGetProductPoint = &slot;
    // Right turns the worker to the flipped side and Left back. Forward and None leave it as it
    // was, which is why they are tried from different starting states.
    struct Case {
        Direction direction;
        bool before, after;
    } cases[] = {{Direction::Right, false, true},
                 {Direction::Left, true, false},
                 {Direction::Forward, true, true},
                 {Direction::None, false, false}};
    for (const Case& c : cases) {
        worker.isFlipX = c.before;
        // The body is brought in line with the starting flag first, so the scale checked below
        // can't be left over from the case before.
        worker.ApplySpriteFlip();
        slot.playerWaitPoint->direction = c.direction;
        worker.CheckSpriteFlipToTarget();
        EXPECT_EQ(worker.isFlipX, c.after);
        EXPECT_EQ(body.localScale.x < 0, c.after);
    }
}

TEST_F(ProductionTest, SameAnimationTwiceSetsOneTrigger) {
    Load();
    engine.RunFrames(1);
    PlayerControl& worker = *workers[0];
    // The loop is stopped so that it can't set triggers of its own between the calls counted here.
    worker.StopAllCoroutines();
    Animator& animator = *worker.animator;
    animator.ClearTriggerHistory();
    // The second call has to be ignored: setting the trigger again could restart the walk in the
    // middle of a step.
    worker.SpriteAniControl("Walk");
    worker.SpriteAniControl("Walk");
    EXPECT_EQ(animator.triggerHistory(), std::vector<std::string>{"Walk"});
    // Walking also mirrors the head and draws the right hand in front, at order 3. Idle has to
    // undo both, as the checks below show.
    EXPECT_EQ(worker.SpriteHead->transform().localScale, (Vector3{-1, 1, 1}));
    EXPECT_EQ(worker.SpriteRightHand->sortingOrder, 3);
    worker.SpriteAniControl("Idle");
    EXPECT_FALSE(animator.IsTriggerSet("Walk")) << "the previous trigger is reset";
    EXPECT_TRUE(animator.IsTriggerSet("Idle"));
    EXPECT_EQ(worker.SpriteHead->transform().localScale, Vector3::one());
    EXPECT_EQ(worker.SpriteRightHand->sortingOrder, 0);
    EXPECT_TRUE(worker.isInIdleAnimation);
}

TEST_F(ProductionTest, FinishCrazyStopsTheWanderingAndGoesBackToWork) {
    Saved("Coconut", 2);
    Load();
    engine.RunFrames(1);
    PlayerControl& worker = *workers[0];
    worker.CrazyWalk();
    EXPECT_EQ(worker.animator->lastTrigger(), "CrazyWalk");
    engine.RunSeconds(3);
    const Vector3 target = worker.agent->destination();
    // The wandering picks its targets within 5 units of the origin on each axis.
    EXPECT_LE(std::abs(target.x), 5.0f);
    EXPECT_LE(std::abs(target.z), 5.0f);

    // The scale is changed by hand, so the check below shows that FinishCrazy puts it back to one.
    worker.transform().localScale = Vector3{2, 2, 2};
    worker.FinishCrazy();
    // The trigger has to be cleared, since one still set could send the animator back into the
    // crazy walk.
    EXPECT_FALSE(worker.animator->IsTriggerSet("CrazyWalk"));
    EXPECT_FALSE(worker.agent->enabled());
    EXPECT_EQ(worker.playerStatus, PlayerStatus::Idle);
    EXPECT_FALSE(worker.isFlipX);
    EXPECT_EQ(worker.transform().localScale, Vector3::one());
    EXPECT_EQ(worker.lastAnimationState, "Idle");

    // The loop runs again: a new task is taken at its first pass.
    board->AddToTakeOrder(&StandingCustomer(*points[2], ProductType::Coconut));
    // 0.15 s covers one look at the board, as they come every 0.1 s. A worker whose loop had not
    // been started again would leave the task untouched.
    engine.RunSeconds(0.15f);
    EXPECT_TRUE(board->tasks.back()->isTaken);
    EXPECT_EQ(worker.playerStatus, PlayerStatus::OrderFound);
    EXPECT_TRUE(worker.agent->enabled());
}

}  // namespace
}  // namespace isle
