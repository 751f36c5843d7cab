// The scene of the campaign globe: the sky, then the objects the campaign registers (globe,
// layers, buildings, armies), culled into two visible lists and drawn with the lit material slot
// in an opaque and a translucent group, then the 3D sprites and the effects. No shadow maps: the
// shadow-map target is cleared to the far depth once after the device objects are made.
#pragma once

#include <memory>
#include <vector>

#include "Engine/Scene/SceneManager.h"

class CDynamicObject;

namespace korvex {

// What this scene keeps for a registered object until the shared render entries take over: the
// object and whether it draws through the morph list.
struct CampaignRenderEntry {
    CDynamicObject* object = nullptr;
    bool morph = false;
};
// The entry of an object registered with mode 0 or 1 (its terrain flag cleared; a flat object no
// longer draws in the opaque pass of the shadow map).
std::unique_ptr<CampaignRenderEntry> MakeCampaignRenderEntry(CDynamicObject* object);

class CMANSceneManager : public ISceneManager {
public:
    // The five values of the scene record; the fifth is the far-cull distance (0 or less: none).
    CMANSceneManager(float a, float b, float c, float d, float farCull);
    ~CMANSceneManager() override;

    bool IsCampaignScene() const override { return true; }

    // Mode 0 or 1: drawn as a render entry; 3: a special object; any other: only pickable. Every
    // object becomes pickable. Always true (extra is not used here).
    virtual bool AddObject(CDynamicObject* object, int mode, int extra);
    // Takes the object out of the lists of its mode and of the pick list; true also for an object
    // that was not registered.
    virtual bool RemoveObject(CDynamicObject* object, int mode);

    // Device objects: the release drops the render entries (the registrations stay), the restore
    // builds them again for every registered object, sets the frame counter to 0 and asks for the
    // shadow-map clear. Both finish with the base's.
    bool ReleaseDeviceObjects() override;
    bool RestoreDeviceObjects() override;
    void RequestShadowMapClear() { m_clearShadowMap = true; }
    bool IsShadowMapClearRequested() const { return m_clearShadowMap; }

    // One frame (see the file comment); bit 0x400 of the flags draws no entry, the sky needs 0x4000
    // without 0x2000.
    void Render(unsigned int flags) override;

    std::size_t GetEntryCount() const { return m_entries.size(); }
    CDynamicObject* GetEntryObject(std::size_t i) const { return m_entries[i]->object; }
    const std::vector<CampaignRenderEntry*>& GetVisibleA() const { return m_visibleA; }
    const std::vector<CampaignRenderEntry*>& GetVisibleB() const { return m_visibleB; }
    const std::vector<CDynamicObject*>& GetSpecialObjects() const { return m_special; }
    float GetFarCull() const { return m_parameters[3]; }
    // Objects drawn in the opaque and the translucent group of the last frame.
    int GetOpaqueDrawCount() const { return m_opaqueDraws; }
    int GetTranslucentDrawCount() const { return m_translucentDraws; }
    bool WasSkyDrawn() const { return m_skyDrawn; }

private:
    struct Registration {
        CDynamicObject* object;
        int mode;
    };
    void Cull();
    bool RenderSky();

    std::vector<std::unique_ptr<CampaignRenderEntry>> m_entries;
    std::vector<CampaignRenderEntry*> m_visibleA, m_visibleB;
    std::vector<CDynamicObject*> m_special;
    // Objects registered for an entry, in registration order, so a device restore can rebuild them.
    std::vector<Registration> m_registered;
    float m_savedLightColour[3] = {0, 0, 0};
    float m_parameters[4];
    bool m_clearShadowMap = true;
    bool m_deviceObjects = false;
    int m_opaqueDraws = 0, m_translucentDraws = 0;
    bool m_skyDrawn = false;
};

}  // namespace korvex
