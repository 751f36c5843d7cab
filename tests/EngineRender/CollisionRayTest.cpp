// Ray tests against collision meshes: the rules case by case (facing, parallel rays, hits behind the
// origin, edge slack, masks, ties, degenerate and empty meshes), then thousands of random rays on
// generated sphere-like and box-like meshes against two loops written here: the polygon test done
// step by step over every polygon, and a Moller-Trumbore triangle loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Engine/Render/CollisionMesh.h"
#include "EngineRender/CollisionRayReference.h"
#include "LogCapture.h"

namespace {

using V3 = vector3<float>;

// Meshes are written down as MeshPlan values, and Make turns each into the byte stream that
// C_CollisionMesh::Load reads, so the tests go through the loader. CaseByCase checks single rays
// against answers given by hand. Sphere and Box build a plan together with a flat triangle list,
// and Compare sends random rays through RayTest, StepByStep and Trumbore. The last two tests need
// no triangle list: they demand that RayTest and StepByStep give equal results on irregular
// polygons and on rays aimed at grid points.
struct Poly {
    std::uint16_t normal;
    std::vector<std::uint16_t> corners;
};
struct Group {
    std::uint8_t attribute;
    std::vector<Poly> polygons;
};
// The mask is set apart from the group attributes and not derived from them, so a plan can hold a
// group that its mesh mask does not cover. AddSquare leaves the mask alone; whoever builds the
// plan sets it.
struct MeshPlan {
    std::uint8_t mask = 0x01;
    std::vector<V3> points;
    std::vector<V3> normals;
    std::vector<Group> groups;
};

void Put8(std::string& out, std::uint8_t v) { out.push_back(static_cast<char>(v)); }
// Copies the two bytes in the host's own order.
void Put16(std::string& out, std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); }
// Goes through a float array so that exactly 12 packed bytes are written, whatever the layout of
// the vector type.
void PutV(std::string& out, const V3& v) {
    const float f[3] = {v.x, v.y, v.z};
    out.append(reinterpret_cast<const char*>(f), 12);
}

// The order and widths here must match what Load reads. Square() comes to 83 bytes: 9 for the mask
// and four 16-bit fields, 48 for four points, 12 for the normal, 3 for the group head and 11 for
// the polygon.
TRefPtr<C_CollisionMesh> Make(const MeshPlan& plan) {
    std::string out;
    Put8(out, plan.mask);
    Put16(out, static_cast<std::uint16_t>(plan.points.size()));
    Put16(out, static_cast<std::uint16_t>(plan.normals.size()));
    Put16(out, static_cast<std::uint16_t>(plan.groups.size()));
    Put16(out, 0);
    for (const V3& p : plan.points) PutV(out, p);
    for (const V3& n : plan.normals) PutV(out, n);
    for (const Group& g : plan.groups) {
        Put8(out, g.attribute);
        Put16(out, static_cast<std::uint16_t>(g.polygons.size()));
        for (const Poly& p : g.polygons) {
            // The corner count is a single byte, so a polygon in a plan can have at most 255
            // corners; a larger count would be cut while all its indices were still written.
            Put8(out, static_cast<std::uint8_t>(p.corners.size()));
            Put16(out, p.normal);
            for (std::uint16_t c : p.corners) Put16(out, c);
        }
    }
    CMemoryReader reader(out.data(), out.size());
    return C_CollisionMesh::Load(reader);
}

// The unit square at height z, counter-clockwise seen from above, its normal up.
void AddSquare(MeshPlan& plan, float z, std::uint8_t attribute) {
    // Taken before the points are inserted, so the corners refer to this square and not to an
    // earlier one. The second square of a plan gets base 4 and corners 4 to 7.
    const auto base = static_cast<std::uint16_t>(plan.points.size());
    plan.points.insert(plan.points.end(), {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}});
    const auto normal = static_cast<std::uint16_t>(plan.normals.size());
    plan.normals.push_back({0, 0, 1});
    // The sums are int after promotion, and a braced list refuses to narrow them, hence the casts.
    plan.groups.push_back({attribute, {{normal, {base, std::uint16_t(base + 1), std::uint16_t(base + 2), std::uint16_t(base + 3)}}}});
}

// Separate arguments let a case tell the mesh mask from the group attribute: Square(0x01, 0xFF)
// tested with 0x02 must miss although its group would match.
MeshPlan Square(std::uint8_t mask = 0x01, std::uint8_t attribute = 0x01) {
    MeshPlan plan;
    plan.mask = mask;
    AddSquare(plan, 0.0f, attribute);
    return plan;
}

