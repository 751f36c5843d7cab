// What a blast does to the battle objects around it: the damage formula, the units it reaches,
// knock-downs, experience, and the buildings, scenario objects and mines of the cells around.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/Randomizer.h"
#include "Engine/Scene/DynamicObject.h"
#include "LogCapture.h"
#include "Rts/BattleUnits.h"
#include "Rts/ExplosionEffects.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Rts/Building.h"
#include "Rts/ScenarioElements.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/SupplyPoints.h"
#include "Rts/Mines.h"

namespace {

// Sets off blasts through the battle control on a 64 by 64 cell map and checks what they do to
// units, buildings, scenario objects and mines. Small subclasses note the calls a blast makes on
// them, while the real base classes keep life, posture and experience. The fixture owns the units,
// their data records and the objects, and hands raw pointers to the tests. Some tests call the
// damage formula or the area damage directly; the rest go through the whole explosion and read the
// life lost. Control, object manager and voice hook are shared by the process, so the fixture
// resets them around every test.
class BlastSoldier : public C_RTSInfantryUnit {
public:
    // Notes the animation number without calling the base, so no real animation starts and a test
    // can count the falls.
    void StartAnimation(int animation, int first, float second) override {
        animations.push_back(animation);
        (void)first, (void)second;
    }
    // Answers from a public flag, so a test can put a soldier indoors without making a building.
    bool IsInBuilding() const override { return inBuilding; }
    int GetActionValue() const override { return action; }
    std::vector<int> animations;
    bool inBuilding = false;
    int action = 0;
};

class BlastVehicle : public C_RTSVehicleUnit {
public:
    // Counts the shake instead of playing it, which lets a test tell a vehicle that was reached
    // from one that was hurt.
    void StartExplosionShake() override { ++shakes; }
    // Counts forced settling and ignores calls with force off.
    void SettleOnGround(bool force) override { settles += force ? 1 : 0; }
    CRTSBaseObject* GetTrench() const override { return trench; }
    int shakes = 0, settles = 0;
    CRTSBaseObject* trench = nullptr;
};

// A scenario object on a box of cells, with a model, counting the blasts it takes.
template <typename Base>
class BlastTarget : public Base {
public:
    // Takes the low x and z, then the high x and z, but stores the high corner first. The box is 2
    // high and stands on height 0.
    BlastTarget(float x0, float z0, float x1, float z1) : m_box{x1, 2.0f, z1, x0, 0.0f, z0} {
        // The base is a template parameter, so the inherited member is found only through this.
        this->m_model = std::make_unique<CDynamicObject>();
    }
    // Gives the high corner first, then the low one. For the box 20, 20, 24.9, 24.9 that is (24.9,
    // 2, 24.9) and (20, 0, 20).
    bool GetWorldBounds(float hi[3], float lo[3]) const override {
        for (int i = 0; i < 3; ++i) hi[i] = m_box[i], lo[i] = m_box[3 + i];
        return true;
    }
    // Notes the point and distance before passing the blast on, so the base still takes its life
    // away and the tests can check both.
    void ApplyExplosion(const vector3<float>& point, float power, float distance, int radius) override {
        blasts.push_back({point, distance});
        Base::ApplyExplosion(point, power, distance, radius);
    }
    struct T_Blast {
        vector3<float> point;
        float distance;
    };
    std::vector<T_Blast> blasts;

private:
    // High x, y, z in the first three places, low x, y, z in the last three; the constructor and
    // GetWorldBounds must agree on this.
    float m_box[6];
};

// A mine that notes the blasts it hears of.
class BlastMine : public CRTSMine {
public:
    struct Heard {
        vector3<float> point;
        float damage;
        int radius;
    };
    // Records the call and leaves the base out, so the mine's own reaction to a blast does not run
    // in these tests.
    void ApplyExplosion(const vector3<float>& point, float damage, int radius) override {
        blasts.push_back({point, damage, radius});
    }
    std::vector<Heard> blasts;
};

// The records are declared before the units and so are destroyed after them, which matters because
// a unit is set up with a raw pointer to its record.
class ExplosionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The control's release forgets the map: before the grid is made.
        control = C_RTSControl::GetInstancePtr();
        control->Release();
        map = C_Mapa::GetInstancePtr();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(map->CreateCellGrid(64, 64));
        // The hook's lambda captures nothing and writes to a static list, which would otherwise
        // carry cries over from the test before.
        voices.clear();
        SetExplosionVoiceHook([](int voice, const vector3<float>&) { voices.push_back(voice); });
    }
    void TearDown() override {
        SetExplosionVoiceHook(nullptr);
        // The aircraft list holds raw pointers to units owned by the fixture, so it is emptied
        // before they are destroyed. The check avoids creating the manager just to clear it.
        if (RTSObjectManager::IsCreated()) RTSObjectManager::GetInstancePtr()->GetAircraft().clear();
        // Units and objects are destroyed while the map they stand on still has its grid.
        units.clear();
        objects.clear();
        map->Release();
        RTSObjectManager::ReleaseInstance();
        control->Release();
    }
    template <typename Unit = BlastSoldier>
    Unit* AddUnit(int army, int unitClass, float x, float z, int id = -1) {
        // Every record has its own heap block, so the pointer given to a unit stays good when the
        // vector grows.
        records.push_back(std::make_unique<TF_RTSUnit>());
        records.back()->idnacion = army;
        records.back()->idclase = unitClass;
        records.back()->blindaje = 100.0f;  // armour 100 %
        auto unit = std::make_unique<Unit>();
        Unit* raw = unit.get();
        // Without an id the unit gets the number of units added so far, read before it joins the
        // list: the first is 0, the second 1. A test that passes its own ids has to keep them
        // apart from these.
        EXPECT_TRUE(raw->Init(id < 0 ? static_cast<int>(units.size()) : id, -1, records.back().get(), {x, 0.0f, z}, {},
                              nullptr));
        units.push_back(std::move(unit));
        return raw;
    }
    template <typename Object>
    Object* AddObject(std::unique_ptr<Object> object, int id, float x, float z) {
        // The pointer is taken before the move, since the fixture becomes the owner and the caller
        // gets a plain pointer.
        Object* raw = object.get();
        T_ScenarioInitValues values;
        values.position = {x, 0.0f, z};
        EXPECT_TRUE(raw->Init(id, -1, values, nullptr));
        objects.push_back(std::move(object));
        return raw;
    }
    // Counts from a full life of 100, so it fits units whose life the test has not set itself.
    static float Loss(const C_RTSBaseUnit* u) { return 100.0f - u->GetLife(); }

    C_Mapa* map = nullptr;
    C_RTSControl* control = nullptr;
    std::vector<std::unique_ptr<TF_RTSUnit>> records;
    std::vector<std::unique_ptr<C_RTSBaseUnit>> units;
    std::vector<std::unique_ptr<C_RTSBaseScenarioObject>> objects;
    static std::vector<int> voices;
};

