/*
 * Runs who is inside a building and where: it hands out windows, inside places and attacker
 * places, swings doors and windows, and answers questions about aim, floor and exits. RequestEntry
 * returns a slot, and the soldier gives that same slot back to LeaveBuilding, which may pass a
 * freed window on to someone waiting inside. Occupants stand either in a window record or in
 * m_insideUnits, and m_occupantCount covers both, while attackers are kept apart. Windows must be
 * added before the fill order and fire arcs can be worked out, which happens at the next entry.
 */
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
#include "Rts/InfantryUnit.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitNetwork.h"

namespace {

using namespace buildingopenings;

// Enemies nearer than this (3D) are the ones a window may be changed for; looked for again after
// TIME_REFRESH_VECTOR_ENEMYS ms.
constexpr float kNearbyEnemiesRange = 200.0f;
constexpr float kNearbyEnemiesPeriodMs = 1000.0f;
constexpr float kAssaultPeriodMs = 2000.0f;
constexpr float kDoorSpeed = 0.0025f;
// A queued window breaks this long after the blast.
constexpr std::uint32_t kBrokenWindowDelayMs = 1000;
// How far in front of a door the walk looks for the cell outside.
constexpr float kOutsideLookAhead = 50.0f;

// Height is left out, so doors are ranked by distance over the ground alone.
float HorizontalDistance(const vector3<float>& a, const vector3<float>& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The negated comparison also catches a NaN length. Zero, tiny and infinite vectors take the
// fallback as well, so the result can be used as a direction without a further test.
vector3<float> Unit(const vector3<float>& v, const vector3<float>& fallback) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.000001f) || !std::isfinite(length)) return fallback;
    return {v.x / length, v.y / length, v.z / length};
}

// Heading 0 points along +z and grows towards +x, hence x comes first in atan2. For example (1, 0)
// gives pi/2, and (-1, 0) gives -pi/2, which is lifted to 3pi/2.
float HeadingOf(float x, float z) {
    float h = std::atan2(x, z);
    if (h < 0.0f) h += 2.0f * std::numbers::pi_v<float>;
    return h;
}

// The folded angle between two headings, 0..pi.
float HeadingGap(float a, float b) {
    // Folding is needed across the 0/2pi seam: headings 6.0 and 0.2 differ by 5.8, which folds to
    // about 0.48.
    float d = std::fabs(a - b);
    while (d > std::numbers::pi_v<float>) d = std::fabs(d - 2.0f * std::numbers::pi_v<float>);
    return d;
}

}  // namespace

// The normal is flattened to the ground before it is scaled, and a vertical one becomes +z. The
// return value is the new door's index, which the other door methods take.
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
    // The walk goes on while cells belong to this building and stops at the first that does not,
    // or at the map's edge. If none is found, the outside cell keeps its initial value, which is
    // why the door searches test it again.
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
    // An emptied order no longer matches the window count, so the next RequestEntry rebuilds it
    // together with the fire arcs.
    m_fillOrder.clear();
    RefreshCapacity();
    return GetWindowCount() - 1;
}

const T_BuildingDoor* C_RTSBuilding::GetDoor(int door) const {
    return door >= 0 && door < GetDoorCount() ? &m_doors[static_cast<std::size_t>(door)] : nullptr;
}

const T_BuildingWindow* C_RTSBuilding::GetWindow(int slot) const {
    return slot >= 0 && slot < GetWindowCount() ? &m_windows[static_cast<std::size_t>(slot)] : nullptr;
}

