// The battle's ground: a 16-bit height field cut into square patches, with the queries the whole
// battle asks of it (height, normal, rays), its drawing, tile textures, deformation and the
// per-patch registry of objects lying on it.
//
// Coordinates: sample (row r, column c) is element r * rowLength + c; world x runs along the rows
// (row index), world z along a row (column index); height queries take world x and z directly as
// sample coordinates. World height = raw sample * Y scale.
//
// The class is shared by several source files, one per area; each area keeps its declarations in
// its own marked block below.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Comun/Matrix.h"
#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Render/BoundingSphere.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Terrain/TerrainGrass.h"
#include "Engine/Terrain/TerrainRenderableObj.h"
#include "Platform/Win32/Win32.h"

class IDirect3DDevice9;

namespace S3D {

class ViewProjCamera;
class TerrainLODLevels;
class RingIndexBuffer;
class RingVertexBuffer;

// Sizes are padded to 512 * k + 1 samples, k = 1..8 texture tiles.
constexpr std::uint32_t kTerrainTileSamples = 512;
constexpr std::uint32_t kTerrainMaxTilesPerSide = 8;
constexpr std::uint32_t kTerrainMaxSize = kTerrainTileSamples * kTerrainMaxTilesPerSide + 1;  // 4097
constexpr int kTerrainTileSlots = 64;  // tile (tx, tz) is slot tx + 8 * tz
constexpr int kTerrainShaderCount = 14;
constexpr int kTerrainPatchLists = 6;

// One patch of the grid. In a terrain file a record takes 108 bytes (see TerrainFile.h).
struct TERRAIN_PATCH {
    TERRAIN_PATCH();
    ~TERRAIN_PATCH();
    TERRAIN_PATCH(const TERRAIN_PATCH&) = delete;
    TERRAIN_PATCH& operator=(const TERRAIN_PATCH&) = delete;

    std::int32_t visible = 0;          // passed the last visibility test
    Sphere sphere;                     // centre of the box, radius to its minimum corner
    vector3<float> boxMin;             // x over rows, z over columns, y lowest world height
    vector3<float> boxMax;
    std::int32_t firstSample = 0;      // (n - 1) * (row * rowLength + column)
    std::int32_t stripEntry = 0;       // entry of the level tables
    std::int32_t baseLevel = 0;        // coarsest level the roughness allows
    std::int32_t level = 0;            // level of the current frame
    float morph = 0.0f;                // fraction of the continuous level
    std::uint16_t column = 0;          // a
    std::uint16_t row = 0;             // b
    float distance = 0.0f;             // camera distance of the sphere + 20
    std::uint16_t tile = 0;            // texture tile slot
    std::int32_t levelHold = 0;        // above 0: level and morph stay as they are
    TERRAIN_PATCH* nextRow = nullptr;     // (a, b + 1), or itself on the last row
    TERRAIN_PATCH* nextColumn = nullptr;  // (a + 1, b), or itself on the last column
    std::uint8_t underWater = 0;       // water level >= box min y
    std::map<ITerrainRenderableObj*, ITerrainRenderableObj*> objects;  // registered on this patch
};

class Terrain {
public:
    // ============================== core (TerrainCore.cpp) ==============================
    Terrain(IDirect3DDevice9* device, bool hasFarTerrain);
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;

