#include "Engine/Scene/CampaignSceneManager.h"

#include <algorithm>
#include <string>

#include "Engine/Render/Camera.h"
#include "Engine/Render/EffectQueue.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/BaseObject.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/Skeleton.h"
#include "Engine/Scene/Sprite3D.h"
#include "Services/Log.h"

namespace korvex {

namespace {

constexpr unsigned int kNoEntries = 0x400;
constexpr unsigned int kNoSky = 0x2000;
constexpr unsigned int kSky = 0x4000;
// The light slot every draw of this scene uses.
constexpr int kSceneLightSlot = 1;
// Beyond every depth code the lit materials decode: everything reads the map as unshadowed.
constexpr D3DCOLOR kShadowClearColour = 0x00FFFF00;

// The shadow-map target made current with its own depth surface, colour and depth cleared, and
// the previous target put back.
void ClearShadowMapTarget(C_Video& video) {
    CResourceManager* resources = GetResourceManager();
    TRefPtr<CTexture> target = resources ? resources->GetMainRenderTarget() : TRefPtr<CTexture>();
    IDirect3DSurface9* depth = resources ? resources->GetShadowDepthSurface() : nullptr;
    if (!target || !depth || !target->SetAsRenderTarget(depth)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANSceneManager::Render", "No se pudo limpiar el mapa de sombras");
        return;
    }
    video.Clear(kShadowClearColour);
    video.RestoreRenderTarget();
}
// Every draw of this scene uses the lit material.
constexpr int kSlot = MESH_SLOT_LIT;

// The post-process programs in the order they load, with their loader options.
constexpr struct {
    const char* file;
    std::uint32_t options;
} kPostProcessPrograms[CMANSceneManager::kPostProcessCount] = {
    {"SimpleTexture.pso", 9}, {"SimpleTextureGrow.pso", 9}, {"HBlur.pso", 1}, {"VBlur.pso", 1}, {"Ambient.pso", 9},
};
constexpr const char* kShaderFolder = "KorvexSys\\Shaders\\";

template <typename T>
void SwapRemove(std::vector<T>& list, typename std::vector<T>::iterator it) {
    *it = std::move(list.back());
    list.pop_back();
}

bool DeviceReady() {
    const C_Video* video = C_Video::PeekInstance();
    return video && video->IsCreated();
}

}  // namespace

std::unique_ptr<SceneRenderEntry> MakeCampaignRenderEntry(CDynamicObject* object) {
    if (!object) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANSceneManager::AddObject", "Objeto nulo");
        return nullptr;
    }
    object->ClearTerrainFlag();
    auto entry = std::make_unique<SceneRenderEntry>(object, 0, SceneRenderEntry::Flavour::Campaign);
    if (!entry->Build()) return nullptr;
    return entry;
}

CMANSceneManager::CMANSceneManager(float a, float b, float c, float d, float farCull)
    : ISceneManager(a, b, c, d, farCull), m_parameters{a, c, d, farCull} {
    (void)b;
    SetLightSlots(nullptr);
    m_clearShadowMap = true;
    SetFrameCounter(0);
    RestoreDeviceObjects();
}

CMANSceneManager::~CMANSceneManager() {
    ReleaseDeviceObjects();
    ReleasePostProcessPrograms();
}

bool CMANSceneManager::AddObject(CDynamicObject* object, int mode, int /*extra*/) {
    if (!object) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANSceneManager::AddObject", "Objeto nulo");
        return true;
    }
    if (mode == 0 || mode == 1) {
        m_registered.push_back({object, mode});
        // Entries exist only while the device objects do; the restore builds the others.
        if (m_deviceObjects)
            if (auto entry = MakeCampaignRenderEntry(object)) m_entries.push_back(std::move(entry));
    } else if (mode == 3) {
        object->ClearTerrainFlag();
        m_special.push_back(object);
    }
    GetPickObjects().push_back(object);
    return true;
}

bool CMANSceneManager::RemoveObject(CDynamicObject* object, int mode) {
    if (mode == 0 || mode == 1) {
        auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e->GetObject() == object; });
        if (entry != m_entries.end()) {
            // Drop it from this frame's visible lists too, so nothing draws through it.
            for (auto* list : {&m_visibleA, &m_visibleB}) list->erase(std::remove(list->begin(), list->end(), entry->get()), list->end());
            SwapRemove(m_entries, entry);
        }
        auto reg = std::find_if(m_registered.begin(), m_registered.end(), [&](const Registration& r) { return r.object == object; });
        if (reg != m_registered.end()) m_registered.erase(reg);
    } else if (mode == 3) {
        auto it = std::find(m_special.begin(), m_special.end(), object);
        if (it != m_special.end()) SwapRemove(m_special, it);
    }
    std::vector<CDynamicObject*>& pick = GetPickObjects();
    auto it = std::find(pick.begin(), pick.end(), object);
    if (it != pick.end()) SwapRemove(pick, it);
    return true;
}

