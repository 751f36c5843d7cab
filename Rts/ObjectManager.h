// The owner of every battle object: units, scenario objects, mines, the armies, the model masters
// of every kind, the player's selection and the per-frame work lists. Created on first use in a
// battle, emptied by Reset and deleted by the battle release, so each battle starts afresh.
// Objects are found by id, never by address.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/BaseObject.h"
#include "Rts/BattleUnits.h"
#include "Rts/CompoundGroup.h"
#include "Rts/FixedDataTables.h"
#include "Rts/FrameTicks.h"
#include "Rts/ModelMasters.h"
#include "Rts/Mines.h"
#include "Rts/RTSArmy.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/SelectionBox.h"
#include "Rts/SupplyPoints.h"
#include "Rts/VehicleWrecks.h"
#include "Rts/Trees.h"
#include "Services/Singleton.h"

class CDynamicObject;
class CMANRTSBattleData;
class CRTSInfantryPhysic;
struct TF_RTSUnit;
namespace RTSInfoToLoadManager {
class T_BattleInfo_Type;
}
struct T_ExportObject;

// What the selection adds to the manager's frame: installed by the selection code, none by default.
class IRTSSelectionHooks {
public:
    virtual ~IRTSSelectionHooks() = default;
    // Per frame: prune groups, then the selection's update.
    virtual void ControlSelection() {}
    // The selection is emptied (without unselecting its units).
    virtual void ClearSelection() {}
    // The player army changed.
    virtual void OnPlayerArmy(RTSArmy* army) { (void)army; }
    // A unit leaves the battle: it leaves the selection too.
    virtual void OnUnitRemoved(int unitId) { (void)unitId; }
    // A selected building's garrison follows the selection again.
    virtual void ReselectBuilding(C_RTSBuilding* building) { (void)building; }
};

// What the battle's effects and camera give the manager; null defaults (no smokes, no camera).
class IRTSObjectWorld {
public:
    virtual ~IRTSObjectWorld() = default;
    // Starts a chimney smoke at the point; the effect slot, -1 when none.
    virtual int StartChimneySmoke(const vector3<float>& point) { (void)point; return -1; }
    // The definition id the slot runs now, -1 when none.
    virtual int GetEffectId(int slot) { (void)slot; return -1; }
    virtual void StopEffect(int slot) { (void)slot; }
    // The camera position; false without a camera.
    virtual bool GetCameraPosition(vector3<float>* position) { (void)position; return false; }
    // The unit the camera follows in its follow mode (3); -1 when none.
    virtual int GetFollowedUnitId() { return -1; }
    // The faction's 20 battle modifiers; false (all 1.0) when unknown.
    virtual bool GetFactionModifiers(int faction, float out[20]) { (void)faction, (void)out; return false; }
};

// A unit to create: the set-up record of NewUnit.
struct T_NewUnitInfo {
    int armyId = 0;
    int model = -1;
    int type = -1;  // -1: the table's "idtipo"
    vector3<float> position{};
    T_UnitInitValues values;
    bool snapToCell = true;
    // The hand-over record's entry (nation, index) that may carry a war leader; -1 none.
    int handOverNation = -1;
    int handOverEntry = -1;
};

// A scenario object to create: the set-up record of NewScenarioObject.
struct T_NewScenarioObjectInfo {
    int model = -1;
    int type = 0;
    T_ScenarioInitValues values;
    float scale = 1.0f;
    int trenchArgument = 0;
    // The vehicle a trench is dug for; null for the map's own trenches.
    CRTSBaseObject* trenchOwner = nullptr;
};

struct T_ObjectGroups;

// What the creation of a map's objects made.
struct T_MapObjectsCount {
    int units = 0;
    int buildings = 0;
    int elements = 0;  // scenario elements, trenches, bridges and special objects
    int trees = 0;
    int landscape = 0; // objects outside the grid made for the landscape
    int failed = 0;    // lines whose object could not be made (each logged)
};

struct T_ChimneySmoke {
    int buildingId = -1;
    CDynamicObject* chimney = nullptr;
    vector3<float> point{};
    std::int32_t effectSlot = -1;
    std::int32_t effectId = -1;
};

