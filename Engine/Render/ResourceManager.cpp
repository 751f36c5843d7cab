/*
 * Creates, caches and releases the engine's common render resources: lookup textures, shadow map,
 * water targets, default textures and shaders, and the glyph font. RestoreDeviceResources and
 * ReleaseDeviceResources are the pair around a device's life, while battle resources follow their
 * own loaded flag. Model, pack and skybox calls go on to an installed reader and fail softly
 * without one. Several getters create on first use, so a null member means "not made yet" and is
 * tried again.
 */
#include "Engine/Render/ResourceManager.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "Comun/AffineParts.h"
#include "Comun/DataFile.h"
#include "Engine/Render/CollisionMesh.h"
#include "Engine/Render/GlyphFont.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Render/VertexDecl.h"
#include "Engine/Render/Video.h"
#include "Services/Log.h"
#include "Services/MemManager.h"

namespace {

// Automatic constants of the particle vertex program.
constexpr std::uint32_t kParticleConstants = 0x80081;

// A single-level render target in the default pool, which Direct3D 9 requires to be released
// before a device reset. side is cut to 16 bits here, so callers check the range first.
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

// Copies the texels in one piece without looking at the row pitch, which holds only for textures
// one row high and as wide as the vector.
void FillRow(CTexture& texture, const std::vector<std::uint32_t>& texels, const char* what) {
    D3DLOCKED_RECT locked{};
    if (!texture.Lock(0, locked) || !locked.pBits) {
        ZR_LOG(LOG_LEVEL_ERROR, "IResourceManager", "No se pudo rellenar la textura %s", what);
        return;
    }
    std::memcpy(locked.pBits, texels.data(), texels.size() * sizeof(std::uint32_t));
    texture.Unlock();
}

// A managed one-row texture filled with the texels; kept even when the fill fails (logged). A named
// one that is still alive is filled again instead of made anew.
TRefPtr<CTexture> CreateRow(const std::vector<std::uint32_t>& texels, std::int32_t format, const char* what,
                            const char* name = nullptr) {
    TextureDesc desc;
    desc.kind = 1;
    desc.width = static_cast<std::uint16_t>(texels.size());
    desc.height = 1;
    desc.format = format;
    desc.pool = D3DPOOL_MANAGED;
    desc.levels = 1;
    desc.usage = 0;
    TRefPtr<CTexture> texture = CTexture::CreateTexture(desc, name);
    // The texture is returned whether or not the fill worked; null means only that it couldn't be
    // created.
    if (texture) FillRow(*texture, texels, what);
    return texture;
}

}  // namespace

// Each exponent's row is made on first request and kept. A failed creation leaves the slot null,
// so the next request tries again.
TRefPtr<CTexture> CResourceManager::GetSpecularPowerTexture(int n) {
    if (n < 0 || n >= lookup::kSpecularPowerCount) return nullptr;
    if (!m_specular[n])
        m_specular[n] = CreateRow(lookup::SpecularPowerRow(n), n == 8 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
                                  "de potencia especular");
    return m_specular[n];
}

TRefPtr<CTexture> CResourceManager::GetFresnelTexture() {
    if (!m_fresnel) m_fresnel = CreateRow(lookup::FresnelRow(), D3DFMT_A8R8G8B8, "de Fresnel");
    return m_fresnel;
}

TRefPtr<CTexture> CResourceManager::GetColorRampTexture(const float rgb[3]) {
    // The texels are computed on every call, because an existing ramp is refilled with the new
    // colour rather than returned as it is.
    const std::vector<std::uint32_t> texels = lookup::ColorRampRow(rgb);
    // Named: after a device reset the ramp the loaded models' materials still hold is the one
    // rewritten, so a new fog colour reaches them.
    if (!m_colorRamp)
        m_colorRamp = CreateRow(texels, D3DFMT_A8R8G8B8, "de rampa de color", "m_ColorRamp");
    else
        FillRow(*m_colorRamp, texels, "de rampa de color");
    return m_colorRamp;
}

void CResourceManager::CreateShadowMapResources(int size) {
    if (size <= 0 || size > 0xFFFF) return;
    // The depth surface must match the map's size. Going from 1024 to 2048 drops it and
    // GetShadowDepthSurface makes a new one; the same size keeps it.
    if (size != m_shadowMapSize && m_shadowDepthSurface) {
        m_shadowDepthSurface->Release();
        m_shadowDepthSurface = nullptr;
    }
    m_shadowMapSize = size;
    // The row's contents depend on the size, so it is rebuilt on every call.
    m_shadowDepthCode = CreateRow(lookup::ShadowDepthCodeRow(size), D3DFMT_X8R8G8B8, "de profundidad de sombra");
    TextureDesc desc;
    desc.kind = 1;
    desc.width = static_cast<std::uint16_t>(size);
    desc.height = static_cast<std::uint16_t>(size);
    desc.format = D3DFMT_A8R8G8B8;
    desc.pool = D3DPOOL_DEFAULT;
    desc.levels = 1;
    desc.usage = D3DUSAGE_RENDERTARGET;
    m_shadowMapRT = CTexture::CreateTexture(desc, "m_ShadowMap_RT");
    // Clip space to texture space, sampling at texel centres.
    const float half = 0.5f + 0.5f / static_cast<float>(size);
    // Maps x from -1..1 to 0..1 and flips y, because texture rows run downward. The last row adds
    // half a texel: at size 1024 half is 0.50048828, so x = -1 lands on 0.00048828, the centre of
    // the first texel.
    const float rows[16] = {0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, half, half, 0, 1};
    std::memcpy(&m_shadowTextureMatrix, rows, sizeof rows);
}

