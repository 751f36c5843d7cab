// Soldiers boarding, riding and leaving a transport: seats, fades, shared damage and the drop cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BattleUnits.h"
#include "Rts/FixedDataTables.h"
#include "Rts/InfantryTransport.h"
#include "Rts/MapCell.h"
#include "Rts/Mapa.h"
#include "MapaTestObjects.h"

namespace {

// Keeps whatever the ride sets in public fields, so a test can start the rider in any condition
// and read the outcome. RideRandom returns its low bound and the drop point is his present place,
// which makes runs repeatable.
class InfantryTransportTestRider : public IRTSTransportRider {
public:
    int GetRiderId() const override { return id; }
    CRTSBaseObject* GetRiderObject() override { return nullptr; }
    int GetRiderState() const override { return state; }
    void SetRiderState(int s) override { state = s; }
    vector3<float> GetRiderPosition() const override { return position; }
    float GetRiderHeading() const override { return heading; }
    void SetRiderHeading(float h) override { heading = h; }
    void PlaceRider(const vector3<float>& p, bool) override { position = p; }
    void LeaveGrid() override { onGrid = false; }
    void EnterGrid() override { onGrid = true; }
    float GetOpacity() const override { return opacity; }
    void SetOpacity(float o) override { opacity = o; }
    void PlayAnimation(int a, int) override { animation = a; }
    void RequestPosture(int p) override { posture = p; }
    float GetRiderLife() const override { return life; }
    void SetRiderLife(float l) override { life = l; }
    // The delta is added, so damage comes in as a negative number; the floor leaves a killed rider
    // at exactly 0.
    void HitRider(float delta, const vector3<float>&) override { life = std::max(0.0f, life + delta); }
    void PostRiderEvent(E_TransportEvent e, CRTSBaseObject*, const vector3<float>& p) override {
        events.push_back(e);
        eventPosition = p;
    }
    std::uint32_t RideRandom(std::uint32_t lo, std::uint32_t) override { return lo; }
    vector3<float> ChooseRiderDropPoint(const T_TransportView&, float, float) override { return position; }

    int id = 1;
    int state = 0;
    vector3<float> position{10.5f, 0.0f, 10.5f};
    float heading = 0.0f;
    bool onGrid = true;
    float opacity = 1.0f;
    int animation = -1;
    int posture = 0;
    float life = 100.0f;
    std::vector<E_TransportEvent> events;
    vector3<float> eventPosition{};
};

class InfantryTransportTest : public ::testing::Test {
protected:
    // The map is a singleton, so a grid left over from another test is released before the new one
    // is made. The truck view holds plain pointers to the fixture's seats and object. Its rear
    // lies at z 12.5 - 2 = 10.5, where a rider starts.
    void SetUp() override {
        C_Mapa::GetInstancePtr()->Release();
        ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(32, 32));
        seats.SetCapacity(2);
        truck.seats = &seats;
        truck.object = &truckObject;
        truck.position = {10.5f, 0.0f, 12.5f};
        truck.heading = 0.0f;
        truck.halfLength = 2.0f;
    }
    void TearDown() override { C_Mapa::GetInstancePtr()->Release(); }

    // Frames of 100 ms until the action ends.
    int Board(CRTSTransportRide& ride, InfantryTransportTestRider& rider) {
        // Counts the calls that go on; the one that ends the action is not counted. The cap of 100
        // keeps an action that never ends from hanging the test.
        int frames = 0;
        while (ride.ControlGetOnTransport(rider, truck, 1.0f, 3.0f, 100) && frames < 100) ++frames;
        return frames;
    }

    mapatest::TestObject truckObject = mapatest::Vehicle(50);
    CRTSTransportSeats seats;
    T_TransportView truck;
};