// Serializable: the battle snapshot is the manager's stream (RTSObjectManager description: the
// countdown, then the unit, building, special object and army lists and the wreck manager).
class RTSObjectManager : public ISingleton<RTSObjectManager>, public CSerializable<RTSObjectManager> {
public:
    RTSObjectManager();
    ~RTSObjectManager();
    RTSObjectManager(const RTSObjectManager&) = delete;
    RTSObjectManager& operator=(const RTSObjectManager&) = delete;

    // ---- Set-up
    // Reads the constants, the detail-level distances and the building, scenario element and
    // special object tables; battle false in the asset viewers. False when a table failed.
    bool LoadTables(bool battle);
    bool IsBattle() const { return m_battle; }
    void SetBattle(bool battle) { m_battle = battle; }
    // Reserves the lists for a battle (units 500, infantry 400, ...); empties the camera-hidden list.
    void ReserveLists();
    CRTSConstantsLoader& GetConstants() { return m_constants; }
    CFixedDataNationLoader& GetNationLoader() { return m_nations; }
    float GetLODDistance(int index) const { return index >= 0 && index < 24 ? m_lodDistances[index] : 0.0f; }
    void SetLODDistance(int index, float distance) {
        if (index >= 0 && index < 24) m_lodDistances[index] = distance;
    }
    // The tables once per battle: true when they are there.
    bool EnsureTables();
    // Kind 0: the battle flag; 1: LOAD_INFANTRY_EXTRAS; 2: the extras flag (on); else false.
    bool IsDetailEnabled(int kind) const;
    void SetWorld(IRTSObjectWorld* world) { m_world = world; }
    // The installed world, or the battle's own effects and camera.
    IRTSObjectWorld* GetObjectWorld();
    void SetSelectionHooks(IRTSSelectionHooks* hooks) { m_selectionHooks = hooks; }

    // ---- Per frame: generals first, then every other unit; armies, fading, active lists, special
    // objects, physics, mines, the camera pass.
    void Control(std::uint32_t elapsedMs);
    // Empties everything of a battle; the manager stays usable.
    void Reset();
    void ReleaseUnits();
    void ReleaseScenarioObjects();
    void ReleaseMines();
    void ReleaseMasters();
    void ReleaseUnitModels();

    // ---- Lists (null slots are deleted objects; index = id)
    std::vector<C_RTSBaseUnit*>& GetUnits() { return m_units; }
    std::vector<C_RTSInfantryUnit*>& GetInfantry() { return m_infantry; }
    std::vector<C_RTSVehicleUnit*>& GetVehicles() { return m_vehicles; }
    std::vector<C_RTSAirUnit*>& GetAircraft() { return m_aircraft; }
    std::vector<C_RTSBuilding*>& GetBuildings() { return m_buildings; }
    std::vector<C_RTSScenarioElement*>& GetScenarioElements() { return m_elements; }
    std::vector<C_RTSTree*>& GetTrees() { return m_trees; }
    std::vector<C_RTSSpecialControlObject*>& GetSpecialObjects() { return m_specialObjects; }
    std::vector<CRTSMine*>& GetMines() { return m_mines; }
    // The wrecks waiting to go.
    CRTSSpecialScenElemManager& GetWreckManager() { return m_wreckManager; }
    const std::vector<CRTSBaseObject*>& GetCameraHidden() const { return m_cameraHidden; }

    // ---- Lookups: null for an id outside its list or an empty slot
    C_RTSBaseUnit* GetUnit(int id) const;
    // Type 0 buildings; 1, 7, 9 elements; 2 trees; 8 special objects; anything else null.
    C_RTSBaseScenarioObject* GetScenarioObject(int id, int type) const;
    CRTSMine* GetMine(int index) const;
    // A unit, scenario object or mine by its kind, type and id.
    CRTSBaseObject* FindObject(int kind, int type, int id) const;

    // ---- Removal: the object leaves every list that borrows it and every map cell, then goes
    void RemoveUnit(int id);
    void RemoveScenarioObject(int id, int type);
    void RemoveMine(CRTSMine* mine);

