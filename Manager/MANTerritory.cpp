#include "Manager/MANTerritory.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "Manager/MANArmy.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/Tables/TerritoryData.h"
#include "Manager/TerritorySerialization.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

constexpr float kStartTaxRate = 0.6f;
constexpr float kStartTaxPercent = 60.0f;
constexpr float kStartResearchRate = 1.0f;
constexpr float kIntactHealth = 100.0f;
constexpr std::int32_t kAffinityWithRule = -50;
constexpr std::int32_t kAffinityWithoutRule = 50;
constexpr std::int32_t kNoPopulation = -1;

bool StartingNewCampaign() { return C_Config::GetInstancePtr()->savedGameName.empty(); }

CMANFactionManager* Factions() { return CMANFactionManager::GetInstancePtr(); }

}  // namespace

C_MANTerritory::C_MANTerritory(int number) { (void)number; }

C_MANTerritory::~C_MANTerritory() {
    // The building objects belong to the building manager and the armies to the army manager:
    // only the slots and the weak references go.
    std::fill(m_buildings.begin(), m_buildings.end(), nullptr);
    m_buildings.clear();
    m_unitQueue.clear();
    m_buildingQueue.clear();
    m_units.clear();
    m_tempUnits.clear();
    // A unit in this workshop outlives the territory when the campaign is released territories
    // first: it must not reach back here from its destructor.
    for (const T_RepairCenterData& entry : m_repairs)
        if (entry.m_unit != nullptr && entry.m_unit->GetWorkshopTerritory() == this) entry.m_unit->SetWorkshopTerritory(nullptr);
    for (const T_UpgradeCenterData& entry : m_upgrades)
        if (entry.m_unit != nullptr && entry.m_unit->GetWorkshopTerritory() == this) entry.m_unit->SetWorkshopTerritory(nullptr);
}

void C_MANTerritory::InitFromData() {
    m_automaticTaxes = false;
    m_playerPresence = false;
    m_automaticBuildings = false;
    m_automaticUnits = false;
    if (m_data == nullptr) return;

    m_insurrection = false;
    const bool affinityRule = C_Config::GetInstancePtr()->USE_OF_AFFINITY;
    m_affinity.assign(kNationCount, affinityRule ? kAffinityWithRule : kAffinityWithoutRule);
    m_buildingQueue.clear();
    m_buildings.clear();
    m_buildingHealth.clear();
    m_isolated = false;
    m_taxRate = kStartTaxRate;
    m_taxPercent = kStartTaxPercent;
    m_population = m_data->Population;
    m_populationLoss = false;
    m_researchRate = kStartResearchRate;
    m_unitQueue.clear();
    m_buildings.assign(kBuildingKinds, nullptr);
    m_buildingHealth.assign(kBuildingKinds, kIntactHealth);

    // A saved game brings its buildings back through its own step; the capital monuments are
    // placed by the building manager, never from the start flags.
    if (StartingNewCampaign()) {
        CMANBuildingManager* buildings = CMANBuildingManager::GetInstancePtr();
        for (int kind = 0; kind < kStartBuildingKinds; ++kind) {
            if (!m_data->buildings[kind]) continue;
            m_buildings[static_cast<std::size_t>(kind)] = buildings->GetBuildingPtr(kBuildingObjectBase + kind);
        }
    }
    m_paidBuildingKind = -1;
    m_paidUnitType = -1;
    if (!m_data->IsSea()) Factions()->RegisterTerritory(this);
    m_affinityDropped = false;
}

namespace {
int g_ownerChanges = 0;
}  // namespace

int C_MANTerritory::TakeOwnerChangeCount() {
    const int count = g_ownerChanges;
    g_ownerChanges = 0;
    return count;
}

void C_MANTerritory::SetOwner(std::int32_t nation, bool force) {
    if (force) {
        m_owner = nation;
        return;
    }
    if (nation == m_owner || nation < 0) return;
    if (IsSeaTerritory()) return;
    CMANFactionManager* factions = Factions();
    factions->RemoveTerritoryFromOwner(this);
    m_owner = nation;
    ++g_ownerChanges;
    factions->AddTerritoryToOwner(this);
    EmptyQueuesOnOwnerChange();
}

void C_MANTerritory::EmptyQueuesOnOwnerChange() {
    // No refunds: the new owner does not pay for, nor inherit, the old owner's orders.
    m_unitQueue.clear();
    m_buildingQueue.clear();
    m_paidBuildingKind = -1;
    m_paidUnitType = -1;
    m_insurrection = false;
}

