// The vehicle's part table, and what Init makes of the parts a model has: turret, crew count,
// wheel data, seats.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Config/Config.h"
#include "Rts/CrewUnits.h"
#include "Rts/VehicleParts.h"
#include "InfantryFigureDoubles.h"
#include "VehicleTestSupport.h"

using namespace vehicletest;
using namespace vehicleparts;

// Other code addresses parts by index and finds them in a model by name, so a shifted, doubled or
// missing entry would tie an index to the wrong dummy.
TEST(VehiclePartsTable, HasEveryNameOnceAtItsIndex) {
    ASSERT_EQ(kPartNames.size(), 185u);
    EXPECT_EQ(kPartNames[ROOT], nullptr);
    std::set<std::string> seen;
    // Starts at 1 because the root has no name. The ASSERT has to come first: building a
    // std::string from a null pointer is undefined.
    for (int i = 1; i < kPartCount; ++i) {
        ASSERT_NE(kPartNames[static_cast<std::size_t>(i)], nullptr) << i;
        // The set holds strings, so it compares characters and not addresses; second is false when
        // the name was there already.
        EXPECT_TRUE(seen.insert(kPartNames[static_cast<std::size_t>(i)]).second) << kPartNames[static_cast<std::size_t>(i)];
    }
    // Mostly the first and last entries of the numbered runs, which pin the runs between them. The
    // order does not always follow the number in the name: Gunner01 stands at 176, before Gunner00
    // at 177.
    const struct {
        int index;
        const char* name;
    } vehiclePartsCases[] = {
        {1, "Chasis"},           {2, "Torreta"},         {6, "DspCanon"},       {10, "DspCanonB"},
        {11, "CanonMult00"},     {20, "CanonMult09"},    {21, "DspCanon00"},    {30, "DspCanon09"},
        {31, "Antena"},          {35, "ApoyoDch2"},      {36, "CadenaIzq"},     {37, "CadenaDch"},
        {39, "Escotilla01"},     {40, "AnclaIzq"},       {41, "AnclaDch"},      {42, "Ametralladora00"},
        {55, "Ametralladora13"}, {56, "IniDspMet00"},    {83, "FinDspMet13"},   {84, "IniDspKan00"},
        {111, "FinDspKan13"},    {112, "AmetralladoraCoax00"}, {118, "FinDspMetCoax00"}, {120, "FinDspMetCoax02"},
        {121, "IniTubEsc0"},     {124, "FinTubEsc1"},    {125, "IniCadIzq"},    {126, "FinCadIzq"},
        {127, "IniCadDch"},      {128, "FinCadDch"},     {129, "RuedaIzq0"},    {143, "RuedaIzq14"},
        {144, "RuedaDch0"},      {158, "RuedaDch14"},    {159, "Driver00"},     {160, "Co-Driver00"},
        {161, "Passenger00"},    {175, "Passenger14"},   {176, "Gunner01"},     {177, "Gunner00"},
        {178, "Gunner02"},       {179, "Enganche00"},    {180, "ApoyoIzq00"},   {181, "ApoyoDch00"},
        {182, "AAAGunner00"},    {183, "AAAGunner01"},   {184, "Commander00"},
    };
    for (const auto& c : vehiclePartsCases) EXPECT_STREQ(kPartNames[static_cast<std::size_t>(c.index)], c.name) << c.index;
}

// The pair count comes from the unit table, so it is brought into the range 0 to 15, the number of
// wheel names the part table has for each side.
TEST(VehiclePartsTable, WheelPairsAreClampedAndOnlyTheUsedOnesLookedUp) {
    EXPECT_EQ(ClampWheelPairs(-1), 0);
    EXPECT_EQ(ClampWheelPairs(3), 3);
    EXPECT_EQ(ClampWheelPairs(99), 15);
    EXPECT_TRUE(IsUsedPart(LEFT_WHEEL + 2, 3));
    // Pairs count from 0, so with 3 pairs the offsets 0 to 2 are used and 3 is the first one left
    // out.
    EXPECT_FALSE(IsUsedPart(LEFT_WHEEL + 3, 3));
    EXPECT_FALSE(IsUsedPart(RIGHT_WHEEL, 0));
    // The count limits wheels only; a seat is looked up even with 0 pairs. The root is never
    // looked up, as the next check shows.
    EXPECT_TRUE(IsUsedPart(COMMANDER_SEAT, 0));
    EXPECT_FALSE(IsUsedPart(ROOT, 0));
}

