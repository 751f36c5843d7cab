// Ray tests of 100,000 random rays against a 10,000-triangle collision mesh, against the plain loop
// written here that tests every polygon step by step. The plain loop takes every 20th ray (a full
// pass would take seconds); both are reported in rays per second, and "speedup" is the ratio, from
// the interleaved row that runs both in every iteration so that load from other processes hits
// both alike. The two must agree on every ray of the plain loop's share (checked once first).
// BM_Load is the cost of reading the mesh, tree included.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Engine/Render/CollisionMesh.h"
#include "tests/EngineRender/CollisionRayReference.h"

namespace {

using V3 = vector3<float>;

// Generates a closed triangle mesh in the collision file format and a set of random rays, then
// times the mesh's ray test against a simple reference. MeshBytes, Mesh and Rays each build their
// data once and return the same object afterwards, so every benchmark works on identical input.
// TestAll shoots all rays and ReferenceAll a regular sample of them; both return the number of
// hits, which gives the compiler a result to keep. Agree compares the two methods ray by ray, and
// a difference skips the run. Fixed seeds make runs repeatable.
constexpr int kRays = 100000;
constexpr int kReferenceStride = 20;
constexpr std::uint32_t kFlags = 0xFF;

void Put8(std::string& out, std::uint8_t v) { out.push_back(static_cast<char>(v)); }
// Appends the value as it lies in memory, in the byte order of the machine.
void Put16(std::string& out, std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); }
void PutV(std::string& out, const V3& v) {
    const float f[3] = {v.x, v.y, v.z};
    out.append(reinterpret_cast<const char*>(f), 12);
}

// A bumpy sphere of 51 rings and 100 segments: 10,000 triangles, each with its face normal, the
// northern half in group attribute 1 and the southern in attribute 2.
const std::string& MeshBytes() {
    static const std::string bytes = [] {
        constexpr int rings = 51, segments = 100;
        std::mt19937 rng(9144);
        std::uniform_real_distribution<float> wobble(0.95f, 1.05f);
        const float pi = 3.14159265f;
        std::vector<V3> points{{0, 0, 1}};
        // The poles are single points, so the loop makes only the 50 rings between them: 1 + 50 *
        // 100 + 1 = 5,002 points, well within 16-bit indices.
        for (int r = 1; r < rings; ++r) {
            const float theta = pi * float(r) / float(rings);
            for (int s = 0; s < segments; ++s) {
                const float phi = 2 * pi * float(s) / float(segments);
                // One factor scales all three coordinates, so a point moves along its own radius,
                // by at most 5 percent.
                const float k = wobble(rng);
                points.push_back({k * std::sin(theta) * std::cos(phi), k * std::sin(theta) * std::sin(phi), k * std::cos(theta)});
            }
        }
        points.push_back({0, 0, -1});
        const auto south = static_cast<std::uint16_t>(points.size() - 1);
        // Ring r counts from 1 because index 0 is the north pole: at(2, 3) is 1 + 100 + 3 = 104.
        // The remainder closes the ring, so at(1, 100) is at(1, 0) again.
        auto at = [&](int r, int s) { return static_cast<std::uint16_t>(1 + (r - 1) * segments + (s % segments)); };
        std::vector<V3> normals;
        std::vector<std::vector<std::uint16_t>> groups[2];
        // Each triangle gets its own normal, and the polygon stores that normal's index ahead of
        // its three corners. The normal has to be pushed first, since its index is read from the
        // new size. The corner order decides which way it points.
        auto add = [&](std::uint16_t a, std::uint16_t b, std::uint16_t c, int group) {
            V3 n = Cross(points[b] - points[a], points[c] - points[a]);
            n.Normalize();
            normals.push_back(n);
            groups[group].push_back({static_cast<std::uint16_t>(normals.size() - 1), a, b, c});
        };
        for (int s = 0; s < segments; ++s) {
            add(0, at(1, s), at(1, s + 1), 0);
            // The ring corners are swapped compared with the north cap, so that these normals
            // point outwards too.
            add(south, at(rings - 1, s + 1), at(rings - 1, s), 1);
        }
        // 49 bands of 100 quads give 9,800 triangles, and the two caps add 200. Bands 1 to 24 go
        // to the first group, which holds 4,900 triangles with its cap; the second holds 5,100.
        for (int r = 1; r < rings - 1; ++r) {
            for (int s = 0; s < segments; ++s) {
                add(at(r, s), at(r + 1, s), at(r + 1, s + 1), r < rings / 2 ? 0 : 1);
                add(at(r, s), at(r + 1, s + 1), at(r, s + 1), r < rings / 2 ? 0 : 1);
            }
        }
        std::string out;
        // From here on the order and width of the fields must match what C_CollisionMesh::Load
        // reads. The counts come first, then points, normals and groups.
        Put8(out, 0x03);
        Put16(out, static_cast<std::uint16_t>(points.size()));
        Put16(out, static_cast<std::uint16_t>(normals.size()));
        Put16(out, 2);
        Put16(out, 0);
        for (const V3& p : points) PutV(out, p);
        for (const V3& n : normals) PutV(out, n);
        for (int g = 0; g < 2; ++g) {
            Put8(out, static_cast<std::uint8_t>(g + 1));
            Put16(out, static_cast<std::uint16_t>(groups[g].size()));
            for (const auto& polygon : groups[g]) {
                // A polygon takes 9 bytes: the corner count, the normal index and three point
                // indices. The whole mesh comes to 270,039 bytes.
                Put8(out, 3);
                Put16(out, polygon[0]);
                for (int k = 1; k <= 3; ++k) Put16(out, polygon[size_t(k)]);
            }
        }
        return out;
    }();
    return bytes;
}