// The cube [-1, 1]^3 as six quads, normals outward.
MeshPlan Cube() {
    MeshPlan plan;
    // Bit 0 of i picks the sign of x, bit 1 that of y and bit 2 that of z, so point 5 (binary 101)
    // is (1, -1, 1). The corner lists below rely on this numbering.
    for (int i = 0; i < 8; ++i) plan.points.push_back({i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f});
    plan.normals = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    plan.groups.push_back({0x01,
                           {{0, {1, 3, 7, 5}},
                            {1, {0, 4, 6, 2}},
                            {2, {2, 6, 7, 3}},
                            {3, {0, 1, 5, 4}},
                            {4, {4, 5, 7, 6}},
                            {5, {0, 2, 3, 1}}}});
    return plan;
}

// Polygons without area, all expected to miss. The bare edge test would not turn them down: for
// corners 0, 1, 2 on the line y = 0, each edge product is 0 at (50, 0), and for three equal
// corners it is 0 everywhere. The cases therefore aim at the line, far along it and at the point.
MeshPlan Degenerate() {
    MeshPlan plan;
    plan.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0.5f, 0.5f, 0}};
    plan.normals = {{0, 0, 1}};
    plan.groups.push_back({0x01,
                           {{0, {}},            // no corners
                            {0, {3}},           // one
                            {0, {0, 3}},        // two
                            {0, {0, 1, 2}},     // on one line
                            {0, {3, 3, 3}},     // one point
                            {0, {0, 2, 0, 2}}}});
    return plan;
}

struct Case {
    const char* what;
    MeshPlan mesh;
    // Direction comes first and origin second, which the braced rays in the table depend on.
    T_Ray ray;
    // The low byte is the test mask; bit 0x100 also admits polygons facing away from the ray.
    std::uint32_t flags;
    bool hit;
    // The three expected values are read only when hit is true, so the entries for misses leave
    // them out.
    V3 point{};
    V3 normal{};
    std::uint16_t attribute = 0;
};

const V3 kDown{0, 0, -1};
const V3 kUp{0, 0, 1};

