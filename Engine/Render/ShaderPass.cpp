#include "Engine/Render/ShaderPass.h"

#include <algorithm>
#include <cmath>

#include "Engine/Render/Program.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"

namespace {

// Texture-coordinate sets handed out while a material compiles: the next free set and, per pass,
// the sets in the order the pass's slots use them.
int g_texCoordCounter = 0;
int g_texCoordMap[32];
const T_PassSet* g_lastApplied = nullptr;
int g_samplerLimitOverride = 0;

void ClearTexCoordMap() { std::fill(std::begin(g_texCoordMap), std::end(g_texCoordMap), -1); }

int BlendPresetForKind(int kind) {
    switch (kind) {
    case 1: return 3;  // additive
    case 2: return 5;  // subtract
    case 3: return 4;  // modulate
    case 5: return 1;  // alpha blend
    case 6: return 2;  // alpha test
    default: return 0;
    }
}

// A number no blend preset has: SetBlendMode only remembers it, so the next preset is sent whole.
constexpr int kFadedPreset = -2;

// The pass's preset for an object drawn with an opacity below 1, whose pixels' alpha the material
// multiplies by it: the opaque, alpha-blended and alpha-tested presets blend by that alpha, and
// the alpha test keeps cutting at the same alpha of the texture itself (its reference scaled by
// the opacity). The other presets do not read alpha and stay as they are.
void SetFadedBlendMode(C_Video& video, int preset, float opacity) {
    IDirect3DDevice9* device = video.GetDevice();
    if (opacity >= 1.0f || preset < 0 || preset > 2 || !device) {
        video.SetBlendMode(preset);
        return;
    }
    video.SetBlendMode(kFadedPreset);
    video.SetAlphaBlend(true);
    const int reference = preset == 0 ? 0 : preset == 1 ? 8 : 128;
    const long scaled = reference == 0 ? 0 : std::max(1L, std::lround(static_cast<float>(reference) * opacity));
    video.SetAlphaTest(scaled > 0);
    if (scaled > 0) {
        video.SetAlphaRef(static_cast<BYTE>(scaled));
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    }
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

}  // namespace

// ---- T_PassSampler

void T_PassSampler::Reset() {
    alphaArg1 = 2;
    alphaOp = 2;
    addressMode = 1;
    texCoordIndex = 255;
    transformFlags = 0;
    filled = 0;
    // The slot is empty again: its texture and stage are not kept alive by a stale slot.
    texture = nullptr;
    stageCopies[0].Clear();
}

void T_PassSampler::SetFromStage(const T_ShaderStage& stage, bool firstSlot) {
    colorOp = static_cast<std::int32_t>(firstSlot ? 2u : stage.GetColorOp());
    colorArg1 = static_cast<std::int32_t>(stage.GetColorArg());
    colorArg2 = 1;
    texture = stage.texture;
    if (!texture && stage.colorSource == 1) texture = stage.GetTextureOrError();
    if (texture) {
        switch (stage.addressMode) {
        case 0: addressMode = D3DTADDRESS_WRAP; break;
        case 1: addressMode = D3DTADDRESS_CLAMP; break;
        case 2: addressMode = D3DTADDRESS_BORDER; break;
        default: break;
        }
        switch (stage.projected) {
        case 1: transformFlags = 258; break;
        case 2: transformFlags = 259; break;
        case 3: transformFlags = 260; break;
        default: transformFlags = 0; break;
        }
        const int set = stage.texCoordSet >= 0 ? stage.texCoordSet : g_texCoordCounter;
        g_texCoordCounter = set + 1;
        texCoordIndex = 255;
        for (int i = 0; i < 32; ++i) {
            if (g_texCoordMap[i] == set) {
                texCoordIndex = static_cast<std::uint8_t>(i);
                break;
            }
            if (g_texCoordMap[i] == -1) {
                g_texCoordMap[i] = set;
                texCoordIndex = static_cast<std::uint8_t>(i);
                break;
            }
        }
    }
    alphaOp = static_cast<std::int32_t>(firstSlot ? 2u : stage.GetAlphaOp());
    alphaArg1 = static_cast<std::int32_t>(stage.GetAlphaArg());
    alphaArg2 = 1;
    stageCopies[0] = stage;
    filled = 1;
}

// ---- CShaderPass

CShaderPass::~CShaderPass() { SetVertexDeclaration(nullptr); }

void CShaderPass::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    if (m_declaration == declaration) return;
    if (m_declaration) m_declaration->Release();
    m_declaration = declaration;
}

void CShaderPass::Reset() {
    m_blendPreset = 0;
    for (int k = 0; k < m_slotCount && k < kPassMaxSamplers; ++k) m_samplers[k].Reset();
    m_slotCount = 0;
    m_texturedCount = 0;
    SetVertexDeclaration(nullptr);
    m_vertexShader = nullptr;
    m_pixelShader = nullptr;
}

bool CShaderPass::AddStage(const T_ShaderStage& stage, bool firstPass) {
    const int limit = T_PassSet::GetSamplerLimit();
    if (m_texturedCount >= limit || m_slotCount >= limit) return false;
    if (m_slotCount > 0 && stage.colorOp == 6) return false;  // kind 6 only opens a pass
    if (m_vertexShader) return false;
    if (m_slotCount > 0 && !firstPass) {
        const int firstKind = m_samplers[0].stageCopies[0].colorOp;
        if (firstKind != 0 && firstKind != stage.colorOp) return false;
    }
    if (m_slotCount == 0) m_blendPreset = BlendPresetForKind(stage.colorOp);
    if (stage.colorSource == 1) ++m_texturedCount;
    if (stage.vertexShader) m_vertexShader = stage.vertexShader;
    if (stage.pixelShader) m_pixelShader = stage.pixelShader;
    m_samplers[m_slotCount].SetFromStage(stage, m_slotCount == 0);
    ++m_slotCount;
    return true;
}

