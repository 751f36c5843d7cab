/*
 * Turns the numbered child nodes of a building's model into doors, windows and shutters, and keeps
 * those leaves posed while the model lives. SetUpInBattle seeds the random generator, has
 * BuildOpeningsFrom read the nodes, draws starting angles and then collects chimneys, blades and
 * the description lines. The opening angle is stored once per door, window or shutter pair, and
 * the pose functions turn both leaves from it, starting from their rest rotation. Leaves and
 * blades hold raw node pointers, so ReleaseLeaves has to run before the model is released. The
 * footprint blocks the map cells under the building, and the capacity follows from the window
 * count.
 */
#include "Rts/Building.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "Comun/Texto.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BaseUnit.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/ScenarioElements.h"

namespace {

using namespace buildingopenings;

constexpr int kDescriptionText = 12500;
constexpr int kBunkerDescriptionText = 12501;
constexpr int kOccupantsText = 6509;

// Scales a vector to length 1, so (0, 3, 4) becomes (0, 0.6, 0.8). The negated comparison also
// catches a NaN length, which would pass a plain "too short" test; such vectors, zero and infinite
// ones give the fallback.
vector3<float> BuildingUnit(const vector3<float>& v, const vector3<float>& fallback) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.000001f) || !std::isfinite(length)) return fallback;
    return {v.x / length, v.y / length, v.z / length};
}

// Distance in plan only; a difference in height does not count.
float BuildingFlatDistance(const vector3<float>& a, const vector3<float>& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A leaf node's world box, pivot and forward axis.
struct T_LeafRead {
    T_BuildingLeaf leaf;
    vector3<float> boxMax{};
    vector3<float> boxMin{};
};

// Looks up one numbered node and fills the record from it. Without such a node it returns false
// and leaves the record at its defaults. The world position and axis are read as they stand, so
// the caller updates the model's transforms first.
bool ReadBuildingLeaf(CDynamicObject* model, const char* pattern, int n, bool left, float sign, T_LeafRead* out) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, n);
    CDynamicObject* node = model->FindChild(name);
    if (!node) return false;
    out->leaf.node = node;
    if (CDynamicObject* lod = model->GetLOD(1); lod && lod != model) out->leaf.lod1 = lod->FindChild(name);
    // The rest rotation is the one the node has at this moment, so leaves must be read before they
    // are posed.
    out->leaf.rest = node->GetAffineParts().q;
    const T_Matrix44& m = node->GetWorldMatrix();
    out->leaf.position = {m.m41, m.m42, m.m43};
    out->leaf.direction = BuildingUnit({m.m31, m.m32, m.m33}, {0.0f, 0.0f, 1.0f});
    out->leaf.left = left;
    out->leaf.sign = sign;
    node->GetBoundingBox(out->boxMax, out->boxMin);
    return true;
}

// The leaf turned to an opening angle from its rest rotation (its detail-1 copy too).
void PoseBuildingLeaf(const T_BuildingLeaf& leaf, float angle) {
    if (!leaf.node) return;
    // The two leaves of an opening turn in opposite senses, and the sign flips the pair for doors.
    // At angle 0.5 a left door leaf (sign -1) turns by 0.5 and the right one by -0.5; for window
    // panes (sign 1) it is the reverse.
    const float turn = (leaf.left ? -angle : angle) * leaf.sign;
    _TQUATERNION q;
    q.FromAxisAngle(vector3<float>{0.0f, 1.0f, 0.0f}, turn);
    // The turn is applied to the rest rotation, not to the current one, so posing twice at the
    // same angle changes nothing and no error builds up.
    const _TQUATERNION pose = MultiplyQuaternions(q, leaf.rest);
    leaf.node->SetRotation(pose);
    if (leaf.lod1) leaf.lod1->SetRotation(pose);
}

}  // namespace

// A handle is given out only if it leads back to this very object; otherwise the caller gets an
// empty one.
RTSUnitHandle BuildingHandleOf(const CRTSBaseObject* object) {
    RTSUnitHandle handle(object);
    return handle.Get() == object ? handle : RTSUnitHandle{};
}

void BuildingPoseDoor(const T_BuildingDoor& door) {
    for (const T_BuildingLeaf& leaf : door.leaves) PoseBuildingLeaf(leaf, door.angle);
}

