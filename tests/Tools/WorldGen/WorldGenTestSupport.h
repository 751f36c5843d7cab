// Reduced worlds for the world generator's tests: tiles of 64 texels (the game's 256 / 4), made
// once per seed and thread count and kept for the whole test program.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "tools/WorldGen/World.h"

namespace worldgentest {

constexpr int kTestTile = 64;

inline const worldgen::T_World& World(std::uint32_t seed, int threads = 0) {
    static std::map<std::pair<std::uint32_t, int>, worldgen::T_World> worlds;
    auto found = worlds.find({seed, threads});
    if (found != worlds.end()) return found->second;
    worldgen::T_GeographyOptions options;
    options.seed = seed;
    options.tileSize = kTestTile;
    options.threads = threads;
    worldgen::T_World world;
    std::string error;
    EXPECT_TRUE(worldgen::GenerateGeography(options, &world, &error)) << error;
    return worlds.emplace(std::make_pair(seed, threads), std::move(world)).first->second;
}

}  // namespace worldgentest
