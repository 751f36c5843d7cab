/*
 * Loads a map's zone grid and choke points, then answers which connections lead into a zone, which
 * ones a route crosses, and through which ones enemy strength would arrive. Init reads the grid
 * before the XML, because each parsed connection traces its shot positions over the grid at once.
 * Route queries take a path from the path manager, walk its segments cell by cell and turn each
 * change of zone into a connection. The connection queries share one result vector and the enemy
 * potential has another, so a returned reference shows the newest query's answer. The pointers in
 * both lead into the choke points and end with Release.
 */
#include "Rts/Ai/TerrainTacticalData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Rts/Ai/PathManager.h"
#include "Rts/Mapa.h"
#include "Services/Log.h"

namespace AI {

namespace {

constexpr const char* kSource = "Rts\\Ai\\Terrain Analysis\\TerrainTacticalDataManager";

// Without a map the result is the middle of the cell at height 0, so cell (3, 7) gives (3.5, 0,
// 7.5); FindRoute uses this form on purpose by passing null.
vector3<float> CellCentre(const C_Mapa* map, T_MpPto cell, bool withHeight) {
    float out[3] = {static_cast<float>(cell.x) + 0.5f, 0.0f, static_cast<float>(cell.z) + 0.5f};
    if (map) map->CellToWorld({cell.x, cell.z}, withHeight, out);
    return {out[0], out[1], out[2]};
}

float Distance3D(const vector3<float>& a, const vector3<float>& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The grid is stored column by column: with sizeZ 100, cell (2, 5) is byte 2 * 100 + 5 = 205. A
// missing grid or a cell outside it reads as 255, which also lies in the choke point range.
std::uint8_t GridAt(const std::uint8_t* grid, int sizeX, int sizeZ, T_MpPto cell) {
    if (!grid || cell.x < 0 || cell.z < 0 || cell.x >= sizeX || cell.z >= sizeZ) return 255;
    return grid[static_cast<std::size_t>(cell.x) * static_cast<std::size_t>(sizeZ) + static_cast<std::size_t>(cell.z)];
}

}  // namespace

// Steps one cell at a time along the longer axis and lets the error decide when to shift on the
// shorter one. From (0, 0) to (4, 2) the slope is 0.5 and the cells visited are (0, 0), (1, 1),
// (2, 1), (3, 2), (4, 2).
bool WalkCellLine(T_MpPto from, T_MpPto to, const std::function<bool(T_MpPto)>& visit) {
    // Local state: a walk may start another walk (a visitor asking a query) without harm.
    const int dx = to.x - from.x, dz = to.z - from.z;
    // Taking the longer axis as major keeps the slope at 1 or below, so one minor step per major
    // step is enough.
    const bool alongX = std::abs(dx) >= std::abs(dz);
    const int major = alongX ? dx : dz, minor = alongX ? dz : dx;
    const int majorStep = major >= 0 ? 1 : -1, minorStep = minor >= 0 ? 1 : -1;
    // The major length is zero only when both ends are the same cell; the test avoids 0 / 0, and
    // the loop then visits that cell once.
    const float slope = major == 0 ? 0.0f : static_cast<float>(std::abs(minor)) / static_cast<float>(std::abs(major));
    int m = alongX ? from.x : from.z;
    int n = alongX ? from.z : from.x;
    float error = 0.0f;
    for (int i = 0; i <= std::abs(major); ++i) {
        if (!visit(alongX ? T_MpPto{m, n} : T_MpPto{n, m})) return false;
        error += slope;
        if (error >= 0.5f) {
            n += minorStep;
            // Taking off 1 instead of resetting to 0 keeps the rounding remainder, without which
            // the line would drift from its end cell.
            error -= 1.0f;
        }
        m += majorStep;
    }
    return true;
}

// ---- CZoneConnection

CZoneConnection::CZoneConnection(std::uint8_t chokePointId, std::uint8_t zoneId, T_MpPto centre,
                                 const vector3<float>& centre3D, float dirToZoneX, float dirToZoneZ)
    : m_id(s_nextId++), m_chokePointId(chokePointId), m_zoneId(zoneId), m_centre(centre), m_centre3D(centre3D) {
    // The stored direction is the reverse of the one passed in, flattened to the ground plane; the
    // shot positions are laid out along the stored one.
    m_direction = {-dirToZoneX, 0.0f, -dirToZoneZ};
    m_direction.SafeNormalize();
}

const vector3<float>& CZoneConnection::GetShotPos(int distance) const {
    // Static, so that the reference returned for a connection without shot positions stays valid.
    static const vector3<float> kNone{};
    if (m_shots.empty()) return kNone;
    // Below -10 the threshold would fall under the centre's own 0.
    const float threshold = static_cast<float>(std::max(distance, 0) + kShotTolerance);
    // Relies on the ascending order. The scan can start at 1 because entry 0 is at distance 0,
    // below any threshold. With entries at 0, 40 and 80, a distance of 35 gives threshold 45 and
    // returns the one at 40.
    for (std::size_t i = 1; i < m_shots.size(); ++i)
        if (m_shots[i].distance > threshold) return m_shots[i - 1].position;
    return m_shots.back().position;
}

// Fills the list with the centre and nine traced positions. A blocked line still adds its entry,
// so an obstacle 50 cells out leaves several entries at about that distance.
void CZoneConnection::ComputeShotPositions(const C_Mapa* map, const std::uint8_t* grid, int sizeX, int sizeZ) {
    auto add = [this](const ShotPosition& shot) {
        m_shots.push_back(shot);
        // Sorting on each insertion keeps the order GetShotPos needs, even when a longer line is
        // stopped nearer than a shorter one.
        std::stable_sort(m_shots.begin(), m_shots.end(),
                         [](const ShotPosition& a, const ShotPosition& b) { return a.distance < b.distance; });
    };
    m_shots.clear();
    add({m_centre3D, m_direction, 0.0f});
    for (int i = 1; i < kShotPositions; ++i) {
        const float d = static_cast<float>(kShotSpacing * i);
        const T_MpPto target{static_cast<int>(m_centre3D.x + m_direction.x * d),
                             static_cast<int>(m_centre3D.z + m_direction.z * d)};
        // Stays the target when no cell stops the walk; otherwise it becomes the first cell that
        // failed the test.
        T_MpPto result = target;
        WalkCellLine(m_centre, target, [&](T_MpPto cell) {
            // The centre is accepted untested, so a line can start even where the centre's own
            // cell would fail the zone or ground test.
            if (cell == m_centre) return true;
            const bool passable =
                !map || (map->IsValidCell(cell.x, cell.z) && map->IsCellPassable(cell.x, cell.z, false, nullptr, true,
                                                                                 false, false));
            const std::uint8_t zone = GridAt(grid, sizeX, sizeZ, cell);
            // The distance is measured in 3D, so on steep ground a line can reach its limit d
            // before its target cell.
            if (passable && Distance3D(CellCentre(map, cell, true), m_centre3D) <= d &&
                (zone == m_zoneId || zone == m_chokePointId))
                return true;
            result = cell;
            return false;
        });
        const vector3<float> at = CellCentre(map, result, true);
        // Stores the distance really reached, not the nominal d, since GetShotPos compares against
        // it.
        add({at, m_direction, Distance3D(at, m_centre3D)});
    }
}

// ---- CChokePoint

void CChokePoint::AddZoneConnection(const CZoneConnection& connection, const C_Mapa* map, const std::uint8_t* grid,
                                    int sizeX, int sizeZ) {
    // Growing the vector may move the connections already in it, so pointers to them hold only
    // once all connections have been added.
    m_connections.push_back(connection);
    m_connections.back().ComputeShotPositions(map, grid, sizeX, sizeZ);
}

CZoneConnection* CChokePoint::GetZoneConnection(unsigned char zone) {
    for (CZoneConnection& c : m_connections)
        if (c.GetConnectedZoneId() == zone) return &c;
    return nullptr;
}

// ---- CTerrainTacticalDataManager

CTerrainTacticalDataManager::CTerrainTacticalDataManager() = default;
CTerrainTacticalDataManager::~CTerrainTacticalDataManager() = default;

C_Mapa* CTerrainTacticalDataManager::GetMap() const { return m_map ? m_map : C_Mapa::GetInstancePtr(); }

// Needs a map, either set or the battle's own, as its number and size are read straight away.
void CTerrainTacticalDataManager::Init(const char* xmlFileName, const char* rawFileName) {
    Release();
    C_Mapa* map = GetMap();
    const int number = map->GetMapNumber();
    const std::string folder = C_Mapa::MapFolder(number);
    m_sizeX = std::max(0, map->GetSizeX());
    m_sizeZ = std::max(0, map->GetSizeZ());
    const std::size_t cells = static_cast<std::size_t>(m_sizeX) * static_cast<std::size_t>(m_sizeZ);
    // At least one byte is allocated, so IsLoaded answers true even for a map without cells.
    m_grid.reset(new std::uint8_t[std::max<std::size_t>(cells, 1)]);
    std::vector<std::uint8_t> bytes;
    const char* raw = rawFileName ? rawFileName : "";
    // A short file would leave part of the grid unknown: it counts as no file at all.
    if (C_Mapa::ReadMapFile(number, raw, &bytes, true) && bytes.size() >= cells) {
        std::memcpy(m_grid.get(), bytes.data(), cells);
    } else {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::CTerrainTacticalDataManager::Init",
                   "Error loading terrain tactical data raw file: %s.", (folder + raw).c_str());
        // The fallback makes the whole map a single open game zone, so walks over it meet no
        // change of zone.
        std::memset(m_grid.get(), kNoZoneGrid, std::max<std::size_t>(cells, 1));
    }
    // Must be filled before the XML is parsed, since ParseChokePoint looks its types up here.
    m_typeNames = {{"PASS_ZONE", CChokePoint::PASS_ZONE},
                   {"APPROACH_AVENUE", CChokePoint::APPROACH_AVENUE},
                   {"BRIDGE", CChokePoint::BRIDGE}};
    const char* xml = xmlFileName ? xmlFileName : "";
    // Without the XML the grid stays loaded and there are simply no choke points.
    if (C_Mapa::ReadMapFile(number, xml, &bytes))
        ParseBuffer(reinterpret_cast<const char*>(bytes.data()), bytes.size(), (folder + xml).c_str(), 0);
}

void CTerrainTacticalDataManager::Release() {
    m_grid.reset();
    m_chokePoints.clear();
    // These are raw pointers into the choke points just freed, so they must go with them.
    m_connections.clear();
    m_potentials.clear();
}

void CTerrainTacticalDataManager::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) {
    if (std::strcmp(name, "ChokePoint") == 0)
        ParseChokePoint(attributes);
    else if (std::strcmp(name, "ZoneConnection") == 0)
        ParseZoneConnection(attributes);
}

