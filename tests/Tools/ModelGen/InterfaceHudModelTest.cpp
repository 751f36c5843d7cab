// zrhab-modelgen --interface: the campaign HUD model read back through the engine's model reader,
// with every object the screen interface, the info panel, the date panel and the minimap look up;
// its buttons, globe and panels answer the HUD's mouse ray from the eye, and the drums' faces sit
// where a drum at rest shows its first one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Comun/MatrixOps.h"
#include "Comun/Primitives.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "TestSupport.h"
#include "Tools/ModelGen/ModelReadBack.h"
#include "Tools/ToolRunner.h"

namespace fs = std::filesystem;

namespace {

const fs::path kHudModel = fs::path("out") / "MAN" / "Models" / "Interface" / "Screen Interface" / "InterfazMNG.E3D";
const fs::path kHudTextures = fs::path("out") / "MAN" / "Textures" / "Interface" / "Screen Interface";

class InterfaceHudModel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testsupport::ScopedTempDir();
        ok_ = tooltest::RunToolProgram(ZRHAB_MODELGEN, {"--interface", "out"}).exitCode == 0;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(ok_);
        root_ = modelreadback::ReadModel(dir_->Path() / kHudModel);
        ASSERT_NE(root_, nullptr);
        root_->UpdateTransform();
    }
    CDynamicObject& Find(const std::string& name) {
        CDynamicObject* o = root_->FindChild(name.c_str());
        EXPECT_NE(o, nullptr) << name;
        static CDynamicObject none;
        return o ? *o : none;
    }
    // The flat camera's pick ray: straight ahead from one unit in front of the eye.
    static T_Ray RayAt(const vector3<float>& p) {
        T_Ray ray;
        ray.Set({0, 0, 1}, {p.x, p.y, 1.0f});
        return ray;
    }

    static testsupport::ScopedTempDir* dir_;
    static bool ok_;
    std::unique_ptr<CDynamicObject> root_;
};
testsupport::ScopedTempDir* InterfaceHudModel::dir_ = nullptr;
bool InterfaceHudModel::ok_ = false;

std::string HudNumbered(const char* format, int n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

}  // namespace

TEST_F(InterfaceHudModel, EveryNamedObjectIsThereUnderItsPanel) {
    CDynamicObject* left = root_->FindChild("Eje_Izquierda");
    CDynamicObject* centre = root_->FindChild("Eje_Centro");
    CDynamicObject* right = root_->FindChild("Eje_Derecha");
    ASSERT_TRUE(left && centre && right);
    EXPECT_NE(root_->FindChild("Tapa"), nullptr);
    EXPECT_NE(left->FindChild("Mapamundi"), nullptr);
    for (int id = 0; id < 13; ++id) EXPECT_NE(centre->FindChild(HudNumbered("Boton_%03d", id).c_str()), nullptr) << id;
    std::set<std::string> faces;
    for (int row = 0; row < 3; ++row) {
        CDynamicObject* axis = right->FindChild(HudNumbered("Eje_Rueda_%03d", row).c_str());
        ASSERT_NE(axis, nullptr) << row;
        for (int k = 0; k < 7; ++k) {
            const int drum = row * 7 + k;
            CDynamicObject* wheel = axis->FindChild(HudNumbered("Rueda_%03d", drum).c_str());
            ASSERT_NE(wheel, nullptr) << drum;
            // Drum k of a row holds the faces first + 5k .. first + 5k + 4, first 0, 35, 70.
            for (int f = 0; f < 5; ++f) {
                const std::string face = HudNumbered("Rueda_Digito_%03d", row * 35 + 5 * k + f);
                CDynamicObject* object = wheel->FindChild(face.c_str());
                ASSERT_NE(object, nullptr) << face;
                EXPECT_EQ(object->GetParent(), wheel) << face;
                faces.insert(face);
            }
        }
    }
    EXPECT_EQ(faces.size(), 105u);
    std::set<std::string> all = modelreadback::NodeNames(*root_);
    int faceNodes = 0;
    for (const std::string& n : all) faceNodes += n.rfind("Rueda_Digito_", 0) == 0;
    EXPECT_EQ(faceNodes, 105);
}

