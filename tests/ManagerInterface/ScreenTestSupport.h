// The campaign screen's test bench: the recording device at a chosen size, a scene with a fixed
// camera at the origin looking along +z, the resource manager reading models from loose files,
// and fakes of the mouse, the sounds and the advisor. The interface model is made in memory: axes
// on the plane z = 10 carrying square collision quads named as the screen looks them up.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/CollisionMesh.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ModelWriter.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "EngineRender/TextureTestSupport.h"
#include "EngineRender/VideoTestSupport.h"
#include "Interface3D/UICamera.h"
#include "LogCapture.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/MANArmyManager.h"
#include "Manager/Turn.h"

namespace screentest {

constexpr float kPlaneZ = 10.0f;
constexpr float kQuad = 0.4f;
constexpr const char* kModelPath = "MAN\\Models\\Interface\\Screen Interface\\InterfazMNG.E3D";
constexpr const char* kTextures = "MAN\\Textures\\Interface\\Screen Interface\\";

struct FakeInput : IMANInterfaceServices {
    int GetMouseX() const override { return x; }
    int GetMouseY() const override { return y; }
    bool IsLeftHeld() const override { return held; }
    bool IsLeftPressed() const override { return pressed; }
    bool IsLeftReleased() const override { return released; }
    int GetFrameTimeMs() const override { return frameMs; }
    bool IsNetworkGame() const override { return network; }
    int x = 0, y = 0;
    bool held = false, pressed = false, released = false, network = false;
    int frameMs = 0;
};

struct FakeSound : ICampaignSound {
    void Play2DSound(int effect, float) override { played.push_back(effect); }
    std::vector<int> played;
};

struct FakeWindows : IMANCampaignWindows {
    void QueueAdvisorMessage(int textId, int priority) override { hints.push_back({textId, priority}); }
    std::vector<std::pair<int, int>> hints;
};

struct FakeArmyServices : IMANArmyManagerServices {
    bool IsNetworkGame() const override { return network; }
    bool network = false;
};

// A square collision quad of side `size` from its origin, picked from either side.
inline std::unique_ptr<CDynamicCollisionObject> Quad(const char* name, float x, float y, float size = kQuad) {
    auto quad = std::make_unique<CDynamicCollisionObject>();
    quad->SetName(name);
    std::vector<vector3<float>> vertices = {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}};
    std::vector<T_CollisionGroup> groups(1);
    groups[0].kind = 1;
    groups[0].polygons = {{0, {0, 3, 2}}, {0, {0, 2, 1}}};
    quad->SetCollisionMesh(C_CollisionMesh::Create(1, 0, std::move(vertices), {{0.0f, 0.0f, -1.0f}}, std::move(groups)));
    quad->SetMeshBox({size, size, 0.01f}, {0.0f, 0.0f, -0.01f});
    quad->SetPosition({x, y, 0.0f});
    return quad;
}

inline std::unique_ptr<CDynamicObject> Node(const char* name, float x, float y, float z) {
    auto node = std::make_unique<CDynamicObject>();
    node->SetName(name);
    node->SetPosition({x, y, z});
    return node;
}

// Where button n of the centre axis sits (its lower left corner, axis space).
inline float ButtonX(int id) { return -3.0f + 0.5f * static_cast<float>(id); }

// The centre axis with its thirteen buttons in a row; `missing` leaves one out; `overlap` moves
// button 4 half over button 3.
inline std::unique_ptr<CDynamicObject> CentreAxis(int missing = -1, bool overlap = false) {
    auto centre = Node("Eje_Centro", 0.0f, 0.0f, kPlaneZ);
    for (int id = 0; id < 13; ++id) {
        if (id == missing) continue;
        char name[16];
        std::snprintf(name, sizeof(name), "Boton_%03d", id);
        const float x = overlap && id == 4 ? ButtonX(3) + 0.2f : ButtonX(id);
        centre->AddChild(Quad(name, x, 0.0f));
    }
    return centre;
}

