// A faction withdrawing its armies from a territory, and the construction spending and advances
// the territories' queues account to it.
#include <algorithm>

#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"
#include "Services/Log.h"

namespace {

constexpr int kAirfield = 11;
constexpr int kTextArmyEvacuated = 20639;
constexpr int kTextAirArmyLost = 20638;

C_MANTerritory* TerritoryOfId(int id) {
    // The id is checked before the lookup, and callers get null for a bad id or when there is no
    // globe table.
    if (!TF_MANTerritory::IsValidId(id) || !CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

int NameOf(const C_MANTerritory* territory) {
    const TF_MANTerritory* data = territory != nullptr ? territory->GetData() : nullptr;
    return data != nullptr ? data->idTxtName : -1;
}

bool HasAirfield(const C_MANTerritory* territory) {
    // The building kind serves as the index of its slot, and a filled slot means the building
    // stands there. A shorter slot list counts as no airfield.
    const auto& slots = territory->GetBuildings();
    return static_cast<std::size_t>(kAirfield) < slots.size() && slots[kAirfield] != nullptr;
}

}  // namespace

// Tries an ordinary retreat for each army first, then moves it to another territory of the
// faction, and deletes it if there is none. Spies stay where they are.
void CMANFaction::EvacuateTerritory(int territoryId) {
    C_MANTerritory* here = TerritoryOfId(territoryId);
    if (here == nullptr) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFaction::EvacuateTerritory", "Territorio fuera de rango: %d", territoryId);
        return;
    }
    // Holds its own shared pointers, so moving or deleting armies below can change m_armies
    // without disturbing the loop or freeing an army in use.
    std::vector<std::shared_ptr<CMANArmy>> leaving;
    for (const ArmyHandle& handle : m_armies) {
        const auto army = handle.lock();
        if (army && !army->IsSpy() && army->GetTerritId() == territoryId) leaving.push_back(army);
    }
    // By id, so every peer moves them alike.
    std::sort(leaving.begin(), leaving.end(), [](const auto& a, const auto& b) { return a->GetIdArmy() < b->GetIdArmy(); });
    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
    ICampaignReports& reports = CampaignServices::Reports();
    for (const auto& army : leaving) {
        if (army->TryRetreating(false)) continue;
        C_MANTerritory* destination = nullptr;
        if (army->IsAirArmy()) {
            // Without a break the last match wins, while ground armies take the first. Leaving A
            // with B and C also held, both with airfields, an air army goes to C and a ground army
            // to B.
            for (C_MANTerritory* t : m_territories)
                if (t != here && HasAirfield(t)) destination = t;
        } else {
            for (C_MANTerritory* t : m_territories)
                if (t != here) {
                    destination = t;
                    break;
                }
        }
        if (destination == nullptr) {
            // Only a lost air army is reported, and only to the local player while the faction
            // still holds territory.
            if (army->IsAirArmy() && m_isLocalPlayer && !m_territories.empty())
                reports.AddTurnReportEntry(territoryId, kTextAirArmyLost, NameOf(here));
            manager->DeleteArmy(army.get());
            continue;
        }
        // Old orders and the old destination would otherwise go along to the new territory.
        army->GetOrders().clear();
        army->SetAction(0, -1);
        army->SetDestination(-1);
        here->RemoveArmy(army);
        here->RemoveArmyFromIndex(army);
        destination->AddArmy(army);
        destination->RebuildArmyIndex();
        // Reported only if the army's own territory id shows that it arrived.
        if (m_isLocalPlayer && army->GetTerritId() == destination->GetId())
            reports.AddTurnReportEntry(destination->GetId(), kTextArmyEvacuated, NameOf(here));
    }
    here->RebuildArmyIndex();
}

// Sums the queue fronts that are paid but have not yet advanced. With a table time of 4 turns and
// a cost of 300, a front with 4 turns left adds 300 and one with 3 adds nothing. A paid kind of -1
// means nothing was charged.
float CMANFaction::ComputeBuildingConstructionSpending() const {
    float sum = 0.0f;
    for (const C_MANTerritory* t : m_territories) {
        if (t->GetBuildingQueue().empty() || t->GetPaidBuildingKind() == -1) continue;
        const ConstructElem& front = t->GetBuildingQueue().front();
        if (front.m_turns == C_MANTerritory::GetBuildingTableTurns(front.m_kind)) sum += front.m_cost;
    }
    return sum;
}

float CMANFaction::ComputeUnitsConstructionSpending() const {
    float sum = 0.0f;
    for (const C_MANTerritory* t : m_territories) {
        if (t->GetUnitQueue().empty() || t->GetPaidUnitType() == -1) continue;
        const ConstructElem& front = t->GetUnitQueue().front();
        const std::int32_t full = C_MANTerritory::GetUnitTableTurns(front.m_kind);
        // Without a table of unit turns every charged front counts.
        if (full < 0 || front.m_turns == full) sum += front.m_cost;
    }
    return sum;
}

void CMANFaction::ResyncBuildingConstructionSpending() {
    // Adding the difference lands the field on the computed sum and refreshes the totals: 500
    // recorded and 300 computed adds -200.
    AddBuildingConstructionSpending(ComputeBuildingConstructionSpending() - m_data.buildingConstructionCost);
}

void CMANFaction::ResyncUnitsConstructionSpending() {
    AddUnitsConstructionSpending(ComputeUnitsConstructionSpending() - m_data.unitsConstructionCost);
}

// Advances only gather here. CloseTurnEconomy takes both off the credits and clears them; until
// then the totals do not show them.
void CMANFaction::AddBuildingConstructionAdvance(float amount) { m_pendingCreditsA += amount; }
void CMANFaction::AddUnitsConstructionAdvance(float amount) { m_pendingCreditsB += amount; }
