/*
 * Drives CSpeedTreeRT from a model description to its finished arrays and checks what comes out. A
 * test builds an SptModel, has Load turn it into text and feed that to LoadTree, calls Compute
 * with a seed, and then reads geometry, box, materials or level-of-detail values. The steps depend
 * on that order: Compute fails without a loaded tree, and size or wind settings are set before the
 * Compute that is to use them. Camera, lights, wind matrix count and error text are static, so
 * they are shared by the trees in the process. Two helpers condense the geometry: one into a hash
 * for exact comparison, one into ring centres for measuring branch shape.
 */
#include "Platform/SpeedTree/SpeedTreeRT.h"
#include "SpeedTreeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>

namespace {

using speedtreetest::SampleModel;

class SpeedTreeRTTest : public ::testing::Test {
 protected:
  // The settings are static and would otherwise carry over from whichever test ran before. The
  // count of 4 wind matrices also goes into the computed wind indices, so the recorded hashes
  // below depend on it.
  void SetUp() override {
    CSpeedTreeRT::ResetSharedSettings();
    CSpeedTreeRT::SetNumWindMatrices(4);
  }
  void TearDown() override { CSpeedTreeRT::ResetSharedSettings(); }

  // Goes through the text format rather than handing the model over, so a field that WriteSpt or
  // the reader drops shows up as a failing test. The text is a local and is gone on return, so the
  // tree cannot keep reading from it. False means that either the writing or the loading failed.
  static bool Load(CSpeedTreeRT& tree, const spt::SptModel& model) {
    std::string text;
    if (!spt::WriteSpt(model, text)) return false;
    return tree.LoadTree(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()));
  }
};

// FNV-1a over every array the geometry hands out.
class Hash {
 public:
  // Mixes in the element count after the bytes, so a value that moves from the end of one array to
  // the start of the next changes the hash: {1,2},{3} and {1},{2,3} have the same bytes but
  // different counts. An empty array still contributes its count of 0.
  template <class T>
  void Add(std::span<const T> s) {
    Bytes(s.data(), s.size_bytes());
    const std::uint64_t n = s.size();
    Bytes(&n, sizeof n);
  }
  // Xor first, then multiply, so the position of a byte matters as well as its value. The product
  // wraps modulo 2^64, which is well defined for an unsigned type.
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) m_h = (m_h ^ b[i]) * 1099511628211ull;
  }
  std::uint64_t Value() const { return m_h; }

 private:
  // The hashes recorded in FilesWithoutTheNewKeysComputeAsBefore hold for this start value;
  // another one invalidates them.
  std::uint64_t m_h = 1469598103934665603ull;
};

// Takes the floats bit by bit, so the smallest rounding difference, or -0 in place of 0, gives
// another hash. The order of the Add calls is part of the result: reordering them, or adding an
// array, means recording the expected hashes again.
std::uint64_t GeometryHash(CSpeedTreeRT& tree) {
  CSpeedTreeRT::SGeometry g;
  tree.GetGeometry(g);
  Hash h;
  for (const auto* s : {&g.m_sBranches, &g.m_sFronds}) {
    h.Add(s->m_pCoords);
    h.Add(s->m_pNormals);
    h.Add(s->m_pBinormals);
    h.Add(s->m_pTangents);
    h.Add(s->m_pVertexValues);
    h.Add(s->m_pBranchCoords);
    h.Add(s->m_pDiffuseTexCoords);
    h.Add(s->m_pDetailTexCoords);
    h.Add(s->m_pSelfShadowTexCoords);
    // Wind indices and weights come as two parallel arrays, one for each of the two matrices a
    // vertex is bound to.
    for (int p = 0; p < 2; ++p) {
      h.Add(s->m_pWindMatrixIndices[p]);
      h.Add(s->m_pWindWeights[p]);
    }
    for (const auto& lod : s->m_aLods) {
      h.Add(lod.m_aStripLengths);
      h.Add(lod.m_aIndices);
    }
  }
  for (const auto& l : g.m_pLeaves) {
    h.Add(l.m_pLeafCardIndices);
    h.Add(l.m_pCenterCoords);
    h.Add(l.m_pNormals);
    h.Add(l.m_pCornerOffsets);
    h.Add(l.m_pLeafValues);
    for (int p = 0; p < 2; ++p) {
      h.Add(l.m_pWindMatrixIndices[p]);
      h.Add(l.m_pWindWeights[p]);
    }
  }
  // The box holds six floats, the minimum corner in 0..2 and the maximum corner in 3..5, with y as
  // the height.
  h.Bytes(tree.GetBoundingBox(), 6 * sizeof(float));
  return h.Value();
}

TEST_F(SpeedTreeRTTest, SameSeedSameTreeOtherSeedOtherTree) {
  // Three separate objects, so equal results cannot come from arrays left over in the same tree.
  CSpeedTreeRT a, b, c;
  ASSERT_TRUE(Load(a, SampleModel()));
  ASSERT_TRUE(Load(b, SampleModel()));
  ASSERT_TRUE(Load(c, SampleModel()));
  ASSERT_TRUE(a.Compute(nullptr, 7, true));
  ASSERT_TRUE(b.Compute(nullptr, 7, true));
  ASSERT_TRUE(c.Compute(nullptr, 8, true));
  EXPECT_EQ(GeometryHash(a), GeometryHash(b));
  // Guards the comparison above: a Compute that ignored its seed would pass the equality check as
  // well.
  EXPECT_NE(GeometryHash(a), GeometryHash(c));
  // Computing again with the first seed gives the first tree back.
  ASSERT_TRUE(c.Compute(nullptr, 7, true));
  EXPECT_EQ(GeometryHash(a), GeometryHash(c));
}

