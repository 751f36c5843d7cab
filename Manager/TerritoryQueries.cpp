// What a territory answers about itself: buildings and permissions, queues, squares and the places
// of models on the globe, and the flag updates.
#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Comun/Geometry.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/MANArmy.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/Tables/TerritoryData.h"
#include "Config/Config.h"

namespace {

// Answers questions from the building slots, the two queues, the squares and the owner's faction,
// mostly without changing the territory. The permission tests walk a record's requirements against
// the slots and the faction, while the IsPossibleToBuild pair only looks into lists computed
// earlier. Square searches sort the territory's own list by distance, so the order of squares
// changes from call to call and a position, not an index, identifies a square. The update methods
// at the end refresh flags from the faction manager or report intrusions to it.
constexpr int kKindPort = 9;
constexpr int kKindDocks = 10;
constexpr int kKindAirfield = 11;
constexpr int kKindCoastalGuns = 12;
// Headquarters kinds follow the nation index: kind 16 belongs to nation 0, kind 22 to nation 6.
constexpr int kFirstHeadquarters = 16;
constexpr int kLastHeadquarters = 22;
constexpr int kFirstMonument = 23;
constexpr int kLastMonument = 29;
constexpr int kBuildingKinds = 30;
// Kinds that can be started here, and that a building record may require: 0..22.
constexpr int kRequirableKinds = 23;
// Serial numbers below this never wrap inside one queue, so the front alone decides.
constexpr int kSerialWrapZone = 49991;

// The squared distance is enough for comparing and saves the root: offsets 3, 4, 0 give 25.
float DistanceSq(const vector3<float>& a, const vector3<float>& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Nearest first; equal distances keep their order so that the same list always sorts the same.
void SortByDistance(std::vector<square>& squares, const vector3<float>& point) {
    std::stable_sort(squares.begin(), squares.end(), [&point](const square& a, const square& b) {
        return DistanceSq(a.m_position, point) < DistanceSq(b.m_position, point);
    });
}

// Serial numbers rise along the queue, so with a front of 120 the number 119 has already left and
// 125 counts as queued. An empty queue holds nothing.
template <class Queue>
bool SerialInQueue(const Queue& queue, int serial) {
    if (queue.empty()) return false;
    const int front = static_cast<int>(queue.front().m_orderId);
    if (front < kSerialWrapZone) return serial >= front;
    // Close to the wrap an element behind the front may carry a small number, because the counter
    // restarts at 0. Comparing with the front would miss it, so each element is compared.
    for (const auto& element : queue)
        if (static_cast<int>(element.m_orderId) == serial) return true;
    return false;
}

// Only the front is worked on, so the turns add up: elements with 2, 3 and 1 turns left need six
// ends of turn if nothing holds them up.
template <class Queue>
int SumTurns(const Queue& queue) {
    int turns = 0;
    for (const auto& element : queue) turns += element.m_turns;
    return turns;
}

// A kind stands in the territory when its slot holds a building.
bool Stands(const C_MANTerritory& territory, int kind) {
    // The slot list may still be empty or short, so the bounds test comes before the access; a
    // kind beyond the list does not stand.
    const auto& buildings = territory.GetBuildings();
    return kind >= 0 && kind < static_cast<int>(buildings.size()) && buildings[static_cast<std::size_t>(kind)];
}

}  // namespace

// A capital is known by its monument: one building of kinds 23..29 is enough.
bool C_MANTerritory::IsCapitalTerritory() const {
    for (int kind = kFirstMonument; kind <= kLastMonument; ++kind)
        if (Stands(*this, kind)) return true;
    return false;
}

bool C_MANTerritory::HasAirfield() const { return Stands(*this, kKindAirfield); }

// Counts kinds 0..8 and the docks (10); the port (9) lies between them and is left out.
std::int32_t C_MANTerritory::GetNumUnitBuildings() const {
    int count = Stands(*this, kKindDocks) ? 1 : 0;
    for (int kind = 0; kind <= 8; ++kind) count += Stands(*this, kind) ? 1 : 0;
    return count;
}

std::int32_t C_MANTerritory::GetNumBuildings() const {
    int count = 0;
    for (int kind = 0; kind < kBuildingKinds; ++kind) count += Stands(*this, kind) ? 1 : 0;
    return count;
}

// Looks only at the list left by the last UpdateBuildableUnits, so the answer is as old as that
// call. CanBuildUnitType tests the present state instead.
bool C_MANTerritory::IsPossibleToBuildUnit(std::int32_t modelId) const {
    return std::find(m_buildableUnitTypes.begin(), m_buildableUnitTypes.end(), modelId) != m_buildableUnitTypes.end();
}

// The same holds for this list and UpdateBuildableBuildings, which also leaves out kinds already
// queued.
bool C_MANTerritory::IsPossibleToBuildBuilding(int kind) const {
    return std::find(m_buildableBuildingKinds.begin(), m_buildableBuildingKinds.end(), kind) !=
           m_buildableBuildingKinds.end();
}

// An affinity of exactly 0 takes the second colour, like a positive one.
std::uint32_t C_MANTerritory::GetOwnerColor() const {
    return GetOwnerAffinity() < 0 ? 0xFF0000C8u : 0xFF000000u;
}

// A territory counts as its own neighbour, but only when it has at least one other; without data
// or neighbours even its own id gives false.
bool C_MANTerritory::IsNeighbour(int territoryId) const {
    if (!m_data || m_data->numNeighbours <= 0) return false;
    for (int i = 0; i < m_data->numNeighbours; ++i)
        if (m_data->GetNeighbour(i) == territoryId) return true;
    return territoryId == GetId();
}

// The queue test is optional because ProcessBuildingConstructionList asks about the front element,
// which is itself queued and would otherwise block itself.
bool C_MANTerritory::CanBuildBuilding(std::int32_t kind, bool queueCheck) const {
    if (!m_data || kind < 0 || kind >= kRequirableKinds) return false;
    if (Stands(*this, kind)) return false;
    if (IsSeaTerritory()) return false;
    // Port, docks and coastal guns need a sea neighbour.
    if ((kind == kKindPort || kind == kKindDocks || kind == kKindCoastalGuns) && m_data->seaNeighbours.empty())
        return false;
    // Each nation may build only its own headquarters: kind 18 passes only for owner 2.
    if (kind >= kFirstHeadquarters && kind <= kLastHeadquarters && m_owner != kind - kFirstHeadquarters) return false;
    if (queueCheck && IsBuildingKindQueued(kind)) return false;
    const TF_MANBuilding* record = CMANBuildingManager::GetInstancePtr()->GetBuildingFixedData(kind);
    if (!record) return false;
    for (int required = 0; required < kRequirableKinds; ++required)
        if (record->requirements.buildings[static_cast<std::size_t>(required)] && !Stands(*this, required)) return false;
    // The faction may be null. A record that needs no technology or raw material still passes
    // then, while one that needs either fails.
    const CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(m_owner);
    for (int technology = 0; technology < CMANFaction::kTechnologyCount; ++technology)
        if (record->requirements.technologies[static_cast<std::size_t>(technology)] && !(faction && faction->HasTechnology(technology))) return false;
    for (int raw = 0; raw < CMANFaction::kRawMaterialCount; ++raw)
        if (record->rawMaterials[static_cast<std::size_t>(raw)] != 0 && !(faction && faction->HasRawMaterial(raw))) return false;
    return true;
}

// Both records are needed: the battle record gives the type that may be refused outright, the
// other one the requirements.
bool C_MANTerritory::CanBuildUnit(const TF_MANUnit* requirements, const TF_RTSUnit* battleRecord) const {
    if (!m_data || IsSeaTerritory() || !requirements || !battleRecord) return false;
    switch (battleRecord->idtipo) {
        case 7:   // gunner
        case 9:   // driver
        case 11:  // general
        case 39:  // hero
            return false;
        default:
            break;
    }
    // All 30 kinds are checked here, monuments included, whereas CanBuildBuilding stops at kind
    // 22.
    for (int kind = 0; kind < kBuildingKinds; ++kind)
        if (requirements->requirements.buildings[static_cast<std::size_t>(kind)] && !Stands(*this, kind)) return false;
    const CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(m_owner);
    for (int technology = 0; technology < CMANFaction::kTechnologyCount; ++technology)
        if (requirements->requirements.technologies[static_cast<std::size_t>(technology)] && !(faction && faction->HasTechnology(technology))) return false;
    // Raw materials limit units only when this setting is on; CanBuildBuilding checks them
    // regardless of it.
    if (C_Config::GetInstancePtr()->USE_OF_RAW) {
        for (int raw = 0; raw < CMANFaction::kRawMaterialCount; ++raw)
            if (requirements->rawMaterials[static_cast<std::size_t>(raw)] && !(faction && faction->HasRawMaterial(raw))) return false;
    }
    return true;
}

// An id for which either manager returns null is refused by CanBuildUnit.
bool C_MANTerritory::CanBuildUnitType(std::int32_t modelId) const {
    return CanBuildUnit(CMANUnitDataManager::GetInstancePtr()->GetUnitData(modelId),
                        CFixedDataManager::GetInstancePtr()->GetUnitData(modelId));
}

std::int32_t C_MANTerritory::GetTurnsToBuildUnits() const { return SumTurns(m_unitQueue); }

std::int32_t C_MANTerritory::GetTurnsToBuildBuildings() const { return SumTurns(m_buildingQueue); }

bool C_MANTerritory::IsBuildingInQueue(int serial) const { return SerialInQueue(m_buildingQueue, serial); }

bool C_MANTerritory::IsArmyInQueue(int serial) const { return SerialInQueue(m_unitQueue, serial); }

bool C_MANTerritory::IsBuildingKindQueued(int kind) const {
    for (const auto& element : m_buildingQueue)
        if (element.m_kind == kind) return true;
    return false;
}

// True as soon as one land neighbour's owner has status 3 with this owner; sea territories and ids
// without a territory are skipped.
bool C_MANTerritory::HasEnemyNeighbour() const {
    if (!m_data) return false;
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    for (int i = 0; i < m_data->numNeighbours; ++i) {
        const C_MANTerritory* neighbour = table->GetTerritPtr(m_data->GetNeighbour(i));
        if (!neighbour || neighbour->IsSeaTerritory()) continue;
        if (factions->HasFactionStatus3(m_owner, neighbour->GetOwner())) return true;
    }
    return false;
}

// Missing data or an empty square list counts as full, so callers do not try to place an army
// there. The moreSquares list is not consulted.
bool C_MANTerritory::AreAllSquaresOccupied() const {
    if (!m_data) return true;
    for (const square& place : m_data->squares)
        if (!place.m_occupied) return false;
    return true;
}

// Finds the square by its exact coordinates, because sorting makes indices useless. Exact
// comparison works since callers hold unchanged copies of a stored position. Both lists are
// searched.
void C_MANTerritory::ReleaseArmySquares(square place) {
    if (!m_data) return;
    for (auto* list : {&m_data->squares, &m_data->moreSquares})
        for (square& candidate : *list)
            if (candidate.m_position.x == place.m_position.x && candidate.m_position.y == place.m_position.y &&
                candidate.m_position.z == place.m_position.z)
                candidate.m_occupied = false;
}

square C_MANTerritory::GetSquare(int index) const {
    // Callers never ask a territory without squares; it gets a free square at the origin.
    if (!m_data || m_data->squares.empty()) return square{};
    // The index is clamped to the list: with five squares, -1 gives the first and 9 the last.
    const std::size_t last = m_data->squares.size() - 1;
    return m_data->squares[index < 0 ? 0 : std::min(static_cast<std::size_t>(index), last)];
}

// Reorders the stored squares and returns a copy without marking it occupied. When none is free
// the nearest one comes back with m_occupied set, so callers must look at the flag or ask
// AreAllSquaresOccupied first.
square C_MANTerritory::GetNearestFreeSquare(const vector3<float>& point) {
    if (!m_data || m_data->squares.empty()) return square{};
    SortByDistance(m_data->squares, point);
    for (const square& place : m_data->squares)
        if (!place.m_occupied) return place;
    return m_data->squares.front();
}

// The nearest free square takes the model; farther free squares are then blocked if the model
// covers them. With no free square the model keeps its position.
void C_MANTerritory::PlaceBuildingOnSquares(CMANBuilding* model, const vector3<float>& point) {
    if (!m_data || !model) return;
    SortByDistance(m_data->squares, point);
    bool placed = false;
    for (square& place : m_data->squares) {
        if (place.m_occupied) continue;
        if (!placed) {
            place.m_occupied = true;
            // The position must be set before the later squares are tested, since they are
            // compared with the box of the placed model.
            model->SetPosition(place.m_position);
            placed = true;
            continue;
        }
        // A square whose vertical ray meets the model's enlarged box lies under the building.
        T_Ray ray;
        // Positions are measured from the globe's centre, so doubling one gives a start point
        // straight above the square, and the negated position points back down.
        ray.origin = place.m_position;
        ray.origin *= 2.0f;
        ray.direction = {-place.m_position.x, -place.m_position.y, -place.m_position.z};
        ray.direction.SafeNormalize();
        if (RayBoxIntersection(model->GetBoundingBox(1.25f), ray)) place.m_occupied = true;
    }
}

void C_MANTerritory::PlaceCapitalBuildingModels() {
    const GlobeModel* globe = GetGlobeModel();
    for (CMANBuilding* building : m_buildings) {
        if (!building || !building->IsCapitalMonument()) continue;
        const vector3<float> q = building->GetPosition();
        T_Ray ray;
        // Starts well outside the globe on the line through the model, so the ray meets the
        // surface from above. A miss leaves the building where it is.
        ray.origin = q;
        ray.origin *= 12.0f;
        ray.direction = {-q.x, -q.y, -q.z};
        vector3<float> hit;
        if (!globe->IntersectRay(ray, &hit)) continue;
        // Lifted a little off the surface so that the model does not sink into it.
        vector3<float> outwards = hit;
        // The unit vector from the centre is scaled to 0.004: a hit at (0, 0, 1) moves to (0, 0,
        // 1.004). Each call starts again from the surface hit, so repeated calls do not add up the
        // lift.
        outwards.SafeNormalize();
        outwards *= 0.004f;
        hit += outwards;
        building->SetPosition(hit);
        building->Refresh();
    }
}

void C_MANTerritory::UpdateIsolated() {
    // Without data there is nothing to ask about, and the territory counts as isolated.
    if (!m_data) {
        m_isolated = true;
        return;
    }
    m_isolated = CMANFactionManager::GetInstancePtr()->IsTerritoryIsolated(this);
}

// With force the flag is simply set; otherwise it depends on a spy of the player's nation and can
// also fall back to false.
void C_MANTerritory::UpdatePlayerPresence(bool force) {
    if (force) {
        m_playerPresence = true;
        return;
    }
    const int player = CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex();
    m_playerPresence = HasSpyOfNation(player, false);
}

void C_MANTerritory::ApplyTreatyViolations() {
    // With fewer than two armies listed the check is skipped.
    if (m_tempUnits.size() < 2) return;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    // The intrusion steps may move armies; walk a copy.
    const std::vector<std::weak_ptr<CMANArmy>> armies = m_tempUnits;
    for (const auto& entry : armies) {
        const auto army = entry.lock();
        if (!army || army->IsFriendlyInTerritory(this)) continue;
        const int nation = army->GetNation();
        // Status 1 is tested before status 2, and each army triggers at most one of the two steps.
        // The status is read anew for every army, so a change made by an earlier step counts for
        // the next.
        if (factions->HasFactionStatus1(m_owner, nation))
            factions->IntrusionInStatus1(m_owner, nation);
        else if (factions->HasFactionStatus2(m_owner, nation))
            factions->IntrusionInStatus2(m_owner, nation);
    }
}
