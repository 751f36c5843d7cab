// The battle-map generator: height fields with hills, ridges, valleys and (on some maps) a coast,
// the procedural ground textures of the layers (Layers.h bakes them), and the per-environment
// detail pictures. Everything follows from the map number and
// the sizes asked for: the same arguments give the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Image/ImageFile.h"

namespace mapgen {

enum class Environment { Humid, Desert, Jungle, Mediterranean, Snowy };
constexpr int kEnvironmentCount = 5;
constexpr int kMapsPerEnvironment = 50;
constexpr int kLastMapNumber = kEnvironmentCount * kMapsPerEnvironment - 1;

// The environment names the terrain and the detail pictures use.
const char* EnvironmentName(Environment environment);
// The environment of a map number (0..249); false outside that range.
bool EnvironmentOfMap(int number, Environment* environment);

// Samples of a terrain tile along each axis; the diffuse tile may hold more texels than that.
constexpr int kTileSamples = 512;
// One height unit of "Heightmap.raw" in world units.
constexpr float kHeightScale = 0.02f;

struct T_MapPlan {
    int number = 0;
    Environment environment = Environment::Humid;
    int size = 513;           // samples a side (rows = samples per row)
    bool water = false;       // a coast, and the water level above the sea floor
    int waterHeight = 0;      // world units (a byte in the map information file)
    int diffuseTexels = 512;  // texels a side of a diffuse tile (256, 512, 1024 or 2048)
    std::uint32_t seed = 0;
    std::array<int, 2> nations = {0, 3};  // the forces' nations: near start point 0, near start point 1
};

// The plan of a map number with the shipped sizes and its catalogue row's nations; false (and a
// reason) for a number outside 0..249.
bool PlanMap(int number, T_MapPlan* plan, std::string* why);
// The maps the build ships, in the order they are written: the catalogue's, ascending, and 150.
const std::vector<int>& ShippedMaps();

struct T_MapData {
    int rows = 0;     // HMAP_HEIGHT, along world x
    int columns = 0;  // HMAP_WIDTH, along world z
    std::vector<float> heights;          // world units, rows * columns
    std::vector<std::uint16_t> samples;  // the file's values
    std::vector<std::uint8_t> detailIds; // 0..15, one per sample, from the layers (Layers.h)
    int maxHeight = 0;                   // world units, rounded up
};

T_MapData GenerateMap(const T_MapPlan& plan);

// Tiles of the field along rows and columns: the field pads to 512 k + 1 samples.
int TileCount(int samples);

// The tileable colour texture of a ground layer: 257 x 257 texels (the stacker repeats a layer
// texture every 256), the ground pattern of the detail id (0..15) tinted by the environment.
Platform::ImageData MakeLayerTexture(Environment environment, int detailId);
// The environment's detail picture: a 4 x 4 atlas with one detail pattern per detail id, id k in
// column k AND 3 and row k >> 2.
Platform::ImageData MakeDetailPicture(Environment environment);

// Runs job(0) .. job(count - 1) on a few threads; each job writes only its own results.
void ParallelFor(int count, const std::function<void(int)>& job);

// Mip chain, DXT1 and the DDS bytes, checked by reading them back; false with a reason on failure.
bool EncodeDds(Platform::ImageData image, std::vector<std::uint8_t>* out, std::string* why);

// File contents of the map folder.
std::string MapInformationText(const T_MapPlan& plan, const T_MapData& map);
std::vector<std::uint8_t> HeightmapBytes(const T_MapData& map);

}  // namespace mapgen
