// The questions the army and general scripts put to the battle world state while they plan.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "Comun/Randomizer.h"
#include "Rts/Ai/Formation.h"
#include "Rts/Ai/FormationServices.h"
#include "Rts/Ai/TerrainTacticalData.h"
#include "Rts/Ai/TownAnalysis.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/BaseUnit.h"
#include "Rts/BattleConstants.h"
#include "Rts/Building.h"
#include "Rts/MapCell.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/TerrainUnit.h"
#include "Services/Log.h"

namespace AI {

namespace {

// ---- How the queries read the armies; kept here so the army's own lists can take over.

const RTSArmy* FindArmy(int armyId) {
    // Without an object manager this is null too, so callers treat "no battle yet" and "no such
    // army" alike.
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetArmy(armyId) : nullptr;
}

// Every unit of the army and then its generals not already met, each once, in list order.
template <typename Visit>
void ForEachArmyUnit(const RTSArmy& army, Visit&& visit) {
    if (!RTSObjectManager::IsCreated()) return;
    const RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    for (int id : army.GetUnits())
        if (C_RTSBaseUnit* unit = objects->GetUnit(id)) visit(unit);
    for (int id : army.GetHeroes()) {
        // An army may list a general among its units as well; this linear search keeps his
        // strength from being summed twice.
        if (std::find(army.GetUnits().begin(), army.GetUnits().end(), id) != army.GetUnits().end()) continue;
        if (C_RTSBaseUnit* unit = objects->GetUnit(id)) visit(unit);
    }
}

float ArmyTerrainPotential(const RTSArmy& army) { return army.GetTerrainPotential(); }

// The army's air strength: every aircraft not destroyed, over the map or on its way.
float ArmyAirPotential(const RTSArmy& army) { return army.GetAirPotential(); }

// The army's infantry, then its vehicles, in list order.
template <typename Visit>
void ForEachGroundUnitByClass(const RTSArmy& army, Visit&& visit) {
    // Handles that no longer resolve to a unit are passed over, so visitors can use the pointer
    // without a test.
    for (const RTSUnitHandle& handle : army.GetInfantryUnits())
        if (C_RTSBaseUnit* unit = handle.GetUnit()) visit(unit);
    for (const RTSUnitHandle& handle : army.GetVehicleUnits())
        if (C_RTSBaseUnit* unit = handle.GetUnit()) visit(unit);
}

// The last game zone a ground unit stood in; 255 when it has none.
int LastZone(const C_RTSBaseUnit* unit) {
    // The cast gives null for anything but a terrain unit, and for a null pointer, so both read as
    // having no zone.
    const auto* ground = dynamic_cast<const C_RTSTerrainUnit*>(unit);
    if (!ground) return CRTSWorldState::kAnyZone;
    const int zone = ground->GetGameZone();
    // Negative zones and those of 255 or more all collapse to kAnyZone. The result therefore stays
    // within 0 to 255, which GetZonesWithUnitsInfo relies on when it indexes its arrays.
    return zone >= 0 && zone < CRTSWorldState::kAnyZone ? zone : CRTSWorldState::kAnyZone;
}

int ZoneAt(const vector3<float>& position) {
    // The -1 matches no zone id, so without tactical data InZone refuses every particular zone and
    // still accepts kAnyZone.
    if (!CTerrainTacticalDataManager::IsCreated()) return -1;
    return CTerrainTacticalDataManager::GetInstancePtr()->GetZoneId(position);
}

bool InZone(int zone, const vector3<float>& position) {
    return zone == CRTSWorldState::kAnyZone || ZoneAt(position) == zone;
}

// Height is left out on purpose of the measure: two points one above the other are at distance 0.
float DistanceXZ(const vector3<float>& a, const vector3<float>& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

vector3<float> PositionOf(const CRTSBaseObject& object) {
    vector3<float> p{};
    object.GetPosition(&p.x, &p.y, &p.z);
    return p;
}

// Scripts may hand any number: a negative reach means none.
float NotNegative(float value) { return value > 0.0f ? value : 0.0f; }

// The instance is dereferenced untested, so the map must exist before a query that reaches this is
// called.
C_Mapa& Map() { return *C_Mapa::GetInstancePtr(); }

bool CellPasses(int x, int z) { return Map().IsCellPassable(x, z, false, nullptr, false, false, false); }
bool CellPasses(const vector3<float>& p) {
    // The sign tests must come before the casts: a cast truncates towards zero, so -0.4 would
    // otherwise pass as cell 0.
    return p.x >= 0.0f && p.z >= 0.0f && CellPasses(static_cast<int>(p.x), static_cast<int>(p.z));
}

vector3<float> OnGround(float x, float z) { return vector3<float>{x, Map().GetTerrainHeight(x, z), z}; }

// The nearest cell within radius whose n x n square has at most a quarter of (n / 2)^2 cells
// failing the single-cell test.
bool SnapToMostlyPassable(const vector3<float>& p, int size, int radius, C_Mapa::T_Cell* out) {
    C_Mapa::T_Footprint footprint;
    // A size of zero or less is treated as a single cell.
    footprint.size = std::max(1, size);
    return Map().FindNearestMostlyPassableCell(C_Mapa::CellOf(p.x, p.z), footprint, radius, out, false, 0.25f);
}

// Climbs over the four diagonal neighbours to higher ground the test accepts, continuing each
// scan from the point it moved to, until a whole scan moves nowhere.
template <typename Accept>
vector3<float> Climb(vector3<float> p, Accept&& accept) {
    // Each step moves one unit on both axes. From (10, 10), a move to (9, 9) makes the next step,
    // (-1, 1), try (8, 10) and not (9, 11).
    static constexpr float kSteps[4][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}};
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto& step : kSteps) {
            const vector3<float> q = OnGround(p.x + step[0], p.z + step[1]);
            // The strict height test is what ends the loop: each move gains height, so the climb
            // can't return to a point or circle on flat ground. A point with no acceptable higher
            // neighbour comes back unchanged.
            if (q.y > p.y && CellPasses(q) && accept(q)) {
                p = q;
                moved = true;
            }
        }
    }
    return p;
}

