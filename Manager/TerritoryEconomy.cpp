// What a territory yields and costs: tax income, population, building upkeep, research spending
// and its worth to a nation. All arithmetic in 32-bit floats, as the incomes are saved that way.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/Tables/TerritoryData.h"
#include "Config/Config.h"

namespace {

// The nearest floats to 3500/3, 100/3 and 2500/3: a capital's rate and the income bounds.
constexpr float kCapitalIncomePerRate = 1166.6666f;
// Both bounds are multiplied by the tax rate, so they move with it: at rate 0.3 an ordinary
// territory's income stays between 10 and 250 before the player factor.
constexpr float kIncomeFloorPerRate = 33.333332f;
constexpr float kIncomeCeilingPerRate = 833.3333f;
// The player factor is 1.2 minus 0.1 per setup level: 1.2 at level 0, 1.0 at level 2, 0.7 at level
// 5.
constexpr float kPlayerIncomeBase = 1.2f;
constexpr float kPlayerIncomePerLevel = 0.1f;
constexpr float kBattleLoss = 0.01f;
constexpr float kGrowthRate = -0.002f;  // subtracted, as the population grows by the truncated product
constexpr int kMaintainedKinds = 16;    // kinds 0..15 cost upkeep and count towards the value
constexpr int kConsumingKinds = 23;     // kinds 0..22 may burn petroleum
constexpr int kResearchCentre = 15;
constexpr int kResearchPointsPerRate = 20;
constexpr float kResearchCostPerRate = 400.0f;
constexpr int kComputersFactor = 18;  // the research cost factor among the faction's bonus factors
constexpr float kCapitalValueFactor = 10.0f;

// Callers do their sums in 64 bits and narrow them here, so a total past the 32-bit range stops at
// the limit and does not wrap to the other sign.
std::int32_t SaturatedPopulation(std::int64_t population) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(population, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Null when the faction manager is not created, so callers test the result before using it.
CMANFaction* FactionOf(std::int32_t nation) {
    if (!CMANFactionManager::IsCreated()) return nullptr;
    return CMANFactionManager::GetInstancePtr()->GetFaction(nation);
}

bool PlayedByPerson(std::int32_t nation) {
    const CMANFaction* faction = FactionOf(nation);
    return faction != nullptr && faction->IsControledByOnePlayer();
}

const TF_MANBuilding* BuildingRecord(int kind) {
    if (!CMANBuildingManager::IsCreated()) return nullptr;
    return CMANBuildingManager::GetInstancePtr()->GetBuildingFixedData(kind);
}

}  // namespace

// Stores the income in m_income, where it stays until the next call; a change of population, owner
// or insurrection does not show before that. A capital earns by rate alone, whatever its
// population and wealth.
void C_MANTerritory::UpdateTaxIncome() {
    const float rate = m_taxRate;
    if (m_insurrection) {
        m_income = 0.0f;
        return;
    }
    if (IsCapitalTerritory()) {
        m_income = rate * kCapitalIncomePerRate;
    } else {
        // Without fixed data the wealth is 0, and the floor below then sets the income.
        const float wealth = m_data ? m_data->Wealth : 0.0f;
        m_income = static_cast<float>(m_population) * wealth * rate * MANConst::TAXES_MULTIPLIER;
        if (rate * kIncomeFloorPerRate > m_income) m_income = rate * kIncomeFloorPerRate;
        if (m_income > rate * kIncomeCeilingPerRate) m_income = rate * kIncomeCeilingPerRate;
    }
    // Applied after the bounds, so a person's territory can pass the ceiling: at rate 1 and level
    // 0, 833.33 becomes 1000.
    if (PlayedByPerson(m_owner)) {
        const float level = static_cast<float>(C_Config::GetInstancePtr()->setupLevel);
        m_income = (kPlayerIncomeBase - level * kPlayerIncomePerLevel) * m_income;
    }
}

// The clamped rate must be stored before the income is computed from it, and the percentage is
// taken from the same clamped value: 1.4 is kept as 1.0 and 100.
void C_MANTerritory::SetTaxRate(float rate) {
    m_taxRate = rate < 0.0f ? 0.0f : (rate > 1.0f ? 1.0f : rate);
    UpdateTaxIncome();
    m_taxPercent = m_taxRate * 100.0f;
}

// A nation holding its own original territory gets 0.05 more than the general rate. The clamp
// keeps the sum within 0..1 whatever the constant is.
float C_MANTerritory::GetSteadyTaxRate() const {
    float rate = MANConst::TAXES_FOR_AFFINITY;
    if (m_owner == GetOriginalNation()) rate += 0.05f;
    return std::clamp(rate, 0.0f, 1.0f);
}

// The steady rate is set on owned land territories with fixed data while affinity is in use.
// Elsewhere the present rate stays and just the income is brought up to date.
void C_MANTerritory::SetStartTaxRate() {
    if (C_Config::GetInstancePtr()->USE_OF_AFFINITY && m_data != nullptr && !IsSeaTerritory() && m_owner != kNoOwner)
        SetTaxRate(GetSteadyTaxRate());
    else
        UpdateTaxIncome();
}

void C_MANTerritory::SetResearchRate(float rate) {
    m_researchRate = rate;
    if (m_researchRate < 0.0f) m_researchRate = 0.0f;
    if (m_researchRate > 1.0f) m_researchRate = 1.0f;
}

// Removes the given fraction plus a fixed 1%, with the loss truncated to whole people. With
// fraction 0, 1050 people lose 10 and 1040 remain, while 99 lose nobody.
void C_MANTerritory::ShrinkPopulation(float fraction) {
    // No population (-1: none given by the start table) has nothing to lose.
    if (m_population <= 0) return;
    const float loss = (fraction + kBattleLoss) * static_cast<float>(m_population);
    // A loss past the whole population (or not a number) leaves nobody; the cast of such a float is undefined.
    if (!(loss < static_cast<float>(m_population))) {
        m_population = 0;
        return;
    }
    m_population = SaturatedPopulation(static_cast<std::int64_t>(m_population) - static_cast<std::int64_t>(loss));
}

// The product is negative and truncates towards zero, so subtracting it adds people: 1400 gives
// -2.8, cut to -2, and the result is 1402. A population of 400 gives -0.8, cut to 0, and does not
// grow; the -1 of a territory without population also stays as it is.
void C_MANTerritory::GrowPopulation() {
    const std::int32_t growth = static_cast<std::int32_t>(static_cast<float>(m_population) * kGrowthRate);
    m_population = SaturatedPopulation(static_cast<std::int64_t>(m_population) - growth);
}

// Null entries are skipped and an empty list gives 0. The running sum is 64-bit, so it is limited
// once at the end and not at each step.
std::int32_t C_MANTerritory::SumPopulations(const std::vector<C_MANTerritory*>& territories) {
    std::int64_t sum = 0;
    for (const C_MANTerritory* territory : territories) {
        if (territory != nullptr) sum += territory->GetPopulation();
    }
    return SaturatedPopulation(sum);
}

// One step is either a 1% loss or a 0.2% growth. The income is not recomputed here.
void C_MANTerritory::UpdatePopulation() {
    if (m_populationLoss)
        ShrinkPopulation(0.0f);
    else
        GrowPopulation();
}

// Isolation leaves m_income untouched, so the stored income counts again as soon as the flag is
// cleared.
float C_MANTerritory::GetEffectiveIncome() const { return (m_insurrection || m_isolated) ? 0.0f : m_income; }

// The slot index is the building kind and a null slot means none of that kind. The size test is
// needed because the list may be shorter than the number of kinds until SetBuildingSlot enlarges
// it. A kind without a record adds nothing.
float C_MANTerritory::GetBuildingMaintenanceCost() const {
    float sum = 0.0f;
    for (int kind = 0; kind < kMaintainedKinds && kind < static_cast<int>(m_buildings.size()); ++kind) {
        if (m_buildings[static_cast<std::size_t>(kind)] == nullptr) continue;
        if (const TF_MANBuilding* record = BuildingRecord(kind)) sum += record->mcost;
    }
    return sum;
}

float C_MANTerritory::GetBuildingOilConsumption() const {
    // No building record carries a petroleum use; the sum stays the walk it would be.
    float sum = 0.0f;
    for (int kind = 0; kind < kConsumingKinds && kind < static_cast<int>(m_buildings.size()); ++kind) {
        if (m_buildings[static_cast<std::size_t>(kind)] == nullptr) continue;
        sum += 0.0f;
    }
    return sum;
}

// Walks the same kinds as the upkeep, but sums the records' cost instead of mcost.
float C_MANTerritory::GetBuildingsValue() const {
    float sum = 0.0f;
    for (int kind = 0; kind < kMaintainedKinds && kind < static_cast<int>(m_buildings.size()); ++kind) {
        if (m_buildings[static_cast<std::size_t>(kind)] == nullptr) continue;
        if (const TF_MANBuilding* record = BuildingRecord(kind)) sum += static_cast<float>(record->cost);
    }
    return sum;
}

// Adds up tax and raw materials over a number of weeks, then the buildings, scales the sum and
// divides it by the threats. A nation of -1 stands for the owner; an invalid nation or missing
// fixed data gives 0.
float C_MANTerritory::GetTerritoryValue(std::int32_t nation, bool withAffinity) const {
    if (nation == -1) nation = m_owner;
    if (nation == kNoOwner || nation < 0 || nation >= kNationCount || m_data == nullptr) return 0.0f;
    const float weeks = MANConst::TERRITORYVALUE_NUM_WEEKS_FOR_INPUT_MONEY;
    // Neither the tax rate nor the income bounds enter here, so the worth does not change with the
    // owner's tax setting.
    float value = static_cast<float>(m_population) * m_data->Wealth * weeks * MANConst::TAXES_MULTIPLIER;

    const CMANFaction* buyer = FactionOf(nation);
    for (int i = 0; i < TF_MANTerritory::kRawMaterialCount; ++i) {
        const std::int32_t amount = m_data->rawMaterials[i];
        if (amount <= 0) continue;
        // Prices are those of the valuing nation, so two nations can value the same territory
        // differently. Without a faction the materials count for nothing.
        const float price = buyer ? buyer->GetRawMaterialValue(i) : 0.0f;
        value += price * static_cast<float>(amount) * weeks;
    }
    if (withAffinity) {
        const std::int32_t affinity =
            static_cast<std::size_t>(nation) < m_affinity.size() ? m_affinity[static_cast<std::size_t>(nation)] : 0;
        value = value * static_cast<float>(1 + affinity / kAffinityLimit);
    }
    // Added after the affinity factor, so affinity does not scale the buildings, while the
    // isolation, insurrection and capital factors below do.
    value += GetBuildingsValue();
    // Isolation lowers the worth for the owner alone; another nation valuing the territory ignores
    // it.
    if (nation == m_owner && m_isolated) value = value * MANConst::TERRITORYVALUE_ISOLATED_FACTOR;
    if (m_insurrection) value = value * MANConst::TERRITORYVALUE_INSURRECTED_FACTOR;
    if (IsCapitalTerritory()) value = value * kCapitalValueFactor;

    int threats = 0;
    // Neighbours are weighed just for territories whose owner is played by a person. That test can
    // succeed only with the faction manager created, so the pointer fetched below is valid.
    if (PlayedByPerson(m_owner) && CMANGlobeTerritories::IsCreated()) {
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        for (int i = 0; i < m_data->numNeighbours; ++i) {
            const C_MANTerritory* neighbour = table->GetTerritPtr(m_data->GetNeighbour(i));
            if (neighbour == nullptr) continue;
            if (neighbour->IsSeaTerritory()) {
                if (neighbour->HasEnemyNavalUnits(nation)) ++threats;
            } else if (factions->HasFactionStatus3(nation, neighbour->GetOwner())) {
                ++threats;
            }
        }
    }
    // The added 1 avoids a division by zero and leaves an unthreatened territory at full value;
    // with two threats, 9000 becomes 3000.
    return value / static_cast<float>(threats + 1);
}

// The size test comes first because the slot may not exist yet. Points are truncated: a rate of
// 0.48 gives 9.6, so 9 points.
std::int32_t C_MANTerritory::GetResearchPoints() const {
    if (static_cast<int>(m_buildings.size()) <= kResearchCentre || m_buildings[kResearchCentre] == nullptr) return 0;
    return static_cast<std::int32_t>(m_researchRate * static_cast<float>(kResearchPointsPerRate));
}

// Takes the rate as an argument and not from m_researchRate, so a cost can be asked for without
// changing the setting.
float C_MANTerritory::GetResearchCost(float rate) const {
    if (static_cast<int>(m_buildings.size()) <= kResearchCentre || m_buildings[kResearchCentre] == nullptr) return 0.0f;
    const CMANFaction* owner = FactionOf(m_owner);
    const float factor = owner ? owner->GetBonusFactor(kComputersFactor) : 1.0f;
    // A bonus factor above 1 lowers the cost: 1.25 gives x = 0.75, or 300 at full rate. Factors
    // below 1 or above 2 put x outside 0..1 and fall back to the full 400.
    float x = 2.0f - factor;
    if (x > 1.0f || x < 0.0f) x = 1.0f;
    return x * kResearchCostPerRate * rate;
}

// Kinds out of range are ignored. The first valid call brings the list to its full size with null
// slots; the pointer is then stored as given, and null empties the slot. The building previously
// in the slot is not deleted here.
void C_MANTerritory::SetBuildingSlot(int kind, CMANBuilding* building) {
    if (kind < 0 || kind >= kBuildingKinds) return;
    if (m_buildings.size() < static_cast<std::size_t>(kBuildingKinds)) m_buildings.resize(kBuildingKinds, nullptr);
    m_buildings[static_cast<std::size_t>(kind)] = building;
}
