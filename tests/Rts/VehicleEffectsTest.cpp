// A vehicle's sounds and effects: the engine loop runs while it drives or turns and stops when
// it halts or dies, the exhaust and start sound only at texture quality 1, dust only above 1.3,
// and a wreck that closes a gap between two obstacles is handed over and smokes while one against
// a single wall is not.
#include <gtest/gtest.h>

#include "Config/Config.h"
#include "Rts/Mapa.h"
#include "Rts/MapCell.h"
#include "Rts/ModelMasters.h"
#include "Rts/VehicleParts.h"
#include "VehicleWeaponsTestSupport.h"

namespace {

// Model numbers are kept apart by test: 160 is the truck's, while the tank test further down takes
// 161 and 162.
constexpr int kEffectsTruckModel = 160;
// Put into the truck's record and used again to pick its loops out of all running ones, so the
// loop of a burning wreck is not counted as an engine.
constexpr int kEffectsEngineSound = 45;

class VehicleEffectsTest : public vehicleweaponstest::VehicleWeaponsFixture {
protected:
    // Fills in the master record first and places the vehicle after that, so the unit is made from
    // finished data. Tests that need exhaust pipes or wheels name those nodes in parts; the others
    // leave it empty.
    C_RTSVehicleUnit* EffectsTruck(float x, float z, std::vector<std::string> parts = {}) {
        TF_RTSUnit* record = MakeVehicleModel(kEffectsTruckModel, UNIT_TYPE_TRANSPORT, {}, std::move(parts));
        record->idsndMotor = kEffectsEngineSound;
        record->dimx = 2.0f;
        record->dimz = 4.0f;
        record->nruedas = 2;
        return PlaceVehicle(0, kEffectsTruckModel, x, z);
    }
    // Impassable cells from (x0, z0) to (x1, z1), both included.
    static void EffectsWall(int x0, int z0, int x1, int z1) {
        // The flag is or-ed in, so a cell keeps its other flags. Nothing here takes a wall away
        // again: a test that loops over cases relies on its reset for that.
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) C_Mapa::GetInstancePtr()->GetCell(x, z)->flags |= mapcell::kBlocked;
    }
    // The running loops of the engine sound.
    int EffectsEngineLoops() const {
        // Each entry pairs a loop's handle with its sound number, so two loops of the same sound
        // would count as two.
        int n = 0;
        for (const auto& [handle, sound] : sounds.loops) n += sound == kEffectsEngineSound ? 1 : 0;
        return n;
    }
};

// Calls UpdateEngineSound by hand between changes of heading. No frame runs in between, so the
// truck cannot finish a turn by itself and each count belongs to one known state.
TEST_F(VehicleEffectsTest, TheEngineRunsWhileTheTruckTurnsStopsWhenItHaltsAndIsSilencedAtDeath) {
    C_RTSVehicleUnit* truck = EffectsTruck(30.5f, 30.5f);
    ASSERT_NE(truck, nullptr);
    for (int frame = 0; frame < 20; ++frame) manager->Control(100);
    truck->UpdateEngineSound();
    EXPECT_EQ(EffectsEngineLoops(), 0) << "standing still";
    // A wanted heading that differs from the present one is enough to count as turning, even at
    // speed zero.
    truck->SetWantedHeading(1.0f);
    truck->UpdateEngineSound();
    EXPECT_EQ(EffectsEngineLoops(), 1);
    truck->UpdateEngineSound();
    EXPECT_EQ(EffectsEngineLoops(), 1) << "one loop, moved along";
    EXPECT_GE(sounds.moved, 1);
    // Wanting the heading it already has ends the turn at once, without any frames.
    truck->SetWantedHeading(truck->GetHeading());
    truck->UpdateEngineSound();
    EXPECT_EQ(EffectsEngineLoops(), 0);
    EXPECT_EQ(sounds.CountPlayed(41, 41), 1) << "the engine stops with its own sound";

    // The engine has to be running again before the kill, or finding no loop afterwards would
    // prove nothing.
    truck->SetWantedHeading(2.0f);
    truck->UpdateEngineSound();
    ASSERT_EQ(EffectsEngineLoops(), 1);
    truck->ModifyLife(-1000.0f);
    ASSERT_TRUE(truck->IsDestroyed());
    EXPECT_EQ(EffectsEngineLoops(), 0) << "the wreck is silent";
    EXPECT_EQ(sounds.loops.size(), 1u) << "only the burning wreck's loop";
}

