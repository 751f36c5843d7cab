// The scene of the campaign globe: the sky, then the objects the campaign registers (globe,
// layers, buildings, armies) as render entries whose pieces are sorted once into piece lists,
// culled into two visible lists and drawn with the lit material slot and light slot 1 in an opaque
// and a translucent group, then the 3D sprites and the effects. No shadow maps: the shadow-map
// target is cleared to the far depth once after the device objects are made.
#pragma once

#include <memory>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Scene/RenderEntry.h"
#include "Engine/Scene/SceneManager.h"

class CDynamicObject;
class CPixelShader;
class CShader;

namespace korvex {

// The entry of an object registered with mode 0 or 1: its terrain flag cleared, its pieces sorted
// the campaign's way (a flat object no longer draws in the opaque pass of the shadow map). Null
// (logged) without an object.
std::unique_ptr<SceneRenderEntry> MakeCampaignRenderEntry(CDynamicObject* object);

class CMANSceneManager : public ISceneManager {
public:
    // The five values of the scene record; the fifth is the far-cull distance (0 or less: none).
    CMANSceneManager(float a, float b, float c, float d, float farCull);
    ~CMANSceneManager() override;

    bool IsCampaignScene() const override { return true; }

    // Mode 0 or 1: drawn as a render entry; 3: a special object; any other: only pickable. Every
    // object becomes pickable. Always true (extra is not used here).
    bool AddObject(CDynamicObject* object, int mode, int extra) override;
    // Takes the object out of the lists of its mode and of the pick list; true also for an object
    // that was not registered.
    bool RemoveObject(CDynamicObject* object, int mode) override;

    // Device objects. The release drops the render entries (the registrations stay), the light
    // slots, the post-process programs and the bloom program; the restore makes new light slots,
    // loads the programs (the bloom one into the base), reloads the battle resources, builds the
    // entries again for every registered object, sets the frame counter to 0 and asks for the
    // shadow-map clear. Both finish with the base's.
    bool ReleaseDeviceObjects() override;
    bool RestoreDeviceObjects() override;
    void RequestShadowMapClear() { m_clearShadowMap = true; }
    bool IsShadowMapClearRequested() const { return m_clearShadowMap; }

    // One frame (see the file comment); bit 0x400 of the flags draws no entry, the sky needs 0x4000
    // without 0x2000.
    void Render(unsigned int flags) override;

    std::size_t GetEntryCount() const { return m_entries.size(); }
    SceneRenderEntry* GetEntry(std::size_t i) const { return m_entries[i].get(); }
    CDynamicObject* GetEntryObject(std::size_t i) const { return m_entries[i]->GetObject(); }
    const std::vector<SceneRenderEntry*>& GetVisibleA() const { return m_visibleA; }
    const std::vector<SceneRenderEntry*>& GetVisibleB() const { return m_visibleB; }
    const std::vector<CDynamicObject*>& GetSpecialObjects() const { return m_special; }
    float GetFarCull() const { return m_parameters[3]; }
    // The current light slot's diffuse colour as the last frame began.
    const float* GetSavedLightColour() const { return m_savedLightColour; }
    // The post-process programs (none is drawn by the campaign frame): 0 "SimpleTexture.pso",
    // 1 "SimpleTextureGrow.pso", 2 "HBlur.pso", 3 "VBlur.pso", 4 "Ambient.pso".
    static constexpr int kPostProcessCount = 5;
    CPixelShader* GetPostProcessProgram(int i) const;
    // Entry draws of the opaque group (plain and morph) and of the translucent group (alpha-tested
    // and translucent morph; propellers not counted) in the last frame.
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
    // Light slot 1 current and active, its lights on, before each draw of the entries.
    void ActivateSceneLight();
    void ReleasePostProcessPrograms();

    std::vector<std::unique_ptr<SceneRenderEntry>> m_entries;
    std::vector<SceneRenderEntry*> m_visibleA, m_visibleB;
    std::vector<CDynamicObject*> m_special;
    // Objects registered for an entry, in registration order, so a device restore can rebuild them.
    std::vector<Registration> m_registered;
    TRefPtr<CPixelShader> m_postProcess[kPostProcessCount];
    // The post-process material: kept for the layout of the battle scene's, never filled.
    TRefPtr<CShader> m_postProcessMaterial;
    float m_savedLightColour[3] = {0, 0, 0};
    float m_parameters[4];
    bool m_clearShadowMap = true;
    bool m_deviceObjects = false;
    int m_opaqueDraws = 0, m_translucentDraws = 0;
    bool m_skyDrawn = false;
};

}  // namespace korvex
