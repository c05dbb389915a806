// The world's tweens: the pop-in, the pulse, the sashimi knife and the tree bend switch.

#include <gtest/gtest.h>

#include <vector>

#include "Scripts/presentation/AppearScript.h"
#include "Scripts/presentation/BiggerAndSmaller.h"
#include "Scripts/presentation/SasimiChoppingEffectScript.h"
#include "Scripts/presentation/TreeBendEffectScript.h"
#include "platform/base/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/kit/TestKit.h"

namespace isle {
namespace {

using kit::kFrame;
using kit::Near;
using kit::RunUntil;

// Whether `scales` passes through each of `marks` in order (within eps).
bool PassesInOrder(const std::vector<Vector3>& scales, const std::vector<Vector3>& marks,
                   float eps = 1e-4f) {
    // Index of the mark still to be found. A sample can satisfy one mark at most, and samples that
    // match nothing are skipped, so marks A, B are met by A, x, B but not by B, A.
    size_t next = 0;
    for (Vector3 s : scales)
        if (next < marks.size() && (s - marks[next]).magnitude() <= eps) ++next;
    return next == marks.size();
}

// Stores the scale before the first frame and after each one, so the result has frames + 1 entries
// and is never empty.
std::vector<Vector3> Record(Engine& engine, Transform& t, int frames) {
    std::vector<Vector3> out{t.localScale};
    for (int i = 0; i < frames; ++i) {
        engine.RunFrames(1);
        out.push_back(t.localScale);
    }
    return out;
}

TEST(AppearScriptTest, PopsInFromAFlattenedScaleAndEndsWhereItWas) {
    struct Case {
        // Chooses between the two pops: unset goes through a squash and a stretch back to the
        // object's own scale, set goes through 1 and 1.05 and ends at 1 even though the object
        // stood at 2.
        bool withScaleControl;
        std::vector<Vector3> marks;  // after the flattened start (2, 0.2, 2)
    };
    const Case cases[] = {
        {false, {{0.9f, 1.2f, 0.9f}, {1.1f, 0.9f, 1.1f}, {2, 2, 2}}},
        {true, {{1, 1, 1}, {1.05f, 1.05f, 1.05f}, {1, 1, 1}}},
    };
    for (const Case& c : cases) {
        Engine engine;
        GameObject& table = engine.CreateObject("Table");
        // Kept inactive until the scale and the flag are set, because the pop starts on enabling
        // and flattens the scale it finds.
        table.SetActive(false);
        table.transform().localScale = {2, 2, 2};
        auto& appear = table.AddComponent<AppearScript>();
        appear.withScaleControl = c.withScaleControl;
        table.SetActive(true);
        // Flattening happens inside SetActive, before a frame has run: y drops to a tenth, 2 to
        // 0.2, while x and z stay.
        EXPECT_TRUE(Near(table.transform().localScale, {2, 0.2f, 2})) << c.withScaleControl;
        auto scales = Record(engine, table.transform(), 40);
        // Marks are matched to 1e-4, so each stop has to be landed on in some frame, not just
        // passed between two frames.
        EXPECT_TRUE(PassesInOrder(scales, c.marks)) << c.withScaleControl;
        EXPECT_EQ(scales.back(), c.marks.back()) << "exactly";
    }
}

TEST(BiggerAndSmallerTest, DisabledMidPulseItRestoresExactlyTheScaleItWasEnabledAt) {
    Engine engine;
    GameObject& sign = engine.CreateObject("Sign");
    // An uneven scale, so that restoring a uniform one or a plain 1 would be noticed.
    sign.transform().localScale = {1.3f, 0.7f, 1};
    auto& pulse = sign.AddComponent<BiggerAndSmaller>();
    // Enabling jumps straight to the small end, 0.95 of the scale: 1.3 becomes 1.235 and 0.7
    // becomes 0.665.
    EXPECT_TRUE(Near(sign.transform().localScale, {1.3f * 0.95f, 0.7f * 0.95f, 0.95f}));
    engine.RunSeconds(0.75f);  // half-way down from the big end
    // Half-way between the two ends the pulse passes the original scale, so this sample is only
    // near it. The exact comparison after disabling shows that the recorded scale is written back.
    ASSERT_TRUE(Near(sign.transform().localScale, {1.3f, 0.7f, 1}, 0.02f));
    pulse.SetEnabled(false);
    EXPECT_EQ(sign.transform().localScale, (Vector3{1.3f, 0.7f, 1}));
    EXPECT_FALSE(pulse.scaleEffect);
    engine.RunSeconds(1);
    EXPECT_EQ(sign.transform().localScale, (Vector3{1.3f, 0.7f, 1})) << "its tween stopped too";

    // A factor of 1: still pulsing, but nothing moves.
    pulse.targetScale = 1;
    pulse.SetEnabled(true);
    engine.RunSeconds(0.3f);
    EXPECT_TRUE(pulse.scaleEffect);
    EXPECT_TRUE(Near(sign.transform().localScale, {1.3f, 0.7f, 1}));
}

// Builds a station with a knife and a fish as children and the script created but disabled, so
// each test decides when chopping starts. The pointers refer to objects owned by the engine
// member.
class ChoppingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& station = engine.CreateObject("Chopping");
        station.SetActive(false);
        knife = &engine.CreateObject("Knife", &station.transform());
        fish = &engine.CreateObject("Fish", &station.transform());
        // Position and rotation differ from the defaults, so a reset to the recorded pose cannot
        // be confused with a reset to zero.
        knife->transform().localPosition = {1, 0.5f, 0};
        knife->transform().localRotation = Quaternion::Euler(0, 0, 10);
        fish->transform().localPosition = {0, 0.2f, 0};
        fish->transform().localScale = {2, 2, 2};
        fish->SetActive(false);
        root = &station;
        chop = &station.AddComponent<SasimiChoppingEffectScript>();
        // Disabled before the station is shown, so activating it records the pose without starting
        // to chop.
        chop->SetEnabled(false);
        chop->knifeObj = knife;
        chop->fishObj = fish;
        station.SetActive(true);  // created now: the knife's pose is recorded
    }
    Vector3 KnifeAt() const { return knife->transform().localPosition; }

