// The ground layers of a battle map, run through the terrain's own layer and stacker code: the
// environment's layer recipes (data/Recipes/Maps/<Environment>/Layers.txt and its layer files)
// give the masks from the map's heights and slopes, the detail ids of "TexDetailID.raw", the
// diffuse tiles and, for 2049-sample maps, the far landscape's colour texture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Image/ImageFile.h"
#include "tools/MapGen/FarLandscape.h"
#include "tools/MapGen/Generator.h"

namespace mapgen {

// The layer files of an environment, top layer first: the lines of its "Layers.txt" ("all FILE",
// "coast FILE" or "dry FILE"; blank lines and lines starting with "#" skipped) that apply to a map
// with or without water. False with a reason on a missing or malformed list.
bool ReadLayerList(const std::filesystem::path& recipes, Environment environment, bool water,
                   std::vector<std::filesystem::path>* files, std::string* why);

// What the layers made of one map.
struct T_LayeredGround {
    std::vector<std::uint8_t> detailIds;  // rows x columns, the export's bytes after filtering
    std::vector<std::vector<std::uint8_t>> tiles;  // A8R8G8B8 texels of tile (tx, tz) at tx * tilesZ + tz
    int tileTexels = 0;                   // texels a side of the tiles as composed
    std::vector<std::uint8_t> landscape;  // 2048 x 2048 A8R8G8B8 texels for 2049-sample maps, else empty
    std::vector<T_LayerBand> bands;       // the layers as the far blend sees them, top first
};

class CLayerWorkshop {
public:
    // work: a private folder for the layer files and their textures.
    explicit CLayerWorkshop(std::filesystem::path recipes, std::filesystem::path work);
    ~CLayerWorkshop();
    CLayerWorkshop(const CLayerWorkshop&) = delete;
    CLayerWorkshop& operator=(const CLayerWorkshop&) = delete;

    // The map's masks, ids, tiles (texels a side: 256, 512, 1024 or 2048; others are taken to the
    // nearest of these) and far texture. False with
    // a reason when the recipes cannot be read or the terrain's code fails.
    bool Make(const T_MapPlan& plan, const T_MapData& map, int texels, T_LayeredGround* ground, std::string* why);

private:
    struct T_Device;
    std::filesystem::path m_recipes;
    std::filesystem::path m_work;
    std::unique_ptr<T_Device> m_device;
};

}  // namespace mapgen
