/*
 * Holds what the computer factions know of the world: one record per nation with its influence
 * maps, army resources, budget and treaty manager. Army changes come in through AddArmy, MoveArmy
 * and RemoveArmy or are rebuilt whole by RebuildArmies; they spread influence over neighbouring
 * territories and fill the resource pools. UpdateFactions binds each record to its current faction
 * before computing the budget, and IsReady steps the treaties until none is pending. The query
 * methods return lists that live in the records and are reused by later calls. Saving covers only
 * the treaty memory, reached through the slots.
 */
#include "Manager/AIWorldState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "Config/Config.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/PathManager.h"

#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Serialization/Serialization.h"
#include "Services/Log.h"

namespace AI {

namespace {

constexpr int kFirstTerritory = 1;
constexpr int kLastTerritory = 600;
constexpr int kRelationWar = 3;

// Territory ids start at 1, although the maps also have a cell 0.
bool IsTerritory(int id) { return id >= kFirstTerritory && id <= kLastTerritory; }

CMANFactionManager* Factions() { return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr; }

}  // namespace

// ---- Army resources ---------------------------------------------------------------------------

CMANArmyAIResource::CMANArmyAIResource(const std::weak_ptr<CMANArmy>& army) : AIResource(false), m_army(army.lock().get()) {}

// Resources are equal when they name the same army. Against an invalid resource, this one matches
// only if it holds no army itself.
bool CMANArmyAIResource::Equals(const AIResource& other) const {
    const auto* armyResource = dynamic_cast<const CMANArmyAIResource*>(&other);
    if (!armyResource) return false;
    if (other.IsValid()) return armyResource->m_army == m_army;
    return m_army == nullptr;
}

void AddArmyAIResource(AIResourceManager& pool, const std::weak_ptr<CMANArmy>& army) {
    pool.AddResource(MAN_ARMY_AI_RESOURCE, new CMANArmyAIResource(army));
}

bool RemoveArmyAIResource(AIResourceManager& pool, const std::weak_ptr<CMANArmy>& army) {
    // A temporary resource for the same army serves as the search key, so the caller needs no
    // pointer to the pooled one. The army must still be alive, since an expired pointer gives a
    // key without an army.
    const CMANArmyAIResource probe(army);
    return pool.RetireResource(MAN_ARMY_AI_RESOURCE, probe);
}

// ---- Influence maps ---------------------------------------------------------------------------

CMANFactionAIData::InfluenceMap::InfluenceMap()
    : values(kTerritoryCount, 0.0f), minimum(std::numeric_limits<float>::max()), maximum(-std::numeric_limits<float>::max()) {}

// Adds a value to a territory and ever smaller shares to the rings of neighbours around it. A
// negative value takes influence away by the same path, which is how MoveArmy undoes an earlier
// addition.
void CMANFactionAIData::InfluenceMap::Propagate(int territory, float value) {
    // Too small to spread. NaN passes the first comparison and needs the second test, or it would
    // stick in every cell it reached.
    if (std::fabs(value) < 0.25f || !std::isfinite(value)) return;
    const IPathWorld& world = MANPathManager::GetInstancePtr()->GetWorld();
    // Neighbours must lie inside both the world's range and the map's cells.
    const int limit = std::min(world.GetTerritoryLimit(), static_cast<int>(values.size()));
    if (territory < 0 || territory >= static_cast<int>(values.size())) return;
    // Breadth first, one level at a time; the share of level k is value / 2^(k(k+1)/2).
    std::vector<int> level{territory};
    std::vector<int> next;
    std::vector<int> visited;
    float v = value;
    int depth = 0;
    while (!level.empty()) {
        next.clear();
        for (const int t : level) {
            // Several territories of one ring can queue the same neighbour before it is visited;
            // this keeps it from being counted twice.
            if (std::find(visited.begin(), visited.end(), t) != visited.end()) continue;
            float& cell = values[static_cast<std::size_t>(t)];
            // The limits are shifted along with the cell instead of being searched again: with
            // cell and maximum both at 10 and v = -4, both end at 6. This must come before the
            // cell changes, because it compares the old value.
            if (v < 0.0f && cell >= maximum) maximum += v;
            if (v > 0.0f && minimum >= cell) minimum += v;
            cell += v;
            if (minimum > cell) minimum = cell;
            if (cell > maximum) maximum = cell;
            visited.push_back(t);
            const int count = world.GetNumNeighbours(t);
            for (int i = 0; i < count; ++i) {
                const int n = world.GetNeighbour(t, i);
                if (n < 0 || n >= limit) continue;
                if (std::find(visited.begin(), visited.end(), n) == visited.end()) next.push_back(n);
            }
        }
        ++depth;
        // The divisor doubles with each ring: 16 gives 16, 8, 2 and 0.25, and the next share,
        // about 0.016, ends the spread. Capping the shift at 30 keeps it valid for 32 bits.
        v /= static_cast<float>(1u << std::min(depth, 30));
        if (std::fabs(v) < 0.25f) return;
        level.swap(next);
    }
}

void CMANFactionAIData::InfluenceMap::SetDifference(const InfluenceMap& a, const InfluenceMap& b) {
    // Maps of different sizes leave this one unchanged.
    if (a.values.size() != values.size() || b.values.size() != values.size()) return;
    // Starting from 0 keeps 0 within the range: differences from 2 to 5 give a minimum of 0 and a
    // maximum of 5.
    minimum = 0.0f;
    maximum = 0.0f;
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = a.values[i] - b.values[i];
        if (minimum > values[i]) minimum = values[i];
        if (values[i] > maximum) maximum = values[i];
    }
}

