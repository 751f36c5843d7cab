// Wrecks in the way: a destroyed vehicle between two obstacles is listed and goes 9000..12000 ms
// later (WAIT_TIME_REMOVE_DESTROYED_VEHICLES 10000) with an explosion, debris and four effects,
// hidden and off its cells; due wrecks go in list order, a time equal to now waits a frame; the
// times are 64-bit; wrecks of a saved battle come back timed as new; a battle load or reset
// empties the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Rts/BattleConstants.h"
#include "Rts/VehicleWrecks.h"
#include "VehicleWeaponsTestSupport.h"

namespace {

constexpr int kWreckTruckModel = 161;

// Places an unarmed truck model and works on the manager's wreck list, either through whole frames
// with Control or by setting the battle clock and calling Update. The wait is fixed at 10000 ms,
// which the tests expect to spread from 9000 to 12000.
class VehicleWreckTest : public vehicleweaponstest::VehicleWeaponsFixture {
protected:
    void SetUp() override {
        VehicleWeaponsFixture::SetUp();
        // The wait is a global value shared with other tests, so the old one is kept here and put
        // back in TearDown.
        m_wait = RTSConstants::WAIT_TIME_REMOVE_DESTROYED_VEHICLES;
        RTSConstants::WAIT_TIME_REMOVE_DESTROYED_VEHICLES = 10000;
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        TF_RTSUnit* record = MakeVehicleModel(kWreckTruckModel, UNIT_TYPE_TRANSPORT, {}, {});
        record->dimx = 2.0f;
        record->dimz = 4.0f;
        record->idPEGroup = "7";
    }
    void TearDown() override {
        RTSConstants::WAIT_TIME_REMOVE_DESTROYED_VEHICLES = m_wait;
        VehicleWeaponsFixture::TearDown();
    }
    C_RTSVehicleUnit* WreckTruck(float x, float z) { return PlaceVehicle(0, kWreckTruckModel, x, z); }
    // Impassable cells from (x0, z0) to (x1, z1), both included.
    static void WreckWall(int x0, int z0, int x1, int z1) {
        // The blocked flag is added to whatever flags a cell already has. The cells must lie on
        // the map, as the result of GetCell is used unchecked.
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) C_Mapa::GetInstancePtr()->GetCell(x, z)->flags |= mapcell::kBlocked;
    }
    static bool WreckOnItsCell(const C_RTSVehicleUnit* v) {
        // Looks only at the cell under the vehicle's centre: position 30.5 is cell 30.
        const vector3<float>& p = v->GetPositionVector();
        return C_Mapa::GetInstancePtr()->GetCell(static_cast<int>(p.x), static_cast<int>(p.z))->HasObject(v);
    }
    CRTSSpecialScenElemManager& Wrecks() { return manager->GetWreckManager(); }

    std::int32_t m_wait = 0;
};

// The vehicle's destruction lists the wreck; the manager's frames take it away in its time.
TEST_F(VehicleWreckTest, AWreckInTheWayGoesBetween9000And12000MsLater) {
    // The walls cover columns 25 to 27 and 33 to 35, which leaves columns 28 to 32 free for the
    // truck at 30.5.
    WreckWall(25, 20, 27, 40);
    WreckWall(33, 20, 35, 40);
    C_RTSVehicleUnit* truck = WreckTruck(30.5f, 30.5f);
    ASSERT_NE(truck, nullptr);
    manager->SetBattleTime(4000);
    // Empties the list before the destruction, so the single entry found afterwards comes from
    // ModifyLife alone.
    Wrecks().Clear();
    truck->ModifyLife(-1000.0f);
    ASSERT_TRUE(truck->IsDestroyed());
    ASSERT_EQ(Wrecks().GetWrecks().size(), 1u);
    EXPECT_TRUE(truck->IsWreckPending());
    // Copied out, because the entry is gone by the time the last checks run.
    const std::uint64_t due = Wrecks().GetWrecks()[0].removalTime;
    EXPECT_GE(due, 4000u + 9000u);
    EXPECT_LE(due, 4000u + 12000u);
    effects.explosions.clear();
    effects.started.clear();
    effects.debris.clear();
    // Runs each frame that ends no later than the due time, and the wreck must stay visible
    // through all of them. With a due time of 13050 the loop stops at 13000, and the frame after
    // it ends at 13100, past the due time.
    while (manager->GetBattleTime() + 100u <= due) {
        manager->Control(100);
        ASSERT_TRUE(truck->IsVisible()) << manager->GetBattleTime() << " due " << due << " listed "
                                        << Wrecks().GetWrecks().size();
    }
    // A frame whose time is past it.
    effects.debris.clear();
    effects.explosions.clear();
    manager->Control(100);
    EXPECT_TRUE(Wrecks().GetWrecks().empty());
    EXPECT_FALSE(truck->IsVisible());
    EXPECT_FALSE(truck->IsWreckPending());
    EXPECT_FALSE(WreckOnItsCell(truck)) << "its cells are free";
    ASSERT_FALSE(effects.explosions.empty());
    // The removal's own explosion is the last one recorded, hence back and not front.
    EXPECT_EQ(effects.explosions.back().kind, CRTSSpecialScenElemManager::kExplosionKind);
    ASSERT_EQ(effects.debris.size(), 1u);
    EXPECT_GE(effects.debris[0], 0);
    EXPECT_LE(effects.debris[0], 7);
    // The hidden vehicle still exists and keeps its position, from which the places of the four
    // effects are worked out.
    const vector3<float> p = truck->GetPositionVector();
    std::vector<std::pair<int, vector3<float>>> expected = {{14, p + vector3<float>{1.5f, 0, 0}},
                                                             {14, p - vector3<float>{1.5f, 0, 0}},
                                                             {8, p + vector3<float>{0, 0, 1.5f}},
                                                             {8, p - vector3<float>{0, 0, 1.5f}}};
    ASSERT_GE(effects.started.size(), 4u);
    // Only the last four starts are compared, since other effects may have started while the wreck
    // waited. For a truck at x 30.5 the two of kind 14 lie at 32 and 29.
    const auto last = effects.started.end() - 4;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(last[i].kind, expected[i].first) << i;
        EXPECT_FLOAT_EQ(last[i].at.x, expected[i].second.x) << i;
        EXPECT_FLOAT_EQ(last[i].at.z, expected[i].second.z) << i;
    }
}