    Engine engine;
    GameObject* root = nullptr;
    GameObject* knife = nullptr;
    GameObject* fish = nullptr;
    SasimiChoppingEffectScript* chop = nullptr;
};

TEST_F(ChoppingTest, ChopsBesideTheFishAndGoesBackWhenDisabled) {
    chop->SetEnabled(true);
    EXPECT_TRUE(chop->isChopping);
    EXPECT_TRUE(fish->activeSelf());
    engine.RunSeconds(0.25f);
    // The knife's place is measured from the fish: 0.4 to the left and 0.1 above (0, 0.2, 0) gives
    // (-0.4, 0.3, 0).
    EXPECT_TRUE(Near(KnifeAt(), {-0.4f, 0.3f, 0}, 0.05f)) << "beside the fish, starting down";
    engine.RunSeconds(0.5f);
    // The stroke runs along z, down to -0.2, while x and y hold.
    EXPECT_TRUE(Near(KnifeAt(), {-0.4f, 0.3f, -0.2f}, 0.02f)) << "at the bottom of the stroke";

    chop->SetEnabled(false);  // the product is done mid-stroke
    EXPECT_FALSE(chop->isChopping);
    EXPECT_EQ(KnifeAt(), (Vector3{1, 0.5f, 0}));
    EXPECT_EQ(knife->transform().localRotation, Quaternion::Euler(0, 0, 10));
    EXPECT_FALSE(fish->activeSelf());
    EXPECT_EQ(fish->transform().localScale, Vector3::one()) << "even though it was 2 before";
    // A surviving loop would move the knife away from its pose within this second.
    engine.RunSeconds(1);
    EXPECT_EQ(KnifeAt(), (Vector3{1, 0.5f, 0})) << "nothing left running";
}