// Every mesh has a material with a texture slot; the pictures the model draws with lie beside it
// (the digits' and the map-mode faces come from the HUD's own textures).
TEST_F(InterfaceHudModel, EveryMeshHasATextureSlot) {
    int meshes = 0;
    modelreadback::Walk(*root_, [&](CDynamicObject& o) {
        auto* mesh = dynamic_cast<CDynamicMeshObject*>(&o);
        if (!mesh) return;
        for (std::size_t i = 0; i < mesh->GetMeshCount(); ++i) {
            ++meshes;
            const auto& entries = mesh->GetMesh(i)->GetMaterialDesc().entries;
            ASSERT_FALSE(entries.empty()) << o.GetName();
            const std::string name = entries[0].name;
            EXPECT_FALSE(name.empty()) << o.GetName();
            if (name.rfind("HUD_", 0) == 0) {
                EXPECT_TRUE(fs::exists(dir_->Path() / kHudTextures / name)) << name;
            }
        }
    });
    EXPECT_GT(meshes, 105 + 13);
}

// The buttons stand apart inside the desk's panel, in the lower part of a 4:3 view, and the mouse
// ray from the eye through a button's middle hits it; the desk's y (the buttons' travel) points at
// the eye.
TEST_F(InterfaceHudModel, ButtonsAreDistinctInsideThePanelAndAnswerTheRay) {
    CDynamicObject& centre = Find("Eje_Centro");
    const vector3<float> travel = matrix_ops::TransformNormal({0, 1, 0}, centre.GetWorldMatrix());
    EXPECT_LT(travel.z, -0.5f);
    vector3<float> deskMax, deskMin;
    Find("Fondo_Centro").GetBoundingBox(deskMax, deskMin);
    std::vector<vector3<float>> at;
    for (int id = 0; id < 13; ++id) {
        SCOPED_TRACE(id);
        CDynamicObject& button = Find(HudNumbered("Boton_%03d", id));
        const vector3<float> p = button.GetPosition();
        EXPECT_GT(p.x, deskMin.x);
        EXPECT_LT(p.x, deskMax.x);
        EXPECT_GT(p.y, deskMin.y);
        EXPECT_LT(p.y, deskMax.y);
        EXPECT_GT(p.x, -0.5f);
        EXPECT_LT(p.x, 0.5f);
        EXPECT_LT(p.y, -0.15f);
        for (const auto& q : at) EXPECT_GT(std::hypot(p.x - q.x, p.y - q.y), 0.02f);
        at.push_back(p);
        vector3<float> hit;
        EXPECT_TRUE(button.IntersectRay(RayAt(p), 100000.0f, &hit, nullptr, nullptr, 0xFF));
        EXPECT_TRUE(centre.IntersectRay(RayAt(p), 100000.0f, &hit, nullptr, nullptr, 0xFF));
    }
}

// The globe answers the ray where it lies and not beside it, on its near side: its triangles face
// outwards.
TEST_F(InterfaceHudModel, TheGlobeAnswersTheRay) {
    CDynamicObject& globe = Find("Mapamundi");
    const vector3<float> c = globe.GetPosition();
    vector3<float> hit;
    ASSERT_TRUE(globe.IntersectRay(RayAt({c.x + 0.013f, c.y + 0.007f, c.z}), 100000.0f, &hit, nullptr, nullptr, 0xFF));
    EXPECT_NEAR(hit.x, c.x + 0.013f, 1e-3f);
    EXPECT_LT(hit.z, c.z - 0.07f);
    EXPECT_FALSE(globe.IntersectRay(RayAt({c.x + 0.2f, c.y, c.z}), 100000.0f, &hit, nullptr, nullptr, 0xFF));
    EXPECT_TRUE(Find("Eje_Izquierda").IntersectRay(RayAt(c), 100000.0f, &hit, nullptr, nullptr, 0xFF));
}

// At rest each drum shows its first face to the eye: the face's mesh turns towards -z; the others
// are a whole number of fifths further round.
TEST_F(InterfaceHudModel, ARestingDrumShowsItsFirstFace) {
    for (int drum = 0; drum < 21; ++drum) {
        const int first = (drum / 7) * 35 + 5 * (drum % 7);
        for (int f = 0; f < 5; ++f) {
            auto* face = dynamic_cast<CDynamicMeshObject*>(&Find(HudNumbered("Rueda_Digito_%03d", first + f)));
            ASSERT_NE(face, nullptr);
            vector3<float> hi = face->GetMeshBoxMax(), lo = face->GetMeshBoxMin();
            // The face's middle lies at angle -72f degrees about the drum's x axis.
            const float y = 0.5f * (hi.y + lo.y), z = 0.5f * (hi.z + lo.z);
            const float angle = std::atan2(-y, -z);
            const float expected = -static_cast<float>(f) * 2.0f * 3.14159265f / 5.0f;
            EXPECT_NEAR(std::remainder(angle - expected, 2.0f * 3.14159265f), 0.0f, 1e-3f) << drum << " " << f;
        }
    }
}
