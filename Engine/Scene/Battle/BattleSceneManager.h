// The scene of the real-time battle: the one object that knows the order in which a battle frame
// is drawn. It owns the battle field (terrain and water), the culling tree, the light slots, the
// render entry of every registered object and the per-frame lists the entries are sorted into:
// above and below the water, the four depth slices with the shadow casters of the three near ones,
// the visible lists and the near-reflection list, and the sun's flare, the rain and snow and the
// calls to the effect runtime (particles, clouds, gunfire streaks). The passes other code owns
// (post-process, cascaded shadow maps, water, trees, decals, terrain paint) are called through
// small hooks in the frame's order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Primitives.h"
#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Effects/LensFlare.h"
#include "Engine/Scene/SceneManager.h"
// ---- bpost: the glow chain
#include "Engine/Scene/Battle/PostProcess.h"
// ---- end bpost
// bshadow
#include "Engine/Scene/Battle/CascadedShadows.h"
// end bshadow
#include "Engine/Scene/Battle/WaterReflection.h"
#include "Engine/Effects/ParticleBatchHost.h"
#include "Engine/Effects/Weather/WeatherSystems.h"
#include "Engine/Terrain/TerrainPathPainter.h"

class CDynamicObject;
class CPixelShader;
class CTexture;
class IField;
class SceneCulling;
class SceneRenderEntry;
class SpeedTreeInterface;

namespace battle {

// ---- The render-flag word: a set bit switches a step off.
constexpr std::uint32_t kNoTerrain = 0x1;            // no terrain step, no water passes
constexpr std::uint32_t kReflectSkyOnly = 0x2;       // the reflection pass draws only the sky
constexpr std::uint32_t kRefractTerrainOnly = 0x4;   // the refraction pass draws only the terrain
constexpr std::uint32_t kNoTrees = 0x8;              // no trees, no tree LOD update
constexpr std::uint32_t kNoShadowMaps = 0x10;        // one unsliced pass, no slice classification
constexpr std::uint32_t kNoGrass = 0x20;
constexpr std::uint32_t kNoDetailTextures = 0x40;
constexpr std::uint32_t kNoExterior = 0x80;
constexpr std::uint32_t kNoParticles = 0x200;
constexpr std::uint32_t kNoObjects = 0x400;          // no object list is drawn anywhere
constexpr std::uint32_t kNoPathPaint = 0x1000;
constexpr std::uint32_t kNoSkyFirst = 0x2000;        // with kNoGlow: no sky before the scene
constexpr std::uint32_t kNoGlow = 0x4000;            // sky first, plain lens flare
constexpr std::uint32_t kNoWeather = 0x8000;
constexpr std::uint32_t kNoClouds = 0x10000;
constexpr std::uint32_t kNoTracers = 0x20000;
constexpr std::uint32_t kNoDecals = 0x40000;
constexpr std::uint32_t kNoForest1 = 0x200000;
constexpr std::uint32_t kNoForest2 = 0x400000;
constexpr std::uint32_t kNoPostProcess = 0x1000000;  // no shadow clear, post-process or lens flare
// Added by the frame driver in asset-viewer mode and on maps 40 to 49.
constexpr std::uint32_t kViewerFlags = 0x100500a9;
constexpr std::uint32_t kIndoorMapFlags = 0x8004;

// ---- Frame constants
constexpr float kSliceSplits[4] = {30.0f, 120.0f, 300.0f, 8.0f};
constexpr float kNearReflection = 500.0f;
constexpr float kLargeEntryDiagonal = 40.0f;
constexpr float kDepthWindow[2] = {-10.0f, 10000.0f};
constexpr std::uint32_t kShadowBorderColour = 0x00FFFF00;
constexpr float kInitialWaterHeight = 5.0f;
constexpr float kCloudLayerHeight = 260.0f;
constexpr int kVertexConstantCount = 256;
// Registration kinds.
constexpr int kKindEntry = 0;
constexpr int kKindEntryNoTerrain = 1;
constexpr int kKindPlain = 3;

// The steps of a frame as the pass trace names them (tests read the trace).
enum class Pass : int {
    Sky,
    TreeLOD,
    ShadowClear,
    Slice4,
    TerrainSlice,  // argument: the terrain slice number
    ShadowCascade, // argument: the cascade (3, 2, 1)
    Slice3,
    Slice2,
    Slice1,
    Grass,
    Unsliced,
    UnslicedTerrain,  // argument: the terrain mode (1 or 6)
    Terrain,
    WaterRefraction,
    WaterReflection,
    WaterSurface,
    Decals,
    Trees,
    Glow,
    LensFlare,
    WaterDepth,
    Translucent,
    Particles,
    Clouds,
    Propellers,
    Tracers,
    Sprites,
    Weather,
    PathPaint,
    Overlay,
};
const char* PassName(Pass pass);

struct PassRecord {
    Pass pass;
    int argument;
    // The device's draw calls made so far when the pass began (all of them, the trees' too).
    std::uint64_t draws = 0;
};

// The passes whose owners land later. Each draws nothing here; the scene calls them in the
// frame's order with what they will need.
class ILaterPasses {
public:
    virtual ~ILaterPasses() = default;
    virtual void UpdateTreeLOD(float /*nearDistance*/, float /*farDistance*/, float /*range*/) {}
    virtual void DrawTrees(int /*pass*/, bool /*treeFlag*/, int /*partMask*/, bool /*forest1*/, bool /*forest2*/) {}
    virtual void UpdateTrees(unsigned int /*elapsedMs*/) {}
    virtual void DrawDecals(float /*waterLevel*/) {}
    virtual void DrawClouds(int /*argument*/, const vector3<float>& /*camera*/) {}
    virtual void DriftClouds(unsigned int /*elapsedMs*/) {}
    virtual void DrawPathPaint() {}
};

}  // namespace battle

