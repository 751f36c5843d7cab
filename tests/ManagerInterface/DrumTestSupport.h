// The date panel's drums made in memory: a right axis "Eje_Derecha" with the three rows, each
// drum a node with five face meshes carrying one material of their own (or one shared material,
// as equal materials of a loaded model are), the thirty digit pictures as loose files, and a fake
// shell whose frame time, mouse and camera the test sets.
#pragma once

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceServices.h"
#include "TestSupport.h"

namespace drumtest {

class FakeShell : public IMANInterfaceServices {
public:
    int GetMouseX() const override { return mouseX; }
    int GetMouseY() const override { return mouseY; }
    bool IsLeftHeld() const override { return held; }
    bool IsLeftPressed() const override { return pressed; }
    bool IsLeftReleased() const override { return released; }
    int GetFrameTimeMs() const override { return frameMs; }
    float GetCameraLongitude() const override { return longitude; }
    void SetCameraLongitude(float angle) override {
        longitude = angle;
        ++longitudeSets;
    }
    void SetCameraPolarAngle(float angle) override {
        polar = angle;
        ++polarSets;
    }
    void ClearInterfaceCaptured() override { ++capturedClears; }

    int mouseX = 0, mouseY = 0;
    bool held = false, pressed = false, released = false;
    int frameMs = 0;
    float longitude = 0.0f, polar = -1.0f;
    int longitudeSets = 0, polarSets = 0, capturedClears = 0;
};

class RecordingSound : public ICampaignSound {
public:
    void Play2DSound(int effect, float) override { played.push_back(effect); }
    std::vector<int> played;
};

inline TRefPtr<CShader> MakeFaceMaterial() {
    T_ShaderDesc desc;
    T_ShaderStage stage;
    stage.colorSource = 1;
    desc.AddStage(stage);
    return CShader::Create(desc);
}

// A face: one mesh whose default material is the one given (a new one when null).
inline std::unique_ptr<CDynamicMeshObject> MakeFace(int number, TRefPtr<CShader> material = {}) {
    auto face = std::make_unique<CDynamicMeshObject>();
    char name[32];
    std::snprintf(name, sizeof name, "Rueda_Digito_%03d", number);
    face->SetName(name);
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    mesh->SetShader(material ? material : MakeFaceMaterial());
    face->AddMesh(mesh);
    return face;
}

// Drum "Rueda_%03d" with faces 5 drum .. 5 drum + 4.
inline std::unique_ptr<CDynamicObject> MakeDrum(int drum, TRefPtr<CShader> shared = {}) {
    auto node = std::make_unique<CDynamicObject>();
    char name[32];
    std::snprintf(name, sizeof name, "Rueda_%03d", drum);
    node->SetName(name);
    for (int i = 0; i < 5; ++i) node->AddChild(MakeFace(5 * drum + i, shared));
    return node;
}

inline std::unique_ptr<CDynamicObject> MakeRow(const char* name, int firstDrum) {
    auto row = std::make_unique<CDynamicObject>();
    row->SetName(name);
    for (int k = 0; k < 7; ++k) row->AddChild(MakeDrum(firstDrum + k));
    return row;
}

inline std::unique_ptr<CDynamicObject> MakeRightAxis() {
    auto axis = std::make_unique<CDynamicObject>();
    axis->SetName("Eje_Derecha");
    axis->AddChild(MakeRow("Eje_Rueda_000", 0));
    axis->AddChild(MakeRow("Eje_Rueda_001", 7));
    axis->AddChild(MakeRow("Eje_Rueda_002", 14));
    return axis;
}

// The name of the texture stage 0 of a face's material holds, in capitals ("" for none).
inline std::string FaceTextureName(CDynamicObject* face) {
    auto* mesh = dynamic_cast<CDynamicMeshObject*>(face);
    if (!mesh || !mesh->GetMesh(0)) return "";
    TRefPtr<CShader> material = mesh->GetMesh(0)->GetShader();
    if (!material || material->GetDesc().count < 1) return "";
    CTexture* texture = material->GetDesc().stages[0].texture.Get();
    std::string name = texture && texture->GetName() ? texture->GetName() : "";
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;  // the registry keeps names in capitals
}

// The drum's rotation angle about its own X axis, in [0, 2 pi).
inline float DrumAngle(CDynamicObject* drum) {
    const _TQUATERNION q = drum->GetAffineParts().q;
    float angle = 2.0f * std::atan2(q.x, q.w);
    const float twoPi = 6.2831853f;
    angle = std::fmod(angle, twoPi);
    if (angle < 0.0f) angle += twoPi;
    return angle;
}

// How far an angle is from the nearest multiple of 72 degrees.
inline float OffFace(float angle) {
    const float step = 1.2566371f;
    const float r = std::fmod(angle, step);
    return std::fmin(std::fabs(r), std::fabs(step - r));
}

class DrumTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        if (HasFatalFailure()) return;
        const std::filesystem::path dir = log.Dir() / "MAN" / "Textures" / "Interface" / "Screen Interface";
        std::filesystem::create_directories(dir);
        for (const char* colour : {"Negro", "Blanco", "Rojo"})
            for (int d = 0; d < 10; ++d)
                testsupport::WriteFile(dir / ("Rueda_Fecha_Digito_" + std::string(colour) + "_" + std::to_string(d) + ".dds"),
                                       texturetest::MakeDds(4, 4, 1, false, Platform::ImageFormat::A8R8G8B8));
        ClearLoosePathCache();
        MANInterfaceServices::Set(&shell);
        CampaignServices::SetSound(&sound);
    }
    void TearDown() override {
        CampaignServices::SetSound(nullptr);
        MANInterfaceServices::Set(nullptr);
        UITest::TearDown();
    }
    // Frames of ms each.
    template <class Stepper>
    void Run(Stepper&& step, int frames, int ms) {
        shell.frameMs = ms;
        for (int i = 0; i < frames; ++i) step();
    }

    FakeShell shell;
    RecordingSound sound;
};

}  // namespace drumtest
