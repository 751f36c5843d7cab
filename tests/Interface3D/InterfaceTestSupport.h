// The toolkit's test bench: the recording device at 1024 x 768, one scene with a fixed camera at
// the origin looking along +z (so camera space is world space), and an interface quad made in
// memory in place of the model file. Screen points and rays are exact under this camera.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/SceneManager.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Texture.h"
#include "EngineRender/TextureTestSupport.h"
#include "EngineRender/VideoTestSupport.h"
#include "LogCapture.h"
#include "Interface3D/Component.h"
#include "Interface3D/Composed.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/UIClock.h"
#include "Interface3D/UIObjectManager.h"

namespace uitest {

// The fake clock every animation test steps by hand.
inline int g_fakeTime = 0;
inline int FakeTime() { return g_fakeTime; }

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr float kNear = 1.0f;

// The interface quad: origin at the top-left corner, one unit right and one unit down.
inline std::unique_ptr<CDynamicObject> MakeQuadMaster() {
    auto quad = std::make_unique<CDynamicMeshObject>();
    quad->SetName("plano");
    quad->SetMeshBox({1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    return quad;
}

class UITest : public videotest::VideoTest {
protected:
    void SetUp() override {
        windowWidth = kScreenWidth;
        windowHeight = kScreenHeight;
        VideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        ASSERT_TRUE(Create(true, kScreenWidth, kScreenHeight));
        ASSERT_TRUE(PushSceneManager(new korvex::ISceneManager()));
        const vector3<float> eye{0.0f, 0.0f, 0.0f}, target{0.0f, 0.0f, 1.0f}, up{0.0f, 1.0f, 0.0f};
        camera = new C_Camera(&eye, &target, &up, fovX, kNear, 10000.0f);
        camera->SetFovX(fovX);
        GetSceneManager()->PushCamera(camera);
        camera->Update();
        uInterface::CUIObjectManager::SetMasterQuad(MakeQuadMaster());
        g_fakeTime = 0;
        uInterface::SetInterfaceClock(&FakeTime);
    }
    void TearDown() override {
        uInterface::SetInterfaceClock(nullptr);
        uInterface::CUIObjectManager::Release();
        while (!GetSceneManagerStack().empty()) PopSceneManager();
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }

    // A texture file of the window folder (loose, in the test's working directory).
    void PutWindowTexture(const std::string& fileName, std::uint32_t width, std::uint32_t height) {
        const std::filesystem::path dir = log.Dir() / "MAN" / "Textures" / "Interface" / "Screen Interface" / "Window";
        std::filesystem::create_directories(dir);
        testsupport::WriteFile(dir / fileName, texturetest::MakeDds(width, height, 1, false, Platform::ImageFormat::A8R8G8B8));
        ClearLoosePathCache();
    }

    // The pick ray through a pixel and an input record at it.
    static T_Ray RayAt(int px, int py) {
        T_Ray ray;
        uInterface::PickRay(px, py, &ray);
        return ray;
    }
    static InterfaceInputEvent EventAt(int px, int py, int kind = UI_EVENT_LEFT_DOWN) {
        InterfaceInputEvent e;
        e.kind = kind;
        e.mouseX = px;
        e.mouseY = py;
        return e;
    }
    // The pixel of a world point.
    void PixelOf(const vector3<float>& p, int* px, int* py) const { uInterface::WorldToPixels(*camera, p, px, py); }

    testsupport::LogCapture log;  // the working directory while the test runs
    float fovX = 1.2f;
    C_Camera* camera = nullptr;  // owned by the scene
};

// A component drawn with a clone of the interface quad scaled to its size, its top-left corner at
// its 3D position.
class QuadComponent : public uInterface::Component {
public:
    QuadComponent(uInterface::Composed* parent, const char* name, float w, float h, std::int32_t type = uInterface::UI_TYPE_GENERIC)
        : Component(parent) {
        SetName(name);
        m_width = w;
        m_height = h;
        m_type = type;
        SetObject(uInterface::CUIObjectManager::GetInstance().CloneQuad());
        if (m_object) m_object->SetScale({w, h, 1.0f});
    }
    void UpdatePosition3D() override {
        Component::UpdatePosition3D();
        if (m_object) m_object->SetPosition(m_position3D);
    }
};

// A container with a quad of its own (for the background quads that picking treats apart).
class QuadContainer : public uInterface::Composed {
public:
    QuadContainer(uInterface::Composed* parent, const char* name, float w, float h, std::int32_t type = uInterface::UI_TYPE_GENERIC)
        : Composed(parent) {
        SetName(name);
        m_width = w;
        m_height = h;
        m_type = type;
        SetObject(uInterface::CUIObjectManager::GetInstance().CloneQuad());
        if (m_object) m_object->SetScale({w, h, 1.0f});
    }
    void UpdatePosition3D() override {
        Component::UpdatePosition3D();
        if (m_object) m_object->SetPosition(m_position3D);
    }
};

}  // namespace uitest
