// The service loop: task board, customers, customer points with their bubbles and payments,
// and the progress circle, on a small island of three points and two stations built below.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Managers/CustomerManager.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/MoneyEarnedEffect.h"
#include "Scripts/simulation/OrderBubble.h"
#include "Scripts/simulation/PlayerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "Scripts/simulation/ProgressCircle.h"
#include "Scripts/simulation/RandomEmoji.h"
#include "Scripts/simulation/WaitPoint.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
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

// A customer point at (x, 0, 0): customers wait 3 units towards +z, workers 1 unit.
Node Point(const std::string& name, float x, bool unlocked, bool active, bool fixedDirection,
           bool withPier) {
    // Paths resolved with Here are parts of this very point, while Path names an object shared by
    // all three, such as the board or the amount text. The waiting time of 1 is handed to the
    // circle as its filling duration, and the circle sweeps down to 0.
    return Node(name)
        .Active(active)
        .At(x, 0, 0)
        .With("CustomerPoint", {{"customerManager", Path("Board")},
                                {"customerWaitPoint", Here("CustomerSpot")},
                                {"playerWaitPoint", Here("WorkerSpot")},
                                {"progressCircle", Here("Circle")},
                                {"coinEffectObj", Here("Coins")},
                                {"moneyEarnedEffectObj", Path("MoneyText")},
                                {"moneyEffectTransform", Here("MoneyAnchor")},
                                {"isUnlocked", unlocked},
                                {"orderBubble", Here("Bubble")},
                                {"orderWaitingTime", 1},
                                {"isFixedDirection", fixedDirection},
                                {"withPier", withPier},
                                {"piers", {Here("Pier")}}})
        .Child(Node("Pier").Inactive())
        .Child(Node("CustomerSpot").At(0, 0, 3).With("WaitPoint"))
        .Child(Node("WorkerSpot").At(0, 0, 1).With("WaitPoint", {{"direction", "Left"}}))
        .Child(kit::ProgressCircle({{"endPercent", 0}}).At(0, 2, 1))
        .Child(Node("Coins").At(0, 1, 0).With("ParticleSystem", {{"playOnAwake", false}}))
        .Child(Node("MoneyAnchor").At(0, 3, 0))
        .Child(kit::OrderBubble(
            {{"productSprites", {"coconut", "fish", "milk", "sashimi", "icecream"}}},
            {{"sprite", "scene-icon"}}));
}

// A station at (x, 0, -8) with one slot; left disabled, as its menus belong to the economy.
Node Station(const std::string& name, const std::string& product, float x, int price,
             bool firstProduct) {
    // The keys are built from the station's name, which is why tests write pp_Fish or gpp_Coconuts
    // into the store to have a station bought or a slot ready. With the component disabled, a test
    // refreshes the list of ready slots itself.
    return Node(name)
        .At(x, 0, -8)
        .WithDisabled("ProductionPoint", {{"customerManager", Path("Board")},
                                          {"productType", product},
                                          {"productObj", Path("Item")},
                                          {"productPrice", price},
                                          {"getProductTime", 1},
                                          {"getProductPoints", {Here("Slot")}},
                                          {"keystring", "pp_" + name},
                                          {"isUnlocked", true},
                                          {"isFirstProduct", firstProduct}})
        .Child(Node("Slot")
                   .With("GetProductPoint", {{"playerWaitPoint", Here("Spot")},
                                             {"progressCircle", Here("Circle")},
                                             {"productionPoint", Path(name)},
                                             {"productObj", Path("Item")},
                                             {"getProductTime", 1},
                                             {"keystring", "gpp_" + name},
                                             {"productionObj", Here("Equipment")}})
                   .Child(Node("Spot").At(0, 0, 1).With("WaitPoint", {{"direction", "Right"}}))
                   .Child(kit::ProgressCircle({{"fillingDuration", 1}}).At(0, 2, 0))
                   .Child(Node("Equipment").Inactive()));
}

// Describes one fixture island. The defaults give two open points, no pier, one kind of customer
// and no workers, so a test names only what it changes.
struct Island {
    bool point0 = true, point1 = true, point2 = false;  // unlocked flags
    bool fixedDirection = false;
    bool singleOrder = false;
    bool pierAtP0 = false;
    bool mixedPool = false;  // a figure on foot ("Walker") beside the boat ("Customer")
    int workers = 0;
};

// Three points along x (P2 hidden unless unlocked), a coconut and a fish station behind them,
// the workers between; customers come by boat, or on foot too with `mixedPool`.
TestScene IslandScene(const Island& island) {
    // Builds plain scene data; nothing runs until it is loaded. A caller can still alter a
    // component of the result, as the test with missing pieces does.
    TestScene scene("Fixture");
    scene.Add(Node("Ground").At(0, -0.5f, 0).With("NavMeshSurface", {{"size", {36, 1, 32}}}))
        .Add(Node("Wallet").With("MoneyManager"))
        .Add(Node("Board").With(
            "CustomerManager",
            {{"moneyManager", Path("Wallet")},
             {"avaliableCustomers", island.mixedPool ? kit::Value{Path("Walker"), Path("Customer")}
                                                     : kit::Value{Path("Customer")}},
             {"customerPoints", {Path("P0"), Path("P1"), Path("P2")}},
             {"productionPoints", {Path("Coconuts"), Path("Fish")}},
             {"customerMovingSpeed", 8},
             {"appearDistance", 4},
             {"isSingleOrder", island.singleOrder},
             {"goodEmojis", {Path("Happy")}},
             {"badEmojis", {Path("Sad")}}}))
        .Add(Point("P0", -6, island.point0, true, island.fixedDirection, island.pierAtP0))
        .Add(Point("P1", 0, island.point1, true, island.fixedDirection, false))
        .Add(Point("P2", 6, island.point2, island.point2, island.fixedDirection, false))
        .Add(Station("Coconuts", "Coconut", -4, 7, true))
        .Add(Station("Fish", "Fish", 4, 11, false));
    // Puts worker 0 at x = -2 and worker 1 at x = 2, both at z = -3, between the points at z = 0
    // and the stations at z = -8.
    for (int i = 0; i < island.workers; ++i)
        scene.Add(kit::Worker(kit::Numbered("Worker", i))
                      .At(-2.0f + 4.0f * static_cast<float>(i), 0, -3));
    // The spray is what marks the boat: the board sends customers that have one to piers. The
    // walker has none. A happy chance of 1 makes the boat's emoji certain when it has been served.
    scene
        .Template(kit::Customer("Customer", {0, 2, 0},
                                {{"emojiHappyChance", 1}, {"spindrift", Here("Spray")}})
                      .Child(Node("Spray")))
        .Template(kit::Customer("Walker", {0, 2, 0}))
        .Template(Node("Item"))
        .Template(Node("Happy"))
        .Template(Node("Sad"))
        .Template(
            Node("MoneyText").With("TextMesh").With("MoneyEarnedEffect", {{"amountText", Here()}}));
    return scene;
}

