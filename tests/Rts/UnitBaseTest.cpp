// The unit base: combat value, weapon figures, part angles, fading, labels, visibility, the state
// flags, object handles and each unit's own random numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "Comun/Texto.h"
#include "UnitSpineTestSupport.h"

namespace {

using namespace unitspinetest;

class UnitBaseTest : public UnitSpineFixture {};

// The unarmed unit answers a bare 12, while the rifle's figure multiplies armour, weapon,
// experience and life together. Experience is added before the first reading so that all three
// life values are compared under the same factor of 3.
TEST_F(UnitBaseTest, PotencialIsArmourWithoutWeaponsAndCountsLifeOnlyUpToFifty) {
    C_RTSBaseUnit* unarmed = SpineAddUnit(0, kSpineUnarmedModel, 10.5f, 10.5f);
    C_RTSBaseUnit* rifle = SpineAddUnit(0, kSpineRifleModel, 12.5f, 10.5f);
    EXPECT_EQ(unarmed->GetPotencial(), 12.0f);
    rifle->AddExperience(200.0f);
    // 0.5 x (armour 10 + 2 x (20 + 5)) x (2 + 1) x life.
    rifle->SetLife(80.0f);
    // Life 80 enters the product as 50, so the result is 0.5 x 60 x 3 x 50 = 4500. Counting all 80
    // would give 7200.
    const float at80 = rifle->GetPotencial();
    EXPECT_FLOAT_EQ(at80, 0.5f * 60.0f * 3.0f * 50.0f);
    rifle->SetLife(50.0f);
    EXPECT_EQ(rifle->GetPotencial(), at80);
    // Below fifty the real life counts: 0.5 x 60 x 3 x 20 = 1800.
    rifle->SetLife(20.0f);
    EXPECT_FLOAT_EQ(rifle->GetPotencial(), 0.5f * 60.0f * 3.0f * 20.0f);
}

TEST_F(UnitBaseTest, WeaponFiguresAndVisionFollowTheRecordAndAnswerZeroOutsideIt) {
    C_RTSBaseUnit* unarmed = SpineAddUnit(0, kSpineUnarmedModel, 10.5f, 10.5f);
    C_RTSBaseUnit* rifle = SpineAddUnit(0, kSpineRifleModel, 12.5f, 10.5f);
    EXPECT_EQ(unarmed->GetVisionRange(nullptr), 70.0f) << "rangovision without weapons";
    // With a weapon the sight no longer comes from the record's vision figure but from the weapon
    // range plus 2, the same sum as the engage range below.
    EXPECT_EQ(rifle->GetVisionRange(nullptr), kSpineRifleRange + 2.0f);
    EXPECT_EQ(rifle->GetEngageRange(), kSpineRifleRange + 2.0f);
    EXPECT_EQ(rifle->GetWeaponPower(0), 25.0f);
    EXPECT_EQ(rifle->GetWeaponMinRange(0), 1.0f);
    const std::uint32_t reload = rifle->GetWeaponReloadTime(0);
    // The reload factor varies between 1.0 and 1.1, so the test first bounds the time and then
    // ties it to this unit's own factor. The product is cut down to whole milliseconds, not
    // rounded.
    EXPECT_GE(reload, 1000u);
    EXPECT_LE(reload, 1100u);
    EXPECT_EQ(reload, static_cast<std::uint32_t>(1000.0f * rifle->GetReloadFactor()));
    // The rifle has one weapon, at index 0. The three values try an index below the list, the
    // first one past its end and one far past it.
    for (int bad : {-1, 1, 7}) {
        EXPECT_EQ(rifle->GetWeaponPower(bad), 0.0f);
        EXPECT_EQ(rifle->GetWeaponMaxRange(bad, nullptr), 0.0f);
        EXPECT_EQ(rifle->GetWeaponMinRange(bad), 0.0f);
        EXPECT_EQ(rifle->GetWeaponReloadTime(bad), 0u);
        EXPECT_FALSE(rifle->IsThrownWeapon(bad));
    }
    EXPECT_EQ(unarmed->GetWeaponPower(0), 0.0f);
    EXPECT_FALSE(unarmed->IsArmed());
    EXPECT_TRUE(rifle->IsArmed());
}

TEST_F(UnitBaseTest, PartAnglesWrapIntoOneTurnAndTurnOnlyWhenTheStateAllows) {
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    // One full turn in radians. Angles are kept from zero up to this value.
    constexpr float kTurn = 6.28318530718f;
    unit->RotateY(7.0f, 0);
    // 7.0 is more than a turn, so 7.0 - 6.2832 = 0.7168 is stored.
    EXPECT_NEAR(unit->GetPartAngles(0).y, 7.0f - kTurn, 1e-5f);
    unit->RotateY(-1.5f, 0);
    // 0.7168 - 1.5 = -0.7832 falls below zero, and adding a turn brings it to 5.5.
    EXPECT_NEAR(unit->GetPartAngles(0).y, 7.0f - kTurn - 1.5f + kTurn, 1e-5f) << "a negative angle gets a turn added";
    unit->RotateX(-0.5f, 0);
    EXPECT_NEAR(unit->GetPartAngles(0).x, kTurn - 0.5f, 1e-5f);
    // The state is set only after the X and Y turns, because those have to take effect. Z has not
    // been touched yet, so a zero afterwards shows that the turn was refused.
    unit->SetState(UNIT_STATE_ABOARD);
    unit->RotateZ(1.0f, 0);
    EXPECT_EQ(unit->GetPartAngles(0).z, 0.0f) << "state 8 turns nothing";
    // No test step turns part 9, and reading its angles has to give zero.
    EXPECT_EQ(unit->GetPartAngles(9).y, 0.0f);
}

TEST_F(UnitBaseTest, AFadeEndsOnlyAtItsLimitAndOpacityZeroHides) {
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    // A fade moves by its rate per second times the frame time: 2.0 x 0.25 s = 0.5 per call. Each
    // direction therefore needs exactly two calls, the first answering false and the second true.
    manager->SetFrameMs(250);
    unit->SetOpacity(0.0f);
    EXPECT_FALSE(unit->IsShown());
    EXPECT_FALSE(unit->Fade(2.0f, 0.0f, 1.0f));
    EXPECT_TRUE(unit->IsShown()) << "a non-zero opacity shows it again";
    EXPECT_TRUE(unit->Fade(2.0f, 0.0f, 1.0f));
    EXPECT_EQ(unit->GetOpacity(), 1.0f);
    // Fading down starts from 1 and reaches 0.5, so the unit stays shown. Only the next step, to
    // 0, hides it.
    EXPECT_FALSE(unit->Fade(-2.0f, 0.0f, 1.0f)) << "not yet at the minimum";
    EXPECT_EQ(unit->GetOpacity(), 0.5f);
    EXPECT_TRUE(unit->IsShown());
    EXPECT_TRUE(unit->Fade(-2.0f, 0.0f, 1.0f));
    EXPECT_EQ(unit->GetOpacity(), 0.0f);
    EXPECT_FALSE(unit->IsShown());
}

TEST_F(UnitBaseTest, LabelsCarryTheGeneralsNameOrTheVorodansFirst) {
    C_RTSBaseUnit* general = SpineAddUnit(0, kSpineGeneralModel, 10.5f, 10.5f);
    C_RTSBaseUnit* vorodan = SpineAddUnit(0, kSpineRifleModel, 12.5f, 10.5f);
    C_RTSBaseUnit* plain = SpineAddUnit(0, kSpineRifleModel, 14.5f, 10.5f);
    ASSERT_EQ(general->GetLabelLines().size(), 2u);
    // Builds a new record on each call because a unit takes ownership of its character. The
    // bonuses are all 1, as only the name and kind matter here.
    auto character = [](int kind) {
        auto record = std::make_unique<CRTSUnitCharacter>();
        record->Fill("Ash", kind, {1, 1, 1, 1, 1}, {});
        return record;
    };
    general->SetCharacter(character(2));
    vorodan->SetCharacter(character(CRTSUnitCharacter::kVorodan));
    const std::string second = vorodan->GetLabelLines()[1];
    general->BuildLabel();
    vorodan->BuildLabel();
    plain->BuildLabel();
    EXPECT_EQ(general->GetLabelLines()[1], "Ash");
    // A general's name takes the place of the second line, so his label keeps two lines. A
    // Vorodan's name is put in front of the existing lines, which makes three.
    ASSERT_EQ(vorodan->GetLabelLines().size(), 3u);
    EXPECT_EQ(vorodan->GetLabelLines()[0], "Ash");
    // The expected text is built from the line itself, so this holds for any unit name as long as
    // the line opens with the eight-character colour prefix.
    EXPECT_EQ(vorodan->GetLabelLines()[1], "##00FFFF" + vorodan->GetLabelLines()[1].substr(8));
    EXPECT_EQ(vorodan->GetLabelLines()[1].substr(0, 8), "##00FFFF");
    // Building again must not put the name in front a second time, which would give four lines.
    vorodan->BuildLabel();
    EXPECT_EQ(vorodan->GetLabelLines().size(), 3u) << "once per unit";
    EXPECT_EQ(plain->GetLabelLines().size(), 2u);
    (void)second;
}

TEST_F(UnitBaseTest, AnAbsentTextIsLabelledNotFound) {
    // The label falls back to the fixed text only for ids missing from the table. If either id
    // were present, a line would hold real text and the checks below would fail, so the test is
    // skipped instead.
    if (CTexto::GetInstancePtr()->Find(400) || CTexto::GetInstancePtr()->Find(1000 + kSpineRifleModel))
        GTEST_SKIP() << "the text table names these units";
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    ASSERT_EQ(unit->GetLabelLines().size(), 2u);
    EXPECT_EQ(unit->GetLabelLines()[0], "TEXTO NO ENCONTRADO");
    EXPECT_EQ(unit->GetLabelLines()[1], "TEXTO NO ENCONTRADO");
}

TEST_F(UnitBaseTest, NoUnitInStatesFiveOrEightIsSeenAndSightDecidesTheRest) {
    C_RTSBaseUnit* observer = SpineAddUnit(1, kSpineRifleModel, 10.5f, 10.5f);
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 30.5f, 10.5f);
    // The units stay 20 apart throughout. It is the figure passed in that decides, with the
    // cut-off somewhere above 41 and no higher than 42.
    EXPECT_TRUE(unit->IsVisibleTo(observer, 41.0f));
    EXPECT_FALSE(unit->IsVisibleTo(observer, 42.0f));
    for (int state : {UNIT_STATE_SPECIAL, UNIT_STATE_ABOARD}) {
        // A figure of 1 is well within sight, so the state alone must be what hides the unit.
        unit->SetState(state);
        EXPECT_FALSE(unit->IsVisibleTo(observer, 1.0f)) << state;
    }
    // Leaving state 8 for state 2 allows moving, attacking and being targeted again, and going
    // back to 8 withdraws all three together.
    unit->SetState(2);
    EXPECT_TRUE(unit->IsMoveActivated() && unit->IsAttackActivated() && unit->IsEnemyTargetActivated());
    unit->SetState(8);
    EXPECT_FALSE(unit->IsMoveActivated() || unit->IsAttackActivated() || unit->IsEnemyTargetActivated());
    EXPECT_FALSE(unit->IsOutOfAction());
    // State 8 by itself does not put a unit out of action, but a morale of 9.9 does, even though
    // the state has not changed.
    unit->SetMorale(9.9f);
    EXPECT_TRUE(unit->IsOutOfAction());
}