    // Slot order of the virtual operations is kept; the far terrain overrides several.
    virtual bool SetEnvironment(const char* name);                                        // textures
    virtual ~Terrain();
    virtual std::int32_t Render(std::int32_t ignored, std::int32_t pixelShaderKind);      // rendering
    virtual std::uint32_t GetRowLength() const;
    virtual std::uint32_t GetRowCount() const;
    // Interpolated height at world (x, z) on the own heights; the normal when asked.
    virtual float GetHeight(float x, float z, vector3<float>* normal = nullptr) const;
    // Two triangles per cell, split on the diagonal from (row r + 1, column c) to (row r, column
    // c + 1). Outside: the far terrain's answer, else -1 with a zero normal.
    virtual float SampleHeightField(const std::uint16_t* heights, std::uint32_t rowLength, std::uint32_t rowCount,
                                    float x, float z, vector3<float>* normal) const;
    // The raw sample at (trunc x, trunc z) * Y scale; outside the far terrain's, else 0.
    virtual float GetSampleHeight(float x, float z) const;
    virtual void SetSampleHeight(float x, float z, float height);                          // deformation
    virtual bool IntersectRay(const vector3<float>& origin, vector3<float>& direction, float maxDistance,
                              vector3<float>* hit, vector3<float>* normal) const;          // ray
    virtual std::int32_t RefreshArea(float x, float z, float radius, std::int32_t grassMode);  // deformation
    virtual std::int32_t RebuildNormalMaps();                                             // textures
    virtual std::int32_t ReloadTextures();                                                // textures
    virtual std::int32_t LoadTextures();                                                  // textures
    virtual std::int32_t BuildNormalMapTile(std::uint32_t tileX, std::uint32_t tileZ, const char* fileName);  // textures
    virtual float* GetSmoothedNormals();                                                  // deformation
    virtual void LoadShaders();                                                           // rendering
    virtual void RebuildFarTerrain();
    virtual void UpdateVisibility();                                                      // rendering

    // Creation. Results are 0 or E_FAIL (CreateFromRawFile also passes on the mapped file's code).
    HRESULT Create(const std::uint16_t* heights, std::uint16_t patchSize, std::uint16_t rowLength,
                   std::uint16_t rowCount, ViewProjCamera* camera, float xzScale, float yScale, float waterLevel);
    HRESULT CreateFromRawFile(const char* fileName, std::uint16_t patchSize, std::uint16_t rowLength,
                              ViewProjCamera* camera, float xzScale, float yScale, float waterLevel);
    // Every sample = height * 50 rounded; the sizes come back padded.
    HRESULT CreateFlat(std::uint16_t patchSize, std::uint32_t* rowLength, std::uint32_t* rowCount,
                       ViewProjCamera* camera, float height, float xzScale, float yScale, float waterLevel);
    // The terrain file at folder + fileName (TerrainFile.cpp).
    HRESULT LoadFromFile(const char* fileName, const char* folder, ViewProjCamera* camera);
    HRESULT SaveToFile(const char* fileName, const char* folder);
    void Release();
    // Drops the 14 shader handles of this terrain (not the chain's).
    void ReleaseShaders();

    HRESULT SetupPatches(std::uint16_t patchSize, ViewProjCamera* camera, float xzScale, float yScale,
                         float waterLevel);
    void BuildPatches();
    void InitPatch(std::uint32_t column, std::uint32_t row);
    std::int32_t ComputePatchBaseLevel(const TERRAIN_PATCH& patch) const;
    void AdaptPatch(TERRAIN_PATCH& patch);
    void FlattenCell(const TERRAIN_PATCH& patch, std::uint32_t rowOffset, std::uint32_t columnOffset,
                     std::uint32_t cellSize);
    void UpdateWaterFlags();

    // State setters: passed along the chain unless noted.
    void SetLightDirection(const vector3<float>& direction, float w);
    void SetLightColor(float r, float g, float b, float a);
    void SetAmbientColor(float r, float g, float b, float a);
    const float* GetLightColor() const { return m_lightColor; }      // own terrain only
    const float* GetAmbientColor() const { return m_ambientColor; }  // own terrain only
    void SetWaterColor(float r, float g, float b);
    void SetWaterLevel(float level);
    void SetCastShadows(bool on);
    void SetSnowFactor(float factor);
    void SetShadowDistances(float d0, float d1, float d2, float d3);  // own terrain only
    void SetDrawFarTerrain(bool on);                                  // own terrain only

    // Queries.
    Terrain* GetFarTerrain() const { return m_farTerrain; }
    // No range test: the caller keeps both inside the grid.
    TERRAIN_PATCH* GetPatch(std::uint32_t column, std::uint32_t row) const;
    // Null off the patch grid.
    TERRAIN_PATCH* GetPatchAt(float x, float y, float z) const;
    bool HasSubmergedPatches() const;
    float GetHeightAtSample(std::uint32_t row, std::uint32_t column, vector3<float>* normal = nullptr) const;

