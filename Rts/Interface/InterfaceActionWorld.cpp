// The running battle as the player orders see it.
#include "Rts/Interface/InterfaceActionWorld.h"

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Rts/BattleKeyServices.h"
#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/GeneralUnit.h"
#include "Rts/InfantryUnit.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/Orders.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSControl.h"
#include "Rts/Selection.h"
#include "Rts/TerrainUnit.h"
#include "Rts/UnitGroundMark.h"
#include "Rts/VehicleUnit.h"
#include "Services/GameTimer.h"

namespace {

// Gives null instead of an instance while no object manager exists. The methods below test for
// that and then answer with false, zero or an empty list, or do nothing, so the buttons can be
// updated without a manager.
RTSObjectManager* Manager() { return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr() : nullptr; }

// Takes a flat snapshot of a unit for the buttons. The unit must not be null. Fields that belong
// to a kind of unit it is not keep the defaults of T_OrderUnit.
T_OrderUnit Describe(C_RTSBaseUnit* unit) {
    T_OrderUnit out;
    out.handle = unit;
    out.unitType = unit->GetUnitType();
    out.unitClass = unit->GetUnitClass();
    out.state = unit->GetState();
    out.posture = unit->GetPosture();
    out.infantry = unit->IsInfantryUnit();
    out.hidden = unit->IsHidden();
    out.inBuilding = unit->IsInBuilding();
    out.weapons = unit->GetWeaponCount();
    const C_RTSGeneralUnit* general = RTSCasts::GetGeneralUnit(unit);
    out.general = general != nullptr;
    out.generalWithoutUnits = general && general->GetUnitCount() == 0;
    if (const C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(unit))
        out.buildingCamouflaged = soldier->GetAssignedBuilding() && soldier->GetAssignedBuilding()->IsCamouflaged();
    if (auto* terrain = dynamic_cast<C_RTSTerrainUnit*>(unit)) {
        // A general is never marked as assigned himself, even if his own general index is 0 or
        // more.
        out.assigned = terrain->GetGeneral() >= 0 && !out.general;
        out.inFormation = terrain->GetFormation() != nullptr;
    }
    if (C_RTSVehicleUnit* vehicle = RTSCasts::GetVehicleUnit(unit)) {
        // Only 0 and -1 are produced: 0 with a trench and -1 without. The entrench button compares
        // with -1.
        out.entrenchment = vehicle->GetTrench() ? 0 : -1;
        out.transportOrSupply = RTSCasts::GetTransportOrSupplyVehicle(unit) != nullptr;
        out.towsGun = vehicle->IsTowingGun();
        out.staticGun = RTSCasts::GetStaticVehicleUnit(unit) != nullptr;
    }
    if (const C_Mapa* map = C_Mapa::GetInstancePtr()) {
        const vector3<float>& p = unit->GetPositionVector();
        // The position is truncated to a cell. With no map or no such cell the flags keep their
        // default.
        if (const T_MapCell* cell = map->GetCell(static_cast<int>(p.x), static_cast<int>(p.z))) out.cellFlags = cell->flags;
    }
    if (const AI::UnitAIModel* model = unit->GetAIModel()) out.autonomous = model->IsAutonomous();
    return out;
}

class CGameOrderWorld final : public IRTSOrderWorld {
    // The stance walk: the selection's own units, its member groups' own models, then its
    // generals (whatever their formation), never the generals' assigned units. armed: whether the
    // model counts for the toggle's look (member groups always do).
    template <typename Visit>
    static void ForEachStanceModel(Visit&& visit) {
        RTSObjectManager* manager = Manager();
        if (!manager) return;
        const RTSCompoundGroup& selection = CRTSSelection::Get().Group();
        // Ids that no longer lead to a unit, and units without an AI model, are passed over, so a
        // visitor always gets a valid model.
        auto unitModel = [&](int id) {
            C_RTSBaseUnit* unit = manager->GetUnit(id);
            if (unit && unit->GetAIModel()) visit(*unit->GetAIModel(), unit->GetWeaponCount() > 0);
        };
        for (int id : selection.GetUnits()) unitModel(id);
        for (const auto& group : selection.GetGroups())
            if (group && group->GetAIModel()) visit(group->GetAIModel()->GetModelPart(), true);
        for (int id : selection.GetGenerals()) unitModel(id);
    }

public:
    bool IsKeyHeld(int entry) const override { return BattleKeyServices().IsActionHeld(entry); }
    bool IsKeyPressed(int entry) const override { return BattleKeyServices().IsActionPressed(entry); }
    int RegisterKey(int virtualKey) override { return BattleKeyServices().RegisterKey(virtualKey); }