template <typename T>
void SortByDistance(std::vector<CRTSWorldState::RTSObjectData<T>>& list) {
    // Stable: equal distances keep the object manager's order on every peer.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.m_distance < b.m_distance; });
}

// A battle pool holds unit resources only; anything else is passed over.
CRTSUnitAIResource* UnitResource(const std::unique_ptr<AIResource>& resource) {
    // An empty entry gives null as well. The pool keeps ownership; callers only borrow the
    // pointer.
    return dynamic_cast<CRTSUnitAIResource*>(resource.get());
}

}  // namespace

// ---- Resources

const std::vector<CRTSUnitAIResource*>& CRTSWorldState::GetFreeUnitAIResources(const vector3<float>& position,
                                                                               int& count, RTSAIResourceType type) {
    // The list returned is a member buffer shared with GetArmyFreeUnitAIResources, so the next
    // call of either one overwrites it. With no current pool it is empty and count is 0.
    return FreeUnitAIResourcesOf(m_currentPool, position, count, type);
}

const std::vector<CRTSUnitAIResource*>& CRTSWorldState::GetArmyFreeUnitAIResources(int armyId,
                                                                                   const vector3<float>& position,
                                                                                   int& count, RTSAIResourceType type) {
    // The id is checked before it indexes m_armies. A bad id or an army without data ends up as a
    // null pool, hence an empty list and not an error.
    const CRTSArmyAIData* data = IsArmyId(armyId) ? m_armies[armyId].get() : nullptr;
    return FreeUnitAIResourcesOf(data ? data->GetOwnPool() : nullptr, position, count, type);
}

const std::vector<CRTSUnitAIResource*>& CRTSWorldState::FreeUnitAIResourcesOf(const AIResourceManager* pool,
                                                                              const vector3<float>& position,
                                                                              int& count, RTSAIResourceType type) {
    m_freeResources.clear();
    if (pool) {
        // Strictly positive: (0, y, 0) is the scripts' "anywhere" as much as (-1, -1, -1).
        const bool byDistance = position.x > 0.0f && position.z > 0.0f;
        // Distances are worked out once per resource and sorted beside it, so the comparison
        // needn't go back to the units. The stable sort leaves equally distant resources in pool
        // order.
        std::vector<std::pair<float, CRTSUnitAIResource*>> sorted;
        for (const auto& entry : pool->GetResources(type)) {
            auto* resource = UnitResource(entry);
            if (!resource || resource->IsLocked()) continue;
            // Without a position the pool's order is kept and the unit isn't looked at, so a
            // resource whose unit is null still goes in. The sorted path drops it, having no place
            // to measure from.
            if (!byDistance) {
                m_freeResources.push_back(resource);
                continue;
            }
            const C_RTSBaseUnit* unit = resource->GetResourceData();
            if (!unit) continue;
            sorted.emplace_back(DistanceXZ(unit->GetPositionVector(), position), resource);
        }
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : sorted) m_freeResources.push_back(entry.second);
    }
    count = static_cast<int>(m_freeResources.size());
    return m_freeResources;
}

