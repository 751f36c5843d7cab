// The battle scripts ask a unit's enemies controller with any index and get nil or false outside
// its lists.
#include <gtest/gtest.h>

#include "BattleScriptTestSupport.h"
#include "Comun/FixedDataManager.h"
#include "Rts/BattleUnits.h"

namespace {

TEST(EnemiesControllerScriptBindingsTest, IndexesOutsideTheListsGiveNilOrFalse) {
    battlescripttest::BattleScriptState script;
    ASSERT_NE(script.Lua(), nullptr);

    TF_RTSUnit record;
    record.idclase = UNIT_CLASS_INFANTRY;
    record.idtipo = 0;
    record.narmas = 1;
    record.idarma = {7};
    C_RTSInfantryUnit soldier;
    ASSERT_TRUE(soldier.Init(0, 1, &record, {5.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
    script.SetGlobal("mec", &soldier.GetMEC());
    ASSERT_TRUE(script.Run("mec:UnassignTarget(9)\n"
                           "return mec:GetEnemyInRange(5) == nil, mec:GetEnemyInRange(-1) == nil,\n"
                           "  mec:GetEnemy(3) == nil, mec:GetEnemy(0) == nil, mec:HasTargetAssigned(-2),\n"
                           "  mec:GetNumWeapons(), mec:ReadyToEngage()"));
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(script.Boolean(i)) << i;
    EXPECT_FALSE(script.Boolean(5));
    EXPECT_EQ(script.Integer(6), 1);
    // The battle clock has not passed 3000 ms.
    EXPECT_FALSE(script.Boolean(7));
    script.SetGlobal("mec", luabind::object());
}

}  // namespace