const C_CollisionMesh& Mesh() {
    static TRefPtr<C_CollisionMesh> mesh = [] {
        CMemoryReader reader(MeshBytes().data(), MeshBytes().size());
        return C_CollisionMesh::Load(reader);
    }();
    return *mesh;
}

// From a shell of radius 3 towards points within 1.3 of the centre: about half of them hit.
const std::vector<T_Ray>& Rays() {
    static const std::vector<T_Ray> rays = [] {
        std::mt19937 rng(5144);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        // Draws from the cube until the point falls inside the unit ball, which gives an even
        // spread without favouring the corners. Points very close to the centre are rejected as
        // well, because normalizing them would be unreliable.
        auto inBall = [&] {
            V3 v;
            do v = {unit(rng), unit(rng), unit(rng)};
            while (v.LengthSq() > 1.0f || v.LengthSq() < 1e-6f);
            return v;
        };
        std::vector<T_Ray> out(kRays);
        for (T_Ray& ray : out) {
            ray.origin = inBall();
            ray.origin.Normalize();
            ray.origin *= 3.0f;
            // The target ball of radius 1.3 is larger than the mesh, whose points lie between 0.95
            // and 1.05 from the centre, so some rays pass beside it.
            ray.direction = inBall() * 1.3f - ray.origin;
            ray.direction.Normalize();
        }
        return out;
    }();
    return rays;
}


// Every ray overwrites the same outputs; only the hit count is kept.
std::int64_t TestAll() {
    std::int64_t hits = 0;
    V3 point, normal;
    std::uint16_t attribute;
    for (const T_Ray& ray : Rays()) hits += Mesh().RayTest(ray, &point, &normal, &attribute, kFlags);
    return hits;
}

std::int64_t ReferenceAll() {
    std::int64_t hits = 0;
    V3 point, normal;
    std::uint16_t attribute;
    // Takes rays 0, 20, 40 and so on up to 99,980, which is 5,000 of them.
    for (size_t i = 0; i < Rays().size(); i += kReferenceStride) {
        hits += collisionref::StepByStep(Mesh(), Rays()[i], &point, &normal, &attribute, kFlags);
    }
    return hits;
}

bool Agree() {
    static const bool agree = [] {
        for (size_t i = 0; i < Rays().size(); i += kReferenceStride) {
            V3 a, an, b, bn;
            std::uint16_t aa = 0, ba = 0;
            const bool hit = Mesh().RayTest(Rays()[i], &a, &an, &aa, kFlags);
            if (hit != collisionref::StepByStep(Mesh(), Rays()[i], &b, &bn, &ba, kFlags)) return false;
            // Points may differ by rounding, up to 1e-5, while the attribute must be equal. On a
            // miss there is nothing more to compare.
            if (hit && ((a - b).Length() > 1e-5f || aa != ba)) return false;
        }
        return true;
    }();
    return agree;
}

// Rounded up, because a stride that does not divide evenly still visits ray 0 of the last, partial
// step: a stride of 30 would give 3,334. With 20 it is 5,000.
constexpr std::int64_t kReferenceRays = (kRays + kReferenceStride - 1) / kReferenceStride;

void BM_Load(benchmark::State& state) {
    for (auto _ : state) {
        // A new reader for each iteration, so that every load starts at the first byte.
        CMemoryReader reader(MeshBytes().data(), MeshBytes().size());
        benchmark::DoNotOptimize(C_CollisionMesh::Load(reader));
    }
    // A literal that has to follow the rings and segments in MeshBytes.
    state.counters["triangles"] = 10000;
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_Reference(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ReferenceAll());
    state.SetItemsProcessed(state.iterations() * kReferenceRays);
}
BENCHMARK(BM_Reference)->Unit(benchmark::kMillisecond);

void BM_RayTest(benchmark::State& state) {
    if (!Agree()) state.SkipWithError("ray test and reference disagree");
    for (auto _ : state) benchmark::DoNotOptimize(TestAll());
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_RayTest)->Unit(benchmark::kMillisecond);

void BM_Interleaved(benchmark::State& state) {
    if (!Agree()) state.SkipWithError("ray test and reference disagree");
    double meshNs = 0.0;
    double referenceNs = 0.0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        hits = TestAll();
        benchmark::DoNotOptimize(hits);
        // Ends the first measurement and starts the second, so no time falls between the two.
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReferenceAll());
        auto t2 = std::chrono::steady_clock::now();
        meshNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        referenceNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // The sums cover all iterations, hence the factor n. One pass in 50 ms gives 100,000 / 0.05 =
    // 2,000,000 rays per second.
    const double meshRate = meshNs > 0.0 ? double(kRays) * n / (meshNs * 1e-9) : 0.0;
    const double referenceRate = referenceNs > 0.0 ? double(kReferenceRays) * n / (referenceNs * 1e-9) : 0.0;
    state.counters["mesh_rays_per_s"] = meshRate;
    state.counters["reference_rays_per_s"] = referenceRate;
    // A ratio of rates and not of times, because the two sides shoot different numbers of rays. If
    // the 5,000 reference rays take 0.5 s, that is 10,000 per second, and 2,000,000 against it
    // gives 200.
    state.counters["speedup"] = referenceRate > 0.0 ? meshRate / referenceRate : 0.0;
    // The count of the last iteration is enough, as each one shoots the same rays.
    state.counters["hit_share"] = double(hits) / kRays;
}
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
