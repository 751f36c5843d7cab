// Air and bomb armies: their reach, where they may land, how they retreat and how they carry
// infantry; the air-naval service and the withdrawal of the player's armies from a battle.
#include <algorithm>

#include "Manager/ArmyMovementSupport.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/PathManager.h"
#include "Services/Log.h"

namespace {

ICampaignAirNaval g_nullAirNaval;
// This pointer is never null: it starts at g_nullAirNaval, and SetAirNaval(nullptr) brings it back
// there. Code in this file therefore calls CampaignServices::AirNaval() without a check. The
// pointer does not own the service, so whoever installs one must reset it before destroying the
// object.
ICampaignAirNaval* g_airNaval = &g_nullAirNaval;

constexpr int kFirstMinorNation = 8;
// The move state given to an army once it is aboard; CMANArmy::EmbarkArmy sets the same value 7
// for its own loads.
constexpr int kMoveDone = 7;
constexpr int kTypeParatrooper = MAN_TYPE_INFANTRY_PARATROOPER;
constexpr int kTypeFighter = MAN_TYPE_FIGHTER;
constexpr int kTypeCarrier = MAN_TYPE_AIRCRAFT_CARRIER;
constexpr int kTypeSubmarine = MAN_TYPE_SUBMARINE;
constexpr int kTextNoRetreatBombers = 20632;
constexpr int kTextNoRetreatFighters = 20633;
constexpr int kTextLandedAt = 20634;
constexpr int kTextLandedOnCarrier = 20635;
constexpr float kFaceLift = 0.05f;
constexpr float kPlaceLift = 0.075f;
constexpr float kBombRestDrop = 0.05f;
// The shortest distance from the origin that RestoreLowered accepts without logging an error.
constexpr float kMinRadius = 11.0f;

C_MANTerritory* Territory(int id) {
    // Valid ids run from 1 to kTerritoryCount. The value -1, used for "no territory", and a globe
    // not yet created both give null, so callers can pass stored ids unchecked but must test the
    // result.
    if (id < 1 || id > CMANGlobeTerritories::kTerritoryCount || !CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

CMANFactionManager* Factions() { return CMANFactionManager::GetInstancePtr(); }

int RelationTowards(int nation, int owner) {
    // The order decides when several statuses hold: 3 wins over 1, and 1 over 2. The result -1
    // means that none of the three is set, which the callers treat as no relation.
    const CMANFactionManager* factions = Factions();
    if (factions->HasFactionStatus3(nation, owner)) return 3;
    if (factions->HasFactionStatus1(nation, owner)) return 1;
    if (factions->HasFactionStatus2(nation, owner)) return 2;
    return -1;
}

// An army of a nation at war with the nation, holding a surface ship (submarines do not count).
bool HoldsEnemySurfaceShip(const C_MANTerritory& territory, int nation) {
    for (const auto& weak : territory.GetUnits()) {
        const auto army = weak.lock();
        if (!army || !Factions()->HasFactionStatus3(nation, army->GetNation())) continue;
        for (const auto& unit : army->GetUnits())
            if (unit->GetUnitClass() == MAN_UNIT_CLASS_NAVAL && unit->GetUnitType() != kTypeSubmarine) return true;
    }
    return false;
}

void SortUnique(std::vector<std::int32_t>& ids) {
    // std::unique removes only adjacent repeats, so the sort has to come first. For example 7, 3,
    // 7 becomes 3, 7, 7 and then 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}


void RestoreLowered(CMANArmy& army, float drop, const char* method) {
    // Pulls the square position towards the origin by the drop and puts the model there. With a
    // length of 12.075 and a drop of 0.075 the result has length 12. A zero vector has no
    // direction and is used as it is, which avoids a division by zero.
    const vector3<float> s = army.GetSquarePosition();
    const float length = s.Length();
    const vector3<float> q = length > 0.0f ? s - s * (drop / length) : s;
    // A point that is too low is only reported; the army is still placed there.
    if (q.Length() < kMinRadius) ZR_LOG(LOG_LEVEL_ERROR, method, "Posicion Unidad Mánager no válida");
    army.SetModelPosition(q, false);
}

// The whole army into one unit of the carrier (both aircraft kinds do this alike).
bool LoadIntoUnit(CMANArmy& carrier, CMANBaseUnit* unit, const std::shared_ptr<CMANArmy>& army) {
    // Every refusal comes before the first change to the army's lists, so a false result leaves it
    // where it was. The unit must belong to this carrier, and a carrier cannot take itself.
    if (!unit || !army || army.get() == &carrier || !carrier.HasUnit(unit)) return false;
    if (!unit->AddTransportedArmy(army, true)) return false;
    if (C_MANTerritory* territory = army->GetTerritory()) {
        // Workshop orders are cancelled while the army still belongs to the territory; after that
        // it leaves both the army list and the index.
        territory->CancelArmyRepairsAndUpgrades(army);
        territory->RemoveArmy(army);
        territory->RemoveArmyFromIndex(army);
    }
    army->SetModelPosition(army->GetLeaderPosition(), false);
    army->SetTransported();
    army->SetShown(false);
    // An empty square with territory -1 makes SetSquare release the square the army held, so
    // another army can use it.
    army->SetSquare(square(), -1);
    CampaignServices::AirNaval().RemoveGlobeMarkers(army->GetIdArmy());
    // For the player's nation the selection moves to the carrier, since the loaded army is now
    // hidden.
    if (CMANFactionManager::IsCreated() && Factions()->GetPlayerFactionIndex() == carrier.GetNation() &&
        CMANArmyManager::IsCreated()) {
        CMANArmyManager::GetInstancePtr()->SelectArmy(carrier.shared_from_this());
    }
    army->SetMoveState(kMoveDone);
    return true;
}

// The first carrier army of the nation listed in the sea, free, that takes the army aboard.
bool BoardCarrierIn(C_MANTerritory& sea, CMANArmy& air) {
    const auto self = air.shared_from_this();
    // This is a copy of the list, because a successful EmbarkArmy takes armies out of territory
    // lists and could disturb a loop over the live one.
    const auto listed = sea.GetTempUnits();
    for (const auto& weak : listed) {
        const auto ship = weak.lock();
        // Action 0 is the "free" state asked for here. An expired entry, the air army itself and a
        // fleet without an aircraft carrier are passed over.
        if (!ship || ship.get() == &air || ship->GetAction() != 0 || ship->CountUnitsOfType(kTypeCarrier) == 0) continue;
        if (ship->GetNation() != air.GetNation() || !ship->CanEmbarkArmy(self)) continue;
        if (ship->EmbarkArmy(self)) return true;
    }
    return false;
}

}  // namespace

ICampaignAirNaval& CampaignServices::AirNaval() { return *g_airNaval; }
void CampaignServices::SetAirNaval(ICampaignAirNaval* service) { g_airNaval = service ? service : &g_nullAirNaval; }

// --- Air army ---------------------------------------------------------------------------------------

CMANAirArmy::~CMANAirArmy() = default;

// Tells whether the army could land in the territory; both the retreat and HasLandingAlternative
// filter neighbours through it. The territory the army is already in never qualifies.
bool CMANAirArmy::CanMoveInto(const C_MANTerritory* territory) const {
    if (!territory) return false;
    // Nations numbered 8 and above may land only in territories that were originally theirs,
    // whoever owns them now.
    if (m_nation >= kFirstMinorNation && territory->GetOriginalNation() != m_nation) return false;
    if (territory->GetId() == m_territId) return false;
    // Sea skips the right-of-entry test, as it is judged by CanLandAirUnits below; land must pass
    // both.
    if (!MayEnterTerritory(territory) && !territory->IsSeaTerritory()) return false;
    if (territory->AreAllSquaresOccupied()) return false;
    return territory->CanLandAirUnits(m_nation);
}

// True when at least one neighbour can take the army and the territory it came from is not among
// them. Meeting the previous territory ends the search with false, even if other neighbours had
// already qualified.
bool CMANAirArmy::HasLandingAlternative() const {
    const C_MANTerritory* here = GetTerritory();
    if (!here) return false;
    bool any = false;
    for (int i = 0; i < here->GetNumNeighbours(); ++i) {
        const int id = here->GetNeighbour(i);
        if (!CanMoveInto(Territory(id))) continue;
        if (id == m_previousTerritId) return false;
        any = true;
    }
    return any;
}

bool CMANAirArmy::TryRetreating(bool showAlerts) {
    IMANArmyOrderHost& host = armymove::Host();
    ICampaignAirNaval& service = CampaignServices::AirNaval();
    const auto self = shared_from_this();
    // Back aboard the carrier group when it is still within reach.
    if (m_boardingTerritId != -1) {
        AI::MANPathManager* finder = AI::MANPathManager::GetInstancePtr();
        // The route is installed as the army's path first because UpdateMovesLeft subtracts the
        // length of the current path. Bombers with 4 moves and a path of 3 entries have 1 left and
        // go on; a path of 4 entries leaves 0 and the carrier is not tried.
        if (finder->CalculatePath(m_boardingTerritId, m_territId, m_nation, AI::PathFlags{}, GetMovesPerTurn())) {
            const std::vector<std::int32_t>& route = finder->GetLastRoute();
            ReplacePath(std::make_unique<MANArmyPath>(route.begin(), route.end()));
            const int left = UpdateMovesLeft();
            C_MANTerritory* here = GetTerritory();
            C_MANTerritory* boarding = Territory(m_boardingTerritId);
            if ((left == 1 || left == 2) && here && boarding && boarding->IsSeaTerritory()) {
                std::vector<std::int32_t> reach;
                here->CollectTerritoriesInRange(left, reach);
                // The carrier's sea must also lie within the moves that are left, counted from
                // where the army stands now.
                if (std::find(reach.begin(), reach.end(), m_boardingTerritId) != reach.end() &&
                    BoardCarrierIn(*boarding, *this)) {
                    SetDestination(-1);
                    here->RemoveArmy(self);
                    DropPath();
                    return true;
                }
            }
            // The path served only for the reach test, so it is dropped before the ordinary
            // retreat starts.
            DropPath();
        }
    }
    C_MANTerritory* here = GetTerritory();
    std::vector<C_MANTerritory*> candidates;
    if (here) {
        for (int i = 0; i < here->GetNumNeighbours(); ++i) {
            C_MANTerritory* next = Territory(here->GetNeighbour(i));
            if (CanMoveInto(next)) candidates.push_back(next);
        }
    }
    if (candidates.empty()) {
        if (showAlerts) {
            service.QueueAlert(CountUnitsOfType(kTypeFighter) == 0 ? kTextNoRetreatBombers : kTextNoRetreatFighters, -1);
        }
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANAirArmy::TryRetreating", "One AirArmy returns false on tryRetreating, Id: %d",
               m_idArmy);
        return false;
    }
    // The choice goes to the previous territory if it qualifies, then to the first land neighbour,
    // then to the first candidate, which at that point can only be sea. With candidates sea 12,
    // land 30 and land 31, and 31 as the previous territory, the army goes to 31; without that
    // match it goes to 30.
    C_MANTerritory* destination = nullptr;
    for (C_MANTerritory* candidate : candidates)
        if (candidate->GetId() == m_previousTerritId) destination = candidate;
    for (C_MANTerritory* candidate : candidates)
        if (!destination && !candidate->IsSeaTerritory()) destination = candidate;
    if (!destination) destination = candidates.front();
    const bool back = destination->GetId() == m_previousTerritId;
    SetDestination(-1);
    // The army leaves its old territory before it is placed, so a failed placement leaves it
    // listed nowhere. A caller that gets false must not go on using it as a placed army.
    if (here) here->RemoveArmy(self);
    bool placed = false;
    if (destination->IsSeaTerritory()) {
        placed = BoardCarrierIn(*destination, *this);
        // A landing is announced only when it is somewhere new; going back to the previous
        // territory stays silent.
        if (placed && !back && showAlerts) service.QueueAlert(kTextLandedOnCarrier, destination->GetId());
    } else {
        placed = destination->AddArmy(self, *destination->GetCenter(), false);
        if (placed && !back && showAlerts) service.QueueAlert(kTextLandedAt, destination->GetId());
    }
    if (placed) host.ClearPathMarkers(*this);
    else
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANAirArmy::TryRetreating", "AirArmy %d found no room in territory %d", m_idArmy,
               destination->GetId());
    // Out of every list without a place: the caller ends the army.
    return placed;
}

// The same retreat, with alerts shown only when the army's faction is the local player. Without a
// faction no alert is shown.
bool CMANAirArmy::FlyToAirfield() {
    const CMANFaction* faction = GetFaction();
    return TryRetreating(faction && faction->IsLocalPlayer());
}

// The base class puts the leader at the point itself, so the lift has to follow it; done the other
// way round, the placement would undo the lift.
void CMANAirArmy::FaceTowards(const vector3<float>& point, bool flag) {
    CMANArmy::FaceTowards(point, flag);
    LiftLeader(kFaceLift);
}

void CMANAirArmy::SetModelPosition(const vector3<float>& point, bool flag) {
    CMANArmy::SetModelPosition(point, flag);
    LiftLeader(kPlaceLift);
}

// The drop equals the lift that CMANAirArmy::SetModelPosition adds.
void CMANAirArmy::RestorePos() { RestoreLowered(*this, kPlaceLift, "CMANAirArmy::RestorePos"); }

// Collects the territories the army can act on within its moves. The walk goes through all
// neighbours to the depth of GetMovesPerTurn and keeps no record of visited ones, so an id can be
// added several times, and the start can be tested too when the walk steps back. SortUnique
// removes the repeats at the end.
void CMANAirArmy::UpdateLandNeighbours(const C_MANTerritory* territory) {
    m_landNeighbours.clear();
    if (!territory) return;
    const CMANFactionManager* factions = Factions();
    const auto test = [&](const C_MANTerritory& n) {
        bool take = false;
        // Sea counts when it holds an aircraft carrier of this nation, land when its owner has a
        // relation with the nation or there is an airfield. Whatever fails this still counts if an
        // enemy surface ship is there.
        if (n.IsSeaTerritory()) {
            take = n.HasAircraftCarrier(m_nation);
        } else {
            const int relation = RelationTowards(m_nation, n.GetOwner());
            take = relation == 3 || relation == 1 || relation == 2 || n.HasAirfield();
        }
        if (!take) take = HoldsEnemySurfaceShip(n, m_nation);
        if (take) m_landNeighbours.push_back(n.GetId());
    };
    // Friendly land without an airfield where the owner lets the army pass is no target.
    const auto clean = [&]() {
        m_landNeighbours.erase(
            std::remove_if(m_landNeighbours.begin(), m_landNeighbours.end(),
                           [&](std::int32_t id) {
                               const C_MANTerritory* t = Territory(id);
                               // Sea and land with an airfield always survive the filter. Other
                               // land is removed when its owner has a treaty with the nation and
                               // the relation is 1 or 2; relation 3 is never removed.
                               if (!t || t->IsSeaTerritory() || t->HasAirfield()) return false;
                               const CMANFaction* owner = factions->GetFaction(t->GetOwner());
                               const int relation = RelationTowards(m_nation, t->GetOwner());
                               return owner && owner->HasTreatyWith(m_nation) && (relation == 1 || relation == 2);
                           }),
            m_landNeighbours.end());
    };
    const auto walk = [&](const auto& self, const C_MANTerritory& from, int steps) -> void {
        for (int i = 0; i < from.GetNumNeighbours(); ++i) {
            const C_MANTerritory* n = Territory(from.GetNeighbour(i));
            if (!n) continue;
            test(*n);
            // The filter runs at the deepest level of the walk and covers the whole list collected
            // so far, not just the last territory.
            if (steps - 1 > 0) self(self, *n, steps - 1);
            else clean();
        }
    };
    walk(walk, *territory, GetMovesPerTurn());
    SortUnique(m_landNeighbours);
}

bool CMANAirArmy::EmbarkArmyInUnit(CMANBaseUnit* unit, const std::shared_ptr<CMANArmy>& army) {
    return LoadIntoUnit(*this, unit, army);
}

// True means that the given army itself went aboard. Units split off from a larger army travel as
// armies of their own and do not change the result. With two infantry units and two free
// transports, the first takes a split unit, the second takes the army with its last unit, and the
// call returns true.
bool CMANAirArmy::EmbarkArmy(const std::weak_ptr<CMANArmy>& weak, bool paratroopersOnly) {
    const std::shared_ptr<CMANArmy> army = weak.lock();
    if (!army || army.get() == this) return false;
    CMANArmyManager* manager = CMANArmyManager::IsCreated() ? CMANArmyManager::GetInstancePtr() : nullptr;
    std::vector<CMANBaseUnit*> carriers;
    for (const auto& unit : m_units) carriers.push_back(unit.get());
    for (CMANBaseUnit* carrier : carriers) {
        if (!carrier->CanTransport(army)) continue;
        if (army->GetNumUnits() == 1) {
            if (EmbarkArmyInUnit(carrier, army)) return true;
            continue;
        }
        CMANBaseUnit* wanted = nullptr;
        for (const auto& unit : army->GetUnits()) {
            if (unit->GetUnitClass() != MAN_UNIT_CLASS_INFANTRY) continue;
            if (paratroopersOnly && unit->GetUnitType() != kTypeParatrooper) continue;
            wanted = unit.get();
            break;
        }
        // A split needs a new army, so the carrier is passed over when FindFreeArmyId reports no
        // slot below kArmySlots. This is tested before the unit is released.
        if (!wanted || !manager || manager->FindFreeArmyId(army->GetNation()) >= CMANArmyManager::kArmySlots) continue;
        C_MANTerritory* territory = army->GetTerritory();
        std::unique_ptr<CMANBaseUnit> released;
        if (!army->RemoveUnit(wanted, true, false, &released) || !released) continue;
        const std::shared_ptr<CMANArmy> split =
            manager->CreateArmyFromUnit(army->GetNation(), army->GetTerritId(), std::move(released));
        if (!split) continue;
        // The pointer stays valid after the release because the new army now owns the unit; its
        // workshop entry must follow it there.
        if (territory) territory->TransferUnitMaintenance(wanted, split);
        split->SetShown(false);
        split->StartFadeOut();
        army->SetShown(true);
        army->StartFadeIn();
        if (EmbarkArmyInUnit(carrier, split)) continue;
        // Refused: the unit goes back to the army it came from, with its workshop entry.
        std::unique_ptr<CMANBaseUnit> unit = split->TakeUnitAt(0);
        if (unit) {
            std::unique_ptr<CMANBaseUnit> refused = army->AdoptUnit(std::move(unit));
            if (!refused && territory) territory->TransferUnitMaintenance(wanted, army);
        }
        // The temporary army has served its purpose by now and is detached from the manager before
        // it is deleted, so it does not keep a slot.
        manager->DetachArmy(split);
        manager->DeleteArmy(split);
    }
    army->RestorePos();
    return false;
}

// --- Bomb army --------------------------------------------------------------------------------------

CMANBombArmy::~CMANBombArmy() = default;

void CMANBombArmy::FaceTowards(const vector3<float>& point, bool flag) {
    CMANArmy::FaceTowards(point, flag);
    LiftLeader(kFaceLift);
}

// Same order as for aircraft: place first, then lift.
void CMANBombArmy::SetModelPosition(const vector3<float>& point, bool flag) {
    CMANArmy::SetModelPosition(point, flag);
    LiftLeader(kPlaceLift);
}

void CMANBombArmy::RestorePos() { RestoreLowered(*this, kBombRestDrop, "CMANBombArmy::RestorePos"); }

// Direct neighbours count when they are land the army may enter or sea with a troopship of its
// nation. The wider walk then adds land within the bomb's moves whose owner has one of the three
// relations.
void CMANBombArmy::UpdateLandNeighbours(const C_MANTerritory* territory) {
    m_landNeighbours.clear();
    if (!territory) return;
    for (int i = 0; i < territory->GetNumNeighbours(); ++i) {
        const C_MANTerritory* n = Territory(territory->GetNeighbour(i));
        if (!n) continue;
        if ((!n->IsSeaTerritory() && MayEnterTerritory(n)) || (n->IsSeaTerritory() && n->HasTroopship(m_nation)))
            m_landNeighbours.push_back(n->GetId());
    }
    const auto walk = [&](const auto& self, const C_MANTerritory& from, int steps) -> void {
        for (int i = 0; i < from.GetNumNeighbours(); ++i) {
            const C_MANTerritory* n = Territory(from.GetNeighbour(i));
            if (!n) continue;
            if (!n->IsSeaTerritory() && RelationTowards(m_nation, n->GetOwner()) != -1) m_landNeighbours.push_back(n->GetId());
            if (steps - 1 > 0) self(self, *n, steps - 1);
        }
    };
    walk(walk, *territory, GetMovesPerTurn());
    SortUnique(m_landNeighbours);
}

bool CMANBombArmy::EmbarkArmyInUnit(CMANBaseUnit* unit, const std::shared_ptr<CMANArmy>& army) {
    return LoadIntoUnit(*this, unit, army);
}

// --- Territory: withdrawing the player's armies and the coast ----------------------------------------

void C_MANTerritory::RetreatPlayerArmies() {
    if (!CMANFactionManager::IsCreated()) return;
    const int player = Factions()->GetPlayerFactionIndex();
    if (player < 0) return;
    // The armies are gathered as strong references first, because the loop below removes them from
    // m_units and they must stay alive meanwhile.
    std::vector<std::shared_ptr<CMANArmy>> armies;
    for (const auto& weak : m_units) {
        auto army = weak.lock();
        if (army && army->GetNation() == player) armies.push_back(std::move(army));
    }
    // Sorting by id makes the order independent of the list, which matters when the previous
    // territory has room for just some of them.
    std::sort(armies.begin(), armies.end(), [](const auto& a, const auto& b) { return a->GetIdArmy() < b->GetIdArmy(); });
    for (const auto& army : armies) {
        C_MANTerritory* old = Territory(army->GetPreviousTerritId());
        if (!old || old == this) continue;
        const vector3<float> centre = *old->GetCenter();
        // The army is added to the old territory before it leaves this one, so a refusal leaves it
        // where it is.
        if (!old->AddArmy(army, centre, false)) continue;
        // Needed when AddArmy listed the army without changing its territory id.
        if (army->GetTerritId() != old->GetId()) old->PlaceArmyInSquare(army.get(), centre);
        RemoveArmy(army);
        RemoveArmyFromIndex(army);
        armymove::Host().ClearPathMarkers(*army);
        army->SetAction(0, old->GetId());
        army->ArriveAtDestination();
    }
}

// Sea itself is never coastal; land is as soon as one neighbour is sea.
bool C_MANTerritory::IsCoastal() const {
    if (IsSeaTerritory()) return false;
    for (int i = 0; i < GetNumNeighbours(); ++i) {
        const C_MANTerritory* n = Territory(GetNeighbour(i));
        if (n && n->IsSeaTerritory()) return true;
    }
    return false;
}
