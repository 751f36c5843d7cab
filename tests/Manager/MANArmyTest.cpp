// The campaign army: its kinds, construction, leader, rank, potential, petroleum cost, recovery,
// unit groups, merge and split, and its saved layout.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "Manager/MANArmy.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Serialization/SerializedFile.h"
#include "TerritoryQueriesSupport.h"

namespace {

// Unit ids of the test's battle table.
enum : int {
    kBattleship = 400,  // class 4, type 32
    kSpy = 401,         // class 0, type 38
    kHero = 402,        // class 0, type 39
    kFighter = 403,     // class 2, type 27
    kRocket = 404,      // class 3, type 40
    kRifles = 405,      // class 0, type 0
    kTank = 406,        // class 1, type 23
    kGeneral = 407,     // class 0, type 11
    kSubmarine = 408,   // class 4, type 36
    kBomber = 409,      // class 2, type 29
    kSupply = 410,      // class 1, type 26
    kMedic = 411,       // class 0, type 6
    kEngineer = 412,    // class 0, type 5
    kOddClass = 413,    // class 5: no unit
    kTroopship = 414,   // class 4, type 37, carries two armies
    kLorry = 415,       // class 1, type 25
    // SetUp gives this id no row, so it stands for a unit the battle table does not know.
    kNoEntry = 999,
};

// The parentheses matter: they ask for `count` copies of the id, where braces would be read as a
// list of elements.
std::vector<int> Many(int count, int id) { return std::vector<int>(static_cast<std::size_t>(count), id); }
std::vector<int> Many(int count) { return Many(count, kRifles); }

// Fills the battle table for the tests. The unit classes and types in it decide army kinds,
// leaders, costs and groups, so changing a row can shift the results of several tests.
class ArmyTest : public ::testing::Test {
protected:
    void SetUp() override {
        const int table[][3] = {{kBattleship, 4, 32}, {kSpy, 0, 38},    {kHero, 0, 39},    {kFighter, 2, 27},
                                {kRocket, 3, 40},     {kRifles, 0, 0},   {kTank, 1, 23},    {kGeneral, 0, 11},
                                {kSubmarine, 4, 36},  {kBomber, 2, 29},  {kSupply, 1, 26},  {kMedic, 0, 6},
                                {kEngineer, 0, 5},    {kOddClass, 5, 0}, {kTroopship, 4, 37}, {kLorry, 1, 25}};
        for (const auto& row : table) QueryWorld::UnitRecord(row[0], row[1], row[2]);
        CFixedDataManager::GetInstancePtr()->GetUnitData(kTroopship)->transport = 2;
    }
    // The difficulty is static and outlives an army, so it is set back here for the tests that do
    // not choose one.
    void TearDown() override { CMANArmy::SetCampaignDifficulty(0); }

    // Chooses the kind from the ids and then builds the army of that kind directly, without asking
    // the manager for a free id. Ids may therefore repeat: several tests hold two armies with id 7
    // at once. Tests that depend on slots use the manager instead.
    static std::shared_ptr<CMANArmy> Make(const std::vector<int>& ids, int nation = 3, int territ = -1, int id = 7) {
        return CMANArmy::CreateOfKind(ChooseArmyKind(static_cast<int>(ids.size()), ids.data()), id, territ, nullptr,
                                      nation, static_cast<int>(ids.size()), ids.data());
    }

    QueryWorld m_world;
};

// Precedence runs naval, spy, hero, air, bomb, land. The rows that set two kinds against each
// other list the weaker one first, so the order of the units cannot give the right answer by
// chance.
TEST_F(ArmyTest, TheUnitsChooseTheKind) {
    struct Case {
        const char* name;
        std::vector<int> ids;
        EMANArmyKind kind;
    } const cases[] = {
        {"naval over spy", {kSpy, kBattleship}, EMANArmyKind::Naval},
        {"spy over hero", {kHero, kSpy}, EMANArmyKind::Spy},
        {"hero over air", {kFighter, kHero}, EMANArmyKind::Vorodan},
        {"air over bomb", {kRocket, kFighter}, EMANArmyKind::Air},
        {"bomb over land", {kRifles, kRocket}, EMANArmyKind::Bomb},
        {"land", {kRifles, kTank}, EMANArmyKind::Land},
        {"ids without entries count for nothing", {kNoEntry, kRocket}, EMANArmyKind::Bomb},
        {"no units", {}, EMANArmyKind::Land},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseArmyKind(static_cast<int>(c.ids.size()), c.ids.data()), c.kind);
        const auto army = Make(c.ids);
        EXPECT_EQ(army->GetKind(), c.kind);
        // One of these five answers is true at most, and for a land army none is.
        EXPECT_EQ(army->IsNavalArmy(), c.kind == EMANArmyKind::Naval);
        EXPECT_EQ(army->IsSpy(), c.kind == EMANArmyKind::Spy);
        EXPECT_EQ(army->IsVorodan(), c.kind == EMANArmyKind::Vorodan);
        EXPECT_EQ(army->IsAirArmy(), c.kind == EMANArmyKind::Air);
        EXPECT_EQ(army->IsBombArmy(), c.kind == EMANArmyKind::Bomb);
    }
    EXPECT_EQ(Make({kBomber})->GetMovesPerTurn(), 4);
    // The fighter brings the bomber's 4 moves down to 2 for the whole army.
    EXPECT_EQ(Make({kBomber, kFighter})->GetMovesPerTurn(), 2);
    EXPECT_EQ(Make({kRocket})->GetMovesPerTurn(), 4);
    EXPECT_EQ(Make({kTank})->GetMovesPerTurn(), 1);
}

