/*
 * Draws particles as quads in batches: fixed vertex and index buffers supply the corners, and each
 * batch uploads its particles' data as vertex shader constants. CreateDeviceObjects must succeed
 * before BeginRender, which binds the buffers and sets both the device states and the members that
 * mirror them. SetStates then sends only the differences, and the draw methods return 0 until it
 * has set both programs. The buffers live in the default pool, so ReleaseDeviceObjects has to run
 * before a device reset and CreateDeviceObjects after it.
 */
#include "Engine/Effects/LWParticleRenderer.h"

#include <algorithm>
#include <cstring>

#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/VertexDecl.h"
#include "Engine/Render/Video.h"
#include "Platform/D3D9/D3DX.h"
#include "Services/Log.h"

namespace {

LWParticleRenderer* g_instance = nullptr;

// Corner positions, inset texture coordinates and corner codes of one quad.
constexpr float kCorners[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}};
constexpr float kLow = LWParticleRenderer::kInset;
// Both ends are pulled in by the same inset, so the quad never samples exactly at the texture's
// border.
constexpr float kHigh = 1.0f - LWParticleRenderer::kInset;
constexpr float kCellUv[4][2] = {{kLow, kLow}, {kHigh, kLow}, {kHigh, kHigh}, {kLow, kHigh}};
constexpr float kCornerCodes[4] = {2.0f, 1.0f, -1.0f, -2.0f};

}  // namespace

// Creates the renderer on first use, and again if called after DestroyInstance. PeekInstance never
// creates, so it can return null.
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

void LWParticleRenderer::FillQuadVertices(float* vertices) {
    for (int quad = 0; quad < kQuads; ++quad) {
        for (int corner = 0; corner < 4; ++corner) {
            // Each vertex takes seven floats: position, texture coordinates, quad number and
            // corner code. Corner 1 of quad 2 is vertex 9 and starts at float 63. Only the quad
            // number differs from one quad to the next.
            float* v = vertices + (quad * 4 + corner) * 7;
            v[0] = kCorners[corner][0];
            v[1] = kCorners[corner][1];
            v[2] = 0.0f;
            v[3] = kCellUv[corner][0];
            v[4] = kCellUv[corner][1];
            v[5] = static_cast<float>(quad);
            v[6] = kCornerCodes[corner];
        }
    }
}

void LWParticleRenderer::FillQuadIndices(std::uint16_t* indices) {
    for (int quad = 0; quad < kQuads; ++quad) {
        const auto base = static_cast<std::uint16_t>(quad * 4);
        // Two triangles share the diagonal from corner 0 to corner 2 and wind the same way. Quad 1
        // gives 4, 5, 6 and 4, 6, 7.
        const std::uint16_t six[6] = {base, std::uint16_t(base + 1), std::uint16_t(base + 2),
                                      base, std::uint16_t(base + 2), std::uint16_t(base + 3)};
        std::memcpy(indices + quad * 6, six, sizeof six);
    }
}

bool LWParticleRenderer::FillBuffers() {
    void* vertexData = nullptr;
    void* indexData = nullptr;
    // A size of 0 locks the whole buffer.
    if (FAILED(m_vertexBuffer->Lock(0, 0, &vertexData, D3DLOCK_NOSYSLOCK)) || !vertexData) return false;
    FillQuadVertices(static_cast<float*>(vertexData));
    m_vertexBuffer->Unlock();
    if (FAILED(m_indexBuffer->Lock(0, 0, &indexData, D3DLOCK_NOSYSLOCK)) || !indexData) return false;
    FillQuadIndices(static_cast<std::uint16_t*>(indexData));
    m_indexBuffer->Unlock();
    return true;
}

