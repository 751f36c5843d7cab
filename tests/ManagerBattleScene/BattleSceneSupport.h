// Battles for the presentation tests on the small campaign world of the battle tests: armies of
// given unit types, the hand-over record written as the preparation writes it, and chosen units
// marked lost (every battle entry at life 0). Territory centres on a globe of radius 12.5.
#pragma once

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "Comun/MANRTSBattleData.h"
#include "Manager/BattleFixture.h"
#include "Manager/BattleScene/BattleScene.h"
#include "Manager/MANBattle.h"
#include "ManagerBattleScene/BattleSceneFakes.h"

namespace battlescenesupport {

using namespace battlefixture;

// A point of the globe of radius 12.5 at a longitude and latitude in degrees.
inline vector3<float> GlobePoint(float longitude, float latitude) {
    const float lon = longitude * 0.017453292f;
    const float lat = latitude * 0.017453292f;
    return vector3<float>{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)} * 12.5f;
}

// One army of the battle: nation, unit types, lost flags per unit (missing: survives), where it
// came from.
struct TSceneArmy {
    TSceneArmy(int armyNation, std::vector<int> unitTypes, std::vector<bool> lostUnits = {}, int cameFrom = -1)
        : nation(armyNation), types(std::move(unitTypes)), lost(std::move(lostUnits)), from(cameFrom) {}
    int nation;
    std::vector<int> types;
    std::vector<bool> lost;
    int from;
};

class BattleSceneTest : public BattleFixtureTest {
protected:
    void SetUp() override {
        BattleFixtureTest::SetUp();
        for (int id = 1; id <= kTerritoryCount; ++id) {
            const float* geo = Territory(id).GetGeoLocation();
            fake.centres[id] = GlobePoint(geo[0], geo[1]);
        }
        fake.centres[CMANBattleScene::kNavalBattleTerritory] = GlobePoint(-30.0f, 20.0f);
        fake.centres[CMANBattleScene::kNavalOriginTerritory] = GlobePoint(-33.0f, 22.0f);
        fake.seaTerritories = {10, 11, 12};
    }
    void TearDown() override {
        scene.reset();
        battle.reset();
        BattleFixtureTest::TearDown();
    }

    // Builds the battle in the territory and its hand-over record; lost units get no living entry.
    void MakeBattle(int territory, const std::vector<TSceneArmy>& attackers, const std::vector<TSceneArmy>& defenders) {
        battle = std::make_unique<CMANBattle>();
        battle->territory = &Territory(territory);
        std::vector<std::pair<CMANBaseUnit*, bool>> units;
        const auto add = [&](const TSceneArmy& spec, std::vector<int>& side) {
            std::shared_ptr<CMANArmy> army = ArmyOfTypes(territory, spec.nation, spec.types, spec.from);
            if (std::find(side.begin(), side.end(), spec.nation) == side.end()) side.push_back(spec.nation);
            battle->armiesByNation.emplace(spec.nation, army);
            for (int i = 0; i < army->GetNumUnits(); ++i) {
                CMANBaseUnit* unit = army->GetUnit(i);
                battle->units.emplace(spec.nation, unit);
                battle->unitArmies.emplace(unit, army);
                const bool lost = static_cast<std::size_t>(i) < spec.lost.size() && spec.lost[static_cast<std::size_t>(i)];
                units.emplace_back(unit, lost);
            }
        };
        for (const TSceneArmy& spec : attackers) add(spec, battle->attackers);
        for (const TSceneArmy& spec : defenders) add(spec, battle->defenders);
        CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
        record->Init(12.0f, 0, 3);
        WriteBattleUnitsInto(*battle, *record);
        for (const auto& [unit, lost] : units) {
            if (!lost) continue;
            const TBattleEntryRange* range = battle->GetEntryRange(unit);
            ASSERT_NE(range, nullptr);
            CMANRTSBattleData::CNationData* entries = record->GetNation(range->side);
            ASSERT_NE(entries, nullptr);
            for (int e = range->first; e < range->first + range->count; ++e) entries->GetItem(e)->life = 0.0f;
        }
    }

    std::shared_ptr<CMANArmy> ArmyOfTypes(int territory, int nation, const std::vector<int>& types, int from) {
        std::vector<int> models;
        std::vector<float> experiences;
        for (int type : types) {
            models.push_back(ModelOfType(type));
            experiences.push_back(0.0f);
        }
        auto army = CMANArmyManager::GetInstancePtr()->CreateArmy(nation, territory, static_cast<int>(models.size()),
                                                                  models.data(), experiences.data());
        EXPECT_NE(army, nullptr);
        for (int i = 0; i < army->GetNumUnits(); ++i) army->GetUnit(i)->SetLife(100.0f);
        army->SetTerritId(territory);
        army->SetPreviousTerritId(from);
        m_armies.push_back(army);
        return army;
    }

    CMANBattleScene& StartScene() {
        scene = std::make_unique<CMANBattleScene>(&fake);
        scene->StartBattle(*battle, *CMANRTSBattleData::GetInstancePtr());
        return *scene;
    }

    battlescenefakes::FakeBattleSceneServices fake;
    std::unique_ptr<CMANBattle> battle;
    std::unique_ptr<CMANBattleScene> scene;
};

}  // namespace battlescenesupport
