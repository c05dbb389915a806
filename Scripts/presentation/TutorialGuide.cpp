/*
 * Points a hand and a line of text at the one thing the player should tap next. Every frame
 * LateUpdate has CurrentStep work out the step from the live state of the panels and the first
 * station, together with the target's rectangle on screen; Show then lays hand and text around
 * that rectangle, or Hide removes both. No progress is stored between frames, so the order of the
 * checks in CurrentStep is the order of priority. Layout is in screen coordinates with y growing
 * upwards.
 */
#include "Scripts/presentation/TutorialGuide.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Scripts/economy/MainUpgradeContent.h"
#include "Scripts/economy/MainUpgradePanel.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/NextLevelPanel.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/UnlockBoxControl.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/core/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace isle {

// The current step and firstStepsDone_ are not registered here: the first is worked out anew each
// frame, the second in Start.
ISLE_COMPONENT(TutorialGuide) {
    c.Field("hand", &TutorialGuide::hand);
    c.Field("caption", &TutorialGuide::caption);
    c.Field("captionText", &TutorialGuide::captionText);
    c.Field("topBar", &TutorialGuide::topBar);
    c.Field("firstStation", &TutorialGuide::firstStation);
    c.Field("moneyManager", &TutorialGuide::moneyManager);
    c.Field("mainUpgradePanel", &TutorialGuide::mainUpgradePanel);
    c.Field("nextLevelPanel", &TutorialGuide::nextLevelPanel);
    c.Field("blockers", &TutorialGuide::blockers);
    c.Field("buildText", &TutorialGuide::buildText);
    c.Field("openText", &TutorialGuide::openText);
    c.Field("crateText", &TutorialGuide::crateText);
    c.Field("tapStationText", &TutorialGuide::tapStationText);
    c.Field("levelUpText", &TutorialGuide::levelUpText);
    c.Field("upgradesText", &TutorialGuide::upgradesText);
    c.Field("buyUpgradeText", &TutorialGuide::buyUpgradeText);
    c.Field("nextIslandText", &TutorialGuide::nextIslandText);
    c.Field("tapPeriod", &TutorialGuide::tapPeriod);
    c.Field("gap", &TutorialGuide::gap);
}

