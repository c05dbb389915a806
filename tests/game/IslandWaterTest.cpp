// The water life and the debug panel of the islands the game ships: every island has a pickup
// that crosses the screen where a tap reaches it, a bottle whose letter opens, and a debug
// panel that stays out of sight unless a developer asks for it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scripts/devtools/DebugControl.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/presentation/BottleLetter.h"
#include "Scripts/presentation/FloatingObject.h"
#include "platform/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace isle {
namespace {

class IslandWaterTest : public ::testing::TestWithParam<std::string> {
  protected:
    void TearDown() override { DebugControl::showPanel = false; }

    void Open() {
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadBuildList(&error)) << error;
        ASSERT_TRUE(engine.scenes().LoadSceneNow(GetParam(), &error)) << error;
        engine.RunFrames(2);
        pickup = engine.FindObjectOfType<FloatingObject>();
        bottle = engine.FindObjectOfType<BottleLetter>();
        debug = engine.FindObjectOfType<DebugControl>(true);
        ASSERT_TRUE(pickup && bottle && debug);
    }

    // Where a tap on `collider` goes, checked to be on screen, clear of the interface and
    // reaching that collider first.
    void ExpectTappable(const BoxCollider& collider) {
        SCOPED_TRACE(collider.gameObject().name);
        Vector3 s = Camera::main()->WorldToScreenPoint(collider.bounds().center);
        EXPECT_TRUE(s.x > 20 && s.x < 520 && s.y > 20 && s.y < 940) << s.x << ", " << s.y;
        EXPECT_TRUE(engine.ui().RaycastAll({s.x, s.y}).empty()) << "covered";
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Camera::main()->ScreenPointToRay(s), hit));
        EXPECT_EQ(hit.collider.get(), &collider) << "hit " << hit.gameObject()->name;
    }

    Engine engine;
    FloatingObject* pickup = nullptr;
    BottleLetter* bottle = nullptr;
    DebugControl* debug = nullptr;
};

TEST_P(IslandWaterTest, ThePickupCrossesTheScreenWhereATapReachesIt) {
    Open();
    EXPECT_GE(pickup->floatingObjs.size(), 2u);
    ASSERT_FALSE(pickup->startPosLefts.empty());
    ASSERT_FALSE(pickup->startPosRights.empty());
    EXPECT_GT(pickup->coinsReward, 1);
    // Halfway across, every entry's line passes the middle of the view.
    pickup->SetAppear();
    for (const auto& entry : pickup->startPosLefts) {
        pickup->transform().SetPosition(entry->transform().position() + Vector3{10, 0, 0});
        ExpectTappable(*pickup->tapDetectCollider);
    }
    const int64_t before = pickup->moneyManager->currentCoin;
    Vector3 s = Camera::main()->WorldToScreenPoint(pickup->tapDetectCollider->bounds().center);
    engine.input().PointerDown({s.x, s.y});
    engine.RunFrames(1);
    engine.input().PointerUp({s.x, s.y});
    EXPECT_EQ(pickup->moneyManager->currentCoin, before + pickup->coinsReward);
}

TEST_P(IslandWaterTest, TheBottleBobsInViewAndItsLetterOpens) {
    Open();
    ExpectTappable(*bottle->tapDetectCollider);
    EXPECT_GE(bottle->msgContents.size(), 3u);
    Vector3 s = Camera::main()->WorldToScreenPoint(bottle->tapDetectCollider->bounds().center);
    engine.input().PointerDown({s.x, s.y});
    engine.RunFrames(1);
    engine.input().PointerUp({s.x, s.y});
    engine.RunSeconds(8);
    EXPECT_TRUE(bottle->msgUI->activeInHierarchy());
    EXPECT_EQ(bottle->bottleMsgText->PlainText(), bottle->fullText);
}

TEST_P(IslandWaterTest, TheDebugPanelShowsOnlyForDevelopers) {
    Open();
    EXPECT_FALSE(debug->enabled());
    EXPECT_FALSE(debug->panel->activeInHierarchy());
    EXPECT_EQ(debug->gameObject().GetComponent<MoneyManager>() != nullptr, true)
        << "beside the wallet";

    DebugControl::SetPanelShown(true);
    engine.RunFrames(2);
    EXPECT_TRUE(debug->panel->activeInHierarchy());
    EXPECT_EQ(debug->lvText->text, std::to_string(engine.scenes().active().buildIndex + 1));
    EXPECT_EQ(debug->speedText->text, "1");
}

INSTANTIATE_TEST_SUITE_P(Islands, IslandWaterTest,
                         ::testing::Values("GameScene", "MarketScene", "ReefIsland",
                                           "LagoonIsland"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace isle
