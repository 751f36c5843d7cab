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

}  // namespace S3D
