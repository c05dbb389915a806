#pragma once
// The first island's guide: a hand that taps beside the one thing to do next and a short line
// that says it, for each first step (build the first stall, open its crate, buy its first
// level) and for the two tutorials that pause the game (upgrades, next island). It reads the
// state of the island every frame and changes none of it; it moves on real time, so it keeps
// tapping while the game is paused. Hand and line are placed beside the target, never over it.

#include <optional>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class MainUpgradePanel;
class MoneyManager;
class NextLevelPanel;
class ProductionPoint;
class RectTransform;
class Text;

enum class TutorialStep {
    None,
    BuildStation,  // tap the first stall
    OpenStation,   // its unlock menu is open: tap the purchase button
    OpenCrate,     // tap the crate of the first slot
    TapStation,    // the first level is affordable: tap the stall
    LevelUp,       // its menu is open: tap the upgrade button
    OpenUpgrades,  // the upgrades tutorial: tap the upgrades button
    BuyUpgrade,    // the upgrades panel is open: buy the first row
    NextIsland,    // the next-island tutorial: tap the island button
};

class TutorialGuide : public Component {
  public:
    Ref<RectTransform> hand;            // the pointing hand; its art points up
    Ref<RectTransform> caption;         // the line's backdrop
    Ref<Text> captionText;              // the line
    Ref<RectTransform> topBar;          // nothing is placed under it
    Ref<ProductionPoint> firstStation;  // the stall the first steps are about
    Ref<MoneyManager> moneyManager;
    Ref<MainUpgradePanel> mainUpgradePanel;
    Ref<NextLevelPanel> nextLevelPanel;
    std::vector<Ref<GameObject>> blockers;  // panels that hide the first steps while open
    std::string buildText = "Tap the stall to build it!";
    std::string openText = "Tap to open your first stall!";
    std::string crateText = "Tap the crate to set it up!";
    std::string tapStationText = "Tap the stall to level it up!";
    std::string levelUpText = "Level up to sell for more!";
    std::string upgradesText = "Upgrades! Tap to see them";
    std::string buyUpgradeText = "Buy your first upgrade!";
    std::string nextIslandText = "A new island awaits! Tap!";
    float tapPeriod = 0.9f;  // real seconds of one tap of the hand
    float gap = 10;          // canvas units between the target, the hand and the line

    TutorialStep step = TutorialStep::None;  // what the guide shows this frame

    void Start() override;
    void LateUpdate() override;

    // The step the island's state asks for, and the screen rectangle of its target (pixels
    // from the bottom left); none when nothing is to be shown or the target is off screen.
    TutorialStep CurrentStep(std::optional<Rect>& target) const;

  private:
    void Show(Rect target);
    void Hide();
    bool firstStepsDone_ = false;  // a returning player (the upgrades tutorial ran) sees none
};

}  // namespace isle
