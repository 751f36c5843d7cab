// Rays and segments against the ground, checked against the bisection and exact-traversal answers of
// TerrainRayReference.h on a seeded field, plus the vertical rays, misses and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "EngineTerrain/TerrainRayReference.h"
#include "EngineTerrain/TerrainTestSupport.h"
#include "LogCapture.h"

namespace {

using V3 = vector3<float>;
using terraintest::TerrainFixture;

constexpr float kTolerance = 0.0625f;
constexpr std::uint32_t kSize = 513;

// Smooth hills: seeded values on a grid of 16 samples, interpolated, plus a little noise; raw
// values 500 .. 2700 (10 to 54 world units).
std::vector<std::uint16_t> Hills(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coarse(500.0, 2600.0);
    std::uniform_int_distribution<int> noise(0, 40);
    constexpr std::uint32_t kGrid = 16;
    const std::uint32_t nodes = kSize / kGrid + 2;
    std::vector<double> values(std::size_t{nodes} * nodes);
    for (double& v : values) v = coarse(random);
    std::vector<std::uint16_t> h(std::size_t{kSize} * kSize);
    for (std::uint32_t r = 0; r < kSize; ++r) {
        for (std::uint32_t c = 0; c < kSize; ++c) {
            const std::uint32_t gr = r / kGrid, gc = c / kGrid;
            const double fr = double(r % kGrid) / kGrid, fc = double(c % kGrid) / kGrid;
            auto at = [&](std::uint32_t i, std::uint32_t j) { return values[std::size_t{i} * nodes + j]; };
            const double v = (1 - fr) * ((1 - fc) * at(gr, gc) + fc * at(gr, gc + 1)) +
                             fr * ((1 - fc) * at(gr + 1, gc) + fc * at(gr + 1, gc + 1));
            h[std::size_t{r} * kSize + c] = std::uint16_t(v + noise(random));
        }
    }
    return h;
}

class TerrainRay : public TerrainFixture {
protected:
    void Build(const std::vector<std::uint16_t>& heights, float waterLevel = 0.0f) {
        S3D::Terrain& t = MakeTerrain();
        ASSERT_EQ(t.Create(heights.data(), 33, kSize, kSize, &camera, 1.0f, 0.02f, waterLevel), 0);
        // The reference reads the heights as the terrain keeps them (patches are adapted on creation).
        field.rowLength = int(t.GetRowLength());
        field.rowCount = int(t.GetRowCount());
        field.yScale = 0.02;
        field.samples.assign(t.GetHeights(), t.GetHeights() + std::size_t(t.GetRowLength()) * t.GetRowCount());
    }

