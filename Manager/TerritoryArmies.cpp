// Armies in a territory: entering, squares, the presence and conquest check, air armies without a
// place to land, finished ships sent to sea, and range questions over the neighbours.
#include <algorithm>
#include <cmath>
#include <set>

#include "Comun/FixedDataManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"
#include "Services/Log.h"

namespace {

constexpr int kAirfield = 11;
constexpr int kUnitClassAerial = 2;
constexpr int kUnitClassNaval = 4;
// Offset, in position units, between a first-list square and each of the four squares proposed
// around it when the second list is built.
constexpr float kSecondSquareStep = 0.05f;
// Two second-list squares closer than this count as the same place, and only the earlier one is
// kept.
constexpr float kSecondSquareMinDistance = 0.01f;
constexpr std::int32_t kConquestAffinityLoss = 40;

CMANFactionManager* Factions() { return CMANFactionManager::GetInstancePtr(); }
ICampaignTerritoryEvents& Events() { return CampaignServices::TerritoryEvents(); }
// Building kinds 23 to 29, both included. UpdateArmyPresence treats a territory holding at least
// one of them as a capital.
constexpr int kFirstMonument = 23;
constexpr int kLastMonument = 29;
constexpr int kNewsCapitalTaken = 3;
constexpr int kNewsNationFallen = 4;
constexpr int kAdvisorCapitalLost = 21046;
constexpr int kAdvisorTerritoryTaken = 21096;
constexpr int kAdvisorTerritoryLost = 21097;
constexpr int kPlayableNations = 7;

// Territory ids are 1..600; anything else names no territory.
C_MANTerritory* TerritoryById(std::int32_t id) {
    // The singleton is asked for only once it exists, so callers get null during start-up and for
    // ids such as -1, and must test the result.
    if (!TF_MANTerritory::IsValidId(id) || !CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

float Distance(const vector3<float>& a, const vector3<float>& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float Length(const vector3<float>& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Sorts the caller's list in place, so the stored order of a territory's squares changes with each
// placement. Squares at equal distance keep their relative order.
void SortByDistance(std::vector<square>& squares, const vector3<float>& point) {
    std::stable_sort(squares.begin(), squares.end(), [&point](const square& a, const square& b) {
        return Distance(a.m_position, point) < Distance(b.m_position, point);
    });
}

// An army that no longer exists yields -1, which puts its entry ahead of the living ones (ids from
// 0 up) when a list is sorted by id.
int IdOf(const std::weak_ptr<CMANArmy>& weak) {
    const auto army = weak.lock();
    return army ? army->GetIdArmy() : -1;
}

int UnitClassOf(std::int32_t unitId) {
    // Guards the table lookup. An id out of range or without a record gives -1, which equals
    // neither the aerial nor the naval class, so callers need no separate test.
    if (unitId < 0 || unitId > TF_MANTerritory::kMaxUnitModel) return -1;
    const TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->GetUnitData(unitId);
    return record ? record->idclase : -1;
}

}  // namespace

// There are two ways in. An army whose destination is a valid territory is on the move: it leaves
// its old list and is listed here, but gets no square and keeps its current territory id. An army
// without a valid destination is placed at once, and all three ids are set to this territory. On
// false the army has not been listed here. With force set, a full territory still accepts the
// army.
bool C_MANTerritory::AddArmy(const std::shared_ptr<CMANArmy>& army, const vector3<float>& position, bool force) {
    if (!army) return false;
    if (AreAllSquaresOccupied() && !force) {
        // The move is dropped: the army stays where it was ordered from.
        if (army->GetListedTerritId() != -1) army->SetDestination(army->GetTerritId());
        return false;
    }
    // The army may be listed in the ordered territory, in the one that last listed it or in the
    // one it stands in. They are tried in that order, stopping at the first that really held it,
    // so the army does not stay listed in two places.
    C_MANTerritory* orderTerritory = TerritoryById(army->GetDestination());
    if (orderTerritory != nullptr) {
        if (!orderTerritory->RemoveArmy(army)) {
            C_MANTerritory* oldOrder = TerritoryById(army->GetListedTerritId());
            if (oldOrder == nullptr || !oldOrder->RemoveArmy(army)) {
                if (C_MANTerritory* current = TerritoryById(army->GetTerritId())) current->RemoveArmy(army);
            }
        }
        // The old listed id has to be saved before the next line overwrites it.
        army->SetPreviousListedTerritId(army->GetListedTerritId());
        army->SetListedTerritId(GetId());
        m_tempUnits.push_back(army);
    } else {
        // Placement comes before the ids and the list are touched, so a failure leaves the army's
        // records as they were.
        if (!PlaceArmyInSquare(army.get(), position)) return false;
        army->SetTerritId(GetId());
        army->SetDestination(GetId());
        army->SetListedTerritId(GetId());
        m_tempUnits.push_back(army);
        // The start-date armies settle the owners of the land they stand on.
        if (CMANGlobeTerritories::IsCreated() && CMANGlobeTerritories::GetInstancePtr()->IsLoadingUnits() &&
            !IsSeaTerritory() && army->GetNation() != m_owner) {
            // The territory is taken from its old owner while m_owner still names that owner, and
            // handed over once m_owner names the new one. UpdateArmyPresence keeps the same order.
            Factions()->RemoveTerritoryFromOwner(this);
            m_owner = army->GetNation();
            Factions()->AddTerritoryToOwner(this);
        }
    }
    // Ordered by army id, never by address, so every run walks them alike.
    std::stable_sort(m_tempUnits.begin(), m_tempUnits.end(),
                     [](const std::weak_ptr<CMANArmy>& a, const std::weak_ptr<CMANArmy>& b) { return IdOf(a) < IdOf(b); });
    // The sort has brought entries with the same id together, so unique can drop an army added
    // twice. Comparing with owner_before tests the shared ownership and not the address, which
    // also works on entries whose army has gone.
    m_tempUnits.erase(std::unique(m_tempUnits.begin(), m_tempUnits.end(),
                                  [](const std::weak_ptr<CMANArmy>& a, const std::weak_ptr<CMANArmy>& b) {
                                      return !a.owner_before(b) && !b.owner_before(a);
                                  }),
                      m_tempUnits.end());
    return true;
}

void C_MANTerritory::AddArmy(const std::shared_ptr<CMANArmy>& army) { AddArmy(army, m_center, true); }

// Puts an army back on the square it already records, without choosing a new one. The square may
// belong to another territory than this one, hence the lookup by GetSquareTerritId. If that
// territory or square can't be found, the army goes through the forced AddArmy instead.
void C_MANTerritory::RestoreArmy(const std::shared_ptr<CMANArmy>& army) {
    if (!army) return;
    C_MANTerritory* holder = TerritoryById(army->GetSquareTerritId());
    if (holder == nullptr || !holder->OccupyArmySquare(army->GetSquare())) {
        AddArmy(army);
        return;
    }
    army->SetTerritId(GetId());
    army->SetDestination(GetId());
    army->SetListedTerritId(GetId());
    m_tempUnits.push_back(army);
    std::stable_sort(m_tempUnits.begin(), m_tempUnits.end(),
                     [](const std::weak_ptr<CMANArmy>& a, const std::weak_ptr<CMANArmy>& b) { return IdOf(a) < IdOf(b); });
    m_tempUnits.erase(std::unique(m_tempUnits.begin(), m_tempUnits.end(),
                                  [](const std::weak_ptr<CMANArmy>& a, const std::weak_ptr<CMANArmy>& b) {
                                      return !a.owner_before(b) && !b.owner_before(a);
                                  }),
                      m_tempUnits.end());
}

// Marks the square with exactly these coordinates as taken. No tolerance is applied, so the
// position must be an unchanged copy of the stored one. The second list is searched as it stands
// and is not built here.
bool C_MANTerritory::OccupyArmySquare(const square& place) {
    if (!m_data) return false;
    for (auto* list : {&m_data->squares, &m_data->moreSquares})
        for (square& candidate : *list)
            if (candidate.m_position.x == place.m_position.x && candidate.m_position.y == place.m_position.y &&
                candidate.m_position.z == place.m_position.z) {
                candidate.m_occupied = true;
                return true;
            }
    return false;
}

// Takes the free first-list square nearest to the position, then the nearest free one of the
// second list, which is built on first need. If both are full, the army shares a square. False
// means there was no army, no data or no square at all.
bool C_MANTerritory::PlaceArmyInSquare(CMANArmy* army, const vector3<float>& position) {
    if (army == nullptr || m_data == nullptr) return false;
    std::vector<square>& first = m_data->squares;
    SortByDistance(first, position);
    // This pointer leads into one of the two vectors, so neither may be sorted or grown between
    // the choice and the last use below.
    const square* chosen = nullptr;
    for (square& place : first) {
        if (place.m_occupied) continue;
        // The new square is marked before the army lets go of its old one, so an army already
        // standing here moves to a different free square and does not pick its own again.
        place.m_occupied = true;
        chosen = &place;
        break;
    }
    if (chosen == nullptr) {
        if (m_data->moreSquares.empty()) BuildSecondSquareList();
        SortByDistance(m_data->moreSquares, position);
        for (square& place : m_data->moreSquares) {
            if (place.m_occupied) continue;
            place.m_occupied = true;
            chosen = &place;
            break;
        }
    }
    // Both lists full: the nearest first-list square is shared.
    if (chosen == nullptr && !first.empty()) chosen = &first.front();
    if (chosen == nullptr) return false;
    // The army frees the square it held before.
    army->SetSquare(*chosen, GetId());
    army->SetModelPosition(chosen->m_position);
    return true;
}

// Proposes up to four extra squares around each first-list square, a step along x and y in both
// directions. It does nothing once the second list has entries, so their occupied marks are never
// reset here.
void C_MANTerritory::BuildSecondSquareList() {
    if (m_data == nullptr || !m_data->moreSquares.empty()) return;
    const std::vector<square> first = m_data->squares;
    for (const square& place : first) {
        const vector3<float>& p = place.m_position;
        const float length = Length(p);
        const vector3<float> candidates[4] = {
            {p.x + kSecondSquareStep, p.y, p.z},
            {p.x, p.y + kSecondSquareStep, p.z},
            {p.x - kSecondSquareStep, p.y, p.z},
            {p.x, p.y - kSecondSquareStep, p.z},
        };
        for (vector3<float> candidate : candidates) {
            const float candidateLength = Length(candidate);
            if (candidateLength > 0.0f) {
                // Scales the shifted point back to the original's distance from the origin, so it
                // stays at the same height on the globe. For (0, 0, 1) the first candidate (0.05,
                // 0, 1) has length about 1.00125 and becomes about (0.04994, 0, 0.99875). The test
                // above avoids dividing by zero.
                const float scale = length / candidateLength;
                candidate = {candidate.x * scale, candidate.y * scale, candidate.z * scale};
            }
            // Neighbouring squares can propose the same point: (-0.05, 0, z) stepping right and
            // (0.05, 0, z) stepping left both give (0, 0, z), which is stored once. The comparison
            // covers second-list squares only.
            const bool near = std::any_of(m_data->moreSquares.begin(), m_data->moreSquares.end(), [&](const square& s) {
                return Distance(s.m_position, candidate) < kSecondSquareMinDistance;
            });
            if (!near) m_data->moreSquares.emplace_back(candidate, false);
        }
    }
}

// Refreshes m_units from the live list, leaving out armies that have gone. Until the next call,
// queries on m_units don't see later arrivals.
void C_MANTerritory::RebuildArmyIndex() {
    m_units.clear();
    for (const auto& army : m_tempUnits)
        if (!army.expired()) m_units.push_back(army);
}

// The reverse of RebuildArmyIndex: the live list returns to the last refresh, so arrivals and
// removals made since then are undone in it.
void C_MANTerritory::RestoreTempUnits() { m_tempUnits = m_units; }

// Decides who holds the land after movement. It refreshes m_units, looks for hostile armies, then
// reports and carries out a change of owner. Sea territories and those without data get the
// refresh but never change hands here.
void C_MANTerritory::UpdateArmyPresence() {
    // Cleared first, so the early return below cannot leave a value from an earlier check.
    m_hostileLandArmy = false;
    RebuildArmyIndex();
    if (m_data == nullptr || IsSeaTerritory()) return;

    bool friendly = false;
    bool hostileLand = false;
    bool hostileAir = false;
    std::int32_t candidate = -1;
    float best = 0.0f;
    // An army already deleted (a beaten one with nowhere to go) still stands in the lists until the
    // purge, but takes no ground.
    const CMANArmyManager* manager = CMANArmyManager::IsCreated() ? CMANArmyManager::GetInstancePtr() : nullptr;
    for (const auto& weak : m_units) {
        const std::shared_ptr<CMANArmy> army = weak.lock();
        if (!army || army->IsSpy() || army->IsVorodan() || army->GetNumUnits() == 0 || !army->IsPlaced()) continue;
        if (manager != nullptr && manager->IsQueuedForDeletion(army.get())) continue;
        // An army flagged as unable to land takes no ground even when it is hostile. It is counted
        // on the friendly side, which also stops an unflagged air army from taking the land by
        // itself.
        if (army->IsFriendlyInTerritory(this) || army->GetNoLandingFlag()) {
            friendly = true;
            continue;
        }
        const float potential = army->GetPotencial(0);
        // An air army replaces the candidate whatever its strength, while a land army must beat
        // the best so far, so list order matters. Air of nation 3 with 10 followed by land of
        // nation 2 with 30 gives nation 2; with land at 5, nation 3 remains.
        if (army->IsAirArmy()) {
            hostileAir = true;
            candidate = army->GetNation();
            best = potential;
        } else {
            hostileLand = true;
            // The test for a missing candidate lets a land army of zero potential claim the
            // ground, since 0 does not exceed the initial best.
            if (candidate < 0 || potential > best) {
                candidate = army->GetNation();
                best = potential;
            }
        }
    }
    // One hostile land army is enough, even with friendly armies present. Aircraft alone succeed
    // only where no friendly army stands.
    if (hostileLand || (hostileAir && !friendly)) {
        // Old owner, player and original nation are read before m_owner changes, because the
        // messages and the conquest call below still need the state before it.
        const std::int32_t oldOwner = m_owner;
        const std::int32_t player = Factions()->GetPlayerFactionIndex();
        const std::int32_t original = GetOriginalNation();
        bool capital = false;
        // The size check comes first because m_buildings may be shorter than the highest monument
        // kind.
        for (int kind = kFirstMonument; kind <= kLastMonument; ++kind)
            capital = capital || (static_cast<std::size_t>(kind) < m_buildings.size() && m_buildings[kind] != nullptr);
        if (capital && candidate == player && oldOwner == original) Events().AddNews(kNewsCapitalTaken, original, -1);
        if (player >= 0) {
            // The most specific case goes first: losing the player's own original capital would
            // also match the last branch, and only one message is sent.
            if (capital && oldOwner == player && original == player && candidate != player)
                Events().AddAdvisorMessage(kAdvisorCapitalLost, 0, 1, 2, -1);
            else if (candidate == player)
                Events().AddAdvisorMessage(kAdvisorTerritoryTaken, 1, 0, 1, -1);
            else if (oldOwner == player)
                Events().AddAdvisorMessage(kAdvisorTerritoryLost, 1, 0, 2, -1);
        }
        const CMANFaction* loser = Factions()->GetFaction(oldOwner);
        // The count is read before the transfer, so 1 means that this territory is the nation's
        // last.
        if (loser != nullptr && loser->GetNumTerritories() == 1 && candidate == player && player >= 0 &&
            oldOwner < kPlayableNations)
            Events().AddNews(kNewsNationFallen, oldOwner, -1);
        if (candidate >= 0 && candidate < kNationCount && candidate != oldOwner) {
            Factions()->RemoveTerritoryFromOwner(this);
            m_owner = candidate;
            Factions()->AddTerritoryToOwner(this);
            Factions()->OnTerritoryConquered(oldOwner, candidate);
            EmptyQueuesOnOwnerChange();
            // A nation retaking its own original land pays no affinity. Any other conqueror starts
            // 40 points lower, for example 70 becomes 30. The affinity is read after m_owner has
            // changed.
            if (m_owner != GetOriginalNation()) {
                SetAffinity(m_owner, GetOwnerAffinity() - kConquestAffinityLoss);
                m_affinityDropped = true;
            }
        }
    }
    m_hostileLandArmy = hostileLand;
}

// Finds a place for air armies that cannot stay. One may remain if there is an airfield and free
// passage from whoever controls the land. The others are flagged, then sent back, left as they are
// when boarded with passage, flown to an airfield, or deleted.
void C_MANTerritory::MoveUnitsToAirfieldOrDestroy() {
    if (m_data == nullptr) return;
    const bool airfield = static_cast<std::size_t>(kAirfield) < m_buildings.size() && m_buildings[kAirfield] != nullptr;
    // Passage is asked of the nation occupying the territory, and of its owner only when nobody
    // occupies it.
    const auto controllerOf = [](const C_MANTerritory* territory) {
        const std::int32_t occupying = territory->GetOccupyingNation();
        return occupying >= 0 ? occupying : territory->GetOwner();
    };
    std::vector<std::shared_ptr<CMANArmy>> doomed;
    // The walk uses a copy, because RemoveArmy below takes entries out of m_tempUnits and would
    // invalidate the iterators.
    const auto armies = m_tempUnits;
    for (const auto& weak : armies) {
        const std::shared_ptr<CMANArmy> army = weak.lock();
        if (!army || !army->IsAirArmy()) continue;
        if (airfield && Factions()->HasFreePassage(army->GetNation(), controllerOf(this))) continue;
        army->SetNoLandingFlag(true);
        const C_MANTerritory* previous = TerritoryById(army->GetPreviousTerritId());
        const bool passage = previous != nullptr && Factions()->HasFreePassage(army->GetNation(), controllerOf(previous));
        // Being absent from m_units means the army arrived after the last refresh. Such an army,
        // with no passage back and no boarding territory, is deleted without trying FlyToAirfield.
        const bool indexed = std::any_of(m_units.begin(), m_units.end(), [&](const auto& u) { return u.lock() == army; });
        if (!passage && !indexed && army->GetBoardingTerritId() == -1) {
            ZR_LOG(LOG_LEVEL_NORMAL, "C_MANTerritory::MoveUnitsToAirfieldOrDestroy",
                   "One AirArmy returns false on MoveUnitsToAirfieldOrDestroy first If, Id: %d. Territory: %d",
                   army->GetIdArmy(), GetId());
            doomed.push_back(army);
            continue;
        }
        // Back to where it came from when it may land there; otherwise it is lost.
        if (passage && army->GetBoardingTerritId() == -1 && previous != nullptr) {
            C_MANTerritory* back = TerritoryById(army->GetPreviousTerritId());
            // Without force, a full territory refuses the army, and it goes on to the
            // FlyToAirfield attempt below.
            if (back != nullptr && back->AddArmy(army, *back->GetCenter(), false)) {
                // AddArmy takes the army out of at most one former list, and out of none when it
                // has no valid destination, so this list is cleared explicitly. Removing an army
                // already gone from it does no harm.
                RemoveArmy(army);
                army->SetTerritId(back->GetId());
                army->SetDestination(back->GetId());
                continue;
            }
        }
        if (passage && army->GetBoardingTerritId() != -1) continue;
        if (auto* air = dynamic_cast<CMANAirArmy*>(army.get()); air != nullptr && air->FlyToAirfield()) continue;
        ZR_LOG(LOG_LEVEL_NORMAL, "C_MANTerritory::MoveUnitsToAirfieldOrDestroy",
               "One AirArmy returns false on MoveUnitsToAirfieldOrDestroy second If, Id: %d. Territory: %d",
               army->GetIdArmy(), GetId());
        doomed.push_back(army);
    }
    // Deletion waits until the walk is over. The shared pointers in doomed keep the armies alive
    // until then.
    for (const auto& army : doomed) CMANArmyManager::GetInstancePtr()->DeleteArmy(army);
}

// Sends a finished ship to the first sea neighbour. For a faction controlled by a player it first
// tries to join the strongest fleet there with room. If that fails, or for other factions, a new
// one-ship army is created. Elements that aren't naval, and land without a sea neighbour, are
// ignored.
void C_MANTerritory::AddNewNavalUnitToFrontierSeaTerritory(const ConstructElem& element) {
    if (UnitClassOf(element.m_kind) != kUnitClassNaval || m_data == nullptr || m_data->seaNeighbours.empty()) return;
    C_MANTerritory* sea = TerritoryById(m_data->seaNeighbours.front());
    if (sea == nullptr) return;
    const CMANFaction* faction = Factions()->GetFaction(m_owner);
    if (faction != nullptr && faction->IsControledByOnePlayer()) {
        if (CMANArmy* fleet = sea->FindStrongestArmy(m_owner, false, true, true)) {
            if (fleet->AddUnit(element.m_kind)) return;
        }
    }
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    const int models[1] = {element.m_kind};
    const std::shared_ptr<CMANArmy> army = armies->CreateArmy(m_owner, -1, 1, models, nullptr, EMANArmyKind::Naval);
    if (!army || army->GetNumUnits() == 0) {
        ZR_LOG(LOG_LEVEL_NORMAL, "C_MANTerritory::AddNewNavalUnitToFrontierSeaTerritory", "Ejército no constuido");
        if (army) armies->DetachArmy(army.get());
        return;
    }
    // With no destination, AddArmy takes its direct branch and gives the fleet a square at once; a
    // valid destination would only list it as moving.
    army->SetDestination(-1);
    // The position is the centre of this land territory and not of the sea, so the ship appears on
    // the free sea square nearest to where it was built.
    if (!sea->AddArmy(army, m_center, false)) {
        ZR_LOG(LOG_LEVEL_NORMAL, "C_MANTerritory::AddNewNavalUnitToFrontierSeaTerritory", "UNA UNIDAD SE HA IDO AL CENTRO");
        // In no territory list: the fleet goes, the sea's other armies stay.
        armies->DetachOrphanedArmy(army);
    }
}

// Detaches the air armies that are friendly here and drops aerial units still in the build queue;
// the rest of the queue keeps its order. The walk runs over a copy, so it doesn't depend on what
// DetachArmy does to the live list.
void C_MANTerritory::DetachAirArmies() {
    const auto armies = m_tempUnits;
    for (const auto& weak : armies) {
        const std::shared_ptr<CMANArmy> army = weak.lock();
        if (army && army->IsAirArmy() && army->IsFriendlyInTerritory(this))
            CMANArmyManager::GetInstancePtr()->DetachArmy(army.get());
    }
    m_unitQueue.erase(std::remove_if(m_unitQueue.begin(), m_unitQueue.end(),
                                     [](const ConstructElem& e) { return UnitClassOf(e.m_kind) == kUnitClassAerial; }),
                      m_unitQueue.end());
}

// Reads the live list, so armies that arrived since the last refresh count. Spies don't.
bool C_MANTerritory::HasEnemyArmy(std::int32_t nation) {
    for (const auto& weak : m_tempUnits) {
        const std::shared_ptr<CMANArmy> army = weak.lock();
        if (!army || army->IsSpy() || army->GetNation() == nation) continue;
        if (Factions()->HasFactionStatus3(nation, army->GetNation())) return true;
    }
    return false;
}

// Widens ring by ring over the neighbours and replaces ids with what was reached, in ascending
// order. Direct neighbours are included even for steps of 0 or less. From 2 steps on, the start
// itself can appear: in a chain 1-2-3-4, starting at 1 with 2 steps gives 1, 2, 3.
void C_MANTerritory::CollectTerritoriesInRange(std::int32_t steps, std::vector<std::int32_t>& ids) const {
    std::set<std::int32_t> reached;
    std::vector<std::int32_t> frontier;
    for (std::int32_t i = 0; i < GetNumNeighbours(); ++i) {
        const std::int32_t id = GetNeighbour(i);
        if (TF_MANTerritory::IsValidId(id) && reached.insert(id).second) frontier.push_back(id);
    }
    for (std::int32_t step = 1; step < steps && !frontier.empty(); ++step) {
        std::vector<std::int32_t> next;
        for (std::int32_t id : frontier) {
            const C_MANTerritory* territory = TerritoryById(id);
            if (territory == nullptr) continue;
            for (std::int32_t i = 0; i < territory->GetNumNeighbours(); ++i) {
                const std::int32_t n = territory->GetNeighbour(i);
                // insert reports whether the id is new, so each territory is expanded at most once
                // and loops in the map can't keep the search going.
                if (TF_MANTerritory::IsValidId(n) && reached.insert(n).second) next.push_back(n);
            }
        }
        frontier.swap(next);
    }
    ids.assign(reached.begin(), reached.end());
}

// Unknown neighbours stay in the result as null, so index i still matches GetNeighbour(i). Callers
// must test each pointer.
std::vector<C_MANTerritory*> C_MANTerritory::GetNeighbourTerritories() const {
    std::vector<C_MANTerritory*> result;
    for (std::int32_t i = 0; i < GetNumNeighbours(); ++i) result.push_back(TerritoryById(GetNeighbour(i)));
    return result;
}
