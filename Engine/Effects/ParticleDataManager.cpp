#include "Engine/Effects/ParticleDataManager.h"

#include "Engine/Render/Texture.h"

namespace {
CParticleDataManager* g_instance = nullptr;
}

float AtlasValueForIndex(int index) { return index >= 1 && index <= 7 ? 0.1f * static_cast<float>(index) : 0.0f; }

bool CParticleAtlas::Parse(const char*, std::size_t, int, TAtlasDescription*, std::string*) { return false; }
bool CParticleAtlas::Load(const char*, int) { return false; }
bool CParticleAtlas::LoadIndexed(const char*, int) { return false; }
void CParticleAtlas::Clear() {}
const TAtlasTextureEntry* CParticleAtlas::Find(const std::string&) const { return nullptr; }

CParticleDataManager* CParticleDataManager::GetInstance() {
    if (!g_instance) g_instance = new CParticleDataManager();
    return g_instance;
}
CParticleDataManager* CParticleDataManager::PeekInstance() { return g_instance; }
void CParticleDataManager::DestroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}
CParticleDataManager::CParticleDataManager() : m_atlasDescs(kInitialMaximum, kMaxAtlases) {}
CParticleDataManager::~CParticleDataManager() { Release(); }
bool CParticleDataManager::Init() { return false; }
bool CParticleDataManager::LoadAtlas(const char*) { return false; }
bool CParticleDataManager::FindTexture(const std::string&, TAtlasTextureEntry* out) const {
    if (out) *out = {};
    return false;
}
void CParticleDataManager::BeginRender(int, bool) {}
void CParticleDataManager::SetAlignment(int) {}
void CParticleDataManager::SetBlendMode(int) {}
void CParticleDataManager::Flush() {}
void CParticleDataManager::DrawParticles(const TParticleFloat4*, int) {}
void CParticleDataManager::Release() {}
TParticleFloat4* CParticleDataManager::AllocParticle() { return nullptr; }
const CParticleAtlas* CParticleDataManager::GetAtlas(int i) const {
    return i >= 0 && i < static_cast<int>(m_atlases.size()) ? m_atlases[i] : nullptr;
}
void CParticleDataManager::SetAdditiveConstant() {}
int CParticleDataManager::DrawPool(int) { return 0; }
