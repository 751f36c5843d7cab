// The node availability of the diplomacy window's two trees late in a campaign: the generated world
// (seed 7) after 60 computer turns, the player's faction facing its neighbour with the most
// treaties in force.
//  - TreeEnablesDirect: CMANTreatyOffers::UpdateTreeEnables as every status update runs it, each
//    kind asked of the factions again.
//  - TreeEnablesCached: the same node visibility from an availability set per side kept here and
//    recomputed only when the relation version moves (every 100th update in the loop stands for a
//    relation change); the items already offered are still checked every time.
// "vs_cached" is the direct time over the cached time.
#include <benchmark/benchmark.h>

#include <bitset>
#include <chrono>
#include <memory>
#include <vector>

#include "GeneratedCampaignSupport.h"
#include "InterfaceBenchSupport.h"
#include "Interface3D/Tree.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/TradingLists.h"
#include "Manager/Interface/TreatyOffers.h"
#include "Manager/MANTerritory.h"
#include "Manager/Negotiation.h"

namespace {

using campaignbench::GeneratedCampaign;
using uInterface::Tree;

constexpr int kTurns = 60;
constexpr int kRelationChangeEvery = 100;

struct Setup {
    Setup() {
        if (!campaign.Ready()) return;
        for (int turn = 0; turn < kTurns; ++turn) campaign.WholeTurn();
        interfacebench::PushInterfaceScene(true);
        window = std::make_unique<uInterface::Window3D>(nullptr, "diplomacia", 36, 24, vector2<float>{-3.0f, 2.0f},
                                                        uInterface::WINDOW_TYPE_TILED, -1, "WBackgroundTxt.dds");
        for (const bool counterpart : {false, true}) {
            auto* tree = new Tree(window.get(), counterpart ? CMANTreatyOffers::kCounterpartTree : CMANTreatyOffers::kPlayerTree, -1);
            for (int k = 0; k < kTradingActionCount; ++k)
                tree->AddNode(new Tree(tree, counterpart ? CMANTreatyOffers::CounterpartNodeName(k) : CMANTreatyOffers::PlayerNodeName(k), -1));
        }
        new uInterface::CTradingList(window.get(), CMANTreatyOffers::kPlayerList, {1.0f, 9.0f}, 0);
        new uInterface::CTradingList(window.get(), CMANTreatyOffers::kCounterpartList, {9.0f, 9.0f}, 0);
        // The playable nation with the most treaties in force towards another.
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        std::size_t most = 0;
        for (int a = 0; a < 7; ++a)
            for (int b = 0; b < CMANFactionManager::kNationCount; ++b) {
                CMANFaction* fa = factions->GetFaction(a);
                CMANFaction* fb = factions->GetFaction(b);
                if (!fa || !fb || a == b) continue;
                const std::size_t count = fa->GetClausesInForce(b).size();
                if (!side0 || count > most) {
                    side0 = fa;
                    side1 = fb;
                    most = count;
                }
            }
        treaties = static_cast<int>(most);
        if (!side0) return;
        side0->SetLocalPlayer(true);
        factions->SetPlayerFactionIndex(side0->GetNation());
        CMANTreatyNegotiation::GetInstance().SetFactions(side0, side1, 0);
        ready = true;
    }
    ~Setup() {
        CMANTreatyNegotiation::GetInstance().Reset();
        window.reset();
        interfacebench::PopInterfaceScene(true);
    }

