// Bakes a list of terrain layers into the terrain's colour textures: for every texel the layer
// textures are stacked, each weighted by its coverage mask (m / 256), element 0 of the list ending
// on top, and the result is written as a DXT1 DDS with a full mip chain into the map folder:
// "%sTERRTEXDIFF_%i_%i.dds" per 512-sample tile (row, column) and "%sTERRTEXDIFF_LS.dds" for the far
// landscape. File names are matched without regard to case by the loaders. Works on lockable
// 32-bit system-memory textures of the given device, so a recording device does for tools.
#pragma once

#include <cstdint>
#include <string>

#include "Engine/Terrain/TerrainLayer.h"
#include "Platform/Win32/Win32.h"

class IDirect3DDevice9;
class IDirect3DTexture9;

namespace S3D {

class Terrain;

// Told when a bake has moved on; reads the stacker's published values.
class ITerrainBakeObserver {
public:
    virtual ~ITerrainBakeObserver() = default;
    virtual void Notify() = 0;
};

class TerrainTextureStacker {
public:
    static constexpr std::uint32_t kTileSamples = 512;
    static constexpr std::uint32_t kLandscapeVertices = 2049;

    explicit TerrainTextureStacker(IDirect3DDevice9* device);

    // All tiles of the terrain. 0, or E_FAIL when any tile failed (the others are still baked).
    HRESULT BakeTiles(const TerrainLayerList& layers, Terrain* terrain, const char* folder,
                      ITerrainBakeObserver* progress, ITerrainBakeObserver* second);
    HRESULT BakeTiles(const TerrainLayerList& layers, const TerrainHeightGrid& grid, const char* folder,
                      ITerrainBakeObserver* progress, ITerrainBakeObserver* second);
    // Tiles of 256, 512, 1024 or 2048 texels a side; the masks are smoothed once per call.
    HRESULT BakeTilesScaled(const TerrainLayerList& layers, Terrain* terrain, const char* folder,
                            std::uint32_t size, ITerrainBakeObserver* progress, ITerrainBakeObserver* second);
    HRESULT BakeTilesScaled(const TerrainLayerList& layers, const TerrainHeightGrid& grid, const char* folder,
                            std::uint32_t size, ITerrainBakeObserver* progress, ITerrainBakeObserver* second);
    HRESULT BakeTile(const TerrainLayerList& layers, Terrain* terrain, const char* folder, std::int32_t c,
                     std::int32_t r);
    HRESULT BakeTile(const TerrainLayerList& layers, const TerrainHeightGrid& grid, const char* folder,
                     std::int32_t c, std::int32_t r);
    // One scaled tile; blur says whether the masks are smoothed first.
    HRESULT BakeTileScaled(const TerrainLayerList& layers, Terrain* terrain, const char* folder, std::int32_t c,
                           std::int32_t r, std::uint32_t size);
    HRESULT BakeTileScaled(const TerrainLayerList& layers, const TerrainHeightGrid& grid, const char* folder,
                           std::int32_t c, std::int32_t r, std::uint32_t size, bool blur);
    // The far landscape texture of a 2049 x 2049 terrain (E_FAIL for any other size).
    HRESULT BakeLandscape(const TerrainLayerList& layers, Terrain* terrain, const char* folder, std::uint32_t size);
    HRESULT BakeLandscape(const TerrainLayerList& layers, const TerrainHeightGrid& grid, const char* folder,
                          std::uint32_t size);
    // A full-size preview where every layer overwrites where its mask is 255; the format follows
    // the output's extension (".bmp" or ".dds").
    HRESULT StackLayers(const TerrainLayerList& layers, Terrain* terrain, const char* output);
    HRESULT StackLayers(const TerrainLayerList& layers, const TerrainHeightGrid& grid, const char* output);

    // The texels of one tile bake (A8R8G8B8 bytes B, G, R, A, size x size) without writing files;
    // what BakeTile and BakeTileScaled write. False when a working texture cannot be made.
    bool ComposeTile(const TerrainLayerList& layers, std::int32_t c, std::int32_t r, std::uint32_t size,
                     std::vector<std::uint8_t>& bgra);
    bool ComposeLandscape(const TerrainLayerList& layers, std::uint32_t size, std::vector<std::uint8_t>& bgra);

    // Writes A8R8G8B8 texels as a DXT1 DDS with a full mip chain (temporary file, then renamed).
    static bool WriteDxt1(const std::vector<std::uint8_t>& bgra, std::uint32_t width, std::uint32_t height,
                          const std::string& path);

    // Values published for the observers: tiles done in percent, estimated milliseconds left.
    static std::int32_t GetProgressPercent();
    static std::int64_t GetRemainingMilliseconds();

    IDirect3DDevice9* GetDevice() const { return m_device; }

private:
    IDirect3DDevice9* m_device = nullptr;
};

}  // namespace S3D