class VehiclePartsTest : public VehicleFixture {};

TEST_F(VehiclePartsTest, TurretComesFromTorretaAndSeatsFromTheirDummies) {
    AddVehicleType(300, UNIT_TYPE_TANK, VehicleTestTankNodes());
    // A tank by type, but its model has no Torreta: the turret has to come from the model and not
    // from the type.
    AddVehicleType(301, UNIT_TYPE_TANK, {{"Chasis", {0.0f, 0.8f, 0.0f}}, {"AAAGunner00", {0.5f, 1.5f, 0.0f}}});
    C_RTSVehicleUnit* tank = NewVehicle(300, 20.5f, 20.5f);
    C_RTSVehicleUnit* bare = NewVehicle(301, 40.5f, 40.5f);
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(tank->HasTurret());
    EXPECT_FALSE(bare->HasTurret());
    // 2 stands for contact by the track ends, which the tank's model has; the wheeled truck
    // further down gets 1.
    EXPECT_EQ(tank->GetContactKind(), 2);
    // Seat 1 is part 182; seat 0 is part 183, which the model lacks; anything else is nowhere.
    EXPECT_NE(bare->GetAAGunnerSeat(1).y, 0.0f);
    // A seat whose dummy is missing gives a zero vector, so a caller gets the world's origin and
    // no error.
    EXPECT_EQ(bare->GetAAGunnerSeat(0).y, 0.0f);
    const vector3<float> none = bare->GetAAGunnerSeat(2);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
    // The anti-aircraft seat does not count as a gunner seat; those are the Gunner parts.
    EXPECT_FALSE(bare->HasGunnerSeats());
}

TEST_F(VehiclePartsTest, CrewIsCountedFromTheSeatsWhenTheTableGivesNone) {
    // Crew are gunners, anti-aircraft gunners, driver and commander. In model 311 the passenger is
    // left out, which makes 2 of its three seats. Model 313 names its seats without a place, so a
    // dummy counts by being there, wherever it stands.
    const struct {
        int model;
        std::vector<VehicleTestNode> nodes;
        int crew;
    } vehicleCrewCases[] = {
        {310, {{"Gunner00", {0.0f, 1.0f, 0.0f}}, {"Gunner01", {0.5f, 1.0f, 0.0f}}}, 2},
        {311, {{"Driver00", {0.0f, 1.0f, 1.0f}}, {"Commander00", {0.0f, 2.0f, 0.0f}}, {"Passenger00", {0.0f, 1.0f, -1.0f}}}, 2},
        {312, {}, 0},
        {313, {{"Gunner00"}, {"Gunner01"}, {"Gunner02"}, {"AAAGunner00"}, {"AAAGunner01"}, {"Driver00"}, {"Commander00"}}, 7},
    };
    for (const auto& c : vehicleCrewCases) {
        AddVehicleType(c.model, 16, c.nodes);
        // Spreads the vehicles 10 m apart: model 310 stands at x = 10.5, model 313 at 40.5.
        C_RTSVehicleUnit* vehicle = NewVehicle(c.model, 10.5f + static_cast<float>(c.model - 310) * 10.0f, 30.5f);
        ASSERT_NE(vehicle, nullptr) << c.model;
        EXPECT_EQ(vehicle->GetCrewCount(), c.crew) << c.model;
        EXPECT_EQ(vehicle->HasGunnerSeats(), c.model == 310 || c.model == 313) << c.model;
    }
}

TEST_F(VehiclePartsTest, IsPropelledIsFalseForTheStaticGunTypesOnly) {
    for (int type = 0; type < 40; ++type) {
        // Each type gets a model number of its own, 400 to 439, so no row or master model is
        // shared. The models have no wheels or tracks, so the answer can depend on the type alone.
        AddVehicleType(400 + type, type, {});
        C_RTSVehicleUnit* vehicle = NewVehicle(400 + type, 1.5f + static_cast<float>(type), 60.5f);
        ASSERT_NE(vehicle, nullptr) << type;
        EXPECT_EQ(vehicle->IsPropelled(), type != 16 && type != 18 && type != 20) << type;
    }
}

