// The player's hand on the campaign armies: the pick under the mouse ray, clicks, selection, the
// drag over the globe, the landing order, the army windows, the overlays and the tool-tip.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "Comun/Texto.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Services/Log.h"

namespace {

constexpr int kAdviceAfterHint = 21044;
// Distance by which a dragged model is raised from the globe towards the camera.
constexpr float kCursorLift = 0.75f;
constexpr float kMinModelPointLength = 0.001f;
// Fraction of the screen height: a height of 1024 gives 22 and one of 768 gives 16.5, cut to 16.
constexpr float kOverlayTextHeight = 0.021484375f;
constexpr std::uint32_t kOverlayTextColour = 0xFFFFFF00u;
constexpr int kLevelBomberType = 29;

IMANGlobeInput& Input() { return CampaignServices::GlobeInput(); }
IMANCampaignWindows& Windows() { return CampaignServices::Windows(); }

// Gives -1 until the faction manager exists; callers treat a negative nation as "no player".
int PlayerNation() {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() : -1;
}

// False for a null army and also when there is no player nation, so pick results can be passed in
// untested.
bool IsPlayers(const std::shared_ptr<CMANArmy>& army) {
    const int player = PlayerNation();
    return army && player >= 0 && army->GetNation() == player;
}

// The windows and the selection code take -1 as "no army".
int IdOf(const std::shared_ptr<CMANArmy>& army) { return army ? army->GetIdArmy() : -1; }

// Never set, as opposed to set and since expired.
template <class T>
bool IsUnset(const std::weak_ptr<T>& ref) {
    // expired() is true in both cases and can't tell them apart. Owner order can: a reference that
    // was never set is equivalent to an empty one, while an expired one still refers to its old
    // control block.
    const std::weak_ptr<T> empty;
    return !ref.owner_before(empty) && !empty.owner_before(ref);
}

// The spy's territory lists a spy army of a nation at war with the spy's nation.
bool HasEnemySpyArmy(const CMANArmy& spy, const CMANFactionManager& factions) {
    const C_MANTerritory* here = spy.GetTerritory();
    if (!here) return false;
    for (const auto& handle : here->GetUnits()) {
        const auto other = handle.lock();
        if (other && other.get() != &spy && other->IsSpy() && factions.HasFactionStatus3(other->GetNation(), spy.GetNation()))
            return true;
    }
    return false;
}

bool MayMerge(const CMANArmy& a, const CMANArmy& b) {
    const auto blocked = [](const CMANArmy& x) { return x.IsSpy() || x.IsBombArmy() || x.IsVorodan(); };
    // Spies, bomb armies and Vorodan armies never merge. Of the rest, air armies merge only with
    // air armies and the others only among themselves.
    return !blocked(a) && !blocked(b) && a.IsAirArmy() == b.IsAirArmy();
}

// Actions in which holding the button may start or continue a drag; with any other value, such as
// 2 or 4, the hold has no effect.
bool IsDraggableAction(int action) {
    return action == 0 || action == 1 || action == 3 || action == 5 || action == 6;
}

std::string Text(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    // Building a std::string from a null pointer is undefined, so a missing text becomes an empty
    // one.
    return text ? text : "";
}

}  // namespace

// Decides whether the player may see and pick the army. Transported armies never qualify, fogged
// ones only if they are the local player's, and enemy spies only under the condition at the end.
// The cache is optional; it is indexed by territory number up to and including kTerritoryCount, so
// it needs one entry more than that count.
bool CMANArmyManager::IsArmyPickable(const CMANArmy& army, std::int8_t* fogCache) const {
    if (army.IsTransported()) return false;
    const CMANFactionManager& factions = *CMANFactionManager::GetInstancePtr();
    const int territId = army.GetTerritId();
    bool fogged = false;
    if (fogCache && territId >= 0 && territId <= CMANGlobeTerritories::kTerritoryCount) {
        std::int8_t& cached = fogCache[territId];
        // A cache entry is -1 while unknown, 0 for clear and 1 for fogged. An unknown entry is
        // worked out once and then serves the other armies in that territory.
        if (cached < 0) cached = factions.IsTerritoryFogged(army.GetTerritory()) ? 1 : 0;
        fogged = cached != 0;
    } else {
        fogged = factions.IsTerritoryFogged(army.GetTerritory());
    }
    if (fogged) {
        const CMANFaction* owner = army.GetFaction();
        if (!owner || !owner->IsLocalPlayer()) return false;
    }
    const int player = factions.GetPlayerFactionIndex();
    // A spy of a nation at war with the player stays hidden unless its territory also lists a spy
    // whose nation is at war with the hidden spy's nation.
    if (army.IsSpy() && player >= 0 && factions.HasFactionStatus3(player, army.GetNation()) &&
        !HasEnemySpyArmy(army, factions))
        return false;
    return true;
}