    void WalkSelection(std::vector<T_OrderUnit>& units) const override {
        // Emptying comes before the manager test, so a caller that reuses its vector gets an empty
        // list and not the last one when there is no manager.
        units.clear();
        RTSObjectManager* manager = Manager();
        if (!manager) return;
        auto visit = [&](int id) {
            // An id whose unit is gone is skipped, which also keeps null away from Describe.
            if (C_RTSBaseUnit* unit = manager->GetUnit(id)) units.push_back(Describe(unit));
        };
        // Own units, the member groups' units, then each general outside formations with the
        // units under him.
        const RTSCompoundGroup& selection = CRTSSelection::Get().Group();
        for (int id : selection.GetUnits()) visit(id);
        for (const auto& group : selection.GetGroups())
            if (group)
                for (int id : group->GetReachableUnits()) visit(id);
        for (int id : selection.GetGenerals()) {
            C_RTSGeneralUnit* general = RTSCasts::GetGeneralUnit(manager->GetUnit(id));
            // A general in a formation is left out together with the units under his command,
            // since the walk moves on before visiting either.
            if (!general || general->GetFormation()) continue;
            visit(id);
            const RTSBaseCompoundGroup& command = general->GetCommandGroup();
            for (int unit : command.GetUnits()) visit(unit);
            for (const auto& group : command.GetGroups())
                if (group)
                    for (int unit : group->GetReachableUnits()) visit(unit);
        }
    }
    void WalkStances(std::vector<T_OrderStance>& models) const override {
        models.clear();
        ForEachStanceModel([&](AI::UnitAIModel& model, bool armed) { models.push_back({armed, model.GetStance()}); });
    }
    int GetSelectionUnitCount() const override {
        // The generals' assigned units count too.
        return Manager() ? CRTSSelection::Get().Group().GetUnitCount() : 0;
    }
    void GetSelectedFormationTypes(std::vector<int>& types) const override {
        types.clear();
        if (!Manager()) return;
        // A member group that is a formation: the type its units are formed in.
        for (const auto& group : CRTSSelection::Get().Group().GetGroups()) {
            if (!group || !group->GetFormation()) continue;
            // The first unit that can still be found decides for the whole group, so each
            // formation adds one type at most. Two formations of the same type add it twice.
            for (int id : group->GetReachableUnits())
                if (const C_RTSBaseUnit* unit = Manager()->GetUnit(id)) {
                    types.push_back(unit->GetFormationType());
                    break;
                }
        }
    }
    bool HasSelectedBuilding() const override { return Manager() && Manager()->GetSelectedBuilding() >= 0; }

    T_OrderTarget GetTarget() const override {
        T_OrderTarget target;
        CRTSBaseObject* object = BattlePointer().objectUnderCursor.Get();
        RTSObjectManager* manager = Manager();
        // With nothing under the cursor the default target is returned. The target tests above
        // treat that as plain ground and look at the pointer's position instead.
        if (!object || !manager) return target;
        target.handle = object;
        object->GetPosition(&target.position.x, &target.position.y, &target.position.z);
        const RTSArmy* player = manager->GetPlayerArmy();
        if (C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(object)) {
            target.kind = T_OrderTarget::kUnit;
            const RTSArmy* army = unit->GetArmy();
            // Both armies must be known. Without one of them the unit is neither enemy nor allied,
            // so the attack order refuses it while tactical bombing accepts it.
            target.enemy = player && army && player->IsEnemyArmy(army);
            target.allied = player && army && player->IsAlliedArmy(army);
            target.playerUnit = unit->IsPlayerUnit();
            target.unitType = unit->GetUnitType();
            target.unitClass = unit->GetUnitClass();
            target.state = unit->GetState();
            target.life = unit->GetLife();
            target.fuel = unit->GetFuel();
            target.ammunition = unit->GetAmmunition();
            target.general = RTSCasts::GetGeneralUnit(unit) != nullptr;
            if (C_RTSVehicleUnit* vehicle = RTSCasts::GetVehicleUnit(unit)) {
                target.vehicle = true;
                target.staticGun = RTSCasts::GetStaticVehicleUnit(unit) != nullptr;
                target.transportOrSupply = RTSCasts::GetTransportOrSupplyVehicle(unit) != nullptr;
                target.towsGun = vehicle->IsTowingGun();
            }
        } else if (C_RTSBuilding* building = RTSCasts::GetBuilding(object)) {
            // A building shares its kind with the other scenario objects and is told apart by the
            // building flag, so this branch has to come before the general one below.
            target.kind = T_OrderTarget::kScenario;
            target.building = true;
            target.buildingOwner = building->GetArmyId();
            const RTSArmy* owner = manager->GetArmy(target.buildingOwner);
            // An owner that leads to no army isn't an enemy. The attack test looks at the owner
            // number itself to let ownerless buildings through.
            target.buildingOwnerEnemy = player && owner && player->IsEnemyArmy(owner);
            target.buildingHasRoom = building->GetFreeSlots() > 0;
        } else if (RTSCasts::IsScenarioObject(object)) {
            target.kind = T_OrderTarget::kScenario;
        } else {
            // Whatever is neither a unit nor a scenario object ends up here as a mine.
            target.kind = T_OrderTarget::kMine;
        }
        return target;
    }
    bool PickTerrain(int x, int y) const override {
        // The point found is dropped, because callers only want to know whether the pointer meets
        // the ground. They take the position from the battle pointer.
        vector3<float> point;
        return C_RTSControl::GetInstancePtr()->PickTerrainPoint(x, y, &point, 3000.0f);
    }
    int GetMapWidth() const override { return C_Mapa::GetInstancePtr() ? C_Mapa::GetInstancePtr()->GetSizeX() : 0; }
    int GetMapHeight() const override { return C_Mapa::GetInstancePtr() ? C_Mapa::GetInstancePtr()->GetSizeZ() : 0; }
    int GetCellFlags(int x, int z) const override {
        const C_Mapa* map = C_Mapa::GetInstancePtr();
        const T_MapCell* cell = map ? map->GetCell(x, z) : nullptr;
        // A missing map or cell reads as blocked, so a place that can't be looked up isn't offered
        // as a target.
        return cell ? cell->flags : mapcell::kBlocked;
    }
    bool IsCellPassable(int x, int z) const override {
        const C_Mapa* map = C_Mapa::GetInstancePtr();
        return map && map->IsCellPassable(x, z, false, nullptr, true, false, false);
    }