namespace {

bool Shown(const Ref<GameObject>& object) {
    return object && object->activeInHierarchy();
}

// Needs at least one point, since front() seeds the bounds. Points (10, 40) and (30, 20) give x
// 10, y 20, width 20, height 20.
Rect ScreenBounds(const std::vector<Vector2>& points) {
    float x0 = points.front().x, x1 = x0, y0 = points.front().y, y1 = y0;
    for (Vector2 p : points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// An empty result means there is nothing to point at, and CurrentStep turns it into None.
std::optional<Rect> ScreenRect(const GameObject* object) {
    if (!object || !object->activeInHierarchy()) return std::nullopt;
    const auto* rect = object->GetComponent<RectTransform>();
    if (!rect) return std::nullopt;
    const auto corners = rect->screenCorners();
    return ScreenBounds({corners.begin(), corners.end()});
}

// The collider's box as the main camera shows it.
std::optional<Rect> ScreenRect(const BoxCollider* collider) {
    const Camera* cam = Camera::main();
    if (!collider || !cam || !collider->isActiveAndEnabled()) return std::nullopt;
    std::vector<Vector2> points;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick the side on each axis: i = 5 (binary 101) is +x, -y, +z.
        const Vector3 corner{(i & 1 ? 0.5f : -0.5f) * collider->size.x,
                             (i & 2 ? 0.5f : -0.5f) * collider->size.y,
                             (i & 4 ? 0.5f : -0.5f) * collider->size.z};
        const Vector3 s = cam->WorldToScreenPoint(
            collider->transform().TransformPoint(collider->center + corner));
        // A corner level with or behind the camera has no meaningful screen position and would
        // distort the bounds, so one is enough to reject the box.
        if (s.z <= 0) return std::nullopt;
        points.push_back({s.x, s.y});
    }
    return ScreenBounds(points);
}

// The comparisons are strict: rectangles that merely share an edge do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

Vector2 Centre(const Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace

void TutorialGuide::Start() {
    // Once the upgrades tutorial ran, the player knows the island and needs no first steps.
    firstStepsDone_ = Engine::current().prefs().GetInt(MainUpgradePanel::kTutorialKey, 0) == 1;
    // LateUpdate returns early in an unseen run, so this call is what turns hand and caption off
    // there.
    Hide();
}

// The target holds a value exactly when the result is not None; each return below keeps to that.
TutorialStep TutorialGuide::CurrentStep(std::optional<Rect>& target) const {
    target.reset();
    // The two tutorials that pause the game come first: they wait for this one tap.
    if (nextLevelPanel && Shown(nextLevelPanel->mainUpgradeMask)) {
        // While this mask is up, a button without a rectangle gives None instead of falling
        // through to a step of lower priority.
        if (nextLevelPanel->nextLvButton) target = ScreenRect(nextLevelPanel->nextLvButton.get());
        return target ? TutorialStep::NextIsland : TutorialStep::None;
    }
    if (mainUpgradePanel) {
        if (Shown(mainUpgradePanel->mainUpgradeMask)) {
            target = ScreenRect(mainUpgradePanel->mainUpgradeButton.get());
            return target ? TutorialStep::OpenUpgrades : TutorialStep::None;
        }
        const MainUpgradeContent* row = mainUpgradePanel->firstUpgrade.get();
        if (Shown(mainUpgradePanel->mainUpgradePanel) && row && Shown(row->tutorialArrow) &&
            row->upgradeButtonImage) {
            target = ScreenRect(&row->upgradeButtonImage->gameObject());
            return target ? TutorialStep::BuyUpgrade : TutorialStep::None;
        }
    }
    // Ends only the first steps; the panel steps above still appear after it is set.
    if (firstStepsDone_ || !firstStation) return TutorialStep::None;
    for (const auto& panel : blockers)
        if (Shown(panel)) return TutorialStep::None;

    const ProductionPoint& station = *firstStation;
    // Writes the caller's target and downgrades the step to None if there is no rectangle, so the
    // two cannot disagree.
    auto stepAt = [&](TutorialStep s, std::optional<Rect> r) {
        target = r;
        return r ? s : TutorialStep::None;
    };
    // Not bought while its unlock menu is on (the first station's product is on sale from the
    // start, so isUnlocked does not tell).
    const ProductionUpgrade* unlock = station.UnlockMenu.get();
    // With the unlock menu open the hand goes to its button, otherwise to the collider that is
    // tapped.
    if (unlock && unlock->enabled()) {
        if (unlock->isMenuShown && unlock->upgradeButtonImage)
            return stepAt(TutorialStep::OpenStation,
                          ScreenRect(&unlock->upgradeButtonImage->gameObject()));
        return stepAt(TutorialStep::BuildStation, ScreenRect(unlock->tapDetectCollider.get()));
    }
    const GetProductPoint* slot =
        station.getProductPoints.empty() ? nullptr : station.getProductPoints.front().get();
    // Between the unlock and the crate's appearance there is nothing to tap, so no hint is shown.
    if (slot && slot->isUnlocked && !slot->isReady) {
        const UnlockBoxControl* box = slot->unlockBox.get();
        if (!box || !box->isAppeared) return TutorialStep::None;
        return stepAt(TutorialStep::OpenCrate, ScreenRect(box->tapDetectCollider.get()));
    }
    const ProductionUpgrade* menu = station.productionUpgrade.get();
    // The level-up hint is for level 1 alone and waits for the money: at a cost of 50 it stays
    // away with 49 coins and appears with 50.
    if (!slot || !slot->isReady || !menu || menu->level != 1 || !moneyManager ||
        moneyManager->currentCoin < menu->upgradeCost)
        return TutorialStep::None;
    if (menu->isMenuShown && menu->upgradeButtonImage)
        return stepAt(TutorialStep::LevelUp, ScreenRect(&menu->upgradeButtonImage->gameObject()));
    return stepAt(TutorialStep::TapStation, ScreenRect(menu->tapDetectCollider.get()));
}

// Runs after the frame's updates and routines, so the state and positions read here are those they
// left behind.
void TutorialGuide::LateUpdate() {
    // Unseen runs (headless) have nobody to guide; the island plays the same without it.
    if (!hand || !caption || !Engine::presentationShown()) return;
    std::optional<Rect> target;
    step = CurrentStep(target);
    if (step == TutorialStep::None || !target) {
        Hide();
        return;
    }
    if (captionText) {
        // A step without a case below leaves this null, and the caption then keeps its previous
        // text.
        const std::string* line = nullptr;
        switch (step) {
            case TutorialStep::BuildStation:
                line = &buildText;
                break;
            case TutorialStep::OpenStation:
                line = &openText;
                break;
            case TutorialStep::OpenCrate:
                line = &crateText;
                break;
            case TutorialStep::TapStation:
                line = &tapStationText;
                break;
            case TutorialStep::LevelUp:
                line = &levelUpText;
                break;
            case TutorialStep::OpenUpgrades:
                line = &upgradesText;
                break;
            case TutorialStep::BuyUpgrade:
                line = &buyUpgradeText;
                break;
            case TutorialStep::NextIsland:
                line = &nextIslandText;
                break;
            case TutorialStep::None:
                break;
        }
        if (line) captionText->text = *line;
    }
    Show(*target);
}

void TutorialGuide::Hide() {
    if (hand) hand->gameObject().SetActive(false);
    if (caption) caption->gameObject().SetActive(false);
}

// Below the target with the finger up when the hand and the line fit there, else above it
// with the finger down; the line goes beyond the hand, held inside the screen, and moves to
// the target's other side if holding it in would lay it over the target.
void TutorialGuide::Show(Rect target) {
    // Relies on LateUpdate having checked that both hand and caption exist.
    hand->gameObject().SetActive(true);
    caption->gameObject().SetActive(true);
    const Canvas* canvas = hand->canvas();
    // Sizes and the gap are in canvas units; the factor turns them into screen units, so a gap of
    // 10 at scale 2 is a margin of 20.
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const Vector2 screen = Engine::current().input().screenSize;
    const float margin = gap * scale;
    const float handSize = hand->sizeDelta.y * scale;
    const Vector2 line{caption->sizeDelta.x * scale, caption->sizeDelta.y * scale};
    float top = screen.y;
    if (topBar && topBar->gameObject().activeInHierarchy()) {
        const auto corners = topBar->screenCorners();
        // The bar's lower edge becomes the ceiling for the layout.
        top = std::min(top, ScreenBounds({corners.begin(), corners.end()}).y);
    }
    // Swings from 0 to 1 and back once per tapPeriod, on real time so that the hand keeps moving
    // while a tutorial pauses the game. The floor of 0.1 rules out a division by zero.
    const float bob =
        0.5f - 0.5f * std::cos(Time::unscaledTime() * 6.2831853f / std::max(tapPeriod, 0.1f));
    // Room needed beyond the target. With a hand of 100, a margin of 10 and a line of 60 it is
    // 180, so a target at y 200 leaves 200 - 10 - 180 = 10 and the hand goes below. If neither
    // side has room, below wins.
    const float reach = handSize + margin + line.y + margin;
    const bool below = target.y - margin - reach >= 0 || target.y + target.height + reach > top;
    const float tipX = std::clamp(Centre(target).x, handSize / 2, screen.x - handSize / 2);
    // The fingertip is one margin from the target at bob 0 and three margins away at bob 1.
    const float tipY = below ? target.y - margin - bob * margin * 2
                             : target.y + target.height + margin + bob * margin * 2;
    // The art's fingertip sits 44 % of its height above its centre, a little left of it.
    const float dir = below ? 1.0f : -1.0f;
    // Places the centre so that the tip lands on tipX, tipY: for a hand of 100 below the target,
    // the centre is 44 lower and 3 to the right. The half turn above the target reverses both
    // offsets, hence dir.
    hand->transform().SetPosition(
        {tipX + 0.03f * handSize * dir, tipY - dir * 0.44f * handSize, 0});
    hand->transform().localRotation = Quaternion::Euler(0, 0, below ? 0.0f : 180.0f);
    // The hand shrinks to 0.94 when the tip is nearest the target and is full size when farthest,
    // which reads as a press.
    const float press = 1.0f - 0.06f * (1.0f - bob);
    hand->transform().localScale = {press, press, 1};

    // Lays the line past the hand on the given side, then clamps it between the margins. The clamp
    // can push it back towards the target, so the caller has to test for overlap.
    auto place = [&](bool under) {
        const float y = under ? target.y - margin - handSize - margin - line.y / 2
                              : target.y + target.height + margin + handSize + margin + line.y / 2;
        const float x =
            std::clamp(Centre(target).x, line.x / 2 + margin, screen.x - line.x / 2 - margin);
        return Rect{x - line.x / 2, std::clamp(y - line.y / 2, margin, top - line.y - margin),
                    line.x, line.y};
    };
    Rect spot = place(below);
    // For a target at y 50 with the sizes above, the line would start at -130, is clamped to 10
    // and reaches 70, across the target. Only the line changes sides, not the hand, and the second
    // spot is used without another test.
    if (Overlap(spot, target)) spot = place(!below);
    const Vector2 c = Centre(spot);
    caption->transform().SetPosition({c.x, c.y, 0});
}

}  // namespace isle
