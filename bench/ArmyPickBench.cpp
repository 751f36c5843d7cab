// Picking under the cursor with 2,000 armies on a 600-territory world, fog of war on and the
// player allied with three nations, so every army's territory is tested against the visibility
// lists of four factions.
//  - ArmyPick: CMANArmyManager::PickArmyAlongRay, the game's pick with its fog and spy tests.
//  - ArmyPickBitsetReference: the same pick written here over a per-frame bitset of the
//    territories the player sees, built from the same lists.
// Every army stands on the ray, so each one is ray-tested unless the fog hides it. The ratio
// counter of the first is its time over the reference's time measured in the same run.
#include <benchmark/benchmark.h>

#include <bitset>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "CampaignBenchSupport.h"
#include "Config/Config.h"

namespace {

// Builds a world of armies in the game's global managers and times two picks along one ray: the
// manager's own and a reference written here. PickWorld sets up factions, territories and armies,
// then rebuilds the visibility lists that the reference reads, and its destructor undoes the
// global changes. The reference benchmark runs first and leaves its time per pick in a global. The
// second benchmark checks that both picks name the same two armies before it times the manager and
// reports the ratio.
constexpr int kTerritories = 600;
constexpr int kArmyBlocks = 8;  // nations 0..7, 250 ids each
constexpr int kArmiesPerBlock = 250;
// Blocks 0 to 2 belong to the allies and block 3 to the player, so nations 4 to 7 supply the
// armies of those who are neither.
constexpr int kPlayer = 3;
constexpr int kAllies[] = {0, 1, 2};

// Every instance exists and is a small cube; nothing is drawn.
class BenchModelHost : public IMANModelHost {
public:
    // Numbers start at 0 and rise, so each one handed out passes HasInstance.
    int LoadModel(const std::string&, const std::string&, int) override { return m_next++; }
    bool HasInstance(int instance) const override { return instance >= 0; }
    T_BBox8 GetModelWorldBox(int) const override {
        T_BBox8 box;
        // The bits of c choose the signs of x, y and z: corner 5, binary 101, is (0.05, -0.05,
        // 0.05).
        for (int c = 0; c < 8; ++c)
            box.corner[c] = vector3<float>{(c & 1) ? 0.05f : -0.05f, (c & 2) ? 0.05f : -0.05f, (c & 4) ? 0.05f : -0.05f};
        return box;
    }

private:
    int m_next = 0;
};

class PickWorld {
public:
    PickWorld() {
        // Set before the leaders load their models below. The host is a member, so its address
        // stays valid until the destructor clears it.
        SetMANModelHost(&m_host);
        m_fog = C_Config::GetInstancePtr()->FOG_OF_WAR;
        C_Config::GetInstancePtr()->FOG_OF_WAR = true;
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation) factions->CreateFaction(nation);
        factions->SetPlayerFactionIndex(kPlayer);
        // The relation is set in both directions. State 0 is the one PickWithBitset asks for when
        // it collects the allies' lists.
        for (int ally : kAllies) {
            factions->SetRelationState(kPlayer, ally, 0);
            factions->SetRelationState(ally, kPlayer, 0);
        }
        C_MANTerritory** slots = CMANGlobeTerritories::GetInstancePtr()->GetTerritorySlots();
        for (int id = 1; id <= kTerritories; ++id) {
            auto data = std::make_unique<TF_MANTerritory>();
            data->id = id;
            // Twelve nations take turns, 50 territories each: id 1 goes to nation 0, id 12 to
            // nation 11 and id 13 to nation 0 again.
            data->idNation = (id - 1) % 12;
            m_ring.Add(std::move(data));
        }
        TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->CreateUnitData(0);
        record->idclase = 0;
        record->idtipo = 0;
        const int model = 0;
        for (int block = 0; block < kArmyBlocks; ++block) {
            for (int i = 0; i < kArmiesPerBlock; ++i) {
                // Block 2 with i = 5 gives 1 + (194 + 65) % 600 = 260. As 13 and 600 share no
                // factor, the 250 armies of a block stand on 250 different territories.
                const int territory = 1 + (block * 97 + i * 13) % kTerritories;
                auto army = CMANArmyManager::GetInstancePtr()->CreateArmy(block, territory, 1, &model, nullptr,
                                                                         EMANArmyKind::Land);
                // An army that could not be created is left out, so the "armies" counter reports
                // the number really placed.
                if (!army) continue;
                // The army's own territory, the territory's unit list and the faction's army list
                // must agree, and all three are set before the visibility lists are rebuilt.
                army->SetTerritId(territory);
                slots[territory]->GetUnits().push_back(army);
                factions->GetFaction(block)->AddArmy(army);
                CMANBaseUnit* leader = army->RefreshLeaderUnit(false);
                if (leader && !leader->HasModel()) leader->LoadModel();
                const float k = static_cast<float>(block * kArmiesPerBlock + i);
                // Each army gets its own depth, so the two nearest are not decided by a tie. The
                // ray starts at z = 40 and goes down: k = 0 stands at 12.7 and k = 1999 at
                // 12.8999, nearer to the origin.
                army->SetModelPosition(vector3<float>{0.0f, 0.0f, 12.7f + 0.0001f * k}, true);
                m_armies.push_back(army);
            }
        }
        factions->RebuildVisibleTerritories();
        m_ray.origin = vector3<float>{0.0f, 0.0f, 40.0f};
        m_ray.direction = vector3<float>{0.0f, 0.0f, -1.0f};
    }
    // A copy would release the territories and reset the global settings a second time.
    PickWorld(const PickWorld&) = delete;
    PickWorld& operator=(const PickWorld&) = delete;
    ~PickWorld() {
        m_ring.Release(m_armies);
        C_Config::GetInstancePtr()->FOG_OF_WAR = m_fog;
        // Comes after the armies' release and before m_host is destroyed with the other members,
        // so the global pointer never outlives the host.
        SetMANModelHost(nullptr);
    }