TEST_F(ChoppingTest, EachEnableChopsAfreshWithOneLoop) {
    for (int round = 0; round < 2; ++round) {
        chop->SetEnabled(true);
        engine.RunSeconds(0.25f);
        // Timing begins only once the knife is in place, so its journey from the resting pose is
        // not counted in the stroke.
        ASSERT_TRUE(Near(KnifeAt(), {-0.4f, 0.3f, 0}, 0.05f)) << round;
        // One stroke takes 1.1 s and ends back at the stroke's start with the pose of creation.
        int frames = RunUntil(
                         engine, [&] { return KnifeAt().z < -0.1f; }, 6000)
                         .frames;
        // Waiting for z to be 0 works only after the first wait has seen the knife well down,
        // since z is also about 0 at the top where the stroke begins. The frames of both waits add
        // up to the stroke.
        frames += RunUntil(
                      engine, [&] { return KnifeAt().z == 0; }, 6000)
                      .frames;
        EXPECT_NEAR(frames * kFrame, 1.1f, 0.1f) << round;
        // Compares the angle between the rotations, with a small tolerance, because the knife
        // comes back through animation and not through the exact reset.
        EXPECT_LT(Quaternion::Angle(knife->transform().localRotation, Quaternion::Euler(0, 0, 10)),
                  0.01f);
        chop->SetEnabled(false);
    }
}

// Hiding the parent disables the script without clearing its own enabled flag, so showing the
// station again starts the chopping with no further call.
TEST_F(ChoppingTest, HidingTheStationMidChopResetsTheKnifeAndShowingItChopsAgain) {
    chop->SetEnabled(true);
    engine.RunSeconds(0.6f);
    root->SetActive(false);
    EXPECT_FALSE(chop->isChopping);
    EXPECT_EQ(KnifeAt(), (Vector3{1, 0.5f, 0}));
    root->SetActive(true);
    EXPECT_TRUE(chop->isChopping);
    EXPECT_TRUE(fish->activeSelf());
    engine.RunSeconds(0.25f);
    EXPECT_TRUE(Near(KnifeAt(), {-0.4f, 0.3f, 0}, 0.05f));
}

// Gives a sprite and the bend script on one object. The tests drive the script and read the result
// back from the sprite's float properties, not from the script's own fields.
class TreeBendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& go = engine.CreateObject("Palm");
        // Added before the script, which looks for the sprite when it is added and stays inert
        // without one.
        sprite = &go.AddComponent<SpriteRenderer>();
        tree = &go.AddComponent<TreeBendEffectScript>();
    }
    float Amount() const { return sprite->GetFloat("_BendAmount"); }
    float Switch() const { return sprite->GetFloat("_EnableBending"); }

    Engine engine;
    SpriteRenderer* sprite = nullptr;
    TreeBendEffectScript* tree = nullptr;
};

// Plain functions of one signature let amount and speed share the table of cases below.
void SetAmount(TreeBendEffectScript& t, float v) {
    t.SetBendAmount(v);
}
void SetSpeed(TreeBendEffectScript& t, float v) {
    t.SetBendSpeed(v);
}

TEST_F(TreeBendTest, EnablingSwitchesBendingOnWithTheDefaultAmountAndSettersClamp) {
    EXPECT_EQ(Switch(), 1);
    EXPECT_EQ(Amount(), 0.131f);
    EXPECT_TRUE(tree->IsBendingEnabled());
    struct Case {
        void (*set)(TreeBendEffectScript&, float);
        float argument;
        const char* property;
        float written;
    };
    // The amount is halved and then kept within 0 to 1: 1 is written as 0.5, and 3 would be 1.5
    // but is capped at 1. The speed is written as given, within 0 to 10.
    const Case cases[] = {
        {SetAmount, -1, "_BendAmount", 0},   {SetAmount, 3, "_BendAmount", 1},
        {SetAmount, 1, "_BendAmount", 0.5f}, {SetSpeed, 25, "_BendSpeed", 10},
        {SetSpeed, -2, "_BendSpeed", 0},     {SetSpeed, 4, "_BendSpeed", 4},
    };
    for (const Case& c : cases) {
        c.set(*tree, c.argument);
        EXPECT_EQ(sprite->GetFloat(c.property), c.written) << c.property << " " << c.argument;
    }
    tree->ToggleBending();
    EXPECT_FALSE(tree->IsBendingEnabled());
    tree->ToggleBending();
    EXPECT_TRUE(tree->IsBendingEnabled());
}

