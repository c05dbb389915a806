// Figures drawn in their clips' motion (app/window/FigureMotion.h) by the world painter on SDL's
// software renderer: where the painter places each part of a worker, a boat and a cow as their
// animators play, on fixed 1/60 s steps. Built into isle_window_tests, which links the window.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/FigureMotion.h"
#include "app/window/FramePainter.h"
#include "platform/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/render/Renderer.h"
#include "platform/render/SortingGroup.h"
#include "platform/routines/FixedSteps.h"
#include "platform/scenes/SceneManager.h"

namespace isle {
namespace {

namespace fs = std::filesystem;

class FigureMotionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        art_ = fs::temp_directory_path() / ("isle-figures-" + std::to_string(getpid()));
        fs::create_directories(art_);
        for (const char* name : {"body", "head", "hand", "coconut", "boat", "cow"})
            std::ofstream(art_ / (std::string(name) + ".svg"))
                << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
                << R"(<rect width="100" height="100" fill="#ff0000"/></svg>)"
                << "\n";
        engine_.input().screenSize = {540, 960};
        std::ifstream in(fs::path(ISLE_SOURCE_DIR) / "tests/fixtures/window/Figures.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        ASSERT_TRUE(engine_.scenes().LoadSceneFromText(text.str(), "Figures.json", &error))
            << error;
        engine_.RunFrames(1);
        painter_ = std::make_unique<FramePainter>(renderer_, art_);
        for (SortingGroup* g : engine_.FindObjectsOfType<SortingGroup>())
            (g->gameObject().name == "Worker" ? worker_ : boat_) = &g->transform();
        for (Animator* a : engine_.FindObjectsOfType<Animator>())
            if (a->gameObject().name == "Cow") cow_ = &a->transform();
        ASSERT_TRUE(worker_ && boat_ && cow_);
    }
    void TearDown() override {
        painter_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        renderer_ = nullptr;
        surface_ = nullptr;
        worker_ = boat_ = cow_ = nullptr;
        TTF_Quit();
        fs::remove_all(art_);
    }

    Animator& AnimatorOf(Transform& figure, const char* path = "Body") {
        Transform* t = path[0] ? figure.Find(path) : &figure;
        return *t->gameObject().GetComponent<Animator>();
    }
    // One game step, the figure moved by `move` during it, then a picture `between` of the way
    // from the step before to it, as the window draws.
    void Step(Transform* figure = nullptr, Vector3 move = {}, float between = 1) {
        painter_->RememberPoses(engine_);
        if (figure) figure->SetPosition(figure->position() + move);
        engine_.RunFrames(1);
        Draw(between);
    }
    void Draw(float between = 1) { painter_->Draw(engine_, between); }
    // Where the last picture put a part: its centre and axes in the world.
    WorldPainter::Basis DrawnBasis(Transform& figure, const char* path) const {
        const Transform* part = figure.Find(path);
        const auto* r = part ? part->gameObject().GetComponent<Renderer>() : nullptr;
        const WorldPainter::Basis* b = r ? painter_->world().DrawnBasis(*r) : nullptr;
        EXPECT_NE(b, nullptr) << path << " was not drawn";
        return b ? *b : WorldPainter::Basis{};
    }
    Vector3 Drawn(Transform& figure, const char* path) const {
        return DrawnBasis(figure, path).origin;
    }
    float DrawnHeight(Transform& figure, const char* path) const {
        return DrawnBasis(figure, path).y.magnitude();
    }

    Engine engine_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FramePainter> painter_;
    fs::path art_;
    Transform *worker_ = nullptr, *boat_ = nullptr, *cow_ = nullptr;
};

// The spread of a part's drawn height above the figure's feet over a run of steps.
struct Spread {
    float low = 1e9f, high = -1e9f;
    void Add(float v) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    float range() const { return high - low; }
};

TEST_F(FigureMotionTest, AWalkerBobsAsItWalksAndStandsStillOtherwise) {
    struct Case {
        const char* state;
        float speed;  // units a second
        bool bobs;
    } cases[] = {
        {"Walk", 3.5f, true}, {"CarryWalk", 3.5f, true},
        {"Walk", 0, false},                          // a walk clip on a figure that does not move
        {"Idle", 0, false},   {"Idle", 3.5f, true},  // moving in an idle clip: drawn walking
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.speed));
        AnimatorOf(*worker_).Play(c.state);
        worker_->SetPosition({-2, 0, 0});
        Step();
        Spread head, shadow;
        float sideways = 0;
        for (int i = 0; i < 60; ++i) {
            Step(worker_, {c.speed / 60, 0, 0});
            const Vector3 feet = worker_->position();
            const Vector3 h = Drawn(*worker_, "Body/Head");
            head.Add(h.y);
            shadow.Add(DrawnBasis(*worker_, "Shadow").x.magnitude());
            sideways = std::max(sideways, std::fabs(h.x - feet.x));
            const Vector3 torso = Drawn(*worker_, "Body/Torso");
            EXPECT_GT(h.y, torso.y) << "the head stays on the body";
            EXPECT_LT(h.y - torso.y, 0.9f) << "and joined to it";
        }
        if (c.bobs) {
            EXPECT_GT(head.range(), 0.12f) << "the head bobs with the stride";
            EXPECT_GT(shadow.range(), 0.05f) << "the shadow shrinks under a lifted figure";
            EXPECT_GT(sideways, 0.03f) << "the body sways from foot to foot";
        } else {
            EXPECT_LT(head.range(), 0.05f) << "only a breath moves a figure that stands";
            EXPECT_LT(shadow.range(), 1e-4f);
            EXPECT_LT(sideways, 1e-4f);
        }
        EXPECT_GE(head.low, 1.73f * 0.93f) << "squashed, never sunk into the ground";
    }
}

