// The battle map's tactical reading: a zone id per cell (0 and 1 no zone, 2..59 open game zones,
// 60..255 the areas of the choke points with the same id) and the choke points with the zones each
// one opens onto. Firing positions along every connection are worked out once, at the load.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Vector.h"
#include "Comun/XMLParser.h"
#include "Rts/PathFinder.h"
#include "Services/Singleton.h"

class C_Mapa;

namespace AI {

class RTSPathManager;

class CZoneConnection {
public:
    struct ShotPosition {
        vector3<float> position{};
        vector3<float> direction{};
        float distance = 0.0f;
    };
    template <typename T>
    struct ZoneConnectionData {
        CZoneConnection* zoneConnection = nullptr;
        T data{};
    };

    static constexpr int kShotPositions = 10;
    static constexpr int kShotSpacing = 40;
    static constexpr int kShotTolerance = 10;

    // The id comes from a counter that never goes back, so ids stay unique across battles.
    CZoneConnection(std::uint8_t chokePointId, std::uint8_t zoneId, T_MpPto centre, const vector3<float>& centre3D,
                    float dirToZoneX, float dirToZoneZ);

    int GetId() const { return m_id; }
    unsigned GetConnectedZoneId() const { return m_zoneId; }
    unsigned GetChokePointId() const { return m_chokePointId; }
    const T_MpPto& GetPos() const { return m_centre; }
    const vector3<float>& GetPos3D() const { return m_centre3D; }
    const vector3<float>& GetDirToZone() const { return m_direction; }
    // The farthest shot position within distance + 10 cells; a negative distance counts as 0.
    const vector3<float>& GetShotPos(int distance) const;
    const std::vector<ShotPosition>& GetShotPositions() const { return m_shots; }

    // Along the direction into the zone, every 40 cells, each line cut where it leaves the zone,
    // its choke point or passable ground (map may be null: every line then runs its full length).
    void ComputeShotPositions(const C_Mapa* map, const std::uint8_t* grid, int sizeX, int sizeZ);

    static int NextId() { return s_nextId; }

private:
    int m_id;
    std::uint8_t m_chokePointId;
    std::uint8_t m_zoneId;
    T_MpPto m_centre;
    vector3<float> m_centre3D;
    vector3<float> m_direction;
    std::vector<ShotPosition> m_shots;
    static inline int s_nextId = 0;
};

class CChokePoint {
public:
    enum Type { PASS_ZONE = 0, APPROACH_AVENUE = 1, BRIDGE = 2 };

    CChokePoint(int id, int type) : m_id(id), m_type(type) {}
    virtual ~CChokePoint() = default;
    // Keeps a copy and works out its shot positions on the copy.
    virtual void AddZoneConnection(const CZoneConnection& connection, const C_Mapa* map, const std::uint8_t* grid,
                                   int sizeX, int sizeZ);
    // The first connection to that zone, or null.
    CZoneConnection* GetZoneConnection(unsigned char zone);
    const std::vector<CZoneConnection>& GetZoneConnections() const { return m_connections; }
    int GetId() const { return m_id; }
    int GetType() const { return m_type; }

private:
    std::vector<CZoneConnection> m_connections;
    int m_id;
    int m_type;
};

// A choke point that takes no connections.
class CBridgeChokePoint : public CChokePoint {
public:
    CBridgeChokePoint(int id, int type, int value) : CChokePoint(id, type), m_value(value) {}
    void AddZoneConnection(const CZoneConnection&, const C_Mapa*, const std::uint8_t*, int, int) override {}
    int GetValue() const { return m_value; }

private:
    int m_value;
};

class CTerrainTacticalDataManager : public ISingleton<CTerrainTacticalDataManager>, public CXMLParser {
public:
    static constexpr const char* kXmlFile = "TerrainTacticalData.xml";
    static constexpr const char* kRawFile = "TerrainTacticalData.raw";
    static constexpr std::uint8_t kNoZoneGrid = 2;
    static constexpr int kOutside = 255;

