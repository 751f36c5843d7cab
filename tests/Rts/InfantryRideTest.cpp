// A soldier boards a truck, rides it and is thrown out when it is wrecked: the battle's own
// soldier, truck and frame.
#include <gtest/gtest.h>

#include "ObjectManagerTestSupport.h"
#include "Rts/BattleUnits.h"
#include "Rts/InfantryTransport.h"
#include "Rts/UnitStatus.h"

namespace {

class InfantryRideTest : public objmantest::ObjectManagerFixture {
protected:
    C_RTSBaseUnit* MakeRideUnit(int unitClass, int type, float x, float z, float dimz) {
        const int model = nextModel++;
        TF_RTSUnit* record = AddUnit(model, 0, unitClass, type);
        record->dimz = dimz;
        record->dimx = 1.0f;
        record->dimy = 1.8f;
        record->velmax = 18.0f;
        T_NewUnitInfo info;
        info.model = model;
        info.position = {x, 0.0f, z};
        return manager->GetUnit(manager->NewUnit(info));
    }
    int nextModel = 300;
};

TEST_F(InfantryRideTest, HeBoardsRidesSharesTheDamageAndIsThrownOutOfTheWreck) {
    auto* truck = RTSCasts::GetTransportVehicleUnit(MakeRideUnit(UNIT_CLASS_VEHICLE, UNIT_TYPE_TRANSPORT, 20.5f, 22.5f, 4.0f));
    auto* soldier = RTSCasts::GetInfantryUnit(MakeRideUnit(UNIT_CLASS_INFANTRY, 0, 20.5f, 19.5f, 1.0f));
    ASSERT_NE(truck, nullptr);
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(truck->GetSeats().GetCapacity(), C_RTSTransportVehicleUnit::kSeatsWithoutModel);
    ASSERT_TRUE(soldier->StartInteraction(6, truck, 0.0f, 0.0f));
    // The frame runs his action: he takes a seat, fades out and sits.
    manager->Control(50);
    EXPECT_EQ(soldier->GetState(), RIDE_UNIT_STATE_BOARDING);
    EXPECT_EQ(truck->GetSeats().GetSeatOf(soldier->GetId()), CRTSTransportSeats::kFirstPassengerSeat);
    for (int i = 0; i < 40 && soldier->GetState() != T_UnitStatus::ABOARD; ++i) manager->Control(50);
    EXPECT_EQ(soldier->GetState(), T_UnitStatus::ABOARD);
    EXPECT_EQ(soldier->GetTransportId(), truck->GetId());
    soldier->FinishInteraction();

    // The truck carries him: he rides at its place, off the map.
    manager->Control(50);
    EXPECT_FALSE(soldier->IsOnMap());
    EXPECT_FLOAT_EQ(soldier->GetPositionVector().z, 22.5f);
    // Half the truck's life lost: half of his, never below one.
    truck->SetLife(50.0f);
    manager->Control(50);
    EXPECT_FLOAT_EQ(soldier->GetLife(), 50.0f);
    truck->SetLife(1.0f);
    manager->Control(50);
    EXPECT_FLOAT_EQ(soldier->GetLife(), 1.0f);

    // The wreck throws him out: the fall kills him and the seat is free.
    truck->SetLife(0.0f);
    manager->Control(50);
    EXPECT_EQ(truck->GetSeats().GetPassengerCount(), 0);
    EXPECT_TRUE(soldier->IsDestroyed());
}

}  // namespace
