// Every tree of one battle map: the models found in one folder (at most kMaxModels), the placed
// instances, the cell-grid culling and the per-model lists of what is visible this frame, plus the
// forest's wind, its shared composite textures and its effect. The tree manager owns the forest
// and is its only user. Positions and cameras arrive with the game's z reversed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Terrain/IdvInterleavedBuffer.h"
#include "Engine/Terrain/SpeedTreeCullEngine.h"
#include "Engine/Terrain/SpeedTreeFx.h"
#include "Engine/Terrain/SpeedTreeManager.h"
#include "Engine/Terrain/TreeInstance.h"
#include "Platform/SpeedTree/SpeedTreeRT.h"
#include "Platform/SpeedTree/SpeedWind.h"

class CSpeedTreeWrapper;
class CForestTexture;

struct SpeedTreeFileEntry {
    std::string name;  // file name without folder
    std::int32_t seed = 1;
    float size = -1.0f;
    float sizeVariance = 0.0f;
};

// The texture names one kind of composite map is picked from, per model (Algorithms of the
// composite textures), and the warnings of disagreements.
struct SpeedTreeCompositeNames {
    std::string leafDiffuse, leafNormal, billboardDiffuse, billboardNormal, selfShadow;
};
// models: each model's map bank and file name, in model order; exists: whether the textures pack
// holds a name.
struct SpeedTreeCompositeSource {
    CSpeedTreeRT::SMapBank bank;
    std::string fileName;
};
SpeedTreeCompositeNames PickCompositeNames(const std::string& folder, const std::vector<SpeedTreeCompositeSource>& models,
                                           const std::function<bool(const std::string&)>& exists);

class CSpeedTreeForest {
public:
    static constexpr int kMaxModels = 32;
    static constexpr int kTechniqueCount = 16;
    enum Technique {
        kBranches = 0, kFronds, kLeafCards, kLeafMeshes, kBillboards1, kBillboards2, kHorzBillboards, kOverlay,
        kShadowOffset = 8
    };
    // Render flags.
    static constexpr std::uint32_t kRenderBranches = 0x1;
    static constexpr std::uint32_t kRenderLeaves = 0x2;
    static constexpr std::uint32_t kRenderFronds = 0x4;
    static constexpr std::uint32_t kRenderBillboards = 0x8;
    static constexpr std::uint32_t kRenderShadows = 0x100000;
    static constexpr std::uint32_t kRenderNoHorzBillboards = 0x200000;

    CSpeedTreeForest();
    ~CSpeedTreeForest();
    CSpeedTreeForest(const CSpeedTreeForest&) = delete;
    CSpeedTreeForest& operator=(const CSpeedTreeForest&) = delete;

    // ---- Loading and placing
    // Loads the folder's models once: the sorted ".spt" files of the folder, else the numbered
    // probe tree0090..tree0140 in the trees pack; the wind file of the wind folder first.
    void LoadTrees(const std::string& folder, const std::string& windFolder);
    CTreeInstance* AddTree(const SpeedTreePlacement& placement);
    CTreeInstance* LoadNewTree(const SpeedTreePlacement& placement);
    int FindOrAddTreeFile(const SpeedTreeFileEntry& entry);
    // 0, or E_FAIL for null. Removes the instance at index (the last instance moves into its
    // place); an index outside the list removes nothing but still marks the grid for a rebuild.
    HRESULT RemoveInstanceAt(int index);
    // The first instance equal to record, as above.
    HRESULT RemoveInstance(const CTreeInstance* record);
    bool InitGraphics(const std::string& folder);

    // ---- Per frame
    void UpdateCamera(const float position[3], const float projection[16], const float view[16], bool force,
                      bool skipCulling);
    void SetFog(float start, float end, const float colour[4]);
    void SetLight(const float direction[3], const float colour[3], const float ambient[3], float lightScale);
    void SetProjection(float aspect, float fieldOfView, float nearPlane, float farPlane);
    void SetLodDistances(float nearDistance, float farDistance) { m_cull.SetLodDistances(nearDistance, farDistance); }
    void SetNormalMapping(bool on) { m_normalMapping = on; }
    void SetHorzBillboardValues(const float values[3]);
    void SetLeafCardAngleFactor(float factor) { m_leafCardAngleFactor = factor; }
    void Render(std::uint32_t flags);
    bool SetSelfShadow(bool on);

