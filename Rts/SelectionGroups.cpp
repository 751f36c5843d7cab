// The player army's numbered groups, the formation previews, the orientation of a move order
// and the orders the selection and the player army hand out.
#include <algorithm>
#include <cmath>

#include "Rts/BattleUnits.h"
#include "Rts/Orders.h"
#include "Rts/RTSArmy.h"
#include "Rts/Selection.h"

namespace {

CRTSSelection::GroupSlots* PlayerSlots(const RTSObjectManager* manager) {
    const RTSArmy* army = manager->GetPlayerArmy();
    return army ? &CRTSSelection::Get().ArmyGroups(army->GetId()) : nullptr;
}

bool ValidSlot(int n) { return n >= 0 && n < CRTSSelection::kGroupSlots; }

int OccupiedSlots(const CRTSSelection::GroupSlots& slots) {
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const auto& g) { return g != nullptr; }));
}

// The slot of the army group with the selection's members; -1 when none.
int FindSameGroup(const CRTSSelection::GroupSlots& slots, const RTSCompoundGroup& selection) {
    for (int i = 0; i < CRTSSelection::kGroupSlots; ++i)
        if (slots[static_cast<std::size_t>(i)] && slots[static_cast<std::size_t>(i)]->HasSameMembers(selection))
            return i;
    return -1;
}

// Heading angle of a vector in the ground plane, from +z towards +x, in [0, 2 pi).
float HeadingOf(const vector3<float>& v) {
    if (std::sqrt(v.x * v.x + v.z * v.z) <= 1e-6f) return 0.0f;
    float a = std::atan2(v.x, v.z);
    if (a < 0.0f) a += 6.2831853f;
    return a;
}

}  // namespace

// ---- Numbered groups

bool RTSObjectManager::HasPlayerGroup(int n) const {
    const CRTSSelection::GroupSlots* slots = PlayerSlots(this);
    return slots && ValidSlot(n) && (*slots)[static_cast<std::size_t>(n)] != nullptr;
}

std::shared_ptr<RTSCompoundGroup> RTSObjectManager::GetPlayerGroup(int n) const {
    return HasPlayerGroup(n) ? (*PlayerSlots(this))[static_cast<std::size_t>(n)] : nullptr;
}

int RTSObjectManager::GetPlayerGroupFlag(int n) const { return HasPlayerGroup(n) ? 1 : 0; }

void RTSObjectManager::DeletePlayerGroup(int n) {
    CRTSSelection::GroupSlots* slots = PlayerSlots(this);
    if (!slots || !ValidSlot(n)) return;
    std::shared_ptr<RTSCompoundGroup>& slot = (*slots)[static_cast<std::size_t>(n)];
    if (slot) CRTSSelection::Get().Group().DetachGroup(slot.get());
    slot.reset();
    CRTSSelection::Get().Publish();
}

void RTSObjectManager::SelectPlayerGroup(int n, bool additive) {
    if (!GetPlayerArmy()) return;
    if (!additive) UnselectAll();
    if (std::shared_ptr<RTSCompoundGroup> group = GetPlayerGroup(n)) AddGroupToSelection(group);
}

bool RTSObjectManager::AssignSelectionToGroup(int n) {
    CRTSSelection::GroupSlots* slots = PlayerSlots(this);
    if (!slots || !ValidSlot(n)) return false;
    CRTSSelection& selection = CRTSSelection::Get();
    if (selection.Group().GetCount() == 0) {
        DeletePlayerGroup(n);
        return false;
    }
    const int same = FindSameGroup(*slots, selection.Group());
    if (same == n) return true;
    if (same >= 0) {
        (*slots)[static_cast<std::size_t>(n)] = std::move((*slots)[static_cast<std::size_t>(same)]);
        (*slots)[static_cast<std::size_t>(n)]->SetNumber(n);
        return true;
    }
    auto group = std::make_shared<RTSCompoundGroup>(n, GetPlayerArmy());
    group->CopyMembers(selection.Group());
    (*slots)[static_cast<std::size_t>(n)] = group;
    return true;
}

