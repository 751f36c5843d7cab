// The territory map's geolocation convention, the least globe model and the territory look-ups
// by point and by ray.
#include <gtest/gtest.h>

#include <cmath>

#include "Comun/Geometry.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/TerritoryLookup.h"
#include "Manager/Globe/TerritoryMap.h"

namespace {

constexpr float kPi = geometry::PI;
constexpr float kTwoPi = geometry::TWO_PI;

struct GeoCase {
    vector3<float> point;
    float longitude;
    float latitude;
};

TEST(GeoLocationTest, PointsGiveTheirLongitudeAndLatitude) {
    // Longitude grows from +Z towards −X; latitude is the angle from +Y.
    const GeoCase cases[] = {
        {{0.0f, 0.0f, 5.0f}, 0.0f, kPi / 2},          // 2π − 0 wraps to 0
        {{-3.0f, 0.0f, 0.0f}, kPi / 2, kPi / 2},
        {{0.0f, 0.0f, -2.0f}, kPi, kPi / 2},
        {{7.0f, 0.0f, 0.0f}, 3 * kPi / 2, kPi / 2},
        {{0.0f, 4.0f, 0.0f}, 0.0f, 0.0f},               // a pole has longitude 0
        {{0.0f, -4.0f, 0.0f}, 0.0f, kPi},
        {{-1.0f, 1.0f, 1.0f}, kPi / 4, std::acos(1.0f / std::sqrt(3.0f))},
    };
    // The longitude must stay in [0, 2π): a result of exactly 2π would name the same meridian as 0
    // but fall one column past the end of a map. The last case has equal parts of −X and +Z, so
    // its longitude is π/4, and its y of 1 over a length of √3 gives the acos.
    for (const GeoCase& c : cases) {
        const T_GeoLocation geo = GeoLocationOfPoint(c.point);
        EXPECT_NEAR(geo.longitude, c.longitude, 1e-5f) << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_NEAR(geo.latitude, c.latitude, 1e-5f) << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_GE(geo.longitude, 0.0f);
        EXPECT_LT(geo.longitude, kTwoPi);
    }
}

TEST(GeoLocationTest, CellsWrapInLongitudeAndStayOnTheMapInLatitude) {
    const CTerritoryRaster map(40, 20);
    struct Case {
        float longitude, latitude;
        int x, y;
    };
    // Each cell is 2π/40 = π/20, about 0.157 rad, on both axes, and the index is the whole part of
    // the quotient: 0.3 / 0.157 = 1.9 gives row 1, and 0.1 / 0.157 = 0.64 gives row 0. A longitude
    // of −0.1 comes round to 6.183, which is column 39.
    const Case cases[] = {
        {0.0f, 0.0f, 0, 0},
        {kPi, kPi / 2, 20, 10},
        {kTwoPi, 0.1f, 0, 0},            // 2π is column 0 again
        {kTwoPi - 1e-7f, 0.1f, 0, 0},    // rounds up to W: column 0
        {kTwoPi - 0.1f, kPi, 39, 19},    // a latitude of π is the last row
        {-0.1f, 0.3f, 39, 1},
    };
    for (const Case& c : cases) {
        // Starting from −1 keeps an output that was never written from passing for the expected
        // column or row 0.
        int x = -1;
        int y = -1;
        ASSERT_TRUE(GeoLocationToCell(map, c.longitude, c.latitude, &x, &y));
        EXPECT_EQ(x, c.x) << c.longitude;
        EXPECT_EQ(y, c.y) << c.latitude;
    }
    int x = 0;
    int y = 0;
    // NaN has no cell, and a default-constructed map has no cells to choose from; both are
    // reported by the return value.
    EXPECT_FALSE(GeoLocationToCell(map, std::nanf(""), 0.0f, &x, &y));
    EXPECT_FALSE(GeoLocationToCell(CTerritoryRaster(), 0.0f, 0.0f, &x, &y));
}

TEST(GlobeModelTest, RaysMeetTheSphereWithinFiveHundredUnits) {
    GlobeModel model;
    vector3<float> hit;
    // T_Ray takes the direction first and the origin second. This ray starts at z = 100 and
    // travels towards −Z, so the nearer crossing is at +12.68, not −12.68.
    T_Ray ray{{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 100.0f}};
    ASSERT_TRUE(model.IntersectRay(ray, &hit));
    EXPECT_NEAR(hit.z, 12.68f, 1e-4f);
    EXPECT_NEAR(hit.Length(), GlobeModel::kSphereRadius, 1e-4f);

    ray.origin = {0.0f, 0.0f, 512.0f};  // the near side is 499.32 away
    EXPECT_TRUE(model.IntersectRay(ray, &hit));
    ray.origin = {0.0f, 0.0f, 513.0f};  // 500.32 away: beyond the reach
    EXPECT_FALSE(model.IntersectRay(ray, &hit));
    ray = {{0.0f, 0.0f, -1.0f}, {0.0f, 13.0f, 100.0f}};  // passes above the sphere
    EXPECT_FALSE(model.IntersectRay(ray, &hit));
    // A miss gives the origin, which cannot be mistaken for a hit because surface points of this
    // sphere lie 12.68 from it.
    const vector3<float> origin = model.GetSurfacePoint(ray);
    EXPECT_EQ(origin, (vector3<float>{0.0f, 0.0f, 0.0f}));
}

TEST(GlobeModelTest, GeoLocationsProjectOntoTheSurfaceAndBack) {
    GlobeModel model;
    // The samples keep away from the poles, where longitude collapses to 0, and from the 0/2π
    // seam, where a rounding error could turn a tiny longitude into nearly 2π and break the
    // comparison.
    const float longitudes[] = {0.1f, 1.0f, kPi, 4.0f, 6.2f};
    const float latitudes[] = {0.2f, 1.0f, kPi / 2, 2.5f, 3.0f};
    for (float lon : longitudes) {
        for (float lat : latitudes) {
            vector3<float> p;
            ASSERT_TRUE(model.ProjectGeoLocation(lon, lat, &p));
            EXPECT_NEAR(p.Length(), GlobeModel::kSphereRadius, 1e-3f);
            const T_GeoLocation back = GeoLocationOfPoint(p);
            EXPECT_NEAR(back.longitude, lon, 1e-4f) << lon << " " << lat;
            EXPECT_NEAR(back.latitude, lat, 1e-4f) << lon << " " << lat;
            vector3<float> q;
            ASSERT_TRUE(model.SurfacePointAtAngles(lon, lat, &q));
            EXPECT_EQ(p, q);
        }
    }
}

// A surface of another radius stands in for the mesh model.
class SmallSurface : public IGlobeSurface {
public:
    bool IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* point) const override {
        ++calls;
        lastMaxDistance = maxDistance;
        return CGlobeSphereSurface(5.0f).IntersectRay(ray, maxDistance, point);
    }
    // Mutable because IntersectRay is const yet has to record how it was called.
    mutable int calls = 0;
    mutable float lastMaxDistance = 0.0f;
};

