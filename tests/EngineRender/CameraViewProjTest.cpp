/*
 * Drives two cameras against a recording device and checks the matrices they build, the transforms
 * they send and the frustum that comes out of them. Camera inputs are plain fields: a test writes
 * them, and the next getter call rebuilds what they affect and sends it. Tests that count device
 * calls therefore clear the recording with Forget after the setup they do not want counted.
 * SphereFixture pins one simple view so that plane distances can be worked out by hand, and a
 * seeded random run then compares the sphere test with the six planes and the projection.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "CameraTestSupport.h"
#include "Comun/Geometry.h"
#include "Comun/MatrixOps.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Platform/D3D9/Device.h"

namespace {

using cameratest::CameraTest;

TEST_F(CameraTest, S3DCameraConstruction) {
    // Cleared before construction, because the camera reads the viewport and sends its three
    // transforms while it is being built.
    Forget();
    S3D::Camera camera;
    D3DVIEWPORT9 viewport{};
    ASSERT_EQ(video->GetDevice()->GetViewport(&viewport), D3D_OK);
    EXPECT_FLOAT_EQ(camera.GetAspect(), static_cast<float>(viewport.Width) / static_cast<float>(viewport.Height));
    EXPECT_EQ(camera.eye, (vector3<float>{100, 100, 100}));
    EXPECT_FLOAT_EQ(camera.fov, 0.7853982f);
    EXPECT_FALSE(camera.IsChanged());
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_NE(lines[0].find("GetViewport"), std::string::npos) << lines[0];
    // 256 is D3DTS_WORLD, so the world transform goes out ahead of the view and projection.
    EXPECT_NE(lines[1].find("SetTransform(256,"), std::string::npos) << lines[1];
    EXPECT_EQ(Rec()->CountCalls("SetTransform"), 3u);  // world, view, projection
    EXPECT_EQ(*camera.GetView(false), matrix_ops::LookAtLH({100, 100, 100}, {0, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(*camera.GetViewProjection(false), *camera.GetView(false) * *camera.GetProjection(false));
    EXPECT_TRUE(EqualVector3(camera.forwardAxis, vector3<float>{-1, -1, -1} / std::sqrt(3.0f), 1e-5f));
}

TEST_F(CameraTest, S3DCameraRebuildsOnlyWhatChanged) {
    S3D::Camera camera;
    Forget();
    // Construction left both matrices current, so an unforced call sends nothing. The count then
    // runs on without another Forget: zFar touches the projection alone and adds 1, and the forced
    // call adds view and projection, which makes 3.
    camera.GetViewProjection(false);
    EXPECT_EQ(Rec()->CountCalls("SetTransform"), 0u);
    camera.zFar = 2000.0f;
    camera.GetViewProjection(false);
    EXPECT_EQ(Rec()->CountCalls("SetTransform"), 1u);
    camera.GetViewProjection(true);
    EXPECT_EQ(Rec()->CountCalls("SetTransform"), 3u);
}

TEST_F(CameraTest, S3DCameraYawTurnsTheTargetAboutTheEye) {
    S3D::Camera camera;
    camera.eye = {0, 0, 0};
    camera.target = {0, 0, 7};
    // Takes in the new eye and target first, so that the yaw is the only change pending
    // afterwards.
    camera.GetViewProjection(false);
    camera.yaw = geometry::HALF_PI;
    camera.GetView(false);
    // The turn keeps the distance to the eye: a target 7 along +z ends up 7 along +x, and the
    // turned position is written back to the field.
    EXPECT_TRUE(EqualVector3(camera.target, {7, 0, 0}, 1e-5f));
    EXPECT_TRUE(EqualVector3(camera.forwardAxis, {1, 0, 0}, 1e-5f));
}

// A projection rebuilt before the view no longer swallows a pending turn.
TEST_F(CameraTest, S3DCameraKeepsATurnAcrossAProjectionRebuild) {
    S3D::Camera camera;
    camera.eye = {0, 0, 0};
    camera.target = {0, 0, 7};
    camera.GetViewProjection(false);
    // A turn and a projection change are now both pending. GetProjection runs first and must leave
    // the yaw for GetView, or the target would stay at (0, 0, 7).
    camera.yaw = geometry::HALF_PI;
    camera.fov = 1.0f;
    camera.GetProjection(false);
    camera.GetView(false);
    EXPECT_TRUE(EqualVector3(camera.target, {7, 0, 0}, 1e-5f));
}

// A camera at the origin looking along +z with depth 1 to 100, so a point's distance is z - 1 from
// the near plane and 100 - z from the far plane.
class SphereFixture : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        camera = std::make_unique<S3D::Camera>();
        camera->eye = {0, 0, 0};
        camera->target = {0, 0, 1};
        camera->zNear = 1.0f;
        camera->zFar = 100.0f;
        camera->GetViewProjection(false);
    }
    // Held by pointer because the fixture object exists before SetUp has created the device that
    // the camera needs.
    std::unique_ptr<S3D::Camera> camera;
};

TEST_F(SphereFixture, InsideCrossingAndOutside) {
    float distance = 0.0f;
    EXPECT_EQ(camera->IsSphereVisible(S3D::Sphere(0, 0, 50, 2), &distance), S3D::SPHERE_INSIDE);
    // The distance reported is the one to the near plane, 50 - 1, not to the closest plane: the
    // top and bottom planes are only about 19 away here.
    EXPECT_NEAR(distance, 49.0f, 1e-3);
    EXPECT_EQ(camera->IsSphereVisible(S3D::Sphere(0, 0, 1.5f, 2), &distance), S3D::SPHERE_INTERSECTS);
    EXPECT_LT(distance, 2.0f);
    EXPECT_NEAR(distance, 0.5f, 1e-3);
    // Half a unit in front of the far plane with radius 2, so the sphere sticks out through it.
    EXPECT_EQ(camera->IsSphereVisible(S3D::Sphere(0, 0, 99.5f, 2), &distance), S3D::SPHERE_INTERSECTS);
    EXPECT_EQ(camera->IsSphereVisible(S3D::Sphere(0, 0, -10, 2), &distance), S3D::SPHERE_OUTSIDE);
    EXPECT_EQ(camera->IsSphereVisible(S3D::Sphere(0, 0, 110, 2), &distance), S3D::SPHERE_OUTSIDE);
    EXPECT_EQ(camera->IsSphereVisible(S3D::Sphere(200, 0, 50, 2), &distance), S3D::SPHERE_OUTSIDE);
}

// Direct3D depth starts at 0 on the near plane: a sphere between the eye and the near plane lies
// outside it.
TEST_F(SphereFixture, NearPlaneIsTheDirect3DOne) {
    const plane3<float>& nearPlane = camera->GetFrustum().GetPlane(S3D::Frustum::PLANE_NEAR);
    EXPECT_TRUE(EqualVector3(nearPlane.Normal(), {0, 0, 1}, 1e-5f));
    EXPECT_NEAR(nearPlane.d, -1.0f, 1e-4);
    float distance = 0.0f;
    // The plane gives 0.5 - 1 = -0.5, further behind than the radius of 0.1. A plane taken from a
    // depth range of -1 to 1 would lie near z = 0.503, and this sphere would wrongly cross it.
    EXPECT_EQ(camera->IsSphereVisible(S3D::Sphere(0, 0, 0.5f, 0.1f), &distance), S3D::SPHERE_OUTSIDE);
    EXPECT_NEAR(distance, -0.5f, 1e-4);
    const plane3<float>& farPlane = camera->GetFrustum().GetPlane(S3D::Frustum::PLANE_FAR);
    EXPECT_TRUE(EqualVector3(farPlane.Normal(), {0, 0, -1}, 1e-5f));
    EXPECT_NEAR(farPlane.d, 100.0f, 1e-2);
}

// A small sphere just inside the far corner of a wide view is kept: the bounding sphere of the
// view volume takes in its corners.
TEST_F(SphereFixture, FarCornersAreInsideTheBoundingSphere) {
    const float ty = std::tan(camera->fov * 0.5f);
    const float tx = ty * camera->GetAspect();
    // About (53.6, 40.2, 99), some 119.5 from the eye. A bounding sphere that reached only zFar =
    // 100 from the eye would reject it.
    const vector3<float> corner{tx * 99.0f * 0.98f, ty * 99.0f * 0.98f, 99.0f};
    EXPECT_NE(camera->IsSphereVisible(S3D::Sphere(corner.x, corner.y, corner.z, 0.5f), nullptr), S3D::SPHERE_OUTSIDE);
    ASSERT_TRUE(camera->GetFrustum().HasBoundingSphere());
    const S3D::Sphere& bound = camera->GetFrustum().GetBoundingSphere();
    EXPECT_LE((corner - bound.center).Length(), bound.radius);
}

// Against brute force: a sphere whose centre is inside all six planes is never rejected, one lying
// wholly behind a plane always is, and any point of the sphere that the projection puts inside the
// view volume keeps it.
TEST_F(SphereFixture, SpheresAgainstBruteForce) {
    std::mt19937 rng(218);
    std::uniform_real_distribution<float> pos(-120.0f, 120.0f);
    std::uniform_real_distribution<float> rad(0.1f, 20.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // An oblique view, so that no plane is lined up with an axis as in the fixture's own pose.
    camera->eye = {5, 10, -20};
    camera->target = {-10, 0, 30};
    camera->GetViewProjection(false);
    const T_Matrix44 vp = *camera->GetViewProjection(false);
    const S3D::Frustum& frustum = camera->GetFrustum();
    int outside = 0, crossing = 0, inside = 0;
    for (int n = 0; n < 4000; ++n) {
        const S3D::Sphere s(pos(rng), pos(rng), pos(rng), rad(rng));
        const int result = camera->IsSphereVisible(s, nullptr);
        bool centreIn = true, behindOne = false, clearOfAll = true;
        for (int p = 0; p < 6; ++p) {
            const float t = frustum.GetPlane(p).Evaluate(s.center);
            centreIn = centreIn && t >= 0.0f;
            // Touching from behind counts as outside and touching from the front as crossing: with
            // radius 2, t = -2 is rejected and t = 2 is not yet inside.
            behindOne = behindOne || t <= -s.radius;
            clearOfAll = clearOfAll && t > s.radius;
        }
        if (centreIn) {
            ASSERT_NE(result, S3D::SPHERE_OUTSIDE);
        }
        if (behindOne) {
            ASSERT_EQ(result, S3D::SPHERE_OUTSIDE);
        }
        ASSERT_EQ(result == S3D::SPHERE_INSIDE, clearOfAll);
        // A rejected sphere need not lie behind any single plane, for instance near an edge of the
        // view volume. Such rejections are checked by sampling up to 20 points, skipping those
        // that fall outside the unit ball.
        for (int k = 0; k < 20 && result == S3D::SPHERE_OUTSIDE; ++k) {
            vector3<float> d{unit(rng), unit(rng), unit(rng)};
            if (d.LengthSq() > 1.0f) continue;
            const vector3<float> p = s.center + d * s.radius;
            // The w of the row vector p times vp. It is tested apart because a point behind the
            // eye has a negative w, and dividing by it can bring the coordinates back into range.
            const float w = p.x * vp.m14 + p.y * vp.m24 + p.z * vp.m34 + vp.m44;
            const vector3<float> c = matrix_ops::TransformCoord(p, vp);
            const bool in = w > 0 && c.x > -1 && c.x < 1 && c.y > -1 && c.y < 1 && c.z > 0 && c.z < 1;
            ASSERT_FALSE(in) << "rejected sphere has a visible point";
        }
        outside += result == S3D::SPHERE_OUTSIDE;
        crossing += result == S3D::SPHERE_INTERSECTS;
        inside += result == S3D::SPHERE_INSIDE;
    }
    // Keeps the run from passing without having met enough of each outcome.
    EXPECT_GT(outside, 100);
    EXPECT_GT(crossing, 50);
    EXPECT_GT(inside, 20);
}

TEST_F(CameraTest, ViewProjCameraKeepsExternalMatrices) {
    S3D::ViewProjCamera camera;
    EXPECT_FALSE(camera.HasExternalMatrices());
    const vector3<float> eye{10, 20, 30}, target{0, 0, 0}, up{0, 1, 0};
    C_Camera scene(&eye, &target, &up, 1.0f, 1.0f, 500.0f);
    scene.Update();
    // Leaves out anything sent while the scene camera was set up, so the count below belongs to
    // the ViewProjCamera alone.
    Forget();
    camera.SetMatrices(scene.GetView(), scene.GetProjection());
    EXPECT_TRUE(camera.HasExternalMatrices());
    // These inputs must have no effect while external matrices are in use, even though the getters
    // below are called with true.
    camera.eye = {1, 1, 1};
    camera.fov = 0.3f;
    EXPECT_EQ(*camera.GetView(true), scene.GetView());
    EXPECT_EQ(*camera.GetProjection(true), scene.GetProjection());
    EXPECT_EQ(*camera.GetViewProjection(true), scene.GetView() * scene.GetProjection());
    EXPECT_EQ(Rec()->CountCalls("SetTransform"), 0u);
    // The scene camera's projection has no far plane: a far-off sphere in view stays visible, one
    // behind the eye does not.
    const vector3<float> ahead = eye + (target - eye) * 300.0f;
    // The point lies 300 times the eye-to-target distance ahead, about 11,225 units from the eye.
    EXPECT_EQ(camera.IsSphereVisible(S3D::Sphere(ahead.x, ahead.y, ahead.z, 1.0f), nullptr), S3D::SPHERE_INSIDE);
    const vector3<float> behind = eye - (target - eye);
    EXPECT_EQ(camera.IsSphereVisible(S3D::Sphere(behind.x, behind.y, behind.z, 1.0f), nullptr), S3D::SPHERE_OUTSIDE);
    // Without a far plane the view volume has no far corners for a sphere to enclose.
    EXPECT_FALSE(camera.GetFrustum().HasBoundingSphere());
    // Switched off, the getters build from the camera's own inputs again.
    camera.SetExternalMatrices(false);
    camera.GetViewProjection(false);
    EXPECT_GT(Rec()->CountCalls("SetTransform"), 0u);
    // The eye written while the external matrices were in use was kept, and takes effect now.
    EXPECT_EQ(*camera.GetView(false), matrix_ops::LookAtLH({1, 1, 1}, camera.target, {0, 1, 0}));
}

}  // namespace
