#include "Engine/Render/ResourceManager.h"

#include <cstdint>

#include "Engine/Render/Program.h"
#include "Shell/Services/Log.h"

namespace {

// Automatic constants of the particle vertex program.
constexpr std::uint32_t kParticleConstants = 0x80081;

TRefPtr<CTexture> CreateWaterTarget(int side, const char* name) {
    TextureDesc desc;
    desc.kind = 1;
    desc.width = static_cast<std::uint16_t>(side);
    desc.height = static_cast<std::uint16_t>(side);
    desc.format = D3DFMT_A8R8G8B8;
    desc.pool = D3DPOOL_DEFAULT;
    desc.levels = 1;
    desc.usage = D3DUSAGE_RENDERTARGET;
    return CTexture::CreateTexture(desc, name);
}

}  // namespace

bool CResourceManager::CreateWaterTargets(int side) {
    if (m_WaterTxtr_RT) return true;
    if (side <= 0 || side > 0xFFFF) return true;  // nothing sensible to make
    m_SubWaterTxtr_RT = CreateWaterTarget(side, "m_SubWaterTxtr_RT");
    m_WaterTxtr_RT = CreateWaterTarget(side, "m_WaterTxtr_RT");
    return true;
}

bool CResourceManager::ReleaseWaterTargets() {
    m_SubWaterTxtr_RT = nullptr;
    m_WaterTxtr_RT = nullptr;
    return true;
}

CResourceManager::CResourceManager() = default;
CResourceManager::~CResourceManager() = default;

void CResourceManager::LoadDefaultShaders() {
    m_blankPS = CPixelShader::Load("KorvexSys\\Shaders\\blank.pso", 0, 0);
    m_particleVS = CVertexShader::Load("KorvexSys\\Shaders\\Particle.vso", kParticleConstants, 0, nullptr, 0);
    m_particlePS = CPixelShader::Load("KorvexSys\\Shaders\\Particle.pso", 0, 0);
}

void CResourceManager::SetModelReader(std::unique_ptr<IModelReader> reader) { m_modelReader = std::move(reader); }

IModelReader::ResultList* CResourceManager::NoReader(const char* what) {
    ZR_LOG(LOG_LEVEL_ERROR, "IResourceManager::LoadModel", "Sin lector de modelos: no se lee %s", what ? what : "");
    m_emptyResults.clear();
    return &m_emptyResults;
}

IModelReader::ResultList* CResourceManager::LoadModel(const char* path, const char* textureFolder) {
    return m_modelReader ? m_modelReader->LoadModel(path, textureFolder) : NoReader(path);
}

IModelReader::ResultList* CResourceManager::LoadModelFile(const char* path, const char* textureFolder) {
    return m_modelReader ? m_modelReader->LoadModelFile(path, textureFolder) : NoReader(path);
}

IModelReader::ResultList* CResourceManager::LoadModelFromPack(const char* name, const char* textureFolder) {
    return m_modelReader ? m_modelReader->LoadModelFromPack(name, textureFolder) : NoReader(name);
}

IModelReader::ResultList* CResourceManager::LoadModelInto(const char* name, CDynamicObject* object,
                                                          const char* textureFolder) {
    if (!m_modelReader) {
        NoReader(name);
        return nullptr;
    }
    return m_modelReader->LoadModelInto(name, object, textureFolder);
}

bool CResourceManager::OpenModelPack(int slot) { return m_modelReader && m_modelReader->OpenModelPack(slot); }

void CResourceManager::CloseModelPack() {
    if (m_modelReader) m_modelReader->CloseModelPack();
}
