// The player's selection: clicks, boxes, same-type picks, double clicks, the selected building
// and transport.
#include "Rts/Selection.h"

#include <algorithm>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"
#include "Rts/BattleKeyServices.h"
#include "Rts/BattleUnits.h"
#include "Rts/GeneralUnit.h"
#include "Rts/RTSArmy.h"
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/SelectionBox.h"
#include "Rts/UnitStatus.h"

namespace {

// SelectUnitsInBox leaves infantry in this state out of the count that decides whether a box holds
// a lone transport.
constexpr int kStateInsideBuilding = 8;

// Looks at the unit's state and nothing else. Ownership, life and the selected flag are for the
// callers to check.
bool IsSelectable(const C_RTSBaseUnit* unit) { return GetUnitStateFlag0(unit->GetState()); }

C_RTSBaseUnit* UnitOf(int id) { return RTSObjectManager::GetInstancePtr()->GetUnit(id); }

// Sets the units' own flags without touching the group, so callers change the group themselves.
// Ids that no longer resolve to a unit are skipped.
void FlagUnits(const std::vector<int>& ids, bool selected) {
    for (int id : ids)
        if (C_RTSBaseUnit* unit = UnitOf(id)) unit->SetSelected(selected);
}

bool IsTransport(const C_RTSBaseUnit* unit) {
    return unit->GetUnitType() == UNIT_TYPE_TRANSPORT || dynamic_cast<const C_RTSTransportVehicleUnit*>(unit);
}

}  // namespace

bool GetUnitStateFlag0(int state) { return T_UnitStatus::GetInstancePtr()->IsSelectionGroupActivated(state); }

// The static object can outlive a battle. When the manager differs from the remembered one, or
// Forget has dropped the group, the old state is discarded and an empty group is built for the
// current player army. References from Group() should therefore not be kept across battles.
CRTSSelection& CRTSSelection::Get() {
    static CRTSSelection selection;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    if (selection.m_manager != manager || !selection.m_group) {
        selection.Forget();
        selection.m_manager = manager;
        selection.m_group.emplace(-1, nullptr);
        selection.m_group->SetArmy(manager->GetPlayerArmy());
    }
    manager->SetSelectionHooks(&selection);
    return selection;
}

// Copies the group's reachable unit ids into the manager's own selection list. That list does not
// follow the group by itself, so each operation that changes the group has to end with this call
// or readers of the list see the old selection.
void CRTSSelection::Publish() {
    if (!RTSObjectManager::IsCreated() || !m_group) return;
    RTSObjectManager::GetInstancePtr()->GetSelection() = m_group->GetReachableUnits();
}

// Drops the group, the previews and the orientation, but leaves the units' selected flags and the
// manager's published list as they are. Use UnselectAll while the units must still lose their
// flags. The next Get finds no group and builds a new one.
void CRTSSelection::Forget() {
    if (m_group) {
        m_group->Clear();
        m_group->SetArmy(nullptr);
        m_group.reset();
    }
    m_previews[0].Clear();
    m_previews[1].Clear();
    m_decal = T_OrientationDecal{};
    orientationPoint = {};
    orientationDirection = {0.0f, 0.0f, 1.0f};
    orientationAngle = kNoOrientation;
}

// Works on the existing group without going through Get, so it creates nothing between battles.
// Orphan members go first, so that Update does not run on them.
void CRTSSelection::ControlSelection() {
    if (!m_group) return;
    m_group->RemoveOrphanMembers();
    m_group->Update();
}

// The missing group alone would make Get start afresh. Resetting the manager as well keeps no
// pointer to one that may be released.
void CRTSSelection::ClearSelection() {
    Forget();
    m_manager = nullptr;
}

// UnselectAll has to come first: it clears the flags of the old army's units while the group still
// lists them, and it goes through Get, which builds the group if there is none, so the next line
// can use it unchecked.
void CRTSSelection::OnPlayerArmy(RTSArmy* army) {
    RTSObjectManager::GetInstancePtr()->UnselectAll();
    m_group->SetArmy(army);
}