TEST_F(SpeedTreeRTTest, OneStitchedStripPerBranchLevelWith864Sides) {
  // The expected counts come from the sample's segments. A branch of n segments has n + 1 rings,
  // so 5, 3 and 2 segments give 6, 4 and 3 rings.
  const spt::SptModel model = SampleModel();
  CSpeedTreeRT tree;
  ASSERT_TRUE(Load(tree, model));
  ASSERT_TRUE(tree.Compute(nullptr, 1, true));
  ASSERT_EQ(tree.GetNumBranchLodLevels(), 3);
  CSpeedTreeRT::SGeometry g;
  tree.GetGeometry(g, CSpeedTreeRT::SpeedTree_BranchGeometry);
  const auto& br = g.m_sBranches;
  ASSERT_EQ(br.m_nNumLods, 3);
  // Rings over all branches: 1 trunk of 6, 5 limbs of 4, 15 twigs of 3.
  const int rings = 6 + 5 * 4 + 15 * 3;
  // A ring of n sides has n + 1 vertices, the last one closing the ring on the first. With 6 + 20
  // + 45 = 71 rings the levels need 71 * 9 = 639, 71 * 7 = 497 and 71 * 5 = 355 vertices, 1491
  // together.
  const int sides[3] = {8, 6, 4};
  int total = 0;
  for (int lod = 0; lod < 3; ++lod) {
    const auto& strips = br.m_aLods[lod];
    ASSERT_EQ(strips.m_aStripLengths.size(), 1u) << lod;
    ASSERT_EQ(static_cast<size_t>(strips.m_aStripLengths[0]), strips.m_aIndices.size());
    // A strip names the same vertex many times; the set reduces it to distinct vertices, so the
    // count shows that no ring vertex of this level was left out.
    std::set<int> used(strips.m_aIndices.begin(), strips.m_aIndices.end());
    EXPECT_EQ(static_cast<int>(used.size()), rings * (sides[lod] + 1)) << lod;
    for (int i : used) ASSERT_TRUE(i >= 0 && i < br.m_nNumVertices);
    total += rings * (sides[lod] + 1);
    // Every real triangle of the strip faces outwards: the stitching keeps the winding.
    int out = 0, in = 0;
    const auto& ix = strips.m_aIndices;
    // Each index from the third on forms a triangle with the two before it.
    for (size_t t = 2; t < ix.size(); ++t) {
      int a = ix[t - 2], b = ix[t - 1], c = ix[t];
      // Triangles with a repeated index have no area and merely lead from one piece of the strip
      // to the next. They are skipped here but still advance t, because they count towards the
      // alternating winding.
      if (a == b || b == c || a == c) continue;
      // In a strip every second triangle runs the other way round; swapping two corners brings the
      // odd ones back to the orientation of the even ones.
      if (t % 2 == 1) std::swap(a, b);
      const float* p = br.m_pCoords.data();
      const float e1[3] = {p[b * 3] - p[a * 3], p[b * 3 + 1] - p[a * 3 + 1], p[b * 3 + 2] - p[a * 3 + 2]};
      const float e2[3] = {p[c * 3] - p[a * 3], p[c * 3 + 1] - p[a * 3 + 1], p[c * 3 + 2] - p[a * 3 + 2]};
      // Cross product of the two edges: the face normal that follows from the order of the
      // corners.
      const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
      const float* vn = br.m_pNormals.data();
      // Dot product of the face normal with the sum of the three vertex normals. Its sign tells
      // whether the corner order agrees with the side the surface is lit from.
      const float d = n[0] * (vn[a * 3] + vn[b * 3] + vn[c * 3]) + n[1] * (vn[a * 3 + 1] + vn[b * 3 + 1] + vn[c * 3 + 1]) +
                      n[2] * (vn[a * 3 + 2] + vn[b * 3 + 2] + vn[c * 3 + 2]);
      (d > 0 ? out : in)++;
    }
    // Without real triangles the check on the next line would hold trivially.
    EXPECT_GT(out + in, 0);
    // Either orientation is accepted as long as the whole strip agrees. A stitch that adds an odd
    // number of indices too many would flip the branches after it and fill both counters.
    EXPECT_TRUE(out == 0 || in == 0) << "lod " << lod << ": " << out << " one way, " << in << " the other";
  }
  // The per-level counts add up to the whole vertex array, so the levels do not share vertices.
  EXPECT_EQ(br.m_nNumVertices, total);
  // Every array has one entry per vertex.
  const size_t n = static_cast<size_t>(br.m_nNumVertices);
  EXPECT_EQ(br.m_pCoords.size(), 3 * n);
  EXPECT_EQ(br.m_pNormals.size(), 3 * n);
  EXPECT_EQ(br.m_pBinormals.size(), 3 * n);
  EXPECT_EQ(br.m_pTangents.size(), 3 * n);
  EXPECT_EQ(br.m_pVertexValues.size(), n);
  EXPECT_EQ(br.m_pBranchCoords.size(), 2 * n);
  EXPECT_EQ(br.m_pDiffuseTexCoords.size(), 2 * n);
  EXPECT_EQ(br.m_pDetailTexCoords.size(), 2 * n);
  EXPECT_EQ(br.m_pSelfShadowTexCoords.size(), 2 * n);
  // Comes from branchFade in the sample model.
  EXPECT_EQ(br.m_fLodFadeValue, 0.3f);
  // A trunk alone: one ring of 8 distinct normals at the base.
  spt::SptModel trunk = model;
  // Keeps the trunk and drops limbs and twigs; the same tree object is then loaded a second time,
  // so this also covers replacing a model.
  trunk.branchLevels.resize(1);
  ASSERT_TRUE(Load(tree, trunk));
  ASSERT_TRUE(tree.Compute(nullptr, 1, true));
  // Until it is filled again, g still describes the tree with three branch levels.
  tree.GetGeometry(g, CSpeedTreeRT::SpeedTree_BranchGeometry);
  std::set<std::pair<int, int>> ring;
  // Nine vertices but eight directions: the ninth repeats the first. Rounding to thousandths keeps
  // float noise at the seam from counting as a further direction, and x and z are enough to tell
  // the sides of an upright trunk apart.
  for (int k = 0; k < 9; ++k)
    ring.insert({static_cast<int>(std::lround(g.m_sBranches.m_pNormals[k * 3] * 1000)),
                 static_cast<int>(std::lround(g.m_sBranches.m_pNormals[k * 3 + 2] * 1000))});
  EXPECT_EQ(ring.size(), 8u);
  // 6 rings with 9, 7 and 5 vertices in the three levels: 126.
  EXPECT_EQ(g.m_sBranches.m_nNumVertices, 6 * (9 + 7 + 5));
}