class ServiceTest : public kit::EngineTest {
  protected:
    // May be called more than once in a test. The points are appended and not replaced, so a test
    // that loads again has to clear `points` first, or index 0 would still mean the previous
    // scene. A failed assertion here leaves this function but not the test.
    void Load(const Island& island = {}) {
        ASSERT_TRUE(kit::Load(engine, IslandScene(island)));
        board = Get<CustomerManager>("Board");
        wallet = Get<MoneyManager>("Wallet");
        for (const char* p : {"P0", "P1", "P2"})
            points.push_back(Get<CustomerPoint>(p));
        coconuts = Get<ProductionPoint>("Coconuts");
        fish = Get<ProductionPoint>("Fish");
    }
    // A customer bound to `point`, already standing at its wait spot (no walk in).
    CustomerControl& StandingCustomer(CustomerPoint& point, ProductType product, int amount) {
        // Skips the walk in and the taking of the order. The copy is not entered in the board's
        // customerList, so counts of that list in the tests cover the customers the board made
        // itself.
        GameObject& copy =
            Instantiate(*engine.scenes().active().FindTemplate("Customer"), &board->transform());
        auto& c = *copy.GetComponent<CustomerControl>();
        c.customerManager = board;
        c.customerPoint = &point;
        c.productType = product;
        // Both start equal; the remaining amount is the one that goes down as items arrive.
        c.productAmount = c.remainingAmount = amount;
        c.customerStatus = CustomerStatus::OrderTaken;
        // Placed before the agent is switched on, so that the agent starts out from the wait spot
        // and not from where the template stood.
        copy.transform().SetPosition(point.customerWaitPoint->transform().position());
        c.agent->SetEnabled(true);
        // The link has to run both ways: the customer reaches its bubble and payment through the
        // point, and the point counts as taken.
        point.currentCustomer = &c;
        point.isUsed = true;
        return c;
    }

    // Throws one item of `station` to `customer` as a worker would, and lets it land.
    GameObject& Deliver(CustomerControl& customer, ProductionPoint& station) {
        // The item starts one unit above the station and is a root object until the customer
        // stacks it. The reference returned stays usable for as long as the customer carries the
        // item.
        GameObject& item = engine.CreateObject("Item");
        item.transform().SetPosition(station.transform().position() + Vector3{0, 1, 0});
        // The customer runs the flight, so payment and the change of its status happen inside this
        // routine and are complete when it has ended.
        RoutineHandle flight =
            customer.StartCoroutine(customer.ReceiveProductMoveCorotine(1, &item, 5, &station));
        // The limit of 70 frames makes a flight that never ends fail the test instead of hanging
        // it.
        EXPECT_TRUE(RunUntil([&] { return !engine.routines().IsRunning(flight); }, 70));
        return item;
    }
    // A worker that only stands by: enough to be released by a customer.
    PlayerControl& BystanderWorker() {
        GameObject& w = engine.CreateObject("Bystander");
        // Set before the component is added; in an active object the worker would wake at once and
        // start looking for tasks.
        w.SetActive(false);  // never wakes, so it needs no agent
        auto& worker = w.AddComponent<PlayerControl>();
        worker.customerManager = board;
        return worker;
    }

    CustomerManager* board = nullptr;
    MoneyManager* wallet = nullptr;
    std::vector<CustomerPoint*> points;
    ProductionPoint* coconuts = nullptr;
    ProductionPoint* fish = nullptr;
};

// --- Task board -------------------------------------------------------------------------

TEST_F(ServiceTest, FirstFrameGivesOnlyTheFirstReadyPointACustomer) {
    // With all three points open, one customer after the first frame shows that the start does not
    // fill the island by itself.
    Load({.point0 = true, .point1 = true, .point2 = true});
    engine.RunFrames(1);
    ASSERT_EQ(board->readyCustomerPoints.size(), 3u);
    ASSERT_EQ(board->customerList.size(), 1u);
    EXPECT_TRUE(points[0]->isUsed);
    EXPECT_EQ(points[0]->currentCustomer, board->customerList[0]);
    EXPECT_FALSE(points[1]->isUsed);
    EXPECT_FALSE(points[2]->isUsed);
}

TEST_F(ServiceTest, FirstFrameWithoutReadyPointsGeneratesNobody) {
    Load({.point0 = false, .point1 = false, .point2 = false});
    engine.RunFrames(1);
    EXPECT_TRUE(board->customerList.empty());
    // The scene data marks both stations as unlocked, yet with no purchase in the store only the
    // one flagged as first product is ready.
    ASSERT_EQ(board->readyProductPoints.size(), 1u) << "the fish station is not bought";
    EXPECT_EQ(board->readyProductPoints[0], coconuts);
}

TEST_F(ServiceTest, OrderSizeThresholdsAreStrict) {
    // With the points locked, the first frame makes no customer, so all the customers in the list
    // come from the draws below.
    Load({.point0 = false, .point1 = false, .point2 = false});
    engine.RunFrames(1);
    board->UpdateReadyCustomerPoint();
    // Two items need a draw above 0.8 and three a draw above 0.9. The rows take each limit and the
    // next float after it: 0.9 itself still gives two, the smallest step beyond gives three.
    struct Case {
        float draw;
        int amount;
    } cases[] = {{0.0f, 1},
                 {0.8f, 1},
                 {std::nextafter(0.8f, 1.0f), 2},
                 {0.9f, 2},
                 {std::nextafter(0.9f, 1.0f), 3},
                 {0.95f, 3},
                 {1.0f, 3}};
    for (const Case& c : cases) {
        // Replaces the random draw by the value of the row, so the order size follows from it
        // alone.
        board->orderSizeDraw = [&] { return c.draw; };
        // Called on the same point again and again, each call adding a customer to the end of the
        // list, where the checks look for it.
        board->StartGenCustomers(points[0]);
        EXPECT_EQ(board->customerList.back()->productAmount, c.amount) << "draw " << c.draw;
        EXPECT_EQ(board->customerList.back()->remainingAmount, c.amount);
    }
}

TEST_F(ServiceTest, SingleOrderDrawsNoUnitValue) {
    Load({.singleOrder = true});
    int draws = 0;
    // The counter shows whether the draw was asked for at all. The value 1.0 would make an order
    // of three, so an amount of 1 cannot come from it either.
    board->orderSizeDraw = [&] {
        ++draws;
        return 1.0f;
    };
    engine.RunFrames(1);
    board->StartGenCustomers(points[1]);
    for (const auto& c : board->customerList)
        EXPECT_EQ(c->productAmount, 1);
    EXPECT_EQ(draws, 0);
}

