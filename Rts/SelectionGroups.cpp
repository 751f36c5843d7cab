// The player army's numbered groups, the formation previews, the orientation of a move order
// and the orders the selection and the player army hand out.
#include <algorithm>
#include <cmath>

#include "Rts/BattleUnits.h"
#include "Rts/GeneralUnit.h"
#include "Rts/Orders.h"
#include "Rts/RTSArmy.h"
#include "Rts/Selection.h"
#include "Services/Log.h"

namespace {

// The player's numbered groups are the first slots of the player army's compound groups.
bool ValidSlot(int n) { return n >= 0 && n < CRTSSelection::kGroupSlots; }

// The slot of the army's compound group that holds just the selection; -1 when none.
int FindSameGroup(const RTSArmy& army, const RTSCompoundGroup& selection) {
    // Each group must report the other as the same; agreement one way is not enough. The lowest
    // matching slot wins. The scan covers the army's full slot range, so with more than nine slots
    // the result can lie past the numbered ones.
    for (int i = 0; i < army.GetGroupSlots(); ++i) {
        const RTSCompoundGroup* group = army.GetCompoundGroup(i);
        if (group && selection.IsSameAs(*group) && group->IsSameAs(selection)) return i;
    }
    return -1;
}

// A member group that is no formation leaves the army's compound groups (formations leave them
// through the army as they are dissolved).
void DetachFromArmy(RTSArmy* army, const std::shared_ptr<RTSCompoundGroup>& member) {
    // RemoveSelectionGroup passes on whatever the selection returned, so a null member has to be
    // let through here.
    if (!army || !member) return;
    // The loop does not stop at the first slot, since the shared member may sit in more than one
    // compound group.
    for (int i = 0; i < army->GetGroupSlots(); ++i)
        if (RTSCompoundGroup* group = army->GetCompoundGroup(i)) group->DetachGroup(member.get());
}

// Member groups taken out of the selection leave the army too; their units stay in the selection
// on their own.
void KeepUnitsOfDetached(RTSArmy* army, RTSCompoundGroup& selection,
                         const std::vector<std::shared_ptr<RTSCompoundGroup>>& detached) {
    // The list's shared pointers keep a group alive after the army has let go of it, so its units
    // can still be read.
    for (const std::shared_ptr<RTSCompoundGroup>& group : detached) {
        DetachFromArmy(army, group);
        for (int id : group->GetReachableUnits()) selection.AddUnit(id);
    }
}

// Heading angle of a vector in the ground plane, from +z towards +x, in [0, 2 pi).
float HeadingOf(const vector3<float>& v) {
    // A zero or purely vertical vector has no heading, so it counts as facing +z.
    if (std::sqrt(v.x * v.x + v.z * v.z) <= 1e-6f) return 0.0f;
    // x comes first so that +z gives 0 and +x gives pi/2. A vector along -x gives -1.5708, which
    // the next step turns into 4.7124.
    float a = std::atan2(v.x, v.z);
    if (a < 0.0f) a += 6.2831853f;
    return a;
}

}  // namespace

// ---- Numbered groups

bool RTSObjectManager::HasPlayerGroup(int n) const { return GetPlayerGroup(n) != nullptr; }

// Null stands for no army, a number outside 0 to 8, or an empty slot. The group belongs to the
// army, so a caller must not delete it.
RTSCompoundGroup* RTSObjectManager::GetPlayerGroup(int n) const {
    const RTSArmy* army = GetPlayerArmy();
    return army && ValidSlot(n) ? army->GetCompoundGroup(n) : nullptr;
}

int RTSObjectManager::GetPlayerGroupFlag(int n) const { return HasPlayerGroup(n) ? 1 : 0; }

void RTSObjectManager::DeletePlayerGroup(int n) {
    RTSArmy* army = GetPlayerArmy();
    if (!army || !ValidSlot(n)) return;
    army->DeleteCompoundGroup(n);
    CRTSSelection::Get().Publish();
}

