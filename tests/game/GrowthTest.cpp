// Growth: the global-upgrade panel and its rows, the island's progress bar, the next-island
// offer and the chain of islands, the drag camera and the upgrade arrows. Played on a small
// fixture island (tests/fixtures/growth/Island.json) through simulated pointer input.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Managers/CustomerManager.h"
#include "Managers/DataManager.h"
#include "Scripts/economy/CameraControl.h"
#include "Scripts/economy/MainProgression.h"
#include "Scripts/economy/MainUpgradeContent.h"
#include "Scripts/economy/MainUpgradePanel.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/NextLevelPanel.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/TouchManager.h"
#include "Scripts/economy/UnlockBoxControl.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/economy/UpgradeAvailableArrowControl.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/PlayerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Animation.h"
#include "platform/render/Camera.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/kit/TestKit.h"

namespace isle {
namespace {

namespace fs = std::filesystem;

// What differs between the fixture islands of a test.
struct IslandSetup {
    // The first two flags and the two numbers below are pasted into the island's JSON as text by
    // WriteBuild, so a test must set them before it writes the build; changing them afterwards
    // does not affect the scene files.
    bool mainUpgradeTutorial = false;
    bool nextLevelTutorial = false;
    // An island counts as finished when this many levels have been bought. A station at level 20
    // has bought 19, because level 1 comes with the unlock.
    int totalUpgradesCount = 19;  // the fixture station's 20 levels
    int64_t nextLevelCost = 10000;
};

// Object names of the rows under UpgradePanel. Customer stands before Customer2, and the tests
// that buy in this order rely on that when they check which customer joined the board first.
const char* const kRows[] = {"Customer", "Worker", "Profit", "Speed",
                             "Walk1",    "Walk2",  "Global", "Customer2"};

// Replaces in place and searches again from where the new text starts. For that reason `to` must
// not contain `from`, and `from` must not be empty, or the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to);
    return text;
}

// Each test gets its own directory with a scene build and a data store. The order is fixed:
// WriteBuild creates the scenes, then Open or OpenWithStore starts an engine on them and binds the
// component pointers. Calling Open again keeps the directory, so it acts as a restart with the
// same saved data.
class GrowthTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep test processes that run at the same time out of
        // each other's files. The directory is still removed first, as a process id can come round
        // again after a run that left its files behind.
        dir = fs::temp_directory_path() /
              ("isle-growth-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
    }
    void TearDown() override {
        // The engine goes before the directory, because its store lives in there. Its teardown
        // must also clear the DataManager singleton, or the next test would start with a pointer
        // into a dead scene.
        engine.reset();
        EXPECT_EQ(DataManager::instance, nullptr);
        fs::remove_all(dir);
    }

