// One ground material of a battle map: a tileable colour texture, a coverage mask with the height
// map's layout, the detail-texture id of the covered vertices, and the height and slope bands the
// mask is generated from (or a mask painted by hand). Layers are kept in lists whose element 0 is
// the top layer; the texture stacker composes them into the colour tiles and the export writes
// their ids into "TexDetailID.raw". These run in the map tools; nothing in a battle calls them.
//
// Layer file (text, one item a line):
//   name / texture file name (bare, with extension) or "NO_DECAL_TEXTURE" / detail id /
//   "EDITABLE" or "NO_EDITABLE" / editable: mask file name, else "minHeight maxHeight" /
//   not editable only: "minSlope maxSlope" / "blurRadius noise"
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Vector.h"
#include "Platform/Win32/Win32.h"

class IDirect3DDevice9;
class IDirect3DTexture9;

namespace S3D {

class Terrain;
class TerrainLayer;

using TerrainLayerList = std::vector<TerrainLayer*>;

// What mask generation and baking read of a terrain: the vertex grid, its raw u16 heights and per
// vertex the y of the smoothed unit normal. Tools fill it without a terrain object.
struct TerrainHeightGrid {
    std::uint32_t rowLength = 0;  // vertices per row (mask columns)
    std::uint32_t rowCount = 0;   // rows
    const std::uint16_t* heights = nullptr;
    const float* slopes = nullptr;
    std::string folder;  // map folder with its trailing separator

    static TerrainHeightGrid FromTerrain(Terrain* terrain);
};

// The decal tiles a layer shows where its mask is full. The decal renderer fills this in; without
// it a layer only keeps the cells (tools need no decals).
class ITerrainLayerDecals {
public:
    virtual ~ITerrainLayerDecals() = default;
    // A one-unit tiled decal on the cell (row, column) with the texture; null when none was made.
    virtual void* Create(Terrain* terrain, std::int32_t row, std::int32_t column, const char* texture) = 0;
    // Puts an existing decal on the cell again with the texture.
    virtual void Reset(void* decal, std::int32_t row, std::int32_t column, const char* texture) = 0;
    virtual void Destroy(void* decal) = 0;
    // Draws every terrain decal.
    virtual void RenderAll() = 0;
};

// One decal of a layer: its cell, its centre and what the decal renderer made for it.
struct TerrainLayerDecal {
    std::int32_t row = 0;
    std::int32_t column = 0;
    vector2<float> centre;  // (row + 0.5, column + 0.5)
    void* object = nullptr;
};

class TerrainLayer {
public:
    static constexpr float kMaxHeight = 500.0f;
    static constexpr float kMaxSlope = 89.99999f;
    static constexpr std::uint32_t kDecalKeyStride = 4096;
    static constexpr const char* kNoTexture = "NO_DECAL_TEXTURE";

    TerrainLayer(Terrain* terrain, std::int32_t identifier);
    virtual ~TerrainLayer();
    TerrainLayer(const TerrainLayer&) = delete;
    TerrainLayer& operator=(const TerrainLayer&) = delete;

    // Reads a layer file; its texture (a bare file name beside the file) is copied into folder
    // unless one of that name is there. 0, or E_FAIL when the file cannot be read.
    HRESULT Load(const char* path, const char* folder, std::uint32_t maskWidth, std::uint32_t maskHeight);
    // Writes the layer file and copies the texture beside it. 0 or E_FAIL.
    HRESULT Save(const char* path);
    // Parses layer file text (the loader's work without the file and the texture copy). The bare
    // texture name, or empty for none, goes to textureName.
    HRESULT Parse(const std::string& text, std::string* textureName);
    // Whether a name from a layer file is a plain file name: no folder, no "..", not absolute.
    static bool IsBareFileName(const std::string& name);

    void SetTexture(const char* path);
    // The device textures are made on (the terrain's by default; tools without a terrain set one).
    void SetDevice(IDirect3DDevice9* device);
    // A new reference to the texture (A8R8G8B8, system memory), or null.
    IDirect3DTexture9* GetTexture() const;
    const char* GetTexturePath() const { return m_texturePath; }

    // Masks.
    std::uint8_t* GenerateMask(Terrain* terrain);
    std::uint8_t* GenerateMask(const TerrainHeightGrid& grid);
    std::uint8_t* BlurMask();
    void CreateMask(std::uint32_t width, std::uint32_t height);
    void SetMaskData(const std::uint8_t* bytes);
    std::uint8_t* GetMaskData() { return m_mask.empty() ? nullptr : m_mask.data(); }
    const std::uint8_t* GetMaskData() const { return m_mask.empty() ? nullptr : m_mask.data(); }
    bool HasMask() const { return !m_mask.empty(); }
    std::uint32_t GetMaskWidth() const { return m_maskWidth; }
    std::uint32_t GetMaskHeight() const { return m_maskHeight; }
    std::uint8_t GetMaskValue(std::int32_t row, std::int32_t column) const;
    void SetMaskValue(std::int32_t row, std::int32_t column, std::uint8_t value);

