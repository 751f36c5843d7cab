// The campaign world as zrhab-worldgen builds it in memory: the territory id raster of the globe,
// the 600 territories found on it, and which texture slots each one occupies. The geography
// (Geography*.cpp) fills it from a seed; the id tiles and their two tables (IdTiles*.cpp) and every
// other table of the tool are written from it.
//
// Raster layout, the globe texture manager's: the surface is an equirectangular map cut into
// 21 x 11 slots of tileSize x tileSize texels (256 at level 0). mapWidth = 21 * tileSize and
// mapHeight = 11 * tileSize - tileSize / 2, so the lower half of the last slot row lies outside the
// map (its texels are 0 in the id tiles). At level 0 that is 5376 x 2688 texels. Row 0 is at the
// north pole (+Y), x grows with the longitude u.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Comun/Vector.h"

namespace worldgen {

constexpr int kSlotColumns = 21;
constexpr int kSlotRows = 11;
constexpr int kSlotCount = kSlotColumns * kSlotRows;
constexpr int kTerritoryCount = 600;
// Texels a side of a level-0 id tile, as the game ships them.
constexpr int kTileSize = 256;
// Id tile levels: level l has kTileSize >> l texels a side.
constexpr int kTileLevels = 3;
// The globe model's sphere.
constexpr float kGlobeRadius = 12.68f;
// Army squares are laid about 0.11 apart on the sphere, so one square stands for ~0.0121 units of
// area; a territory must hold at least 8 of them after the probe-box filter.
constexpr double kSquareArea = 0.11 * 0.11;
constexpr int kMinSquares = 8;

// The slots without a ground tile: the globe draws water there, so the world keeps them ocean.
constexpr std::array<int, 68> kWaterSlots = {
    0,   1,   2,   10,  20,  50,  62,  64,  65,  70,  71,  82,  83,  84,  86,  87,  92,
    103, 105, 106, 107, 108, 109, 114, 119, 120, 125, 126, 127, 128, 129, 130, 131, 135,
    136, 140, 141, 142, 147, 148, 149, 150, 151, 152, 155, 156, 157, 160, 161, 162, 163,
    168, 169, 170, 171, 172, 173, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187};

// Territories with a monument: the seven blocs' capitals. Always land, on different land masses
// where the world has enough of them, far apart otherwise.
constexpr std::array<int, 7> kMonumentTerritories = {5, 113, 17, 92, 24, 34, 47};

constexpr int MapWidth(int tileSize) { return kSlotColumns * tileSize; }
constexpr int MapHeight(int tileSize) { return kSlotRows * tileSize - tileSize / 2; }

struct T_Territory {
    int id = 0;
    bool land = false;
    // Land territory touching a sea territory (8-connectivity), or sea touching land.
    bool coast = false;
    // Connected land mass or water body (4-connectivity, longitude wrap) it lies on; land masses
    // and water bodies are numbered separately, largest first, from 0.
    int body = 0;
    std::int64_t cells = 0;
    // Area on the sphere of radius kGlobeRadius.
    double area = 0.0;
    // Height of the generated relief over its texels: sea level is 0, land above, sea below
    // (roughly -1..1). Mean and maximum.
    float meanHeight = 0.0f;
    float maxHeight = 0.0f;
    // Area-weighted mean direction of its texels, as globe angles: longitude u in [0, 2pi),
    // polar angle v in [0, pi] from the north pole.
    float longitude = 0.0f;
    float latitude = 0.0f;
    // Territories touching it, ascending, by 8-connectivity wrapping in longitude only.
    std::vector<int> neighbours;
    // Slots it occurs in (level 0), ascending.
    std::vector<int> slots;
    // Its byte in the id tiles: 1..255, unique among the territories sharing a slot.
    int colorCode = 0;
};

struct T_World {
    std::uint32_t seed = 0;
    int tileSize = kTileSize;
    int width = MapWidth(kTileSize);
    int height = MapHeight(kTileSize);
    // width * height territory ids (0..600; 0 only where generation failed), row-major.
    std::vector<std::uint16_t> ids;
    // Index 0 stands for no territory; territories[n].id == n for 1..600.
    std::array<T_Territory, kTerritoryCount + 1> territories;
    // For each slot, the territories occurring in it, ascending.
    std::array<std::vector<int>, kSlotCount> slotTerritories;

