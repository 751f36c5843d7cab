// Executing 1,000 mixed treaties between computer factions through the negotiation (treaty AI
// answer, attitude events, checked clause-by-clause execution), against the same clause effects
// applied directly to the faction records. Prints µs per treaty and the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "Manager/AIWorldState.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Negotiation.h"
#include "Manager/Tables/ConstantsLoader.h"

namespace {

using Clause = AI::TreatyClause;

constexpr int kTreaties = 1000;
constexpr int kNations = 7;

// The two faction indices and a shape from 0 to 4, which picks the clauses in Gives and the
// matching branch in ApplyDirectly.
struct Treaty {
    int proposer, receiver, shape;
};

std::vector<Treaty> MixedTreaties() {
    std::vector<Treaty> out;
    for (int i = 0; i < kTreaties; ++i) {
        const int p = i % kNations;
        // The offset from the proposer runs from 1 to 6, so a faction never treats with itself.
        // For i = 10 the proposer is 3, the offset 1 + 1 = 2 and the receiver 5. The 42 ordered
        // pairs and the 5 shapes share no factor, so the first 210 treaties cover every
        // combination.
        const int r = (p + 1 + (i / kNations) % (kNations - 1)) % kNations;
        out.push_back({p, r, i % 5});
    }
    return out;
}

void MakeFactions() {
    // The negotiation and the world state go before the faction manager, because the world state
    // was given pointers to the factions of the previous round.
    CMANTreatyNegotiation::ReleaseInstance();
    AI::CMANWorldState::Get().Reset();
    CMANFactionManager::ReleaseInstance();
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    for (int n = 0; n < kNations; ++n) {
        CMANFaction* f = factions->CreateFaction(n);
        // Adding the difference brings the balance to ten million whatever a new faction starts
        // with. The direct effects move at most 75,000 credits, 10,000 petroleum and 200 units of
        // material in a whole round, so no stock runs out there.
        f->AddCredits(1.0e7f - f->GetCredits());
        f->AddPetroleum(1000000 - f->GetPetroleum());
        for (int m = 0; m < CMANFaction::kRawMaterialCount; ++m) f->SetRawMaterialAmount(m, 5000);
        for (int t = 0; t < CMANFaction::kTechnologyCount; ++t) f->SetTechnology(t, true);
        AI::CMANWorldState::Get().CreateFactionAIData(n, f);
    }
    // Creates the negotiation during the set-up, so that the first timed treaty doesn't pay for
    // it.
    CMANTreatyNegotiation::GetInstance();
}

// The clauses one side brings to treaty i. In shapes 0 to 2 the proposer gives goods and the
// receiver money; shapes 3 and 4 ignore the proposer flag, since both sides give the same clause.
std::vector<Clause> Gives(const Treaty& t, int i, bool proposer) {
    // Shape 0 comes at every fifth i, and 5 and 8 share no factor, so eight such treaties go
    // through all eight materials: 0, 5, 2, 7, 4, 1, 6, 3.
    const int material = i % 8;  // never petroleum
    switch (t.shape) {
        case 0: return proposer ? std::vector<Clause>{{TreatyKind::kRawMaterial, material, -1.0f, 0.0f, -1}}
                                : std::vector<Clause>{{TreatyKind::kMoney, -1, 100.0f, 0.0f, -1}};
        case 1: return proposer ? std::vector<Clause>{{TreatyKind::kTechnology, i % 41, -1.0f, 0.0f, -1}}
                                : std::vector<Clause>{{TreatyKind::kMoney, -1, 200.0f, 0.0f, -1}};
        case 2: return proposer ? std::vector<Clause>{{TreatyKind::kPetroleum, -1, 50.0f, 0.0f, -1}}
                                : std::vector<Clause>{{TreatyKind::kMoney, -1, 75.0f, 0.0f, -1}};
        // Successive treaties of this shape alternate: i = 3 declares war, i = 8 peace, i = 13 war
        // again.
        case 3: return {{(i / 5) % 2 ? TreatyKind::kPeaceDeclaration : TreatyKind::kWarDeclaration, -1, -1.0f, 0.0f, -1}};
        default: return {{TreatyKind::kNonAgression, -1, -1.0f, 0.0f, -1}};
    }
}

// The effects of the same clauses written straight into the records.
void ApplyDirectly(const Treaty& t, int i) {
    // Both indices must name factions that MakeFactions has created, since the pointers are
    // dereferenced unchecked.
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    CMANFaction& p = *factions->GetFaction(t.proposer);
    CMANFaction& r = *factions->GetFaction(t.receiver);
    auto money = [](CMANFaction& from, CMANFaction& to, float amount) {
        from.AddCredits(-amount);
        to.AddCredits(amount);
    };
    switch (t.shape) {
        case 0: {
            // The indices, prices and the war or peace choice here repeat the formulas in Gives. A
            // change there has to be made here too, or the two benchmarks no longer execute the
            // same treaties.
            const int m = i % 8;
            p.SetRawMaterialAmount(m, p.GetRawMaterialAmount(m) - 1);
            r.SetRawMaterialAmount(m, r.GetRawMaterialAmount(m) + 1);
            TTreaty record = CMANFactionManager::MakeTreaty(TreatyKind::kRawMaterial, t.receiver, t.proposer, 10);
            record.resource = m;
            record.amount = 100;
            // Both factions keep the same record, each filed under the other's index.
            r.AddClauseInForce(t.proposer, record);
            p.AddClauseInForce(t.receiver, record);
            money(r, p, 100.0f);
            break;
        }
        case 1: {
            r.GrantTechnology(i % 41);
            TTreaty record = CMANFactionManager::MakeTreaty(TreatyKind::kTechnology, t.receiver, t.proposer, 0);
            record.amount = -200;
            r.AddClauseInForce(t.proposer, record);
            p.AddClauseInForce(t.receiver, record);
            money(r, p, 200.0f);
            break;
        }
        // Petroleum changes hands at once: stock and money move, and no record is left in force.
        case 2:
            p.AddPetroleum(-50);
            r.AddPetroleum(50);
            money(r, p, 75.0f);
            break;
        case 3: {
            const bool peace = (i / 5) % 2 != 0;
            const int kind = peace ? TreatyKind::kPeaceDeclaration : TreatyKind::kWarDeclaration;
            // Status 1 goes with peace and 3 with war, set on both sides so that the two factions
            // agree about each other.
            p.SetFactionStatus(t.receiver, peace ? 1 : 3, false);
            r.SetFactionStatus(t.proposer, peace ? 1 : 3, false);
            const TTreaty record = CMANFactionManager::MakeTreaty(kind, t.proposer, t.receiver, -1);
            p.AddTreaty(t.receiver, record);
            r.AddTreaty(t.proposer, record);
            break;
        }
        default: {
            const TTreaty record = CMANFactionManager::MakeTreaty(TreatyKind::kNonAgression, t.proposer, t.receiver, 10);
            p.AddClauseInForce(t.receiver, record);
            r.AddClauseInForce(t.proposer, record);
            break;
        }
    }
}

// Each iteration makes the factions afresh outside the timing and runs body(treaty, i) over the
// 1,000 treaties; the result is µs per treaty.
template <class Body>
double TimedTreaties(benchmark::State& state, Body body) {
    // Built once, so all iterations execute the same treaties in the same order.
    const std::vector<Treaty> treaties = MixedTreaties();
    double seconds = 0.0;
    std::int64_t count = 0;
    for (auto _ : state) {
        // Treaties change stocks, relations and clauses in force, so an iteration that went on
        // with used factions would measure a different state from the first one.
        state.PauseTiming();
        MakeFactions();
        state.ResumeTiming();
        // A clock of its own, started after ResumeTiming, keeps the cost of pausing and resuming
        // out of the returned figure.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTreaties; ++i) body(treaties[static_cast<std::size_t>(i)], i);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        count += kTreaties;
    }
    state.SetItemsProcessed(count);
    // Half a second over 1,000 treaties gives 0.5 * 1,000,000 / 1,000 = 500 µs. With no iteration
    // run the result is 0 instead of a division by zero.
    return count > 0 ? seconds * 1.0e6 / static_cast<double>(count) : 0.0;
}

// Microseconds per treaty from BM_DirectEffects, read by BM_NegotiatedExecution; 0 means that the
// direct run hasn't taken place.
double g_directUs = 0.0;

void BM_DirectEffects(benchmark::State& state) {
    g_directUs = TimedTreaties(state, ApplyDirectly);
    state.counters["us_per_treaty"] = g_directUs;
}
// An iteration is 1,000 treaties, so the milliseconds reported for it read as roughly the
// microseconds per treaty. Registered first, because the negotiated run divides by this result.
BENCHMARK(BM_DirectEffects)->Unit(benchmark::kMillisecond);

void BM_NegotiatedExecution(benchmark::State& state) {
    std::int64_t accepted = 0;
    std::int64_t proposed = 0;
    const double us = TimedTreaties(state, [&](const Treaty& t, int i) {
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        CMANFaction* p = factions->GetFaction(t.proposer);
        CMANFaction* r = factions->GetFaction(t.receiver);
        // The clause lists are built inside the timed body, so their allocations count towards the
        // negotiated time.
        const std::vector<Clause> pGives = Gives(t, i, true);
        const std::vector<Clause> rGives = t.shape >= 3 ? pGives : Gives(t, i, false);
        // A refused treaty still costs its evaluation and counts in the time, so the ratio should
        // be read together with accepted_share.
        accepted += CMANTreatyNegotiation::GetInstance().ProposeBetweenFactions(p, r, pGives, rGives) ? 1 : 0;
        ++proposed;
    });
    state.counters["us_per_treaty"] = us;
    if (proposed > 0) state.counters["accepted_share"] = static_cast<double>(accepted) / static_cast<double>(proposed);
    // Left out when a filter skips the direct run, as there is nothing to divide by.
    if (g_directUs > 0.0) state.counters["ratio_to_direct"] = us / g_directUs;
}
BENCHMARK(BM_NegotiatedExecution)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
