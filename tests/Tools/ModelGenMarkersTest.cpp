// The campaign's marker models made by zrhab-modelgen from the shipped recipes: the route arrows,
// their digits, the nation flags and the projectiles, read back through the game's model reader with
// the shapes the route and flag code count on, the same bytes on every run, and placed where the
// campaign reads them (models in their packs, textures loose).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/Skeleton.h"
#include "GameFileSupport.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;
using tooltest::GameFile;

namespace {

const fs::path kRecipes = fs::path(ZRHAB_SOURCE_DIR) / "data" / "Recipes" / "Models";
constexpr const char* kInterfaceModels = "MAN/Models/Interface/Game Interface/";
constexpr const char* kInterfaceTextures = "MAN/Textures/Interface/Game Interface/";

tooltest::T_ToolResult RunModelGen(const std::vector<std::string>& args) {
    return tooltest::RunToolProgram(ZRHAB_MODELGEN, args);
}

std::unique_ptr<CDynamicObject> ReadOne(const std::string& bytes) {
    CMemoryModelStream stream(bytes.data(), bytes.size(), "model.e3d");
    CModelFileReader::ObjectList objects = CModelFileReader::Read(stream, "Textures\\");
    if (objects.size() != 1) return nullptr;
    return std::move(objects[0]);
}

// Every vertex position of the meshes of an object (not of its children).
std::vector<vector3<float>> Positions(const CDynamicObject& object) {
    std::vector<vector3<float>> out;
    const auto* meshes = dynamic_cast<const CDynamicMeshObject*>(&object);
    if (!meshes) return out;
    for (std::size_t m = 0; m < meshes->GetMeshCount(); ++m) {
        const C_Mesh& mesh = *meshes->GetMesh(m);
        const std::uint32_t stride = mesh.GetVertexFlags().GetStride();
        for (std::uint32_t v = 0; v < mesh.GetVertexCount(); ++v) {
            vector3<float> p;
            std::memcpy(&p, mesh.GetVertexData().data() + v * stride, 12);
            out.push_back(p);
        }
    }
    return out;
}

// The volume the triangles enclose: positive when every face turns outwards.
double SignedVolume(const CDynamicObject& object) {
    double volume = 0.0;
    const auto* meshes = dynamic_cast<const CDynamicMeshObject*>(&object);
    if (!meshes) return volume;
    for (std::size_t m = 0; m < meshes->GetMeshCount(); ++m) {
        const C_Mesh& mesh = *meshes->GetMesh(m);
        const std::uint32_t stride = mesh.GetVertexFlags().GetStride();
        auto at = [&](std::uint32_t i) {
            vector3<float> p;
            std::memcpy(&p, mesh.GetVertexData().data() + i * stride, 12);
            return p;
        };
        const auto& indices = mesh.GetIndices();
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const vector3<float> a = at(indices[i]), b = at(indices[i + 1]), c = at(indices[i + 2]);
            volume += (double{a.x} * (double{b.y} * c.z - double{b.z} * c.y) -
                       double{a.y} * (double{b.x} * c.z - double{b.z} * c.x) +
                       double{a.z} * (double{b.x} * c.y - double{b.y} * c.x)) /
                      6.0;
        }
    }
    return volume;
}

struct T_Box {
    vector3<float> lo{0, 0, 0}, hi{0, 0, 0};
};

T_Box BoxOf(const std::vector<vector3<float>>& points) {
    T_Box box;
    if (points.empty()) return box;
    box.lo = box.hi = points.front();
    for (const auto& p : points) {
        box.lo = {std::min(box.lo.x, p.x), std::min(box.lo.y, p.y), std::min(box.lo.z, p.z)};
        box.hi = {std::max(box.hi.x, p.x), std::max(box.hi.y, p.y), std::max(box.hi.z, p.z)};
    }
    return box;
}

