#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

#include "Engine/Scene/DynamicObject.h"
#include "Rts/Mapa.h"
#include "Rts/BattleUnits.h"
#include "Rts/FixedDataTables.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"

namespace {

using namespace buildingopenings;

constexpr int kSlotsPerWindow = 3;
// Enemies nearer than this (3D) are the ones a window may be changed for; looked for again after
// TIME_REFRESH_VECTOR_ENEMYS ms.
constexpr float kNearbyEnemiesRange = 200.0f;
constexpr float kNearbyEnemiesPeriodMs = 1000.0f;
constexpr int kSlotsPerBunkerWindow = 2;
// Beyond this many slots a building takes nobody more.
constexpr int kMaxSlotsPerBuilding = 30;
// How far in front of a door the walk looks for the cell outside.
constexpr float kOutsideLookAhead = 50.0f;

float HorizontalDistance(const vector3<float>& a, const vector3<float>& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

vector3<float> Unit(const vector3<float>& v, const vector3<float>& fallback) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.000001f) || !std::isfinite(length)) return fallback;
    return {v.x / length, v.y / length, v.z / length};
}

float HeadingOf(float x, float z) {
    float h = std::atan2(x, z);
    if (h < 0.0f) h += 2.0f * std::numbers::pi_v<float>;
    return h;
}

// The folded angle between two headings, 0..pi.
float HeadingGap(float a, float b) {
    float d = std::fabs(a - b);
    while (d > std::numbers::pi_v<float>) d = std::fabs(d - 2.0f * std::numbers::pi_v<float>);
    return d;
}

// A leaf's world box, pivot and forward axis.
struct T_Leaf {
    CDynamicObject* node = nullptr;
    vector3<float> pivot{};
    vector3<float> boxMax{};
    vector3<float> boxMin{};
    vector3<float> forward{0.0f, 0.0f, 1.0f};
};

bool ReadLeaf(CDynamicObject* model, const char* pattern, int n, T_Leaf* leaf) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, n);
    CDynamicObject* node = model->FindChild(name);
    if (!node) return false;
    leaf->node = node;
    const T_Matrix44& m = node->GetWorldMatrix();
    leaf->pivot = {m.m41, m.m42, m.m43};
    leaf->forward = Unit({m.m31, m.m32, m.m33}, {0.0f, 0.0f, 1.0f});
    node->GetBoundingBox(leaf->boxMax, leaf->boxMin);
    return true;
}

}  // namespace

void C_RTSBuilding::BuildOpeningsFrom(CDynamicObject* model) {
    m_doors.clear();
    m_windows.clear();
    if (model) {
        model->UpdateTransform();
        for (int n = 0; n < kMaxDoors; ++n) {
            T_Leaf left, right;
            const bool hasLeft = ReadLeaf(model, kLeftDoor, n, &left);
            const bool hasRight = ReadLeaf(model, kRightDoor, n, &right);
            if (!hasLeft && !hasRight) continue;
            vector3<float> point;
            const T_Leaf& first = hasLeft ? left : right;
            if (hasLeft && hasRight) {
                point = {(left.pivot.x + right.pivot.x) * 0.5f, (left.boxMin.y + right.boxMin.y) * 0.5f,
                         (left.pivot.z + right.pivot.z) * 0.5f};
            } else {
                point = {(first.boxMax.x + first.boxMin.x) * 0.5f, first.boxMin.y,
                         (first.boxMax.z + first.boxMin.z) * 0.5f};
            }
            const bool bare = point.x == first.pivot.x && point.y == first.pivot.y && point.z == first.pivot.z;
            AddDoor(point, first.forward, bare);
        }
        for (int n = 0; n < kMaxWindows; ++n) {
            T_Leaf left, right;
            const bool hasLeft = ReadLeaf(model, kLeftWindow, n, &left);
            const bool hasRight = ReadLeaf(model, kRightWindow, n, &right);
            if (!hasLeft && !hasRight) continue;
            vector3<float> position;
            vector3<float> direction;
            float width;
            if (hasLeft && hasRight) {
                position = {(left.pivot.x + right.pivot.x) * 0.5f, (right.boxMax.y + left.boxMin.y) * 0.5f,
                            (left.pivot.z + right.pivot.z) * 0.5f};
                width = HorizontalDistance(left.pivot, right.pivot);
                direction = right.forward;
            } else {
                const T_Leaf& leaf = hasLeft ? left : right;
                position = {(leaf.boxMax.x + leaf.boxMin.x) * 0.5f, leaf.boxMax.y,
                            (leaf.boxMax.z + leaf.boxMin.z) * 0.5f};
                width = 2.0f * HorizontalDistance(position, leaf.boxMin);
                direction = leaf.forward;
            }
            // Window leaves face inwards.
            direction = {-direction.x, -direction.y, -direction.z};
            const float ground = C_Mapa::GetInstancePtr()->GetTerrainHeight(position.x, position.z);
            const int slot = AddWindow(position, direction, position.y - ground);
            m_windows[static_cast<std::size_t>(slot)].width = width;
        }
    }
    const bool bunker = m_master && m_master->isBunker;
    m_capacity = std::min(kMaxSlotsPerBuilding,
                          GetWindowCount() * (bunker ? kSlotsPerBunkerWindow : kSlotsPerWindow));
}