bool CMANArmyManager::PickArmyAlongRay(const T_Ray& ray, const vector3<float>& eye, std::shared_ptr<CMANArmy>& first,
                                       std::shared_ptr<CMANArmy>& second, bool includeHidden) const {
    first.reset();
    second.reset();
    // The start value is compared with squared distances, so a hit counts only if its squared
    // distance from the eye is below kPickStartDistance.
    float best = kPickStartDistance;
    float secondBest = kPickStartDistance;
    // Fog answers per territory for this pick: what the player's side sees is read once, as bits,
    // and only a territory outside it needs its own test.
    std::array<std::int8_t, CMANGlobeTerritories::kSlotCount> fogCache;
    // An entry still at -1 after the block below is left for IsArmyPickable to fill on demand.
    fogCache.fill(-1);
    if (!includeHidden && CMANFactionManager::IsCreated()) {
        const CMANFactionManager& factions = *CMANFactionManager::GetInstancePtr();
        CMANFaction::Sight sight;
        if (factions.GetPlayerSight(sight)) {
            const int player = factions.GetPlayerFactionIndex();
            const CMANGlobeTerritories* table =
                CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr() : nullptr;
            for (int id = 0; id < CMANGlobeTerritories::kSlotCount; ++id) {
                // Territories in the player's sight are clear at once. For the others, an army of
                // the player's nation standing there clears the fog as well.
                if (CMANFaction::InSight(sight, id)) {
                    fogCache[static_cast<std::size_t>(id)] = 0;
                    continue;
                }
                const C_MANTerritory* t = table ? table->GetTerritPtr(id) : nullptr;
                // The id check skips slots whose territory doesn't carry its own index; those keep
                // -1.
                if (t && t->GetId() == id)
                    fogCache[static_cast<std::size_t>(id)] = CMANFactionManager::HasArmyOfNation(*t, player) ? 0 : 1;
            }
        } else {
            // If no sight can be read for the player, nothing is treated as fogged.
            fogCache.fill(0);
        }
    }
    for (const auto& army : m_armies.slots) {
        if (!army) continue;
        // includeHidden bypasses the whole test, so transported armies and hidden spies can be hit
        // too.
        if (!includeHidden && !IsArmyPickable(*army, fogCache.data())) continue;
        vector3<float> hit;
        if (!army->LeaderRayTest(ray, &hit)) continue;
        const float d = (hit - eye).LengthSq();
        // A new nearest hit pushes the old one to second place. Squared distances of 9, 4 and 6 in
        // slot order give first 9, then 4 with 9 behind it, and finally 4 with 6 behind it. On
        // equal distances the army in the earlier slot stays ahead.
        if (d < best) {
            second = first;
            secondBest = best;
            first = army;
            best = d;
        } else if (d < secondBest) {
            second = army;
            secondBest = d;
        }
    }
    return first != nullptr;
}

bool CMANArmyManager::PickArmyAtCursor(std::shared_ptr<CMANArmy>& first, std::shared_ptr<CMANArmy>& second,
                                       bool includeHidden) {
    // Cleared before the ray is asked for, so that a cursor without a ray doesn't leave the
    // previous pick in the caller's variables.
    first.reset();
    second.reset();
    T_Ray ray;
    if (!Input().GetMouseRay(ray)) return false;
    return PickArmyAlongRay(ray, Input().GetCameraPosition(), first, second, includeHidden);
}

