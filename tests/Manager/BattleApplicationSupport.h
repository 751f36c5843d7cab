// The tests of strikes, raids and the application of results: a few territories, armies of chosen
// ids and unit types, a pending battle handed to the battle manager and its unit entries written
// into the hand-over record by hand, so each test says exactly what the battle left behind.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "Comun/MANRTSBattleData.h"
#include "Config/Config.h"
#include "Manager/AIWorldState.h"
#include "Manager/BattleApplication.h"
#include "Manager/BattleManager.h"
#include "Manager/HeroCandidates.h"
#include "Manager/MANArmy.h"
#include "Manager/MANBattle.h"
#include "Manager/MANUnit.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "TerritorySideSupport.h"


class BattleApplicationTest : public TerritorySideTest {
protected:
    // Unit ids of the test's unit table, one per battle unit type used.
    static constexpr int kRifles = 10;  // infantry, type 0
    static constexpr int kGeneral = 11;  // infantry, type 11
    static constexpr int kTank = 20;  // vehicle, type 23
    static constexpr int kFlak = 21;  // vehicle, type 16
    static constexpr int kFighter = 30;  // aerial, type 27
    static constexpr int kBomber = 31;  // aerial, type 29
    static constexpr int kBattleship = 40;  // naval, type 32
    static constexpr int kV1 = 50;  // bomb, type 40
    static constexpr int kV2 = 51;  // bomb, type 41
    static constexpr int kAtomic = 52;  // bomb, type 42
    void SetUp() override {
        TerritorySideTest::SetUp();
        MANConstantsLoader::ClearConstants();
        C_Config* config = C_Config::GetInstancePtr();
        m_units = config->NUMBER_OF_UNITS;
        m_side = config->BANDO;
        config->NUMBER_OF_UNITS = 1.0f;
        config->BANDO = -1;
        QueryWorld::UnitRecord(kRifles, MAN_UNIT_CLASS_INFANTRY, MAN_TYPE_INFANTRY_REGULAR);
        QueryWorld::UnitRecord(kGeneral, MAN_UNIT_CLASS_INFANTRY, MAN_TYPE_INFANTRY_GENERAL);
        QueryWorld::UnitRecord(kTank, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_TANK);
        QueryWorld::UnitRecord(kFlak, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_ANTIAIRCRAFT_STATIC);
        QueryWorld::UnitRecord(kFighter, MAN_UNIT_CLASS_AERIAL, MAN_TYPE_FIGHTER);
        QueryWorld::UnitRecord(kBomber, MAN_UNIT_CLASS_AERIAL, MAN_TYPE_BOMBER_LEVEL);
        QueryWorld::UnitRecord(kBattleship, MAN_UNIT_CLASS_NAVAL, MAN_TYPE_BATTLESHIP);
        QueryWorld::UnitRecord(kV1, MAN_UNIT_CLASS_BOMB, MAN_TYPE_V1_BOMB);
        QueryWorld::UnitRecord(kV2, MAN_UNIT_CLASS_BOMB, MAN_TYPE_V2_BOMB);
        QueryWorld::UnitRecord(kAtomic, MAN_UNIT_CLASS_BOMB, MAN_TYPE_ATOMIC_BOMB);
        // The table's values where the tests rely on them.
        MANConst::MORAL_DECREMENT_BATTLE_WINNER = -7.0f;
        MANConst::MORAL_DECREMENT_BATTLE_LOSER = -15.0f;
        // One battle unit per campaign unit unless a test says otherwise.
        MANConst::RTS_UNITS_DIVISION_INFANTRY_REGULAR = 1;
        MANConst::RTS_UNITS_DIVISION_INFANTRY_GENERAL = 1;
        MANConst::RTS_UNITS_DIVISION_TANQUE = 1;
        MANConst::RTS_UNITS_DIVISION_ANTIAEREO_FIJO = 1;
        MANConst::RTS_UNITS_DIVISION_CAZA = 1;
        MANConst::RTS_UNITS_DIVISION_BOMBARDERO = 1;
        MANConst::RTS_UNITS_DIVISION_ACORAZADO = 1;
        CMANRTSBattleData::GetInstancePtr()->Reset();
        manager = CMANBattleManager::GetInstancePtr();
        manager->GetRandomizer().SetState(11u, 22u, 33u);
    }
    void TearDown() override {
        CMANRTSBattleData::GetInstancePtr()->Reset();
        CMANBattleManager::ReleaseInstance();
        CCharacterManager::ReleaseInstance();
        m_armies.clear();
        C_Config* config = C_Config::GetInstancePtr();
        config->NUMBER_OF_UNITS = m_units;
        config->BANDO = m_side;
        MANConstantsLoader::ClearConstants();
        TerritorySideTest::TearDown();
    }