struct ModelShape {
    bool left = true, centre = true, right = true;
    int missingButton = -1;
};

// Root "InterfazMNG": the left axis at x = -5 with the globe "Mapamundi", the centre axis, the
// right axis at x = 5 with one drum, and the cover "Tapa".
inline std::unique_ptr<CDynamicObject> ScreenModel(const ModelShape& shape = {}) {
    auto root = Node("InterfazMNG", 0.0f, 0.0f, 0.0f);
    if (shape.left) {
        auto left = Node("Eje_Izquierda", -5.0f, -3.0f, kPlaneZ);
        left->AddChild(Quad("Mapamundi", 0.0f, 0.0f, 1.0f));
        root->AddChild(std::move(left));
    }
    if (shape.centre) root->AddChild(CentreAxis(shape.missingButton));
    if (shape.right) {
        auto right = Node("Eje_Derecha", 5.0f, -3.0f, kPlaneZ);
        right->AddChild(Quad("Rueda_000", 0.0f, 0.0f, 1.0f));
        root->AddChild(std::move(right));
    }
    root->AddChild(Quad("Tapa", -1.0f, 4.0f, 0.5f));
    return root;
}

class ScreenTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        windowWidth = width;
        windowHeight = height;
        VideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        ASSERT_TRUE(Create(true, static_cast<UINT>(width), static_cast<UINT>(height)));
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        InitKorvexSystem(resources, new korvex::ISceneManager(), new CObjectFactory());
        const vector3<float> eye{0.0f, 0.0f, 0.0f}, target{0.0f, 0.0f, 1.0f}, up{0.0f, 1.0f, 0.0f};
        camera = new C_Camera(&eye, &target, &up, 1.2f, 1.0f, 10000.0f);
        camera->SetFovX(1.2f);
        GetSceneManager()->PushCamera(camera);
        camera->Update();
        MANInterfaceServices::Set(&input);
        CampaignServices::SetSound(&sound);
        CampaignServices::SetWindows(&windows);
        CampaignServices::SetArmyManager(&armyServices);
    }
    void TearDown() override {
        CMANArmyManager::ReleaseInstance();
        CMANTurn::ReleaseInstance();
        CampaignServices::SetArmyManager(nullptr);
        CampaignServices::SetWindows(nullptr);
        CampaignServices::SetSound(nullptr);
        MANInterfaceServices::Set(nullptr);
        ReleaseKorvexSystem();
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }

    // The mouse over a world point.
    void AimAt(const vector3<float>& p) { uInterface::WorldToPixels(*camera, p, &input.x, &input.y); }
    // The middle of button n of a centre axis at the origin of the plane.
    void AimAtButton(int id, float dx = 0.0f) { AimAt({ButtonX(id) + kQuad / 2 + dx, kQuad / 2, kPlaneZ}); }
    void AimAway() { AimAt({0.0f, 4.5f, kPlaneZ}); }

    void WriteModel(const ModelShape& shape = {}) {
        CModelWriter writer;
        writer.AddObject(*ScreenModel(shape));
        const auto dir = log.Dir() / "MAN" / "Models" / "Interface" / "Screen Interface";
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(writer.WriteFile(dir / "InterfazMNG.E3D"));
        ClearLoosePathCache();
    }
    void PutTexture(const std::string& file, std::uint32_t w = 64, std::uint32_t h = 32) {
        const auto dir = log.Dir() / "MAN" / "Textures" / "Interface" / "Screen Interface";
        std::filesystem::create_directories(dir);
        testsupport::WriteFile(dir / file, texturetest::MakeDds(w, h, 1, false, Platform::ImageFormat::A8R8G8B8));
        ClearLoosePathCache();
    }

    int width = 1024, height = 768;
    testsupport::LogCapture log;  // the working directory while the test runs
    C_Camera* camera = nullptr;   // owned by the scene
    FakeInput input;
    FakeSound sound;
    FakeWindows windows;
    FakeArmyServices armyServices;
};

}  // namespace screentest
