// The globe's surface pictures, made from the world: the ground tiles (biome colours with relief
// shading, land in alpha), the border tiles (territory edges), the water tiles, the two empty
// palettes and the sky cube map the water reflects. All under MAN/Textures/Globe of the game
// folder, deterministic from the world and its environments.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/WorldGen/World.h"

namespace worldgen {

// Environment ids as the content tables number them (ContentKeywords order).
enum T_SurfaceEnvironment {
    kSurfaceHumid = 0,
    kSurfaceDesert = 1,
    kSurfaceJungle = 2,
    kSurfaceSnowy = 3,
    kSurfaceHumidUsa = 4,
    kSurfaceHumidAsia = 5,
    kSurfaceDesertUsa = 6,
    kSurfacePlains = 7,
    kSurfaceJungleAsia = 8,
    kSurfaceHumidGeneric = 9,
};

// Level-0 rasters shared by every slot's pictures.
class CGlobeSurface {
public:
    // environments: per territory id (0..600), the content's environment of a land territory.
    CGlobeSurface(const T_World& world, const std::array<int, kTerritoryCount + 1>& environments, int threads = 0);
    ~CGlobeSurface();
    CGlobeSurface(const CGlobeSurface&) = delete;
    CGlobeSurface& operator=(const CGlobeSurface&) = delete;

    // The first water slot that holds a land texel, or -1 when they are all sea.
    int LandInWaterSlots() const;
    // A slot's ground picture at a level: (tileSize >> level)^2 texels, B, G, R, A bytes, rows top
    // first. RGB the land or sea colour, A 255 on land and 0 at sea with a ramp of a few texels
    // across the coast (land texels stay at 128 or above, sea texels below).
    std::vector<std::uint8_t> GroundPicture(int slot, int level) const;
    // A slot's border intensity, one byte a texel: 255 on both sides of every edge between two
    // territories, a soft halo beside it; coarser levels are the box average of level 0.
    std::vector<std::uint8_t> BorderPicture(int slot, int level) const;
    int TileSize() const { return m_world.tileSize; }

private:
    struct T_Noise;
    float Height(int x, int y, const vector3<float>& direction) const;
    void Colour(int x, int y, const vector3<float>& direction, float height, float* rgb) const;
    std::vector<std::uint8_t> GroundLevel0(int slot) const;
    std::vector<std::uint8_t> BorderLevel0(int slot) const;
    int Clamp(int y) const { return y < 0 ? 0 : y >= m_world.height ? m_world.height - 1 : y; }
    int Wrap(int x) const { return ((x % m_world.width) + m_world.width) % m_world.width; }
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(Clamp(y)) * m_world.width + Wrap(x); }

    const T_World& m_world;
    std::array<int, kTerritoryCount + 1> m_environments{};
    std::vector<std::uint8_t> m_land;      // 1 land, 0 sea
    std::vector<std::uint8_t> m_distance;  // texels to the nearest texel of the other kind, capped
    std::vector<std::uint8_t> m_edge;      // 1 where a 4-neighbour is another territory
    std::unique_ptr<T_Noise> m_noise;
    float m_texelScale = 1.0f;             // level-0 texels of the game's tiles per texel here
};

// Water picture of a level: size x size, B, G, R, A with A 0, a deep sea tint varying gently and
// repeating seamlessly from one slot to the next.
std::vector<std::uint8_t> MakeWaterPicture(int size);
// Sky cube map faces (+X -X +Y -Y +Z -Z), each side x side B, G, R, A: a bright sky with soft clouds.
std::vector<std::uint8_t> MakeSkyFace(int face, int side);

// DDS files. A B, G, R, A picture of side x side (a multiple of 4) as DXT5; one byte a texel as L8
// (the id tiles' format); A8R8G8B8 pictures and cube maps as they are.
std::vector<std::uint8_t> EncodeDxt5Dds(const std::vector<std::uint8_t>& bgra, int side);
std::vector<std::uint8_t> EncodeArgbDds(const std::vector<std::uint8_t>& bgra, int width, int height, bool cube);

// Writes every surface picture under root/MAN/Textures/Globe: suelo%03d_%d.dds for each slot
// that is not a water slot, front%03d_%d.dds for every slot, water_0..2.dds, the two palettes and
// CloudsCubeMap.dds. False with error set when a water slot holds land or a write fails.
bool WriteGlobeSurface(const T_World& world, const std::array<int, kTerritoryCount + 1>& environments,
                       const std::filesystem::path& root, std::string* error, int threads = 0);

}  // namespace worldgen
