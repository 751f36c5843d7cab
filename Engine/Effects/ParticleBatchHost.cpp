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
    particles->BeginRender(mode, wireframe);
    ++m_batches;
}

void CParticleBatchHost::EndParticleBatch() {
    CParticleDataManager* particles = CParticleDataManager::PeekInstance();
    if (particles && particles->IsInitialised()) particles->Flush();
}
