// Aircraft for the flight and weapons tests: a battle with two enemy armies, aircraft models whose
// nodes stand where a test needs them (guns, turret, bombs, doors, propeller), a gun weapon, and
// a recorder of the looping sounds and a camera.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Engine/Scene/ModelWriter.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/BattleUnits.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitSounds.h"

namespace aircombattest {

// Key of the weapon record that SetUp creates and TearDown drops; every aircraft record names it
// for both of its weapons.
constexpr int kAircraftGunWeapon = 31;
// This and the numbers up to 155 key the unit records made in SetUp, one for each kind of unit the
// tests place. Each must stay distinct, since a record and its model are found by this number.
constexpr int kAircraftFighterModel = 150;
constexpr int kAircraftTacticalModel = 151;
constexpr int kAircraftLevelModel = 152;
constexpr int kAircraftTransportModel = 153;
constexpr int kAircraftParatrooperModel = 154;
constexpr int kAircraftTargetModel = 155;
constexpr int kAircraftEngineSound = 9;
// The longest range of the test gun; its shortest is 0, so a target counts as in reach from the
// muzzle up to this distance.
constexpr float kAircraftGunRange = 500.0f;

// A node at a place, turned about y, with children.
struct AircraftTestNode {
    std::string name;
    // The place is relative to the parent node: the barrel under the turret has no offset of its
    // own and still stands 2 m up.
    vector3<float> at{};
    float yaw = 0.0f;
    std::vector<AircraftTestNode> children;
};

// Builds the node, then its children by recursion, handing each finished child to its parent. The
// caller owns the root and through it the whole tree.
inline std::unique_ptr<CDynamicObject> AircraftTestBuild(const AircraftTestNode& node) {
    auto object = std::make_unique<CDynamicObject>();
    object->SetName(node.name.c_str());
    T_AffineParts parts;
    parts.t = node.at;
    parts.q.FromAxisAngle(vector3<float>{0.0f, 1.0f, 0.0f}, node.yaw);
    object->SetAffineParts(parts);
    for (const AircraftTestNode& child : node.children) object->AddChild(AircraftTestBuild(child));
    return object;
}

// Fixed gun 00 under the fuselage pointing +z; a limited turret 2 m up with barrel 01; a loose
// cannon 2 m down with barrel 02; two bombs, the doors, the jump node and a propeller.
inline AircraftTestNode AircraftTestModel() {
    // Initializers follow the member order: name, place, turn, children. All turns are zero, so
    // directions in the model are those of the aircraft.
    AircraftTestNode root{"aircraft", {}, 0.0f, {}};
    // A gun is described by two points with the same number; the second lies 1 m further along z,
    // which makes the barrel point forward.
    root.children.push_back({"Chasis", {}, 0.0f, {{"IniDspMet00", {}, 0.0f, {}}, {"FinDspMet00", {0.0f, 0.0f, 1.0f}, 0.0f, {}}}});
    root.children.push_back(
        {"TorretaA00",
         {0.0f, 2.0f, 0.0f},
         0.0f,
         {{"Ametralladora00", {}, 0.0f, {{"IniDspMet01", {}, 0.0f, {}}, {"FinDspMet01", {0.0f, 0.0f, 1.0f}, 0.0f, {}}}}}});
    root.children.push_back({"AmetralladoraA00",
                             {0.0f, -2.0f, 0.0f},
                             0.0f,
                             {{"IniDspMet02", {}, 0.0f, {}}, {"FinDspMet02", {0.0f, 0.0f, 1.0f}, 0.0f, {}}}});
    // Both bombs hang at the same place, 1 m below the origin, so a test can tell them apart by
    // name only.
    for (const char* name : {"Bomba0", "Bomba1"}) root.children.push_back({name, {0.0f, -1.0f, 0.0f}, 0.0f, {}});
    for (const char* name : {"Puerta00", "TrampillaIzq0", "TrampillaDch0", "Helice0"})
        root.children.push_back({name, {}, 0.0f, {}});
    // The jump node is 3 m behind the origin, as the nose points to +z.
    root.children.push_back({"Paraca00", {0.0f, 0.0f, -3.0f}, 0.0f, {}});
    return root;
}

// The looping sounds the units start, move and stop; handles count up from 1.
class AircraftTestSounds : public IRTSUnitSounds {
public:
    // Only the sound number is kept; the place is dropped. PlayVoice likewise keeps just its first
    // argument.
    void PlaySound3D(int sound, const vector3<float>&) override { played.push_back(sound); }
    void PlayVoice(int first, int, const vector3<float>&) override { voices.push_back(first); }
    // The counter is raised before use, so the first handle is 1 and 0 is never handed out. A
    // handle is not used again after its loop stops.
    int StartLoop(int sound, const vector3<float>&, float) override {
        loops[++next] = sound;
        return next;
    }
    // Keeps the latest pitch for each handle. StopLoop does not remove it, so a test can still
    // read the last pitch of a loop that has ended.
    void MoveLoop(int handle, const vector3<float>&, float, float pitch) override { pitches[handle] = pitch; }
    // Afterwards `loops` holds just the loops still running, while `stopped` keeps the order in
    // which handles were ended.
    void StopLoop(int handle) override {
        loops.erase(handle);
        stopped.push_back(handle);
    }
    // `played` and `voices` hold sound numbers, but `stopped` holds handles; look up a handle's
    // sound in `loops` before it is stopped.
    std::vector<int> played, voices, stopped;
    std::map<int, int> loops;
    std::map<int, float> pitches;
    int next = 0;
};

// A camera standing where the test puts it.
class AircraftTestWorld : public IRTSObjectWorld {
public:
    // Reports success on every call and writes through the pointer unchecked, so callers must pass
    // a real one.
    bool GetCameraPosition(vector3<float>* position) override {
        *position = camera;
        return true;
    }
    int GetFollowedUnitId() override { return followed; }
    vector3<float> camera{};
    int followed = -1;
};

// Sets up a battle in which aircraft can be created, placed and timed by hand, with sounds and
// camera replaced by the recorders at the end of the class.
class AirCombatFixture : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        // The weapon record is filled before the aircraft records that refer to it and before any
        // unit is made.
        TF_RTSWeapon* weapon = CFixedDataManager::GetInstancePtr()->CreateWeaponData(kAircraftGunWeapon);
        weapon->VSinfanteria = 1.0f;
        weapon->potenciadisparo = 20.0f;
        weapon->maxalcancedisparo = kAircraftGunRange;
        weapon->minalcancedisparo = 0.0f;
        weapon->timerecarga = 100;
        // The four aircraft share one shape and one set of figures and differ only in type, so a
        // difference in behaviour between them comes from the type.
        AddAircraft(kAircraftFighterModel, UNIT_TYPE_FIGHTER);
        AddAircraft(kAircraftTacticalModel, UNIT_TYPE_BOMBER_TACTICAL);
        AddAircraft(kAircraftLevelModel, UNIT_TYPE_BOMBER_LEVEL);
        AddAircraft(kAircraftTransportModel, UNIT_TYPE_AIR_TRANSPORT);
        AddUnit(kAircraftParatrooperModel, 0, UNIT_CLASS_INFANTRY, UNIT_TYPE_PARATROOPER);
        AddUnit(kAircraftTargetModel, 1, UNIT_CLASS_INFANTRY, 0);
        // Names the model for paratroopers of nation 0, so that code asking by nation and type
        // finds the record added above.
        manager->SetUnitModel(0, UNIT_TYPE_PARATROOPER, kAircraftParatrooperModel);
        manager->SetBattle(true);
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        manager->SetPlayerArmy(0);
        manager->SetBattleTime(10000);
        manager->SetFrameMs(20);
        // The manager and the sound hook receive plain pointers to members of this fixture, which
        // TearDown has to take back.
        manager->SetWorld(&world);
        RTSUnitSounds::SetUnitSounds(&sounds);
    }
    // Sounds and world are detached before the base fixture goes down, so nothing that happens
    // while units are removed reaches the recorders, and no pointer to them outlives the test.
    void TearDown() override {
        RTSUnitSounds::SetUnitSounds(nullptr);
        manager->SetWorld(nullptr);
        CFixedDataManager::GetInstancePtr()->DropWeaponData(kAircraftGunWeapon);
        objmantest::ObjectManagerFixture::TearDown();
    }
    // Makes both halves of an aircraft: its data record, and a model file written where the game
    // looks for that model number. The record's weapon count must match the number of entries in
    // its weapon list, here two.
    void AddAircraft(int model, int type, int nation = 0) {
        TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->CreateUnitData(model);
        record->idnacion = nation;
        record->idclase = UNIT_CLASS_AIR;
        record->idtipo = type;
        record->velmax = 360.0f;
        record->value = 10;
        record->narmas = 2;
        record->idarma = {kAircraftGunWeapon, kAircraftGunWeapon};
        record->blindaje = 10.0f;
        record->rangovision = 800.0f;
        record->radiorot = 200.0f;
        record->factoralabeo = 1.0f;
        record->velocidadalabeo = 1.0f;
        record->idsndMotor = kAircraftEngineSound;
        record->dimz = 10.0f;
        CModelWriter writer(411);
        writer.AddObject(*AircraftTestBuild(AircraftTestModel()));
        std::string path = modelmasters::UnitFile(model, "", 0);
        // The path comes with backslashes; as plain characters in a file name they would not
        // separate folders on Linux.
        for (char& c : path)
            if (c == '\\') c = '/';
        Write(path, writer.GetBytes());
    }
    // Creates the unit and looks it up again by its id, cast to an air unit. Snapping is turned
    // off so that it stands at the exact position given, which the distance checks of a test need.
    C_RTSAirUnit* NewAircraft(int model, int army, vector3<float> at = {}) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = model;
        info.position = at;
        info.snapToCell = false;
        return RTSCasts::GetAirUnit(manager->GetUnit(manager->NewUnit(info)));
    }
    C_RTSBaseUnit* NewTarget(vector3<float> at) {
        T_NewUnitInfo info;
        info.armyId = 1;
        info.model = kAircraftTargetModel;
        info.position = at;
        info.snapToCell = false;
        return manager->GetUnit(manager->NewUnit(info));
    }
    // Flying level over the point, heading +z, its model there too.
    static void AircraftPlaceAt(C_RTSAirUnit* plane, vector3<float> at) {
        // The state is set before the position, so the given place is the last word. Updating the
        // model's transform at once moves guns and bombs along; otherwise they would keep their
        // old places until something else updated the model.
        plane->SetState(UNIT_STATE_IDLE);
        plane->SetPosition(at);
        if (CDynamicObject* model = plane->GetModel()) model->UpdateTransform();
    }
    // Moves only the clock and the frame length; units do not step until the test updates them.
    // From the starting time of 10000, advancing by 50 gives 10050, and 50 stays the frame length
    // until the next change.
    void AircraftAdvance(std::uint32_t ms) {
        manager->SetFrameMs(ms);
        manager->SetBattleTime(manager->GetBattleTime() + ms);
    }

    // The test framework builds a new fixture for each test, so the recorder starts empty and its
    // handles begin at 1 again.
    AircraftTestSounds sounds;
    AircraftTestWorld world;
};

}  // namespace aircombattest
