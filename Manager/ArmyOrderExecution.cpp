// The drop of a dragged army: what lies under the cursor becomes exactly one order (boarding,
// merge, spy order, move or a return to where the army stood), applied at once and announced to the
// other players. Also the handlers of those announcements from the other players.
#include <algorithm>

#include "Manager/ArmyMovementSupport.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Services/Log.h"

namespace {

// Sound ids for the host: the first plays once a drop passes the cancel tests, the second when it
// is cancelled.
constexpr int kSoundOrder = 261;
constexpr int kSoundCancel = 282;
constexpr int kBuildingPort = 9;
constexpr int kUnitTypeSubmarine = 36;
constexpr int kUnitTypeCarrier = 34;
constexpr int kUnitTypeTroopship = 37;
// These two kinds share one switch with the CMANSpyArmy::SPY_ values in OnNetSpyOrder, so they
// must differ from all of those used there.
constexpr int kSpyOrderArmy = 9;
constexpr int kSpyOrderHero = 10;
// Highest leader unit id accepted from another player, inclusive: 999 passes and 1000 is refused.
constexpr int kMaxUnitId = 999;
// Move state given to an army that a drop has listed at a step of its path, and to a bomb army
// that has boarded.
constexpr int kMoveDone = 7;

// Ids run from 1 to kTerritoryCount. Any other id, or a territory table not yet created, gives
// null, so callers may pass "none" values such as 0 or -1 and test only the pointer.
C_MANTerritory* Territory(int id) {
    if (id < 1 || id > CMANGlobeTerritories::kTerritoryCount || !CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

// An unknown territory counts as not sea; a boarding territory of -1 therefore gives false in the
// cancel test of RunDrop.
bool IsSea(int id) {
    const C_MANTerritory* territory = Territory(id);
    return territory && territory->IsSeaTerritory();
}

bool IsFree(const CMANArmy& army) { return army.GetAction() == 0; }

bool IsLocalPlayer(const CMANArmy& army) {
    const CMANFaction* faction = army.GetFaction();
    return faction && faction->IsLocalPlayer();
}

// Looks for the army's id in the list of the territory it says it is in. The two can disagree,
// which is what RunDrop needs to know. Expired entries are skipped.
bool ListsArmy(const CMANArmy& army) {
    const C_MANTerritory* territory = Territory(army.GetTerritId());
    if (!territory) return false;
    for (const auto& weak : territory->GetTempUnits()) {
        const auto listed = weak.lock();
        if (listed && listed->GetIdArmy() == army.GetIdArmy()) return true;
    }
    return false;
}

bool HasUnitOfType(const CMANArmy& army, int type) { return army.CountUnitsOfType(type) > 0; }

// Returns a copy, empty when the army has no path. An empty list in a move message reaches
// MoveArmy as null on the other side, see OnNetMoveArmy.
MANArmyPath PathSteps(const CMANArmy& army) { return army.GetPath() ? *army.GetPath() : MANArmyPath{}; }

// The kind is an index into the territory's building list; a kind beyond the list's end means the
// building is absent.
bool HasBuilding(const C_MANTerritory* territory, int kind) {
    if (!territory) return false;
    const auto& buildings = territory->GetBuildings();
    return kind >= 0 && static_cast<std::size_t>(kind) < buildings.size() && buildings[static_cast<std::size_t>(kind)];
}

// The territory lists the army and gives it a square; false when every square is taken.
bool ListAt(C_MANTerritory& territory, const std::shared_ptr<CMANArmy>& army, const vector3<float>& point) {
    // A full territory still accepts an army it already lists, since that one needs no further
    // square.
    if (territory.AreAllSquaresOccupied() && !territory.HasArmy(army)) return false;
    army->SetModelPosition(point, false);
    if (!territory.HasArmy(army)) territory.AddArmy(army);
    // The list is asked again instead of assuming that AddArmy took the army; PlaceMovedArmy sends
    // the army back on false.
    return territory.HasArmy(army);
}

// The spy's order against the army of the nation led by the unit id in the territory; the target
// is kept by its army's id. Without such an army there the order has no target and the spy drops
// it when its turn comes.
void RecordSpyOrder(CMANSpyArmy& spy, int kind, int territId, int targetNation, int leaderUnitId) {
    // The order message carries the target's nation and its leader's model id, not an army id, so
    // the target is searched for among the armies listed in the territory.
    const CMANBaseUnit* target = nullptr;
    if (const C_MANTerritory* territory = Territory(territId)) {
        for (const auto& weak : territory->GetTempUnits()) {
            const auto army = weak.lock();
            if (!army || army->GetNation() != targetNation) continue;
            const CMANBaseUnit* leader = army->GetLeaderUnit();
            // The first army that matches both nation and leader ends the search. Armies without a
            // leader can't match.
            if (leader && leader->GetModelId() == leaderUnitId) {
                target = leader;
                break;
            }
        }
    }
    if (!target)
        ZR_LOG(LOG_LEVEL_WARNING, "CMANArmyManager::OnNetSpyOrder", "Objetivo de espia no encontrado: unidad %d en %d",
               leaderUnitId, territId);
    // Also reached with a null target: the order is recorded all the same and only the warning
    // above tells the difference.
    spy.SetSpyOrder(kind, territId, target, targetNation);
}

}  // namespace

// The drop's steps; a friend of the manager for its selection and drag references.
class CArmyDrop {
public:
    // A CArmyDrop lives for one call on the manager's own stack frame, so the reference can't
    // outlast the manager.
    CMANArmyManager& mgr;

    void ClearDropReferences();
    void EmbarkDragged(const std::shared_ptr<CMANArmy>& army, const std::shared_ptr<CMANArmy>& carrier);
    void SendDraggedBack(const std::shared_ptr<CMANArmy>& army);
    void PlaceMovedArmy(const std::shared_ptr<CMANArmy>& army);
    void RunDrop(const std::shared_ptr<CMANArmy>& a);
    std::shared_ptr<CMANArmy> GetPeerArmy(int senderNation, int armyId, const char* method) const;
};

// ExecuteArmyOrders calls this after RunDrop whichever way it returned, so that a ship or merge
// partner found in this drag can't steer the next drop. The branches that complete an order reset
// the same references themselves, together with m_previousSelection.
void CArmyDrop::ClearDropReferences() {
    mgr.m_dragSecondHit.reset();
    mgr.m_mergeTarget.reset();
    mgr.m_transportTarget.reset();
}

// Common end of each boarding branch in RunDrop. Callers have already checked that both armies are
// free (action 0); the shared pointers they hold keep both armies alive while the manager's weak
// references are reset here.
void CArmyDrop::EmbarkDragged(const std::shared_ptr<CMANArmy>& army, const std::shared_ptr<CMANArmy>& carrier) {
    IMANArmyOrderHost& host = armymove::Host();
    mgr.m_transportTarget = carrier;
    if (!carrier->EmbarkArmy(army)) host.RebuildPathMarkers(*army, 1);
    host.SendAddArmyToTransport(carrier->GetIdArmy(), army->GetIdArmy());
    mgr.m_dragSecondHit.reset();
    mgr.m_previousSelection.reset();
    mgr.m_mergeTarget.reset();
    mgr.m_transportTarget.reset();
}

// Answer to a refused drop: the model returns to its place and the army is ordered to the
// territory that lists it. The other players receive this as an ordinary move.
void CArmyDrop::SendDraggedBack(const std::shared_ptr<CMANArmy>& army) {
    IMANArmyOrderHost& host = armymove::Host();
    army->RestorePos();
    army->MoveArmy(army->GetListedTerritId(), nullptr);
    // Has to follow MoveArmy, because PathSteps reads the path that the army holds after that
    // call.
    host.SendMoveArmy(army->GetIdArmy(), army->GetListedTerritId(), PathSteps(*army));
    host.RebuildPathMarkers(*army, 1);
}

// Gives the army a square once MoveArmy has accepted the order. Without a path it stays in its
// territory at the cursor point with move state 0. With a path it is listed in the territory of
// its current step with move state kMoveDone. If neither works, the last block sends it back.
void CArmyDrop::PlaceMovedArmy(const std::shared_ptr<CMANArmy>& army) {
    IMANArmyOrderHost& host = armymove::Host();
    bool placed = false;
    if (!army->HavePath()) {
        C_MANTerritory* here = Territory(army->GetTerritId());
        if (here) {
            placed = ListAt(*here, army, host.GetCursorPoint());
            if (placed) {
                army->SetMoveState(0);
                army->SetAction(0, army->GetTerritId());
            }
        }
    } else if (const MANArmyPath steps = PathSteps(*army); !steps.empty()) {
        // A path without steps places nothing: the army goes back as a refused drop does.
        const std::size_t index = std::min<std::size_t>(army->GetPathIndex(), steps.size() - 1);
        // The path index is limited to the last step: with 3 steps and an index of 5, step 2 is
        // used, so the access stays inside the list.
        C_MANTerritory* target = Territory(steps[index]);
        if (target) {
            // With a single step the cursor point is used as the place. With more steps the
            // current one need not be the territory under the cursor, so its centre is used
            // instead.
            const vector3<float> point =
                steps.size() == 1 ? host.GetCursorPoint() : *target->GetCenter3DLocation();
            placed = ListAt(*target, army, point);
            if (placed) {
                army->SetMoveState(kMoveDone);
                army->SetAction(0, steps[index]);
            }
        }
    }
    // Reached when the territory is unknown, all its squares are taken or the path has no steps.
    // The move state is zeroed only if resuming left the army without a path; otherwise it is
    // still travelling and keeps its state.
    if (!placed) {
        army->ResumeMoveToListedTerritory();
        army->RestorePos();
        if (!army->HavePath()) army->SetMoveState(0);
    }
}

// Sets directly the four references that OnDragging works out from the cursor and RunDrop later
// reads. They are held weakly, so an army that disappears in the meantime simply reads as null.
void CMANArmyManager::SetDragTargets(const std::shared_ptr<CMANArmy>& secondHit, const std::shared_ptr<CMANArmy>& transport,
                                     const std::shared_ptr<CMANArmy>& merge, const std::shared_ptr<CMANArmy>& hit) {
    m_dragSecondHit = secondHit;
    m_transportTarget = transport;
    m_mergeTarget = merge;
    m_dragHit = hit;
}

void CMANArmyManager::ExecuteArmyOrders() {
    IMANArmyOrderHost& host = armymove::Host();
    // 1. Start.
    host.ClearDragFlags();
    // The strong pointer keeps the dragged army alive to the end of the drop, even if an order
    // such as a merge takes it out of the manager.
    std::shared_ptr<CMANArmy> a = m_selected.lock();
    if (!m_dragging || !a) return;
    // Cleared before the drop runs, so one drag yields one drop. HandleInput calls this on each
    // button release; without a drag it ends above, after clearing the drag flags.
    m_dragging = 0;
    CArmyDrop drop{*this};
    drop.RunDrop(a);
    drop.ClearDropReferences();
}

// The numbered steps are tried in order. The first that applies gives its order and returns, so a
// boarding, merge or spy order takes precedence over the plain move in step 12. A step that
// doesn't apply falls through, and the sequence therefore decides what an ambiguous drop means.
void CArmyDrop::RunDrop(const std::shared_ptr<CMANArmy>& a) {
    IMANArmyOrderHost& host = armymove::Host();
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    // Read before RestorePos can move the model, so both sounds play where the army was let go.
    const vector3<float> leaderAt = a->GetLeaderPosition();
    // 2. Listing and 3. cancel tests.
    const bool listed = ListsArmy(*a);
    const int cursor = host.GetSceneTerritoryUnderCursor();
    const bool boardingAtSea = IsSea(a->GetBoardingTerritId());
    const bool destinationSea = IsSea(a->GetDestination());
    // Cancels over no territory, and also for an army that boarded at sea, is bound for land, is
    // dropped on land and is not listed where it stands. For example, with sea 40 as boarding
    // territory and land 12 as destination, a drop on land 15 is cancelled, while a drop on a sea
    // territory goes on. A cancel sends no message, as no order was given.
    if (cursor <= 0 || (boardingAtSea && !destinationSea && !IsSea(cursor) && !listed)) {
        a->RestorePos();
        host.RebuildPathMarkers(*a, 1);
        host.PlaySound(kSoundCancel, leaderAt);
        return;
    }
    // 4. Order sound.
    host.PlaySound(kSoundOrder, leaderAt);
    a->ClearPlacedFlag();
    // 5. Picking.
    std::shared_ptr<CMANArmy> nearest, second;
    std::shared_ptr<CMANArmy> f;
    // The dragged model follows the cursor, so it is often the nearest hit itself; the army behind
    // it is then the target. If only the dragged army was hit, f stays null and steps 6 to 8 are
    // skipped.
    if (host.PickArmyAtCursor(nearest, second)) f = nearest == a ? second : nearest;
    if (f) {
        // 6. Boarding a ship from the shore.
        const std::shared_ptr<CMANArmy> h = mgr.m_dragSecondHit.lock();
        // The ship comes from the last OnDragging call and may be another army than f, which was
        // picked just now.
        if (!a->IsNavalArmy() && h && h->IsNavalArmy() && h->HasTransportUnit()) {
            const C_MANTerritory* here = Territory(a->GetTerritId());
            const bool near = h->GetTerritId() == a->GetTerritId() || (here && here->IsNeighbour(h->GetTerritId()));
            if (near) {
                const bool port = HasBuilding(here, kBuildingPort);
                // A ship in the same or a neighbouring territory takes the army if its territory
                // has a port, if a submarine is to carry a spy, Vorodan or general, or if the army
                // already has a boarding territory (anything but -1).
                const bool allowed = port ||
                                     (h->GetTransportUnitType(a) == kUnitTypeSubmarine && a->IsSpyOrVorodanOrGeneral()) ||
                                     a->GetBoardingTerritId() != -1;
                if (allowed) {
                    if (IsFree(*h) && IsFree(*a) && h->GetNation() == a->GetNation()) {
                        EmbarkDragged(a, h);
                        return;
                    }
                } else if (h->GetTransportUnitType(a) != -1 && !a->IsAirArmy() && h->GetNation() == a->GetNation() &&
                           IsLocalPlayer(*a)) {
                    // The alert explains the missing port to the local player only, and only where
                    // a port would have helped: same nation, not an air army, and a transport unit
                    // type found for it. The drop then goes on to the following tests.
                    host.ShowAlert(20637);
                }
            }
            // Second chance without the port rule: the ship's territory must be one the army can
            // move to (CanMoveArmy not -1) and the ship must accept it.
            if (a->CanMoveArmy(h->GetTerritId()) != -1 && h->CanEmbarkArmy(a) && IsFree(*h) && IsFree(*a)) {
                EmbarkDragged(a, h);
                return;
            }
        }
        // 7. Same-territory target.
        if (f->GetTerritId() == a->GetTerritId() && a->GetTerritId() == cursor) {
            if (IsFree(*f) && IsFree(*a)) {
                // Boarding is tested before merging, so a transport target wins if both references
                // are set.
                if (const auto transport = mgr.m_transportTarget.lock()) {
                    EmbarkDragged(a, transport);
                    return;
                }
                // The merge reference only says that a merge is wanted; the partner is f, the army
                // under the cursor at the drop.
                if (mgr.m_mergeTarget.lock()) {
                    if (mgr.MergeArmies(a, f)) {
                        host.AdvisorQueue(21031);
                        host.AdvisorPush(21005);
                        host.SendMergeArmies(a->GetIdArmy(), f->GetIdArmy());
                        mgr.m_dragSecondHit.reset();
                        mgr.m_previousSelection.reset();
                        mgr.m_mergeTarget.reset();
                        mgr.m_transportTarget.reset();
                        return;
                    }
                    // After a failed merge f is set again at its own leader's position, and the
                    // drop carries on to the spy test.
                    f->SetModelPosition(f->GetLeaderPosition(), true);
                }
            }
            // 8. Spy order.
            const std::shared_ptr<CMANArmy> e = mgr.m_dragHit.lock();
            // m_dragHit is set in OnDragging only after PerformSpyAction accepted the pair, so its
            // presence is what marks this drop as a spy order.
            if (IsFree(*a) && e) {
                const int kind = e->IsVorodan() ? kSpyOrderHero : kSpyOrderArmy;
                const int leaderUnit = e->GetLeaderUnit() ? e->GetLeaderUnit()->GetModelId() : -1;
                if (auto* spy = dynamic_cast<CMANSpyArmy*>(a.get()))
                    spy->SetSpyOrder(kind, a->GetTerritId(), e->GetLeaderUnit(), e->GetNation());
                // Nation and leader model id are what RecordSpyOrder searches by on the receiving
                // side.
                host.SendSpyOrder(a->GetIdArmy(), kind, a->GetTerritId(), e->GetNation(), leaderUnit);
                // The spy acts in the territory where it already is, so its model goes back
                // instead of staying at the cursor.
                a->RestorePos();
                mgr.m_dragSecondHit.reset();
                mgr.m_previousSelection.reset();
                mgr.m_mergeTarget.reset();
                mgr.m_transportTarget.reset();
                mgr.m_dragHit.reset();
                if (IsLocalPlayer(*a)) host.ShowAlert(kind == kSpyOrderArmy ? 20640 : 20641);
                return;
            }
        }
    }
    // 9. Carrier at sea.
    const int underId = host.GetTableTerritoryUnderCursor();
    // This territory comes from the territory table, while the cursor variable comes from the
    // scene. The carrier search, the war entry test and the warnings use o; the move itself uses
    // cursor.
    C_MANTerritory* o = Territory(underId);
    if ((a->IsAirArmy() || a->IsBombArmy()) && o && o->IsSeaTerritory() && !o->GetTempUnits().empty() &&
        a->CanMoveArmy(underId) != -1) {
        // The bomb test decides first: a bomb army looks for kUnitTypeTroopship, any other air
        // army for kUnitTypeCarrier.
        const int wanted = a->IsBombArmy() ? kUnitTypeTroopship : kUnitTypeCarrier;
        for (const auto& weak : o->GetTempUnits()) {
            const auto carrier = weak.lock();
            if (!carrier || !HasUnitOfType(*carrier, wanted)) continue;
            if (IsFree(*carrier) && IsFree(*a)) {
                EmbarkDragged(a, carrier);
                if (a->IsBombArmy()) {
                    a->SetMoveState(kMoveDone);
                    if (C_MANTerritory* here = Territory(a->GetTerritId())) here->ReleaseArmySquares(a->GetSquare());
                }
                return;
            }
            // Only the first army with a fitting ship is considered. If it or the dragged army is
            // busy, the search ends and the drop is treated as a move.
            break;
        }
    }
    // 10. No territory.
    if (cursor < 1 || cursor > CMANGlobeTerritories::kTerritoryCount) {
        // Numbers of 0 or less were cancelled at step 3, so here the cursor's number lies above
        // kTerritoryCount.
        SendDraggedBack(a);
        return;
    }
    // 11. Owner not yet at war.
    const int playerNation = factions->GetPlayerFactionIndex();
    if (!a->IsSpy() && o && o->GetOwner() != playerNation) {
        const CMANFaction* owner = factions->GetFaction(o->GetOwner());
        // A nation that has yet to enter the war can't be entered, except by spies. The army goes
        // back before MoveArmy is tried with the new destination.
        if (owner && owner->IsAwaitingWarEntry()) {
            SendDraggedBack(a);
            host.ShowAlert(14106);
            return;
        }
    }
    // 12. Move.
    if (!a->MoveArmy(cursor, nullptr)) {
        SendDraggedBack(a);
        return;
    }
    // Sent only after MoveArmy accepted the order, so that the message carries the path now held
    // by the army.
    host.SendMoveArmy(a->GetIdArmy(), cursor, PathSteps(*a));
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANArmyManager::ExecuteArmyOrders", "Army %d of nation %d ordered from territory %d to %d",
           a->GetIdArmy(), a->GetNation(), a->GetTerritId(), cursor);
    if (cursor != a->GetTerritId() && a->GetNation() == playerNation) {
        host.AdvisorQueue(21021);
        host.AdvisorPush(21042);
    }
    PlaceMovedArmy(a);
    host.RebuildPathMarkers(*a, 1);
    a->EndMoveEffects();
    if (IsLocalPlayer(*a) && !a->IsSpy() && o) {
        // The warnings concern the territory's owner and come after the move; they don't hold it
        // back.
        const int x = o->GetOwner();
        CMANFaction* faction = a->GetFaction();
        if (faction && !factions->HasFreePassage(a->GetNation(), x)) {
            // The peace and truce warnings of this turn: one alert per nation.
            if (!faction->IsInTurnTerritoryListA(x) && factions->HasFactionStatus1(a->GetNation(), x)) {
                host.ShowAlert(14107);
                // Recording the nation is what silences the next warning: if two armies are
                // dropped on nation 7 in one turn, the first shows the alert and the second finds
                // 7 in the list. List B does the same for the other status.
                faction->UpdateTurnTerritoryListA(x);
            }
            if (!faction->IsInTurnTerritoryListB(x) && factions->HasFactionStatus2(a->GetNation(), x)) {
                host.ShowAlert(14108);
                faction->UpdateTurnTerritoryListB(x);
            }
            // An air army with 3 moves left and a path of 5 gets the alert, unless the territory
            // belongs to the player.
            if (a->IsAirArmy() && a->UpdateMovesLeft() < a->GetPathLength() && x != playerNation) host.ShowAlert(14104);
        }
    }
}

// --- Handlers of the other players' orders ---------------------------------------------------------

std::shared_ptr<CMANArmy> CArmyDrop::GetPeerArmy(int senderNation, int armyId, const char* method) const {
    // Gate for all OnNet handlers: the sender must have a nation, the id must be a valid slot, the
    // slot must be filled and the army must belong to the sender's nation. Each failure is logged
    // under the handler's name and gives null, which the handlers return as false.
    if (senderNation < 0) {
        ZR_LOG(LOG_LEVEL_ERROR, method, "Mensaje de un jugador sin nacion");
        return nullptr;
    }
    if (armyId < 0 || armyId >= CMANArmyManager::kArmySlots) {
        ZR_LOG(LOG_LEVEL_ERROR, method, "Ejercito fuera de rango: %d", armyId);
        return nullptr;
    }
    std::shared_ptr<CMANArmy> army = mgr.GetArmy(armyId);
    if (!army) {
        ZR_LOG(LOG_LEVEL_ERROR, method, "Ejercito inexistente: %d", armyId);
        return nullptr;
    }
    // Without this test a player could give orders to armies of other nations.
    if (army->GetNation() != senderNation) {
        ZR_LOG(LOG_LEVEL_ERROR, method, "El jugador de la nacion %d no controla el ejercito %d", senderNation, armyId);
        return nullptr;
    }
    return army;
}

bool CMANArmyManager::OnNetMoveArmy(std::uint32_t peer, int armyId, int territId, const std::vector<int>& path) {
    const int senderNation = CampaignServices::Network().GetPeerNation(peer);
    static const char* const kMethod = "CMANArmyManager::OnNetMoveArmy";
    const auto army = CArmyDrop{*this}.GetPeerArmy(senderNation, armyId, kMethod);
    if (!army) return false;
    // Destination, path length and each step are checked before MoveArmy is called, so a bad
    // message is refused whole and leaves the army as it was.
    if (territId < 1 || territId > CMANGlobeTerritories::kTerritoryCount ||
        path.size() > static_cast<std::size_t>(CMANGlobeTerritories::kTerritoryCount)) {
        ZR_LOG(LOG_LEVEL_ERROR, kMethod, "Territorio o camino fuera de rango: %d", territId);
        return false;
    }
    for (int step : path) {
        if (step < 1 || step > CMANGlobeTerritories::kTerritoryCount) {
            ZR_LOG(LOG_LEVEL_ERROR, kMethod, "Paso de camino fuera de rango: %d", step);
            return false;
        }
    }
    // An empty path becomes null, the same call that the local drop makes.
    return army->MoveArmy(territId, path.empty() ? nullptr : &path);
}

bool CMANArmyManager::OnNetAddArmyToTransport(std::uint32_t peer, int transportId, int armyId) {
    const int senderNation = CampaignServices::Network().GetPeerNation(peer);
    static const char* const kMethod = "CMANArmyManager::OnNetAddArmyToTransport";
    const auto transport = CArmyDrop{*this}.GetPeerArmy(senderNation, transportId, kMethod);
    // The second lookup is skipped when the first failed, so a bad transport id logs one error and
    // not two. Both armies must belong to the sender, and an army can't board itself.
    const auto army = transport ? CArmyDrop{*this}.GetPeerArmy(senderNation, armyId, kMethod) : nullptr;
    if (!army || army == transport) return false;
    return transport->EmbarkArmy(army);
}

bool CMANArmyManager::OnNetMergeArmies(std::uint32_t peer, int fromId, int toId) {
    const int senderNation = CampaignServices::Network().GetPeerNation(peer);
    static const char* const kMethod = "CMANArmyManager::OnNetMergeArmies";
    const auto from = CArmyDrop{*this}.GetPeerArmy(senderNation, fromId, kMethod);
    const auto to = from ? CArmyDrop{*this}.GetPeerArmy(senderNation, toId, kMethod) : nullptr;
    if (!to || to == from) return false;
    // Same direction as in the drop: the dragged army is the first argument and the army it was
    // dropped on the second.
    return MergeArmies(from, to);
}

bool CMANArmyManager::OnNetSpyOrder(std::uint32_t peer, int spyId, int kind, int territId, int target,
                                    int leaderUnitId) {
    const int senderNation = CampaignServices::Network().GetPeerNation(peer);
    static const char* const kMethod = "CMANArmyManager::OnNetSpyOrder";
    const auto army = CArmyDrop{*this}.GetPeerArmy(senderNation, spyId, kMethod);
    if (!army) return false;
    auto* spy = dynamic_cast<CMANSpyArmy*>(army.get());
    // If the army is no CMANSpyArmy the cast gives null and the switch is skipped, so spy is not
    // dereferenced below.
    bool valid = spy != nullptr && territId >= 1 && territId <= CMANGlobeTerritories::kTerritoryCount;
    if (valid) {
        // The meaning of target depends on the kind: -1 for orders without one, a technology
        // index, a building kind, or a nation. Each case checks its own range before it touches
        // the spy, and an unknown kind is refused.
        switch (kind) {
            case CMANSpyArmy::SPY_GET_INFO:
            case CMANSpyArmy::SPY_INSURRECTION:
            case CMANSpyArmy::SPY_PROPAGANDA:
            case CMANSpyArmy::SPY_COUNTERESPIONAGE:
                // These orders name no target: both fields travel as -1.
                valid = target == -1 && leaderUnitId == -1;
                if (valid) spy->SetAction(kind, territId);
                break;
            case CMANSpyArmy::SPY_STEAL_TECHNOLOGY:
                valid = target >= 0 && target < CMANFaction::kTechnologyCount && leaderUnitId == -1;
                if (valid) spy->SetStealTechnologyOrder(territId, target);
                break;
            case CMANSpyArmy::SPY_SABOTAGE:
                valid = target >= 0 && target < CMANFaction::kBuildingKindCount && leaderUnitId == -1;
                if (valid) spy->SetSabotageOrder(territId, target);
                break;
            case kSpyOrderArmy:
            case kSpyOrderHero:
                valid = target >= 0 && target < CMANFaction::kNationCount && leaderUnitId >= 0 && leaderUnitId <= kMaxUnitId;
                // The handler reports success here even if no such army is found; RecordSpyOrder
                // then keeps the order without a target.
                if (valid) RecordSpyOrder(*spy, kind, territId, target, leaderUnitId);
                break;
            default:
                valid = false;
                break;
        }
    }
    if (!valid) {
        ZR_LOG(LOG_LEVEL_ERROR, kMethod, "Orden de espia incorrecta: ejercito %d tipo %d territorio %d", spyId, kind,
               territId);
        return false;
    }
    return true;
}
