// The globe model with its tile meshes: picking on the meshes at the world radius, with the
// territory of the hit the one the tile's picture shows there; models with another tile count
// refused; tile boxes and centres; the per-frame visibility by the tiles' corner directions.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "../LogCapture.h"
#include "Comun/Geometry.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/ModelWriter.h"
#include "Engine/Scene/ObjGlobe.h"
#include "Engine/Scene/ObjGlobeMesh.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/TerritoryMap.h"

namespace {

constexpr float kRadius = GlobeModel::kSphereRadius;

// A model holding the generated-style globe (fine and coarse meshes), dropped at the end.
class GlobeModelTiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model.SetModels(globemesh::BuildGlobe(12, globemesh::kModelRadius),
                                    globemesh::BuildGlobe(4, globemesh::kModelRadius)));
    }
    void TearDown() override { model.ReleaseModels(); }

    testsupport::LogCapture log;
    GlobeModel model;
};

// A territory map of 4 x 4 texels per tile, cut as the textures manager cuts it (11 rows less
// half a row), each tile's texels numbered with the tile + 1.
CTerritoryRaster TileNumberedMap() {
    constexpr int kTile = 4;
    CTerritoryRaster map(21 * kTile, 11 * kTile - kTile / 2);
    for (int y = 0; y < map.GetMapHeight(); ++y)
        for (int x = 0; x < map.GetMapWidth(); ++x) map.SetTerritoryAtCell(x, y, (y / kTile) * 21 + x / kTile + 1);
    return map;
}

bool Inside(const vector3<float>& p, const vector3<float>& boxMax, const vector3<float>& boxMin, float margin) {
    return p.x <= boxMax.x + margin && p.y <= boxMax.y + margin && p.z <= boxMax.z + margin &&
           p.x >= boxMin.x - margin && p.y >= boxMin.y - margin && p.z >= boxMin.z - margin;
}

}  // namespace

TEST_F(GlobeModelTiles, PicksOnTheMeshesAtTheWorldRadiusWhereTheTilePictureShowsTheTerritory) {
    ASSERT_TRUE(model.HasModels());
    EXPECT_EQ(model.GetCurrentModel(), model.GetHighDetailModel());
    const CTerritoryRaster map = TileNumberedMap();
    for (int tile = 0; tile < GlobeModel::kTiles; ++tile) {
        float h0, h1, p0, p1;
        ASSERT_TRUE(globemesh::TileAngles(tile, &h0, &h1, &p0, &p1));
        const float heading = 0.5f * (h0 + h1), polar = 0.5f * (p0 + p1);
        vector3<float> hit;
        ASSERT_TRUE(model.SurfacePointAtAngles(heading, polar, &hit)) << "tile " << tile;
        EXPECT_NEAR(std::sqrt(Dot(hit, hit)), kRadius, 0.01f);
        const T_GeoLocation geo = GeoLocationOfPoint(hit);
        EXPECT_NEAR(geo.longitude, heading, 1e-3f);
        EXPECT_NEAR(geo.latitude, polar, 1e-3f);
        // Draw and pick agree: the territory under the hit is the tile's, the tile drawn there.
        EXPECT_EQ(TerritoryAtPoint(map, hit), tile + 1);
        EXPECT_EQ(TerritoryAtGeoLocation(map, heading, polar), tile + 1);
        vector3<float> boxMax, boxMin;
        ASSERT_TRUE(model.GetWorldTileBox(tile, &boxMax, &boxMin));
        EXPECT_TRUE(Inside(hit, boxMax, boxMin, 1e-3f)) << "tile " << tile;
        // The coarse mesh is a little inside the sphere between its vertices.
        vector3<float> coarse;
        T_Ray ray{-globemesh::Direction(heading, polar), globemesh::Direction(heading, polar) * 100.0f};
        ASSERT_TRUE(model.IntersectRay(ray, &coarse, false));
        EXPECT_NEAR(std::sqrt(Dot(coarse, coarse)), kRadius, 0.1f);
    }
    // A ray that passes by misses; the surface point is then the origin.
    const T_Ray by{{0.0f, 0.0f, 1.0f}, {0.0f, 20.0f, -50.0f}};
    EXPECT_FALSE(model.IntersectRay(by, nullptr));
    const vector3<float> none = model.GetSurfacePoint(by);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
    // Beyond 500 from the origin of the ray it misses too.
    EXPECT_FALSE(model.IntersectRay(T_Ray{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -520.0f}}, nullptr));
    EXPECT_TRUE(model.IntersectRay(T_Ray{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -480.0f}}, nullptr));
}

