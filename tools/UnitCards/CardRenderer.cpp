#include "tools/UnitCards/CardRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/Bone.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Skeleton.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "Platform/Win32/Win32.h"
#include "tools/UnitCards/Cards.h"

namespace unitcards {

namespace {

constexpr const char* kClassName = "zrhab-unitcards";
// The battle frame with nothing of its own: no field, sky, weather, shadows, objects or post-process.
constexpr std::uint32_t kCardFlags = battle::kViewerFlags | battle::kNoObjects | battle::kNoShadowMaps | battle::kNoSkyFirst |
                                     battle::kNoGlow | battle::kNoWeather | battle::kNoParticles |
                                     battle::kNoTracers | battle::kNoPathPaint | battle::kNoPostProcess;
// A three-quarter view from the front (+z) and the right, above.
const vector3<float> kViewDirection{0.55f, 0.6f, 1.0f};
// The noon sun over the viewer's left shoulder, and the battle's noon colours.
const vector3<float> kSunDirection{0.35f, -1.0f, -0.55f};
const vector3<float> kSunLight{0.9f, 0.8f, 0.75f};
const vector3<float> kSunAmbient{0.6f, 0.65f, 0.7f};
constexpr float kFovX = 0.55f;
// The light slot the battle draws its objects in.
constexpr int kSceneLightSlot = 1;
// The model fills this share of the view across its wider side.
constexpr float kMargin = 1.22f;
// The plain lit materials: the battle's own (kind 3) read the sun's shadow map, which a card without
// ground never fills.
constexpr int kCardModelKind = 0;

LRESULT QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

vector3<float> Unit(vector3<float> v) {
    const float l = v.Length();
    return l > 0.0f ? v * (1.0f / l) : vector3<float>{0.0f, -1.0f, 0.0f};
}

// Every piece of the tree with the lit material, as the battle's lists draw their pieces; a node
// without meshes of its own still has its children drawn (a vehicle's hull often is one), and the
// see-through light cones are left out.
void DrawTree(CDynamicObject& object, int depth) {
    if (depth > 64) return;
    const int type = object.GetObjectType();
    if (type == OBJ_MESH || type == OBJ_COLLISION) {
        if (object.GetName().find("VLight") == std::string::npos)
            static_cast<CDynamicMeshObject&>(object).RenderMeshes(MESH_SLOT_LIT);
    } else if (type == OBJ_SKELETON) {
        static_cast<CSkeleton&>(object).Render(MESH_SLOT_LIT, false);
    }
    for (std::uint32_t i = 0; i < object.GetChildCount(); ++i)
        if (CDynamicObject* child = object.GetChild(i)) DrawTree(*child, depth + 1);
}

}  // namespace

CCardRenderer::~CCardRenderer() { Close(); }

bool CCardRenderer::Open() {
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    ClearLoosePathCache();
    Platform::RegisterOpenGLBackend();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &QuietProc;
    wc.lpszClassName = kClassName;
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, kClassName, "Unit cards", WS_OVERLAPPEDWINDOW, 0, 0, kRenderSide, kRenderSide,
                                  nullptr, nullptr, nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "zrhab-unitcards: no window\n");
        return false;
    }
    m_window = window;
    if (!C_Video::GetInstance().CreateDevice(window, 0, kRenderSide, kRenderSide, 32, true, true, 0, 0, false)) {
        std::fprintf(stderr, "zrhab-unitcards: no OpenGL device\n");
        return false;
    }
    CTexture::SetDevice(C_Video::GetInstance().GetDevice());
    auto* resources = new CResourceManager();
    resources->SetModelReader(std::make_unique<CSceneModelReader>());
    resources->CreateShadowMapResources(CResourceManager::kShadowMapSize);
    resources->CreateWaterTargets(CResourceManager::kWaterTargetSide);
    const float fog[3] = {0.5f, 0.5f, 0.5f};
    resources->GetColorRampTexture(fog);
    m_scene = new CSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
    InitKorvexSystem(resources, m_scene, nullptr);
    m_open = true;
    // No fog this close.
    float* deviceFog = C_Video::GetInstance().GetFog();
    deviceFog[0] = 1e6f;
    deviceFog[1] = 2e6f;
    const vector3<float> sun = Unit(kSunDirection);
    if (SceneLightSlots* slots = m_scene->GetLightSlots()) {
        for (int slot = 0; slot < SceneLightSlots::kSlotCount; ++slot) {
            slots->SetLightDirection(sun, slot, slot == 1);
            slots->SetLightColour(kSunLight, slot);
            slots->SetAmbient(kSunAmbient, slot);
        }
    }
    CDynamicObject::SetLightDirection(sun, 1.0f);
    m_scene->SetSunPosition(sun.x * -6800.0f, 1200.0f, sun.z * -6800.0f);
    return true;
}