    terrainref::Field field;
};

const V3 kUntouched{-7.0f, -7.0f, -7.0f};

terrainref::Vec ToRef(const V3& v) { return {v.x, v.y, v.z}; }

// One random ray or segment and the reference's verdict on it.
struct Probe {
    V3 origin;
    V3 direction;  // normalised
    float maxDistance = 0.0f;
    double t = -1.0;  // reference crossing, -1 for none
};

TEST_F(TerrainRay, RandomRaysAgreeWithBisectionReference) {
    Build(Hills(4101));
    std::mt19937 random(77);
    std::uniform_real_distribution<float> across(-40.0f, float(kSize) + 40.0f);
    std::uniform_real_distribution<float> up(0.0f, 90.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> scale(0.05f, 20.0f);
    std::uniform_real_distribution<float> shortDistance(5.0f, 200.0f);
    int hits = 0, misses = 0, checked = 0;
    for (int i = 0; i < 4000; ++i) {
        Probe p;
        p.origin = {across(random), up(random), across(random)};
        const double ground = field.Height(p.origin.x, p.origin.z);
        if (ground >= p.origin.y) continue;  // starts under the ground: its own case below
        p.direction = {unit(random), unit(random) - 0.4f, unit(random)};
        if (p.direction.Length() < 0.1f) continue;
        p.direction.Normalize();
        p.maxDistance = i % 4 == 0 ? shortDistance(random) : 1e8f;
        const terrainref::Vec o = ToRef(p.origin), d = ToRef(p.direction);
        p.t = terrainref::Bisect(field, o, d, p.maxDistance, 0.02);
        // The exact traversal agrees with the bisection (the two references check each other).
        const double exact = terrainref::Traverse(field, o, d, p.maxDistance + 1.0);
        ASSERT_EQ(p.t >= 0.0, exact >= 0.0) << "ray " << i << " t " << p.t << " origin " << p.origin.x << "," << p.origin.y << "," << p.origin.z << " d " << p.direction.x << "," << p.direction.y << "," << p.direction.z << " m " << p.maxDistance;
        if (p.t >= 0.0) {
            ASSERT_NEAR(p.t, exact, 1e-3) << "ray " << i;
        }
        // A crossing that any march of half a unit could step over, or one at the maximum
        // distance, has no single right answer.
        if (p.t >= 0.0 && !terrainref::StaysBelow(field, o, d, p.t, 0.5)) continue;
        if (p.t >= 0.0 && std::fabs(p.t - p.maxDistance) < 0.6) continue;
        // A ray that comes onto the map from beneath the edge has no crossing to find.
        double enter, leave;
        if (p.t >= 0.0 && terrainref::OverField(field, o, d, &enter, &leave) && p.t <= enter + 0.05) continue;
        ++checked;

        V3 given = p.direction * scale(random);
        V3 hit = kUntouched, normal = kUntouched;
        const bool reported = terrain->IntersectRay(p.origin, given, p.maxDistance, &hit, &normal);
        EXPECT_NEAR(given.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(given.x, p.direction.x, 1e-5f);
        EXPECT_NEAR(given.y, p.direction.y, 1e-5f);
        EXPECT_NEAR(given.z, p.direction.z, 1e-5f);
        const bool expected = p.t >= 0.0 && p.t < p.maxDistance;
        ASSERT_EQ(reported, expected) << "ray " << i << " reference t " << p.t << " origin " << p.origin.x << "," << p.origin.y << "," << p.origin.z << " d " << p.direction.x << "," << p.direction.y << "," << p.direction.z << " m " << p.maxDistance;
        if (!reported) {
            ++misses;
            EXPECT_EQ(hit, kUntouched);
            EXPECT_EQ(normal, kUntouched);
            continue;
        }
        ++hits;
        const terrainref::Vec ref = terrainref::At(o, d, p.t);
        const double along = (hit - p.origin).Length();
        // The hit is the last point of the march before the ground: at most one final step short.
        EXPECT_LE(along, p.t + 1e-3) << "ray " << i;
        EXPECT_GE(along, p.t - kTolerance - 1e-3) << "ray " << i;
        EXPECT_LE(std::hypot(hit.x - ref.x, hit.y - ref.y, hit.z - ref.z), kTolerance + 1e-3) << "ray " << i;
        EXPECT_GE(hit.y, field.Height(hit.x, hit.z) - 1e-3) << "ray " << i;
        EXPECT_NEAR(normal.Length(), 1.0f, 1e-4f);
        EXPECT_GT(normal.y, 0.0f);
    }
    // Enough of both kinds that the comparison means something.
    EXPECT_GT(checked, 2500);
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 1000);
}

TEST_F(TerrainRay, RandomSegmentsAgreeWithBisectionReference) {
    Build(Hills(4102));
    std::mt19937 random(78);
    std::uniform_real_distribution<float> across(0.0f, float(kSize));
    std::uniform_real_distribution<float> up(0.0f, 80.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> length(1.0f, 300.0f);
    int hits = 0, misses = 0;
    for (int i = 0; i < 3000; ++i) {
        const V3 a{across(random), up(random), across(random)};
        if (field.Height(a.x, a.z) >= a.y) continue;
        V3 d{unit(random), unit(random) - 0.3f, unit(random)};
        if (d.Length() < 0.1f) continue;
        d.Normalize();
        const float len = length(random);
        const V3 b = a + d * len;
        // The reference walks the segment as the terrain does: from a, along the normalised
        // difference, up to its length.
        V3 dd = b - a;
        const float m = dd.Length();
        dd /= m;
        const terrainref::Vec o = ToRef(a), dr = ToRef(dd);
        const double t = terrainref::Bisect(field, o, dr, m, 0.02);
        if (t >= 0.0 && (!terrainref::StaysBelow(field, o, dr, t, 0.5) || std::fabs(t - m) < 0.6)) continue;
        V3 hit = kUntouched, normal = kUntouched;
        const bool reported = terrain->IntersectSegment(a, b, &hit, &normal);
        ASSERT_EQ(reported, t >= 0.0 && t < m) << "segment " << i << " reference t " << t;
        if (!reported) {
            ++misses;
            EXPECT_EQ(hit, kUntouched);
            EXPECT_EQ(normal, kUntouched);
            continue;
        }
        ++hits;
        const terrainref::Vec ref = terrainref::At(o, dr, t);
        EXPECT_LE(std::hypot(hit.x - ref.x, hit.y - ref.y, hit.z - ref.z), kTolerance + 1e-3) << "segment " << i;
        // Either out pointer may be null.
        V3 only = kUntouched;
        EXPECT_TRUE(terrain->IntersectSegment(a, b, &only, nullptr));
        EXPECT_EQ(only, hit);
        EXPECT_TRUE(terrain->IntersectSegment(a, b, nullptr, nullptr));
    }
    EXPECT_GT(hits, 500);
    EXPECT_GT(misses, 500);
}

TEST_F(TerrainRay, VerticalRaysHitTheGroundUnderTheOriginWhateverTheDistance) {
    Build(Hills(4103));
    struct Case {
        V3 origin;
        V3 direction;
        float maxDistance;
    };
    const float ground = terrain->GetHeight(10.0f, 10.0f);
    const Case cases[] = {
        {{10.0f, 500.0f, 10.0f}, {0.0f, -1.0f, 0.0f}, 1.0f},
        {{10.0f, 500.0f, 10.0f}, {0.0f, -7.0f, 0.0f}, 1e8f},
        {{10.0f, ground - 5.0f, 10.0f}, {0.0f, 1.0f, 0.0f}, 1.0f},
        {{10.0f, 500.0f, 10.0f}, {0.000005f, -1.0f, -0.000005f}, 50.0f},
    };
    for (const Case& c : cases) {
        V3 direction = c.direction;
        V3 hit = kUntouched, normal = kUntouched;
        ASSERT_TRUE(terrain->IntersectRay(c.origin, direction, c.maxDistance, &hit, &normal));
        EXPECT_EQ(hit, (V3{10.0f, ground, 10.0f}));
        V3 expectedNormal;
        terrain->GetHeight(10.0f, 10.0f, &expectedNormal);
        EXPECT_EQ(normal, expectedNormal);
        EXPECT_NEAR(direction.Length(), 1.0f, 1e-6f);
    }
    // Off the field with no far terrain there is no ground to hit.
    V3 down{0.0f, -1.0f, 0.0f};
    V3 hit = kUntouched;
    EXPECT_FALSE(terrain->IntersectRay({-20.0f, 100.0f, 30.0f}, down, 1e8f, &hit, nullptr));
    EXPECT_EQ(hit, kUntouched);
}

TEST_F(TerrainRay, NearlyVerticalRaysEnd) {
    Build(Hills(4104));
    // Just past the vertical test: whole steps hardly move such a ray across the grid, and far from
    // the origin adding the direction no longer changes the position in float arithmetic.
    const float tiny = 0.000011f;
    const float ground = float(field.Height(400.7, 300.2));
    struct Case {
        V3 origin;
        V3 direction;
        bool hits;
    };
    const Case cases[] = {
        {{400.7f, 200.0f, 300.2f}, {tiny, 1.0f, tiny}, false},
        {{400.7f, 200.0f, 300.2f}, {-tiny, 1.0f, 0.0f}, false},
        {{400.7f, ground + 0.01f, 300.2f}, {0.0f, 1.0f, -tiny}, false},
        {{400.7f, ground + 0.01f, 300.2f}, {-tiny, 1.0f, tiny}, false},
        {{400.7f, 200.0f, 300.2f}, {tiny, -1.0f, tiny}, true},
        {{1.5f, 300.0f, 511.5f}, {-tiny, -1.0f, tiny}, true},
    };
    for (const Case& c : cases) {
        V3 direction = c.direction;
        V3 hit = kUntouched;
        const bool reported = terrain->IntersectRay(c.origin, direction, 1e8f, &hit, nullptr);
        ASSERT_EQ(reported, c.hits);
        if (reported) {
            EXPECT_NEAR(hit.y, field.Height(c.origin.x, c.origin.z), kTolerance + 1e-3);
        } else {
            EXPECT_EQ(hit, kUntouched);
        }
    }
}

TEST_F(TerrainRay, RayFromUnderTheGroundReportsItsOrigin) {
    Build(Hills(4105));
    const V3 origin{200.3f, float(field.Height(200.3, 150.6)) - 0.3f, 150.6f};
    // Inside the patch's box, heading down into the ground.
    ASSERT_GT(origin.y, terrain->GetPatchAt(origin.x, origin.y, origin.z)->boxMin.y);
    V3 direction{0.1f, -1.0f, 0.05f};
    V3 hit = kUntouched;
    ASSERT_TRUE(terrain->IntersectRay(origin, direction, 1e8f, &hit, nullptr));
    EXPECT_EQ(hit, origin);
}

TEST_F(TerrainRay, HitAtOrBeyondTheMaximumDistanceIsNoHit) {
    Build(Hills(4106));
    const V3 origin{100.0f, 90.0f, 120.0f};
    V3 d{1.0f, -0.5f, 0.7f};
    d.Normalize();
    const double t = terrainref::Bisect(field, ToRef(origin), ToRef(d), 1e8);
    ASSERT_GT(t, 1.0);
    for (float m : {float(t) - 0.5f, float(t) - 2.0f}) {
        V3 direction = d;
        V3 hit = kUntouched, normal = kUntouched;
        EXPECT_FALSE(terrain->IntersectRay(origin, direction, m, &hit, &normal));
        EXPECT_EQ(hit, kUntouched);
        EXPECT_EQ(normal, kUntouched);
    }
    V3 direction = d;
    EXPECT_TRUE(terrain->IntersectRay(origin, direction, float(t) + 1.0f, nullptr, nullptr));
}

TEST_F(TerrainRay, TheMarchEndsOneFinalStepBeforeTheGroundOnATiltedPlane) {
    // Ground rising along x by 0.2 per unit: every normal is the same, and the crossing is exact.
    std::vector<std::uint16_t> plane(std::size_t{kSize} * kSize);
    for (std::uint32_t r = 0; r < kSize; ++r) {
        for (std::uint32_t c = 0; c < kSize; ++c) plane[std::size_t{r} * kSize + c] = std::uint16_t(10 * r + 100);
    }
    Build(plane);
    V3 expectedNormal{-0.2f, 1.0f, 0.0f};
    expectedNormal.Normalize();
    const V3 origin{50.25f, 60.0f, 70.5f};
    V3 unit{1.0f, -0.3f, 0.2f};
    unit.Normalize();
    const double t = terrainref::Traverse(field, ToRef(origin), ToRef(unit), 1e8);
    ASSERT_GT(t, 10.0);
    struct Case {
        float step, minStep;
        double finalStep;  // the step halves until the minimum step is at least as large
    };
    const Case cases[] = {
        {0.5f, 0.1f, 0.0625}, {1.0f, 0.25f, 0.25}, {0.5f, 0.5f, 0.5}, {2.0f, 0.1f, 0.0625}, {0.3f, 0.01f, 0.009375},
    };
    for (const Case& c : cases) {
        V3 direction{1.0f, -0.3f, 0.2f};
        V3 hit = kUntouched, normal = kUntouched;
        ASSERT_TRUE(terrain->IntersectRayStep(origin, direction, 1e8f, &hit, &normal, c.step, c.minStep));
        const double along = (hit - origin).Length();
        EXPECT_LT(along, t) << c.step << "/" << c.minStep;
        EXPECT_GE(along, t - c.finalStep - 1e-4) << c.step << "/" << c.minStep;
        EXPECT_NEAR(normal.x, expectedNormal.x, 1e-5f);
        EXPECT_NEAR(normal.y, expectedNormal.y, 1e-5f);
        EXPECT_NEAR(normal.z, expectedNormal.z, 1e-5f);
        // The segment form walks the same way.
        V3 segmentHit = kUntouched;
        ASSERT_TRUE(terrain->IntersectSegmentStep(origin, origin + unit * 200.0f, &segmentHit, nullptr, c.step,
                                                  c.minStep));
        EXPECT_LE((segmentHit - hit).Length(), 1e-3f);
    }
    // The default steps are 0.5 and 0.1.
    V3 direction = unit;
    V3 byDefault = kUntouched, byStep = kUntouched;
    ASSERT_TRUE(terrain->IntersectRay(origin, direction, 1e8f, &byDefault, nullptr));
    ASSERT_TRUE(terrain->IntersectRayStep(origin, direction, 1e8f, &byStep, nullptr, 0.5f, 0.1f));
    EXPECT_EQ(byDefault, byStep);
}

TEST_F(TerrainRay, SegmentWithoutLengthAndBadInputMissWithoutTouchingTheOutputs) {
    Build(Hills(4107));
    testsupport::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    V3 hit = kUntouched, normal = kUntouched;
    EXPECT_FALSE(terrain->IntersectSegment({100.0f, 80.0f, 100.0f}, {100.0f, 80.0f, 100.0f}, &hit, &normal));
    EXPECT_FALSE(terrain->IntersectSegment({nan, 80.0f, 100.0f}, {100.0f, 0.0f, 100.0f}, &hit, &normal));
    V3 zero{0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(terrain->IntersectRay({100.0f, 80.0f, 100.0f}, zero, 1e8f, &hit, &normal));
    V3 down{0.3f, -1.0f, 0.0f};
    EXPECT_FALSE(terrain->IntersectRayStep({100.0f, 80.0f, 100.0f}, down, 1e8f, &hit, &normal, 0.0f, 0.1f));
    EXPECT_EQ(hit, kUntouched);
    EXPECT_EQ(normal, kUntouched);
    EXPECT_EQ(log.Count("Segmento no valido"), 1u);
    EXPECT_EQ(log.Count("Rayo no valido"), 2u);
    // A minimum step of 0 still ends, at the finest step the walk allows.
    V3 direction{0.3f, -1.0f, 0.0f};
    EXPECT_TRUE(terrain->IntersectRayStep({100.0f, 80.0f, 100.0f}, direction, 1e8f, &hit, &normal, 0.5f, 0.0f));
    EXPECT_NEAR(hit.y, field.Height(hit.x, hit.z), 1e-3);
}

TEST_F(TerrainRay, RaysEnterTheMapFromOutside) {
    Build(Hills(4108));
    const V3 origin{-30.0f, 120.0f, 256.0f};
    V3 direction{1.0f, -0.25f, 0.05f};
    direction.Normalize();
    const double t = terrainref::Bisect(field, ToRef(origin), ToRef(direction), 1e8);
    ASSERT_GT(t, 30.0);
    V3 given = direction;
    V3 hit = kUntouched;
    ASSERT_TRUE(terrain->IntersectRay(origin, given, 1e8f, &hit, nullptr));
    const terrainref::Vec ref = terrainref::At(ToRef(origin), ToRef(direction), t);
    EXPECT_LE(std::hypot(hit.x - ref.x, hit.y - ref.y, hit.z - ref.z), kTolerance + 1e-3);
}

// A terrain with a far terrain of our choosing behind it (the near terrain owns and deletes it).
class ChainedTerrain : public S3D::Terrain {
public:
    using S3D::Terrain::Terrain;
    void SetFarTerrain(S3D::Terrain* far) { m_farTerrain = far; }
};

TEST_F(TerrainRay, RaysLeavingTheMapGoOnOverTheFarTerrain) {
    // Near: hills up to 54 units on 513 x 513. Far: flat ground at 5 on 1025 x 1025 around it.
    const std::vector<std::uint16_t> near = Hills(4109);
    auto chained = std::make_unique<ChainedTerrain>(device, false);
    ASSERT_EQ(chained->Create(near.data(), 33, kSize, kSize, &camera, 1.0f, 0.02f, 0.0f), S_OK);
    auto* far = new S3D::Terrain(device, false);
    std::uint32_t farSize = 1025, farCount = 1025;
    ASSERT_EQ(far->CreateFlat(33, &farSize, &farCount, &camera, 5.0f, 1.0f, 0.02f, 0.0f), S_OK);
    chained->SetFarTerrain(far);

    // Passes over the near hills and comes down on the far ground at x = 300 + 195 / 0.3 = 950.
    const V3 origin{300.0f, 200.0f, 256.0f};
    V3 direction{1.0f, -0.3f, 0.0f};
    direction.Normalize();
    V3 hit = kUntouched, normal = kUntouched;
    ASSERT_TRUE(chained->IntersectRay(origin, direction, 1e8f, &hit, &normal));
    // Whole steps over the far terrain: within one step of the ground.
    EXPECT_NEAR(hit.x, 950.0f, 1.0f);
    EXPECT_NEAR(hit.y, 5.0f, 0.31f);
    EXPECT_EQ(normal, (V3{0.0f, 1.0f, 0.0f}));
    // Not beyond the maximum distance.
    V3 again = direction;
    hit = kUntouched;
    EXPECT_FALSE(chained->IntersectRay(origin, again, 600.0f, &hit, nullptr));
    EXPECT_EQ(hit, kUntouched);
    // A ray that leaves the far terrain too meets nothing.
    V3 flat{1.0f, 0.01f, 0.0f};
    EXPECT_FALSE(chained->IntersectRay(origin, flat, 1e8f, nullptr, nullptr));
    // Rising almost straight up over the far ground: the walk ends.
    V3 rising{0.000011f, 1.0f, 0.0f};
    EXPECT_FALSE(chained->IntersectRay({700.0f, 10.0f, 100.0f}, rising, 1e8f, nullptr, nullptr));
    // Straight down beside the map: the far ground.
    V3 down{0.0f, -1.0f, 0.0f};
    ASSERT_TRUE(chained->IntersectRay({700.0f, 100.0f, 100.0f}, down, 1.0f, &hit, nullptr));
    EXPECT_EQ(hit, (V3{700.0f, 5.0f, 100.0f}));
}

}  // namespace
