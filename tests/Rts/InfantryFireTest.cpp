// A soldier's fire: the chance of a resolved shot, what a hit gives, the frames a clip fires at,
// the ammunition it spends and the line of fire over the grid.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Config/Config.h"
#include "FireWallTestSupport.h"
#include "InfantryFigureDoubles.h"
#include "MapaTestObjects.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/AnimationNames.h"
#include "Rts/Building.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/InfantryFire.h"
#include "Rts/InfantryUnit.h"

namespace {

using objmantest::ObjectManagerFixture;

constexpr int kFireRifleman = 111, kFireSniper = 112, kFireGunner = 113, kFireMortar = 114, kFireFriend = 115;
constexpr int kFireRifle = 7;

class InfantryFireTest : public ObjectManagerFixture {
protected:
    void SetUp() override {
        ObjectManagerFixture::SetUp();
        TF_RTSWeapon* rifle = CFixedDataManager::GetInstancePtr()->CreateWeaponData(kFireRifle);
        rifle->clase = 0;
        rifle->potenciadisparo = 40.0f;
        rifle->maxalcancedisparo = 300.0f;
        rifle->aperturadisparo = 0.2f;
        for (auto [model, nation, type] : {std::tuple{kFireRifleman, 0, 0}, std::tuple{kFireSniper, 0, 3},
                                           std::tuple{kFireGunner, 0, 12}, std::tuple{kFireMortar, 0, 14},
                                           std::tuple{kFireFriend, 1, 0}}) {
            TF_RTSUnit* record = AddUnit(model, nation, 0, type);
            record->narmas = 1;
            record->idarma = {kFireRifle};
            record->dimy = 1.8f;
            record->blindaje = 100.0f;
        }
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        C_Config::GetInstancePtr()->ACTIVE_LIFE = true;
        manager->SetBattleSeed(1944);
    }
    void TearDown() override {
        CFixedDataManager::GetInstancePtr()->DropWeaponData(kFireRifle);
        ObjectManagerFixture::TearDown();
    }
    C_RTSInfantryUnit* Soldier(int model, int army, float x, float z) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = model;
        info.position = {x, 0.0f, z};
        return RTSCasts::GetInfantryUnit(manager->GetUnit(manager->NewUnit(info)));
    }
};

