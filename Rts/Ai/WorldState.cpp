/*
 * Keeps per-army grids of ground strength, the pools of units the planner draws from, and a
 * coloured debug view of the grids. Unit events go through AddInfluence, which writes the unit's
 * own army map and the enemy map of each hostile army with data, then marks those armies dirty;
 * Update later rebuilds the balance map of the dirty ones, so a balance read in between is still
 * the previous one. Init has to run before CreateArmyData, because new army maps take the grid
 * size it sets. What a unit added is remembered by its address, so that moving or removing it can
 * take back the same amount. The army analyser stands apart from these grids and flood-fills the
 * battle map's high-level cells on each call.
 */
#include "Rts/Ai/WorldState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Comun/MANRTSBattleData.h"
#include "Config/Config.h"
#include "Engine/Render/GlyphFont.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/AIGroups.h"
#include "Rts/Ai/DebugCellOverlay.h"
#include "Rts/Ai/GeneralUnitAIModel.h"
#include "Rts/BaseUnit.h"
#include "Rts/MapCell.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/TerrainUnit.h"
#include "Services/Log.h"

namespace AI {

// ---- One map

void RTSInfluenceMap::Resize(int w, int h) {
    // A negative size becomes an empty grid, on which Get answers 0 and AddWithPropagation does
    // nothing.
    width = std::max(0, w);
    height = std::max(0, h);
    cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f);
    // The bounds start inverted, so the first cell touched becomes both smallest and largest. They
    // follow touched cells, not the zeros around them.
    smallest = FLT_MAX;
    largest = -FLT_MAX;
}

namespace {

// The pool of the general the ground unit serves under, as his model knows it; null without one.
const void* GeneralPoolOf(const C_RTSBaseUnit& unit) {
    const auto* terrain = dynamic_cast<const C_RTSTerrainUnit*>(&unit);
    // A negative general number means the unit serves under nobody.
    if (!terrain || terrain->GetGeneral() < 0 || !RTSObjectManager::IsCreated()) return nullptr;
    const C_RTSBaseUnit* general = RTSObjectManager::GetInstancePtr()->GetUnit(terrain->GetGeneral());
    const auto* model = general ? dynamic_cast<const GeneralUnitAIModel*>(general->GetAIModel()) : nullptr;
    // Only the address matters to the caller: FindPool compares it with the pools of one army, so
    // a pool that belongs elsewhere finds no match.
    return model ? model->GetResourceSet() : nullptr;
}

// The bounds follow the cell the way the rest of the game reads them: a removal that meets the
// largest value lowers it, an addition that meets the smallest raises it.
inline void TouchCell(RTSInfluenceMap& map, float& cell, float value) {
    // Both bound shifts compare with the cell's old value, so they must come before the addition.
    // With largest 8 on a cell of 8, adding -3 brings the bound and the cell to 5 together.
    if (value < 0.0f && map.largest <= cell) map.largest += value;
    if (value > 0.0f && map.smallest >= cell) map.smallest += value;
    cell += value;
    if (cell < map.smallest) map.smallest = cell;
    if (cell > map.largest) map.largest = cell;
}

}  // namespace

void RTSInfluenceMap::AddWithPropagation(int x, int z, float v, float threshold) {
    if (width <= 0 || height <= 0) return;
    // Rings past this distance hold no cell of the grid: a threshold of 0 or an endless value
    // still ends there.
    const int reach = std::max({x, width - 1 - x, z, height - 1 - z});
    // Each ring out has half the value of the one before. With v = 8 and a threshold of 1 the
    // rings carry 8, 4, 2 and 1, and the loop stops at 0.5. The test takes the absolute value, so
    // a removal with -8 walks the same rings as the addition it cancels.
    float ring = v;
    for (int r = 0; r <= reach && std::fabs(ring) >= threshold; ++r, ring *= 0.5f) {
        if (r == 0) {
            // A centre off the grid puts nothing here, but its rings still reach the cells that
            // lie inside.
            if (IsInside(x, z)) TouchCell(*this, At(x, z), ring);
            continue;
        }
        // The two rows carry the ring's corners, clipped to the grid's width.
        const int x0 = std::max(0, x - r), x1 = std::min(width - 1, x + r);
        for (const int row : {z - r, z + r})
            if (row >= 0 && row < height)
                for (int cx = x0; cx <= x1; ++cx) TouchCell(*this, At(cx, row), ring);
        // The columns leave out the corner rows already done, so no cell of the ring is added to
        // twice. At r = 1 inside the grid that is 3 + 3 cells in the rows and 1 + 1 in the
        // columns, the 8 neighbours.
        const int z0 = std::max(0, z - r + 1), z1 = std::min(height - 1, z + r - 1);
        for (const int column : {x - r, x + r})
            if (column >= 0 && column < width)
                for (int cz = z0; cz <= z1; ++cz) TouchCell(*this, At(column, cz), ring);
    }
}