std::vector<Case> Cases() {
    // Two squares in the same place, so every hit is an exact tie. With mask 0xFF the first group
    // must win with attribute 4; with 0x08 the first is masked out and the second answers with 8.
    MeshPlan twins;
    twins.mask = 0x0C;
    AddSquare(twins, 0.0f, 0x04);
    AddSquare(twins, 0.0f, 0x08);
    // The second group is nearer from above and the first from below, so neither taking the first
    // hit nor taking the last one would pass both cases.
    MeshPlan stacked;
    stacked.mask = 0x03;
    AddSquare(stacked, 0.0f, 0x01);
    AddSquare(stacked, 1.0f, 0x02);
    MeshPlan badNormal = Square();
    // The plan holds a single normal, so index 7 refers to nothing. CaseByCase also expects this
    // to be logged once.
    badNormal.groups[0].polygons[0].normal = 7;
    MeshPlan clockwise = Square();
    // Turns the corners into 0, 3, 2, 1 while the normal stays up. The ray still passes the facing
    // test, but at (0.5, 0.5) the first edge gives -0.5, far below the slack, so the outline test
    // refuses it.
    std::swap(clockwise.groups[0].polygons[0].corners[1], clockwise.groups[0].polygons[0].corners[3]);
    // A needle: its sharp corner keeps it out of the tree, and it is still hit.
    MeshPlan needle;
    // At x = 1 the slanted edge runs at y = 0.0009, so the ray at 0.0005 is inside. At 0.0011 that
    // edge's product is about -0.002, since the edge is 10 long, and the ray misses.
    needle.points = {{0, 0, 0}, {10, 0, 0}, {0, 0.001f, 0}};
    needle.normals = {{0, 0, 1}};
    needle.groups.push_back({0x01, {{0, {0, 1, 2}}}});
    MeshPlan empty;
    MeshPlan hollow;
    hollow.groups = {{0x01, {}}, {0x02, {}}};

    // The limits are bracketed from both sides. At x = 1.000005 the edge product is about
    // -0.000005, within the slack of 0.00001, while 1.00002 gives -0.00002 and misses. Likewise
    // n.d = -0.000005 counts as parallel, but -0.00002 does not: from height 0.00001 it gives t =
    // 0.5 and a hit at x = 0.5.
    return {
        {"straight down on the middle", Square(), {kDown, {0.5f, 0.5f, 2}}, 0x01, true, {0.5f, 0.5f, 0}, kUp, 1},
        {"from below, facing away", Square(), {kUp, {0.5f, 0.5f, -2}}, 0xFF, false},
        {"from below with back faces", Square(), {kUp, {0.5f, 0.5f, -2}}, 0x1FF, true, {0.5f, 0.5f, 0}, kUp, 1},
        {"grazing an edge within the slack", Square(), {kDown, {1.000005f, 0.5f, 1}}, 0x01, true, {1.000005f, 0.5f, 0}, kUp, 1},
        {"just beyond the slack", Square(), {kDown, {1.00002f, 0.5f, 1}}, 0x01, false},
        {"on a corner", Square(), {kDown, {1, 1, 1}}, 0x01, true, {1, 1, 0}, kUp, 1},
        {"parallel in the plane", Square(), {{1, 0, 0}, {-1, 0.5f, 0}}, 0x1FF, false},
        {"parallel above the plane", Square(), {{1, 0, 0}, {-1, 0.5f, 0.5f}}, 0x1FF, false},
        {"nearly parallel, |n.d| within 0.00001", Square(), {{1, 0, -0.000005f}, {0, 0.5f, 0.0000025f}}, 0x01, false},
        {"shallow but above 0.00001", Square(), {{1, 0, -0.00002f}, {0, 0.5f, 0.00001f}}, 0x01, true, {0.5f, 0.5f, 0}, kUp, 1},
        {"plane behind the origin", Square(), {kDown, {0.5f, 0.5f, -1}}, 0x1FF, false},
        {"origin on the plane", Square(), {kDown, {0.25f, 0.75f, 0}}, 0x01, true, {0.25f, 0.75f, 0}, kUp, 1},
        {"beside the square", Square(), {kDown, {1.5f, 0.5f, 1}}, 0x01, false},
        {"test mask 0", Square(), {kDown, {0.5f, 0.5f, 1}}, 0x100, false},
        {"test mask misses the mesh mask", Square(0x01, 0xFF), {kDown, {0.5f, 0.5f, 1}}, 0x02, false},
        {"test mask misses the group", Square(0x03, 0x02), {kDown, {0.5f, 0.5f, 1}}, 0x01, false},
        {"test mask meets the group", Square(0x03, 0x02), {kDown, {0.5f, 0.5f, 1}}, 0x02, true, {0.5f, 0.5f, 0}, kUp, 2},
        {"attribute widened as a byte", Square(0x80, 0x80), {kDown, {0.5f, 0.5f, 1}}, 0xFF, true, {0.5f, 0.5f, 0}, kUp, 0x80},
        {"equal distances: the earlier group", twins, {kDown, {0.5f, 0.5f, 3}}, 0xFF, true, {0.5f, 0.5f, 0}, kUp, 4},
        {"equal distances, earlier group masked out", twins, {kDown, {0.5f, 0.5f, 3}}, 0x08, true, {0.5f, 0.5f, 0}, kUp, 8},
        {"the nearer of two, whatever the order", stacked, {kDown, {0.5f, 0.5f, 5}}, 0xFF, true, {0.5f, 0.5f, 1}, kUp, 2},
        {"the nearer of two from below", stacked, {kUp, {0.5f, 0.5f, -5}}, 0x1FF, true, {0.5f, 0.5f, 0}, kUp, 1},
        {"cube from outside", Cube(), {{1, 0, 0}, {-3, 0.25f, 0.5f}}, 0x01, true, {-1, 0.25f, 0.5f}, {-1, 0, 0}, 1},
        {"cube from outside with back faces", Cube(), {{1, 0, 0}, {-3, 0.25f, 0.5f}}, 0x101, true, {-1, 0.25f, 0.5f}, {-1, 0, 0}, 1},
        {"cube from inside", Cube(), {{1, 0, 0}, {0, 0.25f, 0.5f}}, 0x01, false},
        {"cube from inside with back faces", Cube(), {{1, 0, 0}, {0, 0.25f, 0.5f}}, 0x101, true, {1, 0.25f, 0.5f}, {1, 0, 0}, 1},
        {"cube from inside, upwards", Cube(), {kUp, {0.5f, -0.5f, 0}}, 0x101, true, {0.5f, -0.5f, 1}, kUp, 1},
        {"wound against its normal", clockwise, {kDown, {0.5f, 0.5f, 1}}, 0xFF, false},
        {"needle", needle, {kDown, {1, 0.0005f, 1}}, 0x01, true, {1, 0.0005f, 0}, kUp, 1},
        {"beside the needle", needle, {kDown, {1, 0.0011f, 1}}, 0x01, false},
        {"degenerate polygons on their line", Degenerate(), {kDown, {1.5f, 0, 1}}, 0x1FF, false},
        {"degenerate polygons far along their line", Degenerate(), {kDown, {50, 0, 1}}, 0x1FF, false},
        {"degenerate polygons on their point", Degenerate(), {kDown, {0.5f, 0.5f, 1}}, 0x1FF, false},
        {"normal the mesh does not hold", badNormal, {kDown, {0.5f, 0.5f, 1}}, 0x1FF, false},
        {"mesh without groups", empty, {kDown, {0.5f, 0.5f, 1}}, 0x1FF, false},
        {"mesh of empty groups", hollow, {kDown, {0.5f, 0.5f, 1}}, 0x1FF, false},
        {"direction not finite", Square(), {{0, 0, -INFINITY}, {0.5f, 0.5f, 1}}, 0x1FF, false},
        {"origin not a number", Square(), {kDown, {NAN, 0.5f, 1}}, 0x1FF, false},
        {"zero direction", Square(), {{0, 0, 0}, {0.5f, 0.5f, 1}}, 0x1FF, false},
    };
}

class CollisionRayTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the messages counted belong to one test
    // alone.
    testsupport::LogCapture log;
};

TEST_F(CollisionRayTest, CaseByCase) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that its reference is gone before the next case, which the
        // count of remaining meshes after the loop depends on.
        TRefPtr<C_CollisionMesh> mesh = Make(c.mesh);
        ASSERT_NE(mesh, nullptr);
        // Values that no case expects, so a write on a miss shows up below.
        V3 point{-7, -7, -7}, normal{-7, -7, -7};
        std::uint16_t attribute = 0xDEAD;
        EXPECT_EQ(mesh->RayTest(c.ray, &point, &normal, &attribute, c.flags), c.hit);
        // Each out pointer may be null; the answer must not depend on whether the caller wants the
        // details.
        EXPECT_EQ(mesh->RayTest(c.ray, nullptr, nullptr, nullptr, c.flags), c.hit);
        if (c.hit) {
            EXPECT_NEAR(point.x, c.point.x, 1e-6f);
            EXPECT_NEAR(point.y, c.point.y, 1e-6f);
            EXPECT_NEAR(point.z, c.point.z, 1e-6f);
            // Compared without tolerance, unlike the point: the point is calculated, whereas the
            // normal should come back just as the mesh holds it.
            EXPECT_EQ(normal, c.normal);
            EXPECT_EQ(attribute, c.attribute);
        } else {  // a miss writes nothing
            EXPECT_EQ(point, (V3{-7, -7, -7}));
            EXPECT_EQ(normal, (V3{-7, -7, -7}));
            EXPECT_EQ(attribute, 0xDEAD);
        }
    }
    // Exactly one mesh in the table has a bad normal index and each mesh is loaded once. A count
    // of 0 would mean silence, a higher one a false report on another case.
    EXPECT_EQ(log.Count("1 poligonos con normal inexistente"), 1u);
    EXPECT_EQ(C_CollisionMesh::ReportRemaining(false), 0);
}

// ---- Random rays against generated meshes ----

V3 Normalised(V3 v) {
    v.Normalize();
    return v;
}

// Holds the same surface twice: the plan for the mesh and StepByStep, and the flat list for
// Trumbore. AddTriangle appends to both, and triangles must be added only through it or the loops
// would be compared on different shapes.
struct Generated {
    MeshPlan plan;
    struct Triangle {
        V3 a, b, c;
        std::uint8_t attribute;
    };
    std::vector<Triangle> triangles;
};

// Adds the triangle (a, b, c), counter-clockwise seen from outside, with its own face normal.
void AddTriangle(Generated& g, std::uint16_t a, std::uint16_t b, std::uint16_t c, int group) {
    const V3& pa = g.plan.points[a];
    const V3& pb = g.plan.points[b];
    const V3& pc = g.plan.points[c];
    const V3 n = Cross(pb - pa, pc - pa);
    // The cross product is twice the triangle's area long. A sliver near zero has no usable normal
    // and is left out of both lists.
    if (n.Length() < 1e-9f) return;
    // The normal must be pushed before the polygon, which refers to it as the last element.
    g.plan.normals.push_back(Normalised(n));
    g.plan.groups[size_t(group)].polygons.push_back(
        {static_cast<std::uint16_t>(g.plan.normals.size() - 1), {a, b, c}});
    g.triangles.push_back({pa, pb, pc, g.plan.groups[size_t(group)].attribute});
}

