/*
 * Gives the network turn synchronisation and the treaty exchange their access to the campaign. One
 * adapter captures factions, armies, territories and the battle generator into a turn record and
 * applies single corrections; the other passes treaty proposals, checks and answers to the
 * negotiation code. Both go through small lookup helpers that return null for ids out of range or
 * managers not yet created, so a setter aimed at something missing does nothing. Installation also
 * adds a turn-end hook that logs a hash of the captured state.
 */
#include "Shell/NetCampaignSyncServices.h"

#include <array>
#include <cinttypes>
#include <memory>

#include "Manager/AIWorldState.h"
#include "Manager/BattleManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Manager/Negotiation.h"
#include "Manager/TreatyExecution.h"
#include "Manager/Turn.h"
#include "Manager/TurnEndHook.h"
#include "Net/NetTreaties.h"
#include "Net/NetTurnSync.h"
#include "Services/Log.h"

namespace {

// The range is checked before the manager is asked, since ids can arrive from another machine.
// Null covers a bad id, no manager and an empty slot.
CMANFaction* Faction(int nation) {
    if (nation < 0 || nation >= CMANFaction::kNationCount || !CMANFactionManager::IsCreated()) return nullptr;
    return CMANFactionManager::GetInstancePtr()->GetFaction(nation);
}

// A dead army counts as missing, so it is neither captured nor corrected. The shared pointer keeps
// the army in existence while the caller works on it.
std::shared_ptr<CMANArmy> Army(int id) {
    if (id < 0 || id >= CMANArmyManager::kArmySlots || !CMANArmyManager::IsCreated()) return nullptr;
    auto army = CMANArmyManager::GetInstancePtr()->GetArmy(id);
    return army && army->IsAlive() ? army : nullptr;
}

// Both limits belong to the valid range.
C_MANTerritory* Territory(int id) {
    if (id < kNetFirstTerritory || id > kNetLastTerritory || !CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

// Units travel by their place in the army, as the campaign commands name them.
CMANBaseUnit* Unit(int army, int index) {
    // Index 2 in an army of two units gives null. The army reference taken here ends with the
    // call, so the returned raw pointer is for immediate use and must not be kept.
    const auto owner = Army(army);
    return owner && index >= 0 && index < owner->GetNumUnits() ? owner->GetUnit(index) : nullptr;
}

// The three values a client takes over as they are: the turn's totals and its balance.
std::array<float*, 3> CopiedValues(MANFactionData& data) { return {&data.totalIncomes, &data.totalExpenses, &data.financialBalance}; }

// Capture reads the state and the setters write it back piece by piece. A value added to one
// usually needs its counterpart in the other, with the same order of elements.
class CTurnCampaign final : public INetTurnCampaign {
public:
    void Capture(TNetMovePhase& out) const override {
        // Starts from an empty record; without this, a reused one would keep the lists of an
        // earlier turn and append to them.
        out = TNetMovePhase{};
        // Factions, armies and territories are walked by ascending id, so two equal campaigns
        // produce their lists in the same order.
        for (int slot = 0; slot < CMANFaction::kNationCount; ++slot) {
            CMANFaction* f = Faction(slot);
            if (!f) continue;
            MANFactionData& d = f->GetFactionData();
            TNetFactionTurnState s;
            s.slot = slot;
            s.credits = f->GetCredits();
            s.petroleum = f->GetPetroleum();
            // Ten amounts matched by position; reordering them changes what a receiver reads in
            // each place.
            s.economy = {d.totalIncomes, d.totalExpenses, d.unitsMaintenanceCost, d.buildingMaintenanceCost, d.researchCost,
                         d.unitsConstructionCost, d.buildingConstructionCost, d.tradingCost, d.loansCost, d.territoryLosesCost};
            s.armies = static_cast<std::int32_t>(f->GetArmies().size());
            s.spies = f->GetNumSpies();
            s.potential = f->GetArmiesPotencial();
            s.distrust = f->GetDiplomacyFactor(false);
            for (int kind = 0; kind < CMANFaction::kBuildingKindCount; ++kind) s.buildings += f->GetBuildingCount(kind);
            s.autoResearch = f->IsGlobalAutomaticTechResearch();
            s.researchRate = f->GetResearchLevelRate();
            s.technologies = f->GetTechnologyCount();
            for (int j = 0; j < kNetRawMaterials; ++j) s.rawMaterials[static_cast<std::size_t>(j)] = f->HasRawMaterial(j);
            out.factions.push_back(s);
            const auto copied = CopiedValues(d);
            // Repeats the values that can be corrected on a client: the three copied totals are
            // overwritten, while petroleum and credits are changed by an added amount.
            out.corrections.push_back({slot, {*copied[0], *copied[1], *copied[2]}, s.petroleum, s.credits});
        }
        for (int id = 0; id < kNetMaxArmies; ++id) {
            // Empty slots and dead armies are skipped, so an entry's place in the list is not its
            // army id; the id is stored with it.
            const auto army = Army(id);
            if (!army) continue;
            TNetArmyTurnState a;
            a.id = id;
            a.units = army->GetNumUnits();
            a.potential = army->GetPotencial(false);
            a.territory = army->GetTerritId();
            a.life = army->GetAverageLife();
            a.pathSize = army->GetPathLength();
            const MANArmyPath* path = army->GetPath();
            // The empty test is needed because back() on an empty path is undefined; -1 marks an
            // army without a path.
            a.lastPathTerritory = path && !path->empty() ? path->back() : -1;
            a.nextPathTerritory = army->GetNextPathStep();
            // The two "old" fields hold current values: the ordered destination here and the
            // destination on the next line.
            a.oldOrderTerritory = army->GetOrderedDestination();
            a.oldTerritory = army->GetDestination();
            a.order = army->GetOrder();
            a.orderTerritory = army->GetOrderTerritory();
            out.armies.push_back(a);
            TNetArmyUnits units{id, {}};
            // Each entry stores the unit's place in the army, so a gap does not shift the rest:
            // units at places 0 and 2 are recorded as 0 and 2, which is how Unit finds them again.
            for (int i = 0; i < army->GetNumUnits(); ++i)
                if (const CMANBaseUnit* unit = army->GetUnit(i))
                    units.units.push_back({i, unit->GetLife(), unit->GetExperience(), unit->GetMorale()});
            // Added even when no unit was recorded, so this list has one entry for each entry of
            // the army list.
            out.units.push_back(std::move(units));
            // Only spies and naval armies carry a position, matching the two position setters
            // below.
            if (army->IsSpy() || army->IsNavalArmy()) {
                const vector3<float>& place = army->GetSpareVector();
                out.positions.push_back({id, place.x, place.y, place.z});
            }
        }
        for (int id = kNetFirstTerritory; id <= kNetLastTerritory; ++id) {
            const C_MANTerritory* t = Territory(id);
            // Sea territories have no entry in either list.
            if (!t || t->IsSeaTerritory()) continue;
            out.territories.push_back({id, t->GetTaxRate(), t->GetOwner(), t->GetOwnerAffinity(), t->GetNumBuildings(),
                                       t->IsAutomaticBuildingConstruction(), t->IsAutomaticUnitConstruction(),
                                       t->IsAutomaticTaxesControl(), t->GetPopulation()});
            out.affinities.push_back({id, t->GetOwnerAffinity()});
        }
        // Reads the generator's three words without drawing a number. Without a battle manager the
        // record keeps its initial words.
        if (CMANBattleManager::IsCreated()) {
            const CRandomizer& r = CMANBattleManager::GetInstancePtr()->GetRandomizer();
            out.generator = {r.GetA(), r.GetB(), r.GetC()};
        }
    }
    // A missing or dead army gives Other, the same answer as an army that is neither spy nor
    // naval.
    ENetArmyKind GetArmyKind(int id) const override {
        const auto army = Army(id);
        if (!army) return ENetArmyKind::Other;
        return army->IsSpy() ? ENetArmyKind::Spy : army->IsNavalArmy() ? ENetArmyKind::Naval : ENetArmyKind::Other;
    }
    int GetTurn() const override { return CMANTurn::IsCreated() ? CMANTurn::GetInstancePtr()->GetTurnNumber() : 0; }
    // Takes the words in the order Capture stored them, so the generator continues from the
    // captured state.
    void SetGeneratorWords(const std::array<std::uint32_t, 3>& w) override {
        if (CMANBattleManager::IsCreated()) CMANBattleManager::GetInstancePtr()->GetRandomizer().SetState(w[0], w[1], w[2]);
    }
    // Overwrites total incomes, total expenses and balance, in the order CopiedValues lists them.
    void SetFactionCopiedValues(int slot, const std::array<float, 3>& v) override {
        if (CMANFaction* f = Faction(slot)) {
            const auto copied = CopiedValues(f->GetFactionData());
            for (std::size_t i = 0; i < v.size(); ++i) *copied[i] = v[i];
        }
    }
    // The amount is added, not set, and so are credits below: bringing a faction from 120 to 100
    // takes -20.
    void AddFactionPetroleum(int slot, int amount) override {
        if (CMANFaction* f = Faction(slot)) f->AddPetroleum(amount);
    }
    void AddFactionCredits(int slot, float amount) override {
        if (CMANFaction* f = Faction(slot)) f->AddCredits(amount);
    }
    void SetOwnerAffinity(int territory, int affinity) override {
        if (C_MANTerritory* t = Territory(territory)) t->SetOwnerAffinity(static_cast<float>(affinity));
    }
    void SetUnitLife(int army, int unit, float v) override {
        if (CMANBaseUnit* u = Unit(army, unit)) u->SetLife(v);
    }
    void SetUnitExperience(int army, int unit, float v) override {
        if (CMANBaseUnit* u = Unit(army, unit)) u->SetExperience(v);
    }
    void SetUnitMorale(int army, int unit, float v) override {
        if (CMANBaseUnit* u = Unit(army, unit)) u->SetMorale(v);
    }
    void SetSpyPosition(int army, float x, float y, float z) override { SetPlace(army, x, y, z); }
    void SetNavalPosition(int army, float x, float y, float z) override { SetPlace(army, x, y, z); }

private:
    // Spies and naval armies keep their place in the same vector that Capture reads, so one
    // function serves both setters.
    static void SetPlace(int id, float x, float y, float z) {
        if (const auto army = Army(id)) army->SetSpareVector({x, y, z});
    }
};

// The negotiation code uses two clause types, one for the treaty rules and one for the window.
// This and WindowClauses fill them member by member in the same order: kind, id, amount, second
// amount, extra.
std::vector<AI::TreatyClause> AIClauses(const std::vector<TTradingItem>& items) {
    std::vector<AI::TreatyClause> out;
    for (const auto& i : items) out.push_back({i.kind, i.id, i.amount, i.secondAmount, i.extra});
    return out;
}

std::vector<TreatyClause> WindowClauses(const std::vector<TTradingItem>& items) {
    std::vector<TreatyClause> out;
    for (const auto& i : items) out.push_back({i.kind, i.id, i.amount, i.secondAmount, i.extra});
    return out;
}

// The first items go with the petitioner and the second with the demanded nation. Nations are
// passed on as Faction finds them, so an unknown one arrives as null.
class CTreatyCampaign final : public INetTreatyCampaign {
public:
    bool HasFaction(int nation) const override { return Faction(nation) != nullptr; }
    bool IsLocal(int nation) const override {
        const CMANFaction* f = Faction(nation);
        return f && f->IsLocalPlayer();
    }
    // An empty string means the clauses were accepted; any text is the reason for refusal.
    std::string CheckItems(const TNetTreatyNegotiation& m) const override {
        if (TreatyExecution::CheckOffers(AIClauses(m.firstItems), AIClauses(m.secondItems), Faction(m.petitioner),
                                         Faction(m.demanded), "CNetServer::TreatyNegotiationHandler"))
            return {};
        return "a clause the campaign refuses";
    }
    void ExecuteTreaty(const TNetTreatyNegotiation& m, bool restore) override {
        Negotiation().ExecuteAgreedTreaty(Faction(m.petitioner), Faction(m.demanded), AIClauses(m.firstItems),
                                          AIClauses(m.secondItems), restore);
    }
    void ReceiveProposal(const TNetTreatyNegotiation& m) override {
        Negotiation().ShowProposal(Faction(m.petitioner), Faction(m.demanded), WindowClauses(m.firstItems),
                                   WindowClauses(m.secondItems));
    }
    // The second items go first here, the reverse of the other calls, so the two arguments must
    // not be put back in the usual order.
    void ShowAnswer(const TNetTreatyNegotiation& m, bool decided, bool accepted) override {
        Negotiation().AnswerProposal(AIClauses(m.secondItems), AIClauses(m.firstItems), decided, accepted);
    }
    // The demanded nation's own AI judges the treaty with the petitioner as the other party. A
    // nation without a treaty manager refuses.
    bool EvaluateTreaty(const TNetTreatyNegotiation& m) override {
        AI::CMANAITreatyManager* ai = AI::CMANWorldState::Get().GetFactionTreatyManager(m.demanded);
        return ai && ai->IsTreatyAcceptable(AIClauses(m.firstItems), AIClauses(m.secondItems), Faction(m.petitioner));
    }
    void CloseCampaignWindows(bool) override {
        IMANCampaignWindows& windows = CampaignServices::Windows();
        // Bounded: a window that will not close must not hold the frame.
        for (int i = 0; i < 16 && windows.HasActiveWindow(); ++i) CampaignServices::Session().CloseCurrentWindow();
    }
    void ShowAlert(const std::string& text) override { CampaignServices::Windows().ShowAlertText(text); }
    void SetNewNegotiation(bool on) override { Negotiation().SetOpenedHere(on); }

private:
    static CMANTreatyNegotiation& Negotiation() { return CMANTreatyNegotiation::GetInstance(); }
};

// The services receive the addresses of these objects and the turn-end hook uses the first one, so
// they must exist for the whole run.
CTurnCampaign g_turnCampaign;
CTreatyCampaign g_treatyCampaign;

}  // namespace

// Sets up both adapters and the hook. The hook takes a complete capture at each call, so its cost
// grows with the size of the campaign.
void InstallNetCampaignSyncServices() {
    SetNetTurnCampaign(&g_turnCampaign);
    SetNetTreatyCampaign(&g_treatyCampaign);
    // Owners, armies, treasuries and the battle generator in one word per turn: two campaigns
    // from the same seed that play alike log the same words.
    SetCampaignTurnEndHook([](int turn) {
        // The hash is padded to 16 hexadecimal digits, so 0x2a appears as 000000000000002a and
        // logs of two machines can be compared line by line.
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANTurn::CheckEndOfGame", "Campaign state hash: %016" PRIx64 " (turn %d)",
               NetMovePhaseHash(NetCaptureMovePhase(g_turnCampaign)), turn);
    });
}
