// The tree clusters of the globe's tiles: only on land tiles with forest, numbered from 00 without a
// gap, standing on the globe model's surface inside their own tile, read back by the game's model
// reader, the same bytes for the same seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "TestSupport.h"
#include "tools/WorldGen/GlobeTrees.h"

namespace fs = std::filesystem;

namespace {

struct Generated {
    std::unique_ptr<worldgen::T_World> world;
    worldgen::T_WorldContent content;
};

const Generated& SmallWorld() {
    static const Generated generated = [] {
        Generated g;
        worldgen::T_GeographyOptions options;
        options.seed = 7;
        options.tileSize = 32;
        g.world = std::make_unique<worldgen::T_World>();
        std::string error;
        EXPECT_TRUE(worldgen::GenerateGeography(options, g.world.get(), &error)) << error;
        g.content = worldgen::BuildContent(*g.world, 7, {});
        return g;
    }();
    return generated;
}

std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = testsupport::ReadFile(entry.path());
    return files;
}

}  // namespace

TEST(GlobeTrees, ClustersStandOnTheSurfaceOfForestTiles) {
    const Generated& g = SmallWorld();
    testsupport::ScopedTempDir temp;
    int written = 0;
    std::string error;
    ASSERT_TRUE(worldgen::WriteGlobeTrees(*g.world, g.content, "a", &written, &error)) << error;
    ASSERT_GT(written, 10);
    const auto models = Files("a/MAN/Models/Globe");
    EXPECT_EQ(static_cast<int>(models.size()), written);
    for (const char* texture : {"MGR_TreeBark.tga", "MGR_TreeLeaves.tga", "MGR_TreeLeavesJungle.tga", "MGR_TreeLeavesSnow.tga"})
        EXPECT_TRUE(fs::exists(fs::path("a/MAN/Textures/Globe") / texture)) << texture;

    std::map<int, int> perTile;
    for (const auto& [name, bytes] : models) {
        int tile = -1, index = -1;
        ASSERT_EQ(std::sscanf(name.c_str(), "MGR_Trees_%3d_%2d.e3d", &tile, &index), 2) << name;
        // Numbered from 00 up without a gap: the game stops at the first missing one.
        EXPECT_EQ(index, perTile[tile]++) << name;
        EXPECT_FALSE(worldgen::IsWaterSlot(tile)) << name;

        CMemoryModelStream stream(bytes.data(), bytes.size(), name.c_str());
        CModelFileReader::ObjectList objects = CModelFileReader::Read(stream, "MAN\\Textures\\Globe\\");
        ASSERT_EQ(objects.size(), 1u) << name;
        auto* mesh = dynamic_cast<CDynamicMeshObject*>(objects[0].get());
        ASSERT_NE(mesh, nullptr) << name;
        ASSERT_EQ(mesh->GetMeshCount(), 2u) << name;  // bark, leaves
        vector3<float> sum{};
        int count = 0;
        for (std::size_t m = 0; m < mesh->GetMeshCount(); ++m) {
            const C_Mesh* part = mesh->GetMesh(m);
            const std::vector<std::uint8_t>& data = part->GetVertexData();
            const std::size_t stride = data.size() / part->GetVertexCount();
            for (std::uint32_t v = 0; v < part->GetVertexCount(); ++v) {
                vector3<float> p;
                std::memcpy(&p, &data[v * stride], sizeof p);
                const float r = p.Length();
                EXPECT_GT(r, worldgen::kGlobeModelRadius - 0.1f) << name;
                EXPECT_LT(r, worldgen::kGlobeModelRadius + 2.0f) << name;
                sum = sum + p;
                ++count;
            }
        }
        // The cluster lies in its own tile, as the game looks points up.
        vector3<float> centre = sum * (1.0f / static_cast<float>(count));
        centre.SafeNormalize();
        int x = 0, y = 0;
        worldgen::DirectionToTexel(g.world->width, g.world->height, centre, &x, &y);
        EXPECT_EQ(worldgen::SlotOfTexel(g.world->tileSize, x, y), tile) << name;
    }
    for (const auto& [tile, clusters] : perTile) EXPECT_LE(clusters, 6) << tile;

    // The same seed, the same bytes.
    ASSERT_TRUE(worldgen::WriteGlobeTrees(*g.world, g.content, "b", &written, &error)) << error;
    EXPECT_TRUE(models == Files("b/MAN/Models/Globe"));
}

TEST(GlobeTrees, ForestEnvironments) {
    // Humid and jungle kinds and the snowy forests grow trees; deserts and plains do not.
    for (int e : {0, 2, 3, 4, 5, 8, 9}) EXPECT_TRUE(worldgen::IsForestEnvironment(e)) << e;
    for (int e : {1, 6, 7, 10, 16, -1}) EXPECT_FALSE(worldgen::IsForestEnvironment(e)) << e;
}
