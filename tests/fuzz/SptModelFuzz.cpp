// Tree models (".spt"): the input goes through the runtime's load, and a model that loads is
// computed and its geometry and levels of detail read, as the forest would. A text the reader
// takes must write back and read again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "Platform/SpeedTree/SpeedTreeRT.h"
#include "Platform/SpeedTree/SptFormat.h"

namespace {

// Our own writer's models: the defaults, a three-level broadleaf and a conifer-like spire.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
  spt::SptModel plain;
  spt::SptModel broad;
  broad.size = 14.0f;
  broad.sizeVariance = 2.0f;
  spt::BranchLevel limbs;
  limbs.count = 6;
  limbs.length = 0.5f;
  limbs.lengthVariance = 0.2f;
  limbs.droop = 0.2f;
  spt::BranchLevel twigs = limbs;
  twigs.count = 3;
  twigs.segments = 2;
  broad.branchLevels = {spt::BranchLevel{}, limbs, twigs};
  broad.leafCards.push_back(spt::LeafCard{});
  broad.leafCards[1].angleX = 30.0f;
  broad.leafCards[1].mesh = 1;
  broad.branchMaps[0] = "bark.tga";
  broad.compositeMaps[0] = "leaves.tga";
  broad.billboardMaps[0] = "billboards.tga";
  broad.selfShadowMap = "self_shadow.tga";
  for (int i = 0; i < 4; ++i) broad.billboardImages.push_back({0.25f * (i + 1), 0.0f, 0.25f * i, 1.0f});
  broad.horizontalBillboard = true;
  spt::SptModel spire = broad;
  spire.branchLevels.resize(2);
  spire.branchLevels[1].count = 24;
  spire.branchLevels[1].angle = 80.0f;
  spire.branchLevels[1].start = 0.15f;
  spire.branchLevels[1].droop = -0.1f;
  spire.horizontalBillboard = false;
  // A cone: lower branches longer, on a trunk that leans and bends.
  spire.branchLevels[1].lengthFalloff = 0.8f;
  spire.trunkLean = 6.0f;
  spire.trunkCurve = -10.0f;
  spire.trunkLeanAzimuth = 135.0f;
  int n = 0;
  for (const spt::SptModel* m : {&plain, &broad, &spire}) {
    std::string text;
    if (spt::WriteSpt(*m, text)) seeds.Add("model" + std::to_string(n++) + ".spt", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  spt::SptModel model;
  if (spt::ReadSpt(text, model)) {
    std::string first, second;
    if (!spt::WriteSpt(model, first)) std::abort();
    spt::SptModel again;
    if (!spt::ReadSpt(first, again) || !spt::WriteSpt(again, second) || first != second) std::abort();
  }
  CSpeedTreeRT tree;
  if (!tree.LoadTree(data, static_cast<unsigned int>(size))) return 0;
  if (!tree.Compute(nullptr, static_cast<unsigned int>(size), true)) std::abort();
  CSpeedTreeRT::SGeometry g;
  tree.GetGeometry(g);
  std::uint64_t sink = 0;
  for (int lod = 0; lod < g.m_sBranches.m_nNumLods; ++lod)
    for (int i : g.m_sBranches.m_aLods[lod].m_aIndices)
      if (i < 0 || i >= g.m_sBranches.m_nNumVertices) std::abort();
  for (const auto& l : g.m_pLeaves) {
    for (auto c : l.m_pLeafCardIndices)
      if (c >= l.m_pCards.size()) std::abort();
    sink += static_cast<std::uint64_t>(l.m_nNumLeaves);
  }
  for (int k = 0; k <= 20; ++k) {
    CSpeedTreeRT::SLodValues v;
    tree.GetLodValues(v, static_cast<float>(k) / 20.0f);
    sink += static_cast<std::uint64_t>(v.m_nBranchActiveLod);
  }
  volatile std::uint64_t keep = sink;
  (void)keep;
  return 0;
}
