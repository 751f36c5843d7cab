// The infantry kinds' script classes: the engineer's mine and repair functions and the medic's
// heal functions as the battle scripts call them.
#include <gtest/gtest.h>

#include "BattleScriptTestSupport.h"
#include "Comun/FixedDataManager.h"
#include "Rts/BattleUnits.h"
#include "Rts/UnitAIModel.h"

namespace {

// The engineer's and medic's script functions: an engineer without a goal reports his mine laid at
// once; the route functions answer tables.
TEST(InfantryKindsScriptBindingsTest, ScriptsDriveTheEngineerAndTheMedic) {
    battlescripttest::BattleScriptState script;
    TF_RTSUnit record;
    record.idclase = UNIT_CLASS_INFANTRY;
    record.idtipo = UNIT_TYPE_ENGINEER;
    C_RTSEngineerUnit engineer;
    ASSERT_TRUE(engineer.Init(0, 1, &record, {5.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
    TF_RTSUnit medicRecord = record;
    medicRecord.idtipo = UNIT_TYPE_MEDIC;
    C_RTSMedicalUnit medic;
    ASSERT_TRUE(medic.Init(1, 1, &medicRecord, {6.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
    ASSERT_NE(engineer.GetAIModel(), nullptr);
    script.SetGlobal("engineer", &engineer);
    script.SetGlobal("medic", &medic);
    ASSERT_TRUE(script.Run("engineer:LayMine()\n"
                           "local field = engineer:FindPositionsForMineField(Vector3(5, 0, 5))\n"
                           "local mines = engineer:FindMines(Vector3(5, 0, 5))\n"
                           "medic:HealUnit()\n"
                           "return type(field) == 'table', #mines, engineer:GetUnitForInteraction() == nil,\n"
                           "  medic:GetUnitForInteraction() == nil"));
    EXPECT_TRUE(script.Boolean(1));
    EXPECT_EQ(script.Integer(2), 0);
    EXPECT_TRUE(script.Boolean(3));
    EXPECT_TRUE(script.Boolean(4));
    ASSERT_FALSE(engineer.GetAIModel()->GetEvents().empty());
    EXPECT_EQ(engineer.GetAIModel()->GetEvents().back().type, AI::Event::MINE_LAID);
    EXPECT_EQ(medic.GetAIModel()->GetEvents().back().type, AI::Event::FINISHED_INTERACTION);
    script.SetGlobal("engineer", luabind::object());
    script.SetGlobal("medic", luabind::object());
}

}  // namespace