bool CCardRenderer::Render(const std::string& modelPath, const char* textureFolder, std::vector<std::uint32_t>* pixels,
                           std::string* why) {
    if (!m_open) {
        *why = "no device";
        return false;
    }
    IModelReader::ResultList* list = GetResourceManager()->LoadModel(modelPath.c_str(), textureFolder);
    if (!list || list->empty()) {
        *why = "the model cannot be read";
        return false;
    }
    std::unique_ptr<CDynamicObject> model((*list)[0]);
    for (std::size_t i = 1; i < list->size(); ++i) delete (*list)[i];
    list->clear();
    if (!SetupModelShaders(model.get(), kCardModelKind, 0, nullptr)) {
        *why = "the model's programs cannot be set up";
        return false;
    }
    model->SetPosition(vector3<float>{0.0f, 0.0f, 0.0f});
    model->UpdateTransform();
    CSkeleton* skeleton = model->GetObjectType() == OBJ_SKELETON ? static_cast<CSkeleton*>(model.get()) : nullptr;
    vector3<float> hi, lo;
    if (skeleton) {
        // The battle poses its figures every frame; here the rest pose is taken once. A figure's box
        // is a fixed one about its feet: its skin's rest positions frame it.
        if (CBone* root = skeleton->GetRootBone()) root->Update(true);
        skeleton->UpdateBoneMatrices();
        const auto& source = skeleton->GetSkinSource();
        if (!source || source->pool.positions.empty()) {
            *why = "the figure has no skin";
            return false;
        }
        hi = lo = source->pool.positions[0];
        for (const vector3<float>& p : source->pool.positions) {
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        }
    } else {
        model->GetBoundingBox(hi, lo);
    }
    const vector3<float> size = hi - lo;
    const float radius = size.Length() * 0.5f;
    if (!std::isfinite(radius) || !(radius > 0.001f) || radius > 10000.0f) {
        *why = "the model has no usable bounds";
        return false;
    }
    // The camera as near as lets every corner of the box inside the view, a little margin kept.
    const vector3<float> centre = (hi + lo) * 0.5f;
    const vector3<float> back = Unit(kViewDirection);
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    const vector3<float> right = Unit(Cross(up, back));
    const vector3<float> upward = Cross(back, right);
    const float slope = std::tan(kFovX * 0.5f) / kMargin;
    float distance = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const vector3<float> offset{(corner & 1 ? hi.x : lo.x) - centre.x, (corner & 2 ? hi.y : lo.y) - centre.y,
                                    (corner & 4 ? hi.z : lo.z) - centre.z};
        const float depth = Dot(offset, back);
        distance = std::max({distance, std::fabs(Dot(offset, right)) / slope + depth,
                             std::fabs(Dot(offset, upward)) / slope + depth});
    }
    // The box is only roughly the model (a figure's rest pose is not where its bones stand it):
    // the first frame shows where the model came out, the second centres it and fills the card.
    bool drawn = false;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    float seen = distance;
    for (int attempt = 0; attempt < 4; ++attempt) {
        seen = distance * std::pow(1.8f, float(attempt));
        drawn = Draw(*model, centre, back * seen, radius, pixels, why);
        if (!drawn) break;
        x0 = y0 = kRenderSide, x1 = y1 = -1;
        for (int y = 0; y < kRenderSide; ++y)
            for (int x = 0; x < kRenderSide; ++x)
                if (((*pixels)[std::size_t(y) * kRenderSide + std::size_t(x)] | 0xFF000000u) != kKeyColour)
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        // A model cut by the view's edge is seen again from further away.
        if (x1 < 0 || (x0 > 0 && y0 > 0 && x1 < kRenderSide - 1 && y1 < kRenderSide - 1)) break;
    }
    if (drawn && x1 >= 0) {
        const float half = kRenderSide * 0.5f;
        const float view = seen * std::tan(kFovX * 0.5f);  // half the view across, at the target
        const float mx = ((x0 + x1 + 1) * 0.5f - half) / half, my = (half - (y0 + y1 + 1) * 0.5f) / half;
        const float extent = std::max(x1 + 1 - x0, y1 + 1 - y0) / (2.0f * half);
        const vector3<float> target = centre + right * (mx * view * m_rightSign) + upward * (my * view);
        const float nearer = std::max(seen * extent * kMargin, radius * 0.05f);
        drawn = Draw(*model, target, back * nearer, radius, pixels, why);
    }
    model.reset();
    return drawn;
}