TEST_F(FigureMotionTest, AWalkerLeansIntoTheWayItGoesWhicheverWayItsArtFaces) {
    // Customers never mirror their art, so the way a figure goes, not its art, says where it
    // leans; over whole strides the sway from foot to foot cancels and the lean is left.
    for (float way : {1.0f, -1.0f}) {
        SCOPED_TRACE(way > 0 ? "walking right" : "walking left");
        AnimatorOf(*worker_).Play("Walk");
        worker_->SetPosition({-2 * way, 0, 0});
        Step();
        float lean = 0;
        for (int i = 0; i < 60; ++i) {
            Step(worker_, {way * 3.5f / 60, 0, 0});
            lean += Drawn(*worker_, "Body/Head").x - worker_->position().x;
        }
        EXPECT_GT(lean / 60 * way, 0.03f);
    }
}

TEST_F(FigureMotionTest, AWalkerThatStopsMidStrideSettlesInsteadOfDropping) {
    AnimatorOf(*worker_).Play("Walk");
    worker_->SetPosition({-2, 0, 0});
    Step();
    for (int i = 0; i < 22; ++i)  // near the top of a bump
        Step(worker_, {3.5f / 60, 0, 0});
    float last = Drawn(*worker_, "Body/Head").y, largest = 0;
    ASSERT_GT(last, 1.73f + 0.08f) << "lifted when it stops";
    AnimatorOf(*worker_).SetTrigger("Idle");  // and the game stops it on the spot
    for (int i = 0; i < 20; ++i) {
        Step();
        const float y = Drawn(*worker_, "Body/Head").y;
        largest = std::max(largest, std::fabs(y - last));
        last = y;
    }
    EXPECT_EQ(AnimatorOf(*worker_).currentState(), "Idle");
    EXPECT_LT(largest, 0.04f) << "eased down over a few steps";
    EXPECT_NEAR(last, 1.73f, 0.03f) << "to where it stands";
}

TEST_F(FigureMotionTest, ACarriedItemRidesAboveTheCarriersHeadWithTheHandUnderIt) {
    AnimatorOf(*worker_).Play("CarryWalk");
    worker_->SetPosition({-2, 0, 0});
    Step();
    Spread item;
    for (int i = 0; i < 60; ++i) {
        Step(worker_, {3.5f / 60, 0, 0});
        const Vector3 load = Drawn(*worker_, "Hold/Coconut");
        const Vector3 head = Drawn(*worker_, "Body/Head");
        const Vector3 hand = Drawn(*worker_, "Body/RightHand");
        item.Add(load.y);
        EXPECT_GT(load.y, head.y + 0.95f / 2) << "the item sits on the head";
        EXPECT_GT(hand.y, head.y - 0.3f) << "the hand is raised to hold it";
        EXPECT_LT(hand.y, load.y) << "under the item";
        EXPECT_NEAR(DrawnHeight(*worker_, "Hold/Coconut"), 1, 1e-4f) << "the item keeps its shape";
    }
    EXPECT_GT(item.range(), 0.05f) << "and it rides the carrier's stride";
}