    // Decals.
    void AddDecal(std::int32_t row, std::int32_t column);
    void RemoveDecal(std::int32_t row, std::int32_t column);
    void RemoveAllDecals();
    void RemoveDecalsInRect(const vector2<float>& lower, const vector2<float>& upper);
    void CollectDecalPositions(std::vector<vector2<float>>& out) const;
    void RenderDecals();
    std::size_t GetDecalCount() const { return m_decals.size(); }
    static void SetDecalRenderer(ITerrainLayerDecals* renderer);

    // Accessors.
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    std::int32_t GetEditable() const { return m_editable; }
    void SetEditable(std::int32_t editable) { m_editable = editable; }
    std::uint8_t GetDetailID() const { return m_detailID; }
    void SetDetailID(std::uint8_t id) { m_detailID = id; }
    float GetMinHeight() const { return m_minHeight; }
    void SetMinHeight(float height);
    float GetMaxHeight() const { return m_maxHeight; }
    void SetMaxHeight(float height);
    float GetMinSlope() const { return m_minSlope; }
    void SetMinSlope(float degrees);
    float GetMaxSlope() const { return m_maxSlope; }
    void SetMaxSlope(float degrees);
    float GetCosMinSlope() const { return m_cosMinSlope; }
    float GetCosMaxSlope() const { return m_cosMaxSlope; }
    float GetBlurRadius() const { return m_blurRadius; }
    void SetBlurRadius(float radius) { m_blurRadius = radius; }
    float GetNoise() const { return m_noise; }
    void SetNoise(float noise) { m_noise = noise; }
    Terrain* GetTerrain() const { return m_terrain; }
    std::int32_t GetIdentifier() const { return m_identifier; }

    // Detail ids. Writes "TexDetailID.raw" into the terrain's folder: (rows + 1) x (columns + 1)
    // bytes, the first layer of the list winning where several cover a vertex. 0 or E_FAIL.
    static HRESULT ExportDetailTextureMaskToDisc(const TerrainLayerList& layers, Terrain* terrain,
                                                 std::uint32_t rows, std::uint32_t columns);
    // The same into a file of the caller's choosing.
    static HRESULT ExportDetailTextureMask(const TerrainLayerList& layers, const char* path, std::uint32_t rows,
                                           std::uint32_t columns);
    // The export's bytes in memory.
    static std::vector<std::uint8_t> BuildDetailIDMap(const TerrainLayerList& layers, std::uint32_t rows,
                                                      std::uint32_t columns);
    // Cleans isolated texels of a detail-id grid (rows of columns + 1 bytes); ids above 15 count
    // as 15.
    static void FilterDetailIDMap(std::uint8_t* grid, std::uint32_t rows, std::uint32_t columns);
    static TerrainLayer* FindLayerAt(std::int32_t row, std::int32_t column, const TerrainLayerList& layers);
    static void SetLayerList(TerrainLayerList* layers);
    static void RemoveDecalsOfAllLayers();

private:
    std::uint32_t DecalKey(std::int32_t row, std::int32_t column) const {
        return std::uint32_t(row) * kDecalKeyStride + std::uint32_t(column);
    }
    void ReleaseTexture();

    IDirect3DDevice9* m_device = nullptr;
    std::map<std::uint32_t, TerrainLayerDecal> m_decals;
    Terrain* m_terrain = nullptr;
    std::int32_t m_identifier = 0;
    std::string m_name;
    std::int32_t m_editable = 0;
    std::vector<std::uint8_t> m_mask;
    std::uint32_t m_maskWidth = 0;
    std::uint32_t m_maskHeight = 0;
    char m_texturePath[512] = {};
    float m_minHeight = 0.0f;
    float m_maxHeight = 1000.0f;
    float m_minSlope = 0.0f;
    float m_maxSlope = kMaxSlope;
    float m_cosMinSlope = 1.0f;
    float m_cosMaxSlope = 0.0f;
    float m_blurRadius = 0.0f;
    float m_noise = 0.0f;
    std::uint8_t m_detailID = 255;
    IDirect3DTexture9* m_texture = nullptr;  // owned reference
};

}  // namespace S3D
