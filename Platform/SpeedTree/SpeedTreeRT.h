#pragma once
// The tree runtime: one CSpeedTreeRT per tree model. LoadTree reads a ".spt" text (SptFormat.h),
// Compute builds the geometry for a seed: branches as tapered cylinders, one stitched triangle
// strip per level of detail (8, 6 and 4 sides), leaf cards (or folded leaf meshes) at the tips
// of the last branch level in two leaf levels, billboards from the model's images. Fronds: none
// (three empty levels). docs/formats/trees.md gives the details. The geometry records hand out views
// into the object's own arrays; they stay valid until the matching Delete* call, the next
// Compute or LoadTree, or the object's end. Settings shared by all models (camera, wind matrix
// count, light attributes) are static. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>

#include "Platform/SpeedTree/SptFormat.h"

class CSpeedTreeRT {
 public:
  enum ELightingMethod { LIGHT_DYNAMIC = 0, LIGHT_STATIC = 1 };
  enum EWindMethod { WIND_GPU = 0, WIND_CPU = 1, WIND_NONE = 2 };
  // Geometry kinds for GetGeometry, combinable.
  enum EGeometry : unsigned {
    SpeedTree_BranchGeometry = 1,
    SpeedTree_FrondGeometry = 2,
    SpeedTree_LeafGeometry = 4,
    SpeedTree_BillboardGeometry = 8,
    SpeedTree_AllGeometry = 15
  };
  // Texture layers of the map bank, in order.
  enum ETextureLayer {
    TL_DIFFUSE = 0, TL_DETAIL, TL_NORMAL, TL_HEIGHT, TL_SPECULAR, TL_USER1, TL_USER2,
    TL_NUM_TEX_LAYERS
  };

  static constexpr int kNumBranchLods = 3;     // 8, 6 and 4 sides
  static constexpr int kNumLeafLods = 2;       // all leaves; every other leaf, larger
  static constexpr int kMaxLights = 8;

  // Light shader values, counted from 0 as the callers index them.
  struct SLightShaderParams {
    float m_fGlobalLightScalar = 1.0f;          // 0
    float m_fBranchLightScalar = 1.0f;          // 1
    float m_fFrondLightScalar = 1.0f;           // 2
    float m_fLeafLightScalar = 1.0f;            // 3
    float m_fDiffuseScalar = 1.0f;              // 4: multiplies the materials' diffuse colour
    float m_fAmbientScalar = 1.0f;              // 5
    float m_fBillboardDarkSideLightScalar = 0.6f;    // 6
    float m_fBillboardBrightSideLightScalar = 1.0f;  // 7
    float operator[](int i) const;              // 0..7, 0 outside
  };

  // Texture names of the model (file names as written in the model).
  struct SMapBank {
    std::string m_astrBranchMaps[TL_NUM_TEX_LAYERS];
    std::string m_astrCompositeMaps[TL_NUM_TEX_LAYERS];
    std::string m_astrBillboardMaps[TL_NUM_TEX_LAYERS];
    std::string m_strSelfShadowMap;
  };

  // Triangle strips of one level of detail: m_aStripLengths.size() strips, their indices one
  // after the other in m_aIndices. Compute always makes exactly one (stitched) strip per level
  // that has geometry.
  struct SLodStrips {
    std::span<const int> m_aStripLengths;
    std::span<const int> m_aIndices;
  };

  struct SGeometry {
    // Branches or fronds: per vertex arrays (3 floats per vector, 2 per coordinate pair).
    struct SIndexed {
      int m_nNumVertices = 0;
      std::span<const float> m_pCoords;              // position
      std::span<const float> m_pNormals;             // first vector
      std::span<const float> m_pBinormals;           // second vector
      std::span<const float> m_pTangents;            // third vector
      std::span<const float> m_pVertexValues;        // 1 per vertex: fraction of the way to the tip
      std::span<const float> m_pBranchCoords;        // 2 per vertex: (fraction along the branch, level)
      std::span<const float> m_pDiffuseTexCoords;    // 2 per vertex
      std::span<const float> m_pDetailTexCoords;     // 2 per vertex
      std::span<const float> m_pSelfShadowTexCoords; // 2 per vertex, empty when none
      std::span<const std::uint8_t> m_pWindMatrixIndices[2];  // 1 per vertex per pair
      std::span<const float> m_pWindWeights[2];                // 1 per vertex per pair, 0..1
      float m_fLodFadeValue = 0.2f;
      int m_nNumLods = 0;
      std::span<const SLodStrips> m_aLods;           // m_nNumLods entries
    };