    // ---- Armies
    RTSArmy* GetArmy(int armyId) const;
    RTSArmy* NewArmy(int faction, bool isPlayer, int fightingSide);
    void SetPlayerArmy(int armyId);
    RTSArmy* GetPlayerArmy() const { return m_playerArmy; }
    int GetPlayerArmyId() const { return m_playerArmy ? m_playerArmy->GetId() : -1; }
    // While set the local player's orders are ignored and the player's own army runs its AI.
    void SetPlayerOrdersBlocked(bool blocked) { m_playerOrdersBlocked = blocked; }
    bool ArePlayerOrdersBlocked() const { return m_playerOrdersBlocked; }
    const std::vector<RTSArmy*>& GetArmies() const { return m_armies; }
    const std::vector<int>& GetArmyFactions() const { return m_armyFactions; }

    // ---- Unit model lookup: model number by nation 0..7 and unit type 0..99 (0 where none)
    static constexpr int kLookupNations = 8, kLookupTypes = 100;
    int GetUnitModel(int nation, int type) const;
    void SetUnitModel(int nation, int type, int model);
    void ClearUnitModelLookup();

    // ---- Creation
    C_RTSBaseUnit* NewUnitPtr(int armyId, int model, int type, const vector3<float>* position,
                              const T_UnitInitValues& values, bool snapToCell);
    // The new unit's id, or -1 (logged).
    int NewUnit(const T_NewUnitInfo& info);
    C_RTSBaseScenarioObject* NewScenarioObjectPtr(int model, int type, const T_ScenarioInitValues& values, float scale,
                                                  int trenchArgument, CRTSBaseObject* trenchOwner = nullptr);
    // The new object's id, or -1 (logged).
    int NewScenarioObject(const T_NewScenarioObjectInfo& info);
    // The objects of a map's objects file, in the order later code relies on: units (a gun's crew
    // just before it, ships at the naval points), trees, buildings by group, scenario elements;
    // then the chimney smokes start. Reads the building, element and special object tables first
    // when no master record exists yet.
    // A battle bought in the set-up screens passes its record: its units are made first, in the
    // record's order, in place of the file's unit lines.
    T_MapObjectsCount CreateMapObjects(const T_ObjectGroups& groups,
                                       const RTSInfoToLoadManager::T_BattleInfo_Type* bought = nullptr);
    // How many battle units one bought unit of a unit type stands for; the shell installs the
    // campaign's division, one each until then.
    static void SetBoughtUnitsDivision(std::function<int(int unitType)> division);
    // The new mine's index, or -1 (the mine is not kept).
    int NewMine(const vector3<float>* position, const T_MineData& data);
    // The battle's expected unit count (raised as units are created).
    int GetExpectedUnitCount() const { return m_expectedUnits; }
    void SetExpectedUnitCount(int count) { m_expectedUnits = count; }
    // The saved-game restore flag: no paratroopers are loaded while it is set.
    void SetRestoring(bool restoring) { m_restoring = restoring; }
    // The battle time the aircraft store, in milliseconds.
    void SetBattleTime(std::uint32_t ms) { m_battleTime = ms; }
    std::uint32_t GetBattleTime() const { return m_battleTime; }
    // The 100 ms and one-second ticks of the battle clock, stepped at the start of Control.
    const CRTSFrameTicks& GetFrameTicks() const { return m_frameTicks; }
    CRTSFrameTicks& GetFrameTicks() { return m_frameTicks; }
    // The battle's seed: every unit's randomizer starts from it and the unit's id.
    void SetBattleSeed(std::uint32_t seed) { m_battleSeed = seed; }
    std::uint32_t GetBattleSeed() const { return m_battleSeed; }
    // A number no unit had before: a unit takes one with each id, so handles to a slot's earlier
    // holder no longer resolve.
    std::uint32_t NextUnitGeneration() { return ++m_unitGeneration; }
    // The length of the frame being run (ms).
    std::uint32_t GetFrameMs() const { return m_frameMs; }
    void SetFrameMs(std::uint32_t ms) { m_frameMs = ms; }