int C_RTSBuilding::AddDoor(const vector3<float>& point, const vector3<float>& normal, bool bare) {
    T_BuildingDoor door;
    door.point = point;
    door.normal = Unit({normal.x, 0.0f, normal.z}, {0.0f, 0.0f, 1.0f});
    door.bare = bare;
    // The first cell along the normal that this building does not stand on.
    C_Mapa* map = C_Mapa::GetInstancePtr();
    const C_Mapa::T_Cell from = C_Mapa::CellOf(point.x, point.z);
    const C_Mapa::T_Cell to =
        C_Mapa::CellOf(point.x + door.normal.x * kOutsideLookAhead, point.z + door.normal.z * kOutsideLookAhead);
    if (map->IsValidCell(from.x, from.z)) {
        C_Mapa::WalkLine(from.x, from.z, to.x, to.z, [&](int x, int z) {
            if (!map->IsValidCell(x, z)) return false;
            if (map->CellHasObject({x, z}, this)) return true;
            door.outsideX = x;
            door.outsideZ = z;
            return false;
        });
    }
    m_doors.push_back(door);
    return GetDoorCount() - 1;
}

int C_RTSBuilding::AddWindow(const vector3<float>& position, const vector3<float>& direction, float height) {
    T_BuildingWindow window;
    window.position = position;
    window.direction = Unit(direction, {0.0f, 0.0f, 1.0f});
    window.height = height;
    m_windows.push_back(window);
    const bool bunker = m_master && m_master->isBunker;
    m_capacity = std::min(kMaxSlotsPerBuilding,
                          GetWindowCount() * (bunker ? kSlotsPerBunkerWindow : kSlotsPerWindow));
    return GetWindowCount() - 1;
}

const T_BuildingDoor* C_RTSBuilding::GetDoor(int door) const {
    return door >= 0 && door < GetDoorCount() ? &m_doors[static_cast<std::size_t>(door)] : nullptr;
}

const T_BuildingWindow* C_RTSBuilding::GetWindow(int slot) const {
    return slot >= 0 && slot < GetWindowCount() ? &m_windows[static_cast<std::size_t>(slot)] : nullptr;
}

int C_RTSBuilding::RequestEntry(const T_BuildingEntrant& entrant) {
    if (m_occupantCount >= m_capacity) return BUILDING_SLOT_NONE;
    if (m_occupantCount == 0) m_occupantNation = entrant.nation;
    // The fight for an occupied building is not played out: another nation stays outside.
    if (entrant.nation != m_occupantNation) return BUILDING_SLOT_NONE;
    ++m_occupantCount;
    if (entrant.armed && !entrant.mortar) {
        for (std::size_t i = 0; i < m_windows.size(); ++i) {
            if (m_windows[i].occupant >= 0) continue;
            m_windows[i].occupant = entrant.unitId;
            return static_cast<int>(i);
        }
    }
    m_insideUnits.push_back(entrant.unitId);
    return BUILDING_SLOT_INSIDE;
}

