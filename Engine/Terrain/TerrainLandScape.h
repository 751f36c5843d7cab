// The far landscape around a battle map: a second, coarse terrain (512 x 512 samples, 16 world
// units apart) made by repeating the map's own heights, mirrored, in every direction. The near
// terrain makes it when it is built, keeps it as its far terrain, forwards the queries that leave
// the map to it and draws it after itself. The landscape never draws the patches under the map.
//
// Generated data goes to the terrain cache folder under the map folder's cache names (see
// TerrainTextures.h): "HeightMapLS.raw" (the far height array, made again when of the wrong size)
// and "TerrTexNorm_LS.dds" (its normal texture). The colour texture "TerrTexDiff_LS.dds" is map
// data; the detail texture is "RTS\Textures\Misc\Detail\TerrTex_Detail_LS_<environment>.jpg".
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Terrain/Terrain.h"

namespace S3D {

class TerrainLandScape : public Terrain {
public:
    // Builds from the near terrain (its device, camera, folder, heights and vertical scale).
    // IsBuilt says whether that worked.
    explicit TerrainLandScape(Terrain* nearTerrain);
    ~TerrainLandScape() override;

    bool IsBuilt() const { return m_heights != nullptr; }

    // (Re)makes the far heights (from the cache, else generated and cached) and the patches.
    HRESULT BuildFromNearTerrain();
    // Copies the near map's border heights into the far field and refreshes the patches.
    void MatchNearEdges();

    bool SetEnvironment(const char* name) override;
    std::int32_t Render(std::int32_t ignored, std::int32_t kind) override;
    float SampleHeightField(const std::uint16_t* heights, std::uint32_t rowLength, std::uint32_t rowCount, float x,
                            float z, vector3<float>* normal) const override;
    float GetSampleHeight(float x, float z) const override;
    void SetSampleHeight(float x, float z, float height) override;
    std::int32_t RefreshArea(float x, float z, float radius, std::int32_t grassMode) override;
    std::int32_t RebuildNormalMaps() override;
    std::int32_t LoadTextures() override;
    void LoadShaders() override;
    // The near terrain's rebuild of its far terrain.
    void RebuildFarTerrain() override;
    void UpdateVisibility() override;
    // Makes the normal texture from the far height array, takes it and writes it to the cache.
    std::int32_t BuildNormalMap();

    // Where the near map starts, in far samples (rows along world x, columns along world z).
    float GetOffsetX() const { return m_offsetX; }
    float GetOffsetZ() const { return m_offsetZ; }
    Terrain* GetNearTerrain() const { return m_near; }
    // The far height array as last read or made (2049 x 2049).
    const std::vector<std::uint16_t>& GetHeightArray() const { return m_array; }
    // The patch range under the near map, ends exclusive (patch rows along x, columns along z).
    void FootprintPatches(std::uint32_t* rowBegin, std::uint32_t* rowEnd, std::uint32_t* columnBegin,
                          std::uint32_t* columnEnd) const;
    CTexture* GetDiffuseTexture() const { return m_tileDiffuse[0].Get(); }
    CTexture* GetNormalTexture() const { return m_tileNormal[0].Get(); }

    // What the landscape did since the last reset, for tests and the debug overlay.
    struct Counters {
        std::int32_t heightFilesMade = 0;   // arrays generated and written
        std::int32_t heightFilesRefused = 0;  // cache files of the wrong size
        std::int32_t normalMapsBuilt = 0;
        std::int32_t patchesSkippedUnderMap = 0;  // last visibility pass
    };
    static Counters& GetCounters();

    static constexpr const char* kHeightFile = "HeightMapLS.raw";
    static constexpr const char* kDiffuseFile = "TerrTexDiff_LS.dds";
    static constexpr const char* kNormalFile = "TerrTexNorm_LS.dds";

private:
    // The far sample coordinates of world (x, z).
    float FarRow(float x) const { return x / m_xzScale + m_offsetX; }
    float FarColumn(float z) const { return z / m_xzScale + m_offsetZ; }
    // Moves the patch records into world position (and onto the one texture tile).
    void PlacePatch(TERRAIN_PATCH& patch) const;
    bool ReadOrMakeHeightArray();
    void ClassifyFarPatch(TERRAIN_PATCH* patch, std::uint32_t rowBegin, std::uint32_t rowEnd,
                          std::uint32_t columnBegin, std::uint32_t columnEnd);

    Terrain* m_near = nullptr;  // not owned
    float m_offsetX = 0.0f;
    float m_offsetZ = 0.0f;
    std::vector<std::uint16_t> m_array;
    TRefPtr<PShader> m_psLightLandScape;
    TRefPtr<VShader> m_vsLandScape;
};

}  // namespace S3D