TEST_F(VehicleWreckTest, TheRemovalTimesSpreadOver9000To12000) {
    C_RTSVehicleUnit* truck = WreckTruck(30.5f, 30.5f);
    ASSERT_NE(truck, nullptr);
    manager->SetBattleTime(1000);
    Wrecks().Clear();
    // Starts at the largest and the smallest value, so the first wait replaces both.
    std::uint64_t low = ~0ull, high = 0;
    for (int i = 0; i < 600; ++i) {
        Wrecks().AddWreck(truck);
        ASSERT_EQ(Wrecks().GetWrecks().size(), 1u) << "listed once";
        const std::uint64_t wait = Wrecks().GetWrecks()[0].removalTime - 1000u;
        low = std::min(low, wait);
        high = std::max(high, wait);
        // Restoring an empty list clears the wreck, so the next turn can list the same truck with
        // a newly drawn time.
        Wrecks().RestoreSavedVehicles({});
    }
    EXPECT_GE(low, 9000u);
    EXPECT_LE(high, 12000u);
    // The first two checks hold the limits, these two show that the whole range is used. If the
    // 600 draws are even over 3000 ms, about 20 of them fall within 100 ms of each end.
    EXPECT_LT(low, 9100u);
    EXPECT_GT(high, 11900u);
}

TEST_F(VehicleWreckTest, DueWrecksGoInListOrderAndATimeEqualToNowWaitsAFrame) {
    std::vector<C_RTSVehicleUnit*> trucks;
    for (int i = 0; i < 3; ++i) trucks.push_back(WreckTruck(20.5f + 8.0f * static_cast<float>(i), 30.5f));
    for (C_RTSVehicleUnit* t : trucks) ASSERT_NE(t, nullptr);
    manager->SetBattleTime(0);
    Wrecks().Clear();
    // Added in reverse, so list order (36.5, 28.5, 20.5) differs from the order in which the
    // trucks were made.
    for (int i = 2; i >= 0; --i) Wrecks().AddWreck(trucks[static_cast<std::size_t>(i)]);
    std::uint64_t latest = 0;
    for (const auto& w : Wrecks().GetWrecks()) latest = std::max(latest, w.removalTime);
    // The clock is put exactly on the latest time: the two earlier wrecks are past due and go,
    // while the latest, equal to now, stays.
    manager->SetBattleTime(static_cast<std::uint32_t>(latest));
    effects.explosions.clear();
    Wrecks().Update();
    EXPECT_EQ(Wrecks().GetWrecks().size(), 1u) << "the latest waits: its time is now";
    manager->SetBattleTime(static_cast<std::uint32_t>(latest) + 1);
    Wrecks().Update();
    EXPECT_TRUE(Wrecks().GetWrecks().empty());
    // Three explosions must be there before xs[2] and the first two entries are read below.
    ASSERT_EQ(effects.explosions.size(), 3u);
    // Two went in the first frame in list order (trucks 2, 1, 0 less the latest), then the latest.
    std::vector<float> xs;
    for (const auto& e : effects.explosions) xs.push_back(e.position.x);
    std::vector<float> listed = {36.5f, 28.5f, 20.5f};
    std::vector<float> firstTwo(xs.begin(), xs.begin() + 2);
    std::vector<float> expectedFirst;
    // The wreck that went last is taken out of the listed order; what remains is the order of the
    // first frame. If the truck at 28.5 was the latest, 36.5 and 20.5 are expected.
    for (float x : listed)
        if (x != xs[2]) expectedFirst.push_back(x);
    EXPECT_EQ(firstTwo, expectedFirst);
}