// ---- Faction AI data --------------------------------------------------------------------------

CMANFactionAIData::CMANFactionAIData(int nation, CMANFaction* faction)
    : m_nation(nation), m_faction(faction), m_treatyManager(faction) {}

CMANFactionAIData::~CMANFactionAIData() = default;

// The treaty manager keeps its own faction pointer, so both must change together or it would go on
// using the previous faction.
void CMANFactionAIData::SetFaction(CMANFaction* faction) {
    m_faction = faction;
    m_treatyManager.SetFaction(faction);
}

float CMANFactionAIData::GetInfluence(MANInfluenceMapType map, int territoryId) const {
    // Out-of-range maps and territories read as 0, so callers can query without checking first.
    if (map < 0 || map >= INF_MAP_COUNT || territoryId < 0 || territoryId >= kTerritoryCount) return 0.0f;
    return m_maps[map].values[static_cast<std::size_t>(territoryId)];
}

void CMANFactionAIData::SetInfluence(MANInfluenceMapType map, int territoryId, float value) {
    if (map < 0 || map >= INF_MAP_COUNT || territoryId < 0 || territoryId >= kTerritoryCount) return;
    // Only the cell is written; the map's minimum and maximum stay as they were.
    m_maps[map].values[static_cast<std::size_t>(territoryId)] = value;
}

void CMANFactionAIData::ClearInfluence() {
    // A fresh map also puts the limits back to their extremes, so that the next Propagate sets
    // them from real cells.
    for (auto& map : m_maps) map = InfluenceMap();
}

void CMANFactionAIData::Update() {
    m_resources.PurgeRetired();
    ComputeBudget();
}

// Splits the credits above a reserve among units, buildings and research, by the average combined
// influence over the owned territories.
void CMANFactionAIData::ComputeBudget() {
    m_budget = CMANFactionBudget{};
    if (m_faction == nullptr) return;
    const std::vector<C_MANTerritory*>& owned = m_faction->GetTerritoryList();
    m_budget.desirableReserve = static_cast<float>(owned.size()) * MANConst::RESERVECREDITS_PER_TERRITORY;
    const float available = m_faction->GetCredits() - m_budget.desirableReserve;
    // With credits at or below the reserve the investments stay at their defaults, while the
    // desirable reserve is still reported.
    if (!(available > 0.0f)) return;
    // Without territories there is no average: neither test holds and the middle row applies.
    float average = std::numeric_limits<float>::quiet_NaN();
    if (!owned.empty()) {
        float sum = 0.0f;
        for (const C_MANTerritory* territory : owned) sum += GetInfluence(INF_MAP_COMBINED, territory->GetId());
        average = sum / static_cast<float>(owned.size());
    }
    const float focus = MANConst::MIN_AVERAGEINFLUENCE_FOR_FOCUSRESEARCH;
    float units = 0.4f, buildings = 0.2f, research = 0.4f;
    int level = 2;
    // Low influence favours units and high influence favours research. With a focus of 10, an
    // average of 3 gives 60/10/30 percent, 7 gives 40/20/40 and 12 gives 10/20/70. Each row adds
    // up to 1, so 2000 available credits in the middle row become 800, 400 and 800.
    if (focus * 0.4f > average) {
        units = 0.6f, buildings = 0.1f, research = 0.3f, level = 1;
    } else if (average > focus) {
        units = 0.1f, buildings = 0.2f, research = 0.7f, level = 3;
    }
    m_budget.unitsInvestment = units * available;
    m_budget.buildingsInvestment = buildings * available;
    m_budget.researchInvestment = research * available;
    m_budget.investmentLevel = level;
}