void CTerrainTacticalDataManager::ParseChokePoint(const CXMLAttributes& attributes) {
    const int id = attributes.GetInt("ID", -1);
    const std::string typeName = attributes.GetString("Type", "Not Set");
    const auto it = m_typeNames.find(typeName);
    // 3 lies outside the Type enum and marks an unknown name; a missing attribute reads as "Not
    // Set" and ends up here too.
    const int type = it == m_typeNames.end() ? 3 : it->second;
    // A zone id is a byte: an id beyond it could never be asked for.
    if (id < 0 || id > 255 || type == 3) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::CTerrainTacticalDataManager::ParseChokePoint",
                   "Error parsing terrain tactical data xml file: Bad Choke Point data: id = %d. type = %s", id,
                   typeName.c_str());
        return;
    }
    m_chokePoints.push_back(std::make_unique<CChokePoint>(id, type));
}

void CTerrainTacticalDataManager::ParseZoneConnection(const CXMLAttributes& attributes) {
    // A connection belongs to the last choke point stored, so its element has to come after that
    // one; with none stored it is dropped without a log entry.
    if (m_chokePoints.empty()) return;
    CChokePoint* choke = m_chokePoints.back().get();
    const int zone = attributes.GetInt("ZoneID", -1);
    const int centreZ = attributes.GetInt("CenterZ", -1);
    const int centreX = attributes.GetInt("CenterX", -1);
    const float dirZ = attributes.GetFloat("DirToZoneZ", -1.0f);
    const float dirX = attributes.GetFloat("DirToZoneX", -1.0f);
    // The -1 defaults make a missing zone or centre attribute fail here. The bound of 255 keeps
    // the cast to a byte below from wrapping.
    if (zone < 0 || zone > 255 || centreX < 0 || centreZ < 0) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::CTerrainTacticalDataManager::ParseZoneConnection",
                   "Error parsing terrain tactical data xml file: Bad Zone connection data: zoneId = %d. pos(%d, %d) "
                   "for Choke Point: %d",
                   zone, centreX, centreZ, choke->GetId());
        return;
    }
    const T_MpPto centre{centreX, centreZ};
    const CZoneConnection connection(static_cast<std::uint8_t>(choke->GetId()), static_cast<std::uint8_t>(zone),
                                     centre, CellCentre(GetMap(), centre, true), dirX, dirZ);
    choke->AddZoneConnection(connection, GetMap(), m_grid.get(), m_sizeX, m_sizeZ);
}

