#include "Engine/Effects/ParticleBatchHost.h"

#include "Engine/Effects/ParticleDataManager.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"

bool CParticleBatchHost::GetViewPosition(vector3<float>& position) const {
    C_Camera* camera = m_scene ? m_scene->GetCamera() : nullptr;
    if (!camera) return false;
    position = camera->GetPosition();
    return true;
}

bool CParticleBatchHost::GetWireframe() const { return m_scene && m_scene->GetWireframe(); }

void CParticleBatchHost::BeginParticleBatch(int mode, bool wireframe) {
    CParticleDataManager* particles = CParticleDataManager::PeekInstance();
    if (!particles || !particles->IsInitialised()) return;
    // A batch begun inside an open one: what the outer one holds is drawn with its own states
    // first, since beginning again resets the alignment and the blend.
    if (m_open) particles->Flush();
    particles->BeginRender(mode, wireframe);
    m_open = true;
    ++m_batches;
}

void CParticleBatchHost::EndParticleBatch() {
    if (!m_open) return;
    m_open = false;
    CParticleDataManager* particles = CParticleDataManager::PeekInstance();
    if (particles && particles->IsInitialised()) particles->Flush();
}