void BuildingPoseWindow(const T_BuildingWindow& window) {
    for (const T_BuildingLeaf& leaf : window.leaves) PoseBuildingLeaf(leaf, window.angle);
    for (const T_BuildingLeaf& leaf : window.shutters) PoseBuildingLeaf(leaf, window.shutterAngle);
}

// These fixed words serve only until SeedRandomizer replaces them, which SetId and SetUpInBattle
// both do.
C_RTSBuilding::C_RTSBuilding() : C_RTSBaseScenarioObject(SCO_TYPE_BUILDING), m_random(0x5EED0001u, 0u, 0x9E3779B9u) {
    m_baseObject = true;
}

// The manager may already be gone at shutdown. An active building must leave its list here, or the
// list would keep a dangling pointer.
C_RTSBuilding::~C_RTSBuilding() {
    if (!RTSObjectManager::IsCreated()) return;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    if (m_active) manager->RemoveActiveBuilding(this);
}

// Sets the starting and the current level together, because IsIntact compares the two. Any level
// reached earlier is overwritten.
void C_RTSBuilding::SetMaster(T_BuildingMaster* master) {
    m_master = master;
    m_initialLevel = GetInitialDestructionLevel();
    m_destructionLevel = m_initialLevel;
}

bool C_RTSBuilding::IsBunker() const { return m_master && m_master->isBunker; }

int C_RTSBuilding::GetInitialDestructionLevel() const {
    if (!m_master) return 0;
    // A record with both damage models starts at 2, with one of them at 1, with neither at 0.
    return (m_master->sdestModel ? 1 : 0) + (m_master->destModel ? 1 : 0);
}

// The same battle seed and id give the same sequence of draws. Without a manager the seed counts
// as 0.
void C_RTSBuilding::SeedRandomizer() {
    const std::uint32_t seed = RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleSeed() : 0u;
    // Buildings draw apart from the units: another odd multiplier and constant word.
    m_random.SetState(seed ^ 0xB5297A4Du, static_cast<std::uint32_t>(GetId() + 1) * 2246822519u, 0x68E31DA4u);
    // One draw is discarded after seeding; dropping this call would shift every later draw.
    m_random.Mix();
}

// The base class stores the id first, since the seeding reads it back through GetId.
void C_RTSBuilding::SetId(std::int32_t id) {
    C_RTSBaseScenarioObject::SetId(id);
    SeedRandomizer();
}

void C_RTSBuilding::SetUpInBattle() {
    SeedRandomizer();
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // A map without a size skips the position test. On a sized map a building outside it gets no
    // openings read here.
    if (map->GetSizeX() <= 0 || map->IsInsideMap(m_position.x, m_position.z)) BuildOpenings();
    // Half the leaves start ajar, each by its own draw.
    for (T_BuildingWindow& window : m_windows) {
        // Each test and each angle consumes a draw, so the order of the windows and of these calls
        // decides every starting angle. Both panes of a window share the one angle.
        if (m_random.Mix() & 1u) window.angle = m_random.GetRandomFloat(0.0f, kLeafOpen);
        // The index is tested first, so a window without shutters consumes no draw for them.
        if (window.shutterIndex >= 0 && (m_random.Mix() & 1u))
            window.shutterAngle = m_random.GetRandomFloat(0.0f, kShutterOpen);
        BuildingPoseWindow(window);
    }
    RegisterChimneys();
    m_blades.clear();
    if (m_model) {
        char name[16];
        // The loop runs through all numbers instead of stopping at the first one missing, so gaps
        // in the blade numbering do no harm.
        for (int n = 0; n < kMaxBlades; ++n) {
            std::snprintf(name, sizeof name, kBlades, n);
            if (CDynamicObject* blade = m_model->FindChild(name)) m_blades.push_back(blade);
        }
    }
    ClearDescription();
    // The capacity was set at the end of BuildOpeningsFrom; a building without windows has 0 and
    // gets no description.
    if (m_capacity > 0) {
        std::vector<std::string> lines;
        CTexto::GetInstancePtr()->GetTextLines(lines, IsBunker() ? kBunkerDescriptionText : kDescriptionText);
        // Room for the occupants line, which UpdateInfoText writes at index 2: after a text of two
        // lines this empty one is the third.
        lines.emplace_back();
        SetDescription(std::move(lines));
        UpdateInfoText();
    }
    m_active = false;
}