// One pass over the mouse state. Clicks come first, as they may change the selection; then hover
// and double click, the drag, and the release that ends it. Selection marks and hover are brought
// up to date last, because a drop can change both.
void CMANArmyManager::HandleInput() {
    const TMANMouseState mouse = Input().GetMouse();
    // While the advisor holds the input in a local game, clicks and drags are ignored, but a
    // release must still end a drag already under way.
    if (!Services().IsNetworkGame() && Input().IsAdvisorHoldingInput()) {
        if (mouse.primaryReleased) ExecuteArmyOrders();
        return;
    }
    if (Input().IsInterfaceEnabled() && Windows().HasActiveWindow()) return;
    // Taken before any click is handled, so it holds the selection as it was when the pass began.
    m_previousSelection = m_selected;
    const std::shared_ptr<CMANArmy> before = m_selected.lock();

    if (mouse.secondaryPressed) OnSecondaryClick();
    if (mouse.primaryPressed) {
        OnPrimaryClick();
        // Refreshes the neighbour list of the selected army for its present territory;
        // IsOrderTerritory reads that list from the ship.
        if (const auto selected = m_selected.lock()) selected->UpdateLandNeighbours(selected->GetTerritory());
    }
    std::shared_ptr<CMANArmy> nearest, second;
    PickArmyAtCursor(nearest, second, false);
    m_hovered = nearest;
    if (mouse.doubleClick && IsPlayers(nearest)) ShowArmyDetails(nearest);

    // Read again after the clicks, so that a drag takes the army just selected and not the one
    // from before.
    const auto selected = m_selected.lock();
    // The hold time separates a click from a drag; without it each click would shift the army
    // under the cursor.
    if (mouse.primaryHeld && selected && mouse.primaryHoldMs > kDragHoldMs && IsDraggableAction(selected->GetAction()))
        OnDragging();
    // Follows OnDragging, so that the drop uses the targets found in this same pass.
    if (mouse.primaryReleased) ExecuteArmyOrders();

    const auto now = m_selected.lock();
    // SelectArmy sets marks on its own; this also covers a selection that ended during the drop.
    // The strong pointer taken at the start makes the old id readable even then.
    if (now != before) {
        if (before) Input().SetSelectionMark(before->GetIdArmy(), false);
        if (now) Input().SetSelectionMark(now->GetIdArmy(), true);
    }
    // A drop may have moved, boarded or merged armies, so the earlier pick can be out of date.
    PickArmyAtCursor(nearest, second, false);
    m_hovered = nearest;
}

// Tells whether a double click here would open the army window. The two guards and the pick repeat
// those of HandleInput and have to change together with them.
bool CMANArmyManager::OpensArmyWindowAtCursor() {
    if (!Services().IsNetworkGame() && Input().IsAdvisorHoldingInput()) return false;
    if (Input().IsInterfaceEnabled() && Windows().HasActiveWindow()) return false;
    std::shared_ptr<CMANArmy> nearest, second;
    PickArmyAtCursor(nearest, second, false);
    return IsPlayers(nearest);
}

// Takes the nearest army of the player, or the one behind it when a foreign army lies in front. A
// click that hits none of the player's armies clears the selection.
void CMANArmyManager::OnPrimaryClick() {
    std::shared_ptr<CMANArmy> nearest, second;
    PickArmyAtCursor(nearest, second, false);
    std::shared_ptr<CMANArmy> chosen;
    if (IsPlayers(nearest))
        chosen = nearest;
    else if (IsPlayers(second))
        chosen = second;
    // Armies of the player stacked in one spot (a spy just built beside the garrison): a click on
    // the selected one takes the one behind it, so every army there can be reached.
    if (chosen && chosen == nearest && chosen == m_selected.lock() && IsPlayers(second)) chosen = second;
    if (!chosen) {
        SelectArmy(nullptr, false);
        return;
    }
    // With two stacked armies A and B, A being nearest, the clicks alternate: A is selected, then
    // B, then A again. A lone army that is already selected ends here, without sound or change.
    if (chosen == m_selected.lock()) return;
    SelectArmy(chosen, false);
    m_markerAngle = 0.0f;
    Input().PlaySoundAt(kSoundSelect, chosen->GetLeaderPosition());
    // Choosing another army abandons a pending landing order.
    if (m_orderMode) {
        SetDraggedArmy(nullptr);
        SetOrderMode(false);
    }
}