void C_MANTerritory::CollectSeaNeighbours() {
    if (m_data == nullptr || m_data->IsSea() || !CMANGlobeTerritories::IsCreated()) return;
    const CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    for (std::int32_t i = 0; i < m_data->numNeighbours; ++i) {
        const std::int32_t id = m_data->GetNeighbour(i);
        const C_MANTerritory* neighbour = table->GetTerritPtr(id);
        if (neighbour != nullptr && neighbour->IsSeaTerritory()) m_data->seaNeighbours.push_back(id);
    }
}

std::int32_t C_MANTerritory::GetId() const { return m_data ? m_data->id : -1; }
void C_MANTerritory::SetData(TF_MANTerritory* data) { m_data = data; }
void C_MANTerritory::SetSelected(std::uint8_t selected) { m_selected = selected; }
std::uint8_t C_MANTerritory::IsSelected() const { return m_selected; }
vector3<float>* C_MANTerritory::GetCenter() { return &m_center; }
vector3<float>* C_MANTerritory::GetCenter3DLocation() { return &m_center; }
float* C_MANTerritory::GetGeoLocation() { return m_geoLocation; }
std::int32_t C_MANTerritory::GetNumNeighbours() const { return m_data ? m_data->numNeighbours : 0; }
std::int32_t C_MANTerritory::GetNeighbour(int index) const { return m_data ? m_data->GetNeighbour(index) : -1; }
bool C_MANTerritory::IsSeaTerritory() const { return m_data != nullptr && m_data->IsSea(); }
bool C_MANTerritory::IsIsolated() const { return m_isolated; }
bool C_MANTerritory::IsEmptyTheBuildingConstructionQueue() const { return m_buildingQueue.empty(); }
bool C_MANTerritory::IsAutomaticBuildingConstruction() const { return m_automaticBuildings; }
bool C_MANTerritory::IsAutomaticUnitConstruction() const { return m_automaticUnits; }
bool C_MANTerritory::IsAutomaticTaxesControl() const { return m_automaticTaxes; }
std::int32_t C_MANTerritory::GetOriginalNation() const { return m_data ? m_data->idNation : -1; }

// ---- Saved-layout steps ---------------------------------------------------------------------------

namespace {

using BuildingCounts = std::array<int, CMANFaction::kBuildingKindCount>;

BuildingCounts CountsOf(const CMANFaction& faction) {
    BuildingCounts counts{};
    for (int kind = 0; kind < CMANFaction::kBuildingKindCount; ++kind) counts[static_cast<std::size_t>(kind)] = faction.GetBuildingCount(kind);
    return counts;
}

// Adds (sign 1) or takes away (sign -1) the occupied slots of the territory.
void AddSlots(BuildingCounts& counts, const std::vector<CMANBuilding*>& slots, int sign) {
    const std::size_t count = std::min(slots.size(), counts.size());
    for (std::size_t kind = 0; kind < count; ++kind)
        if (slots[kind] != nullptr) counts[kind] += sign;
}

// Loading only moves buildings between the factions' books: the counts go to the target and the
// research-centre change history, saved with the faction, stays as it was read.
void SetCounts(CMANFaction& faction, const BuildingCounts& target, int changes) {
    for (int kind = 0; kind < CMANFaction::kBuildingKindCount; ++kind) {
        const int delta = target[static_cast<std::size_t>(kind)] - faction.GetBuildingCount(kind);
        if (delta != 0) faction.AddBuildingCount(kind, delta);
    }
    faction.SetResearchCentreChanges(changes);
}

}  // namespace

void C_MANTerritory::ExtractTerritory() {
    CMANFaction* faction = Factions()->GetFaction(m_owner);
    if (faction == nullptr || !faction->HasTerritory(this)) return;
    // The buildings leave the old owner's counts with the territory; the loaded owner counts them
    // again when the territory joins it, so a load never counts a building twice.
    BuildingCounts counts = CountsOf(*faction);
    AddSlots(counts, m_buildings, -1);
    const MANFactionData economy = faction->GetFactionData();
    while (faction->HasTerritory(this)) faction->RemoveTerritory(this);
    SetCounts(*faction, counts, faction->GetResearchCentreChanges());
    faction->GetFactionData() = economy;
}

void C_MANTerritory::InsertTerritory() {
    // A sea territory belongs to no faction's list, whatever its saved owner.
    if (IsSeaTerritory()) return;
    CMANFaction* faction = Factions()->CreateFaction(m_owner);
    if (faction == nullptr) return;
    const bool held = faction->HasTerritory(this);
    BuildingCounts counts = CountsOf(*faction);
    const int changes = faction->GetResearchCentreChanges();
    // The faction's economy record was saved as it stood: joining the territory (its queues are
    // checked on the way) must not book anything into it again.
    const MANFactionData economy = faction->GetFactionData();
    IFactionTurnRules::Get().GainTerritory(*faction, this, false, false);
    faction->GetFactionData() = economy;
    // Whatever the rules counted, the territory's slots count once if it joined.
    if (!held && faction->HasTerritory(this)) AddSlots(counts, m_buildings, 1);
    SetCounts(*faction, counts, changes);
}

