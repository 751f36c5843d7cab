// What a faction does when something changes hands: territories, buildings, armies, the petroleum
// its armies' moves will burn, and the sums over armies that the score and the economy window read.
#include <algorithm>
#include <cstdint>

#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"
#include "Services/Log.h"

namespace {

// Building kinds double as indices into a territory's building slots and into m_buildingCounts.
constexpr int kResearchCentre = 15;
constexpr int kPlayerHeadquarters = 16;    // object 266
constexpr int kComputerHeadquarters = 19;  // object 269
constexpr float kConquestFactor = 1.5f;
constexpr float kConquestBase = 100.0f;
constexpr int kDieselFactor = 3;
constexpr int kTextConquered = 11011;
constexpr int kTextLost = 11014;
constexpr int kTextCapitalLost = 10624;
constexpr int kTextNewHeadquarters = 10625;
constexpr int kTextHeadquartersLost = 10626;

// The worth of a territory changing hands: its income, nothing while in revolt or isolated.
float ChangeValue(const C_MANTerritory& territory) {
    // An effective income of 200 gives 200 * 1.5 + 100 = 400; without income the worth is still
    // 100.
    return territory.GetEffectiveIncome() * kConquestFactor + kConquestBase;
}

int NameTextOf(const C_MANTerritory& territory) {
    const TF_MANTerritory* data = territory.GetData();
    return data ? data->idTxtName : -1;
}

// Tells how many turns the stock lasts: 900 in stock with 150 used and 50 produced gives 900 / 100
// = 9, rounded down. Without a deficit the stock itself is returned, which also avoids a division
// by zero.
std::int32_t OilForecast(std::int32_t stock, std::int32_t consumption, std::int32_t production) {
    const std::int32_t deficit = consumption - production;
    return deficit > 0 ? stock / deficit : stock;
}

}  // namespace

// Does nothing for null, for a sea or for a territory already held, so a repeated call does not
// count its buildings twice.
void CMANFaction::GainTerritory(C_MANTerritory* territory, bool conquest, bool report) {
    if (territory == nullptr || HasTerritory(territory) || territory->IsSeaTerritory()) return;
    const auto& slots = territory->GetBuildings();
    for (int kind = 0; kind < static_cast<int>(slots.size()) && kind < kBuildingKindCount; ++kind) {
        if (slots[static_cast<std::size_t>(kind)] != nullptr) AddBuilding(kind);
    }
    if (conquest) {
        // The worth is cut to a whole number: an income of 75 gives 212.5 and books 212.
        m_data.conquestIncomes += static_cast<float>(static_cast<std::int32_t>(ChangeValue(*territory)));
        UpdateTotals(true);
    }
    // Set on gains as well as on losses, so it marks that the territory list has changed.
    m_territoryLost = true;
    m_territories.push_back(territory);
    // Whatever the territory had in its queues is dropped before the new owner is set, so the
    // orders of the former owner are not carried out for this faction.
    territory->CleanUnitConstructionList();
    territory->CleanBuildingConstructionList();
    territory->SetOwner(m_nation, !conquest);
    territory->SetResearchRate(m_researchLevelRate);
    // Only a player's faction passes its switches on; the idle checks for a computer faction do
    // not look at them.
    if (IsControledByOnePlayer()) territory->SetAutomaticFlags(m_autoBuildings, m_autoArmies, m_autoTaxes);
    // LoseTerritory clears m_capital, while m_capitalCopy still names the original capital, so
    // winning that territory back makes it the capital again.
    if (territory == m_capitalCopy) m_capital = territory;
    if (report && m_isLocalPlayer) CampaignServices::Reports().AddTurnReportEntry(territory->GetId(), kTextConquered, NameTextOf(*territory));
}

void CMANFaction::PlaceHeadquarters(C_MANTerritory* territory) {
    const bool player = IsControledByOnePlayer();
    const int kind = player ? kPlayerHeadquarters : kComputerHeadquarters;
    // The slot is numbered by kind, the building object by base plus kind: kind 16 is object 266.
    // Without a building manager the slot is set to null.
    CMANBuilding* building = CMANBuildingManager::IsCreated()
                                 ? CMANBuildingManager::GetInstancePtr()->GetBuildingPtr(C_MANTerritory::kBuildingObjectBase + kind)
                                 : nullptr;
    territory->SetBuildingSlot(kind, building);
}