std::vector<int> ExplosionsTest::voices;

// Calls the formula alone, without a blast on the map, and expects a change of life, so damage is
// negative. Halfway out: 90 x 0.5 = 45, over 2/3 gives 67.5, and a third of that is 22.5.
TEST_F(ExplosionsTest, TheDamageFollowsDistancePowerArmourExperienceAndPosture) {
    BlastSoldier* soldier = AddUnit(0, UNIT_CLASS_INFANTRY, 10.5f, 10.5f);
    BlastVehicle* vehicle = AddUnit<BlastVehicle>(0, UNIT_CLASS_VEHICLE, 20.5f, 20.5f);
    BlastSoldier* attacker = AddUnit(1, UNIT_CLASS_INFANTRY, 30.5f, 30.5f);
    const struct {
        const char* name;
        C_RTSBaseUnit* attacker;
        C_RTSBaseUnit* target;
        int posture;
        // With a live attacker the power column replaces the 90: 50 over 2/3 is 75, a third 25.
        // The rows without an attacker pass 500 and still expect the 90.
        float experience, distance, power, expected;
    } cases[] = {
        // No attacker: 90 x (1 - d/15), over armour 100 % and 2/3, a third of it.
        {"standing, no attacker", nullptr, soldier, 0, 0, 0, 500, -45.0f},
        {"kneeling takes two thirds", nullptr, soldier, 2, 0, 0, 500, -30.0f},
        {"lying takes a third", nullptr, soldier, 3, 0, 0, 500, -15.0f},
        {"seated takes it all", nullptr, soldier, 4, 0, 0, 500, -45.0f},
        {"a vehicle", nullptr, vehicle, 0, 0, 0, 500, -45.0f},
        {"halfway", nullptr, soldier, 0, 0, 7.5f, 500, -22.5f},
        {"at 15 m", nullptr, soldier, 0, 0, 15.0f, 500, 0.0f},
        {"beyond", nullptr, soldier, 0, 0, 15.5f, 500, 0.0f},
        {"two levels halve it", nullptr, soldier, 0, 250, 0, 500, -22.5f},
        {"a live attacker's power", attacker, soldier, 0, 0, 0, 50, -25.0f},
    };
    for (const auto& c : cases) {
        soldier->SetPosture(c.posture);
        // Experience stops at zero, so taking off 1000 wipes what the row before gave; the row's
        // own amount then counts from nothing.
        soldier->AddExperience(-1000.0f);
        soldier->AddExperience(c.experience);
        EXPECT_NEAR(control->ComputeExplosionDamage(c.attacker, c.target, c.distance, c.power), c.expected, 1e-3f)
            << c.name;
    }
    // With no target there is nothing to hurt and the result is exactly zero.
    EXPECT_EQ(control->ComputeExplosionDamage(nullptr, nullptr, 0, 100), 0.0f);
    // A destroyed attacker's blast is a blast of 90.
    attacker->SetLife(0.0f);
    soldier->SetPosture(0);
    soldier->AddExperience(-1000.0f);
    // The power of 50 would give 25; the expected 45 shows that the 90 took its place.
    EXPECT_NEAR(control->ComputeExplosionDamage(attacker, soldier, 0, 50), -45.0f, 1e-3f);
}