void RTSObjectManager::SelectPlayerGroup(int n, bool additive) {
    if (!GetPlayerArmy()) return;
    // This comes before the slot is looked up, so choosing an empty number without additive leaves
    // nothing selected.
    if (!additive) UnselectAll();
    const RTSCompoundGroup* group = GetPlayerGroup(n);
    if (!group) return;
    CRTSSelection& selection = CRTSSelection::Get();
    // Generals come selected with their units.
    for (int id : group->GetGenerals())
        if (C_RTSBaseUnit* general = GetUnit(id)) general->SetSelected(true);
    selection.Group().CopyFrom(*group);
    for (int id : selection.Group().GetReachableUnits())
        if (C_RTSBaseUnit* unit = GetUnit(id)) unit->SetSelected(true);
    selection.Publish();
}

// True means the slot now holds the selection. False can also follow a change, because assigning
// an empty selection deletes the slot's group.
bool RTSObjectManager::AssignSelectionToGroup(int n) {
    RTSArmy* army = GetPlayerArmy();
    // The number must fit both the nine numbered slots and the slots this army really has.
    if (!army || !ValidSlot(n) || n >= army->GetGroupSlots()) return false;
    CRTSSelection& selection = CRTSSelection::Get();
    if (selection.Group().GetCount() == 0) {
        DeletePlayerGroup(n);
        return false;
    }
    // A group that already holds the selection moves to the slot rather than being copied.
    const int same = FindSameGroup(*army, selection.Group());
    // With the selection already in slot 2, assigning it to 2 ends here, while assigning it to 5
    // moves the group from 2 to 5.
    if (same == n) return true;
    if (same >= 0) {
        army->MoveCompoundGroup(same, n);
        return true;
    }
    auto group = std::make_unique<RTSCompoundGroup>(n, army);
    group->CopyFrom(selection.Group());
    // The army takes ownership through the raw pointer; until then the unique pointer frees the
    // group if copying throws.
    army->SetCompoundGroup(group.release(), n);
    return true;
}

void RTSObjectManager::UngroupSelection() {
    CRTSSelection& selection = CRTSSelection::Get();
    // The member groups are already out of the selection when the helper starts, so their units
    // are added back as single units.
    KeepUnitsOfDetached(GetPlayerArmy(), selection.Group(), selection.Group().RemoveAllGroups());
    selection.Publish();
}

// Unlike UngroupSelection, this does not add the removed group's units back to the selection.
void RTSObjectManager::RemoveSelectionGroup(int n) {
    CRTSSelection& selection = CRTSSelection::Get();
    DetachFromArmy(GetPlayerArmy(), selection.Group().RemoveGroupNumber(n));
    selection.Publish();
}

void RTSObjectManager::BreakFormation(int formationType) {
    CRTSSelection& selection = CRTSSelection::Get();
    KeepUnitsOfDetached(GetPlayerArmy(), selection.Group(), selection.Group().RemoveGroupsOfType(formationType));
    // Units that came out of a dissolved formation are now in the group singly, so the selected
    // flag is set again across the group before the id list is published.
    for (int id : selection.Group().GetReachableUnits())
        if (C_RTSBaseUnit* unit = GetUnit(id)) unit->SetSelected(true);
    selection.Publish();
}

// The order matters: member groups are dissolved first, then the generals' units are taken over,
// and only then are formations broken, so that a layout built afterwards counts the units
// together. PreviewFormation relies on this.
void RTSObjectManager::ClearSelectionFormations() {
    if (!GetPlayerArmy()) return;
    CRTSSelection& selection = CRTSSelection::Get();
    KeepUnitsOfDetached(GetPlayerArmy(), selection.Group(), selection.Group().RemoveAllGroups());
    // The generals' units join the selection itself: all of them are formed up together.
    selection.Group().TakeOverGeneralsUnits();
    selection.Group().BreakFormations();
    for (int id : selection.Group().GetReachableUnits())
        if (C_RTSBaseUnit* unit = GetUnit(id)) unit->SetSelected(true);
    selection.Publish();
}