// First cancels any landing order. Then it selects a spy of the player if one is nearest, which is
// the only kind of army this button selects, and shows the panel of whatever is selected.
void CMANArmyManager::OnSecondaryClick() {
    SetDraggedArmy(nullptr);
    SetOrderMode(false);
    std::shared_ptr<CMANArmy> nearest, second;
    PickArmyAtCursor(nearest, second, false);
    if (IsPlayers(nearest) && nearest->IsSpy() && nearest != m_selected.lock()) {
        SelectArmy(nearest, false);
        m_markerAngle = 0.0f;
        Input().PlaySoundAt(kSoundSelect, nearest->GetLeaderPosition());
    }
    // Not during a drag. Without a selection the panel receives -1.
    if (!m_dragging) Windows().ShowArmyPanel(IdOf(m_selected.lock()));
}

// Returns the advisor text for the army, or -1 for none. The tests run from the particular to the
// general: the leader's type and character come before the class of the army.
int CMANArmyManager::GetSelectionHint(const CMANArmy& army) {
    const CMANBaseUnit* leader = army.GetLeaderUnit();
    const int type = leader ? leader->GetUnitType() : -1;
    if (type == 6) return 21007;
    if (type == 5) return 21004;
    if (type == 11) return 21032;
    if (leader && leader->IsCharacterUnit()) return 21033;
    // An army that is neither air, naval nor bomb gets the land hint here, also when it has no
    // leader (type -1). Only with a leader of type 38 or 39 does it go on to the spy and Vorodan
    // tests below.
    if (!army.IsAirArmy() && !army.IsNavalArmy() && !army.IsBombArmy() && type != 38 && type != 39) return 21024;
    if (army.IsAirArmy()) return 21025;
    if (army.IsNavalArmy()) return 21026;
    if (army.IsSpy()) return 21027;
    if (army.IsBombArmy()) return 21028;
    if (army.IsVorodan()) return 21029;
    return -1;
}

// Moves the selection, including the enlarged leader model and the mark. Shrinking the old leader
// and enlarging the new one are exact counterparts, so selecting the same army twice leaves it
// enlarged once. A null army just clears the selection.
void CMANArmyManager::SelectArmy(const std::shared_ptr<CMANArmy>& army, bool withHints) {
    const auto scaleLeader = [](CMANArmy& a, float factor) {
        CMANBaseUnit* leader = a.GetLeaderUnit();
        leader->SetScale(leader->GetModelScale() * factor);
        // The model is set again at its own position after the change of size; air armies are left
        // as they are.
        if (!a.IsAirArmy()) a.SetModelPosition(a.GetLeaderPosition(), true);
    };
    // Must run before m_selected is replaced, or the old leader would keep its enlarged model.
    if (const auto old = m_selected.lock(); old && old->GetLeaderUnit()) {
        scaleLeader(*old, 1.0f / kSelectedScale);
        Input().SetSelectionMark(old->GetIdArmy(), false);
    }
    m_selected = army;
    m_previousSelection = army;
    Windows().OnArmySelected(IdOf(army));
    if (army && army->GetLeaderUnit()) {
        scaleLeader(*army, kSelectedScale);
        Input().SetSelectionMark(army->GetIdArmy(), true);
    }
    if (withHints && army) {
        const int hint = GetSelectionHint(*army);
        if (hint >= 0) {
            Windows().QueueAdvisorHint(hint);
            if (!army->IsVorodan() && !army->IsSpy()) Windows().QueueAdvisorHint(kAdviceAfterHint);
        }
    }
}

