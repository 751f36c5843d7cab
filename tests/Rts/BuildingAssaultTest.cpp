// A building's garrison over time: the windows handed out side by side, the firing arcs, the
// close combat with enemies who got in, the manager's list of active buildings and the healing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Rts/Building.h"
#include "UnitOrdersTestSupport.h"

namespace {

// Checks what a house does with the soldiers inside it, from handing out places to ending a fight
// and letting the last occupant go. The fixture puts one house of eight windows into the manager's
// building list, and most tests fill it through RequestEntry and AddAttacker. They then step it by
// hand with ControlBuilding, passing the time in milliseconds, so that each timed rule can be
// tried just before and just after it falls due. The house is a member of the fixture while the
// manager holds plain pointers to it, so TearDown takes it out of both manager lists before it is
// destroyed.
class BuildingAssaultTest : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        T_ScenarioInitValues values;
        values.position = {20.5f, 0.0f, 20.5f};
        ASSERT_TRUE(house.Init(-1, 0, values, nullptr));
        house.SetId(0);
        manager->GetBuildings().push_back(&house);
        // Two windows to each side, in the order north, east, south, west.
        const vector3<float> sides[] = {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {-1.0f, 0.0f, 0.0f}};
        for (const vector3<float>& d : sides)
            for (float along : {-1.0f, 1.0f})
                house.AddWindow({20.5f + d.x * 3.0f + d.z * along, 2.0f, 20.5f + d.z * 3.0f + d.x * along}, d, 2.0f);
    }
    void TearDown() override {
        manager->RemoveActiveBuilding(&house);
        manager->GetBuildings().clear();
        UnitOrdersFixture::TearDown();
    }
    // The fourth field marks a mortar soldier, unit type 14. Entrants written out by hand in the
    // tests leave the last field, the unit itself, unset.
    T_BuildingEntrant Entrant(C_RTSBaseUnit* unit, bool armed = true) {
        return {unit->GetId(), unit->GetNation(), armed, unit->GetUnitType() == 14, unit};
    }
    bool IsActive() const {
        const auto& active = manager->GetActiveBuildings();
        return std::find(active.begin(), active.end(), &house) != active.end();
    }
    C_RTSBuilding house;
};