TEST_F(ServiceTest, ReadyListsFollowTheUnlockFlagsInArrayOrder) {
    // Locks the first point, so the ready list starts with the second; its indexes are not those
    // of the array.
    Load({.point0 = false, .point1 = true, .point2 = true});
    engine.RunFrames(1);
    ASSERT_EQ(board->readyCustomerPoints.size(), 2u);
    EXPECT_EQ(board->readyCustomerPoints[0], points[1]);
    EXPECT_EQ(board->readyCustomerPoints[1], points[2]);
    fish->isUnlocked = false;
    // The list is rebuilt by this call; changing the flag alone leaves the earlier list in place.
    board->UpdateReadyProductions();
    ASSERT_EQ(board->readyProductPoints.size(), 1u);
    EXPECT_EQ(board->readyProductPoints[0], coconuts);
}

TEST_F(ServiceTest, GetProductionPointPrefersTheEarlierOfTwoStations) {
    Load();
    engine.RunFrames(1);
    // Makes both stations offer the same product, so that only their place in the array decides.
    fish->productType = ProductType::Coconut;
    // Starts out pointing at the wrong station, which proves that the call overwrites the argument
    // and does not merely return the right one.
    Ref<ProductionPoint> out = fish;
    EXPECT_EQ(board->GetProductionPoint(out, ProductType::Coconut), coconuts);
    EXPECT_EQ(out, coconuts);
    EXPECT_EQ(board->GetProductionPoint(out, ProductType::Milk), nullptr);
    EXPECT_FALSE(out) << "the output argument is cleared too";
}

class TaskBoardTest : public ServiceTest {
  protected:
    void SetUp() override {
        // Must precede the load, because the slot takes its stage from the store.
        engine.prefs().SetInt("gpp_Coconuts", static_cast<int>(GPPStatus::Ready));
        // Locked points and no workers leave the board alone: no customer posts a task and nobody
        // takes one, so the tests decide what is on it.
        Load({.point0 = false, .point1 = false, .point2 = false});
        engine.RunFrames(1);
        // Customer a wants coconuts, whose slot can be made ready, and b wants fish, whose slot
        // never is here.
        a = &StandingCustomer(*points[0], ProductType::Coconut, 1);
        b = &StandingCustomer(*points[1], ProductType::Fish, 1);
    }
    CustomerControl* a = nullptr;
    CustomerControl* b = nullptr;
};

TEST_F(TaskBoardTest, GetTaskYieldsTheOldestFreeTaskOfAnyType) {
    // Holds a task at the start, so a lookup that finds nothing has to clear it to pass.
    std::shared_ptr<Task> out = std::make_shared<Task>(TaskType::Order, a, ProductType::Milk);
    EXPECT_EQ(board->GetTask(out), nullptr) << "empty board";
    EXPECT_EQ(out, nullptr);
    board->AddOrder(a);
    board->AddToTakeOrder(b);
    ASSERT_EQ(board->tasks.size(), 2u);
    EXPECT_EQ(board->tasks[1]->Tasktype, TaskType::TakeOrder);
    EXPECT_EQ(board->tasks[1]->productType, ProductType::Fish)
        << "TakeOrder tasks carry the product";
    EXPECT_FALSE(board->tasks[1]->isTaken);
    EXPECT_EQ(board->GetTask(out), board->tasks[0]);
    EXPECT_EQ(out, board->tasks[0]);
    // Setting the flag by hand plays the part of a worker. The task stays on the board, but later
    // searches pass over it.
    board->tasks[0]->isTaken = true;
    EXPECT_EQ(board->GetTask(out), board->tasks[1]);
    board->tasks[1]->isTaken = true;
    EXPECT_EQ(board->GetTask(out), nullptr) << "every task taken";
}

TEST_F(TaskBoardTest, GetNextTaskLooksOnlyAfterTheGivenTask) {
    board->AddOrder(a);
    board->AddOrder(b);
    board->AddOrder(a);
    // A reference to the live list, so the indexes keep meaning what is on the board now.
    auto& t = board->tasks;
    std::shared_ptr<Task> out;
    EXPECT_EQ(board->GetNextTask(out, t[2]), nullptr) << "the last task has nothing after it";
    EXPECT_EQ(out, nullptr);
    t[1]->isTaken = true;
    EXPECT_EQ(board->GetNextTask(out, t[0]), t[2]) << "taken tasks are skipped";
    t[2]->isTaken = true;
    EXPECT_EQ(board->GetNextTask(out, t[0]), nullptr);
    // Has the same customer, type and product as the first task but is a different object. Since
    // it is not recognised as t[0], tasks are matched by identity and not by content.
    auto stranger = std::make_shared<Task>(TaskType::Order, a, ProductType::Coconut);
    EXPECT_EQ(board->GetNextTask(out, stranger), t[0])
        << "a task off the board scans from the first";
    EXPECT_EQ(out, t[0]);
}

TEST_F(TaskBoardTest, GetTaskOrderFirstPrefersOrdersThatCanBeFetched) {
    // The older task comes first on purpose: with plain order of age it would win throughout, so
    // the later preference for task 2 can come only from the search itself.
    board->AddToTakeOrder(a);
    board->AddOrder(b);  // fish: no ready slot
    std::shared_ptr<Task> out;
    EXPECT_EQ(board->GetTaskOrderFirst(out), board->tasks[0])
        << "nothing fetchable: the oldest free";
    board->tasks[0]->isTaken = true;
    EXPECT_EQ(board->GetTaskOrderFirst(out), board->tasks[1])
        << "an unfetchable Order is still work";
    board->tasks[0]->isTaken = false;
    // Refreshes the station's list of ready slots, which was empty until now; from here on a
    // coconut order can be fetched and a fish order still cannot.
    coconuts->UpdateReadyGetProductPoint();
    ASSERT_TRUE(coconuts->GetProductPoint());
    board->AddOrder(a);  // coconut: a ready, free slot
    // Picked ahead of two older free tasks, because it is the one Order whose product has a ready
    // slot.
    EXPECT_EQ(board->GetTaskOrderFirst(out), board->tasks[2]);
    EXPECT_EQ(out, board->tasks[2]);
    for (auto& t : board->tasks)
        t->isTaken = true;
    EXPECT_EQ(board->GetTaskOrderFirst(out), nullptr);
    EXPECT_EQ(out, nullptr);
}

TEST_F(TaskBoardTest, RemoveCompletedTaskKeepsTheOrderOfTheRest) {
    board->AddOrder(a);
    board->AddOrder(b);
    board->AddToTakeOrder(a);
    auto first = board->tasks[0], second = board->tasks[1], third = board->tasks[2];
    board->RemoveCompletedTask(second);
    EXPECT_EQ(board->tasks, (std::vector<std::shared_ptr<Task>>{first, third}));
    // Repeats the removal of a task already gone; the two that remain must not move or vanish.
    board->RemoveCompletedTask(second);
    board->RemoveCompletedTask(nullptr);
    EXPECT_EQ(board->tasks.size(), 2u) << "a task not on the board changes nothing";
}