// ---- One army

CRTSArmyAIData::CRTSArmyAIData(int width, int height) {
    for (RTSInfluenceMap& map : m_maps) map.Resize(width, height);
}

AIResourceManager* CRTSArmyAIData::AddPool() {
    // The first pool added is the one GetOwnPool answers with. Pools are held by pointer, so their
    // addresses stay valid while the vector grows.
    m_pools.push_back(std::make_unique<AIResourceManager>());
    return m_pools.back().get();
}

bool CRTSArmyAIData::DeletePool(const AIResourceManager* pool) {
    const auto it = std::find_if(m_pools.begin(), m_pools.end(), [pool](const auto& p) { return p.get() == pool; });
    if (it == m_pools.end()) return false;
    // This destroys the pool, so pointers to it end here. If it was the first, the next in the
    // list becomes the army's own pool.
    m_pools.erase(it);
    return true;
}

AIResourceManager* CRTSArmyAIData::FindPool(const void* pool) const {
    // The argument is only compared, never read through, which is why an untyped address is
    // enough.
    if (!pool) return nullptr;
    for (const auto& own : m_pools)
        if (own.get() == pool) return own.get();
    return nullptr;
}

bool CRTSArmyAIData::RetireUnit(const C_RTSBaseUnit* unit, int resourceClass) {
    // The search stops at the first pool that gives the unit up, which relies on a unit being
    // listed in one pool of the army at a time.
    for (const auto& pool : m_pools)
        if (pool->RetireResource(resourceClass, unit)) return true;
    return false;
}

// ---- The world state

// The overlay's grid: vertex buffers of at most kDebugBufferVertices each, and the influence cell
// of each quad of six vertices in buffer order.
struct CRTSWorldState::T_DebugGrid {
    CDebugCellOverlay squares;
    // Entry q belongs to square q: BuildDebugGrid appends to both together, and ColourDebugGrid
    // colours by that shared index.
    std::vector<T_MpPto> cells;
};

// Constructor and destructor are defined here because the unique_ptr members need complete types
// to delete what they hold, and T_DebugGrid is only declared in the header.
CRTSWorldState::CRTSWorldState() = default;
CRTSWorldState::~CRTSWorldState() = default;

bool CRTSWorldState::Init() {
    // The battle map must exist by now, since the grid takes its size from it.
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    return Init(map->GetSizeX(), map->GetSizeZ(), RTSAIConstants().INF_MAP_CELL_SIZE);
}

bool CRTSWorldState::Init(int cellsX, int cellsZ, int cellSize) {
    // Starting from a clean state lets Init run again for another battle. It also drops all army
    // data, so CreateArmyData has to follow each Init.
    Release();
    // Its substitutes follow the battle's seed, so every peer draws the same ones.
    m_distributor = std::make_unique<CRTSAIGroupsDistributor>(CMANRTSBattleData::GetInstancePtr()->GetBattleSeed());
    // The distributor already exists at this point, so a refused size still leaves group requests
    // working.
    if (cellSize <= 0 || cellsX < 0 || cellsZ < 0) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::CRTSWorldState::Init",
               "influence cell size %d on a map of %d x %d cells refused: no influence maps", cellSize, cellsX,
               cellsZ);
        return false;
    }
    m_cellSize = cellSize;
    // The division drops the remainder: 130 map cells at a cell size of 8 give 16 influence cells,
    // and map cells 128 and 129 fall outside the grid, where influence reads 0.
    m_width = cellsX / cellSize;
    m_height = cellsZ / cellSize;
    for (auto& flank : m_flankWaypoints) flank.clear();
    m_initialised = true;
    m_influenceMaps = true;
    const C_Config* config = C_Config::GetInstancePtr();
    m_debugEnabled = config->PRUEBAS && config->DEBUG_INFLUENCE_MAPS;
    // Has to come after the cell size and grid size are set, as the debug grid is laid out from
    // them.
    if (m_debugEnabled) BuildDebugGrid(cellsX, cellsZ);
    return true;
}

