// The AI groups distributor sharing out an army's pool: 40 pending requests of two to four unit
// types each (ground, and a few air and naval) over a pool of 1,000 free units of mixed types, one
// Process per pass, against a plain greedy fill that serves the requests one after the other from
// the same counts (each type first, then any free unit of the request's class). Both give every
// request the same number of units here; the distributor also shares scarce types out in
// proportion and draws its substitutes at random. Each pass counts the pool's free units again,
// as the game's does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Rts/Ai/AIGroups.h"
#include "Rts/Ai/AIResource.h"
#include "Rts/BaseUnit.h"

namespace {

constexpr int kPoolUnits = 1000;
constexpr int kRequests = 40;
constexpr int kResourceClasses[] = {AI::RTS_TERRAIN_UNIT_AI_RESOURCE, AI::RTS_AIR_UNIT_AI_RESOURCE,
                                    AI::RTS_NAVAL_UNIT_AI_RESOURCE};

class PoolUnit : public C_RTSBaseUnit {
public:
    PoolUnit(int id, int type) : C_RTSBaseUnit(UNIT_CLASS_INFANTRY) {
        SetId(id);
        SetUnitType(type);
    }
    const char* GetClassName() const override { return "PoolUnit"; }
    void ControlDead(std::uint32_t) override {}
};

// Types of a class, ascending.
std::vector<int> TypesOfClass(int resourceClass) {
    std::vector<int> types;
    for (int t = 0; t < AI::kAIGroupUnitTypes; ++t)
        if (AI::GetResourceClassOfUnitType(t) == resourceClass) types.push_back(t);
    return types;
}

struct Field {
    std::vector<std::unique_ptr<PoolUnit>> units;
    AI::AIResourceManager pool;
    std::vector<AI::RTSAIGroup> requests;

    Field() {
        // 85 % ground, 10 % air, 5 % naval; the ground types unevenly (the low ones more often).
        std::uint32_t r = 20261217u;
        auto next = [&r] { return r = r * 1664525u + 1013904223u, r >> 8; };
        const std::vector<int> ground = TypesOfClass(1), air = TypesOfClass(2), naval = TypesOfClass(3);
        for (int i = 0; i < kPoolUnits; ++i) {
            const std::uint32_t roll = next() % 100u;
            int type;
            int cls;
            if (roll < 85) {
                const std::size_t a = next() % ground.size(), b = next() % ground.size();
                type = ground[std::min(a, b)];
                cls = 1;
            } else if (roll < 95) {
                type = air[next() % air.size()];
                cls = 2;
            } else {
                type = naval[next() % naval.size()];
                cls = 3;
            }
            units.push_back(std::make_unique<PoolUnit>(i, type));
            pool.AddResource(cls, units.back().get());
        }
        // Requests of 2..4 types, 1..8 units each: 34 ground, 4 air, 2 naval, about 700 units.
        for (int q = 0; q < kRequests; ++q) {
            const int cls = q < 34 ? 1 : (q < 38 ? 2 : 3);
            const std::vector<int>& types = cls == 1 ? ground : (cls == 2 ? air : naval);
            AI::RTSAIGroup group(cls, 0.0f);
            const int n = 2 + static_cast<int>(next() % 3u);
            float size = 0.0f;
            for (int k = 0; k < n; ++k) {
                const float number = static_cast<float>(1 + next() % (cls == 1 ? 8u : 2u));
                const int type = types[next() % types.size()];
                group.SetUnitsOfType(type, group.GetNumUnitsOfType(type) + number);
                size += number;
            }
            group.SetSize(size);
            requests.push_back(group);
        }
    }
};

// Every request served one after the other: its own types first, then any type of its class.
void GreedyFill(const AI::AIResourceManager& pool, std::vector<AI::RTSAIGroup>& groups,
                std::vector<AI::AIResource*>& scratch) {
    float available[AI::kAIGroupUnitTypes] = {};
    for (int cls : kResourceClasses) {
        scratch.clear();
        pool.GetFreeResources(cls, scratch);
        for (AI::AIResource* resource : scratch) {
            const auto* unitResource = static_cast<AI::CRTSUnitAIResource*>(resource);
            if (const C_RTSBaseUnit* unit = unitResource->GetResourceData()) {
                const int type = unit->GetUnitType();
                if (type >= 0 && type < AI::kAIGroupUnitTypes) available[type] += 1.0f;
            }
        }
    }
    for (AI::RTSAIGroup& group : groups) {
        float got = 0.0f;
        AI::RTSAIGroup::UnitTypes granted;
        for (const auto& [type, number] : group.GetUnitTypes()) {
            if (type < 0 || type >= AI::kAIGroupUnitTypes) continue;
            const float take = std::min(std::ceil(number), available[type]);
            available[type] -= take;
            granted[type] += take;
            got += take;
        }
        for (int t = 0; t < AI::kAIGroupUnitTypes && got < group.GetSize(); ++t) {
            if (AI::GetResourceClassOfUnitType(t) != group.GetResourceType()) continue;
            const float take = std::min(group.GetSize() - got, available[t]);
            available[t] -= take;
            granted[t] += take;
            got += take;
        }
        for (const auto& [type, number] : granted) group.SetUnitsOfType(type, number);
    }
}

float Granted(const AI::RTSAIGroup& group) {
    float sum = 0.0f;
    for (const auto& [type, number] : group.GetUnitTypes()) sum += number;
    return sum;
}

double g_greedyNs = 0.0;

void BM_GreedyFill(benchmark::State& state) {
    Field field;
    std::vector<AI::AIResource*> scratch;
    std::vector<AI::RTSAIGroup> groups;
    std::int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        groups = field.requests;
        GreedyFill(field.pool, groups, scratch);
        benchmark::DoNotOptimize(groups.data());
        ++passes;
    }
    g_greedyNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                 static_cast<double>(passes);
    state.counters["ns_per_pass"] = g_greedyNs;
    state.SetItemsProcessed(passes * kRequests);
}
BENCHMARK(BM_GreedyFill)->Unit(benchmark::kMicrosecond);

void BM_DistributorProcess(benchmark::State& state) {
    Field field;
    // Both fills must hand each request the same number of units.
    {
        std::vector<AI::RTSAIGroup> greedy = field.requests, shared = field.requests;
        std::vector<AI::AIResource*> scratch;
        GreedyFill(field.pool, greedy, scratch);
        AI::CRTSAIGroupsDistributor distributor(7u);
        for (const AI::RTSAIGroup& group : shared) distributor.AddResourceRequest(group);
        distributor.Process(&field.pool);
        float total = 0.0f;
        for (int q = 0; q < kRequests; ++q) {
            if (Granted(greedy[q]) != Granted(shared[q]) || Granted(shared[q]) != field.requests[q].GetSize()) {
                state.SkipWithError("the fills hand out different numbers of units");
                return;
            }
            total += Granted(shared[q]);
        }
        state.counters["units_handed_out"] = total;
    }
    AI::CRTSAIGroupsDistributor distributor(7u);
    std::vector<AI::RTSAIGroup> groups;
    std::int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        groups = field.requests;
        for (const AI::RTSAIGroup& group : groups) distributor.AddResourceRequest(group);
        distributor.Process(&field.pool);
        benchmark::DoNotOptimize(groups.data());
        ++passes;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(passes);
    state.counters["ns_per_pass"] = ns;
    if (g_greedyNs > 0.0) state.counters["ratio_to_greedy"] = ns / g_greedyNs;
    state.SetItemsProcessed(passes * kRequests);
}
BENCHMARK(BM_DistributorProcess)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