// Called on each pass while the button is held. The first call only starts the drag; later ones
// also look for a target and remember it as boarding, spy or merge, for RunDrop to act on. Each
// call ends by moving the model to the cursor and trying the path to the territory below it.
void CMANArmyManager::OnDragging() {
    const auto dragged = m_selected.lock();
    if (!dragged) return;
    if (m_orderMode) {
        SetDraggedArmy(nullptr);
        SetOrderMode(false);
    }
    // Dropped on each call, so that a ship the cursor has left behind isn't boarded at the
    // release.
    m_dragSecondHit.reset();
    const int cursorTerritory = Input().GetTerritoryUnderCursor();

    if (!m_dragging) {
        dragged->ResetSquarePosition(!dragged->HavePath());
        m_dragging = 1;
        Input().PlaySoundAt(kSoundDragStart, dragged->GetLeaderPosition());
    } else {
        // Only a dragged army with a path to another territory changes the bombing flag, and it is
        // set only if the army has a unit of kLevelBomberType and the territory may be bombed.
        if (cursorTerritory != dragged->GetTerritId() && dragged->HavePath()) {
            if (dragged->CountUnitsOfType(kLevelBomberType) > 0)
                Windows().SetBombingTargetFlag(Input().MayBombTerritory(dragged->GetIdArmy(), cursorTerritory));
            else
                Windows().SetBombingTargetFlag(false);
        }
        std::shared_ptr<CMANArmy> nearest, second;
        PickArmyAtCursor(nearest, second, false);
        m_dragSecondHit = second;
        // The dragged army is usually nearest to the cursor, so the target is the first hit that
        // is not the dragged army.
        const std::shared_ptr<CMANArmy> target = nearest && nearest != dragged ? nearest : second;
        if (!target || !nearest) {
            m_transportTarget.reset();
            m_mergeTarget.reset();
            m_dragHit.reset();
        } else {
            // All three kinds of target need both armies idle (action 0) and in the territory
            // under the cursor. Otherwise the references are cleared, so nothing remains from an
            // earlier cursor position.
            const bool sameSpot = target->GetTerritId() == nearest->GetTerritId() &&
                                  nearest->GetTerritId() == cursorTerritory && target->GetAction() == 0 &&
                                  nearest->GetAction() == 0;
            if (!sameSpot) {
                m_transportTarget.reset();
                m_mergeTarget.reset();
                m_dragHit.reset();
            } else if (target->CanEmbarkArmy(nearest)) {
                // The order of these branches is the priority: boarding, then a spy action, then a
                // merge. Each one clears the other references, so at most one of the three is set.
                m_transportTarget = target;
                m_mergeTarget.reset();
                m_dragHit.reset();
            } else if (target->IsShown() && nearest->PerformSpyAction(target)) {
                m_dragHit = target;
                m_transportTarget.reset();
                m_mergeTarget.reset();
            } else {
                m_transportTarget.reset();
                m_dragHit.reset();
                if (MayMerge(*target, *nearest))
                    m_mergeTarget = target;
                else
                    m_mergeTarget.reset();
            }
            // Ships can also be targets outside the army's territory, if they lie next to it or
            // the army can move there. The merge and spy references are already clear in this
            // case, as the ship accepts the army.
            if (target->IsNavalArmy() && target->CanEmbarkArmy(nearest) && target->GetNation() == nearest->GetNation()) {
                const bool free = target->GetAction() == 0 && dragged->GetAction() == 0;
                const C_MANTerritory* from = nearest->GetTerritory();
                const bool near = target->GetTerritId() == nearest->GetTerritId() ||
                                  (from && from->IsNeighbour(target->GetTerritId()));
                if (free && (near || nearest->CanMoveArmy(target->GetTerritId()) != -1)) m_transportTarget = target;
            }
        }
    }

    vector3<float> point{};
    Input().GetCursorGlobePoint(point);
    vector3<float> toCamera = Input().GetCameraPosition() - point;
    // Raised along the line to the camera, the model stays under the cursor on screen. If the
    // direction has no length, the point is used as it is.
    if (toCamera.SafeNormalize()) point = point + toCamera * kCursorLift;
    if (point.Length() < kMinModelPointLength)
        ZR_LOG(LOG_LEVEL_ERROR, "CMANArmyManager::OnDragging", "Posicion Unidad Mánager no válida");
    dragged->SetModelPosition(point, false);
    // Plans the path while dragging and redraws its markers. Nothing is sent to other players
    // here; the drop calls MoveArmy again and announces the result.
    if (cursorTerritory >= 1 && cursorTerritory <= CMANGlobeTerritories::kTerritoryCount &&
        dragged->MoveArmy(cursorTerritory))
        Input().RebuildPathMarkers(dragged->GetIdArmy(), 0);
}

