// What the terrain drawing tests share: a terrain whose tile textures the test sets, the programs
// copied loose into the working folder, and the camera arithmetic the expectations use.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "Comun/MatrixOps.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"

namespace terraintest {

class DrawnTerrain : public S3D::Terrain {
public:
    using S3D::Terrain::Terrain;
    void SetTile(int slot, TRefPtr<CTexture> diffuse, TRefPtr<CTexture> normal) {
        m_tileDiffuse[slot] = diffuse;
        m_tileNormal[slot] = normal;
    }
    void SetDetailTextures(bool on) { m_detailTexturesOn = on ? 1 : 0; }
};

// The signed distance of a point in front of the camera's near plane: along the view direction,
// less the near distance.
inline float NearPlaneDistance(const S3D::ViewProjCamera& camera, const vector3<float>& p) {
    vector3<float> forward = camera.target - camera.eye;
    forward = forward * (1.0f / forward.Length());
    const vector3<float> d = p - camera.eye;
    return d.x * forward.x + d.y * forward.y + d.z * forward.z - camera.zNear;
}

}  // namespace terraintest
