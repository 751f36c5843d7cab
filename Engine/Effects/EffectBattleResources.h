// The battle's share of the particle back ends, installed into the resource manager by the shell:
// per battle the quad renderer's device objects, the billboard programs and the particle atlas;
// released as a block with the battle's resources.
#pragma once

#include "Engine/Render/ResourceManager.h"

class CEffectBattleResources final : public IBattleResources {
public:
    // Never fails the battle: without the quad renderer or the programs the battle simply has no
    // billboard particles.
    bool Load(int effectsEnabled, float effectsFactor) override;
    void Release() override;

    // What the last Load managed, for the log and tests.
    bool RendererReady() const { return m_rendererReady; }
    bool AtlasLoaded() const { return m_atlasLoaded; }

private:
    void LoadParticleBackEnds();

    bool m_rendererReady = false;
    bool m_atlasLoaded = false;
};
