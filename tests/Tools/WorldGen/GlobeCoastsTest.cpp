// The globe's coast strips: on a hand-made world of one rectangular island, every strip lies on
// the globe's coast radius just off the island's edge, faces outwards and goes to the tile of its
// middle; on a generated world the strips' sea side is sea but for narrow straits. The written
// models read back, stale ones are removed, and the ring gradient peaks in its middle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "Comun/Geometry.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "TestSupport.h"
#include "WorldGenTestSupport.h"
#include "tools/WorldGen/GlobeCoasts.h"

namespace {

using worldgen::T_CoastTile;
using worldgen::T_CoastVertex;

constexpr int kTile = 16;
// The island: texels x in [48, 80), y in [40, 72).
constexpr int kX0 = 48, kX1 = 80, kY0 = 40, kY1 = 72;

worldgen::T_World Island() {
    worldgen::T_World world;
    world.tileSize = kTile;
    world.width = worldgen::MapWidth(kTile);
    world.height = worldgen::MapHeight(kTile);
    world.ids.assign(static_cast<std::size_t>(world.width) * world.height, 2);
    for (int y = kY0; y < kY1; ++y)
        for (int x = kX0; x < kX1; ++x) world.ids[static_cast<std::size_t>(y) * world.width + x] = 1;
    for (int id = 0; id <= worldgen::kTerritoryCount; ++id) world.territories[id].id = id;
    world.territories[1].land = true;
    return world;
}

vector3<float> Position(const T_CoastVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

vector3<float> Cross(const vector3<float>& a, const vector3<float>& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const vector3<float>& a, const vector3<float>& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The territory the coastline takes for a point: that of the centre texel of its sampling cell.
int IdAtPoint(const worldgen::T_World& world, const vector3<float>& p) {
    int x = 0, y = 0;
    worldgen::DirectionToTexel(world.width, world.height, p, &x, &y);
    const int step = worldgen::CoastStep(world.tileSize);
    return world.IdAt(std::min(world.width - 1, x / step * step + step / 2),
                      std::min(world.height - 1, y / step * step + step / 2));
}

// The tile of a point on the globe by the game's angles.
int TileOfPoint(const vector3<float>& p) {
    vector3<float> n = p;
    n.SafeNormalize();
    float u = geometry::TWO_PI - VectorAngleY(n);
    if (u >= geometry::TWO_PI) u -= geometry::TWO_PI;
    return worldgen::GlobeTileOfAngles(u, std::acos(std::clamp(n.y, -1.0f, 1.0f)));
}

// Checks every quad of every tile; answers the number of quads. Quads whose sea side is not sea
// or whose land side is not land are counted in misplaced.
int CheckStrips(const worldgen::T_World& world, const std::array<T_CoastTile, worldgen::kSlotCount>& tiles,
                int* misplaced) {
    int quads = 0;
    *misplaced = 0;
    for (int tile = 0; tile < worldgen::kSlotCount; ++tile) {
        const T_CoastTile& t = tiles[static_cast<std::size_t>(tile)];
        SCOPED_TRACE(tile);
        EXPECT_EQ(t.vertices.size() % 4, 0u);
        EXPECT_EQ(t.indices.size(), t.vertices.size() / 4 * 6);
        for (std::size_t q = 0; q + 3 < t.vertices.size(); q += 4) {
            ++quads;
            const T_CoastVertex* v = &t.vertices[q];
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(Position(v[i]).Length(), worldgen::kCoastRadius, 1e-3f);
                // v runs from the coast (0) out to sea (1).
                EXPECT_FLOAT_EQ(v[i].v, i < 2 ? 0.0f : 1.0f);
            }
            const vector3<float> inner = (Position(v[0]) + Position(v[1])) * 0.5f;
            const vector3<float> outer = (Position(v[2]) + Position(v[3])) * 0.5f;
            const vector3<float> out = outer - inner;
            // Half way out lies over sea, a third of a width inland over land.
            const int seaSide = IdAtPoint(world, inner + out * 0.5f);
            const int landSide = IdAtPoint(world, inner - out * (1.0f / 3.0f));
            if (world.Territory(seaSide).land || !(landSide > 0 && world.Territory(landSide).land)) ++*misplaced;
            EXPECT_EQ(TileOfPoint((Position(v[0]) + Position(v[1]) + Position(v[2]) + Position(v[3])) * 0.25f), tile) << q;
            // Both triangles face away from the globe's centre.
            for (std::size_t k = q / 4 * 6; k < q / 4 * 6 + 6; k += 3) {
                const vector3<float> a = Position(t.vertices[t.indices[k]]), b = Position(t.vertices[t.indices[k + 1]]),
                                     c = Position(t.vertices[t.indices[k + 2]]);
                EXPECT_GT(Dot(Cross(b - a, c - a), a), 0.0f) << q;
            }
        }
    }
    return quads;
}

TEST(GlobeCoastsTest, AnIslandIsRingedByStripsJustOffItsEdge) {
    const worldgen::T_World world = Island();
    ASSERT_EQ(worldgen::CoastStep(kTile), 1);
    const auto tiles = worldgen::BuildCoastTiles(world);
    // One strip per texel of the island's outline (the corners cut), every one in its place.
    int misplaced = 0;
    EXPECT_EQ(CheckStrips(world, tiles, &misplaced), 2 * ((kX1 - kX0) + (kY1 - kY0)));
    EXPECT_EQ(misplaced, 0);
    // Only tiles around the island (rows 2..4, columns 2..5 for these texels) carry strips.
    std::set<int> used;
    for (int tile = 0; tile < worldgen::kSlotCount; ++tile)
        if (!tiles[static_cast<std::size_t>(tile)].vertices.empty()) used.insert(tile);
    ASSERT_FALSE(used.empty());
    for (int tile : used) {
        EXPECT_GE(tile / worldgen::kSlotColumns, 2) << tile;
        EXPECT_LE(tile / worldgen::kSlotColumns, 4) << tile;
        EXPECT_GE(tile % worldgen::kSlotColumns, 2) << tile;
        EXPECT_LE(tile % worldgen::kSlotColumns, 5) << tile;
    }
    // All sea or all land: no coast anywhere.
    worldgen::T_World sea = world;
    sea.territories[1].land = false;
    for (const T_CoastTile& t : worldgen::BuildCoastTiles(sea)) EXPECT_TRUE(t.vertices.empty());
    // A world without its texels gives nothing rather than reading past them.
    worldgen::T_World empty = world;
    empty.ids.clear();
    for (const T_CoastTile& t : worldgen::BuildCoastTiles(empty)) EXPECT_TRUE(t.vertices.empty());
}

TEST(GlobeCoastsTest, GeneratedWorldsHaveSeaOnTheOuterSideOfTheirStrips) {
    const worldgen::T_World& world = worldgentest::World(1939);
    const auto tiles = worldgen::BuildCoastTiles(world);
    int misplaced = 0;
    const int quads = CheckStrips(world, tiles, &misplaced);
    EXPECT_GT(quads, 100);
    // Only where a strait or a spit is narrower than a strip does the strip reach the other shore.
    EXPECT_LT(misplaced * 100, quads) << misplaced << " of " << quads;
    int coastTiles = 0;
    for (const T_CoastTile& t : tiles) coastTiles += t.vertices.empty() ? 0 : 1;
    EXPECT_GT(coastTiles, 10);
    EXPECT_LT(coastTiles, worldgen::kSlotCount);
}

TEST(GlobeCoastsTest, WrittenModelsReadBackAndStaleOnesAreRemoved) {
    testsupport::ScopedTempDir dir;
    const worldgen::T_World world = Island();
    const auto tiles = worldgen::BuildCoastTiles(world);
    const std::filesystem::path models = dir.Path() / "MAN" / "Models" / "Globe";
    std::filesystem::create_directories(models);
    // Tile 0 has no coast: a model left there from an earlier world goes.
    testsupport::WriteFile(models / "Costas_000.e3d", "old");
    std::string error;
    ASSERT_TRUE(worldgen::WriteGlobeCoasts(world, dir.Path(), &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(models / "Costas_000.e3d"));
    for (int tile = 0; tile < worldgen::kSlotCount; ++tile) {
        char name[32];
        std::snprintf(name, sizeof name, "Costas_%03d.e3d", tile);
        const T_CoastTile& t = tiles[static_cast<std::size_t>(tile)];
        SCOPED_TRACE(name);
        ASSERT_EQ(std::filesystem::exists(models / name), !t.vertices.empty());
        if (t.vertices.empty()) continue;
        const std::string bytes = testsupport::ReadFile(models / name);
        CMemoryModelStream stream(bytes.data(), bytes.size(), name);
        CModelFileReader::ObjectList objects = CModelFileReader::Read(stream, "MAN\\Textures\\Globe\\");
        ASSERT_EQ(objects.size(), 1u);
        auto* mesh = dynamic_cast<CDynamicMeshObject*>(objects[0].get());
        ASSERT_NE(mesh, nullptr);
        std::size_t vertices = 0;
        for (std::size_t m = 0; m < mesh->GetMeshCount(); ++m) {
            vertices += mesh->GetMesh(m)->GetVertexCount();
            ASSERT_FALSE(mesh->GetMesh(m)->GetMaterialDesc().entries.empty());
            EXPECT_EQ(mesh->GetMesh(m)->GetMaterialDesc().entries[0].name, "GradienteCosta2.dds");
        }
        EXPECT_EQ(vertices, t.vertices.size());
    }
    // The same world writes the same bytes.
    const std::string first = testsupport::ReadFile(models / "Costas_045.e3d");
    ASSERT_TRUE(worldgen::WriteGlobeCoasts(world, dir.Path(), &error)) << error;
    EXPECT_EQ(testsupport::ReadFile(models / "Costas_045.e3d"), first);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "MAN" / "Textures" / "Globe" / "GradienteCosta2.dds"));
}

TEST(GlobeCoastsTest, RingGradientPeaksInItsMiddleAndVanishesAtBothEnds) {
    const int height = 64;
    const std::vector<std::uint32_t> words = worldgen::MakeCoastGradient(2, height);
    ASSERT_EQ(words.size(), 2u * height);
    auto alpha = [&](int row) { return static_cast<int>(words[static_cast<std::size_t>(row) * 2] >> 24); };
    EXPECT_LE(alpha(0), 2);
    EXPECT_LE(alpha(height - 1), 2);
    EXPECT_GE(alpha(height / 2), 250);
    // Rising to the crest, falling after it; both columns alike.
    for (int y = 1; y <= height / 2; ++y) EXPECT_GE(alpha(y), alpha(y - 1)) << y;
    for (int y = height / 2 + 1; y < height; ++y) EXPECT_LE(alpha(y), alpha(y - 1)) << y;
    for (int y = 0; y < height; ++y) EXPECT_EQ(words[static_cast<std::size_t>(y) * 2], words[static_cast<std::size_t>(y) * 2 + 1]);
}

}  // namespace