    // Accessors.
    IDirect3DDevice9* GetDevice() const { return m_device; }
    ViewProjCamera* GetCamera() const { return m_camera; }
    bool HasFarTerrainFlag() const { return m_hasFarTerrain != 0; }
    bool IsAllAboveWater() const { return m_allAboveWater != 0; }
    const std::uint16_t* GetHeights() const { return m_heights; }
    std::uint16_t* GetHeightsForWriting() { return m_heights; }
    std::uint16_t GetPatchSize() const { return m_patchSize; }
    std::uint32_t GetPatchesAcross() const { return m_patchesAcross; }
    std::uint32_t GetPatchesDown() const { return m_patchesDown; }
    TERRAIN_PATCH* GetPatches() const { return m_patches; }
    // Levels of detail for the patch size (6 for 33, 5 for 17).
    std::int32_t GetLevelCount() const { return m_levelCount; }
    TerrainLODLevels* GetLODLevels() const { return m_lodLevels; }
    std::uint32_t GetTilesAlongX() const { return m_tilesAlongX; }
    std::uint32_t GetTilesAlongZ() const { return m_tilesAlongZ; }
    float GetXZScale() const { return m_xzScale; }
    float GetYScale() const { return m_yScale; }
    float GetWaterLevel() const { return m_waterLevel; }
    const float* GetWaterColor() const { return m_waterColor; }
    const float* GetLightDirection() const { return m_lightDirection; }  // x, y, z, w
    float GetSnowFactor() const { return m_snowFactor; }
    float GetCastShadows() const { return m_castShadows; }
    bool GetDrawFarTerrain() const { return m_drawFarTerrain != 0; }
    bool GetLightChanged() const { return m_lightChanged != 0; }
    const float* GetShadowDistances() const { return m_shadowDistances; }
    // The map folder with its trailing backslash (".\" by default); tile textures live there.
    const char* GetFolder() const { return m_folder; }
    void SetFolder(const char* folder);
    // Reserved value of the terrain file header (always 0).
    float GetReservedValue() const { return m_reserved; }

    // Number of levels for a patch size: how many times n - 1 halves before 0.
    static std::int32_t LevelCountForPatchSize(std::uint32_t patchSize);
    // The padded size 512 * k + 1 (k = 1..8) that holds size, and k; 0 above 4097.
    static std::uint32_t PaddedSize(std::uint32_t size, std::uint32_t* tiles);

    // ============================== rendering (TerrainRender.cpp) ==============================
    void SetPatchList(std::int32_t list);  // own terrain only
    void SetShadowMatrix(const T_Matrix44& matrix);
    void RenderGrass(std::int32_t a, std::int32_t b);
    std::int32_t RenderTile(std::int32_t tile);
    void AddPatchToBatch(TERRAIN_PATCH* patch, bool flush);
    void ClassifyPatch(TERRAIN_PATCH* patch);
    // Made by SetupPatches, freed by Release.
    HRESULT CreateBatchBuffers();
    void ReleaseBatchBuffers();
    std::int32_t GetPatchList() const { return m_patchList; }
    const std::vector<TERRAIN_PATCH*>& GetVisibleList(int list) const { return m_patchLists[list]; }
    // --- rendering (TerrainRender.cpp): add members and helpers below this line
    static constexpr std::uint32_t kBatchIndices = 6272;   // indices one batch locks
    static constexpr std::uint32_t kBatchVertices = 1120;  // vertices one batch locks
    static constexpr std::uint32_t kIndexRingSize = 18816; // three batches
    static constexpr std::uint32_t kVertexRingSize = 3360;
    static constexpr std::uint32_t kVertexBytes = 8;       // column, row, raw height, unused (u16 each)
    static constexpr DWORD kVertexFvf = 0x1C0;             // diffuse, specular, one texture set
    static constexpr int kPixelShaderCount = 13;
    // Entry names of the pixel programs, in the order of the handles (no light, light, light +
    // detail, its near, middle, far and minimap forms, light near, middle, far, wireframe, shadow
    // map, under water).
    static const char* const kPixelEntries[kPixelShaderCount];
    static const char* const kShaderFile;  // "KorvexSys\Shaders\DynamicTerrain.vsh"
    // Start, end, end - start and 1 / (end - start) for vFogParam; the last is 0 when start and end
    // are equal (the programs then fog everything from the start on).
    static void FogParameters(float start, float end, float out[4]);
    // The pixel program of a pass kind (wireframe replaces it), or null when it is missing.
    PShader* ChoosePixelShader(std::int32_t kind) const;
    PShader* GetCurrentPixelShader() const { return m_currentPixelShader; }
    VShader* GetVertexShader() const { return m_vsTerrain.Get(); }
    RingIndexBuffer* GetIndexRing() const { return m_indexRing; }
    RingVertexBuffer* GetVertexRing() const { return m_vertexRing; }
    // Draws of the batches since the terrain was made (a test and benchmark figure).
    std::uint32_t GetBatchDrawCount() const { return m_batchDraws; }

