// The battle scripts fly an aircraft: take-off, its state questions and the heading of its next run.
#include <gtest/gtest.h>

#include "BattleScriptTestSupport.h"
#include "Comun/FixedDataManager.h"
#include "Rts/BattleUnits.h"

namespace {

// Puts one fighter, initialised directly from a hand-filled record, into a script global and
// drives it from Lua through take-off, bombing heading and landing. Each chunk returns its answers
// as numbered results, and the C++ object is then asked as well, so a binding that answers without
// reaching the unit would be noticed.
TEST(AircraftScriptBindingsTest, ScriptsSendAnAircraftOffAndAskAfterIt) {
    battlescripttest::BattleScriptState script;
    ASSERT_NE(script.Lua(), nullptr);
    TF_RTSUnit record;
    record.idclase = UNIT_CLASS_AIR;
    record.idtipo = UNIT_TYPE_FIGHTER;
    record.velmax = 360.0f;
    record.radiorot = 300.0f;
    C_RTSAirUnit fighter;
    ASSERT_TRUE(fighter.Init(0, 1, &record, {5.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
    script.SetGlobal("unit", static_cast<CRTSBaseObject*>(&fighter));
    // The parked state is read into a local before TakeOff, so result 1 is the state before
    // take-off and result 2 the state after it.
    ASSERT_TRUE(script.Run("local a = RTSCasts.GetAirUnit(unit)\n"
                           "local parked = a:IsInMap()\n"
                           "a:TakeOff()\n"
                           "a:SetDirBombing(1.5)\n"
                           "return parked, a:IsInMap(), a:IsBusy(), a:IsAbleToLand(), a:HasLaunchedParatroopers()"));
    EXPECT_FALSE(script.Boolean(1));
    EXPECT_TRUE(script.Boolean(2));
    EXPECT_FALSE(script.Boolean(3));
    EXPECT_TRUE(script.Boolean(4));
    EXPECT_FALSE(script.Boolean(5));
    EXPECT_TRUE(fighter.IsInMap());
    EXPECT_EQ(fighter.GetApproachAngle(), 1.5f);
    ASSERT_TRUE(script.Run("RTSCasts.GetAirUnit(unit):Land()\nreturn RTSCasts.GetAirUnit(unit):IsBusy()"));
    EXPECT_TRUE(script.Boolean(1));
    EXPECT_EQ(fighter.GetFlightPhase(), C_RTSAirUnit::ACTION_LEAVING);
    // The fighter is destroyed before the script state, being declared after it, so the global is
    // emptied while its pointer is still good.
    script.SetGlobal("unit", luabind::object());
}

}  // namespace