std::vector<std::string> TextureNames(const CDynamicObject& object) {
    std::vector<std::string> names;
    const auto* meshes = dynamic_cast<const CDynamicMeshObject*>(&object);
    if (!meshes) return names;
    for (std::size_t m = 0; m < meshes->GetMeshCount(); ++m)
        for (const T_MeshTextureRef& t : meshes->GetMesh(m)->GetMaterialDesc().entries) names.push_back(t.name);
    return names;
}

std::string DigitModel(int d) {
    char name[96];
    std::snprintf(name, sizeof name, "%sArrow3D_Number%d.E3D", kInterfaceModels, d);
    return name;
}

std::string FlagModel(int n) {
    char name[96];
    std::snprintf(name, sizeof name, "%sNationFlag%02d.e3d", kInterfaceModels, n);
    return name;
}

class ModelGenMarkers : public ::testing::Test {
protected:
    // With the globe's own models: the minor nations' flags come with them.
    void SetUp() override { ASSERT_EQ(RunModelGen({"--globe", "out", kRecipes.string()}).exitCode, 0); }
    std::string Out(const std::string& path) { return testsupport::ReadFile(fs::path("out") / path); }
    // The model is in its pack where the campaign reads it, its textures loose, all as written.
    void ExpectPlaced(const std::string& model, const char* pack, const std::vector<std::string>& textures,
                      const std::string& textureFolder) {
        EXPECT_EQ(GameFile(model.c_str(), pack), Out(model)) << model;
        for (const std::string& texture : textures) {
            const std::string path = textureFolder + texture;
            ASSERT_FALSE(Out(path).empty()) << path;
            EXPECT_EQ(GameFile(path.c_str(), nullptr), Out(path)) << path;
        }
    }
    testsupport::ScopedTempDir dir;
};

}  // namespace

TEST_F(ModelGenMarkers, RouteArrowsAreOneUnitLongAlongZOnTheSurface) {
    for (const char* colour : {"Green", "Red", "Blue"}) {
        const std::string path = std::string(kInterfaceModels) + "Arrow3D_" + colour + ".E3D";
        SCOPED_TRACE(path);
        std::unique_ptr<CDynamicObject> arrow = ReadOne(Out(path));
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->GetName(), "Arrow");
        const std::vector<vector3<float>> points = Positions(*arrow);
        ASSERT_FALSE(points.empty());
        // The route code scales z by the length from the start point: the arrow runs from 0 to 1.
        const T_Box box = BoxOf(points);
        EXPECT_NEAR(box.lo.z, 0.0f, 1e-5f);
        EXPECT_NEAR(box.hi.z, 1.0f, 1e-5f);
        EXPECT_NEAR(box.lo.x, -box.hi.x, 1e-5f) << "centred across";
        EXPECT_GT(box.hi.x, 0.05f);
        EXPECT_GE(box.lo.y, -1e-5f) << "lies on the surface";
        EXPECT_LT(box.hi.y, box.hi.x) << "flat";
        // The head is wider than the shaft and ends in a point on the axis.
        float shaftHalf = 0.0f;
        for (const auto& p : points) {
            if (p.z < 0.5f) shaftHalf = std::max(shaftHalf, std::fabs(p.x));
            if (p.z > 1.0f - 1e-5f) {
                EXPECT_NEAR(p.x, 0.0f, 1e-5f);
            }
        }
        EXPECT_LT(shaftHalf * 2.0f, box.hi.x);
        // A closed solid seen from outside: the outline's area times the thickness.
        const double area = 2.0 * shaftHalf * 0.68 + 0.5 * (2.0 * box.hi.x) * 0.32;
        EXPECT_NEAR(SignedVolume(*arrow), area * (box.hi.y - box.lo.y), 1e-5);
        const std::vector<std::string> textures = TextureNames(*arrow);
        ASSERT_EQ(textures.size(), 1u);
        ExpectPlaced(path, "man_interface.dat", textures, kInterfaceTextures);
    }
}