// Passenger seats are numbered from 2, so a capacity of 2 gives seats 2 and 3, and seat 0 stays at
// -1. Asking again returns the seat already held, and -1 means full. Once 4 has left, 8 takes seat
// 2 while 6 keeps 3.
TEST(InfantryTransportSeatsTest, PassengersTakeTheFirstFreeSeatOnce) {
    CRTSTransportSeats seats;
    EXPECT_TRUE(seats.IsFull());
    seats.SetCapacity(2);
    EXPECT_EQ(seats.AddPassenger(4), 2);
    EXPECT_EQ(seats.AddPassenger(4), 2);
    EXPECT_EQ(seats.AddPassenger(6), 3);
    EXPECT_EQ(seats.AddPassenger(8), -1);
    EXPECT_TRUE(seats.IsFull());
    EXPECT_TRUE(seats.RemovePassenger(4));
    EXPECT_FALSE(seats.RemovePassenger(4));
    EXPECT_EQ(seats.AddPassenger(8), 2);
    EXPECT_EQ(seats.GetPassenger(0), -1);
}

// A rider takes his seat on the first call and fades out afterwards, so a and b fill the truck
// while still boarding. If a full truck stopped them too, neither would get in.
TEST_F(InfantryTransportTest, AFullTruckRefusesANewBoarderButNotOneAlreadyBoarding) {
    CRTSTransportRide first, second, third;
    InfantryTransportTestRider a, b, c;
    a.id = 1, b.id = 2, c.id = 3;
    // a and b seat themselves in the same frame; the truck is then full.
    EXPECT_TRUE(first.ControlGetOnTransport(a, truck, 1.0f, 3.0f, 100));
    EXPECT_TRUE(second.ControlGetOnTransport(b, truck, 1.0f, 3.0f, 100));
    ASSERT_TRUE(seats.IsFull());
    EXPECT_EQ(a.state, RIDE_UNIT_STATE_BOARDING);
    // c has not started: refused with his opacity back.
    c.opacity = 0.5f;
    EXPECT_FALSE(third.ControlGetOnTransport(c, truck, 1.0f, 3.0f, 100));
    EXPECT_EQ(c.events, (std::vector<E_TransportEvent>{E_TransportEvent::FinishedInteraction}));
    EXPECT_FLOAT_EQ(c.opacity, 1.0f);
    // a fades out over a second and sits.
    EXPECT_EQ(Board(first, a), 9);
    // Board gives 9 because a's first step ran before it: ten calls of 100 ms go on and the
    // eleventh ends the action.
    EXPECT_EQ(a.events, (std::vector<E_TransportEvent>{E_TransportEvent::OnTransport}));
    EXPECT_EQ(a.state, RIDE_UNIT_STATE_ABOARD);
    EXPECT_EQ(a.posture, CRTSTransportRide::kSittingAnimation);
    EXPECT_FLOAT_EQ(a.opacity, 0.0f);
}

// A distance of 5 is beyond the range of 3, yet the call returns true: the action is not over, he
// gets the event and holds no seat meanwhile.
TEST_F(InfantryTransportTest, OutOfRangeHeIsToldSo) {
    CRTSTransportRide ride;
    InfantryTransportTestRider a;
    EXPECT_TRUE(ride.ControlGetOnTransport(a, truck, 5.0f, 3.0f, 100));
    EXPECT_EQ(a.events, (std::vector<E_TransportEvent>{E_TransportEvent::InteractionOutOfRange}));
    EXPECT_EQ(seats.GetPassengerCount(), 0);
}

