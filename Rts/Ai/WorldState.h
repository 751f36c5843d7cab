// The battle AI's picture of the battlefield: per army three influence maps (its own strength, its
// enemies' strength and the balance of the two) kept up to date as ground units cross influence
// cells, the army's pools of units for the planner, and the army analyser that finds where an
// army's units stand together.
#pragma once

#include <bitset>
#include <cstdint>
#include <cfloat>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/Ai/AIResource.h"
#include "Rts/PathFinder.h"
#include "Services/Singleton.h"

class C_RTSBaseUnit;
class C_RTSBuilding;
class RTSArmy;

namespace AI {

template <typename TType>
class CAIGroup;
class CRTSAIGroupsDistributor;
class Formation;

// A group of one army's units standing together: its summed strength and where it stands.
struct RTSArmyGroupInfo {
    float m_potencial = 0.0f;
    vector3<float> m_center{};
};

// One map: H rows of W values, the row for z holding every x.
struct RTSInfluenceMap {
    int width = 0;
    int height = 0;
    std::vector<float> cells;
    float smallest = FLT_MAX;
    float largest = -FLT_MAX;

    void Resize(int w, int h);
    bool IsInside(int x, int z) const { return x >= 0 && z >= 0 && x < width && z < height; }
    // 0 outside the grid.
    float Get(int x, int z) const {
        return IsInside(x, z) ? cells[static_cast<std::size_t>(z) * static_cast<std::size_t>(width) +
                                      static_cast<std::size_t>(x)]
                              : 0.0f;
    }
    float& At(int x, int z) {
        return cells[static_cast<std::size_t>(z) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    // v at the centre, v / 2^r on the ring at Chebyshev distance r, while the ring's value is at
    // least the threshold in size.
    void AddWithPropagation(int x, int z, float v, float threshold);
};

class CRTSArmyAIData {
public:
    enum RTSInfluenceMapType { INF_MAP_MY_ARMY = 0, INF_MAP_ENEMYS_ARMY = 1, INF_MAP_COMBINED = 2 };
    static constexpr int kMapTypes = 3;
    struct RTSInfluenceMapCellData {
        T_MpPto m_center;
        float m_value = 0.0f;
    };

    CRTSArmyAIData(int width, int height);
    RTSInfluenceMap& GetMap(int type) { return m_maps[type]; }
    const RTSInfluenceMap& GetMap(int type) const { return m_maps[type]; }
    // The own pool is the first; null before the army's model made it.
    AIResourceManager* GetOwnPool() const { return m_pools.empty() ? nullptr : m_pools.front().get(); }
    AIResourceManager* AddPool();
    bool DeletePool(const AIResourceManager* pool);
    std::size_t GetPoolCount() const { return m_pools.size(); }
    // The army's pool at that address; null when it is none of them.
    AIResourceManager* FindPool(const void* pool) const;
    // The unit leaves whichever of the army's pools holds it (a general may have taken it); a
    // resource a plan still holds locked is retired, not deleted. False when no pool held it.
    bool RetireUnit(const C_RTSBaseUnit* unit, int resourceClass);
    std::vector<RTSInfluenceMapCellData>& GetCellData() { return m_cellData; }

private:
    RTSInfluenceMap m_maps[kMapTypes];
    std::vector<std::unique_ptr<AIResourceManager>> m_pools;
    std::vector<RTSInfluenceMapCellData> m_cellData;
};

class CRTSWorldState : public ISingleton<CRTSWorldState> {
public:
    static constexpr int kArmySlots = 47;
    // Armies whose combined map the frame update recomputes.
    static constexpr int kCombinedArmies = 7;
    static constexpr int kFlankLists = 2;

    CRTSWorldState();
    ~CRTSWorldState();

    // Sizes the grid from the battle map and the AI constants; false (no grid) when the influence
    // cell size is not positive.
    bool Init();
    // The same for a map of cellsX x cellsZ cells and an influence cell of cellSize map cells.
    bool Init(int cellsX, int cellsZ, int cellSize);
    void Release();
    bool IsInitialised() const { return m_initialised; }

    // Null (with a log line) for an id outside 0..46.
    CRTSArmyAIData* CreateArmyData(int armyId);
    CRTSArmyAIData* GetArmyData(int armyId) const;
    // Once per frame: the combined maps of the armies whose maps changed.
    void Update();

    void AddInfluence(int armyId, int x, int z, float value);
    void RemoveInfluence(int armyId, int x, int z, float value) { AddInfluence(armyId, x, z, -value); }

    // Ground units, with the influence cell they are in.
    void OnTerrainUnitAdded(C_RTSBaseUnit* unit, T_MpPto cell);
    void OnTerrainUnitMoved(C_RTSBaseUnit* unit, T_MpPto oldCell, T_MpPto newCell);
    void OnTerrainUnitRemoved(C_RTSBaseUnit* unit, T_MpPto cell);
    void OnAirUnitAdded(C_RTSBaseUnit* unit) { AddToOwnPool(unit, RTS_AIR_UNIT_AI_RESOURCE); }
    void OnAirUnitRemoved(C_RTSBaseUnit* unit) { RemoveFromOwnPool(unit, RTS_AIR_UNIT_AI_RESOURCE); }
    void OnNavalUnitAdded(C_RTSBaseUnit* unit) { AddToOwnPool(unit, RTS_NAVAL_UNIT_AI_RESOURCE); }
    void OnNavalUnitRemoved(C_RTSBaseUnit* unit) { RemoveFromOwnPool(unit, RTS_NAVAL_UNIT_AI_RESOURCE); }

    AIResourceManager* CreateResourcePool(int armyId);
    void DeleteResourcePool(int armyId, AIResourceManager* pool);
    void SetCurrentPool(AIResourceManager* pool) { m_currentPool = pool; }
    AIResourceManager* GetCurrentPool() const { return m_currentPool; }

    // The map value at the influence cell holding the map cell; 0 outside the grid.
    float GetInfluence(int armyId, int mapType, T_MpPto mapCell) const;
    // One entry per high-level cell of the battle map, sorted by value; the buffer is the army's
    // and the next call overwrites it. Empty for an army without data.
    const std::vector<CRTSArmyAIData::RTSInfluenceMapCellData>& GetArmyInfluenceMapData(int armyId, int mapType,
                                                                                       bool descending);

    int GetCellSize() const { return m_cellSize; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // Frame updates since the process began.
    std::uint32_t GetUpdateCount() const { return m_updates; }
    bool IsDirty(int armyId) const { return armyId >= 0 && armyId < kArmySlots && m_dirty.test(static_cast<std::size_t>(armyId)); }
    std::vector<vector3<float>>& GetFlankWaypoints(int index) { return m_flankWaypoints[index]; }

    // The debug overlay of the maps: on only when the configuration's test switch (PRUEBAS) and
    // DEBUG_INFLUENCE_MAPS were both set at Init, which then builds the cell grid.
    bool HasInfluenceMaps() const { return m_influenceMaps; }
    void SetInfluenceMaps(bool present) { m_influenceMaps = present; }
    // The keys of one battle frame: the overlay's switch pressed, the digit keys held.
    struct T_InfluenceDebugKeys {
        bool toggle = false;
        bool digits[10] = {};
    };
    // The switch turns the overlay on and off (off forgets the army and map); while it is on with
    // no army chosen a held digit 0..6 picks that army when it has maps, then a digit 0..2 its map.
    void ControlDebugKeys(const T_InfluenceDebugKeys& keys);
    // The chosen map over the terrain, each cell from dark (the map's smallest value) to yellow
    // (its largest), and the overlay's three text lines; cursor is the terrain point under the
    // mouse (null: none). Nothing while the overlay is off.
    void DrawDebugOverlay(const vector3<float>* cursor);
    void DrawInfluenceMaps() { DrawDebugOverlay(nullptr); }
    // Overlay draws since the process began.
    int GetDrawCount() const { return m_draws; }
    bool IsDebugOverlayEnabled() const { return m_debugEnabled; }
    bool IsDebugOverlayOn() const { return m_debugOn; }
    int GetDebugArmy() const { return m_debugArmy; }
    int GetDebugMapIndex() const { return m_debugMapIndex; }
    // The grid's vertex buffers and their vertices in all (6 a cell).
    int GetDebugBufferCount() const;
    int GetDebugVertexCount() const;
    // The chosen map's value at the cursor's cell, -1 outside the grid or without a map.
    float GetDebugCursorValue(const vector3<float>* cursor) const;
    // The overlay's text lines as they are drawn.
    std::vector<std::string> GetDebugTexts(const vector3<float>* cursor) const;
    static constexpr int kDebugBufferVertices = 30000;

    // The AI groups distributor: made by Init, gone with Release (null before and after).
    CRTSAIGroupsDistributor* GetAIGroupsDistributor() const { return m_distributor.get(); }
    // The distributor's requests; without a distributor nothing is pending and 0 is no request.
    unsigned AddAIGroupRequest(const CAIGroup<std::int32_t>& group);
    bool HasAIGroupRequestBeenProcessed(unsigned id) const;
    bool HasPendingResourceRequests() const;
    // A copy of what a served request received; the empty group for any other id.
    CAIGroup<std::int32_t> GetAIGroupRequestResult(unsigned id) const;
    // Serves the pending requests from the pool.
    void ProcessResourceRequests(AIResourceManager* pool);
    // Free resources of the class in the current pool whose ground unit is of a type the recipe
    // gives a share; 0 for an unknown recipe or without a current pool.
    unsigned GetNumFreeUnitAIResourcesByAIGroup(int resourceClass, const std::string& recipeName) const;

private:
    static bool IsArmyId(int armyId) { return armyId >= 0 && armyId < kArmySlots; }
    bool CheckArmyId(int armyId, const char* function) const;
    bool CheckMapType(int mapType, const char* function) const;
    void RecomputeCombined(CRTSArmyAIData& data);
    void AddToOwnPool(C_RTSBaseUnit* unit, int resourceClass);
    void RemoveFromOwnPool(C_RTSBaseUnit* unit, int resourceClass);

    std::unique_ptr<CRTSArmyAIData> m_armies[kArmySlots];
    std::bitset<kArmySlots> m_dirty;
    AIResourceManager* m_currentPool = nullptr;
    // What each ground unit added and where, so a unit whose strength changed since takes away
    // just what it put in.
    struct T_Footprint {
        int armyId = -1;
        T_MpPto cell;
        float value = 0.0f;
    };
    std::unordered_map<const C_RTSBaseUnit*, T_Footprint> m_footprints;
    std::vector<vector3<float>> m_flankWaypoints[kFlankLists];
    int m_cellSize = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_initialised = false;
    bool m_influenceMaps = false;
    int m_draws = 0;
    // The debug overlay: its grid (buffers and the cell of each quad), the chosen army (-1 none)
    // and map, the switch, and whether the buffers need their colours again.
    struct T_DebugGrid;
    // Over a map of rows x columns cells, its terrain and border from the battle map.
    void BuildDebugGrid(int rows, int columns);
    void ColourDebugGrid();
    const RTSInfluenceMap* DebugMap() const;
    std::unique_ptr<T_DebugGrid> m_debugGrid;
    int m_debugArmy = -1;
    int m_debugMapIndex = -1;
    bool m_debugEnabled = false;
    bool m_debugOn = false;
    bool m_debugRedraw = false;
    std::uint32_t m_updates = 0;
    std::unique_ptr<CRTSAIGroupsDistributor> m_distributor;

public:
    // ---- What the army and general scripts ask while they plan (WorldStateQueries.cpp). Lists
    // live in the state's buffers until the same query runs again; scripts are handed copies.
    // A null army, or an id that names none, gives an empty list, 0, null or false.
    template <typename T>
    struct RTSObjectData {
        T* m_object = nullptr;
        float m_distance = 0.0f;
    };
    struct RTSArmyGameZonesInfo {
        std::uint8_t m_gameZoneId = 0;
        float m_potencial = 0.0f;
    };
    static constexpr std::uint8_t kAnyZone = 255;
    static constexpr int kCityFootprint = 5;
    static constexpr int kCitySearchRadius = 50;
    static constexpr float kFlankMinOffset = 300.0f;
    static constexpr float kFlankStart = 100.0f;
    static constexpr float kFlankEndShort = 400.0f;
    static constexpr float kFlankSpacing = 100.0f;
    static constexpr int kAdvancedFootprint = 20;
    static constexpr int kAdvancedSnapRadius = 40;
    static constexpr float kUnitPositionBonus = 10.0f;
    static constexpr float kBuildingPositionBonus = 5.0f;

    // Resources of the current pool nobody holds. With position.x > 0 and position.z > 0 (both
    // strictly: (0, y, 0) and the (-1, -1, -1) of the short form mean "no position") only those
    // still holding their unit, nearest first in x-z; otherwise all of them in pool order.
    const std::vector<CRTSUnitAIResource*>& GetFreeUnitAIResources(const vector3<float>& position, int& count,
                                                                   RTSAIResourceType type);
    const std::vector<CRTSUnitAIResource*>& GetFreeUnitAIResources(int& count, RTSAIResourceType type);
    // The same over the army's own pool whichever pool is current: what a general's plans, which
    // step over his own pool, may take from his army. Empty for an army without data.
    const std::vector<CRTSUnitAIResource*>& GetArmyFreeUnitAIResources(int armyId, const vector3<float>& position,
                                                                       int& count, RTSAIResourceType type);
    unsigned GetNumFreeUnitAIResources(RTSAIResourceType type) const;
    unsigned GetNumFreeUnitAIResources(unsigned char zone, RTSAIResourceType type) const;
    // The centre is left as it was when no ground unit counts.
    unsigned GetNumFreeUnitAIResourcesAndCenter(RTSAIResourceType type, vector3<float>& centre) const;

    // Standing buildings with room, in the zone (255 any). With position.x >= 0 and position.z >= 0
    // (here 0 counts as a position) nearest first with their x-z distances; otherwise distances 0 in
    // the object manager's order.
    const std::vector<RTSObjectData<C_RTSBuilding>>& GetBuildingsInZone(unsigned char zone,
                                                                        const vector3<float>& position, int& count);
    const std::vector<RTSObjectData<C_RTSBuilding>>& GetBuildingsInZone(unsigned char zone, int& count);
    // The same over live units.
    const std::vector<RTSObjectData<C_RTSBaseUnit>>& GetUnitsInZone(unsigned char zone, const vector3<float>& position,
                                                                    int& count);

    float GetEnemyTerrainPotential(const RTSArmy* army) const;
    float GetAlliedTerrainPotential(const RTSArmy* army) const;
    // Live ground units in the zone (255 any); the centre becomes their mean position, untouched
    // when none counts.
    float GetEnemyTerrainPotential(const RTSArmy* army, unsigned char zone, vector3<float>& centre) const;
    float GetAlliedTerrainPotential(const RTSArmy* army, unsigned char zone, vector3<float>& centre) const;
    float GetEnemyAirUnitsPotentialInMap(const RTSArmy* army) const;
    float GetAlliedAirUnitsPotentialInMap(const RTSArmy* army) const;
    C_RTSBaseUnit* GetEnemyTerrainMPU(const RTSArmy* army) const;
    C_RTSBaseUnit* GetEnemyMPUInCellWithLowestCombinedInfluence(const RTSArmy* army);
    const std::vector<RTSArmyGroupInfo>& GetEnemyArmiesGroups(const RTSArmy* army, float& total, unsigned& count);
    const std::vector<RTSArmyGroupInfo>& GetEnemyArmiesGroups(const RTSArmy* army, unsigned char zone, float& total,
                                                              unsigned& count);
    const RTSArmyGroupInfo* GetClosestEnemyArmyGroup(int armyId, const vector3<float>& position);
    const std::vector<RTSArmyGameZonesInfo>& GetZonesWithUnitsInfo(const RTSArmy* army);

    bool GetParatroopersOffensiveDropPoint(const RTSArmy* army, vector3<float>& point);
    bool GetParatroopersDefensiveDropPoint(const RTSArmy* army, vector3<float>& point);
    bool GetCityPos(unsigned char zone, vector3<float>& position) const;
    const std::vector<vector3<float>>& GetFlankWaypoints(const vector3<float>& from, const vector3<float>& to, int side,
                                                         float offset, int maxCount, int footprint);
    bool GetBetterPositionInZone(const vector3<float>& position, const vector3<float>& threat, int zone, float radius,
                                 float& score, vector3<float>& result);
    bool GetBetterAdvancedPosition(const vector3<float>& position, const vector3<float>& target, float radius,
                                   float minDistance, float maxDistance, vector3<float>& result);
    static bool IsWaitingFormation(const Formation* formation, vector3<float>& position);
    // The army's compound groups' member formations: none busy (false for no army), and the first
    // with the tactical id (null when none).
    static bool EveryArmyFormationWaiting(const RTSArmy* army);
    static Formation* GetFormationWithTacticalID(const RTSArmy* army, int id);

private:
    const std::vector<CRTSUnitAIResource*>& FreeUnitAIResourcesOf(const AIResourceManager* pool,
                                                                  const vector3<float>& position, int& count,
                                                                  RTSAIResourceType type);
    std::vector<CRTSUnitAIResource*> m_freeResources;
    std::vector<RTSObjectData<C_RTSBuilding>> m_buildings;
    std::vector<RTSObjectData<C_RTSBaseUnit>> m_unitsInZone;
    std::vector<RTSArmyGroupInfo> m_enemyGroups;
    std::vector<RTSArmyGameZonesInfo> m_zonesInfo;
};

// Finds the groups an army's units form on the high-level cells of the battle map.
class CRTSArmyAnalyzer : public ISingleton<CRTSArmyAnalyzer> {
public:
    using RTSArmyGroupInfo = AI::RTSArmyGroupInfo;

    // Recomputed for the army; groups in scan order.
    const std::vector<RTSArmyGroupInfo>& GetArmyGroups(int armyId);

private:
    std::vector<RTSArmyGroupInfo> m_groups;
    // One bit per high-level cell, rows of 32-bit words.
    std::vector<std::uint32_t> m_bits;
    std::vector<std::pair<int, int>> m_queue;
};

}  // namespace AI