TEST_F(ModelGenMarkers, DigitsAreUprightBarsCentredOnTheOrigin) {
    // The bars of each digit, seven at most; each bar is a box of 24 vertices.
    const int bars[10] = {6, 2, 5, 5, 4, 5, 6, 3, 7, 6};
    std::vector<std::string> seen;
    for (int d = 0; d <= 9; ++d) {
        const std::string path = DigitModel(d);
        SCOPED_TRACE(path);
        const std::string bytes = Out(path);
        std::unique_ptr<CDynamicObject> digit = ReadOne(bytes);
        ASSERT_NE(digit, nullptr);
        EXPECT_EQ(digit->GetName(), "Digit");
        const std::vector<vector3<float>> points = Positions(*digit);
        EXPECT_EQ(points.size(), static_cast<std::size_t>(bars[d]) * 24u);
        const T_Box box = BoxOf(points);
        // Standing in the xy plane (y is up from the globe), thin along z, about the origin.
        EXPECT_GT(box.hi.y - box.lo.y, 2.0f * (box.hi.z - box.lo.z));
        EXPECT_NEAR(box.lo.y + box.hi.y, 0.0f, 1e-4f);
        EXPECT_NEAR(box.lo.x + box.hi.x, 0.0f, 1e-4f);
        EXPECT_NEAR(box.lo.z + box.hi.z, 0.0f, 1e-4f);
        // No two digits look the same.
        EXPECT_EQ(std::find(seen.begin(), seen.end(), bytes), seen.end());
        seen.push_back(bytes);
        ExpectPlaced(path, "man_interface.dat", TextureNames(*digit), kInterfaceTextures);
    }
}

TEST_F(ModelGenMarkers, NationFlagsHaveTheCampaignFlagsBonesSoItsAnimationsFit) {
    std::unique_ptr<CDynamicObject> campaignFlag = ReadOne(Out("MAN/Models/Flags/Flag.e3d"));
    ASSERT_NE(campaignFlag, nullptr);
    ASSERT_EQ(campaignFlag->GetObjectType(), OBJ_SKELETON);
    const auto& reference = static_cast<const CSkeleton&>(*campaignFlag);
    std::vector<std::string> cloths;
    // 0..7 from their recipes, the minor nations' 8..45 made by the tool.
    for (int n = 0; n <= 45; ++n) {
        const std::string path = FlagModel(n);
        SCOPED_TRACE(path);
        std::unique_ptr<CDynamicObject> object = ReadOne(Out(path));
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(object->GetObjectType(), OBJ_SKELETON);
        const auto& flag = static_cast<const CSkeleton&>(*object);
        ASSERT_EQ(flag.GetBoneCount(), reference.GetBoneCount());
        EXPECT_EQ(flag.GetBoneIndex("Pole"), 0);
        for (int b = 1; b <= 8; ++b) {
            char bone[16];
            std::snprintf(bone, sizeof bone, "Flag%02d", b);
            EXPECT_EQ(flag.GetBoneIndex(bone), reference.GetBoneIndex(bone)) << bone;
            ASSERT_NE(flag.GetBone(bone), nullptr) << bone;
            const auto at = flag.GetBone(bone)->GetRestParts().t;
            const auto expected = reference.GetBone(bone)->GetRestParts().t;
            EXPECT_NEAR(at.x, expected.x, 1e-6f) << bone;
            EXPECT_NEAR(at.y, expected.y, 1e-6f) << bone;
            EXPECT_NEAR(at.z, expected.z, 1e-6f) << bone;
        }
        const auto& skin = flag.GetSkinSource();
        ASSERT_NE(skin, nullptr);
        std::vector<std::string> textures;
        for (const auto& record : skin->records) textures.push_back(record.material.entries.at(0).name);
        ASSERT_EQ(textures.size(), 2u);
        char cloth[32];
        std::snprintf(cloth, sizeof cloth, "NationFlag%02d.tga", n);
        EXPECT_NE(std::find(textures.begin(), textures.end(), cloth), textures.end());
        // Every nation has cloth colours of its own.
        const std::string clothBytes = Out(std::string(kInterfaceTextures) + cloth);
        EXPECT_EQ(std::find(cloths.begin(), cloths.end(), clothBytes), cloths.end());
        cloths.push_back(clothBytes);
        ExpectPlaced(path, "man_interface.dat", textures, kInterfaceTextures);
    }
}

