// Textured paths (roads, tracks, clearings) over the terrain: a path is a rectangle or a polyline
// with a width at every point. The painter turns each description into a mesh that follows the
// ground, draws the meshes each battle frame and can bake them into the terrain's diffuse tiles
// ("%sTERRTEXDIFF_%i_%i.dds") and detail-id tiles ("%sTerrTex_DetailID_%i_%i.dds") through the
// programs of "ApplyPathTexture.vsh".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Render/Texture.h"
#include "Platform/Win32/Win32.h"

namespace S3D {

class Terrain;

struct TerrainPathPoint {
    float width = 0.0f;    // world units
    float opacity = 1.0f;  // second texture set u of the vertices made here
    float x = 0.0f;
    float z = 0.0f;
};

// Position, then the texture set (u across, v along) and the second set (opacity, detail id).
struct TerrainPathVertex {
    float x, y, z;
    float u, v;
    float opacity, detailID;
};
static_assert(sizeof(TerrainPathVertex) == 28);

class TerrainPathTexture {
public:
    enum Kind : std::uint32_t { KIND_RECTANGLE = 0, KIND_POLYLINE = 1, KIND_NONE = 2 };

    TerrainPathTexture();
    // The rectangle form: kind 0, opacity 1.
    explicit TerrainPathTexture(bool rectangle);

    void SetCorner(int index, float x, float z);
    void SetTexture(CTexture* texture);
    TRefPtr<CTexture> GetTexture() const { return m_texture; }

    std::uint8_t enabled = 1;
    std::uint32_t kind = KIND_NONE;
    std::string textureName;
    std::int32_t listPosition = -1;
    std::uint32_t detailID = 0;
    float corners[4][2] = {};  // x, z
    float opacity = 1.0f;
    std::vector<TerrainPathPoint> points;

private:
    TRefPtr<CTexture> m_texture;
};

class TerrainPathMesh {
public:
    static constexpr std::uint32_t kMaxIndices = 30000;
    static constexpr std::uint32_t kMaxVertices = 30000;
    static constexpr std::uint32_t kMaxQuads = kMaxIndices / 6;  // 5,000
    static constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_TEX2;

    TerrainPathMesh();
    // Empties the mesh and builds it from the description; heights from the terrain when given.
    void Build(const TerrainPathTexture& description, const Terrain* terrain);
    void Draw(IDirect3DDevice9* device);
    // Terrain height + offset at every vertex; a negative offset keeps the stored one.
    void SampleHeights(const Terrain* terrain, float offset);
    // False (nothing added) when the mesh is full.
    bool AddQuad(const TerrainPathVertex& a, const TerrainPathVertex& b, const TerrainPathVertex& c,
                 const TerrainPathVertex& d);
    void Clear() { indexCount = 0, vertexCount = 0; }
    void DropTexture() { texture = nullptr; }

    std::uint16_t indexCount = 0;
    std::uint16_t vertexCount = 0;
    std::unique_ptr<TerrainPathVertex[]> vertices;
    std::unique_ptr<std::uint16_t[]> indices;
    TRefPtr<CTexture> texture;
    std::uint8_t enabled = 1;
    float heightOffset = 0.5f;

private:
    void AddRectangle(const TerrainPathTexture& description);
    void AddPolyline(const TerrainPathTexture& description);
};

class TerrainPathTextureList {
public:
    TerrainPathTextureList() = default;
    ~TerrainPathTextureList();
    TerrainPathTextureList(const TerrainPathTextureList&) = delete;
    TerrainPathTextureList& operator=(const TerrainPathTextureList&) = delete;

    // Takes ownership; sets the description's list position.
    void Add(TerrainPathTexture* description);
    void RemoveAt(std::size_t index);
    std::size_t Size() const { return m_items.size(); }
    TerrainPathTexture* At(std::size_t index) const { return index < m_items.size() ? m_items[index] : nullptr; }

private:
    std::vector<TerrainPathTexture*> m_items;
};

class TerrainPathPainter {
public:
    static constexpr const char* kShaderFile = "ApplyPathTexture.vsh";
    static constexpr std::uint32_t kColourTargetSize = 2048;
    static constexpr std::uint32_t kIDTargetSize = 512;
    static constexpr int kTilesPerSide = 8;

    explicit TerrainPathPainter(IDirect3DDevice9* device);
    ~TerrainPathPainter();
    TerrainPathPainter(const TerrainPathPainter&) = delete;
    TerrainPathPainter& operator=(const TerrainPathPainter&) = delete;

    void SetPaths(const TerrainPathTextureList& list, const Terrain* terrain);
    void Render();
    void DrawPaths();
    // Rewrite every tile file the terrain has with the paths painted in. 0, or E_FAIL when a
    // program or target is missing or a tile could not be written (the others are still baked).
    HRESULT BakeDiffuseTiles(Terrain* terrain, const char* folder);
    HRESULT BakeDetailIDTiles(Terrain* terrain, const char* folder);
    void RemovePath(std::size_t index);
    // index < 0: every mesh.
    void UpdatePathHeights(std::int32_t index, const Terrain* terrain);

    std::size_t GetMeshCount() const { return m_meshes.size(); }
    TerrainPathMesh* GetMesh(std::size_t index) const {
        return index < m_meshes.size() ? m_meshes[index].get() : nullptr;
    }
    bool HasShaders() const;

private:
    HRESULT BakeDiffuseTile(Terrain* terrain, const char* folder, int tx, int tz);
    HRESULT BakeDetailIDTile(Terrain* terrain, const char* folder, int tx, int tz);
    void DrawScratch(CTexture* tile);
    void SetDisplacements(float x, float z);

    IDirect3DDevice9* m_device = nullptr;
    TRefPtr<VShader> m_pathVS;
    TRefPtr<PShader> m_pathPS;
    TRefPtr<VShader> m_idVS;
    TRefPtr<PShader> m_idPS;
    TRefPtr<PShader> m_blendingIdPS;
    TRefPtr<CTexture> m_colourTarget;
    TRefPtr<CTexture> m_idTarget;
    std::unique_ptr<TerrainPathMesh> m_scratch;
    std::vector<std::unique_ptr<TerrainPathMesh>> m_meshes;
};

}  // namespace S3D
