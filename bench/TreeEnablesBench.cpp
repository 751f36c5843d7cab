// The status update of the diplomacy window late in a campaign: the generated world (seed 7) after
// 60 computer turns in which the playable factions conclude treaties among themselves each turn
// through the negotiation's executors (sales of raw materials and technologies, credits, rights of
// passage, non-aggression, mutual and alliance pacts), the player's faction facing the nation it has
// the most clauses in force with. Each side's list holds one clause already offered.
//  - StatusUpdateDirect: CMANTreatyNegotiation::UpdateStatus as every change of the offers runs it
//    (treaty rows, node availability with each kind asked of the factions again, the trees laid
//    out, status line, buttons, resource texts, clause rules).
//  - StatusUpdateCached: the same update with the node availability read from a set per side kept
//    here and recomputed only when the relation version moves (every 100th update in the loop
//    stands for a relation change); the items already offered are still checked every time.
//  - AvailabilityDirect / AvailabilityCached: the availability decisions alone, without the trees.
// "vs_cached" is the direct time over the cached time.
#include <benchmark/benchmark.h>

#include <bitset>
#include <chrono>
#include <memory>
#include <vector>

#include "GeneratedCampaignSupport.h"
#include "InterfaceBenchSupport.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/Tree.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/DiplomacyWindow.h"
#include "Manager/Interface/TradingLists.h"
#include "Manager/Interface/TreatyOffers.h"
#include "Manager/MANTerritory.h"
#include "Manager/Negotiation.h"

namespace {

using campaignbench::GeneratedCampaign;
using uInterface::Tree;
using Clause = AI::TreatyClause;

constexpr int kTurns = 60;
constexpr int kPlayable = 7;
constexpr int kRelationChangeEvery = 100;

// One treaty between p and r, its shape chosen by the turn; false when the clause checks refuse it
// (a credit already running, nothing left to sell).
bool Conclude(int turn, CMANFaction& p, CMANFaction& r) {
    CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
    const Clause money{TreatyKind::kMoney, -1, 100.0f, 0.0f, -1};
    auto agreed = [&](const std::vector<Clause>& pGives, const std::vector<Clause>& rGives) {
        return negotiation.ExecuteAgreedTreaty(&p, &r, pGives, rGives, true);
    };
    // The pacts bind both sides: they stand in both offers and the side-1 copy acts.
    auto pact = [&](int kind) {
        const Clause c{kind, -1, -1.0f, 0.0f, -1};
        return agreed({c}, {c});
    };
    switch ((turn + p.GetNation() + 2 * r.GetNation()) % 7) {
        case 0:
            for (int m = 0; m < CMANFaction::kRawMaterialCount; ++m)
                if (m != CMANFaction::kRawMaterialPetroleum && p.GetRawMaterialAmount(m) >= 1)
                    return agreed({{TreatyKind::kRawMaterial, m, -1.0f, 0.0f, -1}}, {money});
            return false;
        case 1:
            for (int t = 0; t < CMANFaction::kTechnologyCount; ++t)
                if (p.HasTechnology(t) && !r.HasTechnology(t))
                    return agreed({{TreatyKind::kTechnology, t, -1.0f, 0.0f, -1}}, {money});
            return false;
        case 2: return agreed({{TreatyKind::kCredit, -1, 200.0f, 5.0f, -1}}, {});
        case 3: return agreed({{TreatyKind::kRightPass, -1, -1.0f, 0.0f, -1}}, {});
        case 4: return pact(TreatyKind::kNonAgression);
        case 5: return pact(TreatyKind::kAgreement15);
        default: return pact(TreatyKind::kAgreement17);
    }
}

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

// The cache of both sides with its relation version.
struct AvailabilityCache {
    CachedSide sides[2];
    int relationVersion = 0;
    int cachedVersion = -1;
    int updates = 0;

    void Refresh(int nation0, int nation1) {
        if (++updates % kRelationChangeEvery == 0) ++relationVersion;
        if (cachedVersion == relationVersion) return;
        sides[0].Compute(nation0, nation1);
        sides[1].Compute(nation1, nation0);
        cachedVersion = relationVersion;
    }
};

// The window side of the negotiation over the benchmark's window; with the cache on, the node
// availability comes from the cache and the rest of the update is the window's own.
class BenchDiplomacy final : public CMANDiplomacyWindow {
public:
    uInterface::Window3D* window = nullptr;
    bool cached = false;
    AvailabilityCache cache;