TEST_F(ModelGenMarkers, ProjectilesAreInTheBulletPack) {
    // Every projectile model the battle may name, 0..30, each small.
    for (int n = 0; n <= 30; ++n) {
        char path[64];
        std::snprintf(path, sizeof path, "RTS/Models/Bullet/bullet%02d.e3d", n);
        SCOPED_TRACE(path);
        std::unique_ptr<CDynamicObject> bullet = ReadOne(Out(path));
        ASSERT_NE(bullet, nullptr);
        EXPECT_EQ(bullet->GetName(), "Bullet");
        const T_Box box = BoxOf(Positions(*bullet));
        // The nose points along +z.
        EXPECT_GT(box.hi.z - box.lo.z, box.hi.x - box.lo.x);
        EXPECT_GT(box.hi.z - box.lo.z, box.hi.y - box.lo.y);
        EXPECT_LT(box.hi.z - box.lo.z, 1.0f);
        EXPECT_GT(box.hi.z, 0.0f);
        // The mortar shells and the infantry rockets (17..30) are textured from the carried
        // objects' folder, as the battle reads them.
        ExpectPlaced(path, "bullets.dat", TextureNames(*bullet), n >= 17 ? "RTS/Textures/ObjExtInf/" : "RTS/Textures/Bullet/");
    }
}

TEST_F(ModelGenMarkers, SameRecipesGiveTheSameMarkerBytes) {
    ASSERT_EQ(RunModelGen({"--globe", "again", kRecipes.string()}).exitCode, 0);
    std::size_t files = 0;
    for (const char* folder : {"MAN/Models/Interface", "MAN/Textures/Interface", "RTS/Models/Bullet",
                               "RTS/Textures/Bullet"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path("out") / folder)) {
            if (!entry.is_regular_file()) continue;
            ++files;
            const fs::path relative = entry.path().lexically_relative("out");
            EXPECT_EQ(testsupport::ReadFile(entry.path()), testsupport::ReadFile(fs::path("again") / relative))
                << relative;
        }
    }
    // Three arrows, ten digits, eight flags and 31 projectiles; the textures of the arrows, of
    // the digits, of each flag's cloth, of the flags' pole and of the projectiles 0..16 (30: one
    // or two each; those of 17..30 lie with the carried objects). Then the army
    // markers: three shadows, three rings, the unit chip, fourteen insignia and three icons, with
    // a texture each, two for each insignia and icon. Then the map modes' territory card picture,
    // and the minor nations' 38 flags with their cloths; the flat flags of the 47 nation ids.
    EXPECT_EQ(files, 21u + 31u + 3u + 1u + 8u + 1u + 30u + (3u + 3u + 1u + 14u + 3u) + (3u + 3u + 1u + 28u + 6u) + 1u +
                         2u * 38u + 47u);
}

TEST_F(ModelGenMarkers, PathsWithBlanksAreTakenWhole) {
    testsupport::WriteFile("blank.txt",
                           "model Some Folder\\Two Words.e3d\n"
                           "texturefolder Other Folder\\Tex  \n"
                           "texture Paint.tga flat 1,2,3\n"
                           "material paint Paint.tga\n"
                           "node Root\n"
                           "box material=paint size=1,1,1\n");
    const auto result = RunModelGen({"blank", "blank.txt"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::is_regular_file("blank/Some Folder/Two Words.e3d"));
    EXPECT_TRUE(fs::is_regular_file("blank/Other Folder/Tex/Paint.tga"));
}
