// Terrain decals: textured, alpha-blended grids of vertices that follow the ground under a square
// area (unit signs, craters, track prints, one-cell layer paint). Every decal keeps its own grid,
// sampled from the terrain's heights; all of them are drawn in one pass after the terrain, grouped
// by texture and streamed through one shared vertex ring and one shared index ring.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"
#include "Engine/Terrain/TerrainRenderableObj.h"

namespace S3D {

class Terrain;

// 28 bytes: position, texture coordinates, then the decal's alpha and angle (FVF 0x202).
struct TERRAIN_SNIPPET_VERTEX {
    float x, y, z;
    float u, v;
    float alpha;
    float angle;
};
static_assert(sizeof(TERRAIN_SNIPPET_VERTEX) == 28);

class TerrainSnippet : public ITerrainRenderableObj {
public:
    static constexpr std::uint32_t kVertexFvf = 0x202;
    static constexpr std::uint32_t kVertexBytes = 28;
    static constexpr std::uint32_t kRingSize = 9000;     // vertices, and indices, of each ring
    static constexpr std::uint32_t kBatchLock = 3000;    // elements one batch locks
    static constexpr std::uint32_t kBatchFlush = 1500;   // a batch is drawn once it holds this many
    static constexpr float kMaxSize = 15.0f;             // size cap at construction
    static constexpr float kMaxBuildSize = 10.0f;        // size cap of a grid build
    static constexpr int kMiscTexturePack = 12;          // "data_files\tex_misc.dat"
    static const char* const kShaderFile;                // "KorvexSys\Shaders\TerrainSnippet.vsh"

    // A decal of sx by sz around (x, z), turned by angle (radians), with the named texture.
    TerrainSnippet(Terrain* terrain, float x, float z, float sx, float sz, float angle, const char* textureName);
    // A one-cell decal on cell (x, z) whose texture repeats mirrored.
    TerrainSnippet(Terrain* terrain, std::int32_t cellX, std::int32_t cellZ, const char* textureName);
    ~TerrainSnippet() override;

    // Paints another cell; E_FAIL (and no texture) when the texture does not load.
    std::int32_t SetCell(std::int32_t cellX, std::int32_t cellZ, const char* textureName);
    // Moves the grid (its size unchanged). Heights below y - tolerance become y.
    void SetPosition(const float* position, float angle, float alpha, float tolerance);
    // The same with (x, z) and a floor for every height.
    void SetPosition2D(const float* position, float angle, float alpha, float minimumHeight);
    void SetAlpha(float alpha);
    // Moves the decal to the list of its new texture (null leaves every list).
    void SetTexture(TRefPtr<CTexture> texture);
    void Build(const float centre[2], float size[2]);

    // Slots of the base: the third answers true after clearing the second flag, the fourth clears it.
    bool Prepare(std::int32_t value) override;
    void Draw() override;

    // Shaders, then (while there are none) the shared rings.
    static void InitDeviceObjects();
    // Draws every decal; tolerates the lack of a terrain, rings or shaders.
    static void RenderAll();
    // Drops the shared rings, the texture table and the shaders; live decals leave their lists and
    // are drawn again only once they get a texture anew.
    static void ReleaseAll();
    // The water level for the pixel program; the battle scene sets it every frame.
    static void SetWaterLevel(float level);

    // Figures for tests and benchmarks.
    static std::uint32_t GetDrawCount();  // draws since the start
    static std::size_t GetTextureListCount();
    static const std::vector<TerrainSnippet*>* GetTextureList(const CTexture* texture);
    static bool HasDeviceObjects();

    Terrain* GetTerrain() const { return m_terrain; }
    std::int32_t GetBucketIndex() const { return m_bucketIndex; }
    CTexture* GetTexture() const { return m_texture.Get(); }
    std::uint8_t IsTiled() const { return m_tiled; }
    float GetCentreX() const { return m_centre[0]; }
    float GetCentreZ() const { return m_centre[1]; }
    float GetSizeX() const { return m_size[0]; }
    float GetSizeZ() const { return m_size[1]; }
    float GetAngle() const { return m_angle; }
    float GetAlpha() const { return m_alpha; }
    std::int32_t GetGridSize() const { return m_gridSize; }
    std::int32_t GetVertexCount() const { return m_vertexCount; }
    std::int32_t GetIndexCount() const { return m_indexCount; }
    const std::vector<TERRAIN_SNIPPET_VERTEX>& GetVertices() const { return m_vertices; }
    const std::vector<std::uint16_t>& GetIndices() const { return m_indices; }
    const float* GetBoundsMax() const { return m_boundsMax; }
    const float* GetBoundsMin() const { return m_boundsMin; }

private:
    enum class HeightRule { Ground, RaiseBelowTolerance, Floor };
    void LookUpTexture(const char* textureName, bool selectPack);
    void ComputeVertices(HeightRule rule, float limit, bool mirror);
    void ResetBounds();
    void AppendToBatch();

    std::int32_t m_bucketIndex = -1;
    float m_boundsMax[3] = {};
    float m_boundsMin[3] = {};
    TRefPtr<CTexture> m_texture;
    std::uint8_t m_tiled = 0;
    Terrain* m_terrain = nullptr;
    float m_centre[3] = {};  // x, z, reference height
    float m_size[2] = {};
    float m_angle = 0.0f;
    float m_alpha = 1.0f;
    std::int32_t m_vertexCount = 0;
    std::vector<TERRAIN_SNIPPET_VERTEX> m_vertices;
    std::int32_t m_indexCount = 0;
    std::vector<std::uint16_t> m_indices;
    std::int32_t m_gridSize = 0;
};

}  // namespace S3D