const std::vector<CRTSUnitAIResource*>& CRTSWorldState::GetFreeUnitAIResources(int& count, RTSAIResourceType type) {
    // Negative coordinates fail the strictly positive test, which selects pool order.
    return GetFreeUnitAIResources(vector3<float>{-1.0f, -1.0f, -1.0f}, count, type);
}

unsigned CRTSWorldState::GetNumFreeUnitAIResources(RTSAIResourceType type) const {
    return m_currentPool ? static_cast<unsigned>(m_currentPool->CountFree(type)) : 0u;
}

unsigned CRTSWorldState::GetNumFreeUnitAIResources(unsigned char zone, RTSAIResourceType type) const {
    if (!m_currentPool) return 0;
    unsigned count = 0;
    for (const auto& entry : m_currentPool->GetResources(type)) {
        const auto* resource = UnitResource(entry);
        const C_RTSBaseUnit* unit = resource ? resource->GetResourceData() : nullptr;
        // Aircraft never count here. The zone is compared directly, so 255 is no wildcard: it
        // picks the terrain units that have no zone.
        if (unit && !resource->IsLocked() && unit->IsTerrainUnit() && LastZone(unit) == zone) ++count;
    }
    return count;
}

unsigned CRTSWorldState::GetNumFreeUnitAIResourcesAndCenter(RTSAIResourceType type, vector3<float>& centre) const {
    if (!m_currentPool) return 0;
    unsigned count = 0;
    vector3<float> sum{};
    for (const auto& entry : m_currentPool->GetResources(type)) {
        const auto* resource = UnitResource(entry);
        const C_RTSBaseUnit* unit = resource ? resource->GetResourceData() : nullptr;
        // The same filter decides both the sum and the count, which the average below depends on.
        if (!unit || resource->IsLocked() || !unit->IsTerrainUnit()) continue;
        sum = sum + unit->GetPositionVector();
        ++count;
    }
    // A plain average of the positions, height included: units at x 10 and x 20 sum to 30, times
    // 1/2 gives 15. With nothing counted, centre keeps the caller's value and the division by zero
    // is avoided.
    if (count > 0) centre = sum * (1.0f / static_cast<float>(count));
    return count;
}

// ---- Buildings and units in a zone

const std::vector<CRTSWorldState::RTSObjectData<C_RTSBuilding>>& CRTSWorldState::GetBuildingsInZone(
    unsigned char zone, const vector3<float>& position, int& count) {
    // The answer lives in this member until the next building query clears it; a caller that
    // queries again while looping must take a copy, as GetBetterPositionInZone does.
    m_buildings.clear();
    // Here 0 is a position: only a negative coordinate means "no position".
    const bool byDistance = position.x >= 0.0f && position.z >= 0.0f;
    if (RTSObjectManager::IsCreated()) {
        for (C_RTSBuilding* building : RTSObjectManager::GetInstancePtr()->GetBuildings()) {
            // A building with no free slot is dropped along with the dead ones, so what is
            // returned can still take somebody in.
            if (!building || building->IsDead() || building->GetFreeSlots() <= 0) continue;
            const vector3<float> at = PositionOf(*building);
            if (!InZone(zone, at)) continue;
            m_buildings.push_back({building, byDistance ? DistanceXZ(at, position) : 0.0f});
        }
    }
    // Without a position every distance is 0 and the object manager's order stands.
    if (byDistance) SortByDistance(m_buildings);
    count = static_cast<int>(m_buildings.size());
    return m_buildings;
}

const std::vector<CRTSWorldState::RTSObjectData<C_RTSBuilding>>& CRTSWorldState::GetBuildingsInZone(unsigned char zone,
                                                                                                   int& count) {
    return GetBuildingsInZone(zone, vector3<float>{-1.0f, -1.0f, -1.0f}, count);
}

const std::vector<CRTSWorldState::RTSObjectData<C_RTSBaseUnit>>& CRTSWorldState::GetUnitsInZone(
    unsigned char zone, const vector3<float>& position, int& count) {
    m_unitsInZone.clear();
    const bool byDistance = position.x >= 0.0f && position.z >= 0.0f;
    if (RTSObjectManager::IsCreated()) {
        for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
            // Unlike the free-resource count, this has no terrain unit test, and the zone is taken
            // from where the unit is now rather than from the last game zone it stored.
            if (!unit || unit->IsDead()) continue;
            const vector3<float>& at = unit->GetPositionVector();
            if (!InZone(zone, at)) continue;
            m_unitsInZone.push_back({unit, byDistance ? DistanceXZ(at, position) : 0.0f});
        }
    }
    if (byDistance) SortByDistance(m_unitsInZone);
    count = static_cast<int>(m_unitsInZone.size());
    return m_unitsInZone;
}