void CRTSWorldState::Release() {
    // Destroying the army data destroys its pools too, which is why the current pool pointer is
    // dropped just below.
    for (auto& slot : m_armies) slot.reset();
    m_dirty.reset();
    m_currentPool = nullptr;
    // The keys are unit addresses. One left over could match a new unit placed at the same
    // address, which would then seem to have reported already.
    m_footprints.clear();
    for (auto& flank : m_flankWaypoints) flank.clear();
    // The answers name the battle's objects: none outlives it.
    m_freeResources.clear();
    m_buildings.clear();
    m_unitsInZone.clear();
    m_enemyGroups.clear();
    m_zonesInfo.clear();
    // With a cell size of 0 the influence queries answer 0 before they would divide by it.
    m_cellSize = m_width = m_height = 0;
    m_initialised = false;
    m_influenceMaps = false;
    m_distributor.reset();
    m_debugGrid.reset();
    m_debugArmy = m_debugMapIndex = -1;
    m_debugEnabled = m_debugOn = m_debugRedraw = false;
}

// The function argument is the caller's name, so the log line points at the call that passed the
// bad id.
bool CRTSWorldState::CheckArmyId(int armyId, const char* function) const {
    if (IsArmyId(armyId)) return true;
    ZR_LOG(LOG_LEVEL_ERROR, function, "army id %d outside 0..%d refused", armyId, kArmySlots - 1);
    return false;
}

bool CRTSWorldState::CheckMapType(int mapType, const char* function) const {
    if (mapType >= 0 && mapType < CRTSArmyAIData::kMapTypes) return true;
    ZR_LOG(LOG_LEVEL_ERROR, function, "influence map kind %d outside 0..%d refused", mapType,
           CRTSArmyAIData::kMapTypes - 1);
    return false;
}

CRTSArmyAIData* CRTSWorldState::CreateArmyData(int armyId) {
    if (!CheckArmyId(armyId, "AI::CRTSWorldState::CreateArmyData")) return nullptr;
    // Data already in the slot is destroyed along with its pools, so pointers taken from it must
    // not be used afterwards.
    m_armies[armyId] = std::make_unique<CRTSArmyAIData>(m_width, m_height);
    return m_armies[armyId].get();
}

CRTSArmyAIData* CRTSWorldState::GetArmyData(int armyId) const {
    // Unlike CheckArmyId this logs nothing, so callers can pass -1 for no army, as DebugMap does
    // before one is chosen.
    return IsArmyId(armyId) ? m_armies[armyId].get() : nullptr;
}

void CRTSWorldState::Update() {
    // Every army whose maps changed, whatever its id: a combined map that stays as it was would
    // answer with a balance long gone.
    for (int id = 0; id < kArmySlots; ++id)
        if (m_dirty.test(static_cast<std::size_t>(id)) && m_armies[id]) RecomputeCombined(*m_armies[id]);
    // Bits of armies without data are cleared as well.
    m_dirty.reset();
    ++m_updates;
}

void CRTSWorldState::RecomputeCombined(CRTSArmyAIData& data) {
    RTSInfluenceMap& combined = data.GetMap(CRTSArmyAIData::INF_MAP_COMBINED);
    const RTSInfluenceMap& own = data.GetMap(CRTSArmyAIData::INF_MAP_MY_ARMY);
    const RTSInfluenceMap& enemy = data.GetMap(CRTSArmyAIData::INF_MAP_ENEMYS_ARMY);
    std::fill(combined.cells.begin(), combined.cells.end(), 0.0f);
    // These bounds start at 0 and not inverted, so the range takes in 0 even when no cell holds
    // it: values from 2 to 5 give a smallest of 0 and a largest of 5.
    combined.smallest = combined.largest = 0.0f;
    for (int z = 0; z < combined.height; ++z) {
        for (int x = 0; x < combined.width; ++x) {
            const float value = own.Get(x, z) - enemy.Get(x, z);
            combined.At(x, z) = value;
            combined.smallest = std::min(combined.smallest, value);
            combined.largest = std::max(combined.largest, value);
        }
    }
}