// ---- World state ------------------------------------------------------------------------------

CMANWorldState::CMANWorldState() { Reset(); }

CMANWorldState::~CMANWorldState() { DeleteRecords(); }

CMANWorldState& CMANWorldState::Get() {
    static CMANWorldState state;
    return state;
}

void CMANWorldState::DeleteRecords() {
    // The shown map lies inside one of the records, so the pointer must go before they are
    // deleted.
    m_shownMap = nullptr;
    for (CMANFactionAIData* record : m_factionData) delete record;
    m_factionData.clear();
}

// Leaves one empty slot per nation; Reset fills them, as does CreateFactionAIData one at a time.
void CMANWorldState::ResetFactionSlots() {
    DeleteRecords();
    m_factionData.assign(kNationCount, nullptr);
    m_selectedFaction = -1;
    m_debugActive = false;
}

void CMANWorldState::Reset() {
    ResetFactionSlots();
    // The records start without a faction; RegisterFaction or UpdateFactions binds it later.
    for (int nation = 0; nation < kNationCount; ++nation) m_factionData[nation] = new CMANFactionAIData(nation);
}

// Unlike Reset, this keeps the records already held. Only those beyond the nation count are
// deleted, which must happen before the resize drops their pointers.
void CMANWorldState::Init() {
    for (std::size_t slot = kNationCount; slot < m_factionData.size(); ++slot) delete m_factionData[slot];
    m_factionData.resize(kNationCount, nullptr);
    m_selectedFaction = -1;
    m_debugActive = false;
    m_shownMap = nullptr;
}

void CMANWorldState::Release() {
    DeleteRecords();
    // Swapping with an empty vector also gives back its memory, which clear alone need not do.
    // Until slots are made again, GetFactionAIData returns null for every nation.
    std::vector<CMANFactionAIData*>().swap(m_factionData);
}

CMANFactionAIData* CMANWorldState::CreateFactionAIData(int nation, CMANFaction* faction) {
    if (nation < 0 || nation >= kNationCount) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::CMANWorldState::CreateFactionAIData", "nation %d outside 0..%d", nation,
               kNationCount - 1);
        return nullptr;
    }
    // The slots may be gone after Release, so they are restored before being indexed.
    if (m_factionData.size() != static_cast<std::size_t>(kNationCount)) m_factionData.resize(kNationCount, nullptr);
    // An existing record is kept with its maps, resources and treaties; only its faction is bound
    // anew.
    if (m_factionData[nation] == nullptr) m_factionData[nation] = new CMANFactionAIData(nation);
    m_factionData[nation]->SetFaction(faction);
    return m_factionData[nation];
}

void CMANWorldState::RegisterFaction(CMANFaction* faction) {
    if (faction == nullptr) return;
    CreateFactionAIData(faction->GetNation(), faction);
}

CMANFactionAIData* CMANWorldState::GetFactionAIData(int nation) const {
    if (nation < 0 || nation >= static_cast<int>(m_factionData.size())) return nullptr;
    return m_factionData[nation];
}

// Does work as well as answering: each call moves the treaties on and stops at the first nation
// that is not finished. A nation with one new treaty that is settled at once returns false on the
// first call; the second call drops the treaty and goes on to the next nation.
bool CMANWorldState::IsReady() {
    if (IMANTreatyDiplomacy::Get().IsNegotiationShown()) return false;
    for (CMANFactionAIData* record : m_factionData) {
        if (record == nullptr) continue;
        CMANAITreatyManager& treaties = record->GetTreatyManager();
        const bool finished = treaties.ProcessTreaties();
        if (!finished) return false;
        // Reached only when none of this nation's treaties is pending, so just finished ones are
        // removed.
        treaties.DropFinishedTreaties();
    }
    return true;
}

