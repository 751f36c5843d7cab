// The shared back end of every shader-driven particle: weather drops and flakes, billboard effect
// particles and tracer streaks. A particle is never written into vertices: it is a short run of
// float4 vertex-program constants, and the vertex program places the corners of one of 200 static
// unit quads from them. Constants go up in batches of up to 200 quads per draw. The few render states
// the particle passes change are cached, so consecutive systems with equal states cost no device
// calls. One instance at a time, created on first use and deleted with the battle's resources.
#pragma once

#include <cstdint>

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"

class IDirect3DDevice9;
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;

// One vertex-program register.
struct TParticleFloat4 {
    float x, y, z, w;
};

// The states of one particle system's draws (passed by value).
struct LWParticleRenderState {
    int vertexProgramId = -1;
    int pixelProgramId = -1;
    TRefPtr<CTexture> texture;  // null leaves stage 0 as it is
    std::uint8_t culling = 0;
    int blendPreset = 3;
    std::uint8_t depthTest = 1;
    std::uint8_t depthWrite = 0;
};

class LWParticleRenderer {
public:
    static constexpr int kQuads = 200;
    static constexpr int kVertices = 4 * kQuads;  // 800
    static constexpr int kVertexSize = 28;         // position, two 2D coordinate sets
    static constexpr int kIndices = 6 * kQuads;    // 1200
    static constexpr float kInset = 0.05f;         // of the texture cell, on every edge
    static constexpr std::uint32_t kVertexFormat = 0x202;  // position plus two texture sets
    static constexpr const char* kDeclarationName = "lwParticleRenderVertexFormat";
    static constexpr unsigned kMaxConstsPerParticle = 200;

    // The single instance, made on first use with nothing created.
    static LWParticleRenderer* GetInstance();
    static LWParticleRenderer* PeekInstance();
    // Releases the device objects and deletes the instance; the next GetInstance makes a new one.
    static void DestroyInstance();

    ~LWParticleRenderer();
    LWParticleRenderer(const LWParticleRenderer&) = delete;
    LWParticleRenderer& operator=(const LWParticleRenderer&) = delete;

    // The quad buffers and the declaration; true when both buffers exist and the declaration is
    // registered. A second call while the buffers exist returns true without touching them.
    bool CreateDeviceObjects();
    // Releases both buffers and forgets the device and the cached texture; the declaration id stays.
    void ReleaseDeviceObjects();
    bool HasDeviceObjects() const { return m_vertexBuffer && m_indexBuffer; }

    // Binds the quads and puts the cached states at culling off, depth test on, depth write off and
    // additive blending; forgets the cached programs and texture. Nothing without a device.
    void BeginRender();
    // Applies only what differs from the cache. A program that cannot be set leaves the cached ids
    // at -1 (so the following draws draw nothing) and the rest of the record unapplied.
    void SetStates(LWParticleRenderState state);
    // 0 when the preset is already current, else the result of applying it (1 on success).
    int SetBlendMode(int preset);

    // Draws count particles of k consecutive registers each, 200 / k per draw. Refuses k outside
    // 1..200, a negative or zero count and a missing program; stops at a failed upload. Returns the
    // number of draws issued.
    int DrawBatches(const TParticleFloat4* constants, int count, unsigned constsPerParticle);
    // One register per particle, uploaded through the vertex program's "stConsts" table entry.
    int DrawBatchesByTable(const TParticleFloat4* constants, int count);

    // The static geometry, for the buffers and for tests: kVertices * 7 floats and kIndices indices.
    static void FillQuadVertices(float* vertices);
    static void FillQuadIndices(std::uint16_t* indices);

    IDirect3DDevice9* GetDevice() const { return m_device; }
    int GetDeclarationId() const { return m_declarationId; }
    int GetCachedVertexProgram() const { return m_vertexProgramId; }
    int GetCachedPixelProgram() const { return m_pixelProgramId; }
    int GetCachedBlendPreset() const { return m_blendPreset; }
    const CTexture* GetCachedTexture() const { return m_texture; }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_vertexBuffer; }
    IDirect3DIndexBuffer9* GetIndexBuffer() const { return m_indexBuffer; }

private:
    LWParticleRenderer() = default;
    bool FillBuffers();

    IDirect3DDevice9* m_device = nullptr;
    IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* m_indexBuffer = nullptr;
    int m_declarationId = -1;
    CTexture* m_texture = nullptr;  // not counted: only compared
    int m_vertexProgramId = -1;
    int m_pixelProgramId = -1;
    std::uint8_t m_culling = 0xFF;
    std::uint8_t m_depthTest = 0xFF;
    std::uint8_t m_depthWrite = 0xFF;
    int m_blendPreset = -1;
};