    // ---- Masters
    T_BuildingMaster* NewBuildingMasterRecord(int model);
    T_ScenarioElementMaster* NewScenarioElementMasterRecord(int model);
    T_SCOMaster* NewSCOMasterRecord(int model);
    T_BuildingMaster* GetBuildingMaster(int model) const;
    T_ScenarioElementMaster* GetScenarioElementMaster(int model) const;
    T_SCOMaster* GetSCOMaster(int model) const;
    T_TreeMaster* GetTreeMaster(int type);
    T_UnitMaster* GetUnitMaster(int model);
    bool LoadBuildingMaster(int model);
    bool LoadScenarioElementMaster(int model);
    bool LoadSCOMaster(int model);
    bool LoadUnitMaster(int model);
    bool LoadTreeMaster(int type, float scale);
    bool SolicitarEscalaTreeMaster(int type, float scale);
    void ReloadUnitMasters(bool allUnits, bool infantryOnly);
    void ReloadBuildingMasters(bool load);
    void ReloadScenarioElementMasters(bool load);
    // The environment folder of the tree files ("Humid", ...).
    void SetTreeEnvironment(const char* environment) { m_treeEnvironment = environment ? environment : ""; }

    // ---- Work lists
    void AddFadingObject(CRTSBaseObject* object) { m_fading.insert(object); }
    void RemoveFadingObject(CRTSBaseObject* object) { m_fading.erase(object); }
    // Objects whose blink highlight runs; each frame's control advances them in the order added.
    void AddBlinkingObject(CRTSBaseObject* object);
    void RemoveBlinkingObject(CRTSBaseObject* object);
    const std::vector<CRTSBaseObject*>& GetBlinkingObjects() const { return m_blinking; }
    void ControlBlinkingObjects();
    // Elements falling over: each frame's control takes each one a step of its fall and lets go of
    // those that lie.
    void AddFallingElement(C_RTSScenarioElement* element);
    void RemoveFallingElement(C_RTSScenarioElement* element);
    void AddActiveBuilding(C_RTSBuilding* building) { m_activeBuildings.push_back(building); }
    void RemoveActiveBuilding(C_RTSBuilding* building);
    const std::vector<C_RTSScenarioElement*>& GetFallingElements() const { return m_activeElements; }
    const std::vector<C_RTSBuilding*>& GetActiveBuildings() const { return m_activeBuildings; }

    // ---- Thrown soldiers (Rts/InfantryPhysic.cpp): a flight per body, stepped once a frame after
    // the scenario objects until it comes to rest, then deleted (the others keep their order).
    void AddInfantryPhysic(C_RTSInfantryUnit* unit, const vector3<float>& velocity);
    void ControlInfantryPhysics(std::uint32_t elapsedMs);
    const std::vector<std::unique_ptr<CRTSInfantryPhysic>>& GetInfantryPhysics() const { return m_physics; }

    // ---- Chimney smokes: records per chimney; StartChimneySmokes lights trunc(ln n)^2 of them
    void AddChimneySmoke(C_RTSBuilding* building, CDynamicObject* chimney);
    void StartChimneySmokes();
    void StopChimneySmoke(C_RTSBuilding* building);
    const std::vector<T_ChimneySmoke>& GetChimneySmokes() const { return m_chimneys; }
    // How many of n chimneys smoke.
    static int ChimneySmokeCount(int n);

    // ---- Selection (unit ids; the selection code keeps its groups through the hooks)
    std::vector<int>& GetSelection() { return m_selection; }
    int GetSelectedBuilding() const { return m_selectedBuilding; }
    void SetSelectedBuilding(int id) { m_selectedBuilding = id; }
    int GetSelectedTransport() const { return m_selectedTransport; }
    void SetSelectedTransport(int id) { m_selectedTransport = id; }
    std::vector<int>& GetSelectedTypes() { return m_selectedTypes; }