int CTerrainTacticalDataManager::GetZoneId(const T_MpPto& cell) const {
    return GridAt(m_grid.get(), m_sizeX, m_sizeZ, cell);
}

// Unlike the cell overload, this one answers -1 outside the grid or before a load. The test is
// made on the floats because a cast would turn -0.5 into cell 0.
int CTerrainTacticalDataManager::GetZoneId(const vector3<float>& position) const {
    if (!m_grid || position.x < 0.0f || position.z < 0.0f || position.x >= static_cast<float>(m_sizeX) ||
        position.z >= static_cast<float>(m_sizeZ))
        return -1;
    return GridAt(m_grid.get(), m_sizeX, m_sizeZ, {static_cast<int>(position.x), static_cast<int>(position.z)});
}

CChokePoint* CTerrainTacticalDataManager::GetChokePoint(unsigned char id) const {
    for (const auto& choke : m_chokePoints)
        if (choke->GetId() == id) return choke.get();
    return nullptr;
}

// A choke point's id yields all its own connections, a game zone yields at most one from each
// choke point that opens onto it, and zones 0 and 1 yield none.
const std::vector<CZoneConnection*>& CTerrainTacticalDataManager::GetZoneConnections(unsigned char zone, int& count) {
    m_connections.clear();
    if (zone >= 60) {
        if (CChokePoint* choke = GetChokePoint(zone))
            for (const CZoneConnection& c : choke->GetZoneConnections())
                m_connections.push_back(const_cast<CZoneConnection*>(&c));
    } else if (zone >= 2) {
        for (const auto& choke : m_chokePoints)
            if (CZoneConnection* c = choke->GetZoneConnection(zone)) m_connections.push_back(c);
    }
    count = static_cast<int>(m_connections.size());
    return m_connections;
}