class CSceneManager : public korvex::ISceneManager {
public:
    // The construction record: the four planes and the object draw distance (FAR_PLANE_OBJECTS);
    // only the last is used (above zero: entries at or beyond it are not drawn).
    CSceneManager(float a, float b, float c, float d, float objectDrawDistance);
    ~CSceneManager() override;

    // ---- Virtual operations
    bool ReleaseDeviceObjects() override;
    bool RestoreDeviceObjects() override;
    void Render(unsigned int flags) override;
    void Update(unsigned int elapsedMs) override;
    void EnsureHDRTarget() override;
    // Kind 0 or 1: a render entry; 3: a plain object. Every kind becomes pickable. True.
    bool AddObject(CDynamicObject* object, int kind, int extra) override;
    // The first registration of the object goes; list order is not kept. True.
    bool RemoveObject(CDynamicObject* object, int kind) override;

    // ---- The field
    // Reads the width x height 16-bit samples of folder + mapName + "\" + fileName (x 0.02) and
    // makes the field of them. False (logged) when the file cannot be read.
    bool LoadField(const char* folder, const char* mapName, int width, int height, const char* fileName,
                   float xzScale, float yScale);
    bool CreateField(const char* folder, const char* mapName, int width, int height, const float* heights,
                     float xzScale, float yScale);
    void DeleteField();
    IField* GetField() const { return m_field.get(); }
    void SetWaterHeight(bool apply, float height);
    float GetWaterHeight() const { return m_waterHeight; }

    // ---- Settings
    void SetGrassQuality(int quality);
    int GetGrassQuality() const { return m_grassQuality; }
    float GetGrassDistance() const { return m_grassDistance; }
    void SetTreeQuality(int quality) { m_treeQuality = quality; }
    void SetLetterboxAmount(float amount) { m_letterbox = amount; }
    // The scissor band (pixels) at the top and the bottom for a viewport height.
    int LetterboxBand(int viewportHeight) const;
    void SetSunPosition(float x, float y, float z);
    // The climate's cloud count and the two size triples (minimum, maximum) the cloud pass
    // generates the layer from.
    void SetCloudParameters(int count, const float sizes[6]);
    int GetCloudCount() const { return m_cloudInt; }
    const float* GetCloudSizes() const { return m_cloudParameters; }
    const vector3<float>& GetSunPosition() const { return m_sunPosition; }
    void SetLensFlareVirtual(bool on) { m_lensFlareVirtual = on; }
    void SetLaterPasses(std::unique_ptr<battle::ILaterPasses> passes);
    battle::ILaterPasses& GetLaterPasses() { return *m_later; }
    // The trees: the facade of the tree manager, made with the device objects.
    void CreateTreeManager();
    SpeedTreeInterface* GetTreeManager() const { return m_trees.get(); }
    int GetTreePartMask() const { return m_treePartMask; }