    bool HasPlayerArmy() const override { return Manager() && Manager()->GetPlayerArmy(); }
    int CountAvailableAircraft(int type) const override {
        // Without a player army the count is 0, which makes callers treat the support as
        // unavailable.
        return HasPlayerArmy() ? Manager()->GetPlayerArmy()->CountAvailableAirUnits(type) : 0;
    }
    int CountAvailableShips(int type) const override {
        return HasPlayerArmy() ? Manager()->GetPlayerArmy()->CountAvailableNavalUnits(type) : 0;
    }

    bool GiveOrderToSelection(const AI::Order& order) override { return Manager() && Manager()->GiveOrderToSelection(&order); }
    // Through the object manager: it honours the order block and sends the aircraft their
    // orders the way a network game carries them.
    bool GiveOrderToUnitType(const AI::Order& order, int type, bool direct) override {
        // The last argument is true only for an order that isn't direct and whose type is not 32,
        // 33 or 35. The air calls pass direct and the naval call uses just those three types, so
        // both arrive with false.
        return Manager() && Manager()->GiveOrderToArmyUnitsOfType(&order, type, !direct && type != 32 && type != 33 && type != 35);
    }
    bool GiveOrderToUnit(const RTSObjectHandle& unit, const AI::Order& order) override {
        // This order goes straight to one unit and not through the manager's order methods, so the
        // block on player orders has to be tested here.
        if (!Manager() || Manager()->ArePlayerOrdersBlocked()) return false;
        return SetUnitOrder(unit.GetUnit(), order);
    }
    void AssignSelectionToGeneral(const RTSObjectHandle& general) override {
        if (Manager()) Manager()->AssignSelectionToGeneral(general.GetUnit());
    }
    void RemoveAssignedUnits() override {
        if (Manager()) Manager()->RemoveAssignedUnits();
    }
    void SetSelectedBuildingCamouflaged(bool on) override {
        RTSObjectManager* manager = Manager();
        // The index is used as it stands. The camouflage button asks HasSelectedBuilding before it
        // comes here, and another caller should do the same.
        CRTSBaseObject* object = manager ? manager->GetScenarioObject(manager->GetSelectedBuilding(), SCO_TYPE_BUILDING) : nullptr;
        if (C_RTSBuilding* building = RTSCasts::GetBuilding(object)) building->SetCamouflaged(on, true);
    }
    // Armed or not, every model of the walk takes the stance.
    void SetSelectionStance(int stance) override {
        ForEachStanceModel([&](AI::UnitAIModel& model, bool) { model.SetStance(stance); });
    }
    void SetSelectionAutonomy(bool on) override {
        RTSObjectManager* manager = Manager();
        if (!manager) return;
        for (int id : CRTSSelection::Get().Group().GetReachableUnits()) {
            C_RTSBaseUnit* unit = manager->GetUnit(id);
            // A unit that is gone gets type -1, which matches none of the three. The rest of the
            // selection is skipped silently, so a mixed selection may be passed in whole.
            const int type = unit ? unit->GetUnitType() : -1;
            if (unit && unit->GetAIModel() && (type == 5 || type == 6 || type == 26)) unit->GetAIModel()->SetAutonomous(on);
        }
    }