std::vector<std::int32_t> C_MANTerritory::GetSavedBuildingKinds() const {
    std::vector<std::int32_t> kinds;
    const int count = std::min(static_cast<int>(m_buildings.size()), kStartBuildingKinds);
    for (int kind = 0; kind < count; ++kind)
        if (m_buildings[static_cast<std::size_t>(kind)] != nullptr) kinds.push_back(kind);
    return kinds;
}

bool C_MANTerritory::CreateBuildings(const std::vector<std::int32_t>& kinds) {
    if (m_buildings.size() != static_cast<std::size_t>(kBuildingKinds)) m_buildings.resize(kBuildingKinds, nullptr);
    for (std::int32_t kind : kinds)
        if (kind < 0 || kind >= kBuildingKinds) return false;
    CMANBuildingManager* buildings = CMANBuildingManager::GetInstancePtr();
    CMANFaction* owner = Factions()->GetFaction(m_owner);
    const bool counted = owner != nullptr && owner->HasTerritory(this);
    BuildingCounts counts = counted ? CountsOf(*owner) : BuildingCounts{};
    for (std::int32_t kind : kinds) {
        CMANBuilding*& slot = m_buildings[static_cast<std::size_t>(kind)];
        // A slot that already holds a building was counted when the territory joined its owner.
        if (slot == nullptr && counted) ++counts[static_cast<std::size_t>(kind)];
        slot = buildings->GetBuildingPtr(kBuildingObjectBase + kind);
    }
    if (counted) SetCounts(*owner, counts, owner->GetResearchCentreChanges());
    return true;
}

// ---- Class description ------------------------------------------------------------------------------

namespace {

// Codes written as they are, without the integer kind's sign flip.
constexpr std::uint32_t kPlainCodeMax = 0xFFFFFFFFu;

// A hand-written step of the territory's layout.
class CTerritoryStep final : public IMemberDescriptor<C_MANTerritory> {
public:
    using Writer = std::function<void(const C_MANTerritory&, CSerializer&)>;
    using Reader = std::function<void(C_MANTerritory&, CSerializer&)>;
    CTerritoryStep(Writer writer, Reader reader) : m_writer(std::move(writer)), m_reader(std::move(reader)) {}

    void Serialize(const C_MANTerritory& object, CSerializer& archive) const override {
        if (m_writer) m_writer(object, archive);
    }
    void Unserialize(C_MANTerritory& object, CSerializer& archive) const override {
        if (m_reader) m_reader(object, archive);
    }
    using IDescriptor<C_MANTerritory>::Serialize;
    using IDescriptor<C_MANTerritory>::Unserialize;

private:
    Writer m_writer;
    Reader m_reader;
};

}  // namespace