// A sphere of rings and segments, its points pushed in and out a little so no two triangles share a
// plane; the northern half in group attribute 1, the southern in attribute 2.
Generated Sphere(int rings, int segments, std::uint32_t seed) {
    Generated g;
    g.plan.mask = 0x03;
    g.plan.groups = {{0x01, {}}, {0x02, {}}};
    std::mt19937 rng(seed);
    // The engine yields the same numbers for a seed everywhere, but how the distribution maps them
    // is left to the standard library. Exact tallies may thus differ between platforms, and the
    // tests only set bounds on them.
    std::uniform_real_distribution<float> wobble(0.97f, 1.03f);
    const float pi = 3.14159265f;
    g.plan.points.push_back({0, 0, 1});
    // Covers the rings between the poles only; each pole is one point, pushed before and after
    // this loop, so the first ring starts at index 1.
    for (int r = 1; r < rings; ++r) {
        const float theta = pi * float(r) / float(rings);
        for (int s = 0; s < segments; ++s) {
            const float phi = 2 * pi * float(s) / float(segments);
            const float k = wobble(rng);
            g.plan.points.push_back({k * std::sin(theta) * std::cos(phi), k * std::sin(theta) * std::sin(phi), k * std::cos(theta)});
        }
    }
    g.plan.points.push_back({0, 0, -1});
    const auto south = static_cast<std::uint16_t>(g.plan.points.size() - 1);
    // The remainder closes the ring: with 56 segments, at(1, 56) is at(1, 0), which is index 1.
    // Without it the last quad would reach into the next ring.
    auto at = [&](int r, int s) { return static_cast<std::uint16_t>(1 + (r - 1) * segments + (s % segments)); };
    for (int s = 0; s < segments; ++s) {
        AddTriangle(g, 0, at(1, s), at(1, s + 1), 0);
        // The ring points run the other way round than at the north pole, because seen from
        // outside the south cap the segments turn clockwise.
        AddTriangle(g, south, at(rings - 1, s + 1), at(rings - 1, s), 1);
    }
    for (int r = 1; r < rings - 1; ++r) {
        // With 40 rings, bands 1 to 19 go north and band 20, which starts at the equator, goes
        // south.
        const int group = r < rings / 2 ? 0 : 1;
        for (int s = 0; s < segments; ++s) {
            AddTriangle(g, at(r, s), at(r + 1, s), at(r + 1, s + 1), group);
            AddTriangle(g, at(r, s), at(r + 1, s + 1), at(r, s + 1), group);
        }
    }
    return g;
}

// A box [-1, 1] x [-0.5, 0.5] x [-0.75, 0.75], each side a grid of n x n quads as two triangles,
// the six sides in three groups by axis.
Generated Box(int n) {
    Generated g;
    g.plan.mask = 0x07;
    g.plan.groups = {{0x01, {}}, {0x02, {}}, {0x04, {}}};
    const V3 half{1.0f, 0.5f, 0.75f};
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            // u, v span the side so that u x v points outward.
            const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            auto component = [](const V3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; };
            // Each side gets its own (n + 1) x (n + 1) points, so corners along the box edges are
            // duplicated and not shared. For n = 20 that makes 6 x 441 = 2646 points, well within
            // a 16-bit index.
            const auto base = static_cast<std::uint16_t>(g.plan.points.size());
            for (int i = 0; i <= n; ++i) {
                for (int j = 0; j <= n; ++j) {
                    float c[3];
                    c[axis] = float(sign) * component(half, axis);
                    // Maps i from 0..n onto -half..half; for n = 8, i = 2 lands at -0.5 of the
                    // half extent.
                    c[ua] = component(half, ua) * (2.0f * float(i) / float(n) - 1.0f);
                    c[va] = component(half, va) * (2.0f * float(j) / float(n) - 1.0f);
                    g.plan.points.push_back({c[0], c[1], c[2]});
                }
            }
            auto at = [&](int i, int j) { return static_cast<std::uint16_t>(base + i * (n + 1) + j); };
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    // With the axes taken in cyclic order u x v points along the positive axis, so
                    // the negative side needs its triangles wound in reverse for their normals to
                    // face outward.
                    if (sign > 0) {
                        AddTriangle(g, at(i, j), at(i + 1, j), at(i + 1, j + 1), axis);
                        AddTriangle(g, at(i, j), at(i + 1, j + 1), at(i, j + 1), axis);
                    } else {
                        AddTriangle(g, at(i, j), at(i + 1, j + 1), at(i + 1, j), axis);
                        AddTriangle(g, at(i, j), at(i, j + 1), at(i + 1, j + 1), axis);
                    }
                }
            }
        }
    }
    return g;
}


// Moller-Trumbore over every triangle: the nearest t, or a negative value for none. slack widens
// (positive) or narrows (negative) each triangle in barycentric terms.
float Trumbore(const Generated& g, const T_Ray& ray, std::uint32_t flags, float slack) {
    const std::uint8_t mask = flags & 0xFF;
    float best = -1.0f;
    if ((mask & g.plan.mask) == 0) return best;
    for (const Generated::Triangle& tri : g.triangles) {
        if ((tri.attribute & mask) == 0) continue;
        const V3 e1 = tri.b - tri.a, e2 = tri.c - tri.a;
        const V3 pv = Cross(ray.direction, e2);
        const float det = Dot(e1, pv);
        // det equals minus the direction dotted with the unnormalised face normal, so it is
        // positive when the ray meets the front. Without bit 0x100 one comparison drops both back
        // faces and parallel rays; with it only near-zero values are dropped.
        if ((flags & 0x100) ? std::fabs(det) < 1e-9f : det < 1e-9f) continue;
        const float inv = 1.0f / det;
        const V3 tv = ray.origin - tri.a;
        const float u = Dot(tv, pv) * inv;
        // u and v are the weights of corners b and c. With slack -0.001, u must lie between 0.001
        // and 0.999, which cuts a thin rim off the triangle; +0.001 adds such a rim.
        if (u < -slack || u > 1.0f + slack) continue;
        const V3 qv = Cross(tv, e1);
        const float v = Dot(ray.direction, qv) * inv;
        if (v < -slack || u + v > 1.0f + slack) continue;
        const float t = Dot(e2, qv) * inv;
        // A negative best means nothing found yet, so a hit at t = 0 is still told apart from
        // none.
        if (t >= 0.0f && (best < 0.0f || t < best)) best = t;
    }
    return best;
}