// Gives a window index, BUILDING_SLOT_INSIDE, BUILDING_SLOT_ATTACKER or BUILDING_SLOT_NONE. Units
// that are gone are dropped first, so that they do not use up places or keep the nation.
int C_RTSBuilding::RequestEntry(const T_BuildingEntrant& entrant) {
    DropGoneUnits();
    // This comes before the nation test, so a full building turns attackers away as well.
    if (m_occupantCount >= m_capacity) return BUILDING_SLOT_NONE;
    // The first one in decides the nation. An attacker's slot below is only an answer: he is
    // neither counted as an occupant nor added to m_attackers here.
    if (m_occupantCount == 0) m_occupantNation = entrant.nation;
    // Another nation fights its way in while there is room for attackers.
    if (entrant.nation != m_occupantNation)
        return GetAttackerCount() < m_capacity ? BUILDING_SLOT_ATTACKER : BUILDING_SLOT_NONE;
    if (m_fillOrder.size() != m_windows.size()) BuildFillOrder();
    // Must be read before the count goes up, or the building would never be activated for its
    // first occupant.
    const bool first = m_occupantCount == 0;
    ++m_occupantCount;
    if (first) SetActive(true);
    UpdateInfoText();
    // Unarmed men and mortar men go inside even when windows are free; armed ones follow
    // m_fillOrder and go inside only when every window is taken.
    if (entrant.armed && !entrant.mortar) {
        for (int i : m_fillOrder) {
            T_BuildingWindow& window = m_windows[static_cast<std::size_t>(i)];
            if (window.occupant >= 0) continue;
            window.occupant = entrant.unitId;
            window.occupantHandle = BuildingHandleOf(entrant.object);
            return i;
        }
    }
    m_insideUnits.push_back({entrant.unitId, BuildingHandleOf(entrant.object), entrant.armed, entrant.mortar});
    return BUILDING_SLOT_INSIDE;
}

// The slot tells which record to search and the unit id must match it, so an outdated slot cannot
// put another soldier out of his window.
void C_RTSBuilding::LeaveBuilding(int slot, int unitId) {
    if (slot == BUILDING_SLOT_ATTACKER) {
        std::erase_if(m_attackers, [unitId](const T_BuildingInside& a) { return a.unitId == unitId; });
        if (m_attackers.empty() && m_underAssault) {
            m_underAssault = false;
            TellWindows(BUILDING_SITUATION_ASSAULT_OVER);
        }
        return;
    }
    bool left = false;
    bool fromWindow = false;
    if (slot >= 0 && slot < GetWindowCount()) {
        T_BuildingWindow& window = m_windows[static_cast<std::size_t>(slot)];
        if (window.occupant == unitId && unitId >= 0) {
            window.occupant = -1;
            window.occupantHandle.Reset();
            left = true;
            fromWindow = true;
        }
    } else {
        const auto it = std::find_if(m_insideUnits.begin(), m_insideUnits.end(),
                                     [unitId](const T_BuildingInside& u) { return u.unitId == unitId; });
        if (it != m_insideUnits.end()) {
            m_insideUnits.erase(it);
            left = true;
        }
    }
    // Without this a repeated or mistaken call would lower m_occupantCount for a soldier who was
    // not found.
    if (!left) return;
    if (--m_occupantCount <= 0) {
        m_occupantCount = 0;
        // With the nation cleared, the next entrant of any nation can take the building. It stays
        // active while broken windows are still queued.
        m_occupantNation = -1;
        m_openingsClosed = false;
        if (m_brokenWindows.empty()) SetActive(false);
    } else if (fromWindow) {
        // The first armed soldier waiting inside takes the window.
        for (auto it = m_insideUnits.begin(); it != m_insideUnits.end(); ++it) {
            if (!it->armed || it->mortar) continue;
            C_RTSBaseUnit* unit = it->handle.GetUnit();
            C_RTSInfantryUnit* soldier = unit ? RTSCasts::GetInfantryUnit(unit) : nullptr;
            // A candidate who is dead, on his way out or no longer resolved by his handle is
            // passed over, and the search goes on with the next in line.
            if (!soldier || soldier->IsDead() || soldier->IsLeavingBuilding()) continue;
            T_BuildingWindow& window = m_windows[static_cast<std::size_t>(slot)];
            window.occupant = it->unitId;
            window.occupantHandle = it->handle;
            // The erase makes the iterator invalid, so id and handle are copied first and the loop
            // ends right after. The count stays as it is, since this soldier was already counted
            // when he entered.
            m_insideUnits.erase(it);
            soldier->SetVisible(true);
            soldier->MoveToWindow(slot);
            break;
        }
    }
    UpdateInfoText();
}