    // ---- Wind
    void LoadSpeedWind(const std::string& path);
    void AdvanceWind(float seconds);
    void UploadWindMatrices();
    void UploadLeafAngles(const CSpeedTreeFxParam& parameter);

    // ---- Composite textures
    void FindCompositeMaps(const std::string& folder, SpeedTreeCompositeNames* names);
    void LoadCompositeTextures(const std::string& folder);

    // ---- Effect
    bool InitFx();

    // ---- Read access (the manager, tests)
    int GetModelCount() const { return static_cast<int>(m_models.size()); }
    CSpeedTreeWrapper* GetModel(int i) const { return m_models[static_cast<std::size_t>(i)]; }
    int GetInstanceCount() const { return static_cast<int>(m_instances.size()); }
    CTreeInstance* GetInstance(int i) {
        return i >= 0 && i < GetInstanceCount() ? &m_instances[static_cast<std::size_t>(i)] : nullptr;
    }
    const std::vector<SpeedTreeFileEntry>& GetTreeFiles() const { return m_treeFiles; }
    const std::vector<CTreeInstance*>& GetVisible(int model) const { return m_visible[model]; }
    bool IsLoaded() const { return m_loaded; }
    bool IsDirty() const { return m_dirty; }
    const float* GetModelViewProj() const { return m_modelViewProj; }
    CSpeedTreeCullEngine& GetCullEngine() { return m_cull; }
    CSpeedWind& GetWind() { return m_wind; }
    const std::vector<const float*>& GetWindMatrices() const { return m_windMatrices; }
    float GetSelfShadowPhase() const { return m_selfShadowPhase; }
    const float* GetSelfShadowMotion() const { return m_selfShadowMotion; }
    bool Is360Billboards() const { return m_360Billboards; }
    bool IsSelfShadowBound() const { return m_selfShadowBound; }
    ID3DXEffect* GetEffect() const { return m_effect; }
    const std::vector<std::string>& GetMacroNames() const { return m_macroNames; }
    const std::string& GetEffectPath() const { return m_effectPath; }
    void SetEffectPath(const std::string& path) { m_effectPath = path; }
    const SpeedTreeCompositeNames& GetCompositeNames() const { return m_compositeNames; }
    IDirect3DBaseTexture9* GetBuiltInTexture(const char* name) const;
    const std::vector<float>& Get360TexCoords() const { return m_360TexCoords; }
    float GetFogStart() const { return m_fogStart; }
    float GetFogEnd() const { return m_fogEnd; }

    // The effect's handles, for tests: technique slot k.
    D3DXHANDLE GetTechniqueHandle(int slot) const { return m_techniques[slot]; }
    // The technique slots the last Render began, in order.
    const std::vector<int>& GetTechniqueTrace() const { return m_techniqueTrace; }

private:
    struct Params;
    // The near trees' parts: branches, fronds, leaf cards, leaf meshes.
    enum { kPartBranches = 0, kPartFronds, kPartLeafCards, kPartLeafMeshes, kPartCount };
    // The trees of one model drawing one level of one part (each with its own alpha test value):
    // one draw of count instances from first on in the instance stream.
    struct TreeBatch {
        int model = 0;
        int level = 0;
        float lod = 0.0f;  // the first tree's
        unsigned first = 0;
        unsigned count = 0;
    };
    void RefillVisibleLists();
    void ClearVisibleLists();
    bool BeginTechnique(int slot);
    void EndTechnique(int slot);
    int Slot(int technique) const { return m_shadowPass ? technique + kShadowOffset : technique; }
    void SetAlphaRef(float value);
    void RenderBranches();
    void RenderFronds();
    void DrawTreeStrips(int model, bool fronds, const CIdvInterleavedBuffer& buffer);
    // The batches of every part and the instance stream they draw from, for this render.
    bool PrepareTreeBatches(IDirect3DDevice9* device, std::uint32_t flags);
    // The buffer on stream 0 with the instance stream on stream 1 (its declaration made once).
    bool BindInstancedBuffer(IDirect3DDevice9* device, CIdvInterleavedBuffer& buffer, int part);
    void DrawBatch(IDirect3DDevice9* device, const TreeBatch& batch, D3DPRIMITIVETYPE type, UINT vertices,
                   UINT startIndex, UINT primitives);
    void EndInstancing(IDirect3DDevice9* device);
    void ReleaseInstancing();
    void RenderLeafCards();
    void RenderLeafMeshes();
    void RenderBillboards(int pass);
    void RenderHorzBillboards();
    void SetupBillboardCamera(int pass);
    void UpdateBillboardLightAdjust();
    bool ModelDraws(int model, bool has) const;
    void ReleaseTextures();

