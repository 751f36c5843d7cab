// The grass field and its drawing: grass records, the per-patch chunks of one grass type, the
// table of bent tufts that straighten over time, and the instanced tuft pass with its wind.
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
static_assert(sizeof(TERRAIN_GRASS_RECORD) == 20);

// A tuft as a chunk keeps it and the vertex program reads it. w > 0: upright of height w;
// w < 0: bent, -(10 x hundredths of bend + height); w == 0: removed (the slot stays).
struct TERRAIN_GRASS_ITEM {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};
static_assert(sizeof(TERRAIN_GRASS_ITEM) == 16);

// The packing of w. Heights must stay below 10, so they are clamped under it.
constexpr float kGrassMaxHeight = 9.99f;
float GrassPackBent(float bend, float height);
float GrassHeightOf(float w);
float GrassBendOf(float w);

// The items of one grass type on one patch. Its storage grows by 10 items at a time.
class TERRAIN_GRASS_CHUNK : public ITerrainRenderableObj {
public:
    static constexpr std::int32_t kGrowth = 10;

    TERRAIN_GRASS_CHUNK(std::int32_t grassType, const float box[6]);
    ~TERRAIN_GRASS_CHUNK() override;

    std::int32_t GetGrassType() const { return m_grassType; }
    std::int32_t GetItemCount() const { return m_count; }
    std::int32_t GetCapacity() const { return m_capacity; }
    const TERRAIN_GRASS_ITEM* GetItems() const { return m_items; }
    TERRAIN_GRASS_ITEM* GetItems() { return m_items; }

    // Appends (x, y, z, w) with w clamped to 0..kGrassMaxHeight.
    void AddItem(const TERRAIN_GRASS_RECORD& record);
    // 0 when a live item lies closer (in 3D) than 0.15 x the record's w, else 1.
    std::int32_t IsFarEnough(const TERRAIN_GRASS_RECORD& record) const;
    void RemoveInCircle(float cx, float cz, float radius);
    void BendInCircle(float cx, float cz, float radius, float bend);
    // Straightens bent items in the circle by the last update's elapsed time x 0.1; with a terrain
    // their y is first taken from its heights. 1 when an item in the circle is still bent.
    std::int32_t RelaxInCircle(float cx, float cz, float radius, const Terrain* resampleFrom);
    std::int32_t CollectInCircle(float cx, float cz, float radius, std::vector<TERRAIN_GRASS_RECORD>& out) const;
    // Items inside the four planes through consecutive corners and the vertical (downward, or
    // upward with the flag): each signed distance not above 0.
    std::int32_t CollectInQuad(const vector3<float> corners[4], bool upward, std::vector<TERRAIN_GRASS_RECORD>& out) const;

private:
    std::int32_t m_grassType = 0;
    std::int32_t m_count = 0;
    std::int32_t m_capacity = 0;
    TERRAIN_GRASS_ITEM* m_items = nullptr;
};

// Parameters of CreateGarden: a square around the centre scattered with tufts.
struct TERRAIN_GARDEN_PARAMS {
    float centreX = 0.0f;
    float centreY = 0.0f;
    float centreZ = 0.0f;
    float halfSize = 0.0f;
    float halfSizeSpread = 0.0f;
    std::int32_t count = 0;
    float checkValue = 0.0f;
    float heightSpread = 0.0f;
};

// The grass state exists once per program; the class only names its operations.
class TerrainGrass {
public:
    virtual ~TerrainGrass() = default;

    // Tuft mesh: 200 tufts of 15 vertices and 42 indices; at most 80 items per draw.
    static constexpr std::uint32_t kTufts = 200;
    static constexpr std::uint32_t kTuftVertices = 15;
    static constexpr std::uint32_t kTuftIndices = 42;
    static constexpr std::uint32_t kBatch = 80;
    static constexpr std::uint32_t kVertexBytes = 28;
    static constexpr std::uint32_t kVertexFvf = 0x202;
    static constexpr std::uint32_t kVertexRoom = 6000;
    static constexpr std::uint32_t kIndexRoom = 16800;
    static constexpr const char* kShaderFile = "KorvexSys\\Shaders\\TerrainGrass.vsh";
    static constexpr const char* kTextureFolder = "RTS\\Textures\\Misc\\Grass\\";

    struct TuftVertex {
        float x, y, z;
        float u, v;
        float tuft;
        float sway;
    };
    static_assert(sizeof(TuftVertex) == kVertexBytes);
    // Tufts 0..199 from the game randomizer, in the draw order of the device objects.
    static void BuildTufts(TuftVertex* vertices, std::uint16_t* indices);

    // The first call after start or Release sets up the device objects, programs and atlas.
    static bool Init(Terrain* terrain);
    static bool IsInitialised();
    // Deletes every chunk (taken off the terrain's patches), the bent table and the device objects.
    static void Release(Terrain* terrain = nullptr);
    // Once per battle frame: straightens the bent table by the game clock.
    static void Update();
    // The same at a given clock time in milliseconds.
    static void UpdateAt(std::uint32_t now);
    static float GetElapsed();

    static void BeginPass(std::int32_t fullAmbient, std::int32_t animate);
    static void DrawChunk(TERRAIN_GRASS_CHUNK* chunk);
    static void EndPass();
    static void SetShadowMatrix(const T_Matrix44& matrix);
    // 100 unless changed.
    static void SetGrassDistance(float distance);
    static float GetGrassDistance();
    static void SetWindDirForce(const float force[4]);
    static bool LoadTexture(const char* environment);
    static bool HasTexture();
    // Ignored while a force runs.
    static void SetWindPointForce(const vector3<float>& position, float strength);
    // x, y, z, strength; and the phase.
    static void GetWindPointForce(float out[4], float* phase);
    static void GetWindPhases(float out[4]);
    static float GetAbsorptionFactor();

    // A new chunk of that type and box (maximum corner first); the caller registers it.
    static TERRAIN_GRASS_CHUNK* CreateChunk(std::int32_t grassType, const float box[6]);
    static std::size_t GetChunkCount();
    // Bends an item (its height kept) and records it in the bent table.
    static void BendItem(TERRAIN_GRASS_CHUNK* chunk, std::int32_t index, float bend);
    static std::size_t GetBentCount();
    // The bend a bent item has in the table; -1 when it has none.
    static float GetRecordedBend(const TERRAIN_GRASS_CHUNK* chunk, std::int32_t index);
    // A chunk going away drops its records.
    static void ForgetChunk(TERRAIN_GRASS_CHUNK* chunk);
};

}  // namespace S3D