const std::vector<CZoneConnection*>& CTerrainTacticalDataManager::GetZoneConnections(const T_MpPto& cell, int& count) {
    return GetZoneConnections(static_cast<unsigned char>(GetZoneId(cell)), count);
}

const std::vector<CZoneConnection*>& CTerrainTacticalDataManager::GetZoneConnections(const vector3<float>& position,
                                                                                     int& count) {
    // The cast turns -1 into 255, so a position outside the map is handled just like a cell
    // outside it.
    return GetZoneConnections(static_cast<unsigned char>(GetZoneId(position)), count);
}

// Picks the connection for a step between two zones. Going 5, 70, 6 gives choke point 70's
// connection to 5 on entering it and its connection to 6 on leaving.
CZoneConnection* CTerrainTacticalDataManager::ChooseConnection(std::uint8_t previous, std::uint8_t zone) {
    if (IsGameZone(previous) && IsPassZone(zone)) {
        CChokePoint* choke = GetChokePoint(zone);
        return choke ? choke->GetZoneConnection(previous) : nullptr;
    }
    if (IsPassZone(previous) && IsGameZone(zone)) {
        CChokePoint* choke = GetChokePoint(previous);
        return choke ? choke->GetZoneConnection(zone) : nullptr;
    }
    if (IsGameZone(previous) && IsGameZone(zone)) {
        // The walk went from one game zone to another without touching a choke point's area: the
        // first choke point that joins both stands in, with its connection on the side being
        // entered.
        for (const auto& choke : m_chokePoints)
            if (choke->GetZoneConnection(previous) && choke->GetZoneConnection(zone))
                return choke->GetZoneConnection(zone);
    }
    // Steps between two choke points, or from zone 0 or 1, have no connection.
    return nullptr;
}

void CTerrainTacticalDataManager::AppendZoneSequence(T_MpPto from, T_MpPto to, std::uint8_t* previous) {
    WalkCellLine(from, to, [&](T_MpPto cell) {
        const std::uint8_t zone = static_cast<std::uint8_t>(GetZoneId(cell));
        // Cells of zone 0 or 1 leave previous untouched, so 5, 0, 70 still counts as a step from 5
        // to 70.
        if (zone == *previous || zone <= 1) return true;
        CZoneConnection* chosen = ChooseConnection(*previous, zone);
        // Only a repeat of the latest entry is dropped, compared by centre cell; a connection
        // crossed again later appears again.
        if (chosen && (m_connections.empty() || !(m_connections.back()->GetPos() == chosen->GetPos())))
            m_connections.push_back(chosen);
        *previous = zone;
        return true;
    });
}

