/*
 * Checks the shadow camera's orthographic projection, its changed flag and its culling. Its
 * matrices and planes are brought up to date by Update, so the tests call that before reading
 * them. The culling tests compare the camera's plane answers with a second route, either the
 * view-projection matrix or a slow corner-by-corner check, over random points and boxes from fixed
 * seeds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "CameraTestSupport.h"
#include "Comun/MatrixOps.h"
#include "Engine/Render/ShadowCamera.h"

namespace {

using cameratest::BruteBox;
using cameratest::CameraTest;
using cameratest::RandomBox;

TEST_F(CameraTest, ShadowCameraFieldsAndProjection) {
    const vector3<float> eye{0, 0, 0}, target{1, 1, 1}, up{0, 1, 0};
    CShadowMapCamera camera(&eye, &target, &up, 1024.0f, 1024.0f, 0.0f, 1024.0f);
    EXPECT_EQ(camera.GetKind(), CAMERA_KIND_SHADOW_MAP);
    EXPECT_EQ(camera.GetWidth(), 1024.0f);
    EXPECT_EQ(camera.GetHeight(), 1024.0f);
    EXPECT_EQ(camera.GetExtraValue(), 0.0f);
    camera.Update();
    const T_Matrix44& p = camera.GetProjection();
    // The scales are 2 / width, 2 / height and 1 / (far - near), so x and y span -1 to 1 and depth
    // 0 to 1. With near at 0 there is no depth offset, and m34 = 0 with m44 = 1 keeps w at 1, so
    // distance does not shrink anything.
    EXPECT_FLOAT_EQ(p.m11, 2.0f / 1024.0f);
    EXPECT_FLOAT_EQ(p.m22, 2.0f / 1024.0f);
    EXPECT_FLOAT_EQ(p.m33, 1.0f / 1024.0f);
    EXPECT_EQ(p.m43, 0.0f);
    EXPECT_EQ(p.m34, 0.0f);
    EXPECT_EQ(p.m44, 1.0f);
    // A point on the eye's plane (perpendicular to the view) maps to depth 0, one at far to 1.
    const vector3<float> onEyePlane = camera.GetRight() * 100.0f + camera.GetUpAxis() * -50.0f;
    float s[4];
    camera.ProjectToScreen(&onEyePlane, s);
    EXPECT_NEAR(s[2], 0.0f, 1e-5);
    // The eye is at the origin, so the forward axis times 1024 is itself the point on the far
    // plane.
    const vector3<float> atFar = camera.GetForward() * 1024.0f;
    camera.ProjectToScreen(&atFar, s);
    EXPECT_NEAR(s[2], 1.0f, 1e-5);
}

TEST_F(CameraTest, ShadowCameraMatricesChangedUntilRead) {
    const vector3<float> eye{0, 50, 0}, target{10, 0, 10}, up{0, 1, 0};
    CShadowMapCamera camera(&eye, &target, &up, 200.0f, 100.0f, 1.0f, 500.0f);
    // The flag is already set after construction, so a reader that has never seen the matrices
    // knows to take them.
    EXPECT_TRUE(camera.GetMatricesChanged());
    camera.Update();
    EXPECT_TRUE(camera.GetMatricesChanged());  // only the reader clears it
    camera.ClearMatricesChanged();
    EXPECT_FALSE(camera.GetMatricesChanged());
    // An Update with nothing changed since the last one does not raise the flag again.
    camera.Update();
    EXPECT_FALSE(camera.GetMatricesChanged());
    const vector3<float> p{1, 60, 2};
    camera.SetPosition(&p);
    EXPECT_TRUE(camera.GetMatricesChanged());
    EXPECT_FALSE(camera.IsUpToDate());
    camera.ClearMatricesChanged();
    camera.SetFovXOnly(300.0f);
    EXPECT_TRUE(camera.GetMatricesChanged());
    camera.ClearMatricesChanged();
    // The extra value takes no part in the matrices, so setting it must not make the reader fetch
    // them again.
    camera.SetExtraValue(1.0f);
    EXPECT_FALSE(camera.GetMatricesChanged());
}

// The planes bound exactly the box the projection maps into x, y in [-1, 1] and depth in [0, 1].
TEST_F(CameraTest, ShadowCameraPlanesBoundTheProjectedBox) {
    const vector3<float> eye{-30, 80, -20}, target{10, 0, 15}, up{0, 1, 0};
    CShadowMapCamera camera(&eye, &target, &up, 120.0f, 60.0f, 5.0f, 150.0f);
    camera.Update();
    std::mt19937 rng(106);
    std::uniform_real_distribution<float> pos(-120.0f, 120.0f);
    int visible = 0;
    for (int n = 0; n < 5000; ++n) {
        // Heights run from -80 to 160, centred midway between the eye at 80 and the target at 0,
        // so that enough points fall inside the box.
        const vector3<float> p{pos(rng), pos(rng) + 40.0f, pos(rng)};
        const vector3<float> c = matrix_ops::TransformCoord(p, camera.GetViewProjection());
        // Points within this margin of a face count as neither in nor out, so rounding cannot make
        // the matrix and the planes disagree.
        const float e = 1e-3f;
        const bool in = c.x > -1 + e && c.x < 1 - e && c.y > -1 + e && c.y < 1 - e && c.z > e && c.z < 1 - e;
        const bool out = c.x < -1 - e || c.x > 1 + e || c.y < -1 - e || c.y > 1 + e || c.z < -e || c.z > 1 + e;
        if (in) {
            EXPECT_TRUE(camera.IsPointVisible(&p));
            ++visible;
        }
        if (out) {
            EXPECT_FALSE(camera.IsPointVisible(&p));
        }
    }
    // Makes sure that the inside check really ran; with no visible points the loop would pass
    // without testing it.
    EXPECT_GT(visible, 50);
}

// The sign-mask box test reads masks the shadow camera now keeps up to date: it agrees with the
// corner-by-corner answer for random boxes and poses.
TEST_F(CameraTest, ShadowCameraCullBoxMatchesBruteForce) {
    std::mt19937 rng(2106);
    std::uniform_real_distribution<float> pos(-60.0f, 60.0f);
    std::uniform_real_distribution<float> extent(10.0f, 80.0f);
    int outside = 0, straddling = 0, inside = 0;
    for (int pose = 0; pose < 20; ++pose) {
        const vector3<float> eye{pos(rng), pos(rng), pos(rng)}, target{pos(rng), pos(rng), pos(rng)}, up{0, 1, 0};
        CShadowMapCamera camera(&eye, &target, &up, extent(rng), extent(rng), 0.0f, 100.0f);
        camera.Update();
        plane3<float> planes[6];
        for (int i = 0; i < 6; ++i) {
            planes[i] = camera.GetPlane(i);
            // One bit for each negative normal component: a plane with a and c negative and b
            // positive gives 1 | 4 = 5. Zero counts as not negative.
            const std::uint32_t signs =
                (planes[i].a < 0 ? 1u : 0u) | (planes[i].b < 0 ? 2u : 0u) | (planes[i].c < 0 ? 4u : 0u);
            ASSERT_EQ(camera.GetPlaneSigns(i), signs);
        }
        for (int n = 0; n < 500; ++n) {
            const T_BBox2 box = RandomBox(rng, 80.0f, 25.0f);
            unsigned mask = 0;
            const int brute = BruteBox(planes, box, &mask);
            ASSERT_EQ(camera.CullBox(box), brute);
            std::uint8_t fastMask = 0;
            // The brute-force answer is 0 for outside, 1 for inside and 2 for straddling.
            // ClassifyBox only tells outside from the rest, so 1 and 2 both have to give true.
            ASSERT_EQ(camera.ClassifyBox(box, &fastMask), brute != 0);
            // The masks are compared only for boxes that are at least partly inside; for an
            // outside box the mask is not checked.
            if (brute != 0) {
                ASSERT_EQ(fastMask, mask);
            }
            outside += brute == 0;
            straddling += brute == 2;
            inside += brute == 1;
        }
    }
    // Of the 20 * 500 = 10000 boxes, each kind of answer has to turn up often enough for the
    // agreement to mean something.
    EXPECT_GT(outside, 100);
    EXPECT_GT(straddling, 100);
    EXPECT_GT(inside, 10);
}

}  // namespace