void CShaderPass::Apply() const {
    C_Video* video = C_Video::GetInstancePtr();
    // The opacity of the object being drawn (the shader colour vector's alpha): the pixel
    // programs multiply their alpha by it, the fixed-function chain by a last stage.
    const float opacity = std::clamp(video->GetShaderColor()[3], 0.0f, 1.0f);
    if (m_declaration) video->SetVertexDeclaration(m_declaration);
    if (!m_pixelShader) {
        for (int k = 0; k < m_slotCount; ++k) {
            const T_PassSampler& s = m_samplers[k];
            video->SetColorOp(k, static_cast<DWORD>(s.colorOp));
            video->SetColorArg(k, 0, static_cast<DWORD>(s.colorArg1));
            video->SetColorArg(k, 1, static_cast<DWORD>(s.colorArg2));
            video->SetAlphaArg(k, 0, static_cast<DWORD>(s.alphaArg1));
            video->SetAlphaArg(k, 1, static_cast<DWORD>(s.alphaArg2));
            video->SetAlphaOp(k, static_cast<DWORD>(s.alphaOp));
        }
        int end = m_slotCount;
        if (opacity < 1.0f && end < kPassMaxSamplers) {
            if (IDirect3DDevice9* device = video->GetDevice())
                device->SetRenderState(D3DRS_TEXTUREFACTOR,
                                       static_cast<D3DCOLOR>(std::lround(opacity * 255.0f)) << 24 | 0xFFFFFFu);
            video->SetColorOp(end, D3DTOP_SELECTARG1);
            video->SetColorArg(end, 0, D3DTA_CURRENT);
            video->SetColorArg(end, 1, D3DTA_CURRENT);
            video->SetAlphaArg(end, 0, D3DTA_CURRENT);
            video->SetAlphaArg(end, 1, D3DTA_TFACTOR);
            video->SetAlphaOp(end, D3DTOP_MODULATE);
            ++end;
        }
        // A full pass has no stage after it to end the chain.
        if (end < kPassMaxSamplers) video->SetColorOp(end, D3DTOP_DISABLE);
    }
    for (int k = 0; k < m_slotCount; ++k) {
        const T_PassSampler& s = m_samplers[k];
        if (!s.texture) continue;
        s.texture->Bind(static_cast<std::uint32_t>(k));
        // Every mode goes through the cached setter so its record stays true.
        video->SetTextureAddress(k, static_cast<DWORD>(s.addressMode));
    }
    SetFadedBlendMode(*video, m_blendPreset, opacity);
    if (m_vertexShader) m_vertexShader->Set();
    else CVertexShader::Reset();
    if (m_pixelShader) m_pixelShader->Set();
    else CPixelShader::Reset();
}

// ---- T_PassSet

T_PassSet::~T_PassSet() {
    // A new set may later live at this address: it must not pass for the one applied last.
    if (g_lastApplied == this) g_lastApplied = nullptr;
}

const T_PassSet* T_PassSet::GetLastApplied() { return g_lastApplied; }
void T_PassSet::ForgetLastApplied() { g_lastApplied = nullptr; }

void T_PassSet::SetSamplerLimitForTesting(int limit) { g_samplerLimitOverride = limit; }

int T_PassSet::GetSamplerLimit() {
    if (g_samplerLimitOverride > 0) return std::min(g_samplerLimitOverride, kPassMaxSamplers);
    C_Video* video = C_Video::GetInstancePtr();
    const int device = video->IsCreated() ? static_cast<int>(video->GetAdapter().maxSimultaneousTextures) : 0;
    if (device <= 0) return kPassMaxSamplers;
    return std::min(device, kPassMaxSamplers);
}

void T_PassSet::Reset(const T_ShaderDesc& desc) {
    switch (desc.cullMode) {
    case 0: m_culling = 1; m_cullDirection = 0; break;
    case 1: m_culling = 1; m_cullDirection = 1; break;
    case 2: m_culling = 0; break;
    default: break;
    }
    m_depthTest = desc.noDepthTest == 0;
    m_depthWrite = desc.noDepthWrite == 0;
    m_thirdFlag = desc.reserved == 0;
    // Its switches may have changed: the next apply sends them.
    if (g_lastApplied == this) g_lastApplied = nullptr;
    for (CShaderPass& pass : m_passes) pass.Reset();
    m_passCount = 0;
    for (auto& placement : m_placement) placement[0] = placement[1] = -1;
    ClearTexCoordMap();
    g_texCoordCounter = 0;
}

bool T_PassSet::AddStage(const T_ShaderStage& stage, int index) {
    if (!m_passes[m_passCount].AddStage(stage, m_passCount == 0)) {
        if (m_passCount >= kShaderMaxPasses - 1) return false;
        ++m_passCount;
        ClearTexCoordMap();
        m_passes[m_passCount].AddStage(stage, false);
    }
    if (index >= 0 && index < kShaderMaxStages) {
        m_placement[index][0] = m_passCount;
        m_placement[index][1] = m_passes[m_passCount].GetSlotCount() - 1;
    }
    return true;
}

void T_PassSet::End() { m_passCount += 1; }

void T_PassSet::ApplyPass(int pass) {
    if (pass < 0 || pass >= m_passCount) return;
    C_Video* video = C_Video::GetInstancePtr();
    if (g_lastApplied != this) {
        g_lastApplied = this;
        video->SetCulling(m_culling != 0);
        if (m_culling) video->SetCullMode(m_cullDirection);
        video->SetZEnable(m_depthTest != 0);
        video->SetZWrite(m_depthWrite != 0);
    }
    m_passes[pass].Apply();
}
