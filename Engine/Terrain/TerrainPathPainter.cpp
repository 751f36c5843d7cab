/*
 * Turns path descriptions into textured quads on the ground, draws them, and bakes them into the
 * terrain's tile files. SetPaths builds one mesh per description; Render draws those meshes in the
 * scene, while the two bake calls draw them again from the same list, so SetPaths has to run
 * before either. A bake copies each existing tile into a render target as one large quad, draws
 * the paths over it shifted into the tile's own coordinates, reads the target back and writes a
 * DDS file. Drawing and baking share the device's render states and the displacement constant, so
 * the order of the state calls matters.
 */
#include "Engine/Terrain/TerrainPathPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/Render/TextureImage.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainTextureStacker.h"
#include "Platform/D3D9/Device.h"
#include "Services/Log.h"

namespace S3D {

namespace {

constexpr const char* kShaderPath = "KorvexSys\\Shaders\\ApplyPathTexture.vsh";

struct Vec2 {
    float x = 0.0f, z = 0.0f;
};

// The unit normal (b.z - a.z, -(b.x - a.x)) of a segment; false for a segment of no length.
bool SegmentNormal(const TerrainPathPoint& a, const TerrainPathPoint& b, Vec2& n) {
    // The direction turned by a quarter: from (0, 0) to (3, 4) the raw normal is (4, -3), its
    // length 5 and the result (0.8, -0.6).
    const float nx = b.z - a.z, nz = -(b.x - a.x);
    const float length = std::sqrt(nx * nx + nz * nz);
    // Also catches NaN and a length that overflowed. n is left untouched on failure, and
    // AddPolyline relies on that for its fallback normals.
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    n = {nx / length, nz / length};
    return true;
}

// The normalised average of two unit normals; the first when they cancel out.
Vec2 Average(const Vec2& a, const Vec2& b) {
    const float x = a.x + b.x, z = a.z + b.z;
    const float length = std::sqrt(x * x + z * z);
    // Opposite normals occur where a path doubles back on itself; their sum has no direction to
    // normalise.
    if (!(length > 1e-6f)) return a;
    return {x / length, z / length};
}

TerrainPathVertex MakeVertex(float x, float z, float u, float v, float opacity, float id) {
    // The height of 50 is provisional: SampleHeights replaces it when there is a terrain, and the
    // tile quad of a bake keeps it.
    return TerrainPathVertex{x, 50.0f, z, u, v, opacity, id};
}

// Preset 1 blends by source alpha and drops pixels whose alpha is below 8 of 255; any other value
// draws opaque. The states stay on the device, so a caller that turns blending on has to turn it
// off again.
void SetBlendPreset(IDirect3DDevice9* device, int preset) {
    if (preset == 1) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHAREF, 8);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    } else {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    }
}

std::string InFolder(const char* folder, const char* name) {
    // A null or empty folder gives the bare name, relative to the current directory. "maps\a"
    // becomes "maps/a/" before the name is added.
    std::string path = folder ? folder : "";
    for (char& c : path)
        if (c == '\\') c = '/';
    if (!path.empty() && path.back() != '/') path += '/';
    return path + name;
}

// Level 0 of a render target as A8R8G8B8 texels, through a system-memory copy.
bool ReadTarget(IDirect3DDevice9* device, CTexture* target, std::vector<std::uint8_t>& bgra) {
    IDirect3DTexture9* texture = target ? target->GetD3DTexture() : nullptr;
    if (!texture) return false;
    D3DSURFACE_DESC desc{};
    if (FAILED(texture->GetLevelDesc(0, &desc))) return false;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(texture->GetSurfaceLevel(0, &surface))) return false;
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData needs a system-memory surface of the target's own size and format, so a
    // target that is not A8R8G8B8 makes this fail and the function return false.
    bool ok = SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8,
                                                             D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
              SUCCEEDED(device->GetRenderTargetData(surface, copy));
    if (ok) {
        D3DLOCKED_RECT locked{};
        ok = SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY));
        if (ok) {
            bgra.resize(std::size_t(desc.Width) * desc.Height * 4);
            // Copied row by row because the locked pitch may be larger than width * 4; the result
            // has no padding between rows.
            for (UINT y = 0; y < desc.Height; ++y)
                std::memcpy(bgra.data() + std::size_t(y) * desc.Width * 4,
                            static_cast<const std::uint8_t*>(locked.pBits) + std::size_t(y) * locked.Pitch,
                            std::size_t(desc.Width) * 4);
            copy->UnlockRect();
        }
    }
    // Reached on success and failure alike; copy is still null when its creation failed.
    if (copy) copy->Release();
    surface->Release();
    return ok;
}