// Ids that cannot become a unit are left out, but experience is still matched by position: the
// tank gets the 199 at its own index, not the 300 of the id skipped before it.
TEST_F(ArmyTest, ConstructionSkipsUnknownIdsAndDividesByTheIdsGiven) {
    testsupport::LogCapture log;
    const int ids[] = {kRifles, kNoEntry, kTank, kOddClass};
    const float experiences[] = {150.0f, 300.0f, 199.0f, 100.0f};
    CMANArmy army(3, -1, nullptr, 1, 4, ids, experiences);
    EXPECT_EQ(log.Count("Unidad 999 no cargada"), 1u);
    ASSERT_EQ(army.GetNumUnits(), 2);
    EXPECT_EQ(army.GetUnit(0)->GetModelId(), kRifles);
    EXPECT_EQ(army.GetUnit(1)->GetModelId(), kTank);
    // A level is the experience divided by 100 and cut off, so 150 and 199 both give 1. The
    // constructor divides by the four ids given, and 2 / 4 is 0 in whole numbers. ComputeRank
    // divides by the two units held and gives 1.
    EXPECT_EQ(army.GetRank(), 0);  // (1 + 1) / 4 ids given
    EXPECT_EQ(army.ComputeRank(), 1);
    EXPECT_NE(army.GetLeaderUnit(), nullptr);
    EXPECT_TRUE(army.IsAlive());
    EXPECT_TRUE(army.IsPlaced());
    EXPECT_TRUE(army.IsShown());
    EXPECT_FLOAT_EQ(army.GetAlpha(), 0.0f);

    const float capped[] = {900.0f};
    const int one[] = {kRifles};
    CMANArmy veteran(4, -1, nullptr, 5, 1, one, capped);
    // Experience stops at 500, also when it comes in through the constructor.
    EXPECT_FLOAT_EQ(veteran.GetUnit(0)->GetExperience(), 500.0f);

    // No id here makes a unit. The army must still be usable, with no leader, rank 0 and no
    // strength.
    const int none[] = {kNoEntry, kOddClass};
    CMANArmy empty(5, -1, nullptr, 1, 2, none);
    EXPECT_EQ(empty.GetNumUnits(), 0);
    EXPECT_EQ(empty.GetLeaderUnit(), nullptr);
    EXPECT_EQ(empty.GetRank(), 0);
    EXPECT_EQ(empty.GetPotencial(false), 0.0f);
}