// The smoke sources refer to nodes of the model, so ReleaseModel stops them before the model goes.
void C_RTSBuilding::RegisterChimneys() {
    if (!m_model || !RTSObjectManager::IsCreated()) return;
    char name[16];
    for (int n = 0; n < kMaxChimneys; ++n) {
        std::snprintf(name, sizeof name, kChimney, n);
        if (CDynamicObject* chimney = m_model->FindChild(name))
            RTSObjectManager::GetInstancePtr()->AddChimneySmoke(this, chimney);
    }
}

void C_RTSBuilding::RotateBlades(float degreesPerSecond, std::uint32_t frameMs) {
    if (m_blades.empty() || !std::isfinite(degreesPerSecond)) return;
    // Degrees a second to radians for this frame: 90 degrees a second over 20 ms is 1.8 degrees,
    // about 0.0314 radians.
    const float angle = degreesPerSecond * std::numbers::pi_v<float> / 180.0f * 0.001f * static_cast<float>(frameMs);
    _TQUATERNION turn;
    turn.FromAxisAngle(vector3<float>{0.0f, 1.0f, 0.0f}, angle);
    // Blades turn on from where they are, unlike leaves, which are posed from rest.
    for (CDynamicObject* blade : m_blades) blade->Rotate(turn);
}

// A negative angle closes the leaves. Their angles stop at the ends of their range, while the
// blades take the whole angle unclamped.
void C_RTSBuilding::Update(float angle) {
    if (!std::isfinite(angle)) return;
    for (T_BuildingDoor& door : m_doors) {
        if (door.bare) continue;
        door.angle = std::clamp(door.angle + angle, 0.0f, kLeafOpen);
        BuildingPoseDoor(door);
    }
    for (T_BuildingWindow& window : m_windows) {
        window.angle = std::clamp(window.angle + angle, 0.0f, kLeafOpen);
        if (window.shutterIndex >= 0) window.shutterAngle = std::clamp(window.shutterAngle + angle, 0.0f, kShutterOpen);
        BuildingPoseWindow(window);
    }
    _TQUATERNION turn;
    turn.FromAxisAngle(vector3<float>{0.0f, 1.0f, 0.0f}, angle);
    for (CDynamicObject* blade : m_blades) blade->Rotate(turn);
}

// Edits a copy of the description and sets it back. Missing lines are padded up to three, so that
// index 2 exists even when there was no description.
void C_RTSBuilding::UpdateInfoText() {
    if (m_capacity < 1) return;
    const std::vector<std::string>* lines = GetDescription();
    std::vector<std::string> copy = lines ? *lines : std::vector<std::string>{};
    while (copy.size() < 3) copy.emplace_back();
    // With 5 occupants and a capacity of 12 the label is followed by "5/12".
    copy[2] = std::string(CTexto::GetInstancePtr()->GetText(kOccupantsText)) + std::to_string(m_occupantCount) + "/" +
              std::to_string(m_capacity);
    SetDescription(std::move(copy));
}

// Destroys the leaf objects too, so pointers obtained from GetLeafObject do not outlive this call.
// The angles and shutter indexes in the records are kept.
void C_RTSBuilding::ReleaseLeaves() {
    for (T_BuildingDoor& door : m_doors)
        for (T_BuildingLeaf& leaf : door.leaves) leaf = T_BuildingLeaf{};
    for (T_BuildingWindow& window : m_windows) {
        for (T_BuildingLeaf& leaf : window.leaves) leaf = T_BuildingLeaf{};
        for (T_BuildingLeaf& leaf : window.shutters) leaf = T_BuildingLeaf{};
    }
    // The door and window records stay; their leaves are gone.
    for (auto& list : m_leafObjects) list.clear();
    m_blades.clear();
}

