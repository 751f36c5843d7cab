/*
 * Checks how a gun with a crew decides that it may fire, and how crew and gun keep each other
 * informed. The gun keeps two flags, ammo ready and gunner ready; a shot drops those the attached
 * crew can restore, orders go from gun to crew, and crew events raise the flags again. Positions
 * 0, 1 and 2 are loader, layer and commander. The first group attaches crews by hand and drives
 * events, orders and animation frames itself; the second lets the object manager make the crew
 * from model nodes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GunsTestSupport.h"
#include "ObjectManagerTestSupport.h"

namespace {

using gunstest::GunsFixture;

constexpr int kGunnedWeapon = 41;

class GunnedVehicleTest : public GunsFixture {
protected:
    void SetUp() override {
        GunsFixture::SetUp();
        // The data manager is a shared instance, so the weapon is added once the base fixture is
        // up and dropped in TearDown before the base is taken down; otherwise the entry would
        // carry over into the next test. It must exist before a gun is given kGunnedWeapon in its
        // weapon list.
        TF_RTSWeapon* weapon = CFixedDataManager::GetInstancePtr()->CreateWeaponData(kGunnedWeapon);
        weapon->maxalcancedisparo = 500.0f;
        weapon->timerecarga = 4000;
    }
    void TearDown() override {
        CFixedDataManager::GetInstancePtr()->DropWeaponData(kGunnedWeapon);
        GunsFixture::TearDown();
    }
    // A towed anti-tank gun (type 18 is static; 19 is a plain gunned vehicle here) with gunners at
    // the given crew positions.
    C_RTSGunnedVehicleUnit* MakeGunnedWithCrew(const std::vector<int>& positions, int type = 19) {
        auto* gun = AddOrdersUnit<C_RTSGunnedVehicleUnit>(0, type, 20.5f, 20.5f);
        // EXPECT rather than ASSERT, because the googletest ASSERT macros return without a value
        // and this helper returns a pointer. The gunner is a temporary whose ownership passes into
        // the call.
        for (int position : positions) EXPECT_TRUE(gun->AttachCrew(position, MakeGunner(21.0f, 20.0f), nullptr));
        // The sink is set after the crew is attached, so gunnedTrace holds nothing that attaching
        // might write.
        gun->SetTraceSink([this](const std::string& line) { gunnedTrace.push_back(line); });
        return gun;
    }
    std::vector<std::string> gunnedTrace;
};

struct GunnedShotCase {
    const char* name;
    std::vector<int> positions;
    bool ammoAfterShot;
    bool gunnerAfterShot;
};

// Position 0 alone decides whether a shot clears the ammo flag; position 1 or 2 decides whether it
// clears the gunner flag. With {1} a shot leaves ammo true and gunner false; with {0} it is the
// other way round; with no crew both stay true, since nobody could ever raise them again.
TEST_F(GunnedVehicleTest, AfterAShotTheGunWaitsOnlyForTheReportsItsCrewCanGive) {
    const GunnedShotCase cases[] = {
        {"only Gunner00: a layer, no loader", {1}, true, false},
        {"full crew", {0, 1, 2}, false, false},
        {"loader alone", {0}, false, true},
        {"commander alone", {2}, true, false},
        {"no crew", {}, true, true},
    };
    for (const GunnedShotCase& c : cases) {
        SCOPED_TRACE(c.name);
        C_RTSGunnedVehicleUnit* gun = MakeGunnedWithCrew(c.positions);
        EXPECT_TRUE(gun->IsAmmoReady());
        // The gunner flag already starts false for a crew with position 1 or 2, while ammo starts
        // true for every crew, so such a gun must be laid once before its first shot.
        EXPECT_EQ(gun->IsGunnerReady(), c.gunnerAfterShot) << "laying is awaited from the first shot on";
        gun->OnGunnerEvent(C_RTSGunnedVehicleUnit::GUNNER_READY);
        // Three rounds show that the flags drop on each shot and not just on the first. Both
        // events are sent whatever the crew, so an event with no matching crew member must do no
        // harm.
        for (int shot = 0; shot < 3; ++shot) {
            gun->OnWeaponFired(0);
            EXPECT_EQ(gun->IsAmmoReady(), c.ammoAfterShot);
            EXPECT_EQ(gun->IsGunnerReady(), c.gunnerAfterShot);
            gun->OnGunnerEvent(C_RTSGunnedVehicleUnit::AMMO_RELOADED);
            gun->OnGunnerEvent(C_RTSGunnedVehicleUnit::GUNNER_READY);
            EXPECT_TRUE(gun->IsAmmoReady() && gun->IsGunnerReady());
        }
        // Both flags are true here, so a false gunner flag afterwards can come only from the
        // cancel.
        gun->OnGunnerEvent(C_RTSGunnedVehicleUnit::CANCEL_SHOT);
        EXPECT_EQ(gun->IsGunnerReady(), c.gunnerAfterShot) << "a crew without layers is always laid";
    }
}

// Here nobody calls OnWeaponFired: CheckShotTimes has to notice the shot from the time stored in
// the weapon controller. The first call, with no shot stored, must leave both flags up; after 5000
// is stored for weapon 0, the second drops both, as loader and layer are aboard.
TEST_F(GunnedVehicleTest, TheShotTimeOfTheControllerTellsTheGunItFired) {
    auto* gun = AddOrdersUnit<C_RTSGunnedVehicleUnit>(0, 19, 20.5f, 20.5f, {kGunnedWeapon});
    ASSERT_GE(gun->GetMEC().GetNumWeapons(), 1);
    gun->AttachCrew(0, MakeGunner(21.0f, 20.0f), nullptr);
    gun->AttachCrew(1, MakeGunner(21.0f, 21.0f), nullptr);
    gun->OnGunnerEvent(C_RTSGunnedVehicleUnit::GUNNER_READY);
    gun->CheckShotTimes();
    EXPECT_TRUE(gun->IsAmmoReady() && gun->IsGunnerReady()) << "no shot yet";
    gun->GetMEC().SetWeaponShotTime(0, false, 5000);
    gun->CheckShotTimes();
    EXPECT_FALSE(gun->IsAmmoReady());
    EXPECT_FALSE(gun->IsGunnerReady());
    EXPECT_FALSE(gun->IsTargetInShotRange(0)) << "an unready gun holds its fire";
}

TEST_F(GunnedVehicleTest, DieIsFinalForEveryCrewMember) {
    C_RTSGunnedVehicleUnit* gun = MakeGunnedWithCrew({0, 1, 2});
    gun->SendGunnerOrder(C_RTSGunnedVehicleUnit::DIE);
    // None of the later orders, NONE included, may replace DIE.
    for (int order : {C_RTSGunnedVehicleUnit::STANDBY, C_RTSGunnedVehicleUnit::ATTACK, C_RTSGunnedVehicleUnit::NONE}) {
        gun->SendGunnerOrder(order);
        for (int p = 0; p < 3; ++p) EXPECT_EQ(gun->GetCrew(p)->GetGunOrder(), C_RTSGunnedVehicleUnit::DIE);
    }
    // For a dying gunner SetOrder answers with the order it keeps, not with the 1 that reports a
    // change.
    EXPECT_EQ(gun->GetCrew(0)->SetOrder(C_RTSGunnerUnit::V2G_STANDBY), C_RTSGunnerUnit::V2G_DIE);
}

TEST_F(GunnedVehicleTest, AnOrderRepeatedBeforeTheCrewStepCountsAsAChangeAgain) {
    std::unique_ptr<C_RTSGunnerUnit> gunner = MakeGunner(5.0f, 5.0f);
    EXPECT_EQ(gunner->SetOrder(C_RTSGunnerUnit::V2G_ATTACK), 1);
    EXPECT_EQ(gunner->SetOrder(C_RTSGunnerUnit::V2G_ATTACK), 1) << "the flag is still set";
    gunner->Update();  // a role step clears it (no role: the flag stays until a role runs)
    EXPECT_TRUE(gunner->IsOrderChanged());
}

// A line is written when the order differs from the last one, so ATTACK, ATTACK, STANDBY, STANDBY
// gives two. The flags are printed after the order has taken effect: going from ATTACK to STANDBY
// cancels the shot first, hence Gunner = 0 in the second line.
TEST_F(GunnedVehicleTest, OneTraceLinePerOrderChangeWithTheFlagsAndTheCancelledShot) {
    C_Config::GetInstancePtr()->GUNNED_VEHICLES_OUTPUT = true;
    C_RTSGunnedVehicleUnit* gun = MakeGunnedWithCrew({0, 1});
    gun->OnGunnerEvent(C_RTSGunnedVehicleUnit::GUNNER_READY);
    // Events write lines too, so the one from GUNNER_READY is cleared before counting.
    gunnedTrace.clear();
    gun->SendGunnerOrder(C_RTSGunnedVehicleUnit::ATTACK);
    gun->SendGunnerOrder(C_RTSGunnedVehicleUnit::ATTACK);
    gun->SendGunnerOrder(C_RTSGunnedVehicleUnit::STANDBY);
    gun->SendGunnerOrder(C_RTSGunnedVehicleUnit::STANDBY);
    ASSERT_EQ(gunnedTrace.size(), 2u);
    EXPECT_EQ(gunnedTrace[0], " GUNNED VEHICLE (C_RTSGunnedVehicleUnit) New order sent to gunners: ATTACK          "
                              "[Ammo = 1] [Gunner = 1] ");
    EXPECT_EQ(gunnedTrace[1], " GUNNED VEHICLE (C_RTSGunnedVehicleUnit) New order sent to gunners: STANDBY         "
                              "[Ammo = 1] [Gunner = 0]  (Canceled pending shot due to attack order lost) ");
    EXPECT_FALSE(gun->IsGunnerReady()) << "losing the attack order cancels the pending shot";
    // 7 is no known event: it is still traced, but both flags keep their values.
    gun->OnGunnerEvent(7);
    ASSERT_EQ(gunnedTrace.size(), 3u);
    EXPECT_EQ(gunnedTrace[2], " GUNNED VEHICLE (C_RTSGunnedVehicleUnit) Received event:  Error! Bad event. [Ammo = 1] "
                              "[Gunner = 0] ");
    C_Config::GetInstancePtr()->GUNNED_VEHICLES_OUTPUT = false;
    // MOVE is a new order and would add a fourth line if the switch were still on. The base
    // TearDown restores the whole configuration, even when an ASSERT leaves the test early.
    gun->SendGunnerOrder(C_RTSGunnedVehicleUnit::MOVE);
    EXPECT_EQ(gunnedTrace.size(), 3u) << "the switch off writes nothing";
}

TEST_F(GunnedVehicleTest, TheCrewRidesPropelledAndAntiaircraftGunsOnly) {
    struct {
        int type;
        bool rides;
    } const cases[] = {{16, true}, {17, true}, {18, false}, {20, false}, {19, true}, {23, true}};
    // No crew is attached, so the answer must follow from the unit type alone.
    for (const auto& c : cases) {
        auto* gun = AddOrdersUnit<C_RTSGunnedVehicleUnit>(0, c.type, 30.5f, 30.5f);
        EXPECT_EQ(gun->CrewRides(), c.rides) << c.type;
    }
}

// The crew at work: the loader reloads (228, frame 48 puts the shell in), the layer lays (227,
// frame 30 reports), and the gun fires only when both are done.
TEST_F(GunnedVehicleTest, TheLoaderAndTheLayerBringTheGunBackToReadyAfterAShot) {
    C_RTSGunnedVehicleUnit* gun = MakeGunnedWithCrew({0, 1});
    gunstest::GunsTestFigure loaderFigure, layerFigure;
    gun->GetCrew(0)->SetFigure(&loaderFigure);
    gun->GetCrew(1)->SetFigure(&layerFigure);
    gun->OnGunnerEvent(C_RTSGunnedVehicleUnit::GUNNER_READY);
    gun->OnWeaponFired(0);
    // Without this check the loop below could end at once and prove nothing.
    ASSERT_FALSE(gun->IsAmmoReady());
    gun->SendGunnerOrder(C_RTSGunnedVehicleUnit::ATTACK);
    int frames = 0;
    bool ammoFirst = false;
    // Crew first, then clips: an Update sees the frame reached by the previous pass. A clip starts
    // at -1, so one begun in pass 1 stands at frame 48 after 49 steps and is noticed in pass 50.
    // The limit of 400 turns a stuck crew into a failure instead of an endless loop.
    while (!(gun->IsAmmoReady() && gun->IsGunnerReady()) && frames < 400) {
        gun->GetCrew(0)->Update();
        gun->GetCrew(1)->Update();
        // Sampled after both updates, so it stays false if the two flags come up in the same pass.
        if (gun->IsAmmoReady() && !gun->IsGunnerReady()) ammoFirst = true;
        loaderFigure.Step();
        layerFigure.Step();
        // Repeating the order must not restart the work: PlayAnimation sets the clip back to -1,
        // and a restart in each pass would never reach frame 48.
        gun->SendGunnerOrder(C_RTSGunnedVehicleUnit::ATTACK);
        ++frames;
    }
    EXPECT_TRUE(gun->IsAmmoReady());
    EXPECT_TRUE(gun->IsGunnerReady());
    EXPECT_TRUE(ammoFirst) << "the layer lays a loaded gun";
    EXPECT_EQ(loaderFigure.played.front(), crewanim::kReloadGun);
    // Searched for rather than taken from the front, since the layer may play other clips before
    // it.
    EXPECT_NE(std::find(layerFigure.played.begin(), layerFigure.played.end(), crewanim::kShootGun),
              layerFigure.played.end());
}

TEST_F(GunnedVehicleTest, ACommanderStandsInForAMissingLayer) {
    C_RTSGunnedVehicleUnit* gun = MakeGunnedWithCrew({2});
    gunstest::GunsTestFigure figure;
    gun->GetCrew(2)->SetFigure(&figure);
    gun->OnWeaponFired(0);
    ASSERT_FALSE(gun->IsGunnerReady());
    gun->SendGunnerOrder(C_RTSGunnedVehicleUnit::ATTACK);
    // Frame 30 is reached after 31 steps, so a clip begun in the first pass reports in the 32nd,
    // within the limit of 40. No loader is aboard, so ammo stays ready and nothing has to be
    // awaited first.
    for (int frame = 0; frame < 40 && !gun->IsGunnerReady(); ++frame) {
        gun->GetCrew(2)->Update();
        figure.Step();
    }
    EXPECT_TRUE(gun->IsGunnerReady()) << "frame 30 of the fire order";
    EXPECT_EQ(figure.played.front(), crewanim::kOrderFire);
}

TEST_F(GunnedVehicleTest, DestroyingTheGunThrowsItsCrewOffDead) {
    C_RTSGunnedVehicleUnit* gun = MakeGunnedWithCrew({0, 1, 2});
    EXPECT_TRUE(gun->Destroy(true));
    EXPECT_FALSE(gun->Destroy(true)) << "already dead";
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(gun->GetCrew(p)->GetGunOrder(), C_RTSGunnedVehicleUnit::DIE);
        EXPECT_TRUE(gun->GetCrew(p)->IsDead());
    }
}

TEST_F(GunnedVehicleTest, NamesArePaddedAsTheTraceWritesThem) {
    // Names are padded to 15 characters, the length of PREPARE TO MOVE, and event names to 13,
    // which keeps the flags in one column of the trace. Valid orders run from 0 to 6; 7 is the
    // first value past the end.
    const char* orders[] = {"NONE           ", "STANDBY        ", "ATTACK         ", "ROTATE         ",
                            "PREPARE TO MOVE", "MOVE           ", "DIE            "};
    for (int o = 0; o < 7; ++o) EXPECT_STREQ(C_RTSGunnerUnit::OrderName(o), orders[o]);
    EXPECT_STREQ(C_RTSGunnerUnit::OrderName(7), " Error! Bad order.");
    EXPECT_STREQ(C_RTSGunnedVehicleUnit::EventName(1), "AMMO RELOADED");
    EXPECT_STREQ(C_RTSGunnedVehicleUnit::EventName(2), "GUNNER READY ");
    EXPECT_STREQ(C_RTSGunnedVehicleUnit::EventName(-1), " Error! Bad event.");
}

}  // namespace

namespace {

// The crew made by the decoration step from the gun's dummies, as a battle makes it.
class GunnedCrewCreationTest : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        manager->SetBattle(true);
        manager->NewArmy(0, true, 0);
        // The gunner model is registered before any gun exists, because NewUnit makes the crew
        // during the call.
        AddUnit(kGunnedCrewGunnerModel, 2, UNIT_CLASS_INFANTRY, UNIT_TYPE_GUNNER);
    }
    C_RTSGunnedVehicleUnit* GunnedCrewMakeGun(int model, std::vector<std::string> nodes) {
        AddUnit(model, 2, UNIT_CLASS_VEHICLE, 19, std::move(nodes));
        T_NewUnitInfo info;
        info.armyId = 0;
        info.model = model;
        info.position = {20.5f, 0.0f, 20.5f};
        // The cast gives null when no unit was made or it is of another class, so callers assert
        // on the result before using it.
        auto* gun = dynamic_cast<C_RTSGunnedVehicleUnit*>(manager->GetUnit(manager->NewUnit(info)));
        // The creation made the crew; asking again makes none.
        if (gun) gun->CreateDecorationUnits();
        return gun;
    }
    static constexpr int kGunnedCrewGunnerModel = 207;
};

// The number in a node name is not the crew position: Gunner00 alone fills position 1, the layer,
// and leaves 0 and 2 empty.
TEST_F(GunnedCrewCreationTest, OnlyGunner00MakesALayerAndTheGunNeverWaitsForLoading) {
    C_RTSGunnedVehicleUnit* gun = GunnedCrewMakeGun(218, {"Chasis", "Gunner00"});
    ASSERT_NE(gun, nullptr);
    EXPECT_FALSE(gun->HasCrewAt(0));
    ASSERT_TRUE(gun->HasCrewAt(1));
    EXPECT_FALSE(gun->HasCrewAt(2));
    EXPECT_EQ(gun->GetCrew(1)->GetCrewRole(), C_RTSGunnerUnit::GVC_GUNNER);
    EXPECT_EQ(gun->GetCrew(1)->GetGunOrder(), C_RTSGunnedVehicleUnit::STANDBY);
    for (int shot = 0; shot < 3; ++shot) {
        gun->OnWeaponFired(0);
        EXPECT_TRUE(gun->IsAmmoReady()) << "no loader: ammoReady stays true";
        EXPECT_FALSE(gun->IsGunnerReady());
        // Raises the flag again so that the next shot has something to drop.
        gun->OnGunnerEvent(C_RTSGunnedVehicleUnit::GUNNER_READY);
    }
}

TEST_F(GunnedCrewCreationTest, AllThreeDummiesMakeLoaderLayerAndCommander) {
    C_RTSGunnedVehicleUnit* gun = GunnedCrewMakeGun(219, {"Chasis", "Gunner00", "Gunner01", "Gunner02"});
    ASSERT_NE(gun, nullptr);
    for (int p = 0; p < 3; ++p) {
        ASSERT_TRUE(gun->HasCrewAt(p)) << p;
        EXPECT_EQ(gun->GetCrew(p)->GetCrewRole(), p);
        // The link runs both ways: each crew member must point back to the gun that holds it.
        EXPECT_EQ(gun->GetCrew(p)->GetGun(), gun);
    }
    EXPECT_FALSE(gun->IsGunnerReady()) << "a crew with layers lays first";
    gun->DeleteDecorationUnits();
    EXPECT_FALSE(gun->HasCrewAt(0) || gun->HasCrewAt(1) || gun->HasCrewAt(2));
}

}  // namespace