// hits and misses count only the rays on which RayTest and Trumbore agree, and nearEdge the rest,
// so the three add up to rays.
struct Tally {
    int rays = 0, hits = 0, misses = 0, nearEdge = 0;
};

// Random rays aimed at points near the mesh from a shell around it, a quarter of them from inside;
// masks and the back-face bit vary.
Tally Compare(const Generated& g, int count, std::uint32_t seed) {
    TRefPtr<C_CollisionMesh> mesh = Make(g.plan);
    // EXPECT and an early return, because GoogleTest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_NE(mesh, nullptr);
    if (!mesh) return {};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto inBall = [&](float radius) {
        V3 v;
        // Draws from the cube and rejects what lies outside the ball, which keeps the points
        // evenly spread. A braced list is evaluated left to right, so x, y and z take their random
        // numbers in a fixed order.
        do v = {unit(rng), unit(rng), unit(rng)};
        while (v.LengthSq() > 1.0f);
        return v * radius;
    };
    // Some entries suit only one shape: 0x104 meets a group of the box, but shares no bit with the
    // sphere's mask 0x03 and must always miss there. The index drawn below runs from 0 to 7 and
    // must follow the length of this list.
    const std::uint32_t masks[] = {0xFF, 0x01, 0x02, 0x06, 0x1FF, 0x101, 0x104, 0x00};
    Tally tally;
    for (int i = 0; i < count; ++i) {
        T_Ray ray;
        if (i % 4 == 3) {
            // A radius of 0.4 stays inside both shapes, the box being thinnest at 0.5, so these
            // rays can only meet back faces.
            ray.origin = inBall(0.4f);
            ray.direction = Normalised(inBall(1.0f) + V3{0.001f, 0, 0});
        } else {
            ray.origin = Normalised(inBall(1.0f) + V3{0, 0, 0.001f}) * 3.0f;
            // Targets reach out to 1.3, beyond the sphere's largest radius of 1.03, so that a good
            // share of the rays pass by.
            ray.direction = Normalised(inBall(1.3f) - ray.origin);
        }
        const std::uint32_t flags = masks[std::uniform_int_distribution<int>(0, 7)(rng)];
        SCOPED_TRACE("ray " + std::to_string(i) + " flags " + std::to_string(flags));
        ++tally.rays;

        V3 point, normal, refPoint, refNormal;
        std::uint16_t attribute = 0, refAttribute = 0;
        const bool hit = mesh->RayTest(ray, &point, &normal, &attribute, flags);
        const bool refHit = collisionref::StepByStep(*mesh, ray, &refPoint, &refNormal, &refAttribute, flags);
        EXPECT_EQ(hit, refHit);
        if (hit && refHit) {
            const float distance = (point - ray.origin).Length(), refDistance = (refPoint - ray.origin).Length();
            EXPECT_NEAR(distance, refDistance, 1e-5f);
            // Neighbouring triangles may both claim a ray through their common edge, so a
            // different normal is accepted if the distances match closely. With equal normals the
            // point must be equal without tolerance.
            if (normal != refNormal) {  // a tie between neighbours, decided by the last bit
                EXPECT_NEAR(distance, refDistance, 1e-6f * refDistance);
            } else {
                EXPECT_EQ(point, refPoint);
                EXPECT_EQ(attribute, refAttribute);
            }
        }

        // The direction has unit length, so this t can be compared with a distance.
        const float t = Trumbore(g, ray, flags, 0.0f);
        if (hit == (t >= 0.0f)) {
            if (hit) {
                ++tally.hits;
                // The two compute t differently; rays at a slant to a triangle amplify the rounding.
                EXPECT_NEAR((point - ray.origin).Length(), t, 2e-4f);
            } else {
                ++tally.misses;
            }
            continue;
        }
        // Disagreement is allowed only for rays that pass within a hair of an outline edge.
        ++tally.nearEdge;
        // A hit that Trumbore does not see must appear once the triangles are widened; a miss that
        // it calls a hit must vanish once they are narrowed. Anything else is a real disagreement,
        // not rounding at an edge.
        if (hit) {
            EXPECT_GE(Trumbore(g, ray, flags, 1e-3f), 0.0f) << "hit far from any triangle";
        } else {
            EXPECT_LT(Trumbore(g, ray, flags, -1e-3f), 0.0f) << "missed a triangle well inside";
        }
    }
    return tally;
}

