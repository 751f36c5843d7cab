// A small campaign world for the battle tests, built in code: twelve territories (land and sea,
// capitals, a Tokyo capital, coasts, a radar station), the factions of two hostile alliances and a
// minor nation, a battle unit record and weapons for every unit type a campaign unit brings, and
// helpers that station armies of given unit types.
//
//   id  kind  owner  notes
//    1  land    0    capital (monument), coastal to sea 10
//    2  land    0    inland
//    3  land    4    coastal to sea 10
//    4  land    2    coastal to sea 11
//    5  land    5    radar station, inland
//    6  land    6    capital (monument), coastal to sea 11
//    7  land    1    capital in the Tokyo environment, coastal to sea 12
//    8  land    1    coastal to sea 12
//    9  land   12    inland, a minor nation
//   10  sea    46    between 1 and 3
//   11  sea    46    between 4 and 6
//   12  sea    46    between 7 and 8
//
// Alliances: 0, 1, 2 (status 0 among them) at war (status 3) with 3, 4, 5, 6 (status 0 among them);
// 12 is at war with 1 and neutral (status 1) towards the others.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/MANRTSBattleData.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Manager/Tables/TerritoryData.h"
#include "Manager/TerritorySideSupport.h"

namespace battlefixture {

// Battle unit types by name.
enum EBattleType : int {
    kRifles = 0,
    kElite = 1,
    kCommando = 2,
    kSniper = 3,
    kParatrooper = 4,
    kEngineer = 5,
    kMedic = 6,
    kGeneral = 11,
    kMachineGun = 12,
    kAntiTankInfantry = 13,
    kMortar = 14,
    kAntiAircraft = 16,
    kAntiAircraftMobile = 17,
    kAntiTankGun = 18,
    kAntiTankMobile = 19,
    kArtillery = 20,
    kArtilleryMobile = 21,
    kReconnaissance = 22,
    kTank = 23,
    kAmphibiousTank = 24,
    kTruck = 25,
    kSupplyTruck = 26,
    kFighter = 27,
    kTacticalBomber = 28,
    kLevelBomber = 29,
    kAirReconnaissance = 30,
    kAirTransport = 31,
    kBattleship = 32,
    kCruiser = 33,
    kCarrier = 34,
    kDestroyer = 35,
    kSubmarine = 36,
    kTroopship = 37,
    kV1 = 40,
    kV2 = 41,
    kAtomicBomb = 42,
};

// Class of a battle unit type: 0 infantry, 1 vehicle, 2 aircraft, 3 bomb, 4 naval.
inline int ClassOfType(int type) {
    if (type <= 15) return 0;
    if (type <= 26) return 1;
    if (type <= 31) return 2;
    if (type <= 37) return 4;
    return 3;
}

// The model number of the fixture's record of a type: ships 800..805, everything else 600 + type.
inline int ModelOfType(int type) { return type >= 32 && type <= 37 ? 800 + (type - 32) : 600 + type; }

struct TWeaponRow {
    int id, projectile;
    float vsInfantry, vsVehicles, vsAircraft, power, range;
    int reload;
};
// Weapons: direct (0), parabolic (1) and free-fall (2) shots.
inline const std::vector<TWeaponRow>& Weapons() {
    static const std::vector<TWeaponRow> rows = {
        {1, 0, 1.0f, 0.05f, 0.0f, 10.0f, 300.0f, 1500},      // rifle
        {2, 0, 1.2f, 0.1f, 0.1f, 8.0f, 400.0f, 400},         // machine gun
        {3, 0, 1.0f, 0.0f, 0.0f, 30.0f, 800.0f, 4000},       // sniper rifle
        {4, 0, 0.4f, 1.0f, 0.0f, 60.0f, 1000.0f, 5000},      // tank gun
        {5, 0, 0.2f, 1.5f, 0.0f, 80.0f, 1200.0f, 4500},      // anti-tank gun
        {6, 0, 0.2f, 0.2f, 1.5f, 25.0f, 1500.0f, 1000},      // anti-aircraft gun
        {7, 1, 1.0f, 0.6f, 0.0f, 70.0f, 5000.0f, 8000},      // howitzer
        {8, 0, 0.4f, 0.2f, 1.5f, 15.0f, 600.0f, 500},        // aircraft machine gun
        {9, 2, 1.0f, 1.0f, 0.0f, 120.0f, 100.0f, 10000},     // aircraft bomb
        {10, 1, 1.0f, 1.0f, 0.0f, 300.0f, 20000.0f, 12000},  // naval heavy gun
        {11, 0, 0.6f, 0.6f, 0.3f, 60.0f, 8000.0f, 4000},     // naval light gun
        {12, 2, 1.0f, 1.0f, 0.0f, 400.0f, 100000.0f, 60000}, // V-1 warhead
        {13, 2, 1.0f, 1.0f, 0.0f, 600.0f, 200000.0f, 60000}, // V-2 warhead
        {14, 2, 1.0f, 1.0f, 1.0f, 100000.0f, 1000000.0f, 100000},  // atomic bomb
        {15, 0, 0.8f, 0.1f, 0.2f, 8.0f, 400.0f, 800},        // light vehicle gun
        {16, 0, 0.5f, 0.5f, 0.2f, 50.0f, 3000.0f, 6000},     // torpedo
    };
    return rows;
}

struct TUnitRow {
    int type;
    float armour, speed;
    std::vector<int> weapons;
    int transport;
};
// One row per unit type a campaign unit brings.
inline const std::vector<TUnitRow>& UnitRows() {
    static const std::vector<TUnitRow> rows = {
        {kRifles, 1.0f, 5.0f, {1}, 0},          {kElite, 1.5f, 6.0f, {1, 2}, 0},
        {kCommando, 1.5f, 7.0f, {1, 2}, 0},     {kSniper, 1.0f, 5.0f, {3}, 0},
        {kParatrooper, 1.0f, 6.0f, {1}, 0},     {kEngineer, 1.0f, 5.0f, {1}, 0},
        {kMedic, 1.0f, 5.0f, {1}, 0},           {kGeneral, 1.0f, 5.0f, {1}, 0},
        {kMachineGun, 1.0f, 4.0f, {2}, 0},      {kAntiTankInfantry, 1.0f, 4.0f, {5}, 0},
        {kMortar, 1.0f, 4.0f, {7}, 0},          {kAntiAircraft, 5.0f, 0.0f, {6}, 0},
        {kAntiAircraftMobile, 6.0f, 30.0f, {6}, 0}, {kAntiTankGun, 5.0f, 0.0f, {5}, 0},
        {kAntiTankMobile, 12.0f, 35.0f, {5}, 0},   {kArtillery, 5.0f, 0.0f, {7}, 0},
        {kArtilleryMobile, 8.0f, 30.0f, {7}, 0},   {kReconnaissance, 8.0f, 60.0f, {15}, 0},
        {kTank, 30.0f, 40.0f, {4, 2}, 0},       {kAmphibiousTank, 20.0f, 35.0f, {4}, 0},
        {kTruck, 3.0f, 60.0f, {}, 1},           {kSupplyTruck, 3.0f, 50.0f, {}, 0},
        {kFighter, 5.0f, 550.0f, {8}, 0},       {kTacticalBomber, 10.0f, 450.0f, {9, 8}, 0},
        {kLevelBomber, 15.0f, 400.0f, {9}, 0},  {kAirReconnaissance, 3.0f, 500.0f, {}, 0},
        {kAirTransport, 5.0f, 350.0f, {}, 2},   {kBattleship, 200.0f, 50.0f, {10, 11}, 0},
        {kCruiser, 100.0f, 60.0f, {11, 11}, 0}, {kCarrier, 80.0f, 55.0f, {11}, 0},
        {kDestroyer, 40.0f, 65.0f, {11}, 0},    {kSubmarine, 20.0f, 35.0f, {16}, 0},
        {kTroopship, 20.0f, 35.0f, {}, 4},      {kV1, 0.0f, 600.0f, {12}, 0},
        {kV2, 0.0f, 5000.0f, {13}, 0},          {kAtomicBomb, 0.0f, 400.0f, {14}, 0},
    };
    return rows;
}

// The world: owns nothing the QueryWorld of the test does not already release.
class BattleFixtureTest : public TerritorySideTest {
protected:
    static constexpr int kTerritoryCount = 12;
    static constexpr int kMonumentKind = 23;
    static constexpr int kRadarKind = 13;

