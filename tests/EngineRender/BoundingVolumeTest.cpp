/*
 * Checks the geometry of axis-aligned boxes, bounding spheres and view cones with tables worked by
 * hand and, for rays and planes, with seeded random cases compared to a simpler reference
 * calculation. Boxes come first, since spheres can be built from them and cones are fitted to
 * lists of them after a matrix has been applied. Empty input has to leave a defined result, while
 * a null or malformed list must also log a message, which LogCapture counts. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Comun/Geometry.h"
#include "Comun/MatrixOps.h"
#include "Engine/Render/BoundingBox.h"
#include "Engine/Render/BoundingSphere.h"
#include "Engine/Render/ViewCone.h"
#include "LogCapture.h"

namespace {

using S3D::BoundingBox;

BoundingBox Box(vector3<float> lo, vector3<float> hi) {
    BoundingBox b;
    b.FromMinMax(lo, hi);
    return b;
}

// Takes its argument by value, so it can normalize a temporary inside the table below. The zero
// vector has no direction and must not be passed.
vector3<float> Unit(vector3<float> v) {
    v.Normalize();
    return v;
}

// A ray hits when its stretch from tMin to tMax overlaps the stretch spent inside the box. From x
// = -1 along +x the box is entered at 1 and left at 3, so tMax 0.5 stops short and tMin 3.5 starts
// too late. Starting inside counts as a hit. Rays parallel to a face have zero direction
// components and hit only if they start between the two faces of that axis.
TEST(BoundingBoxTest, SlabRayTable) {
    const BoundingBox box = Box({0, 0, 0}, {2, 2, 2});
    const float inf = INFINITY;
    struct Case {
        vector3<float> origin, direction;
        float tMin, tMax;
        bool hit;
    } cases[] = {
        {{1, 1, 1}, {1, 0, 0}, 0, 1, true},            // from inside along +x
        {{3, 1, 1}, {1, 0, 0}, 0, 1, false},           // starting beyond max x
        {{3, 1, 1}, {-1, 0, 0}, 0, 2, true},           // coming back in
        {{-1, 1, 1}, {1, 0, 0}, 0, 0.5f, false},       // stops before the box
        {{-1, 1, 1}, {1, 0, 0}, 0, 1.5f, true},
        {{-1, 1, 1}, {-1, 0, 0}, 0, 100, false},       // pointing away
        {{-1, 3, 1}, {1, 0, 0}, 0, 100, false},        // parallel, above the box
        {{-1, 1, 1}, {1, 0, 0}, 3.5f, 100, false},     // interval starts after the exit
        {{-1, -1, -1}, Unit({1, 1, 1}), 0, 100, true},  // diagonal
        {{-1, -1, 5}, Unit({1, 1, 1}), 0, 100, false},  // diagonal passing above
        {{1, 1, -5}, {0, 0, 1}, 0, inf, true},
        {{1, 1, 1}, {0, -1, 0}, 0, 0.1f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.IntersectRay(c.origin, c.direction, c.tMin, c.tMax), c.hit)
            << c.origin.x << "," << c.origin.y << "," << c.origin.z << " dir " << c.direction.x << ","
            << c.direction.y << "," << c.direction.z;
    }
    // The short form behaves like IntersectRay with tMin 0: the entry is at 1, so a length of 1.5
    // reaches it and 0.5 does not.
    EXPECT_TRUE(box.IntersectRayFrom0({-1, 1, 1}, {1, 0, 0}, 1.5f));
    EXPECT_FALSE(box.IntersectRayFrom0({-1, 1, 1}, {1, 0, 0}, 0.5f));
}

// A segment is limited at both ends, so one that stops at x = -0.5 misses the box, while one that
// ends inside it at 0.5 hits. The segment starting at (3, 3, 3) has x of 3 or more throughout and
// cannot reach a box that ends at 2.
TEST(BoundingBoxTest, Segments) {
    const BoundingBox box = Box({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(box.IntersectSegment({-1, 1, 1}, {3, 1, 1}));
    EXPECT_TRUE(box.IntersectSegment({-1, 1, 1}, {0.5f, 1, 1}));
    EXPECT_FALSE(box.IntersectSegment({-1, 1, 1}, {-0.5f, 1, 1}));
    EXPECT_FALSE(box.IntersectSegment({3, 3, 3}, {5, 1, 1}));
    // A segment of no length is a point test rather than a NaN direction.
    EXPECT_TRUE(box.IntersectSegment({1, 1, 1}, {1, 1, 1}));
    EXPECT_FALSE(box.IntersectSegment({5, 1, 1}, {5, 1, 1}));
}

// Random rays against an interval clipping done in doubles; near-tangent cases are skipped.
TEST(BoundingBoxTest, SlabRayMatchesClipping) {
    // A fixed seed gives the same rays on each run, so the index printed on failure leads back to
    // the failing case.
    std::mt19937 rng(2218);
    std::uniform_real_distribution<float> pos(-10.0f, 10.0f);
    std::uniform_real_distribution<float> len(0.0f, 30.0f);
    int hits = 0, misses = 0;
    for (int n = 0; n < 20000; ++n) {
        const vector3<float> a{pos(rng), pos(rng), pos(rng)};
        const vector3<float> size{std::fabs(pos(rng)) * 0.5f, std::fabs(pos(rng)) * 0.5f, std::fabs(pos(rng)) * 0.5f};
        const BoundingBox box = Box(a, a + size);
        const vector3<float> origin{pos(rng), pos(rng), pos(rng)};
        vector3<float> dir{pos(rng), pos(rng), pos(rng)};
        // Aims at the box centre with a small random error. Left to chance, few rays would hit,
        // and the minimum number of hits at the end might not be reached.
        if (n % 2 == 0) dir = (a + size * 0.5f + dir * 0.1f) - origin;  // half of them aimed near the box
        // Normalizing a vector of almost no length would give an unreliable direction.
        if (dir.LengthSq() < 1e-3f) continue;
        dir.Normalize();
        const float tMax = len(rng);
        double lo = 0.0, hi = tMax;
        bool clipped = true;
        double margin = 1e9;
        const double o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
        const double bmin[3] = {box.min.x, box.min.y, box.min.z}, bmax[3] = {box.max.x, box.max.y, box.max.z};
        for (int i = 0; i < 3 && clipped; ++i) {
            double t0 = (bmin[i] - o[i]) / d[i], t1 = (bmax[i] - o[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            // The ray is inside the box from the latest entry to the earliest exit over the three
            // axes. As soon as the entry comes after the exit, the ray misses and the loop can
            // stop.
            lo = std::max(lo, t0);
            hi = std::min(hi, t1);
            if (lo > hi) clipped = false;
        }
        // Skip rays that graze a face or end close to the box.
        margin = std::fabs(hi - lo);
        if (margin < 1e-3) continue;
        const bool hit = box.IntersectRay(origin, dir, 0.0f, tMax);
        ASSERT_EQ(hit, clipped) << n;
        (hit ? hits : misses)++;
    }
    // Both outcomes must occur often; otherwise a function that always gave the same answer could
    // pass.
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 1000);
}

// The distance is the plane's value at the corner nearest to it: 1 for a box from z = 1 to 2, and
// -1 for one from -2 to -1. For a box that is cut the table expects -1. A corner lying exactly on
// the plane counts as in front.
TEST(BoundingBoxTest, PlaneClassificationTable) {
    const plane3<float> z0{0, 0, 1, 0};
    struct Case {
        BoundingBox box;
        plane3<float> plane;
        int expected;
        float distance;
    } cases[] = {
        {Box({-1, -1, -1}, {1, 1, 1}), z0, S3D::PLANE_CUTS, -1},
        {Box({1, 1, 1}, {2, 2, 2}), z0, S3D::PLANE_IN_FRONT, 1},
        {Box({1, 1, -2}, {2, 2, -1}), z0, S3D::PLANE_BEHIND, -1},
        {Box({1, 1, 1}, {2, 2, 2}), {0, 0, -1, 0}, S3D::PLANE_BEHIND, -1},
        {Box({0, 0, 0}, {1, 1, 1}), {1, 1, 0, -1}, S3D::PLANE_CUTS, -1},
        {Box({0, 0, 0}, {1, 1, 1}), z0, S3D::PLANE_IN_FRONT, 0},  // touching counts as in front
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.box.ClassifyPlane(c.plane), c.expected);
        // Starts at a value that no case expects, so an output left unwritten is noticed.
        float distance = 99.0f;
        EXPECT_EQ(c.box.ClassifyPlaneDistance(c.plane, &distance), c.expected);
        EXPECT_FLOAT_EQ(distance, c.distance);
    }
}

// Classifies by brute force, evaluating the plane at the eight corners. The random normals are not
// of unit length, which is fine because the sign alone matters here.
TEST(BoundingBoxTest, PlaneClassificationMatchesCorners) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> pos(-10.0f, 10.0f);
    for (int n = 0; n < 5000; ++n) {
        const vector3<float> a{pos(rng), pos(rng), pos(rng)};
        const BoundingBox box = Box(a, a + vector3<float>{std::fabs(pos(rng)), std::fabs(pos(rng)), 1.0f});
        const plane3<float> plane{pos(rng), pos(rng), pos(rng), pos(rng)};
        int behind = 0;
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i choose min or max for x, y and z, so 0 to 7 visits each
            // corner once.
            const vector3<float> c{(i & 1) ? box.min.x : box.max.x, (i & 2) ? box.min.y : box.max.y,
                                   (i & 4) ? box.min.z : box.max.z};
            behind += plane.Evaluate(c) < 0.0f;
        }
        // Eight corners behind means behind, none means in front, and anything between means the
        // plane passes through the box.
        const int expected = behind == 8 ? S3D::PLANE_BEHIND : behind == 0 ? S3D::PLANE_IN_FRONT : S3D::PLANE_CUTS;
        ASSERT_EQ(box.ClassifyPlane(plane), expected);
    }
}

TEST(BoundingBoxTest, FromPointsTransformNormalize) {
    const vector3<float> points[] = {{1, 5, -2}, {-3, 0, 4}, {2, 2, 2}};
    BoundingBox box;
    box.FromPoints(points, 3);
    EXPECT_EQ(box.min, (vector3<float>{-3, 0, -2}));
    EXPECT_EQ(box.max, (vector3<float>{2, 5, 4}));
    box.FromPoints(points, 0);
    // With no points the box is inside out, with the largest float as min and its negative as max.
    // Any point added to such a box replaces both. It has no extent, so it must not be used as if
    // it held something.
    EXPECT_EQ(box.min.x, 3.4028235e38f);
    EXPECT_EQ(box.max.x, -3.4028235e38f);
    {
        testsupport::LogCapture log;
        box.FromPoints(nullptr, 4);
        // A null list with a count above 0 is a caller's error and is logged, unlike the empty
        // list above.
        EXPECT_EQ(log.Count("Bad point list"), 1u);
    }
    BoundingBox out;
    // The quarter turn about y takes +x to -z and +z to +x, so the 1 x 2 x 3 box now spans 0 to 3
    // in x and -1 to 0 in z. The result is again an axis-aligned box with min below max, although
    // the turned corners come in another order.
    Box({0, 0, 0}, {1, 2, 3}).Transform(matrix_ops::RotationY(geometry::HALF_PI), out);
    EXPECT_TRUE(EqualVector3(out.min, {0, 0, -1}, 1e-5f));
    EXPECT_TRUE(EqualVector3(out.max, {3, 2, 0}, 1e-5f));
    // The corners are crossed in x and z but not in y. Normalize swaps min and max axis by axis,
    // so y stays as it was.
    BoundingBox swapped = Box({1, -1, 5}, {0, 2, 3});
    swapped.Normalize();
    EXPECT_EQ(swapped.min, (vector3<float>{0, -1, 3}));
    EXPECT_EQ(swapped.max, (vector3<float>{1, 2, 5}));
    swapped.Clear();
    // Clear gives a box of no size at the origin, not the inside-out box that FromPoints leaves
    // for an empty list.
    EXPECT_EQ(swapped.min, (vector3<float>{}));
    EXPECT_EQ(swapped.max, (vector3<float>{}));
}

TEST(BoundingSphereTest, Constructors) {
    const S3D::Sphere unit;
    EXPECT_EQ(unit.center, (vector3<float>{}));
    EXPECT_EQ(unit.radius, 1.0f);
    // The centre is the average of the three corners and the radius reaches the farthest of them:
    // from (1, 1, 0) to (3, 0, 0) is the root of 5. This encloses the triangle but is not the
    // smallest sphere that does.
    const S3D::Sphere triangle({0, 0, 0}, {3, 0, 0}, {0, 3, 0});
    EXPECT_TRUE(EqualVector3(triangle.center, {1, 1, 0}, 1e-6f));
    EXPECT_NEAR(triangle.radius, std::sqrt(5.0f), 1e-5);
    // The radius is half the diagonal: half sizes of 1, 2 and 2 give the root of 9, which is 3.
    const S3D::Sphere fromBox(Box({0, 0, 0}, {2, 4, 4}));
    EXPECT_EQ(fromBox.center, (vector3<float>{1, 2, 2}));
    EXPECT_FLOAT_EQ(fromBox.radius, 3.0f);
    T_Matrix44 m = matrix_ops::RotationY(geometry::HALF_PI);
    m.m11 *= 5.0f;  // scale does not reach the radius
    m.m41 = 10.0f;
    // The centre (0, 0, 1) is turned to (1, 0, 0) and then moved 10 along x by the translation in
    // m41, which gives 11.
    const S3D::Sphere moved(S3D::Sphere(0, 0, 1, 2), m);
    EXPECT_TRUE(EqualVector3(moved.center, {11, 0, 0}, 1e-5f));
    EXPECT_EQ(moved.radius, 2.0f);
}

// The sphere is set on the two points farthest apart. Here these are x = 4 and x = -2, a distance
// of 6, so the centre is at 1 and the radius is 3. The other points lie inside it.
TEST(BoundingSphereTest, FarthestPair) {
    const float packed[] = {0, 0, 0, 1, 1, 1, 4, 0, 0, -2, 0, 0, 1, 2, 0};
    const S3D::Sphere a(packed, 5, 12);
    EXPECT_EQ(a.center, (vector3<float>{1, 0, 0}));
    EXPECT_FLOAT_EQ(a.radius, 3.0f);
    // The stride is in bytes: 12 for three packed floats, 16 when a fourth value follows. The
    // nines are that fourth value, and reading one as a coordinate would change the result.
    const float wide[] = {0, 0, 0, 9, 1, 1, 1, 9, 4, 0, 0, 9, -2, 0, 0, 9};
    const S3D::Sphere b(wide, 4, 16);
    EXPECT_EQ(b.center, (vector3<float>{1, 0, 0}));
    EXPECT_FLOAT_EQ(b.radius, 3.0f);
    // Starts three floats in, at the second point. A single point gives a sphere of radius 0
    // around it.
    const S3D::Sphere one(packed + 3, 1, 12);
    EXPECT_EQ(one.center, (vector3<float>{1, 1, 1}));
    EXPECT_EQ(one.radius, 0.0f);
    const S3D::Sphere none(packed, 0, 12);
    EXPECT_EQ(none.radius, 0.0f);
    testsupport::LogCapture log;
    // A stride of 13 is no whole number of floats. It is refused like the negative count below, so
    // each leaves radius 0 and logs once.
    const S3D::Sphere badStride(packed, 5, 13);
    EXPECT_EQ(badStride.radius, 0.0f);
    const S3D::Sphere badCount(packed, -1, 12);
    EXPECT_EQ(badCount.radius, 0.0f);
    EXPECT_EQ(log.Count("Bad point list"), 2u);
}

// The view direction comes from the last argument, made unit length. The depths are those of the
// box, 5 and 9, and the half angles are set by its near face, where the corners appear widest: 1 /
// 5 across and 2 / 5 up.
TEST(ViewConeTest, FitToOneBoxStraightAhead) {
    const BoundingBox box = Box({-1, -2, 5}, {1, 2, 9});
    S3D::Cone cone;
    EXPECT_EQ(cone.zNear, 0.001f);
    EXPECT_EQ(cone.zFar, 1.0f);
    cone.FitToBoxes(&box, 1, T_Matrix44::Identity(), {0, 0, 0}, {0, 0, 3});
    EXPECT_EQ(cone.direction, (vector3<float>{0, 0, 1}));
    EXPECT_FLOAT_EQ(cone.zNear, 5.0f);
    EXPECT_FLOAT_EQ(cone.zFar, 9.0f);
    EXPECT_NEAR(cone.halfAngleX, std::atan(1.0f / 5.0f), 1e-6);
    EXPECT_NEAR(cone.halfAngleY, std::atan(2.0f / 5.0f), 1e-6);
    EXPECT_EQ(cone.view, matrix_ops::LookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0}));
    // The boxes pass through the matrix first.
    T_Matrix44 shift = T_Matrix44::Identity();
    // m43 is the translation along z, which moves the box from 5 to 9 out to 15 to 19.
    shift.m43 = 10.0f;
    cone.FitToBoxes(&box, 1, shift, {0, 0, 0}, {0, 0, 1});
    EXPECT_FLOAT_EQ(cone.zNear, 15.0f);
    EXPECT_FLOAT_EQ(cone.zFar, 19.0f);
}

// The usual up vector is parallel to this direction, so their cross product is zero, and
// normalizing it would fill the view matrix with NaN. The test for finite elements catches that.
TEST(ViewConeTest, LookingStraightUpUsesTheZAxisAsUp) {
    const BoundingBox box = Box({-1, 5, -1}, {1, 7, 1});
    S3D::Cone cone;
    cone.FitToBoxes(&box, 1, T_Matrix44::Identity(), {0, 0, 0}, {0, 1, 0});
    for (float e : cone.view.ToArray()) EXPECT_TRUE(std::isfinite(e));
    EXPECT_FLOAT_EQ(cone.zNear, 5.0f);
    EXPECT_FLOAT_EQ(cone.zFar, 7.0f);
}

// Here the direction is not given but found from the boxes. The second box lies to one side, so
// the axis tilts a little from -z, and the depths are checked as bounds instead of exact values.
TEST(ViewConeTest, FitAroundBoxes) {
    const BoundingBox boxes[] = {Box({-1, -1, -9}, {1, 1, -5}), Box({-3, -1, -8}, {-1, 1, -6})};
    S3D::Cone cone;
    cone.FitAroundBoxes(boxes, 2, T_Matrix44::Identity(), {0, 0, 0});
    EXPECT_LT(cone.direction.z, -0.9f);
    EXPECT_NEAR(cone.direction.Length(), 1.0f, 1e-5);
    EXPECT_GT(cone.zNear, 4.0f);
    EXPECT_LT(cone.zFar, 10.0f);
    // Every corner lies within the cone's angles and depths.
    for (const BoundingBox& b : boxes) {
        for (int i = 0; i < 8; ++i) {
            const vector3<float> c{(i & 1) ? b.min.x : b.max.x, (i & 2) ? b.min.y : b.max.y,
                                   (i & 4) ? b.min.z : b.max.z};
            // In the cone's own view space the axis is z, so x / z and y / z are the tangents of a
            // corner's angles. The small margins allow for float rounding.
            const vector3<float> v = matrix_ops::TransformCoord(c, cone.view);
            EXPECT_LE(std::fabs(v.x / v.z), std::tan(cone.halfAngleX) + 1e-5f);
            EXPECT_LE(std::fabs(v.y / v.z), std::tan(cone.halfAngleY) + 1e-5f);
            EXPECT_GE(v.z, cone.zNear - 1e-5f);
            EXPECT_LE(v.z, cone.zFar + 1e-5f);
        }
    }
}

// With nothing to enclose, the cone falls back to looking along -z with zero angles and an
// identity view, while the apex is still set.
TEST(ViewConeTest, FitAroundNothing) {
    S3D::Cone cone;
    // A value left over from earlier, which must be cleared and not survive the empty fit.
    cone.halfAngleX = 0.5f;
    cone.FitAroundBoxes(nullptr, 0, T_Matrix44::Identity(), {1, 2, 3});
    EXPECT_EQ(cone.apex, (vector3<float>{1, 2, 3}));
    EXPECT_EQ(cone.direction, (vector3<float>{0, 0, -1}));
    EXPECT_EQ(cone.halfAngleX, 0.0f);
    EXPECT_EQ(cone.halfAngleY, 0.0f);
    EXPECT_EQ(cone.view, T_Matrix44::Identity());
    // Corners beyond z = 1 are dropped; with none left the cone is the same.
    const BoundingBox far = Box({0, 0, 2}, {1, 1, 3});
    // This box runs from z = 2 to 3, so none of its corners is kept, and the fallback applies
    // although the list is not empty.
    cone.FitAroundBoxes(&far, 1, T_Matrix44::Identity(), {0, 0, 0});
    EXPECT_EQ(cone.direction, (vector3<float>{0, 0, -1}));
    testsupport::LogCapture log;
    // A null list with a count of 3 is an error and is logged; a null list with a count of 0, as
    // above, is simply empty.
    cone.FitToBoxes(nullptr, 3, T_Matrix44::Identity(), {0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(log.Count("Bad box list"), 1u);
}

}  // namespace
