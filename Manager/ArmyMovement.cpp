// The army's side of movement: which territories it may enter, how a move order is tested,
// planned along a path and split into one order per turn, how pending orders are worked off at the
// end of a turn, and how an army arrives, stops and retreats.
#include <algorithm>
#include <cmath>

#include "Manager/ArmyMovementSupport.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Services/Log.h"

namespace {

// SetAction handles just these five action kinds and ignores other values. ExecuteTurnAction gives
// none, move and blocked their own branch, and lets upgrade and repair fall to its default.
constexpr int kActionNone = 0;
constexpr int kActionMove = 1;
constexpr int kActionBlocked = 2;
constexpr int kActionUpgrade = 3;
constexpr int kActionRepair = 6;
// A watched move runs through the states 0, 5, 1, 6, 7: idle, turning to the target, moving,
// turning to rest, done. The numbers are not in running order, so compare states for equality and
// never with less or greater.
constexpr int kMoveIdle = 0;
constexpr int kMoveDone = 7;
constexpr int kBuildingDock = 10;
constexpr int kUnitTypeTransport = 25;
constexpr int kUnitTypeTroopship = 37;
constexpr int kUnitClassInfantry = 0;
constexpr int kFirstMinorNation = 8;  // nations above 7 stay in their home territories
constexpr int kTextNoPetroleum = 20513;
constexpr int kTextNoRetreat = 20643;

// Territory ids start at 1. An id outside the range, such as the -1 used for no territory, or a
// globe not yet created gives null, so callers can pass any stored id and test the pointer.
C_MANTerritory* Territory(int id) {
    if (id < 1 || id > CMANGlobeTerritories::kTerritoryCount || !CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

bool IsSea(int id) {
    const C_MANTerritory* territory = Territory(id);
    return territory && territory->IsSeaTerritory();
}

// A null faction counts as not player-controlled, so an army without a faction follows the
// computer nations' rules.
bool IsPlayerControlled(const CMANFaction* faction) { return faction && faction->IsControledByOnePlayer(); }

// The faction test of a step: the army's nation owns it, is allied with its owner or has free
// passage there.
bool IsStepPassable(const CMANArmy& army, int territId) {
    // Looks at ownership and treaties only. Whether the territory has a free square or is sea is
    // tested elsewhere, in CanMoveArmy and MoveArmy.
    const C_MANTerritory* territory = Territory(territId);
    if (!territory) return false;
    const int owner = territory->GetOwner();
    if (owner == army.GetNation()) return true;
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    return factions->HasFactionStatus0(army.GetNation(), owner) || factions->HasFreePassage(army.GetNation(), owner);
}

// The step a turn may end on for an air army: one where its nation can land aircraft, or one whose
// air-army test lets it stay; searched back from `index` to `floor`; -1 when none.
int AirLandingIndex(CMANArmy& army, const MANArmyPath& path, int index, int floor) {
    // Both ends are included and the highest index wins: with index 4 and floor 2, steps 4, 3 and
    // 2 are tried in that order. An index below the floor gives -1 at once. The caller keeps index
    // inside the path.
    for (int i = index; i >= floor; --i) {
        C_MANTerritory* step = Territory(path[static_cast<std::size_t>(i)]);
        if (step && (step->CanLandAirUnits(army.GetNation()) || step->CanAirArmyAttack(&army, false))) return i;
    }
    return -1;
}

// The territory's refund of an army's repair and upgrade entries.
void CancelEntriesIn(C_MANTerritory& territory, const std::shared_ptr<CMANArmy>& army) {
    territory.CancelArmyRepairsAndUpgrades(army);
}

// Repair and upgrade entries are refunded where they are held: a naval army's first neighbour
// with a dock, else the army's own territory.
void CancelWorkshopEntries(CMANArmy& army) {
    // A naval army with no dock next to it has no holder, and then nothing is refunded.
    // shared_from_this needs the army to be owned by a shared_ptr already.
    C_MANTerritory* holder =
        army.IsNavalArmy() ? army.FindNeighbourTerritoryWithBuilding(kBuildingDock) : Territory(army.GetTerritId());
    if (holder) CancelEntriesIn(*holder, army.shared_from_this());
}

bool IsPlayerDragging() {
    return CMANArmyManager::IsCreated() && CMANArmyManager::GetInstancePtr()->IsDraggingArmy();
}

// The territory lists the army (placing it in a square) unless it already does.
void ListIn(CMANArmy& army, int territId) {
    // The HasArmy test lets the end of a move call this freely, even when OrderMoveTo or
    // ProcessNextOrder listed the army in its destination beforehand.
    C_MANTerritory* territory = Territory(territId);
    if (!territory) return;
    const auto self = army.shared_from_this();
    if (!territory->HasArmy(self)) territory->AddArmy(self);
}

// An army told to stay where it is will not move this turn: a move booked earlier in the turn
// gives its petroleum back.
void CancelMoveBooking(CMANArmy& army) {
    // SetAction(kActionNone) keeps the booking while the current action is still a move, so an
    // order to stay has to come through here first. Calling it without a booking does nothing.
    if (!army.IsMoveRegistered()) return;
    CMANFactionManager::GetInstancePtr()->UnregisterArmyMove(&army);
    army.ClearMoveRegistration();
}

// Whether the local player sees the move: its own armies; a spy when the player has a spy in the
// spy's territory or its destination; others unless both ends are fogged.
bool IsMoveShown(const CMANArmy& army) {
    // Without a local player, index below 0, no move is shown. Another nation's spy is judged by
    // the player's spies alone, never by fog. A missing territory counts as unseen, so a single
    // visible end is enough.
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    const int player = factions->GetPlayerFactionIndex();
    if (player < 0) return false;
    if (army.GetNation() == player) return true;
    const C_MANTerritory* here = Territory(army.GetTerritId());
    const C_MANTerritory* there = Territory(army.GetDestination());
    if (army.IsSpy()) {
        return (here && here->HasSpyOfNation(player, false)) || (there && there->HasSpyOfNation(player, false));
    }
    return (here && !factions->IsTerritoryFogged(here)) || (there && !factions->IsTerritoryFogged(there));
}

// The first match wins, and -1 means silence, which bomb armies get. An army without a leader has
// type and class -1, matches no land test and ends with 234.
int MoveSoundOf(const CMANArmy& army) {
    if (army.IsVorodan()) return 235;
    if (army.IsSpy()) return 236;
    if (army.IsBombArmy()) return -1;
    if (army.IsAirArmy()) return 231;
    if (army.IsNavalArmy()) return 232;
    const CMANBaseUnit* leader = army.GetLeaderUnit();
    const int type = leader ? leader->GetUnitType() : -1;
    const int unitClass = leader ? leader->GetUnitClass() : -1;
    if (type == 11 || unitClass == kUnitClassInfantry) return 230;
    if (type == 23 || type == 21 || type == 19 || type == 17) return 233;
    return 234;
}

// The camera looks at the destination (unless the fastest display mode is on) and the move sound
// plays in the normal display mode.
void ShowMoveStart(const CMANArmy& army) {
    const int mode = CMANArmyManager::IsCreated() ? CMANArmyManager::GetInstancePtr()->GetMovementSpeedMode() : 0;
    if (mode != 2) CampaignServices::Presentation().SetCameraTarget(Territory(army.GetDestination()));
    const int sound = MoveSoundOf(army);
    if (mode == 0 && sound >= 0) armymove::Host().PlaySound(sound, army.GetLeaderPosition());
}

}  // namespace

// --- The faction test of a path step -------------------------------------------------------------

bool CMANArmy::CanPassPathStep(const MANArmyPath& path, int index) const {
    // The last step passes without a faction test, so a path may end in a territory the army could
    // not cross. With four steps, index 3 passes at once while 0 to 2 must be owned, allied or
    // open. An index outside the path fails.
    if (index < 0 || index >= static_cast<int>(path.size())) return false;
    if (index == static_cast<int>(path.size()) - 1) return true;
    return IsStepPassable(*this, path[static_cast<std::size_t>(index)]);
}

bool CMANArmy::CanContinuePath() const {
    // Without a path the destination itself takes the faction test, so the exemption for a path's
    // last step does not apply here.
    if (!m_path) return m_destinationTerritId >= 0 && IsStepPassable(*this, m_destinationTerritId);
    return CanPassPathStep(*m_path, static_cast<int>(m_pathIndex));
}

// --- Holding enemies ------------------------------------------------------------------------------

bool CMANArmy::IsHeldByStrongerEnemy(int territId) const {
    // Looks through the units listed in the army's current territory for an enemy whose own
    // territory is territId. Spies, air armies and transported armies are not held, and enemy
    // spies and air armies do not hold.
    if (IsSpy()) return false;
    C_MANTerritory* here = Territory(m_territId);
    if (!here) return false;
    const float own = GetPotencial(false);
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    for (const auto& weak : here->GetTempUnits()) {
        const auto other = weak.lock();
        // The list holds weak pointers, so an army that no longer exists fails to lock and is
        // skipped.
        if (!other || other.get() == this) continue;
        if (other->GetNation() == m_nation || factions->HasFactionStatus0(m_nation, other->GetNation())) continue;
        if (other->GetTerritId() != territId) continue;
        if (IsTransported() || other->IsSpy() || IsAirArmy() || other->IsAirArmy()) continue;
        // Each enemy is compared alone and must be strictly stronger: an army of 10 is not held by
        // two enemies of 8 or by one of 10, but is by one of 11.
        if (other->GetPotencial(false) > own) return true;
    }
    return false;
}


// --- Which territories may be entered -------------------------------------------------------------

bool CMANArmy::CanMoveInto(const C_MANTerritory* territory) const {
    // TryRetreating uses this to pick its neighbours. Sea is refused for every kind of army, naval
    // ones included, and so is the army's own territory.
    if (!territory) return false;
    if (m_nation >= kFirstMinorNation && territory->GetOriginalNation() != m_nation) return false;
    if (territory->GetId() == m_territId) return false;
    if (!MayEnterTerritory(territory)) return false;
    if (territory->AreAllSquaresOccupied()) return false;
    return !territory->IsSeaTerritory();
}

// Returns -1 when the move is impossible, 0 when the army is already there and otherwise the
// number of path steps. A computer army gets its 0 before the other tests; a player's army must
// first pass the free-square, sea and path tests.
int CMANArmy::CanMoveArmy(int target) {
    C_MANTerritory* territory = Territory(target);
    if (!territory) return -1;
    const bool player = IsPlayerControlled(GetFaction());
    if (target == m_territId && !player) return 0;
    if (territory->AreAllSquaresOccupied()) return -1;
    const bool freeMover = IsNavalArmy() || IsAirArmy() || IsBombArmy();
    if (!freeMover && territory->IsSeaTerritory()) return -1;
    std::vector<int> path;
    if (!armymove::FindPath(*this, m_territId, target, path)) return -1;
    // An air army may plan a flight of several turns to its own nation's territory only. With 3
    // moves per turn, a 4-step path to a foreign territory gives -1 and one to an own territory
    // gives 4.
    if (static_cast<int>(path.size()) > GetMovesPerTurn() && IsAirArmy() && territory->GetOwner() != m_nation) return -1;
    if (target == m_territId) return 0;
    return static_cast<int>(path.size());
}

// --- Orders ---------------------------------------------------------------------------------------

bool CMANArmy::MoveArmy(int target, const MANArmyPath* route) {
    C_MANTerritory* territory = Territory(target);
    if (!territory) return false;
    const bool freeMover = IsNavalArmy() || IsAirArmy() || IsBombArmy();
    if (IsTransported() && !freeMover) return false;
    // A full territory is refused unless its owner has faction status 3 with the army's nation.
    // This and the earlier refusals come before DropPath, so the army keeps its old path.
    if (territory->AreAllSquaresOccupied()) {
        const CMANFaction* owner = CMANFactionManager::GetInstancePtr()->GetFaction(territory->GetOwner());
        if (!owner || !owner->IsFactionStatus3With(m_nation)) return false;
    }
    // A land army sent to sea loses its old path as well as being refused.
    if (!freeMover && territory->IsSeaTerritory()) {
        DropPath();
        return false;
    }
    DropPath();
    CMANFaction* faction = GetFaction();
    const bool player = IsPlayerControlled(faction);
    // A computer army told to stay is finished here. The booking goes first, because SetAction
    // would keep it if the army were still marked as moving.
    if (target == m_territId && !player) {
        CancelMoveBooking(*this);
        SetAction(kActionNone, -1);
        return true;
    }
    if (IsSpy()) {
        if (C_MANTerritory* here = Territory(m_territId)) here->UpdatePlayerPresence(false);
    }
    const bool accepted = OrderMoveTo(target, route);
    // This field holds the final target of the order, while m_destinationTerritId holds the step
    // for the current turn. With a long path the two differ until the last turn.
    if (accepted) m_orderedDestinationTerritId = target;
    // In a multiplayer game a non-local player's order to stay clears the move even when
    // OrderMoveTo refused it. StopMove comes last and sets the destination back to the army's
    // territory.
    if (faction && faction->IsMultiplayerActive() && target == m_territId && player && !faction->IsLocalPlayer()) {
        CancelMoveBooking(*this);
        SetAction(kActionNone, target);
        m_orderedDestinationTerritId = target;
        m_pathIndex = 0;
        StopMove();
        return true;
    }
    return accepted;
}

bool CMANArmy::OrderMoveTo(int target, const MANArmyPath* route) {
    CMANFaction* faction = GetFaction();
    // This only compares the stock with the cost; the booking is made later, when SetAction
    // registers the move. Only the local player is alerted, and not while the same alert is still
    // on screen.
    if (faction && faction->GetPetroleum() < GetPetroleumCost()) {
        if (faction->IsLocalPlayer() && !armymove::Host().IsAlertShown(kTextNoPetroleum)) {
            armymove::Host().ShowAlert(kTextNoPetroleum);
        }
        return false;
    }
    std::vector<int> path;
    if (!armymove::FindPath(*this, m_territId, target, path)) return false;
    m_path = std::make_unique<MANArmyPath>(std::move(path));
    // A given route replaces the path just found, but FindPath must succeed first. The length is
    // read after this, so the split into turns follows the path in use.
    if (route && !route->empty()) SetPath(*route);
    const int length = GetPathLength();
    const int perTurn = GetMovesPerTurn();
    if (length > perTurn) {
        const C_MANTerritory* goal = Territory(target);
        // Air and bomb armies may not spend several turns on the way to a territory their nation
        // does not own. The path was already stored, so it and its markers are taken away before
        // refusing.
        if ((IsAirArmy() || IsBombArmy()) && (!goal || goal->GetOwner() != m_nation)) {
            DropPath();
            armymove::Host().ClearPathMarkers(*this);
            return false;
        }
        // The index points at the step where this turn ends. With 3 moves per turn, a 7-step path
        // gives index 2; a 2-step path fits in one turn and gives index 1.
        m_pathIndex = static_cast<unsigned>(perTurn - 1);
    } else {
        m_pathIndex = length > 0 ? static_cast<unsigned>(length - 1) : 0u;
    }
    // Reached for a player's army sent to its own territory: the path is kept, but no action is
    // set and no territory lists the army anew.
    if (target == m_territId) return true;
    if (IsAirArmy()) {
        // The turn's end is pulled back to a step where the aircraft can stay: if index 2 does not
        // suit and 1 does, the turn ends on 1. When no step suits, the index stays as it was.
        const int found = AirLandingIndex(*this, *m_path, static_cast<int>(m_pathIndex), 0);
        if (found >= 0) m_pathIndex = static_cast<unsigned>(found);
    }
    // While the local player is dragging an army, a local player's move is planned but not begun
    // here: the action, the destination and the listing in the next territory are left alone. The
    // orders for later turns are still queued below.
    if (CanContinuePath() && (!IsPlayerDragging() || !(faction && faction->IsLocalPlayer()))) {
        const int step = (*m_path)[m_pathIndex];
        m_destinationTerritId = step;
        SetAction(kActionMove, step);
        if (C_MANTerritory* next = Territory(step)) {
            next->AddArmy(shared_from_this());
            if (IsAirArmy()) next->CanAirArmyAttack(this, true);
        }
    }
    // A new order replaces the whole queue, even when the new path fits in a single turn and
    // queues nothing.
    m_orders.clear();
    if (length > perTurn) {
        if (!IsAirArmy()) {
            for (int i = GetTurnPathIndex(); i < length; i += perTurn) {
                const int last = std::min(i, length - 1);
                AddOrder(MANArmyOrder{1, 1, (*m_path)[static_cast<std::size_t>(last)]});
                if (last == length - 1) break;
            }
        } else {
            // Each later stop is searched back from the farthest reach. With 3 moves, 8 steps and
            // a first stop at index 2, index 5 is tried first; if only 4 suits, 4 is ordered and
            // the next search starts at 7.
            int previous = static_cast<int>(m_pathIndex);
            int next = previous + perTurn;
            while (previous < length - 1) {
                const int wanted = std::min(next, length - 1);
                // The floor of previous + 1 makes each stop lie beyond the last one, which is what
                // ends the loop. When no step suits, the farthest one is ordered.
                int chosen = AirLandingIndex(*this, *m_path, wanted, previous + 1);
                if (chosen < 0) chosen = wanted;
                AddOrder(MANArmyOrder{1, 1, (*m_path)[static_cast<std::size_t>(chosen)]});
                previous = chosen;
                next = chosen + perTurn < length ? chosen + perTurn : chosen + 1;
            }
        }
    }
    return true;
}

// Plans without testing petroleum, filling the order queue or listing the army anywhere. The old
// path is dropped first, so a failed search leaves the army with none. The index starts at 0,
// making the first step the destination.
void CMANArmy::PlanPathTo(int target) {
    DropPath();
    if (target == m_territId && !IsPlayerControlled(GetFaction())) return;
    std::vector<int> path;
    if (!armymove::FindPath(*this, m_territId, target, path)) return;
    m_path = std::make_unique<MANArmyPath>(std::move(path));
    m_pathIndex = 0;
    if (target == m_territId) {
        SetAction(kActionMove, target);
    } else if (CanContinuePath()) {
        SetAction(kActionMove, (*m_path)[0]);
    }
}

// Keeps the action and the petroleum booking in step: a move to another territory is booked once,
// and leaving a workshop action refunds its entries. Code that writes m_action directly bypasses
// both.
void CMANArmy::SetAction(int kind, int territId) {
    switch (kind) {
        case kActionNone:
            // A move cleared while it is under way (the drop places the army on its step) keeps
            // its booking; the petroleum is burned at the end of the turn.
            if (m_moveRegistered && m_action != kActionMove) {
                CMANFactionManager::GetInstancePtr()->UnregisterArmyMove(this);
                m_moveRegistered = false;
            }
            if (m_action == kActionUpgrade || m_action == kActionRepair) CancelWorkshopEntries(*this);
            m_action = kActionNone;
            // For this kind the second argument is stored as the destination. Passing -1 makes
            // ArriveAtDestination leave the army where it is.
            m_destinationTerritId = territId;
            break;
        case kActionMove:
            if (m_action == kActionUpgrade || m_action == kActionRepair) CancelWorkshopEntries(*this);
            m_action = kActionMove;
            m_destinationTerritId = territId;
            if (territId != m_territId) {
                // An army already booked is not booked again when its destination changes. If the
                // manager refuses, the action falls back to none and the flag is cleared, but the
                // destination keeps the requested territory.
                if (!m_moveRegistered) {
                    m_moveRegistered = true;
                    if (!CMANFactionManager::GetInstancePtr()->RegisterArmyMove(this)) {
                        m_action = kActionNone;
                        m_moveRegistered = false;
                    }
                }
            } else if (m_moveRegistered) {
                // A move to the territory the army stands in costs nothing, so an earlier booking
                // is given back.
                CMANFactionManager::GetInstancePtr()->UnregisterArmyMove(this);
                m_moveRegistered = false;
            }
            break;
        case kActionBlocked:
        case kActionUpgrade:
        case kActionRepair:
            // These kinds change the action alone; booking and destination stay as they were.
            m_action = kind;
            break;
        default:
            break;
    }
}

// Takes the front order and returns true when ExecuteTurnAction should look at the army again,
// false when there is nothing more to do this turn.
bool CMANArmy::ProcessNextOrder() {
    // An army that has finished a move takes no further order. ArriveAtDestination resets both
    // fields once the army has changed territory, which opens the queue again.
    if ((m_moveFinished && m_moveState == kMoveIdle) || m_moveState == kMoveDone) return false;
    if (HavePath()) m_pathIndex = static_cast<unsigned>(GetTurnPathIndex());
    if (m_orders.empty()) return false;
    MANArmyOrder order = m_orders.front();
    m_orders.pop_front();
    // An order for several turns goes back to the front with one turn less: one with turns 3 is
    // carried out now and leaves the same order with turns 2.
    if (order.turns > 1) m_orders.push_front(MANArmyOrder{order.kind, order.turns - 1, order.target});
    if (order.kind == 0) {
        if (IsHeldAtDestination()) {
            StopMove();
            return false;
        }
        return true;
    }
    if (order.kind != 1) return true;
    m_destinationTerritId = order.target;
    const C_MANTerritory* here = Territory(m_territId);
    const bool neighbour = here && here->IsNeighbour(order.target);
    // A land army accepts only a neighbour of its current territory as the next step. Otherwise
    // StopMove ends the march and drops the path together with the leading move orders.
    if (!neighbour && !IsAirArmy() && !IsNavalArmy() && !IsBombArmy()) {
        StopMove();
        return false;
    }
    // With a path, the test looks at the step set through m_pathIndex above; without one, it looks
    // at the order's target, which is why the destination was stored first.
    if (CanContinuePath()) {
        SetAction(kActionMove, order.target);
        if (IsHeldAtDestination()) {
            StopMove();
            return false;
        }
        if (C_MANTerritory* target = Territory(order.target)) target->AddArmy(shared_from_this());
        return true;
    }
    // The step is closed to the army, for instance because passage ended, so a new path to the
    // same goal is sought. The goal is passed by value and therefore survives the DropPath inside
    // MoveArmy.
    if (HavePath() && GetPathLength() > 0) return MoveArmy(m_path->back(), nullptr);
    StopMove();
    return false;
}

// Returns true when the army is done for this turn and false while it needs another call. A
// watched move returns false even on its last update; the next call finds no action and a done
// state, and returns true.
bool CMANArmy::ExecuteTurnAction() {
    if (IsHeldAtDestination()) {
        StopMove();
        ListIn(*this, m_territId);
    }
    switch (m_action) {
        case kActionNone:
            if (ProcessNextOrder()) return ExecuteTurnAction();
            return true;
        case kActionMove:
            if (m_moveState == kMoveIdle) {
                // StartMove returns false both for a stopped move and for an unseen one, which it
                // completes at once, so there are no frames to wait for.
                if (!StartMove()) return true;
            }
            ++s_shownMoveSteps;
            UpdateMove();
            return false;
        case kActionBlocked:
            return false;
        default:
            // Upgrade and repair end here by a direct write to m_action. Going through SetAction
            // would refund their entries.
            m_moveState = kMoveIdle;
            m_action = kActionNone;
            return true;
    }
}

// Returns true only when a watched move has begun. An invalid or held destination stops the army,
// and an unseen move is carried to its end within this call.
bool CMANArmy::StartMove() {
    if (m_destinationTerritId < 1 || m_destinationTerritId > CMANGlobeTerritories::kTerritoryCount ||
        IsHeldAtDestination()) {
        StopMove();
        return false;
    }
    if (IsMoveShown(*this)) {
        ++s_shownMoves;
        ShowMoveStart(*this);
        BeginMoveAnimation();
        return true;
    }
    m_moveSoundHandle = -1;
    // Must run before the state is set to done, because it works only from idle. It computes
    // m_moveTarget, which the model is placed on below.
    BeginMoveAnimation();
    m_moveState = kMoveDone;
    m_action = kActionNone;
    m_moveFinished = true;
    const CMANFaction* faction = GetFaction();
    const bool network = faction && faction->IsMultiplayerActive();
    // The path is dropped once its last step is reached; an earlier step keeps it for the
    // following turns. In a multiplayer game a player's army keeps its path even at the end.
    if ((!network || !IsPlayerControlled(faction)) && HavePath() &&
        static_cast<int>(m_pathIndex) == GetPathLength() - 1) {
        DropPath();
    }
    m_targetHeading = m_heading = GetLeaderRestHeading();
    SetModelPosition(m_moveTarget, true);
    StartFadeOut();
    EndMoveEffects();
    ListIn(*this, m_destinationTerritId);
    return false;
}

// Moves the army's territory id to its destination; until then it still belongs to the territory
// it left, even if the destination lists it. A destination of -1 or the current territory changes
// nothing.
bool CMANArmy::ArriveAtDestination() {
    SetPlacedFlag();
    if (m_destinationTerritId == m_territId || m_destinationTerritId == -1) return true;
    // A computer army with an action still pending and a move not yet finished is left in place.
    if (m_action != kActionNone && !IsPlayerControlled(GetFaction()) && !m_moveFinished) return true;
    // Influence is removed while m_territId still names the old territory and added after it names
    // the new one. Swapping these steps would apply both calls to the same territory.
    RemoveInfluence();
    m_previousTerritId = m_territId;
    m_previousListedTerritId = m_territId;
    m_territId = m_destinationTerritId;
    AddInfluence();
    m_moveState = kMoveIdle;
    m_moveFinished = false;
    const float change = MANConst::MORALE_DECREMENT_MOVE_ARMY;
    bool transport = false;
    // Transport must be known before the first unit's morale changes, hence the separate pass.
    // Infantry without a transport takes the change twice: a constant of -3 would mean -6 for
    // infantry and -3 for the other units.
    for (const auto& unit : GetUnits()) transport = transport || (unit && unit->GetUnitType() == kUnitTypeTransport);
    for (const auto& unit : GetUnits()) {
        if (!unit) continue;
        const bool infantry = unit->GetUnitClass() == kUnitClassInfantry;
        unit->AddMorale(!transport && infantry ? 2.0f * change : change);
    }
    return true;
}

// Books the next leg of a path that has not reached its end, and drops the path if the booking is
// refused. In the other cases only the flag is cleared, without unregistering, so no petroleum is
// given back.
void CMANArmy::ConfirmMoveRegistration() {
    if (m_moveRegistered && HavePath() && GetPathLength() > 1 && m_path->back() != m_territId) {
        if (!CMANFactionManager::GetInstancePtr()->RegisterArmyMove(this)) {
            DropPath();
            m_moveRegistered = false;
        }
        return;
    }
    m_moveRegistered = false;
}

// Leaves the army done for the turn and listed where it stands. Only move orders at the front of
// the queue go: kinds 1, 1, 0, 1 leave 0, 1. The booking is not touched, so callers deal with it
// themselves.
void CMANArmy::StopMove() {
    m_moveState = kMoveDone;
    m_action = kActionNone;
    m_destinationTerritId = m_territId;
    if (C_MANTerritory* here = Territory(m_territId)) {
        if (!here->HasArmy(shared_from_this())) here->AddArmy(shared_from_this());
    }
    DropPath();
    m_pathIndex = 0;
    while (!m_orders.empty() && m_orders.front().kind == 1) m_orders.pop_front();
}

bool CMANArmy::RetreatToPreviousTerritory() {
    // An army with a boarding territory is left alone and reported as successful.
    if (m_boardingTerritId != -1) return true;
    C_MANTerritory* previous = Territory(m_previousTerritId);
    if (!previous || m_previousTerritId == m_territId) return false;
    std::vector<int> path;
    if (!armymove::FindPath(*this, m_territId, m_previousTerritId, path)) return false;
    // The way back must fit in the moves left: with 1 move left, a path of 2 steps is refused.
    if (static_cast<int>(path.size()) > UpdateMovesLeft()) return false;
    if (C_MANTerritory* here = Territory(m_territId)) here->RemoveArmy(shared_from_this());
    previous->AddArmy(shared_from_this());
    // The listing is checked because AddArmy may not have placed the army. In that case m_territId
    // is unchanged, and StopMove lists the army again where it stood.
    if (previous->HasArmy(shared_from_this())) {
        armymove::Host().ClearPathMarkers(*this);
        m_destinationTerritId = m_previousTerritId;
        ArriveAtDestination();
    }
    StopMove();
    m_moveRegistered = false;
    return true;
}

// Tries a ship in the boarding sea first, then a neighbouring land territory. Returns false only
// when neither is found.
bool CMANArmy::TryRetreating(bool humanOwner) {
    if (IsSea(m_boardingTerritId)) {
        C_MANTerritory* sea = Territory(m_boardingTerritId);
        for (const auto& weak : sea->GetTempUnits()) {
            const auto ship = weak.lock();
            // The ship must belong to the same nation and have no action of its own; it also needs
            // a troopship unit and must accept the army.
            if (!ship || ship.get() == this || ship->GetNation() != m_nation || ship->GetAction() != kActionNone) continue;
            if (ship->CountUnitsOfType(kUnitTypeTroopship) == 0 || !ship->CanEmbarkArmy(shared_from_this())) continue;
            if (!ship->EmbarkArmy(shared_from_this())) continue;
            m_destinationTerritId = -1;
            // The army leaves its territory only after a ship has taken it, so a failed
            // embarkation changes nothing and the next ship is tried.
            if (C_MANTerritory* here = Territory(m_territId)) here->RemoveArmy(shared_from_this());
            return true;
        }
    }
    C_MANTerritory* here = Territory(m_territId);
    std::vector<C_MANTerritory*> candidates;
    if (here) {
        for (int i = 0; i < here->GetNumNeighbours(); ++i) {
            C_MANTerritory* next = Territory(here->GetNeighbour(i));
            if (next && CanMoveInto(next)) candidates.push_back(next);
        }
    }
    if (candidates.empty()) {
        if (humanOwner && !IsBombArmy()) armymove::Host().ReportAlert(kTextNoRetreat, m_territId);
        return false;
    }
    // The first usable neighbour is the fallback, and the previous territory wins if it is among
    // them: with candidates 12, 7 and 30, a previous territory of 7 gives 7, and one of 50 gives
    // 12.
    C_MANTerritory* chosen = candidates.front();
    for (C_MANTerritory* candidate : candidates) {
        if (candidate->GetId() == m_previousTerritId) chosen = candidate;
    }
    m_destinationTerritId = -1;
    if (here) here->RemoveArmy(shared_from_this());
    chosen->AddArmy(shared_from_this());
    return true;
}

void CMANArmy::RestorePos() {
    // The check only writes to the log; the position is applied either way.
    if (m_squarePosition.Length() < 11.0f) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANArmy::RestorePos", "Posicion Unidad Mánager no válida");
    }
    SetModelPosition(m_squarePosition, true);
}

void CMANArmy::DropPath() {
    m_path.reset();
    m_pathIndex = 0;
}

// --- The move as seen on the globe: turned towards the target, moved there frame by frame along the
// surface and turned to rest. Without frames (headless runs) a shown move ends on its first update.

namespace {

constexpr int kMoveTurnToTarget = 5;
constexpr int kMoveMoving = 1;
constexpr int kMoveTurnToRest = 6;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kStepPerSecond = 10.0f;
constexpr float kFastStepFactor = 20.0f;
// A computer nation's shown move in the normal display mode, at the hurried modes' pace: a turn of
// thirty of them keeps the player waiting seconds, not minutes, and each still shows where it went.
constexpr float kComputerStepFactor = 20.0f;
// These bounds are distances from the globe's centre: an animated point beyond 20 jumps to the
// target, and a surface point nearer than 11 is replaced by it.
constexpr float kDriftRadius = 20.0f;
constexpr float kMinSurfaceRadius = 11.0f;
constexpr float kRayLift = 4.0f;

int MoveDisplayMode() {
    return CMANArmyManager::IsCreated() ? CMANArmyManager::GetInstancePtr()->GetMovementSpeedMode() : 0;
}

// The frame's step: its time step x 10, x 20 more in the fast display modes and for a computer
// nation's army in the normal one; 0 without frames.
float FrameStep(const CMANArmy& army) {
    // A time step of 0.02 gives 0.2 in normal mode for a player's army and 4.0 in modes 1 and 2. A
    // computer army also gets 4.0 in normal mode; the two factors are never multiplied together.
    if (!CMANArmyManager::IsCreated()) return 0.0f;
    float step = CMANArmyManager::GetInstancePtr()->GetFrameTimeStep() * kStepPerSecond;
    const int mode = MoveDisplayMode();
    if (mode == 1 || mode == 2) step *= kFastStepFactor;
    else if (!IsPlayerControlled(army.GetFaction())) step *= kComputerStepFactor;
    return step;
}

bool AnimatesMoves() { return CMANArmyManager::IsCreated() && CMANArmyManager::GetInstancePtr()->AnimatesMoves(); }

float WrapAngle(float angle) {
    // fmod keeps the sign, so a negative result needs one more turn added: -7 becomes about -0.717
    // and then about 5.566. The result is never negative and stays below a full turn, up to
    // rounding.
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0.0f) angle += kTwoPi;
    return angle;
}

}  // namespace