TEST_F(UnitBaseTest, AHandleLetsGoOfADeletedUnitAndOfAnEarlierHolderOfItsId) {
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    const RTSUnitHandle handle(unit);
    EXPECT_EQ(handle.GetUnit(), unit);
    EXPECT_TRUE(handle.Refers(unit));
    const int id = unit->GetId();
    // The pointer and the id are both unchanged, yet the old handle has to go empty. A handle
    // therefore cannot rely on the id alone to recognise its unit.
    unit->SetId(id);  // the same slot, a new holder
    EXPECT_EQ(handle.GetUnit(), nullptr);
    EXPECT_FALSE(handle.Refers(unit));
    // The first handle is already empty and would prove nothing about deletion, so a new one is
    // taken while the unit still exists. After the removal the raw pointer must not be used.
    const RTSUnitHandle fresh(unit);
    manager->RemoveUnit(id);
    EXPECT_EQ(fresh.Get(), nullptr);
    EXPECT_EQ(RTSUnitHandle().Get(), nullptr);
    EXPECT_EQ(RTSUnitHandle(nullptr).GetUnit(), nullptr);
}

TEST_F(UnitBaseTest, EachUnitDrawsFromTheBattleSeedAndItsId) {
    // Adds three units under one seed and takes the first number each of them draws. The seed is
    // set before the units are added.
    auto draws = [&](std::uint32_t seed) {
        manager->SetBattleSeed(seed);
        std::vector<std::uint32_t> out;
        for (int i = 0; i < 3; ++i) {
            C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f + 3.0f * static_cast<float>(i), 10.5f);
            out.push_back(unit->GetRandomizer().Mix());
        }
        // Emptying the manager lets the next run start from the same ids. Otherwise two runs with
        // one seed would differ through their ids.
        manager->Reset();
        return out;
    };
    const std::vector<std::uint32_t> a = draws(11), b = draws(11), c = draws(12);
    EXPECT_EQ(a, b) << "the same battle draws the same numbers";
    EXPECT_NE(a, c);
    // Both units share seed 11, so their ids are what separates their numbers.
    EXPECT_NE(a[0], a[1]) << "units of one battle draw apart";
}

TEST_F(UnitBaseTest, TypeTestsReadTheRecord) {
    C_RTSBaseUnit* aircraft = SpineAddUnit(0, kSpineAircraftModel, 10.5f, 10.5f);
    C_RTSBaseUnit* tank = SpineAddUnit(0, kSpineTankModel, 20.5f, 10.5f);
    EXPECT_TRUE(aircraft->CanAttackAirUnit());
    EXPECT_FALSE(tank->CanAttackAirUnit());
    EXPECT_FALSE(tank->IsAmphibious());
    // A factor of 1 leaves a range unchanged when multiplied in.
    EXPECT_EQ(tank->GetAntiAircraftRangeFactor(), 1.0f);
    EXPECT_TRUE(tank->IsPlayerUnit());
    EXPECT_TRUE(tank->IsPC());
}

}  // namespace
