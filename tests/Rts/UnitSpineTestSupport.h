// Battle units for the unit base, vitals and AI model tests: the object manager's set-up with two
// enemy armies (0 the player's), a rifle, and units made through the manager as the battle does.
#pragma once

#include <gtest/gtest.h>

#include "Config/Config.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/BattleUnits.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitAIModel.h"

namespace unitspinetest {

// Registers one weapon and five unit models in the fixed data, then opens a battle in which army 0
// is the player's and army 1 its enemy. The data has to come first, because a unit made later
// through the manager looks its model up by number. Tests derive from the fixture, place units by
// army, model and position, act on them, and read back the events waiting in the unit's AI model.
// Tear-down undoes what the base fixture does not own.
constexpr int kSpineRifleWeapon = 5;
constexpr int kSpineRifleModel = 110;
constexpr int kSpineUnarmedModel = 111;
constexpr int kSpineAircraftModel = 112;
constexpr int kSpineTankModel = 113;
constexpr int kSpineGeneralModel = 114;
constexpr float kSpineRifleRange = 40.0f;

class UnitSpineFixture : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        TF_RTSWeapon* weapon = CFixedDataManager::GetInstancePtr()->CreateWeaponData(kSpineRifleWeapon);
        weapon->VSinfanteria = 1.0f;
        weapon->potenciadisparo = 20.0f;
        weapon->maxalcancedisparo = kSpineRifleRange;
        weapon->minalcancedisparo = 1.0f;
        weapon->timerecarga = 1000;
        TF_RTSUnit* rifle = AddUnit(kSpineRifleModel, 0, UNIT_CLASS_INFANTRY, 0);
        rifle->narmas = 1;
        rifle->idarma = {kSpineRifleWeapon};
        rifle->blindaje = 10.0f;
        rifle->bonuspotenciadisparo = 5.0f;
        rifle->bonusalcancedisparo = 2.0f;
        rifle->rangovision = 60.0f;
        // Has no weapon entry, unlike the rifle model.
        TF_RTSUnit* unarmed = AddUnit(kSpineUnarmedModel, 0, UNIT_CLASS_INFANTRY, 6);
        unarmed->blindaje = 12.0f;
        unarmed->rangovision = 70.0f;
        AddUnit(kSpineAircraftModel, 0, UNIT_CLASS_AIR, 27)->velmax = 360.0f;
        // The table speed is in km/h: 36 / 3.6 = 10 m/s, the figure the fuel test counts with.
        AddUnit(kSpineTankModel, 0, UNIT_CLASS_VEHICLE, UNIT_TYPE_TANK)->velmax = 36.0f;
        AddUnit(kSpineGeneralModel, 0, UNIT_CLASS_INFANTRY, UNIT_TYPE_GENERAL);
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        manager->SetPlayerArmy(0);
    }
    void TearDown() override {
        // The factory outlives a single test, so one installed by a test is cleared here before
        // the base tears down.
        AI::SetUnitAIModelFactory(nullptr);
        CFixedDataManager::GetInstancePtr()->DropWeaponData(kSpineRifleWeapon);
        objmantest::ObjectManagerFixture::TearDown();
    }
    // Bypasses cell snapping, so the unit stands exactly at x, z with height 0.
    C_RTSBaseUnit* SpineAddUnit(int army, int model, float x, float z, float morale = 100.0f) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = model;
        info.position = {x, 0.0f, z};
        info.values.morale = morale;
        info.snapToCell = false;
        return manager->GetUnit(manager->NewUnit(info));
    }
    // Copies the types in queue order and leaves the queue as it was, so it can be asked
    // repeatedly.
    static std::vector<int> SpineEventTypes(const C_RTSBaseUnit* unit) {
        std::vector<int> types;
        for (const AI::Event& event : unit->GetAIModel()->GetEvents()) types.push_back(event.type);
        return types;
    }
};

}  // namespace unitspinetest