// Can be called again after a partial failure: a buffer that already exists is kept, and both are
// filled again. Once everything is there it returns at once.
bool LWParticleRenderer::CreateDeviceObjects() {
    if (!m_device) {
        C_Video* video = C_Video::PeekInstance();
        m_device = video ? video->GetDevice() : nullptr;
    } else if (HasDeviceObjects()) {
        return true;
    }
    if (!m_device) return false;
    if (!m_vertexBuffer &&
        FAILED(m_device->CreateVertexBuffer(kVertices * kVertexSize, D3DUSAGE_WRITEONLY, kVertexFormat, D3DPOOL_DEFAULT,
                                            &m_vertexBuffer, nullptr))) {
        // Left null so that the next call tries again and ReleaseDeviceObjects skips it.
        m_vertexBuffer = nullptr;
        ZR_LOG(LOG_LEVEL_ERROR, "LWParticleRenderer::CreateDeviceObjects", "No se pudo crear el vertex buffer");
        return false;
    }
    if (!m_indexBuffer && FAILED(m_device->CreateIndexBuffer(kIndices * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                                             D3DPOOL_DEFAULT, &m_indexBuffer, nullptr))) {
        m_indexBuffer = nullptr;
        ZR_LOG(LOG_LEVEL_ERROR, "LWParticleRenderer::CreateDeviceObjects", "No se pudo crear el index buffer");
        return false;
    }
    if (!FillBuffers()) {
        ZR_LOG(LOG_LEVEL_ERROR, "LWParticleRenderer::CreateDeviceObjects", "No se pudieron llenar los buffers");
        return false;
    }
    // Position, then the two coordinate sets, as the flexible format lays them out.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
        D3DDECL_END(),
    };
    // The second coordinate set, at byte 20, carries the quad number and corner code. The offsets
    // must follow the order in which FillQuadVertices writes its floats.
    m_declarationId = CVertexDeclarationManager::GetInstance()->GetOrCreate(kDeclarationName, elements);
    return m_declarationId >= 0;
}

void LWParticleRenderer::ReleaseDeviceObjects() {
    // Never left locked: every lock above is closed before it returns.
    if (m_vertexBuffer) m_vertexBuffer->Release();
    if (m_indexBuffer) m_indexBuffer->Release();
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
    // The device pointer is borrowed from C_Video, so it is cleared without a Release. While it is
    // null the draw methods return 0, and CreateDeviceObjects fetches the device anew.
    m_device = nullptr;
    m_texture = nullptr;
}

void LWParticleRenderer::BeginRender() {
    if (!m_device || !HasDeviceObjects()) return;
    C_Video& video = C_Video::GetInstance();
    // Comes first, as a later reset could undo the states set below.
    video.ResetRenderStates();
    // In Direct3D 9 a vertex format and a vertex declaration replace each other, so the format is
    // cleared before the declaration is set.
    m_device->SetFVF(0);
    m_device->SetStreamSource(0, m_vertexBuffer, 0, kVertexSize);
    CVertexDeclarationManager::GetInstance()->SetByIndex(m_declarationId);
    m_device->SetIndices(m_indexBuffer);
    video.SetCulling(false);
    video.SetZEnable(true);
    video.SetZWrite(false);
    video.SetBlendMode(3);
    // These members must match the calls just above; a wrong value would make SetStates skip a
    // change the device still needs. The -1 ids and the null texture force the first programs and
    // texture to be set.
    m_culling = 0;
    m_depthTest = 1;
    m_depthWrite = 0;
    m_blendPreset = 3;
    m_vertexProgramId = -1;
    m_pixelProgramId = -1;
    m_texture = nullptr;
}

// Compares each field with the mirrored value and touches the device only on a difference.
// Programs go first, so when one fails the remaining states are left as they were.
void LWParticleRenderer::SetStates(LWParticleRenderState state) {
    CShaderProgramManager* programs = CShaderProgramManager::GetInstancePtr();
    if (state.vertexProgramId != m_vertexProgramId) {
        if (!programs->SetVertexProgram(state.vertexProgramId)) {
            // Clearing both ids blocks drawing until a later call sets both programs again.
            m_vertexProgramId = -1;
            m_pixelProgramId = -1;
            return;
        }
        m_vertexProgramId = state.vertexProgramId;
    }
    if (state.pixelProgramId != m_pixelProgramId) {
        if (!programs->SetPixelProgram(state.pixelProgramId)) {
            m_pixelProgramId = -1;
            return;
        }
        m_pixelProgramId = state.pixelProgramId;
    }
    C_Video& video = C_Video::GetInstance();
    if (state.depthTest != m_depthTest) {
        video.SetZEnable(state.depthTest != 0);
        m_depthTest = state.depthTest;
    }
    if (state.depthWrite != m_depthWrite) {
        video.SetZWrite(state.depthWrite != 0);
        m_depthWrite = state.depthWrite;
    }
    // A null texture leaves the last bound one in place.
    if (state.texture && state.texture.Get() != m_texture) {
        m_texture = state.texture.Get();
        m_texture->Bind(0);
    }
    if (state.culling != m_culling) {
        video.SetCulling(state.culling != 0);
        m_culling = state.culling;
    }
    if (state.blendPreset != m_blendPreset) {
        video.SetBlendMode(state.blendPreset);
        m_blendPreset = state.blendPreset;
    }
}

