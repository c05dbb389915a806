// Every marketing scene plays every one of its beats through the key script, as a headless or
// recorded run does, without an error line; then each beat's promise is checked on the scene
// (a point opened, a slot ready, a box shown, the camera moved, a worker at its mark).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Managers/CustomerManager.h"
#include "Scripts/devtools/CreativeControl_2D_1.h"
#include "Scripts/devtools/CreativeControl_2D_2.h"
#include "Scripts/devtools/CreativeControl_2D_3.h"
#include "Scripts/devtools/CreativeControl_2D_4.h"
#include "Scripts/devtools/CreativeControl_T2_1.h"
#include "Scripts/devtools/CreativeControl_T2_5.h"
#include "Scripts/devtools/CreativeControl_V1_1.h"
#include "Scripts/devtools/CreativeControl_V1_2.h"
#include "Scripts/devtools/CreativeControl_V1_3.h"
#include "Scripts/devtools/CreativeControl_V1_5.h"
#include "Scripts/devtools/CreativeShared.h"
#include "Scripts/devtools/Creative_Control_V2_4.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/presentation/FloatingControl.h"
#include "Scripts/presentation/UIPopUpEffect.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/OrderBubble.h"
#include "Scripts/simulation/PlayerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "Scripts/simulation/ProgressCircle.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/InputScript.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Animation.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace isle {
namespace {

// What the scene looked like before the keys, for checks that compare.
struct Before {
    // A row's before hook fills only the fields it needs and the rest stay at their defaults, so a
    // check may compare only with fields its own row has set.
    Vector3 camera;
    float size = 0;
    int64_t coins = 0;
    Vector3 mark;  // a scene-specific position
};

// The caller names the director class, so a row has to ask for the one its own scene holds. The
// result is a reference into the live scene and lasts no longer than that row's engine.
template <class T>
T& Director(Engine& engine) {
    T* d = engine.FindObjectOfType<T>(true);
    EXPECT_NE(d, nullptr);
    return *d;
}

// A null box counts as not shown. Both halves matter: a box can be active yet still locked, or
// unlocked yet hidden by an inactive parent, and either case gives false.
bool Shown(const UnlockWorkerBox* box) {
    return box && box->gameObject().activeInHierarchy() && box->gPPStatus == GPPStatus::Unlocked;
}

// The unlock flag alone is not enough, because a flagged point under an inactive parent is still
// closed to the scene. A null point is simply not open.
bool Open(const CustomerPoint* point) {
    return point && point->isUnlocked && point->gameObject().activeInHierarchy();
}

// Reads the running total, so rows compare it with a snapshot taken before the keys and do not
// depend on how many coins a fresh island starts with.
int64_t Coins(Engine& engine) {
    return engine.FindObjectOfType<MoneyManager>(true)->currentCoin;
}

// One row of the table. The keys string lists key@second pairs, and seconds is the length of the
// whole run, settling frames included, so it must leave time after the last key for its effect to
// finish.
struct SceneBeats {
    std::string scene;
    std::string keys;
    float seconds;
    // Runs once, after the settling frames and before the first key is fed. A row with nothing to
    // compare passes nullptr and the runner skips it.
    std::function<void(Engine&, Before&)> before;  // optional
    std::function<void(Engine&, const Before&)> check;
};

// Shared hook for rows that compare the camera. It leaves coins and mark alone, so another hook
// can call it first and then add its own values.
void Camera0(Engine&, Before& b) {
    b.camera = Camera::main()->transform().position();
    b.size = Camera::main()->orthographicSize;
}

// Built on the first call and then shared. The lambdas capture nothing and receive the engine as
// an argument, so no state passes from one scene's row to the next.
const std::vector<SceneBeats>& Table() {
    static const std::vector<SceneBeats> table = {
        {"CreativeControl_2D_1", "1@0.5,2@1,3@1.5,Q@2", 6, Camera0,
         [](Engine& e, const Before& b) {
             auto& d = Director<CreativeControl_2D_1>(e);
             for (auto& p : d.hiddenCustomerPoints)
                 EXPECT_TRUE(Open(p.get()));
             for (auto& s : d.HiddenGPP)
                 EXPECT_TRUE(s->isUnlocked && s->gameObject().activeSelf());
             EXPECT_TRUE(Shown(d.unlockWorkerBox1.get()) && Shown(d.unlockWorkerBox2.get()) &&
                         Shown(d.unlockWorkerBox3.get()));
             // An exact compare, so the zoom must have landed by the end of the run. The last key
             // comes at 2 s and the run lasts 6 s, which leaves 4 s for it.
             EXPECT_EQ(d.mainCamera->orthographicSize, b.size + 2);
             EXPECT_TRUE(d.creativeHand->activeSelf());
         }},
        {"CreativeControl_2D_2", "1@0.5,2@1,3@3,4@4.5,Q@5", 6.5f,
         [](Engine& e, Before& b) {
             // Taken in local space and before any key, while the choice still sits where the
             // scene laid it out. The check must read localPosition too, or the two would not be
             // comparable.
             b.mark = Director<CreativeControl_2D_2>(e).firstChoice->transform().localPosition;
         },
         [](Engine& e, const Before& b) {
             auto& d = Director<CreativeControl_2D_2>(e);
             EXPECT_TRUE(d.firstChoice->activeSelf() && d.secondChoice->activeSelf());
             // Slid in from below, without snap: within a frame's step of where it was laid out.
             const float y = d.firstChoice->transform().localPosition.y;
             EXPECT_LE(y, b.mark.y);
             // The tolerance is one thirtieth of the distance from y = -600 to the laid-out place.
             // With a mark of 300 the distance is 900 and the step 30, so y must lie above 269.999
             // and, by the line before, not above 300. The extra 0.001 absorbs float rounding.
             EXPECT_GT(y, b.mark.y - (b.mark.y + 600) / 30 - 1e-3f);
             EXPECT_TRUE(d.firstHiddenGPP->isReady && d.firstHiddenGPP->gameObject().activeSelf());
             EXPECT_TRUE(d.secondHiddenGPP->isReady && d.secondHiddenGPP->isUnlocked);
             EXPECT_TRUE(Shown(d.unlockWorkerBox1.get()) && Shown(d.unlockWorkerBox2.get()));
             EXPECT_EQ(d.playerAnimator->speed, 2);
             // One Q leaves the hand hidden here, while the 2D_1 row expects it visible after one
             // Q, so the expected state has to be settled scene by scene.
             EXPECT_FALSE(d.creativeHand->activeSelf());
         }},
        {"CreativeControl_2D_3", "1@0.5,2@1,3@4,4@5,Q@5.5", 9,
         [](Engine& e, Before& b) {
             Camera0(e, b);
             b.mark = Director<CreativeControl_2D_3>(e).Tsunami->transform().position();
         },
         [](Engine& e, const Before& b) {
             auto& d = Director<CreativeControl_2D_3>(e);
             const float z = d.Tsunami->transform().position().z;
             // With a starting z of 10, the wave must end between 7 and 8. It keeps drifting after
             // the roll, so a longer run could carry it past the lower bound.
             EXPECT_LT(z, b.mark.z - 2);  // rolled in, then drifting on
             EXPECT_GT(z, b.mark.z - 3);
             // The camera has to arrive at this exact z while x keeps its starting value, so a
             // move that also slid sideways would fail. Its y is not compared.
             EXPECT_EQ(d.mainCamera->transform().position().z, -19);
             EXPECT_EQ(d.mainCamera->transform().position().x, b.camera.x);
             for (auto& p : d.unlockedCustomerPoints)
                 EXPECT_TRUE(Open(p.get())) << p->gameObject().name << " " << p->isUnlocked;
             EXPECT_FALSE(e.FindObjectOfType<CustomerManager>()->customerList.empty());
             // The new workers come with the boxes (a tap hires them); key 4 settles them.
             EXPECT_TRUE(Shown(d.unlockWorkerBox1.get()) && Shown(d.unlockWorkerBox2.get()));
             for (auto& w : d.newPlayerControls)
                 EXPECT_EQ(w->playerStatus, PlayerStatus::Idle);
         }},
        {"CreativeControl_2D_4", "1@0.5,2@1,3@2,4@4,5@4.5,6@5", 6, nullptr,
         [](Engine& e, const Before&) {
             auto& d = Director<CreativeControl_2D_4>(e);
             EXPECT_FALSE(d.progressCircle->gameObject().activeSelf());
             EXPECT_FALSE(d.droppedCoconuts.empty());
             EXPECT_EQ(d.PP->getProductTime, 1);
             Camera* cam = Camera::main();
             // Compared with the director's own target fields, not with fixed numbers, so new
             // targets set in the scene need no change here as long as the move still ends within
             // the run.
             EXPECT_EQ(cam->transform().position(), d.targetCameraPosition);
             EXPECT_EQ(cam->orthographicSize, d.targetCameraZoom);
             EXPECT_TRUE(Shown(d.firstUnlock.get()) && Shown(d.secondUnlockHelper.get()));
             EXPECT_TRUE(d.firstHiddenGPP->isReady && d.firstHiddenGPP->gameObject().activeSelf());
             for (auto& box : d.secondSetUnlocks)
                 EXPECT_TRUE(Shown(box.get()));
             for (auto& p : d.hiddenCustomerPoints)
                 EXPECT_TRUE(Open(p.get()));
         }},
        {"CreativeControl_T2_1", "1@0.5,2@1,3@1.5,Z@2,A@2.5", 3,
         [](Engine& e, Before& b) {
             Camera0(e, b);
             b.coins = Coins(e);
         },
         [](Engine& e, const Before& b) {
             auto& d = Director<CreativeControl_T2_1>(e);
             EXPECT_LT(d.mainCamera->orthographicSize, b.size);  // zoomed in, towards 6.7
             EXPECT_GT(d.mainCamera->orthographicSize, 6.7f);    // and short of it
             EXPECT_TRUE(Shown(d.unlockWorkerBox1.get()) && Shown(d.unlockWorkerBox2.get()) &&
                         Shown(d.unlockWorkerBox3.get()));
             // An exact difference, so anything else that changed the coins during the run would
             // fail the row as well.
             EXPECT_EQ(Coins(e), b.coins + 100);
             EXPECT_FALSE(d.creativeHand->activeSelf());
         }},
        {"CreativeControl_T2_5", "1@0.5,2@3,2@3.5,Z@4,A@4.5", 5,
         [](Engine& e, Before& b) {
             b.mark = Director<CreativeControl_T2_5>(e).Ship->transform().position();
             b.coins = Coins(e);
         },
         [](Engine& e, const Before& b) {
             auto& d = Director<CreativeControl_T2_5>(e);
             EXPECT_TRUE(d.Ship->GetComponent<FloatingControl>()->enabled());
             EXPECT_NEAR(d.Ship->transform().position().x, b.mark.x, 0.01f);  // bobbing there
             EXPECT_TRUE(Shown(d.unlockWorkerBox1.get()) && Shown(d.unlockWorkerBox2.get()));
             // Key 2 is sent twice in this row and two boxes are open, so the third must still be
             // locked. A beat that opened all three at once would be caught here.
             EXPECT_EQ(d.unlockWorkerBox3->gPPStatus, GPPStatus::Not_Unlocked);
             EXPECT_FALSE(e.FindObjectOfType<CustomerManager>()->customerList.empty());
             EXPECT_EQ(Coins(e), b.coins + 100);
         }},
        {"CreativeControl_V1_1", "1@0.5,2@1,3@1.5,4@2", 24,
         [](Engine& e, Before& b) {
             auto& d = Director<CreativeControl_V1_1>(e);
             // The figure is looked up from the animator the same way here and in the check, so
             // both positions come from the same transform.
             b.mark = creative::FigureOf(*d.workerAnimator).position();
         },
         [](Engine& e, const Before& b) {
             auto& d = Director<CreativeControl_V1_1>(e);
             EXPECT_TRUE(d.PriceMenu->activeSelf());
             EXPECT_EQ(d.AddedCustomers.size(), 12u);
             EXPECT_EQ(d.AddedCustomers.front()->productAmount, 99);
             EXPECT_TRUE(d.AddedCustomers.front()->customerPoint);
             EXPECT_NE(d.barAni->state("Ani_BarFill"), nullptr);
             // The speed-floor show: 4 units to the right, back where it was along z, floor down.
             const Vector3 at = creative::FigureOf(*d.workerAnimator).position();
             // A figure that started at x = 1 must end at exactly 5. Along z it goes out and comes
             // back, so a small rounding difference is allowed there. The run lasts 24 s, 22 of
             // them after the last key, to let the show play out.
             EXPECT_EQ(at.x, b.mark.x + 4);
             EXPECT_NEAR(at.z, b.mark.z, 1e-4f);
             EXPECT_EQ(d.SpeedFloorRender->size.y, 0);
         }},
        {"CreativeControl_V1_2", "1@0.5,2@1,3@1.5,4@2,5@2.5,6@3,7@3.5,8@4,9@4.5", 5, nullptr,
         [](Engine& e, const Before&) {
             auto& d = Director<CreativeControl_V1_2>(e);
             EXPECT_TRUE(d.PP->isUnlocked);
             EXPECT_TRUE(d.firstCustomerPoint->activeSelf());
             // The counter ends one past index 2, the last point checked as open below.
             EXPECT_EQ(d.currentCP, 3);
             auto& points = d.customerManager->customerPoints;
             EXPECT_TRUE(Open(points[1].get()) && Open(points[2].get()));
             EXPECT_TRUE(d.worker1->activeSelf() && d.worker2->activeSelf());
             for (auto* slot : {d.gpp_1.get(), d.gpp_2.get(), d.gpp_3.get()})
                 EXPECT_TRUE(slot->isUnlocked);
             // A lower bound only, since the check does not depend on the exact number of
             // customers at the last frame.
             EXPECT_GE(d.customerManager->customerList.size(), 3u);
         }},
        {"CreativeControl_V1_3", "1@1,2@2,3@2.5,4@3,Q@4,A@4.5", 5, nullptr,
         [](Engine& e, const Before&) {
             auto& d = Director<CreativeControl_V1_3>(e);
             // A failed ASSERT inside a lambda leaves only the lambda. It guards the front() call
             // on this list further down, and the runner still goes on to the log check and the
             // next row.
             ASSERT_EQ(d.allCustomers.size(), 1u);
             CustomerControl* first = d.customerManager->customerList.front().get();
             EXPECT_EQ(first->productAmount, 99);
             EXPECT_EQ(first->customerPoint->orderBubble->orderText->text, "99");
             EXPECT_EQ(d.playerAgent->speed, 5);
             EXPECT_EQ(d.playerAgent->acceleration, 80);
             EXPECT_TRUE(d.worker->activeSelf());
             for (auto* button : {d.firstButtonImage.get(), d.secondButtonImage.get()}) {
                 EXPECT_EQ(button->sprite, "btn_green_base");
                 EXPECT_TRUE(button->GetComponent<UIPopUpEffect>()->enabled());
             }
             EXPECT_EQ(d.firstPrice->color.r, 0);
             // Everyone leaves: the first customer walks off, the workers stop.
             EXPECT_TRUE(d.allCustomers.front()->enabled());
             // The agent's speed still reads 5 at this point, so the stop shows in updatePosition
             // being off and not in a zero speed.
             EXPECT_FALSE(d.playerAgent->updatePosition);
             EXPECT_FALSE(d.worker->GetComponent<PlayerControl>()->enabled());
             EXPECT_TRUE(d.creativeHand->activeSelf());
         }},
        {"CreativeControl_V1_4", "1@0.5,Z@1,X@1.5", 2,
         [](Engine& e, Before& b) { b.coins = Coins(e); },
         [](Engine& e, const Before& b) { EXPECT_EQ(Coins(e), b.coins + 5600); }},
        {"CreativeControl_V1_5", "Q@0.3,1@0.5,2@8,3@9", 12, Camera0,
         [](Engine& e, const Before& b) {
             auto& d = Director<CreativeControl_V1_5>(e);
             EXPECT_EQ(Camera::main()->transform().position(), b.camera);  // pulled back, returned
             // The director keeps its own copy of the start position. It must equal the one taken
             // before the keys, or the camera would return to the wrong place.
             EXPECT_EQ(d.originalPosition, b.camera);
             EXPECT_TRUE(d.newWorker->activeSelf());
             EXPECT_FALSE(d.workerUnlockObj->activeSelf());
             for (auto& pier : d.Piers)
                 EXPECT_TRUE(pier->activeSelf());
             EXPECT_GT(Camera::main()->orthographicSize, b.size);  // zooming out
             // Strictly more than numOfCustomer, so a list that stops at exactly that number
             // fails. The cast keeps both sides of the compare unsigned.
             EXPECT_GT(d.AddedCustomers.size(), static_cast<size_t>(d.numOfCustomer));
             EXPECT_TRUE(d.creativeHand->activeSelf());
         }},
        {"Creative_Control_V2_4", "Q@0.3,1@0.5,2@2,3@2.5,4@3,5@3.5,6@4", 9, Camera0,
         [](Engine& e, const Before& b) {
             auto& d = Director<Creative_Control_V2_4>(e);
             const float size = d.mainCamera->orthographicSize;  // zoomed in, short of 8.8
             EXPECT_LT(size, b.size);
             EXPECT_GT(size, 8.8f);
             // At most one eightieth of the zoom may remain. From a starting size of 16.8 the gap
             // to 8.8 is 8, so the size must be under 8.9 and, by the line before, still above
             // 8.8.
             EXPECT_LT(size, 8.8f + (b.size - 8.8f) / 80);
             EXPECT_FALSE(d.customerManager->customerList.empty());
             EXPECT_FALSE(d.PiersUnlockObj->activeSelf());
             EXPECT_TRUE(d.newWorker->activeSelf() && !d.workerUnlockObj->activeSelf());
             for (auto& slot : d.getProductPoints)
                 EXPECT_TRUE(slot->isUnlocked);
             EXPECT_TRUE(d.newLand->activeSelf() && !d.newLandUnlockObj->activeSelf());
             EXPECT_FALSE(d.playerControl->enabled());
             // The player must stand exactly on point2 with its control switched off, so the move
             // there has to be over before the run ends.
             EXPECT_EQ(d.playerControl->transform().position(), d.point2->transform().position());
             EXPECT_TRUE(d.creativeHand->activeSelf());
         }},
    };
    return table;
}

// Joins the text of the error lines and ignores other levels. An empty result means no errors, and
// comparing the text instead of a count makes a failure print the lines themselves.
std::string Errors(const LogCapture& log) {
    std::string out;
    for (const auto& line : log.lines())
        if (line.level == LogLevel::Error) out += line.text + "\n";
    return out;
}

TEST(MarketingScenes, EveryBeatOfEverySceneKeepsItsPromise) {
    for (const SceneBeats& c : Table()) {
        SCOPED_TRACE(c.scene + " with " + c.keys);
        // Declared before the engine so that it already listens while the engine is built and the
        // scene loads.
        LogCapture log;
        Engine engine;
        std::string error;
        auto script = InputScript::Parse(c.keys, "", error);
        // An ASSERT here ends the whole test, so a bad key string or a scene that does not load
        // stops the later rows too. A failed EXPECT in a check lets them run.
        ASSERT_TRUE(script) << error;
        ASSERT_TRUE(engine.scenes().LoadSceneNow(c.scene, &error)) << error;
        // The first frames (the fresh island's grant, first-frame presets), then the keys.
        constexpr int kSettle = 12;
        // Twelve frames at 60 per second are 0.2 s. The earliest key in the table is due at 0.3 s,
        // so none falls into this stretch, where the script is not fed.
        for (int i = 0; i < kSettle; ++i)
            engine.Step(1.0f / 60);
        Before before;
        if (c.before) c.before(engine, before);
        // Counted from the scene load: 6.5 s gives 390 frames, of which the first 12 are already
        // spent and 378 feed keys.
        const int frames = static_cast<int>(c.seconds * 60);
        for (int i = kSettle; i < frames; ++i) {
            // Fed before the step, so a key that is due is in the input when that frame's update
            // reads it.
            script->Feed(engine.input(), engine.time().time, engine.input().screenSize.y);
            engine.Step(1.0f / 60);
        }
        c.check(engine, before);
        // Checked for every row, and covers loading, settling and all the beats, since the capture
        // has been open from the start.
        EXPECT_EQ(Errors(log), "");
    }
}

}  // namespace
}  // namespace isle