// Made on first use, with the side CreateShadowMapResources stored. Before the device exists it
// returns null without logging. The manager keeps the reference, so callers must not release it.
IDirect3DSurface9* CResourceManager::GetShadowDepthSurface() {
    if (m_shadowDepthSurface) return m_shadowDepthSurface;
    C_Video* video = C_Video::PeekInstance();
    if (!video || !video->IsCreated()) return nullptr;
    const UINT side = static_cast<UINT>(m_shadowMapSize);
    if (!video->CreateDepthStencilSurface(side, side, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                          &m_shadowDepthSurface)) {
        ZR_LOG(LOG_LEVEL_ERROR, "IResourceManager::GetShadowDepthSurface",
               "No se pudo crear la profundidad del mapa de sombras (%u)", side);
        m_shadowDepthSurface = nullptr;
    }
    return m_shadowDepthSurface;
}

// m_shadowMapSize is kept, so a later GetShadowDepthSurface still knows the side.
void CResourceManager::ReleaseLookupTextures() {
    m_shadowDepthCode = nullptr;
    m_shadowMapRT = nullptr;
    if (m_shadowDepthSurface) m_shadowDepthSurface->Release();
    m_shadowDepthSurface = nullptr;
    m_colorRamp = nullptr;
    m_fresnel = nullptr;
    for (TRefPtr<CTexture>& texture : m_specular) texture = nullptr;
}

// Answers true in every case, so callers can't learn from it whether the targets exist.
bool CResourceManager::CreateWaterTargets(int side) {
    if (m_WaterTxtr_RT) return true;
    if (side <= 0 || side > 0xFFFF) return true;  // nothing sensible to make
    // The guard above looks only at m_WaterTxtr_RT, which is made last: if its creation fails, the
    // next call makes both again.
    m_SubWaterTxtr_RT = CreateWaterTarget(side, "m_SubWaterTxtr_RT");
    m_WaterTxtr_RT = CreateWaterTarget(side, "m_WaterTxtr_RT");
    return true;
}

bool CResourceManager::ReleaseWaterTargets() {
    m_SubWaterTxtr_RT = nullptr;
    m_WaterTxtr_RT = nullptr;
    return true;
}

CResourceManager::CResourceManager() { LoadBattleResources(1, 1.0f); }

// Order matters: battle resources are released while their object still exists, and the model
// reader goes last because ReleaseDeviceResources and CloseModelPack still call it.
CResourceManager::~CResourceManager() {
    ReleaseWaterTargets();
    ReleaseBattleResources();
    m_battleResources.reset();
    ZR_LOG(LOG_LEVEL_NORMAL, "IResourceManager", "Liberando IResourceManager");
    ReleaseDeviceResources();
    CloseModelPack();
    m_modelReader.reset();
}

// Installing doesn't load. If the loaded flag is already set, the new object's Load runs only
// after ReleaseBattleResources has cleared it.
void CResourceManager::SetBattleResources(std::unique_ptr<IBattleResources> resources) {
    m_battleResources = std::move(resources);
}

// False means either already loaded or failed. After a failure the flag stays clear, so the call
// can be repeated; with no resources installed it just sets the flag.
bool CResourceManager::LoadBattleResources(int effectsEnabled, float effectsFactor) {
    if (m_battleResourcesLoaded) return false;
    if (m_battleResources && !m_battleResources->Load(effectsEnabled, effectsFactor)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CResourceManager::LoadBattleResources",
               "No se pudieron cargar los recursos de batalla: se intentara de nuevo");
        return false;
    }
    m_battleResourcesLoaded = true;
    return true;
}

bool CResourceManager::ReleaseBattleResources() {
    if (!m_battleResourcesLoaded) return false;
    if (m_battleResources) m_battleResources->Release();
    // Both caches come back, empty, on their next use.
    CShaderProgramManager::DestroyInstance();
    CVertexDeclarationManager::DestroyInstance();
    m_battleResourcesLoaded = false;
    // The next mode starts from a compact heap.
    if (LowFragMemManager* memory = LowFragMemManager::GetInstancePtr()) memory->Compact();
    return true;
}