    // A leaf card's own mesh (cards with "mesh = 1"), in card space around the pivot; shared by
    // every leaf of that card.
    struct SMesh {
      int m_nNumVertices = 0;
      std::span<const float> m_pCoords;      // 3 per vertex
      std::span<const float> m_pNormals;     // 3
      std::span<const float> m_pBinormals;   // 3 (second vector)
      std::span<const float> m_pTangents;    // 3
      std::span<const float> m_pTexCoords;   // 2
      std::span<const int> m_pIndices;       // triangle list
    };

    struct SCard {
      float m_afTexCoords[8] = {};   // corners 0..3, (s, t) each
      // width, height, pivot x, pivot y, angle x (degrees), angle y (degrees)
      float m_afValues[6] = {};
      const SMesh* m_pMesh = nullptr;
    };

    // One leaf level of detail. Per leaf; corner arrays hold 4 corners of 3 floats per leaf.
    struct SLeaves {
      int m_nNumLeaves = 0;
      std::span<const std::uint8_t> m_pLeafCardIndices;
      std::span<const float> m_pCenterCoords;      // 3 per leaf
      // The per-corner vector arrays, in this order: normals, binormals, tangents.
      std::span<const float> m_pNormals;           // 12 per leaf
      std::span<const float> m_pBinormals;         // 12 per leaf
      std::span<const float> m_pTangents;          // 12 per leaf
      std::span<const float> m_pCornerOffsets;     // 12 per leaf: corner minus centre
      std::span<const float> m_pLeafValues;        // 1 per leaf: size factor
      std::span<const std::uint8_t> m_pWindMatrixIndices[2];
      std::span<const float> m_pWindWeights[2];
      float m_fLeafAngleScalar1 = 1.0f;
      float m_fLeafAngleScalar2 = 1.0f;
      std::span<const SCard> m_pCards;
    };

    // Vertical billboard: the images seen around the tree.
    struct SBillboard {
      float m_fWidth = 0.0f;
      float m_fHeight = 0.0f;
      float m_fBottom = 0.0f;        // y of the lower edge
      int m_nNumImages = 0;
      // 8 floats per image: corners 0..3 (s, t); corner 0 = (s0, t0), corner 2 = (s1, t1).
      std::span<const float> m_pTexCoordTable;
      float m_fAlphaTestValue = 84.0f;
    };

    // Horizontal (top) billboard: null corner positions when the model has none.
    struct SHorzBillboard {
      const float* m_pCoords = nullptr;      // 4 corners x (x, y, z)
      const float* m_pTexCoords = nullptr;   // 4 corners x (s, t)
      float m_fAlphaTestValue = 84.0f;
    };

    SIndexed m_sBranches;
    SIndexed m_sFronds;
    int m_nNumLeafLods = 0;
    std::span<const SLeaves> m_pLeaves;      // m_nNumLeafLods entries
    SBillboard m_sBillboard0;
    SHorzBillboard m_sHorzBillboard;
  };

  // What to draw at a level of detail (1 nearest, 0 farthest). A leaf level of -1 is not drawn.
  // Alpha-test values are alpha references 84..255 (255: nothing passes).
  struct SLodValues {
    int m_nBranchActiveLod = 0;
    float m_fBranchAlphaTestValue = 84.0f;
    int m_nFrondActiveLod = 0;
    float m_fFrondAlphaTestValue = 84.0f;
    int m_anLeafActiveLods[2] = {0, -1};
    float m_afLeafAlphaTestValues[2] = {84.0f, 255.0f};
    float m_fBillboardFadeOut = 0.0f;        // 0: no billboard, 1: billboard only
  };

