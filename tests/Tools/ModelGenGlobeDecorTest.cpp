// The globe decorations zrhab-modelgen writes beside the recipes' models: a raw-material marker per
// raw material and the blast's nine animated parts, read back by the game's model reader, with the
// textures they name and the glow.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "EngineScene/ModelTestSupport.h"
#include "Engine/Scene/MorphObject.h"
#include "TestSupport.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

const char* const kRecipe =
    "model Test\\Box.e3d\n"
    "texture Paint.tga flat 10,20,30\n"
    "material paint Paint.tga\n"
    "node Root\n"
    "box material=paint size=1,1,1\n";

CModelFileReader::ObjectList ReadModel(const fs::path& path, std::string* bytes) {
    *bytes = testsupport::ReadFile(path);
    CMemoryModelStream stream(bytes->data(), bytes->size(), "model.e3d");
    return CModelFileReader::Read(stream, "MAN\\Textures\\Globe\\");
}

const fs::path kModels = fs::path("out") / "MAN" / "Models" / "Globe";
const fs::path kTextures = fs::path("out") / "MAN" / "Textures" / "Globe";

}  // namespace

TEST(ModelGenGlobeDecor, RawMaterialMarkersAndBlastPartsReadBack) {
    testsupport::ScopedTempDir dir;
    testsupport::WriteFile("box.txt", kRecipe);
    const auto result = tooltest::RunToolProgram(ZRHAB_MODELGEN, {"--globe", "out", "box.txt"});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    for (int i = 0; i < 15; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "RawMaterial%02d.E3D", i);
        std::string bytes;
        const auto objects = ReadModel(kModels / name, &bytes);
        ASSERT_EQ(objects.size(), 1u) << name;
        auto* mesh = dynamic_cast<CDynamicMeshObject*>(objects[0].get());
        ASSERT_NE(mesh, nullptr) << name;
        ASSERT_GE(mesh->GetMeshCount(), 2u) << name;  // its own colour and the rock it stands on
        // Standing on y = 0, about two units tall at most.
        vector3<float> hi, lo;
        mesh->GetBoundingBox(hi, lo);
        EXPECT_NEAR(lo.y, 0.0f, 1e-4f) << name;
        EXPECT_GT(hi.y, 0.4f) << name;
        EXPECT_LT(hi.y, 2.5f) << name;
        for (std::size_t m = 0; m < mesh->GetMeshCount(); ++m) {
            const auto& entries = mesh->GetMesh(m)->GetMaterialDesc().entries;
            ASSERT_FALSE(entries.empty());
            EXPECT_TRUE(fs::exists(kTextures / entries[0].name)) << entries[0].name;
        }
    }

    struct Model {
        const char* file;
        std::size_t frames;
    };
    const Model models[] = {{"Hongo_01.E3D", 72}, {"Hongo_02.E3D", 72}, {"Tallo_01.E3D", 72},
                          {"Tallo_02.E3D", 72}, {"Base_01.E3D", 72},  {"Onda_01.E3D", 96},
                          {"Nubes_01.E3D", 96}, {"Halo_01.E3D", 72},  {"Halo_02.E3D", 72}};
    for (const Model& part : models) {
        std::string bytes;
        const auto objects = ReadModel(kModels / part.file, &bytes);
        ASSERT_EQ(objects.size(), 1u) << part.file;
        auto* morph = dynamic_cast<CMorphObject*>(objects[0].get());
        ASSERT_NE(morph, nullptr) << part.file;
        ASSERT_EQ(morph->GetCycles().size(), 1u) << part.file;
        EXPECT_EQ(morph->GetCycles()[0].first, 0) << part.file;
        EXPECT_EQ(morph->GetCycles()[0].last + 1u, part.frames) << part.file;
        // Back to the start after the last frame: a model run past its end is seen to do so.
        EXPECT_EQ(morph->GetCycles()[0].loop, 0) << part.file;
        EXPECT_EQ(morph->GetFrameMeshCount(), part.frames) << part.file;
        EXPECT_EQ(morph->GetFrameMesh(0)->GetVertexFlags().GetStride(), CMorphObject::kVertexSize) << part.file;
        const auto& entries = morph->GetFrameMesh(0)->GetMaterialDesc().entries;
        ASSERT_FALSE(entries.empty());
        EXPECT_TRUE(fs::exists(kTextures / entries[0].name)) << entries[0].name;
    }

    // The glow: a 128 x 128 TGA, opaque in the middle, clear at the corner.
    const std::string glow = testsupport::ReadFile(kTextures / "Glow_03.tga");
    ASSERT_EQ(glow.size(), 18u + 128u * 128u * 4u);
    auto alphaAt = [&](int x, int y) { return static_cast<unsigned char>(glow[18 + (y * 128 + x) * 4 + 3]); };
    EXPECT_GT(alphaAt(64, 64), 240);
    EXPECT_EQ(alphaAt(0, 0), 0);
}
