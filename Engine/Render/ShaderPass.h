// A material compiled for the device: up to 8 passes, each binding as many textures as the device
// samples at once, with fixed-function stage operations, one blend preset and optionally a vertex
// and a pixel shader object. Compiled from a T_ShaderDesc; applied one pass per draw call.
#pragma once

#include <cstdint>

#include "Comun/RefPtr.h"
#include "Engine/Render/ShaderStage.h"

class IDirect3DVertexDeclaration9;

constexpr int kShaderMaxPasses = 8;
constexpr int kPassMaxSamplers = 8;

struct T_PassSampler {
    // Fills the slot from a stage; the first slot of a pass selects argument 1 whatever the ops.
    void SetFromStage(const T_ShaderStage& stage, bool firstSlot);
    void Reset();

    TRefPtr<CTexture> texture;
    std::int32_t colorArg1 = 0;
    std::int32_t colorArg2 = 0;
    std::int32_t colorOp = 0;
    std::int32_t alphaArg1 = 2;
    std::int32_t alphaArg2 = 0;
    std::int32_t alphaOp = 2;
    std::int32_t addressMode = 1;       // D3DTADDRESS_*
    std::uint8_t texCoordIndex = 255;   // compact set index within the pass, 255 none
    std::int32_t transformFlags = 0;
    T_ShaderStage stageCopies[2];
    std::int32_t filled = 0;
};

class CShaderPass {
public:
    CShaderPass() = default;
    ~CShaderPass();
    CShaderPass(const CShaderPass&) = delete;
    CShaderPass& operator=(const CShaderPass&) = delete;

    void Reset();
    // False (nothing changed) when the stage must go to another pass.
    bool AddStage(const T_ShaderStage& stage, bool firstPass);
    void Apply() const;

    // The pass owns the declaration it is given.
    void SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);

    const T_PassSampler& GetSampler(int slot) const { return m_samplers[slot & 7]; }
    int GetSlotCount() const { return m_slotCount; }
    int GetTexturedCount() const { return m_texturedCount; }
    int GetBlendPreset() const { return m_blendPreset; }
    CVertexShader* GetVertexShader() const { return m_vertexShader.Get(); }
    CPixelShader* GetPixelShader() const { return m_pixelShader.Get(); }
    IDirect3DVertexDeclaration9* GetVertexDeclaration() const { return m_declaration; }

private:
    T_PassSampler m_samplers[kPassMaxSamplers];
    std::int32_t m_slotCount = 0;
    std::int32_t m_texturedCount = 0;
    std::int32_t m_blendPreset = 0;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    TRefPtr<CVertexShader> m_vertexShader;
    TRefPtr<CPixelShader> m_pixelShader;
};

class T_PassSet {
public:
    T_PassSet() = default;
    ~T_PassSet();
    T_PassSet(const T_PassSet&) = delete;
    T_PassSet& operator=(const T_PassSet&) = delete;

    // Starts a compile: culling and depth switches from the description, every pass emptied.
    void Reset(const T_ShaderDesc& desc);
    // Places stage `index` in the current pass or the next; false when it needs a ninth pass.
    bool AddStage(const T_ShaderStage& stage, int index);
    // Ends a compile: the pass count becomes the last pass index plus one.
    void End();
    // Culling and depth states when another pass set was applied last, then pass p.
    void ApplyPass(int pass);

    // The set whose culling and depth states the device holds, null when unknown.
    static const T_PassSet* GetLastApplied();
    // Other code changed culling or depth directly: the next apply sends them again.
    static void ForgetLastApplied();
    // Textures the device samples at once, as the pass builder counts them (1..8).
    static int GetSamplerLimit();
    // Tests and tools: a fixed limit instead of the device's (0 returns to the device's).
    static void SetSamplerLimitForTesting(int limit);

    const CShaderPass& GetPass(int pass) const { return m_passes[pass & 7]; }
    CShaderPass& GetPass(int pass) { return m_passes[pass & 7]; }
    int GetPassCount() const { return m_passCount; }
    bool IsCulling() const { return m_culling != 0; }
    int GetCullDirection() const { return m_cullDirection; }
    bool IsDepthTest() const { return m_depthTest != 0; }
    bool IsDepthWrite() const { return m_depthWrite != 0; }
    bool GetThirdFlag() const { return m_thirdFlag != 0; }
    // Where description stage i landed: pass and slot, -1 for a dropped stage.
    int GetStagePass(int stage) const { return m_placement[stage & 15][0]; }
    int GetStageSlot(int stage) const { return m_placement[stage & 15][1]; }

private:
    std::uint8_t m_culling = 0;
    std::int32_t m_cullDirection = 0;
    std::uint8_t m_depthTest = 0;
    std::uint8_t m_depthWrite = 0;
    std::uint8_t m_thirdFlag = 0;
    CShaderPass m_passes[kShaderMaxPasses];
    std::int32_t m_passCount = 0;
    std::int32_t m_placement[kShaderMaxStages][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
                                                     {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
                                                     {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
};