// ---- Strength sums

float CRTSWorldState::GetEnemyTerrainPotential(const RTSArmy* army) const {
    if (!army) return 0.0f;
    float sum = 0.0f;
    // Ids that resolve to no army add nothing to the sum.
    for (int id : army->GetEnemies())
        if (const RTSArmy* enemy = FindArmy(id)) sum += ArmyTerrainPotential(*enemy);
    return sum;
}

float CRTSWorldState::GetAlliedTerrainPotential(const RTSArmy* army) const {
    if (!army) return 0.0f;
    // The army's own strength opens the sum, so an army without allies still gets its own figure
    // back.
    float sum = ArmyTerrainPotential(*army);
    for (int id : army->GetAllies())
        if (const RTSArmy* ally = FindArmy(id)) sum += ArmyTerrainPotential(*ally);
    return sum;
}

namespace {

// Sums the strength of living terrain units and averages their positions. The average isn't
// weighted: a unit of strength 100 at x 0 and one of strength 1 at x 10 put the centre at x 5.
float ZoneStrength(const std::vector<const RTSArmy*>& armies, unsigned char zone, vector3<float>& centre) {
    float sum = 0.0f;
    vector3<float> at{};
    int counted = 0;
    for (const RTSArmy* army : armies) {
        ForEachArmyUnit(*army, [&](const C_RTSBaseUnit* unit) {
            if (!unit->IsTerrainUnit() || unit->IsDead()) return;
            // kAnyZone skips the comparison altogether, so units with no zone of their own are
            // counted too.
            if (zone != CRTSWorldState::kAnyZone && LastZone(unit) != zone) return;
            sum += unit->GetStrength();
            at = at + unit->GetPositionVector();
            ++counted;
        });
    }
    // The centre is written only if some unit was counted; on a sum of 0 callers shouldn't rely on
    // it.
    if (counted > 0) centre = at * (1.0f / static_cast<float>(counted));
    return sum;
}

// Turns ids into armies, with first, when given, at the head. Ids that don't resolve are dropped,
// so the result holds no null and can be dereferenced freely.
std::vector<const RTSArmy*> Armies(const std::vector<int>& ids, const RTSArmy* first) {
    std::vector<const RTSArmy*> out;
    if (first) out.push_back(first);
    for (int id : ids)
        if (const RTSArmy* army = FindArmy(id)) out.push_back(army);
    return out;
}

}  // namespace

float CRTSWorldState::GetEnemyTerrainPotential(const RTSArmy* army, unsigned char zone, vector3<float>& centre) const {
    if (!army) return 0.0f;
    return ZoneStrength(Armies(army->GetEnemies(), nullptr), zone, centre);
}

float CRTSWorldState::GetAlliedTerrainPotential(const RTSArmy* army, unsigned char zone, vector3<float>& centre) const {
    if (!army) return 0.0f;
    // Passing the army as first counts its own units along with its allies', in step with the
    // overload without a zone.
    return ZoneStrength(Armies(army->GetAllies(), army), zone, centre);
}

float CRTSWorldState::GetEnemyAirUnitsPotentialInMap(const RTSArmy* army) const {
    if (!army) return 0.0f;
    float sum = 0.0f;
    for (const RTSArmy* enemy : Armies(army->GetEnemies(), nullptr)) sum += ArmyAirPotential(*enemy);
    return sum;
}

float CRTSWorldState::GetAlliedAirUnitsPotentialInMap(const RTSArmy* army) const {
    if (!army) return 0.0f;
    float sum = 0.0f;
    // Only the allies are summed; the army's own aircraft are not in this figure, unlike in the
    // terrain sums above.
    for (const RTSArmy* ally : Armies(army->GetAllies(), nullptr)) sum += ArmyAirPotential(*ally);
    return sum;
}

C_RTSBaseUnit* CRTSWorldState::GetEnemyTerrainMPU(const RTSArmy* army) const {
    if (!army) return nullptr;
    C_RTSBaseUnit* best = nullptr;
    // Starting from 0 with a strict comparison means a unit of zero strength is never chosen: if
    // the enemies have nothing stronger, the answer is null.
    float bestStrength = 0.0f;
    for (const RTSArmy* enemy : Armies(army->GetEnemies(), nullptr)) {
        // Infantry is visited before vehicles within each army, so on equal strength an infantry
        // unit wins over a vehicle of the same army.
        ForEachGroundUnitByClass(*enemy, [&](C_RTSBaseUnit* unit) {
            if (!IsActiveUnit(unit)) return;
            // Strictly greater: of equal strengths the first met stays.
            if (const float strength = unit->GetStrength(); strength > bestStrength) {
                best = unit;
                bestStrength = strength;
            }
        });
    }
    return best;
}

