/*
 * Brings the particle back ends up for a battle and takes them down again. Loading prepares the
 * quad renderer, then the particle atlas, then the data-driven effects; releasing resets the
 * effects first and destroys the particle singletons after them. Two flags record how far the
 * particle part got, and a failure there only shortens that part, since loading goes on to the
 * effects and returns true.
 */
#include "Engine/Effects/EffectBattleResources.h"

#include "Comun/DataFile.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/ParticleDataManager.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Render/Texture.h"
#include "Services/Log.h"

bool CEffectBattleResources::Load(int effectsEnabled, float effectsFactor) {
    LoadParticleBackEnds();
    // The data-driven effects read their definitions now, after the atlas, whose cells their
    // records look up; they load without a device too.
    CVisualFXManager* fx = CVisualFXManager::GetInstancePtr();
    fx->Load(CVisualFXManager::kTablesFolder, CVisualFXManager::kTexturesFolder);
    fx->SetActive(effectsEnabled != 0);
    fx->SetEffectFactor(effectsFactor);
    fx->PrepareAllRecords();
    ZR_LOG(LOG_LEVEL_NORMAL, "CEffectBattleResources::Load", "Efectos de datos: %d definiciones", fx->GetDefinitionCount());
    return true;
}

void CEffectBattleResources::LoadParticleBackEnds() {
    m_atlasLoaded = false;
    m_rendererReady = LWParticleRenderer::GetInstance()->CreateDeviceObjects();
    if (!m_rendererReady) {
        ZR_LOG(LOG_LEVEL_WARNING, "CEffectBattleResources::Load", "Sin renderer de particulas: no habra billboards");
        return;
    }
    CParticleDataManager* particles = CParticleDataManager::GetInstance();
    // Stopping here leaves the renderer flag true and the atlas flag false, with the texture pack
    // untouched.
    if (!particles->Init()) return;
    // The atlas picture lives with the other misc textures.
    CDataFile& pack = CTexture::GetDataFile();
    // The pack is shared with other texture loading, so the slot in use is remembered and selected
    // again afterwards; -1 means it was closed, and it is then left closed.
    const int previousSlot = pack.IsOpen() ? pack.GetSlot() : -1;
    pack.CloseIfOpen();
    pack.SelectPack(CResourceManager::kMiscTexturesPack);
    m_atlasLoaded = particles->LoadAtlas(CParticleDataManager::kAtlasPath);
    pack.CloseIfOpen();
    if (previousSlot >= 0) pack.SelectPack(previousSlot);
    if (m_atlasLoaded) {
        const CParticleAtlas* atlas = particles->GetAtlas(0);
        ZR_LOG(LOG_LEVEL_NORMAL, "CEffectBattleResources::Load", "Atlas de particulas %s: %d texturas%s",
               CParticleDataManager::kAtlasPath, static_cast<int>(atlas->GetNames().size()),
               atlas->GetTexture() ? "" : " (sin imagen)");
    }
}

void CEffectBattleResources::Release() {
    if (CVisualFXManager::IsCreated()) {
        CVisualFXManager::GetInstancePtr()->Reset();
        CVisualFXManager::ReleaseInstance();
    }
    CParticleDataManager::DestroyInstance();
    LWParticleRenderer::DestroyInstance();
    m_rendererReady = false;
    m_atlasLoaded = false;
}