// Spreads soldiers round the building by taking one window from each heading sector in turn. With
// windows 0 and 1 in the first sector and 2 in the second, the order is 0, 2, 1.
void C_RTSBuilding::BuildFillOrder() {
    std::vector<int> sectors[kFillSectors];
    for (int i = 0; i < GetWindowCount(); ++i) {
        const vector3<float>& d = m_windows[static_cast<std::size_t>(i)].direction;
        const float h = HeadingOf(d.x, d.z);
        // The last sector is the default, so a heading that rounding puts on or past the final
        // bound still gets a place. The loop that fills m_fillOrder relies on this: it ends only
        // when every window is in it.
        int sector = kFillSectors - 1;
        for (int k = 0; k < kFillSectors; ++k)
            if (h < static_cast<float>(k + 1) * kFillSector) {
                sector = k;
                break;
            }
        sectors[sector].push_back(i);
    }
    m_fillOrder.clear();
    for (std::size_t turn = 0; m_fillOrder.size() < m_windows.size(); ++turn)
        for (const std::vector<int>& sector : sectors)
            if (turn < sector.size()) m_fillOrder.push_back(sector[turn]);
    ComputeHalfArcs();
}

// Derives how far a window can be fired from to either side: the angle, seen from half a unit
// behind it, between its direction and its leaf, less 0.3 radians. A gap of 1.2 leaves 0.9 each
// way; a gap under 0.3 gives a quarter turn instead. Windows without a leaf keep the arc they
// have.
void C_RTSBuilding::ComputeHalfArcs() {
    for (int i = 0; i < GetWindowCount(); ++i) {
        T_BuildingWindow& w = m_windows[static_cast<std::size_t>(i)];
        const T_BuildingLeaf& leaf = w.leaves[1].IsPresent() ? w.leaves[1] : w.leaves[0];
        if (!leaf.IsPresent()) continue;
        const vector3<float> stand = GetWindowStandPoint(i, 0.5f);
        const float gap = HeadingGap(HeadingOf(w.direction.x, w.direction.z),
                                     HeadingOf(leaf.position.x - stand.x, leaf.position.z - stand.z)) -
                          0.3f;
        w.halfArc = gap < 0.0f ? 1.5707964f : gap;
    }
}

// Picks the nearest usable door whose outside cell holds no other unit. At distances 5, 8 and 12
// with the first one blocked, the door at 8 is chosen. If all are blocked the nearest is still
// returned, so -1 means that no door is usable at all. Each output pointer may be null and is
// written only on success.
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

// Unlike the entry search this has no fallback: when a unit stands outside every door it returns
// -1, and the outputs stay untouched. Distance is measured to where the soldier wants to go.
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
            // Without a valid cell the exit is a point one unit out from the door along its
            // normal.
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

// The angle must lie strictly between the two limits. A bare door counts as open here and as
// closed in IsDoorClosed, and a door that does not exist is closed.
bool C_RTSBuilding::IsDoorOpen(int door) const {
    const T_BuildingDoor* d = GetDoor(door);
    if (!d) return false;
    if (d->bare) return true;
    return d->angle > kDoorOpenLow && d->angle < kDoorOpenHigh;
}

bool C_RTSBuilding::IsDoorClosed(int door) const {
    const T_BuildingDoor* d = GetDoor(door);
    return !d || d->bare || d->angle <= 0.0f;
}

// Adds one step of swing and tells whether the door now counts as open, which can be before the
// leaf reaches its limit. An unknown door reports true, so a caller repeating the step until it
// succeeds does not wait forever.
bool C_RTSBuilding::OpenDoorStep(int door, float angle) {
    if (door < 0 || door >= GetDoorCount()) return true;
    T_BuildingDoor& d = m_doors[static_cast<std::size_t>(door)];
    // A zero, negative or non-finite step leaves the angle alone; the door is still posed.
    if (std::isfinite(angle) && angle > 0.0f) d.angle = std::min(kLeafOpen, d.angle + angle);
    BuildingPoseDoor(d);
    return IsDoorOpen(door);
}