// Returns 1 when the move begins and 0 when one is already running or finished. It only sets
// target, direction and heading; ProcessAutomaticUnitMovement does the moving.
int CMANArmy::BeginMoveAnimation() {
    if (m_moveFinished || m_moveState != kMoveIdle) return 0;
    if (C_MANTerritory* there = Territory(m_destinationTerritId)) {
        m_moveTarget = *there->GetCenter3DLocation();
        const TF_MANTerritory* data = there->GetData();
        // The centre serves as the target and as the point from which the nearest free square is
        // sought. A territory without squares keeps the centre.
        if (data && !data->squares.empty()) m_moveTarget = there->GetNearestFreeSquare(m_moveTarget).m_position;
    }
    vector3<float> direction = m_moveTarget - GetLeaderPosition();
    direction.SafeNormalize();
    m_moveDirection = direction;
    if (m_leaderUnit) m_targetHeading = m_leaderUnit->GetHeadingTowards(m_moveDirection);
    m_moveStartTime = GetCampaignClock();
    m_moveState = kMoveTurnToTarget;
    return 1;
}

// Leaves the same state as the unseen branch of StartMove, so later code need not know whether the
// move was watched.
void CMANArmy::FinishMove() {
    m_moveDirection = vector3<float>{0.0f, 0.0f, 0.0f};
    m_moveState = kMoveDone;
    m_action = kActionNone;
    m_moveFinished = true;
    const CMANFaction* faction = GetFaction();
    const bool network = faction && faction->IsMultiplayerActive();
    if ((!network || !IsPlayerControlled(faction)) && m_path && static_cast<int>(m_pathIndex) == GetPathLength() - 1) {
        DropPath();
    }
}

