/*
 * Checks how a camera turns eye, target, up, field of view and depth range into matrices and six
 * frustum planes, and how points, boxes, pixels and pick rays are tested against them. Setters
 * only mark the camera out of date, and Update rebuilds what the queries read, so the tests update
 * after a change. Most expected numbers follow from a screen of 1024 by 768. Hand-worked cases are
 * backed by random ones with fixed seeds, compared with a brute-force box test and with the
 * projection. The last test runs without a device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "CameraTestSupport.h"
#include "Comun/Geometry.h"
#include "Comun/MatrixOps.h"
#include "Engine/Render/Camera.h"

namespace {

using cameratest::BruteBox;
using cameratest::CameraTest;
using cameratest::RandomBox;

const vector3<float> kUp{0.0f, 1.0f, 0.0f};

// The default field of pi / 2 keeps the numbers simple: the tangent of half of it is 1, so the
// side planes lie at x = z and x = -z for a camera looking along z. Update is called here because
// the constructor merely takes the inputs.
C_Camera Make(vector3<float> eye, vector3<float> target, float fov = geometry::HALF_PI, float zNear = 1.0f,
              float zFar = 1000.0f, vector3<float> up = kUp) {
    C_Camera camera(&eye, &target, &up, fov, zNear, zFar);
    camera.Update();
    return camera;
}

TEST_F(CameraTest, FieldsOfViewFollowTheScreenAspect) {
    C_Camera camera = Make({0, 0, 0}, {0, 0, 10});
    EXPECT_FLOAT_EQ(camera.GetFovX(), geometry::HALF_PI);
    // The vertical field comes from the tangent, not from scaling the angle: 2 * atan(tan(pi / 4)
    // * 768 / 1024) = 2 * atan(0.75), about 1.287. Scaling the angle would give 1.178.
    EXPECT_NEAR(camera.GetFovY(), 2.0 * std::atan(0.75), 1e-6);
    EXPECT_NEAR(camera.GetFovY(), 1.287, 1e-3);
    // SetFovY derives the horizontal field in turn, so feeding back the current value must lead to
    // pi / 2 again.
    camera.SetFovY(camera.GetFovY());
    EXPECT_NEAR(camera.GetFovX(), geometry::HALF_PI, 1e-6);
    // The "Only" setter breaks the tie to the aspect: the vertical field stays as it was.
    camera.SetFovXOnly(0.5f);
    EXPECT_NEAR(camera.GetFovY(), 2.0 * std::atan(0.75), 1e-6);
    EXPECT_EQ(camera.GetKind(), CAMERA_KIND_PERSPECTIVE);
}

TEST_F(CameraTest, ProjectionHasAnInfiniteFarPlane) {
    C_Camera camera = Make({0, 0, 0}, {0, 0, 10}, geometry::HALF_PI, 2.0f, 50.0f);
    const T_Matrix44& p = camera.GetProjection();
    EXPECT_NEAR(p.m11, 1.0f, 1e-6);
    EXPECT_NEAR(p.m22, 1.0f / 0.75f, 1e-5);
    // Depth comes out as (z - near) / z. The far distance of 50 does not enter the matrix: m33 is
    // exactly 1 and m43 is minus the near distance.
    EXPECT_EQ(p.m33, 1.0f);
    EXPECT_EQ(p.m34, 1.0f);
    EXPECT_EQ(p.m43, -2.0f);
    EXPECT_EQ(p.m44, 0.0f);
    float s[4];
    const vector3<float> onNear{0, 0, 2};
    camera.ProjectToScreen(&onNear, s);
    EXPECT_NEAR(s[2], 0.0f, 1e-6);
    // Far beyond the camera's far distance of 50, yet the depth is 1 - 2 / 1000000, still below 1.
    // Rejecting such points is the job of the far plane, not of the projection.
    const vector3<float> farAway{0, 0, 1e6f};
    camera.ProjectToScreen(&farAway, s);
    EXPECT_LT(s[2], 1.0f);
    EXPECT_GT(s[2], 0.99999f);
}

TEST_F(CameraTest, PointVisibility) {
    C_Camera camera = Make({0, 0, 0}, {0, 0, 10});
    const vector3<float> target{0, 0, 10};
    const vector3<float> behind{0, 0, -1};
    // One unit past the far distance of 1000. Visibility uses the plane, so this point is rejected
    // although it would project to a valid depth.
    const vector3<float> beyondFar{0, 0, 1001};
    const vector3<float> beforeNear{0, 0, 0.5f};
    EXPECT_TRUE(camera.IsPointVisible(&target));
    EXPECT_FALSE(camera.IsPointVisible(&behind));
    EXPECT_FALSE(camera.IsPointVisible(&beyondFar));
    EXPECT_FALSE(camera.IsPointVisible(&beforeNear));
}

TEST_F(CameraTest, PlanesPointInwards) {
    C_Camera camera = Make({3, 4, 5}, {10, -2, 40});
    // 20 units along the view lies between the near distance of 1 and the far distance of 1000, on
    // the axis, so it must be in front of each plane.
    const vector3<float> inside = camera.GetPosition() + camera.GetDirection() * 20.0f;
    for (int i = 0; i < CAMERA_PLANE_COUNT; ++i) {
        EXPECT_GT(camera.GetPlane(i).Evaluate(inside), 0.0f) << "plane " << i;
        EXPECT_NEAR(camera.GetPlane(i).Normal().Length(), 1.0f, 1e-5);
        const plane3<float>& p = camera.GetPlane(i);
        // One bit per negative component of the normal: 1 for a, 2 for b, 4 for c. A normal with
        // signs (-, +, -) gives 1 + 4 = 5. The stored signs have to be rebuilt together with the
        // planes.
        const std::uint32_t signs = (p.a < 0 ? 1u : 0u) | (p.b < 0 ? 2u : 0u) | (p.c < 0 ? 4u : 0u);
        EXPECT_EQ(camera.GetPlaneSigns(i), signs);
    }
}

TEST_F(CameraTest, BoxStraddlingTheLeftPlaneOnly) {
    C_Camera camera = Make({0, 0, 0}, {0, 0, 10});
    // The left plane is x = -z here (horizontal field pi / 2).
    const T_BBox2 box{{-9.8f, 1, 10.1f}, {-10.2f, -1, 9.9f}};
    // Starts with all bits set, so a call that failed to write the mask would be noticed.
    std::uint8_t mask = 0xFF;
    EXPECT_TRUE(camera.ClassifyBox(box, &mask));
    // Bit 4 alone: the box crosses the left plane and lies wholly inside the other five. T_BBox2
    // is filled with its maximum corner first, then its minimum.
    EXPECT_EQ(mask, 16);
    EXPECT_EQ(camera.CullBox(box), BOX_STRADDLES);
    float distance = 0.0f;
    EXPECT_TRUE(camera.IsBoxVisible(box, &distance));
    // Distance is measured from the near plane, not from the eye: the nearest z of 9.9 less the
    // near distance of 1.
    EXPECT_NEAR(distance, 9.9f - 1.0f, 1e-4);
}

TEST_F(CameraTest, BoxBeyondTheFarPlane) {
    C_Camera camera = Make({0, 0, 0}, {0, 0, 10});
    const T_BBox2 box{{1, 1, 1100}, {-1, -1, 1050}};
    float distance = 0.0f;
    // The distance is written even though the answer is false, so a caller gets it for rejected
    // boxes too.
    EXPECT_FALSE(camera.IsBoxVisible(box, &distance));
    EXPECT_NEAR(distance, 1050.0f - 1.0f, 1e-2);  // in front of the near plane: its near corner
    std::uint8_t mask = 0xFF;
    EXPECT_FALSE(camera.ClassifyBox(box, &mask));
    // A rejected box leaves no plane bits, whatever the mask held before.
    EXPECT_EQ(mask, 0);
    EXPECT_EQ(camera.CullBox(box), BOX_OUTSIDE);
    // Behind the eye the near plane rejects it first and the distance is the far corner's.
    const T_BBox2 behind{{1, 1, -5}, {-1, -1, -7}};
    EXPECT_FALSE(camera.IsBoxVisible(behind, &distance));
    // The far corner at z = -5 less the near distance of 1 gives -6. The near corner at -7 would
    // have given -8.
    EXPECT_NEAR(distance, -6.0f, 1e-4);
    EXPECT_EQ(camera.TestBoxNearPlane(behind, &distance), BOX_OUTSIDE);
}

TEST_F(CameraTest, BoxDepthRanges) {
    C_Camera camera = Make({0, 0, 0}, {0, 0, 10});
    // zMin and zMax are positions along z, while from and to count from the near plane at z = 1.
    // Each position therefore loses 1 before it is compared: 3 becomes 2, which is in front of 5,
    // and 71 becomes 70, which is past 50. Touching the end of the range still counts as
    // straddling, not as outside.
    struct Case {
        float zMin, zMax, from, to;
        int expected;
    } cases[] = {
        {11, 21, 5, 50, BOX_INSIDE},      // distances 10..20 within 5..50
        {11, 61, 5, 50, BOX_STRADDLES},   // reaches past to
        {3, 21, 5, 50, BOX_STRADDLES},    // starts before from
        {71, 81, 5, 50, BOX_OUTSIDE},     // wholly beyond to
        {51, 52, 5, 50, BOX_STRADDLES},   // lo = 50 == to
    };
    for (const Case& c : cases) {
        const T_BBox2 box{{1, 1, c.zMax}, {-1, -1, c.zMin}};
        EXPECT_EQ(camera.ClassifyBoxDepth(box, c.from, c.to), c.expected) << c.zMin << ".." << c.zMax;
    }
}

TEST_F(CameraTest, UpAlongTheViewUsesTheFallbackAxis) {
    // Up and view direction are parallel here, so their cross product is zero and gives no right
    // vector to normalise.
    C_Camera camera = Make({0, 0, 0}, {0, 10, 0}, geometry::HALF_PI, 1.0f, 1000.0f, {0, 1, 0});
    EXPECT_TRUE(EqualVector3(camera.GetForward(), {0, 1, 0}, 1e-6f));
    EXPECT_TRUE(EqualVector3(camera.GetRight(), {-1, 0, 0}, 1e-6f));
    for (const T_Matrix44* m : {&camera.GetView(), &camera.GetInverseView(), &camera.GetViewProjection()}) {
        // Dividing by a zero length would spread NaN or infinity through the matrices, which this
        // catches in any element.
        for (float e : m->ToArray()) EXPECT_TRUE(std::isfinite(e));
    }
    const vector3<float> above{0, 10, 0};
    EXPECT_TRUE(camera.IsPointVisible(&above));
}

TEST_F(CameraTest, SettersInvalidateExceptTheExtraValue) {
    C_Camera camera = Make({0, 0, 0}, {0, 0, 10});
    ASSERT_TRUE(camera.IsUpToDate());
    // No matrix or plane depends on the extra value, so setting it must not cost a rebuild.
    camera.SetExtraValue(3.5f);
    EXPECT_TRUE(camera.IsUpToDate());
    EXPECT_EQ(camera.GetExtraValue(), 3.5f);
    const vector3<float> p{1, 2, 3};
    const float plane[4] = {0, 1, 0, 0};
    // The unary plus turns each captureless lambda into a plain function pointer. Without it each
    // lambda would have its own type, and auto could not deduce a list.
    const auto setters = {
        +[](C_Camera& c) { c.SetFovX(1.0f); },    +[](C_Camera& c) { c.SetFovY(1.0f); },
        +[](C_Camera& c) { c.SetFovXOnly(1.0f); }, +[](C_Camera& c) { c.SetFovYOnly(1.0f); },
        +[](C_Camera& c) { c.SetNearPlane(2.0f); }, +[](C_Camera& c) { c.SetFarPlane(20.0f); },
        +[](C_Camera& c) { c.Rotate(0.1f, 0, 0); }, +[](C_Camera& c) { c.Orbit(0, 0.1f, 0); },
        +[](C_Camera& c) { c.UpdateAspect(); },     +[](C_Camera& c) { c.Invalidate(); },
    };
    for (auto setter : setters) {
        // Brings the camera up to date before each setter. Otherwise the flag left by the previous
        // one would hide a setter that forgets to clear it.
        camera.Update();
        setter(camera);
        EXPECT_FALSE(camera.IsUpToDate());
    }
    camera.Update();
    // This and the next two setters need the local p or plane, which a lambda without captures
    // cannot reach, so they are called outside the list.
    camera.SetPosition(&p);
    EXPECT_FALSE(camera.IsUpToDate());
    camera.Update();
    camera.SetTarget(&p);
    EXPECT_FALSE(camera.IsUpToDate());
    camera.Update();
    camera.SetClipPlane(plane);
    EXPECT_FALSE(camera.IsUpToDate());
}

TEST_F(CameraTest, RotateTurnsTheTargetAndOrbitTheEye) {
    C_Camera camera = Make({0, 0, 0}, {0, 0, 10});
    // The second angle turns about the y axis. A quarter turn carries +z to +x, so the target goes
    // from (0, 0, 10) to (10, 0, 0) while the eye stays.
    camera.Rotate(0.0f, geometry::HALF_PI, 0.0f);
    EXPECT_TRUE(EqualVector3(camera.GetTarget(), {10, 0, 0}, 1e-4f));
    EXPECT_TRUE(EqualVector3(camera.GetPosition(), {0, 0, 0}, 1e-6f));
    C_Camera orbiting = Make({0, 0, -10}, {0, 0, 0});
    // Same turn, now applied to the eye as seen from the target: the offset (0, 0, -10) becomes
    // (-10, 0, 0).
    orbiting.Orbit(0.0f, geometry::HALF_PI, 0.0f);
    EXPECT_TRUE(EqualVector3(orbiting.GetPosition(), {-10, 0, 0}, 1e-4f));
    EXPECT_TRUE(EqualVector3(orbiting.GetTarget(), {0, 0, 0}, 1e-6f));
}

TEST_F(CameraTest, CopyTakesTheInputsAndRebuilds) {
    C_Camera camera = Make({5, 6, 7}, {-3, 2, 40}, 1.1f, 0.5f, 300.0f);
    camera.SetExtraValue(2.0f);
    // A copy takes over the inputs and the extra value but starts out of date, so it needs its own
    // Update before its matrices or planes are read.
    C_Camera copy(camera);
    EXPECT_FALSE(copy.IsUpToDate());
    EXPECT_EQ(copy.GetExtraValue(), 2.0f);
    copy.Update();
    EXPECT_EQ(copy.GetView(), camera.GetView());
    EXPECT_EQ(copy.GetProjection(), camera.GetProjection());
    // Exact equality is meant: the same inputs go through the same arithmetic, so no tolerance is
    // needed.
    for (int i = 0; i < CAMERA_PLANE_COUNT; ++i) EXPECT_EQ(copy.GetPlane(i).d, camera.GetPlane(i).d);
}

TEST_F(CameraTest, ApplyHandsViewAndProjectionToTheDevice) {
    C_Camera camera = Make({5, 6, 7}, {-3, 2, 40});
    // Drops the calls made while setting up, so the two SetTransform calls counted below come from
    // the camera alone.
    Forget();
    camera.UpdateAndApply();
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(Rec()->CountCalls("SetTransform"), 2u);
    // The list size stands for "not found", which is why the indices are asserted to be below it
    // before they are compared.
    std::size_t view = lines.size(), projection = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // 2 is D3DTS_VIEW and 3 is D3DTS_PROJECTION in Direct3D 9. The view has to be set first.
        if (lines[i].find("SetTransform(2,") != std::string::npos) view = i;
        if (lines[i].find("SetTransform(3,") != std::string::npos) projection = i;
    }
    ASSERT_LT(view, lines.size());
    ASSERT_LT(projection, lines.size());
    EXPECT_LT(view, projection);
    // Elements off the diagonal are compared because they differ in a matrix that was not
    // transposed: row 1, column 2 here must be row 2, column 1 of the view.
    const D3DMATRIX& t = video->GetTransposedViewMatrix();
    EXPECT_EQ(t._12, camera.GetView().m21);
    EXPECT_EQ(t._41, camera.GetView().m14);
}

// The fast box tests against all eight corners of random boxes, for random camera poses.
TEST_F(CameraTest, BoxTestsMatchBruteForce) {
    // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 rng(4105);
    std::uniform_real_distribution<float> pos(-50.0f, 50.0f);
    std::uniform_real_distribution<float> fov(0.3f, 2.5f);
    int outside = 0, straddling = 0, inside = 0;
    for (int pose = 0; pose < 20; ++pose) {
        C_Camera camera = Make({pos(rng), pos(rng), pos(rng)}, {pos(rng), pos(rng), pos(rng)}, fov(rng), 0.5f, 80.0f);
        plane3<float> planes[6];
        for (int i = 0; i < 6; ++i) planes[i] = camera.GetPlane(i);
        for (int n = 0; n < 500; ++n) {
            const T_BBox2 box = RandomBox(rng, 60.0f, 30.0f);
            unsigned mask = 0;
            // Returns 0 for outside, 1 for inside and 2 for straddling, which must be the same
            // codes CullBox gives. The mask gathers the straddled planes.
            const int brute = BruteBox(planes, box, &mask);
            std::uint8_t fastMask = 0;
            const bool classified = camera.ClassifyBox(box, &fastMask);
            ASSERT_EQ(classified, brute != 0);
            ASSERT_EQ(camera.IsBoxVisible(box, nullptr), brute != 0);
            ASSERT_EQ(camera.CullBox(box), brute);
            // The masks are compared for kept boxes only, as a rejected box ends with an empty
            // one.
            if (classified) {
                ASSERT_EQ(fastMask, mask);
            }
            outside += brute == 0;
            straddling += brute == 2;
            inside += brute == 1;
            // Conservative: a corner inside the frustum means the box is kept.
            for (int i = 0; i < 8; ++i) {
                const vector3<float> c = cameratest::Corner(box, i);
                if (camera.IsPointVisible(&c)) {
                    ASSERT_TRUE(camera.IsBoxVisible(box, nullptr));
                }
            }
        }
    }
    // Guards the test itself: if the random boxes stopped reaching one of the three outcomes, the
    // comparisons above would pass without covering it.
    EXPECT_GT(outside, 100);
    EXPECT_GT(straddling, 100);
    EXPECT_GT(inside, 10);
}

// A point is inside the six planes exactly when it projects into the screen in front of the near
// plane and lies no farther than the far distance.
TEST_F(CameraTest, PlanesAgreeWithTheProjection) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> pos(-40.0f, 40.0f);
    C_Camera camera = Make({1, 2, 3}, {10, -5, 30}, 1.3f, 2.0f, 60.0f);
    int visible = 0;
    for (int n = 0; n < 5000; ++n) {
        const vector3<float> p{pos(rng), pos(rng), pos(rng)};
        float s[4];
        camera.ProjectToScreen(&p, s);
        // Depth limits are compared in view space, where z is the plain distance along the view.
        // The projected depth is squeezed towards 1 and has no far limit.
        const vector3<float> view = matrix_ops::TransformCoord(p, camera.GetView());
        const float margin = 1e-3f;
        // Points within a thin band around each border, about one pixel at the sides, count as
        // neither in nor out. Rounding could put them on either side, so they are not checked.
        const bool clearlyIn = s[0] > margin * 1024 && s[0] < 1024 * (1 - margin) && s[1] > margin * 768 &&
                               s[1] < 768 * (1 - margin) && view.z > 2.0f + margin && view.z < 60.0f - margin;
        // Screen coordinates are consulted only for positive view depth. Behind the eye the
        // division by a negative depth mirrors the point, which might then seem to be on the
        // screen.
        const bool clearlyOut = view.z < 2.0f - margin || view.z > 60.0f + margin ||
                                (view.z > 0 && (s[0] < -1 || s[0] > 1025 || s[1] < -1 || s[1] > 769));
        if (clearlyIn) {
            EXPECT_TRUE(camera.IsPointVisible(&p));
            ++visible;
        }
        if (clearlyOut) {
            EXPECT_FALSE(camera.IsPointVisible(&p));
        }
    }
    EXPECT_GT(visible, 50);
}

// A point along the pick ray of a pixel projects back to that pixel.
TEST_F(CameraTest, PickRayHitsWhatProjectsToThePixel) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> px(0, 1023);
    std::uniform_int_distribution<int> py(0, 767);
    // Starts at 2 so that the points lie beyond the near distance of 1 even on slanted rays.
    std::uniform_real_distribution<float> along(2.0f, 500.0f);
    C_Camera camera = Make({12, 30, -40}, {0, 0, 25}, 1.0f, 1.0f, 1000.0f);
    for (int n = 0; n < 200; ++n) {
        const int x = px(rng), y = py(rng);
        T_Ray ray;
        camera.GetPickRay(&ray, x, y);
        EXPECT_EQ(ray.origin, camera.GetPosition());
        EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-5);
        // How far along the ray the point lies must not matter, since all points of a ray through
        // the eye share one pixel.
        const vector3<float> hit = ray.origin + ray.direction * along(rng);
        float s[4];
        camera.ProjectToScreen(&hit, s);
        // A whole pixel number maps to exactly that screen coordinate, with no half-pixel shift. A
        // half-pixel offset in either direction would exceed the 0.02 tolerance.
        EXPECT_NEAR(s[0], x, 0.02) << x << "," << y;
        EXPECT_NEAR(s[1], y, 0.02) << x << "," << y;
    }
    // The centre pixel looks along the view direction.
    T_Ray centre;
    camera.GetPickRay(&centre, 512, 384);
    EXPECT_TRUE(EqualVector3(centre.direction, camera.GetDirection(), 1e-5f));
}

TEST_F(CameraTest, ProjectionsToPixelsAndFractions) {
    C_Camera camera = Make({0, 0, 0}, {0, 0, 10});
    const vector3<float> target{0, 0, 10};
    int x = -1, y = -1;
    EXPECT_TRUE(camera.ProjectToPixels(&target, &x, &y));
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 384);
    float fx = 0, fy = 0;
    EXPECT_TRUE(camera.ProjectToScreenFraction(&target, &fx, &fy));
    EXPECT_FLOAT_EQ(fx, 0.5f);
    EXPECT_FLOAT_EQ(fy, 0.5f);
    // Right edge (x = z) and top edge (y = 0.75 z).
    const vector3<float> corner{10, 7.5f, 10};
    // At depth 10 the view reaches 10 to the right and 7.5 up, so this point falls on the top
    // right corner, pixel (1024, 0). One pixel of tolerance allows for rounding to whole numbers.
    EXPECT_TRUE(camera.ProjectToPixels(&corner, &x, &y));
    EXPECT_NEAR(x, 1024, 1);
    EXPECT_NEAR(y, 0, 1);
    float s[4];
    camera.ProjectToScreen(&target, s);
    // The fourth value is the reciprocal of the view depth: 1 / 10.
    EXPECT_FLOAT_EQ(s[3], 0.1f);
}

// Points on the clip plane get depth 0 and the side away from the eye is kept, whichever way the
// plane is given.
TEST_F(CameraTest, ClipPlaneReplacesTheNearPlane) {
    // Both signs describe the same plane y = 0 with opposite normals. The eye is at y = -5, so the
    // side above is kept in both runs.
    for (float sign : {1.0f, -1.0f}) {
        C_Camera camera = Make({0, -5, -20}, {0, 5, 20});
        const float plane[4] = {0, sign, 0, 0};
        camera.SetClipPlane(plane);
        camera.Update();
        EXPECT_TRUE(camera.IsClipPlaneOn());
        float s[4];
        // Three points at different distances from the eye, since the depth has to be 0 across the
        // whole plane and not just where the view axis meets it.
        for (const vector3<float>& onPlane : {vector3<float>{0, 0, 0}, vector3<float>{3, 0, 10}, {-4, 0, 30}}) {
            camera.ProjectToScreen(&onPlane, s);
            EXPECT_NEAR(s[2], 0.0f, 1e-4) << sign;
        }
        const vector3<float> above{0, 3, 10};
        // Between the eye and the plane, so its depth is negative and the device's depth clipping
        // would remove it.
        const vector3<float> below{0, -3, 0};
        camera.ProjectToScreen(&above, s);
        EXPECT_GT(s[2], 0.0f);
        camera.ProjectToScreen(&below, s);
        EXPECT_LT(s[2], 0.0f);
    }
}

TEST_F(CameraTest, FlatCameraIsOrthographic) {
    const vector3<float> eye{0, 0, 0}, target{0, 0, 1}, up{0, 1, 0};
    CFlatCamera camera(&eye, &target, &up, 1.0471976f, 1.0f, 10000.0f);
    // For this camera the two fields are the width and height of the view in world units, not
    // angles. They replace the angle passed above, and each is set alone so that the aspect does
    // not change the other.
    camera.SetFovYOnly(1000.0f);
    camera.SetFovXOnly(1000.0f);
    camera.Update();
    EXPECT_EQ(camera.GetKind(), CAMERA_KIND_FLAT);
    // 2 / width = 2 / 1000.
    EXPECT_FLOAT_EQ(camera.GetProjection().m11, 0.002f);
    // Depth is flattened: with m33 at zero, z has no influence and the points checked below get
    // depth 0.
    EXPECT_EQ(camera.GetProjection().m33, 0.0f);
    T_Ray first;
    camera.GetPickRay(&first, 0, 0);
    for (auto [x, y] : {std::pair{1023, 767}, std::pair{512, 384}, std::pair{17, 700}}) {
        T_Ray ray;
        camera.GetPickRay(&ray, x, y);
        // Rays are parallel, so the pixel moves the origin and leaves the direction alone. The
        // origin lies on the near plane, at z = 1.
        EXPECT_EQ(ray.direction, first.direction);
        EXPECT_FLOAT_EQ(ray.origin.z, 1.0f);
        float s[4];
        camera.ProjectToScreen(&ray.origin, s);
        EXPECT_NEAR(s[0], x, 0.01);
        EXPECT_NEAR(s[1], y, 0.01);
        EXPECT_EQ(s[2], 0.0f);
    }
    // Pixel (0, 0) is the top left corner: half of 1000 to the left and half of 1000 up.
    EXPECT_TRUE(EqualVector3(first.origin, {-500, 500, 1}, 1e-3f));
    // An arbitrary pattern. Finding it unchanged shows that this camera keeps the box without
    // writing the mask, even though the box lies wholly behind the eye.
    std::uint8_t mask = 0x5A;
    const T_BBox2 behind{{1, 1, -50}, {-1, -1, -60}};
    EXPECT_TRUE(camera.ClassifyBox(behind, &mask));
    EXPECT_EQ(mask, 0x5A);
}

}  // namespace

namespace {

// Without a device the camera measures a square screen rather than dividing by zero.
TEST(CameraNoDeviceTest, SquareScreenWithoutADevice) {
    // Makes sure that no device from an earlier test is left, since the camera would take its
    // screen size.
    C_Video::Release();
    const vector3<float> eye{0, 0, 0}, target{0, 0, 10}, up{0, 1, 0};
    C_Camera camera(&eye, &target, &up, geometry::HALF_PI, 1.0f, 100.0f);
    camera.Update();
    // With width equal to height, both fields are the same angle.
    EXPECT_FLOAT_EQ(camera.GetFovY(), geometry::HALF_PI);
    T_Ray ray;
    camera.GetPickRay(&ray, 0, 0);
    // A pick ray scales the pixel by the screen size, so a size of zero would show up here as NaN
    // or infinity.
    for (float e : {ray.direction.x, ray.direction.y, ray.direction.z}) EXPECT_TRUE(std::isfinite(e));
    C_Video::Release();
}

}  // namespace
