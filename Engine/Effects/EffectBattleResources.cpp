#include "Engine/Effects/EffectBattleResources.h"

#include "Comun/DataFile.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/ParticleDataManager.h"
#include "Engine/Render/Texture.h"
#include "Services/Log.h"

bool CEffectBattleResources::Load(int /*effectsEnabled*/, float /*effectsFactor*/) {
    m_atlasLoaded = false;
    m_rendererReady = LWParticleRenderer::GetInstance()->CreateDeviceObjects();
    if (!m_rendererReady) {
        ZR_LOG(LOG_LEVEL_WARNING, "CEffectBattleResources::Load", "Sin renderer de particulas: no habra billboards");
        return true;
    }
    CParticleDataManager* particles = CParticleDataManager::GetInstance();
    if (!particles->Init()) return true;
    // The atlas picture lives with the other misc textures.
    CDataFile& pack = CTexture::GetDataFile();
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
    return true;
}

void CEffectBattleResources::Release() {
    CParticleDataManager::DestroyInstance();
    LWParticleRenderer::DestroyInstance();
    m_rendererReady = false;
    m_atlasLoaded = false;
}