// Only the point and direction go back to their defaults. The angle and the decal stay until
// RemoveOrientationDecal.
void RTSObjectManager::ClearFormationTargets() {
    CRTSSelection& selection = CRTSSelection::Get();
    selection.orientationPoint = {0.0f, 0.0f, 0.0f};
    selection.orientationDirection = {0.0f, 0.0f, 1.0f};
}

void RTSObjectManager::RemoveAssignedUnits() {
    CRTSSelection& selection = CRTSSelection::Get();
    for (int id : selection.Group().GetReachableUnits()) {
        C_RTSGeneralUnit* general = RTSCasts::GetGeneralUnit(GetUnit(id));
        if (!general || general->GetUnitCount() == 0) continue;
        // The ids are copied before ReleaseAll, because afterwards the general's command group can
        // no longer be asked for them.
        const std::vector<int> freed = general->GetCommandGroup().GetReachableUnits();
        general->ReleaseAll();
        // His units stay selected, now on their own.
        for (int unit : freed) {
            selection.Group().AddUnit(unit);
            if (C_RTSBaseUnit* freedUnit = GetUnit(unit)) freedUnit->SetSelected(true);
        }
    }
    selection.Publish();
}

bool RTSObjectManager::PreviewFormation(int formationKind, const vector3<float>* direction) {
    CRTSSelection& selection = CRTSSelection::Get();
    // A selection that counts one is refused before anything is changed, so the formation type and
    // the existing preview stay as they were.
    if (selection.Group().GetCount() == 1) return false;
    selection.formationKind = formationKind;
    ClearSelectionFormations();
    // Without a direction the zero vector is passed, which SetOrientationDirection turns into +z
    // with angle 0.
    SetOrientationDirection(direction ? *direction : vector3<float>{0.0f, 0.0f, 0.0f});
    // The second preview is the one FormFormationFromPreview reads; the first belongs to the
    // dragged move order.
    selection.Group().BuildLayout(&selection.Preview(1), selection.orientationPoint, selection.orientationDirection);
    selection.Publish();
    return true;
}

bool RTSObjectManager::FormFormation(int formationKind, const vector3<float>* direction) {
    // The first step leaves the layout in the second preview and the type in formationKind, and
    // the second step works from those two.
    PreviewFormation(formationKind, direction);
    FormFormationFromPreview();
    return true;
}

bool RTSObjectManager::FormFormationFromPreview() {
    RTSArmy* army = GetPlayerArmy();
    CRTSSelection& selection = CRTSSelection::Get();
    if (!army || selection.Preview(1).Empty()) return false;
    RTSCompoundGroup& chosen = selection.Group();
    chosen.RemoveAllGroups();
    chosen.TakeOverGeneralsUnits();
    // The slot is chosen while the selection is still whole. If a slot already holds these units
    // it is reused, so the formation does not take a second number.
    int slot = FindSameGroup(*army, chosen);
    if (slot < 0) slot = army->FindSlot(nullptr, false);
    // The limit is the smaller of the two counts: with 12 army slots, slot 9 is still refused.
    // This happens before UnselectAll, so a refusal does not unselect the units.
    if (slot >= std::min(army->GetGroupSlots(), static_cast<int>(CRTSSelection::kGroupSlots))) return false;
    // A temporary group without number or army keeps the units, since chosen refers to the
    // selection's own group and cannot be relied on after UnselectAll.
    RTSUnitGroup units(-1, nullptr);
    units.AddUnitsOfGroup(chosen);
    UnselectAll();
    // The battle AI lays the units out as a formation of the kind in the slot; without it the
    // units walk to the preview's places as a group of their own.
    std::shared_ptr<RTSCompoundGroup> member;
    if (RTSUnitGroup::HasFormationFactory())
        member = army->FindFormationMember(army->CreateFormation(selection.formationKind, selection.orientationPoint,
                                                                 selection.orientationDirection, &units, slot));
    // Reached without a formation factory, and also when the army finds no member for the
    // formation it was asked to create.
    if (!member) {
        member = std::make_shared<RTSCompoundGroup>(slot, army);
        member->AddUnitsOfGroup(units);
        // The slot gets a holder with the units' group as its member, and the selection below
        // shares that same member. This is the shape DetachFromArmy and FindSameGroup work on.
        auto holder = std::make_unique<RTSCompoundGroup>(slot, army);
        holder->AddGroup(member);
        army->SetCompoundGroup(holder.release(), slot);
        member->GoToLayout(selection.Preview(1));
    }
    AddGroupToSelection(member);
    return true;
}

