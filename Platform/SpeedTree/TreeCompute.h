#pragma once
// Inside the tree runtime: the computed arrays of one model and the steps that fill them.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/SpeedTree/SpeedTreeRT.h"
#include "Platform/SpeedTree/SptFormat.h"

namespace speedtree_detail {

// Level-of-detail breakpoints (1 nearest, 0 farthest) and alpha references.
inline constexpr float kBillboardStart = 0.1f;    // billboard only below
inline constexpr float kBillboardEnd = 0.25f;     // no billboard above
inline constexpr float kLeafTransitionLow = 0.45f;
inline constexpr float kLeafTransitionHigh = 0.55f;
inline constexpr float kAlphaOpaque = 84.0f;
inline constexpr float kAlphaGone = 255.0f;

struct CIndexedData {
  std::vector<float> coords, normals, binormals, tangents, values, branchCoords, diffuse, detail, selfShadow;
  std::vector<std::uint8_t> windIndices[2];
  std::vector<float> windWeights[2];
  float fade = 0.2f;
  // Per level of detail: strip lengths and the strips' indices.
  std::vector<std::vector<int>> stripLengths, indices;
  std::vector<CSpeedTreeRT::SLodStrips> lods;   // views of the two above
  int NumVertices() const { return static_cast<int>(coords.size() / 3); }
};

struct CLeafData {
  std::vector<std::uint8_t> cardIndices;
  std::vector<float> centres, normals, binormals, tangents, offsets, values;
  std::vector<std::uint8_t> windIndices[2];
  std::vector<float> windWeights[2];
  int NumLeaves() const { return static_cast<int>(cardIndices.size()); }
};

struct CTreeData {
  bool computed = false;
  float box[6] = {0, 0, 0, 0, 0, 0};
  CIndexedData branches;
  CIndexedData fronds;
  CLeafData leaves[CSpeedTreeRT::kNumLeafLods];
  // Leaf meshes, one per card that asks for one; the cards point at the views, so both are
  // made once per Compute and kept with the cards.
  struct CMeshData {
    std::vector<float> coords, normals, binormals, tangents, texCoords;
    std::vector<int> indices;
  };
  std::vector<CMeshData> meshData;
  std::vector<CSpeedTreeRT::SGeometry::SMesh> meshes;
  std::vector<CSpeedTreeRT::SGeometry::SCard> cards;
  std::vector<CSpeedTreeRT::SGeometry::SLeaves> leafViews;
  float leafAngleScalars[2] = {1.0f, 1.0f};
  // Billboards (kept by DeleteTransientData: the forest reads them after).
  CSpeedTreeRT::SGeometry::SBillboard billboard;
  std::vector<float> billboardTexCoords;   // 8 per image
  bool hasHorizontal = false;
  float horzCoords[12] = {};
  float horzTexCoords[8] = {};
  void DeleteTransient();
};

bool ComputeTree(const spt::SptModel& model, const float* transform, unsigned int seed, unsigned int numWindMatrices,
                 CTreeData& data, std::string* error);
void FillGeometry(CTreeData& data, CSpeedTreeRT::SGeometry& geometry, unsigned int which);
void UpdateBillboard(CTreeData& data);
void LodValues(float lod, CSpeedTreeRT::SLodValues& values);

}  // namespace speedtree_detail
