// The derived geometry tables of the world - "Neighbours.xml", "Squares.xml" and "Centers.xml" -
// computed by the game's own geometry code on the globe textures manager filled from the world's
// level-0 id tiles and id tables, exactly what the game has in memory when it finds the files
// missing; so a game that recomputes them writes the same bytes.
#include <cstdio>
#include <memory>

#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/TerritoryGeometry.h"
#include "tools/WorldGen/Content.h"
#include "tools/WorldGen/Tables.h"

namespace worldgen {

bool WriteGeometryTables(const T_World& world, const std::string& root, std::string* error) {
    auto textures = std::make_unique<CMANGlobeTexturesManager>(CMANGlobeTexturesManager::NoInit{});
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::vector<std::uint8_t> tile = MakeIdTile(world, slot, 0);
        if (!textures->SetIdTile(slot, 0, world.tileSize, world.tileSize, tile.data())) {
            *error = "the id tile of slot " + std::to_string(slot) + " was refused";
            return false;
        }
    }
    for (int id = 1; id <= kTerritoryCount; ++id) {
        textures->SetColorCode(id, world.territories[id].colorCode);
        for (int slot : world.territories[id].slots) textures->AddTerritoryToSlot(slot, id);
    }
    const GlobeModel model;
    auto store = std::make_unique<CTerritoryGeometryArray>();
    CalculateGeometry(*textures, model, *store);

    CWorkingDirectory inside(root);
    if (!inside.Ok()) {
        *error = "cannot enter " + root;
        return false;
    }
    CMANGlobeTerritoriesNeighbours neighbours;
    CMANGlobeTerritoriesSquares squares;
    CMANGlobeTerritoriesCenters centers;
    neighbours.SetStore(store.get());
    squares.SetStore(store.get());
    centers.SetStore(store.get());
    if (!neighbours.Save() || !squares.Save() || !centers.Save()) {
        *error = "cannot write the geometry tables";
        return false;
    }
    return true;
}

}  // namespace worldgen
