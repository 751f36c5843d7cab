#include "Manager/Scene/GlobeAtmosphere.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelExists.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "Manager/Scene/GlobeCameraConstants.h"
#include "Config/Config.h"

namespace {

constexpr const char* kTextureFolder = "MAN\\Textures\\Globe\\";
constexpr const char* kCloudsModel = "MAN\\Models\\Globe\\Clouds.E3D";
constexpr const char* kAtmosphereModel = "MAN\\Models\\Globe\\atmosphere.E3D";
constexpr const char* kMoonModel = "MAN\\Models\\Globe\\Moon.E3D";
constexpr const char* kCoastGradient = "MAN\\Textures\\Globe\\GradienteCosta2.dds";
constexpr int kLayerMode = 7;
constexpr int kCoastMode = 8;
constexpr int kDirectPass = 2;
constexpr int kTiles = 231;

CDynamicObject* Object(int instance) {
    return instance >= 0 ? CResourceWrapper::GetInstancePtr()->GetObject(instance) : nullptr;
}

void DeleteInstance(int& instance) {
    if (instance >= 0) CResourceWrapper::GetInstancePtr()->DeleteObject(instance);
    instance = -1;
}

// Draws a shown object at once, outside the scene's lists: opaque meshes, then translucent ones.
void DrawDirect(CDynamicObject& object, int pass) {
    if (!object.IsVisibleFlag()) return;
    RenderObjectTree(object, pass, false);
    RenderObjectTree(object, pass, true);
}

vector3<float> Uniform(float k) { return vector3<float>{k, k, k}; }

// The cloud and rim layers blend by their pictures' alpha over the globe and leave the depth
// buffer alone, instead of the alpha test their files carry. Run before every draw: a master read
// again after a battle comes back with the lit materials of its load mode.
void BlendLayer(CDynamicObject& object) {
    constexpr int kAlphaBlend = 5;
    if (auto* meshes = dynamic_cast<CDynamicMeshObject*>(&object)) {
        for (std::size_t i = 0; i < meshes->GetMeshCount(); ++i) {
            C_Mesh* mesh = meshes->GetMesh(i);
            if (!mesh || !mesh->GetShader()) continue;
            T_ShaderDesc desc = mesh->GetShader()->GetDesc();
            if (desc.count < 1) continue;
            desc.stages[0].colorOp = kAlphaBlend;
            desc.noDepthWrite = 1;
            const TRefPtr<CShader> current = mesh->GetShaderSlot(MESH_SLOT_LIT);
            if (current && current->GetDesc().Equals(desc)) continue;
            TRefPtr<CShader> layer = CShader::FindOrCreate(desc);
            mesh->SetShaderSlot(layer, MESH_SLOT_LIT);
            mesh->SetShaderSlot(layer, MESH_SLOT_LIT_PLAIN);
        }
    }
    for (std::uint32_t i = 0; i < object.GetChildCount(); ++i)
        if (auto* child = dynamic_cast<CDynamicObject*>(object.GetChild(i))) BlendLayer(*child);
}

}  // namespace

// ---- Clouds and atmosphere

CMANGlobeClouds::CMANGlobeClouds() {
    CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr();
    m_clouds = wrapper->LoadObject(kCloudsModel, kTextureFolder, kLayerMode);
    m_atmosphere = wrapper->LoadObject(kAtmosphereModel, kTextureFolder, kLayerMode);
    if (CDynamicObject* clouds = Object(m_clouds)) BlendLayer(*clouds);
    if (CDynamicObject* atmosphere = Object(m_atmosphere)) BlendLayer(*atmosphere);
}

CMANGlobeClouds::~CMANGlobeClouds() {
    DeleteInstance(m_clouds);
    DeleteInstance(m_atmosphere);
}

void CMANGlobeClouds::SetPosition(const vector3<float>& position) {
    if (CDynamicObject* clouds = Object(m_clouds)) clouds->SetPosition(position);
    if (CDynamicObject* atmosphere = Object(m_atmosphere)) atmosphere->SetPosition(position);
}

