// A box standing on a ground plane, both read through the resource manager with their slot
// materials and drawn by the game's programs on OpenGL: with the battle's cascaded shadows on, the
// box's caster pass goes into the shadow map and the ground is dark exactly where the light,
// travelling at 45 degrees along +x, puts the box's shadow; with shadows off nothing is dark.
// Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../EngineScene/MeshTestSupport.h"
#include "../EngineScene/ProgramPixelTestSupport.h"
#include "BattlePixelTestSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Scene/Battle/CascadedShadows.h"
#include "Engine/Scene/DynamicMeshObject.h"

using namespace meshtest;

namespace {

namespace fs = std::filesystem;

constexpr UINT kSide = 128;
constexpr float kAmbient = 0.3f, kSun = 0.6f;
// The light travels along +x and down: a point at height h throws its shadow h further along x.
const vector3<float> kLight{1.0f, -1.0f, 0.0f};

using battlepixel::QuadsMesh;

// The ground: y = 0 over -6..6 in x and z.
std::unique_ptr<CDynamicMeshObject> GroundObject() {
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName("Ground");
    object->AddMesh(QuadsMesh({{{{-6, 0, -6}, {-6, 0, 6}, {6, 0, 6}, {6, 0, -6}}}}, {{0, 1, 0}}, "white.tga"));
    object->SetMeshBox({6, 0, 6}, {-6, 0, -6});
    return object;
}

// The box: -1..1 in x and z, 0..2 in y; red, so that none of its pixels has green.
std::unique_ptr<CDynamicMeshObject> BoxObject() {
    const float a = -1, b = 1, h = 2;
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName("Box");
    object->AddMesh(QuadsMesh(
        {
            {{{a, h, a}, {a, h, b}, {b, h, b}, {b, h, a}}},  // top
            {{{a, 0, a}, {a, h, a}, {b, h, a}, {b, 0, a}}},  // front (-z)
            {{{b, 0, b}, {b, h, b}, {a, h, b}, {a, 0, b}}},  // back (+z)
            {{{a, 0, b}, {a, h, b}, {a, h, a}, {a, 0, a}}},  // left (-x)
            {{{b, 0, a}, {b, h, a}, {b, h, b}, {b, 0, b}}},  // right (+x)
        },
        {{0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}}, "red.tga"));
    object->SetMeshBox({b, h, b}, {a, 0, a});
    return object;
}

// The sun the programs read beneath the shadows' own environment.
class SunEnvironment final : public IShaderEnvironment {
public:
    bool GetFirstLight(T_ShaderLight& light) const override {
        light = sun;
        return true;
    }
    bool GetCameraPosition(float position[3]) const override {
        std::copy(camera, camera + 3, position);
        return true;
    }
    const D3DMATRIX* GetShadowViewProjection() const override { return nullptr; }
    const D3DMATRIX* GetShadowTextureMatrix() const override { return nullptr; }
    T_ShaderLight sun;
    float camera[3] = {0, 0, 0};
};

class CascadedShadowsPixelTest : public pixeltest::ProgramPixelTest {
protected:
    CascadedShadowsPixelTest() { windowWidth = windowHeight = int(kSide); }
    void SetUp() override {
        ProgramPixelTest::SetUp();
        fs::create_directories(m_log.Dir() / "Tex");
        fs::create_directories(m_log.Dir() / "Models");
        testsupport::WriteFile(m_log.Dir() / "Tex" / "white.tga", TwoColumnTga(0xFFFFFF, 0xFFFFFF, 24));
        testsupport::WriteFile(m_log.Dir() / "Tex" / "red.tga", TwoColumnTga(0xFF0000, 0xFF0000, 24));
        for (const char* name : {"ground", "box"}) {
            const std::unique_ptr<CDynamicMeshObject> object =
                std::string(name) == "ground" ? GroundObject() : BoxObject();
            CModelWriter writer(kVersion);
            writer.AddObject(*object);
            ASSERT_TRUE(writer.WriteFile(m_log.Dir() / "Models" / (std::string(name) + ".e3d")));
        }
        ClearLoosePathCache();
        SetShaderEnvironment(&m_environment);
    }
    void TearDown() override {
        m_shadows.reset();
        m_objects.clear();
        SetShaderEnvironment(nullptr);
        ProgramPixelTest::TearDown();
    }

    void Install() {
        const float fog[3] = {0.5f, 0.5f, 0.5f};
        CResourceManager* resources = InstallResources(fog, new korvex::ISceneManager());
        float* deviceFog = video->GetFog();
        deviceFog[0] = 1e6f;
        deviceFog[1] = 2e6f;
        float* colour = video->GetShaderColor();
        colour[0] = colour[1] = colour[2] = kAmbient;
        colour[3] = 1.0f;
        vector3<float> along = kLight;
        along.Normalize();
        m_environment.sun.c[0] = along.x, m_environment.sun.c[1] = along.y, m_environment.sun.c[2] = along.z;
        m_environment.sun.a[0] = m_environment.sun.a[1] = m_environment.sun.a[2] = 1.0f;
        m_environment.sun.scalar = kSun;
        for (const char* name : {"Models\\ground.e3d", "Models\\box.e3d"}) {
            IModelReader::ResultList* results = resources->LoadModelFile(name, "Tex\\");
            ASSERT_TRUE(results && results->size() == 1u);
            m_objects.emplace_back((*results)[0]);
            results->clear();
            ASSERT_TRUE(SetupModelShaders(m_objects.back().get(), 0, -1, nullptr));
        }
        m_shadows = std::make_unique<CCascadedShadows>();
        m_shadows->InstallEnvironment();
    }