bool CCardRenderer::Draw(CDynamicObject& model, const vector3<float>& target,
                         const vector3<float>& toEye, float radius, std::vector<std::uint32_t>* pixels,
                         std::string* why) {
    const vector3<float> eye = target + toEye;
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    const float distance = toEye.Length();
    m_scene->PushCamera(new C_Camera(&eye, &target, &up, kFovX, std::max(0.01f, (distance - radius) * 0.5f),
                                     distance + radius * 2.0f));
    C_Video& video = C_Video::GetInstance();
    bool drawn = BeginFrame();
    if (drawn) {
        video.Clear(kKeyColour);
        // The scene applies the camera and its state; the model is drawn here, in the scene's
        // light, rather than through the scene's entries.
        m_scene->Render(kCardFlags);
        if (SceneLightSlots* slots = m_scene->GetLightSlots()) {
            slots->m_currentSlot = kSceneLightSlot;
            slots->Activate(false);
        }
        DrawTree(model, 0);
        drawn = EndFrameScene();
    }
    if (m_rightSign == 0.0f) {
        // Which way the view's right runs on the screen, once.
        const vector3<float> back = toEye * (1.0f / distance);
        const vector3<float> aside = target + Unit(Cross(up, back)) * (distance * 0.1f);
        int x = 0, y = 0;
        if (m_scene->GetCamera()->ProjectToPixels(&aside, &x, &y)) m_rightSign = x >= kRenderSide / 2 ? 1.0f : -1.0f;
    }
    m_scene->PopAndDeleteCamera();
    if (!drawn) {
        *why = "the frame could not be drawn";
        return false;
    }
    IDirect3DDevice9* device = video.GetDevice();
    UINT w = 0, h = 0;
    device->ReadBackBuffer(nullptr, 0, &w, &h);
    if (w != UINT(kRenderSide) || h != UINT(kRenderSide)) {
        *why = "the frame has another size";
        return false;
    }
    pixels->assign(std::size_t(w) * h, 0u);
    if (FAILED(device->ReadBackBuffer(pixels->data(), UINT(pixels->size() * 4), &w, &h))) {
        *why = "the frame cannot be read back";
        return false;
    }
    return true;
}

void CCardRenderer::Close() {
    if (m_open) {
        SetupModelShaders(nullptr, 0, 0, nullptr);
        ReleaseKorvexSystem();
        m_scene = nullptr;
        CTexture::SetDevice(nullptr);
        C_Video::Release();
        m_open = false;
    }
    if (m_window) {
        DestroyWindow(static_cast<HWND>(m_window));
        m_window = nullptr;
    }
}

}  // namespace unitcards
