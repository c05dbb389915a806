// Economy: the wallet, a station's unlock and station menus with stars and the level bar, the
// slot and worker boxes, and the world pop-in; on a one-station island built below
// and driven through simulated pointer input where the game reads the pointer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Managers/DataManager.h"
#include "Managers/GameManager.h"
#include "Managers/SoundManager.h"
#include "Scripts/economy/MainProgression.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/ProgressBarControl.h"
#include "Scripts/economy/TouchManager.h"
#include "Scripts/economy/UnlockBoxControl.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/presentation/AppearScript.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Haptics.h"
#include "platform/audio/RecordingHapticBackend.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/kit/TestKit.h"

namespace isle {
namespace {

using kit::Fields;
using kit::Here;
using kit::Id;
using kit::Node;
using kit::Path;
using kit::TestScene;

// Slot `i`, 4 units below the station at x, with its circle, equipment and hidden box.
Node Slot(int i, float x) {
    // Children sit relative to the slot and the slot relative to the station: with the station at
    // y 2 the slot is at y -2 and its box, 2 units higher, at y 0. That keeps the boxes at x -1.5
    // and 1.5, clear of the station's collider, so that a simulated tap meets one target. The keys
    // come out as gpp0 and gpp1, which the tests read and write in the store.
    return Node(kit::Numbered("Slot", i))
        .At(x, -4, 0)
        .With("GetProductPoint", {{"keystring", kit::Numbered("gpp", i)},
                                  {"progressCircle", Here("Circle")},
                                  {"productionObj", Here("Equipment")},
                                  {"unlockBox", Here("Box")}})
        .Child(Node("Circle")
                   .Inactive()
                   .With("ProgressCircle", {{"doneCircle", Here()}})
                   .With("SpriteRenderer"))
        .Child(Node("Equipment").Inactive())
        .Child(Node("Box")
                   .Inactive()
                   .At(0, 2, 0)
                   .With("UnlockBoxControl", {{"smokeEffect", Id("smoke")},
                                              {"tapDetectCollider", Here()},
                                              {"boxSpriteRenderer", Here("Crate")}})
                   .With("BoxCollider")
                   .Child(Node("Crate").With("SpriteRenderer", {{"sprite", "box"}})));
}

// The two looks of a menu's buy button: affordable or not.
Fields ButtonSprites() {
    // Both menus get these same names, so a test tells the two looks apart by comparing an image's
    // sprite with top_ok, base_ok or base_no.
    return {{"upgradeButton_nor_Sprite_Top", "top_ok"},
            {"upgradeButton_NotBuyable_Sprite_Top", "top_no"},
            {"upgradeButton_nor_Sprite_Base", "base_ok"},
            {"upgradeButton_NotBuyable_Sprite_Base", "base_no"}};
}

Node Label(const char* name) {
    return Node(name).With("Text");
}
// The optional fields carry what a test later measures, such as a star's starting sprite or the
// horizontal fill of a bar.
Node Picture(const char* name, Fields fields = {}) {
    return Node(name).With("Image", std::move(fields));
}

// The station's two menus on "Menus", both off until the station picks one (so that a menu's
// first frame comes after the choice): the unlock menu for 40 coins, and the station menu with
// five levels, a star at level 3 (a slot and double price) and one at 5, its panel's labels,
// pop-ups and bar.
Node Menus() {
    // The order of the two components is part of the contract: the station refers to them as
    // Menus@0 and Menus@1, and Load takes them by the same indices. Swapping them would hand the
    // unlock menu's role to the station menu. CostList is read by current level, so going from
    // level 1 to 2 costs 15, 2 to 3 costs 20, 3 to 4 costs 30 and 4 to 5 costs 40.
    // SellingPriceList starts at level 1 with 2.
    return Node("Menus")
        .WithDisabled("ProductionUpgrade",
                      Fields{{"isUnlockMenu", true},
                             {"unlockCost", 40},
                             {"productionPoint", Path("Station")},
                             {"upgradeAvailableArrow", Path("Station/Arrow")},
                             {"tapDetectCollider", Path("Station")},
                             {"upgradeMenu", Here("UnlockPanel")},
                             {"gameManager", Path("Game")},
                             {"touchManager", Path("Touch")},
                             {"upgradeCost_Text", Here("UnlockPanel/Cost")},
                             {"upgradeButtonImage", Here("UnlockPanel/Base")},
                             {"upgradeButtonImage_Top", Here("UnlockPanel/Top")}} +
                          ButtonSprites())
        .WithDisabled("ProductionUpgrade",
                      Fields{{"lvKey", "lv0"},
                             {"productionPoint", Path("Station")},
                             {"upgradeAvailableArrow", Path("Station/Arrow")},
                             {"tapDetectCollider", Path("Station")},
                             {"upgradeMenu", Here("StationPanel")},
                             {"gameManager", Path("Game")},
                             {"touchManager", Path("Touch")},
                             {"CostList", {15, 20, 30, 40, 50}},
                             {"SellingPriceList", {2, 3, 4, 5, 6}},
                             {"level_Text", Here("StationPanel/Level")},
                             {"price_Text", Here("StationPanel/Price")},
                             {"nextPrice_Text", Here("StationPanel/Next")},
                             {"duration_Text", Here("StationPanel/Duration")},
                             {"upgradeCost_Text", Here("StationPanel/Cost")},
                             {"upgradeCostMax_Text", Here("StationPanel/Max")},
                             {"upgradeButtonCoinImage", Here("StationPanel/Coin")},
                             {"upgradeButtonImage", Here("StationPanel/Base")},
                             {"upgradeButtonImage_Top", Here("StationPanel/Top")}} +
                          ButtonSprites() +
                          Fields{{"bonusDoubleProfit", Here("StationPanel/Double")},
                                 {"bonusNewOutput", Here("StationPanel/NewOutput")},
                                 {"LightedStarSprite", "star_lit"},
                                 {"progressBar", Here("StationPanel/Bar")},
                                 {"stars",
                                  {Fields{{"startLevel", 1},
                                          {"targetLevel", 3},
                                          {"starImage", Here("StationPanel/Star1")},
                                          {"isExtraPP", true},
                                          {"isDoublePrice", true}},
                                   Fields{{"startLevel", 3},
                                          {"targetLevel", 5},
                                          {"starImage", Here("StationPanel/Star2")}}}}})
        .Child(Node("UnlockPanel")
                   .Inactive()
                   .Child(Label("Cost"))
                   .Child(Picture("Base"))
                   .Child(Picture("Top")))
        .Child(Node("StationPanel")
                   .Inactive()
                   .Child(Label("Level"))
                   .Child(Label("Price"))
                   .Child(Label("Next"))
                   .Child(Label("Duration"))
                   .Child(Label("Cost"))
                   .Child(Label("Max"))
                   .Child(Picture("Coin"))
                   .Child(Picture("Base"))
                   .Child(Picture("Top"))
                   .Child(Picture("Star1", {{"sprite", "star_dark"}}))
                   .Child(Picture("Star2", {{"sprite", "star_dark"}}))
                   .Child(Node("Double").Inactive().With("RectTransform"))
                   .Child(Node("NewOutput").Inactive().With("RectTransform"))
                   .Child(Node("Bar")
                              .With("ProgressBarControl",
                                    {{"middleWhiteBar", Here("White")}, {"topBar", Here("Top")}})
                              .Child(Picture("White", {{"fillMethod", "Horizontal"}}))
                              .Child(Picture("Top", {{"fillMethod", "Horizontal"}}))));
}

// The HUD: coin and gem counters and icons, and a full-screen blocker (off) standing for any
// user interface over the world.
Node Hud() {
    // The counters and icons must not catch the pointer, or a tap on the world beneath them would
    // count as a tap on the interface. That leaves the blocker as the HUD's one deliberate
    // obstacle: its anchors run from corner to corner with no extra size, so once switched on it
    // covers the whole canvas.
    const Fields notHit{{"raycastTarget", false}};
    return Node("Hud")
        .With("RectTransform")
        .With("Canvas")
        .Child(Node("Coins").With("Text", notHit))
        .Child(Node("Gems").With("Text", notHit))
        .Child(Picture("GemIcon", notHit))
        .Child(Picture("CoinIcon", notHit))
        .Child(Picture("CoinFly", notHit).Inactive())
        .Child(Node("Blocker")
                   .Inactive()
                   .With("RectTransform",
                         {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}})
                   .With("Image"));
}

// One station at (0, 2, 0) with both menus, two slots below it at y -2, a worker box at
// (0, -0.5, 0) for a hidden worker, the HUD, sound and the wallet.
TestScene IslandScene() {
    // The island is rebuilt from this description at every Load, so what one load changed in the
    // scene does not reach the next; only the store and the saved data carry over. The progress
    // total of 4 matches the station's five levels, since level 1 comes with the station and four
    // are left to buy. The station's collider is 2 units wide and high, reaching from x -1 to 1
    // and y 1 to 3, above all the boxes.
    TestScene scene("Island");
    scene.Add(Node("Main Camera").Tagged("MainCamera").At(0, 0, -10).With("Camera"))
        .Add(Node("Sound")
                 .With("AudioSource")
                 .With("SoundManager", {{"efxSource", Here()},
                                        {"audio_box", "box"},
                                        {"audio_upgrade", "upgrade"},
                                        {"audio_button", "button"}}))
        .Add(Node("Game")
                 .With("GameManager", {{"mainProgression", Path("Progress")}})
                 .With("MoneyManager", {{"coinText", Here("Hud/Coins")},
                                        {"gemText", Here("Hud/Gems")},
                                        {"gemImageObj", Here("Hud/GemIcon")},
                                        {"coinImageObj", Here("Hud/CoinFly")},
                                        {"coinImageToAdd", Here("Hud/CoinIcon")}})
                 .Child(Hud()))
        .Add(Node("Progress")
                 .With("MainProgression", {{"totalUpgradesCount", 4},
                                           {"progressText", Here("Count")},
                                           {"progressFill", Here("Fill")}})
                 .Child(Label("Count"))
                 .Child(Picture("Fill", {{"fillMethod", "Horizontal"}})))
        .Add(Node("Touch").With("TouchManager"))
        .Add(Node("Board").With("CustomerManager"))
        .Add(Node("Station")
                 .Tagged("ProductionPoint")
                 .At(0, 2, 0)
                 .With("ProductionPoint", {{"customerManager", Path("Board")},
                                           {"keystring", "pp0"},
                                           {"isFirstProduct", true},
                                           {"isUnlocked", true},
                                           {"getProductTime", 1.5f},
                                           {"getProductPoints", {Here("Slot0"), Here("Slot1")}},
                                           {"unlockFrame", Here("Frame")},
                                           {"UnlockMenu", Here("Menus@0")},
                                           {"productionUpgrade", Here("Menus@1")}})
                 .With("BoxCollider", {{"size", {2, 2, 2}}})
                 .Child(Node("Frame"))
                 .Child(Node("Arrow").Inactive())
                 .Child(Menus())
                 .Child(Slot(0, -1.5f))
                 .Child(Slot(1, 1.5f)))
        .Add(Node("Worker").Inactive())
        .Add(Node("WorkerBox")
                 .At(0, -0.5f, 0)
                 .With("UnlockWorkerBox", {{"smokeEffect", Id("smoke")},
                                           {"tapDetectCollider", Here()},
                                           {"boxSpriteRenderer", Here("Crate")},
                                           {"keystring", "workerBox0"},
                                           {"Worker", Path("Worker")}})
                 .With("BoxCollider")
                 .Child(Node("Crate").With("SpriteRenderer", {{"sprite", "box"}})));
    // The boxes find the smoke by its identifier. It does not play on awake, so a smoke found
    // playing was started by the code that opened the box.
    scene.Template(
        Node("Smoke").Identified("smoke").With("ParticleSystem", {{"playOnAwake", false}}));
    return scene;
}

// The fixture pairs the preference store with the island: a test writes the state it wants into
// the store, calls Load or LoadBought, then acts on the menus directly or through Tap. The
// component pointers belong to the island loaded last, so a test that loads again must use the
// refreshed ones and drop any other pointer it took from the scene before.
class EconomyTest : public kit::EngineTest {
  protected:
    // Haptics is static state shared by the whole process, so it is put into a known condition
    // before each test. The box tests then count vibrations through Haptics::recording().
    void SetUp() override {
        Haptics::SetBackend(nullptr);
        Haptics::SetEnabled(true);
    }