void CMANWorldState::UpdateFactions() {
    CMANFactionManager* factions = Factions();
    for (std::size_t nation = 0; nation < m_factionData.size(); ++nation) {
        CMANFactionAIData* record = m_factionData[nation];
        if (record == nullptr) continue;
        // Factions are remade on a new campaign while the records live on: bind them again, and
        // to none without a campaign, so that no record keeps a released faction.
        record->SetFaction(factions != nullptr ? factions->GetFaction(static_cast<int>(nation)) : nullptr);
        // The budget reads the faction's credits and territories, so the binding above has to come
        // first.
        record->Update();
    }
}

// Spreads a value on the nation's own army map and on the enemy map of every nation it is at war
// with. If nation 2 adds 16 in territory 40 while at war with nation 5, cell 40 gains 16 on both
// maps.
void CMANWorldState::AddArmyInfluence(int nation, int territoryId, float value) {
    if (m_factionData.empty() || nation < 0 || nation >= static_cast<int>(m_factionData.size()) || !IsTerritory(territoryId))
        return;
    CMANFactionAIData* own = m_factionData[static_cast<std::size_t>(nation)];
    if (own == nullptr) return;
    own->GetMap(CMANFactionAIData::INF_MAP_MY_ARMY).Propagate(territoryId, value);
    // The combined map is derived from the others and has to be recomputed after each change to
    // one of them.
    own->RecomputeCombined();
    CMANFactionManager* factions = Factions();
    const CMANFaction* adder = factions ? factions->GetFaction(nation) : nullptr;
    if (adder == nullptr) return;
    for (std::size_t other = 0; other < m_factionData.size(); ++other) {
        CMANFactionAIData* record = m_factionData[other];
        if (record == nullptr || static_cast<int>(other) == nation) continue;
        // The relation is read at the moment of the call, so an addition and its later removal
        // reach the same maps only while the relations stay the same.
        if (adder->GetFactionStatus(static_cast<int>(other)) != kRelationWar) continue;
        record->GetMap(CMANFactionAIData::INF_MAP_ENEMYS_ARMY).Propagate(territoryId, value);
        record->RecomputeCombined();
    }
}

namespace {

// The army's slot record when its nation and territory are in range; null otherwise.
CMANFactionAIData* RecordOfArmy(const std::vector<CMANFactionAIData*>& slots, const CMANArmy& army) {
    const int nation = army.GetNation();
    if (nation < 0 || nation >= static_cast<int>(slots.size()) || !IsTerritory(army.GetTerritId())) return nullptr;
    return slots[static_cast<std::size_t>(nation)];
}

}  // namespace

// Needs a nation with a record and a territory from 1 to 600; otherwise neither the influence nor
// the resource is added.
void CMANWorldState::AddArmy(const std::weak_ptr<CMANArmy>& army) {
    // Holding the shared pointer keeps the army alive for the whole call.
    const std::shared_ptr<CMANArmy> held = army.lock();
    if (!held) return;
    CMANFactionAIData* record = RecordOfArmy(m_factionData, *held);
    if (record == nullptr) return;
    AddArmyInfluence(held->GetNation(), held->GetTerritId(), held->GetPotencial(true));
    AddArmyAIResource(record->GetResourcePool(), army);
}

// Retires the army's resource only; the influence it spread is not taken back here. The record is
// found by the army's nation and territory, so both must still be valid.
bool CMANWorldState::RemoveArmy(const std::weak_ptr<CMANArmy>& army) {
    const std::shared_ptr<CMANArmy> held = army.lock();
    if (!held) return false;
    CMANFactionAIData* record = RecordOfArmy(m_factionData, *held);
    if (record == nullptr) return false;
    return RemoveArmyAIResource(record->GetResourcePool(), army);
}

// Call it before the army's own territory changes: the old place is read from the army, the new
// one from the argument.
void CMANWorldState::MoveArmy(const std::weak_ptr<CMANArmy>& army, int territory) {
    const std::shared_ptr<CMANArmy> held = army.lock();
    if (!held || !held->IsInfluenceCounted()) return;
    // The same strength with the opposite sign follows the same rings, so 16, 8 and 2 added
    // earlier are matched by -16, -8 and -2.
    AddArmyInfluence(held->GetNation(), held->GetTerritId(), -held->GetPotencial(true));
    AddArmyInfluence(held->GetNation(), territory, held->GetPotencial(true));
}