    // ---- Selection and orders (Selection.cpp, SelectionGroups.cpp, Orders.cpp)
    bool SelectUnit(C_RTSBaseUnit* unit, bool additive, bool sameType, bool force);
    void SelectOrToggleUnit(C_RTSBaseUnit* unit, bool additive, bool force);
    void UnselectUnit(C_RTSBaseUnit* unit);
    void UnselectAll();
    void SelectUnitsInBox(const T_SelectionBox& box, bool additive, bool sameType);
    void SelectUnitList(const std::vector<C_RTSBaseUnit*>& units);
    void SelectUnitsOfType(int type);
    void SelectUnitsOfSameType(C_RTSBaseUnit* unit);
    void SelectUnitsOfTypes(const std::vector<int>& types);
    // Keeps only the selected units of those types; the selection stays as it is when none match.
    void NarrowSelectionToTypes(const std::vector<int>& types);
    void NarrowSelectionToType(int type);
    void SelectTypeListInView();
    void SelectArmyUnitsOfType(int armyId, int unitType);
    void BreakSelectedFormations();
    void AssignSelectionToGeneral(C_RTSBaseUnit* general);
    int GetSelectionCount() const;
    RTSCompoundGroup& GetSelectionGroup();
    void AddGroupToSelection(const std::shared_ptr<RTSCompoundGroup>& group);
    void RemoveGroupFromSelection(const std::shared_ptr<RTSCompoundGroup>& group);
    void AddGeneralToSelection(C_RTSBaseUnit* general);
    void RemoveGeneralFromSelection(C_RTSBaseUnit* general);
    void SetSelectedBuilding(C_RTSBuilding* building);
    void ClearSelectedBuilding();
    void SetSelectedTransport(C_RTSBaseUnit* transport);
    void ClearSelectedTransport();
    bool HasPlayerGroup(int n) const;
    // The player's numbered group n: the compound group in slot n of the player army, or null.
    RTSCompoundGroup* GetPlayerGroup(int n) const;
    int GetPlayerGroupFlag(int n) const;
    void DeletePlayerGroup(int n);
    void SelectPlayerGroup(int n, bool additive);
    bool AssignSelectionToGroup(int n);
    void UngroupSelection();
    // The selection's member formations of the type leave it and the army; their units stay
    // selected on their own.
    void BreakFormation(int formationType);
    // Member groups leave the selection and the army, the generals' units join the selection and
    // the generals' formations are dissolved: the selection is ready to be formed anew.
    void ClearSelectionFormations();
    // The drag's anchor and direction are forgotten.
    void ClearFormationTargets();
    // The selected generals let their assigned units go.
    void RemoveAssignedUnits();
    void RemoveSelectionGroup(int n);
    bool PreviewFormation(int formationKind, const vector3<float>* direction);
    bool FormFormation(int formationKind, const vector3<float>* direction);
    bool FormFormationFromPreview();
    bool GiveOrderToSelection(const AI::Order* order);
    bool GiveOrderToArmyUnitsOfType(const AI::Order* order, int unitType, bool spread);
    bool GiveOrientedMoveOrder();
    void SetOrientationPoint(const vector3<float>& point);
    const vector3<float>& GetOrientationPoint() const;
    const vector3<float>& GetOrientationDirection() const;
    float GetOrientationAngle() const;
    void SetOrientationTarget(const vector3<float>& point);
    void SetOrientationDirection(const vector3<float>& direction);
    void ShowOrientationDecal();
    void RemoveOrientationDecal();
    void ClearFormationPreviews();
    void OrientFormationPreviews();
    void BuildSelectionPreview();
    // One ground sign per slot of the selection's preview.
    void ShowDestinationSigns();
    bool HasFormationPreview() const;
    const T_FormationPreview& GetFormationPreview(int index) const;

    // ---- Network state: the countdown written; read only from the server, finite, the game
    // speed 1 + (local - read) / 1500 within 0..30.
    float GetTimeSynch() const;
    // False (nothing changed) for a value that is not finite or does not come from the server.
    bool ApplyTimeSynch(float remoteCountdown, bool fromServer);

    // The camera pass alone (part of Control).
    void CameraPass();