TEST_F(SpeedTreeRTTest, EveryVertexCarriesTwoWindPairs) {
  // Differs from the 4 set by the fixture, so an index of 3 would reveal that Compute did not use
  // the current count. It has to be set before Compute, which assigns the indices.
  CSpeedTreeRT::SetNumWindMatrices(3);
  CSpeedTreeRT tree;
  ASSERT_TRUE(Load(tree, SampleModel()));
  ASSERT_TRUE(tree.Compute(nullptr, 3, true));
  CSpeedTreeRT::SGeometry g;
  tree.GetGeometry(g);
  std::set<int> matrices;
  for (int p = 0; p < 2; ++p) {
    ASSERT_EQ(g.m_sBranches.m_pWindMatrixIndices[p].size(), static_cast<size_t>(g.m_sBranches.m_nNumVertices));
    ASSERT_EQ(g.m_sBranches.m_pWindWeights[p].size(), static_cast<size_t>(g.m_sBranches.m_nNumVertices));
    for (auto m : g.m_sBranches.m_pWindMatrixIndices[p]) {
      EXPECT_LT(m, 3);
      matrices.insert(m);
    }
    for (float w : g.m_sBranches.m_pWindWeights[p]) EXPECT_TRUE(w >= 0.0f && w <= 1.0f) << w;
    for (const auto& l : g.m_pLeaves) {
      ASSERT_EQ(l.m_pWindMatrixIndices[p].size(), static_cast<size_t>(l.m_nNumLeaves));
      for (auto m : l.m_pWindMatrixIndices[p]) EXPECT_LT(m, 3);
      for (float w : l.m_pWindWeights[p]) EXPECT_TRUE(w >= 0.0f && w <= 1.0f) << w;
    }
  }
  // Indices that were all 0 would pass the range check but move the whole tree as one piece.
  EXPECT_GT(matrices.size(), 1u);
  // The trunk's foot does not move.
  EXPECT_EQ(g.m_sBranches.m_pWindWeights[0][0], 0.0f);
  // Vertex 0 lies in the trunk's lowest ring. Both weights have to be 0, since either one alone
  // would pull the foot off the ground.
  EXPECT_EQ(g.m_sBranches.m_pWindWeights[1][0], 0.0f);
}

TEST_F(SpeedTreeRTTest, LeafCardsSitAtTheTipsInTwoLevels) {
  const spt::SptModel model = SampleModel();
  CSpeedTreeRT tree;
  ASSERT_TRUE(Load(tree, model));
  ASSERT_TRUE(tree.Compute(nullptr, 5, true));
  ASSERT_EQ(tree.GetNumLeafLodLevels(), 2);
  CSpeedTreeRT::SGeometry g;
  tree.GetGeometry(g, CSpeedTreeRT::SpeedTree_LeafGeometry);
  ASSERT_EQ(g.m_nNumLeafLods, 2);
  const auto& all = g.m_pLeaves[0];
  const auto& half = g.m_pLeaves[1];
  EXPECT_EQ(all.m_nNumLeaves, 15 * 5);   // 15 twig tips, 5 leaves each
  // Rounded up because the count is odd: of the leaves 0..74 the even ones stay, which makes 38.
  EXPECT_EQ(half.m_nNumLeaves, (all.m_nNumLeaves + 1) / 2);
  EXPECT_EQ(all.m_pCards.size(), 2u);
  // The angleY of the sample's second card, which shows that the cards keep their order.
  EXPECT_EQ(all.m_pCards[1].m_afValues[5], -30.0f);
  EXPECT_EQ(all.m_pCards[0].m_pMesh, nullptr);
  EXPECT_EQ(all.m_fLeafAngleScalar1, 1.5f);
  EXPECT_EQ(all.m_fLeafAngleScalar2, 0.75f);
  for (int i = 0; i < all.m_nNumLeaves; ++i) EXPECT_LT(all.m_pLeafCardIndices[i], 2);
  // Four corners with three values each.
  EXPECT_EQ(all.m_pNormals.size(), 12u * all.m_nNumLeaves);
  EXPECT_EQ(all.m_pCornerOffsets.size(), 12u * all.m_nNumLeaves);
  // Leaves hang in the crown: well above the ground, inside the box.
  const float* box = tree.GetBoundingBox();
  for (int i = 0; i < all.m_nNumLeaves; ++i) {
    const float y = all.m_pCenterCoords[i * 3 + 1];
    // box[4] is the top of the tree and the trunk stands at about 0, so a quarter of it is a loose
    // lower limit for the height of a leaf.
    EXPECT_GT(y, 0.25f * box[4]);
    EXPECT_LE(y, box[4]);
  }
  // Level 1 keeps every other leaf, larger.
  EXPECT_EQ(half.m_pCenterCoords[3], all.m_pCenterCoords[6]);
  // The same pair of leaves, 1 and 2. Scaling both sides of a card by the square root of 2 doubles
  // its area, which makes up for keeping half the leaves.
  EXPECT_FLOAT_EQ(half.m_pLeafValues[1], all.m_pLeafValues[2] * 1.41421356f);
}