    float m_horzBillboardValues[3] = {0.1f, 0.16f, 0.35f};
    std::vector<CSpeedTreeWrapper*> m_models;
    std::vector<CTreeInstance> m_instances;
    float m_view[16] = {};
    float m_projection[16] = {};
    float m_lightDirection[3] = {-0.707f, 0.0f, 0.707f};
    float m_lightColour[3] = {1.0f, 1.0f, 1.0f};
    float m_lightScale = 1.0f;
    CIdvInterleavedBuffer m_branchBuffer;
    CIdvInterleavedBuffer m_frondBuffer;
    CIdvInterleavedBuffer m_leafCardBuffer;
    CIdvInterleavedBuffer m_leafMeshBuffer;
    // Composite textures: leaf slots 0 and 2, billboard slots 0 and 2, self-shadow, built-ins.
    CForestTexture* m_leafMaps[8] = {};
    CForestTexture* m_billboardMaps[8] = {};
    CForestTexture* m_selfShadowMap = nullptr;
    CForestTexture* m_white = nullptr;
    CForestTexture* m_noDetail = nullptr;
    CForestTexture* m_flatNormal = nullptr;
    CForestTexture* m_shadowTable = nullptr;
    SpeedTreeCompositeNames m_compositeNames;
    std::vector<float> m_360TexCoords;
    float m_fogStart = 300.0f;
    float m_fogEnd = 2000.0f;
    float m_fogColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_selfShadowBound = false;
    bool m_360Billboards = false;
    bool m_alphaTesting = true;
    bool m_wireframe = false;
    bool m_normalMapping = true;
    CSpeedTreeCullEngine m_cull;
    // Wind.
    CSpeedWind m_wind;
    float m_lastWindTime = 0.0f;
    std::vector<const float*> m_windMatrices;
    std::vector<float> m_rustleAngles;
    std::vector<float> m_rockAngles;
    std::vector<float> m_leafAngleVectors;
    float m_selfShadowPhase = 0.0f;
    float m_selfShadowMotion[2] = {0.0f, 0.0f};
    // Effect.
    std::string m_effectPath = ".\\Speedtree\\Shaders\\SpeedTree.fx";
    ID3DXEffect* m_effect = nullptr;
    D3DXHANDLE m_techniques[kTechniqueCount] = {};
    std::uint32_t m_beginFailuresSaid = 0;  // a bit per technique whose failure was logged
    std::unique_ptr<Params> m_params;
    std::vector<std::string> m_macroNames;
    std::vector<SpeedTreeFileEntry> m_treeFiles;
    bool m_loaded = false;
    bool m_dirty = true;
    float m_ambient[3] = {0.0f, 0.0f, 0.0f};
    float m_leafCardAngleFactor = 0.9f;
    std::vector<CTreeInstance*> m_visible[kMaxModels];
    bool m_shadowPass = false;
    float m_modelViewProj[16] = {};
    std::vector<int> m_techniqueTrace;
    // Near trees in batches: each part's batches in model order, the trees' placements (position
    // and scale, rotation and wind offset) in a dynamic instance stream.
    std::vector<TreeBatch> m_treeBatches[kPartCount];
    std::vector<float> m_instanceData;
    IDirect3DVertexBuffer9* m_instanceBuffer = nullptr;
    UINT m_instanceCapacity = 0;  // in instances
    IDirect3DVertexDeclaration9* m_instanceDecls[kPartCount] = {};
    // The leaf cards are drawn indexed (instancing needs it): 0, 1, 2, ... over their vertices.
    IDirect3DIndexBuffer9* m_leafCardIndices = nullptr;
    UINT m_leafCardIndexCount = 0;
};