    // ============================== textures (TerrainTextures.cpp) ==============================
    std::int32_t BuildDetailIDTile(const std::uint8_t* detailMap, std::uint32_t tileX, std::uint32_t tileZ,
                                   const char* fileName);
    std::int32_t ReadDetailIDTile(const char* fileName, std::uint8_t* detailMap, std::uint32_t tileX,
                                  std::uint32_t tileZ);
    std::int32_t RebuildDetailIDTiles();
    std::int32_t BuildDetailLookUpTexture(const char* fileName);
    std::int32_t BuildDetailWrapLookUpTexture(const char* fileName);
    CTexture* GetTileDiffuse(int slot) const { return m_tileDiffuse[slot].Get(); }
    CTexture* GetTileNormal(int slot) const { return m_tileNormal[slot].Get(); }
    CTexture* GetTileDetailID(int slot) const { return m_tileDetailID[slot].Get(); }
    CTexture* GetDetailLookUp() const { return m_detailLookUp.Get(); }
    const float* GetTileOrigin(int slot) const { return m_tileOrigins[slot]; }
    // --- textures (TerrainTextures.cpp): add members and helpers below this line
    // Element of the environment textures (0: the environment's detail texture), or null.
    CTexture* GetEnvironmentTexture(std::size_t index) const {
        return index < m_environmentTextures.size() ? m_environmentTextures[index].Get() : nullptr;
    }

    // ============================== ray (TerrainRay.cpp) ==============================
    bool IntersectRayStep(const vector3<float>& origin, vector3<float>& direction, float maxDistance,
                          vector3<float>* hit, vector3<float>* normal, float step, float minStep) const;
    bool IntersectSegmentStep(const vector3<float>& start, const vector3<float>& end, vector3<float>* hit,
                              vector3<float>* normal, float step, float minStep) const;
    bool IntersectSegment(const vector3<float>& start, const vector3<float>& end, vector3<float>* hit,
                          vector3<float>* normal) const;
    // --- ray (TerrainRay.cpp): add members and helpers below this line
    // The walk of IntersectRayStep for a normalised, not vertical direction.
    bool WalkRay(const vector3<float>& origin, const vector3<float>& direction, float maxDistance,
                 vector3<float>* hit, vector3<float>* normal, float step, float minStep) const;

