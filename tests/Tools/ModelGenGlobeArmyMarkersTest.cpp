// The models the globe army markers load, made by zrhab-modelgen from the shipped recipes: every
// file the markers name exists, reads back as one object with the shape the marker code places
// (shadows flat on the surface, rings around the origin, chips, insignia and icons upright and
// facing out along z), and lies in the interface model pack with its textures loose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "GameFileSupport.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

// Runs the model tool over the shipped recipes into the folder out, then checks the marker models
// one by one. ReadOne parses the written bytes, ExtentOf reduces the object to a bounding box and
// collects the texture names, and the shape given by Cases() decides which limits the box must
// meet. The same bytes are then compared with the copy in the game's interface pack, and the
// collected textures with their loose copies. The tool has to succeed in SetUp first, since the
// test reads only what that run wrote.
const fs::path kRecipes = fs::path(ZRHAB_SOURCE_DIR) / "data" / "Recipes" / "Models";
const std::string kModels = "MAN/Models/Interface/Game Interface/";
const std::string kTextures = "MAN/Textures/Interface/Game Interface/";

// Bounding box of an object's vertices. While empty is true the corners are only zeros and say
// nothing about the model.
struct T_Extent {
    vector3<float> lo{0, 0, 0}, hi{0, 0, 0};
    bool empty = true;
    vector3<float> Size() const { return hi - lo; }
};

// Gives null unless the file holds exactly one root object, so a model with a stray second root
// fails in the caller just as an empty one does.
std::unique_ptr<CDynamicObject> ReadOne(const std::string& bytes) {
    CMemoryModelStream stream(bytes.data(), bytes.size(), "model.e3d");
    CModelFileReader::ObjectList objects = CModelFileReader::Read(stream, "Textures\\");
    if (objects.size() != 1) return nullptr;
    return std::move(objects[0]);
}

// Covers the object's own meshes only: children are not visited and the node's transform is not
// applied, so the box is in the object's local space. An object without meshes gives an empty
// extent. Texture names are appended, so one used by two meshes appears twice.
T_Extent ExtentOf(const CDynamicObject& object, std::vector<std::string>* textures) {
    T_Extent e;
    const auto* meshes = dynamic_cast<const CDynamicMeshObject*>(&object);
    if (!meshes) return e;
    for (std::size_t m = 0; m < meshes->GetMeshCount(); ++m) {
        const C_Mesh& mesh = *meshes->GetMesh(m);
        for (const T_MeshTextureRef& t : mesh.GetMaterialDesc().entries) textures->push_back(t.name);
        const std::uint32_t stride = mesh.GetVertexFlags().GetStride();
        for (std::uint32_t v = 0; v < mesh.GetVertexCount(); ++v) {
            vector3<float> p;
            // The position is the first three floats of a vertex, 12 bytes; the stride steps over
            // whatever else the layout carries.
            std::memcpy(&p, mesh.GetVertexData().data() + v * stride, 12);
            // The first vertex sets both corners. Starting from the zeros instead would pull the
            // origin into the box: a lone vertex at (2, 3, 4) would give a size of 2, 3, 4 rather
            // than 0.
            if (e.empty) e.lo = e.hi = p;
            e.lo = {std::min(e.lo.x, p.x), std::min(e.lo.y, p.y), std::min(e.lo.z, p.z)};
            e.hi = {std::max(e.hi.x, p.x), std::max(e.hi.y, p.y), std::max(e.hi.z, p.z)};
            e.empty = false;
        }
    }
    return e;
}

// Selects the set of box limits applied in the switch of the test.
enum class Shape { Flat, Ring, Upright };

struct Case {
    std::string file;
    Shape shape;
};

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        {"ShadowInfantry.E3D", Shape::Flat},      {"ShadowPlanes.E3D", Shape::Flat},
        {"ShadowVehicles.E3D", Shape::Flat},      {"Seleccion.E3D", Shape::Ring},
        {"Seleccion_Amarillo.E3D", Shape::Ring},  {"Seleccion_Azul.E3D", Shape::Ring},
        {"UnitsNumber.E3D", Shape::Upright},      {"icon_RepareUnit.E3D", Shape::Upright},
        {"icon_UpgradeUnit.E3D", Shape::Upright}, {"icon_HeroArmy.E3D", Shape::Upright},
    };
    char name[32];
    // Seven values of n with two variants, 14 files: n = 3 with which = 2 gives rango032.e3d.
    for (int n = 0; n <= 6; ++n)
        for (int which = 1; which <= 2; ++which) {
            std::snprintf(name, sizeof name, "rango%02d%d.e3d", n, which);
            cases.push_back({name, Shape::Upright});
        }
    return cases;
}

class ModelGenGlobeArmyMarkers : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no stale or absent output is
        // examined.
        ASSERT_EQ(tooltest::RunToolProgram(ZRHAB_MODELGEN, {"out", kRecipes.string()}).exitCode, 0);
    }
    std::string Out(const std::string& path) { return testsupport::ReadFile(fs::path("out") / path); }
    testsupport::ScopedTempDir dir;
};

}  // namespace

TEST_F(ModelGenGlobeArmyMarkers, EveryMarkerModelReadsBackWithItsShape) {
    for (const Case& c : Cases()) {
        const std::string path = kModels + c.file;
        SCOPED_TRACE(path);
        const std::string bytes = Out(path);
        // Stops here on an empty read, as two empty strings would pass the pack comparison further
        // down.
        ASSERT_FALSE(bytes.empty());
        std::unique_ptr<CDynamicObject> model = ReadOne(bytes);
        ASSERT_NE(model, nullptr);
        std::vector<std::string> textures;
        const T_Extent e = ExtentOf(*model, &textures);
        // Without vertices the box is all zeros and would meet the surface check below.
        ASSERT_FALSE(e.empty);
        const vector3<float> size = e.Size();
        EXPECT_GE(e.lo.y, -1e-4f) << "stands on the surface";
        switch (c.shape) {
        case Shape::Flat:
            // Height under a tenth of the shorter side: a 2 by 3 footprint must stay below 0.2.
            EXPECT_LT(size.y, 0.1f * std::min(size.x, size.z));
            break;
        case Shape::Ring:
            // The sum of the two corners is twice the centre, so this lets the ring sit at most
            // 0.0005 off the origin.
            EXPECT_NEAR(e.lo.x + e.hi.x, 0.0f, 1e-3f);
            EXPECT_NEAR(e.lo.z + e.hi.z, 0.0f, 1e-3f);
            EXPECT_LT(size.y, 0.2f * size.x);
            break;
        case Shape::Upright:
            EXPECT_LT(size.z, 0.5f * std::min(size.x, size.y));
            // The tolerance grows with the model: at a width of 2 the sum may reach 0.1, a centre
            // 0.05 off.
            EXPECT_NEAR(e.lo.x + e.hi.x, 0.0f, 0.05f * size.x) << "centred across";
            break;
        }
        // Packed where the campaign reads its interface models; textures loose beside them.
        EXPECT_EQ(tooltest::GameFile(path.c_str(), "man_interface.dat"), bytes);
        // With no names the loop below would check nothing and pass.
        ASSERT_FALSE(textures.empty());
        for (const std::string& texture : textures) {
            const std::string texturePath = kTextures + texture;
            ASSERT_FALSE(Out(texturePath).empty()) << texturePath;
            EXPECT_EQ(tooltest::GameFile(texturePath.c_str(), nullptr), Out(texturePath)) << texturePath;
        }
    }
}