// Advances the move by one frame and returns true once it is over. Reaching the target does not
// end it yet, because the turn to the rest heading follows.
bool CMANArmy::ProcessAutomaticUnitMovement() {
    const bool turning = m_moveState == kMoveTurnToTarget || m_moveState == kMoveTurnToRest;
    if (!m_leaderUnit || !AnimatesMoves() || (!turning && m_moveState != kMoveMoving)) {
        // Nothing to watch: the army stands at its target at once.
        if (m_leaderUnit && m_moveState != kMoveIdle && m_moveState != kMoveDone) {
            m_targetHeading = m_heading = GetLeaderRestHeading();
            SetModelPosition(m_moveTarget, true);
        }
        FinishMove();
        return true;
    }
    const float step = FrameStep(*this);
    if (turning) {
        const float turn = step * m_leaderUnit->GetTurnRate();
        float difference = m_targetHeading - m_heading;
        // The raw difference is compared, before the shorter way round is worked out. A turn
        // across the zero heading therefore does not snap in the frame that crosses it, but in a
        // later one.
        if (turn > std::fabs(difference)) {
            m_heading = m_targetHeading;
            m_leaderUnit->SetHeading(m_heading);
            if (m_moveState == kMoveTurnToRest) {
                FinishMove();
                return true;
            }
            m_moveState = kMoveMoving;
            // From here the straight-line position is kept apart from the model's position, which
            // is put on the surface each frame, so the surface correction does not feed back into
            // the path.
            m_animatedPosition = GetLeaderPosition();
            return false;
        }
        // The shorter way round.
        if (difference > kPi) difference -= kTwoPi;
        else if (difference < -kPi) difference += kTwoPi;
        // From 6.2 towards 0.1 the raw difference is -6.1, which becomes about 0.18, so the army
        // turns forwards. A turn of 0.3 gives 6.5, wrapped to about 0.217, and the next frame
        // snaps to 0.1.
        m_heading = WrapAngle(m_heading + (difference >= 0.0f ? turn : -turn));
        m_leaderUnit->SetHeading(m_heading);
        return false;
    }
    const float advance = step * m_leaderUnit->GetMoveSpeed();
    const vector3<float> centre = m_globeData ? m_globeData->position : vector3<float>{};
    vector3<float> remaining = m_moveTarget - m_animatedPosition;
    vector3<float> point;
    // A step longer than the distance left lands on the target instead of passing it: with 2.0
    // left and an advance of 2.5, the army stands on the target and begins its rest turn.
    if (advance > remaining.Length()) {
        point = m_moveTarget;
        m_moveState = kMoveTurnToRest;
        m_targetHeading = GetLeaderRestHeading();
    } else {
        remaining.SafeNormalize();
        m_animatedPosition = m_animatedPosition + remaining * advance;
        if ((m_animatedPosition - centre).Length() > kDriftRadius) m_animatedPosition = m_moveTarget;
        point = m_animatedPosition;
    }
    // Down onto the globe: the surface under the point, cast from above it towards the centre.
    vector3<float> up = point - centre;
    // The ray starts 4 units above the point and runs back towards the centre. The radius it
    // yields, laid off along the same direction, puts the army on the ground instead of on the
    // straight line through the globe.
    up.SafeNormalize();
    T_Ray ray;
    ray.origin = point + up * kRayLift;
    ray.direction = up * -1.0f;
    vector3<float> surface = centre + up * m_leaderUnit->GetSurfaceRadius(ray);
    if ((surface - centre).Length() < kMinSurfaceRadius) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANArmy::ProcessAutomaticUnitMovement", "Posicion Unidad Mánager no válida");
        // Only this frame's model position is replaced. The animated position is untouched, so the
        // next frame carries on along the line.
        surface = m_moveTarget;
    }
    SetModelPosition(surface, true);
    return false;
}

// Returns true on the update that ends the move. The army is then listed in its destination, but
// m_territId changes only in ArriveAtDestination.
bool CMANArmy::UpdateMove() {
    if (!ProcessAutomaticUnitMovement()) {
        PlayLeaderMoveAnimation();
        return false;
    }
    EndMoveEffects();
    ListIn(*this, m_destinationTerritId);
    return true;
}

// Shared by the end of watched and unseen moves. The -1 marks that no move sound belongs to the
// army any more.
bool CMANArmy::EndMoveEffects() {
    UpdateVisibility();
    if (m_leaderUnit) m_leaderUnit->PlayIdleAnimation();
    m_moveSoundHandle = -1;
    return true;
}
