/*
 * Checks 3D and 2D physics queries and rigidbody motion against a live Engine. Tests build objects
 * on the fixture's engine, then query through static Physics and Physics2D calls that take no
 * engine, so those calls must reach the world of the engine just built. World settings and manual
 * steps go through engine.physics(), while the last test lets the engine's own frames drive the
 * stepping.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"

namespace isle {
namespace {

// A new fixture, and so a new Engine, is made for each test; objects and changed settings such as
// queriesHitTriggers or groundHeight do not carry over.
class PhysicsTest : public ::testing::Test {
  protected:
    BoxCollider& Box(const char* name, Vector3 position, Vector3 size = Vector3::one()) {
        GameObject& o = engine.CreateObject(name);
        o.transform().SetPosition(position);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }
    // Folds a miss into nullptr, so one comparison checks both that something was hit and which
    // object it was.
    GameObject* Hit(const Ray& ray) {
        RaycastHit hit;
        return Physics::Raycast(ray, hit) ? hit.gameObject() : nullptr;
    }
    static constexpr float kStep = 1.0f / 60.0f;
    Engine engine;
};

TEST_F(PhysicsTest, CameraRayHitsTheNearestEnabledColliderOnAnActiveObject) {
    GameObject& camObject = engine.CreateObject("Main Camera");
    camObject.transform().SetPosition({0, 12, -14});
    camObject.transform().SetRotation(Quaternion::Euler(40, 0, 0));
    auto& cam = camObject.AddComponent<Camera>();
    // Two boxes on the line of sight to the island centre, the far one made first.
    Vector3 eye = camObject.transform().position();
    Vector3 toCentre = (Vector3::zero() - eye).normalized();
    // Far sits about 18.4 units from the eye and Near only 8. Because Far is made first, returning
    // the first collider registered would give the wrong answer.
    BoxCollider& far = Box("Far", Vector3::zero());
    BoxCollider& near = Box("Near", eye + toCentre * 8);
    Ray ray = cam.ScreenPointToRay(cam.WorldToScreenPoint(Vector3::zero()));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.gameObject(), &near.gameObject());
    EXPECT_TRUE(hit.collider == Ref<Component>(&near));
    // The limit is computed from the old hit before the call runs, so passing the same hit as
    // output does not disturb it.
    EXPECT_FALSE(Physics::Raycast(ray, hit, hit.distance - 0.1f)) << "beyond maxDistance";

    near.SetEnabled(false);
    EXPECT_EQ(Hit(ray), &far.gameObject()) << "a disabled collider is not hit";
    far.gameObject().SetActive(false);
    EXPECT_EQ(Hit(ray), nullptr) << "nor one on an inactive object";
    // A count of zero shows that disabling and deactivating take colliders out of the world,
    // rather than having queries skip them.
    EXPECT_EQ(engine.physics().colliderCount(), 0u) << "both left the world";
    // Turning both back on must register them again, with the nearer box winning as before.
    near.SetEnabled(true);
    far.gameObject().SetActive(true);
    EXPECT_EQ(Hit(ray), &near.gameObject());
}

TEST_F(PhysicsTest, TurnedAndScaledBoxIsTestedAsOrientedBox) {
    // A plank 4 long in x, turned 90 degrees about y: it now runs along z.
    GameObject& parent = engine.CreateObject("Scaled");
    parent.transform().localScale = {2, 2, 2};
    GameObject& plank = engine.CreateObject("Plank", &parent.transform());
    plank.transform().localRotation = Quaternion::Euler(0, 90, 0);
    auto& box = plank.AddComponent<BoxCollider>();
    box.size = {2, 0.5f, 0.2f};  // x 4, y 1, z 0.4 in world units before the turn
    // The offset is scaled by the parent too: the centre lands at y 0.5 and the box spans 0 to 1.
    box.center = {0, 0.25f, 0};  // top face at world y = 2 * 0.5 = 1

    auto down = [](float x, float z) { return Ray{{x, 10, z}, Vector3::down()}; };
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(down(0, 1.5f), hit)) << "along the turned length";
    EXPECT_NEAR(hit.distance, 9, 1e-4f);
    EXPECT_NEAR(hit.point.y, 1, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    // Unturned, the plank would cover x from -2 to 2 and be hit here; turned, it covers only -0.2
    // to 0.2.
    EXPECT_FALSE(Physics::Raycast(down(1.5f, 0))) << "where the unturned plank would be";
    EXPECT_FALSE(Physics::Raycast(down(0, 2.1f))) << "past the end (2 units each side)";
    // Enters at mid height and within the turned length, so it meets the thin side at x = -0.2.
    // That face belongs to the box's local z axis, so the normal must come back in world space.
    Ray sideways{{-5, 0.5f, 1}, Vector3::right()};
    ASSERT_TRUE(Physics::Raycast(sideways, hit));
    EXPECT_NEAR(hit.point.x, -0.2f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
}

TEST_F(PhysicsTest, TriggersAreHitUnlessTheWorldSaysOtherwise) {
    BoxCollider& trigger = Box("Trigger", {0, 0, 0});
    trigger.isTrigger = true;
    BoxCollider& solid = Box("Solid", {0, 0, 5});
    Ray ray{{0, 0, -5}, Vector3::forward()};
    EXPECT_EQ(Hit(ray), &trigger.gameObject());
    // With triggers excluded the ray passes through the first box, whose front is at z = -0.5, and
    // reaches the solid one at 4.5.
    engine.physics().queriesHitTriggers = false;
    EXPECT_EQ(Hit(ray), &solid.gameObject());
    auto all = Physics::RaycastAll(ray);
    ASSERT_EQ(all.size(), 1u);
}

TEST_F(PhysicsTest, TwoDimensionalCollidersInThePlane) {
    GameObject& o = engine.CreateObject("Coconut");
    o.transform().SetPosition({2, 1, 0});
    o.transform().SetRotation(Quaternion::Euler(0, 0, 90));
    auto& box = o.AddComponent<BoxCollider2D>();
    box.size = {4, 1};  // turned: 1 wide, 4 tall
    // Turned, the box spans x 1.5 to 2.5 and y -1 to 3. This point is inside only when the
    // rotation is applied, and the next one is inside only when it is ignored.
    EXPECT_EQ(Physics2D::OverlapPoint({2, 2.9f}), &box);
    EXPECT_EQ(Physics2D::OverlapPoint({3.5f, 1}), nullptr);
    EXPECT_TRUE(Physics2D::Raycast({2, 2.5f}, Vector2::zero())) << "a point test";

    // The left face is 4.5 units from the origin, so a length of 10 reaches it and the length of 4
    // below does not.
    RaycastHit2D hit = Physics2D::Raycast({-3, 1}, Vector2::right(), 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
    EXPECT_FALSE(Physics2D::Raycast({-3, 1}, Vector2::right(), 4)) << "too short";

    // A 3D ray along z meets the plane of the 2D collider at (2, 0), which is inside the turned
    // box.
    Ray fromCamera{{2, 0, -10}, Vector3::forward()};
    EXPECT_EQ(Physics2D::GetRayIntersection(fromCamera).gameObject(), &o);
    box.SetEnabled(false);
    EXPECT_FALSE(Physics2D::GetRayIntersection(fromCamera));
}

TEST_F(PhysicsTest, RigidbodyGravityImpulseForceAndFrozenAxes) {
    auto& falling = engine.CreateObject("Falling").AddComponent<Rigidbody>();
    auto& pushed = engine.CreateObject("Pushed").AddComponent<Rigidbody>();
    pushed.useGravity = false;
    pushed.mass = 2;
    pushed.AddForce({4, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(pushed.velocity.x, 2, 1e-6f) << "an impulse acts at once, over the mass";
    auto& pinned = engine.CreateObject("Pinned").AddComponent<Rigidbody>();
    pinned.freezePositionY = true;
    // VelocityChange skips the division by mass, so the body moves at 3 units per second and
    // covers 3 in the 60 steps.
    pinned.AddForce({0, 0, 3}, ForceMode::VelocityChange);

    for (int i = 0; i < 60; ++i)
        engine.physics().Step(kStep);
    // Semi-implicit steps: v_n = g n dt, y_n = g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(falling.velocity.y, -9.81f, 1e-4f);
    // With n = 60 the sum gives g * 61 / 120, about -4.99. The continuous answer would be -4.905,
    // so changing the integration order fails this check.
    EXPECT_NEAR(falling.transform().position().y, -9.81f * 61 / 120, 1e-3f);
    EXPECT_NEAR(pushed.transform().position().x, 2, 1e-4f);
    EXPECT_EQ(pushed.transform().position().y, 0);
    EXPECT_EQ(pinned.transform().position().y, 0) << "frozen against gravity";
    EXPECT_NEAR(pinned.transform().position().z, 3, 1e-4f);

    // A force lasts for the next step only; here it cancels gravity once.
    falling.velocity = Vector3::zero();
    // Cancelling gravity with exactly 9.81 relies on the default mass being 1.
    falling.AddForce({0, 9.81f, 0}, ForceMode::Force);
    engine.physics().Step(kStep);
    EXPECT_NEAR(falling.velocity.y, 0, 1e-6f);
    engine.physics().Step(kStep);
    EXPECT_NEAR(falling.velocity.y, -9.81f * kStep, 1e-6f);

    // The body still has a downward speed of about 0.16, so any further integration would show up
    // in the exact comparison below.
    falling.SetEnabled(false);
    float y = falling.transform().position().y;
    engine.physics().Step(kStep);
    EXPECT_EQ(falling.transform().position().y, y) << "a disabled body stays put";
}

TEST_F(PhysicsTest, Rigidbody2DImpulseGroundAndEngineSteps) {
    engine.time().fixedDeltaTime = kStep;
    engine.physics().groundHeight = -1.0f;
    GameObject& o = engine.CreateObject("Coconut");
    auto& body = o.AddComponent<Rigidbody2D>();
    body.AddForce({2, 3}, ForceMode2D::Impulse);
    EXPECT_EQ(body.velocity, (Vector2{2, 3}));
    body.freezeRotation = true;
    // Without this spin the angle would stay at 0 even if freezeRotation did nothing.
    body.angularVelocity = 90;
    engine.RunFrames(120);  // two seconds of fixed steps through the engine
    Vector3 p = o.transform().position();
    // One step moves x by about 0.033, so the tolerance allows for one fixed step more or less.
    // Reaching 4 also means that landing leaves the horizontal speed alone.
    EXPECT_NEAR(p.x, 4, 0.05f);
    EXPECT_EQ(p.y, -1.0f) << "came to rest on the ground plane";
    EXPECT_EQ(body.velocity.y, 0);
    // Compared as an angle difference because an Euler angle just below zero may read as nearly
    // 360.
    EXPECT_NEAR(Mathf::DeltaAngle(0, o.transform().eulerAngles().z), 0, 1e-3f) << "rotation frozen";
}

}  // namespace
}  // namespace isle
