// The frame's views of the battle's units, buildings and mines for the info icons.
#include "Rts/Interface/InfoIcons.h"

#include "Comun/FixedDataManager.h"
#include "Comun/Primitives.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/SceneManager.h"
#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/Mapa.h"
#include "Rts/Mines.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Rts/TerrainUnit.h"
#include "Rts/UnitCharacter.h"
#include "Rts/UnitGroup.h"
#include "Rts/VehicleKinds.h"
#include "Services/GameTimer.h"

namespace {

// While this key action reads as pressed, Render widens the building list from the selected
// building to the occupied ones as well.
constexpr int kShowAllAction = 20;

// Copies a unit's state into a plain record for Layout. Fields behind a failed cast or a null
// pointer keep the defaults of T_InfoUnitView. The raised flags go out by address, so the view may
// be used only while the unit exists.
T_InfoUnitView ViewOf(C_RTSBaseUnit& unit, const vector3<float>& camera) {
    T_InfoUnitView v;
    v.id = unit.GetId();
    v.nation = unit.GetNation();
    v.unitClass = unit.GetUnitClass();
    v.unitType = unit.GetUnitType();
    v.state = unit.GetState();
    v.destroyed = unit.IsDestroyed();
    v.selected = unit.IsSelected();
    const CDynamicObject* model = unit.GetModel();
    v.modelSeen = model && model->IsVisibleFlag();
    const CRTSUnitCharacter* character = unit.GetCharacter();
    v.hero = character && character->GetKind() == 1;
    if (C_RTSInfantryUnit* infantry = RTSCasts::GetInfantryUnit(&unit)) v.camouflaged = infantry->IsCamouflaged();
    v.player = unit.IsPlayerUnit();
    if (C_RTSTransportVehicleUnit* transport = RTSCasts::GetTransportVehicleUnit(&unit)) {
        v.transport = true;
        v.seats = transport->GetSeats().GetCapacity();
        v.occupants = transport->GetSeats().GetPassengerCount();
    }
    v.life = unit.GetLife();
    v.experience = unit.GetExperience();
    v.fuel = unit.GetFuel();
    v.ammunition = unit.GetAmmunition();
    // Without a record the length keeps its default, and the ground sample below then uses that
    // default.
    if (const TF_RTSUnit* record = unit.GetRecord()) v.length = record->dimz;
    v.position = unit.GetPositionVector();
    if (C_RTSTerrainUnit* ground = dynamic_cast<C_RTSTerrainUnit*>(&unit)) {
        // The unit's own group id counts only while it has no general, that is a negative
        // GetGeneral. The groups listed by the unit are added in either case.
        if (ground->GetGeneral() < 0 && ground->GetGroupId() >= 0) v.groups.push_back(ground->GetGroupId());
        for (const RTSUnitGroup* group : ground->GetGroups())
            if (group) v.groups.push_back(group->GetId());
        // The terrain is sampled beside the unit, on the camera's side: half its length plus one.
        // A unit 6 long is sampled 4 away. Dropping y before normalising keeps the step
        // horizontal, so a high camera doesn't shorten it.
        vector3<float> dir = camera - v.position;
        dir.y = 0.0f;
        dir.SafeNormalize();
        const vector3<float> b = v.position + dir * (v.length * 0.5f + 1.0f);
        v.groundHeight = C_Mapa::GetInstancePtr()->GetTerrainHeight(b.x, b.z);
    }
    v.lifeRaised = &unit.LifeRaisedFlag();
    v.fuelRaised = &unit.FuelRaisedFlag();
    v.ammoRaised = &unit.AmmoRaisedFlag();
    return v;
}

// The index is the building's place in the object manager's list, not its GetId value, so the two
// must not be mixed.
T_InfoBuildingView ViewOf(C_RTSBuilding& building, int index) {
    T_InfoBuildingView v;
    v.index = index;
    v.nation = building.GetNationId();
    v.life = building.SerializedLife();
    v.seats = building.GetCapacity();
    v.occupants = building.GetOccupantCount();
    v.underAssault = building.IsUnderAssault();
    v.camouflaged = building.IsCamouflaged();
    const std::vector<C_RTSBaseUnit*> occupants = building.GetOccupantUnits();
    const std::vector<C_RTSBaseUnit*> attackers = building.GetAttackerUnits();
    // Strengths are summed on both sides, and a null entry adds nothing.
    for (const C_RTSBaseUnit* u : occupants) v.defenders += u ? u->GetStrength() : 0.0f;
    for (const C_RTSBaseUnit* u : attackers) v.attackers += u ? u->GetStrength() : 0.0f;
    // The first unit's nation stands for its whole side. An empty list, or a null first entry,
    // leaves the default nation.
    if (!occupants.empty() && occupants.front()) v.occupantNation = occupants.front()->GetNation();
    if (!attackers.empty() && attackers.front()) v.attackerNation = attackers.front()->GetNation();
    building.GetPosition(&v.position.x, &v.position.y, &v.position.z);
    // The position has to be read before this, because its height is the fallback for a building
    // without a model.
    v.top = v.position.y;
    if (CDynamicObject* model = building.GetModel()) v.top = model->GetWorldBBox().corner[0].y;
    return v;
}

}  // namespace

// Collects one frame's data, then runs Layout, Submit and PlaceSymbols in that order. Without a
// camera it leaves before any of them.
void CRTSInfoIconsManager::Render() {
    if (!m_initialised || !RTSObjectManager::IsCreated()) return;
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    if (!camera) return;
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    T_InfoIconFrame frame;
    frame.camera.position = camera->GetPosition();
    frame.camera.right = camera->GetRight();
    frame.camera.up = camera->GetUpAxis();
    frame.camera.forward = camera->GetForward();
    frame.showAll = C_RTSControl::Services().IsKeyActionPressed(kShowAllAction);
    frame.playerArmy = objects->GetPlayerArmyId();
    // The delta is scaled from milliseconds to seconds: 40 becomes 0.04.
    frame.frameSeconds = static_cast<float>(GetFrameDelta()) * 0.001f;

    std::vector<T_InfoUnitView> units;
    units.reserve(objects->GetUnits().size());
    for (C_RTSBaseUnit* unit : objects->GetUnits())
        if (unit) units.push_back(ViewOf(*unit, frame.camera.position));

    std::vector<T_InfoBuildingView> buildings;
    std::vector<C_RTSBuilding*>& list = objects->GetBuildings();
    // This is an id, compared with GetId, while the view made below carries the list position i.
    const int selected = objects->GetSelectedBuilding();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        C_RTSBuilding* b = list[static_cast<std::size_t>(i)];
        if (!b) continue;
        const bool isSelected = b->GetId() == selected;
        // The selected building is listed even when empty; another one needs both the key and at
        // least one occupant.
        if (isSelected || (frame.showAll && b->GetOccupantCount() > 0)) buildings.push_back(ViewOf(*b, i));
    }
    for (const CRTSMine* mine : objects->GetMines())
        if (mine && mine->GetData().armyId == frame.playerArmy) frame.playerMines.push_back(mine->GetPositionVector());

    Layout(frame, units, buildings);
    Submit();
    PlaceSymbols();
}
