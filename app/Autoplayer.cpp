#include "app/Autoplayer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "Scripts/economy/MainUpgradeContent.h"
#include "Scripts/economy/MainUpgradePanel.h"
#include "Scripts/economy/NextLevelPanel.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/UnlockBoxControl.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace isle {

namespace {

constexpr int kTapFrames = 2;        // a tap holds the pointer down this long
constexpr int kMaxHoldFrames = 600;  // a held purchase button is let go after 10 s
constexpr int kCooldownFrames = 12;  // a short pause between decisions, as a person makes

// Where a collider's centre is on screen, if it is in front of the camera and on screen.
std::optional<Vector2> OnScreen(Engine& engine, const BoxCollider* collider) {
    Camera* cam = Camera::main();
    if (!collider || !cam || !collider->isActiveAndEnabled()) return std::nullopt;
    Vector3 world = collider->transform().TransformPoint(collider->center);
    Vector3 s = cam->WorldToScreenPoint(world);
    Vector2 size = engine.input().screenSize;
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > size.x || s.y > size.y) return std::nullopt;
    return Vector2{s.x, s.y};
}

// The screen centre of a UI object that is showing.
std::optional<Vector2> UiCentre(const GameObject* object) {
    if (!object || !object->activeInHierarchy()) return std::nullopt;
    auto* rect = object->GetComponent<RectTransform>();
    if (!rect) return std::nullopt;
    auto c = rect->screenCorners();
    return Vector2{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

std::optional<Vector2> ButtonCentre(const ProductionUpgrade& menu) {
    Image* image = menu.upgradeButtonImage.get();
    return image ? UiCentre(&image->gameObject()) : std::nullopt;
}

bool Showing(const Ref<GameObject>& object) {
    return object && object->activeInHierarchy();
}

// The showing button whose click calls `method` on `target` (a panel's close control).
std::optional<Vector2> ButtonCalling(Engine& engine, const Component* target,
                                     std::string_view method) {
    for (Button* button : engine.FindObjectsOfType<Button>())
        for (const ButtonBinding& b : button->onClick)
            if (b.target.get() == target && b.method == method)
                if (auto p = UiCentre(&button->gameObject())) return p;
    return std::nullopt;
}

// The cheapest station still to buy, or -1: the player saves up for it rather than spend
// everything on levels, as a person would.
int64_t NextStationPrice(Engine& engine) {
    int64_t best = -1;
    for (ProductionUpgrade* m : engine.FindObjectsOfType<ProductionUpgrade>())
        if (m->isUnlockMenu && (best < 0 || m->unlockCost < best)) best = m->unlockCost;
    return best;
}

// Whether buying this menu's purchase now fits the plan.
bool WorthBuying(Engine& engine, const ProductionUpgrade& menu) {
    if (!menu.isUpgradeAvailable) return false;
    if (menu.isUnlockMenu) return true;
    int64_t station = NextStationPrice(engine);
    if (station < 0 || !menu.moneyManager) return true;
    int64_t balance = menu.moneyManager->currentCoin;
    int64_t cost = menu.upgradeCost;
    return cost * 10 <= station || balance - cost >= station;
}

bool IsLive(Engine& engine, const ProductionUpgrade* menu) {
    if (!menu) return false;
    for (ProductionUpgrade* m : engine.FindObjectsOfType<ProductionUpgrade>())
        if (m == menu) return true;
    return false;
}

}  // namespace

void Autoplayer::Press(Engine& engine, Vector2 screen) {
    engine.input().PointerDown(screen);
    at_ = screen;
    framesInPhase_ = 0;
    ++taps;
}

void Autoplayer::BeforeFrame(Engine& engine) {
    InputState& in = engine.input();
    ++framesInPhase_;
    switch (phase_) {
        case Phase::Tapping:
            if (framesInPhase_ >= kTapFrames) {
                in.PointerUp(at_);
                phase_ = Phase::Free;
                cooldown_ = kCooldownFrames;
            }
            return;
        case Phase::Holding: {
            bool keep = IsLive(engine, heldMenu_) && heldMenu_->isMenuShown &&
                        WorthBuying(engine, *heldMenu_) && framesInPhase_ < kMaxHoldFrames;
            if (!keep) {
                in.PointerUp(at_);
                phase_ = Phase::Free;
                heldMenu_ = nullptr;
                cooldown_ = kCooldownFrames;
            }
            return;
        }
        case Phase::Free:
            break;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    if (FollowTutorial(engine) || UseGrowth(engine) || TapBox(engine) || UseOpenMenu(engine) ||
        OpenAffordableStation(engine))
        return;
    cooldown_ = kCooldownFrames;
}

bool Autoplayer::Tap(Engine& engine, std::optional<Vector2> screen) {
    if (!screen) return false;
    Press(engine, *screen);
    phase_ = Phase::Tapping;
    return true;
}

bool Autoplayer::FollowTutorial(Engine& engine) {
    // A tutorial's arrow points at a button: the game waits for that tap.
    for (MainUpgradePanel* panel : engine.FindObjectsOfType<MainUpgradePanel>())
        if (Showing(panel->firstArrow) && Tap(engine, UiCentre(panel->mainUpgradeButton.get())))
            return true;
    for (NextLevelPanel* offer : engine.FindObjectsOfType<NextLevelPanel>())
        if (Showing(offer->firstArrow) && !Showing(offer->nextLevelPanel) &&
            Tap(engine, UiCentre(offer->nextLvButton.get())))
            return true;
    return false;
}

namespace {
// A global-upgrade row worth buying now: affordable, and it leaves enough for the next
// station (or the tutorial points at it).
bool RowWorthBuying(Engine& engine, const MainUpgradeContent& row) {
    if (!row.isUpgradeAvailable || row.isUpgraded) return false;
    if (Showing(row.tutorialArrow)) return true;
    const int64_t station = NextStationPrice(engine);
    const MainUpgradePanel* panel = row.mainUpgrade.get();
    if (station < 0 || !panel || !panel->moneyManager) return true;
    return panel->moneyManager->currentCoin - row.upgradeCost >= station;
}

const MainUpgradeContent* RowToBuy(Engine& engine, const MainUpgradePanel& panel) {
    for (const auto& row : panel.activeMainUpgradeContents)
        if (row && RowWorthBuying(engine, *row)) return row.get();
    return nullptr;
}
}  // namespace

bool Autoplayer::UseGrowth(Engine& engine) {
    // An open panel covers the island: buy what is worth it, else close it.
    for (MainUpgradePanel* panel : engine.FindObjectsOfType<MainUpgradePanel>()) {
        if (!Showing(panel->mainUpgradePanel)) continue;
        if (const MainUpgradeContent* row = RowToBuy(engine, *panel))
            if (Tap(engine, row->upgradeButtonImage
                                ? UiCentre(&row->upgradeButtonImage->gameObject())
                                : std::nullopt))
                return true;
        if (Tap(engine, ButtonCalling(engine, panel, "HideMainUpgradeMenu"))) return true;
    }
    for (NextLevelPanel* offer : engine.FindObjectsOfType<NextLevelPanel>()) {
        if (!Showing(offer->nextLevelPanel) || offer->isPressed) continue;
        if (offer->isUpgradeAvailable && offer->upgradeButtonImage &&
            Tap(engine, UiCentre(&offer->upgradeButtonImage->gameObject())))
            return true;
        if (Tap(engine, ButtonCalling(engine, offer, "HideNextLevelMenu"))) return true;
    }
    // Move on as soon as the next island can be bought; open the upgrades for a row worth it.
    for (NextLevelPanel* offer : engine.FindObjectsOfType<NextLevelPanel>())
        if (offer->isUpgradeAvailable && !offer->isPressed &&
            Tap(engine, UiCentre(offer->nextLvButton.get())))
            return true;
    for (MainUpgradePanel* panel : engine.FindObjectsOfType<MainUpgradePanel>())
        if (panel->isUpgradeAvailable && RowToBuy(engine, *panel) &&
            Tap(engine, UiCentre(panel->mainUpgradeButton.get())))
            return true;
    return false;
}

bool Autoplayer::TapBox(Engine& engine) {
    for (UnlockBoxControl* box : engine.FindObjectsOfType<UnlockBoxControl>()) {
        if (!box->isAppeared) continue;
        if (auto p = OnScreen(engine, box->tapDetectCollider.get())) {
            Press(engine, *p);
            phase_ = Phase::Tapping;
            return true;
        }
    }
    for (UnlockWorkerBox* box : engine.FindObjectsOfType<UnlockWorkerBox>()) {
        if (box->gPPStatus != GPPStatus::Unlocked) continue;
        if (auto p = OnScreen(engine, box->tapDetectCollider.get())) {
            Press(engine, *p);
            phase_ = Phase::Tapping;
            return true;
        }
    }
    return false;
}

bool Autoplayer::UseOpenMenu(Engine& engine) {
    for (ProductionUpgrade* menu : engine.FindObjectsOfType<ProductionUpgrade>()) {
        if (!menu->isMenuShown || !WorthBuying(engine, *menu)) continue;
        auto p = ButtonCentre(*menu);
        if (!p) continue;
        Press(engine, *p);
        if (menu->isUnlockMenu) {
            phase_ = Phase::Tapping;
        } else {
            // The station menu buys on press and keeps buying while held.
            phase_ = Phase::Holding;
            heldMenu_ = menu;
            ++holds;
        }
        return true;
    }
    return false;
}

bool Autoplayer::OpenAffordableStation(Engine& engine) {
    // New stations first, then levels.
    std::vector<ProductionUpgrade*> menus = engine.FindObjectsOfType<ProductionUpgrade>();
    std::stable_partition(menus.begin(), menus.end(),
                          [](ProductionUpgrade* m) { return m->isUnlockMenu; });
    for (ProductionUpgrade* menu : menus) {
        if (menu->isMenuShown || !WorthBuying(engine, *menu)) continue;
        if (auto p = OnScreen(engine, menu->tapDetectCollider.get())) {
            Press(engine, *p);
            phase_ = Phase::Tapping;
            return true;
        }
    }
    return false;
}

}  // namespace isle