    int IdAt(int x, int y) const { return ids[static_cast<std::size_t>(y) * width + x]; }
    const T_Territory& Territory(int id) const { return territories[id]; }
};

struct T_GeographyOptions {
    std::uint32_t seed = 1;
    // Smaller tiles make a coarser world of the same shape (tests); the game's is kTileSize.
    int tileSize = kTileSize;
    int landTerritories = 430;
    int seaTerritories = kTerritoryCount - 430;
    // Share of the sphere's area above sea level (the water slots included).
    double landFraction = 0.35;
    // No territory smaller than this (sphere area units): several times the 8 squares' worth, so
    // the probe-box filter still leaves 8.
    double minTerritoryArea = 40.0 * kSquareArea;
    // Worker threads for the per-texel passes (0: hardware concurrency, at most 8). The result
    // does not depend on it.
    int threads = 0;
    // Told the wall time of each phase as it ends (timing reports), when set.
    std::function<void(const char* phase, double seconds)> onPhase;
};

// Builds the raster and the territory table from options.seed. False, with error set, when the
// options are out of range or the world cannot meet its constraints.
bool GenerateGeography(const T_GeographyOptions& options, T_World* world, std::string* error);

// Texel to globe angles, the texture manager's formula: u = x * 2pi / width, v = y * pi / height.
void TexelToAngles(int width, int height, int x, int y, float* u, float* v);
// The unit direction the globe model gives angles (heading u, polar angle v):
// (-sin u * sin v, cos v, sin v * cos u).
vector3<float> AnglesToDirection(float u, float v);
// Direction of the centre of texel (x, y): the point the generator samples for that texel. A corner
// lies on the border of four texels and may round into a neighbour; the centre always maps back.
vector3<float> TexelDirection(int width, int height, int x, int y);
// The game's look-up of a point: u = 2pi - VectorAngleY(d) (less 2pi when it reaches 2pi),
// v = acos(d.y), texel = (trunc(width * u / 2pi), trunc(height * v / pi)), clamped into the map.
// TexelDirection comes back to its texel except within a few rows of the poles, where the
// heading treats a horizontal component below 1e-5 as 0: those few texels no point reaches.
void DirectionToTexel(int width, int height, const vector3<float>& direction, int* x, int* y);
// Area of one texel of row y on the sphere of radius kGlobeRadius.
double TexelArea(int width, int height, int y);

// Slot of the global texel (x, y) of a map of the given tile size.
inline int SlotOfTexel(int tileSize, int x, int y) { return (y / tileSize) * kSlotColumns + x / tileSize; }
bool IsWaterSlot(int slot);

// Id tile of a slot at a level: (tileSize >> level)^2 colour codes, row-major, top row first.
// Level 0 is the raster; a coarser texel takes the most frequent code of its block (ties to the
// first one in row order). Texels outside the map are 0.
std::vector<std::uint8_t> MakeIdTile(const T_World& world, int slot, int level);
// The one-byte-per-texel DDS file of an id tile.
std::vector<std::uint8_t> EncodeIdTileDds(const std::vector<std::uint8_t>& codes, int size);
// Decodes what EncodeIdTileDds wrote; false for anything else.
bool DecodeIdTileDds(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>* codes, int* size);

// Writes "MAN\Textures\Globe\territ%03d_%d.dds" for every slot and level under root (a folder that
// stands for the game folder; sub-folders are made). False with error set on the first failure.
// Writes a file of the world's folder through a temporary name, making its folder first; false
// with the reason in error when it cannot.
bool WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string* error);
bool WriteIdTiles(const T_World& world, const std::filesystem::path& root, std::string* error);
// Writes "Tables\Territories\TerritIdColorCode.xml" and "Tables\Territories\TextureTerritIds.xml"
// under root through the game's XML writer.
bool WriteIdTables(const T_World& world, const std::filesystem::path& root, std::string* error);

}  // namespace worldgen
