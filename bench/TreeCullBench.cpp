// Tree culling of a 10,000-tree forest per frame: the cell grid (50 x 50 cells, the battle's
// distances: detail to 4000, view distance 1200) against a brute-force test of every instance's
// sphere against the six planes with its level of detail, written here. Sixteen cameras around
// the map, one per frame. Both must list the same trees (checked once before timing); "ratio" is
// brute-force time over grid time, from the interleaved row that runs both in every iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Terrain/SpeedTreeCullEngine.h"
#include "Engine/Terrain/SpeedTreeWrapper.h"
#include "Engine/Terrain/TreeInstance.h"
#include "Engine/Terrain/TreeMath.h"
#include "Engine/Terrain/TreeMatrix.h"

namespace {

// Times two ways of finding the trees in view over one shared scene. GetScene builds models, trees
// and cameras once, and Engine hands that same tree array to the cull engine, so GridFrame and
// BruteFrame return pointers into one array that Agree can compare directly. Projection and detail
// distances are given twice, once to the engine and once to the brute-force path, and must stay
// equal or the lists differ. The benchmarks step through the cameras by iteration number modulo
// kCameras.
constexpr int kTrees = 10000;
constexpr int kCameras = 16;
constexpr float kSide = 2000.0f;
constexpr float kLodNear = 1.0f;

struct Camera {
    float position[3];
    float view[16];
    float projection[16];
    float planes[6][4];
};

// The trees hold raw pointers into models, whose unique_ptr ownership keeps each wrapper's address
// fixed when the vector moves. Resizing trees after Engine has run would leave the engine with a
// stale array.
struct Scene {
    std::vector<std::unique_ptr<CSpeedTreeWrapper>> models;
    std::vector<CTreeInstance> trees;
    std::vector<Camera> cameras;
    float lodFar = 4000.0f;
};

// Matrices are row-major for row vectors, so a point is multiplied by view, then by projection.
// Depth runs from -1 to 1: a point 1 unit ahead gives z/w = -1, one 1200 ahead gives 1.
void MakeCamera(const CTreeVector& eye, const CTreeVector& target, Camera& c) {
    CTreeMatrix m;
    m.LookAt(eye, target, {0, 1, 0});
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) c.view[r * 4 + k] = m.m[r][k];
    const float zn = 1.0f, zf = 1200.0f, aspect = 1.3333334f;
    // Half of the 45 degree angle, in radians: 45 * pi / 360 is 22.5 degrees, so f is about 2.414.
    const float f = 1.0f / std::tan(45.0f * 3.14159265f / 360.0f);
    std::fill(c.projection, c.projection + 16, 0.0f);
    c.projection[0] = f / aspect;
    c.projection[5] = f;
    c.projection[10] = (zf + zn) / (zn - zf);
    c.projection[11] = -1.0f;
    c.projection[14] = 2.0f * zf * zn / (zn - zf);
    c.position[0] = eye.x, c.position[1] = eye.y, c.position[2] = eye.z;
    float vp[4][4];
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) {
            float s = 0.0f;
            for (int j = 0; j < 4; ++j) s += c.view[r * 4 + j] * c.projection[j * 4 + k];
            vp[r][k] = s;
        }
    // Each plane is the w column of the combined matrix plus or minus one other column: near, far,
    // right, left, bottom, top. A point inside satisfies -w <= x, y, z <= w, so all six values are
    // non-negative there.
    const int column[6] = {2, 2, 0, 0, 1, 1};
    const float sign[6] = {1, -1, -1, 1, 1, -1};
    for (int i = 0; i < 6; ++i) {
        for (int r = 0; r < 4; ++r) c.planes[i][r] = vp[r][3] + sign[i] * vp[r][column[i]];
        // Dividing by the normal's length turns the plane value into a distance in world units;
        // without it BruteFrame could not compare it with a radius.
        const float l = std::sqrt(c.planes[i][0] * c.planes[i][0] + c.planes[i][1] * c.planes[i][1] +
                                  c.planes[i][2] * c.planes[i][2]);
        for (float& v : c.planes[i]) v /= l;
    }
}