// The argument of UpdateDriveEffects acts as the speed before the change. With a current speed of
// 2, passing 0 is a start and gives smoke and sound; passing 2 means it was driving already and
// adds nothing.
TEST_F(VehicleEffectsTest, ExhaustAndTheStartSoundOnlyAtTextureQuality1) {
    // Four nodes make two pipes, an Ini and a Fin node for each number, hence two smokes below and
    // not four.
    C_RTSVehicleUnit* truck = EffectsTruck(30.5f, 30.5f, {"IniTubEsc0", "FinTubEsc0", "IniTubEsc1", "FinTubEsc1"});
    ASSERT_NE(truck, nullptr);
    C_Config::GetInstancePtr()->TEXTURE_QUALITY = 3;
    truck->SetCurrentSpeed(2.0f);
    truck->UpdateDriveEffects(0.0f);
    EXPECT_EQ(effects.CountKind(0), 0);
    EXPECT_EQ(sounds.CountPlayed(40, 40), 0);
    C_Config::GetInstancePtr()->TEXTURE_QUALITY = 1;
    truck->UpdateDriveEffects(0.0f);
    EXPECT_EQ(effects.CountKind(0), 2) << "one smoke per pipe";
    EXPECT_EQ(sounds.CountPlayed(40, 40), 1);
    truck->UpdateDriveEffects(2.0f);
    EXPECT_EQ(effects.CountKind(0), 2) << "only when it starts";
}

TEST_F(VehicleEffectsTest, DustRunsAbove1Point3AndStopsAtOrBelow) {
    C_RTSVehicleUnit* truck = EffectsTruck(30.5f, 30.5f, {"RuedaIzq0", "RuedaDch0"});
    ASSERT_NE(truck, nullptr);
    ASSERT_FALSE(truck->dustEffects.empty());
    // The same emitter is watched through all cases, since dust is switched by pausing and
    // resuming it.
    const std::int32_t emitter = truck->dustEffects[0];
    EXPECT_TRUE(effects.paused[emitter]) << "made paused";
    // Running and stopped alternate, so each row needs a real switch. 1.3 itself is still off and
    // 1.31 is on, which pins the limit as strictly above.
    const struct {
        float speed;
        bool running;
    } cases[] = {{2.0f, true}, {1.3f, false}, {1.31f, true}, {0.0f, false}};
    for (const auto& c : cases) {
        truck->SetCurrentSpeed(c.speed);
        truck->UpdateDust();
        EXPECT_EQ(!effects.paused[emitter], c.running) << c.speed;
        // The vehicle's own flag has to agree with what the effects recorder saw, or a later
        // switch could be skipped.
        EXPECT_EQ(truck->dustRunning, c.running) << c.speed;
    }
}

