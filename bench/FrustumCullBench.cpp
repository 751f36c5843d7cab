// Frustum culling of 100,000 boxes with the camera's sign-mask test against a straightforward
// reference written here: every corner of every box against every plane. "speedup" is reference
// time over camera time; the interleaved row runs both in every iteration so that load from other
// processes hits both alike. Both must agree on every box (checked once before timing).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "Engine/Render/Camera.h"

namespace {

constexpr int kBoxes = 100000;

// Built on the first call and then shared, so the camera test and the reference go through
// identical boxes in the same order.
const std::vector<T_BBox2>& Boxes() {
    static const std::vector<T_BBox2> boxes = [] {
        std::mt19937 rng(4105);
        std::uniform_real_distribution<float> pos(-600.0f, 600.0f);
        std::uniform_real_distribution<float> size(0.5f, 30.0f);
        std::vector<T_BBox2> out(kBoxes);
        for (T_BBox2& b : out) {
            // The height is scaled down to the range -60 to 60 while x and z span -600 to 600,
            // which spreads the boxes over a flat slab around the camera.
            b.min = {pos(rng), pos(rng) * 0.1f, pos(rng)};
            // The sizes are positive, at least 0.5, so max stays above min on every axis.
            b.max = b.min + vector3<float>{size(rng), size(rng), size(rng)};
        }
        return out;
    }();
    return boxes;
}

// Update runs inside the initialiser, before any caller can test a box against the planes, and the
// camera is not moved afterwards.
C_Camera& Camera() {
    static C_Camera camera = [] {
        const vector3<float> eye{0.0f, 40.0f, -300.0f};
        const vector3<float> target{50.0f, 0.0f, 100.0f};
        const vector3<float> up{0.0f, 1.0f, 0.0f};
        C_Camera c(&eye, &target, &up, 1.2f, 1.0f, 700.0f);
        c.Update();
        return c;
    }();
    return camera;
}

// 0 outside, 1 inside, 2 straddling, from all eight corners against all six planes.
int ReferenceCull(const C_Camera& camera, const T_BBox2& box) {
    vector3<float> corners[8];
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks one axis, and a set bit takes the minimum: i = 5 (binary 101) gives
        // min.x, max.y, min.z.
        corners[i] = {(i & 1) ? box.min.x : box.max.x, (i & 2) ? box.min.y : box.max.y,
                      (i & 4) ? box.min.z : box.max.z};
    }
    // Starts as inside and can only drop to straddling. That value is not returned at once,
    // because a later plane may still have the whole box behind it.
    int result = 1;
    for (int p = 0; p < CAMERA_PLANE_COUNT; ++p) {
        int behind = 0;
        for (const vector3<float>& c : corners) {
            // The comparison is strict, so a corner lying exactly on a plane counts as in front of
            // it.
            if (camera.GetPlane(p).Evaluate(c) < 0.0f) ++behind;
        }
        // One plane with all eight corners behind it settles the matter. A box outside the frustum
        // that is not wholly behind any single plane still gets 2.
        if (behind == 8) return 0;
        if (behind > 0) result = 2;
    }
    return result;
}

// Inside and straddling both count as visible. The sum depends on every result, which gives
// DoNotOptimize a value that needs the whole pass.
std::int64_t CullAll(const C_Camera& camera) {
    std::int64_t visible = 0;
    for (const T_BBox2& b : Boxes()) visible += camera.CullBox(b) != 0;
    return visible;
}

// The loop has the same shape as the one in CullAll, so the two times differ by the box test
// itself.
std::int64_t ReferenceAll(const C_Camera& camera) {
    std::int64_t visible = 0;
    for (const T_BBox2& b : Boxes()) visible += ReferenceCull(camera, b) != 0;
    return visible;
}

// Compares only visible against not visible, so a box that one test calls inside and the other
// straddling still agrees. The static keeps the answer for later calls.
bool Agree() {
    static const bool agree = [] {
        for (const T_BBox2& b : Boxes()) {
            if ((Camera().CullBox(b) != 0) != (ReferenceCull(Camera(), b) != 0)) return false;
        }
        return true;
    }();
    return agree;
}

void BM_ReferenceCull(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ReferenceAll(Camera()));
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_ReferenceCull)->Unit(benchmark::kMillisecond);

void BM_CameraCullBox(benchmark::State& state) {
    // No return is needed after SkipWithError: the loop over state then runs no iterations.
    if (!Agree()) state.SkipWithError("camera and reference disagree");
    for (auto _ : state) benchmark::DoNotOptimize(CullAll(Camera()));
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_CameraCullBox)->Unit(benchmark::kMillisecond);

void BM_Interleaved(benchmark::State& state) {
    if (!Agree()) state.SkipWithError("camera and reference disagree");
    double cameraNs = 0.0;
    double referenceNs = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CullAll(Camera()));
        // This instant both ends the camera's pass and starts the reference's, so the two
        // intervals touch without a gap.
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReferenceAll(Camera()));
        auto t2 = std::chrono::steady_clock::now();
        cameraNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        referenceNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Boxes tested divided by seconds: 10 iterations taking 50,000,000 ns in total give 1,000,000
    // boxes in 0.05 s, or 20,000,000 per second. With no time measured the counter is 0 instead of
    // a division by zero.
    state.counters["camera_boxes_per_s"] = cameraNs > 0.0 ? kBoxes * n / (cameraNs * 1e-9) : 0.0;
    state.counters["reference_boxes_per_s"] = referenceNs > 0.0 ? kBoxes * n / (referenceNs * 1e-9) : 0.0;
    // Both totals cover the same iterations, so their ratio needs no count: 80 ms against 20 ms
    // gives 4.
    state.counters["speedup"] = cameraNs > 0.0 ? referenceNs / cameraNs : 0.0;
}
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
