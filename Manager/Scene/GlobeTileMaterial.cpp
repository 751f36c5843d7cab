#include "Manager/Scene/GlobeTileMaterial.h"

#include "Engine/Render/Shader.h"

namespace globetile {

T_ShaderDesc BuildTileMaterialDesc(const T_TileTextures&) { return {}; }
TRefPtr<CShader> CreateTileMaterial(const T_TileTextures& textures) {
    return CShader::Create(BuildTileMaterialDesc(textures));
}
void WaterTime(double, float out[4]) { out[0] = out[1] = out[2] = out[3] = 0.0f; }
void SetWaterTime(double) {}

}  // namespace globetile