TEST_F(VehicleEffectsTest, AWreckBetweenTwoObstaclesBlocksAndSmokesOneAgainstASingleWallDoesNot) {
    const struct {
        const char* name;
        bool twoWalls;
        bool blocking;
    } cases[] = {{"between two walls", true, true}, {"against one wall", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one test, so objects, armies and walls must start afresh. The second
        // case holds only if the first one's east wall is gone.
        ResetBattleObjects();
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        // The recorder keeps its requests across cases. Left in, the first case's puffs would be
        // counted in the second, and front() would be the wrong explosion.
        effects.explosions.clear();
        // A wall west of the road, and for the first case another east of it.
        EffectsWall(25, 20, 27, 40);
        // The walls fill columns 25 to 27 and 33 to 35. Columns 28 to 32 stay free, with the truck
        // in the middle at 30.
        if (c.twoWalls) EffectsWall(33, 20, 35, 40);
        C_RTSVehicleUnit* truck = EffectsTruck(30.5f, 30.5f);
        ASSERT_NE(truck, nullptr);
        // Asked while the truck still lives: the answer depends on the place, and the death below
        // must come to the same one.
        EXPECT_EQ(truck->IsWreckBlocking(), c.blocking);
        truck->ModifyLife(-1000.0f);
        ASSERT_TRUE(truck->IsDestroyed());
        EXPECT_EQ(truck->IsWreckHandedOver(), c.blocking);
        // The explosion, then the smoke puffs of 15 seconds for a wreck handed over.
        for (int frame = 0; frame < 200; ++frame) manager->Control(100);
        // The 200 frames of 100 ms make 20 seconds, longer than the smoke lasts. Puffs are the
        // requests of kind 14.
        int puffs = 0;
        for (const T_ExplosionRequest& e : effects.explosions) puffs += e.kind == 14 ? 1 : 0;
        if (c.blocking) {
            EXPECT_GE(puffs, 3);
        } else {
            EXPECT_EQ(puffs, 0);
        }
        // The list was cleared before the kill, so its first entry is the wreck's explosion, ahead
        // of any puff.
        EXPECT_EQ(effects.explosions.front().kind, 15);
    }
}

TEST_F(VehicleEffectsTest, AWreckInTheOpenOrAloneIsNotBlocking) {
    C_RTSVehicleUnit* truck = EffectsTruck(30.5f, 30.5f);
    ASSERT_NE(truck, nullptr);
    EXPECT_FALSE(truck->IsWreckBlocking()) << "no cell stops a vehicle";
    // One blocked cell, eight rows away from the truck in its own column, has no partner on the
    // other side and so closes no gap.
    EffectsWall(30, 22, 30, 22);
    EXPECT_FALSE(truck->IsWreckBlocking()) << "a single cell";
}

// A destroyed vehicle shows its type's wreck model where it stood, the wreck's turret turned as
// the live one was, and stays in the battle; a type without a wreck model keeps its own.
TEST_F(VehicleEffectsTest, TheDestroyedTankShowsItsWreckModelWithTheTurretWhereItPointed) {
    const struct {
        const char* name;
        bool wreckFile;
    } cases[] = {{"with a wreck model", true}, {"without one", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetBattleObjects();
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        // Two numbers, so the wreck file written for 161 can never be found for the case that must
        // have none.
        const int model = c.wreckFile ? 161 : 162;
        MakeVehicleModel(model, UNIT_TYPE_TANK, {}, {"Chasis", "Torreta"});
        // The wreck is given a turret but no chassis, which lets the checks below tell it from the
        // live model.
        if (c.wreckFile)
            WriteModel(modelmasters::UnitFile(model, "dest", 0), "wreck" + std::to_string(model), {-1.0f, 0.0f, -2.0f},
                       {1.0f, 1.2f, 2.0f}, {"Torreta"});
        C_RTSVehicleUnit* tank = PlaceVehicle(0, model, 30.5f, 30.5f);
        ASSERT_NE(tank, nullptr);
        tank->RotateY(1.0f, vehicleparts::TURRET);
        // Copied before the kill, to compare with where the model shown afterwards stands.
        const vector3<float> at = tank->GetPositionVector();
        tank->ModifyLife(-1000.0f);
        ASSERT_TRUE(tank->IsDestroyed());
        EXPECT_EQ(tank->IsShowingWreck(), c.wreckFile);
        EXPECT_EQ(ModelName(tank), (c.wreckFile ? "wreck" : "unit") + std::to_string(model));
        ASSERT_NE(tank->GetPart(vehicleparts::TURRET), nullptr);
        EXPECT_TRUE(tank->IsOwnModel(tank->GetPart(vehicleparts::TURRET)));
        // The angle set on the live turret must outlast the change of model; without a wreck model
        // it simply stays.
        EXPECT_NEAR(tank->GetPartAngles(vehicleparts::TURRET).y, 1.0f, 1e-5f);
        EXPECT_EQ(tank->GetPart(vehicleparts::CHASSIS) != nullptr, !c.wreckFile) << "the wreck has no chassis";
        const vector3<float> shown = tank->GetModel()->GetPosition();
        EXPECT_NEAR(shown.x, at.x, 1e-4f);
        EXPECT_NEAR(shown.z, at.z, 1e-4f);
        // Two more seconds of battle, in which the manager must neither drop the model nor remove
        // the unit.
        for (int frame = 0; frame < 20; ++frame) manager->Control(100);
        EXPECT_FALSE(tank->HasDroppedModel());
        EXPECT_EQ(manager->GetUnit(tank->GetId()), tank) << "the wreck stays in the battle";
    }
}

}  // namespace