    // Loads the island on `engine` after the saved data has read the store as it is now. The
    // saved data's own first-frame decision would load another scene, so it stays switched off.
    void Load() {
        // Saved data has to be read before the scene is loaded, because the wallet starts from it.
        // Store values meant for the island must therefore be set before this call. The first Load
        // of a test may have to create the object, while later ones make the existing instance
        // read the store again.
        if (DataManager::instance) {
            DataManager::instance->LoadData();  // it outlives scene loads
        } else {
            GameObject& data = engine.CreateObject("Data");
            data.AddComponent<DataManager>().SetEnabled(false);
        }
        ASSERT_TRUE(kit::Load(engine, IslandScene()));
        wallet = Get<MoneyManager>("Game");
        // The indices follow the order in which Menus() adds the two components.
        unlockMenu = Find("Station/Menus")->GetComponents<ProductionUpgrade>()[0];
        stationMenu = Find("Station/Menus")->GetComponents<ProductionUpgrade>()[1];
        station = Get<ProductionPoint>("Station");
        ASSERT_TRUE(wallet && unlockMenu && stationMenu && station);
    }
    // A store where the first station is bought, with `level` stored and `coins` saved.
    void LoadBought(int level, int64_t coins) {
        // pp0 marks the station as bought, which keeps the first station's grant from replacing
        // the coins given here. Coins are stored as text because the balance has 64 bits, while
        // gems, levels and statuses are stored as ints.
        engine.prefs().SetInt("pp0", 1);
        engine.prefs().SetInt("gpp0", static_cast<int>(GPPStatus::Ready));
        engine.prefs().SetInt("lv0", level);
        engine.prefs().SetString("currentCoin", std::to_string(coins));
        Load();
        // The menus set themselves up in their first frame, so without it the level, the costs and
        // the labels would not be there for the test to check.
        engine.RunFrames(1);
    }