TEST_F(SpeedTreeRTTest, ACardMayCarryAFoldedLeafMesh) {
  spt::SptModel model = SampleModel();
  // Only the second card gets a mesh, so the first one shows that a card without one still reports
  // null.
  model.leafCards[1].mesh = 1;
  CSpeedTreeRT tree;
  ASSERT_TRUE(Load(tree, model));
  ASSERT_TRUE(tree.Compute(nullptr, 5, true));
  CSpeedTreeRT::SGeometry g;
  tree.GetGeometry(g, CSpeedTreeRT::SpeedTree_LeafGeometry);
  const auto& leaves = g.m_pLeaves[0];
  ASSERT_EQ(leaves.m_pCards[0].m_pMesh, nullptr);
  const CSpeedTreeRT::SGeometry::SMesh* mesh = leaves.m_pCards[1].m_pMesh;
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->m_nNumVertices, 5);
  // Four triangles over the five vertices.
  ASSERT_EQ(mesh->m_pIndices.size(), 12u);
  for (int i : mesh->m_pIndices) EXPECT_TRUE(i >= 0 && i < 5);
  EXPECT_EQ(mesh->m_pCoords.size(), 15u);
  EXPECT_EQ(mesh->m_pTexCoords.size(), 10u);
  for (int v = 0; v < 5; ++v) {
    const float* n = &mesh->m_pNormals[v * 3];
    // Squared length, so no root is needed to check that the normal has length 1.
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
    EXPECT_GT(n[2], 0.0f);   // the front faces +z
    // The picture stays inside the card's rectangle of the composite map.
    EXPECT_GE(mesh->m_pTexCoords[v * 2], 0.5f - 1e-6f);
    // The second card's texture rectangle runs from 0.5 to 1 in s and from 0 to 0.5 in t. The
    // small margins allow for rounding where vertices are interpolated along its edges.
    EXPECT_LE(mesh->m_pTexCoords[v * 2], 1.0f + 1e-6f);
    EXPECT_GE(mesh->m_pTexCoords[v * 2 + 1], 0.0f);
    EXPECT_LE(mesh->m_pTexCoords[v * 2 + 1], 0.5f + 1e-6f);
  }
  int meshLeaves = 0;
  // The comparison adds 1 for a leaf that uses the mesh card and 0 otherwise.
  for (int i = 0; i < leaves.m_nNumLeaves; ++i) meshLeaves += leaves.m_pLeafCardIndices[i] == 1;
  EXPECT_GT(meshLeaves, 0);
  // Together with the line above: both cards are in use, so the mesh card has not displaced the
  // flat one.
  EXPECT_LT(meshLeaves, leaves.m_nNumLeaves);
  // The meshes outlive the transient data with their cards.
  tree.DeleteLeafGeometry();
  tree.DeleteTransientData();
  tree.GetGeometry(g, CSpeedTreeRT::SpeedTree_LeafGeometry);
  // The level record stays in place with a count of 0, so index 0 of m_pLeaves is still valid
  // after the deletion.
  EXPECT_EQ(g.m_pLeaves[0].m_nNumLeaves, 0);
}

TEST_F(SpeedTreeRTTest, SizeBoxMaterialsAndMapBank) {
  const spt::SptModel model = SampleModel();
  CSpeedTreeRT tree;
  ASSERT_TRUE(Load(tree, model));
  ASSERT_TRUE(tree.Compute(nullptr, 1, true));
  const float* box = tree.GetBoundingBox();
  CSpeedTreeRT::SGeometry g;
  tree.GetGeometry(g, CSpeedTreeRT::SpeedTree_BranchGeometry);
  float top = 0.0f;
  for (int i = 0; i < g.m_sBranches.m_nNumVertices; ++i) {
    for (int k = 0; k < 3; ++k) {
      // No tolerance on purpose: the box has to enclose the very floats that are handed out.
      EXPECT_GE(g.m_sBranches.m_pCoords[i * 3 + k], box[k]);
      EXPECT_LE(g.m_sBranches.m_pCoords[i * 3 + k], box[k + 3]);
    }
    top = std::max(top, g.m_sBranches.m_pCoords[i * 3 + 1]);
  }
  // The model's size plus or minus its variance, with 1 unit of slack: 12.5 gives a range of 10.25
  // to 14.75.
  EXPECT_GE(top, 12.5f - 1.25f - 1.0f);
  EXPECT_LE(top, 12.5f + 1.25f + 1.0f);
  EXPECT_LT(box[1], 0.001f);
  // A size of 0 (what the forest passes) keeps the model's own height.
  const float ownTop = box[4];
  // The same seed is used again, so the random share of the height is the same and the tops can be
  // compared exactly.
  tree.SetTreeSize(0.0f, 0.0f);
  ASSERT_TRUE(tree.Compute(nullptr, 1, true));
  EXPECT_EQ(tree.GetBoundingBox()[4], ownTop);
  // SetTreeSize overrides the model's height.
  tree.SetTreeSize(30.0f, 0.0f);
  ASSERT_TRUE(tree.Compute(nullptr, 1, true));
  // A variance of 0 leaves no random part, so the height has to come out close to 30.
  EXPECT_GT(tree.GetBoundingBox()[4], 29.0f);
  // A transform moves the tree.
  const float move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1};
  ASSERT_TRUE(tree.Compute(move, 1, true));
  EXPECT_GT(tree.GetBoundingBox()[0], 80.0f);

  // A material is 13 floats behind a bare pointer; copying both into vectors compares them by
  // value and prints them on failure.
  EXPECT_EQ(std::vector<float>(tree.GetBranchMaterial(), tree.GetBranchMaterial() + 13),
            std::vector<float>(model.branchMaterial.begin(), model.branchMaterial.end()));
  EXPECT_EQ(tree.GetLeafMaterial()[12], 7.5f);
  CSpeedTreeRT::SLightShaderParams light;
  tree.GetLightShaderParams(light);
  // The sample's eight light parameters are all different, so a swapped slot would be noticed.
  EXPECT_EQ(light[4], 1.3f);
  EXPECT_EQ(light[6], 0.55f);
  EXPECT_EQ(light[7], 1.05f);
  EXPECT_EQ(tree.GetLeafLightingAdjustment(), 0.65f);
  CSpeedTreeRT::SMapBank bank;
  tree.GetMapBank(bank);
  EXPECT_EQ(bank.m_astrBranchMaps[CSpeedTreeRT::TL_DIFFUSE], "oak_bark.tga");
  // This file name contains spaces, so it also shows that the text format does not cut a name at
  // the first one.
  EXPECT_EQ(bank.m_astrBranchMaps[CSpeedTreeRT::TL_HEIGHT], "oak bark height.tga");
  EXPECT_EQ(bank.m_astrCompositeMaps[2], "Humid_leaves_normal.tga");
  EXPECT_EQ(bank.m_astrBillboardMaps[0], "Humid_billboards.tga");
  EXPECT_EQ(bank.m_strSelfShadowMap, "self_shadow.tga");
  EXPECT_STREQ(CSpeedTreeRT::GetTextureLayerName(0), "diffuse");
  EXPECT_STREQ(CSpeedTreeRT::GetTextureLayerName(6), "user2");
  // The layers are numbered 0 to 6; 7 is the first number past the end and yields a name rather
  // than null.
  EXPECT_STREQ(CSpeedTreeRT::GetTextureLayerName(7), "unknown");
}

