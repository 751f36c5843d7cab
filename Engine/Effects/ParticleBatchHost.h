// What a scene lends its sorted effect queue and its own particle pass: the eye of its camera, its
// wireframe flag, and the billboard batch of the particle atlas (begun with the pass's blend
// preset, flushed at the end).
#pragma once

#include "Engine/Render/EffectQueue.h"

namespace korvex {
class ISceneManager;
}

class CParticleBatchHost final : public IEffectQueueHost {
public:
    explicit CParticleBatchHost(korvex::ISceneManager* scene) : m_scene(scene) {}

    bool GetViewPosition(vector3<float>& position) const override;
    bool GetWireframe() const override;
    // Nothing without the batcher (no battle resources loaded) or without an atlas. Batches nest:
    // beginning one inside another draws the outer one's particles first, and the first end
    // closes both.
    void BeginParticleBatch(int mode, bool wireframe) override;
    void EndParticleBatch() override;
    bool IsOpen() const { return m_open; }

    int GetBatches() const { return m_batches; }

private:
    korvex::ISceneManager* m_scene;
    int m_batches = 0;
    bool m_open = false;
};