void CMANGlobeClouds::SetScale(const vector3<float>& scale) {
    m_scale = scale;
    if (CDynamicObject* clouds = Object(m_clouds)) clouds->SetScale(scale);
    if (CDynamicObject* atmosphere = Object(m_atmosphere)) atmosphere->SetScale(scale * kAtmosphereScale);
}

void CMANGlobeClouds::Advance(float elapsedSeconds) {
    CDynamicObject* clouds = Object(m_clouds);
    if (!clouds) return;
    _TQUATERNION step;
    step.FromAxisAngle(vector3<float>{0.0f, 1.0f, 0.0f}, elapsedSeconds * kTurnPerSecond);
    clouds->Rotate(step);
}

void CMANGlobeClouds::SetAtmosphereRotation(const _TQUATERNION& rotation) {
    if (CDynamicObject* atmosphere = Object(m_atmosphere)) atmosphere->SetRotation(rotation);
}

void CMANGlobeClouds::RenderAtmosphere() {
    CDynamicObject* atmosphere = Object(m_atmosphere);
    if (!atmosphere) return;
    BlendLayer(*atmosphere);
    DrawDirect(*atmosphere, kDirectPass);
}

float CMANGlobeClouds::OpacityAt(float cameraDistance) {
    const T_GlobeCameraConstants& c = GetGlobeCameraConstants();
    return std::clamp(cameraDistance / (c.maxDistance - c.minDistance), 0.0f, 1.0f);
}

void CMANGlobeClouds::Render(const T_GlobeFrameView& frame) {
    if (C_Video* video = C_Video::PeekInstance()) video->ResetRenderStates();
    CDynamicObject* clouds = Object(m_clouds);
    if (!clouds) return;
    // Faint close to the globe, so that the ground shows through. A frame without a camera has no
    // distance (the camera never comes nearer than its minimum): the opacity stays.
    if (frame.cameraDistance > 0.0f) clouds->SetAlpha(OpacityAt(frame.cameraDistance));
    BlendLayer(*clouds);
    DrawDirect(*clouds, kDirectPass);
}

// ---- Moon

CMANGlobeMoon::CMANGlobeMoon() {
    m_model = CResourceWrapper::GetInstancePtr()->LoadObject(kMoonModel, kTextureFolder, kLayerMode);
}

CMANGlobeMoon::~CMANGlobeMoon() { DeleteInstance(m_model); }

vector3<float> CMANGlobeMoon::FixedPosition() {
    return vector3<float>{0.09245004f, 0.36980015f, 0.92450035f} * 320.0f;
}

void CMANGlobeMoon::SetScale(const vector3<float>& scale) {
    if (CDynamicObject* moon = Object(m_model)) moon->SetScale(scale);
}

void CMANGlobeMoon::SetPosition(const vector3<float>&) {
    // The moon hangs in the sky, not beside the globe.
    if (CDynamicObject* moon = Object(m_model)) moon->SetPosition(FixedPosition());
}

void CMANGlobeMoon::Render() {
    CDynamicObject* moon = Object(m_model);
    if (!moon) return;
    // A picture in the sky: its texture as it is. The lit pass would show only the side the
    // globe's sun reaches, over the black ambient the globe sets for it.
    moon->SetScale(Uniform(kBackdropScale));
    moon->SetPosition(vector3<float>{0.0f, 0.0f, 0.0f});
    DrawDirect(*moon, MESH_SLOT_UNLIT);
    moon->SetScale(Uniform(1.0f));
    moon->SetPosition(FixedPosition());
    DrawDirect(*moon, MESH_SLOT_UNLIT);
}

// ---- Coasts

CMANGlobeCoasts::CMANGlobeCoasts() {
    const C_Config* config = C_Config::GetInstancePtr();
    if (!(config && config->PRUEBAS)) {
        CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr();
        for (int tile = 0; tile < kTiles; ++tile) {
            char path[64];
            std::snprintf(path, sizeof path, "MAN\\Models\\Globe\\Costas_%03d.e3d", tile);
            // Only the tiles with a coastline have a model: the others are no failed load.
            if (!ModelFileExists(path)) continue;
            const int instance = wrapper->LoadObject(path, kTextureFolder, kCoastMode);
            if (instance < 0) continue;
            m_instances.push_back(instance);
            m_tiles.push_back(tile);
        }
    }
    m_gradient = CTexture::GetTexture(kCoastGradient, 0);
}