CPixelShader* CMANSceneManager::GetPostProcessProgram(int i) const {
    return i >= 0 && i < kPostProcessCount ? m_postProcess[i].Get() : nullptr;
}

void CMANSceneManager::ReleasePostProcessPrograms() {
    for (TRefPtr<CPixelShader>& program : m_postProcess) program = nullptr;
    m_postProcessMaterial = nullptr;
}

bool CMANSceneManager::ReleaseDeviceObjects() {
    // The entries go with the device objects, and the visible lists that point into them too.
    m_visibleA.clear();
    m_visibleB.clear();
    m_entries.clear();
    // Their destructor turns the device lights off before deleting their own.
    delete GetLightSlots();
    SetLightSlots(nullptr);
    ReleasePostProcessPrograms();
    SetBloomProgram(nullptr);
    m_deviceObjects = false;
    return ISceneManager::ReleaseDeviceObjects();
}

bool CMANSceneManager::RestoreDeviceObjects() {
    delete GetLightSlots();
    SetLightSlots(new SceneLightSlots());
    // Without a device there is nothing to load them into; a missing file is logged by the loader
    // and leaves its program null.
    if (DeviceReady()) {
        for (int i = 0; i < kPostProcessCount; ++i) {
            const std::string name = std::string(kShaderFolder) + kPostProcessPrograms[i].file;
            m_postProcess[i] = CPixelShader::Load(name.c_str(), kPostProcessPrograms[i].options, 0);
        }
        // The frame driver's bloom pass over the globe draws with the base's bloom program.
        const std::string bloomName = std::string(kShaderFolder) + "SimpleTextureBloom.pso";
        const TRefPtr<CPixelShader> bloom = CPixelShader::Load(bloomName.c_str(), 0, 0);
        SetBloomProgram(bloom ? TRefPtr<CPixelProgram>(bloom->GetProgram()) : TRefPtr<CPixelProgram>());
    }
    if (CResourceManager* resources = GetResourceManager()) {
        resources->ReleaseBattleResources();
        resources->LoadBattleResources(1, 1.0f);
    }
    m_entries.clear();
    for (const Registration& r : m_registered)
        if (auto entry = MakeCampaignRenderEntry(r.object)) m_entries.push_back(std::move(entry));
    m_deviceObjects = true;
    SetFrameCounter(0);
    m_clearShadowMap = true;
    return ISceneManager::RestoreDeviceObjects();
}

void CMANSceneManager::Cull() {
    m_visibleA.clear();
    m_visibleB.clear();
    C_Camera* camera = GetCamera();
    const float farCull = m_parameters[3];
    for (const auto& entry : m_entries) {
        CDynamicObject* o = entry->GetObject();
        if (!o->IsVisibleFlag()) continue;
        // A figure registered here (a campaign soldier) is drawn by this scene alone: it is posed
        // for the frame before its box is tested, once per frame however often it is asked.
        if (o->GetObjectType() == OBJ_SKELETON && !static_cast<CSkeleton*>(o)->PrepareForRender(camera)) continue;
        T_BBox2 box;
        o->GetBoundingBox(box.max, box.min);
        float distance = 0.0f;
        if (!camera->IsBoxVisible(box, &distance)) continue;
        o->SetCameraDistance(distance);
        if (farCull > 0.0f && !(distance < farCull)) continue;
        if (!(distance < o->GetLODThreshold(5))) continue;
        o->SelectLOD();
        CDynamicObject* lod = o->GetLOD(o->GetCurrentLOD());
        if (!lod) continue;
        vector3<float> mx, mn;
        lod->GetBoundingBox(mx, mn);
        if (o->GetObjectType() == OBJ_MORPH) {
            m_visibleB.push_back(entry.get());
            continue;
        }
        // An object with morph pieces at this level draws its morphs through list B and the rest
        // through list A.
        if (entry->HasMorphPieces(entry->SelectRecord())) m_visibleB.push_back(entry.get());
        m_visibleA.push_back(entry.get());
    }
}

