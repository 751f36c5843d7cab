// The strategic resources list and the trading questions of the computer factions built on it.
#include "Manager/StrategicResources.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Comun/FixedDataManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnitDataManager.h"
#include "Serialization/Serialization.h"

namespace {

// CountMissingRequirements matches these numbers against a unit's idclase and idtipo. The two
// classes make a unit depend on the territory, while the four types drop it wherever it stands.
constexpr int kClassAir = 2;
constexpr int kClassNaval = 4;
constexpr int kTypeGunner = 7;
constexpr int kTypeDriver = 9;
constexpr int kTypeGeneral = 11;
constexpr int kTypeHero = 39;

// The function-local static is built on first use, so a source can be set before other statics
// exist. One source serves every manager.
CMANManagerStrategicResources::MoneyTargetSource& MoneyTargets() {
    static CMANManagerStrategicResources::MoneyTargetSource source;
    return source;
}

}  // namespace

// Replaces the source for all managers at once. With an empty one the target is 0, so AddMoneyNeed
// then asks for money only when credits are negative.
void CMANManagerStrategicResources::SetMoneyTargetSource(MoneyTargetSource source) { MoneyTargets() = std::move(source); }

float CMANManagerStrategicResources::GetMoneyTarget(int nation) {
    const MoneyTargetSource& source = MoneyTargets();
    return source ? source(nation) : 0.0f;
}

// Counts are unit and territory pairs, not units: 1 or 2 give low, 3 to 5 medium, 6 or more high.
// One unit blocked in six territories already makes its missing item urgent.
CMANManagerStrategicResources::PriorityType CMANManagerStrategicResources::PriorityOfCount(int count) {
    if (count >= 6) return kPriorityHigh;
    if (count < 3) return kPriorityLow;
    return kPriorityMedium;
}

// Clearing first also drops whatever SetNeeds put in the list. Without a faction both steps return
// at once and the list stays empty.
void CMANManagerStrategicResources::Recalculate() {
    m_resources.clear();
    AddMoneyNeed();
    AddResourceNeeds();
}

void CMANManagerStrategicResources::AddMoneyNeed() {
    if (!m_faction) return;
    const float difference = m_faction->GetCredits() - GetMoneyTarget(m_faction->GetNation());
    if (!(difference < 0.0f)) return;  // NaN asks for nothing
    const float missing = -difference;
    // 2147483520 is the largest float below 2^31; from there up the amount is pinned to the int32
    // maximum, because casting a float beyond the range is undefined. Otherwise the fraction is
    // cut: credits of 100 against a target of 250.5 ask for 150.
    const std::int32_t amount = missing >= 2147483520.0f ? 2147483647 : static_cast<std::int32_t>(missing);
    Add({kMoney, -1, amount, kPriorityHigh});
}

// Handles one unit in one territory and adds to counters the caller keeps across the whole walk.
// Every exit comes before the first increment, so a unit ruled out here leaves no trace in the
// needs.
void CMANManagerStrategicResources::CountMissingRequirements(const C_MANTerritory& territory, const TF_MANUnit& requirements,
                                                             const TF_RTSUnit& unit, RawMaterialCounters& rawMaterials,
                                                             TechnologyCounters& technologies) const {
    if (!m_faction) return;
    if (unit.idclase == kClassNaval && !territory.IsCoastal()) return;
    if (unit.idclase == kClassAir && !territory.CanLandAirUnits(m_faction->GetNation())) return;
    if (unit.idtipo == kTypeGunner || unit.idtipo == kTypeDriver || unit.idtipo == kTypeGeneral || unit.idtipo == kTypeHero)
        return;
    // Units the table loader gave no value are not built by anyone.
    if (unit.value == 0 && unit.valueCopy == 0) return;
    const auto& standing = territory.GetBuildings();
    // A required kind beyond the end of the standing list counts as not built. One absent building
    // drops the unit, so technologies it also lacks are not counted for this territory.
    for (std::size_t kind = 0; kind < requirements.requirements.buildings.size(); ++kind)
        if (requirements.requirements.buildings[kind] && (kind >= standing.size() || standing[kind] == nullptr)) return;
    for (int t = 0; t < kTechnologies; ++t)
        if (requirements.requirements.technologies[static_cast<std::size_t>(t)] && !m_faction->HasTechnology(t))
            ++technologies[static_cast<std::size_t>(t)];
    // Only an empty stock counts as missing; a stock of 1 satisfies this test whatever quantity
    // the unit requires.
    for (int r = 0; r < kRawMaterials; ++r)
        if (requirements.rawMaterials[static_cast<std::size_t>(r)] && m_faction->GetRawMaterialAmount(r) <= 0)
            ++rawMaterials[static_cast<std::size_t>(r)];
}