TEST_F(ServiceTest, BoatsGoOnlyToPierPointsAndWalkersOnlyToTheOthers) {
    Load({.pierAtP0 = true, .mixedPool = true});
    engine.RunFrames(1);
    // The customer is drawn at random from a pool of two, so one right draw could be luck; twenty
    // rounds at both points make that very unlikely.
    for (int i = 0; i < 20; ++i) {
        for (CustomerPoint* p : {points[0], points[1]}) {
            // The point is given a new customer while it still has one. The board rebinds it, and
            // the check looks at the latest customer only.
            board->StartGenCustomers(p);
            ASSERT_TRUE(p->currentCustomer);
            EXPECT_EQ(static_cast<bool>(p->currentCustomer->spindrift), p->withPier)
                << p->gameObject().name << " drew " << p->currentCustomer->gameObject().name;
        }
    }
}

TEST_F(ServiceTest, APoolOfOneKindServesEveryPoint) {
    // No point suits a boat here. The matching by pier has to give way then, or a pool of one kind
    // would leave the island without customers.
    Load({.pierAtP0 = false});  // only a boat in the pool, no pier anywhere
    engine.RunFrames(1);
    board->StartGenCustomers(points[1]);
    ASSERT_TRUE(points[1]->currentCustomer);
}

TEST_F(ServiceTest, AddOneCustomerUnlocksOneLockedPointPerCall) {
    Load({.point0 = true, .point1 = false, .point2 = false});
    engine.RunFrames(1);
    // The template itself is passed in, and the board adds it to the pool of customers to copy
    // from.
    GameObject* customerTemplate = engine.scenes().active().FindTemplate("Customer");
    auto* extra = customerTemplate->GetComponent<CustomerControl>();
    board->AddOneCustomer(extra);
    EXPECT_TRUE(points[1]->isUnlocked);
    EXPECT_TRUE(points[1]->isUsed);
    EXPECT_FALSE(points[2]->isUnlocked);
    EXPECT_FALSE(points[2]->gameObject().activeSelf());
    board->AddOneCustomer(extra);
    EXPECT_TRUE(points[2]->gameObject().activeInHierarchy()) << "its object is switched on";
    EXPECT_TRUE(points[2]->isUsed);
    EXPECT_EQ(board->readyCustomerPoints.back(), points[2]);
    EXPECT_EQ(board->customerList.size(), 3u);
    // No locked point is left, so the list of customers stays at three. The pool grows all the
    // same: one entry from the scene and three calls make four.
    board->AddOneCustomer(extra);
    EXPECT_EQ(board->customerList.size(), 3u) << "every point open: only the template is added";
    EXPECT_EQ(board->avaliableCustomers.size(), 4u);
}

TEST_F(ServiceTest, GenCustomersCoroFillsFreePointsWithWaitsBetween) {
    Load({.point0 = true, .point1 = true, .point2 = true});
    engine.RunFrames(1);  // P0 has its customer
    // A coroutine runs up to its first wait as soon as it is started, so the second point is
    // filled before a frame has passed.
    board->StartCoroutine(board->GenCustomersCoro());
    EXPECT_TRUE(points[1]->isUsed) << "the first free point at once";
    EXPECT_FALSE(points[2]->isUsed) << "the next after a wait of 0.1 to 3 s";
    // Just over the longest wait of 3 seconds, so the outcome does not depend on the random
    // length.
    engine.RunSeconds(3.1f);
    EXPECT_TRUE(points[2]->isUsed);
    EXPECT_EQ(board->customerList.size(), 3u);
}

TEST_F(ServiceTest, GenCustomersCoroStopsWhenTheReadyListChangesWhileItWaits) {
    Load({.point0 = false, .point1 = true, .point2 = true});
    engine.RunFrames(1);  // P1 has its customer
    // Frees the point by its flag alone; its first customer stays in the list, which is why the
    // count reaches two when the coroutine fills the point again.
    points[1]->isUsed = false;
    board->StartCoroutine(board->GenCustomersCoro());
    ASSERT_EQ(board->customerList.size(), 2u);
    // Rebuilding the list during a running wait ends the coroutine, even though the same points
    // are in it. Otherwise P2 would have been filled within 3 seconds.
    board->UpdateReadyCustomerPoint();  // same contents, but rebuilt
    engine.RunSeconds(3.1f);
    EXPECT_FALSE(points[2]->isUsed);
    EXPECT_EQ(board->customerList.size(), 2u);
}

TEST_F(ServiceTest, AddMoneyPaysIntoTheWallet) {
    Load();
    const int64_t before = wallet->currentCoin;
    board->AddMoney(25);
    EXPECT_EQ(wallet->currentCoin, before + 25);
}

// --- Customers ---------------------------------------------------------------------------

TEST_F(ServiceTest, CustomerWalksInFromItsSideAndPostsATakeOrderTask) {
    // P1's wait spot has x = 0: with a fixed direction it comes from negative x.
    Load({.point0 = false, .point1 = true, .fixedDirection = true, .singleOrder = true});
    // The customer is made in this frame and has not walked yet, so its starting place can still
    // be measured.
    engine.RunFrames(1);
    ASSERT_EQ(board->customerList.size(), 1u);
    CustomerControl& c = *board->customerList[0];
    const Vector3 w = points[1]->customerWaitPoint->transform().position();
    const Vector3 start = c.transform().position();
    // The spot is at x = 0 and the distance is 4, so the customer starts near x = -4. Its z lies
    // between the spot's 3 and 13.
    EXPECT_NEAR(start.x, w.x - board->appearDistance, 0.01f) << "on the mesh point nearest";
    EXPECT_GE(start.z, w.z) << "the spot lies at z > 0: the customer starts deeper";
    EXPECT_LE(start.z, w.z + 10);
    EXPECT_TRUE(c.agent->enabled());
    EXPECT_EQ(c.agent->speed, board->customerMovingSpeed);
    EXPECT_EQ(c.customerStatus, CustomerStatus::Enter);
    // The task is posted on arrival, not at creation, so no worker sets out for a customer who is
    // still on the way.
    EXPECT_TRUE(board->tasks.empty());

    ASSERT_TRUE(RunUntil([&] { return c.customerStatus == CustomerStatus::Waiting; }));
    EXPECT_LT(Vector3::Distance(c.transform().position(), w), 0.5f);
    ASSERT_EQ(board->tasks.size(), 1u);
    EXPECT_EQ(board->tasks[0]->Tasktype, TaskType::TakeOrder);
    EXPECT_EQ(board->tasks[0]->Customer, &c);
    EXPECT_EQ(c.animator->lastTrigger(), "Idle");
    // The spray shrinks before it is switched off, so it needs this moment to reach scale zero.
    engine.RunSeconds(0.3f);
    EXPECT_FALSE(c.spindrift->activeSelf()) << "the spray hides while the customer waits";
    EXPECT_EQ(c.spindrift->transform().localScale, Vector3::zero());
}