TEST(InfantryTransportDamageTest, SharedDamageLeavesAtLeastOneLife) {
    // The loss is a share of the present life, with a floor of 1: a life of 1.5 at 0.9 would fall
    // to 0.15 and ends at 1. A life already below 1 is not raised to it, and a fraction that is
    // zero, negative or not a number changes nothing.
    struct Case {
        float life, fraction, expected;
    } cases[] = {
        {100.0f, 0.5f, 50.0f}, {10.0f, 1.0f, 1.0f}, {1.5f, 0.9f, 1.0f}, {1.0f, 0.5f, 1.0f},
        {0.5f, 0.5f, 0.5f},    {80.0f, 0.0f, 80.0f}, {80.0f, -0.5f, 80.0f}, {80.0f, 3.0f, 1.0f},
        {80.0f, std::numeric_limits<float>::quiet_NaN(), 80.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ShareVehicleDamage(c.life, c.fraction), c.expected) << c.life << " " << c.fraction;
}

TEST_F(InfantryTransportTest, RidingSharesDamageAndOnlyTheWreckKills) {
    CRTSTransportRide ride;
    InfantryTransportTestRider a;
    ASSERT_TRUE(ride.ControlGetOnTransport(a, truck, 1.0f, 3.0f, 100));
    Board(ride, a);
    // The share is taken from what is left, so life goes 100, 10, 1 and stays there. The fifty
    // frames also last long enough to bring back the opacity that boarding took to 0.
    for (int i = 0; i < 50; ++i) ride.ControlAboard(a, truck, 0.9f, false, 100);
    EXPECT_FLOAT_EQ(a.life, 1.0f);
    EXPECT_FALSE(a.onGrid);
    EXPECT_FLOAT_EQ(a.opacity, 1.0f);
    EXPECT_EQ(a.position.z, truck.position.z);
    truck.destroyed = true;
    // The shared damage is 0 here, so his death comes from the wreck alone.
    ride.ControlAboard(a, truck, 0.0f, false, 100);
    EXPECT_FLOAT_EQ(a.life, 0.0f);
    EXPECT_EQ(a.state, RIDE_UNIT_STATE_IDLE);
    EXPECT_EQ(a.animation, CRTSTransportRide::kFirstImpactAnimation);
    EXPECT_EQ(seats.GetPassengerCount(), 0);
}

TEST_F(InfantryTransportTest, AnUntiltedSeatPutsHimOnTheDummy) {
    CRTSTransportRide ride;
    InfantryTransportTestRider a;
    a.state = RIDE_UNIT_STATE_ABOARD;
    truck.hasSeatPose = true;
    // Differs from the truck's own place (10.5, 0, 12.5) on all three axes, so a rider put there
    // instead would be noticed.
    truck.seatPosition = {11.0f, 1.2f, 12.0f};
    ride.ControlAboard(a, truck, 0.0f, false, 100);
    EXPECT_FLOAT_EQ(a.position.x, 11.0f);
    EXPECT_FLOAT_EQ(a.position.y, 1.2f);
    EXPECT_FLOAT_EQ(a.position.z, 12.0f);
}

TEST_F(InfantryTransportTest, WithoutADropCellHeStaysAboardAndIsShownAgain) {
    CRTSTransportRide ride;
    InfantryTransportTestRider a;
    ASSERT_TRUE(ride.ControlGetOnTransport(a, truck, 1.0f, 3.0f, 100));
    Board(ride, a);
    // Every cell behind the truck is blocked.
    C_Mapa* map = C_Mapa::GetInstancePtr();
    for (int x = 0; x < 32; ++x)
        for (int z = 0; z < 32; ++z) map->GetCell(x, z)->flags |= mapcell::kBlocked;
    // Boarding has already left an OnTransport event, so the loop goes on while that is the last
    // one. The test for empty comes first because back() needs an element.
    for (int i = 0; i < 20 && (a.events.empty() || a.events.back() == E_TransportEvent::OnTransport); ++i)
        ride.ControlGetOffTransport(a, truck, 100);
    ASSERT_FALSE(a.events.empty());
    EXPECT_EQ(a.events.back(), E_TransportEvent::CantGetOffTransport);
    EXPECT_EQ(a.state, RIDE_UNIT_STATE_ABOARD);
    // A seat is given up only by a rider who really gets out, so the failed exit leaves him in
    // seat 2.
    EXPECT_EQ(seats.GetSeatOf(a.id), 2);
    EXPECT_FLOAT_EQ(a.opacity, 1.0f);
}

// He must end below z 10.5, the truck's rear. A rider simply put back where he started, at exactly
// 10.5, would fail the strict comparison.
TEST_F(InfantryTransportTest, GettingOffBehindTheTruck) {
    CRTSTransportRide ride;
    InfantryTransportTestRider a;
    ASSERT_TRUE(ride.ControlGetOnTransport(a, truck, 1.0f, 3.0f, 100));
    Board(ride, a);
    for (int i = 0; i < 40 && (a.events.empty() || a.events.back() != E_TransportEvent::OffTransport); ++i)
        ride.ControlGetOffTransport(a, truck, 100);
    ASSERT_EQ(a.events.back(), E_TransportEvent::OffTransport);
    EXPECT_EQ(a.state, RIDE_UNIT_STATE_IDLE);
    EXPECT_TRUE(a.onGrid);
    EXPECT_EQ(seats.GetPassengerCount(), 0);
    EXPECT_FLOAT_EQ(a.opacity, 1.0f);
    // The truck faces +z: he stands behind it.
    EXPECT_LT(a.position.z, truck.position.z - truck.halfLength);
}

TEST(InfantryTransportConstantsTest, AZeroFadeSpeedTakesTheDefault) {
    CRTSConstantsLoader table;
    table.Reset();
    // A fade at speed zero would never finish and a negative one would run backwards, so neither
    // is taken; the drop distance of 2.5 is usable and comes through.
    table.Set("TRANSPORT_FADE_SPEED", 0.0f);
    table.Set("BUILDING_FADE_SPEED", -1.0f);
    table.Set("TRANSPORT_DROP_DISTANCE", 2.5f);
    T_InfantryTransportConstants transport;
    transport.Read(table);
    EXPECT_FLOAT_EQ(transport.transportFadeSpeed, T_InfantryTransportConstants{}.transportFadeSpeed);
    EXPECT_FLOAT_EQ(transport.transportDropDistance, 2.5f);
    T_InfantryBuildingConstants building;
    building.Read(table);
    EXPECT_FLOAT_EQ(building.buildingFadeSpeed, 1.0f);
    EXPECT_FLOAT_EQ(building.speedGoDoor, 0.002f);
    // Every value the table lacks or holds unusable is logged once: the door and window constants
    // have initial values of their own, so only the building's fade speed counts of those.
    EXPECT_EQ(CheckInfantryActionConstants(table), 1 + 8 - 1);
    table.Reset();
}

}  // namespace