int LWParticleRenderer::SetBlendMode(int preset) {
    // Returns 0 when the preset is already current, 1 when it was changed and -1 when there is no
    // video object or the call fails.
    if (preset == m_blendPreset) return 0;
    m_blendPreset = preset;
    C_Video* video = C_Video::PeekInstance();
    return video && SUCCEEDED(video->SetBlendMode(preset)) ? 1 : -1;
}

int LWParticleRenderer::DrawBatches(const TParticleFloat4* constants, int count, unsigned constsPerParticle) {
    // Also guards the division below: zero would divide by zero, and a value above kQuads would
    // make the batch 0, so the loop would never advance.
    if (constsPerParticle < 1 || constsPerParticle > kMaxConstsPerParticle) {
        ZR_LOG(LOG_LEVEL_ERROR, "LWParticleRenderer::DrawBatches", "%u constantes por particula: fuera de 1..200",
               constsPerParticle);
        return 0;
    }
    if (!constants || count <= 0 || !m_device) return 0;
    if (m_pixelProgramId == -1 || m_vertexProgramId == -1) return 0;
    const int k = static_cast<int>(constsPerParticle);
    // A particle takes k consecutive constants, so fewer fit in one upload. With k = 4 a batch
    // holds a quarter of kQuads, and the second batch starts at constants[batch * 4].
    const int batch = kQuads / k;
    C_Video& video = C_Video::GetInstance();
    int draws = 0;
    for (int first = 0; first < count; first += batch) {
        const int n = std::min(batch, count - first);
        // Each batch overwrites the constants from register 0, so it has to be drawn before the
        // next upload. A failed upload ends the loop, and the batches already drawn are still
        // counted.
        if (FAILED(m_device->SetVertexShaderConstantF(0, &constants[static_cast<std::size_t>(first) * k].x,
                                                      static_cast<UINT>(n * k))))
            break;
        // Uses the first n quads of the shared buffers: 3 particles need 12 vertices and 6
        // triangles.
        video.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(4 * n), 0, static_cast<UINT>(2 * n));
        ++draws;
    }
    return draws;
}

int LWParticleRenderer::DrawBatchesByTable(const TParticleFloat4* constants, int count) {
    if (!constants || count <= 0 || !m_device) return 0;
    if (m_pixelProgramId == -1 || m_vertexProgramId == -1) return 0;
    ID3DXConstantTable* table = CShaderProgramManager::GetInstancePtr()->GetVertexConstantTable(m_vertexProgramId);
    // Looks the array up by name in the current vertex program, so its register need not be 0 as
    // in DrawBatches. A program without that constant draws nothing.
    D3DXHANDLE handle = table ? table->GetConstantByName(nullptr, "stConsts") : nullptr;
    if (!handle) return 0;
    C_Video& video = C_Video::GetInstance();
    int draws = 0;
    // One constant per particle here, so a full batch uses all kQuads quads.
    for (int first = 0; first < count; first += kQuads) {
        const int n = std::min(kQuads, count - first);
        if (FAILED(table->SetVectorArray(m_device, handle, &constants[first].x, static_cast<UINT>(n)))) break;
        video.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(4 * n), 0, static_cast<UINT>(2 * n));
        ++draws;
    }
    return draws;
}
