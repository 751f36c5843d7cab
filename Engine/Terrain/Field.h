// The battle field: the battle's one access to the ground. It owns the terrain and the camera the
// terrain culls with, the water surface and its height, and the fog record; it loads a map's height
// field and sky, answers the height and ray queries of the battle code (safe answers while there is
// no terrain) and drives the terrain's visibility and render passes for the battle scene.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Comun/Matrix.h"
#include "Comun/Vector.h"

class C_Camera;
class SceneLightSlots;

namespace S3D {
class Terrain;
class ViewProjCamera;
}  // namespace S3D

// The battle water surface as the field sees it: its world height and colour, and a refresh of its
// program constants after the height changed. The water effect itself is made through a factory
// (SetWaterFactory); without one the field keeps a plain surface that only holds the values.
class IFieldWater {
public:
    virtual ~IFieldWater() = default;
    virtual void SetShaderConstants() {}

    float height = 0.0f;
    float colour[3] = {0.0f, 0.0f, 0.0f};
};

struct T_FieldFog {
    bool on = true;
    float start = 0.0f;
    float end = 0.0f;
    std::uint32_t colour = 0xFFFFFFFFu;  // ARGB
};

class IField {
public:
    // Sizes a height field may be padded to, smallest first; above the last the terrain's tile
    // tables cannot hold it.
    static constexpr std::uint32_t kPaddedSizes[8] = {513, 1025, 1537, 2049, 2561, 3073, 3585, 4097};
    static constexpr std::uint32_t kMaxSize = 4097;
    // Raw sample = clamp(height, 0, kMaxHeight) x kSamplesPerUnit, truncated.
    static constexpr float kMaxHeight = 1000.0f;
    static constexpr float kSamplesPerUnit = 50.0f;
    static constexpr float kUnitsPerSample = 0.02f;
    static constexpr int kPatchSize = 33;
    // The pixel-shader version (major x 256 + minor) below which there is no water effect.
    static constexpr std::uint32_t kWaterShaderVersion = 0x200;

    // Makes a water surface: (quality, size, world height).
    using WaterFactory = std::function<std::unique_ptr<IFieldWater>(int, int, float)>;

    // No terrain, no camera; fog start and end from the device object, colour opaque white.
    IField();
    virtual ~IField();
    IField(const IField&) = delete;
    IField& operator=(const IField&) = delete;

    // The empty hooks the field's users may override.
    virtual void OnHookA(void* argument) = 0;
    virtual void OnHookB(void* argument) = 0;
    virtual void OnHookC() {}
    virtual void OnHookD() {}

    // ---- Creation and loading
    void SetMapsFolder(const char* folder);
    const char* GetMapsFolder() const { return m_mapsFolder; }
    // Loads rowCount rows of rowLength heights (world units) as the terrain of the map folder
    // mapsFolder + mapName. False (with a log line, the field left empty) for sizes of 0 or above
    // 4097, missing heights, or a terrain that could not be created.
    bool Load(const char* mapName, std::uint32_t rowLength, std::uint32_t rowCount, const float* heights,
              float xzScale, float yScale, float waterHeight);
    // A rowLength x rowCount field of one height.
    bool LoadFlat(const char* mapName, std::uint32_t rowLength, std::uint32_t rowCount, float height, float xzScale,
                  float yScale, float waterHeight);
    // Deletes the terrain and the camera, the water surface and the sky.
    void Release();
    // 0 summer, 1 winter.
    void LoadSky(int season);

    // ---- Queries (safe answers without a terrain)
    float GetHeight(const vector2<float>& point, vector3<float>* normal = nullptr) const;
    // False without a terrain, the outputs untouched.
    bool GetHeightAt(const vector2<float>& point, float* height, vector3<float>* normal = nullptr) const;
    // ray = {direction, origin}.
    bool IntersectRay(const vector3<float> ray[2], float maxDistance, vector3<float>* hit,
                      vector3<float>* normal) const;
    bool IntersectRayStep(const vector3<float> ray[2], float maxDistance, vector3<float>* hit, vector3<float>* normal,
                          float step, float minStep) const;
    bool IntersectSegment(const vector3<float>& from, const vector3<float>& to, vector3<float>* hit,
                          vector3<float>* normal) const;
    bool IntersectSegmentStep(const vector3<float>& from, const vector3<float>& to, vector3<float>* hit,
                              vector3<float>* normal, float step, float minStep) const;
    // The world height of the water surface: water height x Y scale x 50.
    float GetWaterLevel() const;
    float GetWaterHeight() const { return m_waterHeight; }
    std::uint32_t GetRowLength() const { return m_rowLength; }
    std::uint32_t GetRowCount() const { return m_rowCount; }
    // The first rowCount rows of rowLength samples in world units (x 0.02, clamped to 0..1000).
    // False without a terrain, or (with a log line) when the block is larger than the field.
    bool GetHeights(std::uint32_t rowLength, std::uint32_t rowCount, float* out) const;
    // Writes such a block (clamp(value, 0, 1000) x 50) and refreshes the area. Same refusals.
    bool SetHeights(std::uint32_t rowLength, std::uint32_t rowCount, const float* heights);

