// The grass system seen from the terrain: the grass record, the grass chunk registered on a patch,
// and the grass pass. This is the least form the terrain needs (the grass field and its rendering
// come later): chunks keep their items, the pass draws nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Matrix.h"
#include "Comun/Vector.h"
#include "Engine/Terrain/TerrainRenderableObj.h"

namespace S3D {

class Terrain;

// One grass item as files and lists carry it: 20 bytes, type 0..7, position x, y, z and w
// (w 0 marks a removed item).
struct TERRAIN_GRASS_RECORD {
    std::int32_t type = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// The items of one grass type on one patch.
class TERRAIN_GRASS_CHUNK : public ITerrainRenderableObj {
public:
    TERRAIN_GRASS_CHUNK(std::int32_t grassType, const float box[6]);
    ~TERRAIN_GRASS_CHUNK() override;

    std::int32_t GetGrassType() const { return m_grassType; }
    const std::vector<TERRAIN_GRASS_RECORD>& GetItems() const { return m_items; }

    void AddItem(const TERRAIN_GRASS_RECORD& item);
    // False when an item of the chunk lies closer than the spacing to (x, z).
    bool IsFarEnough(const TERRAIN_GRASS_RECORD& item) const;
    void RemoveInCircle(float x, float z, float radius);
    void RelaxInCircle(float x, float z, float radius);
    void BendInCircle(float x, float z, float radius, float amount);
    std::int32_t CollectInCircle(float x, float z, float radius, std::vector<TERRAIN_GRASS_RECORD*>& out);
    std::int32_t CollectInQuad(const vector3<float> corners[4], float extra, std::vector<TERRAIN_GRASS_RECORD*>& out);

private:
    std::int32_t m_grassType = 0;
    std::vector<TERRAIN_GRASS_RECORD> m_items;
};

class TerrainGrass {
public:
    static bool Init(Terrain* terrain);
    static void Release();
    static void Update();
    static void BeginPass(std::int32_t a, std::int32_t b);
    static void DrawChunk(TERRAIN_GRASS_CHUNK* chunk);
    static void EndPass();
    static void SetShadowMatrix(const T_Matrix44& matrix);
    // 100 unless changed.
    static void SetGrassDistance(float distance);
    static float GetGrassDistance();
    static bool LoadTexture(const char* environment);
    static void SetWindPointForce(const vector3<float>& position, float strength);
    // A new chunk of that type and box (maximum corner first); the caller registers it.
    static TERRAIN_GRASS_CHUNK* CreateChunk(std::int32_t grassType, const float box[6]);
};

}  // namespace S3D