TEST_F(VehiclePartsTest, WheelDataIsMeasuredOnceAndMissingWheelsAreLogged) {
    // The row is kept because the test changes its wheel count after the first vehicle is made.
    TF_RTSUnit* record = AddVehicleType(320, UNIT_TYPE_TRANSPORT, VehicleTestTruckNodes(2), 2);
    C_RTSVehicleUnit* first = NewVehicle(320, 20.5f, 20.5f);
    ASSERT_NE(first, nullptr);
    // A reference into data shared by the vehicles of a model; the second vehicle is compared
    // against it below.
    const T_VehicleTypeData& data = first->GetTypeData();
    ASSERT_EQ(data.wheelRadii.size(), 2u);
    // Half the height of the wheel's box, which runs from -0.5 to 0.5.
    EXPECT_NEAR(data.wheelRadii[0], 0.5f, 1e-5f);
    // The second of two pairs: 1.5 - 3 * 1 / 1 = -1.5.
    EXPECT_NEAR(data.leftWheels[1].z, -1.5f, 1e-5f);
    EXPECT_NEAR(data.rightWheels[0].x, 1.0f, 1e-5f);
    EXPECT_EQ(first->GetContactKind(), 1);

    // A second vehicle of the model keeps the first one's data, even with another count.
    record->nruedas = 3;
    // Opened after the first vehicle, so the counts below cover only the ones made from here on.
    VehicleTestLog log(std::filesystem::absolute("vehicle-parts-log.txt"));
    C_RTSVehicleUnit* second = NewVehicle(320, 40.5f, 20.5f);
    ASSERT_NE(second, nullptr);
    // Compares addresses: the second vehicle has to use the same object, not an equal copy.
    EXPECT_EQ(&second->GetTypeData(), &data);
    EXPECT_EQ(data.wheelRadii.size(), 2u);
    // The row now asks for 3 pairs and the model has 2. A new measurement would have missed a
    // wheel and logged it.
    EXPECT_EQ(log.Count("Failed to load model wheels"), 0u);

    // A model that lacks a wheel of a pair gets radius 1 and zero places for it.
    AddVehicleType(321, UNIT_TYPE_TRANSPORT, {{"RuedaIzq0", {-1.0f, 0.5f, 1.0f}, {-0.2f, -0.5f, -0.5f}, {0.2f, 0.5f, 0.5f}}}, 1);
    C_RTSVehicleUnit* broken = NewVehicle(321, 20.5f, 40.5f);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(log.Count("Failed to load model wheels. Check model 321. Maybe low lods have been forced?"), 1u);
    ASSERT_EQ(broken->GetTypeData().wheelRadii.size(), 1u);
    // The left wheel does exist, with a radius of 0.5 and a place at y = 0.5, but its right
    // partner is missing. The pair counts as a whole, so both the radius and the left place fall
    // back.
    EXPECT_EQ(broken->GetTypeData().wheelRadii[0], 1.0f);
    EXPECT_EQ(broken->GetTypeData().leftWheels[0].y, 0.0f);
}

// Everything a model would supply has to have a fallback: no turret, no crew, and still a vehicle
// that can be ordered about and drives.
TEST_F(VehiclePartsTest, TheFactoryMakesVehiclesThatRunHeadlessWithoutAModel) {
    // AddUnit adds only the table row. AddVehicleType would write a model file too.
    TF_RTSUnit* record = AddUnit(330, 0, UNIT_CLASS_VEHICLE, UNIT_TYPE_TANK, {}, false);
    // In km/h, so 10 m/s.
    record->velmax = 36.0f;
    record->sdimx = 2.0f;
    record->sdimz = 4.0f;
    // Made outside the manager, so the test owns it and has to call Release itself.
    auto vehicle = std::make_unique<C_RTSVehicleUnit>();
    ASSERT_TRUE(vehicle->Init(7, 330, record, vector3<float>{20.5f, 0.0f, 20.5f}, T_UnitInitValues{}, nullptr));
    EXPECT_EQ(vehicle->GetModel(), nullptr);
    EXPECT_FALSE(vehicle->HasTurret());
    EXPECT_EQ(vehicle->GetCrewCount(), 0);
    ASSERT_TRUE(vehicle->GoToPos(vector3<float>{30.5f, 0.0f, 20.5f}));
    // Ten seconds for a way of 10 m at up to 10 m/s. The check below asks for less than half of
    // it, so it does not depend on how the vehicle speeds up or brakes.
    for (int i = 0; i < 200; ++i) vehicle->Control(50);
    EXPECT_FALSE(vehicle->IsDestroyed());
    EXPECT_GT(vehicle->GetPositionVector().x, 25.0f);
    vehicle->Release();
}