void RTSObjectManager::UngroupSelection() {
    CRTSSelection& selection = CRTSSelection::Get();
    CRTSSelection::GroupSlots* slots = PlayerSlots(this);
    for (const std::shared_ptr<RTSCompoundGroup>& group : selection.Group().RemoveAllGroups()) {
        if (!slots) continue;
        for (std::shared_ptr<RTSCompoundGroup>& slot : *slots)
            if (slot == group) slot.reset();
        // Its units stay selected, now on their own.
        for (int id : group->GetReachableUnits()) selection.Group().AddUnit(id);
    }
    selection.Publish();
}

void RTSObjectManager::RemoveSelectionGroup(int n) {
    CRTSSelection& selection = CRTSSelection::Get();
    const std::shared_ptr<RTSCompoundGroup> group = selection.Group().RemoveGroupNumber(n);
    CRTSSelection::GroupSlots* slots = PlayerSlots(this);
    if (group && slots)
        for (std::shared_ptr<RTSCompoundGroup>& slot : *slots)
            if (slot == group) slot.reset();
    selection.Publish();
}

bool RTSObjectManager::PreviewFormation(int formationKind, const vector3<float>* direction) {
    CRTSSelection& selection = CRTSSelection::Get();
    if (selection.Group().GetCount() == 1) return false;
    selection.formationKind = formationKind;
    if (GetPlayerArmy()) {
        CRTSSelection::GroupSlots* slots = PlayerSlots(this);
        for (const std::shared_ptr<RTSCompoundGroup>& group : selection.Group().RemoveAllGroups()) {
            for (std::shared_ptr<RTSCompoundGroup>& slot : *slots)
                if (slot == group) slot.reset();
            for (int id : group->GetReachableUnits()) selection.Group().AddUnit(id);
        }
        selection.Group().BreakFormations();
    }
    SetOrientationDirection(direction ? *direction : vector3<float>{0.0f, 0.0f, 0.0f});
    selection.Group().BuildPreview(&selection.Preview(1), selection.orientationPoint, selection.orientationDirection);
    selection.Publish();
    return true;
}

bool RTSObjectManager::FormFormation(int formationKind, const vector3<float>* direction) {
    PreviewFormation(formationKind, direction);
    FormFormationFromPreview();
    return true;
}

bool RTSObjectManager::FormFormationFromPreview() {
    CRTSSelection::GroupSlots* slots = PlayerSlots(this);
    CRTSSelection& selection = CRTSSelection::Get();
    if (!slots || selection.Preview(1).Empty() || OccupiedSlots(*slots) >= CRTSSelection::kGroupSlots) return false;
    int slot = FindSameGroup(*slots, selection.Group());
    if (slot < 0)
        for (int i = 0; i < CRTSSelection::kGroupSlots && slot < 0; ++i)
            if (!(*slots)[static_cast<std::size_t>(i)]) slot = i;
    auto group = std::make_shared<RTSCompoundGroup>(slot, GetPlayerArmy());
    group->CopyMembers(selection.Group());
    UnselectAll();
    (*slots)[static_cast<std::size_t>(slot)] = group;
    // The battle AI lays the group out as a formation of the kind; without it the units walk to
    // the preview's slots.
    if (!group->FormUp(selection.formationKind, selection.orientationPoint, selection.orientationDirection))
        group->MoveInFormation(&selection.Preview(1), selection.orientationPoint, selection.orientationDirection);
    AddGroupToSelection(group);
    return true;
}

// ---- Orientation and previews

void RTSObjectManager::SetOrientationPoint(const vector3<float>& point) { CRTSSelection::Get().orientationPoint = point; }
const vector3<float>& RTSObjectManager::GetOrientationPoint() const { return CRTSSelection::Get().orientationPoint; }
const vector3<float>& RTSObjectManager::GetOrientationDirection() const {
    return CRTSSelection::Get().orientationDirection;
}
float RTSObjectManager::GetOrientationAngle() const { return CRTSSelection::Get().orientationAngle; }