    void SetUp() override {
        TerritorySideTest::SetUp();
        CMANRTSBattleData::GetInstancePtr()->Reset();
        MakeTables();
        MakeFactions();
        MakeTerritories();
    }
    void TearDown() override {
        m_armies.clear();
        CMANRTSBattleData::GetInstancePtr()->Reset();
        TerritorySideTest::TearDown();
    }

    static void MakeTables() {
        CFixedDataManager* data = CFixedDataManager::GetInstancePtr();
        for (const TWeaponRow& w : Weapons()) {
            TF_RTSWeapon* record = data->CreateWeaponData(w.id);
            record->tipoproyectil = w.projectile;
            record->VSinfanteria = w.vsInfantry;
            record->VSvehiculos = w.vsVehicles;
            record->VSaviones = w.vsAircraft;
            record->potenciadisparo = w.power;
            record->maxalcancedisparo = w.range;
            record->timerecarga = w.reload;
        }
        for (const TUnitRow& u : UnitRows()) {
            const int model = ModelOfType(u.type);
            TF_RTSUnit* record = data->CreateUnitData(model);
            record->idnacion = 0;
            record->idclase = ClassOfType(u.type);
            record->idtipo = u.type;
            record->blindaje = u.armour;
            record->velmax = u.speed;
            record->idarma = u.weapons;
            record->narmas = static_cast<std::int32_t>(u.weapons.size());
            record->transport = u.transport;
            record->value = record->valueCopy = 10 + 5 * static_cast<int>(u.weapons.size());
            CMANUnitDataManager::GetInstancePtr()->CreateMANUnitFixedDataRecord(model);
        }
        BuildingRecord(kMonumentKind, 0);
        BuildingRecord(kRadarKind, 0);
    }