// ---- Orientation and previews

void RTSObjectManager::SetOrientationPoint(const vector3<float>& point) { CRTSSelection::Get().orientationPoint = point; }
const vector3<float>& RTSObjectManager::GetOrientationPoint() const { return CRTSSelection::Get().orientationPoint; }
const vector3<float>& RTSObjectManager::GetOrientationDirection() const {
    return CRTSSelection::Get().orientationDirection;
}
float RTSObjectManager::GetOrientationAngle() const { return CRTSSelection::Get().orientationAngle; }

// The direction runs from the current orientation point, so that point must be set first. A target
// on the point itself gives +z.
void RTSObjectManager::SetOrientationTarget(const vector3<float>& point) {
    SetOrientationDirection(point - CRTSSelection::Get().orientationPoint);
}

void RTSObjectManager::SetOrientationDirection(const vector3<float>& direction) {
    CRTSSelection& selection = CRTSSelection::Get();
    const float length = std::sqrt(Dot(direction, direction));
    // The limit also keeps the division below away from zero.
    if (length < 0.00001f) {
        selection.orientationDirection = {0.0f, 0.0f, 1.0f};
        selection.orientationAngle = 0.0f;
    } else {
        // A drag of (3, 0, 4) has length 5 and is stored as (0.6, 0, 0.8), with a heading of about
        // 0.64. Height counts in the length but not in the heading.
        selection.orientationDirection = direction * (1.0f / length);
        selection.orientationAngle = HeadingOf(selection.orientationDirection);
    }
    ShowOrientationDecal();
}

void RTSObjectManager::ShowOrientationDecal() {
    CRTSSelection& selection = CRTSSelection::Get();
    T_OrientationDecal& decal = selection.Decal();
    // Only a decal already on show counts as moved: three calls in a row leave moves at 2.
    if (decal.shown) ++decal.moves;
    decal.shown = true;
    decal.point = selection.orientationPoint;
    decal.angle = selection.orientationAngle;
}

void RTSObjectManager::RemoveOrientationDecal() {
    CRTSSelection& selection = CRTSSelection::Get();
    // A fresh decal hides the mark and restarts its move count. The angle returns to its
    // no-orientation value, while the point and direction are kept.
    selection.Decal() = T_OrientationDecal{};
    selection.orientationAngle = CRTSSelection::kNoOrientation;
}

// The orientation decal is left alone, so HasFormationPreview can still be true after this.
void RTSObjectManager::ClearFormationPreviews() {
    CRTSSelection::Get().Preview(0).Clear();
    CRTSSelection::Get().Preview(1).Clear();
    CRTSSelection::Get().Destinations().HideDecals();
}

void RTSObjectManager::OrientFormationPreviews() {
    CRTSSelection& selection = CRTSSelection::Get();
    // Preview slots are turned from the group's own facing to the ordered one. The signs come last
    // because they read the turned slots of the first preview.
    const vector3<float> built = selection.Group().GetDirection();
    for (int i = 0; i < 2; ++i) selection.Preview(i).Orient(built, selection.orientationDirection);
    ShowDestinationSigns();
}