// Must run after the door and window records are complete, since it reads them for the leaves
// present and for the owners of the shutters.
void C_RTSBuilding::BuildLeafObjects(const std::vector<std::pair<bool, bool>>& shutterPairs) {
    using EKind = PUERTA_VENTANA::EKind;
    for (auto& list : m_leafObjects) list.clear();
    const auto add = [this](int list, EKind kind, int opening, bool left, bool present) {
        // A missing leaf still takes a null entry, which keeps the index in a door or window list
        // equal to the opening's index.
        m_leafObjects[list].push_back(present ? std::make_unique<PUERTA_VENTANA>(this, kind, opening, left) : nullptr);
    };
    for (int d = 0; d < GetDoorCount(); ++d) {
        const T_BuildingDoor& door = m_doors[static_cast<std::size_t>(d)];
        add(LEAVES_LEFT_DOORS, EKind::Door, d, true, door.leaves[0].IsPresent());
        add(LEAVES_RIGHT_DOORS, EKind::Door, d, false, door.leaves[1].IsPresent());
    }
    for (int w = 0; w < GetWindowCount(); ++w) {
        const T_BuildingWindow& window = m_windows[static_cast<std::size_t>(w)];
        add(LEAVES_LEFT_WINDOWS, EKind::Window, w, true, window.leaves[0].IsPresent());
        add(LEAVES_RIGHT_WINDOWS, EKind::Window, w, false, window.leaves[1].IsPresent());
    }
    for (std::size_t s = 0; s < shutterPairs.size(); ++s) {
        // Stays -1 for a shutter pair that no window claims, as when the model has shutters
        // numbered 3 but no window 3. Such leaves keep an angle of their own.
        int owner = -1;
        for (int w = 0; w < GetWindowCount() && owner < 0; ++w)
            if (m_windows[static_cast<std::size_t>(w)].shutterIndex == static_cast<int>(s)) owner = w;
        add(LEAVES_LEFT_SHUTTERS, EKind::Shutter, owner, true, shutterPairs[s].first);
        add(LEAVES_RIGHT_SHUTTERS, EKind::Shutter, owner, false, shutterPairs[s].second);
    }
}

int C_RTSBuilding::GetLeafListSize(int list) const {
    return list >= 0 && list < LEAF_LISTS ? static_cast<int>(m_leafObjects[list].size()) : 0;
}

// Null means either an index out of range or an opening without this leaf.
PUERTA_VENTANA* C_RTSBuilding::GetLeafObject(int list, int index) const {
    if (list < 0 || list >= LEAF_LISTS || index < 0) return nullptr;
    const auto& leaves = m_leafObjects[list];
    return static_cast<std::size_t>(index) < leaves.size() ? leaves[static_cast<std::size_t>(index)].get() : nullptr;
}

float C_RTSBuilding::GetLeafAngle(const PUERTA_VENTANA& leaf) const {
    using EKind = PUERTA_VENTANA::EKind;
    // The leaf's own angle counts only when its opening is not found.
    float angle = leaf.GetOwnAngle();
    const int o = leaf.GetOpening();
    if (leaf.GetKind() == EKind::Door) {
        if (const T_BuildingDoor* door = GetDoor(o)) angle = door->angle;
    } else if (const T_BuildingWindow* window = GetWindow(o)) {
        angle = leaf.GetKind() == EKind::Window ? window->angle : window->shutterAngle;
    }
    // Left door leaves and right panes and shutters count their turn negative.
    const bool negative = (leaf.GetKind() == EKind::Door) == leaf.IsLeft();
    // A door open by 0.5 reads -0.5 on its left leaf and 0.5 on its right; window panes and
    // shutters read the other way round.
    return negative ? -angle : angle;
}

// The inverse of GetLeafAngle. As the angle belongs to the opening, setting one leaf moves its
// partner too.
void C_RTSBuilding::SetLeafAngle(PUERTA_VENTANA& leaf, float angle) {
    using EKind = PUERTA_VENTANA::EKind;
    if (!std::isfinite(angle)) return;
    const bool negative = (leaf.GetKind() == EKind::Door) == leaf.IsLeft();
    const float limit = leaf.GetKind() == EKind::Shutter ? kShutterOpen : kLeafOpen;
    // A value of the wrong sign closes the opening: 0.5 on a left door leaf becomes -0.5 and is
    // clamped to 0.
    const float opening = std::clamp(negative ? -angle : angle, 0.0f, limit);
    const int o = leaf.GetOpening();
    if (leaf.GetKind() == EKind::Door) {
        if (o >= 0 && o < GetDoorCount()) {
            T_BuildingDoor& door = m_doors[static_cast<std::size_t>(o)];
            door.angle = opening;
            BuildingPoseDoor(door);
            return;
        }
    } else if (o >= 0 && o < GetWindowCount()) {
        T_BuildingWindow& window = m_windows[static_cast<std::size_t>(o)];
        (leaf.GetKind() == EKind::Window ? window.angle : window.shutterAngle) = opening;
        BuildingPoseWindow(window);
        return;
    }
    // No door or window has this index, so the unsigned opening is kept in the leaf and no node is
    // turned.
    leaf.SetOwnAngle(opening);
}