TEST_F(ServiceTest, CustomerComesFromTheSideItsFixedSpotLiesOn) {
    Load({.point0 = false, .point1 = false, .point2 = true, .fixedDirection = true});
    engine.RunFrames(1);
    ASSERT_EQ(board->customerList.size(), 1u);
    const float x = board->customerList[0]->transform().position().x;
    // The spot is at x = 6, so the customer starts at 6 + 4 = 10. The sign comes from the side of
    // the spot, the opposite of the test before.
    EXPECT_NEAR(x, points[2]->customerWaitPoint->transform().position().x + board->appearDistance,
                0.01f);
}

TEST_F(ServiceTest, ThreeItemOrderPaysEachItemAtThePriceOfTheMoment) {
    Load({.point0 = false, .point1 = false});
    engine.RunFrames(1);
    board->UpdateReadyCustomerPoint();
    CustomerPoint& point = *points[0];
    CustomerControl& c = StandingCustomer(point, ProductType::Coconut, 3);
    point.orderBubble->ShowBubble(&c);
    TextMesh& count = *point.orderBubble->orderText;
    EXPECT_EQ(count.text, "3");
    EXPECT_TRUE(point.orderBubble->bubbleObj->activeSelf());
    // Read before the first delivery, as the base from which the heights of the three items are
    // measured.
    const Vector3 stack = c.stackingPoint->transform().position();
    const int64_t before = wallet->currentCoin;

    coconuts->productPrice = 7;
    GameObject& first = Deliver(c, *coconuts);
    EXPECT_EQ(wallet->currentCoin, before + 7);
    EXPECT_EQ(count.text, "2");
    EXPECT_EQ(c.animator->lastTrigger(), "CarryIdle");
    EXPECT_EQ(first.transform().position(), stack);
    // Stacked items become children of the stacking point, so they travel with the customer and
    // disappear together with it.
    EXPECT_EQ(first.transform().parent(), &c.stackingPoint->transform());
    Transform& anchor = point.moneyEffectTransform->transform();
    ASSERT_EQ(anchor.childCount(), 1);
    EXPECT_EQ(anchor.GetChild(0).gameObject().GetComponent<TextMesh>()->text, "7");
    EXPECT_EQ(anchor.GetChild(0).localPosition, Vector3::zero());

    // The price is read when an item lands and not when the order is made: 7 for the first and 9
    // for the second bring the wallet to 16 more than before.
    coconuts->productPrice = 9;  // an upgrade bought between two items
    GameObject& second = Deliver(c, *coconuts);
    EXPECT_EQ(wallet->currentCoin, before + 16);
    EXPECT_EQ(count.text, "1");
    // Each item rests 0.5 above the one before, so the second is at 0.5 and the third at 1.0 over
    // the stacking point.
    EXPECT_NEAR(second.transform().position().y, stack.y + 0.5f, 1e-5f);

    // Makes the sum 7 + 9 + 1200 = 1216, and is large enough for the floating amount to be
    // shortened.
    coconuts->productPrice = 1200;
    GameObject& third = Deliver(c, *coconuts);
    EXPECT_EQ(wallet->currentCoin, before + 1216);
    EXPECT_NEAR(third.transform().position().y, stack.y + 1.0f, 1e-5f);
    EXPECT_FALSE(point.orderBubble->bubbleObj->activeSelf());
    // Earlier amounts may still be floating, so the newest is looked up as the last child and not
    // by a fixed index.
    EXPECT_EQ(anchor.GetChild(anchor.childCount() - 1).gameObject().GetComponent<TextMesh>()->text,
              "1.2k");
    EXPECT_EQ(c.customerStatus, CustomerStatus::Leaving);
    EXPECT_TRUE(point.isUsed) << "the board bound the next customer at once";
    EXPECT_NE(point.currentCustomer, &c);
    // This is the new customer alone, since the one served here was never entered in the list.
    EXPECT_EQ(board->customerList.size(), 1u);

    engine.RunSeconds(2.1f);
    EXPECT_EQ(anchor.childCount(), 0) << "amount texts live 2 s";
}

TEST_F(ServiceTest, OneItemOrderPaysThroughOrderCompletedOnly) {
    Load({.point0 = false, .point1 = false});
    engine.RunFrames(1);
    board->UpdateReadyCustomerPoint();
    CustomerPoint& point = *points[0];
    CustomerControl& c = StandingCustomer(point, ProductType::Fish, 1);
    point.orderBubble->ShowBubble(&c);
    // The thrown item begins as a root as well but ends under the customer, so after the delivery
    // the burst alone accounts for the difference.
    const size_t rootsBefore = engine.scenes().active().roots().size();
    Deliver(c, *fish);
    EXPECT_EQ(wallet->currentCoin, fish->productPrice);
    // A single item is also the last one and goes straight to completion, so the number in the
    // bubble is never lowered to 0; the bubble is hidden with the 1 still in it.
    EXPECT_EQ(point.orderBubble->orderText->text, "1") << "ReduceAmount never ran";
    EXPECT_FALSE(point.orderBubble->bubbleObj->activeSelf());
    EXPECT_EQ(c.animator->lastTrigger(), "CarryIdle");
    EXPECT_EQ(engine.scenes().active().roots().size(), rootsBefore + 1) << "one coin burst";
}

TEST_F(ServiceTest, ServedCustomerShowsEmojiWalksAwayAndRemovesItself) {
    Load({.point0 = false, .point1 = false, .fixedDirection = true});
    engine.RunFrames(1);
    board->UpdateReadyCustomerPoint();
    CustomerControl& c = StandingCustomer(*points[1], ProductType::Coconut, 1);  // spot at x = 0
    c.agent->SetEnabled(true);
    // Puts the spray in the state that waiting would have left it in, since this customer skipped
    // the walk in; setting off must bring it back.
    c.spindrift->SetActive(false);
    c.spindrift->transform().localScale = Vector3::zero();
    // Turns empty when the customer is destroyed, so the end of the test can ask about it without
    // touching a dead object.
    Ref<CustomerControl> ref = &c;
    const Vector3 p = c.transform().position();
    Deliver(c, *coconuts);
    ASSERT_EQ(c.emojiTransform->transform().childCount(), 1) << "emojiHappyChance is 1";
    const Vector3 e = c.emojiTransform->transform().GetChild(0).localPosition;
    EXPECT_EQ(e.y, 0);
    // The emoji appears in a ring around its anchor in the ground plane, at least 0.5 and at most
    // 2 units out, with no change in height.
    EXPECT_GE(Vector2(e.x, e.z).magnitude(), 0.5f);
    EXPECT_LE(Vector2(e.x, e.z).magnitude(), 2.0f + 1e-5f);
    engine.RunFrames(2);
    // The customer stands at x = 0 and the distance is 4, so its goal has to lie below 0 - 8 + 0.5
    // = -7.5.
    EXPECT_LT(c.agent->destination().x, p.x - 2 * board->appearDistance + 0.5f)
        << "a fixed spot at x = 0 sends it off towards negative x";
    engine.RunSeconds(0.3f);
    EXPECT_TRUE(c.spindrift->activeSelf());
    EXPECT_EQ(c.spindrift->transform().localScale, Vector3::one());
    ASSERT_TRUE(RunUntil([&] { return !ref; }));
}