void CMANWorldState::RebuildArmies() {
    // Every record must be cleared before the first army is added, because adding one also writes
    // to the maps of its enemies. A single loop would wipe out part of that.
    for (CMANFactionAIData* record : m_factionData) {
        if (record == nullptr) continue;
        record->ClearInfluence();
        record->GetResourcePool().Clear();
        // This list points at resources of the pool just cleared, so it cannot be kept.
        record->GetFreeResourcesList().clear();
    }
    if (!CMANArmyManager::IsCreated()) return;
    const CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    for (int id = 0; id < CMANArmyManager::kArmySlots; ++id) {
        const std::shared_ptr<CMANArmy> army = armies->GetArmy(id);
        if (!army || armies->IsQueuedForDeletion(army.get())) continue;
        AddArmy(army);
    }
}

const CMANFactionBudget& CMANWorldState::GetFactionBudget(int nation) const {
    // A static empty budget gives the returned reference something lasting to refer to when the
    // nation has no record.
    static const CMANFactionBudget kNone;
    const CMANFactionAIData* record = GetFactionAIData(nation);
    return record ? record->GetBudget() : kNone;
}

CMANAITreatyManager* CMANWorldState::GetFactionTreatyManager(int nation) {
    CMANFactionAIData* record = GetFactionAIData(nation);
    return record ? &record->GetTreatyManager() : nullptr;
}

float CMANWorldState::GetTerritoryInfluenceMapValue(int nation, int territory, MANInfluenceMapType map) const {
    const CMANFactionAIData* record = GetFactionAIData(nation);
    return record ? record->GetInfluence(map, territory) : 0.0f;
}

bool CMANWorldState::IsValidResource(int nation, int resourceClass, const AIResource* resource) const {
    const CMANFactionAIData* record = GetFactionAIData(nation);
    return record != nullptr && resource != nullptr && record->GetResourcePool().Contains(resourceClass, resource);
}

// Lists the nation's free armies. With a target, only those that can reach it remain, nearest
// first. The list belongs to the record and is overwritten by the next call for the same nation.
const std::vector<CMANArmyAIResource*>& CMANWorldState::GetFreeArmyAIResources(int nation, C_MANTerritory* target) {
    static std::vector<CMANArmyAIResource*> none;
    none.clear();
    CMANFactionAIData* record = GetFactionAIData(nation);
    if (record == nullptr) return none;
    std::vector<CMANArmyAIResource*>& result = record->GetFreeResourcesList();
    result.clear();
    std::vector<AIResource*> free;
    record->GetResourcePool().GetFreeResources(MAN_ARMY_AI_RESOURCE, free);
    for (AIResource* resource : free)
        if (auto* army = dynamic_cast<CMANArmyAIResource*>(resource)) result.push_back(army);
    // Without a target the list stays in pool order and the path lengths are not updated.
    if (target == nullptr) return result;
    MANPathManager* paths = MANPathManager::GetInstancePtr();
    std::vector<CMANArmyAIResource*> reachable;
    for (CMANArmyAIResource* resource : result) {
        const CMANArmy* army = resource->GetResourceData();
        if (army == nullptr) continue;
        // The reach test comes first and the path is taken from the manager right after it; armies
        // failing either step are left out.
        if (!paths->CanReach(army->GetTerritId(), target->GetId(), nation)) continue;
        Path<int>* path = paths->NewPath();
        if (path == nullptr) continue;
        // The length must be read before the path is released. It is kept on the resource for the
        // sort below.
        resource->SetPathLength(static_cast<int>(path->waypoints.size()));
        paths->ReleasePath(path);
        reachable.push_back(resource);
    }
    // Fewest waypoints first; equal lengths keep pool order.
    std::stable_sort(reachable.begin(), reachable.end(),
                     [](const CMANArmyAIResource* a, const CMANArmyAIResource* b) { return a->GetPathLength() < b->GetPathLength(); });
    // Swaps the contents into the record's own list, so the reference returned is not to the local
    // vector.
    result.swap(reachable);
    return result;
}