TEST_F(FigureMotionTest, AThrowSwingsTheLoadOnAnArcAndLetsGoWhereTheGameTakesIt) {
    Animator& animator = AnimatorOf(*worker_);
    const Vector3 held = worker_->Find("Hold")->position();
    // The arm turns about a point kArmReach below the load: every wind-up place lies near that
    // circle (the body leans with the arm), behind the thrower (facing left: behind is +x),
    // lowest about a third in.
    for (float facing : {1.0f, -1.0f}) {
        SCOPED_TRACE(facing > 0 ? "facing left" : "facing right");
        worker_->Find("Body")->localScale.x = facing;  // a negative x scale faces right
        const Vector3 pivot = held - Vector3::up() * kArmReach;
        float behind = 0;
        float lowest = held.y, lowestAt = 0;
        for (float t = 0; t <= 0.5f; t += 0.05f) {
            animator.Play("Throw", t);
            Draw();
            const Vector3 load = Drawn(*worker_, "Hold/Coconut");
            const float arm = (load - pivot).magnitude();
            EXPECT_GT(arm, kArmReach - 0.06f) << "at " << t;
            EXPECT_LT(arm, kArmReach + kLoadRaise + 0.06f) << "at " << t;
            behind = std::max(behind, (load.x - held.x) * facing);
            EXPECT_GE((load.x - held.x) * facing, -1e-4f) << "never past the head before release";
            if (load.y < lowest) {
                lowest = load.y;
                lowestAt = t;
            }
        }
        EXPECT_GT(behind, 0.4f) << "the wind-up takes the load well behind";
        EXPECT_NEAR(lowestAt, 0.3f, 0.051f);
        animator.Play("Throw", 0.5f);
        Draw();
        const Vector3 release = Drawn(*worker_, "Hold/Coconut");
        EXPECT_NEAR((release - held).magnitude(), 0, 1e-3f)
            << "at the release the load is where the game starts its flight";
        // The hand follows through in front, then drops back to its rest by the end.
        animator.Play("Throw", 0.65f);
        Draw();
        const Vector3 rest = worker_->Find("Body/RightHand")->position();
        EXPECT_LT((Drawn(*worker_, "Body/RightHand").x - rest.x) * facing, -0.2f);
        animator.Play("Throw", 1);
        Draw();
        EXPECT_NEAR((Drawn(*worker_, "Body/RightHand") - rest).magnitude(), 0, 0.02f);
    }
}

TEST_F(FigureMotionTest, BoatsRideTheSwellAndTheCowWalksOnlyWhenItMoves) {
    Spread boat;
    for (int i = 0; i < 150; ++i) {
        Step();
        boat.Add(Drawn(*boat_, "Body").y);
    }
    EXPECT_GT(boat.range(), 0.08f) << "a boat bobs at rest";
    EXPECT_LT(boat.range(), 0.2f) << "gently";

    Animator& cow = AnimatorOf(*cow_, "");
    Spread standing, walking;
    cow.Play("StandIdle");
    for (int i = 0; i < 60; ++i) {
        Step();
        standing.Add(Drawn(*cow_, "Body/Art").y);
    }
    cow.Play("Walk");
    for (int i = 0; i < 120; ++i) {
        Step(cow_, {0.5f / 60, 0, 0});
        walking.Add(Drawn(*cow_, "Body/Art").y);
    }
    EXPECT_LT(standing.range(), 0.02f);
    EXPECT_GT(walking.range(), 0.03f) << "the cow's walk bobs";
}

// The window's pace: steps of 1/60 s whatever the screen shows, a picture after every shown
// frame drawn between its last two steps.
TEST_F(FigureMotionTest, AWalkLooksTheSameOnEveryScreenAndMovesSmoothlyOnFastOnes) {
    auto run = [&](double shown, std::vector<float>& atSteps, float& largestJump) {
        TearDown();  // a fresh scene and painter per screen
        SetUp();
        AnimatorOf(*worker_).Play("Walk");
        FixedSteps steps;
        int stepsRun = 0;
        float last = 0;
        largestJump = 0;
        while (stepsRun < 240) {
            const int due = steps.Advance(shown);
            for (int i = 0; i < due; ++i) {
                if (i == due - 1) painter_->RememberPoses(engine_);
                worker_->SetPosition(worker_->position() + Vector3{1.0f / 60, 0, 0});
                engine_.RunFrames(1);
                ++stepsRun;
            }
            Draw(steps.alpha());
            const float y = Drawn(*worker_, "Body/Head").y;
            // Once under way (a standing start is one step from rest to a stride).
            if (stepsRun > 15) largestJump = std::max(largestJump, std::fabs(y - last));
            last = y;
            if (steps.alpha() < 1e-3f && due > 0) atSteps.push_back(y);
        }
    };
    std::vector<float> at30, at60, at144;
    float jump30, jump60, jump144;
    run(1.0 / 30, at30, jump30);
    run(1.0 / 60, at60, jump60);
    run(1.0 / 144, at144, jump144);
    ASSERT_GE(at60.size(), 2 * at30.size() - 2);
    // A 30 Hz screen shows every second picture of a 60 Hz one, the very same.
    for (size_t i = 0; i < at30.size() && 2 * i + 1 < at60.size(); ++i)
        EXPECT_FLOAT_EQ(at30[i], at60[2 * i + 1]) << "step " << 2 * (i + 1);
    EXPECT_LT(jump144, jump60 * 0.75f) << "a fast screen shows the bob in smaller moves";
    EXPECT_GT(jump60, 0.01f);
}

}  // namespace
}  // namespace isle
