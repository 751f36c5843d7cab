// Aircraft on a small battle map: unit table rows for a fighter, the two bombers and a transport,
// models built node by node, and the units made through the object manager as a battle does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Scene/ModelWriter.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/AirUnit.h"
#include "Rts/BattleUnits.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitAIModel.h"

namespace aircrafttest {

constexpr int kFighterModel = 120;
constexpr int kTacticalBomberModel = 121;
constexpr int kLevelBomberModel = 122;
constexpr int kAirTransportModel = 123;
// SetUp writes no table row or model file for this number, so a test calls AircraftRecord with it
// before AircraftAdd.
constexpr int kGunshipModel = 124;

class AircraftFixture : public objmantest::ObjectManagerFixture {
protected:
    // Rows and model files are written before a unit is made, since AircraftAdd names them only by
    // model number. The constant seed keeps seeded draws the same from run to run.
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        manager->SetBattle(true);
        manager->SetBattleSeed(4411);
        AircraftRecord(kFighterModel, UNIT_TYPE_FIGHTER, 300.0f);
        AircraftRecord(kTacticalBomberModel, UNIT_TYPE_BOMBER_TACTICAL, 250.0f);
        AircraftRecord(kLevelBomberModel, UNIT_TYPE_BOMBER_LEVEL, 200.0f);
        AircraftRecord(kAirTransportModel, UNIT_TYPE_AIR_TRANSPORT, 250.0f);
        home = manager->NewArmy(0, true, 0);
        enemy = manager->NewArmy(1, false, 1);
        manager->SetPlayerArmy(0);
    }
    void TearDown() override {
        // The factory is set globally, so one installed by a test would otherwise still be in
        // place for the next.
        AI::SetUnitAIModelFactory(nullptr);
        objmantest::ObjectManagerFixture::TearDown();
    }
    // Writes the table row and the model file together. A null shape gives a bare "Chasis" box
    // with no guns, propellers or bombs. The dimy of 4 is what puts the expected aim point 2 up.
    TF_RTSUnit* AircraftRecord(int model, int type, float turnRadius, const objmantest::ObjmanNode* shape = nullptr) {
        TF_RTSUnit* record = AddUnit(model, 0, UNIT_CLASS_AIR, type, {}, false);
        record->velmax = 360.0f;
        record->radiorot = turnRadius;
        record->dimy = 4.0f;
        const objmantest::ObjmanNode plain{"plane" + std::to_string(model), {}, {}, {{"Chasis", {-1, 0, -4}, {1, 2, 4}, {}}}};
        AircraftModel(model, shape ? *shape : plain);
        return record;
    }
    void AircraftModel(int model, const objmantest::ObjmanNode& shape) {
        CModelWriter writer(411);
        writer.AddObject(*objmantest::ObjmanBuild(shape, 5));
        std::string path = modelmasters::UnitFile(model, "", 0);
        // Forward slashes separate folders on Windows and Linux alike.
        for (char& c : path)
            if (c == '\\') c = '/';
        Write(path, writer.GetBytes());
    }
    // The army must exist already; SetUp makes 0 and 1. The tests check the result for null before
    // they use it.
    C_RTSAirUnit* AircraftAdd(int model, int army = 0) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = model;
        info.position = {10.0f, 0.0f, 10.0f};
        info.snapToCell = false;
        return RTSCasts::GetAirUnit(manager->GetUnit(manager->NewUnit(info)));
    }

    RTSArmy* home = nullptr;
    RTSArmy* enemy = nullptr;
};

}  // namespace aircrafttest