void CMANWorldState::FillInfluences(CMANFactionAIData& record, std::vector<TerrytoryInfluence>& list,
                                    MANInfluenceMapType map, bool ascending) const {
    // An entry without a territory gets influence 0 and sorts as id 0.
    for (TerrytoryInfluence& entry : list)
        entry.m_influence = entry.m_territory ? record.GetInfluence(map, entry.m_territory->GetId()) : 0.0f;
    // Ties by territory id so that the order never depends on where the list came from.
    std::stable_sort(list.begin(), list.end(), [ascending](const TerrytoryInfluence& a, const TerrytoryInfluence& b) {
        // Ids rise in both directions: 9 and 4 at 1.5 with 7 at 0.5 sort as 7, 4, 9 ascending and
        // as 4, 9, 7 descending.
        if (a.m_influence != b.m_influence) return ascending ? a.m_influence < b.m_influence : a.m_influence > b.m_influence;
        const int ia = a.m_territory ? a.m_territory->GetId() : 0;
        const int ib = b.m_territory ? b.m_territory->GetId() : 0;
        return ia < ib;
    });
}

namespace {

std::vector<CMANFactionAIData::TerrytoryInfluence>& NoInfluences() {
    static std::vector<CMANFactionAIData::TerrytoryInfluence> none;
    // Callers receive a reference they can modify, so the shared list is emptied each time it is
    // handed out.
    none.clear();
    return none;
}

void FromTerritories(std::vector<CMANFactionAIData::TerrytoryInfluence>& list, const std::vector<CMANFaction::TerritoryValue>& from) {
    list.clear();
    // Only the territory is taken. The value stored with it is dropped, and FillInfluences
    // replaces the 0 afterwards.
    for (const auto& entry : from) list.push_back({entry.first, 0.0f});
}

}  // namespace

// The result lives in the record and is refilled by the next call for this nation. It is kept
// apart from the neighbours' list, so both can be used together.
std::vector<CMANWorldState::TerrytoryInfluence>& CMANWorldState::GetFactionTerritoriesInfluence(int nation, MANInfluenceMapType map,
                                                                                              bool ascending) {
    CMANFactionAIData* record = GetFactionAIData(nation);
    if (record == nullptr || record->GetFaction() == nullptr) return NoInfluences();
    std::vector<TerrytoryInfluence>& list = record->GetTerritoryInfluences();
    list.clear();
    for (C_MANTerritory* territory : record->GetFaction()->GetTerritoryList()) list.push_back({territory, 0.0f});
    FillInfluences(*record, list, map, ascending);
    return list;
}

std::vector<CMANWorldState::TerrytoryInfluence>& CMANWorldState::GetFactionNeighboursInfluence(int nation, MANInfluenceMapType map,
                                                                                             bool ascending) {
    CMANFactionAIData* record = GetFactionAIData(nation);
    if (record == nullptr || record->GetFaction() == nullptr) return NoInfluences();
    std::vector<TerrytoryInfluence>& list = record->GetNeighbourInfluences();
    FromTerritories(list, record->GetFaction()->GetBorderValues());
    FillInfluences(*record, list, map, ascending);
    return list;
}

std::vector<CMANWorldState::TerrytoryInfluence>& CMANWorldState::GetInfluenceForNeighboursWithEnemyArmies(
    int nation, MANInfluenceMapType map, bool ascending) {
    CMANFactionAIData* record = GetFactionAIData(nation);
    if (record == nullptr || record->GetFaction() == nullptr) return NoInfluences();
    // The faction's enemy border lists must be rebuilt before they are read below.
    record->GetFaction()->RebuildEnemyBorderLists();
    // This list is shared with the query for borders without armies: calling that one for the same
    // nation replaces the result returned here.
    std::vector<TerrytoryInfluence>& list = record->GetScratchInfluences();
    FromTerritories(list, record->GetFaction()->GetEnemyBorderWithArmies());
    FillInfluences(*record, list, map, ascending);
    return list;
}

