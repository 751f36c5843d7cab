// Small drawing helpers the near terrain and the far landscape share.
#pragma once

#include "Engine/Render/Texture.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"

namespace S3D::terraindraw {

inline ID3DXConstantTable* TableOf(VShader* shader) { return shader ? shader->GetConstantTable() : nullptr; }
inline ID3DXConstantTable* TableOf(PShader* shader) { return shader ? shader->GetConstantTable() : nullptr; }

inline void SetVector(ID3DXConstantTable* table, IDirect3DDevice9* device, const char* name, float x, float y,
                      float z, float w) {
    if (!table) return;
    const float v[4] = {x, y, z, w};
    table->SetVector(device, name, v);
}

// The camera's projection keeps w = 1 for every point: a box-shaped view volume.
inline bool IsOrthographic(ViewProjCamera* camera) {
    const T_Matrix44* projection = camera->GetProjection(false);
    return projection && projection->m34 == 0.0f && projection->m44 == 1.0f;
}

inline IDirect3DBaseTexture9* TextureOf(CTexture* texture) { return texture ? texture->GetD3DTexture() : nullptr; }

}  // namespace S3D::terraindraw
