/*
 * Fills, compares and hashes material descriptions and translates their stage words to Direct3D 9
 * settings. FromMaterial or AddStage fills a T_ShaderDesc, whose Equals and Hash work through
 * those of its stages. The operation and argument getters compute device constants on request and
 * store nothing. The field lists in operator=, Clear, Equals and Hash are written out by hand, so
 * a new field must be added to each one that should see it.
 */
#include "Engine/Render/ShaderStage.h"

#include "Engine/Render/Program.h"
#include "Engine/Render/Texture.h"

namespace {
// Device values (D3DTOP_*, D3DTA_*).
constexpr std::uint32_t kTopDisable = 1, kTopSelectArg1 = 2, kTopSelectArg2 = 3, kTopModulate = 4, kTopAdd = 7,
                        kTopSubtract = 10, kTopBlendDiffuseAlpha = 12, kTopBlendTextureAlpha = 13,
                        kTopBlendCurrentAlpha = 16, kTopDotProduct3 = 24;
constexpr std::uint32_t kTaDiffuse = 0, kTaTexture = 2;
const char* const kErrorTexture = "KorvexSys\\error.tga";

// Folds a word into a running hash (the splitmix finaliser over the pair).
std::size_t Mix(std::size_t seed, std::uint64_t value) {
    // The seed is multiplied before the value is added, so the same words folded in another order
    // give another hash.
    std::uint64_t x = static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull + value;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(x ^ (x >> 31));
}
// The unsigned step stops sign extension: -1 becomes 0x00000000FFFFFFFF and leaves the upper half
// free for the word packed beside it.
std::uint64_t Word(std::int32_t v) { return static_cast<std::uint32_t>(v); }
std::uint64_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
}  // namespace

T_ShaderStage::T_ShaderStage() { Clear(); }

T_ShaderStage::~T_ShaderStage() {
    pixelShader = nullptr;
    vertexShader = nullptr;
    texture = nullptr;
}

T_ShaderStage::T_ShaderStage(const T_ShaderStage& other) { *this = other; }

T_ShaderStage& T_ShaderStage::operator=(const T_ShaderStage& other) {
    if (this == &other) return *this;
    colorSource = other.colorSource;
    colorOp = other.colorOp;
    alphaSource = other.alphaSource;
    alphaOp = other.alphaOp;
    addressMode = other.addressMode;
    projected = other.projected;
    texCoordSet = other.texCoordSet;
    // Assigned directly, not through SetTexture, so even a locked stage takes the other's texture,
    // and then its lock byte.
    texture = other.texture;
    vertexShader = other.vertexShader;
    pixelShader = other.pixelShader;
    textureLock = other.textureLock;
    return *this;
}

void T_ShaderStage::Clear() {
    colorSource = colorOp = alphaSource = alphaOp = addressMode = projected = 0;
    texCoordSet = -1;
    texture = nullptr;
    vertexShader = nullptr;
    pixelShader = nullptr;
    textureLock = 0;
}

bool T_ShaderStage::Equals(const T_ShaderStage& other) const {
    return colorSource == other.colorSource && colorOp == other.colorOp && alphaSource == other.alphaSource &&
           addressMode == other.addressMode && projected == other.projected && texCoordSet == other.texCoordSet &&
           texture.Get() == other.texture.Get() && vertexShader.Get() == other.vertexShader.Get() &&
           pixelShader.Get() == other.pixelShader.Get();
}

std::size_t T_ShaderStage::Hash() const {
    std::size_t h = Mix(0, Word(colorSource) | Word(colorOp) << 32);
    h = Mix(h, Word(alphaSource) | Word(addressMode) << 32);
    h = Mix(h, Word(projected) | Word(texCoordSet) << 32);
    // Objects enter by address, so a hash is meaningful only within one run and must not be
    // stored.
    h = Mix(h, Address(texture.Get()));
    h = Mix(h, Address(vertexShader.Get()));
    return Mix(h, Address(pixelShader.Get()));
}

void T_ShaderStage::SetTexture(CTexture* newTexture) {
    if (textureLock == 0) texture = newTexture;
}