    GeneratedCampaign campaign;
    std::unique_ptr<uInterface::Window3D> window;
    CMANFaction* side0 = nullptr;
    CMANFaction* side1 = nullptr;
    int treaties = 0;
    bool ready = false;
};

Setup& Bench() {
    static Setup setup;
    return setup;
}

bool Ready(benchmark::State& state) {
    if (Bench().ready) return true;
    state.SkipWithError("the world generator did not make the world");
    return false;
}

double g_directNs = 0.0;

void TreeEnablesDirect(benchmark::State& state) {
    if (!Ready(state)) return;
    uInterface::Window3D* window = Bench().window.get();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        CMANTreatyOffers::UpdateTreeEnables(window);
        benchmark::ClobberMemory();
    }
    g_directNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                 static_cast<double>(state.iterations());
    state.counters["us"] = g_directNs / 1e3;
    state.counters["treaties"] = Bench().treaties;
}
BENCHMARK(TreeEnablesDirect)->Unit(benchmark::kMicrosecond);

// What a side may give, kept until the relation version moves; the indexed kinds keep their
// candidate items so that the offered ones can be taken out at each update.
struct CachedSide {
    std::bitset<kTradingActionCount> plain;
    std::vector<int> items[kTradingActionCount];

    void Compute(int giver, int receiver) {
        const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        plain.reset();
        for (auto& list : items) list.clear();
        for (int k = 0; k < kTradingActionCount; ++k) {
            if (k == RAW_MATERIAL || k == TECHNOLOGY || k == GRANT_TERRITORY) continue;
            plain[static_cast<std::size_t>(k)] = CMANTreatyOffers::IsClauseAvailable(giver, receiver, k, {});
        }
        for (int r = 0; r < CMANFaction::kRawMaterialCount; ++r)
            if (factions->CheckTreatyClause(giver, receiver, RAW_MATERIAL, static_cast<float>(r))) items[RAW_MATERIAL].push_back(r);
        for (int t = 0; t < CMANFaction::kTechnologyCount; ++t)
            if (factions->CheckTreatyClause(giver, receiver, TECHNOLOGY, static_cast<float>(t))) items[TECHNOLOGY].push_back(t);
        if (const CMANFaction* faction = factions->GetFaction(giver))
            for (const C_MANTerritory* territory : faction->GetTerritories())
                if (territory && factions->CheckTreatyClause(giver, receiver, GRANT_TERRITORY, static_cast<float>(territory->GetId())))
                    items[GRANT_TERRITORY].push_back(territory->GetId());
    }
    bool Available(int kind, const std::vector<TreatyClause>& offered) const {
        if (kind != RAW_MATERIAL && kind != TECHNOLOGY && kind != GRANT_TERRITORY) return plain[static_cast<std::size_t>(kind)];
        for (const int id : items[kind])
            if (!CMANTreatyOffers::OfferContains(offered, kind, id)) return true;
        return false;
    }
};

void TreeEnablesCached(benchmark::State& state) {
    if (!Ready(state)) return;
    uInterface::Window3D* window = Bench().window.get();
    const int nation0 = Bench().side0->GetNation();
    const int nation1 = Bench().side1->GetNation();
    CachedSide cached[2];
    int relationVersion = 0;
    int cachedVersion = -1;
    int updates = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (++updates % kRelationChangeEvery == 0) ++relationVersion;
        if (cachedVersion != relationVersion) {
            cached[0].Compute(nation0, nation1);
            cached[1].Compute(nation1, nation0);
            cachedVersion = relationVersion;
        }
        Tree* trees[2] = {CMANTreatyOffers::TreeOfSide(window, 0), CMANTreatyOffers::TreeOfSide(window, 1)};
        for (int side = 0; side < 2; ++side) {
            const auto* list = CMANTreatyOffers::ListOfSide(window, side);
            trees[side]->SetVisible(true);
            for (int k = 0; k < kTradingActionCount; ++k)
                CMANTreatyOffers::SetSide0NodeByKind(k, trees[side], cached[side].Available(k, list->GetClauses()));
        }
        for (Tree* tree : trees) {
            tree->SetExpandedAll(true);
            tree->Relayout();
        }
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    state.counters["us"] = ns / 1e3;
    if (ns > 0.0 && g_directNs > 0.0) state.counters["vs_cached"] = g_directNs / ns;
}
BENCHMARK(TreeEnablesCached)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
