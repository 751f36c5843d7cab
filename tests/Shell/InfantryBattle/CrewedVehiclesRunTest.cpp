// Guns and vehicles handed over to a battle bring their crews from the shipped unit table: a towed
// anti-tank gun and a heavy tank get their gunners, the tank its commander in the hatch, a lorry its
// driver and a quad flak gun its two gunners, each the nation's crew soldier the battle's model
// lookup names. The figures keep the battle the same from run to run, and the gun layer's own shot
// clip reaches the frame he reports the gun laid at.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/MANRTSBattleData.h"
#include "Manager/MANFactionManager.h"
#include "Rts/CrewUnits.h"
#include "Rts/ObjectManager.h"
#include "Rts/VehicleKinds.h"
#include "Shell/Control.h"
#include "Support/InfantryBattleSetup.h"

namespace {

using infantrybattle::InfantryBattle;
using infantrybattle::Options;

constexpr int kCrewedNation = 0, kOtherNation = 3;
// Nation 0's rows: the heavy tank (its gunners show), a troop lorry, a towed anti-tank gun and a
// towed quad flak gun.
constexpr int kCrewedHeavyTank = 6, kCrewedLorry = 14, kCrewedAntiTankGun = 24, kCrewedQuadFlak = 34;
constexpr int kCrewedRunTicks = 40;

struct T_CrewedFigure {
    int model = -1;
    int type = -1;
    int unitClass = -1;
};

T_CrewedFigure CrewedFigureOf(const C_RTSBaseUnit* figure) {
    if (!figure || !figure->GetRecord()) return {};
    return {figure->GetModelNumber(), figure->GetRecord()->idtipo, figure->GetRecord()->idclase};
}

struct T_CrewedSeen {
    int gunGunners = 0, tankGunners = 0;
    T_CrewedFigure gunner, commander, driver, flakGunner;
    int flakGunners = 0;
    int lookupGunner = 0, lookupDriver = 0, lookupTruckDriver = 0, lookupFlakGunner = 0;
    std::vector<std::uint64_t> hashes;
    // The anti-tank gun's layer played his shot on his own figure: the frame he reports the gun
    // laid at was passed before the clip ended.
    bool layerShotPlayed = false, layerReachedLaid = false;
};

// The anti-tank gun's layer (crew position 1), or null.
C_RTSGunnerUnit* CrewedAntiTankLayer(RTSObjectManager& manager) {
    for (C_RTSBaseUnit* unit : manager.GetUnits()) {
        auto* gunned = dynamic_cast<C_RTSGunnedVehicleUnit*>(unit);
        if (gunned && gunned->GetModelNumber() == kCrewedAntiTankGun && gunned->HasCrewAt(1)) return gunned->GetCrew(1);
    }
    return nullptr;
}

// Plays the layer's shot as his gun does and ticks until it ends, watching for the laid frame.
void CrewedWatchLayerShot(InfantryBattle& battle, T_CrewedSeen& seen) {
    C_RTSGunnerUnit* layer = CrewedAntiTankLayer(*RTSObjectManager::GetInstancePtr());
    if (!layer || !layer->GetFigure()) return;
    layer->ChangeAnimation(crewanim::kShootGun, 250);
    seen.layerShotPlayed = layer->GetCurrentAnimation() == crewanim::kShootGun;
    for (int tick = 0; tick < 120 && layer->GetCurrentAnimation() == crewanim::kShootGun && !layer->HasAnimationEnded();
         ++tick) {
        battle.Tick();
        if (layer->GetCurrentAnimation() == crewanim::kShootGun && layer->GetFigure()->HasPassedFrame(30.0f))
            seen.layerReachedLaid = true;
    }
}

// The campaign's record of the small battle: six soldiers a side and nation 0's guns and vehicles.
bool CrewedHandOver() {
    CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    record->Reset();
    record->Init(0.0f, 0, 2);
    record->AddNation(kCrewedNation, 0, 0, 0);
    record->AddNation(kOtherNation, 1, 0, 1);
    for (int nation : {kCrewedNation, kOtherNation})
        for (const infantrybattle::T_CompanyRow& row : infantrybattle::CompanyOf(nation, 6))
            for (int i = 0; i < row.soldiers; ++i)
                record->AddUnit(row.type, nation, row.model, 0.0f, 100.0f, 100.0f, false, 0, nullptr);
    for (int model : {kCrewedHeavyTank, kCrewedLorry, kCrewedAntiTankGun, kCrewedQuadFlak}) {
        const TF_RTSUnit* row = CFixedDataManager::GetInstancePtr()->GetUnitData(model);
        if (!row) return false;
        record->AddUnit(row->idtipo, kCrewedNation, model, 0.0f, 100.0f, 100.0f, false, 0, nullptr);
    }
    record->SetBattleSeed(20261216u);
    CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(kCrewedNation);
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
    return true;
}

T_CrewedSeen CrewedRun() {
    Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.render = false;
    options.gameSpeed = 5.0f;
    options.handOver = CrewedHandOver;
    InfantryBattle battle(options);
    T_CrewedSeen seen;
    if (!battle.Start()) {
        ADD_FAILURE() << battle.Error();
        return seen;
    }
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    seen.lookupGunner = manager->GetUnitModel(kCrewedNation, UNIT_TYPE_GUNNER);
    seen.lookupFlakGunner = manager->GetUnitModel(kCrewedNation, UNIT_TYPE_CREW_8);
    seen.lookupDriver = manager->GetUnitModel(kCrewedNation, UNIT_TYPE_DRIVER);
    seen.lookupTruckDriver = manager->GetUnitModel(kCrewedNation, UNIT_TYPE_TRUCK_DRIVER);
    for (C_RTSBaseUnit* unit : manager->GetUnits()) {
        auto* vehicle = dynamic_cast<C_RTSVehicleUnit*>(unit);
        if (!vehicle) continue;
        const int model = vehicle->GetModelNumber();
        if (auto* gunned = dynamic_cast<C_RTSGunnedVehicleUnit*>(vehicle)) {
            int present = 0;
            for (int p = 0; p < C_RTSGunnedVehicleUnit::kCrewPositions; ++p) {
                if (!gunned->HasCrewAt(p)) continue;
                ++present;
                seen.gunner = CrewedFigureOf(gunned->GetCrew(p));
            }
            if (model == kCrewedAntiTankGun) seen.gunGunners += present;
            if (model == kCrewedHeavyTank) seen.tankGunners += present;
        }
        if (model == kCrewedHeavyTank) seen.commander = CrewedFigureOf(vehicle->GetCommanderFigure());
        if (model == kCrewedLorry) seen.driver = CrewedFigureOf(vehicle->GetDriverFigure());
        if (model == kCrewedQuadFlak) {
            for (int i = 0; i < 2; ++i)
                if (C_RTSAntiaircraftGunnerUnit* gunner = vehicle->GetAAGunnerFigure(i)) {
                    ++seen.flakGunners;
                    seen.flakGunner = CrewedFigureOf(gunner);
                }
        }
    }
    for (int tick = 1; tick <= kCrewedRunTicks; ++tick) {
        battle.Tick();
        if (tick % 10 == 0) seen.hashes.push_back(battle.StateHash());
    }
    CrewedWatchLayerShot(battle, seen);
    return seen;
}

void ExpectCrewedFigure(const T_CrewedFigure& figure, int lookup, int type, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_GT(lookup, 0);
    EXPECT_EQ(figure.model, lookup);
    EXPECT_EQ(figure.type, type);
    EXPECT_EQ(figure.unitClass, UNIT_CLASS_INFANTRY);
    EXPECT_EQ(figure.model / 100, kCrewedNation);
}

TEST(CrewedVehiclesRunTest, GunsAndVehiclesGetTheirNationsCrewsAndTheBattleStaysTheSame) {
    const T_CrewedSeen first = CrewedRun();
    ASSERT_FALSE(HasFailure());
    EXPECT_GE(first.gunGunners, 1) << "the anti-tank gun is manned";
    EXPECT_GE(first.tankGunners, 1) << "the heavy tank's gunners show";
    ExpectCrewedFigure(first.gunner, first.lookupGunner, UNIT_TYPE_GUNNER, "gunner");
    ExpectCrewedFigure(first.commander, first.lookupDriver, UNIT_TYPE_DRIVER, "commander");
    ExpectCrewedFigure(first.driver, first.lookupTruckDriver, UNIT_TYPE_TRUCK_DRIVER, "lorry driver");
    EXPECT_EQ(first.flakGunners, 2);
    ExpectCrewedFigure(first.flakGunner, first.lookupFlakGunner, UNIT_TYPE_CREW_8, "flak gunner");
    EXPECT_TRUE(first.layerShotPlayed);
    EXPECT_TRUE(first.layerReachedLaid) << "the layer's shot ends before he reports the gun laid, so it never fires";
    ASSERT_EQ(first.hashes.size(), static_cast<std::size_t>(kCrewedRunTicks / 10));
    const T_CrewedSeen second = CrewedRun();
    EXPECT_EQ(second.hashes, first.hashes);
}

}  // namespace