bool WriteUncompressedDds(const std::vector<std::uint8_t>& bgra, std::uint32_t width, std::uint32_t height,
                          const std::string& path) {
    Platform::ImageData image;
    image.width = width;
    image.height = height;
    Platform::ImageLevel level = Platform::MakeLevel(image.format, width, height);
    // Replaces the level's bytes with the caller's texels, which must therefore be width * height
    // * 4 bytes in the image's default format.
    level.bytes = bgra;
    image.levels.push_back(std::move(level));
    std::vector<std::uint8_t> bytes;
    if (Platform::WriteDds(image, bytes) != Platform::ImageResult::Ok) return false;
    // The file gets its final name only after a complete write and close, so a failed write leaves
    // no partial DDS under that name.
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing is checked as well, since buffered bytes may only reach the disc, and fail, at this
    // point.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Makes a texture the render target for its lifetime, without a depth buffer (the bake tests no
// depth, and a smaller depth buffer would cut the target down to its own size); puts the previous
// target and depth buffer back.
class TargetScope {
public:
    TargetScope(IDirect3DDevice9* device, CTexture* target) : m_device(device) {
        IDirect3DTexture9* texture = target ? target->GetD3DTexture() : nullptr;
        IDirect3DSurface9* surface = nullptr;
        if (!texture || FAILED(texture->GetSurfaceLevel(0, &surface))) return;
        // Both getters add a reference, which the destructor releases. A device without a depth
        // buffer leaves m_previousDepth null, and null is then what is put back.
        m_device->GetRenderTarget(0, &m_previousTarget);
        m_device->GetDepthStencilSurface(&m_previousDepth);
        m_ok = SUCCEEDED(m_device->SetRenderTarget(0, surface));
        // The device holds its own reference to a bound target, so the local one can go at once.
        surface->Release();
        if (m_ok) m_device->SetDepthStencilSurface(nullptr);
    }
    ~TargetScope() {
        // The old target returns before its depth buffer, so that buffer is not paired with the
        // bake target. The depth buffer is restored only if the constructor had removed it.
        if (m_previousTarget) {
            m_device->SetRenderTarget(0, m_previousTarget);
            m_previousTarget->Release();
        }
        if (m_ok) m_device->SetDepthStencilSurface(m_previousDepth);
        if (m_previousDepth) m_previousDepth->Release();
    }
    // A copy would release the saved surfaces a second time.
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;
    bool Ok() const { return m_ok; }

private:
    IDirect3DDevice9* m_device;
    IDirect3DSurface9* m_previousTarget = nullptr;
    IDirect3DSurface9* m_previousDepth = nullptr;
    bool m_ok = false;
};

}  // namespace

// ---------------------------------------------------------------- descriptions

TerrainPathTexture::TerrainPathTexture() = default;

TerrainPathTexture::TerrainPathTexture(bool rectangle) {
    if (rectangle) {
        kind = KIND_RECTANGLE;
        opacity = 1.0f;
    }
}

void TerrainPathTexture::SetCorner(int index, float x, float z) {
    if (index < 0 || index > 3) return;
    corners[index][0] = x;
    corners[index][1] = z;
}

// Takes its own reference through the TRefPtr; null clears the texture.
void TerrainPathTexture::SetTexture(CTexture* texture) { m_texture = TRefPtr<CTexture>(texture); }

