// Where the terrain's tile textures come from, beside the terrain's own operations (Terrain.h):
//
// - Diffuse tiles "<folder>TerrTexDiff_<tx>_<tz>.dds" are map data: read from the map's pack, else
//   loose; a missing one is replaced by one shared grey 2048 x 2048 texture ("newTexDiffuse"),
//   made in memory: a constant needs no file.
// - Normal-map and detail-id tiles ("<folder>TerrTexNorm_<tx>_<tz>.dds",
//   "<folder>TerrTex_DetailID_<tx>_<tz>.dds") are generated: taken from the cache folder when a
//   file there was made from the same inputs, else from the map's pack or loose files, else made
//   from the heights or from the map's "TexDetailID.raw" and written to the cache folder.
// - The detail look-up textures of "RTS\Textures\Misc\Detail\" and the environment detail
//   texture come from pack 12 or loose files; missing look-up textures are made and cached.
//
// Generated files never go to the data tree: their cache names are the game path with its
// separators turned into '_' ("RTS\Maps\map_005\TerrTexNorm_0_0.dds" is cached as
// "RTS_Maps_map_005_TerrTexNorm_0_0.dds").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Terrain/TerrainTexels.h"

class CTexture;

namespace S3D {

// The cache file name of a game path.
std::string TerrainCacheNameOf(const char* gamePath);

// What the texture loads did since the last reset, for tests and the debug overlay.
struct TerrainTextureCounters {
    std::int32_t normalTilesBuilt = 0;
    std::int32_t detailTilesBuilt = 0;
    std::int32_t lookUpsBuilt = 0;
    std::int32_t greyDiffuseBuilt = 0;
    std::int32_t cachedTilesLoaded = 0;  // generated files taken from the cache folder
    std::int32_t staleTilesFound = 0;    // cache files made from other inputs (made again)
};
TerrainTextureCounters& GetTerrainTextureCounters();
void ResetTerrainTextureCounters();

// The file access of the tile textures, for the other terrains of a chain.
namespace TerrainTextureFiles {
inline constexpr int kMiscPackSlot = 12;
inline constexpr const char* kDetailFolder = "RTS\\Textures\\Misc\\Detail\\";
// A texture of the data tree: the pack of the slot when it holds it, else loose; null when missing.
TRefPtr<CTexture> LoadShipped(int slot, const std::string& name, bool mipMaps);
// A whole file of the data tree: the pack of the slot when it holds it, else loose.
bool ReadShipped(int slot, const std::string& name, std::vector<std::uint8_t>& bytes);
// A generated texture of the cache folder made from the inputs of the key; null otherwise.
TRefPtr<CTexture> LoadCached(const std::string& cacheName, std::uint64_t key, std::uint32_t width,
                             std::uint32_t height);
bool SaveCached(const std::string& cacheName, const TerrainTexels::TexelImage& image, std::uint64_t key);
TRefPtr<CTexture> Make(const TerrainTexels::TexelImage& image, const std::string& name);
// The shared grey 2048 x 2048 stand-in of missing colour textures.
TRefPtr<CTexture> Grey();
}  // namespace TerrainTextureFiles

}  // namespace S3D