void CMANFaction::LoseTerritory(C_MANTerritory* territory, bool loss) {
    // A territory the faction does not hold has nothing to give back: counting it would leave the
    // building counters and the loss booking wrong for good.
    if (territory == nullptr || !HasTerritory(territory)) return;
    // Takes back the counts that GainTerritory added, slot by slot, while the slots still hold
    // their buildings.
    const auto& slots = territory->GetBuildings();
    for (int kind = 0; kind < static_cast<int>(slots.size()) && kind < kBuildingKindCount; ++kind) {
        if (slots[static_cast<std::size_t>(kind)] != nullptr) RemoveBuilding(kind);
    }
    // Relies on the check above: erasing the end iterator would be undefined. The territory has to
    // leave the list before a new headquarters is chosen, or front() could return the very one
    // being lost.
    m_territories.erase(std::find(m_territories.begin(), m_territories.end(), territory));
    if (loss) {
        m_data.territoryLosesCost += ChangeValue(*territory);
        UpdateTotals(true);
    }
    m_territoryLost = true;

    ICampaignReports& reports = CampaignServices::Reports();
    if (territory == m_capital) {
        m_capital = nullptr;
        if (m_isLocalPlayer) reports.AddTurnReportEntry(territory->GetId(), kTextCapitalLost, -1);
        // Losing the capital sets up a headquarters only when there is none yet and a territory
        // remains; an existing headquarters stays where it is.
        if (m_headquartersTerritory == nullptr && !m_territories.empty()) {
            C_MANTerritory* next = m_territories.front();
            m_headquartersTerritory = next;
            if (m_isLocalPlayer) reports.AddTurnReportEntry(next->GetId(), kTextNewHeadquarters, NameTextOf(*next));
            PlaceHeadquarters(next);
        }
    } else if (territory == m_headquartersTerritory) {
        // The headquarters building does not pass on with the territory: its slot is emptied, and
        // the first remaining territory gets the building instead.
        territory->SetBuildingSlot(IsControledByOnePlayer() ? kPlayerHeadquarters : kComputerHeadquarters, nullptr);
        if (!m_territories.empty()) {
            C_MANTerritory* next = m_territories.front();
            m_headquartersTerritory = next;
            PlaceHeadquarters(next);
            if (m_isLocalPlayer) {
                reports.AddTurnReportEntry(territory->GetId(), kTextHeadquartersLost, -1);
                reports.AddTurnReportEntry(next->GetId(), kTextNewHeadquarters, NameTextOf(*next));
            }
        }
    } else if (m_isLocalPlayer) {
        reports.AddTurnReportEntry(territory->GetId(), kTextLost, NameTextOf(*territory));
    }
}

void CMANFaction::AddBuilding(int kind) {
    // The kind is used as an index, so one out of range is logged and leaves the counters as they
    // were.
    if (kind < 0 || kind >= kBuildingKindCount) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFaction::AddBuilding", "Building kind %d outside 0..29 for nation %d", kind, m_nation);
        return;
    }
    m_buildingCounts[static_cast<std::size_t>(kind)] += 1;
    if (kind == kResearchCentre) {
        ++m_researchCentreCount;
        // Goes up when a research centre is added and also when one is removed, so a gain and a
        // loss together still show as two changes.
        ++m_researchCentreChanges;
    }
}

void CMANFaction::RemoveBuilding(int kind) {
    if (kind < 0 || kind >= kBuildingKindCount) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFaction::RemoveBuilding", "Building kind %d outside 0..29 for nation %d", kind, m_nation);
        return;
    }
    m_buildingCounts[static_cast<std::size_t>(kind)] -= 1;
    if (kind == kResearchCentre) {
        --m_researchCentreCount;
        ++m_researchCentreChanges;
    }
}

// A spy army stands in both lists, and RemoveArmy has to clear both. The lists hold weak handles,
// so being listed here does not keep an army alive.
void CMANFaction::AddArmy(const std::shared_ptr<CMANArmy>& army) {
    if (!army) return;
    if (army->IsSpy()) m_spyArmies.push_back(army);
    if (army->IsVorodan()) m_vorodanArmy = army;
    m_armies.push_back(army);
}

bool CMANFaction::RemoveArmy(const CMANArmy* army) {
    // With both lists empty only the booked move is left to forget. Once its entry is gone,
    // UnregisterArmyMove answers 0 for this army.
    if (army && m_armies.empty() && m_spyArmies.empty()) {
        m_registeredMoves.erase(army->GetIdArmy());
        return true;
    }
    // A live handle of the army shares its owner: compared without taking a reference (a load
    // removes every army from every faction, twice). Null stands for the handles of dead armies.
    const std::weak_ptr<const CMANArmy> self = army ? army->weak_from_this() : std::weak_ptr<const CMANArmy>();
    // Two handles share an owner when neither sorts before the other. The expired test is needed
    // too: an army not held by a shared pointer gives an empty self, which would otherwise match
    // empty handles.
    const auto same = [army, &self](const ArmyHandle& handle) {
        if (army == nullptr) return handle.expired();
        return !self.owner_before(handle) && !handle.owner_before(self) && !handle.expired();
    };
    std::erase_if(m_spyArmies, same);
    std::erase_if(m_armies, same);
    if (army) m_registeredMoves.erase(army->GetIdArmy());
    return true;
}