TerrainPathTextureList::~TerrainPathTextureList() {
    // The list owns its descriptions, so each must come from new, be added once and not be deleted
    // by the caller.
    for (TerrainPathTexture* item : m_items) delete item;
}

void TerrainPathTextureList::Add(TerrainPathTexture* description) {
    if (!description) return;
    // Equals the item's index in the list; RemoveAt keeps it so.
    description->listPosition = std::int32_t(m_items.size());
    m_items.push_back(description);
}

void TerrainPathTextureList::RemoveAt(std::size_t index) {
    if (index >= m_items.size()) return;
    // Moves the positions down before the erase. Removing index 1 of three items turns position 2
    // into 1; the removed item is decremented too, which does not matter as it is deleted next.
    for (std::size_t i = index; i < m_items.size(); ++i) --m_items[i]->listPosition;
    delete m_items[index];
    m_items.erase(m_items.begin() + std::ptrdiff_t(index));
}

// ---------------------------------------------------------------- meshes

TerrainPathMesh::TerrainPathMesh()
    : vertices(new TerrainPathVertex[kMaxVertices]), indices(new std::uint16_t[kMaxIndices]) {}

bool TerrainPathMesh::AddQuad(const TerrainPathVertex& a, const TerrainPathVertex& b, const TerrainPathVertex& c,
                              const TerrainPathVertex& d) {
    // Both limits are tested before anything is written, so a refused quad leaves the mesh as it
    // was.
    if (std::uint32_t(vertexCount) + 4 > kMaxVertices || std::uint32_t(indexCount) + 6 > kMaxIndices) return false;
    const std::uint16_t v = vertexCount;
    vertices[v] = a;
    vertices[v + 1] = b;
    vertices[v + 2] = c;
    vertices[v + 3] = d;
    vertexCount = std::uint16_t(v + 4);
    // Two triangles sharing the diagonal from a to c, so the four vertices must follow the outline
    // in order. The second quad of a mesh starts at vertex 4 and gets the indices 4, 5, 6, 4, 6,
    // 7.
    const std::uint16_t quad[6] = {v, std::uint16_t(v + 1), std::uint16_t(v + 2), v, std::uint16_t(v + 2),
                                   std::uint16_t(v + 3)};
    std::memcpy(indices.get() + indexCount, quad, sizeof quad);
    indexCount = std::uint16_t(indexCount + 6);
    return true;
}

void TerrainPathMesh::AddRectangle(const TerrainPathTexture& d) {
    const float o = d.opacity, k = float(d.detailID);
    // The texture is stretched once over the rectangle. Corners 0 to 3 have to run round the
    // outline, or the quad crosses itself.
    AddQuad(MakeVertex(d.corners[0][0], d.corners[0][1], 0.0f, 0.0f, o, k),
            MakeVertex(d.corners[1][0], d.corners[1][1], 1.0f, 0.0f, o, k),
            MakeVertex(d.corners[2][0], d.corners[2][1], 1.0f, 1.0f, o, k),
            MakeVertex(d.corners[3][0], d.corners[3][1], 0.0f, 1.0f, o, k));
}

