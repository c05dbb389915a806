/*
 * Checks the camera's conversions between world, screen, viewport and rays, and the choice of the
 * main camera. The projection tests run the same assertions on an orthographic and a perspective
 * camera, building each from the fixture and removing it before the next. Screen points are pixels
 * counted from the lower left, viewport points run from 0 to 1, and in both z is the distance
 * along the camera's forward axis.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/render/Camera.h"

namespace isle {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraTest : public ::testing::Test {
  protected:
    // The game's view: looking down at the island at 40 degrees from behind.
    Camera& Make(bool orthographic) {
        GameObject& o = engine.CreateObject("Main Camera");
        o.tag = "MainCamera";
        o.transform().SetPosition({0, 12, -14});
        o.transform().SetRotation(Quaternion::Euler(40, 0, 0));
        auto& cam = o.AddComponent<Camera>();
        cam.orthographic = orthographic;
        return cam;
    }
    Engine engine;
};

TEST_F(CameraTest, ScreenEdgesFollowSizeFieldOfViewAndAspect) {
    engine.input().screenSize = {540, 960};
    for (bool ortho : {true, false}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera& cam = Make(ortho);
        const Transform& t = cam.transform();
        const float d = 20;  // in front of the camera
        // Half the visible height at depth d: the size itself when orthographic, and in
        // perspective 20 * tan(30) = 11.55, which takes a vertical field of view of 60 degrees.
        // The half width follows from the aspect, 540/960, giving 6.50.
        float halfH = ortho ? cam.orthographicSize : d * std::tan(30 * Mathf::Deg2Rad);
        float halfW = halfH * 540.0f / 960.0f;
        Vector3 centre = t.position() + t.forward() * d;
        ExpectNear(cam.WorldToScreenPoint(centre), {270, 480, d});
        ExpectNear(cam.WorldToScreenPoint(centre + t.up() * halfH), {270, 960, d});
        ExpectNear(cam.WorldToScreenPoint(centre + t.right() * halfW), {540, 480, d});
        ExpectNear(cam.WorldToViewportPoint(centre - t.up() * halfH - t.right() * halfW),
                   {0, 0, d});
        // Removed at once, so the next pass does not start with two cameras.
        engine.DestroyImmediate(cam.gameObject());
    }
}

TEST_F(CameraTest, WorldScreenAndRayRoundTrip) {
    engine.input().screenSize = {720, 1280};
    const Vector3 points[] = {{0, 0, 0}, {3, 0, 4}, {-2.5f, 1, -3}, {4, -0.5f, 9}};
    for (bool ortho : {true, false}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera& cam = Make(ortho);
        for (Vector3 p : points) {
            Vector3 s = cam.WorldToScreenPoint(p);
            ExpectNear(cam.ScreenToWorldPoint(s), p);
            Vector3 v = cam.WorldToViewportPoint(p);
            ExpectNear(cam.ViewportToWorldPoint(v), p);
            // The ray through the point's pixel passes through the point.
            Ray ray = cam.ScreenPointToRay(s);
            EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-5f);
            // With a unit direction this dot product is the distance along the ray to the point
            // nearest p; GetPoint then has to land on p itself.
            float along = Vector3::Dot(p - ray.origin, ray.direction);
            EXPECT_GT(along, 0);
            ExpectNear(ray.GetPoint(along), p);
            // Orthographic rays are parallel: only their origin depends on the pixel.
            if (ortho) ExpectNear(ray.direction, cam.transform().forward());
        }
        engine.DestroyImmediate(cam.gameObject());
    }
}

TEST_F(CameraTest, MainIsTheEnabledTaggedCameraElseTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto& other = engine.CreateObject("Other").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &other);
    // Created after the other camera, so it is the tag and not the order that makes it main.
    Camera& tagged = Make(true);
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &other);
    other.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace isle