bool C_RTSBuilding::CloseDoorStep(int door, float angle) {
    if (door < 0 || door >= GetDoorCount()) return true;
    T_BuildingDoor& d = m_doors[static_cast<std::size_t>(door)];
    if (std::isfinite(angle) && angle > 0.0f) d.angle = std::max(0.0f, d.angle - angle);
    BuildingPoseDoor(d);
    return d.angle <= 0.0f;
}

bool C_RTSBuilding::OpenWindowStep(int slot, float angle) {
    if (slot < 0 || slot >= GetWindowCount()) return true;
    T_BuildingWindow& w = m_windows[static_cast<std::size_t>(slot)];
    if (std::isfinite(angle) && angle > 0.0f) {
        w.angle = std::min(kLeafOpen, w.angle + angle);
        if (w.shutterIndex >= 0) w.shutterAngle = std::min(kShutterOpen, w.shutterAngle + angle);
    }
    BuildingPoseWindow(w);
    // Both leaf and shutter must reach their limits, which may take them a different number of
    // steps. A window without a shutter is judged by its leaf alone.
    return w.angle >= kLeafOpen && (w.shutterIndex < 0 || w.shutterAngle >= kShutterOpen);
}

bool C_RTSBuilding::CloseWindowStep(int slot, float angle) {
    if (slot < 0 || slot >= GetWindowCount()) return true;
    T_BuildingWindow& w = m_windows[static_cast<std::size_t>(slot)];
    // A body in the window keeps it from moving, and true is returned so that the caller does not
    // go on trying.
    if (w.body >= 0) return true;
    if (std::isfinite(angle) && angle > 0.0f) {
        w.angle = std::max(0.0f, w.angle - angle);
        w.shutterAngle = std::max(0.0f, w.shutterAngle - angle);
    }
    BuildingPoseWindow(w);
    return w.angle <= 0.0f && w.shutterAngle <= 0.0f;
}

// Steps back from the window against its direction and down by one unit. A window at (10, 5, 0)
// facing (0, 0, 1) with depth 0.5 gives (10, 4, -0.5). An unknown slot gives the building's own
// position.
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

// Half of the straight distance plus one, so 7 units give 4. The result is at least 0.5, and an
// unknown door or window gives 2.
float C_RTSBuilding::GetDoorToWindowDistance(int door, int slot) const {
    const T_BuildingWindow* w = GetWindow(slot);
    const T_BuildingDoor* d = GetDoor(door);
    if (!w || !d) return 2.0f;
    const float dx = d->point.x - w->position.x, dy = d->point.y - w->position.y, dz = d->point.z - w->position.z;
    return (std::sqrt(dx * dx + dy * dy + dz * dz) + 1.0f) * 0.5f;
}

// No window has an arc while the openings are closed or the building is under assault, so
// FindBetterWindow finds nothing then either.
bool C_RTSBuilding::IsInWindowFireArc(int slot, const vector3<float>& point) const {
    const T_BuildingWindow* w = GetWindow(slot);
    if (!w || m_openingsClosed || m_underAssault) return false;
    const float dx = point.x - w->position.x, dz = point.z - w->position.z;
    const float flat = std::hypot(dx, dz);
    // More than 45 degrees below the window is out of sight.
    if (w->position.y - point.y > flat) return false;
    // A point straight above has no heading to compare.
    if (flat <= 0.0f) return false;
    return HeadingGap(HeadingOf(dx, dz), HeadingOf(w->direction.x, w->direction.z)) <= w->halfArc;
}