void TerrainPathMesh::AddPolyline(const TerrainPathTexture& d) {
    // Points without width or on top of the previous one make no segment: they would divide by
    // zero or normalise a zero vector.
    std::vector<TerrainPathPoint> points;
    points.reserve(d.points.size());
    for (const TerrainPathPoint& p : d.points) {
        if (!(p.width > 0.0f) || !std::isfinite(p.width) || !std::isfinite(p.x) || !std::isfinite(p.z)) continue;
        // Compares with the last point kept, not the last one read, so two equal points with a
        // rejected one between them also collapse into one.
        if (!points.empty() && points.back().x == p.x && points.back().z == p.z) continue;
        points.push_back(p);
    }
    const std::size_t m = points.size();
    if (m < 2) return;
    const float id = float(d.detailID);
    float run = 0.0f;
    for (std::size_t i = 0; i + 1 < m; ++i) {
        const TerrainPathPoint& a = points[i];
        const TerrainPathPoint& b = points[i + 1];
        Vec2 n;
        if (!SegmentNormal(a, b, n)) continue;
        // Both neighbours start as the segment's own normal, which is what the two ends of the
        // path, or a neighbour without a usable normal, fall back to.
        Vec2 previous = n, next = n;
        if (i > 0) SegmentNormal(points[i - 1], a, previous);
        if (i + 2 < m) SegmentNormal(b, points[i + 2], next);
        // Two segments average the same pair of normals at their shared point, so their edges meet
        // without a gap. Where the normals cancel out, each quad keeps its own. The averaged
        // normal is not lengthened in a bend: at a right angle the strip narrows to about 0.71 of
        // its width there.
        const Vec2 ns = Average(n, previous);
        const Vec2 ne = Average(n, next);
        const float hs = a.width * 0.5f, he = b.width * 0.5f;
        // The texture repeats every four widths along the path: at width 2, a first segment 8
        // units long runs from v = 0 to v = 1. The next segment starts from the same run and the
        // same point's width, so v continues across the joint even where the width changes.
        const float vStart = run / (4.0f * a.width);
        run += std::sqrt((b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z));
        const float vEnd = run / (4.0f * b.width);
        // A full mesh ends the path where it is.
        if (!AddQuad(MakeVertex(a.x + ns.x * hs, a.z + ns.z * hs, 0.0f, vStart, a.opacity, id),
                     MakeVertex(a.x - ns.x * hs, a.z - ns.z * hs, 1.0f, vStart, a.opacity, id),
                     MakeVertex(b.x - ne.x * he, b.z - ne.z * he, 1.0f, vEnd, b.opacity, id),
                     MakeVertex(b.x + ne.x * he, b.z + ne.z * he, 0.0f, vEnd, b.opacity, id))) {
            ZR_LOG(LOG_LEVEL_WARNING, "TerrainPathMesh::Build", "A path of %zu points stops at %u quads", m,
                   kMaxQuads);
            break;
        }
    }
}

// Rebuilds the mesh from scratch, so later changes to the description do not show until it is
// built again. An unknown kind gives an empty mesh, which Draw skips.
void TerrainPathMesh::Build(const TerrainPathTexture& description, const Terrain* terrain) {
    Clear();
    enabled = description.enabled;
    if (description.kind == TerrainPathTexture::KIND_RECTANGLE) {
        AddRectangle(description);
        SampleHeights(terrain, 0.5f);
    } else if (description.kind == TerrainPathTexture::KIND_POLYLINE) {
        AddPolyline(description);
        // A polyline lies 0.01 above a rectangle, so the two do not meet at equal depth where a
        // path crosses one.
        SampleHeights(terrain, 0.51f);
    }
    texture = description.GetTexture();
}

void TerrainPathMesh::SampleHeights(const Terrain* terrain, float offset) {
    // A positive offset is remembered for later calls; zero or less means "keep the stored one",
    // which is how UpdatePathHeights resamples without knowing the kind of path. It is stored even
    // when there is no terrain to sample.
    if (offset > 0.0f) heightOffset = offset;
    if (!terrain) return;
    // Only the vertices follow the ground. Between two path points the quad is flat, so points
    // need to be close together on uneven terrain.
    for (std::uint16_t i = 0; i < vertexCount; ++i)
        vertices[i].y = terrain->GetHeight(vertices[i].x, vertices[i].z) + heightOffset;
}

void TerrainPathMesh::Draw(IDirect3DDevice9* device) {
    if (!device || indexCount == 0 || !enabled) return;
    device->SetTexture(0, texture ? texture->GetD3DTexture() : nullptr);
    device->SetFVF(kFvf);
    // The UP call leaves stream 0 and the index buffer unset on the device, so whatever is drawn
    // next has to bind its own.
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertexCount, indexCount / 3u, indices.get(),
                                   D3DFMT_INDEX16, vertices.get(), sizeof(TerrainPathVertex));
}

// ---------------------------------------------------------------- painter

