// The tree runtime's per-model work at a forest's set-up: read a ".spt" text, compute the tree
// and hand out its geometry. A broadleaf of three levels (3,507 branch vertices over the three
// levels of detail, 600 leaves) and a conifer of two; the forest does this for up to 32 models
// once per battle.
#include <benchmark/benchmark.h>

#include <string>

#include "Platform/SpeedTree/SpeedTreeRT.h"
#include "Platform/SpeedTree/SpeedWind.h"

namespace {

spt::SptModel Broadleaf() {
  spt::SptModel m;
  m.size = 14.0f;
  spt::BranchLevel trunk;
  trunk.length = 9.0f;
  trunk.radius = 0.4f;
  trunk.segments = 6;
  spt::BranchLevel limbs;
  limbs.count = 8;
  limbs.length = 0.5f;
  limbs.segments = 4;
  spt::BranchLevel twigs = limbs;
  twigs.count = 5;
  twigs.length = 0.4f;
  twigs.segments = 2;
  m.branchLevels = {trunk, limbs, twigs};
  m.leavesPerTip = 15;
  for (int i = 0; i < 8; ++i) m.billboardImages.push_back({0.125f * (i + 1), 0.0f, 0.125f * i, 1.0f});
  m.horizontalBillboard = true;
  return m;
}

spt::SptModel Conifer() {
  spt::SptModel m = Broadleaf();
  m.branchLevels.resize(2);
  m.branchLevels[1].count = 40;
  m.branchLevels[1].angle = 85.0f;
  m.branchLevels[1].start = 0.1f;
  m.leavesPerTip = 6;
  return m;
}

void ComputeModel(benchmark::State& state, const spt::SptModel& model) {
  std::string text;
  spt::WriteSpt(model, text);
  int vertices = 0;
  for (auto _ : state) {
    CSpeedTreeRT tree;
    tree.LoadTree(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()));
    tree.Compute(nullptr, 1, true);
    CSpeedTreeRT::SGeometry g;
    tree.GetGeometry(g);
    vertices = g.m_sBranches.m_nNumVertices;
    benchmark::DoNotOptimize(g);
  }
  state.counters["branch_vertices"] = vertices;
}

void BM_ComputeBroadleaf(benchmark::State& state) { ComputeModel(state, Broadleaf()); }
void BM_ComputeConifer(benchmark::State& state) { ComputeModel(state, Conifer()); }

// One frame of wind: advance and read every matrix and leaf angle.
void BM_WindAdvance(benchmark::State& state) {
  CSpeedWind wind;
  wind.SetWindStrengthAndDirection(0.2f, 1.0f, 0.0f, 0.0f);
  float t = 0.0f;
  float angles[8];
  for (auto _ : state) {
    t += 0.016f;
    wind.Advance(t, true, false, 0.0f, 0.0f, 1.0f);
    for (unsigned i = 0; i < wind.GetNumWindMatrices(); ++i) benchmark::DoNotOptimize(wind.GetWindMatrix(i));
    wind.GetRockAngles(angles);
    wind.GetRustleAngles(angles);
    benchmark::DoNotOptimize(angles);
  }
}

}  // namespace

BENCHMARK(BM_ComputeBroadleaf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeConifer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindAdvance);
BENCHMARK_MAIN();
