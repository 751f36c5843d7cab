// What blasts do to a building: the life they take, the levels it falls through with the damage
// models its record has, its soldiers thrown out, and the server's word on its life.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "Engine/Effects/ExplosionServices.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/Building.h"
#include "Rts/BuildingNetwork.h"
#include "Rts/ModelMasters.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Rts/UnitNetwork.h"
#include "UnitOrdersTestSupport.h"
#include "ExplosionServicesStub.h"

namespace {

// Checks how blasts and network messages change a building's life, and what follows from that for
// its level, its soldiers, the camera and the debris. The fixture builds houses whose records have
// the damage models a test asks for. Tests then either send a blast through ApplyExplosion or set
// the life directly and call SetDestructionLevel(-1), which works out the level from the life.
// Network role, outgoing messages and camera shakes go through replaceable global services, for
// which the small classes here stand in. With this first one a test switches between server and
// client in mid-run. Those services have to be reset after use, because they would otherwise point
// at objects of a finished test.
class BuildingDamageNetFake : public IRTSUnitNetwork {
public:
    bool IsNetworkGame() const override { return network; }
    bool IsServer() const override { return server; }
    bool network = true;
    bool server = true;
};

// Keeps what the building code sends, in order, so that a test can check both the content and that
// nothing was sent.
class BuildingDamageNetRecorder : public IRTSBuildingNetwork {
public:
    void SendBuildingLife(int buildingId, float life) override { lives.emplace_back(buildingId, life); }
    bool SendBuildingOpenings(int buildingId, bool closed) override {
        openings.emplace_back(buildingId, closed);
        // Reports the message as sent.
        return true;
    }
    std::vector<std::pair<int, float>> lives;
    std::vector<std::pair<int, bool>> openings;
};

// Keeps only the x of the place, which is enough to tell which house shook.
class BuildingShakeRecorder final : public ExplosionServicesStub {
public:
    void Shake(float intensity, int ms, const vector3<float>& at) override { shakes.push_back({intensity, ms, at.x}); }
    struct T_Shake {
        float intensity;
        int ms;
        float x;
    };
    std::vector<T_Shake> shakes;
};

class BuildingDamageTest : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        RTSBuildingNetwork::SetNetwork(&recorder);
    }
    void TearDown() override {
        RTSUnitNetwork::SetNetwork(nullptr);
        RTSBuildingNetwork::SetNetwork(nullptr);
        // The manager holds plain pointers, so the houses leave its active list and its building
        // list before they are freed.
        for (auto& b : buildings) manager->RemoveActiveBuilding(b.get());
        manager->GetBuildings().clear();
        buildings.clear();
        UnitOrdersFixture::TearDown();
    }
    // A building of the battle at (x, z) whose record has the damage models asked for.
    C_RTSBuilding* AddBuilding(bool damaged, bool destroyed, float x = 20.5f, float z = 20.5f) {
        masters.push_back(std::make_unique<T_BuildingMaster>());
        T_BuildingMaster* master = masters.back().get();
        // The models present decide the starting level: 2 with both, 1 with either one, 0 with
        // none.
        master->sdestModel = damaged ? &damagedModel : nullptr;
        master->destModel = destroyed ? &ruinModel : nullptr;
        auto building = std::make_unique<C_RTSBuilding>();
        building->SetMaster(master);
        T_ScenarioInitValues values;
        values.position = {x, 0.0f, z};
        // An ASSERT cannot be used here, since it returns without a value and this method returns
        // a pointer.
        EXPECT_TRUE(building->Init(-1, 0, values, nullptr));
        // The id is the index the house is about to get in the manager's list, so it is taken
        // before the push.
        building->SetId(static_cast<int>(manager->GetBuildings().size()));
        manager->GetBuildings().push_back(building.get());
        buildings.push_back(std::move(building));
        return buildings.back().get();
    }

    BuildingDamageNetRecorder recorder;
    CDynamicObject damagedModel;
    CDynamicObject ruinModel;
    // Held by pointer, so records and houses keep their addresses while the vectors grow; the
    // houses point at their records.
    std::vector<std::unique_ptr<T_BuildingMaster>> masters;
    std::vector<std::unique_ptr<C_RTSBuilding>> buildings;
};

