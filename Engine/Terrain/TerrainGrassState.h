// The grass state shared by the field and the drawing (one per program; internal to the terrain).
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Engine/Render/S3DShader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Terrain/TerrainGrass.h"

class IDirect3DDevice9;
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;

namespace S3D {

class ViewProjCamera;

struct GrassState {
    struct Bent {
        float bend;
        float height;
    };
    // Field.
    std::vector<TERRAIN_GRASS_CHUNK*> chunks;
    // Keyed by chunk and item index, which stay valid when a chunk grows.
    std::map<std::pair<TERRAIN_GRASS_CHUNK*, std::int32_t>, Bent> bent;
    float elapsed = 0.1f;
    std::uint32_t lastClock = 0;
    bool clockKnown = false;

    // Drawing.
    bool initialised = false;
    IDirect3DDevice9* device = nullptr;
    ViewProjCamera* camera = nullptr;
    Terrain* terrain = nullptr;
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    TRefPtr<VShader> vertexShader;
    TRefPtr<PShader> pixelShader;
    TRefPtr<CTexture> atlas;
    float phases[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float pointForce[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float pointPhase = -2.0f;
    float grassDistance = 100.0f;
    float absorption = 10.0f;
};

GrassState& Grass();
// Deletes every chunk (off the terrain's patches) and empties the bent table.
void ReleaseGrassField(Terrain* terrain);

}  // namespace S3D