bool CMANArmyManager::IsOrderTerritory(int territId) const {
    if (!m_orderMode) return false;
    const auto ship = m_orderArmy.lock();
    if (!ship) return false;
    // An order for one carried army lapses when that army no longer exists. A reference that was
    // never set means the whole cargo, and the order stands.
    if (!IsUnset(m_orderSecondArmy) && m_orderSecondArmy.expired()) return false;
    // The landing candidates: the land neighbours the ship last worked out.
    const auto& candidates = ship->GetLandNeighbours();
    return std::find(candidates.begin(), candidates.end(), territId) != candidates.end();
}

// Lands one carried army if the order names one, otherwise all of them, which the message
// expresses as -1. The territory is taken as given; IsOrderTerritory is the test for it.
void CMANArmyManager::ExecuteUnloadOrder(int territId) {
    if (!m_orderMode) return;
    const auto ship = m_orderArmy.lock();
    if (!ship) return;
    if (const auto carried = m_orderSecondArmy.lock()) {
        ship->DisembarkArmyTo(carried, territId);
        Input().SendUnloadArmy(ship->GetIdArmy(), territId, carried->GetIdArmy());
    } else {
        ship->DisembarkArmies(territId);
        Input().SendUnloadArmy(ship->GetIdArmy(), territId, -1);
    }
    // Only the choice of a single army is cleared; order mode and the ship remain set.
    m_orderSecondArmy.reset();
}

void CMANArmyManager::ShowArmyDetails(const std::shared_ptr<CMANArmy>& army) {
    if (!army) return;
    // The army is assigned before the window is made visible, so it doesn't open on the previous
    // one.
    Windows().SetWindowArmy("ArmyDetails", "AIRU_units", army->GetIdArmy());
    Windows().VisualizeWindow("ArmyDetails", 1);
}

void CMANArmyManager::ShowMergeWindow(const std::shared_ptr<CMANArmy>& first, const std::shared_ptr<CMANArmy>& second) {
    Windows().SetWindowArmy("merge", "Army1", IdOf(first));
    Windows().SetWindowArmy("merge", "Army2", IdOf(second));
    // The position must be restored before the selection is cleared, since afterwards m_selected
    // no longer leads to the army.
    if (const auto selected = m_selected.lock()) selected->RestorePos();
    SelectArmy(nullptr, false);
    m_mergeTarget.reset();
    // Ends the drag, so that the button release doesn't also carry out a drop while the window is
    // open.
    m_dragging = 0;
    Windows().VisualizeWindow("merge", 0);
}

// Draws the leader of every army, then the spy's chance of success beside the target of the
// current drag. The figure appears only while m_dragHit and a selection both exist.
void CMANArmyManager::DrawArmyOverlays() {
    const auto selected = m_selected.lock();
    const bool bombing = Windows().GetBombingTargetFlag();
    for (const auto& army : m_armies.slots) {
        if (!army) continue;
        army->DrawLeader();
        // While a bombing target is marked, the selected army is drawn but its idle animation is
        // not played.
        if (bombing && army == selected) continue;
        army->PlayLeaderIdleAnimation();
    }
    const auto hit = m_dragHit.lock();
    if (!hit || !selected) return;
    // The cast cuts any fraction: 62.9 would be shown as 62%.
    const int chance = static_cast<int>(Input().GetSpySuccessChance(selected->GetIdArmy(), hit->GetIdArmy(), hit->IsVorodan()));
    float x = 0.0f, y = 0.0f;
    if (!Input().ProjectToScreen(hit->GetLeaderPosition(), x, y)) return;
    const int height = static_cast<int>(kOverlayTextHeight * static_cast<float>(Input().GetScreenHeight()));
    Input().DrawScreenText("Verdana", true, height, kOverlayTextColour, x, y, std::to_string(chance) + "%");
}