    // What the battle's frame lists would hold: both objects in slice 1, the box a caster of
    // cascade 1; nothing is farther.
    class Draws final : public shadows::IShadowFrameDraws {
    public:
        explicit Draws(CascadedShadowsPixelTest& test) : m_test(test) {}
        void DrawSlicePass(int pass) override {
            if (pass != 2) return;
            for (auto& object : m_test.m_objects) RenderObjectTree(*object, MESH_SLOT_LIT, false);
        }
        void SelectTerrainSlice(int) override {}
        void DrawCasters(int cascade) override {
            if (cascade == 1) RenderObjectTree(*m_test.m_objects[1], MESH_SLOT_SHADOWMAP, false);
        }

    private:
        CascadedShadowsPixelTest& m_test;
    };

    std::vector<DWORD> Frame(bool shadowed) {
        T_PassSet::ForgetLastApplied();
        EXPECT_TRUE(BeginFrame());
        korvex::ISceneManager* scene = GetSceneManager();
        Draws draws(*this);
        if (shadowed) {
            EXPECT_TRUE(m_shadows->RenderFrame(*scene, kLight, draws));
        } else {
            m_shadows->RenderUnshadowedFrame();
            scene->GetCamera()->UpdateAndApply();
            draws.DrawSlicePass(2);
        }
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, kSide);
        EXPECT_EQ(h, kSide);
        return pixels;
    }

    SunEnvironment m_environment;
    std::unique_ptr<CCascadedShadows> m_shadows;
    std::vector<std::unique_ptr<CDynamicObject>> m_objects;
};

int Green(DWORD c) { return int((c >> 8) & 0xFF); }

TEST_F(CascadedShadowsPixelTest, BoxShadowFallsWhereTheLightPutsItAndNowhereWithShadowsOff) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    Install();
    const vector3<float> eye{0, 12, -8}, target{0, 0, 1}, up{0, 1, 0};
    auto* camera = new C_Camera(&eye, &target, &up, 1.2f, 0.5f, 200.0f);
    GetSceneManager()->PushCamera(camera);
    std::copy(&eye.x, &eye.x + 3, m_environment.camera);

    // Ground points: the shadow covers x -1..3 (the box's foot and its top thrown 2 further),
    // z -1..1; the probes keep clear of its edges and of the box itself.
    const struct {
        vector3<float> at;
        bool shadowed;
    } probes[] = {
        {{1.6f, 0, -0.4f}, true}, {{2.4f, 0, 0.3f}, true},  {{1.9f, 0, 0.6f}, true},
        {{-2.5f, 0, 0}, false},   {{4.2f, 0, 0}, false},     {{2.0f, 0, -2.5f}, false},
        {{2.0f, 0, 2.5f}, false}, {{-3.5f, 0, -3.5f}, false},
    };
    // Lit ground: white x (ambient + sun x cos 45); shadowed: white x ambient.
    const int lit = int(255 * (kAmbient + kSun * 0.70710678f)), dark = int(255 * kAmbient);
    for (bool shadowed : {true, false, true}) {
        SCOPED_TRACE(shadowed ? "shadows on" : "shadows off");
        const std::vector<DWORD> pixels = Frame(shadowed);
        for (const auto& p : probes) {
            int x = 0, y = 0;
            camera->ProjectToPixels(&p.at, &x, &y);
            ASSERT_TRUE(x >= 0 && x < int(kSide) && y >= 0 && y < int(kSide));
            const int g = Green(pixels[std::size_t(y) * kSide + std::size_t(x)]);
            const int want = shadowed && p.shadowed ? dark : lit;
            EXPECT_NEAR(g, want, 6) << "ground " << p.at.x << "," << p.at.z << " at pixel " << x << "," << y;
        }
        EXPECT_EQ(m_shadows->GetCascadesDrawn(), shadowed ? 3 : 0);
        // Count the dark ground pixels of the whole picture: many with shadows, none without.
        int darkPixels = 0;
        for (DWORD c : pixels) darkPixels += std::abs(Green(c) - dark) <= 6;
        if (shadowed) EXPECT_GT(darkPixels, 100);
        else EXPECT_EQ(darkPixels, 0);
    }
    EXPECT_EQ(GetSceneManager()->GetCamera(), camera);
    GetSceneManager()->PopAndDeleteCamera();
}

}  // namespace