void CRTSWorldState::AddInfluence(int armyId, int x, int z, float value) {
    if (!CheckArmyId(armyId, "AI::CRTSWorldState::AddInfluence")) return;
    // The threshold decides how many rings are written, so an addition and its removal have to use
    // the same one to cancel out.
    const float threshold = RTSAIConstants().UNIT_MIN_PROPAGATED_VALUE;
    // An army without data has no map of its own to write, but its units still count on its
    // enemies' maps below.
    if (CRTSArmyAIData* own = m_armies[armyId].get()) {
        own->GetMap(CRTSArmyAIData::INF_MAP_MY_ARMY).AddWithPropagation(x, z, value, threshold);
        m_dirty.set(static_cast<std::size_t>(armyId));
    }
    const RTSArmy* army = RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetArmy(armyId) : nullptr;
    // Without the army object there is nobody to ask who the enemies are, so only the own map has
    // changed.
    if (!army) return;
    for (int other = 0; other < kArmySlots; ++other) {
        if (other == armyId || !m_armies[other] || !army->IsEnemy(other)) continue;
        m_armies[other]->GetMap(CRTSArmyAIData::INF_MAP_ENEMYS_ARMY).AddWithPropagation(x, z, value, threshold);
        m_dirty.set(static_cast<std::size_t>(other));
    }
}

void CRTSWorldState::OnTerrainUnitAdded(C_RTSBaseUnit* unit, T_MpPto cell) {
    if (!unit) return;
    const int armyId = unit->GetArmyId();
    // Units with an id outside the slots leave no trace here: no influence, no footprint and no
    // pool entry.
    if (!IsArmyId(armyId)) return;
    // A unit that reports twice takes back what it put in first.
    if (m_footprints.count(unit)) OnTerrainUnitRemoved(unit, cell);
    const float value = unit->GetStrength();
    AddInfluence(armyId, cell.x, cell.z, value);
    m_footprints[unit] = T_Footprint{armyId, cell, value};
    AddToOwnPool(unit, RTS_TERRAIN_UNIT_AI_RESOURCE);
}

void CRTSWorldState::OnTerrainUnitMoved(C_RTSBaseUnit* unit, T_MpPto oldCell, T_MpPto newCell) {
    if (!unit) return;
    const auto it = m_footprints.find(unit);
    // A move by a unit not yet known counts as its arrival, pool entry included.
    if (it == m_footprints.end()) {
        OnTerrainUnitAdded(unit, newCell);
        return;
    }
    (void)oldCell;
    // The footprint decides what is taken back, not the cell passed in. A unit added with strength
    // 10 at (2, 3) that moves to (3, 3) with strength 6 takes 10 from the first cell and puts 6
    // into the second. The army stays the one recorded when the unit was added.
    const T_Footprint before = it->second;
    RemoveInfluence(before.armyId, before.cell.x, before.cell.z, before.value);
    const float value = unit->GetStrength();
    AddInfluence(before.armyId, newCell.x, newCell.z, value);
    // The iterator is still valid, because changing influence does not touch the footprint table.
    it->second = T_Footprint{before.armyId, newCell, value};
}

void CRTSWorldState::OnTerrainUnitRemoved(C_RTSBaseUnit* unit, T_MpPto cell) {
    if (!unit) return;
    (void)cell;
    const auto it = m_footprints.find(unit);
    // A unit without a footprint is left alone entirely, its pool entry included, so a second
    // removal does nothing.
    if (it == m_footprints.end()) return;
    // Copied before the erase, which destroys the entry that the iterator points to.
    const T_Footprint before = it->second;
    m_footprints.erase(it);
    RemoveInfluence(before.armyId, before.cell.x, before.cell.z, before.value);
    RemoveFromOwnPool(unit, RTS_TERRAIN_UNIT_AI_RESOURCE);
}

void CRTSWorldState::AddToOwnPool(C_RTSBaseUnit* unit, int resourceClass) {
    if (!unit) return;
    const CRTSArmyAIData* data = GetArmyData(unit->GetArmyId());
    // Until the army's first pool is made there is nowhere to list the unit, and the call ends
    // without adding it.
    AIResourceManager* pool = data ? data->GetOwnPool() : nullptr;
    // A general's soldier back on the map (from a teleport, a ride, a building) is his again, not
    // the army's to hand out.
    if (data && resourceClass == RTS_TERRAIN_UNIT_AI_RESOURCE)
        if (AIResourceManager* general = data->FindPool(GeneralPoolOf(*unit))) pool = general;
    // Listed once, however often the unit reports.
    if (pool && !pool->Contains(resourceClass, unit)) pool->AddResource(resourceClass, unit);
}