void CMANManagerStrategicResources::AddResourceNeeds() {
    if (!m_faction) return;
    RawMaterialCounters rawMaterials{};
    TechnologyCounters technologies{};
    CMANUnitDataManager* campaignUnits = CMANUnitDataManager::IsCreated() ? CMANUnitDataManager::GetInstancePtr() : nullptr;
    CFixedDataManager* battleUnits = CFixedDataManager::GetInstancePtr();
    const int first = m_faction->GetFirstUnitId();
    const int last = m_faction->GetLastUnitId();
    // Without either unit table, or with a negative first id, only the walk is skipped; the
    // petroleum check at the end still runs.
    if (campaignUnits && battleUnits && first >= 0) {
        for (const C_MANTerritory* territory : m_faction->GetTerritories()) {
            if (!territory) continue;
            // The walk only moves forward, so a damaged range cannot loop.
            for (int id = first; id >= first && id <= last; id = m_faction->GetNextUnitId(id)) {
                const TF_MANUnit* requirements = campaignUnits->GetUnitData(id);
                // Ids above 999 are never looked up in the battle table; they get a null unit and
                // are passed over.
                const TF_RTSUnit* unit = id <= 999 ? battleUnits->GetUnitData(id) : nullptr;
                if (requirements && unit) CountMissingRequirements(*territory, *requirements, *unit, rawMaterials, technologies);
                if (m_faction->GetNextUnitId(id) <= id) break;
            }
        }
    }
    for (int r = 0; r < kRawMaterials; ++r) {
        const int count = rawMaterials[static_cast<std::size_t>(r)];
        if (count > 0) Add({kRawMaterial, r, 1, PriorityOfCount(count)});
    }
    for (int t = 0; t < kTechnologies; ++t) {
        const int count = technologies[static_cast<std::size_t>(t)];
        if (count > 0 && !m_faction->HasTechnology(t)) Add({kTechnology, t, 1, PriorityOfCount(count)});
    }
    if (m_faction->GetRawMaterialAmount(kPetroleum) < kPetroleumReserve)
        Add({kRawMaterial, kPetroleum, kPetroleumReserve, kPriorityHigh});
}

// Reads the list as it stands, without recalculating. The float result rounds large amounts: the
// pinned 2147483647 comes back as 2147483648.
float CMANManagerStrategicResources::GetMoneyNeededFromOtherNations() const {
    for (const StrategicResource& resource : m_resources)
        if (resource.type == kMoney) return static_cast<float>(resource.amount);
    return 0.0f;
}

// Replaces the whole list, and the values last only until the next Recalculate. Money of 12.9 is
// stored as 12, while 0.5 or NaN adds no entry.
void CMANManagerStrategicResources::SetNeeds(float money, std::int32_t petroleum) {
    m_resources.clear();
    if (money >= 1.0f) Add({kMoney, -1, money >= 2147483520.0f ? 2147483647 : static_cast<std::int32_t>(money), kPriorityHigh});
    if (petroleum > 0) Add({kRawMaterial, kPetroleum, petroleum, kPriorityHigh});
}