    // ---- Picking. ray = {direction, origin}; result kinds: -1 no result record, 0 none,
    // 1 terrain, 2 water, 3 object.
    struct RayResult {
        vector3<float> point;
        vector3<float> normal;
        std::uint16_t set = 0;
        float distance = 0.0f;
        CDynamicObject* object = nullptr;
    };
    struct RayMask {
        std::uint16_t tests = 7;  // bit 0 terrain, bit 1 water, bit 2 objects
        std::uint16_t objectFlag = 0;
    };
    int IntersectRay(const vector3<float> ray[2], float maxDistance, RayResult* result, const RayMask& mask,
                     const CDynamicObject* exclude);

    // Draw kinds: 0 opaque plain, 1 alpha-tested and translucent plain, 2 volumetric light,
    // 3 opaque morph, 4 bloom, 5 glow sprites, 6 translucent morph, 7 propellers.
    void DrawList(int pass, const std::vector<SceneRenderEntry*>& list, int drawKind);

    // ---- The frame's steps (public so tests and the viewers can drive one)
    void BuildFrameLists();
    void ClassifyIntoSlices(SceneRenderEntry* entry, bool castsShadows);
    void DrawSlice(int slice, int pass, bool exterior);
    void DrawTrees(int pass);
    // The forest's draw of one tree pass through the tree manager.
    void DrawForest(int pass);
    void DrawClouds(int argument);
    void DrawParticles();
    // The 256 vertex-shader constants written back from the save area.
    void RestoreVertexConstants();
    // Copies the device's current vertex constants into the save area.
    void SaveVertexConstants();

    // ---- State the frame and the tests read
    static constexpr int kSliceCount = 4;
    static constexpr int kCascadeCount = 3;
    const std::vector<std::unique_ptr<SceneRenderEntry>>& GetMasterList() const { return m_master; }
    const std::vector<SceneRenderEntry*>& GetAboveWater() const { return m_aboveWater; }
    const std::vector<SceneRenderEntry*>& GetBelowWater() const { return m_belowWater; }
    const std::vector<SceneRenderEntry*>& GetCasters(int cascade) const { return m_casters[cascade - 1]; }
    const std::vector<SceneRenderEntry*>& GetCastersB(int cascade) const { return m_castersB[cascade - 1]; }
    const std::vector<SceneRenderEntry*>& GetSliceA(int slice) const { return m_sliceA[slice - 1]; }
    const std::vector<SceneRenderEntry*>& GetSliceB(int slice) const { return m_sliceB[slice - 1]; }
    const std::vector<SceneRenderEntry*>& GetVisibleA() const { return m_visibleA; }
    const std::vector<SceneRenderEntry*>& GetVisibleB() const { return m_visibleB; }
    const std::vector<SceneRenderEntry*>& GetNearReflection() const { return m_nearReflection; }
    const std::vector<CDynamicObject*>& GetPlainObjects() const { return m_plainObjects; }
    SceneCulling* GetCulling() const { return m_culling.get(); }
    const float* GetSliceSplits() const { return m_sliceSplits; }
    const float* GetSliceBox(int slice) const { return m_sliceBoxes[slice - 1]; }
    const float* GetSavedVertexConstants() const { return m_vertexConstants[0]; }
    bool GetShadowMapsDrawn() const { return m_shadowMapsDrawn; }
    bool GetNightFlag() const { return m_night; }
    void SetNightFlag(bool on) { m_night = on; }
    float GetObjectDrawDistance() const { return m_record[4]; }
    // The pass trace of the last frame (kept only while tracing is on).
    void SetPassTrace(bool on) { m_tracing = on; }
    const std::vector<battle::PassRecord>& GetPassTrace() const { return m_trace; }