// Generals come before character units, these before the rest, and submarines last. Within one
// group the level decides first and then the potential. On a full tie the later unit wins, except
// among character units, where the earlier one stays.
TEST_F(ArmyTest, LeaderRules) {
    struct UnitSpec {
        int id;
        float experience;
        float potential;
        bool character;
    };
    struct Case {
        const char* name;
        std::vector<UnitSpec> units;
        // Index of the unit that must lead, in the order the units are listed.
        int leader;
    } const cases[] = {
        {"a general over a character unit", {{kRifles, 300, 9, false}, {kRifles, 0, 1, true}, {kGeneral, 0, 1, false}}, 2},
        {"a character unit over any other", {{kRifles, 300, 9, false}, {kTank, 0, 1, true}}, 1},
        {"a submarine never replaces another unit", {{kBattleship, 0, 1, false}, {kSubmarine, 400, 9, false}}, 0},
        {"any unit replaces a submarine", {{kSubmarine, 400, 9, false}, {kBattleship, 0, 1, false}}, 1},
        {"two equal generals: the later", {{kGeneral, 100, 2, false}, {kGeneral, 150, 2, false}}, 1},
        {"a lower general keeps the earlier", {{kGeneral, 200, 2, false}, {kGeneral, 150, 9, false}}, 0},
        {"two equal character units: the earlier", {{kRifles, 100, 2, true}, {kTank, 199, 2, true}}, 0},
        {"a higher character unit wins", {{kRifles, 100, 2, true}, {kTank, 200, 1, true}}, 1},
        {"equal others: the later", {{kRifles, 100, 2, false}, {kTank, 100, 2, false}}, 1},
        {"the higher potential at the same level", {{kRifles, 100, 5, false}, {kTank, 100, 3, false}}, 0},
        {"the higher level", {{kRifles, 100, 5, false}, {kTank, 200, 1, false}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> ids;
        for (const UnitSpec& u : c.units) ids.push_back(u.id);
        auto army = Make(ids);
        for (std::size_t i = 0; i < c.units.size(); ++i) {
            CMANBaseUnit* unit = army->GetUnit(static_cast<int>(i));
            // Values are set after Make has already chosen a leader. The level comes from whole
            // hundreds: 100 and 199 are both level 1 and tie, while 200 is level 2 and wins even
            // with a lower potential.
            unit->SetExperience(c.units[i].experience);
            unit->SetPotencial(c.units[i].potential);
            unit->SetCharacterUnit(c.units[i].character);
        }
        EXPECT_EQ(army->ChooseLeaderUnit(), army->GetUnit(c.leader));
        // The stored leader is brought up to date here and must agree with the plain choice above.
        EXPECT_EQ(army->RefreshLeaderUnit(true), army->GetUnit(c.leader));
    }
    auto empty = Make({});
    EXPECT_EQ(empty->ChooseLeaderUnit(), nullptr);
}

TEST_F(ArmyTest, LeaderFollowsAddedAndRemovedUnits) {
    auto army = Make({kRifles});
    CMANBaseUnit* first = army->GetUnit(0);
    EXPECT_EQ(army->GetLeaderUnit(), first);
    ASSERT_TRUE(army->AddUnitOfType(kGeneral));
    CMANBaseUnit* general = army->GetUnit(1);
    EXPECT_EQ(army->GetLeaderUnit(), general);
    EXPECT_FALSE(army->AddUnitOfType(kNoEntry));
    std::unique_ptr<CMANBaseUnit> released;
    // Ownership of the removed unit passes to `released`, so `general` stays a valid address for
    // the checks that follow.
    ASSERT_TRUE(army->RemoveUnit(general, true, false, &released));
    EXPECT_EQ(released.get(), general);
    EXPECT_EQ(army->GetLeaderUnit(), first);
    std::unique_ptr<CMANBaseUnit> nothing;
    // An empty pointer is refused and does not take up a place.
    EXPECT_FALSE(army->AddUnit(nothing));
    EXPECT_FALSE(army->RemoveUnit(general, true, false));  // no longer held
    while (army->CanAddUnit()) ASSERT_TRUE(army->AddUnitOfType(kRifles));
    // The army is full at 16. AddUnit takes the pointer by reference, so a refusal leaves the unit
    // with the caller instead of destroying it.
    EXPECT_FALSE(army->AddUnit(released));
    EXPECT_NE(released, nullptr);  // refused: the caller keeps it
    EXPECT_EQ(army->GetNumUnits(), 16);
}

// The rank is the average level of the units, cut to a whole number. A character unit lifts a rank
// of 0 to 1 but adds nothing to a higher one.
TEST_F(ArmyTest, RankOfLowLevelsIsOneWithACharacterUnit) {
    auto army = Make({kRifles, kTank, kRifles});
    for (const auto& unit : army->GetUnits()) unit->SetExperience(99.0f);
    EXPECT_EQ(army->UpdateRank(), 0);
    army->GetUnit(2)->SetCharacterUnit(true);
    // Three units at 99 experience are level 0, so the average is 0. The 1 comes from the
    // character unit alone.
    EXPECT_EQ(army->UpdateRank(), 1);
    EXPECT_EQ(army->CountCharacterUnits(), 1);
    army->GetUnit(0)->SetExperience(450.0f);
    army->GetUnit(1)->SetExperience(250.0f);
    EXPECT_EQ(army->UpdateRank(), 2);  // (4 + 2 + 0) / 3
    EXPECT_FLOAT_EQ(army->GetExperienceBonus(), 40.0f);
}

// A unit's potential is its table value scaled by life and by an experience factor. The fresh
// riflemen add their plain 10 to the tank's 140, which makes 150. For a land army the influence
// figure is the same sum.
TEST_F(ArmyTest, PotentialIsTheSumOfTheUnits) {
    CFixedDataManager::GetInstancePtr()->GetUnitData(kTank)->value = 200;
    CFixedDataManager::GetInstancePtr()->GetUnitData(kRifles)->value = 10;
    auto army = Make({kTank, kRifles});
    army->GetUnit(0)->SetLife(50.0f);
    army->GetUnit(0)->SetExperience(230.0f);
    EXPECT_FLOAT_EQ(army->GetUnit(0)->GetPotencial(), 140.0f);  // 200 x 0.5 x 1.4
    EXPECT_FLOAT_EQ(army->GetPotencial(false), 150.0f);
    EXPECT_FLOAT_EQ(army->GetPotencial(true), 150.0f);
}

// The flag asks for the strength that counts on the influence maps. Land and bomb armies count in
// full, naval, hero and spy armies not at all, and the air army here gives 6, an eighth of its 48.
TEST_F(ArmyTest, PotentialForInfluenceByKind) {
    struct Case {
        std::vector<int> ids;
        float plain, influence;
    } const cases[] = {
        {{kRifles, kTank}, 48.0f, 48.0f},   {{kBattleship, kRifles}, 48.0f, 0.0f},
        {{kHero, kRifles}, 48.0f, 0.0f},    {{kSpy, kRifles}, 48.0f, 0.0f},
        {{kFighter, kRifles}, 48.0f, 6.0f}, {{kRocket, kRifles}, 48.0f, 48.0f},
    };
    for (const Case& c : cases) {
        auto army = Make(c.ids);
        SCOPED_TRACE(static_cast<int>(army->GetKind()));
        // Setting the potentials directly takes table values, life and experience out of the sum:
        // 40 + 8 = 48 in each row.
        army->GetUnit(0)->SetPotencial(40.0f);
        army->GetUnit(1)->SetPotencial(8.0f);
        EXPECT_FLOAT_EQ(army->GetPotencial(false), c.plain);
        EXPECT_FLOAT_EQ(army->GetPotencial(true), c.influence);
    }
}

// The extra cost applies to the faction under a player's control, here nation 3. Nation 4 exists
// beside it as the computer faction, so the same army can be priced for both.
TEST_F(ArmyTest, PetroleumCost) {
    CMANFaction* player = CMANFactionManager::GetInstancePtr()->CreateFaction(3);
    player->SetControledByOnePlayer(true);
    CMANFactionManager::GetInstancePtr()->CreateFaction(4);
    // Consumption by unit type: lorries and supplying units 1, tanks 5, riflemen 0.
    const std::vector<int> fiveLorries = {kLorry, kLorry, kLorry, kLorry, kLorry};
    // The supplying unit still has its own consumption of 1 but brings no extra: 5 + 4 x 2 = 13.
    // In the tank row below, the riflemen use nothing and bring none either, so it is 5 + 2 = 7.
    const std::vector<int> fourAndSupply = {kSupply, kLorry, kLorry, kLorry, kLorry};
    struct Case {
        const char* name;
        int difficulty;
        int nation;
        std::vector<int> ids;
        int cost;
    } const cases[] = {
        {"difficulty 4, five consuming units", 4, 3, fiveLorries, 15},
        {"the same with one supplying unit", 4, 3, fourAndSupply, 13},
        {"difficulty 3", 3, 3, fiveLorries, 10},
        {"difficulty 2", 2, 3, fiveLorries, 5},
        {"a computer faction pays no more", 4, 4, fiveLorries, 5},
        {"only consuming units pay more", 4, 3, {kRifles, kRifles, kTank}, 7},
        {"ten supplying units", 0, 4, Many(10, kSupply), 0},
        {"eleven supplying units", 0, 4, Many(11, kSupply), -1},
        {"no units", 4, 3, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMANArmy::SetCampaignDifficulty(c.difficulty);
        // The result can fall below zero, as with eleven supplying units, so a caller must not
        // take it for a plain positive cost.
        EXPECT_EQ(Make(c.ids, c.nation)->GetPetroleumCost(), c.cost);
    }
}

// Medics heal infantry and engineers heal vehicles, in proportion to how many of them the army
// has. Morale changes by a fixed step.
TEST_F(ArmyTest, TurnRecoveryHealsByMedicsAndEngineers) {
    // The campaign table's values, as a row without a value leaves them.
    const float medics = MANConst::LIFE_INCREMENT_MEDICS, engis = MANConst::LIFE_INCREMENT_ENGIS,
                morale = MANConst::MORALE_INCREMENT_PER_TURN;
    // These values are shared by the whole program. The old ones are kept above and put back at
    // the end, and the checks between use EXPECT so that the restoring lines are reached.
    MANConst::LIFE_INCREMENT_MEDICS = 2.0f;
    MANConst::LIFE_INCREMENT_ENGIS = 4.0f;
    MANConst::MORALE_INCREMENT_PER_TURN = -5.0f;
    auto army = Make({kMedic, kRifles, kRifles, kRifles, kTank});
    for (const auto& unit : army->GetUnits()) {
        unit->SetLife(90.0f);
        unit->SetMorale(50.0f);
    }
    // One point below full life, so the medic's 2 points would give 101 without the cap.
    army->GetUnit(3)->SetLife(99.0f);
    army->ApplyTurnRecovery();
    EXPECT_FLOAT_EQ(army->GetUnit(0)->GetLife(), 92.0f);  // the medic is infantry too
    EXPECT_FLOAT_EQ(army->GetUnit(1)->GetLife(), 92.0f);
    EXPECT_FLOAT_EQ(army->GetUnit(3)->GetLife(), 100.0f);  // capped
    EXPECT_FLOAT_EQ(army->GetUnit(4)->GetLife(), 90.0f);   // vehicles need engineers
    EXPECT_FLOAT_EQ(army->GetUnit(1)->GetMorale(), 45.0f);

    auto workshop = Make({kEngineer, kEngineer, kTank});
    workshop->GetUnit(2)->SetLife(50.0f);
    workshop->ApplyTurnRecovery();
    // Two engineers at 4 points each heal 8: 50 becomes 58.
    EXPECT_FLOAT_EQ(workshop->GetUnit(2)->GetLife(), 58.0f);
    EXPECT_FLOAT_EQ(workshop->GetAverageLife(), (100.0f + 100.0f + 58.0f) / 3.0f);
    MANConst::LIFE_INCREMENT_MEDICS = medics;
    MANConst::LIFE_INCREMENT_ENGIS = engis;
    MANConst::MORALE_INCREMENT_PER_TURN = morale;
}

// The group is worked out from the unit type. Types without a group, such as the hero's 39, return
// false and leave the caller's variable as it was.
TEST_F(ArmyTest, UnitGroups) {
    struct Case {
        int type, group;
    } const cases[] = {{0, 0},  {15, 0}, {38, 0}, {23, 1}, {24, 1}, {18, 2}, {19, 2}, {16, 3}, {17, 3}, {20, 4},
                       {21, 4}, {22, 5}, {25, 6}, {26, 6}, {27, 7}, {31, 7}, {32, 8}, {37, 8}, {40, 9}, {42, 9}};
    for (const Case& c : cases) {
        // A value that is no group number, so an untouched output can be told from a written one.
        int group = -7;
        EXPECT_TRUE(GetArmyTypeOfUnitType(c.type, group)) << c.type;
        EXPECT_EQ(group, c.group) << c.type;
    }
    for (const int type : {39, 43, -1}) {
        int group = -7;
        EXPECT_FALSE(GetArmyTypeOfUnitType(type, group));
        EXPECT_EQ(group, -7) << "left unchanged for " << type;
    }
    auto army = Make({kHero, kRifles, kTank, kRifles});
    // This call takes an id the table does not know and still adds a unit, while AddUnitOfType
    // refuses the same id.
    ASSERT_TRUE(army->AddUnit(kNoEntry));  // a unit without a table entry counts in no group
    std::array<int, UNIT_GROUP_COUNT> counts{};
    army->CountUnitsByGroup(counts);
    EXPECT_EQ(counts[UNIT_GROUP_INFANTRY], 2);
    EXPECT_EQ(counts[UNIT_GROUP_ARMOUR], 1);
    int total = 0;
    for (const int n : counts) total += n;
    // Five units are held but three are counted: the hero's type has no group and the last unit
    // has no table entry.
    EXPECT_EQ(total, 3);
    EXPECT_EQ(army->FindUnitOfGroup(UNIT_GROUP_ARMOUR), army->GetUnit(2));
    // The search returns the first match, so it gives index 1 and not the second riflemen at index
    // 3.
    EXPECT_EQ(army->FindUnitOfGroup(UNIT_GROUP_INFANTRY), army->GetUnit(1));
    EXPECT_EQ(army->FindUnitOfGroup(UNIT_GROUP_SHIPS), nullptr);
    EXPECT_EQ(army->CountUnitsOfType(0), 2);
    EXPECT_TRUE(army->IsSpyOrVorodanOrGeneral());
    EXPECT_TRUE(Make({kGeneral})->IsSpyOrVorodanOrGeneral());
    // A general counts here when it stands alone, while the hero above counts with other units
    // beside it.
    EXPECT_FALSE(Make({kGeneral, kRifles})->IsSpyOrVorodanOrGeneral());
}

// CanMergeInto names the reason for a refusal, and MoveAllUnitsTo acts on the same rules. The
// limit is 16 units, so 10 + 7 = 17 moves nothing, not even the six that would fit... nine would
// fit, and none goes.
TEST_F(ArmyTest, MergeMovesEveryUnitOrNothing) {
    struct Case {
        const char* name;
        std::vector<int> source, target;
        int sourceNation, targetNation;
        CMANArmy::EMergeCheck check;
        bool emptied;
        int sourceLeft, targetHolds;
    } const cases[] = {
        {"10 + 7 moves nothing", Many(10), Many(7), 3, 3, CMANArmy::MERGE_TOO_MANY, false, 10, 7},
        {"9 + 7 empties the source", Many(9), Many(7), 3, 3, CMANArmy::MERGE_OK, true, 0, 16},
        {"another nation", Many(2), Many(2), 3, 4, CMANArmy::MERGE_NATION, false, 2, 2},
        {"air into land", Many(2, kFighter), Many(2), 3, 3, CMANArmy::MERGE_AIR_MIX, false, 2, 2},
        {"land into air", Many(2), Many(2, kFighter), 3, 3, CMANArmy::MERGE_AIR_MIX, false, 2, 2},
        {"air into air", Many(2, kFighter), Many(2, kBomber), 3, 3, CMANArmy::MERGE_OK, true, 0, 4},
        {"a spy", {kSpy}, Many(2), 3, 3, CMANArmy::MERGE_KIND, false, 1, 2},
        {"into a bomb army", Many(2), {kRocket}, 3, 3, CMANArmy::MERGE_KIND, false, 2, 1},
        {"a hero joins", {kHero}, Many(2), 3, 3, CMANArmy::MERGE_OK, true, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Make(c.source, c.sourceNation, -1, 1);
        auto target = Make(c.target, c.targetNation, -1, 2);
        // Asked before the move, because a successful move changes both armies and with them the
        // answer.
        EXPECT_EQ(source->CanMergeInto(*target), c.check);
        EXPECT_EQ(source->MoveAllUnitsTo(*target), c.emptied);
        EXPECT_EQ(source->GetNumUnits(), c.sourceLeft);
        EXPECT_EQ(target->GetNumUnits(), c.targetHolds);
        EXPECT_EQ(target->GetLeaderUnit() != nullptr, c.targetHolds > 0);
    }
    auto self = Make(Many(3));
    EXPECT_EQ(self->CanMergeInto(*self), CMANArmy::MERGE_SELF);
    // An army that took its own units would be adding to the list it is emptying, so this is
    // refused with the units untouched.
    EXPECT_FALSE(self->MoveAllUnitsTo(*self));
    EXPECT_EQ(self->GetNumUnits(), 3);
}

// A repair entry belongs to the territory and names both the unit and its army. When the unit
// changes armies the entry has to follow, or it would still point to the emptied source.
TEST_F(ArmyTest, MergedUnitsKeepTheirWorkshopEntries) {
    C_MANTerritory& land = m_world.Territory(12, 3);
    auto source = Make({kTank, kRifles}, 3, 12, 1);
    auto target = Make({kRifles}, 3, 12, 2);
    CMANBaseUnit* tank = source->GetUnit(0);
    tank->SetWorkshopState(1);
    T_RepairCenterData entry;
    entry.m_unit = tank;
    entry.m_army = source;
    entry.m_cost = 40;
    land.GetRepairs().push_back(entry);
    ASSERT_TRUE(source->MoveAllUnitsTo(*target));
    ASSERT_EQ(land.GetRepairs().size(), 1u);
    EXPECT_EQ(land.GetRepairs().front().m_army.lock(), target);
    // The unit object itself moves to the other army and is not rebuilt, so the plain pointer in
    // the entry stays valid.
    EXPECT_EQ(land.GetRepairs().front().m_unit, tank);
    EXPECT_TRUE(target->HasUnit(tank));
}

// The list is checked completely before a unit leaves. A list with one wrong entry takes nothing,
// even if the units before it were good.
TEST_F(ArmyTest, SplitTakesOnlyUnitsTheArmyHolds) {
    auto army = Make({kRifles, kTank, kGeneral, kRifles});
    auto other = Make({kTank, kTank});
    CMANBaseUnit* tank = army->GetUnit(1);
    CMANBaseUnit* general = army->GetUnit(2);
    CMANBaseUnit* foreign = other->GetUnit(0);
    struct Case {
        const char* name;
        std::vector<CMANBaseUnit*> units;
    } const refused[] = {
        {"an empty list", {}},
        {"a unit of another army", {tank, foreign}},
        {"a unit listed twice", {tank, tank}},
        {"no unit", {nullptr}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(army->TakeUnits(c.units).empty());
        EXPECT_EQ(army->GetNumUnits(), 4);
        EXPECT_EQ(other->GetNumUnits(), 2);
    }
    // Index 1 exists and 9 does not, so the same all-or-nothing rule holds for places as for
    // pointers.
    EXPECT_TRUE(army->TakeUnitsAt({1, 9}).empty());
    EXPECT_TRUE(army->TakeUnitsAt({-1}).empty());
    EXPECT_EQ(army->GetNumUnits(), 4);
    auto single = Make({kTank});
    // An army of one unit cannot be split.
    EXPECT_TRUE(single->TakeUnitsAt({0}).empty());
    EXPECT_EQ(single->GetNumUnits(), 1);

    EXPECT_EQ(army->GetLeaderUnit(), general);
    auto taken = army->TakeUnits({general, tank});
    ASSERT_EQ(taken.size(), 2u);
    // Units come back in the order asked for, not in the order in which the army held them: the
    // general stood behind the tank.
    EXPECT_EQ(taken[0].get(), general);
    EXPECT_EQ(taken[1].get(), tank);
    EXPECT_EQ(army->GetNumUnits(), 2);
    EXPECT_FALSE(army->HasUnit(general));
    // The leader was among the units taken, so a new one must be chosen from those that remain.
    // Keeping the old pointer would refer to a unit the army no longer owns.
    EXPECT_NE(army->GetLeaderUnit(), general);
    EXPECT_TRUE(army->HasUnit(army->GetLeaderUnit()));
    EXPECT_EQ(army->TakeUnitsAt({1}).size(), 1u);
}

// TakeUnitAt gives the unit to the caller, and InsertUnitAt and AdoptUnit take it over. Leader and
// rank are worked out again after each step, so the army is consistent between calls.
TEST_F(ArmyTest, UnitsMovedOneAtATimeKeepLeaderAndRank) {
    auto army = Make({kRifles, kGeneral, kTank});
    army->GetUnit(0)->SetExperience(300.0f);
    army->UpdateRank();
    CMANBaseUnit* general = army->GetUnit(1);
    // With three units the places are 0 to 2. A place outside gives null and changes nothing.
    EXPECT_EQ(army->TakeUnitAt(3), nullptr);
    EXPECT_EQ(army->TakeUnitAt(-1), nullptr);
    std::unique_ptr<CMANBaseUnit> taken = army->TakeUnitAt(1);
    EXPECT_EQ(taken.get(), general);
    EXPECT_EQ(army->GetNumUnits(), 2);
    EXPECT_NE(army->GetLeaderUnit(), general);
    EXPECT_EQ(army->GetRank(), 1);  // (3 + 0) / 2
    // Null means the unit was taken in. A unit that is refused comes back as the return value.
    EXPECT_EQ(army->InsertUnitAt(0, std::move(taken)), nullptr);
    EXPECT_EQ(army->GetUnit(0), general);
    EXPECT_EQ(army->GetLeaderUnit(), general);
    EXPECT_EQ(army->GetRank(), 1);  // (0 + 3 + 0) / 3

    auto full = Make(Many(16));
    // The army of 16 has no room, so the unit comes back. Ignoring the return value here would
    // destroy it.
    std::unique_ptr<CMANBaseUnit> back = full->AdoptUnit(army->TakeUnitAt(0));
    ASSERT_NE(back, nullptr);  // handed back, not lost
    EXPECT_EQ(back.get(), general);
    EXPECT_EQ(army->AdoptUnit(std::move(back)), nullptr);
    // AdoptUnit adds at the end: two units were left, so the general is now at index 2 instead of
    // 0.
    EXPECT_EQ(army->GetUnit(2), general);
    EXPECT_EQ(army->GetLeaderUnit(), general);
}

TEST_F(ArmyTest, ADestroyedLastUnitDeletesTheArmy) {
    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
    const int models[] = {kRifles, kTank};
    // Made by the manager, because the deletion tested here works through its slots and its queue.
    std::shared_ptr<CMANArmy> army = manager->CreateArmy(3, -1, 2, models, nullptr);
    ASSERT_TRUE(army);
    const int id = army->GetIdArmy();
    ASSERT_TRUE(army->RemoveUnit(army->GetUnit(0), true, true));
    EXPECT_EQ(manager->GetArmy(id), army);
    // After the first removal the tank has moved up to index 0. Losing it leaves the army without
    // units, which queues the army for deletion.
    ASSERT_TRUE(army->RemoveUnit(army->GetUnit(0), true, true));
    EXPECT_TRUE(manager->IsQueuedForDeletion(army.get()));
    manager->PurgeDeletedArmies();  // deleted armies leave their slots at the purge
    EXPECT_EQ(manager->GetArmy(id), nullptr);  // no army without units stays in a slot
    // The test still holds a reference, so the emptied army can be examined after it has left its
    // slot.
    EXPECT_EQ(army->GetNumUnits(), 0);
    EXPECT_EQ(army->GetLeaderUnit(), nullptr);
}

// The dead units stand on both sides of the living one, so removing the first must not make the
// loop miss another. A unit at 0 life stays in the army until RemoveDeadUnits is called.
TEST_F(ArmyTest, DeadUnitsLeave) {
    auto army = Make({kRifles, kTank, kRifles});
    army->GetUnit(0)->SetLife(0.0f);
    army->GetUnit(2)->SetLife(0.0f);
    army->RemoveDeadUnits();
    ASSERT_EQ(army->GetNumUnits(), 1);
    EXPECT_EQ(army->GetUnit(0)->GetModelId(), kTank);
    EXPECT_TRUE(army->IsAlive());
    army->GetUnit(0)->SetLife(0.0f);
    army->UpdateAliveState();
    // The last unit is dead but has not been removed, so the army can be not alive while it still
    // holds a unit.
    EXPECT_FALSE(army->IsAlive());
}

TEST_F(ArmyTest, TroopshipsCarryAndUnloadIntoTheOnlyLandNeighbour) {
    // Territory 20 is sea and touches 21, which is land, and 22, which is sea. That leaves one
    // place where the troops can go ashore.
    m_world.Territory(20, 3, true, {21, 22});
    m_world.Territory(21, 3, false, {20});
    m_world.Territory(22, 3, true, {20});
    auto fleet = Make({kTroopship}, 3, 20, 1);
    auto troops = Make({kRifles}, 3, 20, 2);
    auto foreign = Make({kRifles}, 4, 20, 3);
    EXPECT_TRUE(fleet->HasTransportUnit());
    EXPECT_TRUE(fleet->CanEmbarkArmy(troops));
    // A fleet takes armies of its own nation only; this one belongs to nation 4.
    EXPECT_FALSE(fleet->CanEmbarkArmy(foreign));
    EXPECT_FALSE(troops->CanEmbarkArmy(fleet));
    ASSERT_TRUE(fleet->EmbarkArmy(troops));
    EXPECT_TRUE(troops->IsTransported());
    EXPECT_EQ(troops->GetCarrierUnit(), fleet->GetUnit(0));
    EXPECT_TRUE(fleet->IsTransportingArmies());
    // This asks for the type of the transport unit and does not check nations, so it answers 37
    // even for an army that may not embark.
    EXPECT_EQ(fleet->GetTransportUnitType(foreign), 37);
    // With a single land neighbour no choice is needed: the troops leave the ship and their
    // territory becomes 21.
    fleet->DisembarkArmiesAutomatically();
    EXPECT_FALSE(troops->IsTransported());
    EXPECT_EQ(troops->GetTerritId(), 21);
    EXPECT_FALSE(fleet->IsTransportingArmies());
    EXPECT_EQ(fleet->GetLandNeighbours(), std::vector<std::int32_t>{21});
}

// ---- Saved layout -------------------------------------------------------------------------------

std::string Encode(const CMANArmy& army) {
    std::ostringstream out(std::ios::binary);
    // EXPECT is used because ASSERT cannot return from a function that has a return value.
    EXPECT_TRUE(WriteSerializedFile(out, army));
    return out.str();
}

int Decode(const std::string& bytes, CMANArmy& army) {
    std::istringstream in(bytes, std::ios::binary);
    // Fills the given army in place and returns the reader's status, so the caller must have built
    // the army with the right units before.
    return ReadSerializedFile(in, army, false, static_cast<std::uint32_t>(bytes.size()));
}

TEST_F(ArmyTest, SavedLayoutRoundTripsByteExact) {
    EXPECT_EQ(CClassDescriptor<CMANArmy>::GetInstancePtr()->GetClassName(), "CMANArmy");
    // The part counts are fixed here because they belong to the saved layout: a field added to or
    // taken from it shows up as a failure.
    EXPECT_EQ(CClassDescriptor<CMANArmy>::GetInstancePtr()->GetPartCount(), 40u);
    EXPECT_EQ(CClassDescriptor<MANArmyOrder>::GetInstancePtr()->GetPartCount(), 3u);

    m_world.Territory(30, 3, false, {31, 32});
    m_world.Territory(31, 3, false, {30});
    m_world.Territory(32, 3, true, {30});
    auto army = Make({kTank, kGeneral, kRifles}, 3, 30, 11);
    army->AddOrder(MANArmyOrder(1, 1, 31));
    army->AddOrder(MANArmyOrder(0, 2, 30));
    army->SetDestination(31);
    army->SetListedTerritId(30);
    army->SetBoardingTerritId(32);
    army->SetMoveState(7);
    army->SetCheckStay(true);
    army->SetSquare(square(vector3<float>{1.5f, -2.25f, 3.0f}, true), 30);
    // Of the neighbours 31 and 32 the second is sea, so the list that is saved holds 31 alone.
    army->UpdateLandNeighbours(army->GetTerritory());
    army->SetAlpha(0.5f);
    army->GetUnit(0)->SetExperience(230.0f);
    army->GetUnit(0)->SetLife(50.0f);
    army->GetUnit(1)->SetCharacterUnit(true);
    army->GetUnit(2)->SetMorale(12.5f);
    army->GetUnit(2)->SetServiceState(2);
    // Brings the stored rank up to date before it is saved. The levels 2, 0 and 0 average to 0,
    // and the character unit lifts that to 1.
    army->UpdateRank();
    const std::string bytes = Encode(*army);

    // Restored as the manager does: the class from the first saved unit id, then the others by id.
    const int first[] = {kTank};
    // The first unit alone decides the kind, and the tank makes it a land army. The other two are
    // added next, because the reader expects as many units as were saved.
    auto restored = CMANArmy::CreateOfKind(ChooseArmyKind(1, first), 11, 30, nullptr, 3, 1, first);
    ASSERT_TRUE(restored->AddUnitOfType(kGeneral));
    ASSERT_TRUE(restored->AddUnitOfType(kRifles));
    CMANBaseUnit* kept = restored->GetUnit(0);
    ASSERT_EQ(Decode(bytes, *restored), SERIALIZED_FILE_OK);
    // Saving the restored army again compares the whole layout at once. The single checks below
    // show which value is wrong when this fails.
    EXPECT_EQ(Encode(*restored), bytes);
    EXPECT_EQ(restored->GetUnit(0), kept);  // the units it was rebuilt with are filled in
    ASSERT_EQ(restored->GetNumUnits(), 3);
    EXPECT_EQ(restored->GetUnit(1)->GetModelId(), kGeneral);
    EXPECT_EQ(restored->GetLeaderUnit(), restored->GetUnit(1));
    EXPECT_FLOAT_EQ(restored->GetUnit(0)->GetLife(), 50.0f);
    EXPECT_FLOAT_EQ(restored->GetUnit(2)->GetMorale(), 12.5f);
    EXPECT_TRUE(restored->GetUnit(1)->IsCharacterUnit());
    EXPECT_EQ(restored->GetRepairUpgradeState(), 2);
    EXPECT_EQ(restored->GetOrders(), army->GetOrders());
    EXPECT_EQ(restored->GetDestination(), 31);
    EXPECT_EQ(restored->GetBoardingTerritId(), 32);
    EXPECT_EQ(restored->GetSquareTerritId(), 30);
    EXPECT_TRUE(restored->GetSquare().m_occupied);
    EXPECT_EQ(restored->GetLandNeighbours(), std::vector<std::int32_t>{31});
    EXPECT_EQ(restored->GetRank(), army->GetRank());
    EXPECT_TRUE(restored->GetCheckStay());

    // An army rebuilt with another number of units does not read the save.
    testsupport::LogCapture log;
    auto shorter = CMANArmy::CreateOfKind(EMANArmyKind::Land, 11, 30, nullptr, 3, 1, first);
    // The save holds three units and this army has one. The read must fail without adding units to
    // make up the difference.
    EXPECT_NE(Decode(bytes, *shorter), SERIALIZED_FILE_OK);
    EXPECT_EQ(shorter->GetNumUnits(), 1);
}

}  // namespace