// The figures a vehicle shows: the anti-aircraft gunners on their seats, the driver at the wheel
// (the jeep's clips for a jeep), the commander hidden below his hatch; at destruction the gunners
// are thrown off and die with the driver.
class VehicleFiguresTest : public VehicleFixture {
protected:
    // The switch for the extra figures has to be on, and the rows of the gunner, driver and truck
    // driver types in the table, before a vehicle is made. The base SetUp comes first because it
    // provides the table.
    void SetUp() override {
        VehicleFixture::SetUp();
        m_extras = C_Config::GetInstancePtr()->LOAD_INFANTRY_EXTRAS;
        C_Config::GetInstancePtr()->LOAD_INFANTRY_EXTRAS = true;
        for (int type : {UNIT_TYPE_CREW_8, UNIT_TYPE_DRIVER, UNIT_TYPE_TRUCK_DRIVER})
            AddUnit(40 + type, 0, UNIT_CLASS_INFANTRY, type);
    }
    void TearDown() override {
        // The configuration is a singleton that outlives the test, so the old value goes back for
        // the tests that follow.
        C_Config::GetInstancePtr()->LOAD_INFANTRY_EXTRAS = m_extras;
        VehicleFixture::TearDown();
    }
    // Adds the row and the model file before asking the manager for the vehicle, which needs both.
    // The model number is a parameter because the driver's clips depend on it.
    C_RTSVehicleUnit* FiguresVehicle(int model) {
        AddVehicleType(model, 17,
                       {{"Chasis", {0.0f, 0.8f, 0.0f}},
                        {"Torreta", {0.0f, 1.4f, 0.0f}},
                        {"AAAGunner00", {-0.6f, 1.6f, -0.4f}},
                        {"AAAGunner01", {0.6f, 1.6f, -0.4f}},
                        {"Driver00", {-0.5f, 1.2f, 1.5f}},
                        {"Escotilla00", {0.0f, 1.9f, -1.0f}},
                        {"Commander00", {0.0f, 1.5f, -1.0f}}});
        return NewVehicle(model, 30.5f, 30.5f);
    }
    bool m_extras = false;
};