    // Frame statistics since the scene was made: frames drawn, draw calls, the entries drawn (one
    // per entry and pass) and the most visible entries of one frame. Logged by LogStatistics.
    struct Statistics {
        std::uint64_t frames = 0;
        std::uint64_t drawCalls = 0;
        std::uint64_t entryDraws = 0;
        std::uint64_t visibleEntries = 0;
        std::uint32_t maxVisible = 0;
        double milliseconds = 0.0;
    };
    const Statistics& GetStatistics() const { return m_stats; }
    void LogStatistics() const;

private:
    struct Registration {
        CDynamicObject* object;
        int kind;
        int extra;
    };
    void Trace(battle::Pass pass, int argument = 0);
    SceneRenderEntry* MakeEntry(CDynamicObject* object, int extra);
    void ForEachFrameList(const std::function<void(std::vector<SceneRenderEntry*>&)>& f);
    void ClearFrameLists();
    void DestroyEntries();
    // Draw kind as DrawList, nothing under kNoObjects.
    void DrawEntries(const std::vector<SceneRenderEntry*>& list, int drawKind, int pass);
    // The device objects of the passes other files own.
    void ReleaseDevicePasses();
    void RestoreDevicePasses();
    // Steps of the frame done by the passes other files own.
    void ClearShadowMap();
    void DrawShadowCascade(int cascade);
    void ComputeSliceBoxes();
    void DrawTerrainSlice(int slice);
    void BeginSlice(int slice);
    void EndSlice();
    void DrawSliceTerrain(int slice, bool exterior);
    void DrawUnslicedTerrain(int pass, bool exterior);
    void DrawWaterPasses();
    void DrawWaterSurface();
    void DrawWaterDepth();
    void RunGlowPostProcess();
    void DrawUnshadowed(bool terrainMode8);
    void DrawTranslucent();
    void DrawPathPaint();
    void ActivateSceneLight(bool enableLights);
    void ReleasePostProcess();
    void LoadPostProcess();

    // Declaration order follows the scene's record.
    std::unique_ptr<SceneCulling> m_culling;
    std::vector<std::unique_ptr<SceneRenderEntry>> m_master;
    std::vector<SceneRenderEntry*> m_aboveWater, m_belowWater;
    std::vector<SceneRenderEntry*> m_casters[kCascadeCount], m_castersB[kCascadeCount];
    std::vector<SceneRenderEntry*> m_sliceA[kSliceCount], m_sliceB[kSliceCount];
    std::vector<SceneRenderEntry*> m_visibleA, m_visibleB;
    std::vector<SceneRenderEntry*> m_nearReflection;
    std::vector<CDynamicObject*> m_plainObjects;
    // Objects registered for an entry, in registration order, so a device restore rebuilds them.
    std::vector<Registration> m_registered;
    float m_treeNear = 300.0f;
    float m_treeFar = 450.0f;
    bool m_treeFlag = false;
    int m_treePartMask = 15;
    int m_treeQuality = 1;
    int m_grassQuality = 1;
    float m_grassDistance = 100.0f;
    float m_sliceBoxes[3][6] = {};
    vector3<float> m_savedLightColour{0.0f, 0.0f, 0.0f};
    vector3<float> m_savedAmbient{0.0f, 0.0f, 0.0f};
    bool m_night = false;
    int m_cloudInt = 0;
    float m_cloudParameters[6] = {};
    vector3<float> m_sunPosition{0.0f, 1200.0f, 0.0f};
    bool m_lensFlareVirtual = false;
    float m_vertexConstants[battle::kVertexConstantCount][4] = {};
    bool m_vertexConstantsSaved = false;
    bool m_treeAnimation = false;
    float m_record[5] = {150.0f, 2800.0f, 250.0f, 250.0f, 0.0f};
    std::unique_ptr<IField> m_field;
    float m_waterHeight = battle::kInitialWaterHeight;
    bool m_shadowMapsDrawn = false;
    bool m_shadowMapCleared = false;
    float m_letterbox = 0.0f;
    float m_sliceSplits[4] = {30.0f, 120.0f, 300.0f, 8.0f};
    bool m_aboveClouds = false;
    std::unique_ptr<battle::ILaterPasses> m_later;
    CParticleBatchHost m_particleBatch{this};  // the billboard batch around the particle pass
    std::unique_ptr<SpeedTreeInterface> m_trees;
    bool m_forest1 = false;
    bool m_forest2 = false;
    bool m_tracing = false;
    std::vector<battle::PassRecord> m_trace;
    Statistics m_stats;
    bool m_deviceObjects = false;

