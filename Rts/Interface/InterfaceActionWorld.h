// What the player orders read of the battle and hand to it: the selection as plain unit records,
// the object under the pointer, the terrain, the player army's support, the key table, the groups
// and formations, the camera, voices and cursors. The game's battle answers by default; tests
// install their own.
#pragma once

#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Render/Texture.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitHandle.h"

// One unit the selection walk visits.
struct T_OrderUnit {
    RTSObjectHandle handle;
    int unitType = -1;
    int unitClass = -1;  // 0 infantry, 1 vehicle, 2 air, 3 naval
    int state = 0;
    int posture = 1;     // infantry: 1 standing, 2 kneeling, 3 lying
    bool infantry = false;
    bool general = false;
    bool hidden = false;
    bool inBuilding = false;
    bool buildingCamouflaged = false;
    // Assigned to a general / a member of a formation.
    bool assigned = false;
    bool inFormation = false;
    // A general whose assigned-units group holds nobody.
    bool generalWithoutUnits = false;
    int weapons = 0;
    int entrenchment = -1;
    int cellFlags = 0;
    bool transportOrSupply = false;
    bool towsGun = false;
    bool staticGun = false;
    // The AI model's player autonomy setting.
    bool autonomous = false;
};

// One model the stance toggle walks: own units, member groups and selected generals.
struct T_OrderStance {
    bool armed = false;
    int stance = 0;
};

// The battle object under the pointer, as the target tests see it.
struct T_OrderTarget {
    enum Kind : int { kNone = -1, kUnit = 0, kScenario = 1, kMine = 2 };
    int kind = kNone;
    RTSObjectHandle handle;
    vector3<float> position{};
    // Units.
    bool enemy = false;   // its army is an enemy of the player's
    bool allied = false;  // its army is an ally of the player's
    bool playerUnit = false;
    int unitType = -1;
    int unitClass = -1;
    int state = 0;
    float life = 100.0f;
    float fuel = 100.0f;
    float ammunition = 100.0f;
    bool vehicle = false;
    bool general = false;
    bool staticGun = false;
    bool transportOrSupply = false;
    bool towsGun = false;
    // A transport vehicle carrying a general: that general.
    RTSObjectHandle carriedGeneral;
    // Scenario objects.
    bool building = false;
    int buildingOwner = -1;
    bool buildingOwnerEnemy = false;
    bool buildingHasRoom = false;
};

class IRTSOrderWorld {
public:
    virtual ~IRTSOrderWorld() = default;

    // ---- Key table entries (bindings first, registered keys after them)
    virtual bool IsKeyHeld(int entry) const = 0;
    virtual bool IsKeyPressed(int entry) const = 0;
    virtual int RegisterKey(int virtualKey) = 0;

    // ---- The selection
    // The walk: own units, member groups' units, then each selected general without a formation
    // and its assigned units. Filled anew on each call.
    virtual void WalkSelection(std::vector<T_OrderUnit>& units) const = 0;
    virtual void WalkStances(std::vector<T_OrderStance>& models) const = 0;
    virtual int GetSelectionUnitCount() const = 0;
    // Formation types of the selection group's member groups that are formations.
    virtual void GetSelectedFormationTypes(std::vector<int>& types) const = 0;
    virtual bool HasSelectedBuilding() const = 0;

    // ---- The pointer's target
    virtual T_OrderTarget GetTarget() const = 0;
    virtual bool PickTerrain(int pixelX, int pixelY) const = 0;
    virtual int GetMapWidth() const = 0;
    virtual int GetMapHeight() const = 0;
    virtual int GetCellFlags(int x, int z) const = 0;
    virtual bool IsCellPassable(int x, int z) const = 0;

    // ---- The player army
    virtual bool HasPlayerArmy() const = 0;
    virtual int CountAvailableAircraft(int unitType) const = 0;
    virtual int CountAvailableShips(int unitType) const = 0;

    // ---- Orders
    virtual bool GiveOrderToSelection(const AI::Order& order) = 0;
    virtual bool GiveOrderToUnitType(const AI::Order& order, int unitType, bool direct) = 0;
    virtual bool GiveOrderToUnit(const RTSObjectHandle& unit, const AI::Order& order) = 0;
    virtual void AssignSelectionToGeneral(const RTSObjectHandle& general) = 0;
    virtual void RemoveAssignedUnits() = 0;
    virtual void SetSelectedBuildingCamouflaged(bool on) = 0;
    virtual void SetSelectionStance(int stance) = 0;
    // Both autonomy flags of the engineers, medics and supply vehicles of the selection.
    virtual void SetSelectionAutonomy(bool on) = 0;

    // ---- Numbered groups 0..8
    virtual bool GroupExists(int n) const = 0;
    virtual bool IsGroupSelected(int n) const = 0;
    virtual bool CreateGroupFromSelection(int n) = 0;
    virtual void SelectGroup(int n, bool add) = 0;
    virtual void DeleteGroup(int n) = 0;
    virtual bool GetGroupCentre(int n, vector3<float>* centre) const = 0;

    // ---- Formations and drag previews
    virtual void BreakFormation(int type) = 0;
    virtual void SetPreviewOrigin(const vector3<float>& point) = 0;
    virtual void SetPreviewDirectionTarget(const vector3<float>& point) = 0;
    virtual bool HasFormationPreview() const = 0;
    virtual void RefreshFormationPreview() = 0;
    virtual void CreateFormationPreview(int type, const vector3<float>& direction) = 0;
    virtual void CommitFormationPreview() = 0;
    virtual void ClearSelectionFormations() = 0;
    virtual void CreateFormation(int type, const vector3<float>& direction) = 0;
    virtual void ClearFormationTargets() = 0;
    virtual void ClearPreview() = 0;

    // ---- Camera, clock, cursor, voices, texts, textures
    virtual int GetCameraMode() const = 0;
    virtual vector3<float> GetCameraLookAt() const = 0;
    virtual void LookAt(const vector3<float>& point) = 0;
    virtual int GetClockContext() const = 0;
    virtual bool IsNetworkGame() const = 0;
    virtual bool IsLowDetailInterface() const = 0;
    virtual void SetCursor(int kind) = 0;
    virtual void PlayVoice(int first, int last) = 0;
    virtual void GetTextLines(int textId, std::vector<std::string>& lines) const = 0;
    virtual TRefPtr<CTexture> LoadTexture(const std::string& path) = 0;
};

// The installed world: the game's battle unless a test installed its own. Not owned.
IRTSOrderWorld& OrderWorld();
void SetOrderWorld(IRTSOrderWorld* world);
