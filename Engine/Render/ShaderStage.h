// A material's plain description: up to 16 texture stages, each saying where colour and alpha come
// from, how the stage combines them, which texture, addressing and programs it uses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Comun/RefPtr.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/Texture.h"

constexpr int kShaderMaxStages = 16;

struct T_ShaderStage {
    T_ShaderStage();
    ~T_ShaderStage();
    T_ShaderStage(const T_ShaderStage& other);
    T_ShaderStage& operator=(const T_ShaderStage& other);

    // State words to their empty values; drops the three references; unlocks.
    void Clear();
    // Everything but the alpha operation and the lock byte; the objects by identity.
    bool Equals(const T_ShaderStage& other) const;
    // Of exactly the fields Equals compares: equal stages hash alike.
    std::size_t Hash() const;
    // Refused while the lock byte is set.
    void SetTexture(CTexture* texture);
    // Colour source 1: the stage's texture, or the error texture when it has none (a reference
    // for the caller either way); null for any other source.
    TRefPtr<CTexture> GetTextureOrError() const;

    // Device texture operations and arguments (D3DTOP_*, D3DTA_*) of the stage's words.
    std::uint32_t GetColorOp() const;
    std::uint32_t GetAlphaOp() const;
    std::uint32_t GetColorArg() const;
    std::uint32_t GetAlphaArg() const;

    std::int32_t colorSource = 0;   // 1 texture, else diffuse
    std::int32_t colorOp = 0;       // 0 select, 1 add, 2 subtract, 3 modulate, 4 dot3, 5 blend, 6 alpha-test pass
    std::int32_t alphaSource = 0;   // 1 texture, else diffuse
    std::int32_t alphaOp = 0;
    std::int32_t addressMode = 0;   // 0 wrap, 1 clamp, 2 border
    std::int32_t projected = 0;     // 0 none, 1..3: 2..4 coordinates projected
    std::int32_t texCoordSet = -1;  // -1 the next free set
    TRefPtr<CTexture> texture;
    TRefPtr<CVertexShader> vertexShader;
    TRefPtr<CPixelShader> pixelShader;
    std::uint8_t textureLock = 0;
};

// What a model file's material record gives a description: its texture maps and material flag.
struct T_MaterialTextureMap {
    std::int32_t kind = 0;  // 1 and 2 become stages
    const char* fileName = nullptr;
};
struct T_MaterialRecord {
    const T_MaterialTextureMap* maps = nullptr;
    int mapCount = 0;
    std::int32_t materialFlag = 0;  // non-zero: alpha-tested
};

struct T_ShaderDesc {
    T_ShaderDesc() = default;
    T_ShaderDesc(const T_ShaderDesc& other) { CopyFrom(other); }
    T_ShaderDesc& operator=(const T_ShaderDesc& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }

    // False, nothing changed, when 16 stages are present.
    bool AddStage(const T_ShaderStage& stage);
    // Settings words, count and the used stages (not the fourth word).
    void CopyFrom(const T_ShaderDesc& other);
    bool Equals(const T_ShaderDesc& other) const;
    // Of exactly the fields Equals compares: equal descriptions hash alike.
    std::size_t Hash() const;
    void FromMaterial(const T_MaterialRecord& record);

    T_ShaderStage stages[kShaderMaxStages];
    std::int32_t count = 0;
    std::int32_t cullMode = 0;     // 0 cull counter-clockwise, 1 clockwise, 2 two-sided, else keep
    std::int32_t noDepthTest = 0;
    std::int32_t noDepthWrite = 0;
    std::int32_t reserved = 0;     // neither copied nor compared
};