TEST_F(GlobeModelTiles, BoxesAndCentresFollowScaleAndPosition) {
    vector3<float> boxMax, boxMin;
    ASSERT_TRUE(model.GetModelTileBox(115, &boxMax, &boxMin));
    EXPECT_LE(std::fabs(boxMax.x), globemesh::kModelRadius + 1e-3f);
    const vector3<float> centre = model.GetTileCentre(115);
    EXPECT_NEAR(std::sqrt(Dot(centre, centre)), kRadius, 0.3f);
    model.SetScale({0.254f, 0.254f, 0.254f});
    model.SetPosition({10.0f, 0.0f, 0.0f});
    const vector3<float> moved = model.GetTileCentre(115);
    EXPECT_NEAR(moved.x, 10.0f + 2.0f * centre.x, 0.01f);
    EXPECT_NEAR(moved.y, 2.0f * centre.y, 0.01f);
    vector3<float> hit;
    ASSERT_TRUE(model.IntersectRay(T_Ray{{-1.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}}, &hit));
    EXPECT_NEAR(hit.x, 10.0f + 2.0f * kRadius, 0.02f);
    EXPECT_FALSE(model.GetWorldTileBox(231, &boxMax, &boxMin));
    EXPECT_FALSE(model.GetModelTileBox(-1, &boxMax, &boxMin));
}

TEST_F(GlobeModelTiles, VisibilityKeepsTheTilesWhoseCornersFaceTheCamera) {
    const vector3<float> target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    // Looking down −x from +x: a corner faces the camera when its direction has x > 0, which is
    // heading in (π, 2π).
    const vector3<float> eye{60.0f, 0.0f, 0.0f};
    C_Camera camera(&eye, &target, &up, 1.2f, 1.0f, 1000.0f);
    camera.Update();
    EXPECT_EQ(model.GetVisibleCount(), GlobeModel::kTiles);
    model.UpdateVisibility(camera);
    const int equator = 5 * 21;
    EXPECT_TRUE(model.IsTileVisible(equator + 15));   // facing the camera
    EXPECT_FALSE(model.IsTileVisible(equator + 5));   // the far side
    EXPECT_TRUE(model.IsTileVisible(equator + 10));   // one corner past π
    EXPECT_FALSE(model.IsTileVisible(equator + 9));   // ends at 2.99: edge-on and out of view
    EXPECT_TRUE(model.IsTileVisible(0 * 21 + 15));    // the polar row by its lower corners
    EXPECT_FALSE(model.IsTileVisible(0 * 21 + 5));
    int count = 0;
    for (int tile = 0; tile < GlobeModel::kTiles; ++tile) {
        count += model.IsTileVisible(tile) ? 1 : 0;
        // Columns 11..20 face the camera, 0..9 do not.
        const int column = tile % 21;
        if (column >= 11) {
            EXPECT_TRUE(model.IsTileVisible(tile)) << tile;
        }
        if (column <= 9) {
            EXPECT_FALSE(model.IsTileVisible(tile)) << tile;
        }
    }
    EXPECT_EQ(count, model.GetVisibleCount());
    EXPECT_EQ(count, 11 * 11);
    EXPECT_EQ(model.GetVisibleFlags()[equator + 15], 1);
    EXPECT_FALSE(model.IsTileVisible(231));

    // From beyond 100 the corners pushed out 100 along the tile's opposite direction come into
    // view: the tile just past the rim is kept by the camera's point test (the game's camera
    // stays well within 100 of the centre).
    const vector3<float> far{200.0f, 0.0f, 0.0f};
    C_Camera distant(&far, &target, &up, 1.2f, 1.0f, 1000.0f);
    distant.Update();
    model.UpdateVisibility(distant);
    EXPECT_TRUE(model.IsTileVisible(equator + 9));

    model.SetAllVisible();
    EXPECT_EQ(model.GetVisibleCount(), GlobeModel::kTiles);
}

