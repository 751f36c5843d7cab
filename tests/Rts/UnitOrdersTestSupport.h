// Units for the order, network and group tests: a flat grid, two armies (0 the player's) and units
// registered with the object manager the way the set-up load does.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Rts/BattleUnits.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Services/GameTimer.h"

namespace unitorderstest {

class UnitOrdersFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Orders outside the battle's own clock are placement orders.
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_BATTLE);
        ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(128, 128));
        manager = RTSObjectManager::GetInstancePtr();
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        manager->SetPlayerArmy(0);
    }
    void TearDown() override {
        manager->Reset();
        RTSObjectManager::ReleaseInstance();
        C_Mapa::GetInstancePtr()->Release();
    }
    // A unit of the army at (x, z) with the record's class from the unit kind.
    template <typename Unit = C_RTSInfantryUnit>
    Unit* AddOrdersUnit(int army, int type, float x, float z, const std::vector<std::int32_t>& weapons = {}) {
        records.emplace_back();
        TF_RTSUnit& record = records.back();
        record.narmas = static_cast<std::int32_t>(weapons.size());
        record.idarma = weapons;
        auto unit = std::make_unique<Unit>();
        record.idnacion = army;
        record.idclase = unit->GetUnitClass();
        record.idtipo = type;
        record.velmax = 36.0f;
        record.dimc = 1 + type % 3;
        unit->SetUnitType(type);
        EXPECT_TRUE(unit->Init(-1, 1, &record, {x, 0.0f, z}, T_UnitInitValues{}, nullptr));
        Unit* raw = unit.release();
        raw->SetId(static_cast<int>(manager->GetUnits().size()));
        manager->GetUnits().push_back(raw);
        if (raw->GetUnitClass() == UNIT_CLASS_INFANTRY) manager->GetInfantry().push_back(dynamic_cast<C_RTSInfantryUnit*>(raw));
        if (raw->GetUnitClass() == UNIT_CLASS_VEHICLE) manager->GetVehicles().push_back(dynamic_cast<C_RTSVehicleUnit*>(raw));
        if (raw->GetUnitClass() == UNIT_CLASS_AIR) manager->GetAircraft().push_back(dynamic_cast<C_RTSAirUnit*>(raw));
        raw->SetArmyId(army);
        raw->SetArmy(manager->GetArmy(army));
        if (RTSArmy* a = manager->GetArmy(army)) a->AddUnit(raw);
        return raw;
    }

    RTSObjectManager* manager = nullptr;
    std::deque<TF_RTSUnit> records;
};

}  // namespace unitorderstest