// The search covers a square of cells and the damage a circle of 15 m, so a unit in a corner of
// the square is found but not hurt. The four units stand on both sides of these two limits.
TEST_F(ExplosionsTest, NoUnitBeyondFifteenMetresLosesLifeThoughAVehicleInTheSquareShakes) {
    BlastSoldier* near = AddUnit(0, UNIT_CLASS_INFANTRY, 30.5f + 14.0f, 30.5f);
    BlastSoldier* far = AddUnit(0, UNIT_CLASS_INFANTRY, 30.5f + 11.0f, 30.5f + 11.0f);  // 15.6 m, in the square
    // 12 m off on both axes is about 17 m: inside the square, outside the circle.
    BlastVehicle* vehicle = AddUnit<BlastVehicle>(0, UNIT_CLASS_VEHICLE, 30.5f - 12.0f, 30.5f - 12.0f);
    // 16 m along one axis lies outside the square as well.
    BlastSoldier* outside = AddUnit(0, UNIT_CLASS_INFANTRY, 30.5f + 16.0f, 30.5f);
    control->ApplyExplosion({30.5f, 0.0f, 30.5f}, nullptr, 0, 500.0f, false);
    EXPECT_GT(Loss(near), 0.0f);
    EXPECT_EQ(Loss(far), 0.0f);
    EXPECT_EQ(Loss(vehicle), 0.0f);
    // The shake does not depend on losing life; this vehicle lost none.
    EXPECT_EQ(vehicle->shakes, 1);
    EXPECT_EQ(vehicle->settles, 1) << "a vehicle at rest settles";
    EXPECT_EQ(Loss(outside), 0.0f);
    ASSERT_EQ(control->GetExplosions().size(), 1u) << "every explosion is still recorded";
}