    bool GroupExists(int n) const override { return Manager() && Manager()->HasPlayerGroup(n); }
    bool IsGroupSelected(int n) const override {
        const RTSCompoundGroup* group = Manager() ? Manager()->GetPlayerGroup(n) : nullptr;
        // The comparison is made in both directions, so a selection that holds the group and more
        // must not pass as the group. After adding a group to other units, its key therefore
        // selects again and doesn't centre the camera.
        return group && CRTSSelection::Get().Group().IsSameAs(*group) && group->IsSameAs(CRTSSelection::Get().Group());
    }
    bool CreateGroupFromSelection(int n) override { return Manager() && Manager()->AssignSelectionToGroup(n); }
    void SelectGroup(int n, bool add) override {
        if (Manager()) Manager()->SelectPlayerGroup(n, add);
    }
    void DeleteGroup(int n) override {
        if (Manager()) Manager()->DeletePlayerGroup(n);
    }
    bool GetGroupCentre(int n, vector3<float>* centre) const override {
        const RTSCompoundGroup* group = Manager() ? Manager()->GetPlayerGroup(n) : nullptr;
        // The centre is written only when the group exists. On false the caller's vector is left
        // as it was.
        if (!group) return false;
        *centre = group->GetCentre();
        return true;
    }

    void BreakFormation(int type) override {
        if (Manager()) Manager()->BreakFormation(type);
    }
    void SetPreviewOrigin(const vector3<float>& point) override {
        if (Manager()) Manager()->SetOrientationPoint(point);
    }
    void SetPreviewDirectionTarget(const vector3<float>& point) override {
        if (Manager()) Manager()->SetOrientationTarget(point);
    }
    // This answer decides between building a preview and turning it during a drag, and between
    // committing it and forming directly on release.
    bool HasFormationPreview() const override { return Manager() && !Manager()->GetFormationPreview(1).Empty(); }
    void RefreshFormationPreview() override {
        if (Manager()) Manager()->OrientFormationPreviews();
    }
    void CreateFormationPreview(int type, const vector3<float>& direction) override {
        if (Manager()) Manager()->PreviewFormation(type, &direction);
    }
    void CommitFormationPreview() override {
        if (Manager()) Manager()->FormFormationFromPreview();
    }
    void ClearSelectionFormations() override {
        if (Manager()) Manager()->ClearSelectionFormations();
    }
    void CreateFormation(int type, const vector3<float>& direction) override {
        if (Manager()) Manager()->FormFormation(type, &direction);
    }
    void ClearFormationTargets() override {
        if (Manager()) Manager()->ClearFormationTargets();
    }
    void ClearPreview() override {
        if (!Manager()) return;
        // The formation previews and the orientation mark are separate things in the manager. Both
        // must go, or a cancelled drag would leave one of them on the ground.
        Manager()->ClearFormationPreviews();
        Manager()->RemoveOrientationDecal();
    }

    // Camera, cursor and voices go through the key services and don't need the object manager, so
    // there is no null test in these methods.
    int GetCameraMode() const override { return BattleKeyServices().GetCameraMode(); }
    vector3<float> GetCameraLookAt() const override { return BattleKeyServices().GetCameraLookAt(); }
    void LookAt(const vector3<float>& point) override { BattleKeyServices().LookAt(point); }
    int GetClockContext() const override { return GetTimeContext(); }
    bool IsNetworkGame() const override { return C_Config::GetInstancePtr()->NETCONNECT; }
    bool IsLowDetailInterface() const override { return CRTSGroundMark::UsesLowDetailTextures(); }
    void SetCursor(int kind) override { BattleKeyServices().SetCursor(kind); }
    void PlayVoice(int first, int last) override { BattleKeyServices().PlayVoice(first, last); }
    void GetTextLines(int textId, std::vector<std::string>& lines) const override {
        CTexto::GetInstancePtr()->GetTextLines(lines, textId);
    }
    TRefPtr<CTexture> LoadTexture(const std::string& path) override {
        // The order pictures are in the battle interface's pack.
        const CModelPackScope packs(8, -1);
        return CTexture::GetTexture(path.c_str(), 0);
    }
};

CGameOrderWorld g_gameOrderWorld;
// The pointer starts at the game's own world, so OrderWorld can be used without any call to
// SetOrderWorld before it.
IRTSOrderWorld* g_orderWorld = &g_gameOrderWorld;

}  // namespace

// The reference follows the pointer at the time of the call. Fetch it anew instead of keeping it,
// because SetOrderWorld may put another world in its place.
IRTSOrderWorld& OrderWorld() { return *g_orderWorld; }

// Null brings back the game's own world, so the pointer is never null. The world passed in is not
// owned here and must live until it is replaced.
void SetOrderWorld(IRTSOrderWorld* world) { g_orderWorld = world ? world : &g_gameOrderWorld; }
