// The unit kinds recipe both unit tables are made from: its reader on small recipes the tests write
// (what it keeps, and a clear "file:line" error for each kind of bad line), the tool refusing a bad
// or missing recipe, a change to the recipe reaching both tables, and every campaign id of the
// written campaign table having its battle row of the same nation and type.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Comun/FixedDataNames.h"
#include "TestSupport.h"
#include "Tools/ToolRunner.h"
#include "Tools/WorldGen/WorldGenTestWorld.h"
#include "tools/WorldGen/Content.h"

namespace {

using namespace worldgen;
namespace fs = std::filesystem;

// A whole recipe: every family of riflemen (type 0) and a line for each type the ids need.
std::vector<std::string> UnitKindsFixtureLines() {
    // The order of these lines is relied on by the tests that replace one by index: the ten
    // families stand at 2 to 11, minor at 12, type 0 at 13 and type 7 at 14. The comment and the
    // empty line count too, so a line added at the top shifts every index and every line number
    // expected in an error.
    std::vector<std::string> lines = {"# a small recipe", ""};
    for (int d = 0; d < 10; ++d) {
        std::string line = "family " + std::to_string(d) + " works=0 types=0,0,0,0,0,0,0,0,0,0";
        // The one family with raw materials, several works and mixed types. A place in the types
        // list is the tens digit of a unit id, so 22 is the model at x04, 25 the one at x14 and 23
        // the one at x94. The trailing comment also makes the reader cut a line at its hash sign.
        if (d == 4) line = "family 4 works=3,11 raw=0,8 types=22,25,0,0,0,0,0,0,0,23   # light vehicles";
        lines.push_back(line);
    }
    lines.push_back("minor works=0 types=0,0,0,0,0,0,0,0,0,0");
    // Types 0 and 25 stand in the family lists above. The others stand in no list, yet ids outside
    // the lists need them: leaving out type 38, for one, is an error.
    for (int type : {0, 7, 8, 9, 15, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 24, 25}) {
        lines.push_back("type " + std::to_string(type) + " name=\"Kind " + std::to_string(type) +
                        "\" class=infantry size=0.6,1.8,0.6 wheels=0 speed=5 armour=10 sight=300 weapons=RIFLE");
    }
    // Gives the optional values the loop's lines leave out, so that each can be checked after
    // reading. MG comes twice on purpose: a weapon list keeps its repeats.
    lines.push_back("type 22 name=\"Scout Car\" class=vehicle size=1.7,1.8,3.4 wheels=2 speed=80 armour=18 sight=600 "
                    "weapons=MG,MG,WEAPON_TYPE_VEHICLE_TURRET_CANNON_57mm steers=1 sound=44 bonus=0.25,0.5,0 wreck=small");
    // No weapons, steers, sound or bonus here: this line shows what a sheet holds when they are
    // left out.
    lines.push_back("type 23 name=\"Battle Tank\" class=vehicle size=3.1,2.6,6.6 wheels=0 speed=40 armour=60 sight=400 "
                    "turn=150,0.9,2 trail=28.65 wreck=large");
    return lines;
}

// Every line ends in a newline, the last one too, so the line at index i is line i + 1 of the
// text.
std::string UnitKindsJoin(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Reads the fixture once and follows family 4 through each stage: the parsed recipe, the battle
// rows made from it and the campaign records built from it.
TEST(WorldGenUnitKinds, AGoodRecipeGivesItsFamiliesAndSheets) {
    T_UnitKinds kinds;
    std::string error;
    ASSERT_TRUE(ReadUnitKindsText(UnitKindsJoin(UnitKindsFixtureLines()), "kinds.txt", &kinds, &error)) << error;
    const T_UnitFamily& light = kinds.families[4];
    EXPECT_TRUE(light.present);
    EXPECT_EQ(light.works, (std::vector<int>{3, 11}));
    EXPECT_EQ(light.raw, (std::vector<int>{0, 8}));
    EXPECT_EQ(light.types[0], 22);
    EXPECT_EQ(light.types[9], 23);
    // A family line without raw= is accepted and leaves the list empty.
    EXPECT_TRUE(kinds.families[0].raw.empty());
    EXPECT_TRUE(kinds.minor.present);

    const T_UnitKindSheet& car = kinds.sheets[22];
    ASSERT_TRUE(car.present);
    EXPECT_EQ(car.name, "Scout Car");
    // The class word is kept as a number, 1 for vehicle.
    EXPECT_EQ(car.unitClass, 1);
    EXPECT_FLOAT_EQ(car.dimx, 1.7f);
    EXPECT_FLOAT_EQ(car.dimz, 3.4f);
    EXPECT_EQ(car.wheels, 2);
    EXPECT_FLOAT_EQ(car.velmax, 80.0f);
    EXPECT_FLOAT_EQ(car.armour, 18.0f);
    EXPECT_FLOAT_EQ(car.vision, 600.0f);
    EXPECT_EQ(car.weapons, (std::vector<std::string>{"MG", "MG", "WEAPON_TYPE_VEHICLE_TURRET_CANNON_57mm"}));
    EXPECT_TRUE(car.steering);
    EXPECT_EQ(car.engineSound, 44);
    // The values of bonus= go by place: 0.25 against infantry, then 0.5 against vehicles.
    EXPECT_FLOAT_EQ(car.bonusInfantry, 0.25f);
    EXPECT_FLOAT_EQ(car.bonusVehicles, 0.5f);
    // Small reads as 0 here and large as 2 for the tank below.
    EXPECT_EQ(car.wreckSize, 0);

    const T_UnitKindSheet& tank = kinds.sheets[23];
    // Left-out values have defaults: an empty weapon list, no steering and -1 for the sound. Sound
    // needs the -1 to tell "none given" from a sound number.
    EXPECT_TRUE(tank.weapons.empty());
    EXPECT_FALSE(tank.steering);
    EXPECT_EQ(tank.engineSound, -1);
    // The three values of turn= go by place to the radius, the bank factor and the bank speed.
    EXPECT_FLOAT_EQ(tank.turnRadius, 150.0f);
    EXPECT_FLOAT_EQ(tank.bankFactor, 0.9f);
    EXPECT_FLOAT_EQ(tank.bankSpeed, 2.0f);
    EXPECT_FLOAT_EQ(tank.trailOpening, 28.65f);
    EXPECT_EQ(tank.wreckSize, 2);
    // Type 1 has no line and nothing in the recipe asks for it, so the reading succeeds and its
    // sheet stays absent.
    EXPECT_FALSE(kinds.sheets[1].present);

    // The battle rows and the campaign records follow the recipe: the light family's first model is
    // its scout car, built by both of its works from both of its raw materials.
    T_UnitKinds copy = kinds;
    const std::vector<T_BattleUnitContent> rows = MakeBattleUnits(copy);
    // Id 104 is nation 1 (104 / 100), family 4 (104 % 10) and tens digit 0, which picks the first
    // type of the family's list, 22.
    auto row = std::find_if(rows.begin(), rows.end(), [](const T_BattleUnitContent& r) { return r.id == 104; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->type, 22);
    EXPECT_EQ(row->unitClass, 1);
    // The model's name is the sheet's name with a mark number added.
    EXPECT_EQ(row->name, "Scout Car Mk 1");
    EXPECT_EQ(row->wheels, 2);
    EXPECT_TRUE(row->steering);
    ASSERT_EQ(row->weapons.size(), 3u);
    // Both MG entries survive as two weapons of the same number, so the turret cannon stays third.
    EXPECT_EQ(row->weapons[0], row->weapons[1]);
    EXPECT_EQ(row->weapons[2], fixeddata::WeaponTypeByName("WEAPON_TYPE_VEHICLE_TURRET_CANNON_57mm"));
    EXPECT_STREQ(row->debrisGroup, "FRAGUNGE_00");

    const auto shape = worldgentest::MakeBlockWorld();
    T_ContentOverrides overrides;
    overrides.unitKinds = &copy;
    const T_WorldContent content = BuildContent(*shape, 3, overrides);
    auto unit = std::find_if(content.units.begin(), content.units.end(), [](const T_UnitContent& u) { return u.id == 104; });
    ASSERT_NE(unit, content.units.end());
    EXPECT_TRUE(unit->buildings[3]);
    EXPECT_TRUE(unit->buildings[11]);
    // With 3 and 11 checked above, a count of two proves that no other works builds the car.
    EXPECT_EQ(std::count(unit->buildings.begin(), unit->buildings.end(), true), 2);
    EXPECT_TRUE(unit->raw[0]);
    EXPECT_TRUE(unit->raw[8]);
}

// A type's own works build its models in place of the family's; the family's raw materials stay.
TEST(WorldGenUnitKinds, ATypesOwnWorksReplaceItsFamilysWorks) {
    std::vector<std::string> lines = UnitKindsFixtureLines();
    // The blank after the number keeps the match to that type's line alone. This line has no
    // trailing comment, so the added value is read as part of it.
    for (std::string& line : lines)
        if (line.rfind("type 25 ", 0) == 0) line += " works=2";
    T_UnitKinds kinds;
    std::string error;
    ASSERT_TRUE(ReadUnitKindsText(UnitKindsJoin(lines), "kinds.txt", &kinds, &error)) << error;
    EXPECT_EQ(kinds.sheets[25].works, (std::vector<int>{2}));
    // A type without works= keeps an empty list, which leaves its models to the family's works, as
    // the scout car shows below.
    EXPECT_TRUE(kinds.sheets[22].works.empty());
    const auto shape = worldgentest::MakeBlockWorld();
    T_ContentOverrides overrides;
    overrides.unitKinds = &kinds;
    const T_WorldContent content = BuildContent(*shape, 3, overrides);
    const auto unitOf = [&](int id) {
        return std::find_if(content.units.begin(), content.units.end(), [id](const T_UnitContent& u) { return u.id == id; });
    };
    // 114 and 214: family 4, tens digit 1, the lorry (type 25); 104: the scout car (type 22).
    for (int id : {114, 214}) {
        SCOPED_TRACE(id);
        const auto lorry = unitOf(id);
        ASSERT_NE(lorry, content.units.end());
        EXPECT_TRUE(lorry->buildings[2]);
        // The count of one proves that works 2 took the place of the family's 3 and 11 and was not
        // added to them.
        EXPECT_EQ(std::count(lorry->buildings.begin(), lorry->buildings.end(), true), 1);
        EXPECT_TRUE(lorry->raw[0]);
        EXPECT_TRUE(lorry->raw[8]);
    }
    const auto car = unitOf(104);
    ASSERT_NE(car, content.units.end());
    EXPECT_FALSE(car->buildings[2]);
    EXPECT_TRUE(car->buildings[3]);
    EXPECT_TRUE(car->buildings[11]);
}

// Every works of the shipped recipe builds some model of every playable nation: both barracks, the
// cannon, vehicle and aircraft works and the docks (the rocket and atomic works build the shared bombs).
TEST(WorldGenUnitKinds, EveryWorksOfTheShippedRecipeBuildsAModelOfEachNation) {
    T_UnitKinds kinds;
    std::string error;
    ASSERT_TRUE(ReadUnitKindsFile((std::filesystem::path(ZRHAB_SOURCE_DIR) / "data/Recipes/Units/UnitKinds.txt").string(),
                                  &kinds, &error))
        << error;
    const auto shape = worldgentest::MakeBlockWorld();
    T_ContentOverrides overrides;
    overrides.unitKinds = &kinds;
    const T_WorldContent content = BuildContent(*shape, 3, overrides);
    for (int nation = 0; nation < 7; ++nation) {
        for (int works : {0, 1, 2, 3, 4, 5, 6, 10}) {
            SCOPED_TRACE("nation " + std::to_string(nation) + ", works " + std::to_string(works));
            // One model is enough for each pair of nation and works. A change to the shipped
            // recipe that takes the last model from a works fails here with the pair named in the
            // trace.
            EXPECT_TRUE(std::any_of(content.units.begin(), content.units.end(), [&](const T_UnitContent& u) {
                return u.id / 100 == nation && u.id < 700 && u.buildings[static_cast<std::size_t>(works)];
            }));
        }
    }
    // The guns of the light vehicle family: the anti-tank gun (x24), the flak gun (x34) and the
    // howitzer (x44) come from the cannon works alone.
    for (int id : {24, 34, 44}) {
        SCOPED_TRACE(id);
        const auto gun = std::find_if(content.units.begin(), content.units.end(), [id](const T_UnitContent& u) { return u.id == id; });
        ASSERT_NE(gun, content.units.end());
        EXPECT_TRUE(gun->buildings[2]);
        EXPECT_FALSE(gun->buildings[3]);
    }
}

TEST(WorldGenUnitKinds, ABadLineIsRefusedWithItsFileAndLine) {
    const std::vector<std::string> good = UnitKindsFixtureLines();
    const int typeLine = 13;  // "type 0 ..." (1-based line 14 in the file)
    // Stops the test at once if the fixture's lines have moved, since the cases would then
    // overwrite some other line.
    ASSERT_EQ(good[typeLine].rfind("type 0 ", 0), 0u);
    struct T_Case {
        const char* what;
        std::string line;  // replaces the first type line
        const char* message;
    };
    // The values a type line must have, without weapons, which may be left out. A case that adds
    // one bad value to these is thus refused for that value and not for a missing one.
    const std::string rest = " class=infantry size=0.6,1.8,0.6 wheels=0 speed=5 armour=10 sight=300";
    const T_Case cases[] = {
        {"no name=value", "type 0 name=\"A\" class infantry size=0.6,1.8,0.6", "is no name=value"},
        {"unknown keyword", "kind 0 name=\"A\"", "unknown keyword \"kind\""},
        {"unknown weapon", "type 0 name=\"A\"" + rest + " weapons=RIFLE,LASER", "unknown weapon \"LASER\""},
        {"type number too high", "type 43 name=\"A\"" + rest, "bad type number \"43\""},
        {"type number no number", "type x name=\"A\"" + rest, "bad type number \"x\""},
        {"type in a list too high", "family 0 works=0 types=0,0,0,0,0,0,0,0,0,50", "bad types"},
        {"nine types", "family 0 works=0 types=0,0,0,0,0,0,0,0,0", "needs ten types"},
        {"unclosed quote", "type 0 name=\"A" + rest, "a quote is not closed"},
        {"unknown class", "type 0 name=\"A\" class=tank size=1,1,1 wheels=0 speed=5 armour=10 sight=300", "unknown class"},
        {"missing value", "type 0 name=\"A\" class=infantry size=0.6,1.8,0.6 wheels=0 speed=5 armour=10", "needs sight="},
        {"bad size", "type 0 name=\"A\" class=infantry size=0.6,1.8 wheels=0 speed=5 armour=10 sight=300", "bad size"},
        {"bad number", "type 0 name=\"A\" class=infantry size=0.6,1.8,0.6 wheels=0 speed=fast armour=10 sight=300", "bad speed"},
        {"unknown value", "type 0 name=\"A\"" + rest + " colour=red", "unknown value \"colour\""},
        {"twice", "family 9 works=0 types=0,0,0,0,0,0,0,0,0,0", "family 9 is given twice"},
        {"bad works", "family 0 works=30 types=0,0,0,0,0,0,0,0,0,0", "bad works"},
        {"bad works of a type", "type 0 name=\"A\"" + rest + " works=2,30", "bad works \"2,30\""},
        {"empty works of a type", "type 0 name=\"A\"" + rest + " works=", "bad works"},
        {"a crew in a list", "family 0 works=0 types=0,8,0,0,0,0,0,0,0,0", "type 8 is a crew type, no unit of a list"},
    };
    for (const T_Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = good;
        // The line is emptied and not erased, so the bad line keeps its number 14. The "twice"
        // case uses family 9 to stay clear of this, as there the second line is the error.
        lines[typeLine] = c.line;
        // Family 0 lines come twice when a case replaces the type line with one: drop the first.
        if (c.line.rfind("family 0", 0) == 0) lines[2] = "";
        T_UnitKinds kinds;
        // Type 5 has no line in the fixture, so this mark can only survive if a failed read leaves
        // the caller's recipe untouched.
        kinds.sheets[5].present = true;  // left as it was on failure
        std::string error;
        EXPECT_FALSE(ReadUnitKindsText(UnitKindsJoin(lines), "bad.txt", &kinds, &error));
        // The expected start is "bad.txt:14: ", the index 13 plus one.
        EXPECT_EQ(error.rfind("bad.txt:" + std::to_string(typeLine + 1) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(kinds.sheets[5].present);
    }
}

// What is missing belongs to no line, so these errors carry the file name without a number and are
// compared whole.
TEST(WorldGenUnitKinds, ARecipeMissingWhatTheIdsNeedIsRefused) {
    struct T_Case {
        const char* drop;  // the line that is left out
        const char* message;
    };
    const T_Case cases[] = {
        {"family 3 ", "bad.txt: family 3 has no line"},
        {"minor ", "bad.txt: the minor nations' line (minor) is missing"},
        {"type 38 ", "bad.txt: type 38 is needed but has no line"},
        {"type 25 ", "bad.txt: type 25 is needed but has no line"},  // in family 4's list
    };
    for (const T_Case& c : cases) {
        SCOPED_TRACE(c.drop);
        std::vector<std::string> lines;
        // The blank that ends each drop text makes it match a full keyword and number.
        for (const std::string& line : UnitKindsFixtureLines())
            if (line.rfind(c.drop, 0) != 0) lines.push_back(line);
        T_UnitKinds kinds;
        std::string error;
        EXPECT_FALSE(ReadUnitKindsText(UnitKindsJoin(lines), "bad.txt", &kinds, &error));
        EXPECT_EQ(error, c.message);
    }
    T_UnitKinds kinds;
    std::string error;
    EXPECT_FALSE(ReadUnitKindsFile("no such recipe.txt", &kinds, &error));
    EXPECT_EQ(error, "no such recipe.txt: cannot be read");
}

TEST(WorldGenUnitKinds, TheToolRefusesABadOrMissingRecipeAndPlacesNothing) {
    testsupport::ScopedTempDir temp;
    std::vector<std::string> lines = UnitKindsFixtureLines();
    lines[14] = "type 7 name=\"Crew\" class=infantry size=0.6,1.8,0.6 wheels=0 speed=5 armour=10 sight=300 weapons=PHASER";
    testsupport::WriteFile("bad.txt", UnitKindsJoin(lines));
    const struct {
        const char* recipe;
        const char* message;
    } cases[] = {{"bad.txt", "bad.txt:15: unknown weapon \"PHASER\""}, {"missing.txt", "missing.txt: cannot be read"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        const auto run = tooltest::RunToolProgram(ZRHAB_WORLDGEN, {"--seed", "7", "--out", "w", "--tile-size", "32", "--kinds", c.recipe});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A refused recipe must not leave even the output folder behind. The second case relies on
        // this too, as both use the same folder name.
        EXPECT_FALSE(fs::exists("w"));
    }
}

// Every id of the written campaign table has its row in the written battle table, of the nation the
// id belongs to and the type the recipe gives it.
TEST(WorldGenUnitKinds, EveryCampaignIdHasABattleRowOfItsNationAndType) {
    testsupport::ScopedTempDir temp;
    const fs::path source(ZRHAB_SOURCE_DIR);
    T_UnitKinds kinds;
    std::string error;
    const std::string recipe = (source / "data/Recipes/Units/UnitKinds.txt").string();
    ASSERT_TRUE(ReadUnitKindsFile(recipe, &kinds, &error)) << error;
    // The tool gets the same recipe file that was read above, so the types expected below come
    // from the source the tables were written from.
    const auto run = tooltest::RunToolProgram(
        ZRHAB_WORLDGEN, {"--seed", "7", "--out", ".", "--tile-size", "32", "--kinds", recipe, "--units",
                         (source / "data/Tables/Units/Units.xml").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string campaign = testsupport::ReadFile("Tables/Units/ManagerUnits.xml");
    const std::string battle = testsupport::ReadFile("Tables/Units/Units.xml");
    std::map<int, std::pair<std::string, std::string>> battleRows;  // id -> nation, type
    // The four attributes must stand next to each other in this order. A row written in another
    // order is not matched, and its id then fails the lookup below.
    const std::regex row("idunit=\"(\\d+)\" idnacion=\"([^\"]*)\" idclase=\"[^\"]*\" idtipo=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(battle.begin(), battle.end(), row); it != std::sregex_iterator(); ++it)
        battleRows[std::stoi((*it)[1])] = {(*it)[2], (*it)[3]};
    const std::regex id("idunit=\"(\\d+)\"");
    std::set<int> campaignIds;
    for (auto it = std::sregex_iterator(campaign.begin(), campaign.end(), id); it != std::sregex_iterator(); ++it)
        campaignIds.insert(std::stoi((*it)[1]));
    // The ids are collected in a set, so a repeated one counts once. Equal sizes also keep the
    // loop below from passing on an empty table.
    EXPECT_EQ(campaignIds.size(), CampaignUnitIds().size());
    for (int unit : campaignIds) {
        SCOPED_TRACE(unit);
        const auto found = battleRows.find(unit);
        ASSERT_NE(found, battleRows.end());
        // Below 700 the hundreds digit is the nation, so 345 gives 3. From 980 on each id stands
        // for one nation, so 985 gives 5. Heroes count from their first id, and all other ids
        // belong to nation 7.
        const int nation = unit < 700 ? unit / 100 : unit >= 980 ? unit - 980 : IsHeroUnit(unit) ? unit - kFirstHeroUnit : 7;
        int unitClass = -1, type = -1;
        ASSERT_TRUE(BattleKindOfUnit(kinds, unit, &unitClass, &type));
        // The table holds names and not numbers, so the expected nation and type are turned into
        // names first.
        EXPECT_EQ(found->second.first, fixeddata::NationName(nation));
        EXPECT_EQ(found->second.second, fixeddata::UnitTypeName(type));
        // Only ids that take their type from a family's list are checked against it; crews and
        // singled-out units get theirs elsewhere. For 114 the list is that of family 4 and the
        // place is 1.
        if (unit < 700 && CrewUnitType(unit) < 0 && SingledOutFamily(kinds, unit) == nullptr) {
            EXPECT_EQ(type, kinds.families[static_cast<std::size_t>(unit % 10)].types[static_cast<std::size_t>(unit % 100 / 10)]);
        }
    }
}

}  // namespace