// All three stand 6 m from the blast in different directions, so posture is the one thing that
// sets their losses apart.
TEST_F(ExplosionsTest, KneelingTakesTwoThirdsAndLyingAThird) {
    BlastSoldier* standing = AddUnit(0, UNIT_CLASS_INFANTRY, 36.5f, 30.5f);
    BlastSoldier* kneeling = AddUnit(0, UNIT_CLASS_INFANTRY, 24.5f, 30.5f);
    BlastSoldier* lying = AddUnit(0, UNIT_CLASS_INFANTRY, 30.5f, 36.5f);
    kneeling->SetPosture(2);
    lying->SetPosture(3);
    control->ApplyExplosion({30.5f, 0.0f, 30.5f}, nullptr, 0, 500.0f, false);
    // 6 m: 90 x 0.6 = 54, / (2/3) = 81, a third 27, outside the footprint x 0.3 = 8.1.
    EXPECT_NEAR(Loss(standing), 8.1f, 1e-3f);
    // 8.1 x 2/3 is 5.4 for the kneeling soldier; the lying one loses 2.7.
    EXPECT_NEAR(Loss(kneeling), 8.1f * 2.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(Loss(lying), 8.1f / 3.0f, 1e-3f);
}

// One attacker hits a fresh target per row. A kill pays 25, or 25 / 3 = 8.33 for infantry; a wound
// pays a third of the life taken, cut to a third again for infantry; a friend pays nothing.
TEST_F(ExplosionsTest, KillsGiveTwentyFiveAndAThirdOfThatForInfantry) {
    // The attacker's weapon hits with 100; the slot's record of the game's table, when an earlier
    // test read it, is given back.
    constexpr int kWeapon = 97;
    CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    const TF_RTSWeapon* before = table->GetWeaponData(kWeapon);
    // Copied before the slot is overwritten, because the pointer found above leads to the table's
    // own record.
    const std::unique_ptr<TF_RTSWeapon> kept = before ? std::make_unique<TF_RTSWeapon>(*before) : nullptr;
    *table->CreateWeaponData(kWeapon) = TF_RTSWeapon{};
    table->GetWeaponData(kWeapon)->potenciadisparo = 100.0f;
    BlastSoldier* attacker = AddUnit(1, UNIT_CLASS_INFANTRY, 5.5f, 5.5f);
    // The last record is the attacker's as long as no other unit has been added, so this has to
    // come straight after its AddUnit.
    records.back()->narmas = 1;
    records.back()->idarma = {kWeapon};
    attacker->GetMEC().Init(attacker);  // the weapon came after the unit's set-up
    const struct {
        const char* name;
        int army, unitClass;
        float life, expected;
    } cases[] = {
        {"an enemy vehicle destroyed", 0, UNIT_CLASS_VEHICLE, 1.0f, 25.0f},
        {"an enemy soldier destroyed", 0, UNIT_CLASS_INFANTRY, 1.0f, 25.0f / 3.0f},
        // A direct hit of 100 at 0 m: 150 / 3 = 50 from a soldier, a third of it as experience,
        // and a third of that again for infantry.
        {"an enemy soldier hurt", 0, UNIT_CLASS_INFANTRY, 100.0f, 50.0f / 9.0f},
        {"a vehicle hurt", 0, UNIT_CLASS_VEHICLE, 100.0f, 50.0f / 3.0f},
        {"a friend destroyed", 1, UNIT_CLASS_INFANTRY, 1.0f, 0.0f},
    };
    // Ids from 10 upwards stay clear of the attacker, which took 0.
    int id = 10;
    for (const auto& c : cases) {
        // The two branches give pointers to different classes, so one is cast to the common base
        // for the conditional to have a single type.
        C_RTSBaseUnit* target = c.unitClass == UNIT_CLASS_VEHICLE
                                    ? static_cast<C_RTSBaseUnit*>(AddUnit<BlastVehicle>(c.army, c.unitClass, 40.5f, 40.5f, id++))
                                    : AddUnit(c.army, c.unitClass, 40.5f, 40.5f, id++);
        target->SetLife(c.life);
        target->SetPosture(4);  // never thrown down: the randomizer stays out of it
        // Back to zero, so the check below reads what this one blast paid.
        attacker->AddExperience(-1000.0f);
        // The power passed is 0, so the hit of 100 has to come from the attacker's weapon record.
        control->ApplyExplosion({40.5f, 0.0f, 40.5f}, attacker, 0, 0.0f, false);
        EXPECT_NEAR(attacker->GetExperience(), c.expected, 1e-3f) << c.name;
        // A dead target taken off the map cannot be hit by the next row's blast on the same cell.
        // The object itself lives on until TearDown.
        target->SetLife(0.0f);
        target->LeaveMap();
    }
    // The table outlives the test: the slot gets its old record back, or is emptied if it had
    // none.
    if (kept)
        *table->CreateWeaponData(kWeapon) = *kept;
    else
        table->DropWeaponData(kWeapon);
}

// The offsets lead from the soldier to the blast, with heading 0 looking along +z. A blast within
// 45 degrees of ahead turns him towards it; from the sides and behind he falls without turning.
TEST_F(ExplosionsTest, ASoldierNearTheBlastIsThrownDownFacingItAndCriesOut) {
    const struct {
        float dx, dz;
        int animation;
        // For the offset (1, 2) the turn is atan2(1, 2) = 0.4636 rad, about 26.6 degrees.
        float heading;  // after the turn
    } cases[] = {
        {0.0f, 2.0f, 80, 0.0f},                // ahead: turns to face it
        {1.0f, 2.0f, 80, 0.4636476f},          // ahead right, within 45 degrees
        {-2.0f, 0.0f, 81, 0.0f},               // on the left: falls to that side
        {2.0f, 0.0f, 82, 0.0f},                // on the right
        {0.0f, -2.0f, 83, 0.0f},               // behind
    };
    int id = 0;
    for (const auto& c : cases) {
        BlastSoldier* soldier = AddUnit(0, UNIT_CLASS_INFANTRY, 20.5f, 20.5f, id++);
        // The next draw of the game randomizer decides: make it one in three's zero.
        for (std::uint32_t seed = 1;; ++seed) {
            // A separate generator tries the state first, since drawing from the game's own would
            // use up the number being looked for.
            CRandomizer probe;
            probe.SetState(seed, 7, 9);
            if (probe.Mix() % 3u == 0u) {
                // The game's generator gets the same state undrawn, so its next number is the one
                // the probe has just seen.
                GetGameRandomizer().SetState(seed, 7, 9);
                break;
            }
        }
        // The hook adds to the list on every cry, so it is emptied to check this row alone.
        voices.clear();
        control->ApplyExplosion({20.5f + c.dx, 0.0f, 20.5f + c.dz}, nullptr, 0, 100.0f, false);
        ASSERT_EQ(soldier->animations.size(), 1u) << c.animation;
        EXPECT_EQ(soldier->animations[0], c.animation);
        // The remainder folds the difference into half a turn either way, so a heading of a full
        // turn counts as 0.
        EXPECT_NEAR(std::remainder(soldier->GetHeading() - c.heading, 6.2831853f), 0.0f, 1e-4f) << c.animation;
        EXPECT_EQ(voices, std::vector<int>{559});
        // Killed and taken off the map, so that the next row's blast finds one soldier on this
        // spot.
        soldier->SetLife(0.0f);
        soldier->LeaveMap();
    }
}

// A fall has a chance of one in three, so a single blast would prove little. Over thirty, a
// soldier open to it would stay up with a chance of about (2/3)^30, some five in a million.
TEST_F(ExplosionsTest, LyingSoldiersAndThoseInBuildingsOrOtherStatesAreSpared) {
    BlastSoldier* lying = AddUnit(0, UNIT_CLASS_INFANTRY, 20.5f, 21.5f);
    lying->SetPosture(3);
    BlastSoldier* inside = AddUnit(0, UNIT_CLASS_INFANTRY, 21.5f, 20.5f);
    inside->inBuilding = true;
    BlastSoldier* carried = AddUnit(0, UNIT_CLASS_INFANTRY, 19.5f, 20.5f);
    // He stands 1 m from the blast, so it is his state, not the distance, that spares him.
    carried->SetState(5);
    for (int i = 0; i < 30; ++i) control->ApplyExplosion({20.5f, 0.0f, 20.5f}, nullptr, 0, 100.0f, false);
    EXPECT_TRUE(lying->animations.empty()) << "never thrown down";
    EXPECT_GT(Loss(lying), 0.0f) << "but hurt";
    EXPECT_EQ(Loss(inside), 0.0f);
    EXPECT_TRUE(inside->animations.empty());
    EXPECT_EQ(Loss(carried), 0.0f);
}

// Soldier and aircraft are both 5 m from the blast, on opposite sides; the last argument alone
// decides which of them is hurt.
TEST_F(ExplosionsTest, AnAirBurstReachesOnlyAircraft) {
    BlastSoldier* soldier = AddUnit(0, UNIT_CLASS_INFANTRY, 20.5f, 25.5f);
    auto* aircraft = AddUnit<C_RTSAirUnit>(0, UNIT_CLASS_AIR, 20.5f, 15.5f);
    // The test puts the aircraft on the manager's list itself, as AddUnit does not; TearDown takes
    // it off again.
    RTSObjectManager::GetInstancePtr()->GetAircraft().push_back(aircraft);
    control->ApplyExplosion({20.5f, 0.0f, 20.5f}, nullptr, 0, 100.0f, true);
    EXPECT_EQ(Loss(soldier), 0.0f);
    // 5 m: 90 x 2/3 = 60, / (2/3) = 90, a third 30: no direct-impact factor in the air.
    EXPECT_NEAR(Loss(aircraft), 30.0f, 1e-3f);
    // The aircraft's loss stays at the 30 of the first blast, while the soldier now loses life.
    control->ApplyExplosion({20.5f, 0.0f, 20.5f}, nullptr, 0, 100.0f, false);
    EXPECT_NEAR(Loss(aircraft), 30.0f, 1e-3f) << "a ground blast never reaches aircraft";
    EXPECT_GT(Loss(soldier), 0.0f);
}

// The area damage walks over cells, and a large building lies on many of them. It must be hit
// once, at the distance to its position, while the result is the distance to the nearest blocking
// cell.
TEST_F(ExplosionsTest, ABuildingOnManyCellsIsHitOnceAndTheNearestBlockerComesBack) {
    // The upper edge stops at 24.9, short of the next cell, so the box covers cells 20 to 24 on
    // both axes: 5 x 5 = 25.
    auto* building = AddObject(std::make_unique<BlastTarget<C_RTSBuilding>>(20.0f, 20.0f, 24.9f, 24.9f), 3, 22.5f, 22.5f);
    ASSERT_EQ(building->GetCells().size(), 25u);
    auto* keep = AddObject(std::make_unique<BlastTarget<C_RTSSpecialControlObject>>(16.0f, 17.0f, 16.9f, 17.9f), 4,
                           16.5f, 17.5f);
    auto* far = AddObject(std::make_unique<BlastTarget<C_RTSBuilding>>(2.0f, 2.0f, 2.9f, 2.9f), 5, 2.5f, 2.5f);
    const float nearest = control->ApplyAreaDamage({17.5f, 0.0f, 17.5f}, 15.0f, 100.0f, nullptr);
    ASSERT_EQ(building->blasts.size(), 1u);
    // From (17.5, 17.5) to the building's position (22.5, 22.5) is 7.07 m; its nearest cell centre
    // would be 4.24 m away.
    EXPECT_NEAR(building->blasts[0].distance, std::sqrt(50.0f), 1e-4f);
    EXPECT_LT(building->GetLife(), 100.0f);
    // It is spared, yet its cell still counts for the nearest distance checked below.
    EXPECT_TRUE(keep->blasts.empty()) << "a special control object takes nothing";
    EXPECT_TRUE(far->blasts.empty()) << "15 m or more away";
    // The special object's cell centre (16.5, 17.5) is nearer than the building's (20.5, 20.5).
    EXPECT_NEAR(nearest, 1.0f, 1e-4f);
    // The same building hit as the source: at its own position, 0.6 of its distance.
    control->ApplyAreaDamage({17.5f, 0.0f, 17.5f}, 15.0f, 100.0f, building);
    ASSERT_EQ(building->blasts.size(), 2u);
    // The blast is moved from the point passed in to the building's own position.
    EXPECT_FLOAT_EQ(building->blasts[1].point.x, 22.5f);
    EXPECT_NEAR(building->blasts[1].distance, std::sqrt(50.0f) * 0.6f, 1e-4f);
    // FLT_MAX means no blocker within reach, so a caller may compare distances without a special
    // case.
    EXPECT_EQ(control->ApplyAreaDamage({60.5f, 0.0f, 60.5f}, 2.0f, 100.0f, nullptr), FLT_MAX);
}

// The wall's table says it cannot be destroyed: it takes no blast but counts as a blocker. The
// fence is hit and does not count, though at 1 m it is nearer than the wall at 2 m.
TEST_F(ExplosionsTest, ElementsTheirTableKeepsWholeAndMinesAround) {
    T_ScenarioElementMaster whole;
    whole.destruible = 0;
    auto* wall = AddObject(std::make_unique<BlastTarget<C_RTSScenarioElement>>(10.0f, 10.0f, 10.9f, 10.9f), 6, 10.5f,
                           10.5f);
    wall->SetMaster(&whole);
    auto* fence = AddObject(std::make_unique<BlastTarget<C_RTSScenarioElement>>(11.0f, 10.0f, 11.9f, 10.9f), 7, 11.5f,
                            10.5f);
    // The test owns this mine itself, so it is gone before TearDown releases the map.
    auto mine = std::make_unique<BlastMine>();
    ASSERT_TRUE(mine->Lay(0, {13.5f, 0.0f, 10.5f}, T_MineData{}));
    const float nearest = control->ApplyAreaDamage({12.5f, 0.0f, 10.5f}, 15.0f, 100.0f, nullptr);
    EXPECT_TRUE(wall->blasts.empty());
    EXPECT_EQ(fence->blasts.size(), 1u);
    EXPECT_FLOAT_EQ(nearest, 2.0f) << "only the whole wall and buildings count";
    ASSERT_EQ(mine->blasts.size(), 1u) << "the mine hears of the blast";
    EXPECT_FLOAT_EQ(mine->blasts[0].damage, 100.0f);
    // The radius goes in as a float and reaches the mine as a whole number.
    EXPECT_EQ(mine->blasts[0].radius, 15);
}

// Turning NaN, infinity or 1e30 into a cell number is undefined in C++, so such points have to be
// refused before the conversion. Soldier and building stand close to the map's corner, where a
// badly clamped blast would find them.
TEST_F(ExplosionsTest, BadBlastsFindNothingAndHurtNobody) {
    testsupport::LogCapture log;
    BlastSoldier* soldier = AddUnit(0, UNIT_CLASS_INFANTRY, 1.5f, 1.5f);
    auto* building = AddObject(std::make_unique<BlastTarget<C_RTSBuilding>>(1.0f, 2.0f, 1.9f, 2.9f), 3, 1.5f, 2.5f);
    const float nan = std::nanf("");
    const vector3<float> bad[] = {{nan, 0, 1}, {1, 0, nan}, {1e30f, 0, 1}, {-1e30f, 0, -1e30f}, {INFINITY, 0, 1}};
    for (const auto& p : bad) {
        EXPECT_EQ(control->ApplyAreaDamage(p, 15.0f, 100.0f, nullptr), FLT_MAX);
        control->ApplyExplosion(p, nullptr, 0, 100.0f, false);
    }
    // Here the point is good, right on the soldier, and the radius is bad: negative, NaN or far
    // larger than the map. The building 1 m away must still hear nothing.
    for (float radius : {-5.0f, nan, 1e9f}) control->ApplyAreaDamage({1.5f, 0, 1.5f}, radius, 100.0f, nullptr);
    EXPECT_EQ(Loss(soldier), 0.0f);
    EXPECT_TRUE(building->blasts.empty());
    EXPECT_GE(log.Count("Explosion fuera del mapa"), 3u);
}

}  // namespace