std::vector<CMANWorldState::TerrytoryInfluence>& CMANWorldState::GetInfluenceForNeighboursWithoutEnemyArmies(
    int nation, MANInfluenceMapType map, bool ascending) {
    CMANFactionAIData* record = GetFactionAIData(nation);
    if (record == nullptr || record->GetFaction() == nullptr) return NoInfluences();
    record->GetFaction()->RebuildEnemyBorderLists();
    std::vector<TerrytoryInfluence>& list = record->GetScratchInfluences();
    FromTerritories(list, record->GetFaction()->GetEnemyBorderWithoutArmies());
    FillInfluences(*record, list, map, ascending);
    return list;
}

// The setting counts downwards: 0 is the highest rigor and 2 the lowest. With another value all
// three tests are false.
bool CMANWorldState::IsHighHistoricRigor() { return C_Config::GetInstancePtr()->HISTORIC_RIGOR == 0; }
bool CMANWorldState::IsMediumHistoricRigor() { return C_Config::GetInstancePtr()->HISTORIC_RIGOR == 1; }
bool CMANWorldState::IsLowHistoricRigor() { return C_Config::GetInstancePtr()->HISTORIC_RIGOR == 2; }

// Selects the map that GetShownMapValue reads. An unknown nation or map clears the selection; the
// globe's display mode is not changed here.
void CMANWorldState::ShowMap(int nation, MANInfluenceMapType map) {
    CMANFactionAIData* record = GetFactionAIData(nation);
    if (record == nullptr || map < 0 || map >= CMANFactionAIData::INF_MAP_COUNT) {
        m_shownMap = nullptr;
        m_selectedFaction = -1;
        return;
    }
    m_selectedFaction = nation;
    m_debugMap = map;
    m_shownMap = &record->GetMap(map);
}

namespace {

constexpr int kGlobeOwnerColours = 0;
constexpr int kGlobeInfluenceMap = 2;
constexpr int kDebugFactions = 7;

void SetGlobeDisplayMode(int mode) {
    if (CMANGlobeTerritories::IsCreated()) CMANGlobeTerritories::GetInstancePtr()->SetDisplayMode(mode);
}

}  // namespace

// Works in steps over several calls: the toggle switches the debug view on, a digit then picks a
// nation and a later digit picks one of its maps. Switching off clears the choice and restores the
// owner colours.
void CMANWorldState::ControlTecladoDebug(const T_InfluenceDebugKeys& keys) {
    if (keys.toggle) {
        m_debugActive = !m_debugActive;
        if (!m_debugActive) {
            ZR_LOG(LOG_LEVEL_NORMAL, "AI::CMANWorldState::ControlTecladoDebug",
                   "_______________________Se ha pulsado la tecla y se restaura el render por defecto");
            m_selectedFaction = -1;
            m_shownMap = nullptr;
            SetGlobeDisplayMode(kGlobeOwnerColours);
        }
    }
    if (!m_debugActive) return;
    if (m_selectedFaction < 0) {
        for (int d = 0; d < kDebugFactions; ++d)
            if (keys.digits[d] && GetFactionAIData(d) != nullptr) {
                m_selectedFaction = d;
                break;
            }
        // Returning here keeps the key press that chose the nation from also choosing a map.
        return;
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "AI::CMANWorldState::ControlTecladoDebug",
           "_______________________Se ha pulsado la tecla y se activa el render de mapa de influencias");
    SetGlobeDisplayMode(kGlobeInfluenceMap);
    CMANFactionAIData* record = GetFactionAIData(m_selectedFaction);
    for (int d = 0; d < CMANFactionAIData::INF_MAP_COUNT; ++d)
        if (keys.digits[d]) {
            // The record can be gone since the nation was chosen; then no map is selected.
            if (record == nullptr) break;
            m_shownMap = &record->GetMap(static_cast<MANInfluenceMapType>(d));
            m_debugMap = d;
            SetGlobeDisplayMode(kGlobeInfluenceMap);
            break;
        }
}

float CMANWorldState::GetShownMapValue(int territory) const {
    // With no map selected every territory reads 0.
    if (m_shownMap == nullptr || territory < 0 || territory >= static_cast<int>(m_shownMap->values.size())) return 0.0f;
    return m_shownMap->values[static_cast<std::size_t>(territory)];
}

}  // namespace AI

// ---- Class descriptions -----------------------------------------------------------------------

