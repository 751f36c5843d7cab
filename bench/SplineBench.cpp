// The point at a distance along an aircraft route, asked every frame for every aircraft: the
// arc-length table look-up and the curve evaluation, against the curve evaluated at a known
// parameter (no look-up) in the same run. The counter ratio_to_parameter_form is the look-up's cost
// in units of a bare evaluation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "Comun/Spline.h"

namespace {

// A 40-node route wandering over about 60 km at flying heights, tensions a third of each chord.
const ArcLengthSpline<3>& SplineBenchRoute() {
    static const ArcLengthSpline<3> route = [] {
        ArcLengthSpline<3> made;
        std::mt19937 random(1944);
        std::uniform_real_distribution<float> turn(-0.6f, 0.6f);
        std::uniform_real_distribution<float> leg(800.0f, 2200.0f);
        std::uniform_real_distribution<float> height(300.0f, 900.0f);
        vector3<float> at{0.0f, 500.0f, 0.0f};
        float heading = 0.0f;
        std::vector<vector3<float>> points;
        for (int i = 0; i < 40; ++i) {
            points.push_back(at);
            heading += turn(random);
            const float length = leg(random);
            at = {at.x + std::sin(heading) * length, height(random), at.z + std::cos(heading) * length};
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            const vector3<float> next = points[std::min(i + 1, points.size() - 1)];
            const vector3<float> previous = points[i == 0 ? 0 : i - 1];
            const float third = (next - previous).Length() / 6.0f;
            made.m_nodes.emplace_back(points[i], next - previous, third, third);
        }
        made.RecalculateMapping();
        return made;
    }();
    return route;
}

std::vector<float> SplineBenchSamples(float range) {
    std::vector<float> out(1 << 16);
    std::mt19937 random(1945);
    std::uniform_real_distribution<float> unit(0.0f, range);
    for (float& s : out) s = unit(random);
    return out;
}

void BM_SplinePointAtDistance(benchmark::State& state) {
    const ArcLengthSpline<3>& route = SplineBenchRoute();
    const std::vector<float> distances = SplineBenchSamples(route.GetMaxParameter());
    const std::vector<float> parameters = SplineBenchSamples(static_cast<float>(route.m_nodes.size() - 1));

    // The reference: the same number of bare evaluations, timed here.
    const auto begin = std::chrono::steady_clock::now();
    vector3<float> sum{};
    for (int pass = 0; pass < 16; ++pass)
        for (float t : parameters) sum += route.Spline<3>::GetPoint(t);
    benchmark::DoNotOptimize(sum);
    const double referenceEach =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / (16.0 * parameters.size());

    std::size_t i = 0;
    const auto timed = std::chrono::steady_clock::now();
    for (auto _ : state) {
        sum += route.GetPointAtDistance(distances[i++ & (distances.size() - 1)]);
    }
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - timed).count() /
                        static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
    state.counters["table_entries"] = static_cast<double>(route.GetMapping().size());
    state.counters["ratio_to_parameter_form"] = referenceEach > 0.0 ? each / referenceEach : 0.0;
}

void BM_SplinePointAtParameter(benchmark::State& state) {
    const ArcLengthSpline<3>& route = SplineBenchRoute();
    const std::vector<float> parameters = SplineBenchSamples(static_cast<float>(route.m_nodes.size() - 1));
    std::size_t i = 0;
    vector3<float> sum{};
    for (auto _ : state) sum += route.Spline<3>::GetPoint(parameters[i++ & (parameters.size() - 1)]);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

void BM_SplineRecalculateMapping(benchmark::State& state) {
    ArcLengthSpline<3> route = SplineBenchRoute();
    for (auto _ : state) {
        route.RecalculateMapping();
        benchmark::DoNotOptimize(route.GetMapping().data());
    }
}

}  // namespace

BENCHMARK(BM_SplinePointAtDistance);
BENCHMARK(BM_SplinePointAtParameter);
BENCHMARK(BM_SplineRecalculateMapping);
BENCHMARK_MAIN();