TEST_F(ServiceTest, RandomEmojiTicksUnhappyEmojisUntilAHappyOneEndsIt) {
    Load({.point0 = false, .point1 = false});
    engine.RunFrames(1);
    CustomerControl& c = StandingCustomer(*points[0], ProductType::Coconut, 1);
    auto& emoji = c.gameObject().AddComponent<RandomEmoji>();
    emoji.customerManager = board;
    emoji.startWithBadEmo = true;
    emoji.emojiBadChance = 1;
    // Equal limits take the chance out of the interval: with a bad chance of 1 there is one emoji
    // at each full second.
    emoji.badMin = emoji.badMax = 1;
    Transform& anchor = c.emojiTransform->transform();
    engine.RunSeconds(1.05f);
    EXPECT_EQ(emoji.emojiTransform, c.emojiTransform) << "taken from the customer";
    ASSERT_EQ(anchor.childCount(), 1);
    EXPECT_EQ(anchor.GetChild(0).gameObject().name.rfind("Sad", 0), 0u);
    EXPECT_EQ(anchor.GetChild(0).localPosition, Vector3::zero());
    engine.RunSeconds(1.0f);
    EXPECT_EQ(anchor.childCount(), 2);
    // No happy emoji can appear now, so any further child of the anchor must come from the unhappy
    // ticks.
    emoji.emojiHappyChance = 0;
    emoji.ShowGoodEmoji();
    // Runs from about 2 to 4 seconds. The tick already waited for comes at 3 and makes three
    // emojis; none follows at 4, and the first one lives until 6, so the count is not lowered yet.
    engine.RunSeconds(2.0f);
    EXPECT_EQ(anchor.childCount(), 3) << "one last tick, then the timer ends";
    // Reaches about 9 seconds, past the end of the last emoji, which came at 3 and lives until 8.
    engine.RunSeconds(5.0f);
    EXPECT_EQ(anchor.childCount(), 0) << "each emoji lives 5 s";
}

// --- Customer points and bubbles ---------------------------------------------------------

TEST_F(ServiceTest, PointLinksItsCircleWhenCreated) {
    // No frame runs before the checks: the point sets up its circle while the scene wakes, so a
    // fill may be started from the very first frame.
    Load();
    ProgressCircle& circle = *points[0]->progressCircle;
    EXPECT_EQ(circle.customerPoint, points[0]);
    EXPECT_EQ(circle.fillingDuration, points[0]->orderWaitingTime);
    EXPECT_EQ(circle.progressCircleSection, ProgressCircleSection::CustomerPoint);
    EXPECT_FALSE(circle.gameObject().activeSelf());
}

TEST_F(ServiceTest, PiersShowOnlyAtPointsThatHaveThem) {
    Load({.pierAtP0 = true});
    engine.RunFrames(1);
    // The pier is inactive in the scene data, so the point itself must have switched it on.
    EXPECT_TRUE(engine.scenes().active().FindPath("P0/Pier")->activeSelf());
    EXPECT_FALSE(engine.scenes().active().FindPath("P1/Pier")->activeSelf());
}

TEST_F(ServiceTest, BubbleShowsTheProductUnlessItKeepsItsScenePicture) {
    Load({.point0 = false, .point1 = false});
    engine.RunFrames(1);
    OrderBubble& bubble = *points[0]->orderBubble;
    CustomerControl& c = StandingCustomer(*points[0], ProductType::Sashimi, 2);
    // Without the dynamic flag the picture set in the scene stays and only the number follows the
    // order.
    bubble.isDynamic = false;
    bubble.ShowBubble(&c);
    EXPECT_EQ(bubble.spriteRenderer->sprite, "scene-icon");
    EXPECT_EQ(bubble.orderText->text, "2");
    bubble.isDynamic = true;
    bubble.ShowBubble(&c);
    // The picture now comes from the bubble's sprite list according to the product.
    EXPECT_EQ(bubble.spriteRenderer->sprite, "sashimi");
    bubble.HideBubble();
    EXPECT_FALSE(bubble.bubbleObj->activeSelf());
}

// --- Progress circle ----------------------------------------------------------------------

class ProgressCircleTest : public ServiceTest {
  protected:
    // Stops just before the question is asked: a customer with two items wanted, a worker to be
    // released when the circle is full, and a duration of 2 instead of the point's 1.
    void SetUp() override {
        Load({.point0 = false, .point1 = false});
        engine.RunFrames(1);
        customer = &StandingCustomer(*points[0], ProductType::Milk, 2);
        customer->currentPlayer = &BystanderWorker();
        circle = points[0]->progressCircle.get();
        circle->fillingDuration = 2;
    }
    // The bubble appears when the circle has reported to its point, so it serves as the sign that
    // the fill is over.
    bool Shown() const { return points[0]->orderBubble->bubbleObj->activeSelf(); }
    // The angle handed to the material, from 360 at the start of the sweep down to the end value.
    float Arc() const { return circle->doneCircle->GetFloat("_Arc2"); }

    CustomerControl* customer = nullptr;
    ProgressCircle* circle = nullptr;
};