TerrainPathPainter::TerrainPathPainter(IDirect3DDevice9* device) : m_device(device) {
    // Without a device only the scratch mesh exists: Render then does nothing and the bakes return
    // E_FAIL. Paths can still be built and sampled.
    if (device) {
        m_pathVS = VShader::Create(device, TerrainPathMesh::kFvf, kShaderPath, "mainVS");
        m_pathPS = PShader::Create(device, kShaderPath, "mainPS");
        m_idVS = VShader::Create(device, TerrainPathMesh::kFvf, kShaderPath, "mainVSIDTexturaDetalle");
        m_idPS = PShader::Create(device, kShaderPath, "mainPSIDTexturaDetalle");
        m_blendingIdPS = PShader::Create(device, kShaderPath, "mainPSBlendingIDTexturaDetalle");
        // The targets come from the texture registry, on the device textures are made on.
        TextureDesc colour;
        colour.width = std::uint16_t(kColourTargetSize);
        colour.height = std::uint16_t(kColourTargetSize);
        colour.usage = D3DUSAGE_RENDERTARGET;
        m_colourTarget = CTexture::CreateTexture(colour, "PathPaintColourTarget");
        // Same description as the colour target, including its render-target usage, with only the
        // size changed.
        TextureDesc id = colour;
        id.width = std::uint16_t(kIDTargetSize);
        id.height = std::uint16_t(kIDTargetSize);
        m_idTarget = CTexture::CreateTexture(id, "PathPaintIDTarget");
    }
    m_scratch = std::make_unique<TerrainPathMesh>();
}

TerrainPathPainter::~TerrainPathPainter() {
    m_meshes.clear();
    m_scratch.reset();
}

bool TerrainPathPainter::HasShaders() const {
    // Each program is tested twice, for the wrapper and for the Direct3D shader inside it, because
    // both are needed to draw.
    return m_pathVS && m_pathVS->GetD3DShader() && m_pathPS && m_pathPS->GetD3DShader() && m_idVS &&
           m_idVS->GetD3DShader() && m_idPS && m_idPS->GetD3DShader();
}

void TerrainPathPainter::SetPaths(const TerrainPathTextureList& list, const Terrain* terrain) {
    m_meshes.clear();
    for (std::size_t i = 0; i < list.Size(); ++i) {
        auto mesh = std::make_unique<TerrainPathMesh>();
        // The reference is taken without a null test; TerrainPathTextureList::Add refuses null
        // descriptions.
        mesh->Build(*list.At(i), terrain);
        m_meshes.push_back(std::move(mesh));
    }
}

// Removes only the mesh. The description list is separate, so a caller that keeps the two in step
// removes the same index from both.
void TerrainPathPainter::RemovePath(std::size_t index) {
    if (index >= m_meshes.size()) return;
    m_meshes.erase(m_meshes.begin() + std::ptrdiff_t(index));
}

void TerrainPathPainter::UpdatePathHeights(std::int32_t index, const Terrain* terrain) {
    if (index < 0) {
        // A negative index means every path. The -1 passed on keeps each mesh's own height offset.
        for (auto& mesh : m_meshes) mesh->SampleHeights(terrain, -1.0f);
    } else if (TerrainPathMesh* mesh = GetMesh(std::size_t(index))) {
        mesh->SampleHeights(terrain, -1.0f);
    }
}

void TerrainPathPainter::Render() {
    if (!m_device) return;
    // Only the pixel shader is bound here; the vertex stage is whatever the caller has set on the
    // device.
    if (m_pathPS) m_pathPS->Set();
    DrawPaths();
    if (m_pathPS) m_pathPS->Unset();
}

void TerrainPathPainter::DrawPaths() {
    if (!m_device) return;
    m_device->SetRenderState(D3DRS_DEPTHBIAS, 16);
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    // Meshes are drawn in list order. In a bake, where depth testing is off, a later path
    // therefore covers an earlier one.
    for (auto& mesh : m_meshes) mesh->Draw(m_device);
    // The states go back to fixed values, not to those found on entry.
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    m_device->SetRenderState(D3DRS_DEPTHBIAS, 0);
}