// ---- Groups

const std::vector<RTSArmyGroupInfo>& CRTSWorldState::GetEnemyArmiesGroups(const RTSArmy* army, unsigned char zone,
                                                                          float& total, unsigned& count) {
    // The outputs are reset before the army is tested, so a null army gives an empty list, a total
    // of 0 and a count of 0.
    m_enemyGroups.clear();
    total = 0.0f;
    if (army) {
        CRTSArmyAnalyzer* analyzer = CRTSArmyAnalyzer::GetInstancePtr();
        for (const RTSArmy* enemy : Armies(army->GetEnemies(), nullptr)) {
            const auto& groups = analyzer->GetArmyGroups(enemy->GetId());
            // The groups are copied, so filtering and sorting here leave the analyzer's own lists
            // as they were.
            m_enemyGroups.insert(m_enemyGroups.end(), groups.begin(), groups.end());
        }
        if (zone != kAnyZone) {
            // Removes by moving the last group into the gap, so i must stay put afterwards to test
            // the newcomer. With A, B, C and B outside the zone, C lands in slot 1, the list
            // shrinks to two, and slot 1 is tested again. This breaks the order, so the sort has
            // to come later.
            for (std::size_t i = 0; i < m_enemyGroups.size();) {
                if (ZoneAt(m_enemyGroups[i].m_center) == zone) {
                    ++i;
                    continue;
                }
                m_enemyGroups[i] = m_enemyGroups.back();
                m_enemyGroups.pop_back();
            }
        }
        // Summed after the filter, so total covers just the groups in the zone asked for.
        for (const RTSArmyGroupInfo& group : m_enemyGroups) total += group.m_potencial;
        // Strongest first. GetParatroopersOffensiveDropPoint takes the front of the list as the
        // strongest group and would pick the wrong target without this.
        std::stable_sort(m_enemyGroups.begin(), m_enemyGroups.end(),
                         [](const auto& a, const auto& b) { return a.m_potencial > b.m_potencial; });
    }
    count = static_cast<unsigned>(m_enemyGroups.size());
    return m_enemyGroups;
}

const std::vector<RTSArmyGroupInfo>& CRTSWorldState::GetEnemyArmiesGroups(const RTSArmy* army, float& total,
                                                                          unsigned& count) {
    return GetEnemyArmiesGroups(army, kAnyZone, total, count);
}

// Works in two stages: it finds the enemy group whose centre has the lowest value on this army's
// combined influence map, then asks the high-level map cell under that centre for the strongest
// unit of the group's owner.
C_RTSBaseUnit* CRTSWorldState::GetEnemyMPUInCellWithLowestCombinedInfluence(const RTSArmy* army) {
    if (!army) return nullptr;
    CRTSArmyAnalyzer* analyzer = CRTSArmyAnalyzer::GetInstancePtr();
    std::optional<RTSArmyGroupInfo> lowest;
    float lowestValue = 0.0f;
    int lowestEnemy = -1;
    for (const RTSArmy* enemy : Armies(army->GetEnemies(), nullptr)) {
        for (const RTSArmyGroupInfo& group : analyzer->GetArmyGroups(enemy->GetId())) {
            const T_MpPto cell{static_cast<int>(group.m_center.x), static_cast<int>(group.m_center.z)};
            // An army the state keeps no maps for reads 0 everywhere, without a line per group.
            const float value =
                GetArmyData(army->GetId()) ? GetInfluence(army->GetId(), CRTSArmyAIData::INF_MAP_COMBINED, cell) : 0.0f;
            // Strictly lower: the first met keeps a tie.
            if (!lowest || value < lowestValue) {
                lowest = group;
                lowestValue = value;
                // The owner is remembered with the group because the cell lookup below asks for
                // one army's unit.
                lowestEnemy = enemy->GetId();
            }
        }
    }
    if (!lowest) return nullptr;
    C_Mapa& map = Map();
    const int size = map.GetHighLevelCellSize();
    // A zero size would divide by zero, and a negative centre would truncate towards cell 0
    // instead of falling outside.
    if (size <= 0 || lowest->m_center.x < 0.0f || lowest->m_center.z < 0.0f) return nullptr;
    // World position to high-level cell by whole division: with a size of 10, a centre at x 37
    // falls in cell 3. The next test keeps both indices inside the grid before the cell is read.
    const int a = static_cast<int>(lowest->m_center.x) / size, b = static_cast<int>(lowest->m_center.z) / size;
    if (a >= map.GetHighLevelSizeX() || b >= map.GetHighLevelSizeZ()) return nullptr;
    CRTSBaseObject* unit = map.GetHighLevelCell(a, b)->GetMostPowerfulUnit(lowestEnemy);
    // Null is a normal answer: the cell under the centre may hold no unit of that army.
    return unit ? unit->AsBaseUnit() : nullptr;
}