TEST_F(ProgressCircleTest, FillPopsInSweepsAndTellsItsOwner) {
    struct Case {
        float timeScale;
        // At 60 frames a second the pop-in of 0.1 s takes 6 frames and the sweep of 2 s takes 120,
        // 126 together. Half the time scale doubles that to 252. Two more frames are allowed for
        // the changes of phase.
        int minFrames, maxFrames;  // frames from StartCounting to the owner's call
    } cases[] = {{1.0f, 126, 128}, {0.5f, 252, 254}};
    for (const Case& k : cases) {
        circle->fillingDuration = 2;
        engine.time().timeScale = k.timeScale;
        customer->AskingOrder();
        EXPECT_TRUE(circle->gameObject().activeSelf());
        EXPECT_EQ(Arc(), 360);
        EXPECT_LT(circle->transform().localScale.x, 1) << "popping in from 0";
        int frames = 0;
        bool halfway = false;
        // The limit keeps a circle that never reports from looping forever; the frame count then
        // fails the upper bound.
        while (!Shown() && frames < 400) {
            engine.RunFrames(1);
            ++frames;
            // Frame 66 at full speed: 1.1 s less the pop-in is 1.0 s, half of the sweep, so the
            // arc should be near 180. The sweep moves 3 degrees a frame, which puts the tolerance
            // of 7 at just over two frames.
            if (frames == k.minFrames / 2 + 3) {
                // Linear from 360 towards 0 after the 0.1 s pop-in.
                const float t = (static_cast<float>(frames) / 60.0f) * k.timeScale - 0.1f;
                EXPECT_NEAR(Arc(), 360.0f * (1 - t / 2), 7) << "within two frames of the line";
                EXPECT_EQ(circle->transform().localScale, Vector3::one());
                halfway = true;
            }
        }
        EXPECT_TRUE(halfway);
        EXPECT_GE(frames, k.minFrames) << "time scale " << k.timeScale;
        EXPECT_LE(frames, k.maxFrames) << "time scale " << k.timeScale;
        EXPECT_EQ(Arc(), circle->endPercent) << "ends exactly at the end value";
        EXPECT_FALSE(circle->gameObject().activeSelf());
        EXPECT_EQ(board->tasks.size(), 2u) << "the order became two Order tasks";
        // Cleaned up for the second row: leftover tasks would spoil the count of two, and a bubble
        // still showing would end the waiting loop before its first frame.
        board->tasks.clear();
        points[0]->orderBubble->HideBubble();
    }
}

TEST_F(ProgressCircleTest, TimeScaleZeroFreezesBothPhases) {
    engine.time().timeScale = 0;
    customer->AskingOrder();
    // One frame at scale zero lets the routine settle, and the scale it shows then must not change
    // over the 600 that follow.
    engine.RunFrames(1);
    const Vector3 scale = circle->transform().localScale;
    engine.RunFrames(600);
    EXPECT_EQ(circle->transform().localScale, scale) << "frozen in the pop-in";
    EXPECT_LT(scale.x, 1);
    engine.time().timeScale = 1;
    // Six of these frames finish the pop-in and the rest belong to the sweep, so the second freeze
    // catches the arc partway.
    engine.RunFrames(60);
    const float arc = Arc();
    engine.time().timeScale = 0;
    engine.RunFrames(600);
    EXPECT_EQ(Arc(), arc) << "frozen in the sweep";
    EXPECT_FALSE(Shown());
    engine.time().timeScale = 1;
    // Together with the 60 before, 130 frames have run at full speed, enough for the 126 to 128 of
    // a whole fill. The frozen frames count for nothing.
    engine.RunFrames(70);
    EXPECT_TRUE(Shown());
}

TEST_F(ProgressCircleTest, ADurationChangedDuringTheSweepWaitsForTheNextFill) {
    customer->AskingOrder();
    // Past the 6 frames of the pop-in, so the sweep has begun and has taken its duration.
    engine.RunFrames(20);
    circle->fillingDuration = 10;
    // 130 frames in all complete a fill of 2 seconds; had the new value of 10 been picked up, the
    // bubble would still be far off.
    engine.RunFrames(110);
    EXPECT_TRUE(Shown());
}

// --- The whole loop with workers ----------------------------------------------------------

TEST_F(ServiceTest, TwoWorkersHandOffTakeOrderThenSkipAnUnfetchableOrder) {
    // Coconuts are ready to be fetched. The fish station is marked as bought, but its slot has no
    // stored stage, which is what makes the fish order unfetchable.
    engine.prefs().SetInt("gpp_Coconuts", static_cast<int>(GPPStatus::Ready));
    engine.prefs().SetInt("pp_Fish", 1);
    Load({.point0 = false, .point1 = false, .workers = 2});
    // Needed because the station components are disabled and the stored stage alone does not fill
    // the list of ready slots.
    coconuts->UpdateReadyGetProductPoint();
    CustomerControl& a = StandingCustomer(*points[0], ProductType::Coconut, 1);
    CustomerControl& b = StandingCustomer(*points[1], ProductType::Fish, 1);
    CustomerControl& c = StandingCustomer(*points[2], ProductType::Coconut, 1);
    // Set back from the helper's OrderTaken, since a customer with an open order-taking task is
    // still waiting to be asked.
    a.customerStatus = CustomerStatus::Waiting;
    board->AddToTakeOrder(&a);
    board->AddOrder(&b);
    board->AddOrder(&c);
    // A copy of the list: tasks leave the board once they are done, and the copies keep them alive
    // and at their old indexes.
    const auto tasks = board->tasks;

    engine.RunFrames(1);  // both workers' first passes
    auto* first = Get<PlayerControl>("Worker0");
    auto* second = Get<PlayerControl>("Worker1");
    // The first worker gets the oldest task. The second passes over it as taken, tries the fish
    // order, gives it back and ends with the third, all within the same frame.
    EXPECT_EQ(first->currentTask, tasks[0]);
    EXPECT_EQ(first->playerStatus, PlayerStatus::OrderFound);
    EXPECT_EQ(a.currentPlayer, first);
    EXPECT_EQ(a.customerStatus, CustomerStatus::OrderTaken);
    EXPECT_FALSE(tasks[1]->isTaken) << "B's fish has no ready slot: given back";
    EXPECT_EQ(second->currentTask, tasks[2]);
    EXPECT_TRUE(tasks[2]->isTaken);
    EXPECT_EQ(second->playerStatus, PlayerStatus::GettingProduct);
    GetProductPoint& slot = *coconuts->getProductPoints[0];
    // The slot is reserved as soon as the worker sets out, so a second worker cannot head for the
    // same one.
    EXPECT_TRUE(slot.isUsed);
    EXPECT_EQ(slot.currentPlayer, second);

    // C is served by the second worker; A's order is taken and served too.
    ASSERT_TRUE(RunUntil([&] { return wallet->currentCoin == 2 * coconuts->productPrice; }));
    EXPECT_NE(std::find(board->tasks.begin(), board->tasks.end(), tasks[1]), board->tasks.end())
        << "B's order stays on the board: fish has no ready slot";
}

TEST_F(ServiceTest, IslandServesCustomersOneAfterAnotherAtItsPoint) {
    engine.prefs().SetInt("gpp_Coconuts", static_cast<int>(GPPStatus::Ready));
    Load({.point0 = true, .point1 = false, .singleOrder = true, .workers = 1});
    coconuts->UpdateReadyGetProductPoint();
    engine.RunFrames(1);
    ASSERT_EQ(board->customerList.size(), 1u);
    // Held as a reference that empties on destruction, since the customer is gone by the time of
    // the last check.
    Ref<CustomerControl> firstCustomer = board->customerList[0];
    // Only coconuts can be sold here and an order is a single item, so the wallet moves in steps
    // of 7 and an exact comparison cannot be jumped over.
    ASSERT_TRUE(RunUntil([&] { return wallet->currentCoin == coconuts->productPrice; }));
    EXPECT_TRUE(points[0]->isUsed);
    ASSERT_TRUE(points[0]->currentCustomer);
    EXPECT_NE(points[0]->currentCustomer, firstCustomer.get()) << "the next customer came at once";
    // Two more customers, 21 coins in all, also give the first one time to walk off and vanish.
    ASSERT_TRUE(RunUntil([&] { return wallet->currentCoin == 3 * coconuts->productPrice; }));
    EXPECT_FALSE(firstCustomer) << "the served customer has left and removed itself";
    EXPECT_EQ(board->customerList.size(), 1u);
}

