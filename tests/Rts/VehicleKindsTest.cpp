/*
 * Checks the rules that set transports, supply vehicles, reconnaissance vehicles and truck drivers
 * apart from one another. Rules that are static functions are called with plain numbers; the
 * others run on units that AddOrdersUnit puts into a battle, and the tests then read their orders,
 * events, life or stocks. Constants a rule depends on, such as delays and ranges, are set before
 * the call that uses them. Only the test of shared losses runs whole frames; the rest call the one
 * step they are about.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GunsTestSupport.h"
#include "Rts/ObjectManager.h"

namespace {

using gunstest::GunsFixture;

class VehicleKindsTest : public GunsFixture {
protected:
    // Must size the truck right after adding it, because records.back() is the row of the unit
    // added last. Half the 6 m length and half the 2 m width give the outline the drop cell test
    // counts on.
    C_RTSTransportVehicleUnit* MakeKindsTruck(float x, float z) {
        auto* truck = AddOrdersUnit<C_RTSTransportVehicleUnit>(0, UNIT_TYPE_TRANSPORT, x, z);
        records.back().dimz = 6.0f;
        records.back().dimx = 2.0f;
        return truck;
    }
};

TEST_F(VehicleKindsTest, PassengersGetOffInPairsCountedFromTheDriversSeat) {
    manager->GetConstants().Set("TRANSPORT_DROP_DELAY", 400.0f);
    C_RTSTransportVehicleUnit* truck = MakeKindsTruck(30.5f, 30.5f);
    std::vector<C_RTSBaseUnit*> riders;
    for (int i = 0; i < 6; ++i) {
        C_RTSBaseUnit* rider = AddOrdersUnit(0, 0, 20.5f + static_cast<float>(i), 20.5f);
        // Passengers start at seat 2, so the six riders take seats 2 to 7.
        EXPECT_EQ(truck->GetSeats().AddPassenger(rider->GetId()), 2 + i);
        riders.push_back(rider);
    }
    EXPECT_EQ(truck->GetTakenPassengerSeats(), 6);
    truck->GetOffUnits();
    // Seat / 2 in whole numbers: seats 2 and 3 wait one delay, seats 6 and 7 three, which is 1200
    // with the delay of 400.
    const std::int32_t expected[] = {1, 1, 2, 2, 3, 3};
    for (int i = 0; i < 6; ++i) {
        const AI::Order* order = riders[static_cast<std::size_t>(i)]->GetAIModel()->GetFrontOrder();
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->type, AI::Order::GET_OFF_TRANSPORT);
        EXPECT_EQ(order->maxDelay, expected[i] * 400) << "seat " << 2 + i;
        EXPECT_TRUE(order->object.Refers(truck));
        EXPECT_TRUE(order->enqueue && order->pushFront);
    }
    const std::int32_t table[] = {0, 0, 1, 1, 2, 2, 3, 3};
    // With a delay of 1 the result is the pair number itself, here also for seats 0 and 1.
    for (int seat = 0; seat < 8; ++seat)
        EXPECT_EQ(C_RTSTransportVehicleUnit::DropDelay(seat, 1.0f), table[seat]);
}

TEST_F(VehicleKindsTest, TheLastPassengerOffSaysTheUnitsGotOff) {
    C_RTSTransportVehicleUnit* truck = MakeKindsTruck(30.5f, 30.5f);
    C_RTSBaseUnit* a = AddOrdersUnit(0, 0, 20.5f, 20.5f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 0, 21.5f, 20.5f);
    truck->GetSeats().AddPassenger(a->GetId());
    truck->GetSeats().AddPassenger(b->GetId());
    truck->GetSeats().RemovePassenger(a->GetId());
    // One passenger is still aboard, so the event must not come yet.
    EXPECT_FALSE(GunsHasEvent(truck, AI::Event::UNITS_GOT_OFF));
    truck->GetSeats().RemovePassenger(b->GetId());
    EXPECT_TRUE(GunsHasEvent(truck, AI::Event::UNITS_GOT_OFF));
    EXPECT_FALSE(truck->GetSeats().RemovePassenger(b->GetId())) << "an empty seat frees nothing";
}

TEST_F(VehicleKindsTest, APassengerSharesTheLossOfTheFrame) {
    C_RTSTransportVehicleUnit* truck = MakeKindsTruck(30.5f, 30.5f);
    C_RTSBaseUnit* rider = AddOrdersUnit(0, 0, 20.5f, 20.5f);
    truck->GetSeats().AddPassenger(rider->GetId());
    // Puts the rider aboard by hand: besides the seat, he needs the truck's id and the state.
    rider->SetTransportId(truck->GetId());
    rider->SetState(UNIT_STATE_ABOARD);
    // This frame runs before any damage, so the loss below falls between two frames and is handed
    // on by the second.
    truck->Control(50);
    const float before = rider->GetLife();
    truck->ModifyLife(-25.0f);
    truck->Control(50);
    EXPECT_LT(rider->GetLife(), before) << "a quarter of the truck's life lost hurts the rider";
    const float after = rider->GetLife();
    // A loss that was kept instead of being used up would hurt the rider again here.
    truck->Control(50);
    EXPECT_FLOAT_EQ(rider->GetLife(), after) << "a frame without loss hands 0";
}

TEST_F(VehicleKindsTest, ReconnaissanceWandersAtMost250CellsOnEachAxis) {
    const T_MpPto from{300, 400};
    // A draw becomes r % 501 - 250: 0 gives -250, 250 gives 0, 500 gives 250 and 501 wraps to
    // -250. The largest draw, 4294967295, leaves 6 and gives -244, which holds only if the
    // remainder is taken unsigned.
    for (std::uint32_t r : {0u, 1u, 250u, 500u, 501u, 0xFFFFFFFFu, 123456789u}) {
        const T_MpPto a = C_RTSReconVehicleUnit::WanderCell(from, r, 7u);
        // The same draw in second place, so that both axes meet each edge value.
        const T_MpPto b = C_RTSReconVehicleUnit::WanderCell(from, 7u, r);
        for (const T_MpPto& cell : {a, b}) {
            EXPECT_LE(std::abs(cell.x - from.x), 250);
            EXPECT_LE(std::abs(cell.z - from.z), 250);
        }
        EXPECT_EQ(a.z, from.z + static_cast<int>(r % 501u) - 250) << "the first draw goes to z";
    }
}

TEST_F(VehicleKindsTest, SupplyGivesFiveToSeventeenAndAHalfPointsASecondByLevel) {
    EXPECT_FLOAT_EQ(C_RTSSupplyVehicleUnit::SupplyRate(0.0f), 5.0f);
    // The rate rises by level and not by point: 99 still earns the same as 0.
    EXPECT_FLOAT_EQ(C_RTSSupplyVehicleUnit::SupplyRate(99.0f), 5.0f);
    EXPECT_FLOAT_EQ(C_RTSSupplyVehicleUnit::SupplyRate(500.0f), 17.5f);
    manager->GetConstants().Set("MAX_DIST_SUPPLY", 10.0f);
    auto* supply = AddOrdersUnit<C_RTSSupplyVehicleUnit>(0, UNIT_TYPE_SUPPLY, 30.5f, 30.5f);
    C_RTSBaseUnit* tank = AddOrdersUnit<C_RTSVehicleUnit>(0, UNIT_TYPE_TANK, 33.5f, 30.5f);
    tank->AddFuel(-50.0f);
    tank->AddAmmo(-2.0f);
    // SupplyUnit takes no argument; the tank reaches it as the object of the goal pushed here.
    AI::Goal goal(AI::Goal::GOTO_POS);
    goal.object = tank;
    ModelOf(supply)->Push(goal);
    ASSERT_TRUE(supply->SupplyUnit());
    supply->SupplyStep(1.0f);
    // 100 - 50 + 5 points for one second.
    EXPECT_FLOAT_EQ(tank->GetFuel(), 55.0f);
    // Only 2 points were missing, so the 5 are cut off at 100.
    EXPECT_FLOAT_EQ(tank->GetAmmunition(), 100.0f);
    EXPECT_NEAR(supply->GetExperience(), 0.5f, 1e-5f);
    tank->SetState(7);
    supply->SupplyStep(1.0f);
    EXPECT_EQ(supply->GetInteraction().kind, -1) << "status 7 cannot be supplied: the supply ends";
    EXPECT_TRUE(GunsHasEvent(supply, AI::Event::FINISHED_INTERACTION));
}

TEST_F(VehicleKindsTest, TheNearestAlliedUnitShortOfSuppliesIsChosen) {
    manager->GetConstants().Set("MAX_RANGE_AUTO_SUPPLY", 20.0f);
    manager->GetConstants().Set("AUTO_SUPPLY_FACTOR", 0.5f);
    // Each closer unit fails for one reason: full at 1 m, hostile at 2 m, state 7 at 3 m. That
    // leaves two, at 6 m and 10 m, and the nearer wins although the farther lacks more.
    auto* supply = AddOrdersUnit<C_RTSSupplyVehicleUnit>(0, UNIT_TYPE_SUPPLY, 30.5f, 30.5f);
    C_RTSBaseUnit* full = AddOrdersUnit(0, 0, 31.5f, 30.5f);
    C_RTSBaseUnit* enemy = AddOrdersUnit(1, 0, 32.5f, 30.5f);
    C_RTSBaseUnit* status7 = AddOrdersUnit(0, 0, 33.5f, 30.5f);
    C_RTSBaseUnit* near = AddOrdersUnit(0, 0, 36.5f, 30.5f);
    C_RTSBaseUnit* far = AddOrdersUnit(0, 0, 40.5f, 30.5f);
    enemy->AddFuel(-80.0f);
    status7->AddFuel(-80.0f);
    status7->SetState(7);
    // Short of ammunition alone, with its fuel untouched: one low stock is enough.
    near->AddAmmo(-60.0f);
    far->AddFuel(-90.0f);
    (void)full;
    EXPECT_EQ(supply->GetUnitForInteraction(), near);
}

TEST_F(VehicleKindsTest, ATruckDriverOfAJeepPlaysTheJeepClips) {
    // 167 is a jeep's model number and 166 is not; the flag picks the turning clip over the
    // sitting one.
    EXPECT_EQ(C_RTSTruckDriverUnit::WheelAnimation(167, true), crewanim::kTurnWheelJeep);
    EXPECT_EQ(C_RTSTruckDriverUnit::WheelAnimation(167, false), crewanim::kSitWheelJeep);
    EXPECT_EQ(C_RTSTruckDriverUnit::WheelAnimation(166, true), crewanim::kTurnWheel);
    EXPECT_EQ(C_RTSTruckDriverUnit::WheelAnimation(166, false), crewanim::kSitWheel);
}

TEST_F(VehicleKindsTest, ASmallTruckFindsADropCellOnItsOutlineNearestThePassenger) {
    C_RTSTransportVehicleUnit* truck = MakeKindsTruck(30.5f, 30.5f);
    C_RTSBaseUnit* rider = AddOrdersUnit(0, 0, 36.5f, 30.5f);
    // Starts outside the map, so a cell that was never written would show.
    T_MpPto cell{-1, -1};
    vector3<float> offset{};
    ASSERT_TRUE(truck->FindDropCell(*rider, &cell, &offset));
    // The truck covers x from 29.5 to 31.5 and the rider stands at 36.5, so the nearest edge,
    // 31.5, lies in cell 31.
    EXPECT_EQ(cell.x, 31) << "the side facing him";
    EXPECT_FLOAT_EQ(offset.y, 0.0f);
    vector3<float> rear{};
    truck->GetRearPoint(&rear);
    // With heading 0 the truck faces +z, so its rear is half its length back: 30.5 - 3.
    EXPECT_NEAR(rear.z, 27.5f, 1e-4f);
}

}  // namespace