TEST(GlobeModelTest, AnotherSurfaceTakesOverTheRayTest) {
    GlobeModel model;
    SmallSurface surface;
    model.SetSurface(&surface);
    vector3<float> p;
    ASSERT_TRUE(model.ProjectGeoLocation(1.0f, 1.0f, &p));
    // The length of 5 shows that the surface's point is passed on as it is, not scaled to the
    // model's own radius.
    EXPECT_NEAR(p.Length(), 5.0f, 1e-4f);
    EXPECT_EQ(surface.calls, 1);
    EXPECT_EQ(surface.lastMaxDistance, 500.0f);
    // Null brings back the built-in sphere; the call count staying at 1 below shows that the old
    // surface is no longer asked.
    model.SetSurface(nullptr);
    ASSERT_TRUE(model.ProjectGeoLocation(1.0f, 1.0f, &p));
    EXPECT_NEAR(p.Length(), 12.68f, 1e-4f);
    EXPECT_EQ(surface.calls, 1);
    EXPECT_NE(GetGlobeModel(), nullptr);
    EXPECT_EQ(GetGlobeModel(), GetGlobeModel());
}

TEST(TerritoryLookupTest, PointsAndRaysFindTheTerritoryUnderThem) {
    // Four columns of longitude quarters, two rows of hemispheres.
    CTerritoryRaster map(4, 2);
    // The ids encode their cell, 10 + x in the north and 20 + x in the south, so a wrong result
    // tells which column or row was picked.
    for (int x = 0; x < 4; ++x) {
        map.SetTerritoryAtCell(x, 0, 10 + x);
        map.SetTerritoryAtCell(x, 1, 20 + x);
    }
    // Id 0 marks a cell without a territory. It is a valid answer for a ray that hits, unlike the
    // −1 for a ray that misses.
    map.SetTerritoryAtCell(3, 1, 0);
    GlobeModel model;
    struct Case {
        vector3<float> point;
        int id;
    };
    const Case cases[] = {
        {{0.0f, 1.0f, 5.0f}, 10},   // longitude 0, north
        {{-5.0f, 1.0f, -0.1f}, 11},  // just past π/2 (−X) towards −Z
        {{0.0f, -1.0f, -5.0f}, 22},
        {{5.0f, -1.0f, 0.1f}, 0},   // no territory there
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetTerritoryIdAtPoint(map, c.point), c.id);
        // The ray starts at ten times the point, about 51 units out and well within the 500 reach,
        // and aims at the centre, so it meets the globe in the same direction as the point and
        // must find the same id.
        const T_Ray ray{-c.point / c.point.Length(), c.point * 10.0f};
        vector3<float> hit;
        EXPECT_EQ(GetTerritoryIdAtRay(map, model, ray, &hit), c.id);
        EXPECT_NEAR(hit.Length(), 12.68f, 1e-3f);
    }
    vector3<float> untouched{1.0f, 2.0f, 3.0f};
    // The sphere lies behind this ray; the distinct starting values of the output show that a miss
    // leaves it unwritten.
    const T_Ray away{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 100.0f}};
    EXPECT_EQ(GetTerritoryIdAtRay(map, model, away, &untouched), -1);
    EXPECT_EQ(untouched, (vector3<float>{1.0f, 2.0f, 3.0f}));
}

}  // namespace