RTSPathManager* CTerrainTacticalDataManager::GetPathManager() const {
    if (m_paths) return m_paths;
    return RTSPathManager::IsCreated() ? RTSPathManager::GetInstancePtr() : nullptr;
}

// Null when there is no path manager or no path. A route that is returned must go back through
// FreeRoute, including when the caller uses only part of it.
Path<T_MpPto>* CTerrainTacticalDataManager::FindRoute(T_MpPto from, T_MpPto to) {
    RTSPathManager* paths = GetPathManager();
    if (!paths) return nullptr;
    const C_Mapa::T_Footprint one{};
    if (!paths->FindPath(from, to, CellCentre(nullptr, from, false), one, 0, false)) return nullptr;
    return paths->GetResult();
}

void CTerrainTacticalDataManager::FreeRoute(Path<T_MpPto>* route) {
    if (route && GetPathManager()) GetPathManager()->GetPool().FreePath(route);
}

const std::vector<CZoneConnection*>& CTerrainTacticalDataManager::GetConnectionSequence(const T_MpPto& from,
                                                                                        const T_MpPto& to) {
    m_connections.clear();
    Path<T_MpPto>* route = FindRoute(from, to);
    if (!route) return m_connections;
    for (std::size_t i = 1; i < route->cells.size(); ++i) {
        // Each segment starts from the zone of its own first cell. That cell also ended the
        // segment before, and matching previous it adds nothing twice.
        std::uint8_t previous = static_cast<std::uint8_t>(GetZoneId(route->cells[i - 1]));
        AppendZoneSequence(route->cells[i - 1], route->cells[i], &previous);
    }
    FreeRoute(route);
    return m_connections;
}

// Assigns each enemy group's whole strength to the one connection it reaches most cheaply, then
// sorts the connections by the sum. Groups of 10 and 5 nearest the same connection give it 15,
// while the others stay listed with 0.
const std::vector<CZoneConnection::ZoneConnectionData<float>>&
CTerrainTacticalDataManager::GetEnemyPotentialInConnectionsToZone(int armyId, unsigned char zone, bool descending,
                                                                  float& total) {
    m_potentials.clear();
    total = 0.0f;
    int count = 0;
    const std::vector<CZoneConnection*>& connections = GetZoneConnections(zone, count);
    if (connections.empty()) return m_potentials;
    for (CZoneConnection* c : connections) m_potentials.push_back({c, 0.0f});
    std::vector<T_EnemyGroup> groups;
    if (m_enemyGroups) m_enemyGroups(armyId, &groups);
    for (const T_EnemyGroup& group : groups) {
        const T_MpPto from{static_cast<int>(group.centre.x), static_cast<int>(group.centre.z)};
        int best = -1;
        float bestCost = 0.0f;
        for (std::size_t i = 0; i < m_potentials.size(); ++i) {
            Path<T_MpPto>* route = FindRoute(from, m_potentials[i].zoneConnection->GetPos());
            if (!route) continue;
            float cost = 0.0f;
            for (std::size_t k = 1; k < route->cells.size(); ++k) {
                const float dx = static_cast<float>(route->cells[k].x - route->cells[k - 1].x);
                const float dz = static_cast<float>(route->cells[k].z - route->cells[k - 1].z);
                // Adds squared segment lengths, so a step of (1, 0) costs 1 and one of (1, 1)
                // costs 2; the sum serves to compare routes and is not a length.
                cost += dx * dx + dz * dz;
            }
            FreeRoute(route);
            // The strict comparison leaves a tie with the earlier connection.
            if (best < 0 || cost < bestCost) best = static_cast<int>(i), bestCost = cost;
        }
        // A group with no route to any connection counts neither for a connection nor in total.
        if (best < 0) continue;
        m_potentials[static_cast<std::size_t>(best)].data += group.strength;
        total += group.strength;
    }
    // The stable sort keeps connections of equal strength in the order GetZoneConnections gave
    // them.
    std::stable_sort(m_potentials.begin(), m_potentials.end(), [descending](const auto& a, const auto& b) {
        return descending ? a.data > b.data : a.data < b.data;
    });
    return m_potentials;
}

}  // namespace AI