void RTSObjectManager::ShowDestinationSigns() {
    CRTSSelection& selection = CRTSSelection::Get();
    // The signs stand on the first preview's slots, off impassable ground.
    const T_FormationPreview& preview = selection.Preview(0);
    std::vector<vector3<float>> offsets;
    offsets.reserve(preview.points.size());
    // Slots are passed relative to the preview's centre: a slot at x 105 with the centre at x 100
    // becomes an offset of 5.
    for (const vector3<float>& p : preview.points) offsets.push_back(p - preview.point);
    DestinationPreview& signs = selection.Destinations();
    signs.SetSlots(offsets, {});
    signs.SetCentre(preview.point.x, preview.point.z);
    // The offsets already carry the preview's orientation, so the signs get a neutral angle and
    // +z; another turn here would be added to it.
    signs.SetBaseAngle(0.0f);
    signs.SetDirection({0.0f, 0.0f, 1.0f});
}

void RTSObjectManager::BuildSelectionPreview() {
    CRTSSelection& selection = CRTSSelection::Get();
    // This fills the first preview, which GiveOrientedMoveOrder later uses as the layout to walk
    // to.
    selection.Group().BuildLayout(&selection.Preview(0), selection.orientationPoint, selection.orientationDirection);
}

bool RTSObjectManager::HasFormationPreview() const {
    CRTSSelection& selection = CRTSSelection::Get();
    return !selection.Preview(0).Empty() || !selection.Preview(1).Empty() || selection.Decal().shown;
}

const T_FormationPreview& RTSObjectManager::GetFormationPreview(int index) const {
    // Preview keeps only the lowest bit of the index, so 0 and 1 pick the two previews and 2 gives
    // the first again.
    return CRTSSelection::Get().Preview(index);
}

// ---- Orders

bool RTSObjectManager::GiveOrderToSelection(const AI::Order* order) {
    if (!order || m_playerOrdersBlocked) return false;
    return CRTSSelection::Get().Group().GiveOrder(*order);
}

bool RTSObjectManager::GiveOrderToArmyUnitsOfType(const AI::Order* order, int unitType, bool spread) {
    RTSArmy* army = GetPlayerArmy();
    if (!order || !army || m_playerOrdersBlocked) return false;
    bool taken = false;
    if (spread) {
        for (int id : army->GetUnits()) {
            C_RTSBaseUnit* unit = GetUnit(id);
            // SetUnitOrder stands before taken on purpose: with the operands swapped, the short
            // circuit would stop giving the order after the first unit that accepts it.
            if (unit && unit->GetUnitType() == unitType) taken = SetUnitOrder(unit, *order) || taken;
        }
        return taken;
    }
    // These types are ordered unit by unit even without spread, and only naval units that are not
    // destroyed take part.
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
    if (taken) {
        // The result rests on the availability check alone; what the army does with the order is
        // not reported back.
        army->SendOrderToAirUnits(*order, unitType);
        ZR_LOG(LOG_LEVEL_NORMAL, "RTSObjectManager::GiveOrderToArmyUnitsOfType",
               "The player's aircraft of type %d take order %d", unitType, static_cast<int>(order->type));
    }
    return taken;
}

bool RTSObjectManager::GiveOrientedMoveOrder() {
    // While the player's orders are blocked his army's AI leads it.
    if (m_playerOrdersBlocked) return false;
    CRTSSelection& selection = CRTSSelection::Get();
    selection.Group().Update();
    // The units face the way the player dragged, not the way the group faced before.
    SetOrientationDirection(selection.orientationDirection);
    T_FormationPreview& layout = selection.Preview(0);
    // Without a prepared layout the group works out its own places at the orientation point.
    if (layout.Empty()) {
        selection.Group().MoveInFormation(nullptr, selection.orientationPoint, selection.orientationDirection);
        return true;
    }
    // The layout gets the latest point and direction just before use, since both may have changed
    // after BuildSelectionPreview filled it.
    layout.point = selection.orientationPoint;
    layout.direction = selection.orientationDirection;
    selection.Group().GoToLayout(layout);
    return true;
}
