// One tree model of the battle forest: a model file read and computed once through the tree
// runtime, its geometry appended to the forest's shared buffers, and the templates from which the
// forest draws its instances as billboards. The forest calls, in order: Load, then the Setup*
// steps, then deletes the runtime's transient data.
#pragma once

#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"
#include "Platform/SpeedTree/SpeedTreeRT.h"

class CDataFile;
class CIdvInterleavedBuffer;
class CSpeedWind;

class CSpeedTreeWrapper : public CSpeedTreeRT {
public:
    static constexpr int kTextureSlots = 8;
    static constexpr int kBillboardFloats = 6 * 15;

    // Four RGBA colours and a power, in the order the device material keeps them.
    struct SMaterial {
        float diffuse[4] = {1, 1, 1, 1};
        float ambient[4] = {1, 1, 1, 1};
        float specular[4] = {1, 1, 1, 1};
        float emissive[4] = {1, 1, 1, 1};
        float power = 5.0f;
    };

    // Where the model's data sit in the shared buffers.
    struct SDrawData {
        int m_nBranchVertexStart = -1;
        std::vector<int> m_pBranchStripStart, m_pBranchStripLengths;
        int m_nFrondVertexStart = -1;
        std::vector<int> m_pFrondStripStart, m_pFrondStripLengths;
        int m_nNumLeafLods = 0;
        std::vector<int> m_pLeafCardVertexDataStart, m_pLeafCardVertexDataLengths;
        std::vector<int> m_pLeafMeshIndexDataStart, m_pLeafMeshTriListLengths;
        // Four floats per image: s0, t0, s0 - s1, t0 - t1.
        std::vector<float> m_pBillboardImages;
        int m_nNumBillboardImages = 0;
    };

    CSpeedTreeWrapper();
    ~CSpeedTreeWrapper() override;

    // Empty on success, else the error. dataFile opens the model (its pack already selected);
    // textureSource's pack holds the branch textures. A negative size or variance keeps the
    // model's own size.
    std::string Load(const char* path, CDataFile* dataFile, CDataFile* textureSource, unsigned int numWindMatrices,
                     unsigned int seed, float size, float sizeVariance);

    void SetupBranchGeometry(CIdvInterleavedBuffer& buffer, const CSpeedWind* wind);
    void SetupFrondGeometry(CIdvInterleavedBuffer& buffer, const CSpeedWind* wind);
    void SetupLeafGeometry(CIdvInterleavedBuffer& buffer, const CSpeedWind* wind);
    void SetupLeafMeshGeometry(CIdvInterleavedBuffer& buffer, const CSpeedWind* wind);
    // firstImage: the billboard images of every model set up before this one.
    void SetupBillboards(int firstImage);
    // Warns and gives the layer vertexCount x components zeros.
    void FillMissingTexCoords(const char* layerName, CIdvInterleavedBuffer& buffer, int layer, int vertexCount,
                              int components);

    // The per-vertex wind value of a (matrix, weight) pair for a wind of matrixCount matrices; a
    // count of 0 codes every matrix as 0.
    static float WindCode(unsigned int matrix, float weight, unsigned int matrixCount);
    // The path with the first doubled backslash made single.
    static std::string SingleBackslashes(const std::string& path);

    // ---- Read access for the forest and the culling.
    const std::string& GetName() const { return m_name; }
    CTexture* GetTexture(int slot) const;
    float GetBoundingRadius() const { return m_boundingRadius; }
    // Min x, y, z, max x, y, z of the computed model (zeros before Load).
    const float* GetModelBox() const { return m_box; }
    // Sets the box directly and derives the radius from it (models made in code).
    void SetModelBox(const float box[6]);
    const SMaterial& GetBranchMaterial() const { return m_branchMaterial; }
    const SMaterial& GetFrondMaterial() const { return m_frondMaterial; }
    const SMaterial& GetLeafMaterial() const { return m_leafMaterial; }
    const SLightShaderParams& GetLightShaderParams() const { return m_lightParams; }
    const SDrawData& GetDrawData() const { return m_sDrawData; }
    const float* GetVerticalBillboard() const { return m_vertBillboard; }
    const float* GetHorizontalBillboard() const { return m_horzBillboard; }
    bool HasHorizontalBillboard() const { return m_hasHorzBillboard; }
    // The top billboard's four corners (x, y, z) and their texture coordinates (s, t).
    const float* GetHorizontalCorners() const { return m_horzCorners; }
    const float* GetHorizontalTexCoords() const { return m_horzTexCoords; }
    bool HasBranches() const { return m_hasBranches; }
    bool HasFronds() const { return m_hasFronds; }
    bool HasLeafCards() const { return m_hasLeafCards; }
    bool HasLeafMeshes() const { return m_hasLeafMeshes; }
    bool HasBranchSelfShadow() const { return m_branchSelfShadow; }
    bool HasFrondSelfShadow() const { return m_frondSelfShadow; }
    float GetBranchFade() const { return m_branchFade; }
    float GetFrondFade() const { return m_frondFade; }
    float GetLeafAngleScalar1() const { return m_leafAngleScalar1; }
    float GetLeafAngleScalar2() const { return m_leafAngleScalar2; }
    int GetModelIndex() const { return m_modelIndex; }
    void SetModelIndex(int index) { m_modelIndex = index; }
    int GetFileIndex() const { return m_fileIndex; }
    void SetFileIndex(int index) { m_fileIndex = index; }

private:
    void ComputeBoundingRadius();
    void SetupBranchTextures(const std::string& folder, CDataFile* textureSource);
    void SetupIndexed(const SGeometry::SIndexed& record, CIdvInterleavedBuffer& buffer, const CSpeedWind* wind,
                      bool branches);

    std::string m_name;
    TRefPtr<CTexture> m_textures[kTextureSlots];
    SMaterial m_branchMaterial, m_frondMaterial, m_leafMaterial;
    SLightShaderParams m_lightParams;
    SDrawData m_sDrawData;
    float m_boundingRadius = 0.0f;
    float m_box[6] = {0, 0, 0, 0, 0, 0};
    float m_vertBillboard[kBillboardFloats] = {};
    float m_horzBillboard[kBillboardFloats] = {};
    // Copied from the runtime, whose record goes with its transient data.
    bool m_hasHorzBillboard = false;
    float m_horzCorners[12] = {};
    float m_horzTexCoords[8] = {};
    bool m_hasBranches = false;
    bool m_hasFronds = false;
    bool m_hasLeafCards = false;
    bool m_hasLeafMeshes = false;
    bool m_branchSelfShadow = true;
    bool m_frondSelfShadow = true;
    float m_branchFade = 0.2f;
    float m_frondFade = 0.2f;
    float m_leafAngleScalar1 = 1.0f;
    float m_leafAngleScalar2 = 1.0f;
    int m_modelIndex = -1;
    int m_fileIndex = -1;
};
