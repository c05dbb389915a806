// The marketing directors: the shared family (keys in a fixed order, the touch hand, the store
// wipe and presets, the two tween patterns) and the beats of the twelve scenes, played through
// the same key script the headless and recorded runs use.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Managers/CustomerManager.h"
#include "Scripts/devtools/CreativeControl_2D_1.h"
#include "Scripts/devtools/CreativeControl_2D_2.h"
#include "Scripts/devtools/CreativeControl_2D_4.h"
#include "Scripts/devtools/CreativeShared.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/InputScript.h"
#include "platform/core/Scene.h"
#include "platform/render/Animation.h"
#include "platform/render/Camera.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace isle {
namespace {

namespace fs = std::filesystem;

[[maybe_unused]] std::string Errors(const LogCapture& log) {
    std::string out;
    for (const auto& line : log.lines())
        if (line.level == LogLevel::Error) out += line.text + "\n";
    return out;
}

// A marketing scene in an engine on an in-memory store, with `keys` scripted from the start.
struct Scripted {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    InputScript script;

    explicit Scripted(const std::string& scene, const std::string& keys = "",
                      const std::function<void(Engine&)>& before = {}) {
        std::string error;
        auto parsed = InputScript::Parse(keys, "", error);
        EXPECT_TRUE(parsed) << error;
        if (parsed) script = *parsed;
        if (before) before(*engine);
        EXPECT_TRUE(engine->scenes().LoadSceneNow(scene, &error)) << error;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            script.Feed(engine->input(), engine->time().time, engine->input().screenSize.y);
            engine->Step(1.0f / 60);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    template <class T>
    T* Find() {
        return engine->FindObjectOfType<T>(true);
    }
    GameObject* Object(const std::string& path) { return engine->scenes().active().FindPath(path); }
};

// ---- tween patterns -------------------------------------------------------------------------

// Runs one pattern on a probe object and records every value it shows.
class TweenProbe : public Component {
  public:
    std::vector<float> shown;
};

std::vector<float> Shown(const std::function<Routine(std::function<void(float)>)>& pattern,
                         int frames = 40) {
    Engine engine;
    engine.RunFrames(1);  // started inside a running game, where a frame has a length
    GameObject& object = engine.CreateObject("Probe");
    auto& probe = object.AddComponent<TweenProbe>();
    probe.StartCoroutine(
        pattern([&probe](float t) { probe.shown.push_back(creative::Mix(3, 7.3f, t)); }));
    engine.RunFrames(frames);
    return probe.shown;
}

TEST(MarketingTween, PatternAEndsOnTheEndValueExactly) {
    // 0.25 s at 1/60 s: the first value is already one step in, the last is exactly the end.
    std::vector<float> a =
        Shown([](auto apply) { return creative::PatternA(0.25f, std::move(apply)); });
    ASSERT_GE(a.size(), 2u);
    EXPECT_GT(a.front(), 3.0f);
    EXPECT_EQ(a.back(), 7.3f);
}

TEST(MarketingTween, PatternBShowsTheStartFirstAndFallsShortWithoutSnap) {
    std::vector<float> plain =
        Shown([](auto apply) { return creative::PatternB(0.25f, false, std::move(apply)); });
    std::vector<float> snapped =
        Shown([](auto apply) { return creative::PatternB(0.25f, true, std::move(apply)); });
    ASSERT_GE(plain.size(), 2u);
    EXPECT_EQ(plain.front(), 3.0f);
    EXPECT_LT(plain.back(), 7.3f);
    EXPECT_GT(plain.back(), 7.3f - (7.3f - 3) / 15 - 1e-4f);  // short by at most one step
    EXPECT_EQ(snapped.front(), 3.0f);
    EXPECT_EQ(snapped.back(), 7.3f);
    EXPECT_EQ(snapped.size(), plain.size() + 1);
}

// ---- keys -----------------------------------------------------------------------------------

TEST(MarketingKeys, SeveralKeysInOneFrameRunInTheFixedOrder) {
    // V1_2: key 1 buys the station, key 2 sends a customer to the first point, which needs a
    // product to order. Pressed in one frame, 1 runs first, so the customer comes.
    Scripted run("CreativeControl_V1_2", "2@0.5,1@0.5");
    run.Seconds(1);
    auto* board = run.Find<CustomerManager>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->customerList.size(), 1u);