    // ============================== deformation + registry (TerrainDeform.cpp) ==============================
    void AddRenderable(ITerrainRenderableObj* object);
    void RemoveRenderable(ITerrainRenderableObj* object);
    void DeformCrater(float x, float y, float z, float innerRadius, float outerRadius, float depth, float rimHeight);
    static void SmoothHeights(std::uint16_t* heights, std::uint32_t rowLength, std::uint32_t rowCount);
    // Scatters tufts over a square with the spacing test; the number placed. Bad parameters are
    // logged and place nothing.
    std::int32_t CreateGarden(const TERRAIN_GARDEN_PARAMS& params, const std::vector<std::int32_t>& types,
                              const std::vector<float>& percentages, const std::vector<float>& heights);
    // How many tufts of each type a garden of count asks for.
    static std::vector<std::int32_t> GardenCounts(std::int32_t count, const std::vector<float>& percentages);
    bool AddGrass(const TERRAIN_GRASS_RECORD& item, bool spacingCheck);
    void RemoveGrassInCircle(const vector3<float>& centre, float radius);
    void BendGrassInCircle(const vector3<float>& centre, float radius, float amount);
    std::int32_t CollectGrassInCircle(const vector3<float>& centre, float radius,
                                      std::vector<TERRAIN_GRASS_RECORD>& out);
    std::int32_t CollectGrassInQuad(const vector3<float> corners[4], bool upward,
                                    std::vector<TERRAIN_GRASS_RECORD>& out);
    std::int32_t CollectGrassRecords(std::map<TERRAIN_GRASS_CHUNK*, std::vector<TERRAIN_GRASS_RECORD>>& records);
    bool SmoothedNormalsValid() const { return m_smoothedNormalsValid != 0; }
    // --- deformation (TerrainDeform.cpp): add members and helpers below this line
    // A block of width x height world heights, row by row with the caller's width as the stride:
    // raw * scale clamped to 0..1000 out; clamp(value, 0, 1000) / scale in (then the area is
    // refreshed with grass mode 2). Only the part that lies inside the field is read or written.
    // scale: world units per raw step; 0 takes the terrain's Y scale.
    bool GetHeights(std::uint32_t width, std::uint32_t height, float* out, float scale = 0.0f) const;
    bool SetHeights(std::uint32_t width, std::uint32_t height, const float* in, float scale = 0.0f);
    // Patches under a box (x over rows, z over columns), clamped to the grid, ends exclusive.
    void PatchRange(float minX, float maxX, float minZ, float maxZ, std::uint32_t* rowBegin, std::uint32_t* rowEnd,
                    std::uint32_t* columnBegin, std::uint32_t* columnEnd) const;
    // Patches of the square around a circle, clamped to the grid, ends exclusive.
    void SquareRange(float x, float z, float radius, std::uint32_t* rowBegin, std::uint32_t* rowEnd,
                     std::uint32_t* columnBegin, std::uint32_t* columnEnd) const;
    template <class Visit>
    void ForEachGrassChunk(std::uint32_t rowBegin, std::uint32_t rowEnd, std::uint32_t columnBegin,
                           std::uint32_t columnEnd, Visit visit) const;