TEST(InfantryShotFigures, TheHitChanceFallsWithDistanceAndRisesWithExperience) {
    const struct {
        float distance;
        bool sniper;
        float experience;
        int divisor;
    } cases[] = {
        {40.0f, true, 0.0f, 2},      // m = 1: a sniper hits one shot in two
        {40.0f, false, 0.0f, 5},     // m = 4: a rifleman one in five
        {40.0f, false, 100.0f, 3},   // level 1 halves the distance term
        {40.0f, false, 99.0f, 5},    // 99 is still level 0
        {40.0f, false, 300.0f, 2},
        {5.0f, false, 0.0f, 1},
        {0.0f, true, 500.0f, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InfantryShotDivisor(c.distance, c.sniper, c.experience), c.divisor)
            << c.distance << " " << c.sniper << " " << c.experience;
}

TEST(InfantryShotFigures, AKillGivesATwentyFifthOfThreeAgainstInfantry) {
    EXPECT_FLOAT_EQ(InfantryShotExperience(-4.0f, true, true), 25.0f / 3.0f);
    EXPECT_FLOAT_EQ(InfantryShotExperience(-4.0f, true, false), 25.0f);
    EXPECT_FLOAT_EQ(InfantryShotExperience(-6.0f, false, true), 6.0f / 9.0f);
}

TEST(InfantryShotFigures, TheMachineGunFiresElevenTimesAClipAndTheRifleOnce) {
    const struct {
        int weaponModel, animation, shots;
    } cases[] = {
        {13, 68, 11}, {13, 69, 11}, {13, 75, 11}, {11, 68, 3}, {11, 70, 4}, {10, 68, 1}, {12, 69, 1}, {14, 68, 0},
        {13, 71, 0},
    };
    for (const auto& c : cases) {
        int n = 0;
        for (const int* f = InfantryFireFrames(c.weaponModel, c.animation); *f >= 0; ++f) ++n;
        EXPECT_EQ(n, c.shots) << c.weaponModel << " " << c.animation;
    }
}

// A general's profile (kind 10) carries no weapon model: he fires the carried item of his first
// weapon's type. Every other profile fires its own, and an entry without a model fires nothing.
TEST(InfantryShotFigures, AGeneralFiresTheItemOfHisFirstWeaponAndEveryOtherProfileItsOwn) {
    const struct {
        T_InfantryModelProfile profile;
        int weaponType, firing;
    } cases[] = {
        {{10, 0, 3000}, 2, 11},   // a general's sub-machine gun
        {{10, 0, 3000}, 0, 10},   // rifle
        {{10, 0, 3000}, 3, 13},   // machine gun
        {{10, 0, 3000}, 6, 0},    // a grenade is no hand weapon
        {{10, 0, 3000}, -1, 0},   // unarmed
        {{11, 13, 5000}, 2, 13},  // a profile's own model
        {{9, 11, 900}, 2, 11},    // a grenadier's sub-machine gun
        {{6, 0, 300}, 2, 0},      // another kind without a model fires nothing
        {{}, 1, 0},               // no entry: nothing
        {{}, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InfantryFiringWeaponModel(c.profile, c.weaponType), c.firing) << c.profile.kind << " " << c.weaponType;
}

// Shots at a soldier 40 m away, each resolved at once; the target gets its life back after each.
TEST_F(InfantryFireTest, ASniperHitsHalfHisShotsAtFortyMetresAndARiflemanAFifth) {
    const struct {
        int model;
        double share;
    } cases[] = {{kFireSniper, 0.5}, {kFireRifleman, 0.2}};
    C_RTSInfantryUnit* target = Soldier(kFireFriend, 1, 20.5f, 60.5f);
    ASSERT_NE(target, nullptr);
    for (const auto& c : cases) {
        C_RTSInfantryUnit* shooter = Soldier(c.model, 0, 20.5f, 20.5f);
        ASSERT_NE(shooter, nullptr);
        ASSERT_TRUE(shooter->GetMEC().AssignTarget(target, 0));
        int hits = 0;
        constexpr int kShots = 4000;
        for (int i = 0; i < kShots; ++i) {
            // Each shot as a recruit's: hits would raise his level.
            target->SetLife(100.0f);
            shooter->AddExperience(-shooter->GetExperience());
            shooter->FireShot(40.0f);
            if (target->GetLife() < 100.0f) ++hits;
        }
        EXPECT_NEAR(static_cast<double>(hits) / kShots, c.share, 0.03) << c.model;
    }
}

TEST_F(InfantryFireTest, AKillOfAnEnemySoldierGivesTwentyFiveThirdsAndASameNationHitNothing) {
    C_RTSInfantryUnit* shooter = Soldier(kFireRifleman, 0, 20.5f, 20.5f);
    C_RTSInfantryUnit* enemy = Soldier(kFireFriend, 1, 20.5f, 23.5f);
    // Same nation as the shooter, in the enemy army.
    C_RTSInfantryUnit* countryman = Soldier(kFireSniper, 1, 23.5f, 20.5f);
    ASSERT_TRUE(shooter && enemy && countryman);
    ASSERT_TRUE(shooter->GetMEC().AssignTarget(enemy, 0));
    ASSERT_EQ(shooter->GetMEC().GetEnemy(0), enemy);
    enemy->SetLife(0.5f);
    shooter->FireShot(40.0f);  // 3 m: every shot hits
    EXPECT_TRUE(enemy->IsDestroyed());
    EXPECT_FLOAT_EQ(shooter->GetExperience(), 25.0f / 3.0f);
    ASSERT_TRUE(shooter->GetMEC().AssignTarget(countryman, 0));
    shooter->FireShot(40.0f);
    EXPECT_LT(countryman->GetLife(), 100.0f);
    EXPECT_FLOAT_EQ(shooter->GetExperience(), 25.0f / 3.0f);
}

// The standing shooting clip 68, looping, as the only animation record.
::testing::AssertionResult InfantryFireLoadShootingClip() {
    std::string name, group, posture;
    for (const auto& [n, id] : BuildAnimationNames())
        if (id == 68) name = n;
    for (const auto& [n, id] : BuildAnimationGroupNames())
        if (id == GANI_SHOOT) group = n;
    for (const auto& [n, id] : BuildPostureNames())
        if (id == INFANTRY_PS_STANDING) posture = n;
    const std::string data = "<AnimationsData><Animation Id=\"" + name + "\" Group=\"" + group + "\" GroupPos=\"" +
                             posture + "\" MovAni=\"0\" Cycle=\"1\" NextAni=\"" + name + "\"/></AnimationsData>";
    if (!CZRInfantry::GetInstancePtr()->LoadFromBuffer(data.data(), data.size(), "fire test"))
        return ::testing::AssertionFailure() << "the clip record";
    return ::testing::AssertionSuccess();
}

void InfantryFireDropAnimations() {
    const std::string empty = "<AnimationsData/>";
    CZRInfantry::GetInstancePtr()->LoadFromBuffer(empty.data(), empty.size(), "fire test");
}

// A general's profile carries no weapon model; his sub-machine gun fires three shots a standing
// clip at his enemy, from above his own place (he holds no hand object).
TEST_F(InfantryFireTest, AGeneralsSubmachineGunFiresThreeShotsAStandingClip) {
    constexpr int kSubmachineGun = 2, kGeneral = 116;
    TF_RTSWeapon* gun = CFixedDataManager::GetInstancePtr()->CreateWeaponData(kSubmachineGun);
    gun->clase = 1;
    gun->potenciadisparo = 9.0f;
    gun->maxalcancedisparo = 150.0f;
    gun->aperturadisparo = 5.0f;
    TF_RTSUnit* record = AddUnit(kGeneral, 0, 0, 11);
    record->narmas = 1;
    record->idarma = {kSubmachineGun};
    record->dimy = 1.8f;
    record->blindaje = 100.0f;
    C_RTSInfantryUnit* general = Soldier(kGeneral, 0, 20.5f, 20.5f);
    C_RTSInfantryUnit* enemy = Soldier(kFireFriend, 1, 20.5f, 40.5f);
    ASSERT_TRUE(general && enemy);
    ASSERT_TRUE(general->GetMEC().AssignTarget(enemy, 0));
    figuredoubles::StepFigure figure;
    general->SetFigure(&figure);
    static const T_InfantryModelProfile kGeneralProfile{10, 0, 3000};
    general->SetModelProfile(&kGeneralProfile);
    ASSERT_TRUE(InfantryFireLoadShootingClip());
    ASSERT_TRUE(general->ChangeAnimation(68, 0, 25.0f));
    const float before = general->GetAmmunition();
    const std::uint32_t shotsBefore = general->GetTimeStamps().GetShotCount();
    for (int frame = 0; frame <= 25; ++frame) {
        figure.Advance();
        general->ControlFireFrames();
    }
    EXPECT_EQ(general->GetTimeStamps().GetShotCount() - shotsBefore, 3u);
    EXPECT_NEAR(general->GetAmmunition(), before - 3.0f, 1e-4f);
    const vector3<float> muzzle = general->GetMuzzlePosition();
    EXPECT_FLOAT_EQ(muzzle.x, general->GetPositionVector().x);
    EXPECT_FLOAT_EQ(muzzle.z, general->GetPositionVector().z);
    EXPECT_FLOAT_EQ(muzzle.y, general->GetPositionVector().y + 1.55f);
    general->SetFigure(nullptr);
    InfantryFireDropAnimations();
    CFixedDataManager::GetInstancePtr()->DropWeaponData(kSubmachineGun);
}

TEST_F(InfantryFireTest, AMachineGunnerFiresElevenShotsAClipAtATenthOfAmmunitionEach) {
    C_RTSInfantryUnit* gunner = Soldier(kFireGunner, 0, 20.5f, 20.5f);
    C_RTSInfantryUnit* enemy = Soldier(kFireFriend, 1, 20.5f, 120.5f);
    ASSERT_TRUE(gunner && enemy);
    ASSERT_TRUE(gunner->GetMEC().AssignTarget(enemy, 0));
    figuredoubles::StepFigure figure;
    gunner->SetFigure(&figure);
    static const T_InfantryModelProfile kGunnerProfile{0, 13, 0};
    gunner->SetModelProfile(&kGunnerProfile);
    ASSERT_TRUE(InfantryFireLoadShootingClip());
    ASSERT_TRUE(gunner->ChangeAnimation(68, 0, 25.0f));
    const float before = gunner->GetAmmunition();
    for (int frame = 0; frame <= 60; ++frame) {
        figure.Advance();
        gunner->ControlFireFrames();
    }
    EXPECT_NEAR(gunner->GetAmmunition(), before - 1.1f, 1e-4f);
    // Without an enemy the shot spends nothing.
    gunner->GetMEC().UnassignTarget(0);
    figure.from = figure.to = -1.0f;
    for (int frame = 0; frame <= 60; ++frame) {
        figure.Advance();
        gunner->ControlFireFrames();
    }
    EXPECT_NEAR(gunner->GetAmmunition(), before - 1.1f, 1e-4f);
    gunner->SetFigure(nullptr);
    InfantryFireDropAnimations();
}

TEST_F(InfantryFireTest, AMortarCrewsLineOfFireCoversItsFirstEightCellsOnly) {
    C_RTSInfantryUnit* mortar = Soldier(kFireMortar, 0, 10.5f, 10.5f);
    C_RTSInfantryUnit* rifleman = Soldier(kFireRifleman, 0, 10.5f, 11.5f);
    ASSERT_TRUE(mortar && rifleman);
    const struct {
        int wallX;
        bool mortarClear, riflemanClear;
    } cases[] = {
        {15, false, false},  // the 6th cell
        {17, false, false},  // the 8th
        {18, true, false},   // the 9th: beyond the mortar's reach
        {25, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wallX);
        firetest::FireTestWall a(c.wallX, 10), b(c.wallX, 11);
        C_Mapa::GetInstancePtr()->AddScenarioObjectToCell(c.wallX, 10, &a);
        C_Mapa::GetInstancePtr()->AddScenarioObjectToCell(c.wallX, 11, &b);
        EXPECT_EQ(mortar->HasLineOfFire(mortar, {30.5f, 1.0f, 10.5f}, nullptr, nullptr), c.mortarClear);
        EXPECT_EQ(rifleman->HasLineOfFire(rifleman, {30.5f, 1.0f, 11.5f}, nullptr, nullptr), c.riflemanClear);
        C_Mapa::GetInstancePtr()->RemoveScenarioObjectFromCell(c.wallX, 10, &a);
        C_Mapa::GetInstancePtr()->RemoveScenarioObjectFromCell(c.wallX, 11, &b);
    }
    // Nothing in the way: clear for both; the target outside the map: blocked.
    EXPECT_TRUE(rifleman->HasLineOfFire(rifleman, {30.5f, 1.0f, 11.5f}, nullptr, nullptr));
    EXPECT_FALSE(rifleman->HasLineOfFire(rifleman, {80.5f, 1.0f, 11.5f}, nullptr, nullptr));
}

// A unit row without a height: the soldier still fires from his chest rather than along the
// ground into the first rise.
TEST_F(InfantryFireTest, ARowWithoutAHeightFiresFromAMansChest) {
    constexpr int kFireFlat = 116;
    TF_RTSUnit* record = AddUnit(kFireFlat, 0, 0, 0);
    record->narmas = 1;
    record->idarma = {kFireRifle};
    record->dimy = 0.0f;
    C_RTSInfantryUnit* shooter = Soldier(kFireFlat, 0, 10.5f, 10.5f);
    C_RTSInfantryUnit* target = Soldier(kFireFlat, 1, 30.5f, 10.5f);
    ASSERT_TRUE(shooter && target);
    const vector3<float> aim{30.5f, 1.6f, 10.5f};
    // A wall knee-high five metres on is fired over; one chest-high is not.
    firetest::FireTestWall wall(15, 10);
    C_Mapa::GetInstancePtr()->AddScenarioObjectToCell(15, 10, &wall);
    for (const auto& [top, clear] : {std::pair{0.5f, true}, std::pair{1.5f, false}}) {
        wall.hi[1] = top;
        EXPECT_EQ(shooter->HasLineOfFire(shooter, aim, target, nullptr), clear) << top;
    }
    C_Mapa::GetInstancePtr()->RemoveScenarioObjectFromCell(15, 10, &wall);
}

// A house for the line of fire: a tall fire-blocking box with a model over three cells by three,
// and a window a soldier can take.
struct FireTestHouse : C_RTSBuilding {
    FireTestHouse() : model(std::make_unique<CDynamicObject>()) {}
    CDynamicObject* GetModel() const override { return model.get(); }
    bool IsVisible() const override { return true; }
    bool GetWorldBounds(float boxMax[3], float boxMin[3]) const override {
        const float hi[3] = {22.0f, 12.0f, 12.0f}, lo[3] = {19.0f, 0.0f, 9.0f};
        std::copy(hi, hi + 3, boxMax);
        std::copy(lo, lo + 3, boxMin);
        return true;
    }
    std::unique_ptr<CDynamicObject> model;
};

// A soldier at a window is fired at through his own house's walls; one standing behind the house
// is not.
TEST_F(InfantryFireTest, ASoldierInAHouseIsFiredAtThroughItsWallsAndNotThroughAnother) {
    FireTestHouse house;
    T_ScenarioInitValues values;
    values.position = {20.5f, 0.0f, 10.5f};
    ASSERT_TRUE(house.Init(900, 0, values, nullptr));
    house.AddDoor({18.8f, 0.0f, 10.5f}, {-1.0f, 0.0f, 0.0f});
    house.AddWindow({20.5f, 2.0f, 10.5f}, {-1.0f, 0.0f, 0.0f}, 2.0f);
    for (int x = 19; x < 22; ++x)
        for (int z = 9; z < 12; ++z) C_Mapa::GetInstancePtr()->AddScenarioObjectToCell(x, z, &house);
    C_RTSInfantryUnit* shooter = Soldier(kFireRifleman, 0, 10.5f, 10.5f);
    C_RTSInfantryUnit* inside = Soldier(kFireFriend, 1, 20.5f, 12.5f);
    C_RTSInfantryUnit* behind = Soldier(kFireFriend, 1, 24.5f, 10.5f);
    ASSERT_TRUE(shooter && inside && behind);
    ASSERT_TRUE(inside->EnterBuildingDirect(&house));
    ASSERT_TRUE(inside->IsInBuilding());
    const struct {
        const char* what;
        C_RTSInfantryUnit* target;
        bool clear;
    } cases[] = {{"at his own house's window", inside, true}, {"behind the house", behind, false}};
    for (const auto& c : cases) {
        vector3<float> aim{};
        EXPECT_EQ(shooter->HasLineOfFireToTarget(shooter, c.target, &aim), c.clear) << c.what;
    }
    for (int x = 19; x < 22; ++x)
        for (int z = 9; z < 12; ++z) C_Mapa::GetInstancePtr()->RemoveScenarioObjectFromCell(x, z, &house);
    house.ReleaseFromWorld();
}

}  // namespace