void TerrainPathPainter::SetDisplacements(float x, float z) {
    // Both vertex shaders are given the value, whichever is bound. A shader without a constant
    // table or without this constant is passed over.
    VShader* shaders[2] = {m_pathVS.Get(), m_idVS.Get()};
    const float value[4] = {x, z, 0.0f, 0.0f};
    for (VShader* shader : shaders) {
        if (!shader || !shader->GetConstantTable()) continue;
        ID3DXConstantTable* table = shader->GetConstantTable();
        if (D3DXHANDLE handle = table->GetConstantByName(nullptr, "vDisplacements"))
            table->SetVector(m_device, handle, value);
    }
}

// The old tile as one rectangle over the tile's 512 x 512 world units.
void TerrainPathPainter::DrawScratch(CTexture* tile) {
    TerrainPathTexture rectangle(true);
    rectangle.SetCorner(0, 0.0f, 0.0f);
    rectangle.SetCorner(1, 512.0f, 0.0f);
    rectangle.SetCorner(2, 512.0f, 512.0f);
    rectangle.SetCorner(3, 0.0f, 512.0f);
    rectangle.opacity = 1.0f;
    rectangle.detailID = 0;
    rectangle.SetTexture(tile);
    // Built without a terrain, so the quad stays flat at its provisional height and lies in the
    // tile's own coordinates, not the world's.
    m_scratch->Build(rectangle, nullptr);
    // Point sampling takes texels as they are instead of mixing neighbours, which matters most for
    // detail ids. The filters remain set after the call, so the paths drawn next use them too.
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    m_device->SetRenderState(D3DRS_DEPTHBIAS, 16);
    m_scratch->Draw(m_device);
    // The scratch mesh outlives this call and should not hold on to the tile's texture.
    m_scratch->DropTexture();
    rectangle.SetTexture(nullptr);
}

static void BakeStates(IDirect3DDevice9* device) {
    // Quads show whichever way their outline runs, and with no depth buffer bound the draw order
    // alone decides what is on top. These states are left set after a bake.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
}