    const T_Ray& Ray() const { return m_ray; }
    const std::vector<std::shared_ptr<CMANArmy>>& Armies() const { return m_armies; }

private:
    BenchModelHost m_host;
    bool m_fog = false;
    T_Ray m_ray{};
    campaignbench::TerritoryRing m_ring{kTerritories};
    std::vector<std::shared_ptr<CMANArmy>> m_armies;
};

// The reference: the territories the player sees as one bitset per frame, then one pass.
struct ReferencePick {
    // Borrowed from the world's army list, so a pick must not outlive its PickWorld. Either
    // pointer is null when too few armies were hit.
    const CMANArmy* first = nullptr;
    const CMANArmy* second = nullptr;
};

ReferencePick PickWithBitset(const PickWorld& world) {
    const CMANFactionManager& factions = *CMANFactionManager::GetInstancePtr();
    const CMANFaction* player = factions.GetPlayerFaction();
    // One bit more than there are territories, because ids run from 1 to 600 and index the set
    // directly; bit 0 stays unused.
    std::bitset<kTerritories + 1> seen;
    const auto mark = [&seen](const std::vector<C_MANTerritory*>& list) {
        for (const C_MANTerritory* t : list) seen.set(static_cast<std::size_t>(t->GetId()));
    };
    mark(player->GetVisibleTerritoriesB());
    mark(player->GetVisibleTerritoriesA());
    // Allies add only their B list, while the player adds both.
    for (int nation : player->GetNationsInStatus(0))
        if (const CMANFaction* f = factions.GetFaction(nation)) mark(f->GetVisibleTerritoriesB());
    // The player's armies also uncover the territories they stand on; a handle whose army is gone
    // is passed over.
    for (const auto& handle : player->GetArmies())
        if (const auto army = handle.lock()) seen.set(static_cast<std::size_t>(army->GetTerritId()));

    const T_Ray& ray = world.Ray();
    ReferencePick pick;
    // These are squared distances, so a hit further than about 316 units from the origin is not
    // picked.
    float best = 100000.0f, secondBest = 100000.0f;
    for (const auto& army : world.Armies()) {
        if (army->IsTransported()) continue;
        const int territ = army->GetTerritId();
        // The range test must come first, as bitset::test throws on an index beyond its size. The
        // player's own armies and those with an id outside 1 to 600 are not hidden. Being decided
        // before the ray test, a hidden army costs no intersection.
        if (territ >= 1 && territ <= kTerritories && !seen.test(static_cast<std::size_t>(territ)) &&
            army->GetNation() != kPlayer)
            continue;
        vector3<float> hit;
        if (!army->LeaderRayTest(ray, &hit)) continue;
        const float d = (hit - ray.origin).LengthSq();
        // A new nearest army pushes the old one to second place. Squared distances 9, 4 and 6 in
        // that order end with 4 first and 6 second; on a tie the earlier army keeps its place.
        if (d < best) {
            pick.second = pick.first;
            secondBest = best;
            pick.first = army.get();
            best = d;
        } else if (d < secondBest) {
            pick.second = army.get();
            secondBest = d;
        }
    }
    return pick;
}

// Stays 0 when the reference benchmark has not run, for example when it is filtered out, and the
// ratio is then not reported. Repeated calls overwrite it, so the last one counts.
double g_referenceNs = 0.0;

void BM_ArmyPickBitsetReference(benchmark::State& state) {
    PickWorld world;
    // Started after the world is built, so the set-up is not part of the time per pick.
    const auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        ReferencePick pick = PickWithBitset(world);
        benchmark::DoNotOptimize(pick.first);
        ++frames;
    }
    g_referenceNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(frames);
    state.counters["armies"] = static_cast<double>(world.Armies().size());
}
// Registered before BM_ArmyPick, which needs its result: benchmarks run in the order of
// registration.
BENCHMARK(BM_ArmyPickBitsetReference)->Unit(benchmark::kMicrosecond);

void BM_ArmyPick(benchmark::State& state) {
    PickWorld world;
    const CMANArmyManager& manager = *CMANArmyManager::GetInstancePtr();
    std::shared_ptr<CMANArmy> first, second;
    manager.PickArmyAlongRay(world.Ray(), world.Ray().origin, first, second, false);
    const ReferencePick expected = PickWithBitset(world);
    // Army addresses are compared, so both picks must run on the same world. Two empty results
    // also count as agreement.
    if (first.get() != expected.first || second.get() != expected.second) {
        state.SkipWithError("the pick and the reference disagree");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        manager.PickArmyAlongRay(world.Ray(), world.Ray().origin, first, second, false);
        benchmark::DoNotOptimize(first);
        ++frames;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(frames);
    state.counters["armies"] = static_cast<double>(world.Armies().size());
    // For example, 30,000 ns against a reference of 20,000 ns gives 1.5; below 1 the manager's
    // pick is the faster one.
    if (g_referenceNs > 0.0) state.counters["ratio_to_reference"] = ns / g_referenceNs;
}
BENCHMARK(BM_ArmyPick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
