#include "Engine/Render/ResourceManager.h"

#include <cstdint>

#include "Engine/Render/Program.h"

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