    // ---- Forwarders (nothing without a terrain)
    void SetSampleHeight(int x, int z, float height);
    void RefreshArea(const vector3<float>& centre, float radius, int grassMode);
    void RebuildNormalMaps();
    void RebuildFarNormalMaps();
    void RebuildFarTerrain();
    void LoadShaders();
    void ReloadTextures();
    // The climate's textures for the terrain (an environment set's name).
    void SetEnvironment(const char* name);
    // Whether the pointer is a field that is alive (the scene keeps its field untyped).
    static bool IsLiveField(const void* pointer);

    // ---- Water and fog
    void SetWaterHeight(float height);
    bool CreateWater(int quality);
    bool SetWaterMode(int mode);
    bool DestroyWater();
    int GetWaterMode() const { return m_waterMode; }
    IFieldWater* GetWater() const { return m_water.get(); }
    // The factory of every later water surface; null restores the plain one.
    static void SetWaterFactory(WaterFactory factory);
    void SetFog(const T_FieldFog& fog);
    const T_FieldFog& GetFog() const { return m_fog; }

    // ---- Per-frame work
    // The light slots Render reads the sun and ambient from (not owned); null: the current scene's.
    void SetLightSlots(SceneLightSlots* slots) { m_lightSlots = slots; }
    void UpdateVisibility(C_Camera* sceneCamera);
    // The terrain's camera takes the scene camera's matrices (after a pass through another camera).
    void UseSceneCamera(C_Camera* sceneCamera);
    // kind: the terrain's pixel-shader kind (2 = shadow map). Always 0.
    int Render(C_Camera* sceneCamera, int kind, const T_Matrix44* shadowMatrix, bool drawFarTerrain);
    void BeginGrassFrame();
    void RenderGrass(int a, int b);
    void UpdateGrass();

    // ---- Debug drawing
    void DrawCircles(float x, float z, float radius1, float radius2, std::uint32_t colour1, std::uint32_t colour2);
    void DrawRectangle(float x, float z, float width, float depth, std::uint32_t colour);

    // ---- State
    S3D::Terrain* GetTerrain() const { return m_terrain; }
    S3D::ViewProjCamera* GetCamera() const { return m_camera; }
    bool GetCastShadows() const { return m_castShadows != 0; }
    void SetCastShadows(bool on) { m_castShadows = on ? 1 : 0; }
    float GetXZScale() const { return m_xzScale; }
    float GetYScale() const { return m_yScale; }
    float GetZScale() const { return m_zScale; }
    // The padded size for a requested one; 0 when it is 0 or above 4097.
    static std::uint32_t PaddedSize(std::uint32_t size);

    // The zero-filled paddedLength x paddedCount array of raw samples for a block of heights:
    // element r * paddedLength + c = clamp(heights[r * rowLength + c], 0, 1000) x 50, truncated.
    static std::unique_ptr<std::uint16_t[]> ConvertHeights(const float* heights, std::uint32_t rowLength,
                                                           std::uint32_t rowCount, std::uint32_t paddedLength,
                                                           std::uint32_t paddedCount);

private:
    bool CheckBlock(std::uint32_t rowLength, std::uint32_t rowCount, const char* function) const;

    S3D::ViewProjCamera* m_camera = nullptr;
    S3D::Terrain* m_terrain = nullptr;
    std::uint8_t m_castShadows = 0;
    char m_mapsFolder[512] = "RTS\\Maps\\";
    std::uint32_t m_rowLength = 0;
    std::uint32_t m_rowCount = 0;
    float m_xzScale = 0.0f;
    float m_yScale = 0.0f;
    float m_zScale = 0.0f;
    float m_waterHeight = 5.0f;
    int m_waterMode = -1;
    std::unique_ptr<IFieldWater> m_water;
    T_FieldFog m_fog;
    SceneLightSlots* m_lightSlots = nullptr;
    bool m_skyLoaded = false;
};

// The only implementation: the hooks do nothing.
class CFieldROAM : public IField {
public:
    CFieldROAM() = default;
    ~CFieldROAM() override = default;
    void OnHookA(void*) override {}
    void OnHookB(void*) override {}
    virtual void OnHookE() {}
};