// Scene data the loader accepts but a piece is missing from: the island goes on serving where
// it still can, and stands still (no crash) where it cannot.
TEST_F(ServiceTest, IslandWithAPieceMissingServesWhereItCanAndNeverCrashes) {
    using Values = std::vector<kit::Value>;
    // Each row takes one field away from a good island, or replaces its value, and says whether
    // coins should still come in.
    struct Case {
        const char* what;
        const char* object;  // whose component loses a field
        const char* component;
        const char* field;
        std::optional<kit::Value> instead;  // what stands there instead; none: left out
        bool serves;
        const char* logged = nullptr;  // part of a message the case must log
    } cases[] = {
        {"point without its circle", "P0", "CustomerPoint", "progressCircle", {}, true},
        {"slot without its circle", "Coconuts/Slot", "GetProductPoint", "progressCircle", {}, true},
        {"point without a customer spot", "P0", "CustomerPoint", "customerWaitPoint", {}, true},
        {"point without a worker spot", "P0", "CustomerPoint", "playerWaitPoint", {}, true},
        {"customer without an agent", "Customer", "CustomerControl", "agent", {}, true},
        {"customer without a stack", "Customer", "CustomerControl", "stackingPoint", {}, true},
        {"no happy emojis", "Board", "CustomerManager", "goodEmojis", Values{}, true},
        {"customer list entry left empty", "Board", "CustomerManager", "avaliableCustomers",
         Values{nullptr}, false},
        {"worker without an agent", "Worker0", "PlayerControl", "agent", {}, false, "has no agent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.prefs().SetInt("gpp_Coconuts", static_cast<int>(GPPStatus::Ready));
        // Built anew for each row, so a field dropped for one case is back for the next.
        TestScene island =
            IslandScene({.point0 = true, .point1 = false, .singleOrder = true, .workers = 1});
        kit::ComponentData& component = island.Find(c.object).Component(c.component);
        // Leaving a field out and setting it to an empty list are different scene data, so the two
        // ways are kept apart.
        if (c.instead)
            component.Set(c.field, *c.instead);
        else
            component.Drop(c.field);
        // Starts before the load, as a piece may report what it lacks while it wakes.
        LogCapture log;
        ASSERT_TRUE(kit::Load(engine, island));
        // Looked up here because this test loads its altered island directly, and the fixture's
        // own pointers are filled only by its Load.
        auto* wallet = engine.FindObjectOfType<MoneyManager>();
        auto* station = Get<ProductionPoint>("Coconuts");
        station->UpdateReadyGetProductPoint();
        // Allows 40 seconds at 60 frames a second. The rows that cannot serve run through all of
        // it, which is also what shows that they stand still without a crash.
        const bool paid = RunUntil([&] { return wallet->currentCoin > 0; }, 60 * 40).held;
        EXPECT_EQ(paid, c.serves);
        if (paid) {
            // The wait ends with the first payment, so the wallet holds the price of one item and
            // not a sum.
            EXPECT_EQ(wallet->currentCoin, station->productPrice);
        }
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

// --- Mends of the loop ------------------------------------------------------------------

TEST_F(ServiceTest, CustomerLeavingWhileItsOrderIsTakenStillReleasesTheWorker) {
    // The two ways differ in when references to the customer turn empty: within the call, or only
    // after the frame in which it was made.
    struct Case {
        const char* how;
        bool immediate;
    };
    for (const Case& c : {Case{"destroyed at once", true}, Case{"destroyed at frame end", false}}) {
        SCOPED_TRACE(c.how);
        engine.prefs().SetInt("gpp_Coconuts", static_cast<int>(GPPStatus::Ready));
        Load({.point0 = true, .point1 = false, .singleOrder = true, .workers = 1});
        coconuts->UpdateReadyGetProductPoint();
        auto* worker = Get<PlayerControl>("Worker0");
        // Waits for the moment when the circle is filling, so the customer disappears between the
        // question and the answer.
        ASSERT_TRUE(RunUntil([&] { return worker->playerStatus == PlayerStatus::AskingOrder; }));
        // Keeps the task alive, so the test can still search the board for it after the worker has
        // let it go.
        const std::shared_ptr<Task> task = worker->currentTask;
        CustomerControl* customer = points[0]->currentCustomer.get();
        ASSERT_TRUE(customer && task);
        if (c.immediate)
            engine.DestroyImmediate(customer->gameObject());
        else
            Destroy(customer->gameObject());
        // The circle fills as before; the worker hears of it all the same.
        ASSERT_TRUE(
            RunUntil([&] { return worker->playerStatus != PlayerStatus::AskingOrder; }, 60 * 10));
        // The worker must be free again and the task gone: a task left on the board would refer to
        // a customer that no longer exists.
        EXPECT_EQ(worker->currentTask, nullptr);
        EXPECT_EQ(std::find(board->tasks.begin(), board->tasks.end(), task), board->tasks.end())
            << "the order-taking task left the board";
        // The next pass loads again and appends its points, so the old ones have to go for index 0
        // to mean the new scene.
        points.clear();
    }
}

// Does nothing of its own; its enabled flag is all the test needs to see whether the slot turns
// the effect on and off.
class Sparkle : public Component {};

TEST_F(ServiceTest, ProductionEffectIsOffOnceTheItemIsMadeWithOrWithoutACircle) {
    for (bool withCircle : {true, false}) {
        SCOPED_TRACE(withCircle ? "with a circle" : "without a circle");
        engine.prefs().SetInt("gpp_Coconuts", static_cast<int>(GPPStatus::Ready));
        Load();
        GetProductPoint& slot = *coconuts->getProductPoints[0];
        // Without a circle there is no fill to wait for and the item is finished within
        // StartGetProduct, so the effect is checked right after the call.
        if (!withCircle) slot.progressCircle = nullptr;
        auto& effect = slot.gameObject().AddComponent<Sparkle>();
        effect.SetEnabled(false);
        // Set to off beforehand, so that finding it on below can be the work of the slot alone.
        slot.getEffectScript = &effect;
        slot.StartGetProduct();
        if (withCircle) {
            EXPECT_TRUE(effect.enabled()) << "on while the item is made";
            // Well over the pop-in and the 1 second of filling, so the item is made by the time
            // the effect is checked.
            engine.RunSeconds(3);
        }
        EXPECT_FALSE(effect.enabled());
        points.clear();
    }
}

}  // namespace
}  // namespace isle