TEST_F(TreeBendTest, DisablingFadesTheBendOutWithBendingLeftOnAndEnablingStopsTheFade) {
    tree->SetBendAmount(1);  // 0.5
    tree->SetEnabled(false);
    EXPECT_TRUE(tree->resetCoroutine);
    // A quarter of a second takes 0.5 down to 0.25, so the whole fade lasts half a second.
    engine.RunSeconds(0.25f);
    EXPECT_NEAR(Amount(), 0.25f, 0.02f);
    tree->SetEnabled(true);  // mid-fade: the fade stops where it was
    EXPECT_FALSE(tree->resetCoroutine);
    const float partly = Amount();
    // A full second without change shows that the fade was really stopped and that enabling kept
    // the partial amount.
    engine.RunSeconds(1);
    EXPECT_EQ(Amount(), partly);

    tree->SetEnabled(false);
    // Longer than the half-second fade, so the amount has reached 0 and the handle is cleared.
    engine.RunSeconds(0.6f);
    EXPECT_EQ(Amount(), 0);
    EXPECT_EQ(Switch(), 1) << "left on";
    EXPECT_FALSE(tree->resetCoroutine);
    tree->SetEnabled(true);
    EXPECT_EQ(Amount(), 0.131f) << "back to the default only from 0";
}

TEST_F(TreeBendTest, ResetToOriginalFadesToZeroAndSwitchesOffAtOnceWithNoDuration) {
    tree->ResetBendingToOriginal(1);
    engine.RunSeconds(0.5f);
    // Half of the one-second fade from the default amount: 0.131 / 2 is 0.0655. The switch must
    // stay on until the fade ends, or the bend would vanish at once.
    EXPECT_NEAR(Amount(), 0.0655f, 0.005f);
    EXPECT_EQ(Switch(), 1);
    engine.RunSeconds(0.6f);
    EXPECT_EQ(Amount(), 0);
    // Unlike disabling the script, which leaves bending switched on, a reset turns it off once the
    // amount reaches 0.
    EXPECT_EQ(Switch(), 0);

    // The finished reset switched bending off, so it is turned on again to give the second reset
    // something to undo.
    tree->EnableBending();
    tree->SetBendAmount(1);
    // A duration of 0 does the work within the call and starts no routine, hence no frame is run
    // before the checks.
    tree->ResetBendingToOriginal(0);
    EXPECT_EQ(Amount(), 0) << "before the call returns";
    EXPECT_EQ(Switch(), 0);
    EXPECT_FALSE(tree->resetCoroutine);
}

TEST(TreeBendWithoutSpriteTest, LogsOneErrorAndDoesNothing) {
    Engine engine;
    GameObject& go = engine.CreateObject("Bush");
    // Must exist before the script is added, since the error is logged during AddComponent.
    LogCapture log;
    auto& tree = go.AddComponent<TreeBendEffectScript>();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text, "TreeBendEffectScript: SpriteRenderer not found!");
    tree.EnableBending();
    tree.SetBendAmount(1);
    tree.ResetBendingToOriginal(0);
    // Disabling and enabling are included because they normally start and stop the fade; without a
    // sprite they must neither start a routine nor log a second error.
    tree.SetEnabled(false);
    tree.SetEnabled(true);
    EXPECT_FALSE(tree.IsBendingEnabled());
    EXPECT_FALSE(tree.resetCoroutine);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace isle
