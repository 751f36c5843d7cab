/*
 * Checks how gun crews behave through their seats, their throws off the weapon, their placement
 * around a gun and their reloading. The tests build crew members by hand, either keeping them in a
 * unique_ptr or moving them into a gun, then drive them with direct calls and no battle loop.
 * Placement and reloading therefore advance only when a test calls UpdatePlacement, Update or the
 * figure's Step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Engine/Scene/DynamicObject.h"
#include "GunsTestSupport.h"

namespace {

using gunstest::GunsFixture;

constexpr float kCrewTestTwoPi = 6.2831853f;

class CrewTest : public GunsFixture {
protected:
    std::unique_ptr<C_RTSAntiaircraftGunnerUnit> MakeAntiaircraftGunner() {
        // The record goes into the fixture's list because Init receives its address, and a local
        // one would be gone once this helper returns.
        records.emplace_back();
        TF_RTSUnit& record = records.back();
        record.idclase = UNIT_CLASS_INFANTRY;
        record.idtipo = UNIT_TYPE_CREW_8;
        auto gunner = std::make_unique<C_RTSAntiaircraftGunnerUnit>();
        gunner->SetUnitType(UNIT_TYPE_CREW_8);
        EXPECT_TRUE(gunner->Init(-1, 1, &record, {10.5f, 0.0f, 10.5f}, T_UnitInitValues{}, nullptr));
        return gunner;
    }
};

TEST_F(CrewTest, AnAntiaircraftGunnerStartsOnNoSeatAndItsFinalStateHolds) {
    std::unique_ptr<C_RTSAntiaircraftGunnerUnit> gunner = MakeAntiaircraftGunner();
    EXPECT_EQ(gunner->GetState(), 16);
    EXPECT_EQ(gunner->GetSeat(), -1);
    EXPECT_EQ(gunner->GetCrewState(), 0);
    EXPECT_EQ(gunner->SetCrewState(1), 1);
    // SetCrewState answers 1 when the state changes and 0 when it is refused; asking for the
    // current state counts as refused.
    EXPECT_EQ(gunner->SetCrewState(1), 0);
    EXPECT_EQ(gunner->SetCrewState(2), 1);
    EXPECT_EQ(gunner->SetCrewState(3), 1);
    EXPECT_EQ(gunner->SetCrewState(1), 0) << "state 3 is final";
    EXPECT_EQ(gunner->GetCrewState(), 3);
    gunner->PlaceOnSeat();  // no seat: nothing
    EXPECT_TRUE(gunner->Release());
}

TEST_F(CrewTest, ThrownGunnersLandWithinTheirHeadingRangeAndDie) {
    std::unique_ptr<C_RTSGunnerUnit> gunner = MakeGunner(12.5f, 12.5f);
    std::unique_ptr<C_RTSAntiaircraftGunnerUnit> seated = MakeAntiaircraftGunner();
    float gunnerMax = 0.0f, seatedMax = 0.0f;
    // The throw's heading differs from call to call, so many throws are needed to see the wide
    // range. The seated gunner's limit is checked on each throw: 90 * 0.017453292 is about 1.5708
    // radians.
    for (int i = 0; i < 300; ++i) {
        gunner->ThrowOff();
        seated->ThrowOff();
        gunnerMax = std::max(gunnerMax, gunner->GetHeading());
        seatedMax = std::max(seatedMax, seated->GetHeading());
        EXPECT_LE(seated->GetHeading(), 90.0f * 0.017453292f + 1e-5f);
    }
    EXPECT_GT(gunnerMax, 180.0f * 0.017453292f) << "the gun crew is thrown all round";
    EXPECT_TRUE(gunner->IsDead());
    EXPECT_TRUE(seated->IsDead());
    EXPECT_EQ(seated->GetState(), 0);
}

TEST_F(CrewTest, AGunnerKeepsHisPlaceAroundAGunThatTurns) {
    auto* gun = AddOrdersUnit<C_RTSGunnedVehicleUnit>(0, 18, 20.5f, 20.5f);
    gun->SetHeading(1.0f);
    std::unique_ptr<C_RTSGunnerUnit> member = MakeGunner(21.5f, 20.5f);
    member->SetHeading(0.5f);
    // Taken before the move below, which leaves member empty.
    C_RTSGunnerUnit* gunner = member.get();
    ASSERT_TRUE(gun->AttachCrew(1, std::move(member), nullptr));
    // The offset is the gunner's heading less the gun's, wrapped into one turn: 0.5 - 1.0 = -0.5,
    // which becomes about 5.7832.
    EXPECT_NEAR(gunner->GetHeadingOffset(), kCrewTestTwoPi - 0.5f, 1e-5f);
    EXPECT_EQ(gunner->GetState(), C_RTSGunnerUnit::kStateAtGun) << "a towed gun's crew stands beside it";
    EXPECT_EQ(gunner->GetCrewRole(), C_RTSGunnerUnit::GVC_GUNNER);
    gun->SetHeading(2.0f);
    gunner->UpdatePlacement(false);
    // 2.0 + 5.7832 = 7.7832, less one turn gives 1.5.
    EXPECT_NEAR(gunner->GetHeading(), 1.5f, 1e-5f);
}

TEST_F(CrewTest, AGunnerOfALimberingGunStandsOnTheGroundAtHisDummy) {
    auto* gun = AddOrdersUnit<C_RTSStaticVehicleUnit>(0, 18, 20.5f, 20.5f);
    CDynamicObject dummy;
    dummy.SetAffineParts(T_AffineParts{});
    dummy.SetPosition({22.25f, 3.0f, 19.75f});
    std::unique_ptr<C_RTSGunnerUnit> member = MakeGunner(21.5f, 20.5f);
    C_RTSGunnerUnit* gunner = member.get();
    ASSERT_TRUE(gun->AttachCrew(0, std::move(member), &dummy));
    gun->SetState(C_RTSStaticVehicleUnit::STATUS_LIMBERING);
    gunner->UpdatePlacement(true);
    EXPECT_FLOAT_EQ(gunner->GetPositionVector().x, 22.25f);
    EXPECT_FLOAT_EQ(gunner->GetPositionVector().z, 19.75f);
    // The dummy's height of 3 is dropped; only its x and z are kept.
    EXPECT_FLOAT_EQ(gunner->GetPositionVector().y, 0.0f) << "snapped to the flat ground";
}

TEST_F(CrewTest, ALoaderReportsTheShellOnceItsReloadClipEnds) {
    auto* gun = AddOrdersUnit<C_RTSGunnedVehicleUnit>(0, 18, 20.5f, 20.5f);
    ASSERT_TRUE(gun->AttachCrew(0, MakeGunner(21.5f, 20.5f), nullptr));
    C_RTSGunnerUnit* loader = gun->GetCrew(0);
    gunstest::GunsTestFigure figure;
    loader->SetFigure(&figure);
    gun->OnWeaponFired(0);
    gun->SendGunnerOrder(C_RTSGunnedVehicleUnit::ATTACK);
    int frame = 0;
    // The cap of 100 ends the loop if the report never comes. If the gun were ready from the
    // start, frame would stay 0 and the last check would fail.
    for (; frame < 100 && !gun->IsAmmoReady(); ++frame) {
        loader->Update();
        if (frame < 48) {
            EXPECT_FALSE(loader->IsShellIn());
        }
        figure.Step();
    }
    EXPECT_TRUE(gun->IsAmmoReady());
    EXPECT_FALSE(loader->IsShellIn()) << "reported and cleared";
    EXPECT_GE(frame, 60) << "the report waits for the clip's end";
}

}  // namespace