TEST_F(SpeedTreeRTTest, LodValuesArePiecewiseLinearAndMonotone) {
  CSpeedTreeRT tree;
  ASSERT_TRUE(Load(tree, SampleModel()));
  ASSERT_TRUE(tree.Compute(nullptr, 1, true));
  CSpeedTreeRT::SLodValues prev;
  // Level 1 is the near end and the start of the walk: full geometry, leaf level 0 alone, the
  // second leaf slot empty at -1, and no billboard.
  tree.GetLodValues(prev, 1.0f);
  EXPECT_EQ(prev.m_nBranchActiveLod, 0);
  EXPECT_EQ(prev.m_fBranchAlphaTestValue, 84.0f);
  EXPECT_EQ(prev.m_anLeafActiveLods[0], 0);
  EXPECT_EQ(prev.m_anLeafActiveLods[1], -1);
  EXPECT_EQ(prev.m_fBillboardFadeOut, 0.0f);
  // Leaf level 0 may be in either of the two slots, so it is looked up by number. If it is in
  // neither it is not drawn, which equals the fully faded value of 255.
  auto leaf0Alpha = [](const CSpeedTreeRT::SLodValues& v) {
    for (int k = 0; k < 2; ++k)
      if (v.m_anLeafActiveLods[k] == 0) return v.m_afLeafAlphaTestValues[k];
    return 255.0f;
  };
  // Steps down from near to far in thousandths and compares each step with the one before.
  // Dividing a whole number each time keeps the steps from gathering rounding error.
  for (int i = 999; i >= 0; --i) {
    const float lod = static_cast<float>(i) / 1000.0f;
    CSpeedTreeRT::SLodValues v;
    tree.GetLodValues(v, lod);
    EXPECT_GE(v.m_nBranchActiveLod, prev.m_nBranchActiveLod) << lod;
    EXPECT_GE(v.m_fBranchAlphaTestValue, prev.m_fBranchAlphaTestValue) << lod;
    EXPECT_GE(v.m_fBillboardFadeOut, prev.m_fBillboardFadeOut) << lod;
    // Slot 0 starts at leaf level 0 and may not decrease, so it never falls back to -1 during the
    // walk.
    EXPECT_GE(v.m_anLeafActiveLods[0], prev.m_anLeafActiveLods[0]) << lod;
    EXPECT_GE(leaf0Alpha(v), leaf0Alpha(prev)) << lod;
    EXPECT_LE(v.m_nBranchActiveLod, 2);
    // An alpha test value of 84 shows a part fully and 255 hides it, so fading stays between these
    // two.
    for (float a : {v.m_fBranchAlphaTestValue, v.m_fFrondAlphaTestValue, v.m_afLeafAlphaTestValues[0],
                    v.m_afLeafAlphaTestValues[1]})
      EXPECT_TRUE(a >= 84.0f && a <= 255.0f) << lod;
    if (lod <= 0.1f) {
      EXPECT_EQ(v.m_fBillboardFadeOut, 1.0f) << lod;
    }
    // From 0.25 upwards there is no billboard and from 0.1 downwards it is complete; in between
    // the test requires just that it never decreases.
    if (lod >= 0.25f) {
      EXPECT_EQ(v.m_fBillboardFadeOut, 0.0f) << lod;
    }
    prev = v;
  }
  // Across the leaf hand-over one level fades out as the other fades in.
  CSpeedTreeRT::SLodValues mid;
  tree.GetLodValues(mid, 0.5f);
  EXPECT_EQ(mid.m_anLeafActiveLods[0], 0);
  EXPECT_EQ(mid.m_anLeafActiveLods[1], 1);
  // Half way between 84 and 255: 84 + 0.5 * 171 = 169.5. Both levels have this value in the middle
  // of the hand-over.
  EXPECT_NEAR(mid.m_afLeafAlphaTestValues[0], 169.5f, 0.01f);
  EXPECT_NEAR(mid.m_afLeafAlphaTestValues[1], 169.5f, 0.01f);
  // Half way into the billboard: half faded, the 3D tree half gone.
  tree.GetLodValues(mid, 0.175f);
  // The fade runs from 0.25 down to 0.1, so 0.175 gives (0.25 - 0.175) / 0.15 = 0.5.
  EXPECT_NEAR(mid.m_fBillboardFadeOut, 0.5f, 1e-5f);
  EXPECT_NEAR(mid.m_fBranchAlphaTestValue, 169.5f, 0.01f);
  // Without a level the last one set counts.
  tree.SetLodLevel(0.0f);
  tree.GetLodValues(mid);
  EXPECT_EQ(mid.m_fBillboardFadeOut, 1.0f);
}