    // Factions of the nations, every pair of them at war; the player's when player >= 0.
    void Nations(std::initializer_list<int> nations, int player = -1) {
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        for (int n : nations) factions->CreateFaction(n)->SetLocalPlayer(n == player);
        for (int a : nations)
            for (int b : nations)
                if (a != b) factions->SetRelationState(a, b, 3);
    }

    // An army of the nation with that id and those units (the first unit gives its kind), standing
    // in the territory's lists.
    std::shared_ptr<CMANArmy> ArmyAt(C_MANTerritory& territory, int nation, int id, std::initializer_list<int> models) {
        auto it = models.begin();
        auto army = CMANArmyManager::GetInstancePtr()->CreateArmyFromUnit(nation, -1, CMANBaseUnit::Create(*it, nullptr), id);
        EXPECT_NE(army, nullptr);
        for (++it; it != models.end(); ++it) EXPECT_TRUE(army->AddUnit(*it));
        army->SetTerritId(territory.GetId());
        QueryWorld::Station(territory, {army});
        m_armies.push_back(army);
        return army;
    }

    // A pending battle in the territory, handed to the manager.
    CMANBattle& Pending(C_MANTerritory& territory, std::vector<int> attackers, std::vector<int> defenders) {
        auto battle = std::make_unique<CMANBattle>();
        battle->territory = &territory;
        battle->attackers = std::move(attackers);
        battle->defenders = std::move(defenders);
        CMANBattle& held = *battle;
        manager->SetPendingBattle(std::move(battle));
        return held;
    }

    // Puts the army's units into the battle and writes one entry per given life for each, as the
    // preparation would have (the nation entry made when missing).
    void Enter(CMANBattle& battle, const std::shared_ptr<CMANArmy>& army, std::initializer_list<std::initializer_list<float>> lives) {
        CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
        const int nation = army->GetNation();
        const int side = CMANRTSBattleData::BattleNationOf(nation);
        record->AddNation(side, 0, 20, battle.IsAttacker(nation) ? 1 : 0);
        auto entry = lives.begin();
        for (const auto& unit : army->GetUnits()) {
            CMANBaseUnit* u = unit.get();
            battle.units.emplace(nation, u);
            battle.unitArmies.emplace(u, army);
            TBattleEntryRange range;
            range.side = side;
            range.first = record->GetNation(side)->GetUnitCount();
            for (float life : *entry) {
                record->AddUnit(u->GetUnitType(), side, u->GetModelId(), u->GetExperience(), life, u->GetMorale(), false, 0, nullptr);
                ++range.count;
            }
            battle.entryRanges[u] = range;
            battle.entryIndex[u] = range.first + range.count - 1;
            if (entry + 1 != lives.end()) ++entry;
        }
    }

    // The result the battle layer (or the resolution) left in the record.
    static void Result(int degree, int winner, int heroicSide = -1) {
        CMANRTSBattleData::GetInstancePtr()->SetResult(degree, winner, heroicSide);
    }

    CMANBattleManager* manager = nullptr;

private:
    std::vector<std::shared_ptr<CMANArmy>> m_armies;
    float m_units = 1.0f;
    int m_side = 0;
};