std::int32_t CMANManagerStrategicResources::GetPetroleumNeededFromOtherNations() const {
    for (const StrategicResource& resource : m_resources)
        if (resource.type == kRawMaterial && resource.id == kPetroleum) return resource.amount;
    return 0;
}

ZR_CLASS_DESCRIPTION(CMANManagerStrategicResources::StrategicResource) {
    SetClassName("CMANManagerStrategicResources::StrategicResource");
    using R = CMANManagerStrategicResources::StrategicResource;
    AddMember(&R::type);
    AddMember(&R::id);
    AddMember(&R::amount);
    AddMember(&R::priority);
}

// Only the list is described, not the faction pointer. A Recalculate while that pointer is null
// empties a restored list.
ZR_CLASS_DESCRIPTION(CMANManagerStrategicResources) {
    SetClassName("CMANManagerStrategicResources");
    AddMember(&CMANManagerStrategicResources::m_resources);
}

// ---- The faction's trading questions

namespace {

// The ids of one kind of entry, petroleum left out, the urgent first and the others as far as the
// wealth level allows.
void CollectWanted(const CMANManagerStrategicResources* resources, CMANManagerStrategicResources::StrategicResourceType type,
                   int wealthLevel, std::vector<int>& into) {
    // Emptied before the null check, so a faction without a manager gets an empty list and not the
    // previous answer.
    into.clear();
    if (!resources) return;
    // Level 0 takes priority 0 only, level 1 adds priority 1, and 2 or more takes all three; a
    // negative level takes nothing. Within one priority the ids keep the order of the resource
    // list.
    for (int priority = 0; priority <= wealthLevel && priority <= 2; ++priority)
        for (const auto& resource : resources->GetResources())
            if (resource.type == type && resource.priority == priority &&
                !(type == CMANManagerStrategicResources::kRawMaterial && resource.id == CMANManagerStrategicResources::kPetroleum))
                into.push_back(resource.id);
}

}  // namespace

// Recalculates on every call, which discards needs set through SetNeeds. The returned reference is
// to a member that the next call overwrites, so copy it to keep it.
const std::vector<int>& CMANFaction::GetNonAvailableRawMaterials(int& count) {
    if (m_strategicResources) m_strategicResources->Recalculate();
    CollectWanted(m_strategicResources, CMANManagerStrategicResources::kRawMaterial, GetWealthLevel(), m_nonAvailableRawMaterials);
    count = static_cast<int>(m_nonAvailableRawMaterials.size());
    return m_nonAvailableRawMaterials;
}

// Fills its own member, so a raw material list obtained earlier stays valid beside this one.
const std::vector<int>& CMANFaction::GetNonAvailableTechnologies(int& count) {
    if (m_strategicResources) m_strategicResources->Recalculate();
    CollectWanted(m_strategicResources, CMANManagerStrategicResources::kTechnology, GetWealthLevel(), m_nonAvailableTechnologies);
    count = static_cast<int>(m_nonAvailableTechnologies.size());
    return m_nonAvailableTechnologies;
}

// Each in-range question rebuilds the needs over all territories and units; to test many ids,
// fetch the list once. Petroleum always answers false, since CollectWanted leaves it out.
bool CMANFaction::IsWantedRawMaterial(int rawMaterial) {
    if (rawMaterial < 0 || rawMaterial >= CMANManagerStrategicResources::kRawMaterials) return false;
    int count = 0;
    const std::vector<int>& wanted = GetNonAvailableRawMaterials(count);
    return std::find(wanted.begin(), wanted.end(), rawMaterial) != wanted.end();
}

// False does not mean the faction owns the technology: one missing for only two unit and territory
// pairs has low priority and may lie beyond the wealth level.
bool CMANFaction::IsWantedTechnology(int technology) {
    if (technology < 0 || technology >= CMANManagerStrategicResources::kTechnologies) return false;
    int count = 0;
    const std::vector<int>& wanted = GetNonAvailableTechnologies(count);
    return std::find(wanted.begin(), wanted.end(), technology) != wanted.end();
}