    // A build of six scenes: a boot scene, four copies of the fixture island and the comic.
    void WriteBuild(const IslandSetup& setup = {}) {
        // The fixture is a template with {{...}} marks. The four values from the setup are shared
        // by the island copies, while {{NAME}} is filled in per copy in the loop below.
        std::ifstream in(fs::path(ISLE_SOURCE_DIR) / "tests/fixtures/growth/Island.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string island = text.str();
        island = Replace(island, "{{TUTORIAL}}", setup.mainUpgradeTutorial ? "true" : "false");
        island = Replace(island, "{{NEXT_TUTORIAL}}", setup.nextLevelTutorial ? "true" : "false");
        island = Replace(island, "{{TOTAL}}", std::to_string(setup.totalUpgradesCount));
        island = Replace(island, "{{NEXT_COST}}", std::to_string(setup.nextLevelCost));
        for (int i = 1; i <= 4; ++i) {
            const std::string name = "Isle" + std::to_string(i);
            // The stream is a temporary, so it is flushed and closed at the end of this statement
            // and the file is complete before a scene is loaded from it.
            std::ofstream(dir / "scenes" / (name + ".json")) << Replace(island, "{{NAME}}", name);
        }
        for (const char* name : {"Boot", "Scene_Comic"})
            std::ofstream(dir / "scenes" / (std::string(name) + ".json"))
                << R"({"name": ")" << name << R"(", "objects": []})";
        // The position in this list is the build index: Boot is 0, Isle1 to Isle4 are 1 to 4, and
        // Scene_Comic is 5. Tests that compare buildLvIndex depend on this order.
        std::ofstream(dir / "scenes/build.json")
            << R"(["Boot", "Isle1", "Isle2", "Isle3", "Isle4", "Scene_Comic"])";
    }

    // A fresh engine on the test's store (a restart of the game), on island `name`.
    void Open(const std::string& name = "Isle1") {
        // The old engine is destroyed before the new one is made, so that two engines do not hold
        // the same store at once. The component pointers dangle from here until Bind runs.
        engine.reset();
        EngineOptions options;
        options.dataDir = dir / "data";
        options.sceneDir = dir / "scenes";
        engine = std::make_unique<Engine>(options);
        std::string error;
        // A failed ASSERT returns from this helper but not from the calling test, which carries on
        // with whatever was bound so far.
        ASSERT_TRUE(engine->scenes().LoadBuildList(&error)) << error;
        ASSERT_TRUE(engine->scenes().LoadSceneNow(name, &error)) << error;
        Bind();
    }
    // Writes the store as a previous session left it, then opens the island.
    void OpenWithStore(std::initializer_list<std::pair<const char*, int>> ints, int64_t coins,
                       const std::string& name = "Isle1") {
        {
            // This store is separate from the engine's and lives only in this block. It is saved,
            // waited for and closed before Open lets an engine read the same file.
            PreferenceStore store(dir / "data" / "prefs.sqlite");
            for (const auto& [key, value] : ints)
                store.SetInt(key, value);
            // The balance is kept as decimal text because it is a 64-bit number, while the other
            // entries are plain ints.
            store.SetString("currentCoin", std::to_string(coins));
            store.Save();
            store.WaitIdle();
        }
        Open(name);
    }
    // Looks up the components of the loaded scene again. It has to be called after a change of
    // island too, since the earlier pointers belong to objects of the scene that was left.
    void Bind() {
        wallet = Get<MoneyManager>("Game");
        panel = Get<MainUpgradePanel>("Game/Hud/Upgrades");
        progression = Get<MainProgression>("Game/Hud/Progress");
        offer = Get<NextLevelPanel>("Game/Hud/NextIsland");
        camera = Get<CameraControl>("Main Camera");
        stationMenu = Get<ProductionUpgrade>("Station");
        station = Get<ProductionPoint>("Station");
        ASSERT_TRUE(wallet && panel && progression && offer && camera && stationMenu && station);
    }

    GameObject* Find(const std::string& path) const { return kit::Find(*engine, path); }
    template <class T>
    T* Get(const std::string& path) const {
        return kit::Get<T>(*engine, path);
    }
    // True only when the object and its parents are active, so a row in a closed panel does not
    // count as shown. Tests that care about the object's own flag ask Find(...)->activeSelf()
    // instead.
    bool Shown(const std::string& path) const { return Find(path)->activeInHierarchy(); }
    MainUpgradeContent* Row(const std::string& name) const {
        return Get<MainUpgradeContent>("Game/Hud/UpgradePanel/" + name);
    }
    PlayerControl* Worker(int i) const { return Get<PlayerControl>("Worker" + std::to_string(i)); }

    // Pointer input, one frame per event.
    Vector2 CenterOf(const std::string& path) const {
        // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the rectangle.
        const auto c = Get<RectTransform>(path)->screenCorners();
        return (c[0] + c[2]) * 0.5f;
    }
    // Projects through the main camera as it stands now; the result is out of date once the camera
    // has moved.
    Vector2 ScreenOf(Vector3 world) const {
        const Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The event is queued and then one frame is run, so the game has reacted by the time the
    // helper returns. MoveTo and Up work the same way.
    void Down(Vector2 at) {
        engine->input().PointerDown(at);
        engine->RunFrames(1);
    }
    void MoveTo(Vector2 at) {
        engine->input().SetPointerPosition(at);
        engine->RunFrames(1);
    }
    void Up(Vector2 at) {
        engine->input().PointerUp(at);
        engine->RunFrames(1);
    }
    // Finds the centre once and uses it for both press and release, so the release still lands on
    // the same spot if the press moves or hides the object. Takes two frames.
    void Click(const std::string& path) {
        const Vector2 at = CenterOf(path);
        Down(at);
        Up(at);
    }
    // Opens the panel first if it is closed, because a row can only be hit while it is on screen.
    // The balance must already cover the price; this helper does not check that the purchase went
    // through.
    void Buy(const std::string& row) {
        if (!Shown("Game/Hud/UpgradePanel")) Click("Game/Hud/UpgradeButton");
        Click("Game/Hud/UpgradePanel/" + row);
    }
    // Goes through AddCoin and ReduceCoin with the difference instead of writing the field, so the
    // listeners of the balance run as they do in play. With an equal balance nothing is called and
    // no update is sent.
    void SetCoins(int64_t coins) {
        if (coins > wallet->currentCoin)
            wallet->AddCoin(coins - wallet->currentCoin);
        else if (coins < wallet->currentCoin)
            wallet->ReduceCoin(wallet->currentCoin - coins);
    }
    // Reads the engine's live store, including values not yet flushed to disk. A missing key also
    // gives 0, so tests that need to tell the two apart use HasKey.
    int Stored(const char* key) const { return engine->prefs().GetInt(key, 0); }

    // Holds scenes/ and data/. It outlives the engine, which is what lets a test close the game
    // and open it again on the same progress.
    fs::path dir;
    std::unique_ptr<Engine> engine;
    // This and the pointers below are borrowed from the loaded scene and set by Bind. They are not
    // owned here and are valid only as long as that scene is.
    MoneyManager* wallet = nullptr;
    MainUpgradePanel* panel = nullptr;
    MainProgression* progression = nullptr;
    NextLevelPanel* offer = nullptr;
    CameraControl* camera = nullptr;
    ProductionUpgrade* stationMenu = nullptr;
    ProductionPoint* station = nullptr;
};

// --- Global upgrades ------------------------------------------------------------------------

TEST_F(GrowthTest, TheArrowShowsExactlyWhileTheLowestPriceIsAffordable) {
    WriteBuild();
    OpenWithStore({}, 499);
    engine->RunFrames(1);
    const std::string arrow = "Game/Hud/UpgradeButton/Arrow";
    EXPECT_EQ(panel->currentLowestCost, 500);
    EXPECT_FALSE(Shown(arrow)) << "499 of 500";

    struct Step {
        int64_t balance;
        bool shown;
    };
    // Goes over the boundary from both sides: 499 to 500 turns the arrow on, 600 and back to 500
    // keeps it on, and 499 turns it off again.
    for (const Step& step : {Step{500, true}, Step{600, true}, Step{500, true}, Step{499, false}}) {
        SetCoins(step.balance);
        EXPECT_EQ(Shown(arrow), step.shown) << "at a balance of " << step.balance;
        EXPECT_EQ(panel->isUpgradeAvailable, step.shown);
    }

    // 1500 less the Customer row's 500 leaves exactly 1000, the price of the next cheapest row, so
    // the arrow has to stay on without a new income event.
    SetCoins(1500);
    Buy("Customer");
    EXPECT_EQ(wallet->currentCoin, 1000);
    EXPECT_EQ(panel->currentLowestCost, 1000) << "the next row's price at once";
    EXPECT_TRUE(Shown(arrow));
    EXPECT_FALSE(Shown("Game/Hud/UpgradePanel/Customer")) << "a bought row leaves the panel";

    SetCoins(100000);
    // Customer was bought above and its row is inactive, so the activeSelf test skips it. Clicking
    // the centre of a hidden row would not buy anything.
    for (const char* row : kRows)
        if (Row(row)->gameObject().activeSelf()) Buy(row);
    EXPECT_TRUE(panel->isAllUpgraded);
    EXPECT_TRUE(Shown("Game/Hud/UpgradePanel/AllUpgraded"));
    EXPECT_FALSE(Shown(arrow));
    wallet->AddCoin(1000000);
    EXPECT_FALSE(Shown(arrow)) << "hidden for good";
}

TEST_F(GrowthTest, ARowShowsItsPriceAndItsButtonFollowsTheBalanceWhileThePanelIsOpen) {
    WriteBuild();
    // 999 lies between the Customer price of 500 and the Worker price of 1000, so one opening of
    // the panel shows both an affordable and an unaffordable row.
    OpenWithStore({}, 999);
    engine->RunFrames(1);
    Click("Game/Hud/UpgradeButton");
    ASSERT_TRUE(Shown("Game/Hud/UpgradePanel"));
    const std::string worker = "Game/Hud/UpgradePanel/Worker";
    EXPECT_EQ(Get<Text>(worker + "/Price")->text, "1k");
    EXPECT_EQ(Get<Image>(worker)->sprite, "base_no");
    EXPECT_EQ(Get<Image>(worker + "/Top")->sprite, "top_no");
    EXPECT_EQ(Get<Image>("Game/Hud/UpgradePanel/Customer")->sprite, "base_ok");
    wallet->AddCoin(1);
    EXPECT_EQ(Get<Image>(worker)->sprite, "base_ok");
    EXPECT_EQ(Get<Image>(worker + "/Top")->sprite, "top_ok");

    // Closed, the rows stop listening; opening again reads the balance afresh.
    panel->HideMainUpgradeMenu();
    wallet->ReduceCoin(1);
    // The balance is back at 999, yet the sprite still says affordable. That stale picture is the
    // proof that a closed panel's rows do not follow the balance.
    EXPECT_EQ(Get<Image>(worker)->sprite, "base_ok");
    Click("Game/Hud/UpgradeButton");
    EXPECT_EQ(Get<Image>(worker)->sprite, "base_no");
}

TEST_F(GrowthTest, AReleaseOutsideTheRowButtonBuysNothing) {
    WriteBuild();
    OpenWithStore({}, 5000);
    engine->RunFrames(1);
    Click("Game/Hud/UpgradeButton");
    const Vector2 row = CenterOf("Game/Hud/UpgradePanel/Worker");
    // The press alone marks the row as pressed and buys nothing; the purchase is decided on
    // release, by where the pointer is then.
    Down(row);
    EXPECT_TRUE(Row("Worker")->isButtonPressed);
    // The pointer gets a frame off the button before it is released, so the row can notice that it
    // left.
    MoveTo({row.x, row.y + 200});
    Up({row.x, row.y + 200});
    EXPECT_FALSE(Row("Worker")->isUpgraded);
    EXPECT_EQ(wallet->currentCoin, 5000);
    EXPECT_EQ(Stored("mu_worker"), 0);

    // Pressed and released on the button, it buys.
    Click("Game/Hud/UpgradePanel/Worker");
    EXPECT_TRUE(Row("Worker")->isUpgraded);
    EXPECT_EQ(wallet->currentCoin, 4000);
}

TEST_F(GrowthTest, ARowIsStoredBeforeTheSpendThatFlushesTheStore) {
    WriteBuild();
    OpenWithStore({}, 5000);
    engine->RunFrames(1);
    bool seen = false;
    // The callback runs inside the spend itself, which is the only moment at which the order of
    // storing and paying can be seen. Income is ignored, and `seen` below makes the test fail if
    // no spend was reported.
    wallet->onCoinUpdate.Subscribe([&](int64_t, bool adding) {
        if (adding) return;
        seen = true;
        EXPECT_EQ(Stored("mu_profit"), 1) << "bought before it is paid for";
    });
    Buy("Profit");
    EXPECT_TRUE(seen);
    engine->prefs().Tick(0);  // the end of the frame: the spend's flush takes the row with it
    EXPECT_FALSE(engine->prefs().HasPendingChanges()) << "flushed with the spend";
}

TEST_F(GrowthTest, EachTypeAppliesItsEffectAndTheFactorsCompound) {
    WriteBuild();
    OpenWithStore({}, 100000);
    engine->RunFrames(1);
    auto* board = Get<CustomerManager>("Board");
    // Counted before buying because the fixture's board already has customers; the test looks only
    // at what is added behind them.
    const size_t customersBefore = board->avaliableCustomers.size();
    for (const char* row : kRows)
        Buy(row);

    ASSERT_EQ(board->avaliableCustomers.size(), customersBefore + 2);
    // Only the two customer rows add to the list, so the last two entries are theirs, in the order
    // they were bought.
    EXPECT_EQ(board->avaliableCustomers.end()[-2].get(), Get<CustomerControl>("CustomerA"));
    EXPECT_EQ(board->avaliableCustomers.end()[-1].get(), Get<CustomerControl>("CustomerB"));
    EXPECT_TRUE(Find("WorkerBox")->activeSelf()) << "the worker's box shows";
    EXPECT_EQ(Stored("workerbox"), static_cast<int>(GPPStatus::Unlocked));
    // The factors multiply: 2 * 3 = 6, where adding them would give 5.
    EXPECT_EQ(station->priceMultiplier, 6) << "x2 on the station, x3 on every station";
    EXPECT_EQ(station->speedMultiplier, 2);
    EXPECT_FLOAT_EQ(station->getProductTime, 1.0f);
    for (int i : {1, 2})
        EXPECT_FLOAT_EQ(Worker(i)->walingSpeedMultiplier, 4.0f) << "x2 bought twice";
    // The eight rows cost 28500 together, so this also shows that each was charged once.
    EXPECT_EQ(wallet->currentCoin, 100000 - 28500);
}

TEST_F(GrowthTest, AReloadReappliesEveryStoredRowInListOrderBeforeThePlayerCanAct) {
    WriteBuild();
    // Stored out of list order, as a player might buy them.
    OpenWithStore({{"mu_customer2", 1},
                   {"mu_walk2", 1},
                   {"mu_global", 1},
                   {"mu_customer", 1},
                   {"mu_profit", 1},
                   {"mu_walk1", 1}},
                  2500);
    auto* board = Get<CustomerManager>("Board");
    // Read before the first frame, because the stored rows are re-applied during that frame.
    // Counting after it would include the two customers the test is looking for.
    const size_t customersBefore = board->avaliableCustomers.size();
    engine->RunFrames(1);

    ASSERT_EQ(board->avaliableCustomers.size(), customersBefore + 2);
    EXPECT_EQ(board->avaliableCustomers.end()[-2].get(), Get<CustomerControl>("CustomerA"))
        << "the rows' list order, not the order they were bought in";
    EXPECT_EQ(board->avaliableCustomers.end()[-1].get(), Get<CustomerControl>("CustomerB"));
    EXPECT_EQ(station->priceMultiplier, 6);
    EXPECT_EQ(station->speedMultiplier, 1) << "not bought";
    EXPECT_FLOAT_EQ(Worker(1)->walingSpeedMultiplier, 4.0f);
    EXPECT_FALSE(Find("WorkerBox")->activeSelf());
    // Six of the eight rows are stored as bought, which leaves Worker and Speed for sale, again in
    // list order.
    ASSERT_EQ(panel->activeMainUpgradeContents.size(), 2u);
    EXPECT_EQ(panel->activeMainUpgradeContents[0].get(), Row("Worker"));
    EXPECT_EQ(panel->activeMainUpgradeContents[1].get(), Row("Speed"));
    // The Worker row's 1000 is the lowest price left, and the 2500 in the wallet covers it, so the
    // upgrade counts as available straight after loading.
    EXPECT_EQ(panel->currentLowestCost, 1000);
    EXPECT_TRUE(panel->isUpgradeAvailable);

    Click("Game/Hud/UpgradeButton");
    for (const char* row : kRows) {
        const bool forSale = std::string(row) == "Worker" || std::string(row) == "Speed";
        EXPECT_EQ(Shown("Game/Hud/UpgradePanel/" + std::string(row)), forSale) << row;
    }
    EXPECT_EQ(wallet->currentCoin, 2500) << "re-applying costs nothing";
}

TEST_F(GrowthTest, TheFirstTutorialFreezesTheGameUntilThePanelOpensAndNeverRunsAgain) {
    WriteBuild({.mainUpgradeTutorial = true});
    OpenWithStore({}, 0);
    engine->RunFrames(1);
    EXPECT_FALSE(Shown("Game/Hud/UpgradeButton")) << "hidden until the first row is affordable";
    // 499 is one coin short of the first row's price. The single coin added further down is what
    // starts the tutorial and the freeze.
    wallet->AddCoin(499);
    EXPECT_FALSE(Shown("Game/Hud/UpgradeButton"));
    EXPECT_EQ(Time::timeScale(), 1.0f);

    wallet->AddCoin(1);
    EXPECT_TRUE(Shown("Game/Hud/UpgradeButton"));
    EXPECT_TRUE(Shown("Game/Hud/Mask"));
    EXPECT_TRUE(Shown("Game/Hud/FirstArrow"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const double frozenAt = engine->time().time;
    // Two seconds' worth of frames are run while the time scale is 0. Game time must not move, but
    // the arrow's pop-in must still finish, since the player needs it to find the button.
    engine->RunFrames(120);
    EXPECT_EQ(engine->time().time, frozenAt) << "no game time passes";
    EXPECT_EQ(Find("Game/Hud/UpgradeButton/Arrow")->transform().localScale.x, 1)
        << "the button's arrow pops in all the same";

    Click("Game/Hud/UpgradeButton");
    EXPECT_TRUE(Shown("Game/Hud/UpgradePanel"));
    // Opening the panel is what ends the freeze. If the time scale stayed at 0 here, the game
    // would stand still behind the panel.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown("Game/Hud/Mask"));
    EXPECT_FALSE(Shown("Game/Hud/FirstArrow"));
    EXPECT_EQ(Stored("mainupgradeTutorial"), 1);
    EXPECT_TRUE(Shown("Game/Hud/UpgradePanel/Customer/TutorialArrow")) << "on the first row";
    Click("Game/Hud/UpgradePanel/Customer");
    EXPECT_TRUE(Row("Customer")->isUpgraded);
    // Asks for the arrow's own flag. The bought row is hidden by now, so Shown would be false even
    // if the arrow had been left on.
    EXPECT_FALSE(Find("Game/Hud/UpgradePanel/Customer/TutorialArrow")->activeSelf());

    // A later visit: the button shows from the start and nothing pauses.
    engine->prefs().Save();
    // Opens on the store just saved, without seeding it again, so the completed flag comes from
    // the first visit. The 5000 coins below pass the same threshold that triggered the tutorial
    // before.
    Open();
    engine->RunFrames(1);
    EXPECT_TRUE(panel->isTutorialCompleted);
    EXPECT_TRUE(Shown("Game/Hud/UpgradeButton"));
    wallet->AddCoin(5000);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown("Game/Hud/Mask"));
}

// --- Island progress ------------------------------------------------------------------------

TEST_F(GrowthTest, TheBarFillsByOneLevelOfTheIslandsTotalAnimatedOverHalfASecond) {
    // Stations topping out at levels 10, 10 and 20 have 9 + 9 + 19 = 37 levels to buy; the
    // fixture's station stands for the third, the first frames of the other two are played.
    WriteBuild({.totalUpgradesCount = 37});
    OpenWithStore({{"station", 1}, {"station_lv", 5}}, 100);
    engine->RunFrames(1);
    auto* bar = Get<Image>("Game/Hud/Progress/Fill");
    // Station level 5 means four levels bought, hence 4 of 37. This value is there after one
    // frame, with no animation from zero.
    EXPECT_FLOAT_EQ(bar->fillAmount, 4.0f / 37) << "stored levels show at once";

    stationMenu->UpgradePressed();
    engine->RunFrames(15);  // a quarter of a second
    // The press moves the target from 4/37 to 5/37. After 15 of the 30 frames the bar should be
    // about halfway, at 4.5/37; the tolerance of a fifth of a level leaves room for a frame more
    // or less.
    EXPECT_NEAR(bar->fillAmount, 4.5f / 37, 0.2f / 37);
    engine->RunFrames(15);
    EXPECT_FLOAT_EQ(bar->fillAmount, 5.0f / 37);

    // With false as the first argument the bar jumps at once, as it does for stored levels: 5 + 9
    // + 9 = 23, checked without running a frame.
    progression->UpgradeAdded(false, 9);
    progression->UpgradeAdded(false, 9);
    EXPECT_FLOAT_EQ(bar->fillAmount, 23.0f / 37);
    EXPECT_FALSE(offer->isAllUpgraded);
    // Levels 7 to 20 are 14 purchases, and 23 + 14 = 37 completes the island. The count is reached
    // immediately, while the bar needs the 30 frames below to catch up.
    for (int level = 7; level <= 20; ++level)
        stationMenu->UpgradePressed();
    EXPECT_EQ(progression->currentUpgradesCount, 37);
    EXPECT_TRUE(offer->isAllUpgraded);
    engine->RunFrames(30);
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
}

TEST_F(GrowthTest, ABalanceOfExactlyTheIslandsPriceMakesThePurchaseAvailable) {
    WriteBuild({.totalUpgradesCount = 19, .nextLevelCost = 10000});
    // Level 20 is 19 levels bought, so the island is finished and the balance, one coin short, is
    // the one thing that holds the purchase back.
    OpenWithStore({{"station", 1}, {"station_lv", 20}}, 9999);
    engine->RunFrames(1);
    const std::string button = "Game/Hud/NextPanel/Buy";
    EXPECT_TRUE(offer->isAllUpgraded);
    EXPECT_FALSE(offer->isUpgradeAvailable);
    EXPECT_FALSE(Shown("Game/Hud/NextButton/Arrow"));
    EXPECT_EQ(Get<Image>(button)->sprite, "base_no");
    EXPECT_EQ(Get<Image>("Game/Hud/NextPanel/Picture")->material, "locked");
    EXPECT_EQ(Get<Text>(button + "/Price")->text, "10k");

    wallet->AddCoin(1);
    EXPECT_TRUE(offer->isUpgradeAvailable);
    EXPECT_TRUE(Shown("Game/Hud/NextButton/Arrow"));
    EXPECT_EQ(Get<Image>(button)->sprite, "base_ok");
    EXPECT_EQ(Get<Image>(button + "/Top")->sprite, "top_ok");
    EXPECT_EQ(Get<Image>("Game/Hud/NextPanel/Picture")->material, "") << "the island revealed";
    EXPECT_FALSE(Find("Game/Hud/NextPanel/Hint")->activeSelf());

    // Back to 9999. The button and the arrow follow the balance down, but the picture does not go
    // back to its locked material.
    wallet->ReduceCoin(1);
    EXPECT_FALSE(offer->isUpgradeAvailable);
    EXPECT_FALSE(Shown("Game/Hud/NextButton/Arrow"));
    EXPECT_EQ(Get<Image>(button)->sprite, "base_no");
    EXPECT_EQ(Get<Image>("Game/Hud/NextPanel/Picture")->material, "") << "stays revealed";
}

TEST_F(GrowthTest, AnUnfinishedIslandKeepsThePurchaseUnavailableWhateverTheBalance) {
    WriteBuild({.totalUpgradesCount = 19, .nextLevelCost = 10000});
    // Level 19 is 18 of the 19 levels, while the balance is five times the price, so only the
    // missing level can block the purchase.
    OpenWithStore({{"station", 1}, {"station_lv", 19}}, 50000);
    engine->RunFrames(1);
    EXPECT_FALSE(offer->isUpgradeAvailable);
    Click("Game/Hud/NextButton");
    Click("Game/Hud/NextPanel/Buy");
    EXPECT_FALSE(offer->isPressed);
    // Longer than the delay between buying and changing islands, so a purchase that had wrongly
    // gone through would show up as a different scene.
    engine->RunSeconds(2);
    EXPECT_EQ(engine->scenes().active().name, "Isle1");
    stationMenu->UpgradePressed();
    EXPECT_TRUE(offer->isUpgradeAvailable) << "the last level completes the island";
}

TEST_F(GrowthTest, BuyingTheNextIslandPaysGemsAndForfeitsTheWholeBalance) {
    WriteBuild({.totalUpgradesCount = 19, .nextLevelCost = 10000});
    // Starts with 3 gems and 2000 coins more than the price, so both the reward (3 + 5 = 8) and
    // the loss of the remainder can be seen.
    OpenWithStore({{"station", 1}, {"station_lv", 20}, {"currentGem", 3}}, 12000);
    engine->RunFrames(1);
    Click("Game/Hud/NextButton");
    ASSERT_TRUE(Shown("Game/Hud/NextPanel"));
    Click("Game/Hud/NextPanel/Buy");
    EXPECT_TRUE(offer->isPressed);
    // If this press counted as well, the gems would end at 13 instead of 8.
    Click("Game/Hud/NextPanel/Buy");  // a second press changes nothing
    offer->HideNextLevelMenu();
    EXPECT_TRUE(Shown("Game/Hud/NextPanel")) << "the panel stays up once bought";

    // The island changes between 1.4 and 1.6 seconds after the presses. Checking just before the
    // change shows that the gems are paid out by then and not lost with the old scene.
    engine->RunSeconds(1.4f);
    EXPECT_EQ(engine->scenes().active().name, "Isle1");
    EXPECT_EQ(wallet->currentGem, 8) << "every gem has landed before the island changes";
    engine->RunSeconds(0.2f);
    ASSERT_EQ(engine->scenes().active().name, "Isle2");
    // The pointers still refer to Isle1's components, so they must be looked up again before
    // wallet is read.
    Bind();
    engine->RunFrames(1);
    EXPECT_EQ(wallet->currentCoin, 0) << "not 2 000";
    EXPECT_EQ(wallet->currentGem, 8);
    EXPECT_EQ(DataManager::instance->buildLvIndex, 2);
    EXPECT_FALSE(engine->prefs().HasKey("currentCoin"));

    // What reached the disk: the island reached together with the forfeited balance.
    engine.reset();
    // The engine is gone by now, so this reads what was really written to the file and not a value
    // held in memory.
    PreferenceStore disk(dir / "data" / "prefs.sqlite");
    EXPECT_EQ(disk.GetInt("buildLvIndex"), 2);
    EXPECT_EQ(disk.GetString("currentCoin", "0"), "0");
    EXPECT_EQ(disk.GetInt("currentGem"), 8);
}

TEST_F(GrowthTest, TheChainOfIslandsWrapsAfterTheLastIslandNotToTheComic) {
    struct Case {
        int from, to;
    };
    // With six scenes, 0 is the boot scene and 5 the comic, so the islands are 1 to 4 and the step
    // after 4 goes back to 1. With four scenes the islands are 1 and 2.
    for (const Case c : {Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{4, 1}})
        EXPECT_EQ(NextLevelPanel::NextIslandIndex(c.from, 6), c.to) << "from island " << c.from;
    EXPECT_EQ(NextLevelPanel::NextIslandIndex(1, 4), 2) << "the shipped build: two islands";
    EXPECT_EQ(NextLevelPanel::NextIslandIndex(2, 4), 1);
}

TEST_F(GrowthTest, AfterTheLastIslandTheFirstStartsOverWithACleanStore) {
    WriteBuild({.mainUpgradeTutorial = true, .nextLevelTutorial = true, .nextLevelCost = 100});
    // Both tutorials are stored as done, since the build has them switched on and the next-island
    // button would otherwise stay hidden. The other keys mix island progress, which must go, with
    // holdings and settings, which must stay.
    OpenWithStore({{"mainupgradeTutorial", 1},
                   {"nextlevelTutorial", 1},
                   {"station", 1},
                   {"station_lv", 20},
                   {"mu_profit", 1},
                   {"workerbox", 2},
                   {"currentGem", 4},
                   {"sfx", 1}},
                  500, "Isle4");
    engine->RunFrames(1);
    Click("Game/Hud/NextButton");
    Click("Game/Hud/NextPanel/Buy");
    engine->RunSeconds(1.6f);
    ASSERT_EQ(engine->scenes().active().name, "Isle1");
    PreferenceStore& prefs = engine->prefs();
    // These belong to the island's progress. If one were left behind, the first island would load
    // with upgrades already bought.
    for (const char* key : {"station", "station_lv", "mu_profit", "workerbox", "currentCoin"})
        EXPECT_FALSE(prefs.HasKey(key)) << key;
    EXPECT_EQ(prefs.GetInt("mainupgradeTutorial"), 1);
    EXPECT_EQ(prefs.GetInt("nextlevelTutorial"), 1);
    EXPECT_EQ(prefs.GetInt("buildLvIndex"), 1);
    // The 4 stored gems plus the 5 earned by buying the island.
    EXPECT_EQ(prefs.GetInt("currentGem"), 9) << "what the player holds is kept";
    EXPECT_EQ(prefs.GetInt("sfx"), 1);
    EXPECT_EQ(prefs.GetInt("isComicShown"), 1)
        << "the next launch opens the island the store has reached, not the comic";

    Bind();
    engine->RunFrames(1);
    EXPECT_EQ(stationMenu->level, 1);
    // The stored mu_profit would have raised this to 2 on loading, so 1 shows that the row was
    // cleared and not merely hidden.
    EXPECT_EQ(station->priceMultiplier, 1);
    EXPECT_TRUE(panel->isTutorialCompleted);
    EXPECT_TRUE(offer->isTutorialCompleted);
}

TEST_F(GrowthTest, TheWatchedStationsLevel15RevealsTheNextIslandButtonOnce) {
    WriteBuild({.nextLevelTutorial = true});
    // No level is stored, so the station opens at level 1 and the first press in the loop takes it
    // to 2.
    OpenWithStore({{"station", 1}}, 100);
    engine->RunFrames(1);
    EXPECT_FALSE(Shown("Game/Hud/NextButton"));
    for (int level = 2; level <= 14; ++level) {
        stationMenu->UpgradePressed();
        ASSERT_EQ(stationMenu->level, level);
        EXPECT_FALSE(Shown("Game/Hud/NextButton")) << "level " << level;
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
    // This press reaches level 15, the one that reveals the button and freezes the game until the
    // button is clicked.
    stationMenu->UpgradePressed();
    EXPECT_TRUE(Shown("Game/Hud/NextButton"));
    EXPECT_TRUE(Shown("Game/Hud/NextMask"));
    EXPECT_TRUE(Shown("Game/Hud/NextFirstArrow"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(Stored("nextlevelTutorial"), 1) << "done as soon as the button shows";

    Click("Game/Hud/NextButton");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(Shown("Game/Hud/NextPanel"));
    EXPECT_FALSE(Shown("Game/Hud/NextMask"));
    EXPECT_FALSE(Shown("Game/Hud/NextFirstArrow"));

    engine->prefs().Save();
    Open();
    engine->RunFrames(1);
    EXPECT_TRUE(Shown("Game/Hud/NextButton"));
    // The station was saved at 15 and this takes it to 16, past the trigger, so neither loading
    // nor a further level may freeze the game again.
    stationMenu->UpgradePressed();
    EXPECT_EQ(stationMenu->level, 16);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the tutorial does not run again";
    EXPECT_FALSE(Shown("Game/Hud/NextMask"));
}

// --- Drag camera ----------------------------------------------------------------------------

// Screen pixels per world unit of the fixture's camera (orthographic size 20 on 960 pixels).
constexpr float kPixelsPerUnit = 960.0f / 40.0f;

TEST_F(GrowthTest, ADragStopsAtTheLimitPastTheRangeAndGlidesBackOnRelease) {
    WriteBuild();
    struct Case {
        float pixels;  // pointer travel, upwards on the screen
        float held, rest;
    };
    // Dragging the view down the screen moves the camera up the island (+z).
    for (const Case c : {Case{-600, 12, 10}, Case{600, -12, -10}}) {
        // Reopened for each direction, so the camera starts from its initial position and not from
        // where the previous case left it.
        OpenWithStore({}, 0);
        engine->RunFrames(1);
        // Centres the travel on the middle of the 960-pixel screen: -600 runs from 780 to 180, and
        // 600 from 180 to 780. That is 25 world units, well past the limit of 12.
        const Vector2 from{270, 480 - c.pixels / 2};
        Down(from);
        for (int i = 1; i <= 10; ++i)
            MoveTo({from.x, from.y + c.pixels * i / 10});
        engine->RunFrames(120);  // held still
        EXPECT_NEAR(camera->transform().position().z, c.held, 0.01f) << c.pixels;
        // While held, the target may go up to 2 units past the range of 10. The release pulls the
        // target back to 10 at once, and the camera itself follows slowly.
        EXPECT_EQ(camera->targetPosition.z, c.held);
        Up({from.x, from.y + c.pixels});
        EXPECT_EQ(camera->targetPosition.z, c.rest);
        // Come to rest at the limit, it eases back at bounceBackSpeed.
        engine->RunSeconds(1);
        // The overshoot of 2 shrinks by a factor of e each second, so after one second 2 / e,
        // about 0.74, is left and the camera stands near 10.74.
        EXPECT_NEAR(camera->transform().position().z, c.rest + (c.held - c.rest) / std::exp(1.0f),
                    0.02f);
        // Six seconds in total leave about 2 / e^6 = 0.005 of the overshoot, inside the tolerance
        // of the next check.
        engine->RunSeconds(5);
        EXPECT_NEAR(camera->transform().position().z, c.rest, 0.01f);
        EXPECT_FALSE(camera->isMoving);
        EXPECT_EQ(camera->transform().position().y, 20) << "only z changes";
    }
}

TEST_F(GrowthTest, TheGrabbedPointStaysUnderTheFinger) {
    WriteBuild();
    OpenWithStore({}, 0);
    engine->RunFrames(1);
    Down({270, 300});
    // 3 units at 24 pixels each is 72 pixels. Moving the pointer down by that much has to move the
    // camera up the island by exactly 3, once the glide has settled.
    MoveTo({270, 300 - 3 * kPixelsPerUnit});
    engine->RunFrames(120);
    EXPECT_NEAR(camera->transform().position().z, 3, 0.01f);
}

TEST_F(GrowthTest, APressOnAStationOrOnTheUserInterfaceNeverMovesTheCamera) {
    WriteBuild();
    struct Case {
        const char* where;
        bool station;
    };
    for (const Case c : {Case{"a station", true}, Case{"the user interface", false}}) {
        OpenWithStore({}, 0);
        engine->RunFrames(1);
        const Vector2 at = c.station ? ScreenOf({0, 1, 3}) : CenterOf("Game/Hud/Blocker");
        Down(at);
        // Ten steps of 40 pixels are more than 16 world units, so even a drag that was picked up
        // late would visibly move the camera.
        for (int i = 1; i <= 10; ++i)
            MoveTo({at.x, at.y - 40.0f * i});
        engine->RunFrames(60);
        Up({at.x, at.y - 400});
        engine->RunFrames(60);
        EXPECT_FALSE(camera->isStartedDrag) << c.where;
        EXPECT_EQ(camera->transform().position().z, 0) << c.where;
    }
}

TEST_F(GrowthTest, StartingADragClosesTheOpenStationMenu) {
    WriteBuild();
    OpenWithStore({{"station", 1}}, 0);
    engine->RunFrames(1);
    stationMenu->ShowUpgradeMenu();
    auto* touch = Get<TouchManager>("Game");
    // Confirms that opening the menu registered it with the touch manager; without that, the null
    // check after the press would prove nothing.
    ASSERT_EQ(touch->currentPP_Upgrade.get(), stationMenu);
    Down({270, 200});
    EXPECT_FALSE(stationMenu->isMenuShown);
    EXPECT_EQ(touch->currentPP_Upgrade.get(), nullptr);
    Up({270, 200});
    EXPECT_FALSE(camera->isStartedDrag);
}

TEST_F(GrowthTest, ATapWithinOneFrameEndsItsDrag) {
    WriteBuild();
    OpenWithStore({}, 0);
    engine->RunFrames(1);
    // Both events are queued before a frame runs, so the press and the release are handled in the
    // same frame. The usual Down and Up helpers would put a frame between them.
    engine->input().PointerDown({270, 300});
    engine->input().PointerUp({270, 300});
    engine->RunFrames(2);
    EXPECT_FALSE(camera->isStartedDrag);
    // The next drag starts from its own press, not from the old one.
    Down({270, 600});
    // One unit from the new press at 600. Measured from the old press at 300, the same pointer
    // position would give (300 - 576) / 24 = -11.5 instead of 1.
    MoveTo({270, 600 - kPixelsPerUnit});
    engine->RunFrames(120);
    EXPECT_NEAR(camera->transform().position().z, 1, 0.01f);
}

TEST_F(GrowthTest, TheGlideCoversTheSameShareOfTheWayPerSecondAt30And60FramesPerSecond) {
    WriteBuild();
    struct Case {
        float fps, follow, bounce;
    };
    for (const Case c : {Case{30, 0.25f, 1.0f / 30}, Case{60, 0.125f, 1.0f / 60}}) {
        OpenWithStore({}, 0);
        engine->RunFrames(1);
        // Sets the target and the moving flag directly, so that one frame of the glide can be
        // measured without a drag in the way.
        camera->targetPosition = {0, 20, 8};
        camera->isMoving = true;
        engine->RunFrames(1, 1 / c.fps);
        // The share of the way per frame doubles when the frame is twice as long: of 8 units the
        // camera covers 2 at 30 frames per second and 1 at 60.
        EXPECT_NEAR(camera->transform().position().z, 8 * c.follow, 1e-4f) << c.fps;

        // At rest outside the range it eases back at bounceBackSpeed per second.
        camera->transform().SetPosition({0, 20, 16});
        camera->isMoving = false;
        engine->RunFrames(1, 1 / c.fps);
        // The camera stands 6 units beyond the limit of 10. One frame brings it back by 6 / 30 =
        // 0.2 to 15.8, or by 6 / 60 = 0.1 to 15.9.
        EXPECT_NEAR(camera->transform().position().z, 16 - 6 * c.bounce, 1e-4f) << c.fps;
    }
}

TEST_F(GrowthTest, ALockedCameraNeitherDragsNorGlides) {
    WriteBuild();
    OpenWithStore({}, 0);
    engine->RunFrames(1);
    camera->isLocked = true;
    // 14 is outside the range of 10, so an unlocked camera would ease back even without the drag.
    // The lock has to stop both.
    camera->transform().SetPosition({0, 20, 14});
    Down({270, 300});
    MoveTo({270, 100});
    engine->RunFrames(60);
    Up({270, 100});
    engine->RunFrames(60);
    EXPECT_EQ(camera->transform().position().z, 14);
    EXPECT_FALSE(camera->isStartedDrag);
}

TEST_F(GrowthTest, ResetKeepsAScriptedMoveAndEndsTheDrag) {
    WriteBuild();
    OpenWithStore({}, 0);
    engine->RunFrames(1);
    Down({270, 300});
    // This drag leaves a target about 4.2 units up the island, which is where the camera would
    // drift if Reset did not drop it.
    MoveTo({270, 200});
    camera->transform().SetPosition({0, 20, 6});  // a director moves the camera
    camera->Reset();
    EXPECT_FALSE(camera->isStartedDrag);
    EXPECT_FALSE(camera->isMoving);
    engine->RunFrames(60);
    // 6 lies inside the range, so the easing at the limits plays no part here. The pointer is
    // still down during these frames and must not pick up the drag again.
    EXPECT_EQ(camera->transform().position().z, 6) << "no glide back to the old target";
    Up({270, 200});
}

// --- Upgrade arrows -------------------------------------------------------------------------

TEST_F(GrowthTest, AnArrowPopsInFromNothingEachTimeItIsShownThenLoopsItsIdle) {
    WriteBuild();
    OpenWithStore({}, 0);
    engine->RunFrames(1);
    GameObject& arrow = *Find("Game/Hud/UpgradeButton/Arrow");
    auto* idle = arrow.GetComponent<Animation>();
    idle->clip = "Ani_ArrowIdle";
    // Twice in play, then twice while the game is paused: paused, it pops in on real time.
    for (int shown = 0; shown < 4; ++shown) {
        SCOPED_TRACE("shown " + std::to_string(shown));
        Time::SetTimeScale(shown < 2 ? 1.0f : 0.0f);
        arrow.SetActive(true);  // the first step runs at once, one frame in
        // The pop takes 0.1 s, which is 6 frames of 1/60 s, and SetActive already runs the first
        // step, so the scale is 1/6 straight away.
        EXPECT_NEAR(arrow.transform().localScale.x, 1.0f / 6, 1e-3f);
        engine->RunFrames(2);
        // Three of the six steps are done, so the scale is one half. The idle clip must wait until
        // the pop is over, as both would otherwise work on the arrow at once.
        EXPECT_NEAR(arrow.transform().localScale.x, 0.5f, 1e-3f);
        EXPECT_FALSE(idle->isPlaying());
        engine->RunFrames(6);  // past 0.1 s
        EXPECT_EQ(arrow.transform().localScale.x, 1);
        EXPECT_TRUE(idle->isPlaying());
        // Hiding stops the idle clip. The next round then has to start again at 1/6, not at the
        // full size reached here.
        arrow.SetActive(false);
        EXPECT_FALSE(idle->isPlaying());
    }
}

// --- The first minutes on the shipped first island -------------------------------------------

TEST(GrowthSceneTest, TheCrateOfANewlyOpenedSlotShowsAnArrowUntilItIsTapped) {
    Engine engine;  // the shipped scenes, a fresh store
    std::string error;
    ASSERT_TRUE(engine.scenes().LoadBuildList(&error)) << error;
    ASSERT_TRUE(engine.scenes().LoadSceneNow("GameScene", &error)) << error;
    engine.RunFrames(2);
    ProductionPoint* first = nullptr;
    // The shipped scene has several production points; the one flagged as first is the one the
    // player can open with the starting money.
    for (ProductionPoint* p : engine.FindObjectsOfType<ProductionPoint>(true))
        if (p->isFirstProduct) first = p;
    ASSERT_NE(first, nullptr);
    auto* box = first->getProductPoints.front()->unlockBox.get();
    ASSERT_NE(box, nullptr);
    Transform* arrowAt = box->transform().Find("Arrow");
    ASSERT_NE(arrowAt, nullptr) << "the crate carries an arrow";
    GameObject* arrow = &arrowAt->gameObject();
    // Checked before the purchase, so the arrow seen later is known to come from the slot opening
    // and not from the scene's initial state.
    EXPECT_FALSE(arrow->activeInHierarchy());

    first->UnlockMenu->UnlockPressed();  // the start grant buys the first station
    // One second gives the crate time to appear and the arrow time to finish its pop-in, which the
    // scale check below relies on.
    engine.RunSeconds(1);
    ASSERT_TRUE(box->isAppeared);
    EXPECT_TRUE(arrow->activeInHierarchy());
    EXPECT_EQ(arrow->transform().localScale, Vector3::one()) << "popped in";
    // Calls the tap handler directly instead of sending pointer input, so this step covers what a
    // tap does and not how it is hit.
    box->BoxTapped();
    EXPECT_FALSE(arrow->activeInHierarchy());
}

}  // namespace
}  // namespace isle
