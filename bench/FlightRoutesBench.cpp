// Routes laid per second: an aircraft's turn-straight-turn route with its height profile between
// random poses, for a fighter (coarse arcs) and a bomber (fine arcs), against the closed-form
// shortest turning path on the plane (lengths only).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/Geometry.h"
#include "Rts/AirUnit.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "bench/FlightDubins.h"

namespace {

// The unit type is added to this number, so the fighter and the bomber each get a fixed-data
// record of their own.
constexpr int kBenchAircraftModel = 940;
// One radius serves the aircraft record, both radius arguments of PuntosRutaAvion and
// DubinsLength, so the two benchmarks work under the same turning limit.
constexpr float kBenchRadius = 300.0f;

struct FlightBenchPose {
    SplineNode<3> node;
    float heading = 0.0f;
};

// The generator has a fixed seed, so every call with the same count returns the same poses and
// both benchmarks join the same pairs.
std::vector<FlightBenchPose> FlightBenchPoses(int count) {
    std::mt19937 random(44105);
    std::uniform_real_distribution<float> place(-5000.0f, 5000.0f), height(200.0f, 900.0f), turn(0.0f, 6.2831853f);
    std::vector<FlightBenchPose> poses;
    for (int i = 0; i < count; ++i) {
        // The angle is drawn once and kept in two forms: as the node's level direction vector and
        // as the plain heading for DubinsLength. Heading 0 points along +z and a quarter turn
        // along +x.
        const float h = turn(random);
        poses.push_back({SplineNode<3>({place(random), height(random), place(random)}, {std::sin(h), 0, std::cos(h)},
                                       0.0f, 0.0f),
                         h});
    }
    return poses;
}

// An aircraft set up as the battle does, off any map.
C_RTSAirUnit* FlightBenchAircraft(int type) {
    // The units are static because the library may call a benchmark function several times while
    // it settles the iteration count.
    static C_RTSAirUnit fighter, bomber;
    C_RTSAirUnit& plane = type == UNIT_TYPE_FIGHTER ? fighter : bomber;
    // A plane that already has its record is returned as it is, so the record is created and Init
    // run just once for each plane.
    if (plane.GetRecord()) return &plane;
    TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->CreateUnitData(kBenchAircraftModel + type);
    record->idclase = UNIT_CLASS_AIR;
    record->idtipo = type;
    record->radiorot = kBenchRadius;
    record->velmax = 360.0f;
    RTSObjectManager::GetInstancePtr()->SetBattle(true);
    plane.Init(1, kBenchAircraftModel + type, record, {}, T_UnitInitValues{}, nullptr);
    return &plane;
}

void BM_FlightRoute(benchmark::State& state) {
    C_RTSAirUnit* plane = FlightBenchAircraft(static_cast<int>(state.range(0)));
    const std::vector<FlightBenchPose> poses = FlightBenchPoses(512);
    Spline<3> route;
    std::size_t i = 0;
    for (auto _ : state) {
        const FlightBenchPose& a = poses[i % poses.size()];
        const FlightBenchPose& b = poses[(i + 1) % poses.size()];
        // Consecutive poses form the ends of a route, with pose 511 joined back to pose 0. The
        // poses and the route object are made before the loop, which keeps their construction out
        // of the timing.
        benchmark::DoNotOptimize(plane->PuntosRutaAvion(a.node, b.node, kBenchRadius, kBenchRadius, route, -1));
        ++i;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetLabel(state.range(0) == UNIT_TYPE_FIGHTER ? "fighter" : "bomber");
}
BENCHMARK(BM_FlightRoute)->Arg(UNIT_TYPE_FIGHTER)->Arg(UNIT_TYPE_BOMBER_LEVEL);

void BM_DubinsLength(benchmark::State& state) {
    const std::vector<FlightBenchPose> poses = FlightBenchPoses(512);
    std::size_t i = 0;
    for (auto _ : state) {
        const FlightBenchPose& a = poses[i % poses.size()];
        const FlightBenchPose& b = poses[(i + 1) % poses.size()];
        // Only x and z are passed, so the heights of the poses play no part here.
        benchmark::DoNotOptimize(flightdubins::DubinsLength(a.node.position.x, a.node.position.z, a.heading,
                                                            b.node.position.x, b.node.position.z, b.heading, kBenchRadius));
        ++i;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_DubinsLength);

}  // namespace

BENCHMARK_MAIN();