namespace {

// A treaty kind held as int, saved as an enumeration: the value's 32 bits.
class CTreatyKindQuantizer final : public IQuantizer<int> {
public:
    // All 32 bits are allowed so that a kind of -1, used for a proposal without demands, survives:
    // it is written as 0xFFFFFFFF and read back as -1.
    std::uint32_t GetMaxCode() const override { return 0xFFFFFFFFu; }
    std::uint32_t Quantize(const int& value) const override { return static_cast<std::uint32_t>(value); }
    void Dequantize(int& value, std::uint32_t code) const override { value = static_cast<int>(code); }
};

// The world state's slots: written as the plain container of pointers; read into a copy so that
// the records the slots hold stay put whatever the stream says (loading never creates or deletes
// AI records), and refused unless every slot names the record it holds.
class CWorldStateSlots final : public IMemberDescriptor<AI::CMANWorldState> {
public:
    CWorldStateSlots() : m_slots(CreateDataDescriptor<std::vector<AI::CMANFactionAIData*>>()) {}

    void Serialize(const AI::CMANWorldState& state, CSerializer& archive) const override {
        m_slots->Serialize(state.GetFactionSlots(), archive);
    }
    void Unserialize(AI::CMANWorldState& state, CSerializer& archive) const override {
        // Starts as a copy of the held pointers; the state's own slots are not written at any
        // point in this method.
        std::vector<AI::CMANFactionAIData*> read = state.GetFactionSlots();
        m_slots->Unserialize(read, archive);
        // After a read error the copy may be incomplete, so it is not compared.
        if (archive.Failed()) return;
        if (read.size() != state.GetFactionSlots().size()) {
            ZR_LOG(LOG_LEVEL_ERROR, "AI::CMANWorldState::Unserialize", "%zu world state slots read, %zu held",
                   read.size(), state.GetFactionSlots().size());
            archive.Fail("the world state's slot count differs from the nations held");
            return;
        }
        for (std::size_t slot = 0; slot < read.size(); ++slot) {
            // Pointers are compared, not contents: the stream must lead back to the very record in
            // this slot. An empty slot matches only an empty one.
            if (read[slot] == state.GetFactionSlots()[slot]) continue;
            // An empty slot or another object: the records keep their places and the load is refused.
            ZR_LOG(LOG_LEVEL_ERROR, "AI::CMANWorldState::Unserialize", "slot %zu does not name its nation's record", slot);
            archive.Fail("a world state slot does not name its nation's record");
            return;
        }
    }
    using IDescriptor<AI::CMANWorldState>::Serialize;
    using IDescriptor<AI::CMANWorldState>::Unserialize;

private:
    std::unique_ptr<IDataDescriptor<std::vector<AI::CMANFactionAIData*>>> m_slots;
};

}  // namespace

ZR_CLASS_DESCRIPTION(AI::CMANAITreatyManager::TreatyProposal) {
    SetClassName("CMANAITreatyManager::TreatyProposal");
    SetTypeName("class AI::CMANAITreatyManager::TreatyProposal");
    AddMember(&AI::CMANAITreatyManager::TreatyProposal::proposer);
    AddMember(&AI::CMANAITreatyManager::TreatyProposal::kind)->SetQuantizer("integral", new CTreatyKindQuantizer);
    AddMember(&AI::CMANAITreatyManager::TreatyProposal::turn);
}

ZR_CLASS_DESCRIPTION(AI::CMANAITreatyManager) {
    SetClassName("CMANAITreatyManager");
    SetTypeName("class AI::CMANAITreatyManager");
    // Only the memory of recent proposals is described for saving; treaties still in progress are
    // not.
    AddMember(&AI::CMANAITreatyManager::m_recentProposals);
}

ZR_CLASS_DESCRIPTION(AI::CMANFactionAIData) {
    SetClassName("CMANFactionAIData");
    SetTypeName("class AI::CMANFactionAIData");
    // Maps, resources and the budget are left out. RebuildArmies fills the first two again from
    // the armies, and Update recomputes the budget.
    AddMember(&AI::CMANFactionAIData::m_treatyManager);
}

ZR_CLASS_DESCRIPTION(AI::CMANWorldState) {
    SetClassName("CMANWorldState");
    SetTypeName("class AI::CMANWorldState");
    // The slots go through their own descriptor, so that its checks run when a state is loaded.
    AddMemberDescriptor(std::make_unique<CWorldStateSlots>());
}