Scene& GetScene() {
    static Scene scene = [] {
        Scene s;
        const float boxes[3][6] = {{-3, 0, -3, 3, 14, 3}, {-1.5f, -0.5f, -2, 1, 22, 2.5f}, {-6, 0, -5, 6, 9, 5}};
        for (int i = 0; i < 3; ++i) {
            auto m = std::make_unique<CSpeedTreeWrapper>();
            m->SetModelBox(boxes[i]);
            m->SetModelIndex(i);
            s.models.push_back(std::move(m));
        }
        // The fixed seed repeats the same forest in every run of a build. Reordering the draws
        // below changes every later tree.
        std::mt19937 rng(36);
        std::uniform_real_distribution<float> pos(0.0f, kSide), height(0.0f, 30.0f), scale(0.25f, 0.4f),
            rot(0.0f, 6.2831855f);
        std::uniform_int_distribution<int> model(0, 2);
        s.trees.resize(kTrees);
        for (CTreeInstance& t : s.trees) {
            t.SetModel(s.models[static_cast<std::size_t>(model(rng))].get());
            t.SetScale(scale(rng));
            const float x = pos(rng), z = pos(rng);
            t.SetPosition(x, height(rng), z);
            t.SetRotation(rot(rng));
        }
        for (int i = 0; i < kCameras; ++i) {
            // Eyes stand on a circle of radius 700 around the map's centre and look slightly past
            // it: camera 0 is at (1700, 40, 1000) and aims at (1000, 0, 900).
            const float a = 6.2831855f * static_cast<float>(i) / kCameras;
            const CTreeVector eye(kSide / 2 + 700.0f * std::cos(a), 40.0f, kSide / 2 + 700.0f * std::sin(a));
            const CTreeVector target(kSide / 2 + 100.0f * std::sin(a), 0.0f, kSide / 2 - 100.0f * std::cos(a));
            Camera c;
            MakeCamera(eye, target, c);
            s.cameras.push_back(c);
        }
        return s;
    }();
    return scene;
}

CSpeedTreeCullEngine& Engine() {
    // Never deleted, so no engine destructor runs at exit after the scene it points into is gone.
    static CSpeedTreeCullEngine* engine = [] {
        auto* e = new CSpeedTreeCullEngine();
        Scene& s = GetScene();
        e->Init(s.trees.data(), kTrees, 3, 50, 50, CTreeBox());
        // Same aspect, angle, near and far as MakeCamera uses.
        e->SetProjection(1.3333334f, 45.0f, 1.0f, 1200.0f);
        e->SetLodDistances(kLodNear, s.lodFar);
        return e;
    }();
    return *engine;
}

// The forest's frame: camera, cull, the visible list of every model.
std::size_t GridFrame(int camera, std::vector<CTreeInstance*>& visible) {
    const Camera& c = GetScene().cameras[static_cast<std::size_t>(camera)];
    CSpeedTreeCullEngine& e = Engine();
    e.SetCamera(c.position, c.view, c.projection);
    e.Cull();
    visible.clear();
    for (int m = 0; m < 3; ++m)
        for (CTreeInstance* t = e.FirstVisibleInstance(m); t; t = e.NextVisibleInstance()) visible.push_back(t);
    return visible.size();
}

