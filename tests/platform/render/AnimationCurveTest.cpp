/*
 * Checks curve evaluation, the easing functions and the loading of curves from scene text. Curves
 * built in code are sampled directly through ExpectSamples. The scene tests instead wrap a piece
 * of JSON in a one-object scene, load it through the engine and read the curve back from the
 * particle system, so parsing and evaluation are tested together.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"
#include "platform/base/Ease.h"
#include "platform/render/AnimationCurve.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scenes/SceneManager.h"

namespace isle {
namespace {

struct Sample {
    float t;
    float expected;
};

// Uses EXPECT rather than ASSERT, so one wrong sample does not hide the others; the label and time
// tell which one failed.
void ExpectSamples(const AnimationCurve& curve, std::initializer_list<Sample> samples,
                   const char* what) {
    for (const Sample& s : samples)
        EXPECT_NEAR(curve.Evaluate(s.t), s.expected, 1e-5f) << what << " at t = " << s.t;
}

TEST(AnimationCurveTest, LinearAndEaseInOutHoldTheirEndsBeyondTheKeys) {
    ExpectSamples(AnimationCurve::Linear(0, 0, 2, 10),
                  {{-1, 0}, {0, 0}, {0.5f, 2.5f}, {1, 5}, {2, 10}, {3, 10}}, "linear");
    // Smooth-step: 3t² − 2t³, flat at both ends, held at 0 before and 1 after.
    ExpectSamples(AnimationCurve::EaseInOut(0, 0, 1, 1),
                  {{-0.5f, 0}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1.5f, 1}},
                  "ease in-out");
    // The value holds outside the 0 to 1 key range as well.
    ExpectSamples(AnimationCurve::Constant(0, 1, 4), {{-2, 4}, {0.3f, 4}, {9, 4}}, "constant");
    EXPECT_EQ(AnimationCurve().Evaluate(1), 0) << "an empty curve reads 0";
}

TEST(AnimationCurveTest, TangentsShapeTheSegment) {
    // Each key is time, value, in-tangent, out-tangent. At the middle h10 is 0.125 and h01 is 0.5,
    // which makes 0.625.
    AnimationCurve curve({{0, 0, 0, 1}, {1, 1, 0, 0}});
    // Hermite with out-tangent 1 and in-tangent 0: h10 + h01 at the middle.
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.625f, 1e-6f);
    // This segment works out to -t³ + t² + t, so the one-sided differences miss the true slopes by
    // about 0.001 and 0.002, well inside the tolerance.
    const float h = 1e-3f;
    EXPECT_NEAR((curve.Evaluate(h) - curve.Evaluate(0)) / h, 1.0f, 1e-2f) << "leaves at slope 1";
    EXPECT_NEAR((curve.Evaluate(1) - curve.Evaluate(1 - h)) / h, 0.0f, 1e-2f) << "arrives flat";

    AnimationCurve stepped({{0, 2, 0, Mathf::Infinity}, {1, 5, 0, 0}});
    EXPECT_EQ(stepped.Evaluate(0.99f), 2) << "an infinite tangent holds the left value";
}

TEST(AnimationCurveTest, AddKeyKeepsStraightSegmentsAndWrapModesRepeat) {
    AnimationCurve curve;
    curve.AddKey(0, 0);
    curve.AddKey(2, 2);
    curve.AddKey(1, 5);  // inserted between: both neighbouring segments stay straight
    ExpectSamples(curve, {{0.5f, 2.5f}, {1, 5}, {1.5f, 3.5f}}, "straight keys");
    // Returns the index of the replaced key, and the length stays at 3.
    EXPECT_EQ(curve.AddKey(1, 6), 1) << "a key at an existing time replaces it";
    EXPECT_EQ(curve.length(), 3);

    AnimationCurve loop = AnimationCurve::Linear(0, 0, 1, 1);
    loop.postWrapMode = CurveWrapMode::Loop;
    loop.preWrapMode = CurveWrapMode::PingPong;
    // Loop takes 1.25 back to 0.25. PingPong mirrors -0.25 to 0.25, where Loop would have given
    // 0.75.
    ExpectSamples(loop, {{1.25f, 0.25f}, {2.5f, 0.5f}, {-0.25f, 0.25f}, {-1.75f, 0.25f}},
                  "wrapped");
}

TEST(AnimationCurveTest, EasingsMapZeroToZeroAndOneToOneAndClamp) {
    // Runs from 0 through SmoothStep, so an easing placed after it in the enum would not be
    // covered here.
    for (int i = 0; i <= static_cast<int>(EaseType::SmoothStep); ++i) {
        auto type = static_cast<EaseType>(i);
        std::string name(EnumNames<EaseType>::names[static_cast<size_t>(i)]);
        EXPECT_NEAR(Ease::Evaluate(type, 0), 0, 1e-6f) << name;
        EXPECT_NEAR(Ease::Evaluate(type, 1), 1, 1e-6f) << name;
        // Exact equality, because input outside 0 to 1 must be clamped and not extrapolated.
        EXPECT_EQ(Ease::Evaluate(type, -3), Ease::Evaluate(type, 0)) << name;
        EXPECT_EQ(Ease::Evaluate(type, 7), Ease::Evaluate(type, 1)) << name;
    }
    EXPECT_NEAR(Ease::OutQuad(0.5f), 0.75f, 1e-6f);
    EXPECT_NEAR(Ease::InOutSine(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(Ease::SmoothStep(0.25f), 0.15625f, 1e-6f);
    // The overshoot lies between the ends, so the curve is scanned in steps of 0.01 for its
    // highest value.
    float peak = 0;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, Ease::OutBack(i / 100.0f));
    EXPECT_GT(peak, 1.05f) << "OutBack overshoots";
    EXPECT_LT(peak, 1.15f);
}

// Curves reach components through scene files; ParticleSystem has two curve fields.
class CurveSceneTest : public ::testing::Test {
  protected:
    // The JSON is spliced in unquoted, so curveJson must be a complete JSON value by itself.
    bool Load(const std::string& curveJson, std::string* error) {
        std::string text = R"({"name": "Curves", "objects": [{"name": "Fx", "components": [
            {"$type": "ParticleSystem", "playOnAwake": false, "sizeOverLifetime": )" +
                           curveJson + "}]}]}";
        return engine.scenes().LoadSceneFromText(text, "curves.json", error);
    }
    // Call only after a successful Load, since the lookups are dereferenced unchecked. The curve
    // is returned by value and does not depend on the scene staying loaded.
    AnimationCurve Loaded() {
        return engine.Find("Fx")->GetComponent<ParticleSystem>()->sizeOverLifetime;
    }
    Engine engine;
};

TEST_F(CurveSceneTest, PointListsAndKeyObjectsLoad) {
    std::string error;
    ASSERT_TRUE(Load("[[0, 1], [1, 3], [2, 0]]", &error)) << error;
    ExpectSamples(Loaded(), {{0.5f, 2}, {1.5f, 1.5f}, {5, 0}}, "points are straight segments");

    // Zero tangents give the smooth-step shape, and PingPong reflects t = 1.75 to 0.25, hence the
    // same 0.15625.
    ASSERT_TRUE(
        Load(R"({"keys": [[0, 0, 0, 0], [1, 1, 0, 0]], "postWrapMode": "PingPong"})", &error))
        << error;
    AnimationCurve c = Loaded();
    EXPECT_EQ(c.postWrapMode, CurveWrapMode::PingPong);
    ExpectSamples(c, {{0.5f, 0.5f}, {0.25f, 0.15625f}, {1.75f, 0.15625f}}, "key object");
}

TEST_F(CurveSceneTest, BrokenCurvesAreRefusedNamingTheField) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    // In order: repeated times, a point with three numbers, an unknown member, a wrap mode without
    // keys, and a bare number in place of a curve.
    const Case cases[] = {
        {"[[0, 1], [0, 2]]", "key times must increase"},
        {"[[0, 1, 2]]", "[time, value]"},
        {R"({"points": []})", "unknown curve member"},
        {R"({"postWrapMode": "Loop"})", "needs \"keys\""},
        {"3", "a curve"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so text left by an earlier failure cannot satisfy the checks.
        std::string error;
        EXPECT_FALSE(Load(c.json, &error)) << c.json;
        EXPECT_NE(error.find("sizeOverLifetime"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace isle