TEST_F(CollisionRayTest, RandomRaysOnASphereAgreeWithTheReferenceLoops) {
    const Generated sphere = Sphere(40, 56, 17);
    // 112 triangles at the poles and 38 bands of 112 make 4368, less any slivers left out.
    ASSERT_GT(sphere.triangles.size(), 4000u);
    const Tally tally = Compare(sphere, 4000, 2024);
    EXPECT_GT(tally.hits, 1000);
    EXPECT_GT(tally.misses, 1000);
    // At most 20 of the 4000 rays may fall so close to an edge that the two methods differ.
    EXPECT_LE(tally.nearEdge, tally.rays / 200);
}

TEST_F(CollisionRayTest, RandomRaysOnABoxAgreeWithTheReferenceLoops) {
    const Generated box = Box(20);
    // Six sides of 20 x 20 quads, two triangles each; an exact match also shows that AddTriangle
    // dropped none.
    ASSERT_EQ(box.triangles.size(), 4800u);
    const Tally tally = Compare(box, 4000, 77);
    EXPECT_GT(tally.hits, 1000);
    EXPECT_GT(tally.misses, 1000);
    EXPECT_LE(tally.nearEdge, tally.rays / 200);
}

// Polygons of every kind the data may hold, scattered in a cube: three to seven corners, bent out
// of their plane, normals tilted off the plane and not of unit length, some wound clockwise, some
// concave, some needles, in groups of several attributes. The step-by-step loop is the rule; the
// tree must agree with it on every ray.
TEST_F(CollisionRayTest, RandomRaysOnScatteredIrregularPolygonsAgreeWithTheStepByStepLoop) {
    std::mt19937 rng(5144);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto any = [&] { return V3{unit(rng), unit(rng), unit(rng)}; };
    MeshPlan plan;
    plan.mask = 0x0F;
    plan.groups = {{0x01, {}}, {0x02, {}}, {0x04, {}}, {0x08, {}}, {0x03, {}}};
    for (int i = 0; i < 600; ++i) {
        const V3 centre = any() * 2.0f;
        const V3 n = Normalised(any() + V3{0, 0, 0.01f});
        // The helper axis must not be close to n, or the cross product would nearly vanish. Below
        // 0.9 in x the x axis will do; otherwise n.y is at most about 0.44 and the y axis is used.
        V3 u = Normalised(Cross(n, std::fabs(n.x) < 0.9f ? V3{1, 0, 0} : V3{0, 1, 0}));
        const V3 v = Cross(n, u);
        const int kind = i % 6;
        // Gives 3 to 7 corners. As 5 and 6 share no factor, each kind except the dart, which needs
        // exactly four corners, comes with every corner count.
        const int corners = kind == 4 ? 4 : 3 + i % 5;
        const float radius = 0.05f + 0.3f * (unit(rng) + 1.0f);
        Poly polygon;
        // Refers to the normal pushed at the end of this round, so nothing else may be added to
        // the normals in between.
        polygon.normal = static_cast<std::uint16_t>(plan.normals.size());
        for (int k = 0; k < corners; ++k) {
            // The jitter is at most 0.3 of a step either way, so neighbouring corners stay at
            // least 0.4 of a step apart and keep their order around the centre.
            const float angle = 6.2831853f * (float(k) + 0.3f * unit(rng)) / float(corners);
            float r = radius;
            if (kind == 4 && k == 2) r *= 0.2f;                              // a dart: concave
            V3 p = centre + u * (r * std::cos(angle)) + v * (r * std::sin(angle));
            if (kind == 5) p = centre + u * (r * std::cos(angle)) + v * (0.002f * r * std::sin(angle));  // needle-thin
            p += n * (0.05f * radius * unit(rng));                            // bent out of the plane
            polygon.corners.push_back(static_cast<std::uint16_t>(plan.points.size()));
            plan.points.push_back(p);
        }
        // Only the corners are reversed; the normal stays, so the outline now runs against it.
        if (kind == 3) std::reverse(polygon.corners.begin(), polygon.corners.end());  // clockwise
        const V3 tilted = n + any() * 0.1f;
        // The length of the normal cancels out of t but not out of the edge products, so a normal
        // about 1.7 long makes the slack correspondingly narrower.
        plan.normals.push_back(i % 3 == 0 ? tilted * 1.7f : Normalised(tilted));
        plan.groups[size_t(i) % plan.groups.size()].polygons.push_back(polygon);
    }
    TRefPtr<C_CollisionMesh> mesh = Make(plan);
    ASSERT_NE(mesh, nullptr);

    // Cycles with period 5 while the choice of origin below has period 3, so each mask is used
    // with origins both among the polygons and outside them.
    const std::uint32_t masks[] = {0xFF, 0x1FF, 0x101, 0x02, 0x10C};
    int hits = 0;
    for (int i = 0; i < 6000; ++i) {
        T_Ray ray;
        ray.origin = i % 3 == 0 ? any() * 2.0f : Normalised(any() + V3{0.001f, 0, 0}) * 5.0f;
        ray.direction = Normalised(any() * 2.0f - ray.origin + V3{0, 0.001f, 0});
        const std::uint32_t flags = masks[i % 5];
        V3 point, normal, refPoint, refNormal;
        std::uint16_t attribute = 0, refAttribute = 0;
        const bool hit = mesh->RayTest(ray, &point, &normal, &attribute, flags);
        ASSERT_EQ(hit, collisionref::StepByStep(*mesh, ray, &refPoint, &refNormal, &refAttribute, flags)) << "ray " << i;
        if (!hit) continue;
        ++hits;
        // No allowance for ties here: the polygon chosen must be the very one the step-by-step
        // loop picks.
        EXPECT_EQ(point, refPoint) << "ray " << i;
        EXPECT_EQ(normal, refNormal) << "ray " << i;
        EXPECT_EQ(attribute, refAttribute) << "ray " << i;
    }
    // Without this floor the comparison could pass with nearly all rays missing.
    EXPECT_GT(hits, 1500);

    // Rays at each corner and just beyond it, where the edge slack reaches farthest.
    int cornerHits = 0;
    for (const Group& group : plan.groups) {
        for (const Poly& polygon : group.polygons) {
            V3 centroid{};
            for (std::uint16_t c : polygon.corners) centroid += plan.points[c];
            centroid /= float(polygon.corners.size());
            for (std::uint16_t c : polygon.corners) {
                for (float beyond : {0.0f, 1e-6f, 1e-5f, 1e-4f, 1e-3f}) {
                    const V3 target = plan.points[c] + (plan.points[c] - centroid) * beyond;
                    // Three normals out from the target, so the ray meets the polygon's front and
                    // needs no back-face bit. The small sideways shift keeps it from running
                    // exactly along the normal.
                    const V3 origin = target + plan.normals[polygon.normal] * 3.0f + V3{0.01f, 0.02f, 0};
                    const T_Ray ray{Normalised(target - origin), origin};
                    V3 point, normal, refPoint, refNormal;
                    std::uint16_t attribute = 0, refAttribute = 0;
                    const bool hit = mesh->RayTest(ray, &point, &normal, &attribute, 0xFF);
                    ASSERT_EQ(hit, collisionref::StepByStep(*mesh, ray, &refPoint, &refNormal, &refAttribute, 0xFF)) << beyond;
                    if (!hit) continue;
                    ++cornerHits;
                    EXPECT_EQ(point, refPoint);
                    EXPECT_EQ(normal, refNormal);
                }
            }
        }
    }
    EXPECT_GT(cornerHits, 3000);
}

