/*
 * Checks what an aircraft takes from its model and how it answers questions about its state, place
 * and route before a battle frame is run. The part table is tested by itself first; the other
 * tests write a row and model through the fixture, create the aircraft, and read what its creation
 * found. Gun nodes take numbered slots in the order they are met, while other named nodes sit at
 * set indices, which is why the expected slots are plain numbers. Later tests set the phase, fuel,
 * army position or route by hand and compare the answers with values worked out from the geometry.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "AircraftTestSupport.h"
#include "Rts/AircraftParts.h"
#include "Services/Log.h"

using aircrafttest::AircraftFixture;
using objmantest::ObjmanNode;

namespace {

// Builds one branch for each case the set-up test reads: barrels under a turret's cannon, barrels
// under a free cannon, and barrels with no cannon above them. Cannon and barrel numbers differ on
// purpose of the lookup: "Ametralladora02" holds pair 05, so a barrel is found by parentage, not
// by a matching number.
ObjmanNode AircraftUnitGunship() {
    ObjmanNode chassis{"Chasis", {-1, 0, -4}, {1, 2, 4}, {}};
    chassis.children.push_back({"TorretaA00", {}, {}, {{"Ametralladora02", {}, {}, {{"IniDspMet05", {}, {}, {}}, {"FinDspMet05", {}, {}, {}}}}}});
    chassis.children.push_back({"IniDspMet07", {}, {}, {}});
    chassis.children.push_back({"FinDspMet07", {}, {}, {}});
    chassis.children.push_back({"AmetralladoraA01", {}, {}, {{"IniDspMet03", {}, {}, {}}, {"FinDspMet03", {}, {}, {}}}});
    // A breech without its muzzle is no barrel.
    chassis.children.push_back({"IniDspMet09", {}, {}, {}});
    ObjmanNode body{"Cuerpo", {}, {}, {{"IniDspKan02", {}, {}, {}}, {"FinDspKan02", {}, {}, {}}}};
    ObjmanNode root{"gunship", {}, {}, {chassis, body}};
    // Bomba1 is left out between Bomba0 and Bomba2, so the two hardpoints expected later show that
    // a gap in the numbering does not end the search.
    for (const char* name : {"Helice0", "Helice1", "Bomba0", "Bomba2", "Paraca00", "Timon0"}) root.children.push_back({name, {}, {}, {}});
    return root;
}

}  // namespace

TEST(AircraftPartsTest, TableHoldsEveryNodeNameOnce) {
    using namespace aircraftparts;
    std::set<std::string_view> names;
    // Counts the named entries while the set drops repeats, so a name listed twice makes the two
    // totals differ.
    int named = 0;
    for (std::string_view name : kAircraftPartNames) {
        if (name.empty()) continue;
        ++named;
        names.insert(name);
    }
    // Of the 166 entries 51 are empty, and 50 of those are the gun slots checked below.
    EXPECT_EQ(named, 166 - 51);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(named));
    // Samples the ends of the numbered runs. The slots of the set-up test follow from these:
    // IniDspMet00 is 110, so IniDspMet05 is 110 + 5 = 115.
    const std::pair<int, std::string_view> rows[] = {
        {1, "Chasis"},         {52, "Timon0"},       {61, "AleronIzq4"},   {62, "AleronDch0"},   {71, "Elevadores4"},
        {75, "Helice3"},       {76, "Puerta00"},     {77, "Paraca00"},     {81, "TrampillaIzq3"}, {85, "TrampillaDch3"},
        {86, "Bomba0"},        {89, "Bomba3"},       {90, "IniMotorIzq0"}, {93, "FinMotorDch0"}, {95, "FinAlaDch"},
        {109, "Ametralladora13"}, {110, "IniDspMet00"}, {137, "FinDspMet13"}, {138, "IniDspKan00"}, {165, "FinDspKan13"},
    };
    for (const auto& [index, name] : rows) EXPECT_EQ(kAircraftPartNames[static_cast<std::size_t>(index)], name) << index;
    // Gun slots carry no name because the model decides what goes there: the same slot may hold a
    // turret in one aircraft and a cannon in another.
    for (int i = kFirstGunNode; i < kFirstGunNode + kGunNodeCount; ++i) EXPECT_TRUE(kAircraftPartNames[static_cast<std::size_t>(i)].empty());
    EXPECT_EQ(FindAircraftPart("NoSuchNode"), -1);
}

TEST_F(AircraftFixture, SetUpFindsTurretsCannonsFixedGunsEnginesAndBombs) {
    const ObjmanNode shape = AircraftUnitGunship();
    AircraftRecord(aircrafttest::kGunshipModel, UNIT_TYPE_BOMBER_LEVEL, 200.0f, &shape);
    C_RTSAirUnit* plane = AircraftAdd(aircrafttest::kGunshipModel);
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(plane->GetTurrets().size(), 1u);
    const C_RTSAirUnit::turret& turret = plane->GetTurrets()[0];
    EXPECT_EQ(turret.limitedYaw, 1);
    // Slots are handed out depth first: the turret takes 2, its own cannon 3, and the free cannon
    // after them 4.
    EXPECT_EQ(turret.dummySlot, 2);
    EXPECT_EQ(plane->GetPart(2)->GetName(), "TorretaA00");
    ASSERT_EQ(turret.cannons.size(), 1u);
    EXPECT_EQ(turret.cannons[0].dummySlot, 3);
    ASSERT_EQ(turret.cannons[0].machineguns.size(), 1u);
    EXPECT_EQ(turret.cannons[0].machineguns[0].breechSlot, 115);
    // Muzzles lie 14 entries after their breeches: 115 + 14 = 129.
    EXPECT_EQ(turret.cannons[0].machineguns[0].muzzleSlot, 129);
    EXPECT_EQ(turret.cannons[0].machineguns[0].breech->GetName(), "IniDspMet05");

    ASSERT_EQ(plane->GetCannons().size(), 1u);
    EXPECT_EQ(plane->GetCannons()[0].dummySlot, 4);
    EXPECT_EQ(plane->GetPart(4)->GetName(), "AmetralladoraA01");
    ASSERT_EQ(plane->GetCannons()[0].machineguns.size(), 1u);
    EXPECT_EQ(plane->GetCannons()[0].machineguns[0].breechSlot, 113);

    // Fixed: the machine gun under "Chasis" and the cannon barrel under "Cuerpo"; 05 and 03 belong to
    // their cannons, 09 has no muzzle.
    ASSERT_EQ(plane->GetMachineguns().size(), 2u);
    EXPECT_EQ(plane->GetMachineguns()[0].breechSlot, 117);
    EXPECT_EQ(plane->GetMachineguns()[0].muzzleSlot, 131);
    // The "Kan" pair counts from its own run: IniDspKan00 is 138, so pair 02 has its breech at 140
    // and its muzzle at 140 + 14 = 154.
    EXPECT_EQ(plane->GetMachineguns()[1].breechSlot, 140);
    EXPECT_EQ(plane->GetMachineguns()[1].muzzleSlot, 154);

    // Two propellers give two engines, but without "IniMotor" nodes there is nothing to hang
    // engine effects on.
    EXPECT_EQ(plane->GetEngineCount(), 2);
    EXPECT_FALSE(plane->HasEngineEffects());
    ASSERT_EQ(plane->GetBombHardpoints().size(), 2u);
    EXPECT_EQ(plane->GetBombHardpoints()[0].lastReleaseTime, 0);
    // The hardpoints start with different release times, which keeps their bombs from falling in
    // step.
    EXPECT_EQ(plane->GetBombHardpoints()[1].lastReleaseTime, 120);
    EXPECT_EQ(plane->GetPart(aircraftparts::kJumpPoint)->GetName(), "Paraca00");
    EXPECT_EQ(plane->GetPart(aircraftparts::kRudder)->GetName(), "Timon0");
    // A node the model lacks leaves its slot null, so a caller has to test a part before using it.
    EXPECT_EQ(plane->GetPart(aircraftparts::kRudder + 1), nullptr);
    EXPECT_EQ(plane->GetGunWeapon(), 1);
}

// Helice1 is there but Helice0 is not, so the count must come from the two "IniMotor" nodes.
// Counting propellers would give 1, and adding both kinds 3.
TEST_F(AircraftFixture, EngineDummiesCountWithoutTheFirstPropeller) {
    const ObjmanNode shape{"twin", {}, {}, {{"Chasis", {-1, 0, -4}, {1, 2, 4}, {}}, {"IniMotorIzq0", {}, {}, {}},
                                            {"IniMotorDch0", {}, {}, {}}, {"Helice1", {}, {}, {}}}};
    AircraftRecord(aircrafttest::kGunshipModel, UNIT_TYPE_AIR_TRANSPORT, 250.0f, &shape);
    C_RTSAirUnit* plane = AircraftAdd(aircrafttest::kGunshipModel);
    ASSERT_NE(plane, nullptr);
    EXPECT_TRUE(plane->HasEngineEffects());
    EXPECT_EQ(plane->GetEngineCount(), 2);
    EXPECT_TRUE(plane->GetTurrets().empty());
    EXPECT_TRUE(plane->GetMachineguns().empty());
}

TEST_F(AircraftFixture, StartsParkedBelowTheMap) {
    struct Row {
        int model;
        int gunWeapon;
    };
    // The two bombers expect gun weapon 1, the fighter and the transport 0; the rest of the parked
    // state is the same for the four types.
    for (const Row row : {Row{aircrafttest::kFighterModel, 0}, Row{aircrafttest::kTacticalBomberModel, 1},
                          Row{aircrafttest::kLevelBomberModel, 1}, Row{aircrafttest::kAirTransportModel, 0}}) {
        C_RTSAirUnit* plane = AircraftAdd(row.model);
        ASSERT_NE(plane, nullptr);
        SCOPED_TRACE(row.model);
        EXPECT_EQ(plane->GetState(), UNIT_STATE_SPECIAL);
        EXPECT_TRUE(plane->IsHidden());
        EXPECT_FALSE(plane->IsInMap());
        EXPECT_FALSE(plane->IsAirborne());
        EXPECT_EQ(plane->GetFlightPhase(), C_RTSAirUnit::ACTION_PARKED);
        EXPECT_EQ(plane->GetPhaseDistance(), 100.0f);
        EXPECT_EQ(plane->GetFuel(), 100.0f);
        EXPECT_EQ(plane->GetPositionVector().y, C_RTSAirUnit::kParkedHeight);
        EXPECT_EQ(plane->GetPath().m_nodes.size(), 2u);
        // The starting route is a two-node spline whose length matches the phase distance of 100;
        // the tolerance allows for the numerical arc length.
        EXPECT_NEAR(plane->GetPath().GetMaxParameter(), 100.0f, 0.5f);
        EXPECT_EQ(plane->GetGunWeapon(), row.gunWeapon);
        EXPECT_EQ(plane->GetRouteChoice(), -1);
        EXPECT_EQ(plane->GetApproachAngle(), C_RTSAirUnit::kNoAngle);
        // Only the range from 0 up to, but not including, 2 is relied on, not a particular start
        // value.
        EXPECT_GE(plane->GetInterceptTimer(), 0.0f);
        EXPECT_LT(plane->GetInterceptTimer(), 2.0f);
        EXPECT_TRUE(plane->IsBusy());
    }
}

TEST_F(AircraftFixture, BusyUnlessOnItsRouteFullyFuelled) {
    C_RTSAirUnit* plane = AircraftAdd(aircrafttest::kFighterModel);
    ASSERT_NE(plane, nullptr);
    plane->SetFlightPhase(C_RTSAirUnit::ACTION_ROUTE, 0.0f);
    EXPECT_FALSE(plane->IsBusy());
    // A tenth of a unit below full is enough to make the aircraft busy, even on its route.
    plane->AddFuel(-0.1f);
    EXPECT_NEAR(plane->GetFuel(), 99.9f, 1e-4f);
    EXPECT_TRUE(plane->IsBusy());
    // The refill overshoots, 99.9 + 1 = 100.9. Only the busy answer is read here, not whether the
    // fuel is capped.
    plane->AddFuel(1.0f);
    EXPECT_FALSE(plane->IsBusy());
    // The fuel is full again by now, so the phase alone makes the aircraft busy in this loop.
    for (int phase = 1; phase <= 10; ++phase) {
        plane->SetFlightPhase(phase, 0.0f);
        EXPECT_TRUE(plane->IsBusy()) << phase;
    }
}

TEST_F(AircraftFixture, OnlyATransportThatLeftOrADestroyedAircraftHasDroppedItsParatroopers) {
    C_RTSAirUnit* fighter = AircraftAdd(aircrafttest::kFighterModel);
    C_RTSAirUnit* transport = AircraftAdd(aircrafttest::kAirTransportModel);
    ASSERT_TRUE(fighter && transport);
    // The fighter goes through the same phases as a control. For the transport the two answers do
    // not overlap: in phases 2 and 10 it is dropping, and only 4, 5 and 6 count as dropped.
    for (int phase = 0; phase <= 10; ++phase) {
        fighter->SetFlightPhase(phase, 0.0f);
        transport->SetFlightPhase(phase, 0.0f);
        EXPECT_FALSE(fighter->HasLaunchedParatroopers()) << phase;
        EXPECT_EQ(transport->HasLaunchedParatroopers(), phase == 4 || phase == 5 || phase == 6) << phase;
        EXPECT_EQ(transport->IsDropping(), phase == 2 || phase == 10) << phase;
    }
    // The fighter is still in phase 10, which has just answered false, so the dead flag alone
    // changes the result.
    fighter->SetDead(true);
    EXPECT_TRUE(fighter->HasLaunchedParatroopers());
}

TEST_F(AircraftFixture, SquadronsLieSideBySideInWedges) {
    // The army stands west of the map centre (32, 32): out from the centre is -x, sideways -z.
    home->SetPosition({10.0f, 0.0f, 32.0f});
    C_RTSAirUnit* plane = AircraftAdd(aircrafttest::kFighterModel);
    ASSERT_NE(plane, nullptr);
    struct Row {
        int id;
        float x, z;
    };
    // S = (0, 0, -1), D = (-1, 0, 0): id 23 is squadron 2, place 3: 540 S + 80 D.
    const Row rows[] = {{0, 0, 0}, {1, -40, 30}, {5, -80, -60}, {9, -120, -90}, {10, 0, -300}, {23, -80, -540}};
    for (const Row& row : rows) {
        const vector3<float> offset = plane->GetSquadronOffset(row.id);
        EXPECT_NEAR(offset.x, row.x, 1e-3f) << row.id;
        EXPECT_NEAR(offset.y, 0.0f, 1e-3f) << row.id;
        EXPECT_NEAR(offset.z, row.z, 1e-3f) << row.id;
    }
    const vector3<float> base = plane->GetBasePoint();
    // The manager chose this aircraft's id, so the offset is asked for by that id instead of being
    // taken from the table.
    const vector3<float> own = plane->GetSquadronOffset(plane->GetId());
    EXPECT_NEAR(base.x, 10.0f + own.x, 1e-3f);
    EXPECT_NEAR(base.z, 32.0f + own.z, 1e-3f);
}

TEST_F(AircraftFixture, AimsAtAUnitHalfItsHeightUp) {
    C_RTSAirUnit* plane = AircraftAdd(aircrafttest::kFighterModel);
    C_RTSAirUnit* other = AircraftAdd(aircrafttest::kLevelBomberModel, 1);
    ASSERT_TRUE(plane && other);
    vector3<float> aim{};
    EXPECT_TRUE(plane->HasLineOfFireToTarget(plane, other, &aim));
    // The fixture's rows have a dimy of 4, hence 2 above the target's position.
    EXPECT_NEAR(aim.y, other->GetPositionVector().y + 2.0f, 1e-3f);
    EXPECT_NEAR(aim.x, other->GetPositionVector().x, 1e-3f);
}

// Five turrets with ten cannons each make 55 gun nodes, and the free cannon is the 56th. Four
// turrets use 4 x 11 = 44 slots, the fifth takes the 45th, and five of its cannons fill the rest.
// The other five and the free cannon get no slot.
TEST_F(AircraftFixture, MoreThanFiftyGunNodesStopWithAWarning) {
    ObjmanNode root{"crowded", {}, {}, {{"Chasis", {-1, 0, -4}, {1, 2, 4}, {}}}};
    for (int t = 0; t < 5; ++t) {
        ObjmanNode turret{"Torreta0" + std::to_string(t), {}, {}, {}};
        for (int c = 0; c < 10; ++c) turret.children.push_back({"Ametralladora0" + std::to_string(c), {}, {}, {}});
        root.children.push_back(turret);
    }
    root.children.push_back({"AmetralladoraA05", {}, {}, {}});
    AircraftRecord(aircrafttest::kGunshipModel, UNIT_TYPE_BOMBER_LEVEL, 200.0f, &root);
    // The log is shared, so the count is compared with its value just before creation. Six nodes
    // are left out, yet one warning is expected.
    const int warnings = C_Log::GetInstancePtr()->GetWarningCount();
    C_RTSAirUnit* plane = AircraftAdd(aircrafttest::kGunshipModel);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(C_Log::GetInstancePtr()->GetWarningCount(), warnings + 1);
    ASSERT_EQ(plane->GetTurrets().size(), 5u);
    EXPECT_EQ(plane->GetTurrets()[3].cannons.size(), 10u);
    EXPECT_EQ(plane->GetTurrets()[4].cannons.size(), 5u);
    EXPECT_TRUE(plane->GetCannons().empty());
    for (int i = aircraftparts::kFirstGunNode; i < aircraftparts::kFirstGunNode + aircraftparts::kGunNodeCount; ++i)
        EXPECT_NE(plane->GetPart(i), nullptr) << i;
    // The rudder's slot comes right after the last gun slot. This model has no "Timon0", so
    // anything found here would be a gun node written past the end of its range.
    EXPECT_EQ(plane->GetPart(aircraftparts::kRudder), nullptr);
}

TEST_F(AircraftFixture, RouteTurnsAndAFollowedTargetCarriesTheRoute) {
    C_RTSAirUnit* plane = AircraftAdd(aircrafttest::kFighterModel);
    C_RTSAirUnit* target = AircraftAdd(aircrafttest::kLevelBomberModel, 1);
    ASSERT_TRUE(plane && target);
    // A right-hand circle of radius 300 from the origin heading +z, then a dive along +x.
    ArcLengthSpline<3>& path = plane->GetPath();
    // The parked route's nodes go first, and RecalculateMapping must follow the last edit, because
    // positions are looked up by distance along the curve.
    path.m_nodes.clear();
    const float k = 0.5522848f * 300.0f;  // a quarter circle in one cubic
    path.m_nodes.emplace_back(vector3<float>{0, 500, 0}, vector3<float>{0, 0, 1}, k, k);
    // For the arc to be a quarter circle, k has to be the length on the arriving side, so the last
    // argument is the incoming tangent and the one before it the outgoing.
    path.m_nodes.emplace_back(vector3<float>{300, 500, 300}, vector3<float>{1, 0, 0}, 300.0f, k);
    path.m_nodes.emplace_back(vector3<float>{1300, 0, 300}, vector3<float>{1, -0.5f, 0}, 300.0f, 300.0f);
    path.RecalculateMapping();
    // The arc is about 300 x pi / 2 = 471 long, so 200 lies well inside it. Turn is curvature, 1 /
    // 300 and positive to the right; the arc is level, so pitch is 0.
    const auto [turn, pitch] = plane->GetPathTurn(200.0f);
    EXPECT_NEAR(turn, 1.0f / 300.0f, 0.0006f);
    EXPECT_NEAR(pitch, 0.0f, 1e-4f);
    // 510 is some 39 past the end of the arc, where the route has begun to drop.
    EXPECT_GT(plane->GetPathTurn(510.0f).second, 0.0f);  // pitching down into the dive
    const vector3<float> dir = plane->GetPathDirection(0.0f);
    EXPECT_NEAR(dir.z, 1.0f, 1e-3f);

    // Read before a target is set, as the reference for the shifts below.
    const vector3<float> before = plane->GetPathPosition(100.0f);
    plane->SetTargetObject(target);
    EXPECT_TRUE(plane->IsTargetFollowed());
    // The route moves by what the target has moved since it was assigned, not to the target's
    // position: (10, 0, -4) is added to the point.
    target->SetPosition(target->GetPositionVector() + vector3<float>{10, 0, -4});
    const vector3<float> carried = plane->GetPathPosition(100.0f);
    EXPECT_NEAR(carried.x, before.x + 10.0f, 1e-3f);
    EXPECT_NEAR(carried.z, before.z - 4.0f, 1e-3f);
    plane->FreezeTargetPath();
    EXPECT_FALSE(plane->IsTargetFollowed());
    // After the freeze a further move of 50 must leave the route where it was.
    target->SetPosition(target->GetPositionVector() + vector3<float>{50, 0, 0});
    const vector3<float> frozen = plane->GetPathPosition(100.0f);
    EXPECT_NEAR(frozen.x, carried.x, 1e-3f);
    EXPECT_NEAR(frozen.z, carried.z, 1e-3f);
    // Freezing keeps the shift gathered so far by writing it into the nodes: the first one goes
    // from x = 0 to 10, without the later 50.
    EXPECT_NEAR(plane->GetPath().m_nodes[0].position.x, 10.0f, 1e-4f);
}