    // A group of an enemy army: its strength and its centre.
    struct T_EnemyGroup {
        float strength = 0.0f;
        vector3<float> centre{};
    };
    // The groups of the enemies of an army, appended to out.
    using EnemyGroupsSource = std::function<void(int armyId, std::vector<T_EnemyGroup>* out)>;

    CTerrainTacticalDataManager();
    ~CTerrainTacticalDataManager() override;
    static CTerrainTacticalDataManager* GetInstance() { return GetInstancePtr(); }

    // The map read and searched: the battle map unless set (tests).
    void SetMap(C_Mapa* map) { m_map = map; }
    C_Mapa* GetMap() const;
    void SetEnemyGroupsSource(EnemyGroupsSource source) { m_enemyGroups = std::move(source); }
    // The routes' path manager: the battle's unless set (tests); none when the battle has none.
    void SetPathManager(RTSPathManager* paths) { m_paths = paths; }
    RTSPathManager* GetPathManager() const;

    // The zone grid and the choke points of the battle map's folder. A second Init frees the first
    // load's data.
    void Init(const char* xmlFileName, const char* rawFileName);
    void Release();
    bool IsLoaded() const { return m_grid != nullptr; }

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

    int GetZoneId(const T_MpPto& cell) const;
    int GetZoneId(const vector3<float>& position) const;
    bool IsGameZone(unsigned char zone) const { return zone >= 2 && zone <= 59; }
    bool IsGameZone(const T_MpPto& cell) const { return IsGameZone(static_cast<unsigned char>(GetZoneId(cell))); }
    bool IsPassZone(unsigned char zone) const { return zone >= 60; }
    bool IsPassZone(const T_MpPto& cell) const { return IsPassZone(static_cast<unsigned char>(GetZoneId(cell))); }
    CChokePoint* GetChokePoint(unsigned char id) const;
    const std::vector<std::unique_ptr<CChokePoint>>& GetChokePoints() const { return m_chokePoints; }

    const std::vector<CZoneConnection*>& GetZoneConnections(unsigned char zone, int& count);
    const std::vector<CZoneConnection*>& GetZoneConnections(const T_MpPto& cell, int& count);
    const std::vector<CZoneConnection*>& GetZoneConnections(const vector3<float>& position, int& count);
    const std::vector<CZoneConnection*>& GetConnectionSequence(const T_MpPto& from, const T_MpPto& to);
    const std::vector<CZoneConnection::ZoneConnectionData<float>>& GetEnemyPotentialInConnectionsToZone(
        int armyId, unsigned char zone, bool descending, float& total);

    // The connections a walk along these cells crosses, appended to the connection result.
    void AppendZoneSequence(T_MpPto from, T_MpPto to, std::uint8_t* previous);
    int GetSizeX() const { return m_sizeX; }
    int GetSizeZ() const { return m_sizeZ; }

private:
    void ParseChokePoint(const CXMLAttributes& attributes);
    void ParseZoneConnection(const CXMLAttributes& attributes);
    CZoneConnection* ChooseConnection(std::uint8_t previous, std::uint8_t zone);
    // The route between two cells for a one-cell body, in route->cells; hand it back with FreeRoute.
    Path<T_MpPto>* FindRoute(T_MpPto from, T_MpPto to);
    void FreeRoute(Path<T_MpPto>* route);

    C_Mapa* m_map = nullptr;
    RTSPathManager* m_paths = nullptr;
    std::unique_ptr<std::uint8_t[]> m_grid;
    int m_sizeX = 0;
    int m_sizeZ = 0;
    std::vector<std::unique_ptr<CChokePoint>> m_chokePoints;
    std::map<std::string, int> m_typeNames;
    std::vector<CZoneConnection*> m_connections;
    std::vector<CZoneConnection::ZoneConnectionData<float>> m_potentials;
    EnemyGroupsSource m_enemyGroups;
};

// The straight cell line from one cell to another, each cell in order, the start first; the
// visitor stops the walk by returning false, and the walk then answers false.
bool WalkCellLine(T_MpPto from, T_MpPto to, const std::function<bool(T_MpPto)>& visit);

}  // namespace AI
