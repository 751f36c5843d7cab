// Path meshes: rectangles and polylines turned into quads that follow the ground, their limits,
// the path list's order and the painter's mesh list, on a recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Terrain/TerrainPathPainter.h"
#include "Platform/D3D9/Recording.h"
#include "TerrainTestSupport.h"

namespace {

using S3D::TerrainPathMesh;
using S3D::TerrainPathPoint;
using S3D::TerrainPathTexture;

// Builds a polyline path from points given as width, opacity, x, z. The detail id lets a test
// recognise which path a mesh was built from.
TerrainPathTexture Polyline(const std::vector<TerrainPathPoint>& points, std::uint32_t id = 0) {
    TerrainPathTexture path;
    path.kind = TerrainPathTexture::KIND_POLYLINE;
    path.points = points;
    path.detailID = id;
    return path;
}

// Adds nothing of its own: the recording device, the camera and the terrain maker come from the
// shared fixture.
class TerrainPathTest : public terraintest::TerrainFixture {};

TEST_F(TerrainPathTest, OnePointMakesNothingAndTwoMakeOneSquareQuad) {
    TerrainPathMesh mesh;
    mesh.Build(Polyline({{4.0f, 1.0f, 10.0f, 10.0f}}), nullptr);
    EXPECT_EQ(mesh.indexCount, 0);
    EXPECT_EQ(mesh.vertexCount, 0);

    // The same mesh is built again, so Build has to replace what it held. Width and opacity differ
    // at the two ends to show that they are taken per point, not per path.
    mesh.Build(Polyline({{4.0f, 0.5f, 10.0f, 10.0f}, {6.0f, 0.75f, 10.0f, 30.0f}}, 7), nullptr);
    ASSERT_EQ(mesh.vertexCount, 4);
    ASSERT_EQ(mesh.indexCount, 6);
    // Two triangles that share the diagonal from vertex 0 to vertex 2.
    const std::uint16_t expected[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(mesh.indices[i], expected[i]);
    // Segment along +z: the normal is (1, 0) in (x, z); the ends are across the segment.
    const S3D::TerrainPathVertex* v = mesh.vertices.get();
    // The centre line is at x = 10, so the start, 4 wide, spans 8 to 12 and the end, 6 wide, spans
    // 7 to 13.
    EXPECT_FLOAT_EQ(v[0].x, 12.0f);
    EXPECT_FLOAT_EQ(v[0].z, 10.0f);
    EXPECT_FLOAT_EQ(v[1].x, 8.0f);
    EXPECT_FLOAT_EQ(v[2].x, 7.0f);
    EXPECT_FLOAT_EQ(v[2].z, 30.0f);
    EXPECT_FLOAT_EQ(v[3].x, 13.0f);
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[1].u, 1.0f);
    EXPECT_FLOAT_EQ(v[2].u, 1.0f);
    EXPECT_FLOAT_EQ(v[3].u, 0.0f);
    EXPECT_FLOAT_EQ(v[0].opacity, 0.5f);
    EXPECT_FLOAT_EQ(v[3].opacity, 0.75f);
    EXPECT_FLOAT_EQ(v[2].detailID, 7.0f);
    EXPECT_FLOAT_EQ(v[0].y, 50.0f);  // no terrain: the heights stay
    // Polylines float 0.51 above the ground and rectangles 0.5, so a polyline lies just above a
    // rectangle on the same spot.
    EXPECT_FLOAT_EQ(mesh.heightOffset, 0.51f);
}

TEST_F(TerrainPathTest, BendsMeetOnTheAveragedNormal) {
    TerrainPathMesh mesh;
    mesh.Build(Polyline({{2.0f, 1.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.0f, 10.0f}, {2.0f, 1.0f, 10.0f, 10.0f}}), nullptr);
    // Each segment has four vertices of its own, even at the bend where the positions coincide.
    ASSERT_EQ(mesh.vertexCount, 8);
    const S3D::TerrainPathVertex* v = mesh.vertices.get();
    // End of the first quad (vertices 2, 3) and start of the second (4, 5) are the same points.
    EXPECT_FLOAT_EQ(v[3].x, v[4].x);
    EXPECT_FLOAT_EQ(v[3].z, v[4].z);
    EXPECT_FLOAT_EQ(v[2].x, v[5].x);
    EXPECT_FLOAT_EQ(v[2].z, v[5].z);
    // Normals (1, 0) and (0, -1): the average is (1, -1) / sqrt 2, offset by half the width.
    const float h = 1.0f / std::sqrt(2.0f);
    // The offset at the bend is exactly half the width, 1, along the unit normal. It isn't
    // lengthened for the angle, so both coordinates move by 0.7071.
    EXPECT_NEAR(v[3].x, h, 1e-6f);
    EXPECT_NEAR(v[3].z, 10.0f - h, 1e-6f);
    EXPECT_NEAR(v[2].x, -h, 1e-6f);
    EXPECT_NEAR(v[2].z, 10.0f + h, 1e-6f);
}

TEST_F(TerrainPathTest, TheTextureRunsOnceEveryFourWidths) {
    TerrainPathMesh mesh;
    mesh.Build(Polyline({{10.0f, 1.0f, 5.0f, 0.0f}, {10.0f, 1.0f, 5.0f, 30.0f}, {10.0f, 1.0f, 5.0f, 80.0f}}), nullptr);
    ASSERT_EQ(mesh.vertexCount, 8);
    EXPECT_FLOAT_EQ(mesh.vertices[0].v, 0.0f);
    // v grows by length / (4 * width): the first segment gives 30 / 40 = 0.75. The second adds 50
    // / 40 = 1.25 to that and ends at 2, so the texture runs on across the joint without starting
    // over.
    EXPECT_FLOAT_EQ(mesh.vertices[2].v, 0.75f);
    EXPECT_FLOAT_EQ(mesh.vertices[4].v, 0.75f);
    EXPECT_FLOAT_EQ(mesh.vertices[6].v, 2.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[7].v, 2.0f);
}

TEST_F(TerrainPathTest, ZeroWidthsAndRepeatedPointsAreSkipped) {
    TerrainPathMesh mesh;
    // Of the five points only z = 0 and z = 20 remain, which makes one quad. A repeated point
    // would give a segment of length 0 with no normal, and a width of 0 would be a divisor in v.
    mesh.Build(Polyline({{4.0f, 1.0f, 0.0f, 0.0f},
                         {4.0f, 1.0f, 0.0f, 0.0f},
                         {0.0f, 1.0f, 0.0f, 5.0f},
                         {4.0f, 1.0f, 0.0f, 20.0f},
                         {4.0f, 1.0f, 0.0f, 20.0f}}),
               nullptr);
    ASSERT_EQ(mesh.vertexCount, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(mesh.vertices[i].x));
        EXPECT_TRUE(std::isfinite(mesh.vertices[i].z));
        EXPECT_TRUE(std::isfinite(mesh.vertices[i].v));
    }
    // The length is measured between the points that are kept, 20, over four widths of 4, which
    // gives 1.25.
    EXPECT_FLOAT_EQ(mesh.vertices[2].v, 20.0f / 16.0f);
    // Only degenerate points: nothing at all.
    mesh.Build(Polyline({{0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 9.0f}}), nullptr);
    EXPECT_EQ(mesh.vertexCount, 0);
}

