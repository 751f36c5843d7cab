// The material of one globe tile: eight stages read by the globe water programs.
//   0 water colour picture      4 border intensity tile (L8)
//   1 water bump picture        5 border palette (256 x 1)
//   2 ground tile (RGB land colour, alpha 255 land / 0 sea)
//   3 territory id tile (L8 colour codes, point-sampled)
//   6 fill palette (256 x 1)    7 sky cube map, with the two programs
// The programs colour sea as moving bump-mapped water reflecting the sky, land by the sun, then
// lay the territory fill (its palette alpha) and the borders over both. The pixel program works
// the reflected sky out from the cube's gradient rather than reading the cube on every pixel.
#pragma once

#include <cstdint>

#include "Comun/RefPtr.h"
#include "Engine/Render/ShaderStage.h"

class CShader;
class CTexture;

namespace globetile {

inline constexpr const char* kWaterTexture = "MAN\\Textures\\Ground\\Water.dds";
inline constexpr const char* kWaterBumpTexture = "MAN\\Textures\\Ground\\WaterBump.tga";
inline constexpr const char* kCubeMapTexture = "MAN\\Textures\\Globe\\CloudsCubeMap.dds";
inline constexpr const char* kVertexProgram = "shaders\\GlobeWater_HLSL.vso";
inline constexpr const char* kPixelProgram = "shaders\\GlobeWater_HLSL.pso";
// Automatic constants: world-view-projection (c0), world (c4), shadow (c8), the light's direction
// in object terms (c12), the camera (c13).
inline constexpr std::uint32_t kVertexProgramFlags = 0x48803;
// Global vector (c0), light colour (c1), time (c2); c3 water time, c4 view direction are set by
// the globe pass.
inline constexpr std::uint32_t kPixelProgramFlags = 161;
inline constexpr int kNamedTextureLoadFlags = 8;
inline constexpr int kWaterTimeRegister = 3;
inline constexpr int kViewDirectionRegister = 4;
inline constexpr int kStageCount = 8;

// The tile's five textures; any may be null (that stage then has none).
struct T_TileTextures {
    CTexture* ground = nullptr;
    CTexture* territoryId = nullptr;
    CTexture* border = nullptr;
    CTexture* borderPalette = nullptr;
    CTexture* fillPalette = nullptr;
};

// The description: every stage texture-coordinate set 0 and words (1, 0, 1, 0, clamp, 0), clamp
// on stages 2..5; the named textures through the registry (a missing one leaves its stage empty).
T_ShaderDesc BuildTileMaterialDesc(const T_TileTextures& textures);
// A new material from that description.
TRefPtr<CShader> CreateTileMaterial(const T_TileTextures& textures);

// The water time vector of a campaign clock in milliseconds: t = ms × 0.0000125, u = t/2 + π/2,
// ((sin t + 1)/2, (cos t + 1)/2, (sin u + 1)/2, (cos u + 1)/2).
void WaterTime(double clockMilliseconds, float out[4]);
// Sets pixel register 3 to it.
void SetWaterTime(double clockMilliseconds);

}  // namespace globetile