// Drops the manager's references only; objects held elsewhere live on.
void CResourceManager::ReleaseDeviceResources() {
    ReleaseWaterTargets();
    m_errorTexture = nullptr;
    m_defaultNormal = nullptr;
    m_defaultSpecular = nullptr;
    ReleaseSkybox();
    m_particleVS = nullptr;
    m_particlePS = nullptr;
    // An override would keep drawing with the program after its release.
    SetBlankPixelShader(false);
    // Must come after the override is cleared, since SetBlankPixelShader does nothing once
    // m_blankPS is null.
    m_blankPS = nullptr;
    ReleaseLookupTextures();
    m_glyphFont.reset();
    // Runs last, so what it lists is still held by someone other than the members released above.
    if (C_Log::GetInstancePtr()->GetThreshold() != 0) ReportLiveResources();
}

bool CResourceManager::RestoreDeviceResources() {
    LoadDefaultResources();
    CreateWaterTargets(kWaterTargetSide);
    return true;
}

void CResourceManager::ReportLiveResources() {
    C_CollisionMesh::ReportRemaining(true);
    CShader::ReportRemaining(true);
    CTexture::ReportRemaining(true, false);
    CAffineParts::ReportLiveObjects();
}

// Turning it on leaves a foreign override in place, and turning it off clears only the blank
// shader's own.
void CResourceManager::SetBlankPixelShader(bool on) {
    if (!m_blankPS) return;
    if (on) {
        if (!CPixelShader::GetOverride()) CPixelShader::SetOverride(m_blankPS.Get());
    } else if (CPixelShader::GetOverride() == m_blankPS.Get()) {
        CPixelShader::ClearOverride(m_blankPS.Get());
    }
}

// A shader that failed to load is skipped, and the one set before stays in use.
void CResourceManager::SetParticleShaders() {
    if (m_particleVS) m_particleVS->Set();
    if (m_particlePS) m_particlePS->Set();
}

void CResourceManager::LoadDefaultShaders() {
    m_blankPS = CPixelShader::Load("KorvexSys\\Shaders\\blank.pso", 0, 0);
    // The flags are bits 0, 7 and 19: VSC_WORLD_VIEW_PROJ in registers 0 to 3, VSC_WORLD_VIEW in 4
    // to 7 and VSC_FOG_RANGE in 8.
    m_particleVS = CVertexShader::Load("KorvexSys\\Shaders\\Particle.vso", kParticleConstants, 0, nullptr, 0);
    m_particlePS = CPixelShader::Load("KorvexSys\\Shaders\\Particle.pso", 0, 0);
}

void CResourceManager::SetModelReader(std::unique_ptr<IModelReader> reader) { m_modelReader = std::move(reader); }

// Gives callers an empty list instead of null, so they can walk the result unchecked. The list is
// a member shared by these calls and is cleared each time in case a caller added to it.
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

// Unlike the other loaders it returns null without a reader, so callers must check.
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

bool CResourceManager::LoadSkybox(const char* path, const char* textureFolder) {
    if (!m_modelReader) {
        NoReader(path);
        return false;
    }
    return m_modelReader->LoadSkybox(path, textureFolder);
}

// Does nothing without a reader, which lets ReleaseDeviceResources call it at any time.
void CResourceManager::ReleaseSkybox() {
    if (m_modelReader) m_modelReader->ReleaseSkybox();
}

// Always answers true: a missing font is logged, and shaders or textures that fail leave their
// members null.
bool CResourceManager::LoadDefaultResources() {
    auto font = std::make_unique<C_GlyphFont>();
    // The font is built in a local first and moved into the member only when Create succeeds.
    if (font->Create("Times New Roman", 20, 1)) {
        m_glyphFont = std::move(font);
    } else {
        ZR_LOG(LOG_LEVEL_ERROR, "IResourceManager::LoadDefaultResources", "No se pudo crear la fuente de glifos");
        m_glyphFont.reset();
    }
    // Called only to fill the cache; the returned reference is dropped.
    GetFresnelTexture();
    CreateShadowMapResources(kShadowMapSize);
    LoadDefaultShaders();

    CDataFile& pack = CTexture::GetDataFile();
    // The texture data file is shared, so its slot is noted before other packs are selected; -1
    // means it wasn't open.
    const int previousSlot = pack.IsOpen() ? pack.GetSlot() : -1;
    // Closed before each change of pack, so that the next texture is read from the newly selected
    // one.
    pack.CloseIfOpen();
    pack.SelectPack(kShadersPack);
    m_errorTexture = CTexture::GetTexture("KorvexSys\\error.tga", 0);
    pack.CloseIfOpen();
    pack.SelectPack(kMiscTexturesPack);
    m_defaultNormal = CTexture::GetTexture("RTS\\Textures\\Misc\\Misc\\default_n.dds", 0);
    m_defaultSpecular = CTexture::GetTexture("RTS\\Textures\\Misc\\Misc\\default_s.dds", 0);
    pack.CloseIfOpen();
    // Selects the earlier pack again but doesn't open it here.
    if (previousSlot >= 0) pack.SelectPack(previousSlot);
    return true;
}