    uInterface::Window3D* FindNegotiationWindow() override { return window; }
    void UpdateTreeEnables(uInterface::Window3D* target) override {
        if (!cached) {
            CMANDiplomacyWindow::UpdateTreeEnables(target);
            return;
        }
        const TreatyOfferSides sides = CMANTreatyOffers::Sides();
        cache.Refresh(sides.side0->GetNation(), sides.side1->GetNation());
        Tree* trees[2] = {CMANTreatyOffers::TreeOfSide(target, 0), CMANTreatyOffers::TreeOfSide(target, 1)};
        for (int side = 0; side < 2; ++side) {
            const auto* list = CMANTreatyOffers::ListOfSide(target, side);
            trees[side]->SetVisible(true);
            for (int k = 0; k < kTradingActionCount; ++k)
                CMANTreatyOffers::SetSide0NodeByKind(k, trees[side], cache.sides[side].Available(k, list->GetClauses()));
        }
        for (Tree* tree : trees) {
            tree->SetExpandedAll(true);
            tree->Relayout();
        }
    }
};

struct Setup {
    Setup() {
        if (!campaign.Ready()) return;
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        for (int turn = 0; turn < kTurns; ++turn) {
            campaign.WholeTurn();
            for (int a = 0; a < kPlayable; ++a)
                for (int b = a + 1; b < kPlayable; ++b) {
                    CMANFaction* fa = factions->GetFaction(a);
                    CMANFaction* fb = factions->GetFaction(b);
                    if (fa && fb && Conclude(turn, (turn + a) % 2 ? *fa : *fb, (turn + a) % 2 ? *fb : *fa)) ++concluded;
                }
        }
        // The playable nation with the most clauses in force towards another.
        std::size_t most = 0;
        for (int a = 0; a < kPlayable; ++a)
            for (int b = 0; b < CMANFactionManager::kNationCount; ++b) {
                CMANFaction* fa = factions->GetFaction(a);
                CMANFaction* fb = factions->GetFaction(b);
                if (!fa || !fb || a == b) continue;
                const std::size_t count = fa->GetClausesInForce(b).size();
                if (count > most) {
                    side0 = fa;
                    side1 = fb;
                    most = count;
                }
            }
        treaties = static_cast<int>(most);
        if (!side0) return;
        interfacebench::PushInterfaceScene(true);
        window = std::make_unique<uInterface::Window3D>(nullptr, "diplomacia", 36, 24, vector2<float>{-3.0f, 2.0f},
                                                        uInterface::WINDOW_TYPE_TILED, -1, "WBackgroundTxt.dds");
        for (const bool counterpart : {false, true}) {
            auto* tree = new Tree(window.get(), counterpart ? CMANTreatyOffers::kCounterpartTree : CMANTreatyOffers::kPlayerTree, -1);
            for (int k = 0; k < kTradingActionCount; ++k)
                tree->AddNode(new Tree(tree, counterpart ? CMANTreatyOffers::CounterpartNodeName(k) : CMANTreatyOffers::PlayerNodeName(k), -1));
        }
        auto* own = new uInterface::CTradingList(window.get(), CMANTreatyOffers::kPlayerList, {1.0f, 9.0f}, 0);
        auto* other = new uInterface::CTradingList(window.get(), CMANTreatyOffers::kCounterpartList, {9.0f, 9.0f}, 0);
        auto* scroll = new uInterface::ScrollBar3D(window.get(), "sb", 4.0f, 1.0f, 14.0f, 10.0f, 4.0f, false, "");
        new uInterface::CTreatyList(scroll, "tdl", {0.0f, 0.0f}, 0);
        side0->SetLocalPlayer(true);
        factions->SetPlayerFactionIndex(side0->GetNation());
        diplomacy.window = window.get();
        CampaignServices::SetDiplomacy(&diplomacy);
        CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
        negotiation.Init();
        negotiation.SetFactions(side0, side1, 0);
        negotiation.ResetOffers(false);
        own->AddClause({TreatyKind::kMoney, -1, 100.0f});
        for (int t = 0; t < CMANFaction::kTechnologyCount; ++t)
            if (side1->HasTechnology(t) && !side0->HasTechnology(t)) {
                other->AddClause({TreatyKind::kTechnology, t, -1.0f});
                break;
            }
        ready = treaties > 0;
    }
    ~Setup() {
        CMANTreatyNegotiation::GetInstance().ReleaseWindow();
        CampaignServices::SetDiplomacy(nullptr);
        if (window) {
            window.reset();
            interfacebench::PopInterfaceScene(true);
        }
    }