HRESULT TerrainPathPainter::BakeDiffuseTile(Terrain* terrain, const char* folder, int tx, int tz) {
    CTexture* tile = terrain->GetTileDiffuse(tx + kTilesPerSide * tz);
    // A tile the terrain does not have is no failure; there is nothing to paint over and no file
    // is written.
    if (!tile) return S_OK;
    BakeStates(m_device);
    m_pathVS->Set();
    m_pathPS->Set();
    {
        TargetScope scope(m_device, m_colourTarget.Get());
        // The shaders are bound before the target is tried, so this exit has to unbind them.
        if (!scope.Ok()) {
            m_pathVS->Unset();
            m_pathPS->Unset();
            return E_FAIL;
        }
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        // The old tile is copied opaque, whatever its alpha; blending comes on only for the paths.
        // Drawn in the other order, the tile would cover them.
        SetBlendPreset(m_device, 0);
        SetDisplacements(0.0f, 0.0f);
        DrawScratch(tile);
        SetBlendPreset(m_device, 1);
        // Moves world coordinates so that the tile's corner falls on 0. For tile (1, 2) the shift
        // is (-512, -1024), and a path point at x = 600 lands at 88.
        SetDisplacements(-512.0f * float(tx), -512.0f * float(tz));
        DrawPaths();
    }
    m_pathVS->Unset();
    m_pathPS->Unset();
    SetBlendPreset(m_device, 0);
    m_device->SetRenderState(D3DRS_DEPTHBIAS, 0);

    std::vector<std::uint8_t> bgra;
    char name[64];
    std::snprintf(name, sizeof name, "TERRTEXDIFF_%i_%i.dds", tx, tz);
    // The write is tried only after a successful read, and either failure is reported as the file
    // not written.
    if (!ReadTarget(m_device, m_colourTarget.Get(), bgra) ||
        !TerrainTextureStacker::WriteDxt1(bgra, kColourTargetSize, kColourTargetSize, InFolder(folder, name))) {
        ZR_LOG(LOG_LEVEL_ERROR, "TerrainPathPainter::BakeDiffuseTiles", "%s was not written", name);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT TerrainPathPainter::BakeDetailIDTile(Terrain* terrain, const char* folder, int tx, int tz) {
    CTexture* tile = terrain->GetTileDetailID(tx + kTilesPerSide * tz);
    if (!tile) return S_OK;
    BakeStates(m_device);
    m_idVS->Set();
    m_idPS->Set();
    SetDisplacements(-512.0f * float(tx), -512.0f * float(tz));
    {
        TargetScope scope(m_device, m_idTarget.Get());
        if (!scope.Ok()) {
            m_idVS->Unset();
            m_idPS->Unset();
            return E_FAIL;
        }
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
        SetBlendPreset(m_device, 0);
        SetDisplacements(0.0f, 0.0f);
        CTexture* diffuse = terrain->GetTileDiffuse(tx + kTilesPerSide * tz);
        // The colour tile of the same place is bound to stage 1 for both draws below; a missing
        // one leaves the stage empty.
        m_device->SetTexture(1, diffuse ? diffuse->GetD3DTexture() : nullptr);
        // The old id tile is copied with the colour pixel shader, and m_idPS takes over only for
        // the paths.
        m_pathPS->Set();
        DrawScratch(tile);
        // Blending stays off for the paths as well, because ids cannot be mixed: halfway between 2
        // and 6 is 4, which is a different id.
        SetBlendPreset(m_device, 0);
        SetDisplacements(-512.0f * float(tx), -512.0f * float(tz));
        m_idPS->Set();
        DrawPaths();
    }
    // Unbinds the colour tile, since the device holds a reference to a bound texture.
    m_device->SetTexture(1, nullptr);
    m_idVS->Unset();
    m_idPS->Unset();
    m_device->SetRenderState(D3DRS_DEPTHBIAS, 0);

    std::vector<std::uint8_t> bgra;
    char name[64];
    std::snprintf(name, sizeof name, "TerrTex_DetailID_%i_%i.dds", tx, tz);
    if (!ReadTarget(m_device, m_idTarget.Get(), bgra) ||
        !WriteUncompressedDds(bgra, kIDTargetSize, kIDTargetSize, InFolder(folder, name))) {
        ZR_LOG(LOG_LEVEL_ERROR, "TerrainPathPainter::BakeDetailIDTiles", "%s was not written", name);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT TerrainPathPainter::BakeDiffuseTiles(Terrain* terrain, const char* folder) {
    if (!m_device || !terrain || !m_colourTarget || !m_pathVS || !m_pathPS || !m_pathVS->GetD3DShader() ||
        !m_pathPS->GetD3DShader()) {
        ZR_LOG(LOG_LEVEL_ERROR, "TerrainPathPainter::BakeDiffuseTiles", "No terrain, program or target to bake with");
        return E_FAIL;
    }
    // A failed tile does not stop the rest. All tiles are tried, and one failure is enough for
    // E_FAIL, so files may have been written even then.
    int failures = 0;
    for (int tx = 0; tx < kTilesPerSide; ++tx)
        for (int tz = 0; tz < kTilesPerSide; ++tz)
            if (FAILED(BakeDiffuseTile(terrain, folder, tx, tz))) ++failures;
    return failures ? E_FAIL : S_OK;
}

HRESULT TerrainPathPainter::BakeDetailIDTiles(Terrain* terrain, const char* folder) {
    // Needs the colour shaders as well as the id pair, because m_pathPS copies the old tile in
    // this bake too.
    if (!m_device || !terrain || !m_idTarget || !HasShaders()) {
        ZR_LOG(LOG_LEVEL_ERROR, "TerrainPathPainter::BakeDetailIDTiles", "No terrain, program or target to bake with");
        return E_FAIL;
    }
    int failures = 0;
    for (int tx = 0; tx < kTilesPerSide; ++tx)
        for (int tz = 0; tz < kTilesPerSide; ++tz)
            if (FAILED(BakeDetailIDTile(terrain, folder, tx, tz))) ++failures;
    return failures ? E_FAIL : S_OK;
}

}  // namespace S3D