    // --- battle field (Field.cpp): the values the field refreshes before each render
    void SetFogParams(float start, float end, float span, float inverseSpan) {
        m_fogParams[0] = start, m_fogParams[1] = end, m_fogParams[2] = span, m_fogParams[3] = inverseSpan;
    }
    void SetFogColor(float r, float g, float b, float a) {
        m_fogColor[0] = r, m_fogColor[1] = g, m_fogColor[2] = b, m_fogColor[3] = a;
    }
    const float* GetFogParams() const { return m_fogParams; }
    const float* GetFogColor() const { return m_fogColor; }
    void SetTileOriginConstant(float x, float y, float z, float w) {
        m_tileOriginConstant[0] = x, m_tileOriginConstant[1] = y, m_tileOriginConstant[2] = z,
        m_tileOriginConstant[3] = w;
    }
    const float* GetTileOriginConstant() const { return m_tileOriginConstant; }
    // --- end battle field

protected:
    // ============================== core state ==============================
    std::uint8_t m_hasFarTerrain = 0;
    Terrain* m_farTerrain = nullptr;  // owned; the next terrain of the chain
    std::uint8_t m_allAboveWater = 1;
    IDirect3DDevice9* m_device = nullptr;
    char m_folder[512] = {};
    std::uint32_t m_tilesAlongZ = 1;
    std::uint32_t m_tilesAlongX = 1;
    float m_tileOrigins[kTerrainTileSlots][2] = {};
    std::uint16_t* m_heights = nullptr;  // owned, rowLength * rowCount
    std::uint32_t m_rowLength = 0;
    std::uint32_t m_rowCount = 0;
    float m_rowLengthFloat = 0.0f;
    std::uint16_t m_patchSize = 0;
    std::int32_t m_levelCount = 0;
    float* m_smoothedNormals = nullptr;  // owned, one per sample
    std::uint8_t m_smoothedNormalsValid = 0;
    TerrainLODLevels* m_lodLevels = nullptr;  // owned
    TERRAIN_PATCH* m_patches = nullptr;        // owned, across * down, column index fastest
    std::uint32_t m_patchesAcross = 0;
    std::uint32_t m_patchesDown = 0;
    ViewProjCamera* m_camera = nullptr;  // not owned
    float m_xzScale = 1.0f;
    float m_yScale = 1.0f;
    float m_lightDirection[4] = {};  // normalised x, y, z and w
    float m_lightColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_snowFactor = 1.0f;
    float m_ambientColor[4] = {0.375f, 0.375f, 0.375f, 1.0f};
    float m_tileOriginConstant[4] = {};
    float m_fogColor[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    float m_fogParams[4] = {50.0f, 1500.0f, 1450.0f, 1.0f / 1450.0f};
    float m_waterColor[3] = {0.8f, 0.8f, 1.0f};
    float m_waterLevel = 25.0f;
    float m_castShadows = 1.0f;
    float m_cameraDirection[3] = {};
    std::uint8_t m_drawFarTerrain = 0;
    std::uint8_t m_detailTexturesOn = 1;
    std::int32_t m_patchList = 0;
    float m_shadowDistances[4] = {200.0f, 400.0f, 0.0f, 0.0f};
    std::uint8_t m_lightChanged = 0;
    float m_reserved = 0.0f;
    // Set on a far terrain of a chain: the grass, the decals and the current-terrain mark belong to
    // the near terrain alone.
    bool m_chainedFar = false;

    // ============================== rendering state (TerrainRender.cpp) ==============================
    // Shader handles: vertex shader TerrainVS and 13 pixel shaders.
    TRefPtr<VShader> m_vsTerrain;
    TRefPtr<PShader> m_psNoLight;
    TRefPtr<PShader> m_psLight;
    TRefPtr<PShader> m_psLightDetail;
    TRefPtr<PShader> m_psLightDetailNear;
    TRefPtr<PShader> m_psLightDetailMid;
    TRefPtr<PShader> m_psLightDetailFar;
    TRefPtr<PShader> m_psLightDetailMinimap;
    TRefPtr<PShader> m_psLightNear;
    TRefPtr<PShader> m_psLightMid;
    TRefPtr<PShader> m_psLightFar;
    TRefPtr<PShader> m_psWire;
    TRefPtr<PShader> m_psShadowMap;
    TRefPtr<PShader> m_psLightSubWater;
    PShader* m_currentPixelShader = nullptr;  // the one chosen by the running Render
    // Lists: 0 all visible, 1 above water, 2 submerged, 3 near, 4 middle, 5 far band.
    std::vector<TERRAIN_PATCH*> m_patchLists[kTerrainPatchLists];
    // Batch state.
    RingIndexBuffer* m_indexRing = nullptr;    // owned
    RingVertexBuffer* m_vertexRing = nullptr;  // owned
    std::uint32_t m_batchIndexStart = 0;
    std::uint32_t m_batchIndexCount = 0;
    std::uint16_t* m_batchIndices = nullptr;
    std::uint32_t m_batchVertexStart = 0;
    std::uint32_t m_batchVertexCount = 0;
    std::uint16_t* m_batchVertices = nullptr;  // 4 u16 per vertex
    // --- rendering state (TerrainRender.cpp): add members below this line
    bool LockBatch();
    void UnlockBatch();
    void DrawBatch();
    void SetTextureStages();
    void SetNextTileTextures(std::int32_t tile);
    void ClearNextTileTextures();
    bool m_cullPatches = true;        // false in the shadow-map pass and for orthographic views
    float m_lastCullDistance = 0.0f;  // d of the last frustum test
    std::uint32_t m_batchDraws = 0;

    // ============================== texture state (TerrainTextures.cpp) ==============================
    TRefPtr<CTexture> m_tileDiffuse[kTerrainTileSlots];
    TRefPtr<CTexture> m_tileNormal[kTerrainTileSlots];
    TRefPtr<CTexture> m_tileDetailID[kTerrainTileSlots];
    TRefPtr<CTexture> m_detailLookUp;
    std::vector<TRefPtr<CTexture>> m_environmentTextures;  // element 0: environment detail texture
    // --- texture state (TerrainTextures.cpp): add members below this line

    // ============================== ray state (TerrainRay.cpp) ==============================
    // --- ray state (TerrainRay.cpp): add members below this line

    // ============================== deformation state (TerrainDeform.cpp) ==============================
    // --- deformation state (TerrainDeform.cpp): add members below this line
};

}  // namespace S3D