const RTSArmyGroupInfo* CRTSWorldState::GetClosestEnemyArmyGroup(int armyId, const vector3<float>& position) {
    float total = 0.0f;
    unsigned count = 0;
    // An unknown army id becomes a null army, hence no groups and a null result.
    const auto& groups = GetEnemyArmiesGroups(FindArmy(armyId), kAnyZone, total, count);
    const RTSArmyGroupInfo* closest = nullptr;
    float best = 0.0f;
    for (const RTSArmyGroupInfo& group : groups) {
        const float d = DistanceXZ(group.m_center, position);
        if (!closest || d < best) {
            // Points into m_enemyGroups, so it is good only until GetEnemyArmiesGroups runs again,
            // directly or through another query. As the list is sorted by strength, the strict
            // comparison gives equal distances to the stronger group.
            closest = &group;
            best = d;
        }
    }
    return closest;
}

const std::vector<CRTSWorldState::RTSArmyGameZonesInfo>& CRTSWorldState::GetZonesWithUnitsInfo(const RTSArmy* army) {
    m_zonesInfo.clear();
    if (!army) return m_zonesInfo;
    float totals[256] = {};
    // Kept apart from the totals so that a zone whose units add up to zero strength is still
    // reported.
    bool used[256] = {};
    ForEachArmyUnit(*army, [&](const C_RTSBaseUnit* unit) {
        const int zone = LastZone(unit);
        if (zone == kAnyZone) return;
        totals[zone] += unit->GetStrength();
        used[zone] = true;
    });
    // Walking the array in order gives the zones by rising id, whatever order the units were met
    // in.
    for (int zone = 0; zone < 256; ++zone)
        if (used[zone]) m_zonesInfo.push_back({static_cast<std::uint8_t>(zone), totals[zone]});
    return m_zonesInfo;
}

// ---- Positions

bool CRTSWorldState::GetParatroopersOffensiveDropPoint(const RTSArmy* army, vector3<float>& point) {
    float total = 0.0f;
    unsigned count = 0;
    const auto& groups = GetEnemyArmiesGroups(army, kAnyZone, total, count);
    // A null army also leaves here with no groups, before army is dereferenced below.
    if (groups.empty()) return false;
    const vector3<float> c = groups.front().m_center;
    vector3<float> dir = c - army->GetPosition();
    const float length = dir.Length();
    // The fallback direction covers an army standing exactly on the group's centre, where dividing
    // by the length would fail.
    dir = length > 0.0f ? dir * (1.0f / length) : vector3<float>{0.0f, 0.0f, 1.0f};
    // The drop lies behind the enemy as seen from the army. From (0, 0, 0) to a group at (30, 0,
    // 40) the length is 50 and the direction (0.6, 0, 0.8), and the constant is added beyond the
    // group along it.
    point = c + dir * RTSConstants::PARATROOPERS_DROP_POINT_DISTANCE;
    // The point is already written by now, so on false it holds a rejected place and must not be
    // used.
    return Map().IsInsideMap(point.x, point.z) && CellPasses(point);
}

bool CRTSWorldState::GetParatroopersDefensiveDropPoint(const RTSArmy* army, vector3<float>& point) {
    if (!army) return false;
    const auto& groups = CRTSArmyAnalyzer::GetInstancePtr()->GetArmyGroups(army->GetId());
    if (groups.empty()) return false;
    // The weakest; the first met on ties.
    const RTSArmyGroupInfo* weakest = &groups.front();
    for (const RTSArmyGroupInfo& group : groups)
        if (group.m_potencial < weakest->m_potencial) weakest = &group;
    // The centre is handed over as it is, with no test of the cell. On false the caller's point is
    // unchanged.
    point = weakest->m_center;
    return true;
}

