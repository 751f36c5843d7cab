#include "Engine/Scene/CampaignSceneManager.h"

#include <algorithm>

#include "Engine/Render/Camera.h"
#include "Engine/Render/EffectQueue.h"
#include "Engine/Render/LookupTextures.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/BaseObject.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/Sprite3D.h"
#include "Shell/Services/Log.h"

namespace korvex {

namespace {

constexpr unsigned int kNoEntries = 0x400;
constexpr unsigned int kNoSky = 0x2000;
constexpr unsigned int kSky = 0x4000;
// The shadow map's farthest depth code (the last of the code row the lit materials decode):
// every lit material reads it as unshadowed.
D3DCOLOR FarShadowCode() {
    static const D3DCOLOR code = lookup::ShadowDepthCodeRow(2048).back();
    return code;
}
// Every draw of this scene uses the lit material.
constexpr int kSlot = MESH_SLOT_LIT;

template <typename T>
void SwapRemove(std::vector<T>& list, typename std::vector<T>::iterator it) {
    *it = std::move(list.back());
    list.pop_back();
}

}  // namespace

std::unique_ptr<CampaignRenderEntry> MakeCampaignRenderEntry(CDynamicObject* object) {
    if (!object) return nullptr;
    object->ClearTerrainFlag();
    auto entry = std::make_unique<CampaignRenderEntry>();
    entry->object = object;
    entry->morph = object->GetObjectType() == OBJ_MORPH;
    return entry;
}

CMANSceneManager::CMANSceneManager(float a, float b, float c, float d, float farCull)
    : ISceneManager(a, b, c, d, farCull), m_parameters{a, c, d, farCull} {
    (void)b;
    RestoreDeviceObjects();
}

CMANSceneManager::~CMANSceneManager() { ReleaseDeviceObjects(); }

bool CMANSceneManager::AddObject(CDynamicObject* object, int mode, int /*extra*/) {
    if (!object) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANSceneManager::AddObject", "Objeto nulo");
        return true;
    }
    if (mode == 0 || mode == 1) {
        m_registered.push_back({object, mode});
        // Entries exist only while the device objects do; the restore builds the others.
        if (m_deviceObjects) m_entries.push_back(MakeCampaignRenderEntry(object));
    } else if (mode == 3) {
        object->ClearTerrainFlag();
        m_special.push_back(object);
    }
    GetPickObjects().push_back(object);
    return true;
}

bool CMANSceneManager::RemoveObject(CDynamicObject* object, int mode) {
    if (mode == 0 || mode == 1) {
        auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e->object == object; });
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

bool CMANSceneManager::ReleaseDeviceObjects() {
    // The entries go with the device objects, and the visible lists that point into them too.
    m_visibleA.clear();
    m_visibleB.clear();
    m_entries.clear();
    m_deviceObjects = false;
    return ISceneManager::ReleaseDeviceObjects();
}

bool CMANSceneManager::RestoreDeviceObjects() {
    m_entries.clear();
    for (const Registration& r : m_registered) m_entries.push_back(MakeCampaignRenderEntry(r.object));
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
        CDynamicObject* o = entry->object;
        if (!o->IsVisibleFlag()) continue;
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
        if (entry->morph)
            m_visibleB.push_back(entry.get());
        else
            m_visibleA.push_back(entry.get());
    }
}

bool CMANSceneManager::RenderSky() {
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
    // The depth window of the shadow programs; only this register is written, the others keep
    // what their owners put there.
    const float c31[4] = {-10.0f, 10000.0f, 0.0f, 0.0f};
    video->SetPixelShaderConstantF(31, c31, 1);

    if ((flags & kSky) && !(flags & kNoSky)) m_skyDrawn = RenderSky();
    video->ResetRenderStates();

    if (m_clearShadowMap) {
        CResourceManager* resources = GetResourceManager();
        TRefPtr<CTexture> target = resources ? resources->GetMainRenderTarget() : TRefPtr<CTexture>();
        // A fill of the map's surface: the depth surface in use is the back buffer's, which does
        // not fit the map as a render target.
        IDirect3DSurface9* surface = nullptr;
        if (target && target->GetD3DTexture() && SUCCEEDED(target->GetD3DTexture()->GetSurfaceLevel(0, &surface)) && surface) {
            if (FAILED(video->GetDevice()->ColorFill(surface, nullptr, FarShadowCode())))
                ZR_LOG(LOG_LEVEL_ERROR, "CMANSceneManager::Render", "No se pudo limpiar el mapa de sombras");
            surface->Release();
        }
        m_clearShadowMap = false;
    }

    const bool drawEntries = !(GetRenderOptions() & kNoEntries);
    if (drawEntries) {
        for (CampaignRenderEntry* e : m_visibleA) {
            RenderObjectTree(*e->object->GetCurrentLODObject(), kSlot, false);
            ++m_opaqueDraws;
        }
        for (CampaignRenderEntry* e : m_visibleB) {
            RenderObjectTree(*e->object->GetCurrentLODObject(), kSlot, false);
            ++m_opaqueDraws;
        }
    }
    video->ResetRenderStates();
    if (drawEntries) {
        for (CampaignRenderEntry* e : m_visibleA) {
            RenderObjectTree(*e->object->GetCurrentLODObject(), kSlot, true);
            ++m_translucentDraws;
        }
    }
    RenderSprite3DList();
    video->ResetRenderStates();
    GetEffectQueue()->Clear();
    GetEffectKeeper()->Render();
    GetEffectQueue()->Render();
    IncrementFrameCount();
    video->ResetRenderStates();
    video->DisableScissor();
}

}  // namespace korvex
