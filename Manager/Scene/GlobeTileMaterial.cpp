/*
 * Builds the render material of a globe tile and drives the water movement that its pixel program
 * shows. The description joins the shared named textures with the tile's own in a fixed stage
 * order, and the material is created from it. The water time is separate from the material: it is
 * one pixel shader constant, worked out from the clock and set before the tiles are drawn.
 */
#include "Manager/Scene/GlobeTileMaterial.h"

#include <cmath>

#include "Engine/Render/Program.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"

namespace globetile {

namespace {

T_ShaderStage Stage(CTexture* texture, int addressMode) {
    T_ShaderStage stage;
    stage.colorSource = 1;
    stage.colorOp = 0;
    stage.alphaSource = 1;
    stage.alphaOp = 0;
    stage.addressMode = addressMode;
    stage.projected = 0;
    stage.texCoordSet = 0;
    stage.SetTexture(texture);
    return stage;
}

}  // namespace

T_ShaderDesc BuildTileMaterialDesc(const T_TileTextures& textures) {
    const TRefPtr<CTexture> water = CTexture::GetTexture(kWaterTexture, kNamedTextureLoadFlags);
    const TRefPtr<CTexture> bump = CTexture::GetTexture(kWaterBumpTexture, kNamedTextureLoadFlags);
    const TRefPtr<CTexture> sky = CTexture::GetTexture(kCubeMapTexture, kNamedTextureLoadFlags);
    T_ShaderDesc desc;
    // The order of these calls fixes the stage numbers the programs read by, so a stage cannot be
    // moved or left out without changing the programs.
    desc.AddStage(Stage(water.Get(), 0));
    desc.AddStage(Stage(bump.Get(), 0));
    desc.AddStage(Stage(textures.ground, 1));
    desc.AddStage(Stage(textures.territoryId, 1));
    desc.AddStage(Stage(textures.border, 1));
    desc.AddStage(Stage(textures.borderPalette, 1));
    desc.AddStage(Stage(textures.fillPalette, 0));
    // The eighth stage also carries the vertex and pixel programs for the whole material.
    T_ShaderStage last = Stage(sky.Get(), 0);
    last.vertexShader = CVertexShader::Load(kVertexProgram, kVertexProgramFlags, 0, nullptr, 0);
    last.pixelShader = CPixelShader::Load(kPixelProgram, kPixelProgramFlags, 0);
    desc.AddStage(last);
    desc.cullMode = 0;
    desc.noDepthTest = 0;
    return desc;
}

TRefPtr<CShader> CreateTileMaterial(const T_TileTextures& textures) {
    return CShader::Create(BuildTileMaterialDesc(textures));
}

// Shifts each sine and cosine into 0 to 1. At clock 0, t is 0 and u is π/2, which gives (0.5, 1,
// 1, 0.5). The second pair runs at half speed, so the whole vector repeats after t has gone
// through 4π, about 1005 seconds.
void WaterTime(double clockMilliseconds, float out[4]) {
    const double t = clockMilliseconds * 0.0000125;
    const double u = t * 0.5 + 1.5707963267948966;
    out[0] = static_cast<float>((std::sin(t) + 1.0) * 0.5);
    out[1] = static_cast<float>((std::cos(t) + 1.0) * 0.5);
    out[2] = static_cast<float>((std::sin(u) + 1.0) * 0.5);
    out[3] = static_cast<float>((std::cos(u) + 1.0) * 0.5);
}

void SetWaterTime(double clockMilliseconds) {
    float vector[4];
    WaterTime(clockMilliseconds, vector);
    C_Video::GetInstancePtr()->SetPixelShaderConstantF(kWaterTimeRegister, vector, 1);
}

}  // namespace globetile