bool C_RTSBuilding::ReleaseModel() {
    if (RTSObjectManager::IsCreated()) {
        RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
        manager->StopChimneySmoke(this);
        // Outside a battle (a viewer) the footprint goes with the model.
        if (!manager->IsBattle()) SetFootprint(false);
    }
    // The node pointers are dropped before the base class lets the model go.
    ReleaseLeaves();
    return C_RTSBaseScenarioObject::ReleaseModel();
}

// First takes back the footprint set earlier, even when a new one follows, so it can be called
// again after the building moved or turned. The cells to open are those still listed in m_cells.
void C_RTSBuilding::SetFootprint(bool on) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    if (m_onMap) {
        for (const auto& [x, z] : m_cells)
            if (T_MapCell* cell = map->GetCell(x, z)) cell->flags &= static_cast<std::uint16_t>(~mapcell::kBlocked);
        LeaveCells();
    }
    // Tested after the clearing above, so a landscape object loses an old footprint but never gets
    // a new one.
    if (!on || m_landscapeObject) return;
    // The turned box's ground quad: a long house set at 45 degrees does not block the corners of
    // its axis-aligned box.
    vector3<float> boxMax, boxMin;
    if (m_model && scnelem::ModelLocalBox(m_model.get(), &boxMax, &boxMin)) {
        scnelem::T_Corners c;
        scnelem::BoxCorners(m_model.get(), boxMax, boxMin, &c);
        const vector3<float> quad[4] = {c[4], c[5], c[6], c[7]};
        scnelem::QuadCells(quad, 0.0f, &m_cells);
    } else {
        m_cells.clear();
    }
    // Reached without a model or a box, and also when the quad covers no cell.
    if (m_cells.empty()) ComputeCells();
    EnterCells();
    for (const auto& [x, z] : m_cells)
        if (T_MapCell* cell = map->GetCell(x, z)) cell->flags |= mapcell::kBlocked;
}

// Bodies lying in the windows are units of their own, so they are shown and hidden along with the
// building.
void C_RTSBuilding::SetVisible(bool visible) {
    C_RTSBaseScenarioObject::SetVisible(visible);
    for (const T_BuildingWindow& window : m_windows) {
        if (C_RTSBaseUnit* body = window.bodyHandle.GetUnit()) body->SetVisible(visible);
    }
}

// With a limit of 60, 5 windows give 15 slots, or 10 in a bunker, and 25 windows give 60 instead
// of 75. A negative limit is raised to 0, because std::clamp needs its bounds in order.
int C_RTSBuilding::CapacityFor(int windows, bool bunker, int maxSlots) {
    const int slots = std::max(0, windows) * (bunker ? 2 : 3);
    return std::clamp(slots, 0, std::max(0, maxSlots));
}

void C_RTSBuilding::RefreshCapacity() {
    int maxSlots = 60;
    if (RTSObjectManager::IsCreated())
        maxSlots = static_cast<int>(
            RTSObjectManager::GetInstancePtr()->GetConstants().GetOrWarn("MAX_SLOTS_PER_BUILDING", 60.0f));
    m_capacity = CapacityFor(GetWindowCount(), IsBunker(), maxSlots);
}

