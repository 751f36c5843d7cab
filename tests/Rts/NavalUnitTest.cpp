// Ships: their dummies, floating, salvos barrel by barrel, broadside guns and the shots they fire.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Scene/ModelWriter.h"
#include "Rts/BulletManager.h"
#include "Rts/NavalUnit.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitSounds.h"
#include "Services/GameTimer.h"
#include "UnitSpineTestSupport.h"

namespace {

constexpr int kNavalTripleGun = 61;   // three barrels, direct fire
constexpr int kNavalTwinGun = 62;     // two barrels: the broadside guns
constexpr int kNavalSingleShell = 63; // one barrel, parabolic
// Neither the battleship nor the cruiser, so it gets the ordinary dummy layout.
constexpr int kNavalOtherShip = 830;
constexpr int kNavalShellShip = 831;

// Keeps the sound numbers in the order they were played, so the tests can tell gunfire from the
// whistle of a shell; positions are dropped.
class NavalSoundRecorder : public IRTSUnitSounds {
public:
    void PlaySound3D(int sound, const vector3<float>& position) override {
        sounds.push_back(sound);
        (void)position;
    }
    std::vector<int> sounds;
};

class NavalUnitFixture : public unitspinetest::UnitSpineFixture {
protected:
    // The weapon rows are made before the ships that name them by id. A weapon's place in the list
    // is its index in the tests: the twin broadside gun is weapon 3 on the battleship and weapon 5
    // on the cruiser.
    void SetUp() override {
        unitspinetest::UnitSpineFixture::SetUp();
        NavalWeapon(kNavalTripleGun, 3, 0);
        NavalWeapon(kNavalTwinGun, 2, 0);
        NavalWeapon(kNavalSingleShell, 1, 1);
        NavalShip(C_RTSNavalUnit::kModelBattleship, {kNavalTripleGun, kNavalTripleGun, kNavalTripleGun, kNavalTwinGun});
        NavalShip(C_RTSNavalUnit::kModelCruiser, {kNavalTripleGun, kNavalTripleGun, kNavalTripleGun, kNavalTripleGun,
                                                  kNavalTripleGun, kNavalTwinGun});
        NavalShip(kNavalShellShip, {kNavalSingleShell});
        NavalShip(kNavalOtherShip, {kNavalTripleGun});
        RTSUnitSounds::SetUnitSounds(&sounds);
    }
    // The weapon rows and the bullet manager belong to singletons that outlive the test, so they
    // are dropped here; the base fixture goes last because the ships stand in its world.
    void TearDown() override {
        RTSUnitSounds::SetUnitSounds(nullptr);
        CRTSBulletManager::ReleaseInstance();
        for (int w : {kNavalTripleGun, kNavalTwinGun, kNavalSingleShell}) CFixedDataManager::GetInstancePtr()->DropWeaponData(w);
        unitspinetest::UnitSpineFixture::TearDown();
    }
    // A cannon that differs between tests only in barrels and projectile: 0 flies straight, 1 in
    // an arc. The range of 3000 and the reload of 20000 ms are the figures that the distances and
    // time limits below are worked out from.
    static void NavalWeapon(int id, int barrels, int projectile) {
        TF_RTSWeapon* w = CFixedDataManager::GetInstancePtr()->CreateWeaponData(id);
        w->clase = 3;
        w->tiporotacion = 1;
        w->tipoproyectil = projectile;
        w->numcanones = barrels;
        w->potenciadisparo = 50.0f;
        w->maxalcancedisparo = 3000.0f;
        w->minalcancedisparo = 1.0f;
        // 6.3 is slightly more than a full turn of 6.283 radians.
        w->aperturadisparo = 6.3f;  // always aimed: the salvo timing is what is tested
        w->timerecarga = 20000;
        w->VSvehiculos = w->VSinfanteria = w->VSescenario = 1.0f;
    }
    // A ship row whose model carries every dummy of the table; the cannons at x = +4 (right side).
    void NavalShip(int model, std::vector<int> weapons) {
        TF_RTSUnit* r = AddUnit(model, 1, UNIT_CLASS_NAVAL, 40, {}, false);
        // The count must match the list of ids set on the next line.
        r->narmas = static_cast<int>(weapons.size());
        r->idarma = weapons;
        r->dimy = 20.0f;
        r->sdimx = 20.0f;
        r->sdimz = 120.0f;
        r->velmax = 30.0f;
        objmantest::ObjmanNode root{"ship" + std::to_string(model), {}, {}, {{"Body", {-10, 0, -60}, {10, 20, 60}, {}}}};
        for (auto name : NavalParts::kNames)
            if (!name.empty()) root.children.push_back({std::string(name), {}, {}, {}});
        std::unique_ptr<CDynamicObject> object = objmantest::ObjmanBuild(root, 5);
        // The cannons are moved after the build, and FindChild can be used unchecked because the
        // loop above added every name. Their offset of +4 is what puts the guns on the right side
        // in the broadside test.
        for (int c = 0; c < NavalParts::kCannonCount; ++c)
            object->FindChild(std::string(NavalParts::kNames[NavalParts::kCannon + c]).c_str())
                ->SetPosition(vector3<float>{4.0f, 5.0f, 0.0f});
        CModelWriter writer(411);
        writer.AddObject(*object);
        std::string path = modelmasters::UnitFile(model, "", 0);
        // UnitFile gives backslashes, which are not separators on every platform.
        for (char& ch : path)
            if (ch == '\\') ch = '/';
        Write(path, writer.GetBytes());
    }
    C_RTSNavalUnit* NavalAdd(int model, float heading = 0.0f) {
        T_NewUnitInfo info;
        info.armyId = 1;
        info.model = model;
        info.position = {32.0f, 0.0f, 32.0f};
        info.values.heading = heading;
        // Keeps the ship at exactly (32, 32), on which the target distances in the tests rely.
        info.snapToCell = false;
        // Gives null if the factory made some other kind of unit, which the tests check before
        // going on.
        return dynamic_cast<C_RTSNavalUnit*>(manager->GetUnit(manager->NewUnit(info)));
    }
    // Frames of ms each until the clock reaches end; the shot times of weapon w as they change.
    std::vector<std::uint32_t> NavalRun(C_RTSNavalUnit* ship, int w, std::uint32_t ms, std::uint32_t end) {
        std::vector<std::uint32_t> shots;
        // Starts from the present shot time, so a shot from before the run is not counted. The
        // time is read once a frame, so shots are told apart only if they fall in different
        // frames; barrels at least a second apart always do.
        std::uint32_t last = ship->GetMEC().GetWeaponShotTime(w);
        while (manager->GetBattleTime() < end) {
            manager->Control(ms);
            const std::uint32_t t = ship->GetMEC().GetWeaponShotTime(w);
            if (t != last) shots.push_back(t);
            last = t;
        }
        return shots;
    }
    NavalSoundRecorder sounds;
};

TEST_F(NavalUnitFixture, FactoryMakesAShipThatFindsItsDummiesAndFloats) {
    C_RTSNavalUnit* ship = NavalAdd(C_RTSNavalUnit::kModelBattleship, 1.0f);
    ASSERT_NE(ship, nullptr);
    EXPECT_STREQ(ship->GetClassName(), "C_RTSNavalUnit");
    // Part 0 is the exception: it has no name in the table and is there all the same. The other
    // nameless entries must stay null.
    for (int i = 0; i < NavalParts::kCount; ++i)
        EXPECT_EQ(ship->GetPart(i) != nullptr, i == 0 || !NavalParts::kNames[i].empty()) << i;
    // The ship was placed at height 0; the expected height is the map's water level.
    EXPECT_EQ(ship->GetPositionVector().y, C_Mapa::GetInstancePtr()->GetWaterHeight());
    EXPECT_FLOAT_EQ(ship->GetHullYaw(), 1.0f);
    EXPECT_EQ(ship->GetSmokeEffects().size(), 2u);
    // The rear turret (weapon 2) of ship 800 starts facing aft.
    EXPECT_FLOAT_EQ(ship->GetPartAngles(NavalParts::kTurret + 2).y, 3.14159265f);
    EXPECT_FLOAT_EQ(ship->GetPartAngles(NavalParts::kTurret + 1).y, 0.0f);
    EXPECT_FALSE(ship->IsFullCycleDone());
    // Before the first salvo the guns count as loaded, not as reloading.
    EXPECT_FLOAT_EQ(ship->GetReloadProgress(), 1.0f);
}

// Weapons 2, 3 and 4 start at pi; the two forward turrets and the twin broadside gun, weapon 5,
// start at 0.
TEST_F(NavalUnitFixture, CruiserRearTurretsFaceAft) {
    C_RTSNavalUnit* ship = NavalAdd(C_RTSNavalUnit::kModelCruiser);
    ASSERT_NE(ship, nullptr);
    for (int w = 0; w < 6; ++w)
        EXPECT_FLOAT_EQ(ship->GetPartAngles(NavalParts::kTurret + w).y, w >= 2 && w <= 4 ? 3.14159265f : 0.0f) << w;
}

TEST_F(NavalUnitFixture, BarrelDummiesFollowTheShipsLayoutAndStayInTheTable) {
    struct NavalDummyCase { int model, i, j, barrel; };
    // i is the gun and j the barrel. On an ordinary ship the index is 28 + 2i + j: gun 1, barrel 1
    // gives 31. On ship 800 the first three guns take three places and the later ones two: gun 2,
    // barrel 2 gives 28 + 6 + 2 = 36, and gun 4, barrel 1 gives 37 + 2 + 1 = 40. Anything past 56,
    // or a negative gun, gives -1.
    const NavalDummyCase cases[] = {
        {kNavalOtherShip, 0, 0, 28}, {kNavalOtherShip, 1, 1, 31}, {kNavalOtherShip, 5, 0, 38},
        {800, 0, 2, 30},  {800, 1, 0, 31},  {800, 2, 2, 36},  {800, 3, 0, 37},  {800, 4, 1, 40},
        {kNavalOtherShip, 14, 0, 56}, {kNavalOtherShip, 14, 1, -1}, {800, 13, 0, -1}, {kNavalOtherShip, -1, 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(C_RTSNavalUnit::BarrelDummyIndex(c.model, c.i, c.j), c.barrel) << c.model << " " << c.i << " " << c.j;
        // Muzzles follow the 29 barrels in the same order, so the distance is constant; -1 has to
        // stay -1 and not become 28.
        EXPECT_EQ(C_RTSNavalUnit::MuzzleDummyIndex(c.model, c.i, c.j), c.barrel < 0 ? -1 : c.barrel + 29);
    }
    C_RTSNavalUnit* ship = NavalAdd(C_RTSNavalUnit::kModelBattleship);
    ASSERT_NE(ship, nullptr);
    const auto& controls = ship->GetWeaponControls();
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(controls[0].turretDummy, 2);
    EXPECT_EQ(controls[3].cannonDummy, 18);
    // Gun 1, barrel 2 on the battleship: 28 + 3 + 2 = 33, with its muzzle at 33 + 29 = 62.
    EXPECT_EQ(controls[1].barrels[2].dummies, std::vector<int>{33});
    EXPECT_EQ(controls[1].barrels[2].muzzleDummy, 62);
}

TEST_F(NavalUnitFixture, TripleTurretFiresBarrelByBarrelOneToFourSecondsApartWithoutWaitingAtFirst) {
    C_RTSNavalUnit* ship = NavalAdd(kNavalOtherShip);
    ASSERT_NE(ship, nullptr);
    manager->SetBattleTime(5000);
    ship->GetMEC().AssignTargetPos(vector3<float>{32.0f, 0.0f, 500.0f}, 0, true);
    // The run is long enough for a fourth shot: at most 5050 + 2 x 4050 = 13150 for the first
    // cycle, then 20000 ms of reload.
    const std::vector<std::uint32_t> shots = NavalRun(ship, 0, 50, 40000);
    ASSERT_GE(shots.size(), 4u);
    // The first barrel fires on the first frame: no reload before the first cycle.
    EXPECT_EQ(shots[0], 5050u);
    EXPECT_GE(shots[1] - shots[0], 1000u);
    // The longest pause is 4000 ms, and a shot can only fall on a frame, which adds up to 50 ms.
    EXPECT_LE(shots[1] - shots[0], 4050u);
    EXPECT_GE(shots[2] - shots[1], 1000u);
    EXPECT_LE(shots[2] - shots[1], 4050u);
    // After the cycle the reload time holds the next one.
    EXPECT_GE(shots[3] - shots[2], 20000u);
    EXPECT_TRUE(ship->IsFullCycleDone());
    // Direct fire of an ordinary gun: sound 10 or 11 at each shot.
    ASSERT_GE(sounds.sounds.size(), 3u);
    for (int s : sounds.sounds) EXPECT_TRUE(s == 10 || s == 11) << s;
}

TEST_F(NavalUnitFixture, BroadsideGunsHoldFireAtTargetsOnTheFarSide) {
    struct NavalBroadsideCase { int model; int weapon; bool broadside; };
    const NavalBroadsideCase cases[] = {
        {C_RTSNavalUnit::kModelBattleship, 2, false}, {C_RTSNavalUnit::kModelBattleship, 3, true},
        {C_RTSNavalUnit::kModelCruiser, 4, false},    {C_RTSNavalUnit::kModelCruiser, 5, true},
    };
    for (const auto& c : cases) {
        // A ship at heading 0 and x = 32, so the target at x = 300 is on the guns' side and the
        // one at -300 on the far side. Turret guns are masked on neither.
        C_RTSNavalUnit* ship = NavalAdd(c.model);
        ASSERT_NE(ship, nullptr);
        // The guns stand on the right (+x at heading 0).
        EXPECT_FALSE(ship->IsBroadsideMasked(c.weapon, vector3<float>{300.0f, 0.0f, 40.0f})) << c.model;
        EXPECT_EQ(ship->IsBroadsideMasked(c.weapon, vector3<float>{-300.0f, 0.0f, 40.0f}), c.broadside) << c.model << " " << c.weapon;
    }
    C_RTSNavalUnit* ship = NavalAdd(C_RTSNavalUnit::kModelBattleship);
    ship->GetMEC().AssignTargetPos(vector3<float>{-300.0f, 0.0f, 40.0f}, 3, true);
    NavalRun(ship, 3, 50, 10000);
    // A shot time of 0 means the gun has not fired. Without the mask it would have had some ten
    // seconds to do so, as the first shot needs no reload.
    EXPECT_EQ(ship->GetMEC().GetWeaponShotTime(3), 0u) << "the far-side broadside gun never fires";
}

TEST_F(NavalUnitFixture, SingleBarrelShellGunLaunchesAndCountsItsCycles) {
    C_RTSNavalUnit* ship = NavalAdd(kNavalShellShip);
    ASSERT_NE(ship, nullptr);
    const auto& control = ship->GetWeaponControls()[0];
    EXPECT_EQ(control.cannonDummy, NavalParts::kCannon);
    ASSERT_EQ(control.barrels.size(), 1u);
    EXPECT_EQ(control.barrels[0].muzzleDummy, NavalParts::kMuzzle);
    manager->SetBattleTime(1000);
    // An empty object is enough as the shell's model, since launches are counted and nothing is
    // drawn.
    CRTSBulletManager::GetInstance()->SetModel(1, std::make_unique<CDynamicObject>());
    ship->GetMEC().AssignTargetPos(vector3<float>{32.0f, 0.0f, 2000.0f}, 0, true);
    // The bullet manager is shared, so launches are counted as a difference from here on.
    const std::uint64_t before = CRTSBulletManager::GetInstance()->GetLaunchCount();
    const std::vector<std::uint32_t> shots = NavalRun(ship, 0, 50, 46000);
    ASSERT_GE(shots.size(), 2u);
    EXPECT_GE(shots[1] - shots[0], 20000u) << "one barrel: every shot is a whole cycle";
    EXPECT_EQ(CRTSBulletManager::GetInstance()->GetLaunchCount() - before, shots.size());
    // A shell beyond half range whistles in at the aim point.
    int whistles = 0;
    // The target is 2000 - 32 = 1968 away, more than half of the 3000 range, so one whistle is
    // expected for every shot.
    for (int s : sounds.sounds) whistles += s >= 97 && s <= 99;
    EXPECT_EQ(whistles, static_cast<int>(shots.size()));
}

TEST_F(NavalUnitFixture, ReadinessWaitsForTheReloadOnlyAfterAFullCycle) {
    C_RTSNavalUnit* ship = NavalAdd(kNavalOtherShip);
    ASSERT_NE(ship, nullptr);
    // The time context is global, so it is remembered here and put back at the end.
    const int context = GetTimeContext();
    SetTimeContext(TIME_CONTEXT_BATTLE);
    EXPECT_TRUE(ship->IsReady());
    manager->SetBattleTime(5000);
    ship->GetMEC().AssignTargetPos(vector3<float>{32.0f, 0.0f, 500.0f}, 0, true);
    // Three barrels are through by 13150 at the latest, and the last of them fires no earlier than
    // 7050. With a reload of 20000 ms the clock at 20000 is therefore past the cycle but still
    // inside the reload.
    NavalRun(ship, 0, 50, 20000);
    ASSERT_TRUE(ship->IsFullCycleDone());
    const std::uint32_t last = ship->GetMEC().GetWeaponShotTime(0);
    EXPECT_FALSE(ship->IsReady()) << "reloading";
    const float progress = ship->GetReloadProgress();
    const std::uint32_t reload = ship->GetWeaponReloadTime(0);
    // Progress is the time since the last shot over the reload time: a last shot at 10050 and a
    // reload of 20000 would give 9950 / 20000 = 0.4975 at time 20000.
    EXPECT_NEAR(progress, static_cast<float>(manager->GetBattleTime() - last) / static_cast<float>(reload), 1e-6f);
    EXPECT_LT(progress, 1.0f);
    ship->GetMEC().UnassignTarget(0);
    // The clock is set and not run, so no new salvo can start and last remains the last shot; one
    // millisecond past the reload is enough.
    manager->SetBattleTime(last + reload + 1);
    EXPECT_TRUE(ship->IsReady());
    EXPECT_EQ(ship->GetReloadProgress(), 1.0f);
    SetTimeContext(TIME_CONTEXT_MENUS);
    EXPECT_FALSE(ship->IsReady()) << "only on the battle's clock";
    SetTimeContext(context);
}

TEST_F(NavalUnitFixture, MachineGunOnlyRefreshesItsShotTime) {
    TF_RTSWeapon* w = CFixedDataManager::GetInstancePtr()->GetWeaponData(kNavalTripleGun);
    // Changed before the ship is made, because its weapon controls are built from this row. The
    // row is dropped in TearDown, so other tests do not see the change.
    w->clase = 2;
    C_RTSNavalUnit* ship = NavalAdd(kNavalOtherShip);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetWeaponControls()[0].cannonDummy, -1);
    EXPECT_TRUE(ship->GetWeaponControls()[0].barrels[0].dummies.empty());
    manager->SetBattleTime(1000);
    ship->GetMEC().AssignTargetPos(vector3<float>{32.0f, 0.0f, 500.0f}, 0, true);
    NavalRun(ship, 0, 50, 1100);
    // Two frames have passed, at 1050 and 1100, and the shot time has followed the clock to the
    // second.
    EXPECT_EQ(ship->GetMEC().GetWeaponShotTime(0), 1100u) << "every frame: no barrel, no salvo delay";
    EXPECT_TRUE(sounds.sounds.empty()) << "nothing fired";
}

TEST_F(NavalUnitFixture, HullRocksWhileStillAndKeepsAfloat) {
    C_RTSNavalUnit* ship = NavalAdd(kNavalOtherShip);
    ASSERT_NE(ship, nullptr);
    bool rocked = false;
    for (int f = 0; f < 200; ++f) {
        manager->Control(50);
        const _TQUATERNION q = ship->GetHullRotation();
        // A turn about the vertical axis sits in y and w alone, so x or z away from zero shows a
        // real roll or pitch and not just a heading.
        if (std::fabs(q.x) + std::fabs(q.z) > 1e-5f) rocked = true;
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
        EXPECT_NEAR(ship->GetPositionVector().y, 0.0f, 2.0f);
    }
    EXPECT_TRUE(rocked);
}

// Ordered to shell a point, every gun that reaches it takes it and the ship fires; a stop lets all of
// them go; a point beyond every gun leaves the ship idle.
TEST_F(NavalUnitFixture, AnAttackOrderOnAPointTurnsEveryGunInRangeOnIt) {
    C_RTSNavalUnit* ship = NavalAdd(C_RTSNavalUnit::kModelBattleship);
    ASSERT_NE(ship, nullptr);
    manager->SetBattleTime(5000);
    const int guns = ship->GetMEC().GetNumWeapons();
    ASSERT_EQ(guns, 4);
    // The first point lies 300 to the right, the side of the broadside gun, so all four guns can
    // take it. The second is 4000 ahead, beyond the range of 3000. It comes last, so it starts
    // from a ship that has just been stopped.
    const struct {
        const char* name;
        vector3<float> point;
        bool taken;
    } cases[] = {{"shore in range", {332.0f, 0.0f, 40.0f}, true}, {"beyond every gun", {32.0f, 0.0f, 4032.0f}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AI::Order order(AI::Order::ATTACK_POS);
        order.pos3D = c.point;
        ship->SetOrder(order);
        // The order is acted on in the next frame, so one frame has to pass before the guns are
        // checked; the same goes for the stop.
        manager->Control(50);
        for (int i = 0; i < guns; ++i) EXPECT_EQ(ship->GetMEC().HasTargetAssigned(i), c.taken) << i;
        EXPECT_EQ(ship->GetAIModel()->HasGoals(), c.taken);
        if (!c.taken) continue;
        // The end is counted from the present time, and 5000 ms are plenty because the first
        // barrel does not wait for a reload.
        const std::vector<std::uint32_t> shots = NavalRun(ship, 0, 50, manager->GetBattleTime() + 5000);
        EXPECT_FALSE(shots.empty()) << "the first gun fired at the point";
        ship->SetOrder(AI::Order(AI::Order::STOP));
        manager->Control(50);
        for (int i = 0; i < guns; ++i) EXPECT_FALSE(ship->GetMEC().HasTargetAssigned(i)) << i;
        EXPECT_FALSE(ship->GetAIModel()->HasGoals());
    }
}

}  // namespace