    std::string TextOf(const char* path) { return Get<Text>(path)->text; }
    // This reads the object's own switch and ignores its parents. A label inside a closed panel
    // can therefore count as shown, which lets tests check labels without opening the menu.
    bool Shown(const char* path) { return Find(path)->activeSelf(); }

    // Runs `seconds` of frames, calling `each` after every one.
    template <class F>
    void EachFrame(float seconds, F each) {
        // A frame is 1/60 s. Adding a half before truncating rounds to the nearest frame, so a
        // product that lands just under a whole number loses nothing: 0.15 s gives 9 frames and 3
        // s gives 180.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            engine.RunFrames(1);
            each();
        }
    }
    // The comparison adds 1 for a matching clip and 0 for another. The tests compare the total
    // with 1, which also proves that their earlier steps did not play the clip.
    int Played(const std::string& clip) {
        int n = 0;
        for (const auto& p : engine.audio().played())
            n += p.clip == clip;
        return n;
    }

    // Load fills these in and checks that none is null, so they are meaningful only after it has
    // run.
    MoneyManager* wallet = nullptr;
    ProductionUpgrade* unlockMenu = nullptr;
    ProductionUpgrade* stationMenu = nullptr;
    ProductionPoint* station = nullptr;
};

// --- Wallet ---------------------------------------------------------------------------------

TEST_F(EconomyTest, EveryCoinChangeButTheResetRaisesTheEventAndReachesTheStore) {
    // The event carries the balance after the change, not the amount of the change: from 250,
    // spending 300 reports -50 and adding 1000 then reports 950. The flag is true for AddCoin and
    // false for ReduceCoin.
    LoadBought(1, 250);
    std::vector<std::pair<int64_t, bool>> events;
    // Subscribing after the load keeps anything raised while loading out of the recorded list, so
    // the list can be compared whole at the end.
    wallet->onCoinUpdate.Subscribe([&](int64_t amount, bool adding) {
        events.push_back({amount, adding});
    });

    // A wrong text is planted in the store first. Adding 0 leaves the balance as it was, so only a
    // real write can bring back 250.
    engine.prefs().SetString("currentCoin", "stale");
    wallet->AddCoin(0);
    EXPECT_EQ(engine.prefs().GetString("currentCoin"), "250") << "rewritten even for nothing";
    EXPECT_TRUE(engine.prefs().HasPendingChanges()) << "AddCoin leaves the flush to the store";
    wallet->ReduceCoin(300);  // never refused: the callers test first
    EXPECT_EQ(wallet->currentCoin, -50);
    EXPECT_EQ(DataManager::instance->currentCoin, -50);
    EXPECT_TRUE(engine.prefs().HasPendingChanges()) << "spending saves, to flush at frame end";
    // A tick of no time is enough to flush, so the test can separate storing a value from writing
    // it out without running a frame that might store more.
    engine.prefs().Tick(0);  // the end of the frame
    EXPECT_FALSE(engine.prefs().HasPendingChanges()) << "whatever the frame stored goes with it";
    EXPECT_FALSE(Shown("Station/Arrow"));
    // 950 coins cover the 15 of the next level, so the arrow comes on. It has to be on before the
    // reset, or the last check of this test would prove nothing.
    wallet->AddCoin(1000);
    EXPECT_TRUE(Shown("Station/Arrow"));
    wallet->ResetCoin();

    // Three entries for four calls: the list would have a fourth, with a balance of 0, if the
    // reset raised the event.
    const std::vector<std::pair<int64_t, bool>> expected{{250, true}, {-50, false}, {950, true}};
    EXPECT_EQ(events, expected) << "the reset raises nothing";
    EXPECT_EQ(wallet->currentCoin, 0);
    EXPECT_EQ(engine.prefs().GetString("currentCoin"), "0");
    engine.prefs().Tick(0);
    EXPECT_FALSE(engine.prefs().HasPendingChanges());
    EXPECT_EQ(TextOf("Game/Hud/Coins"), "0");
    EXPECT_TRUE(Shown("Station/Arrow")) << "so the arrow stays until the next change";
}

// Signed overflow is undefined behaviour in C++, so the wallet has to compare against the limit
// before it adds or subtracts. These cases sit on and just beyond both ends of the range.
TEST_F(EconomyTest, BalancesStopAtTheTypesLimitInsteadOfWrapping) {
    constexpr int64_t kMostCoins = std::numeric_limits<int64_t>::max();
    constexpr int64_t kLeastCoins = std::numeric_limits<int64_t>::min();
    constexpr int32_t kMostGems = std::numeric_limits<int32_t>::max();
    struct Case {
        int64_t start;
        int64_t add;     // through AddCoin when >= 0, else ReduceCoin(-add)
        int64_t reduce;  // through ReduceCoin afterwards
        int64_t coins;
    };
    // The least value has no positive counterpart, as it equals -kMostCoins - 1. Spending
    // kMostCoins from 0 therefore still fits, while spending kLeastCoins amounts to adding one
    // more than the type can hold and has to stop at kMostCoins. In the first row 5 of the 10
    // coins fit.
    const Case cases[] = {
        {kMostCoins - 5, 10, 0, kMostCoins}, {kMostCoins, kMostCoins, 0, kMostCoins},
        {kMostCoins, 0, 1, kMostCoins - 1},  {0, 0, kMostCoins, -kMostCoins},
        {0, 0, kLeastCoins, kMostCoins},
    };
    for (const Case& c : cases) {
        LoadBought(1, c.start);
        // Both calls run for every row; a 0 in the table makes that call leave the balance alone.
        wallet->AddCoin(c.add);
        wallet->ReduceCoin(c.reduce);
        EXPECT_EQ(wallet->currentCoin, c.coins) << c.start << " + " << c.add << " - " << c.reduce;
        EXPECT_EQ(engine.prefs().GetString("currentCoin"), std::to_string(c.coins));
    }
    // The bottom has to be reached by spending. The first spend gives -kMostCoins, one above the
    // least value, and the second would go far below it.
    LoadBought(1, 0);  // a stored balance below 0 loads as 0: only spends go further
    wallet->ReduceCoin(kMostCoins);
    wallet->ReduceCoin(kMostCoins);
    EXPECT_EQ(wallet->currentCoin, kLeastCoins) << "two spends past the bottom stop there";
    // Two sizes of overflow from 3 below the limit: 10 gems pass it by 7, and kMostGems passes it
    // by nearly the whole range.
    for (int32_t add : {10, kMostGems}) {
        engine.prefs().SetInt("currentGem", kMostGems - 3);
        LoadBought(1, 0);
        wallet->AddGem(add);
        EXPECT_EQ(wallet->currentGem, kMostGems) << add;
        EXPECT_EQ(engine.prefs().GetInt("currentGem"), kMostGems);
    }
}