TEST_F(BuildingDamageTest, ABlastTakesFourHundredthsOfItsPowerFallingToNothingAtItsRadius) {
    struct Case {
        float power, distance, radius, damage;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Distances under 0.5 count as 0.5, so a blast at 0 gives (1 - 0.5/10) x 100 x 0.04 = 3.8, as
    // one at 0.1 does. A radius of zero or less, or a value that is no number, gives 0 and so
    // cannot spoil the life.
    const Case cases[] = {
        {100.0f, 5.0f, 10.0f, 2.0f},     // (1 - 5/10) x 100 x 0.04
        {250.0f, 2.0f, 8.0f, 7.5f},      // (1 - 2/8) x 250 x 0.04
        {100.0f, 10.0f, 10.0f, 0.0f},    // at the radius
        {100.0f, 12.0f, 10.0f, 0.0f},    // beyond it
        {100.0f, 0.0f, 10.0f, 3.8f},     // counted from 0.5
        {100.0f, 0.1f, 10.0f, 3.8f},
        {100.0f, 1.0f, 0.0f, 0.0f},      // no radius
        {100.0f, 1.0f, -4.0f, 0.0f},
        {nan, 1.0f, 10.0f, 0.0f},
        {100.0f, nan, 10.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(C_RTSBuilding::ExplosionDamage(c.power, c.distance, c.radius), c.damage, 1e-5f)
            << c.power << " " << c.distance << " " << c.radius;
    C_RTSBuilding* house = AddBuilding(true, true);
    // The arguments after the point are power, distance and radius. The distance is taken as
    // given, not measured from the point: this blast lies on the house's own position and still
    // costs only the 2 of distance 5.
    house->ApplyExplosion({20.5f, 0.0f, 20.5f}, 100.0f, 5.0f, 10);
    EXPECT_FLOAT_EQ(house->GetLife(), 98.0f);
    house->ApplyExplosion({20.5f, 0.0f, 20.5f}, 100.0f, 10.0f, 10);
    // Neither a blast at its full radius nor one without a radius takes any life.
    house->ApplyExplosion({20.5f, 0.0f, 20.5f}, 100.0f, 1.0f, 0);
    EXPECT_FLOAT_EQ(house->GetLife(), 98.0f);
}

// Each level a house falls through shakes the camera at the house, as a blown-apart wall does.
TEST_F(BuildingDamageTest, EveryFallShakesTheCameraAtTheHouse) {
    BuildingShakeRecorder shakes;
    SetExplosionServices(&shakes);
    C_RTSBuilding* house = AddBuilding(true, true, 40.5f, 30.5f);
    // A life of 20 takes the house from level 2 to 1, the first fall.
    house->SetLifeForTest(20.0f);
    house->SetDestructionLevel(-1);
    ASSERT_EQ(shakes.shakes.size(), 1u);
    EXPECT_FLOAT_EQ(shakes.shakes[0].intensity, 1.0f);
    EXPECT_EQ(shakes.shakes[0].ms, 350);
    EXPECT_FLOAT_EQ(shakes.shakes[0].x, 40.5f);
    house->SetLifeForTest(20.0f);
    house->SetDestructionLevel(-1);  // no new level: no shake
    // From level 1 to 0, the second fall and the second shake.
    house->SetLifeForTest(0.0f);
    house->SetDestructionLevel(-1);
    EXPECT_EQ(shakes.shakes.size(), 2u);
    // The recorder is local to this test, so the global service must not keep pointing at it.
    SetExplosionServices(nullptr);
}

TEST_F(BuildingDamageTest, TheLevelFollowsTheLifeAndTheModelsTheRecordHas) {
    struct Case {
        bool damaged, destroyed;
        float life;
        int start, level;
        bool dead;
    };
    // The limit for the damaged level lies a little above 30: 30.000002 already falls, 30.5 does
    // not. Level 0 is reached only with no life left.
    const Case cases[] = {
        {true, true, 30.5f, 2, 2, false},
        {true, true, 30.000002f, 2, 1, false},
        {true, true, 0.0f, 2, 0, true},
        {false, true, 10.0f, 1, 1, false},   // a ruin model only: straight from 1 to 0
        {false, true, 0.0f, 1, 0, true},
        {true, false, 10.0f, 1, 1, false},   // a damaged model only never shows
        {true, false, 0.0f, 1, 0, true},
        {false, false, 0.0f, 0, 0, true},    // no damage model: destroyed all the same
    };
    float x = 10.5f;
    for (const Case& c : cases) {
        C_RTSBuilding* house = AddBuilding(c.damaged, c.destroyed, x, 30.5f);
        x += 10.0f;
        EXPECT_EQ(house->GetDestructionLevel(), c.start);
        // Intact means still at the starting level, whatever its number, so a house without damage
        // models is intact at level 0.
        EXPECT_TRUE(house->IsIntact());
        house->SetLifeForTest(c.life);
        house->SetDestructionLevel(-1);
        EXPECT_EQ(house->GetDestructionLevel(), c.level) << c.life;
        EXPECT_EQ(house->IsDead(), c.dead) << c.life;
    }
    // Levels never rise again.
    C_RTSBuilding* house = AddBuilding(true, true);
    house->SetLifeForTest(20.0f);
    house->SetDestructionLevel(-1);
    house->SetLifeForTest(90.0f);
    // The life is back at 90, but the level stays at 1 and the house no longer counts as intact.
    house->SetDestructionLevel(-1);
    EXPECT_EQ(house->GetDestructionLevel(), 1);
    EXPECT_FALSE(house->IsIntact());
}

TEST_F(BuildingDamageTest, AFallenHouseThrowsOutAndKillsItsSoldiers) {
    C_RTSBuilding* house = AddBuilding(true, true);
    house->AddWindow({20.5f, 2.0f, 23.0f}, {0.0f, 0.0f, 1.0f}, 2.0f);
    C_RTSBaseUnit* rifleman = AddOrdersUnit(0, 1, 20.5f, 20.5f, {7});
    C_RTSBaseUnit* medic = AddOrdersUnit(0, 1, 20.5f, 20.5f);
    ASSERT_EQ(house->RequestEntry({rifleman->GetId(), rifleman->GetNation(), true, false, rifleman}), 0);
    ASSERT_EQ(house->RequestEntry({medic->GetId(), medic->GetNation(), false, false, medic}), BUILDING_SLOT_INSIDE);
    // Both the soldier at the window and the one inside must be known to the house as units, or
    // the blast could not reach them.
    ASSERT_EQ(house->GetOccupantUnits().size(), 2u);
    // A near blast hurts them: the window soldier 2 / distance x damage + 2, the hidden one damage.
    const float damage = C_RTSBuilding::ExplosionDamage(400.0f, 3.0f, 10.0f);
    house->ApplyExplosion({20.5f, 0.0f, 23.5f}, 400.0f, 3.0f, 10);
    EXPECT_NEAR(medic->GetLife(), 100.0f - damage, 1e-4f);
    EXPECT_NEAR(rifleman->GetLife(), 100.0f - (2.0f / 3.0f * damage + 2.0f), 1e-4f);
    // The fall to level 0 kills them both.
    house->ApplyExplosion({20.5f, 0.0f, 20.5f}, 1e6f, 1.0f, 10);
    EXPECT_EQ(house->GetDestructionLevel(), 0);
    EXPECT_TRUE(house->IsDead());
    EXPECT_LE(rifleman->GetLife(), 0.0f);
    EXPECT_LE(medic->GetLife(), 0.0f);
    // A destroyed building takes no more blasts.
    house->ApplyExplosion({20.5f, 0.0f, 20.5f}, 100.0f, 1.0f, 10);
    EXPECT_FLOAT_EQ(house->GetLife(), 0.0f);
}

// The alarm goes out below the threshold the constant gives at the time of the blast:
// (LOW_LIFE_LEVEL_PERCENTAGE x 0.7 + 0.3) x 100, 44 at 0.2 and 65 at 0.5.
TEST_F(BuildingDamageTest, TheLowLifeAlarmFollowsTheConstantAsItIsNow) {
    // Damage grows in step with power, so the wanted 40 is divided by the damage of power 1, which
    // is 0.9 x 0.04 = 0.036. The power comes to about 1111.
    const float power = 40.0f / C_RTSBuilding::ExplosionDamage(1.0f, 1.0f, 10.0f);  // 40 of life
    // Each run sets the constant anew and uses a fresh house at its own place, so a threshold kept
    // from the first run would show in the second.
    auto alarmsAfterBlast = [&](float percentage, float x) {
        manager->GetConstants().Set("LOW_LIFE_LEVEL_PERCENTAGE", percentage);
        C_RTSBuilding* house = AddBuilding(true, true, x, 20.5f);
        house->AddWindow({x, 2.0f, 23.0f}, {0.0f, 0.0f, 1.0f}, 2.0f);
        C_RTSBaseUnit* medic = AddOrdersUnit(0, 1, x, 20.5f);
        // An EXPECT, because the lambda returns a count and an ASSERT would have to return
        // nothing.
        EXPECT_EQ(house->RequestEntry({medic->GetId(), medic->GetNation(), false, false, medic}), BUILDING_SLOT_INSIDE);
        house->ApplyExplosion({x, 0.0f, 20.5f}, power, 1.0f, 10);
        EXPECT_NEAR(house->GetLife(), 60.0f, 1e-3f);
        int alarms = 0;
        // Each matching event adds one, so a repeated alarm would be noticed as well.
        for (const AI::Event& e : medic->GetAIModel()->GetEvents()) alarms += e.type == AI::Event::LOW_LIFE_LEVEL;
        return alarms;
    };
    // The same life of 60 is above the threshold of 44 and below that of 65.
    EXPECT_EQ(alarmsAfterBlast(0.2f, 10.5f), 0);
    EXPECT_EQ(alarmsAfterBlast(0.5f, 40.5f), 1);
}

// Pieces come from the group number the table gave the record, whatever digits its name ends in.
TEST_F(BuildingDamageTest, AFallingHouseThrowsPiecesOfItsRecordsDebrisGroup) {
    C_RTSBuilding* bunker = AddBuilding(true, true);
    // The name ends in 02 and the group is 10, so pieces of group 2 would show that the name had
    // been read. Both are set after the house was initialised, so the record has to be read when
    // the house falls.
    masters.back()->peGroup = "FRAGBUCO_02";
    masters.back()->debrisGroup = 10;
    CRTSPhysicElementsManager* debris = CRTSPhysicElementsManager::GetInstancePtr();
    // The debris manager is shared and may already hold pieces, so only those added from here on
    // are checked.
    const std::size_t before = debris->GetElements().size();
    bunker->ApplyExplosion({20.5f, 0.0f, 20.5f}, 1e6f, 1.0f, 10);
    ASSERT_EQ(bunker->GetDestructionLevel(), 0);
    const auto& thrown = debris->GetElements();
    // Without a new piece the loop below would pass without checking anything.
    ASSERT_GT(thrown.size(), before);
    for (std::size_t i = before; i < thrown.size(); ++i) EXPECT_EQ(thrown[i].group, 10);
}

TEST_F(BuildingDamageTest, OnlyTheServerDecidesTheLifeAndTellsTheClients) {
    BuildingDamageNetFake network;
    RTSUnitNetwork::SetNetwork(&network);
    C_RTSBuilding* house = AddBuilding(true, true);
    house->ApplyExplosion({20.5f, 0.0f, 20.5f}, 100.0f, 5.0f, 10);
    // Alone on the server, a blast both changes the life and sends the new value, not the damage.
    ASSERT_EQ(recorder.lives.size(), 1u);
    EXPECT_EQ(recorder.lives[0].first, house->GetId());
    EXPECT_FLOAT_EQ(recorder.lives[0].second, 98.0f);
    // A client's blast leaves the life to the server.
    network.server = false;
    house->ApplyExplosion({20.5f, 0.0f, 20.5f}, 100.0f, 5.0f, 10);
    EXPECT_FLOAT_EQ(house->GetLife(), 98.0f);
    EXPECT_EQ(recorder.lives.size(), 1u);
    // The client takes the life only from the server, for a known building and 0..100.
    const T_RTSNetSender server{true, -1};
    const T_RTSNetSender player{false, 0};
    EXPECT_FALSE(RTSBuildingNetwork::ReceiveBuildingLife(player, house->GetId(), 20.0f));
    // The only house here has id 0, so 7 and -1 name no building.
    EXPECT_FALSE(RTSBuildingNetwork::ReceiveBuildingLife(server, 7, 20.0f));
    EXPECT_FALSE(RTSBuildingNetwork::ReceiveBuildingLife(server, -1, 20.0f));
    EXPECT_FALSE(RTSBuildingNetwork::ReceiveBuildingLife(server, house->GetId(), std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(RTSBuildingNetwork::ReceiveBuildingLife(server, house->GetId(), 100.5f));
    EXPECT_FALSE(RTSBuildingNetwork::ReceiveBuildingLife(server, house->GetId(), -1.0f));
    // None of the refused messages has touched the life.
    EXPECT_FLOAT_EQ(house->GetLife(), 98.0f);
    EXPECT_TRUE(RTSBuildingNetwork::ReceiveBuildingLife(server, house->GetId(), 20.0f));
    EXPECT_FLOAT_EQ(house->GetLife(), 20.0f);
    // A life taken from the server also brings the level down, from 2 to 1 at 20.
    EXPECT_EQ(house->GetDestructionLevel(), 1);
    // The server refuses a life sent to it.
    network.server = true;
    EXPECT_FALSE(RTSBuildingNetwork::ReceiveBuildingLife(server, house->GetId(), 50.0f));
}

TEST_F(BuildingDamageTest, OpeningsAreClosedByTheServerAtTheRequestOfTheHoldersOnly) {
    BuildingDamageNetFake network;
    RTSUnitNetwork::SetNetwork(&network);
    C_RTSBuilding* house = AddBuilding(true, true);
    house->AddWindow({20.5f, 2.0f, 23.0f}, {0.0f, 0.0f, 1.0f}, 2.0f);
    // A soldier of army 1 at the window makes that army the holder of the house.
    C_RTSBaseUnit* holder = AddOrdersUnit(1, 1, 20.5f, 20.5f, {7});
    ASSERT_EQ(house->RequestEntry({holder->GetId(), holder->GetNation(), true, false, holder}), 0);
    // Army 0 holds nothing here; army 1 does.
    EXPECT_FALSE(RTSBuildingNetwork::ReceiveBuildingOpenings({false, 0}, house->GetId(), true));
    EXPECT_FALSE(house->AreOpeningsClosed());
    // The right army, but no building has this id.
    EXPECT_FALSE(RTSBuildingNetwork::ReceiveBuildingOpenings({false, 1}, 99, true));
    EXPECT_TRUE(RTSBuildingNetwork::ReceiveBuildingOpenings({false, 1}, house->GetId(), true));
    EXPECT_TRUE(house->AreOpeningsClosed());
    // One message only: the accepted request is passed on, the two refused ones are not.
    ASSERT_EQ(recorder.openings.size(), 1u);
    EXPECT_TRUE(recorder.openings[0].second);
    // A client only sends the request: "request sent", the flag waits for the server.
    network.server = false;
    EXPECT_TRUE(house->SetOpeningsClosed(false));
    EXPECT_TRUE(house->AreOpeningsClosed());
    ASSERT_EQ(recorder.openings.size(), 2u);
    EXPECT_FALSE(recorder.openings[1].second);
    // On a client even the holders' request is refused when it comes from a player; the same order
    // from the server is carried out.
    EXPECT_FALSE(RTSBuildingNetwork::ReceiveBuildingOpenings({false, 1}, house->GetId(), false));
    EXPECT_TRUE(RTSBuildingNetwork::ReceiveBuildingOpenings({true, -1}, house->GetId(), false));
    EXPECT_FALSE(house->AreOpeningsClosed());
}

}  // namespace