void CRTSWorldState::RemoveFromOwnPool(C_RTSBaseUnit* unit, int resourceClass) {
    if (!unit) return;
    // The class must be the one the unit was added under, since pools are searched by class and
    // unit together.
    if (CRTSArmyAIData* army = GetArmyData(unit->GetArmyId())) army->RetireUnit(unit, resourceClass);
}

AIResourceManager* CRTSWorldState::CreateResourcePool(int armyId) {
    if (!CheckArmyId(armyId, "AI::CRTSWorldState::CreateResourcePool")) return nullptr;
    if (!m_armies[armyId]) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::CRTSWorldState::CreateResourcePool", "army %d has no data", armyId);
        return nullptr;
    }
    // The first call for an army makes its own pool, and later calls add further ones behind it.
    return m_armies[armyId]->AddPool();
}

void CRTSWorldState::DeleteResourcePool(int armyId, AIResourceManager* pool) {
    CRTSArmyAIData* data = GetArmyData(armyId);
    // A pool that is not this army's is neither deleted nor dropped as the current one.
    if (!data || !data->DeletePool(pool)) return;
    // Only the address is compared here, as the pool itself is already gone.
    if (m_currentPool == pool) m_currentPool = nullptr;
}

float CRTSWorldState::GetInfluence(int armyId, int mapType, T_MpPto mapCell) const {
    if (!CheckArmyId(armyId, "AI::CRTSWorldState::GetInfluence") ||
        !CheckMapType(mapType, "AI::CRTSWorldState::GetInfluence"))
        return 0.0f;
    const CRTSArmyAIData* data = m_armies[armyId].get();
    if (!data || m_cellSize <= 0) return 0.0f;
    // Takes a map cell, not an influence cell: with a cell size of 8, map cell 17 reads influence
    // cell 2.
    return data->GetMap(mapType).Get(mapCell.x / m_cellSize, mapCell.z / m_cellSize);
}

const std::vector<CRTSArmyAIData::RTSInfluenceMapCellData>& CRTSWorldState::GetArmyInfluenceMapData(
    int armyId, int mapType, bool descending) {
    // The function returns a reference, so the empty answer has to outlive the call.
    static const std::vector<CRTSArmyAIData::RTSInfluenceMapCellData> kNone;
    if (!CheckArmyId(armyId, "AI::CRTSWorldState::GetArmyInfluenceMapData") ||
        !CheckMapType(mapType, "AI::CRTSWorldState::GetArmyInfluenceMapData"))
        return kNone;
    CRTSArmyAIData* data = m_armies[armyId].get();
    if (!data) return kNone;
    auto& out = data->GetCellData();
    out.clear();
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const int size = map->GetHighLevelCellSize();
    const RTSInfluenceMap& influence = data->GetMap(mapType);
    for (int j = 0; j < map->GetHighLevelSizeZ(); ++j) {
        for (int i = 0; i < map->GetHighLevelSizeX(); ++i) {
            CRTSArmyAIData::RTSInfluenceMapCellData entry;
            // The centre is in map cells. With high-level cells of 16, index 2 has its centre at 2
            // * 16 + 8 = 40, which an influence cell size of 8 turns into influence cell 5.
            entry.m_center = T_MpPto{i * size + size / 2, j * size + size / 2};
            // The influence cell that holds the high-level cell's centre: the two grids differ
            // whenever their cell sizes do.
            entry.m_value = m_cellSize > 0 ? influence.Get(entry.m_center.x / m_cellSize, entry.m_center.z / m_cellSize)
                                           : 0.0f;
            out.push_back(entry);
        }
    }
    // Stable: equal values keep the row order on every peer.
    std::stable_sort(out.begin(), out.end(), [descending](const auto& a, const auto& b) {
        // Each direction has its own strict comparison. Sorting one way and reversing the result
        // would also reverse the order of equal values.
        return descending ? a.m_value > b.m_value : a.m_value < b.m_value;
    });
    return out;
}

// ---- AI group requests

unsigned CRTSWorldState::AddAIGroupRequest(const RTSAIGroup& group) {
    if (!m_distributor) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::CRTSWorldState::AddAIGroupRequest", "no AI groups distributor: request refused");
        return 0;
    }
    return m_distributor->AddResourceRequest(group);
}

bool CRTSWorldState::HasAIGroupRequestBeenProcessed(unsigned id) const {
    // Without a distributor each id reads as processed, so a caller waiting on a request does not
    // wait for good; the result it then fetches is the empty group.
    return !m_distributor || m_distributor->HasBeenProcessed(id);
}