bool CRTSWorldState::GetCityPos(unsigned char zone, vector3<float>& position) const {
    const std::vector<TownCluster>* town = CTownAnalysisManager::GetInstancePtr()->GetTown(zone);
    if (!town || town->empty()) return false;
    C_Mapa::T_Footprint footprint;
    footprint.size = kCityFootprint;
    C_Mapa::T_Cell found;
    // Only the town's first cluster is used. Its centre may well be built over, so the nearest
    // cell with room for the footprint stands in for it; position is written only when one is
    // found.
    if (!Map().FindNearestPassableCell(C_Mapa::CellOf(town->front().centerX, town->front().centerZ), footprint,
                                       kCitySearchRadius, &found, false)) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::CRTSWorldState::GetCityPos", "Could not found passable square for town center in zone");
        return false;
    }
    position = OnGround(static_cast<float>(found.x), static_cast<float>(found.z));
    return true;
}

// Builds a path that drifts sideways from the direct line as it nears the target. Each index has
// its own list, so the routes for two different indices can be held at once; asking for the same
// one again refills it.
const std::vector<vector3<float>>& CRTSWorldState::GetFlankWaypoints(const vector3<float>& from,
                                                                    const vector3<float>& to, int side, float offset,
                                                                    int maxCount, int footprint) {
    // A negative side picks a list as its positive twin does.
    const int index = ((side % kFlankLists) + kFlankLists) % kFlankLists;
    std::vector<vector3<float>>& list = m_flankWaypoints[index];
    list.clear();
    // Height is dropped so the direction is level. If both ends coincide on the map, the fallback
    // stops a division by zero.
    vector3<float> dir{to.x - from.x, 0.0f, to.z - from.z};
    const float length = dir.Length();
    dir = length > 0.0f ? dir * (1.0f / length) : vector3<float>{0.0f, 0.0f, 1.0f};
    // A quarter turn of the direction: heading (0, 0, 1) gives (-1, 0, 0), and index 1 flips it to
    // (1, 0, 0) for the other flank.
    vector3<float> perp{-dir.z, 0.0f, dir.x};
    if (index == 1) perp = perp * -1.0f;
    // The offset also serves as the search radius when waypoints are snapped, so the minimum
    // guards both uses.
    offset = std::max(offset, kFlankMinOffset);
    const vector3<float> start = from + dir * kFlankStart;
    const vector3<float> end = to - dir * kFlankEndShort;
    const float along = (end - start).Length();
    if (along > kFlankSpacing) {
        // With along at five spacings and maxCount at 4 or more, n is 4 and the loop makes points
        // at 1/4, 1/2 and 3/4 of the way. An n of 0 or 1 makes none, and a negative maxCount
        // counts as 0.
        const int n = std::min(std::max(maxCount, 0), static_cast<int>((along - kFlankSpacing) / kFlankSpacing));
        for (int i = 1; i < n; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(n);
            const vector3<float> p = start + dir * (along * f) + perp * (offset * f);
            C_Mapa::T_Cell cell;
            // A point with no suitable cell in reach is left out, so the list can be shorter than
            // n suggests.
            if (SnapToMostlyPassable(p, footprint, static_cast<int>(offset), &cell))
                list.push_back(OnGround(static_cast<float>(cell.x), static_cast<float>(cell.z)));
        }
    }
    // Added whatever happened above, so the list is never empty. It uses the minimum offset rather
    // than the full one, which draws the route back in at the end, and it isn't snapped to a cell
    // or to the ground.
    list.push_back(end + perp * kFlankMinOffset);
    return list;
}

bool CRTSWorldState::GetBetterAdvancedPosition(const vector3<float>& position, const vector3<float>& target,
                                               float radius, float minDistance, float maxDistance,
                                               vector3<float>& result) {
    radius = NotNegative(radius);
    minDistance = NotNegative(minDistance);
    maxDistance = NotNegative(maxDistance);
    // Reads the reaches after they were clamped above. It is used twice: to steer the climb and to
    // check the final cell.
    const auto acceptable = [&](const vector3<float>& q) {
        const float toTarget = DistanceXZ(q, target);
        return DistanceXZ(q, position) <= radius && toTarget >= minDistance && toTarget <= maxDistance;
    };
    CRandomizer& random = GetGlobalRandomizer();
    // The bar is the score the current position would have at height 0. From 100 away it is -100:
    // a spot 5 high and 98 away scores -93 and wins, one at height 0 and 110 away scores -110 and
    // loses.
    float best = -DistanceXZ(position, target);
    bool found = false;
    for (int k = 0; k < 8; ++k) {
        // Eight steps of about 0.785 radians go once round the circle, 45 degrees apart.
        const float angle = static_cast<float>(k) * 0.78539819f;
        // For a random value from 0 to 1 the probe lands at 10% to 90% of the radius. The draw
        // comes before any test that can skip the probe, so each call takes eight numbers from the
        // global randomizer whatever the terrain.
        const float d = radius * (0.1f + 0.8f * random.GetNormalizedRandomFloat());
        vector3<float> p = OnGround(position.x + std::sin(angle) * d, position.z + std::cos(angle) * d);
        if (!CellPasses(p)) continue;
        p = Climb(p, acceptable);
        C_Mapa::T_Cell cell;
        if (!SnapToMostlyPassable(p, kAdvancedFootprint, kAdvancedSnapRadius, &cell)) continue;
        const vector3<float> candidate = OnGround(static_cast<float>(cell.x), static_cast<float>(cell.z));
        // Checked again because snapping may have moved the point past a limit, and because a
        // probe that never climbed hasn't been tested at all.
        if (!acceptable(candidate)) continue;
        const float score = candidate.y - DistanceXZ(candidate, target);
        if (score > best) {
            best = score;
            result = candidate;
            found = true;
        }
    }
    return found;
}