// Takes the id and never looks the unit up, so it does not depend on the unit still being
// registered.
void CRTSSelection::OnUnitRemoved(int unitId) {
    if (!m_group) return;
    m_group->RemoveUnit(unitId);
    Publish();
}

void CRTSSelection::ReselectBuilding(C_RTSBuilding* building) {
    // The garrison of a building comes with the units that enter buildings; the flag stays.
    if (building) building->SetSelected(true);
}

// ---- The manager's selection operations

RTSCompoundGroup& RTSObjectManager::GetSelectionGroup() { return CRTSSelection::Get().Group(); }

int RTSObjectManager::GetSelectionCount() const { return CRTSSelection::Get().Group().GetCount(); }

// True means that the unit was accepted as the player's, not that it ends up selected: an additive
// pick of a selected unit without force removes it and still returns true. A null or foreign unit
// is refused before UnselectAll, so it leaves the selection untouched.
bool RTSObjectManager::SelectUnit(C_RTSBaseUnit* unit, bool additive, bool sameType, bool force) {
    if (!unit || !unit->IsPlayerUnit()) return false;
    if (!additive) UnselectAll();
    // Generals and formations come with the battle AI's groups; every unit is held singly here.
    if (sameType) {
        // SelectTypeListInView reads its types from this list, so it is replaced before the call.
        // The picked unit gets no special treatment there and must pass the same range and view
        // tests as the others.
        GetSelectedTypes().assign(1, unit->GetUnitType());
        SelectTypeListInView();
        return true;
    }
    SelectOrToggleUnit(unit, additive, force);
    return true;
}

// An unselected unit is added if its state allows it. With additive, a selected unit is toggled
// off, unless force keeps it in. An unselected unit whose state forbids selection is left alone
// without force.
void RTSObjectManager::SelectOrToggleUnit(C_RTSBaseUnit* unit, bool additive, bool force) {
    CRTSSelection& selection = CRTSSelection::Get();
    if ((!additive || !unit->IsSelected()) && IsSelectable(unit)) {
        unit->SetSelected(true);
        selection.Group().AddUnitOrGeneral(unit);
    } else if (force) {
        // Force overrides both the state test and the toggle. SetSelectedTransport relies on this
        // for passengers.
        unit->SetSelected(true);
        selection.Group().AddUnitOrGeneral(unit);
    } else if (unit->IsSelected()) {
        unit->SetSelected(false);
        selection.Group().RemoveUnit(unit->GetId());
    }
    selection.Publish();
}

// Null is accepted because ClearSelectedTransport passes lookup results straight in.
void RTSObjectManager::UnselectUnit(C_RTSBaseUnit* unit) {
    if (!unit) return;
    CRTSSelection& selection = CRTSSelection::Get();
    selection.Group().RemoveUnit(unit->GetId());
    unit->SetSelected(false);
    selection.Publish();
}

void RTSObjectManager::UnselectAll() {
    CRTSSelection& selection = CRTSSelection::Get();
    // The flags are cleared while the group still has its members. After Clear there would be no
    // ids left to find the units by, and they would stay marked as selected.
    FlagUnits(selection.Group().GetReachableUnits(), false);
    selection.Group().Clear();
    selection.Publish();
}