// Nation 5 gives 1835 and nation 23 gives 1853. Nations 20 to 22 would fall on 1850 to 1852, which
// GetArmyToolTip uses for bomb armies, so they are moved to 1877 to 1879.
int CMANArmyManager::GeneralNameTextId(int nation) {
    return nation >= 20 && nation <= 22 ? 1877 + (nation - 20) : 1830 + nation;
}

// Builds the lines from top to bottom: what the army is, its nation, its strength and what can be
// done with it. The list stays empty when no shown army is under the cursor.
void CMANArmyManager::GetArmyToolTip(std::vector<std::string>& lines) {
    lines.clear();
    std::shared_ptr<CMANArmy> army, second;
    PickArmyAtCursor(army, second, false);
    if (!army || !army->IsShown()) return;
    const int nation = army->GetNation();
    const int player = PlayerNation();
    const CMANBaseUnit* leader = army->GetLeaderUnit();
    const int type = leader ? leader->GetUnitType() : -1;

    // The first match names the army, so a Vorodan or a character leader takes precedence over the
    // plain naval, air or land text.
    if (army->IsVorodan()) {
        lines.push_back(Text(1900 + nation));
    } else if (leader && (leader->IsCharacterUnit() || type == 11)) {
        const CMANCharacterExtension& character = leader->GetCharacter();
        // A leader without character data of its own gets the general's name for its nation.
        lines.push_back(character.IsCharacter() ? character.GetName() : Text(GeneralNameTextId(nation)));
    } else if (army->IsNavalArmy()) {
        lines.push_back(Text(10752));
    } else if (army->IsAirArmy()) {
        lines.push_back(Text(10751));
    } else if (army->IsBombArmy()) {
        lines.push_back(Text(type == 40 ? 1850 : type == 41 ? 1851 : 1852));
    } else if (army->IsSpy()) {
        lines.push_back(Text(10753));
    } else {
        lines.push_back(Text(10750));
    }

    std::string nationLine = Text(13000 + nation);
    const CMANFactionManager& factions = *CMANFactionManager::GetInstancePtr();
    if (nation != player && player >= 0) {
        // Indexed by the faction status: status 0 takes text 10790 and status 3 takes 10788. A
        // status outside 0 to 3 adds nothing to the line.
        static constexpr int kRelationTexts[4] = {10790, 10789, 10791, 10788};
        const CMANFaction* own = factions.GetFaction(player);
        const int state = own ? own->GetFactionStatus(nation) : -1;
        if (state >= 0 && state <= 3) nationLine += " ( " + Text(kRelationTexts[state]) + " )";
    }
    lines.push_back(nationLine);

    const bool own = player >= 0 && nation == player;
    // The strength is shown for the player's own armies and for nations in status 0 with the
    // player; others get no such line.
    if (own || (player >= 0 && factions.HasFactionStatus0(player, nation))) {
        char value[64];
        std::snprintf(value, sizeof value, "%.2f", static_cast<double>(army->GetPotencial()));
        lines.push_back(Text(10795) + ": " + value);
    }
    // What follows concerns orders, so it is shown for the player's own armies only.
    if (!own) return;
    // An idle spy that has arrived gets a text for the player's own or for foreign ground, plus
    // one more line. A spy that is busy or under way shows the number of its order instead.
    if (army->IsSpy() && army->GetAction() == 0 && army->GetDestination() == army->GetTerritId()) {
        const C_MANTerritory* here = army->GetTerritory();
        lines.push_back(Text(here && here->GetOwner() == player ? 10783 : 10784));
        lines.push_back(Text(10782));
    } else if (army->IsSpy()) {
        lines.push_back(Text(10786) + " " + std::to_string(army->GetOrder()));
    } else {
        lines.push_back(Text(10781));
    }
}
