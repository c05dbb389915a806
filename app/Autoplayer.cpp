/*
 * Plays the game with a simulated pointer, one gesture at a time. BeforeFrame regathers component
 * references after a scene change, then either carries the gesture under way to its release or,
 * once the pause has run out, asks the steps in order for the next one. A step reads the state of
 * menus, panels and colliders, picks a screen point and starts a gesture through Tap, Hold or
 * TapOrBringIntoView, which set the phase that later frames finish. The spending rules share one
 * aim: coins spent on levels must not put off the next station or boost.
 */
#include "app/Autoplayer.h"

#include <algorithm>
#include <cmath>

#include "Scripts/economy/CameraControl.h"
#include "Scripts/economy/MainUpgradeContent.h"
#include "Scripts/economy/MainUpgradePanel.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/NextLevelPanel.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/UnlockBoxControl.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/presentation/FloatingObject.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace isle {

namespace {

// Counted from the press, which sets the count to 0: a press made in frame 100 is released in
// frame 102.
constexpr int kTapFrames = 2;        // a tap holds the pointer down this long
// No step runs while a button is held, so this limit gives pickups and panels a turn even when
// levels stay affordable.
constexpr int kMaxHoldFrames = 600;  // a held purchase button is let go after 10 s
constexpr int kCooldownFrames = 12;  // a short pause between decisions, as a person makes
constexpr int kDragFrames = 24;      // a drag moves the pointer over this many frames
// Longer than the usual pause because the next decision projects colliders through the camera:
// taken in mid-glide, the point would be out of date when pressed.
constexpr int kSettleFrames = 45;    // after a drag the camera glides to rest

// Where world taps land clear of the top bar, the boost button and the bottom menus, as
// shares of the screen (y from the bottom).
constexpr float kSafeLeft = 0.06f, kSafeRight = 0.94f, kSafeBottom = 0.36f, kSafeTop = 0.84f;

// Opposite corners average to the middle: (100, 40) and (300, 120) give (200, 80). A null or
// inactive object, or one without a RectTransform, gives nothing, so a step can pass in a failed
// lookup and treat the result as "cannot be tapped".
std::optional<Vector2> Centre(const GameObject* object) {
    if (!object || !object->activeInHierarchy()) return std::nullopt;
    auto* rect = object->GetComponent<RectTransform>();
    if (!rect) return std::nullopt;
    auto c = rect->screenCorners();
    return Vector2{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

template <class T>
std::optional<Vector2> Centre(const Ref<T>& ref) {
    const T* c = ref.get();
    return c ? Centre(&c->gameObject()) : std::nullopt;
}

// The button under `root` that calls `method` when clicked.
const GameObject* ButtonCalling(const GameObject& root, const char* method) {
    // Searching by the bound method keeps this working when a button is moved or renamed in the
    // scene, but not when the method is renamed. The first match wins.
    for (Button* b : root.GetComponentsInChildren<Button>())
        for (const ButtonBinding& bind : b->onClick)
            if (bind.method == method) return &b->gameObject();
    return nullptr;
}

bool Active(const Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

template <class T>
std::vector<Ref<T>> Gather(Engine& engine) {
    // The lists last until the next scene change, and a component may be gone before then, so they
    // hold Refs and their users check for null.
    std::vector<Ref<T>> out;
    for (T* c : engine.FindObjectsOfType<T>(true))
        out.emplace_back(c);
    return out;
}

}  // namespace

Autoplayer::~Autoplayer() {
    // The handler captures `this`, so it must not outlive this object. No engine is set if no
    // frame ever ran; otherwise the engine has to outlive the autoplayer.
    if (engine_) engine_->scenes().sceneActivated.Unsubscribe(sceneSubscription_);
}

const std::vector<Autoplayer::Step>& Autoplayer::Steps() {
    // The order is the priority. Tutorials come first because they pause the game, pickups next
    // because they drift away, and open panels before the world they may cover. Closing a menu
    // comes last, when nothing else could be done.
    static const std::vector<Step> steps = {
        &Autoplayer::FollowTutorial,        &Autoplayer::TapPickup,
        &Autoplayer::UseNextIslandPanel,    &Autoplayer::UseUpgradePanel,
        &Autoplayer::OpenNextIsland,        &Autoplayer::TapBox,
        &Autoplayer::UseOpenMenu,           &Autoplayer::OpenUpgradePanel,
        &Autoplayer::OpenAffordableStation, &Autoplayer::CloseSpentMenu,
    };
    return steps;
}

void Autoplayer::Refresh() {
    stale_ = false;
    Engine& e = *engine_;
    unlockMenus_.clear();
    stationMenus_.clear();
    for (ProductionUpgrade* m : e.FindObjectsOfType<ProductionUpgrade>(true))
        (m->isUnlockMenu ? unlockMenus_ : stationMenus_).emplace_back(m);
    // NextStationPrice takes the first enabled entry as the cheapest, so it depends on this order.
    // Equal prices keep the order in which they were found.
    std::stable_sort(unlockMenus_.begin(), unlockMenus_.end(),
                     [](const auto& a, const auto& b) { return a->unlockCost < b->unlockCost; });
    boxes_ = Gather<UnlockBoxControl>(e);
    workerBoxes_ = Gather<UnlockWorkerBox>(e);
    auto panels = e.FindObjectsOfType<MainUpgradePanel>(true);
    upgrades_ = panels.empty() ? nullptr : panels.front();
    rows_ = Gather<MainUpgradeContent>(e);
    auto next = e.FindObjectsOfType<NextLevelPanel>(true);
    next_ = next.empty() ? nullptr : next.front();
    auto cams = e.FindObjectsOfType<CameraControl>(true);
    camera_ = cams.empty() ? nullptr : cams.front();
    pickups_ = Gather<FloatingObject>(e);
}

int64_t Autoplayer::Balance() const {
    // Any menu that knows the money manager will do, so the first one found answers. With none the
    // balance reads 0, and WorthSpending then refuses what only spare coins would allow.
    for (const auto& m : stationMenus_)
        if (m && m->moneyManager) return m->moneyManager->currentCoin;
    for (const auto& m : unlockMenus_)
        if (m && m->moneyManager) return m->moneyManager->currentCoin;
    return 0;
}

// What the player saves up for rather than spend everything on levels, as a person would:
// the cheapest station still to buy or boost still for sale; -1 if nothing.
int64_t Autoplayer::NextStationPrice() const {
    // With unlock menus at 500 (disabled), 2000 and 9000, the loop stops at 2000; a boost at 1500
    // then lowers the goal to 1500. The boost is left out once either panel reports everything
    // upgraded.
    int64_t goal = -1;
    for (const auto& m : unlockMenus_)
        if (m && m->enabled()) {
            goal = m->unlockCost;
            break;
        }
    MainUpgradePanel* p = upgrades_.get();
    NextLevelPanel* n = next_.get();
    if (p && !p->isAllUpgraded && !(n && n->isAllUpgraded) &&
        (goal < 0 || p->currentLowestCost < goal))
        goal = p->currentLowestCost;
    return goal;
}

bool Autoplayer::WorthSpending(int64_t cost) const {
    int64_t goal = NextStationPrice();
    // Four ways to pass: nothing to save for, a cost at or above the goal, a cost of at most a
    // tenth of it, or enough coins to pay and still hold the goal. With a goal of 1000, a level at
    // 100 passes at once, while one at 300 waits for a balance of 1300.
    return goal < 0 || cost >= goal || cost * 10 <= goal || Balance() - cost >= goal;
}

bool Autoplayer::WorthBuying(const ProductionUpgrade& menu) const {
    if (!menu.isUpgradeAvailable) return false;
    // Stations skip the saving rule because they are what is being saved for. The hold in
    // BeforeFrame asks this again in each frame, so a rising level price ends the hold as soon as
    // it eats into the savings.
    return menu.isUnlockMenu || WorthSpending(menu.upgradeCost);
}

std::optional<Vector2> Autoplayer::OnScreen(const BoxCollider* collider) const {
    Camera* cam = Camera::main();
    if (!collider || !cam || !collider->isActiveAndEnabled()) return std::nullopt;
    Vector3 s = cam->WorldToScreenPoint(collider->transform().TransformPoint(collider->center));
    Vector2 size = engine_->input().screenSize;
    // A point behind the camera (z of 0 or less) can still project to plausible x and y, so depth
    // is tested too. On a 1000 by 2000 screen the accepted area is x 60 to 940 and y 720 to 1680.
    if (s.z <= 0 || s.x < size.x * kSafeLeft || s.x > size.x * kSafeRight ||
        s.y < size.y * kSafeBottom || s.y > size.y * kSafeTop)
        return std::nullopt;
    return Vector2{s.x, s.y};
}

void Autoplayer::Tap(Vector2 screen) {
    engine_->input().PointerDown(screen);
    // The release reuses this point, so the pointer does not move between press and release and
    // the gesture stays a tap.
    at_ = screen;
    framesInPhase_ = 0;
    phase_ = Phase::Tapping;
    ++taps;
}

void Autoplayer::Hold(Vector2 screen, ProductionUpgrade& menu) {
    Tap(screen);
    // Must follow Tap, which sets the phase to Tapping; left at that, the button would be let go
    // after two frames. A hold therefore counts in both `taps` and `holds`.
    phase_ = Phase::Holding;
    heldMenu_ = &menu;
    ++holds;
}

bool Autoplayer::TapOrBringIntoView(const BoxCollider* collider) {
    if (!collider || !collider->isActiveAndEnabled()) return false;
    if (auto p = OnScreen(collider)) {
        Tap(*p);
        return true;
    }
    // Off screen: drag the view along the island so that it comes closer to the middle.
    Camera* cam = Camera::main();
    CameraControl* control = camera_.get();
    // A locked camera would ignore the drag, and a recent drag that moved nothing would only be
    // repeated. Returning false lets the caller try its next target.
    if (!cam || !control || control->isLocked || dragBlocked_ > 0) return false;
    Vector3 s = cam->WorldToScreenPoint(collider->transform().TransformPoint(collider->center));
    Vector2 size = engine_->input().screenSize;
    float mid = size.y * (kSafeBottom + kSafeTop) / 2;
    float reach = size.y * 0.3f;
    // The target should end near the middle of the tappable area, 60% up the screen, but one drag
    // covers at most 30% of the height. On a screen 1000 high, a target at y 1100 asks for -500
    // and gets -300, so the pointer goes from 750 to 450. A farther target takes several
    // decisions, each with a drag of its own.
    float dy = std::clamp(mid - s.y, -reach, reach);
    // Already level with the middle yet not tappable, for instance too far to one side: a vertical
    // drag cannot help.
    if (std::abs(dy) < 1) return false;
    // Pressed at the screen's left edge, clear of the stalls and the buttons.
    dragFrom_ = {size.x * 0.04f, dy > 0 ? size.y * 0.4f : size.y * 0.75f};
    dragTo_ = {dragFrom_.x, dragFrom_.y + dy};
    // Compared with the position at release to tell whether the drag moved the camera.
    cameraZBeforeDrag_ = cam->transform().position().z;
    engine_->input().PointerDown(dragFrom_);
    at_ = dragFrom_;
    framesInPhase_ = 0;
    phase_ = Phase::Dragging;
    ++taps;
    ++drags;
    return true;
}

void Autoplayer::BeforeFrame(Engine& engine) {
    if (!engine_) {
        engine_ = &engine;
        sceneSubscription_ =
            engine.scenes().sceneActivated.Subscribe([this](Scene&) { stale_ = true; });
    }
    // True from the start, so the first frame gathers as well. The handler only sets the flag;
    // gathering waits until here, and a gesture aimed at the former scene is dropped with its
    // menu.
    if (stale_) {
        Refresh();
        phase_ = Phase::Free;
        heldMenu_ = nullptr;
    }
    InputState& in = engine.input();
    ++framesInPhase_;
    // Runs down in every phase, so the block is measured in frames and not in decisions.
    if (dragBlocked_ > 0) --dragBlocked_;
    switch (phase_) {
        case Phase::Tapping:
            if (framesInPhase_ >= kTapFrames) {
                in.PointerUp(at_);
                phase_ = Phase::Free;
                cooldown_ = kCooldownFrames;
            }
            return;
        case Phase::Holding: {
            ProductionUpgrade* menu = heldMenu_.get();
            // Let go when the menu is gone or closed, when the next level is no longer worth its
            // price, or at the time limit.
            bool keep =
                menu && menu->isMenuShown && WorthBuying(*menu) && framesInPhase_ < kMaxHoldFrames;
            if (!keep) {
                in.PointerUp(at_);
                phase_ = Phase::Free;
                heldMenu_ = nullptr;
                cooldown_ = kCooldownFrames;
            }
            return;
        }
        case Phase::Dragging: {
            // The pointer moves in equal parts: after 12 of the 24 frames it is halfway. The cap
            // at 1 makes the last position exactly `dragTo_`, where it is released.
            float t = std::min(1.0f, static_cast<float>(framesInPhase_) / kDragFrames);
            at_ = {dragFrom_.x + (dragTo_.x - dragFrom_.x) * t,
                   dragFrom_.y + (dragTo_.y - dragFrom_.y) * t};
            in.SetPointerPosition(at_);
            if (t >= 1) {
                in.PointerUp(at_);
                phase_ = Phase::Free;
                cooldown_ = kSettleFrames;
                // A drag against the end of the range moves nothing: leave dragging a while.
                if (Camera* cam = Camera::main();
                    cam && std::abs(cam->transform().position().z - cameraZBeforeDrag_) < 0.05f)
                    dragBlocked_ = 600;
            }
            return;
        }
        case Phase::Free:
            break;
    }
    // Counts only while no gesture is under way, so the whole pause falls between a release and
    // the next decision.
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    // A step that returns true ends the decision, even if it only chose to wait. The pause after a
    // gesture is set at its release, so none is set here.
    for (Step step : Steps())
        if ((this->*step)()) return;
    // No step acted: look again after the pause rather than in each frame.
    cooldown_ = kCooldownFrames;
}

// A pickup floating by pays only while it floats: tap it wherever it shows on screen, unless
// the interface covers it there.
bool Autoplayer::TapPickup() {
    Camera* cam = Camera::main();
    if (!cam) return false;
    const Vector2 size = engine_->input().screenSize;
    for (const auto& ref : pickups_) {
        FloatingObject* pickup = ref.get();
        if (!pickup || !pickup->isAppeared || !pickup->tapDetectCollider) continue;
        const BoxCollider& collider = *pickup->tapDetectCollider;
        Vector3 s = cam->WorldToScreenPoint(collider.transform().TransformPoint(collider.center));
        // The whole screen counts here, not just the safe area, since a pickup may be gone before
        // it drifts there. The ray cast below does that job by rejecting points with interface
        // over them.
        if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > size.x || s.y > size.y) continue;
        if (!engine_->ui().RaycastAll({s.x, s.y}).empty()) continue;
        Tap({s.x, s.y});
        ++pickupTaps;
        return true;
    }
    return false;
}

// The tutorials pause the game and point at a button: tap it.
bool Autoplayer::FollowTutorial() {
    // An active mask is the sign that a tutorial is showing. If its button cannot be found, the
    // search goes on and the other steps get their turn.
    if (MainUpgradePanel* p = upgrades_.get(); p && Active(p->mainUpgradeMask))
        if (auto c = Centre(p->mainUpgradeButton.get())) {
            Tap(*c);
            return true;
        }
    if (NextLevelPanel* n = next_.get(); n && Active(n->mainUpgradeMask))
        if (auto c = Centre(n->nextLvButton.get())) {
            Tap(*c);
            return true;
        }
    return false;
}

bool Autoplayer::UseNextIslandPanel() {
    NextLevelPanel* n = next_.get();
    if (!n || !Active(n->nextLevelPanel)) return false;
    // Returning true without a gesture keeps the later steps from tapping, and with no pause set
    // this is asked again in the next frame.
    if (n->isPressed) return true;  // bought: wait for the next island
    if (n->isUpgradeAvailable) {
        if (auto c = Centre(n->upgradeButtonImage)) {
            Tap(*c);
            return true;
        }
    }
    // Reached when the island cannot be bought or its button has no place on screen: close the
    // panel so that play goes on.
    if (auto c = Centre(ButtonCalling(*n->nextLevelPanel, "HideNextLevelMenu"))) {
        Tap(*c);
        return true;
    }
    return false;
}

bool Autoplayer::UseUpgradePanel() {
    MainUpgradePanel* p = upgrades_.get();
    if (!p || !Active(p->mainUpgradePanel)) return false;
    MainUpgradeContent* best = nullptr;
    for (const auto& ref : rows_) {
        MainUpgradeContent* row = ref.get();
        if (!row || row->isUpgraded || !row->isUpgradeAvailable ||
            !row->gameObject().activeInHierarchy() || !WorthSpending(row->upgradeCost))
            continue;
        // One purchase per decision, cheapest first. The panel stays open, and the next decision
        // compares the remaining rows with the new balance.
        if (!best || row->upgradeCost < best->upgradeCost) best = row;
    }
    if (best)
        if (auto c = Centre(best->upgradeButtonImage)) {
            Tap(*c);
            return true;
        }
    // No row is worth buying now, so close the panel; otherwise it would stay over the world.
    if (auto c = Centre(ButtonCalling(*p->mainUpgradePanel, "HideMainUpgradeMenu"))) {
        Tap(*c);
        return true;
    }
    return false;
}

bool Autoplayer::OpenNextIsland() {
    NextLevelPanel* n = next_.get();
    if (!n || !n->isUpgradeAvailable) return false;
    if (auto c = Centre(n->nextLvButton.get())) {
        Tap(*c);
        return true;
    }
    return false;
}

bool Autoplayer::OpenUpgradePanel() {
    MainUpgradePanel* p = upgrades_.get();
    if (!p || !p->isUpgradeAvailable || p->isAllUpgraded) return false;
    // Once every level is bought the coins go to the next island.
    if (NextLevelPanel* n = next_.get(); n && n->isAllUpgraded) return false;
    if (!WorthSpending(p->currentLowestCost)) return false;
    if (auto c = Centre(p->mainUpgradeButton.get())) {
        Tap(*c);
        return true;
    }
    return false;
}

bool Autoplayer::TapBox() {
    // A box out of view costs a drag first; a later decision finds it on screen and taps it. If it
    // can be neither tapped nor brought closer, the next box is tried.
    for (const auto& ref : boxes_)
        if (UnlockBoxControl* box = ref.get(); box && box->isAppeared)
            if (TapOrBringIntoView(box->tapDetectCollider.get())) return true;
    for (const auto& ref : workerBoxes_)
        if (UnlockWorkerBox* box = ref.get(); box && box->gPPStatus == GPPStatus::Unlocked)
            if (TapOrBringIntoView(box->tapDetectCollider.get())) return true;
    return false;
}

bool Autoplayer::UseOpenMenu() {
    for (const auto* list : {&unlockMenus_, &stationMenus_})
        for (const auto& ref : *list) {
            ProductionUpgrade* menu = ref.get();
            if (!menu || !menu->isMenuShown || !WorthBuying(*menu)) continue;
            auto c = Centre(menu->upgradeButtonImage);
            if (!c) continue;
            if (menu->isUnlockMenu)
                Tap(*c);
            else
                Hold(*c, *menu);  // the station menu buys on press and keeps buying while held
            return true;
        }
    return false;
}

bool Autoplayer::OpenAffordableStation() {
    // New stations first, then levels.
    for (const auto* list : {&unlockMenus_, &stationMenus_})
        for (const auto& ref : *list) {
            ProductionUpgrade* menu = ref.get();
            // Menus already shown are left to UseOpenMenu, which runs earlier; tapping their
            // station again would buy nothing.
            if (!menu || !menu->enabled() || menu->isMenuShown || !WorthBuying(*menu)) continue;
            if (TapOrBringIntoView(menu->tapDetectCollider.get())) return true;
        }
    return false;
}

// Nothing more worth buying in the open menu: close it, as a player does, so that the world under
// it (the near water and its pickups on the later islands) can be tapped again.
bool Autoplayer::CloseSpentMenu() {
    for (const auto* list : {&unlockMenus_, &stationMenus_})
        for (const auto& ref : *list) {
            ProductionUpgrade* menu = ref.get();
            // The opposite test to UseOpenMenu: a menu still worth buying from stays open.
            if (!menu || !menu->isMenuShown || WorthBuying(*menu) || !menu->upgradeMenu) continue;
            if (auto c = Centre(ButtonCalling(*menu->upgradeMenu, "CloseUpgradeMenu"))) {
                Tap(*c);
                return true;
            }
        }
    return false;
}

}  // namespace isle