void RTSObjectManager::SelectUnitsInBox(const T_SelectionBox& box, bool additive, bool sameType) {
    CRTSSelection& selection = CRTSSelection::Get();
    if (!additive) UnselectAll();
    C_RTSBaseUnit* lastTransport = nullptr;
    int counted = 0;
    auto passes = [&box](C_RTSBaseUnit* unit) {
        if (!unit || unit->IsDestroyed() || !unit->IsPlayerUnit() || !unit->IsOnMap()) return false;
        const int unitClass = unit->GetUnitClass();
        if (unitClass != UNIT_CLASS_INFANTRY && unitClass != UNIT_CLASS_VEHICLE) return false;
        return box.Contains(unit->GetPositionVector());
    };
    // Walk by index: a unit's slot is its id.
    for (std::size_t i = 0; i < GetUnits().size(); ++i) {
        C_RTSBaseUnit* unit = GetUnits()[i];
        // Units selected before an additive box are neither added again nor counted below.
        if (!passes(unit) || unit->IsSelected()) continue;
        if (IsTransport(unit)) lastTransport = unit;
        // Units that cannot be selected still count here. A box round one truck and two
        // infantrymen in the inside-building state gives 1, so the truck becomes the selected
        // transport; one more soldier in the open gives 2, and it does not.
        if (!(unit->GetUnitClass() == UNIT_CLASS_INFANTRY && unit->GetState() == kStateInsideBuilding)) ++counted;
        if (IsSelectable(unit)) {
            unit->SetSelected(true);
            selection.Group().AddUnitOrGeneral(unit);
        }
    }
    if (lastTransport && counted == 1) {
        SetSelectedTransport(lastTransport);
    } else if (GetSelectedTransport() >= 0) {
        ClearSelectedTransport();
    }
    if (sameType) {
        std::vector<int>& types = GetSelectedTypes();
        types.clear();
        for (C_RTSBaseUnit* unit : GetUnits())
            if (passes(unit)) types.push_back(unit->GetUnitType());
        // std::unique removes only adjacent duplicates, so the sort must come first: types 3, 1, 3
        // become 1, 3, 3 and then 1, 3.
        std::sort(types.begin(), types.end());
        types.erase(std::unique(types.begin(), types.end()), types.end());
        SelectTypeListInView();
    }
    selection.Publish();
    // Counts the whole group, not just what this box added. An empty additive box with one unit
    // already selected still plays the single-unit voice, while an empty selection plays none.
    const int members = selection.Group().GetCount();
    if (members == 1)
        BattleKeyServices().PlayVoice(451, -1);
    else if (members >= 2)
        BattleKeyServices().PlayVoice(450, 452);
}

// An empty list keeps the current selection instead of clearing it. The units must be distinct:
// each is added additively without force, so a second occurrence would toggle the unit off again.
void RTSObjectManager::SelectUnitList(const std::vector<C_RTSBaseUnit*>& units) {
    if (units.empty()) return;
    UnselectAll();
    for (C_RTSBaseUnit* unit : units) SelectUnit(unit, true, false, false);
}

void RTSObjectManager::SelectUnitsOfTypes(const std::vector<int>& types) {
    std::vector<C_RTSBaseUnit*> units;
    const std::vector<int> selected = CRTSSelection::Get().Group().GetReachableUnits();
    for (int type : types) {
        units.clear();
        for (int id : selected)
            if (C_RTSBaseUnit* unit = GetUnit(id); unit && unit->GetUnitType() == type) units.push_back(unit);
    }
    SelectUnitList(units);
}

void RTSObjectManager::SelectUnitsOfType(int type) { SelectUnitsOfTypes({type}); }

// The matches are gathered before SelectUnitList clears the group. If nothing matches, the
// selection stays as it was. A matching unit whose state currently forbids selection drops out,
// because it is reselected without force.
void RTSObjectManager::NarrowSelectionToTypes(const std::vector<int>& types) {
    std::vector<C_RTSBaseUnit*> units;
    for (int id : CRTSSelection::Get().Group().GetReachableUnits())
        if (C_RTSBaseUnit* unit = GetUnit(id);
            unit && std::find(types.begin(), types.end(), unit->GetUnitType()) != types.end())
            units.push_back(unit);
    SelectUnitList(units);
}

void RTSObjectManager::NarrowSelectionToType(int type) { NarrowSelectionToTypes({type}); }

void RTSObjectManager::SelectUnitsOfSameType(C_RTSBaseUnit* unit) {
    if (unit) SelectUnitsOfType(unit->GetUnitType());
}