TEST_F(EconomyTest, TheCounterAbbreviatesFromAThousandOn) {
    LoadBought(1, 0);
    struct Case {
        int64_t balance;
        const char* shown;
    };
    // 1150 must show as 1.1k and not 1.2k. The last case comes back down from 1150 to 998, which
    // checks that the plain form returns below a thousand.
    for (Case c : {Case{999, "999"}, Case{1000, "1k"}, Case{1150, "1.1k"}, Case{998, "998"}}) {
        // The wallet is moved by the difference from its present balance: +999, +1, +150 and then
        // -152. This way the counter is tested through the same calls the game uses.
        const int64_t delta = c.balance - wallet->currentCoin;
        if (delta >= 0)
            wallet->AddCoin(delta);
        else
            wallet->ReduceCoin(-delta);
        EXPECT_EQ(TextOf("Game/Hud/Coins"), c.shown) << c.balance;
    }
}

TEST_F(EconomyTest, GemsFlyOneByOneWhileTheGameIsPaused) {
    LoadBought(1, 0);
    // Flying icons are made as children of the HUD, so counting its children tells how many are in
    // the air.
    Transform& hud = Find("Game/Hud")->transform();
    const int before = hud.childCount();
    wallet->AddGemFromUI({0, 0, 0}, 0);
    EXPECT_EQ(hud.childCount(), before) << "a reward of 0 makes nothing";

    // With the time scale at 0, scaled time stands still. The gems can land only if their flight
    // runs on unscaled time.
    Time::SetTimeScale(0);
    wallet->AddGemFromUI({0, 0, 0}, 5);
    EXPECT_EQ(hud.childCount(), before + 5);
    std::vector<int> seen;
    for (int frame = 0; frame < 60; ++frame) {  // 1 s of real time; the longest flight is 0.8 s
        engine.RunFrames(1);
        // Records a balance only when it differs from the last one seen. A counter that jumped
        // straight from 0 to 5 would leave two entries, so three or more prove that the gems
        // landed in separate frames.
        if (seen.empty() || seen.back() != wallet->currentGem) seen.push_back(wallet->currentGem);
        // Frames 0 to 17 are the first 18, and 18 / 60 s is 0.3 s, the shortest flight.
        if (frame < 18) {
            EXPECT_EQ(wallet->currentGem, 0) << "no gem lands before 0.3 s";
        }
    }
    // The time scale is static and would stay at 0 for whatever runs after this point.
    Time::SetTimeScale(1);
    EXPECT_EQ(wallet->currentGem, 5);
    EXPECT_EQ(TextOf("Game/Hud/Gems"), "5");
    EXPECT_EQ(engine.prefs().GetInt("currentGem"), 5);
    EXPECT_GE(seen.size(), 3u) << "the counter rises as each gem lands, not all at once";
    engine.RunFrames(1);  // destruction is deferred to the end of a frame
    EXPECT_EQ(hud.childCount(), before) << "every icon is gone";
}

TEST_F(EconomyTest, AFloatingCoinIsCreditedOnlyWhenItArrives) {
    LoadBought(1, 10);
    wallet->AddCoinFromFloatingObj({0, 0, 0}, 7);
    // The two runs bracket the flight: 0.25 s is before the earliest arrival and 0.55 s in total
    // is after the latest.
    engine.RunSeconds(0.25f);
    EXPECT_EQ(wallet->currentCoin, 10) << "the flight takes 0.3 to 0.5 s";
    engine.RunSeconds(0.3f);
    EXPECT_EQ(wallet->currentCoin, 17);
}

// --- Station menus --------------------------------------------------------------------------

TEST_F(EconomyTest, TheFirstStationGrantsItsPriceAndBuyingItOpensTheFirstSlot) {
    // pp0 is left unset, so the station loads as not yet bought. The saved 777 differs from the
    // price on purpose, to show that the grant replaces the balance and does not add to it.
    engine.prefs().SetString("currentCoin", "777");
    Load();
    engine.RunFrames(1);
    EXPECT_EQ(wallet->currentCoin, 40) << "exactly the station's price, whatever was saved";
    EXPECT_TRUE(unlockMenu->isUpgradeAvailable);
    EXPECT_FALSE(Shown("Station/Arrow")) << "the arrow stays hidden on the grant";
    EXPECT_EQ(TextOf("Station/Menus/UnlockPanel/Cost"), "40");
    EXPECT_EQ(Get<Image>("Station/Menus/UnlockPanel/Top")->sprite, "top_ok");
    EXPECT_FALSE(stationMenu->enabled());

    // The whole chain is used here, from a pointer at the station's place to the open menu; after
    // that the button's handler is called directly.
    Tap(station->transform().position());
    ASSERT_TRUE(unlockMenu->isMenuShown);
    EXPECT_TRUE(Shown("Station/Menus/UnlockPanel"));
    unlockMenu->PointerDown();  // the unlock button acts on press
    // The 40 granted coins pay the 40 of the unlock cost. The purchase also hands over from one
    // menu component to the other, closes the panel and shows the box of slot 0, all before
    // another frame runs.
    EXPECT_EQ(wallet->currentCoin, 0);
    EXPECT_EQ(engine.prefs().GetInt("pp0"), 1);
    EXPECT_FALSE(Shown("Station/Menus/UnlockPanel"));
    EXPECT_FALSE(unlockMenu->enabled());
    EXPECT_TRUE(stationMenu->enabled());
    auto* box0 = Get<UnlockBoxControl>("Station/Slot0/Box");
    EXPECT_TRUE(box0->isAppeared);
    EXPECT_FALSE(Find("Station/Slot1/Box")->activeSelf());

    engine.RunFrames(1);  // the station menu's first frame
    EXPECT_EQ(stationMenu->maxLv, 5);
    // The first entry of SellingPriceList, with the station's multiplier untouched.
    EXPECT_EQ(station->productPrice, 2);
    EXPECT_EQ(TextOf("Station/Menus/StationPanel/Level"), "LEVEL 1");
    EXPECT_FALSE(Shown("Station/Arrow"));
    // Exactly the cost of level 2, and no frame runs before the check, so the arrow must come from
    // the wallet's event.
    wallet->AddCoin(15);
    EXPECT_TRUE(Shown("Station/Arrow")) << "the station menu hears the wallet once bought";

    // Reloading the bought station grants nothing.
    engine.prefs().SetString("currentCoin", "3");
    // The purchase above left pp0 at 1 in the store, and that stops a second grant. With it the
    // balance would read 40.
    Load();
    engine.RunFrames(1);
    EXPECT_EQ(wallet->currentCoin, 3);
}