bool CMANSceneManager::RenderSky() {
    // The base's sky draw with pass 2, walking the sky's mesh tree with its lit material (the
    // object tree's own pass draw does not reach mesh pieces).
    CResourceManager* resources = GetResourceManager();
    CDynamicObject* sky = resources ? resources->GetSkybox() : nullptr;
    C_Camera* camera = GetCamera();
    if (!sky || !camera) return false;
    sky->SetPosition(camera->GetPosition());
    sky->InvalidateTransform();
    sky->UpdateTransform();
    C_Video& video = C_Video::GetInstance();
    const float c2[4] = {video.GetFog()[5], 0.0f, 0.0f, 0.0f};
    video.SetPixelShaderConstantF(2, c2, 1);
    RenderObjectTree(*sky, kSlot, false);
    return true;
}

void CMANSceneManager::ActivateSceneLight() {
    SceneLightSlots* slots = GetLightSlots();
    if (!slots) return;
    slots->m_currentSlot = kSceneLightSlot;
    slots->Activate(false);
}

void CMANSceneManager::Render(unsigned int flags) {
    m_lastRenderFlags = flags;
    m_opaqueDraws = m_translucentDraws = 0;
    m_skyDrawn = false;
    C_Video* video = C_Video::PeekInstance();
    if (!video || !video->IsCreated()) return;
    SetRenderOptions(flags);
    C_Camera* camera = GetCamera();
    if (!camera) {
        ZR_LOG(LOG_LEVEL_NORMAL, "ISceneManager::Render", "ISceneManager::Render(): No hay camara inicializada");
        return;
    }
    camera->UpdateAndApply();
    GetEffectQueue()->Clear();
    video->SetWireframe(GetWireframe());
    if (CResourceManager* resources = GetResourceManager()) resources->SetBlankPixelShader(GetWireframe());

    Cull();
    SetRenderOptions(GetRenderOptions() + 0x4000);
    if (SceneLightSlots* slots = GetLightSlots())
        if (const CLuzDir* light = slots->GetCurrentLight()) {
            const vector3<float>& diffuse = light->GetDiffuse();
            m_savedLightColour[0] = diffuse.x, m_savedLightColour[1] = diffuse.y, m_savedLightColour[2] = diffuse.z;
        }
    // The depth window of the shadow programs; only this register is written, the others keep
    // what their owners put there.
    const float c31[4] = {-10.0f, 10000.0f, 0.0f, 0.0f};
    video->SetPixelShaderConstantF(31, c31, 1);

    if (m_clearShadowMap) {
        ClearShadowMapTarget(*video);
        m_clearShadowMap = false;
    }
    // The sky reads the shadow map and the ambient as the objects do: it comes after the clear and
    // with the scene's light slot active, so even the first frame shows it lit.
    ActivateSceneLight();
    if ((flags & kSky) && !(flags & kNoSky)) m_skyDrawn = RenderSky();
    video->ResetRenderStates();


    const bool drawEntries = !(GetRenderOptions() & kNoEntries);
    // Opaque group.
    ActivateSceneLight();
    if (drawEntries)
        for (SceneRenderEntry* e : m_visibleA) {
            e->DrawOpaquePlain(kSlot);
            ++m_opaqueDraws;
        }
    ActivateSceneLight();
    if (drawEntries)
        for (SceneRenderEntry* e : m_visibleB) {
            e->DrawOpaqueMorph(kSlot);
            ++m_opaqueDraws;
        }
    video->ResetRenderStates();
    // Translucent group: alpha-tested pieces (with the plain pieces of see-through objects),
    // translucent morphs, propellers.
    ActivateSceneLight();
    if (drawEntries)
        for (SceneRenderEntry* e : m_visibleA) {
            e->DrawAlphaTested(kSlot);
            ++m_translucentDraws;
        }
    ActivateSceneLight();
    if (drawEntries)
        for (SceneRenderEntry* e : m_visibleB) {
            e->DrawTranslucentMorph(kSlot);
            ++m_translucentDraws;
        }
    ActivateSceneLight();
    if (drawEntries)
        for (SceneRenderEntry* e : m_visibleA) e->DrawPropeller(kSlot);
    RenderSprite3DList();
    video->ResetRenderStates();
    GetEffectQueue()->Clear();
    GetEffectKeeper()->RenderAll();
    GetEffectQueue()->Render();
    IncrementFrameCount();
    video->ResetRenderStates();
    video->DisableScissor();
}

}  // namespace korvex