bool CRTSWorldState::HasPendingResourceRequests() const { return m_distributor && m_distributor->HasPendingRequests(); }

RTSAIGroup CRTSWorldState::GetAIGroupRequestResult(unsigned id) const {
    return m_distributor ? m_distributor->GetRequestResult(id) : RTSAIGroup();
}

void CRTSWorldState::ProcessResourceRequests(AIResourceManager* pool) {
    if (m_distributor) m_distributor->Process(pool);
}

unsigned CRTSWorldState::GetNumFreeUnitAIResourcesByAIGroup(int resourceClass, const std::string& recipeName) const {
    if (!m_currentPool || !CRTSAIGroupsManager::IsCreated()) return 0;
    const RTSAIGroup* recipe = CRTSAIGroupsManager::GetInstancePtr()->FindRecipe(recipeName);
    if (!recipe) return 0;
    std::vector<AIResource*> free;
    m_currentPool->GetFreeResources(resourceClass, free);
    unsigned count = 0;
    for (const AIResource* resource : free) {
        const auto* unitResource = dynamic_cast<const CRTSUnitAIResource*>(resource);
        // A resource that is not a unit's, or that no longer has its unit, is passed over.
        const C_RTSBaseUnit* unit = unitResource ? unitResource->GetResourceData() : nullptr;
        if (unit && unit->IsTerrainUnit() && recipe->GetNumUnitsOfType(unit->GetUnitType()) > 0.0f) ++count;
    }
    return count;
}

// ---- The army analyser

const std::vector<CRTSArmyAnalyzer::RTSArmyGroupInfo>& CRTSArmyAnalyzer::GetArmyGroups(int armyId) {
    // The buffer is reused, so the list returned by an earlier call changes here.
    m_groups.clear();
    C_Mapa* map = C_Mapa::GetInstancePtr();
    const int sizeX = map->GetHighLevelSizeX(), sizeZ = map->GetHighLevelSizeZ();
    if (sizeX <= 0 || sizeZ <= 0) return m_groups;
    // Rounded up to whole words: 40 cells across need 2 words per row.
    const int words = (sizeX + 31) / 32;
    m_bits.assign(static_cast<std::size_t>(words) * static_cast<std::size_t>(sizeZ), 0u);
    const auto word = [&](int a, int b) -> std::uint32_t& {
        return m_bits[static_cast<std::size_t>(b) * static_cast<std::size_t>(words) + static_cast<std::size_t>(a / 32)];
    };
    // Together with the word lookup, column 37 is bit 5 of word 1 in its row.
    const auto bit = [](int a) { return 1u << static_cast<unsigned>(a % 32); };
    for (int b = 0; b < sizeZ; ++b)
        for (int a = 0; a < sizeX; ++a)
            if (map->GetHighLevelCell(a, b)->HasUnitOfArmy(armyId)) word(a, b) |= bit(a);
    for (int b = 0; b < sizeZ; ++b) {
        for (int a = 0; a < sizeX; ++a) {
            if (!(word(a, b) & bit(a))) continue;
            // A bit is cleared when its cell is queued, not when it is visited. That keeps a cell
            // from being queued again by another neighbour and from starting a second group later
            // in the scan.
            word(a, b) &= ~bit(a);
            m_queue.assign(1, {a, b});
            RTSArmyGroupInfo group;
            const CRTSHighLevelMapCell* strongest = nullptr;
            float strongestValue = 0.0f;
            // The queue grows while it is walked, so the loop goes by index and reads the size
            // anew each time.
            for (std::size_t next = 0; next < m_queue.size(); ++next) {
                // The pair is copied, because emplace_back below may move the queue's storage.
                const auto [ca, cb] = m_queue[next];
                const CRTSHighLevelMapCell* cell = map->GetHighLevelCell(ca, cb);
                const float strength = cell->GetArmyStrength(armyId);
                group.m_potencial += strength;
                // The first cell is taken whatever its strength, so strongest is set even for a
                // group whose strengths are all 0. On a tie the earlier cell stays.
                if (!strongest || strength > strongestValue) {
                    strongest = cell;
                    strongestValue = strength;
                }
                for (int db = -1; db <= 1; ++db) {
                    for (int da = -1; da <= 1; ++da) {
                        const int na = ca + da, nb = cb + db;
                        // Diagonal neighbours join the group too. The cell itself, at offset 0,
                        // drops out because its bit is already cleared.
                        if (na < 0 || nb < 0 || na >= sizeX || nb >= sizeZ || !(word(na, nb) & bit(na))) continue;
                        word(na, nb) &= ~bit(na);
                        m_queue.emplace_back(na, nb);
                    }
                }
            }
            float position[3] = {0.0f, 0.0f, 0.0f};
            // The group's centre is the army's position in its strongest cell, not the mean over
            // the group.
            strongest->GetArmyPosition(armyId, position);
            group.m_center = vector3<float>{position[0], position[1], position[2]};
            m_groups.push_back(group);
        }
    }
    return m_groups;
}

}  // namespace AI