// Every instance: its detail at its fast distance, its sphere against every plane; a tree in view
// takes its levels, as the forest needs them.
std::size_t BruteFrame(int camera, std::vector<CTreeInstance*>& visible) {
    const Camera& c = GetScene().cameras[static_cast<std::size_t>(camera)];
    const float lodFar = GetScene().lodFar;
    visible.clear();
    for (CTreeInstance& t : GetScene().trees) {
        const float* p = t.GetPosition();
        const float dx = p[0] - c.position[0], dy = p[1] - c.position[1], dz = p[2] - c.position[2];
        const float d = treemath::ApproxSqrt(dx * dx + dy * dy + dz * dz);
        // Detail falls linearly from 1 at distance 1 to 0 at 4000: 2000.5 gives 0.5, and the far
        // plane's 1200 still gives about 0.7.
        const float lod = std::clamp(1.0f - (d - kLodNear) / (lodFar - kLodNear), 0.0f, 1.0f);
        if (!(lod > 0.0f)) continue;
        const float r = t.GetModel()->GetBoundingRadius() * t.GetScale();
        // The sphere is centred at this height, while the distance above is measured to the tree's
        // position.
        const float y = t.GetCentreHeight();
        bool inside = true;
        // A tree is out only when its whole sphere lies behind one plane: with r = 3, a distance
        // of -2 keeps it and -4 drops it.
        for (const auto& pl : c.planes)
            if (pl[0] * p[0] + pl[1] * y + pl[2] * p[2] + pl[3] < -r) {
                inside = false;
                break;
            }
        if (!inside) continue;
        t.SetLod(lod);
        visible.push_back(&t);
    }
    return visible.size();
}

// Runs all cameras through both paths once and remembers the answer. The lists are sorted by
// address first, because the grid lists trees model by model and brute force in array order.
bool Agree() {
    static const bool agree = [] {
        std::vector<CTreeInstance*> a, b;
        for (int i = 0; i < kCameras; ++i) {
            GridFrame(i, a);
            BruteFrame(i, b);
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            if (a != b) return false;
        }
        return true;
    }();
    return agree;
}

void BM_TreeCullBruteForce(benchmark::State& state) {
    std::vector<CTreeInstance*> visible;
    // Room for every tree up front; clear() keeps the capacity, so no frame allocates for this
    // list while being timed.
    visible.reserve(kTrees);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(BruteFrame(i++ % kCameras, visible));
    state.SetItemsProcessed(state.iterations() * kTrees);
}
BENCHMARK(BM_TreeCullBruteForce)->Unit(benchmark::kMicrosecond);

void BM_TreeCullGrid(benchmark::State& state) {
    // After SkipWithError the loop below runs no iterations, so the code after it must cope with a
    // count of zero.
    if (!Agree()) state.SkipWithError("grid and brute force disagree");
    std::vector<CTreeInstance*> visible;
    visible.reserve(kTrees);
    int i = 0;
    std::size_t seen = 0;
    for (auto _ : state) seen += GridFrame(i++ % kCameras, visible);
    state.SetItemsProcessed(state.iterations() * kTrees);
    // The lower bound of 1 keeps the divisor from being zero.
    state.counters["visible_per_frame"] = static_cast<double>(seen) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_TreeCullGrid)->Unit(benchmark::kMicrosecond);

void BM_TreeCullInterleaved(benchmark::State& state) {
    if (!Agree()) state.SkipWithError("grid and brute force disagree");
    std::vector<CTreeInstance*> visible;
    visible.reserve(kTrees);
    double gridUs = 0.0, bruteUs = 0.0;
    int i = 0;
    for (auto _ : state) {
        // Both paths get the same camera within an iteration, so drift in machine speed affects
        // them about equally.
        const int camera = i++ % kCameras;
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(GridFrame(camera, visible));
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BruteFrame(camera, visible));
        const auto t2 = std::chrono::steady_clock::now();
        gridUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
        bruteUs += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["grid_us_per_frame"] = gridUs / n;
    state.counters["brute_us_per_frame"] = bruteUs / n;
    // The iteration count cancels out, so totals suffice: 800 us brute force over 200 us grid
    // gives 4.
    state.counters["ratio"] = gridUs > 0.0 ? bruteUs / gridUs : 0.0;
}
BENCHMARK(BM_TreeCullInterleaved)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