// Adds to the selection and never clears it; callers do that first when they want a fresh one.
// Without a camera or a player army it changes nothing.
void RTSObjectManager::SelectTypeListInView() {
    const korvex::ISceneManager* scene = GetCurrentSceneManager();
    const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    if (!camera || !GetPlayerArmy()) return;
    CRTSSelection& selection = CRTSSelection::Get();
    const vector3<float>& eye = camera->GetPosition();
    const std::vector<int>& types = GetSelectedTypes();
    auto consider = [&](C_RTSBaseUnit* unit) {
        if (!unit || unit->IsDestroyed() || unit->IsSelected() || !unit->IsPlayerUnit()) return;
        if (std::find(types.begin(), types.end(), unit->GetUnitType()) == types.end()) return;
        const vector3<float>& p = unit->GetPositionVector();
        const vector3<float> d = p - eye;
        // Squared distance from the camera's eye against the squared range, which saves a square
        // root. A unit exactly at the range is left out.
        if (Dot(d, d) >= CRTSSelection::kSameTypeRange * CRTSSelection::kSameTypeRange) return;
        if (!camera->IsPointVisible(&p) || !IsSelectable(unit)) return;
        unit->SetSelected(true);
        selection.Group().AddUnitOrGeneral(unit);
    };
    for (std::size_t i = 0; i < GetInfantry().size(); ++i) consider(GetInfantry()[i]);
    for (std::size_t i = 0; i < GetVehicles().size(); ++i) consider(GetVehicles()[i]);
    selection.Publish();
}

// Unlike the in-view pick, this has no player, distance or visibility test, so it takes units of
// whichever army the id names, across the whole map, and adds them to the current selection.
void RTSObjectManager::SelectArmyUnitsOfType(int armyId, int unitType) {
    CRTSSelection& selection = CRTSSelection::Get();
    auto consider = [&](C_RTSBaseUnit* unit) {
        if (!unit || unit->GetArmyId() != armyId || unit->GetUnitType() != unitType) return;
        if (unit->IsDestroyed() || unit->IsSelected() || !IsSelectable(unit)) return;
        unit->SetSelected(true);
        selection.Group().AddUnitOrGeneral(unit);
    };
    for (std::size_t i = 0; i < GetInfantry().size(); ++i) consider(GetInfantry()[i]);
    for (std::size_t i = 0; i < GetVehicles().size(); ++i) consider(GetVehicles()[i]);
    selection.Publish();
}

void RTSObjectManager::BreakSelectedFormations() {
    CRTSSelection& selection = CRTSSelection::Get();
    selection.Group().BreakFormations();
    // The ids are read again after the break, so the flags match the group as it now stands.
    FlagUnits(selection.Group().GetReachableUnits(), true);
    selection.Publish();
}

void RTSObjectManager::AssignSelectionToGeneral(C_RTSBaseUnit* general) {
    if (!general) return;
    CRTSSelection& selection = CRTSSelection::Get();
    C_RTSGeneralUnit* commander = RTSCasts::GetGeneralUnit(general);
    if (!commander) {
        // Not a general after all: the units stay with him in the selection.
        const std::vector<int> units = selection.Group().GetReachableUnits();
        selection.Group().Clear();
        selection.Group().AddGeneral(general->GetId());
        for (int id : units)
            if (id != general->GetId()) selection.Group().AddUnit(id);
        general->SetSelected(true);
        selection.Publish();
        return;
    }
    // Member groups and formations dissolve; the general takes every selected unit under him.
    ClearSelectionFormations();
    std::vector<C_RTSBaseUnit*> units;
    for (int id : selection.Group().GetReachableUnits())
        if (C_RTSBaseUnit* unit = GetUnit(id); unit && unit != general) units.push_back(unit);
    // The units were collected beforehand because the group is emptied next. The general is left
    // out of the list so that he is not assigned to himself, and he then goes back as the group's
    // one direct entry.
    commander->AssignUnits(units);
    selection.Group().Clear();
    selection.Group().AddGeneral(commander);
    general->SetSelected(true);
    FlagUnits(selection.Group().GetReachableUnits(), true);
    selection.Publish();
}

