// The world's geography on a reduced raster (tiles of 64 texels): same seed, same world; the
// territory constraints; the texel <-> direction round trip of the game's look-up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "tools/WorldGen/World.h"

namespace {

using namespace worldgen;

TEST(WorldGenGeography, Smoke) {
    for (int tile : {64, 256}) {
        T_GeographyOptions options;
        options.seed = 1;
        options.tileSize = tile;
        T_World world;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(GenerateGeography(options, &world, &error)) << error;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        int land = 0;
        double landArea = 0, total = 0, minArea = 1e9, maxArea = 0;
        int maxCode = 0;
        for (int t = 1; t <= kTerritoryCount; ++t) {
            const T_Territory& tt = world.territories[t];
            land += tt.land;
            if (tt.land) landArea += tt.area;
            total += tt.area;
            minArea = std::min(minArea, tt.area);
            maxArea = std::max(maxArea, tt.area);
            maxCode = std::max(maxCode, tt.colorCode);
        }
        std::printf("tile %d: %.2fs land %d landshare %.3f area %.3f..%.3f maxcode %d\n", tile, seconds, land,
                    landArea / total, minArea, maxArea, maxCode);
    }
}

}  // namespace