  // Three tables of four vectors for the billboard normal mapping, from the camera.
  struct S360Billboard {
    float m_afNormals[4][3] = {};
    float m_afBinormals[4][3] = {};
    float m_afTangents[4][3] = {};
  };

  CSpeedTreeRT();
  virtual ~CSpeedTreeRT();
  CSpeedTreeRT(const CSpeedTreeRT&) = delete;
  CSpeedTreeRT& operator=(const CSpeedTreeRT&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* p) noexcept;

  // Loading and computing.
  bool LoadTree(const unsigned char* data, unsigned int size);
  bool LoadTree(const spt::SptModel& model);
  void SetBranchLightingMethod(ELightingMethod method);
  void SetLeafLightingMethod(ELightingMethod method);
  void SetFrondLightingMethod(ELightingMethod method);
  void SetBranchWindMethod(EWindMethod method);
  void SetLeafWindMethod(EWindMethod method);
  void SetFrondWindMethod(EWindMethod method);
  // Height and its variance per seed instead of the model's; a size of 0 or less keeps the model's.
  void SetTreeSize(float size, float variance = 0.0f);
  // transform: 16 floats applied to the positions, or null. Same model and seed, same geometry.
  bool Compute(const float* transform = nullptr, unsigned int seed = 1, bool compositeStrips = true);
  void SetLeafRockingState(bool on);
  bool GetLeafRockingState() const;

  const float* GetBoundingBox() const;       // min x, y, z, max x, y, z
  void GetBoundingBox(float box[6]) const;
  const float* GetBranchMaterial() const;    // 13 floats: ambient, diffuse, specular, emissive rgb, power
  const float* GetFrondMaterial() const;
  const float* GetLeafMaterial() const;
  void GetLightShaderParams(SLightShaderParams& params) const;
  void GetMapBank(SMapBank& bank) const;
  float GetLeafLightingAdjustment() const;

  // Geometry.
  void GetGeometry(SGeometry& geometry, unsigned int which = SpeedTree_AllGeometry);
  int GetNumBranchLodLevels() const;
  int GetNumFrondLodLevels() const;
  int GetNumLeafLodLevels() const;
  void SetLodLevel(float lod);
  float GetLodLevel() const;
  void UpdateBillboardGeometry();
  void GetLodValues(SLodValues& values, float lod = -1.0f) const;  // lod < 0: the level set last
  void DeleteBranchGeometry();
  void DeleteFrondGeometry();
  void DeleteLeafGeometry();
  void DeleteTransientData();

  // Shared settings.
  static const char* GetCurrentError();
  static void SetError(const std::string& text);   // also used by the wind
  static const char* GetTextureLayerName(int layer);
  static void SetNumWindMatrices(unsigned int count);
  static unsigned int GetNumWindMatrices();
  static void SetDropToBillboard(bool on);
  static bool GetDropToBillboard();
  static void SetTextureFlip(bool on);
  static bool GetTextureFlip();
  static void SetHorzBillboardFadeAngles(float start, float end);  // degrees of pitch
  static void GetHorzBillboardFadeAngles(float& start, float& end);
  static float GetHorzBillboardFadeValue();   // 0 looking level .. 1 looking steeply down or up
  static void SetCamera(const float position[3], const float direction[3]);
  static void GetCamera(float position[3], float direction[3]);
  static void GetCameraAngles(float& azimuth, float& pitch);   // degrees
  static void UpdateBillboardLighting(S360Billboard& billboard);
  static bool SetLightAttributes(unsigned int light, const float attributes[16]);
  static bool GetLightAttributes(unsigned int light, float attributes[16]);
  static void ResetSharedSettings();   // back to the start-up values (tests, new battle)

  // The model as loaded (defaults before any load).
  const spt::SptModel& GetModel() const;

 private:
  struct SImpl;
  std::unique_ptr<SImpl> m_pImpl;
};