// Replaces all openings by those of the model; a null model leaves none and a capacity of 0.
// Records are numbered as they are found, so door nodes 0 and 2 become doors 0 and 1.
void C_RTSBuilding::BuildOpeningsFrom(CDynamicObject* model) {
    m_doors.clear();
    m_windows.clear();
    m_fillOrder.clear();
    std::vector<std::pair<bool, bool>> shutterPairs;
    if (model) {
        // Brings the world matrices up to date, from which ReadBuildingLeaf takes positions and
        // directions.
        model->UpdateTransform();
        for (int n = 0; n < kMaxDoors; ++n) {
            T_LeafRead left, right;
            const bool hasLeft = ReadBuildingLeaf(model, kLeftDoor, n, true, -1.0f, &left);
            const bool hasRight = ReadBuildingLeaf(model, kRightDoor, n, false, -1.0f, &right);
            if (!hasLeft && !hasRight) continue;
            vector3<float> point;
            const T_LeafRead& first = hasLeft ? left : right;
            if (hasLeft && hasRight) {
                // With two leaves the door point lies midway between the pivots, at the mean
                // height of their lower edges.
                point = {(left.leaf.position.x + right.leaf.position.x) * 0.5f, (left.boxMin.y + right.boxMin.y) * 0.5f,
                         (left.leaf.position.z + right.leaf.position.z) * 0.5f};
            } else {
                // A single leaf's pivot need not lie at the middle of the opening, so the centre
                // of its box in plan is taken.
                point = {(first.boxMax.x + first.boxMin.x) * 0.5f, first.boxMin.y,
                         (first.boxMax.z + first.boxMin.z) * 0.5f};
            }
            const vector3<float>& pivot = first.leaf.position;
            // Exact equality is meant: a single leaf is bare when its box is centred on the pivot
            // in plan and has its base at the pivot's height. Update does not turn bare doors.
            const bool bare = point.x == pivot.x && point.y == pivot.y && point.z == pivot.z;
            const int door = AddDoor(point, first.leaf.direction, bare);
            T_BuildingDoor& record = m_doors[static_cast<std::size_t>(door)];
            if (hasLeft) record.leaves[0] = left.leaf;
            if (hasRight) record.leaves[1] = right.leaf;
        }
        // The shutters, by the number of the window they close.
        std::vector<std::pair<int, T_LeafRead[2]>> shutters;
        // Shutters are collected before the windows so that each window can look up its pair by
        // node number.
        for (int n = 0; n < kMaxWindows; ++n) {
            T_LeafRead left, right;
            const bool hasLeft = ReadBuildingLeaf(model, kLeftShutter, n, true, 1.0f, &left);
            const bool hasRight = ReadBuildingLeaf(model, kRightShutter, n, false, 1.0f, &right);
            if (!hasLeft && !hasRight) continue;
            shutters.emplace_back();
            shutters.back().first = n;
            if (hasLeft) shutters.back().second[0] = left;
            if (hasRight) shutters.back().second[1] = right;
        }
        for (int n = 0; n < kMaxWindows; ++n) {
            T_LeafRead left, right;
            const bool hasLeft = ReadBuildingLeaf(model, kLeftWindow, n, true, 1.0f, &left);
            const bool hasRight = ReadBuildingLeaf(model, kRightWindow, n, false, 1.0f, &right);
            if (!hasLeft && !hasRight) continue;
            vector3<float> position;
            vector3<float> direction;
            float width;
            if (hasLeft && hasRight) {
                // The height is the middle between the right pane's top and the left pane's
                // bottom: 4 and 2 give 3.
                position = {(left.leaf.position.x + right.leaf.position.x) * 0.5f, (right.boxMax.y + left.boxMin.y) * 0.5f,
                            (left.leaf.position.z + right.leaf.position.z) * 0.5f};
                width = BuildingFlatDistance(left.leaf.position, right.leaf.position);
                direction = right.leaf.direction;
            } else {
                const T_LeafRead& leaf = hasLeft ? left : right;
                position = {(leaf.boxMax.x + leaf.boxMin.x) * 0.5f, leaf.boxMax.y, (leaf.boxMax.z + leaf.boxMin.z) * 0.5f};
                // Twice the distance in plan from the centre to a corner, which is the diagonal of
                // the box: 3 by 4 gives 5, and a thin pane about its own width.
                width = 2.0f * BuildingFlatDistance(position, leaf.boxMin);
                direction = leaf.leaf.direction;
            }
            // Window leaves face inwards.
            direction = {-direction.x, -direction.y, -direction.z};
            const float ground = C_Mapa::GetInstancePtr()->GetTerrainHeight(position.x, position.z);
            // The last argument is the window's height above the terrain below it, not its world
            // height.
            const int slot = AddWindow(position, direction, position.y - ground);
            T_BuildingWindow& window = m_windows[static_cast<std::size_t>(slot)];
            window.width = width;
            if (hasLeft) window.leaves[0] = left.leaf;
            if (hasRight) window.leaves[1] = right.leaf;
            for (std::size_t s = 0; s < shutters.size(); ++s) {
                if (shutters[s].first != n) continue;
                // The index is the pair's place in the list, not its node number: with shutters 2
                // and 5, window node 5 gets index 1.
                window.shutterIndex = static_cast<int>(s);
                window.shutters[0] = shutters[s].second[0].leaf;
                window.shutters[1] = shutters[s].second[1].leaf;
                break;
            }
        }
        // Keeps the order of the shutter list, because BuildLeafObjects matches these pairs with
        // the windows' shutterIndex. Pairs without a window are passed on too.
        for (const auto& [n, pair] : shutters) shutterPairs.emplace_back(pair[0].leaf.IsPresent(), pair[1].leaf.IsPresent());
    }
    BuildLeafObjects(shutterPairs);
    RefreshCapacity();
}
