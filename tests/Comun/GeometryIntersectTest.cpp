/*
 * Checks the ray, line, segment, plane, box and sphere intersections and the polygon clipping,
 * mostly with tables of hand-worked cases. Output points are preset to kUntouched, so the same
 * comparison proves a right hit and an untouched output on a miss. Planes are written a, b, c, d
 * with a*x + b*y + c*z + d = 0, and clipping keeps the side where that sum is positive. The two
 * box tests are also compared with each other on random rays, and the corner version with a
 * rotated copy of its own box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "Comun/Geometry.h"

namespace {

constexpr float kTolerance = 1e-4f;
// No case expects a hit at this point, so finding it afterwards means that the function wrote
// nothing.
const vector3<float> kUntouched{42.0f, 42.0f, 42.0f};

// Compares each component on its own. Callers pass a wider tolerance where two different
// calculations or a matrix transform add rounding.
void ExpectNear(const vector3<float>& actual, const vector3<float>& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// T_Ray holds the direction first. Taking the origin first lets the tables read naturally, and the
// swap happens only here.
T_Ray Ray(const vector3<float>& origin, const vector3<float>& direction) { return T_Ray{direction, origin}; }

// The maximum corner comes first. GetBoxCorners depends on this order, as the test with a
// minimum-first box shows.
const T_BBox2 kUnitBox{{1, 1, 1}, {-1, -1, -1}};

}  // namespace

TEST(GeometryIntersectTest, LineAndRayAgainstAPlane) {
    struct Case {
        T_Ray ray;
        bool lineHits;
        float t;
        bool rayHits;
    };
    const plane3<float> ground{0, 1, 0, -1};  // y = 1
    // t counts in lengths of the direction, which need not be a unit vector: from y = 5 with a
    // step of -2, the plane y = 1 is reached at t = 2, at {5, 1, 0}. With a y step of 0.00001 the
    // answer would be t = -400000, and the line counts as parallel instead.
    const Case cases[] = {
        {Ray({0, 5, 0}, {0, -1, 0}), true, 4.0f, true},
        {Ray({0, 5, 0}, {0, 1, 0}), true, -4.0f, false},     // the plane lies behind the origin
        {Ray({0, 1, 0}, {0, -1, 0}), true, 0.0f, true},      // starting on the plane counts
        {Ray({0, 5, 0}, {1, 0, 0}), false, 0.0f, false},     // parallel
        {Ray({0, 5, 0}, {1, 0.00001f, 0}), false, 0.0f, false},
        {Ray({3, 5, 0}, {1, -2, 0}), true, 2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.ray.direction.x << ", " << c.ray.direction.y);
        vector3<float> point = kUntouched;
        float t = 42.0f;
        EXPECT_EQ(IntersectLinePlane(c.ray, ground, &point, &t), c.lineHits);
        // A line also hits behind its origin, with a negative t, where the ray does not.
        if (c.lineHits) {
            EXPECT_NEAR(t, c.t, kTolerance);
            ExpectNear(point, c.ray.origin + c.ray.direction * c.t);
        } else {
            EXPECT_EQ(point, kUntouched);
            EXPECT_EQ(t, 42.0f);
        }
        vector3<float> rayPoint = kUntouched;
        EXPECT_EQ(IntersectRayPlane(c.ray, ground, &rayPoint), c.rayHits);
        if (c.rayHits) {
            // A ray hit is always a line hit in this table, so point already holds the checked
            // answer.
            ExpectNear(rayPoint, point);
        } else {
            EXPECT_EQ(rayPoint, kUntouched);
        }
        // The output pointers are optional, and leaving them out must not change the result.
        EXPECT_EQ(IntersectRayPlane(c.ray, ground), c.rayHits);
        EXPECT_EQ(IntersectLinePlane(c.ray, ground), c.lineHits);
    }
}

TEST(GeometryIntersectTest, PlaneConstruction) {
    // The normal is used as given, not scaled to unit length: d = -(0*5 + 2*3 + 0*1) = -6.
    const plane3<float> p = PlaneFromPointNormal({0, 2, 0}, {5, 3, 1});
    EXPECT_EQ(p.a, 0.0f);
    EXPECT_EQ(p.b, 2.0f);
    EXPECT_EQ(p.d, -6.0f);

    // Counter-clockwise seen from above gives an upward unit normal through the points.
    const plane3<float> up = PlaneFromThreePoints({0, 2, 0}, {0, 2, 5}, {5, 2, 0});
    ExpectNear(up.Normal(), {0, 1, 0});
    EXPECT_NEAR(up.d, -2.0f, kTolerance);
    // The edges from the first point are {-1, 1, 0} and {-1, 0, 1}. Their cross product is {1, 1,
    // 1}, and dividing by its length gives the three equal components.
    const plane3<float> tilted = PlaneFromThreePoints({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    const float third = 1.0f / std::sqrt(3.0f);
    ExpectNear(tilted.Normal(), {third, third, third});
    EXPECT_NEAR(tilted.Evaluate({1, 0, 0}), 0.0f, kTolerance);

    // Points on one line: the fallback normal.
    const plane3<float> line = PlaneFromThreePoints({1, 1, 1}, {2, 2, 2}, {3, 3, 3});
    EXPECT_EQ(line.Normal(), (vector3<float>{0, 0, 1}));
    // With the normal {0, 0, 1}, d is minus the z of the point used. -1 belongs to the first
    // point; the second would give -2.
    EXPECT_EQ(line.d, -1.0f);
}

TEST(GeometryIntersectTest, RayAgainstAnAxisAlignedBoxGivesTheEntryFace) {
    struct Case {
        const char* name;
        T_Ray ray;
        int face;
        vector3<float> point;
    };
    // The slanted ray is at y = 1.5 when it passes x = -1 and meets y = 1 at t = 2, hence the top.
    // For the edge cases compare the ranges of t inside each pair of faces: "into an edge" has 4
    // to 6 for both x and z, so the ray passes through the box, while "over an edge only" has 4 to
    // 6 and 2 to 4, which share a single point and count as a miss. An origin on the top face
    // reports that face, not the inside.
    const Case cases[] = {
        {"down through the top", Ray({0, 5, 0}, {0, -1, 0}), BOX_FACE_TOP, {0, 1, 0}},
        {"up through the bottom", Ray({0.5f, -5, 0.5f}, {0, 1, 0}), BOX_FACE_BOTTOM, {0.5f, -1, 0.5f}},
        {"from +z", Ray({0, 0, 5}, {0, 0, -1}), BOX_FACE_MAX_Z, {0, 0, 1}},
        {"from -z", Ray({0, 0.2f, -5}, {0, 0, 2}), BOX_FACE_MIN_Z, {0, 0.2f, -1}},
        {"from -x", Ray({-5, 0, 0}, {1, 0, 0}), BOX_FACE_MIN_X, {-1, 0, 0}},
        {"from +x", Ray({5, 0.5f, 0}, {-1, 0, 0}), BOX_FACE_MAX_X, {1, 0.5f, 0}},
        {"slanted into the top", Ray({-2.5f, 3, 0.2f}, {1, -1, 0}), BOX_FACE_TOP, {-0.5f, 1, 0.2f}},
        {"inside", Ray({0.1f, 0.2f, 0.3f}, {0, 1, 0}), BOX_FACE_INSIDE, {0.1f, 0.2f, 0.3f}},
        {"on the top face", Ray({0, 1, 0}, {0, -1, 0}), BOX_FACE_TOP, {0, 1, 0}},
        {"beside", Ray({5, 5, 0}, {0, -1, 0}), BOX_FACE_NONE, kUntouched},
        {"away", Ray({0, 5, 0}, {0, 1, 0}), BOX_FACE_NONE, kUntouched},
        {"along an edge", Ray({1, 5, 0}, {0, -1, 0}), BOX_FACE_NONE, kUntouched},
        // In through an edge or a corner, where no face's open rectangle is met.
        {"into an edge", Ray({-5, 0, -5}, {1, 0, 1}), BOX_FACE_MIN_X, {-1, 0, -1}},
        {"into a corner", Ray({3, 3, 3}, {-1, -1, -1}), BOX_FACE_MAX_X, {1, 1, 1}},
        {"over an edge only", Ray({-5, 0, -3}, {1, 0, 1}), BOX_FACE_NONE, kUntouched},
        {"away from an edge", Ray({-5, 0, -5}, {-1, 0, -1}), BOX_FACE_NONE, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vector3<float> point = kUntouched;
        EXPECT_EQ(IntersectRayBox(kUnitBox, c.ray, &point), c.face);
        // Also covers the misses, whose expected point is kUntouched.
        ExpectNear(point, c.point);
        EXPECT_EQ(IntersectRayBox(kUnitBox, c.ray), c.face);
    }
}

TEST(GeometryIntersectTest, BoxCornersOrder) {
    // Six different magnitudes, so a swapped axis or a mixed-up minimum and maximum cannot go
    // unnoticed.
    const T_BBox2 box{{1, 2, 3}, {-4, -5, -6}};
    const T_BBox8 corners = GetBoxCorners(box);
    // The first four corners go round the top, and corner i + 4 lies straight below corner i.
    const vector3<float> expected[8] = {{1, 2, 3},   {1, 2, -6},   {-4, 2, -6},  {-4, 2, 3},
                                        {1, -5, 3},  {1, -5, -6},  {-4, -5, -6}, {-4, -5, 3}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(corners.corner[i], expected[i]);
    }
}

// Unlike IntersectRayBox, this test works on eight free corners, names no face, and for an origin
// inside the box gives the point where the ray leaves.
TEST(GeometryIntersectTest, RayAgainstBoxCorners) {
    const T_BBox8 box = GetBoxCorners(kUnitBox);
    struct Case {
        const char* name;
        T_Ray ray;
        bool hits;
        vector3<float> point;
    };
    // The direction may have any length: from z = 4 with a step of -3, the face z = 1 is met at t
    // = 1. A ray running exactly along an edge misses.
    const Case cases[] = {
        {"through, from above", Ray({0.2f, 5, 0.3f}, {0, -1, 0}), true, {0.2f, 1, 0.3f}},
        {"through, from -x", Ray({-5, 0.1f, 0}, {1, 0, 0}), true, {-1, 0.1f, 0}},
        {"through, from +z", Ray({0, 0, 4}, {0, 0, -3}), true, {0, 0, 1}},
        {"from inside, the face ahead", Ray({0, 0, 0}, {0, 1, 0}), true, {0, 1, 0}},
        {"from inside, sideways", Ray({0.5f, 0, 0}, {-1, 0, 0}), true, {-1, 0, 0}},
        {"along an edge", Ray({-5, 1, 1}, {1, 0, 0}), false, kUntouched},
        {"past the box", Ray({-5, 3, 0}, {1, 0, 0}), false, kUntouched},
        {"away from it", Ray({0, 5, 0}, {0, 1, 0}), false, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vector3<float> point = kUntouched;
        EXPECT_EQ(RayBoxIntersection(box, c.ray, &point), c.hits);
        ExpectNear(point, c.point);
        EXPECT_EQ(RayBoxIntersection(box, c.ray), c.hits);
    }
}

// A box flat along one axis is a rectangle: hit inside it from either side, missed beside it.
TEST(GeometryIntersectTest, FlatBoxesAreHitOnTheirRectangle) {
    struct Case {
        const char* name;
        T_BBox2 box;
        T_Ray ray;
        bool hits;
        vector3<float> point;
    };
    // The rectangle at z = 5 spans x from 0 to 1 and y from -1 to 0, so the ray at x = 1.5 passes
    // beside it. flatY is a square of side 4 at y = 3.
    const T_BBox2 flatZ{{1, 0, 5}, {0, -1, 5}};
    const T_BBox2 flatY{{2, 3, 2}, {-2, 3, -2}};
    const Case cases[] = {
        {"flat in z, through the middle", flatZ, Ray({0.5f, -0.5f, 0}, {0, 0, 1}), true, {0.5f, -0.5f, 5}},
        {"flat in z, from behind", flatZ, Ray({0.25f, -0.75f, 9}, {0, 0, -1}), true, {0.25f, -0.75f, 5}},
        {"flat in z, beside it", flatZ, Ray({1.5f, -0.5f, 0}, {0, 0, 1}), false, kUntouched},
        {"flat in z, pointing away", flatZ, Ray({0.5f, -0.5f, 0}, {0, 0, -1}), false, kUntouched},
        {"flat in y, from above", flatY, Ray({1, 10, -1}, {0, -1, 0}), true, {1, 3, -1}},
        {"a line is never hit", T_BBox2{{1, 0, 5}, {0, 0, 5}}, Ray({0.5f, 0, 0}, {0, 0, 1}), false, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vector3<float> point = kUntouched;
        EXPECT_EQ(RayBoxIntersection(GetBoxCorners(c.box), c.ray, &point), c.hits);
        ExpectNear(point, c.point);
    }
}

TEST(GeometryIntersectTest, CornersOfAMinimumFirstBoxFaceInwardsAndAreNeverHit) {
    // Puts the minimum where the maximum belongs. That mirrors the corners in all three axes,
    // which reverses the winding of each face.
    const T_BBox8 reversed = GetBoxCorners(T_BBox2{kUnitBox.min, kUnitBox.max});
    vector3<float> point = kUntouched;
    EXPECT_FALSE(RayBoxIntersection(reversed, Ray({0, 5, 0}, {0, -1, 0}), &point));
    // Starts inside the box, to show that the reversed faces are not hit from within either.
    EXPECT_FALSE(RayBoxIntersection(reversed, Ray({0, 0, 0}, {1, 0, 0}), &point));
    EXPECT_EQ(point, kUntouched);
}

// For rays from outside an axis-aligned box both box tests must agree on hit and entry point.
TEST(GeometryIntersectTest, BothBoxTestsAgreeOnRandomRays) {
    // Uneven sides and a centre away from the origin keep a mistake in one axis from being hidden
    // by symmetry.
    const T_BBox2 box{{2, 1, 3}, {-1, -2, 0.5f}};
    const T_BBox8 corners = GetBoxCorners(box);
    // A fixed seed repeats the same rays in each run with the same standard library, so the ray
    // number in a failure message can be used to find the ray again.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> far(-10.0f, 10.0f);
    // Reaches a little beyond the box on each side, so the rays aimed at these points give both
    // hits and misses.
    std::uniform_real_distribution<float> near(-3.0f, 4.0f);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        const vector3<float> origin{far(random), far(random), far(random)};
        // From inside, one test answers with the origin and the other with the exit point, so such
        // origins cannot be compared. Being inside depends on the origin alone, so the direction
        // used here does not matter.
        if (IntersectRayBox(box, Ray(origin, {0, 1, 0})) == BOX_FACE_INSIDE) continue;
        const vector3<float> target{near(random), near(random), near(random)};
        // The direction is not a unit vector, and the ray goes on past the target, so a hit may
        // lie beyond it.
        const T_Ray ray = Ray(origin, target - origin);
        vector3<float> a = kUntouched;
        vector3<float> b = kUntouched;
        const bool axisHit = IntersectRayBox(box, ray, &a) != BOX_FACE_NONE;
        const bool cornerHit = RayBoxIntersection(corners, ray, &b);
        // Stops at the first disagreement, since comparing the points makes sense only when both
        // tests agree on the hit.
        ASSERT_EQ(axisHit, cornerHit) << "ray " << i;
        if (axisHit) {
            ++hits;
            ExpectNear(a, b, 1e-3f);
        }
    }
    EXPECT_GT(hits, 200);  // the sample must exercise both outcomes
    EXPECT_LT(hits, 1900);
}

// A rotated and moved box is hit where the same motion takes the hit of the unmoved box.
TEST(GeometryIntersectTest, RotatedBoxCornersAreHitLikeTheUnrotatedBox) {
    T_Matrix44 motion;
    BuildRotationMatrix(motion, 0.3f, 1.1f, -0.4f);
    // The fourth row of the matrix holds the translation.
    motion.m41 = 5.0f;
    motion.m42 = -2.0f;
    motion.m43 = 7.0f;
    // Directions must only be rotated. Adding the translation to them would bend the ray, so this
    // copy has that row cleared.
    T_Matrix44 turn = motion;
    turn.m41 = turn.m42 = turn.m43 = 0.0f;

    T_BBox8 moved = GetBoxCorners(kUnitBox);
    // Source and destination are the same vector, so TransformPoint has to read all three
    // components before it writes one.
    for (vector3<float>& corner : moved.corner) TransformPoint(corner, corner, motion);

    // Covers entry from above and from the side, a start inside, a slanted ray and a miss. The
    // slanted one enters last through z = 1, at t = 2.5, in the point {0.5, 0, 1}.
    const T_Ray rays[] = {Ray({0.2f, 5, 0.3f}, {0, -1, 0}), Ray({-5, 0.1f, -0.4f}, {1, 0.05f, 0}),
                          Ray({0, 0, 0}, {0.3f, 0.2f, 1}), Ray({3, 2.5f, 3.5f}, {-1, -1, -1}),
                          Ray({-5, 3, 0}, {1, 0, 0})};
    for (const T_Ray& ray : rays) {
        vector3<float> expected = kUntouched;
        // The unmoved box gives the reference answer, which is then carried through the same
        // motion.
        const bool hits = RayBoxIntersection(GetBoxCorners(kUnitBox), ray, &expected);
        T_Ray movedRay;
        TransformPoint(movedRay.origin, ray.origin, motion);
        TransformPoint(movedRay.direction, ray.direction, turn);
        vector3<float> point = kUntouched;
        ASSERT_EQ(RayBoxIntersection(moved, movedRay, &point), hits);
        // On a miss expected still holds kUntouched; transforming it would compare the untouched
        // point with a moved one.
        if (hits) {
            TransformPoint(expected, expected, motion);
            ExpectNear(point, expected, 1e-3f);
        }
    }
}

TEST(GeometryIntersectTest, RayAgainstASphere) {
    struct Case {
        const char* name;
        T_Ray ray;
        vector3<float> center;
        float radius;
        bool hits;
        vector3<float> point;
        vector3<float> normal;
    };
    // The direction of length 2 must give the same point as the unit one, so its length has to be
    // accounted for. From inside, the exit point is given and the normal still points away from
    // the centre. A tangent ray counts as a miss, and so does a zero direction, even with the
    // origin inside the sphere.
    const Case cases[] = {
        {"from outside", Ray({0, 0, -5}, {0, 0, 1}), {0, 0, 0}, 1.0f, true, {0, 0, -1}, {0, 0, -1}},
        {"long direction", Ray({0, 0, -5}, {0, 0, 2}), {0, 0, 0}, 1.0f, true, {0, 0, -1}, {0, 0, -1}},
        {"from inside: the exit", Ray({0, 0, 0}, {0, 0, 1}), {0, 0, 0}, 1.0f, true, {0, 0, 1}, {0, 0, 1}},
        {"moved sphere", Ray({10, 5, 0}, {0, -1, 0}), {10, 0, 0}, 2.0f, true, {10, 2, 0}, {0, 1, 0}},
        {"tangent", Ray({1, 0, -5}, {0, 0, 1}), {0, 0, 0}, 1.0f, false, kUntouched, kUntouched},
        {"behind", Ray({0, 0, 5}, {0, 0, 1}), {0, 0, 0}, 1.0f, false, kUntouched, kUntouched},
        {"beside", Ray({2, 0, -5}, {0, 0, 1}), {0, 0, 0}, 1.0f, false, kUntouched, kUntouched},
        {"no direction", Ray({0, 0, 0}, {0, 0, 0}), {0, 0, 0}, 1.0f, false, kUntouched, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vector3<float> point = kUntouched;
        vector3<float> normal = kUntouched;
        EXPECT_EQ(IntersectRaySphere(c.ray, c.center, c.radius, &point, &normal), c.hits);
        ExpectNear(point, c.point);
        ExpectNear(normal, c.normal);
        EXPECT_EQ(IntersectRaySphere(c.ray, c.center, c.radius), c.hits);
    }
}

TEST(GeometryIntersectTest, SegmentsInTheGroundPlane) {
    struct Case {
        const char* name;
        vector3<float> a, b, c, d;
        bool crosses;
        bool written;
        // Expected ground position, or 42 for both when the function leaves the point alone.
        float x, z;
    };
    // Heights are ignored: the first pair crosses at {1, 1} although its y values run up to 9 and
    // down to -3. In the third case the lines z = x and x = 3 meet at {3, 3}, past the end of the
    // first segment; the answer is false, yet the point is still written.
    const Case cases[] = {
        {"crossing", {0, 0, 0}, {2, 9, 2}, {0, -3, 2}, {2, 0, 0}, true, true, 1, 1},
        {"touching at an end", {0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {1, 0, 1}, true, true, 1, 0},
        {"lines cross beyond the ends", {0, 0, 0}, {1, 0, 1}, {3, 0, 0}, {3, 0, 5}, false, true, 3, 3},
        {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, false, false, 42, 42},
        // On one line the midpoint of the first segment is answered, overlapping or not.
        {"one line", {0, 0, 0}, {2, 0, 0}, {5, 0, 0}, {6, 0, 0}, true, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vector3<float> point = kUntouched;
        EXPECT_EQ(IntersectSegmentsXZ(c.a, c.b, c.c, c.d, &point), c.crosses);
        EXPECT_NEAR(point.x, c.x, kTolerance);
        EXPECT_NEAR(point.z, c.z, kTolerance);
        EXPECT_EQ(point.y, 42.0f);  // y is never written
        EXPECT_EQ(IntersectSegmentsXZ(c.a, c.b, c.c, c.d), c.crosses);
    }
}

TEST(GeometryIntersectTest, LinesInTheGroundPlane) {
    struct Case {
        const char* name;
        vector3<float> a, b, c, d;
        bool crosses;
        vector3<float> point;
    };
    // These are endless lines, so the second pair meets at {4, 0, 0}, outside all the given
    // points. A hit sets y to 0, even in the first case where the inputs lie at y = 5; the segment
    // version leaves y as it was.
    const Case cases[] = {
        {"crossing", {0, 5, 0}, {1, 5, 1}, {0, 5, 2}, {1, 5, 1}, true, {1, 0, 1}},
        {"beyond the given points", {0, 0, 0}, {1, 0, 0}, {4, 0, 3}, {4, 0, 2}, true, {4, 0, 0}},
        {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, false, kUntouched},
        {"numerator of one refused", {0, 0, 0}, {1, 0, 0}, {0.5f, 0, -1}, {0.5f, 0, 1}, false, kUntouched},
        {"numerator of minus one", {0, 0, 0}, {1, 0, 0}, {-0.5f, 0, -1}, {-0.5f, 0, 1}, true, {-0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vector3<float> point = kUntouched;
        EXPECT_EQ(IntersectLinesXZ(c.a, c.b, c.c, c.d, point), c.crosses);
        ExpectNear(point, c.point);
    }
}

namespace {

// Runs the clipper on vectors and returns the resulting polygon. A refusal returns an empty vector
// and sets ok to false, after checking that neither output was changed.
std::vector<vector3<float>> Clip(const std::vector<plane3<float>>& planes, const std::vector<vector3<float>>& points,
                                 bool& ok) {
    std::unique_ptr<vector3<float>[]> out;
    // A value no successful clip can give, so the check after a refusal can tell whether count was
    // written.
    int count = -1;
    ok = ClipPolygonByPlanes(planes.data(), static_cast<int>(planes.size()), points.data(),
                             static_cast<int>(points.size()), out, count);
    if (!ok) {
        EXPECT_FALSE(out);
        EXPECT_EQ(count, -1);
        return {};
    }
    // Copies the points before the array owned by out is freed at the end of the function.
    return std::vector<vector3<float>>(out.get(), out.get() + count);
}

// A regular polygon around the origin in the ground plane.
std::vector<vector3<float>> Circle(int n) {
    std::vector<vector3<float>> points;
    for (int i = 0; i < n; ++i) {
        // Point 0 lies at {1, 0, 0} and the others follow in equal steps, 18 degrees for n = 20.
        // The limit test below relies on these positions.
        const float a = 6.2831855f * static_cast<float>(i) / static_cast<float>(n);
        points.push_back({std::cos(a), 0.0f, std::sin(a)});
    }
    return points;
}

}  // namespace

TEST(GeometryIntersectTest, ClipPolygonKeepsThePositiveSide) {
    const std::vector<vector3<float>> square = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    bool ok = false;

    // The plane keeps x >= 0. Two edges of the square cross it, at {0, 0, -1} and {0, 0, 1}, and
    // these points replace the two corners at x = -1, so the count stays 4 and the order round the
    // polygon is kept.
    const std::vector<vector3<float>> half = Clip({{1, 0, 0, 0}}, square, ok);
    ASSERT_TRUE(ok);
    const std::vector<vector3<float>> expectedHalf = {{0, 0, -1}, {1, 0, -1}, {1, 0, 1}, {0, 0, 1}};
    ASSERT_EQ(half.size(), expectedHalf.size());
    for (std::size_t i = 0; i < half.size(); ++i) ExpectNear(half[i], expectedHalf[i]);

    EXPECT_EQ(Clip({}, square, ok), square);  // no planes: the polygon itself
    EXPECT_TRUE(ok);
    // At y = 0 the plane evaluates to 5 for each corner. With -5 in the next clip nothing is left,
    // which is reported as a failure and not as an empty polygon.
    EXPECT_EQ(Clip({{0, 1, 0, 5}}, square, ok), square);  // wholly inside
    EXPECT_TRUE(ok);
    Clip({{0, 1, 0, -5}}, square, ok);  // wholly outside
    EXPECT_FALSE(ok);
    Clip({}, {{0, 0, 0}, {1, 0, 0}}, ok);  // fewer than three points
    EXPECT_FALSE(ok);

    // Every point of a clip by several planes lies on the kept side of all of them.
    const std::vector<plane3<float>> planes = {{1, 0, 0, 0.5f}, {-1, 0, 1, 0.3f}, {0, 0, -1, 0.8f}};
    const std::vector<vector3<float>> clipped = Clip(planes, Circle(12), ok);
    // The loop below would pass on an empty result, so the clip must have succeeded first.
    ASSERT_TRUE(ok);
    EXPECT_GE(clipped.size(), 3u);
    for (const vector3<float>& p : clipped) {
        // Cut points are rounded and may lie slightly on the wrong side, hence the small negative
        // limit.
        for (const plane3<float>& plane : planes) EXPECT_GE(plane.Evaluate(p), -1e-5f);
    }
}

TEST(GeometryIntersectTest, ClipPolygonTakesTheOutsideEndOfAFlatEdge) {
    // The second point is only 0.000001 outside the plane x = 0, so the first edge runs almost
    // parallel to it. The first point lies on the plane and is kept.
    const std::vector<vector3<float>> triangle = {{0, 0, 0}, {-0.000001f, 0, 5}, {1, 0, 2.5f}};
    bool ok = false;
    const std::vector<vector3<float>> out = Clip({{1, 0, 0, 0}}, triangle, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], triangle[0]);
    // Compared exactly, because the outside end itself is taken and no cut point is calculated for
    // this edge.
    EXPECT_EQ(out[1], triangle[1]);
    // The edge from there to the third point is steep enough to be cut normally, just beside its
    // start.
    ExpectNear(out[2], {0, 0, 5});
    EXPECT_EQ(out[3], triangle[2]);
}

// Cutting off a run of neighbouring corners replaces them with two cut points, so one corner adds
// a point and two keep the count. The plane for two corners faces 9 degrees, halfway between them:
// both reach 0.988 along it, beyond the limit of 0.95, while the next corners reach only 0.891.
TEST(GeometryIntersectTest, ClipPolygonStaysWithinTwentyPoints) {
    bool ok = false;
    Clip({}, Circle(21), ok);
    EXPECT_FALSE(ok);  // too many to start with

    // Cutting one corner off a 20-gon would make 21 points: refused, never written past the buffer.
    const plane3<float> oneCorner{-1, 0, 0, 0.99f};
    // The plane keeps x <= 0.99. Only the point at {1, 0, 0} lies beyond it, since its neighbours
    // on a 20-gon are at about 0.951.
    Clip({oneCorner}, Circle(20), ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Clip({oneCorner}, Circle(19), ok).size(), 20u);
    EXPECT_TRUE(ok);
    // Cutting two corners (those at 0° and 18°) keeps the count.
    EXPECT_EQ(Clip({{-0.98768834f, 0, -0.15643447f, 0.95f}}, Circle(20), ok).size(), 20u);
    EXPECT_TRUE(ok);
}

TEST(GeometryIntersectTest, ClipPolygonRefusesBadLists) {
    std::unique_ptr<vector3<float>[]> out;
    int count = 0;
    // All three points below have x >= 0, so this plane would keep the whole triangle and the
    // refusals come from the bad arguments alone.
    const plane3<float> plane{1, 0, 0, 0};
    EXPECT_FALSE(ClipPolygonByPlanes(&plane, 1, nullptr, 3, out, count));
    const vector3<float> points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // A missing plane list is refused because the count says 1; a clip with no planes at all is
    // accepted.
    EXPECT_FALSE(ClipPolygonByPlanes(nullptr, 1, points, 3, out, count));
    EXPECT_FALSE(ClipPolygonByPlanes(&plane, 1, points, -1, out, count));
    // The same pointer went through all three calls, so this shows that no refusal left an array
    // behind.
    EXPECT_FALSE(out);
}
