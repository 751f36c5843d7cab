// The objects file: reading in either line end, the groups its lines go to, ships at the naval
// points and units planned with each gun's crew first.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/Randomizer.h"
#include "LogCapture.h"
#include "Rts/BattleObjectsFile.h"

using namespace battle_objects;

namespace {

// Ends the last line too, so a file whose last line has no end has to be written out by hand, as
// FileEndingEarlyLogsOneLine does.
std::string ObjectsFileWithEnds(const std::vector<std::string>& lines, const char* end) {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// A small unit table: model → (nation, class, type).
UnitModelLookup ObjectsFileUnits() {
    // Static, so the lambda below can use the table without capturing it and the returned lookup
    // stays valid after this function ends. Model 999 is left out on purpose: the grouping test
    // needs a model without a record.
    static const std::map<int, T_UnitModelInfo> table{
        {5, {0, 1, 3}},     {17, {2, 1, 3}},  {68, {1, 0, 1}},  {567, {1, 0, 1}}, {950, {1, 2, 23}},
        {955, {1, 2, 23}},  {800, {3, 4, 40}}, {801, {3, 4, 40}}, {70, {7, 1, 3}},
    };
    return [](int model, T_UnitModelInfo* out) {
        const auto it = table.find(model);
        if (it == table.end()) return false;
        // A caller may pass null to ask just whether the model exists.
        if (out) *out = it->second;
        return true;
    };
}

// The common starting point; a test changes the fields it is about. bando is 5 because no model in
// the table has nation 5, so a unit found in nations[5] can have got there only by the rule for
// ships.
T_ObjectGroupingOptions ObjectsFileOptions() {
    T_ObjectGroupingOptions options;
    // With mode 0 the unit lines are dropped unless loadUnits is set, which would leave the nation
    // groups of most tests empty.
    options.interfaceMode = 1;
    // Cells 0 to 99 are inside on either axis; 100 is already outside.
    options.gridX = 100;
    options.gridZ = 100;
    options.bando = 5;
    options.units = ObjectsFileUnits();
    return options;
}

// Keeps the parsed lines and drops the error count and the flags, so a test that cares about those
// calls ParseObjectsFile itself.
std::vector<T_ObjectLine> ObjectsFileLines(const std::string& text) {
    return ParseObjectsFile(text.data(), text.size()).lines;
}

// Floats are compared exactly: both sides come from the same digits, so even a last-bit difference
// would mean the line end had leaked into the number. A field added to T_ObjectLine goes unchecked
// until it is added here.
bool SameObjectLine(const T_ObjectLine& a, const T_ObjectLine& b) {
    return a.kind == b.kind && a.type == b.type && a.model == b.model && a.x == b.x && a.y == b.y && a.z == b.z &&
           a.heading == b.heading && a.snapToCell == b.snapToCell && a.fixedHeight == b.fixedHeight;
}

}  // namespace

TEST(BattleObjectsFile, CrLfAndLfGiveTheSameObjects) {
    // The first line is the count. An object line holds kind, type, model, x, fixed height flag,
    // y, z, heading and snap flag: "1 2 5 10 1 3.5 20 0 0" is kind 1, type 2, model 5 at x 10, y
    // 3.5, z 20 with its height fixed.
    const std::vector<std::string> lines{"4", "1 0 10 50.5 0 0 80.25 0 1", "1 2 5 10 1 3.5 20 0 0",
                                         "0 11 950 12 0 0 40 1.57 0", "1 9 1 30.125 1 2.5 31 3.14159274 0"};
    // Both temporary strings die at the end of this statement while the result is read further
    // down, so the result must hold its own values and not point into the text.
    const T_ObjectsFile crlf = ParseObjectsFile(ObjectsFileWithEnds(lines, "\r\n").data(),
                                                ObjectsFileWithEnds(lines, "\r\n").size());
    ASSERT_EQ(crlf.lines.size(), 4u);
    EXPECT_EQ(crlf.errors, 0);
    for (const char* end : {"\n", "\r\n"}) {
        const std::string text = ObjectsFileWithEnds(lines, end);
        const T_ObjectsFile file = ParseObjectsFile(text.data(), text.size());
        ASSERT_EQ(file.lines.size(), crlf.lines.size()) << "ends " << (end[0] == '\n' ? "LF" : "CR LF");
        for (std::size_t i = 0; i < file.lines.size(); ++i) EXPECT_TRUE(SameObjectLine(file.lines[i], crlf.lines[i])) << i;
    }
    // The count line alone in LF with the rest in CR LF, and the other way round.
    const std::string mixed = "4\n" + ObjectsFileWithEnds({lines.begin() + 1, lines.end()}, "\r\n");
    EXPECT_EQ(ObjectsFileLines(mixed).size(), 4u);
    // Index 1 is the second object, as the count line is not kept among the lines.
    const T_ObjectLine& tree = crlf.lines[1];
    EXPECT_EQ(tree.model, 5);
    EXPECT_EQ(tree.fixedHeight, 1);
    EXPECT_EQ(tree.y, 3.5f);
    EXPECT_EQ(tree.z, 20.0f);
    // A count of 2 never reads the third line.
    EXPECT_EQ(ObjectsFileLines("2\r\n" + ObjectsFileWithEnds({lines.begin() + 1, lines.end()}, "\r\n")).size(), 2u);
}

TEST(BattleObjectsFile, OldFormatWarnsOnceAndStandsOnTheTerrain) {
    testsupport::LogCapture log;
    // Old lines have seven fields, without the height flag and y: "1 0 10 50.5 80.25 0 1" gives x
    // 50.5, z 80.25, heading 0 and snap 1. The third line is no object but still uses up one of
    // the three counted.
    const std::string text = "3\r\n1 0 10 50.5 80.25 0 1\r\n1 0 11 5 6 0 0\r\nnot a line\r\n";
    const T_ObjectsFile file = ParseObjectsFile(text.data(), text.size());
    EXPECT_TRUE(file.oldFormat);
    EXPECT_EQ(file.errors, 1);
    ASSERT_EQ(file.lines.size(), 2u);
    EXPECT_EQ(file.lines[0].model, 10);
    EXPECT_EQ(file.lines[0].fixedHeight, 0);
    EXPECT_EQ(ObjectCellOf(file.lines[0].x), 50);
    EXPECT_EQ(ObjectCellOf(file.lines[0].z), 80);
    EXPECT_EQ(file.lines[0].snapToCell, 1);
    // Two old lines were read, yet the warning comes once per file and not once per line.
    EXPECT_EQ(log.Count("WARNING: Parsing Objects in old format"), 1u);
    EXPECT_EQ(log.Count("Error parsing object line 'not a line'"), 1u);
}

TEST(BattleObjectsFile, BadLinesAndHugeCoordinates) {
    testsupport::LogCapture log;
    const std::string text =
        "6\r\n1 0 1 nan 0 0 5 0 0\r\n1 0 1 5 0 0 inf 0 0\r\n1 0 1 5 0 -inf 5 0 0\r\n1 0 1 5 0 0 5 nan 0\r\n"
        "1 0 2 1e30 0 0 -1e30 0 0\r\n1 0 3 -0.5 0 0 99.99 0 0\r\n";
    const T_ObjectsFile file = ParseObjectsFile(text.data(), text.size());
    // One error for each non-finite field: x, z, y and heading in turn. A huge but finite
    // coordinate is no parse error; it is left to the grid check.
    EXPECT_EQ(file.errors, 4) << log.Text();
    ASSERT_EQ(file.lines.size(), 2u);
    // 1e30 does not fit an int, and converting such a float directly is undefined in C++, so the
    // cell is held at the int limits.
    EXPECT_EQ(ObjectCellOf(file.lines[0].x), INT_MAX);
    EXPECT_EQ(ObjectCellOf(file.lines[0].z), INT_MIN);
    EXPECT_FALSE(IsInsideGrid(file.lines[0].x, file.lines[0].z, 4096, 4096));
    EXPECT_TRUE(IsInsideGrid(file.lines[1].x, file.lines[1].z, 100, 100)) << "-0.5 truncates to cell 0";
    EXPECT_FALSE(IsInsideGrid(100.0f, 5.0f, 100, 100)) << "x equal to the width";
    // NaN gets the lowest cell, which puts it outside any grid instead of at an arbitrary place.
    EXPECT_EQ(ObjectCellOf(NAN), INT_MIN);
    // The largest float below 2^31 has to come through unchanged; the limit must not cut in early.
    EXPECT_EQ(ObjectCellOf(2147483520.0f), 2147483520);
    const T_ObjectGroups groups = GroupObjectLines(file.lines, ObjectsFileOptions());
    // The 1e30 line is dropped here, by the 100 by 100 grid; the line at -0.5 and 99.99 lies in
    // cell 0, 99 and is kept as a building.
    EXPECT_EQ(groups.droppedOutside, 1);
    EXPECT_EQ(groups.buildings[0].size(), 1u);
}

TEST(BattleObjectsFile, FileEndingEarlyLogsOneLine) {
    // Lines promised by the count but not found are each an error: a count of 5 with one line
    // gives 4. A huge count is first cut to kMaxObjectFileLines, so one line leaves that number
    // less one. A negative count reads as none and is no early end.
    const struct {
        std::string text;
        int lines, errors;
        bool early;
    } cases[] = {
        {"5\r\n1 2 5 10 1 3.5 20 0 0\r\n", 1, 4, true},
        {"99999999999999\r\n1 2 5 10 1 3.5 20 0 0\r\n", 1, kMaxObjectFileLines - 1, true},
        {"-3\r\n1 2 5 10 1 3.5 20 0 0\r\n", 0, 0, false},
        {"", 0, 0, false},
        {"1", 0, 1, true},
        {"2\r\n1 2 5 10 1 3.5 20 0 0\r\n1 2 6 1 0 0 2 0 0", 2, 0, false},  // the last line unterminated
        {"2\n1 2 5 10 1 3.5 20 0 0\r\n1 2 6 1 0 0 2 0 0\r", 2, 0, false},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        const T_ObjectsFile file = ParseObjectsFile(c.text.data(), c.text.size());
        EXPECT_EQ(static_cast<int>(file.lines.size()), c.lines) << c.text;
        EXPECT_EQ(file.errors, c.errors) << c.text;
        EXPECT_EQ(file.endedEarly, c.early) << c.text;
        // However many lines are missing, the log gets a single entry; otherwise the huge count
        // would flood it.
        EXPECT_EQ(log.Count("Error parsing object line"), c.early ? 1u : 0u) << c.text << log.Text();
    }
}

TEST(BattleObjectsFile, GroupsFollowPacksAndConfiguration) {
    testsupport::LogCapture log;
    const std::string text =
        "10\r\n"
        "0 11 5 10 0 0 10 0 0\r\n"     // nation 0
        "0 11 955 11 0 0 11 0 0\r\n"   // a gun: one copy whatever the factor
        "0 11 800 12 0 0 12 0 0\r\n"   // a ship: the configured side's group
        "0 11 70 13 0 0 13 0 0\r\n"    // nation 7: no group
        "0 11 999 14 0 0 14 0 0\r\n"   // no table record
        "1 0 49 1 0 0 1 0 0\r\n"
        "1 0 50 1 0 0 1 0 0\r\n"
        "1 0 175 1 0 0 1 0 0\r\n"
        "1 2 7 1 0 0 1 0 0\r\n"
        "1 9 7 1 0 0 1 0 0\r\n";
    const std::vector<T_ObjectLine> lines = ObjectsFileLines(text);
    ASSERT_EQ(lines.size(), 10u);
    T_ObjectGroupingOptions options = ObjectsFileOptions();
    // A factor of 2 tells the copied units from the gun, which stays single.
    options.numberOfUnits = 2.0f;
    const T_ObjectGroups groups = GroupObjectLines(lines, options);
    EXPECT_EQ(groups.nations[0].size(), 2u) << "two copies of model 5";
    EXPECT_EQ(groups.nations[1].size(), 1u) << "one gun 955";
    // Model 800 belongs to nation 3 in the table, but its two copies land in group 5, the value of
    // bando.
    EXPECT_EQ(groups.nations[5].size(), 2u) << "ships go to BANDO's group";
    // Models 70 and 999. Skips count per line, so the factor of 2 does not make them four.
    EXPECT_EQ(groups.skippedUnits, 2);
    EXPECT_EQ(log.Count("Unit model 70 of nation 7 has no nation group"), 1u);
    // Models 49, 50 and 175 land in groups 0, 1 and 3, which agrees with whole division by 50; 49
    // and 50 test the border between two groups.
    EXPECT_EQ(groups.buildings[0].size(), 1u);
    EXPECT_EQ(groups.buildings[1].size(), 1u);
    EXPECT_EQ(groups.buildings[2].size(), 0u);
    EXPECT_EQ(groups.buildings[3].size(), 1u);
    EXPECT_EQ(groups.trees.size(), 1u);
    EXPECT_EQ(groups.elements.size(), 1u);

    // The expected number is the copies of model 5, the one nation 0 unit in the text. The test
    // armies row sets loadUnits as well, to show that urgEnable wins over it.
    const struct {
        const char* name;
        bool battleInfo, urg, loadUnits;
        int interfaceMode;
        float factor;
        std::size_t nation0;
    } cases[] = {
        {"factor 0.5 still one", false, false, false, 1, 0.5f, 1},
        {"factor 3", false, false, false, 1, 3.0f, 3},
        {"battle info ignores unit lines", true, false, false, 1, 1.0f, 0},
        {"test armies ignore unit lines", false, true, true, 1, 1.0f, 0},
        {"campaign without load units", false, false, false, 0, 1.0f, 0},
        {"campaign with load units", false, false, true, 0, 1.0f, 1},
    };
    for (const auto& c : cases) {
        // Fresh options for each case, so no switch carries over to the next.
        T_ObjectGroupingOptions o = ObjectsFileOptions();
        o.battleInfo = c.battleInfo;
        o.urgEnable = c.urg;
        o.loadUnits = c.loadUnits;
        o.interfaceMode = c.interfaceMode;
        o.numberOfUnits = c.factor;
        EXPECT_EQ(GroupObjectLines(lines, o).nations[0].size(), c.nation0) << c.name;
    }
    // Only bridges: any line whose model is a bridge element's number, a tree included.
    T_ObjectGroupingOptions bridges = ObjectsFileOptions();
    bridges.loadOnlyBridges = true;
    // The tree and the element both have model 7 and stay; unit 5 and building 49 go.
    bridges.isBridge = [](int model) { return model == 7; };
    const T_ObjectGroups only = GroupObjectLines(lines, bridges);
    EXPECT_EQ(only.trees.size(), 1u);
    EXPECT_EQ(only.elements.size(), 1u);
    EXPECT_EQ(only.nations[0].size() + only.buildings[0].size(), 0u);
}

TEST(BattleObjectsFile, GunCrewComesFirst) {
    const std::string text = "2\r\n0 11 950 12 0 0 40 1.57 0\r\n0 11 5 3 0 0 4 0 0\r\n";
    T_ObjectGroupingOptions options = ObjectsFileOptions();
    const T_ObjectGroups groups = GroupObjectLines(ObjectsFileLines(text), options);
    // No points and no randomizer are needed, as this test plans no ship.
    CNavalPlacement naval({}, 100);
    const std::vector<T_PlannedUnit> plan = PlanFileUnits(groups.nations[1], 1, naval);
    ASSERT_EQ(plan.size(), 2u);
    // The crew is a unit of its own, set before its gun and at the gun's position, though the file
    // has just the gun's line.
    EXPECT_EQ(plan[0].model, 68);
    EXPECT_TRUE(plan[0].crew);
    EXPECT_EQ(plan[1].model, 950);
    EXPECT_FALSE(plan[1].crew);
    EXPECT_EQ(plan[0].x, 12.0f);
    EXPECT_EQ(plan[0].z, 40.0f);
    EXPECT_EQ(plan[1].heading, 1.57f);
    const int crews[] = {68, 167, 267, 368, 468, 567, 667};
    for (int gun = 950; gun <= 956; ++gun) EXPECT_EQ(GunCrewModel(gun), crews[gun - 950]) << gun;
    // 956 is the last gun with a crew; -1 stands for none.
    EXPECT_EQ(GunCrewModel(957), -1);

    // Two copies of every unit but the gun.
    options.numberOfUnits = 2.0f;
    const std::string doubled = "2\r\n0 11 955 12 0 0 40 0 0\r\n0 11 5 3 0 0 4 0 0\r\n";
    const T_ObjectGroups two = GroupObjectLines(ObjectsFileLines(doubled), options);
    const std::vector<T_PlannedUnit> guns = PlanFileUnits(two.nations[1], 1, naval);
    // One gun and its crew, not two of each, although the factor is 2.
    ASSERT_EQ(guns.size(), 2u);
    EXPECT_EQ(guns[0].model, 567);
    EXPECT_EQ(guns[1].model, 955);
    const std::vector<T_PlannedUnit> fives = PlanFileUnits(two.nations[0], 0, naval);
    ASSERT_EQ(fives.size(), 2u);
    // Copies share the exact position of their line; planning does not spread them out.
    EXPECT_EQ(fives[0].x, fives[1].x);
    EXPECT_EQ(fives[0].z, fives[1].z);
}

// The nations' generals share the guns' ids: a general's line brings no crew.
TEST(BattleObjectsFile, AGeneralOnAGunIdComesWithoutACrew) {
    // The unit data is one instance for the whole process, so rows made here outlive the test
    // unless they are dropped at its end.
    CFixedDataManager* data = CFixedDataManager::GetInstancePtr();
    // Stops the test if a row already exists, as it would otherwise overwrite that row and later
    // drop it.
    ASSERT_EQ(data->GetUnitData(952), nullptr);
    ASSERT_EQ(data->GetUnitData(953), nullptr);
    data->CreateUnitData(952)->idclase = 0;  // a soldier: the general
    data->CreateUnitData(953)->idclase = 1;  // a gun
    EXPECT_FALSE(IsCrewedGun(952));
    EXPECT_TRUE(IsCrewedGun(953));
    EXPECT_TRUE(IsCrewedGun(954)) << "a model without a row keeps the gun rule";
    EXPECT_FALSE(IsCrewedGun(957));
    T_PlannedUnit general;
    general.model = 952;
    std::vector<T_PlannedUnit> plan;
    AppendUnitWithCrew(&plan, general);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].model, 952);
    T_PlannedUnit gun;
    gun.model = 953;
    AppendUnitWithCrew(&plan, gun);
    // The function appends to what is there: the general from before, then crew 368, then gun 953.
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[1].model, 368);
    EXPECT_TRUE(plan[1].crew);
    // A leftover row for 952 would go on denying that gun its crew in tests run later.
    data->DropUnitData(952);
    data->DropUnitData(953);
}