void C_RTSBuilding::LeaveBuilding(int slot, int unitId) {
    bool left = false;
    if (slot >= 0 && slot < GetWindowCount()) {
        T_BuildingWindow& window = m_windows[static_cast<std::size_t>(slot)];
        if (window.occupant == unitId && unitId >= 0) {
            window.occupant = -1;
            left = true;
        }
    } else {
        const auto it = std::find(m_insideUnits.begin(), m_insideUnits.end(), unitId);
        if (it != m_insideUnits.end()) {
            m_insideUnits.erase(it);
            left = true;
        }
    }
    if (!left) return;
    if (--m_occupantCount <= 0) {
        m_occupantCount = 0;
        m_occupantNation = -1;
        m_openingsClosed = false;
    }
}

int C_RTSBuilding::GetDoorToEnter(const vector3<float>& from, const CRTSBaseObject* unit, int* cellX, int* cellZ,
                                  vector3<float>* doorPoint, vector3<float>* normal) const {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    std::vector<std::pair<float, int>> doors;
    for (int d = 0; d < GetDoorCount(); ++d) {
        const T_BuildingDoor& door = m_doors[static_cast<std::size_t>(d)];
        // Without a map grid (a building standing alone) every door serves.
        if (map->GetSizeX() > 0) {
            if (!map->IsValidCell(door.outsideX, door.outsideZ)) continue;
            if (!map->IsCellPassable(door.outsideX, door.outsideZ, false, unit, true, false, false)) continue;
        }
        doors.emplace_back(HorizontalDistance(from, door.point), d);
    }
    if (doors.empty()) return -1;
    std::stable_sort(doors.begin(), doors.end());
    int chosen = doors.front().second;
    for (const auto& [distance, d] : doors) {
        const T_BuildingDoor& door = m_doors[static_cast<std::size_t>(d)];
        if (!map->FindOtherUnit(door.outsideX, door.outsideZ, unit)) {
            chosen = d;
            break;
        }
    }
    const T_BuildingDoor& door = m_doors[static_cast<std::size_t>(chosen)];
    if (cellX) *cellX = door.outsideX;
    if (cellZ) *cellZ = door.outsideZ;
    if (doorPoint) *doorPoint = door.point;
    if (normal) *normal = door.normal;
    return chosen;
}

int C_RTSBuilding::GetDoorToExit(const vector3<float>& target, vector3<float>* exitPoint, vector3<float>* doorPoint,
                                 vector3<float>* normal) const {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    std::vector<std::pair<float, int>> doors;
    for (int d = 0; d < GetDoorCount(); ++d) {
        const T_BuildingDoor& door = m_doors[static_cast<std::size_t>(d)];
        if (map->GetSizeX() > 0 && !map->IsValidCell(door.outsideX, door.outsideZ)) continue;
        doors.emplace_back(HorizontalDistance(target, door.point), d);
    }
    std::stable_sort(doors.begin(), doors.end());
    for (const auto& [distance, d] : doors) {
        const T_BuildingDoor& door = m_doors[static_cast<std::size_t>(d)];
        if (map->FindOtherUnit(door.outsideX, door.outsideZ, nullptr)) continue;
        if (exitPoint) {
            if (map->IsValidCell(door.outsideX, door.outsideZ)) {
                float centre[3];
                map->CellToWorld({door.outsideX, door.outsideZ}, true, centre);
                *exitPoint = {centre[0], centre[1], centre[2]};
            } else {
                *exitPoint = {door.point.x + door.normal.x, door.point.y, door.point.z + door.normal.z};
            }
        }
        if (doorPoint) *doorPoint = door.point;
        if (normal) *normal = door.normal;
        return d;
    }
    return -1;
}

