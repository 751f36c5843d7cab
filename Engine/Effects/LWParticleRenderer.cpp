#include "Engine/Effects/LWParticleRenderer.h"

namespace {
LWParticleRenderer* g_instance = nullptr;
}

LWParticleRenderer* LWParticleRenderer::GetInstance() {
    if (!g_instance) g_instance = new LWParticleRenderer();
    return g_instance;
}
LWParticleRenderer* LWParticleRenderer::PeekInstance() { return g_instance; }
void LWParticleRenderer::DestroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}
LWParticleRenderer::~LWParticleRenderer() { ReleaseDeviceObjects(); }
bool LWParticleRenderer::CreateDeviceObjects() { return false; }
void LWParticleRenderer::ReleaseDeviceObjects() {}
void LWParticleRenderer::BeginRender() {}
void LWParticleRenderer::SetStates(LWParticleRenderState) {}
int LWParticleRenderer::SetBlendMode(int) { return 0; }
int LWParticleRenderer::DrawBatches(const TParticleFloat4*, int, unsigned) { return 0; }
int LWParticleRenderer::DrawBatchesByTable(const TParticleFloat4*, int) { return 0; }
void LWParticleRenderer::FillQuadVertices(float*) {}
void LWParticleRenderer::FillQuadIndices(std::uint16_t*) {}
bool LWParticleRenderer::FillBuffers() { return false; }