namespace AI {

// ---- Debug overlay

namespace {

constexpr std::uint32_t kDebugGridColour = 0x80FF0000u;
constexpr std::uint32_t kDebugTextColour = 0xFFFFFFFFu;
// The digit keys that can pick an army, 0 to 6. It must stay within the digits array and the army
// slots, as it indexes both.
constexpr int kDebugArmies = 7;
constexpr float kDebugTextX = 0.01f;
// One height for each line GetDebugTexts returns; a further line there needs an entry here.
constexpr float kDebugTextY[3] = {0.40f, 0.46f, 0.52f};
constexpr float kDebugTextHeight = 0.03f;

}  // namespace

void CRTSWorldState::BuildDebugGrid(int rows, int columns) {
    m_debugGrid.reset();
    if (m_cellSize <= 0 || m_width <= 0 || m_height <= 0) return;
    const C_Mapa& map = *C_Mapa::GetInstancePtr();
    const int border = map.GetBorderWidth();
    auto grid = std::make_unique<T_DebugGrid>();
    for (int j = 0; j < m_height; ++j) {
        for (int i = 0; i < m_width; ++i) {
            const int x = i * m_cellSize, z = j * m_cellSize;
            // Squares more than 2 map cells inside the border strip are left out. With a border of
            // 10 and 200 rows, x from 8 to 192 is kept.
            if (x < border - 2 || x > rows - border + 2 || z < border - 2 || z > columns - border + 2) continue;
            grid->cells.push_back(T_MpPto{i, j});
            grid->squares.AddSquare(map, static_cast<float>(x), static_cast<float>(z), static_cast<float>(m_cellSize),
                                    kDebugGridColour);
        }
    }
    // If the buffers cannot be built the grid stays null, and the overlay shows only its text.
    if (!grid->squares.Build("AI::CRTSWorldState::Init")) return;
    m_debugGrid = std::move(grid);
    m_debugRedraw = true;
}

int CRTSWorldState::GetDebugBufferCount() const {
    return m_debugGrid ? m_debugGrid->squares.GetBufferCount() : 0;
}

int CRTSWorldState::GetDebugVertexCount() const {
    return m_debugGrid ? m_debugGrid->squares.GetVertexCount() : 0;
}

const RTSInfluenceMap* CRTSWorldState::DebugMap() const {
    const CRTSArmyAIData* data = GetArmyData(m_debugArmy);
    // Null until both an army and a map are chosen, which the drawing code takes as nothing to
    // show.
    if (!data || m_debugMapIndex < 0 || m_debugMapIndex >= CRTSArmyAIData::kMapTypes) return nullptr;
    return &data->GetMap(m_debugMapIndex);
}

void CRTSWorldState::ControlDebugKeys(const T_InfluenceDebugKeys& keys) {
    if (!m_debugEnabled) return;
    if (keys.toggle) {
        m_debugOn = !m_debugOn;
        if (!m_debugOn) m_debugArmy = m_debugMapIndex = -1;
        m_debugRedraw = true;
    }
    if (!m_debugOn) return;
    // The army is chosen first and stays until the overlay is switched off. The lowest held digit
    // whose army has data wins.
    if (m_debugArmy < 0) {
        for (int d = 0; d < kDebugArmies; ++d)
            if (keys.digits[d] && m_armies[d]) {
                m_debugArmy = d;
                m_debugRedraw = true;
                break;
            }
        // Returning here keeps the digit that chose the army from also choosing a map in the same
        // call.
        return;
    }
    for (int d = 0; d < CRTSArmyAIData::kMapTypes; ++d)
        if (keys.digits[d]) {
            if (d != m_debugMapIndex) m_debugRedraw = true;
            m_debugMapIndex = d;
            break;
        }
}

void CRTSWorldState::ColourDebugGrid() {
    // The caller must have checked that the grid exists.
    T_DebugGrid& grid = *m_debugGrid;
    const RTSInfluenceMap* map = DebugMap();
    // An empty or flat map has no range to spread: every cell reads as the smallest.
    const float range = map ? map->largest - map->smallest : 0.0f;
    // An untouched map still has its inverted bounds, whose difference overflows to minus
    // infinity; the finite test catches that.
    const bool spread = map && std::isfinite(range) && range > 0.0f;
    for (std::size_t q = 0; q < grid.cells.size(); ++q) {
        std::uint32_t colour = kDebugGridColour;
        if (map) {
            float f = spread ? (map->Get(grid.cells[q].x, grid.cells[q].z) - map->smallest) / range * 255.0f : 0.0f;
            // Cells can lie outside the bounds: with a smallest of 2, an untouched 0 gives a
            // negative f. The finite test comes first because clamp lets a NaN through, and
            // converting one to an integer is undefined.
            f = std::clamp(std::isfinite(f) ? f : 0.0f, 0.0f, 255.0f);
            const auto c = static_cast<std::uint32_t>(f);
            // The same level goes into red and green, which makes yellow. With bounds 0 and 8, a
            // cell of 4 gives 127.5, cut to 127, and the colour 0x807F7F00.
            colour = 0x80000000u | (c << 16) | (c << 8);
        }
        grid.squares.SetSquareColour(q, colour);
    }
    grid.squares.Upload("AI::CRTSWorldState::DrawDebugOverlay");
    m_debugRedraw = false;
}

float CRTSWorldState::GetDebugCursorValue(const vector3<float>* cursor) const {
    const RTSInfluenceMap* map = DebugMap();
    if (!cursor || !map || m_cellSize <= 0 || !std::isfinite(cursor->x) || !std::isfinite(cursor->z)) return -1.0f;
    // Tested before the conversion to int, which cuts towards zero and would turn -0.5 into cell
    // 0.
    if (cursor->x < 0.0f || cursor->z < 0.0f) return -1.0f;
    const float fx = cursor->x / static_cast<float>(m_cellSize), fz = cursor->z / static_cast<float>(m_cellSize);
    // Compared as floats, so a coordinate too large for an int is turned away before the
    // conversion.
    if (fx >= static_cast<float>(m_width) || fz >= static_cast<float>(m_height)) return -1.0f;
    return map->Get(static_cast<int>(fx), static_cast<int>(fz));
}

std::vector<std::string> CRTSWorldState::GetDebugTexts(const vector3<float>* cursor) const {
    char line[160];
    std::vector<std::string> texts;
    std::snprintf(line, sizeof(line), "VORODANS: OSTREVAN - RTS Influence Map Debug: %s", "Activated");
    texts.emplace_back(line);
    std::snprintf(line, sizeof(line), "\tArmy: %d. Influence Map: %d", m_debugArmy, m_debugMapIndex);
    texts.emplace_back(line);
    std::snprintf(line, sizeof(line), "\tcell under cursor inf map value: %02f",
                  static_cast<double>(GetDebugCursorValue(cursor)));
    texts.emplace_back(line);
    return texts;
}

void CRTSWorldState::DrawDebugOverlay(const vector3<float>* cursor) {
    if (!m_debugEnabled || !m_debugOn) return;
    // Counts each call made while the overlay is on, even when there is no video device to draw
    // with.
    ++m_draws;
    C_Video* video = C_Video::GetInstancePtr();
    if (!video->IsCreated()) return;
    // The chosen map changes under the units every frame.
    if (m_debugGrid && (m_debugRedraw || DebugMap())) ColourDebugGrid();
    if (m_debugGrid) m_debugGrid->squares.Draw();
    CResourceManager* resources = GetResourceManager();
    C_GlyphFont* font = resources ? resources->GetGlyphFont() : nullptr;
    // Without a font the coloured grid has still been drawn; only the text is left out.
    if (!font) return;
    const std::vector<std::string> texts = GetDebugTexts(cursor);
    for (std::size_t i = 0; i < texts.size(); ++i)
        font->DrawText(kDebugTextX, kDebugTextY[i], texts[i].c_str(), kDebugTextHeight, kDebugTextColour,
                       GLYPHFONT_ALIGN_LEFT, GLYPHFONT_LINEAR, 255, false);
}

}  // namespace AI