void RTSObjectManager::AddGroupToSelection(const std::shared_ptr<RTSCompoundGroup>& group) {
    if (!group) return;
    CRTSSelection& selection = CRTSSelection::Get();
    selection.Group().AddGroup(group);
    FlagUnits(group->GetReachableUnits(), true);
    selection.Publish();
}

void RTSObjectManager::RemoveGroupFromSelection(const std::shared_ptr<RTSCompoundGroup>& group) {
    if (!group) return;
    CRTSSelection& selection = CRTSSelection::Get();
    selection.Group().DetachGroup(group.get());
    // The ids come from the group passed in, which the caller's shared pointer keeps alive after
    // it is detached from the selection.
    FlagUnits(group->GetReachableUnits(), false);
    selection.Publish();
}

void RTSObjectManager::AddGeneralToSelection(C_RTSBaseUnit* general) {
    if (!general) return;
    CRTSSelection& selection = CRTSSelection::Get();
    general->SetSelected(true);
    // A real general is added as an object, any other unit by its id. Neither way tests whether
    // the unit's state allows selection.
    if (C_RTSGeneralUnit* commander = RTSCasts::GetGeneralUnit(general))
        selection.Group().AddGeneral(commander);
    else
        selection.Group().AddGeneral(general->GetId());
    selection.Publish();
}

void RTSObjectManager::RemoveGeneralFromSelection(C_RTSBaseUnit* general) {
    if (!general) return;
    CRTSSelection& selection = CRTSSelection::Get();
    // Held as a general or, without assigned units, as a plain unit.
    selection.Group().RemoveUnit(general->GetId());
    general->SetSelected(false);
    selection.Publish();
}

// Null is ignored and does not deselect; ClearSelectedBuilding does that. The last call goes to
// the overload that takes an id.
void RTSObjectManager::SetSelectedBuilding(C_RTSBuilding* building) {
    if (!building) return;
    building->SetSelected(true);
    building->SelectOccupants();
    SetSelectedBuilding(building->GetId());
}

// If the stored id no longer resolves to a building, there is nothing to unflag and only the id is
// reset to -1.
void RTSObjectManager::ClearSelectedBuilding() {
    if (C_RTSBuilding* building = RTSCasts::GetBuilding(GetScenarioObject(GetSelectedBuilding(), SCO_TYPE_BUILDING))) {
        building->SetSelected(false);
        building->DeselectOccupants();
    }
    SetSelectedBuilding(-1);
}

void RTSObjectManager::SetSelectedTransport(C_RTSBaseUnit* transport) {
    if (!transport) return;
    if (C_RTSTransportVehicleUnit* truck = RTSCasts::GetTransportVehicleUnit(transport)) truck->SelectPassengers();
    // Additive and forced, so passengers already selected stay selected instead of being toggled
    // off, and those whose state forbids selection are taken too.
    for (int id : transport->GetPassengers())
        if (C_RTSBaseUnit* passenger = GetUnit(id)) SelectOrToggleUnit(passenger, true, true);
    SetSelectedTransport(transport->GetId());
}

// Undoes SetSelectedTransport: the passengers leave the selection, but the transport itself is not
// unselected here. The id returns to -1 even when the transport is gone.
void RTSObjectManager::ClearSelectedTransport() {
    if (C_RTSBaseUnit* transport = GetUnit(GetSelectedTransport())) {
        if (C_RTSTransportVehicleUnit* truck = RTSCasts::GetTransportVehicleUnit(transport)) truck->UnselectPassengers();
        for (int id : transport->GetPassengers()) UnselectUnit(GetUnit(id));
    }
    SetSelectedTransport(-1);
}