    static void MakeFactions() {
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        const std::vector<int> axis = {0, 1, 2}, allies = {3, 4, 5, 6};
        for (int n : {0, 1, 2, 3, 4, 5, 6, 12}) factions->CreateFaction(n);
        auto both = [factions](int a, int b, int state) {
            factions->SetRelationState(a, b, state);
            factions->SetRelationState(b, a, state);
        };
        for (const auto* side : {&axis, &allies})
            for (int a : *side)
                for (int b : *side)
                    if (a != b) factions->SetRelationState(a, b, 0);
        for (int a : axis)
            for (int b : allies) both(a, b, 3);
        for (int n : {0, 2, 3, 4, 5, 6}) both(12, n, 1);
        both(12, 1, 3);
    }

    void MakeTerritories() {
        struct Row {
            int id, owner;
            bool sea;
            std::vector<std::int32_t> neighbours;
            float lon, lat;
        };
        const Row rows[] = {
            {1, 0, false, {2, 3, 10}, 10.0f, 50.0f},  {2, 0, false, {1, 3, 4}, 14.0f, 48.0f},
            {3, 4, false, {1, 2, 5, 10}, 6.0f, 52.0f}, {4, 2, false, {2, 5, 11}, 14.0f, 42.0f},
            {5, 5, false, {3, 4, 6}, 30.0f, 55.0f},   {6, 6, false, {5, 11}, 2.0f, 46.0f},
            {7, 1, false, {8, 12}, 140.0f, 36.0f},    {8, 1, false, {7, 9, 12}, 135.0f, 34.0f},
            {9, 12, false, {8}, 125.0f, 38.0f},       {10, 46, true, {1, 3, 11}, 4.0f, 54.0f},
            {11, 46, true, {4, 6, 10}, 8.0f, 40.0f},  {12, 46, true, {7, 8}, 138.0f, 30.0f},
        };
        // Sea territories first, so each land territory finds its sea neighbours.
        for (bool sea : {true, false})
            for (const Row& r : rows) {
                if (r.sea != sea) continue;
                C_MANTerritory& t = world.Territory(r.id, r.owner, r.sea, r.neighbours);
                t.SetGeoLocation(r.lon, r.lat);
                m_territories[static_cast<std::size_t>(r.id)] = &t;
            }
        for (const Row& r : rows) {
            if (r.sea) continue;
            // Sea neighbours and the coast list, now that every territory exists.
            Territory(r.id).GetData()->seaNeighbours.clear();
            for (std::int32_t n : r.neighbours)
                if (Territory(n).IsSeaTerritory()) Territory(r.id).GetData()->seaNeighbours.push_back(n);
            Territory(r.id).GetData()->IsCoast = !Territory(r.id).GetData()->seaNeighbours.empty();
        }
        TerritoryQueryTestAccess::AddBuilding(Territory(1), kMonumentKind);
        TerritoryQueryTestAccess::AddBuilding(Territory(6), kMonumentKind);
        TerritoryQueryTestAccess::AddBuilding(Territory(7), kMonumentKind);
        Territory(7).GetData()->Environment = ENVIRONMENT_TOKIO;
        TerritoryQueryTestAccess::AddBuilding(Territory(5), kRadarKind);
    }

    C_MANTerritory& Territory(int id) { return *m_territories[static_cast<std::size_t>(id)]; }

    // An army of the nation in the territory with one unit of each type, listed in the territory;
    // every unit at the given life and experience. from: the territory it came from (-1: none).
    std::shared_ptr<CMANArmy> Army(int territory, int nation, std::initializer_list<int> types, float life = 100.0f,
                                   float experience = 0.0f, int from = -1) {
        std::vector<int> models;
        std::vector<float> experiences;
        for (int type : types) {
            models.push_back(ModelOfType(type));
            experiences.push_back(experience);
        }
        auto army = CMANArmyManager::GetInstancePtr()->CreateArmy(nation, territory, static_cast<int>(models.size()),
                                                                  models.data(), experiences.data());
        EXPECT_NE(army, nullptr);
        if (!army) return army;
        for (int i = 0; i < army->GetNumUnits(); ++i) {
            army->GetUnit(i)->SetLife(life);
            army->GetUnit(i)->SetExperience(experience);
            army->GetUnit(i)->SetMorale(100.0f);
        }
        army->SetTerritId(territory);
        army->SetPreviousTerritId(from);
        QueryWorld::Station(Territory(territory), {army});
        m_armies.push_back(army);
        return army;
    }

    std::array<C_MANTerritory*, kTerritoryCount + 1> m_territories{};
    std::vector<std::shared_ptr<CMANArmy>> m_armies;
};

}  // namespace battlefixture