TEST_F(TerrainPathTest, ALongPathStopsAtTheMeshCapacity) {
    std::vector<TerrainPathPoint> points;
    // x alternates between 0 and 1 so that the path keeps bending, and no two neighbouring points
    // are equal; all 6999 segments would need a quad.
    for (int i = 0; i < 7000; ++i) points.push_back({2.0f, 1.0f, float(i % 2), float(i)});
    TerrainPathMesh mesh;
    mesh.Build(Polyline(points), nullptr);
    // The limit is 5000 quads: 5000 * 6 indices and 5000 * 4 vertices. The last index, 19999, fits
    // in the 16 bits of an index, and the segments past the limit are dropped.
    EXPECT_EQ(mesh.indexCount, 30000);
    EXPECT_EQ(mesh.vertexCount, 20000);
    EXPECT_EQ(mesh.indices[29999], 19999);
    // 5001 points are 5000 segments, which fill the mesh exactly; the limit must not cost the last
    // quad.
    points.resize(5001);
    mesh.Build(Polyline(points), nullptr);
    EXPECT_EQ(mesh.indexCount, 30000);
}

TEST_F(TerrainPathTest, ARectangleTakesItsCornersAndTheGround) {
    std::vector<std::uint16_t> heights(513 * 513, 1000);  // 20 units
    S3D::Terrain& t = MakeTerrain();
    ASSERT_EQ(t.Create(heights.data(), 33, 513, 513, &camera, 1.0f, 0.02f, -100.0f), S_OK);
    TerrainPathTexture rectangle(true);
    EXPECT_EQ(rectangle.kind, TerrainPathTexture::KIND_RECTANGLE);
    // Corners are given as index, x, z and go round the edge, so the same 0, 1, 2 and 0, 2, 3
    // triangles cover the rectangle.
    rectangle.SetCorner(0, 10, 10);
    rectangle.SetCorner(1, 20, 10);
    rectangle.SetCorner(2, 20, 30);
    rectangle.SetCorner(3, 10, 30);
    rectangle.opacity = 0.25f;
    rectangle.detailID = 12;
    TerrainPathMesh mesh;
    mesh.Build(rectangle, &t);
    ASSERT_EQ(mesh.vertexCount, 4);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(mesh.vertices[i].x, rectangle.corners[i][0]);
        EXPECT_FLOAT_EQ(mesh.vertices[i].z, rectangle.corners[i][1]);
        EXPECT_FLOAT_EQ(mesh.vertices[i].u, uv[i][0]);
        EXPECT_FLOAT_EQ(mesh.vertices[i].v, uv[i][1]);
        EXPECT_FLOAT_EQ(mesh.vertices[i].opacity, 0.25f);
        EXPECT_FLOAT_EQ(mesh.vertices[i].detailID, 12.0f);
        // 1000 * 0.02 = 20 for the ground, plus the rectangle's offset of 0.5.
        EXPECT_NEAR(mesh.vertices[i].y, 20.5f, 1e-4f);
    }
    // A negative offset keeps the stored one; another kind makes nothing.
    mesh.SampleHeights(&t, -1.0f);
    EXPECT_NEAR(mesh.vertices[0].y, 20.5f, 1e-4f);
    // The painter samples again after the ground changed, keeping each mesh's offset.
    S3D::TerrainPathTextureList list;
    list.Add(new TerrainPathTexture(Polyline({{2.0f, 1.0f, 10.0f, 10.0f}, {2.0f, 1.0f, 10.0f, 30.0f}})));
    // Building and sampling meshes works without a device, so null will do here.
    S3D::TerrainPathPainter painter(nullptr);
    painter.SetPaths(list, &t);
    EXPECT_NEAR(painter.GetMesh(0)->vertices[0].y, 20.51f, 1e-4f);
    // Writing the samples directly does not move the mesh; it follows when UpdatePathHeights
    // samples again. 1500 * 0.02 = 30, and with the offset of 0.51 that gives 30.51.
    std::fill(t.GetHeightsForWriting(), t.GetHeightsForWriting() + 513 * 513, std::uint16_t(1500));
    painter.UpdatePathHeights(-1, &t);
    EXPECT_NEAR(painter.GetMesh(0)->vertices[0].y, 30.51f, 1e-4f);
    TerrainPathTexture other;
    // A path made without arguments is of kind 2, neither rectangle nor polyline. Building it into
    // a mesh that still held a quad must leave that mesh empty.
    EXPECT_EQ(other.kind, 2u);
    mesh.Build(other, &t);
    EXPECT_EQ(mesh.indexCount, 0);
}