// The score goes both ways: the caller's value is the bar to beat, and it is raised to that of the
// place found. If nothing beats it, score and result stay as they were and the answer is false.
bool CRTSWorldState::GetBetterPositionInZone(const vector3<float>& position, const vector3<float>& threat, int zone,
                                             float radius, float& score, vector3<float>& result) {
    radius = NotNegative(radius);
    // Clamped before the cast, which would otherwise wrap: 256 would become zone 0 instead of any
    // zone.
    const unsigned char zoneId = static_cast<unsigned char>(zone >= 0 && zone <= kAnyZone ? zone : kAnyZone);
    bool found = false;
    const auto consider = [&](const vector3<float>& candidate, float bonus) {
        // The place must be strictly nearer to the position than to the threat, so nobody is sent
        // to the enemy's side.
        if (!(DistanceXZ(candidate, position) < DistanceXZ(candidate, threat))) return;
        const float value = candidate.y + bonus;
        if (value > score) {
            score = value;
            result = candidate;
            found = true;
        }
    };
    int count = 0;
    // Copied out: the lists are buffers the next query refills.
    const auto units = GetUnitsInZone(zoneId, position, count);
    for (const auto& entry : units)
        if (entry.m_distance <= radius) consider(entry.m_object->GetPositionVector(), kUnitPositionBonus);
    const auto buildings = GetBuildingsInZone(zoneId, position, count);
    for (const auto& entry : buildings)
        if (entry.m_distance <= radius) consider(PositionOf(*entry.m_object), kBuildingPositionBonus);
    const float threatDistance = DistanceXZ(position, threat);
    CRandomizer& random = GetGlobalRandomizer();
    for (int k = 0; k < 8; ++k) {
        const float angle = static_cast<float>(k) * 0.78539819f;
        const float d = radius * (0.2f + 0.7f * random.GetNormalizedRandomFloat());
        vector3<float> p = OnGround(position.x + std::sin(angle) * d, position.z + std::cos(angle) * d);
        if (!CellPasses(p) || !InZone(zoneId, p)) continue;
        // The climb may leave the radius as long as it ends farther from the threat than the
        // starting position, but it may not leave the zone.
        p = Climb(p, [&](const vector3<float>& q) {
            return InZone(zoneId, q) &&
                   (DistanceXZ(q, position) <= radius || DistanceXZ(q, threat) > threatDistance);
        });
        // Bare ground gets no bonus, so it wins on height alone. On an equal score the unit or
        // building considered earlier stays.
        consider(p, 0.0f);
    }
    return found;
}

bool CRTSWorldState::IsWaitingFormation(const Formation* formation, vector3<float>& position) {
    if (!formation) return false;
    // Written before the answer is known, so a formation that isn't waiting still reports where it
    // is.
    position = formation->GetPosition();
    const IFormationModel* model = formation->GetAIModel();
    // A formation without a model has no goal to pursue and counts as waiting.
    return !model || model->GetTopGoal() == nullptr;
}

bool CRTSWorldState::EveryArmyFormationWaiting(const RTSArmy* army) { return army && army->AreAllFormationsWaiting(); }

Formation* CRTSWorldState::GetFormationWithTacticalID(const RTSArmy* army, int id) {
    // Null for a null army, when nothing has that id, or when what was found isn't a Formation.
    return army ? dynamic_cast<Formation*>(army->FindFormationWithTacticalID(id)) : nullptr;
}

}  // namespace AI