TEST_F(EconomyTest, TheLevelCostIsTheAdjustedTableEntryTruncated) {
    // LoadBought does not fit here because it runs a frame. The adjustment and the multiplier must
    // be set after the scene exists but before the station menu's first frame works out its cost
    // and price.
    engine.prefs().SetInt("pp0", 1);
    engine.prefs().SetString("currentCoin", "21");
    Load();
    Get<GameManager>("Game")->upgradeAdj = 1.5f;
    station->priceMultiplier = 3;
    engine.RunFrames(1);
    EXPECT_EQ(stationMenu->upgradeCost, 22) << "1.5 x 15 = 22.5, truncated";
    EXPECT_EQ(TextOf("Station/Menus/StationPanel/Cost"), "22");
    EXPECT_EQ(station->productPrice, 6) << "price table x the station's multiplier";
    EXPECT_FALSE(stationMenu->isUpgradeAvailable);
    EXPECT_EQ(Get<Image>("Station/Menus/StationPanel/Base")->sprite, "base_no");
    // From 21 to 22 coins: had the cost been rounded up to 23, this coin would not be enough.
    wallet->AddCoin(1);
    EXPECT_TRUE(stationMenu->isUpgradeAvailable) << "22 coins reach the price";
    EXPECT_TRUE(Shown("Station/Arrow"));
    EXPECT_EQ(Get<Image>("Station/Menus/StationPanel/Base")->sprite, "base_ok");
}

TEST_F(EconomyTest, TheMenuShowsWhatTheNextLevelSellsAtAndTheIslandsLevelsBought) {
    LoadBought(1, 1000);
    station->priceMultiplier = 3;
    // The multiplier changed after the first frame, so the labels have to be refreshed by hand.
    // Level 1 sells at 2, which the multiplier turns into 6.
    stationMenu->MenuUpdate(true);
    EXPECT_EQ(TextOf("Station/Menus/StationPanel/Price"), "6");
    EXPECT_EQ(TextOf("Station/Menus/StationPanel/Next"), "\u2192 9") << "level 2's 3, tripled";
    auto* progress = Get<MainProgression>("Progress");
    stationMenu->ShowUpgradeMenu();
    // Four purchases for 15, 20, 30 and 40 take 105 of the 1000 coins, so money does not limit the
    // loop. Each press is released at once to keep the hold from buying more. The island counts
    // levels bought, one less than the station's level: level 2 reads 1 / 4 and fills a quarter.
    for (int level = 2; level <= 5; ++level) {
        stationMenu->PointerDown();
        stationMenu->PointerUp();
        ASSERT_EQ(stationMenu->level, level);
        EXPECT_EQ(TextOf("Progress/Count"), std::to_string(level - 1) + " / 4 levels");
        EXPECT_FLOAT_EQ(Get<Image>("Progress/Fill")->fillAmount, (level - 1) / 4.0f);
    }
    EXPECT_EQ(progress->currentUpgradesCount, 4);
    EXPECT_FALSE(Shown("Station/Menus/StationPanel/Next")) << "nothing beyond the top level";
}

TEST_F(EconomyTest, TheDurationLabelShowsOneDecimalOnlyWhenThereIsAFraction) {
    LoadBought(1, 0);
    struct Case {
        float seconds;
        const char* shown;
    };
    // 0.25 has an exact binary value, so it is a true tie between 0.2 and 0.3, and the label must
    // round it up. Formatting with %.1f usually rounds such a tie to the even digit and gives 0.2.
    // The whole numbers check that no .0 is added.
    for (Case c : {Case{1.5f, "1.5s"}, Case{3, "3s"}, Case{0.25f, "0.3s"}, Case{12, "12s"}}) {
        station->getProductTime = c.seconds;
        stationMenu->MenuUpdate(true);
        EXPECT_EQ(TextOf("Station/Menus/StationPanel/Duration"), c.shown);
    }
    // The current and the starting duration are set alike, so doubling the speed gives 3 / 2 = 1.5
    // whichever of them it starts from. MenuUpdate is not called this time: the speed change has
    // to refresh the label itself.
    station->getProductTime = station->startgetProductTime = 3;
    station->MultipleProductSpeed(2);
    EXPECT_EQ(TextOf("Station/Menus/StationPanel/Duration"), "1.5s");
}

TEST_F(EconomyTest, HoldingTheUpgradeButtonRepeatsOncePerIntervalPassed) {
    LoadBought(1, 1000);
    stationMenu->ShowUpgradeMenu();
    stationMenu->PointerDown();
    EXPECT_EQ(stationMenu->level, 2) << "the first level is bought on press";
    EXPECT_EQ(wallet->currentCoin, 1000 - 15);
    // Step takes the length of the frame, which lets the test stop just short of the interval and
    // just past it. Whole frames of 1/60 s could not hit these points.
    engine.Step(0.29f);
    EXPECT_EQ(stationMenu->level, 2);
    // 0.29 + 0.02 = 0.31 s, past the interval. The held time then goes back to 0 and the spare
    // 0.01 s is dropped; had it been kept, the next step of 0.3 s would already buy a level.
    engine.Step(0.02f);
    EXPECT_EQ(stationMenu->level, 3) << "bought once the hold passes 0.3 s";
    EXPECT_EQ(stationMenu->pressingTime, 0);
    engine.Step(0.3f);
    EXPECT_EQ(stationMenu->level, 3) << "exactly 0.3 s is not past the interval";
    engine.Step(0.01f);
    EXPECT_EQ(stationMenu->level, 4);
    stationMenu->PointerUp();
    // One second is more than three intervals, and 935 coins cover the next level, so only the
    // release can explain that nothing is bought.
    engine.RunSeconds(1);
    EXPECT_EQ(stationMenu->level, 4) << "releasing stops at once";
    EXPECT_EQ(wallet->currentCoin, 1000 - 15 - 20 - 30);
    EXPECT_EQ(engine.prefs().GetInt("lv0"), 4);
    EXPECT_EQ(Get<MainProgression>("Progress")->currentUpgradesCount, 3);
}