TEST_F(SpeedTreeRTTest, BillboardRecords) {
  spt::SptModel model = SampleModel();
  CSpeedTreeRT tree;
  ASSERT_TRUE(Load(tree, model));
  ASSERT_TRUE(tree.Compute(nullptr, 1, true));
  // At level 0 the billboard is fully faded in. The level is set first and the billboard updated
  // after it, before its geometry is read.
  tree.SetLodLevel(0.0f);
  tree.UpdateBillboardGeometry();
  CSpeedTreeRT::SGeometry g;
  tree.GetGeometry(g, CSpeedTreeRT::SpeedTree_BillboardGeometry);
  const auto& bb = g.m_sBillboard0;
  const float* box = tree.GetBoundingBox();
  EXPECT_EQ(bb.m_nNumImages, 4);
  // 4 images with 4 corners of 2 texture coordinates each.
  ASSERT_EQ(bb.m_pTexCoordTable.size(), 32u);
  // Image 3: corner 0 = (s0, t0), corner 2 = (s1, t1).
  EXPECT_EQ(bb.m_pTexCoordTable[24], 1.0f);
  EXPECT_EQ(bb.m_pTexCoordTable[25], 0.0f);
  EXPECT_EQ(bb.m_pTexCoordTable[28], 0.75f);
  EXPECT_EQ(bb.m_pTexCoordTable[29], 0.5f);
  EXPECT_FLOAT_EQ(bb.m_fHeight, box[4] - box[1]);
  EXPECT_EQ(bb.m_fBottom, box[1]);
  // A lower limit rather than an equality: the image has to be at least as wide as the box is
  // along x.
  EXPECT_GE(bb.m_fWidth, box[3] - box[0]);
  ASSERT_NE(g.m_sHorzBillboard.m_pCoords, nullptr);
  ASSERT_NE(g.m_sHorzBillboard.m_pTexCoords, nullptr);
  // The sample puts the horizontal billboard at 0.7 of the height, measured from the bottom of the
  // box and not from 0.
  EXPECT_NEAR(g.m_sHorzBillboard.m_pCoords[1], box[1] + 0.7f * (box[4] - box[1]), 1e-4f);
  EXPECT_EQ(g.m_sHorzBillboard.m_pTexCoords[0], 0.5f);
  // Entry 5 is the t of corner 2.
  EXPECT_EQ(g.m_sHorzBillboard.m_pTexCoords[5], 1.0f);
  // The billboard records outlive the transient data; the geometry does not.
  tree.DeleteBranchGeometry();
  tree.DeleteLeafGeometry();
  tree.DeleteTransientData();
  tree.GetGeometry(g);
  EXPECT_EQ(g.m_sBranches.m_nNumVertices, 0);
  EXPECT_EQ(g.m_sBillboard0.m_nNumImages, 4);
  EXPECT_NE(g.m_sHorzBillboard.m_pCoords, nullptr);
  // No horizontal billboard, no images.
  model.horizontalBillboard = false;
  model.billboardImages.clear();
  ASSERT_TRUE(Load(tree, model));
  ASSERT_TRUE(tree.Compute(nullptr, 1, true));
  tree.GetGeometry(g, CSpeedTreeRT::SpeedTree_BillboardGeometry);
  // Null also shows that the record from the earlier model was not kept when the same tree was
  // loaded again.
  EXPECT_EQ(g.m_sHorzBillboard.m_pCoords, nullptr);
  EXPECT_EQ(g.m_sBillboard0.m_nNumImages, 0);
}

TEST_F(SpeedTreeRTTest, FrondsAreThreeEmptyLevels) {
  CSpeedTreeRT tree;
  ASSERT_TRUE(Load(tree, SampleModel()));
  ASSERT_TRUE(tree.Compute(nullptr, 1, true));
  // Frond levels exist without content, so code that loops over the levels needs no special case
  // for a tree without fronds.
  EXPECT_EQ(tree.GetNumFrondLodLevels(), 3);
  CSpeedTreeRT::SGeometry g;
  tree.GetGeometry(g, CSpeedTreeRT::SpeedTree_FrondGeometry);
  EXPECT_EQ(g.m_sFronds.m_nNumVertices, 0);
  ASSERT_EQ(g.m_sFronds.m_nNumLods, 3);
  for (const auto& lod : g.m_sFronds.m_aLods) EXPECT_TRUE(lod.m_aStripLengths.empty());
}

TEST_F(SpeedTreeRTTest, ComputeWithoutAModelFails) {
  CSpeedTreeRT tree;
  // The error text is shared, so it is cleared first; otherwise a message from an earlier failure
  // could satisfy the check.
  CSpeedTreeRT::SetError("");
  EXPECT_FALSE(tree.Compute(nullptr, 1, true));
  EXPECT_STREQ(CSpeedTreeRT::GetCurrentError(), "Compute: no tree loaded");
  EXPECT_EQ(tree.GetNumBranchLodLevels(), 0);
  EXPECT_FALSE(tree.LoadTree(nullptr, 5));
  // The first entry is NaN and the rest are 0. The tree is loaded before it is used, so the
  // failure comes from the transform and not from a missing model.
  const float bad[16] = {NAN};
  ASSERT_TRUE(Load(tree, SampleModel()));
  EXPECT_FALSE(tree.Compute(bad, 1, true));
  EXPECT_STREQ(CSpeedTreeRT::GetCurrentError(), "Compute: the transform holds a non-finite value");
}