namespace {

TEST(InfantryTransportVehicleTest, SeatsComeFromThePassengerDummiesOrTenWithoutAModel) {
    CDynamicObject model;
    for (const char* name : {"Driver00", "Passenger00", "Passenger01", "Passenger02"}) {
        auto seat = std::make_unique<CDynamicObject>();
        seat->SetName(name);
        model.AddChild(std::move(seat));
    }
    CRTSTransportSeats seats;
    seats.MeasureSeats(&model);
    EXPECT_EQ(seats.GetCapacity(), 3);
    // Seat 0 is the driver and seats from 2 on are the passengers, so seat 4 is passenger 4 - 2 =
    // 2. Seat 1 has no dummy in this model. The driver does not count towards the capacity: four
    // children give 3.
    EXPECT_EQ(CRTSTransportSeats::FindSeatDummy(&model, 0), model.FindChild("Driver00"));
    EXPECT_EQ(CRTSTransportSeats::FindSeatDummy(&model, 4), model.FindChild("Passenger02"));
    EXPECT_EQ(CRTSTransportSeats::FindSeatDummy(&model, 1), nullptr);

    C_Mapa::GetInstancePtr()->Release();
    ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(16, 16));
    TF_RTSUnit record{};
    record.idclase = UNIT_CLASS_VEHICLE;
    record.idtipo = UNIT_TYPE_TRANSPORT;
    C_RTSTransportVehicleUnit truck;
    ASSERT_TRUE(truck.Init(3, 0, &record, {5.5f, 0.0f, 5.5f}, T_UnitInitValues{}, nullptr));
    EXPECT_EQ(truck.GetSeats().GetCapacity(), C_RTSTransportVehicleUnit::kSeatsWithoutModel);
    // The truck leaves the world while the grid it was placed on still exists.
    truck.ReleaseFromWorld();
    C_Mapa::GetInstancePtr()->Release();
}

}  // namespace