TEST_F(VehicleFiguresTest, GunnersSitOnTheirSeatsTheDriverAtTheWheelAndTheCommanderWaitsBelow) {
    // Model 68 is the jeep, whose driver plays a clip of his own; 331 stands for any other
    // vehicle.
    const struct {
        int model;
        int standing;  // the driver's clip while the vehicle stands
    } cases[] = {{331, 210}, {68, 221}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        C_RTSVehicleUnit* vehicle = FiguresVehicle(c.model);
        ASSERT_NE(vehicle, nullptr);
        for (int i = 0; i < 2; ++i) {
            C_RTSAntiaircraftGunnerUnit* gunner = vehicle->GetAAGunnerFigure(i);
            ASSERT_NE(gunner, nullptr) << i;
            // Figures and seats run in opposite order: figure 0 sits on seat 1, figure 1 on seat
            // 0.
            EXPECT_EQ(gunner->GetSeat(), 1 - i) << "part 182 is seat 1";
            EXPECT_EQ(gunner->GetCrewState(), 1);
            EXPECT_EQ(gunner->GetGun(), vehicle);
        }
        ASSERT_NE(vehicle->GetDriverFigure(), nullptr);
        EXPECT_EQ(vehicle->GetDriverFigure()->GetVehicle(), vehicle);
        EXPECT_EQ(vehicle->GetDriverFigure()->GetState(), 14);
        ASSERT_NE(vehicle->GetCommanderFigure(), nullptr);
        EXPECT_FALSE(vehicle->GetCommanderFigure()->IsShown());
        EXPECT_EQ(vehicle->GetCommanderState(), 0);
        // The figures are the vehicle's, not the battle's.
        for (C_RTSBaseUnit* unit : manager->GetUnits())
            if (unit) { EXPECT_EQ(unit->GetUnitClass(), UNIT_CLASS_VEHICLE); }

        // Every clip ends at once.
        figuredoubles::ToldFigure figure;
        figure.ended = true;
        // The vehicle's driver now points at a local object, so the pointer has to be taken back
        // before this round of the loop ends.
        vehicle->GetDriverFigure()->SetFigure(&figure);
        for (int frame = 0; frame < 5; ++frame) manager->Control(100);
        // On level ground a seat's up axis is y: the gunner sits on the seat itself.
        for (int i = 0; i < 2; ++i) {
            // The same reversal as above: seat 1 - i belongs to figure i.
            const vector3<float> seat = vehicle->GetAAGunnerSeat(1 - i);
            const vector3<float> at = vehicle->GetAAGunnerFigure(i)->GetPositionVector();
            EXPECT_NEAR(at.x, seat.x, 1e-3f) << i;
            EXPECT_NEAR(at.z, seat.z, 1e-3f) << i;
        }
        const vector3<float> wheel = vehicle->GetDriverSeatPosition();
        EXPECT_NEAR(vehicle->GetDriverFigure()->GetPositionVector().x, wheel.x, 1e-3f);
        EXPECT_NEAR(vehicle->GetDriverFigure()->GetPositionVector().z, wheel.z, 1e-3f);
        EXPECT_EQ(vehicle->GetDriverFigure()->GetCurrentAnimation(), c.standing);

        // Far more than the vehicle's life, so it is destroyed by this one call.
        vehicle->ModifyLife(-1000.0f);
        ASSERT_TRUE(vehicle->IsDestroyed());
        for (int i = 0; i < 2; ++i) {
            C_RTSAntiaircraftGunnerUnit* gunner = vehicle->GetAAGunnerFigure(i);
            EXPECT_TRUE(gunner->IsDead()) << i;
            EXPECT_EQ(gunner->GetCrewState(), 3) << i;
            // From radians to degrees; the extra half degree in the limit allows for rounding.
            const float degrees = gunner->GetHeading() * 57.29578f;
            EXPECT_LE(degrees, 90.5f) << "thrown at most a quarter turn off";
        }
        EXPECT_TRUE(vehicle->GetDriverFigure()->IsDead());
        // The dead figures have to get through further frames too.
        for (int frame = 0; frame < 5; ++frame) manager->Control(100);
        vehicle->GetDriverFigure()->SetFigure(nullptr);
        // Clears the battle so that the next model starts without the wreck and its figures. The
        // armies are then made again as in the fixture's SetUp.
        ResetBattleObjects();
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
    }
}

// Standing with no enemy near, the commander of a new vehicle (no wait drawn yet) opens the
// hatches, which take 1.4 s to swing open, and shows himself above his seat; when the vehicle dies
// he is hidden.
TEST_F(VehicleFiguresTest, TheCommanderOpensTheHatchAfterHisWaitAndHidesWhenTheVehicleDies) {
    C_RTSVehicleUnit* vehicle = FiguresVehicle(332);
    ASSERT_NE(vehicle, nullptr);
    C_RTSInfantryUnit* commander = vehicle->GetCommanderFigure();
    ASSERT_NE(commander, nullptr);
    figuredoubles::ToldFigure figure;
    figure.ended = true;
    commander->SetFigure(&figure);
    int frames = 0;
    // Ends when the commander is up or after 1100 frames, 110 seconds; the check after the loop
    // tells the two apart.
    while (vehicle->GetCommanderState() < 2 && frames < 1100) {
        manager->Control(100);
        ++frames;
    }
    EXPECT_GE(vehicle->GetCommanderState(), 2);
    // The hatch turns 2.0944 rad, which is 120 degrees. At 1.5 rad/s that takes 1.396 s, so 13
    // frames of 100 ms are too few and 14 are enough.
    EXPECT_GE(frames, 14) << "the hatches swing open at 1.5 rad/s";
    EXPECT_TRUE(commander->IsShown());
    EXPECT_NEAR(vehicle->GetPartAngles(HATCH).x, 2.0943952f, 1e-3f);
    // Lifted 1.089 above the seat along its up axis.
    EXPECT_NEAR(commander->GetPositionVector().y, vehicle->GetModel()->FindChild("Commander00")->GetWorldMatrix().m42 + 1.089f,
                1e-2f);
    vehicle->ModifyLife(-1000.0f);
    // The commander is checked after one more frame, in which the vehicle can hide him.
    manager->Control(100);
    EXPECT_FALSE(commander->IsShown());
    // The figure is a local of this test, so the commander has to let go of it before it is
    // destroyed.
    commander->SetFigure(nullptr);
}