    // ---- bpost: the glow chain (PostProcess.h): its reduced targets and programs, the base's HDR
    // target; the scene's sky and lens flare are what it glows.
public:
    CPostProcess& GetPostProcess() { return m_postProcess; }

private:
    class GlowSources final : public IGlowSources {
    public:
        explicit GlowSources(CSceneManager& scene) : m_scene(scene) {}
        void DrawGlowSky(unsigned int pass) override { m_scene.RenderSkybox(pass); }
        void DrawLensFlare(float scale) override { m_scene.DrawLensFlare(scale); }

    private:
        CSceneManager& m_scene;
    };
    CPostProcess m_postProcess;
    GlowSources m_glowSources{*this};
    // ---- end bpost
    // ---- the sun's lens flare (BattleLensFlare.cpp): placed by SetSunPosition, faded each update,
    // drawn in the scene pass and, faint, in the glow pass.
public:
    C_LensFlare& GetLensFlare() { return m_lensFlare; }
    void UpdateLensFlare(unsigned int elapsedMs);
    void DrawLensFlare(float intensity);
    // Terrain and objects within the distance (the flare's visibility ray).
    bool IsRayOccluded(const vector3<float>& origin, const vector3<float>& direction, float distance) override;

private:
    // The standard flare at the sun when it holds none yet, else only moved there.
    void PlaceLensFlare();
    C_LensFlare m_lensFlare;
    // ---- end lens flare
    // bshadow: the cascaded shadow maps; the frame steps hand over to it (CascadedShadows.h).
public:
    CCascadedShadows& GetCascadedShadows() { return m_cascadedShadows; }

private:
    CCascadedShadows m_cascadedShadows;
    // end bshadow
    // bweather: the live rain and snow (WeatherSystems.h), moved and drawn in the weather pass.
public:
    lwParticle::CWeatherSystems& GetWeather() { return m_weather; }

private:
    lwParticle::CWeatherSystems m_weather;
    // end bweather

    // The water pictures and surface (WaterReflection.h); what they show is drawn by the scene.
public:
    CWaterReflection& GetWaterReflection() { return m_waterReflection; }

private:
    class WaterDraws final : public IWaterSceneDraw {
    public:
        explicit WaterDraws(CSceneManager& scene) : m_scene(scene) {}
        void ActivateWaterLight() override;
        void DrawRefractionTerrain() override;
        void DrawBelowWaterPieces(bool plain) override;
        void DrawReflectionSky() override;
        void DrawReflectionTerrain(bool exterior, bool grass) override;
        void DrawNearReflectionPieces() override;
        void DrawReflectionTrees() override;
        void DrawReflectionMorphPieces() override;
        void DrawReflectionAtmosphere() override;

    private:
        CSceneManager& m_scene;
    };
    CWaterReflection m_waterReflection;
    WaterDraws m_waterDraws{*this};

    // Path painting (BattlePathPaint.cpp): a painter and its path list exist only after a caller
    // asks for them; the path pass draws the painter's meshes when there is one.
public:
    // A new painter and an empty list, replacing the old ones.
    void CreatePathPainter();
    void DeletePathPainter();
    S3D::TerrainPathPainter* GetPathPainter() const { return m_pathPainter.get(); }
    S3D::TerrainPathTextureList* GetPathList() const { return m_pathList.get(); }
    // Rebuilds the mesh of path i from the list (all meshes when the painter has none there).
    bool UpdatePath(std::size_t index);
    void RemovePath(std::size_t index);
    // E_FAIL without a painter or a terrain, or when the painter reports a failure.
    HRESULT BakePathDiffuseTiles();
    // Then the terrain reads the tiles back into its detail-id map.
    HRESULT BakePathDetailIDTiles();

private:
    void DrawPathPainter();
    std::unique_ptr<S3D::TerrainPathPainter> m_pathPainter;
    std::unique_ptr<S3D::TerrainPathTextureList> m_pathList;
};