bool C_RTSBuilding::IsDoorOpen(int door) const {
    const T_BuildingDoor* d = GetDoor(door);
    if (!d) return false;
    if (d->bare) return true;
    return d->angle > kDoorOpenLow && d->angle < kDoorOpenHigh;
}

bool C_RTSBuilding::OpenDoorStep(int door, float angle) {
    if (door < 0 || door >= GetDoorCount()) return true;
    T_BuildingDoor& d = m_doors[static_cast<std::size_t>(door)];
    if (std::isfinite(angle) && angle > 0.0f) d.angle = std::min(kLeafOpen, d.angle + angle);
    return IsDoorOpen(door);
}

bool C_RTSBuilding::CloseDoorStep(int door, float angle) {
    if (door < 0 || door >= GetDoorCount()) return true;
    T_BuildingDoor& d = m_doors[static_cast<std::size_t>(door)];
    if (std::isfinite(angle) && angle > 0.0f) d.angle = std::max(0.0f, d.angle - angle);
    return d.angle <= 0.0f;
}

bool C_RTSBuilding::OpenWindowStep(int slot, float angle) {
    if (slot < 0 || slot >= GetWindowCount()) return true;
    T_BuildingWindow& w = m_windows[static_cast<std::size_t>(slot)];
    if (std::isfinite(angle) && angle > 0.0f) w.angle = std::min(kLeafOpen, w.angle + angle);
    return w.angle >= kLeafOpen;
}

bool C_RTSBuilding::CloseWindowStep(int slot, float angle) {
    if (slot < 0 || slot >= GetWindowCount()) return true;
    T_BuildingWindow& w = m_windows[static_cast<std::size_t>(slot)];
    if (w.body >= 0) return true;
    if (std::isfinite(angle) && angle > 0.0f) w.angle = std::max(0.0f, w.angle - angle);
    return w.angle <= 0.0f;
}

vector3<float> C_RTSBuilding::GetWindowStandPoint(int slot, float depth) const {
    const T_BuildingWindow* w = GetWindow(slot);
    if (!w) return m_position;
    return {w->position.x - w->direction.x * depth, w->position.y - w->direction.y * depth - 1.0f,
            w->position.z - w->direction.z * depth};
}

vector3<float> C_RTSBuilding::GetWindowDirection(int slot) const {
    const T_BuildingWindow* w = GetWindow(slot);
    return w ? w->direction : vector3<float>{0.0f, 0.0f, 1.0f};
}

float C_RTSBuilding::GetWindowHeight(int slot) const {
    const T_BuildingWindow* w = GetWindow(slot);
    return w ? w->height : 0.0f;
}

float C_RTSBuilding::GetDoorToWindowDistance(int door, int slot) const {
    const T_BuildingWindow* w = GetWindow(slot);
    const T_BuildingDoor* d = GetDoor(door);
    if (!w || !d) return 2.0f;
    const float dx = d->point.x - w->position.x, dy = d->point.y - w->position.y, dz = d->point.z - w->position.z;
    return (std::sqrt(dx * dx + dy * dy + dz * dz) + 1.0f) * 0.5f;
}

bool C_RTSBuilding::IsInWindowFireArc(int slot, const vector3<float>& point) const {
    const T_BuildingWindow* w = GetWindow(slot);
    if (!w || m_openingsClosed) return false;
    const float dx = point.x - w->position.x, dz = point.z - w->position.z;
    const float flat = std::hypot(dx, dz);
    // More than 45 degrees below the window is out of sight.
    if (w->position.y - point.y > flat) return false;
    if (flat <= 0.0f) return false;
    return HeadingGap(HeadingOf(dx, dz), HeadingOf(w->direction.x, w->direction.z)) <= w->halfArc;
}