bool CMANFaction::RegisterArmyMove(const CMANArmy* army) {
    if (army == nullptr) return false;
    // A bonus of 1.25 gives a factor of 0.75, so a move costing 50 books 37, cut down from 37.5. A
    // bonus below 1 or above 2 would leave the range 0 to 1, and the full cost is used instead.
    float factor = 2.0f - GetBonusFactor(kDieselFactor);
    if (factor > 1.0f || factor < 0.0f) factor = 1.0f;
    const std::int32_t cost = static_cast<std::int32_t>(static_cast<float>(army->GetPetroleumCost()) * factor);
    if (cost == 0) return true;
    const std::int32_t stock = m_rawMaterials[kRawMaterialPetroleum];
    // The cost has to stay below the stock: with 40 in stock a move of 39 is booked and one of 40
    // is refused. A refusal changes nothing.
    if (cost >= stock) return false;
    m_data.oilConsum += cost;
    m_data.oilBalance -= cost;
    m_data.oilTurnForecast = OilForecast(stock, m_data.oilConsum, m_data.oilProduction);
    // Several moves of one army add up under its id, and UnregisterArmyMove gives them all back at
    // once.
    m_registeredMoves[army->GetIdArmy()] += cost;
    return true;
}

std::int32_t CMANFaction::UnregisterArmyMove(const CMANArmy* army) {
    // What goes back is what the move booked, diesel factor included: giving back the unscaled
    // cost would raise the petroleum balance with every dropped move.
    if (army == nullptr) return 0;
    const auto found = m_registeredMoves.find(army->GetIdArmy());
    if (found == m_registeredMoves.end()) return 0;
    // Read before the erase, which makes the iterator invalid. With the entry gone, a second call
    // returns 0 and cannot give the petroleum back twice.
    const std::int32_t cost = found->second;
    m_registeredMoves.erase(found);
    m_data.oilConsum -= cost;
    m_data.oilBalance += cost;
    m_data.oilTurnForecast = OilForecast(m_rawMaterials[kRawMaterialPetroleum], m_data.oilConsum, m_data.oilProduction);
    return cost;
}

std::int32_t CMANFaction::GetRegisteredMoveCost(int armyId) const {
    const auto found = m_registeredMoves.find(armyId);
    return found == m_registeredMoves.end() ? 0 : found->second;
}

float CMANFaction::GetArmiesPotencial() const {
    float sum = 0.0f;
    for (const ArmyHandle& handle : m_armies) {
        if (const auto army = handle.lock()) sum += army->GetPotencial(false);
    }
    return sum;
}

float CMANFaction::GetArmiesPotencialByKind(int kind) const {
    if (kind < 0 || kind > 2) return 0.0f;
    float sum = 0.0f;
    for (const ArmyHandle& handle : m_armies) {
        const auto army = handle.lock();
        if (!army) continue;
        // Kind 1 is air, 2 naval and 0 the rest. Air is asked first, so an army that answers yes
        // to both counts as air.
        const int armyKind = army->IsAirArmy() ? 1 : (army->IsNavalArmy() ? 2 : 0);
        if (armyKind == kind) sum += army->GetPotencial(false);
    }
    return sum;
}

void CMANFaction::RecountMaintenance() {
    // The three sums start again from zero, so calling this repeatedly does not pile them up. The
    // petroleum used, its balance and the forecast are not touched.
    m_data.unitsMaintenanceCost = 0.0f;
    m_data.buildingMaintenanceCost = 0.0f;
    m_data.oilProduction = 0;
    for (const ArmyHandle& handle : m_armies) {
        if (const auto army = handle.lock()) m_data.unitsMaintenanceCost += army->GetMaintenanceCost();
    }
    for (const C_MANTerritory* territory : m_territories) {
        m_data.buildingMaintenanceCost += territory->GetBuildingMaintenanceCost();
        if (const TF_MANTerritory* data = territory->GetData()) m_data.oilProduction += data->rawMaterials[kRawMaterialPetroleum];
    }
}

bool CMANFaction::RandomTestInRange(float value, float lower, float upper) {
    // Drawn before the early exits, so each call moves the random sequence on by one step whatever
    // the range is.
    const std::uint32_t draw = m_randomizer.Mix();
    if (upper == lower) return false;
    // The chance grows with the value. For a range of 0 to 10, value 0 gives n = 5 (one in 5), 5
    // gives 3 and 10 gives 2. Slightly above the end, 12 gives 1 and passes each time, while 17
    // gives 0 and fails below.
    const std::int32_t n = 1 - static_cast<std::int32_t>((value - lower) * 3.0f / (upper - lower) - 4.0f);
    // Only a value beyond the upper end gives no divisor; it never passes.
    if (n <= 0) return false;
    return draw % static_cast<std::uint32_t>(n) == 0;
}