TEST_F(EconomyTest, AHeldButtonWaitsWhileUnaffordableAndStopsAtTheTopLevel) {
    // The coins match the cost from level 3 to 4 exactly, which leaves a balance of 0 while the
    // button is still held.
    LoadBought(3, 30);
    stationMenu->ShowUpgradeMenu();
    stationMenu->PointerDown();  // buys level 4 for 30
    ASSERT_EQ(stationMenu->level, 4);
    engine.RunSeconds(1);
    EXPECT_EQ(stationMenu->level, 4) << "nothing left to pay with";
    // The 1000 coins cover the last level's 40 many times over, and the second that follows holds
    // three intervals. The level can stop at 5 only because the table ends there.
    wallet->AddCoin(1000);
    engine.RunSeconds(1);
    EXPECT_EQ(stationMenu->level, 5) << "the hold resumes when coins arrive";
    EXPECT_FALSE(stationMenu->isUpgradeAvailable);
    EXPECT_FALSE(Shown("Station/Arrow"));
    EXPECT_TRUE(Shown("Station/Menus/StationPanel/Max"));
    EXPECT_FALSE(Shown("Station/Menus/StationPanel/Cost"));
    // The button must be released before it can be pressed afresh, so this tries a new press as
    // well as the continued hold.
    stationMenu->PointerUp();
    stationMenu->PointerDown();
    EXPECT_EQ(stationMenu->level, 5) << "nothing is bought at the top level";
}

TEST_F(EconomyTest, AStarOpensTheNextSlotShowsBothPopUpsAndPaysAGem) {
    // One level short of the first star, whose target is level 3. Buying that level costs 20 and
    // completes the star.
    LoadBought(2, 100);
    stationMenu->ShowUpgradeMenu();
    ASSERT_EQ(stationMenu->currentStar.targetLevel, 3);
    stationMenu->PointerDown();
    stationMenu->PointerUp();
    ASSERT_EQ(stationMenu->level, 3);
    EXPECT_TRUE(Get<UnlockBoxControl>("Station/Slot1/Box")->isAppeared) << "the next slot's box";
    // The next slot is stored as unlocked, not ready: its box is on show and still has to be
    // tapped.
    EXPECT_EQ(engine.prefs().GetInt("gpp1"), static_cast<int>(GPPStatus::Unlocked));
    EXPECT_EQ(Get<Image>("Station/Menus/StationPanel/Star1")->sprite, "star_lit");
    EXPECT_EQ(Get<Image>("Station/Menus/StationPanel/Star2")->sprite, "star_dark");
    EXPECT_EQ(stationMenu->currentStar.targetLevel, 5) << "the next star is taken";

    // From here the checks follow one clock that starts at the purchase. The first pop-up is on
    // after one frame and the second after 0.2 s.
    engine.RunFrames(1);
    EXPECT_TRUE(Shown("Station/Menus/StationPanel/Double"));
    EXPECT_EQ(Get<RectTransform>("Station/Menus/StationPanel/Double")->anchoredPosition,
              (Vector2{0, 642}));
    EXPECT_FALSE(Shown("Station/Menus/StationPanel/NewOutput")) << "0.2 s after the first";
    engine.RunSeconds(0.2f);
    EXPECT_TRUE(Shown("Station/Menus/StationPanel/NewOutput"));
    EXPECT_EQ(Get<RectTransform>("Station/Menus/StationPanel/NewOutput")->anchoredPosition,
              (Vector2{0, 784}));
    // About 0.92 s have passed since the star, more than a gem's longest flight of 0.8 s.
    engine.RunSeconds(0.7f);
    EXPECT_EQ(wallet->currentGem, 1) << "one gem flew to the counter";
    // Now at about 2.62 s. The first pop-up ended at 2.5 s, while the second, which began 0.2 s
    // later, lasts until 2.7 s. The wait has to fall between those two moments.
    engine.RunSeconds(1.7f);
    EXPECT_FALSE(Shown("Station/Menus/StationPanel/Double")) << "each shows for 2.5 s";
    EXPECT_TRUE(Shown("Station/Menus/StationPanel/NewOutput"));
    // The second pop-up still has a little time to run here, so it is the disabling that hides it.
    stationMenu->SetEnabled(false);
    EXPECT_FALSE(Shown("Station/Menus/StationPanel/NewOutput")) << "disabling hides the pop-ups";
}

TEST_F(EconomyTest, TheBarRunsFromTheLastStarAndItsTopLayerFollowsTheWhiteOne) {
    // Level 3 is where the first star ends and the second begins, so the bar starts empty with a
    // base of 3 and a target of 5.
    LoadBought(3, 100);
    auto* bar = Get<ProgressBarControl>("Station/Menus/StationPanel/Bar");
    auto* white = Get<Image>("Station/Menus/StationPanel/Bar/White");
    auto* top = Get<Image>("Station/Menus/StationPanel/Bar/Top");
    EXPECT_EQ(Get<Image>("Station/Menus/StationPanel/Star1")->sprite, "star_lit");
    EXPECT_EQ(bar->baseLevel, 3);
    EXPECT_EQ(bar->targetLevel, 5);
    EXPECT_EQ(top->fillAmount, 0) << "on load the bar starts empty";
    EXPECT_EQ(Get<MainProgression>("Progress")->currentUpgradesCount, 2) << "stored levels count";

    stationMenu->ShowUpgradeMenu();
    stationMenu->PointerDown();
    stationMenu->PointerUp();
    // Level 4 is halfway between the stars: (4 - 3) / (5 - 3) = 0.5. The white layer gets there
    // within the purchase itself, before any frame runs.
    EXPECT_FLOAT_EQ(white->fillAmount, 0.5f) << "the white bar jumps";
    // Halfway through the 0.2 s the top layer must lie strictly between its start and its end,
    // which rules out both a jump and a late start.
    engine.RunSeconds(0.1f);
    EXPECT_GT(top->fillAmount, 0.1f);
    EXPECT_LT(top->fillAmount, 0.5f);
    engine.RunSeconds(0.15f);
    EXPECT_FLOAT_EQ(top->fillAmount, 0.5f) << "the top bar arrives in 0.2 s";
}

TEST_F(EconomyTest, ATapOpensTheMenuButNotThroughTheUserInterface) {
    LoadBought(1, 0);
    const Vector3 at = station->transform().position();
    Find("Game/Hud/Blocker")->SetActive(true);
    Tap(at);
    EXPECT_FALSE(stationMenu->isMenuShown) << "a tap over the UI is ignored";
    Find("Game/Hud/Blocker")->SetActive(false);
    // The station's collider reaches 1 unit to each side of its centre, so 2.5 units to the right
    // is a clear miss.
    Tap(at + Vector3{2.5f, 0, 0});
    EXPECT_FALSE(stationMenu->isMenuShown) << "a tap beside the station";
    Tap(at);
    EXPECT_TRUE(stationMenu->isMenuShown);
    EXPECT_TRUE(Shown("Station/Menus/StationPanel"));
    // The touch manager remembers which menu is open; it needs this to close that menu when
    // another opens or the camera is dragged.
    EXPECT_EQ(Get<TouchManager>("Touch")->currentPP_Upgrade.get(), stationMenu);
    // One sound after three taps: the two ignored ones must stay silent too.
    EXPECT_EQ(Played("button"), 1);

    // Closed by its own control, then tapped again: it opens and stays open.
    stationMenu->CloseUpgradeMenu();
    Tap(at);
    EXPECT_TRUE(stationMenu->isMenuShown);
    EXPECT_TRUE(Shown("Station/Menus/StationPanel"));
}