// The first occupant found with an army decides, windows before the inside list. Null means that
// nobody inside resolves to a unit with an army.
const RTSArmy* C_RTSBuilding::GetOccupantArmy() const {
    if (!RTSObjectManager::IsCreated()) return nullptr;
    const RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    for (const T_BuildingWindow& w : m_windows)
        if (const C_RTSBaseUnit* unit = w.occupant >= 0 ? manager->GetUnit(w.occupant) : nullptr)
            if (unit->GetArmy()) return unit->GetArmy();
    for (const T_BuildingInside& inside : m_insideUnits)
        if (const C_RTSBaseUnit* unit = inside.handle.IsSet() ? inside.handle.GetUnit() : manager->GetUnit(inside.unitId))
            if (unit->GetArmy()) return unit->GetArmy();
    return nullptr;
}

// Returns -1 when the soldier should stay: his window already has a target, or no free window has
// one. The enemy list belongs to the building, so all its soldiers share one scan per period.
int C_RTSBuilding::FindBetterWindow(int slot) const {
    if (!RTSObjectManager::IsCreated()) return -1;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    const std::uint32_t now = manager->GetBattleTime();
    const float period = manager->GetConstants().GetOrWarn("TIME_REFRESH_VECTOR_ENEMYS", kNearbyEnemiesPeriodMs);
    // The unsigned difference stays right even if the battle clock wraps round.
    if (!m_nearbyEnemiesKnown || static_cast<float>(now - m_nearbyEnemiesTime) > period) {
        // Marked as known before the army is looked up, so a building without one keeps an empty
        // list and does not search again until the period is over.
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
            // Squares are compared to spare a root: an offset of (120, 0, 150) gives 36900, below
            // 40000, and counts as near.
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

// Whoever is recorded at the target is overwritten, so it must be a free window, as
// FindBetterWindow returns. The number of occupants does not change.
void C_RTSBuilding::MoveOccupantToWindow(int from, int to) {
    if (from < 0 || from >= GetWindowCount() || to < 0 || to >= GetWindowCount() || from == to) return;
    T_BuildingWindow& a = m_windows[static_cast<std::size_t>(from)];
    T_BuildingWindow& b = m_windows[static_cast<std::size_t>(to)];
    b.occupant = a.occupant;
    b.occupantHandle = a.occupantHandle;
    a.occupant = -1;
    a.occupantHandle.Reset();
}

void C_RTSBuilding::SetSlotBody(int slot, int unitId) {
    if (slot < 0 || slot >= GetWindowCount()) return;
    T_BuildingWindow& w = m_windows[static_cast<std::size_t>(slot)];
    w.body = unitId;
    // Reset first, so that a negative id clears the body altogether and CloseWindowStep can move
    // the window again.
    w.bodyHandle.Reset();
    if (unitId >= 0 && RTSObjectManager::IsCreated())
        w.bodyHandle = RTSUnitHandle(RTSObjectManager::GetInstancePtr()->GetUnit(unitId));
}

int C_RTSBuilding::GetSlotBody(int slot) const {
    const T_BuildingWindow* w = GetWindow(slot);
    return w ? w->body : -1;
}


// Tests only the ground rectangle of the bounds, edges included, and gives their lower side as the
// floor. The point's own height plays no part, and the output is untouched on false.
bool C_RTSBuilding::GetFloorHeight(const vector3<float>& point, float* height) const {
    float hi[3], lo[3];
    if (!GetWorldBounds(hi, lo)) return false;
    if (point.x < lo[0] || point.x > hi[0] || point.z < lo[2] || point.z > hi[2]) return false;
    if (height) *height = lo[1];
    return true;
}

// On a client a call with notify only sends the wish and changes nothing locally; with notify
// false the state is applied at once. The server applies it and then always sends it on.
void C_RTSBuilding::SetCamouflaged(bool on, bool notify) {
    if (notify && RTSUnitNetwork::IsClient()) {
        RTSUnitNetwork::Network().SendBuildingCamouflage(GetId(), on);
        return;
    }
    m_camouflaged = on;
    for (C_RTSBaseUnit* unit : GetOccupantUnits())
        if (C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(unit)) soldier->SetCamouflage(on);
    if (RTSUnitNetwork::IsServer()) RTSUnitNetwork::Network().SendBuildingCamouflage(GetId(), on);
}