ZR_CLASS_DESCRIPTION(C_MANTerritory) {
    SetClassName("C_MANTerritory");
    AddMember(&C_MANTerritory::m_nextUnitOrderId);
    AddMember(&C_MANTerritory::m_nextBuildingOrderId);
    AddMember(&C_MANTerritory::m_automaticTaxes);
    AddMember(&C_MANTerritory::m_automaticBuildings);
    AddMember(&C_MANTerritory::m_automaticUnits);
    // Leaves the old owner's list before the owner is read, joins the new one's after.
    AddMemberDescriptor(std::make_unique<CTerritoryStep>(nullptr, [](C_MANTerritory& t, CSerializer&) { t.ExtractTerritory(); }));
    AddMember(&C_MANTerritory::m_owner);
    AddMemberDescriptor(std::make_unique<CTerritoryStep>(nullptr, [](C_MANTerritory& t, CSerializer& archive) {
        if (archive.Failed()) return;
        if (t.m_owner < 0 || t.m_owner >= C_MANTerritory::kNationCount) {
            ZR_LOG(LOG_LEVEL_ERROR, "C_MANTerritory::InsertTerritory", "territory %d: owner %d outside 0..%d", t.GetId(),
                   t.m_owner, C_MANTerritory::kNationCount - 1);
            t.m_owner = C_MANTerritory::kNoOwner;
            archive.Fail("a territory's owner is outside 0..46");
            return;
        }
        t.InsertTerritory();
    }));
    AddMember(&C_MANTerritory::m_population);
    AddMemberDescriptor(std::make_unique<CTerritoryStep>(nullptr, [](C_MANTerritory& t, CSerializer& archive) {
        // -1 is a population the start table did not give; below it the file is corrupt.
        if (archive.Failed() || t.m_population >= kNoPopulation) return;
        ZR_LOG(LOG_LEVEL_ERROR, "C_MANTerritory::Unserialize", "territory %d: population %d", t.GetId(), t.m_population);
        archive.Fail("a territory's population is negative");
    }));
    AddMember(&C_MANTerritory::m_playerPresence);
    AddMember(&C_MANTerritory::m_populationLoss);
    AddMember(&C_MANTerritory::m_insurrection);
    AddMember(&C_MANTerritory::m_isolated);
    AddMember(&C_MANTerritory::m_affinity);
    AddMember(&C_MANTerritory::m_taxRate);
    AddMember(&C_MANTerritory::m_income);
    AddMember(&C_MANTerritory::m_researchRate);
    // The buildings as their kinds, plain codes (the monuments come back through the capital
    // placement). Written in slot order, so a list that is not strictly increasing is corrupt.
    AddMemberDescriptor(std::make_unique<CTerritoryStep>(
        [](const C_MANTerritory& t, CSerializer& archive) {
            const std::vector<std::int32_t> kinds = t.GetSavedBuildingKinds();
            archive.WriteValue(static_cast<std::uint32_t>(kinds.size()), kPlainCodeMax);
            for (std::int32_t kind : kinds) archive.WriteValue(static_cast<std::uint32_t>(kind), kPlainCodeMax);
        },
        [](C_MANTerritory& t, CSerializer& archive) {
            std::uint32_t count = 0;
            if (!archive.ReadValue(count, kPlainCodeMax)) return;
            if (count > static_cast<std::uint32_t>(C_MANTerritory::kStartBuildingKinds)) {
                ZR_LOG(LOG_LEVEL_ERROR, "CreateBuildings::Unserialize", "territory %d: %u buildings", t.GetId(), count);
                archive.Fail("a territory saves more buildings than there are kinds");
                return;
            }
            std::vector<std::int32_t> kinds;
            for (std::uint32_t i = 0; i < count; ++i) {
                std::uint32_t kind = 0;
                if (!archive.ReadValue(kind, kPlainCodeMax)) return;
                const bool increasing = kinds.empty() || static_cast<std::int32_t>(kind) > kinds.back();
                if (kind >= static_cast<std::uint32_t>(C_MANTerritory::kStartBuildingKinds) || !increasing) {
                    ZR_LOG(LOG_LEVEL_ERROR, "CreateBuildings::Unserialize", "territory %d: building kind %u", t.GetId(), kind);
                    archive.Fail("a territory saves a building kind outside 0..22 or out of order");
                    return;
                }
                kinds.push_back(static_cast<std::int32_t>(kind));
            }
            if (!t.CreateBuildings(kinds)) archive.Fail("a territory saves a building kind outside 0..29");
        }));
    AddMember(&C_MANTerritory::m_buildingHealth);
    AddMember(&C_MANTerritory::m_units);
    AddMember(&C_MANTerritory::m_tempUnits);
    AddMember(&C_MANTerritory::m_unitQueue);
    AddMember(&C_MANTerritory::m_buildingQueue);
    AddMember(&C_MANTerritory::m_zoneIndex);
    AddMember(&C_MANTerritory::m_repairs);
    AddMember(&C_MANTerritory::m_upgrades);
    AddMember(&C_MANTerritory::m_paidUnitType);
    // The last member; once it is read the per-nation and per-kind tables are checked, since they
    // are indexed blindly later: a saved game whose tables have another length is refused.
    AddMemberDescriptor(std::make_unique<CTerritoryStep>(
        [](const C_MANTerritory& t, CSerializer& archive) { territoryserial::WriteInt(t.m_paidBuildingKind, archive); },
        [](C_MANTerritory& t, CSerializer& archive) {
            const std::int32_t paid = territoryserial::ReadInt(archive);
            if (archive.Failed()) return;
            t.m_paidBuildingKind = paid;
            if (t.m_affinity.size() != static_cast<std::size_t>(C_MANTerritory::kNationCount) ||
                t.m_buildingHealth.size() != static_cast<std::size_t>(C_MANTerritory::kBuildingKinds)) {
                ZR_LOG(LOG_LEVEL_ERROR, "C_MANTerritory::Unserialize", "territory %d: %zu affinities, %zu building conditions",
                       t.GetId(), t.m_affinity.size(), t.m_buildingHealth.size());
                archive.Fail("a territory's affinity or building condition table has the wrong length");
            }
        }));
}