CMANGlobeCoasts::~CMANGlobeCoasts() {
    m_gradient = nullptr;
    for (int& instance : m_instances) DeleteInstance(instance);
    m_instances.clear();
    m_tiles.clear();
}

void CMANGlobeCoasts::SetScale(const vector3<float>& scale) {
    for (int instance : m_instances)
        if (CDynamicObject* coast = Object(instance)) coast->SetScale(scale);
}

float CMANGlobeCoasts::RampAt(std::uint32_t clockMs) {
    const double ticks = std::floor(static_cast<double>(clockMs) * 6.0);
    const double wrapped = std::fmod(ticks, 65536.0);
    return static_cast<float>(wrapped / 65535.0 * 2.0);
}

float CMANGlobeCoasts::FadeAt(float cameraDistance) {
    const T_GlobeCameraConstants& c = GetGlobeCameraConstants();
    return 1.0f - std::clamp(cameraDistance / (c.maxDistance / 3.0f - c.minDistance) - 0.2f, 0.0f, 1.0f);
}

void CMANGlobeCoasts::SetRing(int ring, float alpha, float scale) {
    // A holds rings 0 and 1, C rings 2 and 3 (scale, offset); B and D their alphas.
    float* place = m_constants[ring < 2 ? 0 : 2];
    float* alphas = m_constants[ring < 2 ? 1 : 3];
    const int at = (ring & 1) * 2;
    place[at] = scale;
    place[at + 1] = m_offsets[ring];
    alphas[at] = alpha;
    alphas[at + 1] = 1.0f;
}

void CMANGlobeCoasts::Update(const T_GlobeFrameView& frame) {
    const float ramp = RampAt(frame.clockMs);
    float previous = ramp;
    for (int ring = 0; ring < 4; ++ring) {
        float x = m_offsets[ring] + previous;
        if (x > 2.0f) x -= 2.0f;
        m_phases[ring] = x;
        previous = x;
    }
    for (int ring = 0; ring < 4; ++ring) {
        const float x = m_phases[ring];
        if (x >= 0.0f && x <= 1.0f) {
            const float alpha = x <= 0.8f ? 1.0f : 1.0f - (x - 0.8f) * 4.5f;
            SetRing(ring, alpha, (2.0f - std::sqrt(x)) / 2.0f);
            m_shown[ring] = true;
        } else if (x > 1.0f && x <= 2.0f) {
            // The hidden half keeps the last alpha and scale (the shader drops a ring parked at
            // the coast). The offsets stay as they are: the phases are chained, so a new offset
            // for one ring would make every later ring jump while it is in view.
            m_shown[ring] = false;
        }
    }
    m_fade = FadeAt(frame.cameraDistance);
    for (std::size_t i = 0; i < m_instances.size(); ++i) {
        if (!frame.IsTileVisible(m_tiles[i])) continue;
        if (CDynamicObject* coast = Object(m_instances[i])) coast->SetAlpha(m_fade);
    }
}

void CMANGlobeCoasts::Render(const T_GlobeFrameView& frame) {
    C_Video* video = C_Video::PeekInstance();
    if (!video || !video->IsCreated()) return;
    video->SetVertexShaderConstantF(kVertexRegister, m_constants[0], 1);
    video->SetPixelShaderConstantF(kPixelRegister, m_constants[0], 4);
    video->SetZEnable(false);
    if (m_gradient) {
        video->SetTextureAddress(kGradientStage, D3DTADDRESS_WRAP);
        m_gradient->Bind(kGradientStage);
    }
    // Below this the globe's following state reset turns the depth test on again.
    if (m_fade <= kDrawThreshold) return;
    for (std::size_t i = 0; i < m_instances.size(); ++i) {
        if (!frame.IsTileVisible(m_tiles[i])) continue;
        if (CDynamicObject* coast = Object(m_instances[i])) DrawDirect(*coast, kDirectPass);
    }
    video->SetZEnable(true);
}