TEST(BattleObjectsFile, ShipsTakeTheNavalPoints) {
    const std::vector<CNavalPlacement::Point> points{{{20.5f, 0, 30.5f}}, {{480, 0, 30}}, {{30, 0, 480}}, {{480, 0, 480}}};
    CRandomizer random(1, 2, 3);
    CNavalPlacement naval(points, 512, &random);
    // One more than the twenty ships that can be placed, to reach the limit.
    std::vector<T_ObjectLine> group(21);
    for (T_ObjectLine& line : group) {
        line.kind = 0;
        line.model = 800;
    }
    const std::vector<T_PlannedUnit> plan = PlanFileUnits(group, 3, naval);
    ASSERT_EQ(plan.size(), 20u) << "the 21st ship is not made";
    // The first four ships take the points in order, moved to the middle of their cell: 20.5 stays
    // 20.5 and 480 becomes 480.5.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plan[i].x, std::floor(points[i][0]) + 0.5f) << i;
        EXPECT_EQ(plan[i].z, std::floor(points[i][2]) + 0.5f) << i;
        EXPECT_EQ(plan[i].y, 0.0f);
        EXPECT_GE(plan[i].heading, 0.0f);
        EXPECT_LT(plan[i].heading, 6.2832f);
    }
    // With the four points used up, the fifth ship goes round to point 0 again, but at a distance.
    // The 6 percent leaves it 18 cells of play.
    const float dx = plan[4].x - points[0][0];
    const float dz = plan[4].z - points[0][2];
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 300.0f, 300.0f * 0.06f) << "the 5th lies about 300 cells from point 0";
    // The heading faces the map's centre, a quarter turn on.
    const float toCentreX = 256.0f - points[0][0], toCentreZ = 256.0f - points[0][2];
    // x comes first in atan2, so heading 0 looks along z. For point 0 the offsets are 235.5 and
    // 225.5, giving about 0.807, and with the quarter turn about 2.378.
    float expected = std::atan2(toCentreX, toCentreZ) + 1.5707964f;
    if (expected < 0) expected += 6.2831855f;
    EXPECT_NEAR(plan[0].heading, expected, 1e-3f);

    // The same draws give the same places.
    CRandomizer again(1, 2, 3);
    // A new placement as well as a new randomizer: the first placement has already counted its
    // ships and would not start again at point 0.
    CNavalPlacement same(points, 512, &again);
    const std::vector<T_PlannedUnit> replay = PlanFileUnits(group, 3, same);
    for (std::size_t i = 0; i < plan.size(); ++i) EXPECT_EQ(replay[i].x, plan[i].x) << i;
}

TEST(BattleObjectsFile, ShortNavalPointListPlacesNoShip) {
    testsupport::LogCapture log;
    CRandomizer random(4, 5, 6);
    // Two points where four are needed: the list is refused as a whole, not used as far as it
    // goes.
    CNavalPlacement naval({{{1, 0, 1}}, {{2, 0, 2}}}, 512, &random);
    std::vector<T_ObjectLine> group(3);
    for (T_ObjectLine& line : group) line.model = 801;
    // A unit that is no ship, between two ships, shows that planning goes on past a ship it cannot
    // place.
    group[1].model = 5;
    const std::vector<T_PlannedUnit> plan = PlanFileUnits(group, 3, naval);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].model, 5);
    // Two ships went without a place, but the log has one message.
    EXPECT_EQ(log.Count("naval points, not 4"), 1u) << log.Text();
}
