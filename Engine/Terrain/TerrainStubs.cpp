// The least form of the grass system and of the decals that the terrain calls: the grass chunks
// keep their items so the registry works, the grass pass draws nothing, and there are no decal
// device objects to release.
#include <cmath>

#include "Engine/Terrain/TerrainGrass.h"

namespace S3D {

namespace {
float g_grassDistance = 100.0f;
// Items closer than this to one another are refused by the spacing test.
constexpr float kGrassSpacing = 0.5f;

bool InCircle(const TERRAIN_GRASS_RECORD& item, float x, float z, float radius) {
    const float dx = item.x - x;
    const float dz = item.z - z;
    return dx * dx + dz * dz <= radius * radius;
}
}  // namespace

TERRAIN_GRASS_CHUNK::TERRAIN_GRASS_CHUNK(std::int32_t grassType, const float box[6])
    : ITerrainRenderableObj(KIND_GRASS_CHUNK, box), m_grassType(grassType) {}

TERRAIN_GRASS_CHUNK::~TERRAIN_GRASS_CHUNK() = default;

void TERRAIN_GRASS_CHUNK::AddItem(const TERRAIN_GRASS_RECORD& item) { m_items.push_back(item); }

bool TERRAIN_GRASS_CHUNK::IsFarEnough(const TERRAIN_GRASS_RECORD& item) const {
    for (const TERRAIN_GRASS_RECORD& own : m_items) {
        if (own.w != 0.0f && InCircle(own, item.x, item.z, kGrassSpacing)) return false;
    }
    return true;
}

void TERRAIN_GRASS_CHUNK::RemoveInCircle(float x, float z, float radius) {
    for (TERRAIN_GRASS_RECORD& item : m_items) {
        if (InCircle(item, x, z, radius)) item.w = 0.0f;
    }
}

void TERRAIN_GRASS_CHUNK::RelaxInCircle(float, float, float) {}

void TERRAIN_GRASS_CHUNK::BendInCircle(float, float, float, float) {}

std::int32_t TERRAIN_GRASS_CHUNK::CollectInCircle(float x, float z, float radius,
                                                  std::vector<TERRAIN_GRASS_RECORD*>& out) {
    std::int32_t count = 0;
    for (TERRAIN_GRASS_RECORD& item : m_items) {
        if (item.w != 0.0f && InCircle(item, x, z, radius)) {
            out.push_back(&item);
            ++count;
        }
    }
    return count;
}

std::int32_t TERRAIN_GRASS_CHUNK::CollectInQuad(const vector3<float> corners[4], float,
                                                std::vector<TERRAIN_GRASS_RECORD*>& out) {
    float minX = corners[0].x, maxX = corners[0].x, minZ = corners[0].z, maxZ = corners[0].z;
    for (int i = 1; i < 4; ++i) {
        minX = std::fmin(minX, corners[i].x);
        maxX = std::fmax(maxX, corners[i].x);
        minZ = std::fmin(minZ, corners[i].z);
        maxZ = std::fmax(maxZ, corners[i].z);
    }
    std::int32_t count = 0;
    for (TERRAIN_GRASS_RECORD& item : m_items) {
        if (item.w != 0.0f && item.x >= minX && item.x <= maxX && item.z >= minZ && item.z <= maxZ) {
            out.push_back(&item);
            ++count;
        }
    }
    return count;
}

bool TerrainGrass::Init(Terrain*) { return true; }
void TerrainGrass::Release() {}
void TerrainGrass::Update() {}
void TerrainGrass::BeginPass(std::int32_t, std::int32_t) {}
void TerrainGrass::DrawChunk(TERRAIN_GRASS_CHUNK*) {}
void TerrainGrass::EndPass() {}
void TerrainGrass::SetShadowMatrix(const T_Matrix44&) {}
void TerrainGrass::SetGrassDistance(float distance) { g_grassDistance = distance; }
float TerrainGrass::GetGrassDistance() { return g_grassDistance; }
bool TerrainGrass::LoadTexture(const char*) { return true; }
void TerrainGrass::SetWindPointForce(const vector3<float>&, float) {}

TERRAIN_GRASS_CHUNK* TerrainGrass::CreateChunk(std::int32_t grassType, const float box[6]) {
    return new TERRAIN_GRASS_CHUNK(grassType, box);
}

}  // namespace S3D
