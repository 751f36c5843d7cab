/*
 * Builds ground decals as small vertex grids laid over the terrain heights and draws them in
 * batches grouped by texture. Build sizes the grid and fills its indices, ComputeVertices samples
 * heights and texture coordinates, and SetTexture files the decal in the shared table, where
 * RenderAll finds it. RenderAll copies the grids into two locked rings through AppendToBatch, and
 * FlushBatch draws what has gathered. Rings, shaders, device and batch are shared by all decals,
 * so ReleaseAll ends drawing until InitDeviceObjects has run again.
 */
#include "Engine/Terrain/TerrainSnippet.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

#include "Comun/DataFile.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Render/Video.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainRings.h"
#include "Platform/D3D9/Device.h"
#include "Services/Log.h"

namespace S3D {

const char* const TerrainSnippet::kShaderFile = "KorvexSys\\Shaders\\TerrainSnippet.vsh";

namespace {

constexpr DWORD kRingUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;

// What all decals share. The table keeps its lists in the order their textures first came: a
// stable drawing order from frame to frame.
struct SnippetShared {
    // The keys are raw pointers. A listed decal holds the texture in m_texture, and the entry is
    // erased when its last decal leaves.
    std::vector<std::pair<CTexture*, std::vector<TerrainSnippet*>>> table;
    RingVertexBuffer* vertexRing = nullptr;
    RingIndexBuffer* indexRing = nullptr;
    TRefPtr<VShader> vertexShader;
    TRefPtr<PShader> pixelShader;
    // The current batch.
    std::uint32_t vertexStart = 0, indexStart = 0;
    std::uint32_t vertexCount = 0, indexCount = 0;
    TERRAIN_SNIPPET_VERTEX* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    IDirect3DDevice9* device = nullptr;
    float waterLevel = 0.0f;
    std::uint32_t draws = 0;
    bool warnedNoTerrain = false;
    bool warnedNoShaders = false;
};

// Never destroyed: decals kept by objects that live to the program's exit leave their lists last.
SnippetShared& Shared() {
    static SnippetShared* shared = new SnippetShared();
    return *shared;
}

// The result points into the table, so it is good only until a list is added or erased.
std::vector<TerrainSnippet*>* FindList(CTexture* texture) {
    for (auto& [key, list] : Shared().table)
        if (key == texture) return &list;
    return nullptr;
}

void ZeroBatch() {
    SnippetShared& s = Shared();
    s.vertexStart = s.indexStart = 0;
    s.vertexCount = s.indexCount = 0;
    s.vertices = nullptr;
    s.indices = nullptr;
}

// A batch asks both rings for kBatchLock elements up front, so kRingSize must be at least that
// large or Lock returns null. Either lock can fail alone; the batch is usable only when both
// pointers are set.
void LockBatch() {
    SnippetShared& s = Shared();
    s.vertexCount = s.indexCount = 0;
    s.indices = s.indexRing ? s.indexRing->Lock(TerrainSnippet::kBatchLock, &s.indexStart) : nullptr;
    s.vertices = s.vertexRing
                     ? static_cast<TERRAIN_SNIPPET_VERTEX*>(s.vertexRing->Lock(TerrainSnippet::kBatchLock, &s.vertexStart))
                     : nullptr;
}

void UnlockBatch() {
    SnippetShared& s = Shared();
    if (s.vertexRing) s.vertexRing->Unlock();
    if (s.indexRing) s.indexRing->Unlock();
    s.vertices = nullptr;
    s.indices = nullptr;
}

// Unlocks, draws what the batch holds and starts a new one.
void FlushBatch(bool relock) {
    SnippetShared& s = Shared();
    // UnlockBatch clears both pointers, so whether the batch could be written is noted first. The
    // draw comes after the unlock because Direct3D 9 does not draw from a locked buffer.
    const bool written = s.vertices && s.indices;
    UnlockBatch();
    if (written && s.indexCount >= 3 && s.vertexCount > 0) {
        C_Video::GetInstancePtr()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(s.vertexStart), 0, s.vertexCount,
                                                        s.indexStart, s.indexCount / 3);
        ++s.draws;
    }
    s.vertexCount = s.indexCount = 0;
    if (relock) {
        if (s.vertexRing) s.vertexRing->ForceDiscard();
        if (s.indexRing) s.indexRing->ForceDiscard();
        LockBatch();
    }
}

void SetVector(ID3DXConstantTable* table, IDirect3DDevice9* device, const char* name, float x, float y, float z,
               float w) {
    if (!table) return;
    const float v[4] = {x, y, z, w};
    table->SetVector(device, name, v);
}

// NaN fails the comparisons with 0; infinity passes them and is caught by isfinite.
bool SizeUsable(float sx, float sz) { return sx > 0.0f && sz > 0.0f && std::isfinite(sx) && std::isfinite(sz); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TerrainSnippet::TerrainSnippet(Terrain* terrain, float x, float z, float sx, float sz, float angle,
                               const char* textureName)
    : ITerrainRenderableObj(KIND_DECAL, std::array<float, 6>{x + sx, 1.0f, z + sx, x - sx, 0.0f, z - sx}.data()),
      m_terrain(terrain),
      m_angle(angle) {
    // One side over the limit makes both sides kMaxSize, so an oblong decal turns square.
    if (sx > kMaxSize || sz > kMaxSize) sx = sz = kMaxSize;
    m_centre[0] = x;
    m_centre[1] = z;
    m_size[0] = sx;
    m_size[1] = sz;
    m_visible = 1;
    if (!terrain) return;
    if (!SizeUsable(sx, sz)) {
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::TerrainSnippet::TerrainSnippet", "Decal size %g x %g refused", sx, sz);
        return;
    }
    // InitDeviceObjects reads the device from the shared state, so it has to be stored before that
    // call.
    Shared().device = terrain->GetDevice();
    LookUpTexture(textureName, true);
    // Without a texture no grid is built and the decal is in no list, so RenderAll does not meet
    // it.
    if (m_texture) {
        const float centre[2] = {x, z};
        float size[2] = {sx, sz};
        Build(centre, size);
        InitDeviceObjects();
    }
}

TerrainSnippet::TerrainSnippet(Terrain* terrain, std::int32_t cellX, std::int32_t cellZ, const char* textureName)
    : ITerrainRenderableObj(KIND_DECAL, std::array<float, 6>{float(cellX) + 1.0f, 1.0f, float(cellZ) + 1.0f,
                                                             float(cellX), 0.0f, float(cellZ)}
                                            .data()),
      m_tiled(1),
      m_terrain(terrain) {
    m_centre[0] = float(cellX);
    m_centre[1] = float(cellZ);
    m_size[0] = m_size[1] = 1.0f;
    m_visible = 1;
    if (!terrain) return;
    Shared().device = terrain->GetDevice();
    LookUpTexture(textureName, false);
    if (m_texture) {
        const float centre[2] = {m_centre[0], m_centre[1]};
        float size[2] = {1.0f, 1.0f};
        Build(centre, size);
        InitDeviceObjects();
    }
}

// Leaving the list here keeps pointers to dead decals out of the table.
TerrainSnippet::~TerrainSnippet() { SetTexture(nullptr); }

void TerrainSnippet::LookUpTexture(const char* textureName, bool selectPack) {
    if (!textureName || !*textureName) {
        SetTexture(nullptr);
        return;
    }
    TRefPtr<CTexture> texture;
    CDataFile& data = CTexture::GetDataFile();
    // The pack is selected just for this lookup and closed again; a data file that is already open
    // is used as it is and left open.
    if (selectPack && !data.IsOpen()) {
        data.SelectPack(kMiscTexturePack);
        texture = CTexture::GetTexture(textureName, 0);
        data.CloseIfOpen();
    } else {
        texture = CTexture::GetTexture(textureName, 0);
    }
    if (!texture) ZR_LOG(LOG_LEVEL_WARNING, "S3D::TerrainSnippet", "Decal texture %s not found", textureName);
    SetTexture(texture);
}

std::int32_t TerrainSnippet::SetCell(std::int32_t cellX, std::int32_t cellZ, const char* textureName) {
    // The decal leaves its list first, so after E_FAIL it has the new cell but no texture and is
    // not drawn.
    SetTexture(nullptr);
    m_centre[0] = float(cellX);
    m_centre[1] = float(cellZ);
    m_size[0] = m_size[1] = 1.0f;
    m_angle = 0.0f;
    m_alpha = 1.0f;
    m_visible = 1;
    LookUpTexture(textureName, false);
    if (!m_texture) return E_FAIL;
    const float centre[2] = {m_centre[0], m_centre[1]};
    float size[2] = {1.0f, 1.0f};
    Build(centre, size);
    InitDeviceObjects();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Grid

void TerrainSnippet::ResetBounds() {
    // The height range starts inverted, so the first sampled vertex sets both ends. If
    // ComputeVertices has no grid to work on, the minimum stays above the maximum.
    m_boundsMax[0] = m_centre[0] + m_size[0];
    m_boundsMax[1] = -FLT_MAX;
    m_boundsMax[2] = m_centre[1] + m_size[0];
    m_boundsMin[0] = m_centre[0] - m_size[0];
    m_boundsMin[1] = FLT_MAX;
    m_boundsMin[2] = m_centre[1] - m_size[0];
}

void TerrainSnippet::Build(const float centre[2], float size[2]) {
    if (std::max(size[0], size[1]) > kMaxBuildSize) size[0] = size[1] = kMaxBuildSize;
    m_centre[0] = centre[0];
    m_centre[1] = centre[1];
    m_size[0] = size[0];
    m_size[1] = size[1];
    const float cell = m_terrain ? m_terrain->GetXZScale() : 1.0f;
    // Without a terrain, a positive cell and a usable size the grid is left empty, and
    // AppendToBatch skips it.
    if (!m_terrain || !(cell > 0.0f) || !SizeUsable(m_size[0], m_size[1])) {
        m_gridSize = m_vertexCount = m_indexCount = 0;
        m_vertices.clear();
        m_indices.clear();
        return;
    }
    // The 2 added vertices give one cell more than the size needs, because the grid starts at a
    // whole unit at or below the decal's edge. A size of 3 by 2 with cell 1 gives 5 vertices a
    // side: 25 vertices and 4 * 4 * 6 = 96 indices. A tiled decal is a single cell with 4 vertices
    // and 6 indices.
    m_gridSize = m_tiled ? 2 : std::int32_t(std::ceil(std::max(m_size[0], m_size[1]) / cell + 2.0f));
    const std::int32_t n = m_gridSize;
    m_vertexCount = n * n;
    m_indexCount = (n - 1) * (n - 1) * 6;
    m_vertices.assign(std::size_t(m_vertexCount), TERRAIN_SNIPPET_VERTEX{});
    m_indices.assign(std::size_t(m_indexCount), 0);
    ComputeVertices(HeightRule::Ground, 0.0f, true);
    std::size_t k = 0;
    for (std::int32_t zi = 0; zi < n - 1; ++zi) {
        for (std::int32_t xi = 0; xi < n - 1; ++xi) {
            // Vertices run along x, row by row, so b + n is the neighbour one step on in z. With n
            // = 5, zi = 1 and xi = 2, b is 7 and the cell becomes the triangles 7, 8, 12 and 12,
            // 8, 13, both wound the same way.
            const std::uint16_t b = std::uint16_t(zi * n + xi);
            m_indices[k++] = b;
            m_indices[k++] = std::uint16_t(b + 1);
            m_indices[k++] = std::uint16_t(b + n);
            m_indices[k++] = std::uint16_t(b + n);
            m_indices[k++] = std::uint16_t(b + 1);
            m_indices[k++] = std::uint16_t(b + n + 1);
        }
    }
}

// Positions, heights and texture coordinates of the grid. mirror: the tiled decal's mirrored
// repeat (the build's mapping).
void TerrainSnippet::ComputeVertices(HeightRule rule, float limit, bool mirror) {
    ResetBounds();
    const std::int32_t n = m_gridSize;
    if (n <= 0 || !m_terrain || m_vertices.size() < std::size_t(n) * std::size_t(n)) return;
    const float cell = m_terrain->GetXZScale();
    const float cx = m_centre[0], cz = m_centre[1];
    const float sx = m_size[0], sz = m_size[1];
    const float s = std::sin(m_angle), c = std::cos(m_angle);
    // The corner is snapped down to a whole unit: centre 10.3 with size 3 starts at floor(8.8) =
    // 8, so with cell 1 the 5 vertices stand at 8 to 12 and span the unrotated decal's 8.8 to
    // 11.8.
    const float x0 = m_tiled ? std::floor(cx) : std::floor(cx - sx * 0.5f);
    const float z0 = m_tiled ? std::floor(cz) : std::floor(cz - sz * 0.5f);
    float texW = 0.0f, texH = 0.0f;
    if (m_tiled && m_texture) {
        texW = float(m_texture->GetWidth());
        texH = float(m_texture->GetHeight());
    }
    for (std::int32_t zi = 0; zi < n; ++zi) {
        for (std::int32_t xi = 0; xi < n; ++xi) {
            TERRAIN_SNIPPET_VERTEX& v = m_vertices[std::size_t(zi) * std::size_t(n) + std::size_t(xi)];
            v.x = x0 + float(xi) * cell;
            v.z = z0 + float(zi) * cell;
            float y = m_terrain->GetSampleHeight(v.x, v.z);
            if (rule == HeightRule::Floor && y < limit) y = limit;
            // Ground sunk below the tolerance is held at the reference height.
            if (rule == HeightRule::RaiseBelowTolerance && y < limit) y = m_centre[2];
            v.y = y;
            m_boundsMin[1] = std::min(m_boundsMin[1], y);
            m_boundsMax[1] = std::max(m_boundsMax[1], y);
            if (!m_tiled) {
                // The offset from the centre, in decal sizes, is turned by the angle and moved so
                // that the centre lands on 0.5, 0.5. At angle 0, u follows z and v follows x: a
                // vertex half a size along x gets u = 0.5 and v = 1. Grid vertices beyond the
                // decal's edge fall outside 0 to 1, so the drawing relies on the clamp RenderAll
                // sets.
                const float uu = (v.x - cx) / sx, vv = (v.z - cz) / sz;
                v.u = uu * s + vv * c + 0.5f;
                v.v = uu * c - vv * s + 0.5f;
            } else {
                float uu = v.x / sx, vv = v.z / sz;
                // One repeat spans a quarter of the texture's pixel size in world units. At angle
                // 0 u comes from z and v from x, so z is divided by the width and x by the height.
                // For x = 130, size 1 and a 256 by 256 texture, uu = 130 / 64 = 2.03125.
                if (texW > 0.0f && texH > 0.0f) {
                    uu = std::fmod(uu / (texH / 4.0f), texW / 4.0f + 1.0f);
                    vv = std::fmod(vv / (texW / 4.0f), texH / 4.0f + 1.0f);
                }
                const float a = uu * s + vv * c, b = uu * c - vv * s;
                if (mirror) {
                    // For a of 0 or more this runs 1, 0, 1 over each span of 2, so neighbouring
                    // repeats mirror each other and meet without a jump: 2.03125 gives |0.03125 -
                    // 1| = 0.96875.
                    v.u = std::fabs(std::fmod(a, 2.0f) - 1.0f);
                    v.v = std::fabs(std::fmod(b, 2.0f) - 1.0f);
                } else {
                    v.u = a;
                    v.v = b;
                }
            }
            v.alpha = m_alpha;
            v.angle = m_angle;
        }
    }
}

void TerrainSnippet::SetPosition(const float* position, float angle, float alpha, float tolerance) {
    if (position) {
        m_centre[0] = position[0];
        // The position comes as x, height, z, while m_centre keeps x, z, height.
        m_centre[2] = position[1];
        m_centre[1] = position[2];
    }
    m_angle = angle;
    m_alpha = alpha;
    // With reference height 10 and tolerance 2 the limit is 8: ground at 7.5 is lifted to 10,
    // ground at 8.5 stays. The grid keeps the size and indices Build gave it; only its vertices
    // are rewritten.
    ComputeVertices(HeightRule::RaiseBelowTolerance, m_centre[2] - tolerance, false);
}

void TerrainSnippet::SetPosition2D(const float* position, float angle, float alpha, float minimumHeight) {
    if (position) {
        m_centre[0] = position[0];
        m_centre[1] = position[1];
    }
    m_angle = angle;
    m_alpha = alpha;
    ComputeVertices(HeightRule::Floor, minimumHeight, false);
}

void TerrainSnippet::SetAlpha(float alpha) {
    // A hidden decal keeps its alpha, and one already at 0 is not rewritten for another value of 0
    // or less. Values above 1 are stored as given.
    if (!m_visible || (m_alpha <= 0.0f && alpha <= 0.0f)) return;
    m_alpha = alpha < 0.0f ? 0.0f : alpha;
    for (TERRAIN_SNIPPET_VERTEX& v : m_vertices) v.alpha = m_alpha;
}

void TerrainSnippet::SetTexture(TRefPtr<CTexture> texture) {
    // A decal put out of its list by ReleaseAll joins it again when given the same texture.
    if (texture == m_texture && (m_bucketIndex >= 0 || !texture)) return;
    // The old list is left while m_texture still names it, since the table is searched by that
    // pointer.
    if (m_texture && m_bucketIndex >= 0) {
        auto& table = Shared().table;
        for (auto it = table.begin(); it != table.end(); ++it) {
            if (it->first != m_texture.Get()) continue;
            std::vector<TerrainSnippet*>& list = it->second;
            const std::size_t at = std::size_t(m_bucketIndex);
            if (at < list.size() && list[at] == this) {
                TerrainSnippet* last = list.back();
                // The last decal moves into the gap, so no other index changes: leaving place 1 of
                // 4 puts the decal from place 3 there with index 1. The order within one texture
                // is therefore not kept. If this decal is itself the last, the move changes
                // nothing.
                list[at] = last;
                last->m_bucketIndex = m_bucketIndex;
                list.pop_back();
            }
            if (list.empty()) table.erase(it);
            break;
        }
    }
    m_bucketIndex = -1;
    if (texture) {
        std::vector<TerrainSnippet*>* list = FindList(texture.Get());
        if (!list) {
            Shared().table.emplace_back(texture.Get(), std::vector<TerrainSnippet*>{});
            list = &Shared().table.back().second;
        }
        m_bucketIndex = std::int32_t(list->size());
        list->push_back(this);
    }
    m_texture = std::move(texture);
}

// Prepare and Draw only clear the second flag; the drawing itself is done for all decals together
// in RenderAll.
bool TerrainSnippet::Prepare(std::int32_t) {
    ClearSecondFlag(0);
    return true;
}

void TerrainSnippet::Draw() { ClearSecondFlag(1); }

// ---------------------------------------------------------------------------------------------
// Shared objects

void TerrainSnippet::InitDeviceObjects() {
    SnippetShared& s = Shared();
    IDirect3DDevice9* device = s.device;
    if (!device) return;
    s.pixelShader = PShader::Create(device, kShaderFile, "SnippetPS");
    s.vertexShader = VShader::Create(device, kVertexFvf, kShaderFile, "SnippetVS");
    if (s.vertexRing) return;
    s.vertexRing = new RingVertexBuffer();
    s.indexRing = new RingIndexBuffer();
    const bool vertices = s.vertexRing->Create(device, kRingSize, kVertexBytes, kRingUsage, kVertexFvf);
    const bool indices = s.indexRing->Create(device, kRingSize);
    // The rings exist as a pair or not at all. After a failure both are dropped, so the next call
    // tries again.
    if (!vertices || !indices) {
        delete s.vertexRing;
        delete s.indexRing;
        s.vertexRing = nullptr;
        s.indexRing = nullptr;
    }
}

void TerrainSnippet::ReleaseAll() {
    SnippetShared& s = Shared();
    // The batch pointers lead into the rings' locked memory, so they are cleared before the rings
    // go.
    ZeroBatch();
    delete s.vertexRing;  // unlocks and releases
    delete s.indexRing;
    s.vertexRing = nullptr;
    s.indexRing = nullptr;
    // Decals still alive leave their lists; their destructor then has nothing to leave.
    for (auto& [texture, list] : s.table)
        for (TerrainSnippet* decal : list) decal->m_bucketIndex = -1;
    // The decals keep their texture and grid but are not drawn until SetTexture files them again.
    s.table.clear();
    s.pixelShader = nullptr;
    s.vertexShader = nullptr;
}

void TerrainSnippet::SetWaterLevel(float level) { Shared().waterLevel = level; }

// Counts draw calls, not decals, and is never reset, not even by ReleaseAll.
std::uint32_t TerrainSnippet::GetDrawCount() { return Shared().draws; }

std::size_t TerrainSnippet::GetTextureListCount() { return Shared().table.size(); }

const std::vector<TerrainSnippet*>* TerrainSnippet::GetTextureList(const CTexture* texture) {
    return FindList(const_cast<CTexture*>(texture));
}

bool TerrainSnippet::HasDeviceObjects() { return Shared().vertexRing && Shared().indexRing; }

// ---------------------------------------------------------------------------------------------
// Drawing

void TerrainSnippet::AppendToBatch() {
    SnippetShared& s = Shared();
    if (!m_visible || m_vertexCount <= 0 || m_indexCount <= 0) return;
    const std::uint32_t nv = std::uint32_t(m_vertexCount), ni = std::uint32_t(m_indexCount);
    // A grid larger than a whole batch is never drawn; one that does not fit behind the batch
    // starts the next one.
    if (nv > kBatchLock || ni > kBatchLock) return;
    if (s.vertexCount + nv > kBatchLock || s.indexCount + ni > kBatchLock) FlushBatch(true);
    // A batch whose locks failed is skipped: nothing is written or counted.
    if (!s.vertices || !s.indices) return;
    std::uint16_t* out = s.indices + s.indexCount;
    // Grid indices start at 0, so the number of vertices already in the batch is added: with 25
    // there, index 7 becomes 32. The sum is cut to 16 bits, so kBatchLock must not exceed 65536.
    for (std::uint32_t i = 0; i < ni; ++i) out[i] = std::uint16_t(m_indices[i] + s.vertexCount);
    std::memcpy(s.vertices + s.vertexCount, m_vertices.data(), std::size_t(nv) * sizeof(TERRAIN_SNIPPET_VERTEX));
    s.indexCount += ni;
    s.vertexCount += nv;
}

void TerrainSnippet::RenderAll() {
    SnippetShared& s = Shared();
    Terrain* terrain = GetCurrentTerrain();
    if (!terrain) {
        if (!s.warnedNoTerrain && !s.table.empty())
            ZR_LOG(LOG_LEVEL_WARNING, "S3D::TerrainSnippet::RenderAll", "No terrain: decals not drawn");
        s.warnedNoTerrain = true;
        return;
    }
    // The remaining reasons to give up are tested before the first state change, so an early
    // return leaves the render states as they were.
    ViewProjCamera* camera = terrain->GetCamera();
    bool any = false;
    for (const auto& [texture, list] : s.table) any = any || !list.empty();
    if (!any || !camera) return;
    C_Video* video = C_Video::GetInstancePtr();
    if (!video || !s.vertexRing || !s.indexRing) return;
    IDirect3DDevice9* device = video->GetDevice();
    VShader* vs = s.vertexShader.Get();
    PShader* ps = s.pixelShader.Get();
    if (!vs || !vs->GetD3DShader() || !ps || !ps->GetD3DShader()) {
        if (!s.warnedNoShaders)
            ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainSnippet::RenderAll", "No decal programs from %s", kShaderFile);
        s.warnedNoShaders = true;
        return;
    }

    video->SetTextureClamp(0, true);
    s.vertexRing->ForceDiscard();
    s.indexRing->ForceDiscard();
    ZeroBatch();
    ResetShaders();

    video->SetBlendMode(0);
    video->SetAlphaBlend(true);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    video->SetCulling(false);
    // Depth is tested but not written, so overlapping decals blend instead of hiding each other.
    video->SetZEnable(true);
    video->SetZWrite(false);
    video->SetAlphaTest(false);
    video->SetFVF(kVertexFvf);

    if (ID3DXConstantTable* table = vs->GetConstantTable()) {
        table->SetMatrix(device, "mWorldViewProj", camera->GetViewProjection(false)->ToArray().data());
        // The fourth row of the inverse view matrix is the camera's position in the world.
        const T_Matrix44& eye = camera->GetInverseView();
        SetVector(table, device, "vEyePosition", eye.m41, eye.m42, eye.m43, 1.0f);
        SetVector(table, device, "vAmbientColor", 1.0f, 1.0f, 1.0f, 1.0f);
        const float* fog = video->GetFog();
        SetVector(table, device, "vFogColor", fog[2], fog[3], fog[4], 1.0f);
        float fogParam[4];
        Terrain::FogParameters(fog[0], fog[1], fogParam);
        table->SetVector(device, "vFogParam", fogParam);
    }
    // One vector carries two things: a colour in x, y, z and the level from SetWaterLevel in w.
    if (ID3DXConstantTable* table = ps->GetConstantTable())
        SetVector(table, device, "vWaterColorHeight", 1.0f, 1.0f, 1.0f, s.waterLevel);
    vs->Set();
    ps->Set();
    video->SetIndices(s.indexRing->Get());
    video->SetStreamSource(0, s.vertexRing->Get(), kVertexBytes, 0);
    LockBatch();

    // The first texture is bound in advance, so the first decal does not count as a texture
    // change.
    CTexture* bound = nullptr;
    for (auto& [texture, list] : s.table) {
        if (list.empty()) continue;
        bound = list.front()->m_texture.Get();
        video->SetTexture(0, bound ? bound->GetD3DTexture() : nullptr);
        break;
    }
    for (auto& [texture, list] : s.table) {
        for (TerrainSnippet* decal : list) {
            CTexture* own = decal->m_texture.Get();
            if (own != bound || s.indexCount >= kBatchFlush || s.vertexCount >= kBatchFlush) {
                // The waiting batch is drawn before the next texture is bound, or its decals would
                // show the wrong one. An empty batch with both locks open is simply reused; one
                // with a failed lock goes through FlushBatch to try the locks again.
                if (s.indexCount > 0 || s.vertexCount > 0 || !s.vertices || !s.indices) FlushBatch(true);
                bound = own;
                video->SetTexture(0, own ? own->GetD3DTexture() : nullptr);
                s.vertexCount = s.indexCount = 0;
            }
            // Tiled decals are rebuilt on every pass, so they follow the ground's present height
            // and get mirrored coordinates, replacing what SetPosition or SetPosition2D wrote.
            if (decal->m_tiled) {
                const float centre[2] = {decal->m_centre[0], decal->m_centre[1]};
                float size[2] = {1.0f, 1.0f};
                decal->Build(centre, size);
            }
            decal->AppendToBatch();
        }
    }
    // The last batch is drawn without locking again, so the rings stay unlocked between passes.
    FlushBatch(false);

    // The states go to fixed values, not to those found on entry, so a caller that needs other
    // settings must set them again.
    video->SetFVF(0);
    video->SetAlphaBlend(false);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    video->SetCulling(true);
    video->SetCullMode(0);
    video->SetZWrite(true);
    video->SetZEnable(true);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    video->SetAlphaTest(false);
    ps->Unset();
    vs->Unset();
}

}  // namespace S3D