TEST_F(SpeedTreeRTTest, SharedCameraAnglesAndHorizontalFade) {
  CSpeedTreeRT::SetHorzBillboardFadeAngles(45.0f, 65.0f);
  const float pos[3] = {1, 2, 3};
  // Length 2 on purpose: the stored direction has to come back normalised, with -1 in z.
  const float level[3] = {0, 0, -2};
  CSpeedTreeRT::SetCamera(pos, level);
  float p[3], d[3];
  CSpeedTreeRT::GetCamera(p, d);
  EXPECT_EQ(p[2], 3.0f);
  EXPECT_EQ(d[2], -1.0f);
  float azimuth = 0, pitch = 0;
  CSpeedTreeRT::GetCameraAngles(azimuth, pitch);
  // Looking along -z counts as 90 degrees of azimuth; looking straight down, as below, is a pitch
  // of -90.
  EXPECT_NEAR(azimuth, 90.0f, 1e-4f);
  EXPECT_NEAR(pitch, 0.0f, 1e-4f);
  EXPECT_EQ(CSpeedTreeRT::GetHorzBillboardFadeValue(), 0.0f);
  const float down[3] = {0, -1, 0};
  CSpeedTreeRT::SetCamera(pos, down);
  CSpeedTreeRT::GetCameraAngles(azimuth, pitch);
  EXPECT_NEAR(pitch, -90.0f, 1e-4f);
  EXPECT_EQ(CSpeedTreeRT::GetHorzBillboardFadeValue(), 1.0f);
  // Looks down at 55 degrees, half way between the fade angles of 45 and 65: (55 - 45) / 20 = 0.5.
  // The level view lies below that range and gives 0, the vertical one above it and gives 1.
  const float s55 = std::sin(55.0f * 0.017453292f), c55 = std::cos(55.0f * 0.017453292f);
  const float slant[3] = {c55, -s55, 0};
  CSpeedTreeRT::SetCamera(pos, slant);
  EXPECT_NEAR(CSpeedTreeRT::GetHorzBillboardFadeValue(), 0.5f, 1e-4f);
  // A zero direction keeps the last one.
  const float zero[3] = {0, 0, 0};
  CSpeedTreeRT::SetCamera(pos, zero);
  CSpeedTreeRT::GetCamera(p, d);
  EXPECT_NEAR(d[0], c55, 1e-6f);

  float light[16];
  ASSERT_TRUE(CSpeedTreeRT::GetLightAttributes(0, light));
  // Read first and then altered, so the entries that are not touched here go back with valid
  // values.
  light[6] = light[7] = light[8] = 0.45f;
  ASSERT_TRUE(CSpeedTreeRT::SetLightAttributes(0, light));
  float back[16];
  ASSERT_TRUE(CSpeedTreeRT::GetLightAttributes(0, back));
  EXPECT_EQ(std::memcmp(light, back, sizeof light), 0);
  // Index 8 is refused.
  EXPECT_FALSE(CSpeedTreeRT::GetLightAttributes(8, back));

  CSpeedTreeRT::S360Billboard bb;
  // The camera goes back to the level view first, because the lighting is worked out from the
  // shared camera.
  CSpeedTreeRT::SetCamera(pos, level);
  CSpeedTreeRT::UpdateBillboardLighting(bb);
  // View 0 faces the camera: its normal points back along the view direction.
  EXPECT_NEAR(bb.m_afNormals[0][2], 1.0f, 1e-5f);
  for (int i = 0; i < 4; ++i) {
    const float* n = bb.m_afNormals[i];
    const float* t = bb.m_afTangents[i];
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
    // Normal and tangent have to be perpendicular for normal mapping, in each of the four views.
    EXPECT_NEAR(n[0] * t[0] + n[1] * t[1] + n[2] * t[2], 0.0f, 1e-5f);
  }
  CSpeedTreeRT::SetNumWindMatrices(0);
  // A count of 0 is raised to 1, so a wind index always has a matrix it can refer to.
  EXPECT_EQ(CSpeedTreeRT::GetNumWindMatrices(), 1u);
}

// Models written before the branch length falloff and the trunk's lean existed: their text has
// none of the new keys and they compute to the arrays they always did (hashes recorded on this
// build before the additions).
TEST_F(SpeedTreeRTTest, FilesWithoutTheNewKeysComputeAsBefore) {
  // A two-level shape with 24 limbs standing out at 80 degrees. It reaches counts and angles that
  // the broadleaf sample does not.
  spt::SptModel spire = SampleModel();
  spire.branchLevels.resize(2);
  spire.branchLevels[1].count = 24;
  spire.branchLevels[1].angle = 80.0f;
  spire.branchLevels[1].start = 0.15f;
  spire.branchLevels[1].droop = -0.1f;
  const struct {
    spt::SptModel model;
    unsigned int seed;
    std::uint64_t hash;
  } kCases[] = {
      {spt::SptModel{}, 1, 0x833d1305d87d4157ull},
      {SampleModel(), 7, 0xec7d3025a4ef796cull},
      {spire, 3, 0x152dfc06819f5ea1ull},
  };
  for (const auto& c : kCases) {
    std::string text;
    ASSERT_TRUE(spt::WriteSpt(c.model, text));
    // Both settings are at their defaults here, so WriteSpt has to leave their keys out; only then
    // does the text stand for an older file.
    EXPECT_EQ(text.find("length_falloff"), std::string::npos);
    EXPECT_EQ(text.find("trunk."), std::string::npos);
    CSpeedTreeRT tree;
    ASSERT_TRUE(tree.LoadTree(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size())));
    ASSERT_TRUE(tree.Compute(nullptr, c.seed, true));
    // On a mismatch the new hash is printed in hexadecimal, in the form used in the table above.
    EXPECT_EQ(GeometryHash(tree), c.hash) << std::hex << GeometryHash(tree);
  }
}

// Centres of the rings of each branch in the nearest level of detail (8 sides, 9 vertices a ring),
// for a model whose levels have the given segment counts and children per parent.
std::vector<std::vector<std::array<float, 3>>> RingCentres(CSpeedTreeRT& tree, const spt::SptModel& model) {
  // The tree has to be computed from this very model. The walk trusts the vertex order to be
  // nearest level first, then branch level, branch and ring, and does not check the array's
  // length.
  CSpeedTreeRT::SGeometry g;
  tree.GetGeometry(g, CSpeedTreeRT::SpeedTree_BranchGeometry);
  std::vector<std::vector<std::array<float, 3>>> out;
  int vertex = 0;
  int branches = 1;
  for (const spt::BranchLevel& lv : model.branchLevels) {
    // The first level is a single trunk and its count is not used. Each further level multiplies:
    // with counts of 5 and 3 the numbers of branches are 1, 5 and 15.
    if (&lv != &model.branchLevels[0]) branches *= lv.count;
    for (int b = 0; b < branches; ++b) {
      std::vector<std::array<float, 3>> rings;
      // The vertex position runs on across branches and levels and moves by 9 a ring, including
      // the closing vertex that is not averaged.
      for (int j = 0; j <= lv.segments; ++j, vertex += 9) {
        std::array<float, 3> c{0, 0, 0};
        // Only 8 of the 9 vertices are averaged. The ninth repeats the first and would pull the
        // centre towards it.
        for (int k = 0; k < 8; ++k)
          for (int a = 0; a < 3; ++a) c[a] += g.m_sBranches.m_pCoords[(vertex + k) * 3 + a] / 8.0f;
        rings.push_back(c);
      }
      out.push_back(rings);
    }
  }
  return out;
}