TEST_F(BuildingAssaultTest, CapacityIsThreeAWindowTwoInABunkerUpToTheLimit) {
    struct Case {
        int windows;
        bool bunker;
        int maxSlots, capacity;
    };
    // The limit cuts the product: 30 windows x 3 = 90 becomes 60, and 31 x 2 in a bunker = 62
    // becomes 60. A negative limit gives 0, not a negative capacity.
    const Case cases[] = {{5, true, 60, 10}, {30, false, 60, 60}, {30, false, 30, 30}, {2, false, 60, 6},
                          {0, false, 60, 0}, {31, true, 60, 60},  {4, false, -3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(C_RTSBuilding::CapacityFor(c.windows, c.bunker, c.maxSlots), c.capacity) << c.windows;
    EXPECT_EQ(house.GetCapacity(), 24);
}

TEST_F(BuildingAssaultTest, WindowsAreHandedOutOneSideAfterAnother) {
    C_RTSBaseUnit* first = AddOrdersUnit(0, 1, 20.5f, 10.5f, {7});
    ASSERT_EQ(house.RequestEntry(Entrant(first)), 0);
    // The first window of each side comes before the second of any, so a small garrison already
    // looks out in all four directions.
    EXPECT_EQ(house.GetFillOrder(), (std::vector<int>{0, 2, 4, 6, 1, 3, 5, 7}));
    std::vector<int> slots;
    // With window 0 taken, these four get the next places in the fill order; 3, 5 and 7 stay free
    // for the checks below.
    for (int i = 0; i < 4; ++i) slots.push_back(house.RequestEntry({100 + i, first->GetNation(), true, false}));
    EXPECT_EQ(slots, (std::vector<int>{2, 4, 6, 1}));
    // Unarmed soldiers and mortars wait inside while windows are free.
    C_RTSBaseUnit* mortar = AddOrdersUnit(0, 14, 20.5f, 10.5f, {7});
    EXPECT_EQ(house.RequestEntry(Entrant(mortar)), BUILDING_SLOT_INSIDE);
    EXPECT_EQ(house.RequestEntry({200, first->GetNation(), false, false}), BUILDING_SLOT_INSIDE);
}

TEST_F(BuildingAssaultTest, AWindowDoesNotFireWhileClosedUnderAssaultOrSteeplyDown) {
    // Straight out of window 0, which is at (19.5, 2, 23.5), and level with it.
    const vector3<float> ahead{19.5f, 2.0f, 60.0f};
    EXPECT_TRUE(house.IsInWindowFireArc(0, ahead));
    EXPECT_FALSE(house.IsInWindowFireArc(0, {19.5f, -20.0f, 24.0f}));  // more than 45 degrees below
    // From the window this is 10 down over 10.1 outwards, about 44.7 degrees. The point before it
    // is 22 down over only 0.5.
    EXPECT_TRUE(house.IsInWindowFireArc(0, {19.5f, -8.0f, 33.6f}));    // just within it
    EXPECT_FALSE(house.IsInWindowFireArc(BUILDING_SLOT_ATTACKER, ahead));
    house.SetOpeningsClosed(true);
    EXPECT_FALSE(house.IsInWindowFireArc(0, ahead));
    // Opened again so that the last refusal can only come from the assault.
    house.SetOpeningsClosed(false);
    C_RTSBaseUnit* defender = AddOrdersUnit(0, 1, 20.5f, 10.5f, {7});
    C_RTSBaseUnit* attacker = AddOrdersUnit(1, 1, 20.5f, 40.5f, {7});
    ASSERT_EQ(house.RequestEntry(Entrant(defender)), 0);
    ASSERT_EQ(house.RequestEntry(Entrant(attacker)), BUILDING_SLOT_ATTACKER);
    house.AddAttacker(Entrant(attacker));
    EXPECT_TRUE(house.IsUnderAssault());
    EXPECT_FALSE(house.IsInWindowFireArc(0, ahead));
}

TEST_F(BuildingAssaultTest, TheCloseCombatStrikesEveryTwoSecondsAThirtiethOfTheStrength) {
    C_RTSBaseUnit* defender = AddOrdersUnit(0, 1, 20.5f, 10.5f, {7});
    // The strength comes from the record of the unit just added, so it is set before the next unit
    // adds its own.
    records.back().potencial = 60;
    C_RTSBaseUnit* attacker = AddOrdersUnit(1, 1, 20.5f, 40.5f, {7});
    records.back().potencial = 30;
    ASSERT_EQ(house.RequestEntry(Entrant(defender)), 0);
    EXPECT_TRUE(IsActive());
    // The fight's clock starts from the manager's time when the attacker is added, so the time has
    // to be set first.
    manager->SetBattleTime(1000);
    house.AddAttacker(Entrant(attacker));
    const float attackerHit = C_RTSBuilding::AssaultHitDamage(attacker->GetStrength());
    const float defenderHit = C_RTSBuilding::AssaultHitDamage(defender->GetStrength());
    EXPECT_FLOAT_EQ(C_RTSBuilding::AssaultHitDamage(30.0f), 30.0f * 0.033333335f);
    EXPECT_FLOAT_EQ(attackerHit, 30.0f * 0.033333335f);
    EXPECT_FLOAT_EQ(defenderHit, 60.0f * 0.033333335f);
    // Not before 2000 ms have passed.
    manager->SetBattleTime(3000);
    house.ControlBuilding(3000, 50);
    EXPECT_FLOAT_EQ(defender->GetLife(), 100.0f);
    // The wait must be exceeded: 3000 - 1000 is exactly 2000 and brings no blow, 3001 does. Both
    // sides are struck in the same step, the defender for 1 and the attacker for 2.
    manager->SetBattleTime(3001);
    house.ControlBuilding(3001, 50);
    EXPECT_NEAR(defender->GetLife(), 100.0f - attackerHit, 1e-4f);
    EXPECT_NEAR(attacker->GetLife(), 100.0f - defenderHit, 1e-4f);
    house.ControlBuilding(4000, 50);
    EXPECT_NEAR(defender->GetLife(), 100.0f - attackerHit, 1e-4f);
    // Counted from the last blow: 5002 - 3001 = 2001. The second hit is as strong as the first
    // although the attacker has been wounded meanwhile.
    house.ControlBuilding(5002, 50);
    EXPECT_NEAR(defender->GetLife(), 100.0f - 2.0f * attackerHit, 1e-4f);
}

TEST_F(BuildingAssaultTest, AnAssaultEndsWhenTheAttackersFallOrTheDefendersAreGone) {
    C_RTSBaseUnit* defender = AddOrdersUnit(0, 1, 20.5f, 10.5f, {7});
    C_RTSBaseUnit* attacker = AddOrdersUnit(1, 1, 20.5f, 40.5f, {7});
    ASSERT_EQ(house.RequestEntry(Entrant(defender)), 0);
    house.AddAttacker(Entrant(attacker));
    // His life falls from 100 to 0, and the next step of the building takes him off the list and
    // ends the fight.
    attacker->ModifyLife(-100.0f);
    house.ControlBuilding(2500, 50);
    EXPECT_FALSE(house.IsUnderAssault());
    EXPECT_EQ(house.GetAttackerCount(), 0);
    // The garrison falls: the attackers take the building.
    C_RTSBaseUnit* second = AddOrdersUnit(1, 1, 20.5f, 40.5f, {7});
    house.AddAttacker(Entrant(second));
    defender->ModifyLife(-100.0f);
    house.ControlBuilding(5000, 50);
    EXPECT_FALSE(house.IsUnderAssault());
    // The list is emptied although this attacker is still alive.
    EXPECT_EQ(house.GetAttackerCount(), 0);
}

TEST_F(BuildingAssaultTest, TheBuildingIsSteppedWhileItHasOccupantsAndHealsTheMostWounded) {
    EXPECT_FALSE(IsActive());
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 20.5f, 10.5f, {7});
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 20.5f, 10.5f, {7});
    C_RTSBaseUnit* medic = AddOrdersUnit(0, 1, 20.5f, 10.5f);
    ASSERT_EQ(house.RequestEntry(Entrant(a)), 0);
    ASSERT_EQ(house.RequestEntry(Entrant(b)), 2);
    ASSERT_EQ(house.RequestEntry(Entrant(medic, false)), BUILDING_SLOT_INSIDE);
    EXPECT_TRUE(IsActive());
    // Nobody is wounded yet, so there is no one to heal and the call reports it.
    EXPECT_FALSE(house.HealMostWounded(5.0f, medic));
    a->ModifyLife(-30.0f);
    b->ModifyLife(-50.0f);
    // The lives are now 70, 50 and 20. The medic has the lowest, yet the 5 points must go to b.
    medic->ModifyLife(-80.0f);
    C_RTSBaseUnit* patient = nullptr;
    // The healer never heals himself: the lowest of the others.
    EXPECT_TRUE(house.HealMostWounded(5.0f, medic, &patient));
    EXPECT_EQ(patient, b);
    EXPECT_FLOAT_EQ(b->GetLife(), 55.0f);
    house.LeaveBuilding(0, a->GetId());
    house.LeaveBuilding(2, b->GetId());
    // The medic inside counts as an occupant as much as a soldier at a window does.
    EXPECT_TRUE(IsActive());
    house.LeaveBuilding(BUILDING_SLOT_INSIDE, medic->GetId());
    EXPECT_FALSE(IsActive());
    EXPECT_EQ(house.GetOccupantNation(), -1);
    // A queued broken window keeps it stepped until the window breaks a second later.
    house.QueueBrokenWindow(100, 3);
    EXPECT_TRUE(IsActive());
    house.ControlBuilding(1100, 50);
    EXPECT_TRUE(IsActive());
    // Queued at 100, the window breaks only when more than 1000 ms have passed: not at 1100, but
    // at 1101.
    house.ControlBuilding(1101, 50);
    EXPECT_FALSE(IsActive());
    EXPECT_TRUE(house.GetBrokenWindowQueue().empty());
}

TEST_F(BuildingAssaultTest, AnOccupantWhoLeftTheBattleGivesHisPlaceBack) {
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 20.5f, 10.5f, {7});
    ASSERT_EQ(house.RequestEntry(Entrant(a)), 0);
    EXPECT_EQ(house.GetOccupantCount(), 1);
    // The manager's slot empties (the unit is deleted): the building drops him on its next look.
    auto& units = manager->GetUnits();
    // The list is indexed by unit id, so the entry is emptied and not erased, which would shift
    // the units behind it.
    units[static_cast<std::size_t>(a->GetId())] = nullptr;
    auto& infantry = manager->GetInfantry();
    infantry.erase(std::remove(infantry.begin(), infantry.end(), a), infantry.end());
    house.ControlBuilding(100, 50);
    EXPECT_EQ(house.GetOccupantCount(), 0);
    EXPECT_EQ(house.GetWindow(0)->occupant, -1);
    // He is out of the manager's lists, so the test frees him, and only after the building has let
    // go of him.
    delete a;
}

}  // namespace