void RTSObjectManager::SetOrientationTarget(const vector3<float>& point) {
    SetOrientationDirection(point - CRTSSelection::Get().orientationPoint);
}

void RTSObjectManager::SetOrientationDirection(const vector3<float>& direction) {
    CRTSSelection& selection = CRTSSelection::Get();
    const float length = std::sqrt(Dot(direction, direction));
    if (length < 0.00001f) {
        selection.orientationDirection = {0.0f, 0.0f, 1.0f};
        selection.orientationAngle = 0.0f;
    } else {
        selection.orientationDirection = direction * (1.0f / length);
        selection.orientationAngle = HeadingOf(selection.orientationDirection);
    }
    ShowOrientationDecal();
}

void RTSObjectManager::ShowOrientationDecal() {
    CRTSSelection& selection = CRTSSelection::Get();
    T_OrientationDecal& decal = selection.Decal();
    if (decal.shown) ++decal.moves;
    decal.shown = true;
    decal.point = selection.orientationPoint;
    decal.angle = selection.orientationAngle;
}

void RTSObjectManager::RemoveOrientationDecal() {
    CRTSSelection& selection = CRTSSelection::Get();
    selection.Decal() = T_OrientationDecal{};
    selection.orientationAngle = CRTSSelection::kNoOrientation;
}

void RTSObjectManager::ClearFormationPreviews() {
    CRTSSelection::Get().Preview(0).Clear();
    CRTSSelection::Get().Preview(1).Clear();
}

void RTSObjectManager::OrientFormationPreviews() {
    CRTSSelection& selection = CRTSSelection::Get();
    const vector3<float> built = selection.Group().GetDirection();
    for (int i = 0; i < 2; ++i) selection.Preview(i).Orient(built, selection.orientationDirection);
}

void RTSObjectManager::BuildSelectionPreview() {
    CRTSSelection& selection = CRTSSelection::Get();
    selection.Group().BuildPreview(&selection.Preview(0), selection.orientationPoint, selection.orientationDirection);
}

bool RTSObjectManager::HasFormationPreview() const {
    CRTSSelection& selection = CRTSSelection::Get();
    return !selection.Preview(0).Empty() || !selection.Preview(1).Empty() || selection.Decal().shown;
}

const T_FormationPreview& RTSObjectManager::GetFormationPreview(int index) const {
    return CRTSSelection::Get().Preview(index);
}

// ---- Orders

bool RTSObjectManager::GiveOrderToSelection(const AI::Order* order) {
    if (!order) return false;
    return CRTSSelection::Get().Group().GiveOrder(*order);
}

bool RTSObjectManager::GiveOrderToArmyUnitsOfType(const AI::Order* order, int unitType, bool spread) {
    RTSArmy* army = GetPlayerArmy();
    if (!order || !army) return false;
    bool taken = false;
    if (spread) {
        for (int id : army->GetUnits()) {
            C_RTSBaseUnit* unit = GetUnit(id);
            if (unit && unit->GetUnitType() == unitType) taken = SetUnitOrder(unit, *order) || taken;
        }
        return taken;
    }
    if (unitType == 32 || unitType == 33 || unitType == 35) {
        for (int id : army->GetUnits()) {
            C_RTSBaseUnit* unit = GetUnit(id);
            if (unit && unit->GetUnitClass() == UNIT_CLASS_NAVAL && unit->GetUnitType() == unitType &&
                !unit->IsDestroyed())
                taken = SetUnitOrder(unit, *order) || taken;
        }
        return taken;
    }
    // The army flies its free aircraft of the type in squadrons from its off-map point.
    taken = army->HaveAvailableAirUnits(unitType);
    if (taken) army->SendOrderToAirUnits(*order, unitType);
    return taken;
}

bool RTSObjectManager::GiveOrientedMoveOrder() {
    CRTSSelection& selection = CRTSSelection::Get();
    selection.Group().Update();
    SetOrientationDirection(selection.Group().GetDirection());
    selection.Group().MoveInFormation(selection.Preview(0).Empty() ? nullptr : &selection.Preview(0),
                                      selection.orientationPoint, selection.orientationDirection);
    return true;
}