// Rays aimed exactly at shared edges and corners of the grid: the tree must not lose either
// neighbour, and the tie goes as the step-by-step loop decides it.
TEST_F(CollisionRayTest, RaysThroughSharedEdgesAndCorners) {
    const Generated box = Box(8);
    TRefPtr<C_CollisionMesh> mesh = Make(box.plan);
    ASSERT_NE(mesh, nullptr);
    int hits = 0;
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            // The same formula as in Box, so the targets are the grid points of the side x = 1; i
            // = 2 gives y = -0.25.
            const V3 target{1.0f, 0.5f * (2.0f * float(i) / 8 - 1.0f), 0.75f * (2.0f * float(j) / 8 - 1.0f)};
            // One slanted origin outside, one straight in front of the target and one inside the
            // box, which sees back faces only and so can hit only with 0x1FF.
            for (const V3& origin : {V3{3, 0.1f, -0.2f}, V3{3, target.y, target.z}, V3{0.2f, 0.1f, 0.3f}}) {
                const T_Ray ray{Normalised(target - origin), origin};
                for (std::uint32_t flags : {0xFFu, 0x1FFu}) {
                    V3 point, normal, refPoint, refNormal;
                    std::uint16_t attribute = 0, refAttribute = 0;
                    const bool hit = mesh->RayTest(ray, &point, &normal, &attribute, flags);
                    ASSERT_EQ(hit, collisionref::StepByStep(*mesh, ray, &refPoint, &refNormal, &refAttribute, flags))
                        << i << " " << j << " " << flags;
                    if (!hit) continue;
                    ++hits;
                    EXPECT_EQ(point, refPoint);
                    EXPECT_EQ(normal, refNormal);
                    EXPECT_EQ(attribute, refAttribute);
                }
            }
        }
    }
    // Of the 486 rays, the 81 from inside without the back-face bit must miss, which leaves 405
    // that can hit; more than 243 are required.
    EXPECT_GT(hits, 81 * 3);
}

}  // namespace