TEST(GlobeModelFiles, ModelFilesLoadAndOtherTileCountsAreRefused) {
    testsupport::LogCapture log;
    namespace fs = std::filesystem;
    const auto write = [&](const char* name, int steps, int count) {
        std::unique_ptr<C_ObjGlobe> globe = globemesh::BuildGlobe(steps, globemesh::kModelRadius);
        ASSERT_NE(globe, nullptr);
        CModelWriter writer;
        writer.AddObject(*globe);
        std::string bytes = writer.GetBytes();
        bytes[modelfile::kHeaderSize + modelfile::kObjectRecordSize + modelfile::kNodeRecordSize +
              modelfile::kMeshHeaderCountOffset] = static_cast<char>(count);
        fs::create_directories(log.Dir() / "Globe");
        testsupport::WriteFile(log.Dir() / "Globe" / name, bytes);
    };
    write("Good.e3d", 2, 231);
    write("Low.e3d", 1, 231);
    write("Bad.e3d", 2, 230);

    GlobeModel model;
    ASSERT_TRUE(model.LoadModels("Globe\\Good.e3d", "Globe\\Low.e3d", "Globe\\"));
    EXPECT_NE(model.GetLowDetailModel(), model.GetHighDetailModel());
    model.SelectDetail(true);
    EXPECT_EQ(model.GetCurrentModel(), model.GetLowDetailModel());
    model.SelectDetail(false);
    EXPECT_EQ(model.GetCurrentModel(), model.GetHighDetailModel());
    // The world radius from the default model scale.
    vector3<float> hit;
    ASSERT_TRUE(model.SurfacePointAtAngles(1.0f, 1.2f, &hit));
    EXPECT_NEAR(std::sqrt(Dot(hit, hit)), kRadius, 0.2f);

    // A model with another mesh count is not used: the sphere stands in.
    GlobeModel refused;
    EXPECT_FALSE(refused.LoadModels("Globe\\Bad.e3d", "Globe\\Low.e3d", "Globe\\"));
    EXPECT_FALSE(refused.HasModels());
    EXPECT_NE(log.Text().find("Modelo de globo con 230 mallas"), std::string::npos) << log.Text();
    ASSERT_TRUE(refused.SurfacePointAtAngles(1.0f, 1.2f, &hit));
    EXPECT_NEAR(std::sqrt(Dot(hit, hit)), kRadius, 1e-4f);
    // A bad low-detail file leaves the fine one standing in for it.
    GlobeModel half;
    ASSERT_TRUE(half.LoadModels("Globe\\Good.e3d", "Globe\\Bad.e3d", "Globe\\"));
    EXPECT_EQ(half.GetLowDetailModel(), half.GetHighDetailModel());
    EXPECT_FALSE(half.LoadModels("Globe\\Missing.e3d", "Globe\\Low.e3d", "Globe\\"));
    // The failed load keeps what was there.
    EXPECT_TRUE(half.HasModels());
    model.ReleaseModels();
    half.ReleaseModels();
    EXPECT_FALSE(model.HasModels());
    EXPECT_FALSE(model.SetTileMaterial(0, {}));
}