TEST_F(EconomyTest, OpeningAnotherMenuClosesTheOneOpen) {
    LoadBought(1, 0);
    // A second menu with nothing but a panel and the shared touch manager. Sharing that manager is
    // what links the two menus; with separate ones neither would know of the other.
    GameObject& other = engine.CreateObject("OtherMenu");
    GameObject& panel = engine.CreateObject("OtherPanel");
    auto& second = other.AddComponent<ProductionUpgrade>();
    second.upgradeMenu = panel;
    second.touchManager = Get<TouchManager>("Touch");
    stationMenu->ShowUpgradeMenu();
    second.ShowUpgradeMenu();
    EXPECT_FALSE(stationMenu->isMenuShown);
    EXPECT_FALSE(Shown("Station/Menus/StationPanel"));
    EXPECT_TRUE(second.isMenuShown);
    Get<TouchManager>("Touch")->TouchEffective(TouchType::CameraDragging, nullptr);
    EXPECT_FALSE(second.isMenuShown) << "a camera drag closes it too";
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(EconomyTest, AStoredLevelOutsideTheTableIsReportedAndKeptInRange) {
    // The capture has to exist before the load, since the message about the stored level is logged
    // while loading.
    LogCapture log;
    LoadBought(9, 0);
    // 9 is brought down to 5, the number of levels in the cost table, and the log names the key so
    // that the bad value can be found.
    EXPECT_EQ(stationMenu->level, 5);
    EXPECT_TRUE(log.Contains("\"lv0\""));
}

// --- Boxes ----------------------------------------------------------------------------------

TEST_F(EconomyTest, TappingASlotBoxReadiesTheSlotWithSmokeSoundAndVibration) {
    // The store is set by hand because LoadBought saves slot 0 as ready, and a ready slot has no
    // box left to tap.
    engine.prefs().SetInt("pp0", 1);
    engine.prefs().SetInt("gpp0", static_cast<int>(GPPStatus::Unlocked));  // shown, not tapped
    Load();
    engine.RunFrames(1);
    auto* box = Get<UnlockBoxControl>("Station/Slot0/Box");
    auto* slot = Get<GetProductPoint>("Station/Slot0");
    ASSERT_TRUE(box->isAppeared) << "a slot stored as unlocked shows its box again";
    EXPECT_FALSE(slot->isReady);
    // Forgets vibrations from loading, so that the count below belongs to the tap alone.
    Haptics::recording()->Clear();

    Tap(box->transform().position());
    EXPECT_TRUE(slot->isReady);
    EXPECT_EQ(engine.prefs().GetInt("gpp0"), static_cast<int>(GPPStatus::Ready));
    EXPECT_FALSE(box->gameObject().activeSelf());
    EXPECT_TRUE(Find("Station/Slot0/Equipment")->activeSelf());
    // Slot 1 is still locked, so the station must list slot 0 and nothing else.
    ASSERT_EQ(station->readyGetProductPoints.size(), 1u);
    EXPECT_EQ(Played("box"), 1);
    EXPECT_EQ(Haptics::recording()->count(HapticImpact::Light), 1);
    // The scene holds no particle system of its own, and the template is not counted, so the
    // single one found is the smoke made by the tap, 1 unit above the box.
    std::vector<ParticleSystem*> smoke = engine.FindObjectsOfType<ParticleSystem>();
    ASSERT_EQ(smoke.size(), 1u);
    EXPECT_EQ(smoke[0]->transform().position(), (box->transform().position() + Vector3{0, 1, 0}));
    EXPECT_TRUE(smoke[0]->isPlaying());
    engine.RunSeconds(5.1f);
    EXPECT_TRUE(engine.FindObjectsOfType<ParticleSystem>().empty()) << "the smoke goes after 5 s";
}

TEST_F(EconomyTest, ATapOnABoxOverTheUserInterfaceOrElsewhereDoesNothing) {
    engine.prefs().SetInt("pp0", 1);
    engine.prefs().SetInt("gpp0", static_cast<int>(GPPStatus::Unlocked));
    Load();
    engine.RunFrames(1);
    auto* box = Get<UnlockBoxControl>("Station/Slot0/Box");
    // The same tap that opens the box in the test before must fail while the blocker covers the
    // screen.
    Find("Game/Hud/Blocker")->SetActive(true);
    Tap(box->transform().position());
    EXPECT_TRUE(box->isAppeared);
    Find("Game/Hud/Blocker")->SetActive(false);
    // The box of slot 1 is hidden and 3 units to the right of the one on show, so the tap falls on
    // empty ground.
    Tap(Get<UnlockBoxControl>("Station/Slot1/Box")->transform().position());
    EXPECT_TRUE(box->isAppeared);
    EXPECT_FALSE(Get<GetProductPoint>("Station/Slot0")->isReady);
}

TEST_F(EconomyTest, ASlotBoxPopsInIdlesAndATapMidHopPutsItBack) {
    LoadBought(2, 100);
    stationMenu->ShowUpgradeMenu();
    stationMenu->PointerDown();  // the star opens slot 1
    auto* box = Get<UnlockBoxControl>("Station/Slot1/Box");
    Transform& crate = Find("Station/Slot1/Box/Crate")->transform();
    // The height at rest is taken before the idle loop starts, since the hops are measured from
    // it.
    const float restY = crate.position().y;
    EXPECT_LT(crate.localScale.y, 0.2f) << "flat when it appears";
    // The pop-in lasts 0.75 s, so at 0.7 s it is still under way and the scale must not be full
    // yet.
    engine.RunSeconds(0.7f);
    EXPECT_NE(crate.localScale, Vector3::one());
    bool full = false;  // for a frame, before the idle loop squashes it
    // This window runs from 0.7 to 0.85 s and so holds the moment the pop-in ends. It looks at
    // every frame and remembers a hit, because a single look at the end could fall into the idle
    // squash.
    EachFrame(0.15f, [&] { full = full || crate.localScale == Vector3::one(); });
    EXPECT_TRUE(full) << "full size after three 0.25 s steps";

    // Extremes over 3 s of idling, started after the pop-in so that the flat first frames do not
    // count towards the lowest height scale.
    float maxX = 0, minY = 1, top = restY, wobble = 0;
    EachFrame(3, [&] {
        maxX = std::max(maxX, crate.localScale.x);
        minY = std::min(minY, crate.localScale.y);
        top = std::max(top, crate.position().y);
        float z = crate.eulerAngles().z;
        // Angles are read from 0 to 360, so a tilt to the other side appears as a large number:
        // 350 becomes -10 and counts as a wobble of 10.
        wobble = std::max(wobble, std::abs(z > 180 ? z - 360 : z));
    });
    EXPECT_NEAR(maxX, 1.2f, 0.01f);
    EXPECT_NEAR(minY, 0.7f, 0.01f);
    EXPECT_NEAR(top - restY, 1, 0.01f) << "the slot box hops one unit";
    EXPECT_NEAR(wobble, 15, 0.5f);

    // Waits for a hop for at most 600 frames, or 10 s. The check after the loop tells a crate
    // caught in the air from a loop that ran out.
    for (int i = 0; i < 600 && crate.position().y < restY + 0.6f; ++i)
        engine.RunFrames(1);
    ASSERT_GE(crate.position().y, restY + 0.6f) << "in mid-hop";
    // Called directly and not through Tap, so that it lands in this very frame of the hop. Scale
    // and tilt must be back at rest when the call returns, with no frame in between.
    box->BoxTapped();
    EXPECT_EQ(crate.localScale, Vector3::one());
    EXPECT_NEAR(crate.eulerAngles().z, 0, 1e-3f);
    EXPECT_TRUE(Get<GetProductPoint>("Station/Slot1")->isReady);
}

TEST_F(EconomyTest, AWorkerBoxFollowsItsStoredStatus) {
    struct Case {
        int stored;
        bool boxShown, workerActive;
        int storedAfterUnlock;  // after the upgrade is re-applied
    };
    // 7: a damaged value, reported and read as never unlocked.
    for (Case c : {Case{0, false, false, 1}, Case{1, true, false, 1}, Case{2, false, true, 2},
                   Case{7, false, false, 1}}) {
        // A fresh capture for each case, so the message about 7 cannot be mistaken for one about
        // another value.
        LogCapture log;
        engine.prefs().SetInt("workerBox0", c.stored);
        Load();
        engine.RunFrames(1);
        EXPECT_EQ(Shown("WorkerBox"), c.boxShown) << c.stored;
        EXPECT_EQ(Shown("Worker"), c.workerActive) << c.stored;
        EXPECT_EQ(log.Contains("workerBox0"), c.stored == 7) << c.stored;
        Get<UnlockWorkerBox>("WorkerBox")->SetUnlocked();
        // Only a worker already hired keeps the box away after the unlock.
        EXPECT_EQ(Shown("WorkerBox"), c.stored != 2) << c.stored;
        EXPECT_EQ(engine.prefs().GetInt("workerBox0"), c.storedAfterUnlock) << c.stored;
    }
}

TEST_F(EconomyTest, AWorkerBoxShownAgainOnLoadIsStillAndATapHiresTheWorker) {
    engine.prefs().SetInt("workerBox0", 1);
    Load();
    engine.RunFrames(1);
    Transform& crate = Find("WorkerBox/Crate")->transform();
    // Long enough for a pop-in and the start of the idle loop, had either been running.
    engine.RunSeconds(2);
    EXPECT_EQ(crate.localScale, Vector3::one()) << "no animation for a box from an earlier run";
    Haptics::recording()->Clear();
    // The tap moves the stored status from 1 to 2, which is what keeps the worker on the next
    // load.
    Tap(Find("WorkerBox")->transform().position());
    EXPECT_TRUE(Shown("Worker"));
    EXPECT_FALSE(Shown("WorkerBox"));
    EXPECT_EQ(engine.prefs().GetInt("workerBox0"), 2);
    EXPECT_EQ(Played("box"), 1);
    EXPECT_EQ(Haptics::recording()->count(HapticImpact::Light), 1);
}

TEST_F(EconomyTest, ANewWorkerBoxPopsInAndSquashesWiderThanASlotBox) {
    // Nothing is stored for the worker box, so it begins hidden and the unlock below is its first
    // appearance, the case that is animated.
    Load();
    engine.RunFrames(1);
    Transform& crate = Find("WorkerBox/Crate")->transform();
    const float restY = crate.position().y;
    Get<UnlockWorkerBox>("WorkerBox")->SetUnlocked();
    EXPECT_TRUE(Shown("WorkerBox"));
    EXPECT_EQ(engine.prefs().GetInt("workerBox0"), 1);
    EXPECT_LT(crate.localScale.y, 0.2f) << "flat when it appears";
    // Lets the pop-in finish first. Its flat start is below 0.2 and would otherwise become the
    // lowest height scale, where 0.7 is expected.
    engine.RunSeconds(0.85f);
    float maxX = 0, minY = 1, top = restY;
    EachFrame(3, [&] {
        maxX = std::max(maxX, crate.localScale.x);
        minY = std::min(minY, crate.localScale.y);
        top = std::max(top, crate.position().y);
    });
    EXPECT_NEAR(maxX, 1.3f, 0.01f);
    EXPECT_NEAR(minY, 0.7f, 0.01f);
    EXPECT_NEAR(top - restY, 0.5f, 0.01f) << "the worker box hops half a unit";
}

// --- World pop-in ---------------------------------------------------------------------------

TEST_F(EconomyTest, AppearScriptPopsFromFlatBackToItsOwnScale) {
    GameObject& table = engine.CreateObject("Table");
    table.transform().localScale = {2, 2, 2};
    // The object is switched off before the component is added, so the pop starts when it is
    // switched on below and not at the moment of adding. A scale of 2 lets the test tell the
    // object's own scale from the plain 1.
    table.SetActive(false);
    auto& appear = table.AddComponent<AppearScript>();
    table.SetActive(true);  // flattens, and the first tween step runs at once
    EXPECT_NEAR(table.transform().localScale.x, 2, 0.15f);
    EXPECT_LT(table.transform().localScale.y, 0.3f);
    std::vector<Vector3> scales;
    EachFrame(1, [&] { scales.push_back(table.transform().localScale); });
    // Tells whether a recorded frame came within about 0.00001 of the given scale, as the limit
    // applies to the squared distance. It reads the list by reference, so after the list is
    // cleared and refilled it judges the new run.
    auto passes = [&](Vector3 v) {
        for (Vector3 s : scales)
            if ((s - v).sqrMagnitude() < 1e-10f) return true;
        return false;
    };
    // The steps on the way are fixed scales, not multiples of the object's own: a table of scale 2
    // still passes through 0.9 and 1.2 before it returns to 2.
    EXPECT_TRUE(passes({0.9f, 1.2f, 0.9f}));
    EXPECT_TRUE(passes({1.1f, 0.9f, 1.1f}));
    EXPECT_EQ(scales.back(), (Vector3{2, 2, 2}));

    appear.withScaleControl = true;
    // Switching the component off and on starts the pop again, this time towards target_Scale and
    // not the object's earlier scale of 2.
    appear.SetEnabled(false);
    appear.SetEnabled(true);
    EXPECT_LT(table.transform().localScale.y, 0.3f);
    // Drops the frames of the first run, so that the checks below cannot be met by them.
    scales.clear();
    EachFrame(1, [&] { scales.push_back(table.transform().localScale); });
    EXPECT_TRUE(passes({1.05f, 1.05f, 1.05f}));
    EXPECT_EQ(scales.back(), Vector3::one()) << "ends exactly at target_Scale";
}

}  // namespace
}  // namespace isle