float Distance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A conifer's branches: with a falloff, each branch is shorter than the one below it, the lowest
// several times the top one; without, they are all as long (a column).
TEST_F(SpeedTreeRTTest, LengthFalloffMakesLowerBranchesLonger) {
  spt::SptModel model;
  model.size = 15.0f;
  spt::BranchLevel trunk;
  trunk.length = 15.0f;
  trunk.radius = 0.3f;
  trunk.segments = 8;
  spt::BranchLevel limbs;
  limbs.count = 16;
  limbs.length = 0.3f;
  // Without random lengths the falloff is the one thing that can make the limbs differ.
  limbs.lengthVariance = 0.0f;
  limbs.start = 0.1f;
  limbs.end = 0.98f;
  limbs.angle = 85.0f;
  limbs.segments = 3;
  model.branchLevels = {trunk, limbs};
  for (float falloff : {0.0f, 0.5f, 0.9f}) {
    model.branchLevels[1].lengthFalloff = falloff;
    CSpeedTreeRT tree;
    ASSERT_TRUE(Load(tree, model));
    ASSERT_TRUE(tree.Compute(nullptr, 5, true));
    auto centres = RingCentres(tree, model);
    // The trunk and 16 limbs.
    ASSERT_EQ(centres.size(), 17u);
    // The children by the height of their foot.
    std::vector<std::pair<float, float>> byHeight;   // foot height, length
    for (size_t b = 1; b < centres.size(); ++b) {
      float length = 0.0f;
      // Adds up the pieces between ring centres, so a bent branch is measured along its curve and
      // not from end to end.
      for (size_t j = 1; j < centres[b].size(); ++j) length += Distance(centres[b][j - 1], centres[b][j]);
      byHeight.emplace_back(centres[b][0][1], length);
    }
    // Pairs sort by their first member, so the order is that of the foot height.
    std::sort(byHeight.begin(), byHeight.end());
    const float lowest = byHeight.front().second, highest = byHeight.back().second;
    if (falloff == 0.0f) {
      // Handled apart: the bounds below would ask for a ratio strictly under 1 / (1 - 0) = 1,
      // which equal lengths do not meet.
      for (const auto& [y, length] : byHeight) EXPECT_NEAR(length, lowest, 1e-3f * lowest) << y;
      continue;
    }
    for (size_t i = 1; i < byHeight.size(); ++i)
      EXPECT_LT(byHeight[i].second, byHeight[i - 1].second) << "falloff " << falloff << ", child " << i;
    // Share 0..1 across the stretch: lengths from about 1 down to 1 - falloff.
    EXPECT_GT(lowest / highest, 0.9f / (1.0f - 0.95f * falloff)) << falloff;
    // The limbs need not sit exactly at the ends of the stretch, so the ratio stays below the
    // ideal 1 / (1 - falloff). For 0.5 the two bounds are about 1.71 and 2, for 0.9 about 6.2 and
    // 10.
    EXPECT_LT(lowest / highest, 1.0f / (1.0f - falloff)) << falloff;
  }
}

// A leaning trunk tilts towards its azimuth by its lean; a curved one bends further near the top.
TEST_F(SpeedTreeRTTest, TrunkLeansAndCurvesTowardsItsAzimuth) {
  spt::SptModel model;
  model.branchLevels[0].segments = 10;
  model.branchLevels[0].length = 10.0f;
  // Returns the angle from the vertical in degrees and passes the compass direction out through
  // azimuth, with +x as 0 and +z as 90. Using atan2 for the tilt keeps small angles accurate,
  // where an arc cosine loses precision.
  const auto tilt = [](const std::array<float, 3>& from, const std::array<float, 3>& to, float& azimuth) {
    const float dx = to[0] - from[0], dy = to[1] - from[1], dz = to[2] - from[2];
    azimuth = std::atan2(dz, dx) * 57.29578f;
    return std::atan2(std::sqrt(dx * dx + dz * dz), dy) * 57.29578f;
  };
  {
    model.trunkLean = 20.0f;
    model.trunkLeanAzimuth = 90.0f;   // towards +z
    CSpeedTreeRT tree;
    ASSERT_TRUE(Load(tree, model));
    ASSERT_TRUE(tree.Compute(nullptr, 1, true));
    // Copies the trunk out of the temporary result; a reference to it would dangle after this
    // line.
    const auto rings = RingCentres(tree, model)[0];
    float azimuth = 0.0f;
    // Without a curve the trunk is straight, so the line from foot to top has the full lean.
    EXPECT_NEAR(tilt(rings.front(), rings.back(), azimuth), 20.0f, 0.01f);
    EXPECT_NEAR(azimuth, 90.0f, 0.01f);
    // The top of the trunk still stands as high as the model asks.
    EXPECT_NEAR(rings.back()[1], model.size, 0.01f);
  }
  {
    model.trunkLean = 5.0f;
    model.trunkCurve = 30.0f;
    model.trunkLeanAzimuth = 180.0f;   // towards -x
    CSpeedTreeRT tree;
    ASSERT_TRUE(Load(tree, model));
    ASSERT_TRUE(tree.Compute(nullptr, 1, true));
    const auto rings = RingCentres(tree, model)[0];
    float azimuth = 0.0f;
    // The lowest segment has the lean alone; the curve has added nothing yet.
    EXPECT_NEAR(tilt(rings[0], rings[1], azimuth), 5.0f, 0.01f);
    // -180 and 180 are the same direction, and the sign of a tiny z decides which of them atan2
    // returns.
    EXPECT_NEAR(std::fabs(azimuth), 180.0f, 0.01f);
    // The last of 10 segments starts at 9/10 of the trunk, so it has 0.9 of the curve: 5 + 27 = 32
    // degrees.
    EXPECT_NEAR(tilt(rings[9], rings[10], azimuth), 5.0f + 30.0f * 0.9f, 0.01f);
    EXPECT_NEAR(std::fabs(azimuth), 180.0f, 0.01f);
  }
}

TEST_F(SpeedTreeRTTest, AllocatesThroughItsOwnOperators) {
  CSpeedTreeRT* tree = new CSpeedTreeRT;
  // EXPECT and not ASSERT: a failed ASSERT returns at once and would skip the delete.
  EXPECT_TRUE(Load(*tree, SampleModel()));
  delete tree;
}

}  // namespace
