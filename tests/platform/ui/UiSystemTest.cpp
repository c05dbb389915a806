/*
 * Drives the UI system through an engine with no window and checks how it answers pointer input,
 * layout changes and scene bindings. A test sets input on the engine, a Step dispatches it, and
 * the handlers leave their trace in the probe's counters or the listener's event list, which the
 * test then compares. Some tests load the JSON scene, whose buttons reach the probe through
 * registered method names; others build their objects in code. The UI system's own counters tell
 * how much layout or hit testing an action cost, so they are read before and after it. Expected
 * points are screen pixels, y growing upwards, around a centre of (540, 960).
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace isle {

// What the buttons of the fixture scene call.
class UiProbe : public Component {
  public:
    // added sums the arguments handed to Add, while the others count calls, so a click that ran
    // twice or lost its argument shows up as a wrong number.
    int taps = 0, downs = 0, ups = 0, enters = 0, exits = 0, added = 0, others = 0;
    void Tapped() { ++taps; }
    void Other() { ++others; }
    void Down() { ++downs; }
    void Up() { ++ups; }
    void Enter() { ++enters; }
    void Exit() { ++exits; }
    void Add(int n) { added += n; }
    // Puts every counter back to zero, so a table case can state its own counts and not running
    // totals.
    void Reset() { taps = downs = ups = enters = exits = added = others = 0; }
};

// Takes pointer events on its own object, like an event trigger.
class UiListener : public Component, public PointerHandler {
  public:
    // Kept in order of arrival, because the order of the events is part of what is checked.
    std::vector<std::string> events;
    void OnPointerDown(const PointerEvent&) override { events.push_back("down"); }
    void OnPointerUp(const PointerEvent&) override { events.push_back("up"); }
    void OnPointerClick(const PointerEvent&) override { events.push_back("click"); }
    void OnPointerEnter(const PointerEvent&) override { events.push_back("enter"); }
    void OnPointerExit(const PointerEvent&) override { events.push_back("exit"); }
};

// These strings are what a binding's "method" in the scene text has to match. Reset is left out
// because the tests call it directly and no binding names it.
ISLE_COMPONENT(UiProbe) {
    c.Method("Tapped", &UiProbe::Tapped);
    c.Method("Other", &UiProbe::Other);
    c.Method("Down", &UiProbe::Down);
    c.Method("Up", &UiProbe::Up);
    c.Method("Enter", &UiProbe::Enter);
    c.Method("Exit", &UiProbe::Exit);
    c.Method("Add", &UiProbe::Add);
}
// Registers no operations: this component is reached through PointerHandler, not through bindings.
ISLE_COMPONENT(UiListener) {}

namespace {

// Screen 1080 x 1920 at scale 1: a 400 x 200 button at the centre, its label a child.
constexpr const char* kScene = R"({
  "name": "UiFixture",
  "objects": [
    {"name": "Probe", "components": [{"$type": "UiProbe"}]},
    {"name": "Canvas", "components": [{"$type": "Canvas"}], "children": [
      {"name": "Panel", "components": [
        {"$type": "RectTransform", "sizeDelta": [1080, 1920]},
        {"$type": "Image", "raycastTarget": false}], "children": [
        {"name": "Buy", "components": [
          {"$type": "RectTransform", "sizeDelta": [400, 200]},
          {"$type": "Image", "sprite": "button"},
          {"$type": "Button",
           "onClick": [{"target": "Probe", "component": "UiProbe", "method": "Tapped"},
                       {"target": "Probe", "method": "Add", "arg": 3}],
           "onPointerDown": [{"target": "Probe", "method": "Down"}],
           "onPointerUp": [{"target": "Probe", "method": "Up"}],
           "onPointerEnter": [{"target": "Probe", "method": "Enter"}],
           "onPointerExit": [{"target": "Probe", "method": "Exit"}]}],
         "children": [
          {"name": "Label", "components": [
            {"$type": "RectTransform", "sizeDelta": [300, 80]},
            {"$type": "Text", "text": "Buy"}]}]},
        {"name": "Other", "components": [
          {"$type": "RectTransform", "anchoredPosition": [0, -400], "sizeDelta": [400, 200]},
          {"$type": "Image"},
          {"$type": "Button", "onClick": [{"target": "Probe", "method": "Other"}]}]}]}]}
  ]})";

class UiSystemTest : public ::testing::Test {
  protected:
    // Set in the constructor so that it holds before any scene or canvas exists. Each expected
    // coordinate below assumes this size.
    UiSystemTest() { engine.input().screenSize = {1080, 1920}; }
    // An ASSERT failing in here returns from Load alone, and the calling test goes on. Tests that
    // build their own objects skip Load, which leaves probe and button null for them.
    void Load() {
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadSceneFromText(kScene, "ui.json", &error)) << error;
        engine.Step(kFrame);
        probe = engine.Find("Probe")->GetComponent<UiProbe>();
        button = engine.scenes().active().FindPath("Canvas/Panel/Buy")->GetComponent<Button>();
    }
    // Runs one frame per input, so the press is dispatched before the caller's next check. A test
    // that needs several inputs in one frame must use engine.input() itself.
    void Down(Vector2 p) {
        engine.input().PointerDown(p);
        engine.Step(kFrame);
    }
    void Up(Vector2 p) {
        engine.input().PointerUp(p);
        engine.Step(kFrame);
    }
    void Move(Vector2 p) {
        engine.input().SetPointerPosition(p);
        engine.Step(kFrame);
    }
    // Builds an image whose position is the offset of its centre from the parent's centre, given
    // the default anchors and pivot. The RectTransform is fetched, not added: it has to be there
    // once the Image is, since the pointer is used unchecked.
    Image& Box(const char* name, Transform& parent, Vector2 position, Vector2 size) {
        GameObject& o = engine.CreateObject(name, &parent);
        auto& image = o.AddComponent<Image>();
        auto* rt = o.GetComponent<RectTransform>();
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return image;
    }
    static constexpr float kFrame = 1.0f / 60;
    // The button covers x 340 to 740 and y 860 to 1060. Other sits 400 lower and covers y 460 to
    // 660. kOff lies over Panel alone, which is no raycast target, so it counts as empty screen.
    static constexpr Vector2 kOnButton{540 + 150, 960}, kOnLabel{540, 960}, kOff{100, 100},
        kOnOther{540, 960 - 400};
    Engine engine;
    // Borrowed from the loaded scene and set by Load; the fixture doesn't own them.
    UiProbe* probe = nullptr;
    Button* button = nullptr;
};

TEST_F(UiSystemTest, ClickNeedsPressAndReleaseOverTheSameInteractableButton) {
    Load();
    // downs and ups are what the Buy button should hear, taps is how often its onClick should run.
    struct Case {
        const char* what;
        Vector2 down, up;
        bool interactable;
        int taps, downs, ups;
    };
    // The release goes to the button that took the press, wherever the pointer is by then:
    // "released elsewhere" still gives one up, and "pressed elsewhere" gives none. Turning
    // interactable off stops the click but not the down and up events.
    const Case cases[] = {
        {"press and release on it", kOnButton, kOnButton, true, 1, 1, 1},
        {"on its label, which has no handler", kOnLabel, kOnLabel, true, 1, 1, 1},
        {"released elsewhere", kOnButton, kOff, true, 0, 1, 1},
        {"released on another button", kOnButton, kOnOther, true, 0, 1, 1},
        {"pressed elsewhere", kOff, kOnButton, true, 0, 0, 0},
        {"not interactable", kOnButton, kOnButton, false, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe->Reset();
        button->interactable = c.interactable;
        Down(c.down);
        // downs == 1 doubles as "the press landed on this button", which also holds while it is
        // not interactable.
        EXPECT_EQ(button->isPressed(), c.downs == 1);
        Up(c.up);
        EXPECT_EQ(probe->taps, c.taps);
        // onClick has two bindings and both must run for one click: Tapped makes taps 1 and Add
        // brings added to 3.
        EXPECT_EQ(probe->added, 3 * c.taps) << "the binding's argument reaches the operation";
        EXPECT_EQ(probe->downs, c.downs);
        EXPECT_EQ(probe->ups, c.ups);
        EXPECT_EQ(probe->others, 0) << "the other button took no press";
        EXPECT_FALSE(button->isPressed());
    }
    probe->Reset();
    button->interactable = true;
    // Both inputs arrive before a single Step, so press and release must each be handled, in
    // order, and neither may overwrite the other.
    engine.input().PointerDown(kOnButton);
    engine.input().PointerUp(kOnButton);
    engine.Step(kFrame);
    EXPECT_EQ(probe->taps, 1) << "a tap within one frame";
}

TEST_F(UiSystemTest, EnterAndExitFollowThePointer) {
    Load();
    // Starts from a known place outside the button and then clears the counters, so the one enter
    // expected below belongs to the move onto it.
    Move(kOff);
    probe->Reset();
    Move(kOnButton);
    Move(kOnLabel);  // still inside the button's object tree
    EXPECT_EQ(probe->enters, 1);
    EXPECT_EQ(probe->exits, 0);
    Move(kOff);
    EXPECT_EQ(probe->exits, 1);
}

// The pointer is tested against the UI only when something moved: the pointer, a press or a
// release, or (where a drawer lays out after every frame, as the window does) a rectangle under
// it. Headless, nobody lays out between frames: a rectangle that moves under a still pointer
// is seen at the pointer's next move or press.
TEST_F(UiSystemTest, AStillPointerIsTestedAgainOnlyWhenSomethingMoved) {
    Load();
    UiSystem& ui = engine.ui();
    RectTransform* buy = button->GetComponent<RectTransform>();
    RectTransform* label =
        engine.scenes().active().FindPath("Canvas/Panel/Buy/Label")->GetComponent<RectTransform>();
    // Two sets of expectations for the same change: the first three for a run with a layout after
    // each frame, the Headless ones for a run without.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool tested;  // drawn after every frame
        int enters, exits;
        bool testedHeadless;
        int entersHeadless, exitsHeadless;
    };
    // The cases run in order and each starts from the state the last one left. "It comes back"
    // gives an enter because the slide to 600 had put the button at y 1460 to 1660, away from the
    // pointer at 960. Reordering them changes the expected counts.
    const Case cases[] = {
        {"nothing", [] {}, false, 0, 0, false, 0, 0},
        {"the button slides from under the pointer",
         [&] {
             buy->anchoredPosition = {0, 600};
         },
         true, 0, 1, false, 0, 0},
        {"nothing again", [] {}, false, 0, 0, false, 0, 0},
        {"it comes back",
         [&] {
             buy->anchoredPosition = {0, 0};
         },
         true, 1, 0, false, 0, 0},
        {"its label grows (a rectangle changed)",
         [&] {
             label->sizeDelta = {320, 80};
         },
         true, 0, 0, false, 0, 0},
        // An object switched off hears no exit (its handlers are off), as before.
        {"the button is switched off", [&] { button->gameObject().SetActive(false); }, true, 0, 0,
         false, 0, 0},
        {"and on", [&] { button->gameObject().SetActive(true); }, true, 1, 0, false, 0, 0},
        {"a press where it stands", [&] { engine.input().PointerDown(kOnButton); }, true, 0, 0,
         true, 0, 0},
        {"the release", [&] { engine.input().PointerUp(kOnButton); }, true, 0, 0, true, 0, 0},
    };
    for (bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn after every frame" : "headless");
        // Leaves and re-enters the button so that both rounds begin with the pointer resting on
        // it, however the round before ended.
        Move(kOff);
        Move(kOnButton);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Cleared before each case, so after the loop the probe holds the counts of the
            // release alone.
            probe->Reset();
            const uint64_t before = ui.dispatchHitTests();
            c.change();  // as game code in the frame before
            // Stands in for the window's drawing: it comes after the change and before the Step,
            // so the dispatch can notice a rectangle that moved under the pointer.
            if (drawn) ui.LayoutForPaint();
            engine.Step(kFrame);
            const bool tested = drawn ? c.tested : c.testedHeadless;
            // A frame that tests the pointer does so exactly once; a second test in the same frame
            // fails here as well.
            EXPECT_EQ(ui.dispatchHitTests() - before, tested ? 1u : 0u);
            EXPECT_EQ(probe->enters, drawn ? c.enters : c.entersHeadless);
            EXPECT_EQ(probe->exits, drawn ? c.exits : c.exitsHeadless);
        }
        EXPECT_EQ(probe->taps, 1) << "the release over the button clicks it";
        // Undoes the label's growth. Otherwise the next round would assign 320 to a width that is
        // already 320, and nothing would change.
        label->sizeDelta = {300, 80};
    }
}

// Headless nothing lays the UI out just because a frame passed; whatever needs rectangles lays
// out first and sees every change made before it.
TEST_F(UiSystemTest, TheLayoutIsMadeWhenRectanglesAreNeeded) {
    Load();
    UiSystem& ui = engine.ui();
    RectTransform* buy = button->GetComponent<RectTransform>();
    // Puts the pointer on the button and lets that frame do its layout, so the count taken next
    // starts from a settled UI.
    Move(kOnButton);
    const uint64_t passes = ui.layoutPasses();
    engine.RunFrames(30);
    EXPECT_EQ(ui.layoutPasses(), passes) << "still frames lay out nothing";

    // A rectangle read after a change is fresh, without any frame in between.
    buy->anchoredPosition = {0, 500};
    // Corner 0 is the lower left: half the width left of 540 and half the height below 1460, which
    // gives (340, 1360).
    EXPECT_EQ(buy->screenCorners()[0], (Vector2{540 - 200, 960 + 500 - 100}));
    // On this canvas the transform's world position is in screen pixels too, and with a centred
    // pivot it is the button's centre.
    EXPECT_EQ(buy->transform().position(), (Vector3{540, 960 + 500, 0}));

    // A hit test after a change sees the new rectangles: the moved button, a panel switched on.
    buy->anchoredPosition = {0, -200};
    // The button now covers y 660 to 860, so 710 is inside it and clear of Other, which ends at
    // 660.
    EXPECT_EQ(ui.HitTest({540, 960 - 250}), &button->gameObject());
    // y 1410 was inside the button at its former place (1360 to 1560), so a stale layout would
    // still find it here.
    EXPECT_NE(ui.HitTest({540, 960 + 450}), &button->gameObject());
    GameObject* other = engine.scenes().active().FindPath("Canvas/Panel/Other");
    other->GetComponent<RectTransform>()->anchoredPosition = {0, 400};
    EXPECT_EQ(ui.HitTest({540, 960 + 400}), other);
    // No Step follows: IsPointerOverUI has to answer for the pointer position just set and the
    // rectangle just moved.
    engine.input().SetPointerPosition({540, 960 + 400});
    EXPECT_TRUE(ui.IsPointerOverUI());

    // So does a tap in the next frame: it lays out first and clicks where the button is now.
    buy->anchoredPosition = {0, -300};
    probe->Reset();
    // The button is centred on y 660 by now, and Other has moved up to 1260 to 1460, so others
    // must stay 0.
    engine.input().PointerDown({540, 960 - 300});
    engine.input().PointerUp({540, 960 - 300});
    engine.Step(kFrame);
    EXPECT_EQ(probe->taps, 1);
    EXPECT_EQ(probe->others, 0);
}

// The window lays out once a frame, to draw; the next frame's pointer dispatch uses that layout
// unless something other than input came in between (a scene load, a resized screen).
TEST_F(UiSystemTest, TheDrawersLayoutServesTheNextFramesDispatch) {
    Load();
    UiSystem& ui = engine.ui();
    struct Case {
        const char* what;
        std::function<void()> between;
        uint64_t passes;  // in the frame's dispatch
    };
    // Each case adds 10 before moving the pointer there (110, 120, 130), so the position differs
    // every time and the dispatch has a reason to test it.
    float x = 100;
    const Case cases[] = {
        {"only the pointer moved",
         [&] {
             engine.input().SetPointerPosition({x += 10, 700});
         },
         0},
        {"a tool changed the scene",
         [&] {
             engine.input().SetPointerPosition({x += 10, 700});
             ui.ForgetPaintLayout();
         },
         1},
        {"the screen turned",
         [&] {
             engine.input().SetPointerPosition({x += 10, 700});
             engine.input().screenSize = {1920, 1080};
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set in each round, before the layout, so that every case starts from a layout made for
        // the upright screen.
        engine.input().screenSize = {1080, 1920};
        // Comes before the counters are read, so its own pass isn't charged to the frame under
        // test.
        ui.LayoutForPaint();
        const uint64_t before = ui.layoutPasses();
        const uint64_t tests = ui.dispatchHitTests();
        c.between();
        engine.Step(kFrame);
        EXPECT_EQ(ui.layoutPasses() - before, c.passes);
        EXPECT_EQ(ui.dispatchHitTests() - tests, 1u) << "the moved pointer is tested";
    }
    // The last case left the screen at 1920 x 1080; the reload below should be the sole reason for
    // a new layout.
    engine.input().screenSize = {1080, 1920};
    ui.LayoutForPaint();
    std::string error;
    // Loads the scene directly because Load would run a Step of its own, and that frame would use
    // up the fresh layout before it could be counted.
    ASSERT_TRUE(engine.scenes().LoadSceneFromText(kScene, "ui.json", &error)) << error;
    // Read after the load, so the one pass expected is that of the coming frame.
    const uint64_t before = ui.layoutPasses();
    engine.input().SetPointerPosition({300, 300});
    engine.Step(kFrame);
    EXPECT_EQ(ui.layoutPasses() - before, 1u) << "a loaded scene is laid out afresh";
}

// Only rectangles whose inputs changed are stepped, but a change reaches everything laid out
// in it: a child stretched over its parent follows the parent's new size.
TEST_F(UiSystemTest, ALayoutPassStepsChangedRectanglesAndWhatHangsOnThem) {
    GameObject& canvasObject = engine.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    Image& panel = Box("Panel", canvasObject.transform(), {0, 0}, {400, 300});
    Image& fill = Box("Fill", panel.transform(), {0, 0}, {0, 0});
    RectTransform* fillRect = fill.GetComponent<RectTransform>();
    // With the anchors at the parent's opposite corners, sizeDelta is what gets added to the
    // parent's size. It is zero here, so the width is 400 + 0 and later 600 + 0.
    fillRect->anchorMin = {0, 0};
    fillRect->anchorMax = {1, 1};  // stretched over the panel
    UiSystem& ui = engine.ui();
    engine.Step(kFrame);
    // Unlike layoutPasses, this number stays put when a pass finds nothing to step, so it tells a
    // pass that did work from an idle one.
    const uint64_t settled = ui.layoutVersion();
    engine.Step(kFrame);
    ui.Layout();
    EXPECT_EQ(ui.layoutVersion(), settled) << "nothing changed, nothing stepped";
    EXPECT_EQ(fillRect->rect().width, 400);

    panel.GetComponent<RectTransform>()->sizeDelta = {600, 300};
    ui.Layout();
    EXPECT_GT(ui.layoutVersion(), settled);
    EXPECT_EQ(fillRect->rect().width, 600);
    // Corner 2 is the upper right: half of the new width of 600 to the right of 540, so 840.
    EXPECT_EQ(fillRect->GetComponent<RectTransform>()->screenCorners()[2].x, 540 + 300);

    // Code that moves the transform itself: anchoredPosition reads it back, once.
    panel.transform().localPosition.x += 50;
    // The panel sat at the centre with x 0, so the 50 added to the transform has to come back as
    // an anchoredPosition of 50.
    ui.Layout();
    EXPECT_EQ(panel.GetComponent<RectTransform>()->anchoredPosition.x, 50);
    const uint64_t moved = ui.layoutVersion();
    ui.Layout();
    ui.Layout();
    // Reading the position back may itself count as a change, which is why one more step is
    // allowed. Two passes are run so that a rectangle stepping itself again each time would go
    // over the limit.
    EXPECT_LE(ui.layoutVersion(), moved + 1) << "settles within a pass";
    // The layout must take over the moved position and not put the transform back to where the
    // anchors had it.
    EXPECT_EQ(panel.transform().localPosition.x, 50);
}

TEST_F(UiSystemTest, HitTestFindsTheTopmostTargetAndIsPointerOverUI) {
    GameObject& back = engine.CreateObject("Back");
    auto& backCanvas = back.AddComponent<Canvas>();
    // The lower order puts everything on this canvas beneath the front one, whatever order the
    // objects were made in.
    backCanvas.sortingOrder = 0;
    GameObject& front = engine.CreateObject("Front");
    front.AddComponent<Canvas>().sortingOrder = 5;
    // Made before the back canvas's children, yet drawn over them by sortingOrder.
    Image& popup = Box("Popup", front.transform(), {300, 0}, {200, 200});
    Image& first = Box("First", back.transform(), {0, 0}, {400, 400});
    Image& second = Box("Second", back.transform(), {100, 0}, {400, 400});
    Image& child = Box("Child", first.transform(), {-150, 0}, {50, 50});
    Image& ghost = Box("Ghost", back.transform(), {0, 0}, {100, 100});
    // Ghost is the last sibling and covers the centre, so it would win there if it took hits. The
    // checks at (540, 960) depend on it being passed over.
    ghost.raycastTarget = false;
    UiSystem& ui = engine.ui();

    // x 390 is inside Child (365 to 415) and First (340 to 740), but left of Second, which begins
    // at 440.
    EXPECT_EQ(ui.HitTest({540 - 150, 960}), &child.gameObject()) << "a child over its parent";
    EXPECT_EQ(ui.HitTest({540, 960}), &second.gameObject()) << "the later sibling on top";
    // x 790 lies in both Second (440 to 840) and Popup (740 to 940), so the canvas order has to
    // decide.
    EXPECT_EQ(ui.HitTest({540 + 250, 960}), &popup.gameObject()) << "the higher canvas on top";
    EXPECT_EQ(ui.HitTest({540 - 190, 960 + 190}), &first.gameObject());
    second.gameObject().SetActive(false);
    EXPECT_EQ(ui.HitTest({540, 960}), &first.gameObject()) << "inactive objects take no hits";
    // Switches off the Image component while its object stays active. Second is inactive by now
    // and First ends at 740, so nothing is left at x 790.
    popup.SetEnabled(false);
    EXPECT_EQ(ui.HitTest({540 + 250, 960}), nullptr);

    engine.input().SetPointerPosition({540, 960});
    EXPECT_TRUE(ui.IsPointerOverUI());
    engine.input().SetPointerPosition({50, 50});
    EXPECT_FALSE(ui.IsPointerOverUI());
    engine.input().SetPointerPosition({540, 960});
    // First, still showing under the pointer, belongs to this canvas, so switching the canvas off
    // has to take its children out of the test too.
    backCanvas.SetEnabled(false);
    EXPECT_FALSE(ui.IsPointerOverUI()) << "a disabled canvas shows nothing";
}

TEST_F(UiSystemTest, PointerEventsWalkUpToTheFirstHandler) {
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& card = engine.CreateObject("Card", &canvas.transform());
    // Card has no Image, so the hit lands on Picture, which has no handler. The events reach this
    // listener by going up to the parent.
    auto& listener = card.AddComponent<UiListener>();
    card.AddComponent<RectTransform>().sizeDelta = {300, 300};
    Box("Picture", card.transform(), {0, 0}, {200, 200});

    Move({540, 960});
    Down({540, 960});
    Up({540, 960});
    Move(kOff);
    // Comparing the whole list checks that nothing is sent twice and that the up comes before its
    // click.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
}

TEST_F(UiSystemTest, WorldSpaceCanvasIsHitThroughTheCamera) {
    GameObject& camObject = engine.CreateObject("Main Camera");
    camObject.tag = "MainCamera";
    camObject.transform().SetPosition({0, 0, -10});
    auto& cam = camObject.AddComponent<Camera>();
    // In perspective a point's place on the screen depends on its depth, so the hit test has to
    // follow the camera's view and can't just scale x and y.
    cam.orthographic = false;
    GameObject& board = engine.CreateObject("Board");
    auto& canvas = board.AddComponent<Canvas>();
    canvas.renderMode = Canvas::RenderMode::WorldSpace;
    // Switched from screen space, it keeps the placement it had there, so place it.
    board.transform().SetPosition(Vector3::zero());
    board.transform().localScale = Vector3::one();
    board.transform().SetRotation(Quaternion::Euler(0, 30, 0));
    board.GetComponent<RectTransform>()->sizeDelta = {4, 4};
    Image& sign = Box("Sign", board.transform(), {0, 0}, {2, 2});

    // Projects a world point to the pixel where a pointer would touch it; the depth in z is
    // dropped because HitTest takes a screen point.
    auto screenOf = [&](Vector3 w) {
        Vector3 s = cam.WorldToScreenPoint(w);
        return Vector2{s.x, s.y};
    };
    // Taken from the turned board, so the test points lie in its plane. The sign is 2 wide and
    // reaches 1 unit from the centre: 0.9 is on it, 1.1 is past its edge. That second point is
    // still on the 4 wide board, which has no Image and so gives no hit.
    Vector3 right = board.transform().right();
    EXPECT_EQ(engine.ui().HitTest(screenOf(right * 0.9f)), &sign.gameObject());
    EXPECT_EQ(engine.ui().HitTest(screenOf(right * 1.1f)), nullptr);
}

TEST_F(UiSystemTest, BrokenBindingsRefuseTheScene) {
    struct Case {
        // One entry for the onClick list, and a piece of the message its refusal must contain.
        const char* binding;
        const char* expected;
    };
    // Camera is a known class that Probe lacks, while Zzz is no class at all, and the two get
    // different messages. 1e12 is a whole number but doesn't fit a 32-bit int, so it fails on
    // range and not on type.
    const Case cases[] = {
        {R"({"target": "Probe", "method": "Nope"})", "no component with an operation \"Nope\""},
        {R"({"target": "Probe", "component": "Camera", "method": "Tapped"})",
         "has no component Camera"},
        {R"({"target": "Probe", "component": "Zzz", "method": "Tapped"})",
         "unknown component class \"Zzz\""},
        {R"({"target": "Probe", "method": "Add", "arg": "three"})", "expected a whole number"},
        {R"({"target": "Probe", "method": "Add", "arg": 1e12})",
         "expected an integer from -2147483648 to 2147483647"},
        {R"({"target": "Probe", "method": "Tapped", "arg": 1})", "takes no argument"},
        {R"({"target": "Nobody", "method": "Tapped"})", "names no object"},
        {R"({"target": "Probe", "method": "Tapped", "when": 1})",
         "unknown binding member \"when\""},
    };
    for (const Case& c : cases) {
        // The scene has no canvas and no frame is run: a bad binding must be refused while
        // loading, not at the first click.
        std::string text =
            std::string(R"({"objects": [{"name": "Probe", "components": [{"$type": "UiProbe"}]},
            {"name": "B", "components": [{"$type": "Button", "onClick": [)") +
            c.binding + "]}]}]}";
        std::string error;
        EXPECT_FALSE(engine.scenes().LoadSceneFromText(text, "buttons.json", &error)) << c.binding;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
        // The message must also name the field at fault. The quote is left open in the search so
        // that more may follow onClick.
        EXPECT_NE(error.find("field \"onClick"), std::string::npos) << "got: " << error;
    }
}

}  // namespace
}  // namespace isle
