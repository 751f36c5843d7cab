// A small battle map of its own for the path tests: every cell free, no trajectory cells.
#pragma once

#include <memory>

#include "Rts/Ai/GridPathFinder.h"
#include "Rts/MapCell.h"
#include "Rts/Mapa.h"

namespace pathtest {

inline std::unique_ptr<C_Mapa> MakeMap(int sizeX, int sizeZ, int border = 0) {
    auto map = std::make_unique<C_Mapa>();
    map->CreateCellGrid(sizeX, sizeZ);
    map->SetBorderWidth(border);
    for (int x = 0; x < sizeX; ++x)
        for (int z = 0; z < sizeZ; ++z) map->GetCell(x, z)->flags &= static_cast<std::uint16_t>(~mapcell::kRegionBits);
    return map;
}

inline void Block(C_Mapa& map, int x, int z) { map.GetCell(x, z)->flags |= mapcell::kBlocked; }

inline bool AnyTag(const C_Mapa& map) {
    for (int x = 0; x < map.GetSizeX(); ++x)
        for (int z = 0; z < map.GetSizeZ(); ++z)
            if (map.GetCell(x, z)->flags & AI::pathbits::kTagMask) return true;
    return false;
}

}  // namespace pathtest