TEST_F(VehicleWreckTest, TimesAre64BitAcrossTheClocksWrap) {
    C_RTSVehicleUnit* truck = WreckTruck(30.5f, 30.5f);
    ASSERT_NE(truck, nullptr);
    // This is 4096 ms before the 32-bit clock wraps, so even the shortest wait of 9000 ms ends
    // beyond it.
    manager->SetBattleTime(0xFFFFF000u);
    Wrecks().Clear();
    Wrecks().AddWreck(truck);
    const std::uint64_t due = Wrecks().GetWrecks()[0].removalTime;
    EXPECT_GT(due, 0xFFFFFFFFull) << "past the 32-bit clock";
    // The clock wraps to small values: the wreck still waits its time.
    for (int i = 0; i < 60; ++i) {
        // Sixty steps of 100 ms make 6000 ms: the clock wraps at the 41st step and ends at 1904,
        // still short of the shortest wait. Comparing only the wrapped value with the due time
        // would never remove the wreck.
        manager->SetBattleTime(manager->GetBattleTime() + 100u);
        Wrecks().Update();
    }
    EXPECT_LT(manager->GetBattleTime(), 0x10000u);
    EXPECT_EQ(Wrecks().GetWrecks().size(), 1u);
    // Up to 20000 ms more, well past the longest wait of 12000; the loop ends as soon as the list
    // is empty.
    for (int i = 0; i < 200 && !Wrecks().GetWrecks().empty(); ++i) {
        manager->SetBattleTime(manager->GetBattleTime() + 100u);
        Wrecks().Update();
    }
    EXPECT_TRUE(Wrecks().GetWrecks().empty());
    EXPECT_FALSE(truck->IsVisible());
}

TEST_F(VehicleWreckTest, SavedWrecksComeBackTimedAsNewAndALoadOrResetEmptiesTheList) {
    C_RTSVehicleUnit* a = WreckTruck(20.5f, 30.5f);
    C_RTSVehicleUnit* b = WreckTruck(30.5f, 30.5f);
    ASSERT_TRUE(a && b);
    manager->SetBattleTime(2000);
    Wrecks().Clear();
    Wrecks().AddWreck(a);
    Wrecks().AddWreck(b);
    // Only the vehicle ids are saved, in list order, and no times.
    const std::vector<std::int32_t> saved = Wrecks().GetSavedVehicles();
    EXPECT_EQ(saved, (std::vector<std::int32_t>{a->GetId(), b->GetId()}));
    manager->SetBattleTime(50000);
    // Called with both wrecks still listed, so finding two entries and not four shows that the
    // restored list replaces the old one. The ids 999 and -4 belong to no vehicle.
    Wrecks().RestoreSavedVehicles({saved[0], saved[1], 999, -4});
    ASSERT_EQ(Wrecks().GetWrecks().size(), 2u) << "unknown vehicles are left out";
    for (const auto& w : Wrecks().GetWrecks()) {
        // The waits count from the restore at 50000 and not from the first listing at 2000.
        EXPECT_GE(w.removalTime, 50000u + 9000u);
        EXPECT_LE(w.removalTime, 50000u + 12000u);
    }
    // A removed vehicle's record goes without effects.
    manager->RemoveUnit(a->GetId());
    effects.explosions.clear();
    // The clock has not moved, so no wreck is due; the entry goes only because its vehicle is
    // gone, and therefore without an explosion.
    Wrecks().Update();
    EXPECT_EQ(Wrecks().GetWrecks().size(), 1u);
    EXPECT_TRUE(effects.explosions.empty());
    // A battle load empties it.
    manager->LoadTables(false);
    EXPECT_TRUE(Wrecks().GetWrecks().empty());
    // Listed again so that Reset has an entry to remove.
    Wrecks().AddWreck(b);
    manager->Reset();
    EXPECT_TRUE(manager->GetWreckManager().GetWrecks().empty());
}

}  // namespace