const RTSArmy* C_RTSBuilding::GetOccupantArmy() const {
    if (!RTSObjectManager::IsCreated()) return nullptr;
    const RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    for (const T_BuildingWindow& w : m_windows)
        if (const C_RTSBaseUnit* unit = w.occupant >= 0 ? manager->GetUnit(w.occupant) : nullptr)
            if (unit->GetArmy()) return unit->GetArmy();
    for (int id : m_insideUnits)
        if (const C_RTSBaseUnit* unit = manager->GetUnit(id))
            if (unit->GetArmy()) return unit->GetArmy();
    return nullptr;
}

int C_RTSBuilding::FindBetterWindow(int slot) const {
    if (!RTSObjectManager::IsCreated()) return -1;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    const std::uint32_t now = manager->GetBattleTime();
    const float period = manager->GetConstants().GetOrWarn("TIME_REFRESH_VECTOR_ENEMYS", kNearbyEnemiesPeriodMs);
    if (!m_nearbyEnemiesKnown || static_cast<float>(now - m_nearbyEnemiesTime) > period) {
        m_nearbyEnemiesKnown = true;
        m_nearbyEnemiesTime = now;
        m_nearbyEnemies.clear();
        // The occupants' army: a soldier's nation and his army's id need not agree.
        const RTSArmy* army = GetOccupantArmy();
        if (!army) return -1;
        for (const C_RTSBaseUnit* unit : manager->GetUnits()) {
            if (!unit || unit->IsDestroyed() || !unit->IsTerrainUnit() || !unit->GetArmy()) continue;
            if (!unit->GetArmy()->IsEnemy(army->GetId())) continue;
            const vector3<float>& p = unit->GetPositionVector();
            const float dx = p.x - m_position.x, dy = p.y - m_position.y, dz = p.z - m_position.z;
            if (dx * dx + dy * dy + dz * dz < kNearbyEnemiesRange * kNearbyEnemiesRange)
                m_nearbyEnemies.push_back(unit->GetId());
        }
    }
    // Ids kept between refreshes: one that died or left the battle since is no target.
    const auto seesAnEnemy = [this, manager](int window) {
        for (int id : m_nearbyEnemies) {
            const C_RTSBaseUnit* enemy = manager->GetUnit(id);
            if (enemy && !enemy->IsDestroyed() && IsInWindowFireArc(window, enemy->GetPositionVector())) return true;
        }
        return false;
    };
    if (m_nearbyEnemies.empty() || seesAnEnemy(slot)) return -1;
    for (int i = 0; i < GetWindowCount(); ++i)
        if (i != slot && m_windows[static_cast<std::size_t>(i)].occupant < 0 && seesAnEnemy(i)) return i;
    return -1;
}

void C_RTSBuilding::MoveOccupantToWindow(int from, int to) {
    if (from < 0 || from >= GetWindowCount() || to < 0 || to >= GetWindowCount() || from == to) return;
    m_windows[static_cast<std::size_t>(to)].occupant = m_windows[static_cast<std::size_t>(from)].occupant;
    m_windows[static_cast<std::size_t>(from)].occupant = -1;
}

void C_RTSBuilding::SetSlotBody(int slot, int unitId) {
    if (slot >= 0 && slot < GetWindowCount()) m_windows[static_cast<std::size_t>(slot)].body = unitId;
}

int C_RTSBuilding::GetSlotBody(int slot) const {
    const T_BuildingWindow* w = GetWindow(slot);
    return w ? w->body : -1;
}

void C_RTSBuilding::RegisterHiddenOccupant(int unitId) {
    if (std::find(m_insideUnits.begin(), m_insideUnits.end(), unitId) == m_insideUnits.end())
        m_insideUnits.push_back(unitId);
    m_openingsClosed = true;
}

bool C_RTSBuilding::GetFloorHeight(const vector3<float>& point, float* height) const {
    float hi[3], lo[3];
    if (!GetWorldBounds(hi, lo)) return false;
    if (point.x < lo[0] || point.x > hi[0] || point.z < lo[2] || point.z > hi[2]) return false;
    if (height) *height = lo[1];
    return true;
}
