// Where the armies start and the deployment area of the player's army.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "LogCapture.h"
#include "Rts/MapPointsManager.h"
#include "Rts/Mapa.h"

namespace {

using Cell = C_Mapa::T_Cell;

// Emits one StartPoint element per listed type. Since every type has its own position, a test can
// read the type back from a coordinate: x = 130 can only be type 3. Leaving a type out of the list
// gives a map that lacks that start point.
std::string StartPointsFile(const std::vector<int>& types) {
    std::string text = "<SpecialPoints>";
    for (int t : types)
        text += "<StartPoint type=\"" + std::to_string(t) + "\" posX=\"" + std::to_string(100 + 10 * t) +
                "\" posY=\"0\" posZ=\"" + std::to_string(200 + 10 * t) + "\"/>";
    return text + "</SpecialPoints>";
}

class StartPositionsTest : public ::testing::Test {
protected:
    // The grid is deliberately not square, so swapped axes show up. Its centre is (700, 300), the
    // position several tests expect as the fallback. A border of 150 leaves the inner rectangle x
    // 150..1250, z 150..450.
    void SetUp() override {
        ASSERT_TRUE(map.CreateCellGrid(1400, 600));
        SetStartPoints({0, 1, 2, 3});
    }
    // The start points live in a shared instance that outlasts the fixture, so it is released here
    // to keep one test's points out of the next.
    void TearDown() override { CRTSMapSpecialPointsManager::ReleaseInstance(); }
    void SetStartPoints(const std::vector<int>& types) {
        const std::string text = StartPointsFile(types);
        CRTSMapSpecialPointsManager::GetInstancePtr()->ResetFromText(text.data(), text.size(), 0);
    }
    // Scans the whole grid, so a cell blocked or freed in the wrong place is noticed even where a
    // test does not look at it directly.
    int CountBlocked() const {
        int n = 0;
        for (int x = 0; x < map.GetSizeX(); ++x)
            for (int z = 0; z < map.GetSizeZ(); ++z) n += map.GetCell(x, z)->IsBlocked() ? 1 : 0;
        return n;
    }
    static T_BattleSide Side(int army, int side, float x, float z) {
        T_BattleSide s;
        s.army = army, s.side = side, s.position = {x, 0.0f, z};
        return s;
    }
    C_Mapa map;
};

// Worked through: 1000 / 2 - 150 = 350 and 500 / 2 - 150 = 100. At 400 the formula gives exactly
// 50, at 300 it gives 0 and at 0 it gives -150, and the last two are raised to 50.
TEST_F(StartPositionsTest, TheDividingLineLiesHalfTheDistanceLessOneHundredFiftyAtLeastFifty) {
    const struct {
        float distance, line;
    } cases[] = {{1000.0f, 350.0f}, {300.0f, 50.0f}, {400.0f, 50.0f}, {500.0f, 100.0f}, {0.0f, 50.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(C_Mapa::SetupLineDistance(c.distance), c.line) << c.distance;
}

TEST_F(StartPositionsTest, AnEnemyAThousandAwayPutsTheLineAtThreeHundredFifty) {
    testsupport::LogCapture log;
    // This cell lies on the player's side of the line, so only the block set here can account for
    // it. It tells restoring the earlier state apart from simply clearing every cell.
    map.GetCell(10, 10)->flags |= mapcell::kBlocked;
    const std::vector<T_BattleSide> sides = {Side(2, 0, 200, 300), Side(5, 1, 1200, 300)};
    ASSERT_TRUE(map.BuildSetupArea(sides, 2));
    // The line runs through x = 550: cell 549 (centre 549.5) stays free, 550 is beyond.
    for (int z : {0, 300, 599}) {
        EXPECT_FALSE(map.GetCell(549, z)->IsBlocked()) << z;
        EXPECT_TRUE(map.GetCell(550, z)->IsBlocked()) << z;
    }
    // 850 columns of 600 cells lie beyond the line, plus the cell blocked beforehand. The border
    // adds nothing to the count: it shapes the outline but blocks no cells here.
    EXPECT_EQ(CountBlocked(), (1400 - 550) * 600 + 1);
    // The inner rectangle cut off at x = 550. Corners are compared by index, so their order
    // matters as well, and the y of each outline point holds the map's z.
    const std::vector<vector2<float>> expected = {{550, 450}, {550, 150}, {150, 150}, {150, 450}};
    ASSERT_EQ(map.GetSetupOutline().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(map.GetSetupOutline()[i].x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(map.GetSetupOutline()[i].y, expected[i].y, 1e-3f) << i;
    }
    EXPECT_EQ(log.Count("Puntos para el area de setup del mapa"), 1u);
    EXPECT_EQ(log.Count("Punto Jugador:  ( 200, 300 )"), 1u);
    EXPECT_EQ(log.Count("Punto:  ( 550, 450 )   Angulo:  "), 1u);

    // The end of the deployment gives every cell back, the one blocked before stays blocked.
    map.RestoreBlockedCells();
    EXPECT_EQ(CountBlocked(), 1);
    EXPECT_TRUE(map.GetCell(10, 10)->IsBlocked());
    EXPECT_TRUE(map.GetSetupOutline().empty());
}

// The host asks for any army's area, its own or a joiner's, without blocking a cell: inside the
// border and on the army's side of each dividing line (a cell's slack beyond it).
TEST_F(StartPositionsTest, AnyArmysAreaIsAskedPointByPoint) {
    // The starts are 1000 apart, so each army's line lies 350 in front of it: x = 550 for army 2
    // and x = 850 for army 5.
    const std::vector<T_BattleSide> sides = {Side(2, 0, 200, 300), Side(5, 1, 1200, 300)};
    // 550.5 and 849.5 lie just past the lines but within the slack, 552 and 848 do not. 149, 1251
    // and z = 460 fall outside the inner rectangle. Army 7 has no record, and a coordinate that is
    // not finite must give false too.
    const struct { int army; float x, z; bool inside; } cases[] = {
        {2, 200, 300, true},   {2, 550.5f, 300, true}, {2, 552, 300, false}, {2, 149, 300, false}, {2, 300, 460, false},
        {5, 1200, 300, true},  {5, 849.5f, 300, true}, {5, 848, 300, false}, {5, 1251, 300, false}, {7, 200, 300, false},
        {2, std::numeric_limits<float>::quiet_NaN(), 300, false}, {5, std::numeric_limits<float>::infinity(), 300, false},
    };
    for (const auto& c : cases) EXPECT_EQ(map.IsInSetupArea(sides, c.army, c.x, c.z), c.inside) << c.army << " " << c.x << " " << c.z;
    // With a slack the lines and the border move out by it.
    EXPECT_TRUE(map.IsInSetupArea(sides, 2, 589, 300, 40.0f));
    // With a slack of 40 the line moves from 550 to 590 and the border from 150 to 110, so each
    // pair of points straddles one moved edge by a single unit.
    EXPECT_FALSE(map.IsInSetupArea(sides, 2, 591, 300, 40.0f));
    EXPECT_TRUE(map.IsInSetupArea(sides, 2, 111, 300, 40.0f));
    EXPECT_FALSE(map.IsInSetupArea(sides, 2, 109, 300, 40.0f));
    EXPECT_EQ(CountBlocked(), 0);
}

TEST_F(StartPositionsTest, AnEnemyThreeHundredAwayPutsTheLineAtTheMinimum) {
    // Half of 300 less 150 is 0, so the minimum of 50 applies: 300 - 50 = 250. The enemy lies
    // along z, which checks a line running the other way, with the blocked ground on the low side.
    ASSERT_TRUE(map.BuildSetupArea({Side(1, 1, 600, 300), Side(0, 0, 600, 0)}, 1));
    // Towards -z: the line at z = 250; cell 250 (centre 250.5) free, 249 beyond.
    EXPECT_FALSE(map.GetCell(600, 250)->IsBlocked());
    EXPECT_TRUE(map.GetCell(600, 249)->IsBlocked());
}

TEST_F(StartPositionsTest, WithoutEnemiesNothingIsBlockedAndTheOutlineIsTheInnerRectangle) {
    // Army 2 shares side 0 with the player, so it draws no line although it stands only 300 away.
    ASSERT_TRUE(map.BuildSetupArea({Side(1, 0, 600, 300), Side(2, 0, 900, 300)}, 1));
    EXPECT_EQ(CountBlocked(), 0);
    EXPECT_EQ(map.GetSetupOutline().size(), 4u);
    // An army -1 record is an enemy only of an attacking player.
    map.RestoreBlockedCells();
    ASSERT_TRUE(map.BuildSetupArea({Side(1, 0, 600, 300), Side(-1, 0, 1200, 300)}, 1));
    EXPECT_EQ(CountBlocked(), 0);
    map.RestoreBlockedCells();
    // Both records carry side 1, so comparing sides alone would find no enemy. The army -1 record
    // still counts against a player of side 1: the starts are 600 apart, the line lies 150 ahead,
    // and ground beyond x = 750 is blocked.
    ASSERT_TRUE(map.BuildSetupArea({Side(1, 1, 600, 300), Side(-1, 1, 1200, 300)}, 1));
    EXPECT_GT(CountBlocked(), 0);
}

TEST_F(StartPositionsTest, BadSetupInputChangesNothing) {
    testsupport::LogCapture log;
    EXPECT_FALSE(map.BuildSetupArea({Side(1, 0, 600, 300)}, 7)) << "no record for the player";
    // The refused call must not leave a saved copy behind, or a later restore would act on a
    // deployment that never began.
    EXPECT_FALSE(map.HasSavedBlockedCells());
    // An enemy on the player's own start has no direction: it is left out, logged.
    ASSERT_TRUE(map.BuildSetupArea({Side(1, 0, 600, 300), Side(2, 1, 600, 300)}, 1));
    EXPECT_EQ(CountBlocked(), 0);
    EXPECT_EQ(log.Count("empieza en el mismo punto"), 1u);
    C_Mapa empty;
    EXPECT_FALSE(empty.BuildSetupArea({Side(1, 0, 600, 300)}, 1)) << "no grid";
}

TEST_F(StartPositionsTest, SidesTakeTheStartPointsFromTheEndOfTheShuffledList) {
    std::vector<T_BattleSide> sides;
    // Each pair is army and side, and the flag marks a network game. With the list in type order
    // 0..3, taking from the end gives the types expected below.
    map.BuildSides({{4, 0}, {6, 1}, {1, 1}}, true, &sides);
    ASSERT_EQ(sides.size(), 3u);
    // A network game does not shuffle: the first army gets type 3, the next 2, then 1.
    const int types[] = {3, 2, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(sides[i].position.x, 100.0f + 10.0f * types[i]) << i;
        EXPECT_FLOAT_EQ(sides[i].position.z, 200.0f + 10.0f * types[i]) << i;
    }
    EXPECT_EQ(sides[0].army, 4);
    EXPECT_EQ(sides[1].side, 1);

    // Outside a network game the offset comes from the battle randomizer.
    GetGameRandomizer().SetState(1, 2, 3);
    // Drawing from a copy predicts the value while the game's own randomizer stays in the state
    // BuildSides will start from.
    CRandomizer copy = GetGameRandomizer();
    const int r = static_cast<int>(copy.Mix() & 3u);
    map.BuildSides({{4, 0}}, false, &sides);
    // The two low bits give r in 0..3. With r = 2 the expected type is (2 + 3) % 4 = 1, so x =
    // 110.
    EXPECT_FLOAT_EQ(sides[0].position.x, 100.0f + 10.0f * ((r + 3) % 4));
}

TEST_F(StartPositionsTest, ArmiesStandingOnTheMapKeepTheStartPointTheirUnitsStandAt) {
    // Start point t lies at (100 + 10 t, 200 + 10 t); a network game hands out 3, 2, 1, 0.
    const auto placed = [](int army, int side, float x, float z) {
        C_Mapa::T_SideArmy a{army, side};
        a.placed = true;
        a.standing = {x, 0.0f, z};
        return a;
    };
    const C_Mapa::T_SideArmy unplaced{9, 1};
    const struct {
        const char* name;
        std::vector<C_Mapa::T_SideArmy> armies;
        // The start point type expected for each army, in the order of the armies. In the second
        // case (103, 203) is nearest to point 0, but the first army holds it, so point 1 is next.
        // In the fourth case the unplaced army comes first yet gets 2, because the placed army's
        // claim on 3 is settled before any draw.
        std::vector<int> types;
    } cases[] = {
        {"both standing near 0 and 1", {placed(4, 0, 101, 199), placed(5, 1, 112, 213)}, {0, 1}},
        {"the second near the first's point: the nearest free one", {placed(4, 0, 100, 200), placed(5, 1, 103, 203)}, {0, 1}},
        {"one unplaced draws from what is left", {placed(4, 0, 130, 230), unplaced}, {3, 2}},
        {"an unplaced army first", {unplaced, placed(4, 0, 130, 230)}, {2, 3}},
        {"none placed: the shuffled order", {C_Mapa::T_SideArmy{1, 0}, C_Mapa::T_SideArmy{2, 1}}, {3, 2}},
    };
    for (const auto& c : cases) {
        std::vector<T_BattleSide> sides;
        map.BuildSides(c.armies, true, &sides);
        ASSERT_EQ(sides.size(), c.types.size()) << c.name;
        for (std::size_t i = 0; i < sides.size(); ++i) {
            EXPECT_FLOAT_EQ(sides[i].position.x, 100.0f + 10.0f * c.types[i]) << c.name << ", army " << i;
            EXPECT_EQ(sides[i].army, c.armies[i].army) << c.name;
        }
    }
    // Whatever the draw, armies standing at their points stay there.
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        GetGameRandomizer().SetState(seed, 2 * seed, 3 * seed);
        std::vector<T_BattleSide> sides;
        map.BuildSides({placed(4, 0, 101, 201), placed(5, 1, 111, 211)}, false, &sides);
        // The record takes the start point's own position, not the spot where the units stand: 101
        // becomes 100.
        EXPECT_FLOAT_EQ(sides[0].position.x, 100.0f) << seed;
        EXPECT_FLOAT_EQ(sides[1].position.x, 110.0f) << seed;
    }
}

TEST_F(StartPositionsTest, WithNoDefenderTheFirstRecordsSideDefends) {
    std::vector<T_BattleSide> sides;
    // Nobody has side 0, so the first record's side 1 is turned into 0 for both armies that share
    // it. In the second call army 2 has side 2 and keeps it.
    map.BuildSides({{1, 1}, {2, 1}}, true, &sides);
    EXPECT_EQ(sides[0].side, 0);
    EXPECT_EQ(sides[1].side, 0);
    map.BuildSides({{1, 1}, {2, 2}}, true, &sides);
    EXPECT_EQ(sides[0].side, 0);
    EXPECT_EQ(sides[1].side, 2);
}

TEST_F(StartPositionsTest, AFifthArmyOrAMissingStartPointStartsAtTheMapCentreLogged) {
    testsupport::LogCapture log;
    std::vector<T_BattleSide> sides;
    // Four start points serve four armies, so the fifth gets the centre of the 1400 x 600 grid.
    map.BuildSides({{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 1}}, true, &sides);
    ASSERT_EQ(sides.size(), 5u);
    EXPECT_FLOAT_EQ(sides[4].position.x, 700.0f);
    EXPECT_FLOAT_EQ(sides[4].position.z, 300.0f);
    EXPECT_EQ(log.Count("mas alla del cuarto"), 1u);

    SetStartPoints({0, 1, 2});
    // The first draw of a network game is type 3, which the list now lacks. The army goes to the
    // centre and does not move on to type 2.
    map.BuildSides({{0, 0}}, true, &sides);
    EXPECT_FLOAT_EQ(sides[0].position.x, 700.0f);
    EXPECT_EQ(log.Count("Sin StartPoint de tipo 3"), 1u);

    vector3<float> shuffled[C_Mapa::kStartPointCount];
    // The returned r is the slot of type 0, and the other types follow, wrapping round. With r =
    // 3, types 0, 1 and 2 sit in slots 3, 0 and 1, and slot 2 holds the map centre in place of
    // type 3.
    const int r = map.GetShuffledStartPoints(shuffled);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(shuffled[(r + i) % 4].x, 100.0f + 10.0f * i) << i;
    EXPECT_FLOAT_EQ(shuffled[(r + 3) % 4].x, 700.0f);
}

TEST_F(StartPositionsTest, OppositePointsAverageTheOtherSides) {
    std::vector<T_BattleSide> sides = {Side(0, 0, 100, 100), Side(1, 1, 300, 100), Side(2, 1, 300, 300),
                                       Side(-1, -1, 0, 0)};
    map.ComputeOppositePoints(&sides);
    // Armies 1 and 2 average to ((300 + 300) / 2, (100 + 300) / 2) = (300, 200). For army 1 only
    // army 0 counts: its ally is left out, and including the side -1 record at (0, 0) would give
    // 50 instead of 100.
    EXPECT_FLOAT_EQ(sides[0].opposite.x, 300.0f);
    EXPECT_FLOAT_EQ(sides[0].opposite.z, 200.0f);
    EXPECT_FLOAT_EQ(sides[1].opposite.x, 100.0f);
    EXPECT_FLOAT_EQ(sides[1].opposite.z, 100.0f);
    // Records of side -1 never count as someone's opposite; theirs is the average of the rest.
    EXPECT_FLOAT_EQ(sides[3].opposite.x, 700.0f / 3.0f);
    // With no other side there is nothing to average, so the map centre stands in and no division
    // by zero can arise.
    std::vector<T_BattleSide> alone = {Side(0, 0, 100, 100)};
    map.ComputeOppositePoints(&alone);
    EXPECT_FLOAT_EQ(alone[0].opposite.x, 700.0f);
    EXPECT_FLOAT_EQ(alone[0].opposite.z, 300.0f);
}

}  // namespace
