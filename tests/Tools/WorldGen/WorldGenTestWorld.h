// A small world for the content tests: 600 rectangular territories of 4 x 3 cells on a 120 x 60
// raster, sea in three bands of longitude and along the bottom row, the capitals on land.
#pragma once

#include <algorithm>
#include <memory>

#include "tools/WorldGen/World.h"

namespace worldgentest {

// Builds the world in memory by filling the id raster, then giving each territory its fields, then
// reading the neighbours off the raster, then marking coasts. The order matters: the neighbour
// scan needs a complete raster, and the coast pass needs finished neighbour lists and land flags
// on both sides of a border.
inline std::unique_ptr<worldgen::T_World> MakeBlockWorld() {
    auto world = std::make_unique<worldgen::T_World>();
    world->tileSize = 0;
    world->width = 120;
    world->height = 60;
    world->ids.assign(static_cast<std::size_t>(world->width) * world->height, 0);
    for (int y = 0; y < world->height; ++y) {
        // Ids run row by row from 1 to 600. Cell (5, 4) gives (4 / 3) * 30 + 5 / 4 + 1 = 32.
        for (int x = 0; x < world->width; ++x) world->ids[y * world->width + x] = static_cast<std::uint16_t>((y / 3) * 30 + x / 4 + 1);
    }
    for (int id = 1; id <= worldgen::kTerritoryCount; ++id) {
        worldgen::T_Territory& t = world->territories[id];
        const int row = (id - 1) / 30, column = (id - 1) % 30;
        t.id = id;
        t.land = column % 10 < 7 && row < 19;
        t.cells = 12;
        t.area = 0;
        for (int y = row * 3; y < row * 3 + 3; ++y) t.area += 4 * worldgen::TexelArea(world->width, world->height, y);
        float u = 0, v = 0;
        worldgen::TexelToAngles(world->width, world->height, column * 4 + 2, row * 3 + 1, &u, &v);
        t.longitude = u;
        t.latitude = v + 0.5f * 3.14159265f / world->height;
    }
    for (int y = 0; y < world->height; ++y) {
        for (int x = 0; x < world->width; ++x) {
            const int id = world->IdAt(x, y);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int yy = y + dy;
                    if (yy < 0 || yy >= world->height) continue;
                    // Longitude wraps, so x = 0 with dx = -1 reads column 119; adding the width
                    // keeps the remainder non-negative. Rows beyond the poles are skipped instead.
                    const int other = world->IdAt((x + dx + world->width) % world->width, yy);
                    auto& list = world->territories[id].neighbours;
                    // Diagonal contact counts as a border.
                    if (other != id && std::find(list.begin(), list.end(), other) == list.end()) list.push_back(other);
                }
            }
        }
    }
    for (int id = 1; id <= worldgen::kTerritoryCount; ++id) {
        auto& t = world->territories[id];
        std::sort(t.neighbours.begin(), t.neighbours.end());
        for (int n : t.neighbours) t.coast = t.coast || world->territories[n].land != t.land;
    }
    return world;
}

}  // namespace worldgentest