    // ---- Set-up load, campaign units, script globals, write-back and test armies
    // (Rts/SetupLoad.cpp, Rts/CampaignUnits.cpp, Rts/ScriptExport.cpp, Rts/TestArmies.cpp)
    // The tables, a menu battle's players, one army per nation of the hand-over record and the
    // unit model lookup. False (logged) when a menu battle's file cannot be read: no battle then.
    bool LoadUnitMasters(int playerFaction, bool viewer, bool viewerUnits, bool viewerInfantry, bool viewerBuildings,
                         bool viewerElements, bool battle);
    // The hand-over record's units as battle units; each entry keeps the id of its unit.
    void InitUnitsFromMGRData();
    // "pcArmy", "army0".."army3" and "gameMode" for the battle scripts; the release clears them.
    void ExportBattleData();
    void ClearBattleScriptGlobals();
    // Experience, life and morale of each entry's unit back into the hand-over record; an entry
    // whose unit is gone comes back with life 0.
    void WriteBackBattleUnits();
    // URG_ENABLE: a US and a German army drawn from the unit table, saved beside the map.
    void GenerateTestArmies();
    // Buildings, scenario elements, trees, units and special objects as the exporter takes them.
    std::vector<T_ExportObject> GetExportObjects() const;

private:
    void ControlUnit(C_RTSBaseUnit* unit, std::uint32_t elapsedMs, std::size_t slotHint);
    void ForgetBorrowed(CRTSBaseObject* object);
    void DeleteUnitAt(std::size_t index);
    bool CopyUnitModelToSpecials(int nationBase, int loaded);

    bool m_battle = true;
    CRTSConstantsLoader m_constants;
    CRTSLODFactorsLoader m_lodLoader;
    CFixedDataBuildingLoader m_buildingLoader;
    CFixedDataScenarioElementLoader m_elementLoader;
    CFixedDataSCOLoader m_scoLoader;
    CFixedDataNationLoader m_nations;
    float m_lodDistances[24] = {};

    std::vector<C_RTSBaseUnit*> m_units;
    std::vector<C_RTSInfantryUnit*> m_infantry;
    std::vector<C_RTSVehicleUnit*> m_vehicles;
    std::vector<C_RTSAirUnit*> m_aircraft;
    std::vector<std::unique_ptr<T_BuildingMaster>> m_buildingMasters;
    std::vector<C_RTSBuilding*> m_buildings;
    std::vector<std::unique_ptr<T_ScenarioElementMaster>> m_elementMasters;
    std::vector<C_RTSScenarioElement*> m_elements;
    std::vector<T_TreeMaster> m_treeMasters;
    std::vector<C_RTSTree*> m_trees;
    std::vector<std::unique_ptr<T_SCOMaster>> m_scoMasters;
    std::vector<C_RTSSpecialControlObject*> m_specialObjects;
    std::vector<T_UnitMaster> m_unitMasters;
    std::vector<CRTSBaseObject*> m_cameraHidden;
    std::set<CRTSBaseObject*> m_fading;
    std::vector<CRTSBaseObject*> m_blinking;
    std::vector<T_ChimneySmoke> m_chimneys;
    std::vector<std::unique_ptr<CRTSInfantryPhysic>> m_physics;
    std::int32_t m_unitModels[kLookupNations][kLookupTypes] = {};
    std::vector<CRTSMine*> m_mines;
    CRTSSpecialScenElemManager m_wreckManager;
    std::vector<int> m_selection;
    int m_selectedBuilding = -1;
    int m_selectedTransport = -1;
    std::vector<RTSArmy*> m_armies;
    std::vector<int> m_armyFactions;
    RTSArmy* m_playerArmy = nullptr;
    bool m_playerOrdersBlocked = false;
    std::vector<int> m_selectedTypes;
    vector3<float> m_orientationPoint{};
    vector3<float> m_orientationDirection{};
    float m_orientationAngle = -2147483648.0f;
    std::vector<C_RTSScenarioElement*> m_activeElements;
    std::vector<C_RTSBuilding*> m_activeBuildings;
    // Kept between frames: no list is made per frame.
    std::vector<C_RTSBaseUnit*> m_deferred;
    IRTSObjectWorld* m_world = nullptr;
    IRTSSelectionHooks* m_selectionHooks = nullptr;
    std::string m_treeEnvironment = "Humid";
    int m_expectedUnits = 0;
    bool m_restoring = false;
    std::uint32_t m_battleTime = 0;
    CRTSFrameTicks m_frameTicks;
    std::uint32_t m_battleSeed = 0;
    std::uint32_t m_unitGeneration = 0;
    std::uint32_t m_frameMs = 0;

    friend class CClassDescriptor<RTSObjectManager>;
};

ZR_DECLARE_CLASS_DESCRIPTION(RTSObjectManager);

// The load timing line: the label and the milliseconds since start.
void PrintLoadTime(std::uint32_t startMs, const char* label);