    // 2 alone, before the station is bought, finds nothing to order.
    Scripted late("CreativeControl_V1_2", "2@0.5,1@0.7");
    late.Seconds(1);
    EXPECT_TRUE(late.Find<CustomerManager>()->customerList.empty());
}

TEST(MarketingKeys, OnlyMainRowDigitsAndLettersAreScriptable) {
    std::string error;
    EXPECT_EQ(InputScript::KeyOf("7"), KeyCode::Alpha7);
    EXPECT_EQ(InputScript::KeyOf("q"), KeyCode::Q);
    for (const char* bad : {"KP1", "Keypad1", "F1", "Space", "", "12"})
        EXPECT_EQ(InputScript::KeyOf(bad), KeyCode::None) << bad;
    for (const char* bad : {"1", "1@", "@2", "1@-1", "1@x", "KP1@2", "1@2,,2@3", "1@nan"}) {
        EXPECT_FALSE(InputScript::Parse(bad, "", error)) << bad;
        EXPECT_NE(error.find("--keys"), std::string::npos) << error;
    }
    for (const char* bad : {"1@2", "1,2", "1,2@x", "1,2@1+0", "1,2@1;3,4@1.05"})
        EXPECT_FALSE(InputScript::Parse("", bad, error)) << bad;
}

// ---- the touch hand -------------------------------------------------------------------------

TEST(MarketingHand, TheHandKeyFlipsItAndItFollowsThePointer) {
    Scripted run("CreativeControl_2D_1", "Q@0.2,Q@1.0");
    GameObject* hand = run.Object("GameManager/Canvas/CreativeHand");
    ASSERT_NE(hand, nullptr);
    EXPECT_FALSE(hand->activeSelf());  // the 2D_1 scene starts without it

    // Inactive: a press plays nothing and the hand stays where it is.
    const Vector3 before = hand->transform().position();
    run.engine->input().PointerDown({100, 100});
    run.Frames(1);
    run.engine->input().PointerUp({100, 100});
    run.Frames(1);
    EXPECT_EQ(hand->transform().position(), before);

    run.Seconds(0.3f);  // Q: on
    ASSERT_TRUE(hand->activeSelf());
    auto* clips = hand->GetComponent<Animation>();
    run.engine->input().SetPointerPosition({120, 300});
    run.Frames(1);
    EXPECT_NEAR(hand->transform().position().x, 120, 0.5f);
    EXPECT_NEAR(hand->transform().position().y, 300, 0.5f);
    run.engine->input().PointerDown({200, 400});
    run.Frames(1);
    EXPECT_TRUE(clips->IsPlaying("Ani_CreativeHand_Touch"));
    EXPECT_NEAR(hand->transform().position().x, 200, 0.5f);
    run.engine->input().PointerUp({200, 400});
    run.Frames(1);
    EXPECT_TRUE(clips->IsPlaying("Ani_CreativeHand_TouchFinish"));

    run.Seconds(0.8f);  // Q again: off
    EXPECT_FALSE(hand->activeSelf());
}

// ---- the store wipe and the presets ----------------------------------------------------------

const std::string kPlayerKey = "player_progress";

void SeedPlayer(Engine& engine) {
    engine.prefs().SetInt(kPlayerKey, 42);
}

TEST(MarketingPreset, TheWipeAndEachPresetLevelSlotsAndPoints) {
    struct Case {
        std::string scene;
        int level;
        bool wipes;
    };
    for (const Case& c :
         {Case{"CreativeControl_2D_1", 50, true}, Case{"CreativeControl_2D_2", 24, true},
          Case{"CreativeControl_2D_3", 50, true}, Case{"CreativeControl_2D_4", 24, true}}) {
        SCOPED_TRACE(c.scene);
        Scripted run(c.scene, "", SeedPlayer);
        run.Frames(2);
        EXPECT_FALSE(run.engine->prefs().HasKey(kPlayerKey));
        auto* station = run.engine->scenes().active().FindPath("Stations/Coconut");
        ASSERT_NE(station, nullptr);
        auto* pp = station->GetComponent<ProductionPoint>();
        EXPECT_TRUE(pp->isUnlocked);
        EXPECT_EQ(run.engine->prefs().GetInt(pp->productionUpgrade->lvKey, 0), c.level);
        auto* slot1 = run.Object("Stations/Coconut/Slot1")->GetComponent<GetProductPoint>();
        EXPECT_TRUE(slot1->isReady);
    }
    // 2D_1 hides its other slots.
    Scripted run("CreativeControl_2D_1");
    EXPECT_FALSE(run.Object("Stations/Coconut/Slot2")->activeSelf());
    EXPECT_FALSE(run.Object("Stations/Coconut/Slot3")->activeSelf());
}

std::unique_ptr<Scripted> FourHidden(const std::string& keys) {
    std::ifstream in(fs::path(ISLE_SOURCE_DIR) / "tests/fixtures/marketing/FourHiddenPoints.json");
    std::stringstream text;
    text << in.rdbuf();
    auto run = std::make_unique<Scripted>("GameScene", keys);  // any scene, replaced at once
    std::string error;
    EXPECT_TRUE(
        run->engine->scenes().LoadSceneFromText(text.str(), "FourHiddenPoints.json", &error))
        << error;
    return run;
}

TEST(MarketingPreset, TheFirstListedPointIsSkippedEvenWhenClosed) {
    auto run = FourHidden("");
    auto* director = run->Find<CreativeControl_2D_1>();
    ASSERT_NE(director, nullptr);
    ASSERT_EQ(director->unlockedCustomerPoints.size(), 2u);
    EXPECT_FALSE(director->unlockedCustomerPoints[0]->isUnlocked);
    EXPECT_TRUE(director->unlockedCustomerPoints[1]->isUnlocked);
}

TEST(MarketingBeat, WithFourHiddenPointsTheZoomStartsTwoSecondsAfterTheKeyAndLastsOne) {
    auto run = FourHidden("1@1.0");
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const float size = camera->orthographicSize;
    run->Seconds(2.9f);  // the key at 1.0, the zoom from 3.0
    EXPECT_EQ(camera->orthographicSize, size);
    run->Seconds(0.2f);
    EXPECT_GT(camera->orthographicSize, size);
    EXPECT_LT(camera->orthographicSize, size + 2);
    run->Seconds(0.75f);  // 3.85 s: not there yet
    EXPECT_LT(camera->orthographicSize, size + 2);
    run->Seconds(0.25f);  // crossing 4.0 s (and the frame the key was seen in) here
    EXPECT_EQ(camera->orthographicSize, size + 2);
}

// ---- single operations ----------------------------------------------------------------------

TEST(MarketingOps, AnEmptyDropListGivesNoCoconut) {
    Scripted run("CreativeControl_2D_4", "2@0.2");
    auto* director = run.Find<CreativeControl_2D_4>();
    EXPECT_EQ(director->GetAndRemoveRandomDroppedCoconut(), nullptr);
    run.Seconds(1);
    const size_t dropped = director->droppedCoconuts.size();
    ASSERT_GE(dropped, 1u);
    EXPECT_NE(director->GetAndRemoveRandomDroppedCoconut(), nullptr);
    EXPECT_EQ(director->droppedCoconuts.size(), dropped - 1);
}

TEST(MarketingOps, ChoiceButtonsTweenAndAClickResolvesTheChoice) {
    Scripted run("CreativeControl_2D_2", "1@0.1");
    run.Seconds(2);
    auto* director = run.Find<CreativeControl_2D_2>();
    GameObject* button = run.Object("GameManager/Canvas/FirstChoice/Choose");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(director->firstChoice->activeSelf());

    director->PointerEnter(*button);
    run.Seconds(0.3f);
    EXPECT_FLOAT_EQ(button->transform().localScale.x, 1.1f);
    director->PointerExit(*button);
    run.Seconds(0.3f);
    EXPECT_FLOAT_EQ(button->transform().localScale.x, 1.0f);

    // The press tween runs on real time: it goes on while the game is paused.
    run.engine->time().timeScale = 0;
    director->PointerClick(*button);
    run.Seconds(0.5f);
    EXPECT_FLOAT_EQ(button->transform().localScale.x, 1.0f);
    EXPECT_FALSE(director->firstChoice->activeSelf());
    EXPECT_TRUE(director->firstWorker->activeSelf());

    // Once both are shown, a click only plays the tween.
    director->sashimi->SetActive(true);
    director->PointerClick(*button);
    run.Seconds(0.5f);
    EXPECT_FALSE(director->secondChoice->activeSelf());
}

TEST(MarketingOps, StagedCustomersOnlyTheFirstGetsTheBigOrderAndItIsServed) {
    Scripted run("CreativeControl_V1_1", "2@0.1");
    run.Seconds(40);
    auto* board = run.Find<CustomerManager>();
    CustomerControl* first = nullptr;
    for (auto& task : board->tasks)
        if (task->Tasktype == TaskType::Order) {
            if (!first) first = task->Customer.get();
            EXPECT_EQ(task->Customer.get(), first);  // every delivery task is the first's
        }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->productAmount, 99);
    EXPECT_TRUE(first->customerPoint);
    // The other staged customers have no point: the worker drops their order-taking tasks
    // instead of standing by them for good, and brings the first customer its items.
    EXPECT_LT(first->remainingAmount, 99);
    EXPECT_GT(first->remainingAmount, 80);
}

}  // namespace
}  // namespace isle