TRefPtr<CTexture> T_ShaderStage::GetTextureOrError() const {
    if (colorSource != 1) return nullptr;
    if (texture) return texture;
    // The error texture is not kept in the stage, so its own texture stays null and Equals and
    // Hash give the same answers as before.
    return CTexture::GetTexture(kErrorTexture, TEXLOAD_MIPMAPS);
}

std::uint32_t T_ShaderStage::GetColorOp() const {
    switch (colorOp) {
    case 0: return kTopSelectArg1;
    case 1: return kTopAdd;
    case 2: return kTopSubtract;
    case 3: return kTopModulate;
    case 4: return kTopDotProduct3;
    case 5:
        // The blend factor follows the colour source: 0 uses diffuse alpha, 1 texture alpha, and
        // another source disables the stage.
        if (colorSource == 0) return kTopBlendDiffuseAlpha;
        if (colorSource == 1) return kTopBlendTextureAlpha;
        return kTopDisable;
    default: return kTopDisable;
    }
}

// The numbering is not that of GetColorOp: 5 blends by current alpha whatever the source, 7
// selects the second argument, and 4 is not mapped.
std::uint32_t T_ShaderStage::GetAlphaOp() const {
    switch (alphaOp) {
    case 0: return kTopSelectArg1;
    case 1: return kTopAdd;
    case 2: return kTopSubtract;
    case 3: return kTopModulate;
    case 5: return kTopBlendCurrentAlpha;
    case 7: return kTopSelectArg2;
    default: return kTopDisable;
    }
}

std::uint32_t T_ShaderStage::GetColorArg() const { return colorSource == 1 ? kTaTexture : kTaDiffuse; }
std::uint32_t T_ShaderStage::GetAlphaArg() const { return alphaSource == 1 ? kTaTexture : kTaDiffuse; }

bool T_ShaderDesc::AddStage(const T_ShaderStage& stage) {
    // count is a public field, so both ends are tested before it indexes the array: 15 fills the
    // last slot, 16 is refused.
    if (count < 0 || count > kShaderMaxStages - 1) return false;
    stages[count] = stage;
    ++count;
    return true;
}

void T_ShaderDesc::CopyFrom(const T_ShaderDesc& other) {
    cullMode = other.cullMode;
    noDepthTest = other.noDepthTest;
    noDepthWrite = other.noDepthWrite;
    // Clamped before the loop uses it: 20 copies 16 stages, -1 copies none. Slots past the new
    // count keep their old contents, references included.
    count = other.count < 0 ? 0 : (other.count > kShaderMaxStages ? kShaderMaxStages : other.count);
    for (int i = 0; i < count; ++i) stages[i] = other.stages[i];
}

bool T_ShaderDesc::Equals(const T_ShaderDesc& other) const {
    if (cullMode != other.cullMode || noDepthTest != other.noDepthTest || noDepthWrite != other.noDepthWrite ||
        count != other.count)
        return false;
    for (int i = 0; i < count && i < kShaderMaxStages; ++i)
        if (!stages[i].Equals(other.stages[i])) return false;
    return true;
}

std::size_t T_ShaderDesc::Hash() const {
    std::size_t h = Mix(Mix(0, Word(cullMode) | Word(noDepthTest) << 32), Word(noDepthWrite) | Word(count) << 32);
    for (int i = 0; i < count && i < kShaderMaxStages; ++i) h = Mix(h, stages[i].Hash());
    return h;
}

void T_ShaderDesc::FromMaterial(const T_MaterialRecord& record) {
    count = cullMode = noDepthTest = noDepthWrite = 0;
    for (int m = 0; m < record.mapCount && record.maps; ++m) {
        const T_MaterialTextureMap& map = record.maps[m];
        if (map.kind != 1 && map.kind != 2) continue;
        T_ShaderStage stage;
        stage.colorSource = 1;
        stage.colorOp = 0;
        if (record.materialFlag != 0) {
            stage.colorOp = 6;
            stage.alphaSource = 1;
        }
        // A map without a file name still becomes a stage; with colour source 1 and no texture,
        // GetTextureOrError answers the error texture for it.
        if (map.fileName) stage.texture = CTexture::GetTexture(map.fileName, TEXLOAD_MIPMAPS);
        if (count < kShaderMaxStages) AddStage(stage);
    }
}