    GeneratedCampaign campaign;
    BenchDiplomacy diplomacy;
    std::unique_ptr<uInterface::Window3D> window;
    CMANFaction* side0 = nullptr;
    CMANFaction* side1 = nullptr;
    int treaties = 0;
    int concluded = 0;
    bool ready = false;
};

Setup& Bench() {
    static Setup setup;
    return setup;
}

bool Ready(benchmark::State& state) {
    if (Bench().ready) return true;
    state.SkipWithError(Bench().campaign.Ready() ? "no two factions have a clause in force"
                                                 : "the world generator did not make the world");
    return false;
}

double g_directNs = 0.0;
double g_directChecksNs = 0.0;

double NsPerIteration(std::chrono::steady_clock::time_point start, const benchmark::State& state) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
           static_cast<double>(state.iterations());
}

void StatusUpdate(benchmark::State& state, bool cached) {
    if (!Ready(state)) return;
    Setup& bench = Bench();
    bench.diplomacy.cached = cached;
    bench.diplomacy.cache = {};
    CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        negotiation.UpdateStatus(bench.window.get(), true);
        benchmark::ClobberMemory();
    }
    const double ns = NsPerIteration(start, state);
    bench.diplomacy.cached = false;
    state.counters["us"] = ns / 1e3;
    state.counters["treaties"] = bench.treaties;
    state.counters["concluded"] = bench.concluded;
    if (!cached) g_directNs = ns;
    else if (ns > 0.0 && g_directNs > 0.0) state.counters["vs_cached"] = g_directNs / ns;
}

void StatusUpdateDirect(benchmark::State& state) { StatusUpdate(state, false); }
void StatusUpdateCached(benchmark::State& state) { StatusUpdate(state, true); }
BENCHMARK(StatusUpdateDirect)->Unit(benchmark::kMicrosecond);
BENCHMARK(StatusUpdateCached)->Unit(benchmark::kMicrosecond);

// The decisions of one update for both trees, without touching them.
void Availability(benchmark::State& state, bool cached) {
    if (!Ready(state)) return;
    Setup& bench = Bench();
    const int nations[2] = {bench.side0->GetNation(), bench.side1->GetNation()};
    const std::vector<TreatyClause>* offered[2] = {&CMANTreatyOffers::ListOfSide(bench.window.get(), 0)->GetClauses(),
                                                   &CMANTreatyOffers::ListOfSide(bench.window.get(), 1)->GetClauses()};
    AvailabilityCache cache;
    int shown = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (cached) cache.Refresh(nations[0], nations[1]);
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < kTradingActionCount; ++k)
                shown += cached ? cache.sides[side].Available(k, *offered[side])
                                : CMANTreatyOffers::IsClauseAvailable(nations[side], nations[1 - side], k, *offered[side]);
        benchmark::DoNotOptimize(shown);
    }
    const double ns = NsPerIteration(start, state);
    state.counters["us"] = ns / 1e3;
    if (!cached) g_directChecksNs = ns;
    else if (ns > 0.0 && g_directChecksNs > 0.0) state.counters["vs_cached"] = g_directChecksNs / ns;
}

void AvailabilityDirect(benchmark::State& state) { Availability(state, false); }
void AvailabilityCached(benchmark::State& state) { Availability(state, true); }
BENCHMARK(AvailabilityDirect)->Unit(benchmark::kMicrosecond);
BENCHMARK(AvailabilityCached)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