TEST_F(TerrainPathTest, RemovingPathZeroOfThreeRenumbersTheRest) {
    S3D::TerrainPathTextureList list;
    for (std::uint32_t id = 1; id <= 3; ++id)
        list.Add(new TerrainPathTexture(Polyline({{2.0f, 1.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.0f, 9.0f}}, id)));
    S3D::TerrainPathPainter painter(nullptr);
    painter.SetPaths(list, nullptr);
    ASSERT_EQ(painter.GetMeshCount(), 3u);
    // The painter's meshes and the list are separate and matched by index, so a path has to be
    // removed from both at the same index to keep them in step.
    painter.RemovePath(0);
    list.RemoveAt(0);
    ASSERT_EQ(painter.GetMeshCount(), 2u);
    EXPECT_FLOAT_EQ(painter.GetMesh(0)->vertices[0].detailID, 2.0f);
    EXPECT_FLOAT_EQ(painter.GetMesh(1)->vertices[0].detailID, 3.0f);
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.At(0)->detailID, 2u);
    // Positions stored in the paths are renumbered on removal: the path with id 2 moves from
    // position 1 to 0.
    EXPECT_EQ(list.At(0)->listPosition, 0);
    EXPECT_EQ(list.At(1)->listPosition, 1);
    // An index past the end changes neither the painter nor the list.
    painter.RemovePath(5);
    list.RemoveAt(5);
    EXPECT_EQ(painter.GetMeshCount(), 2u);
    EXPECT_EQ(list.Size(), 2u);
}

TEST_F(TerrainPathTest, RenderDrawsEnabledMeshesOnlyWithTheDepthBias) {
    S3D::TerrainPathTextureList list;
    list.Add(new TerrainPathTexture(Polyline({{2.0f, 1.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.0f, 9.0f}})));
    auto* hidden = new TerrainPathTexture(Polyline({{2.0f, 1.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.0f, 9.0f}}));
    hidden->enabled = 0;
    list.Add(hidden);
    S3D::TerrainPathPainter painter(device);
    painter.SetPaths(list, nullptr);
    Platform::RecordingDevice* recording = Platform::AsRecording(device);
    // Drops what was recorded during setup, so the counts below belong to Render alone.
    recording->ClearCalls();
    painter.Render();
    EXPECT_EQ(recording->CountCalls("DrawIndexedPrimitiveUP"), 1u);
    const auto states = recording->CallLines("SetRenderState");
    ASSERT_GE(states.size(), 4u);
    // State 195 is the depth bias. It is set before any other state and put back to 0 as the last
    // one, so later draws are not shifted in depth.
    EXPECT_EQ(states.front(), "SetRenderState(195,16)");
    EXPECT_EQ(states.back(), "SetRenderState(195,0)");
    EXPECT_EQ(recording->State().renderStates[D3DRS_ZFUNC], DWORD(D3DCMP_LESSEQUAL));
}

TEST_F(TerrainPathTest, BakesWithoutATerrainFail) {
    S3D::TerrainPathPainter painter(device);
    // Fails with an error code when there is no terrain to take tiles from, even with a valid
    // device.
    EXPECT_EQ(painter.BakeDiffuseTiles(nullptr, "map"), E_FAIL);
    EXPECT_EQ(painter.BakeDetailIDTiles(nullptr, "map"), E_FAIL);
}

}  // namespace
