/*
 * Checks how a table of named constants is read into static values, listed and saved again. Most
 * tests parse XML text held in memory, and a few go through files in a temporary data tree. The
 * values belong to the class and not to a loader object, so they outlive each loader and have to
 * be cleared around each test. Three things are kept apart throughout: the start value a key has
 * before any table is read, the default stored when a row has no Value, and whether a table has
 * named the key at all.
 */
#include "Manager/Tables/ConstantsLoader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TablesTestSupport.h"
#include "TestSupport.h"

namespace {

bool Parse(MANConstantsLoader& loader, const std::string& xml) {
    return loader.ParseBuffer(xml.data(), xml.size(), "MANConstants.xml", 0);
}

// Clearing on both sides keeps the static constants from leaking, in from an earlier test or out
// to a later one. The base is set up first and torn down last.
class ConstantsLoaderTest : public tablestest::LooseTreeTest {
protected:
    void SetUp() override {
        LooseTreeTest::SetUp();
        MANConstantsLoader::ClearConstants();
    }
    void TearDown() override {
        MANConstantsLoader::ClearConstants();
        LooseTreeTest::TearDown();
    }
};

TEST_F(ConstantsLoaderTest, ConstantRowsSetTheirKeysAndLaterReadsOverwriteOnlyWhatTheyName) {
    MANConstantsLoader loader;
    ASSERT_TRUE(Parse(loader, R"(<MANConstants>
        <Constant Name="INITIAL_CREDITS" Value="6000"/>
        <Constant Name="TAXES_MULTIPLIER" Value="0.03"/>
        <Constant Name="" Value="9"/>
        <Other Name="INITIAL_OIL" Value="1"/>
      </MANConstants>)"));
    EXPECT_FLOAT_EQ(MANConst::INITIAL_CREDITS, 6000.0f);
    EXPECT_DOUBLE_EQ(MANConstantsLoader::GetConstant("INITIAL_CREDITS"), 6000.0);
    EXPECT_FLOAT_EQ(MANConst::TAXES_MULTIPLIER, 0.03f);
    // The key belongs to the list but no accepted row has named it, so HasConstant is false while
    // the variable still holds its start value of 1000. The element called Other does not count
    // for this key.
    EXPECT_FALSE(MANConstantsLoader::HasConstant("INITIAL_OIL"));
    EXPECT_FLOAT_EQ(MANConst::INITIAL_OIL, 1000.0f);
    // For an unknown key the caller's fallback comes back.
    EXPECT_DOUBLE_EQ(MANConstantsLoader::GetConstant("NO_SUCH_KEY", 12.5), 12.5);
    // A second read leaves the keys it does not name as they were: the credits change to 7000 and
    // the tax multiplier stays at 0.03.
    ASSERT_TRUE(Parse(loader, R"(<MANConstants><Constant Name="INITIAL_CREDITS" Value="7000"/></MANConstants>)"));
    EXPECT_FLOAT_EQ(MANConst::INITIAL_CREDITS, 7000.0f);
    EXPECT_FLOAT_EQ(MANConst::TAXES_MULTIPLIER, 0.03f);
}

// One table per case, read over the start values; the key then holds the expected value.
struct T_ConstantCase {
    const char* what;
    // Rows without the root element, which the test adds. An empty string therefore still gives a
    // well-formed table, and the key shows its start value.
    const char* rows;
    const char* key;
    double expected;
};

// The fixture already brings in the GoogleTest base class, so only the parameter interface is
// added. TestWithParam would bring that base in a second time.
class ConstantCases : public ConstantsLoaderTest, public ::testing::WithParamInterface<T_ConstantCase> {};

TEST_P(ConstantCases, KeyHoldsTheExpectedValue) {
    const T_ConstantCase& c = GetParam();
    MANConstantsLoader loader;
    ASSERT_TRUE(Parse(loader, std::string("<MANConstants>") + c.rows + "</MANConstants>")) << c.what;
    // The fallback -12345 equals no expected value, so a key that is not known cannot pass for one
    // that holds 0.
    EXPECT_DOUBLE_EQ(MANConstantsLoader::GetConstant(c.key, -12345.0), c.expected) << c.what;
}

// A row without Value stores the key's default, which can differ from its start value:
// DIFFICULTY_SPY_MURDER starts at 6 but falls to 2, and INITIAL_CREDITS goes from 5000 to 0. Real
// constants are floats, so 0.4 and 0.7 are expected as widened floats; the double 0.4 would not
// compare equal. Integer keys keep the leading whole number, 12 from "12.9" and 0 from "abc". Some
// keys accept a row under another element name, while INITIAL_CREDITS does not.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConstantCases,
    ::testing::Values(
        T_ConstantCase{"no Value stores the default", R"(<Constant Name="INITIAL_CREDITS"/>)", "INITIAL_CREDITS", 0.0},
        T_ConstantCase{"an absent key keeps its start value", R"(<Constant Name="INITIAL_OIL" Value="3"/>)",
                       "INITIAL_CREDITS", 5000.0},
        T_ConstantCase{"non-numeric text stores 0 in an integer key", R"(<Constant Name="TREATY_NUM_TURNS" Value="abc"/>)",
                       "TREATY_NUM_TURNS", 0.0},
        T_ConstantCase{"an integer key keeps the leading number", R"(<Constant Name="TREATY_NUM_TURNS" Value="12.9"/>)",
                       "TREATY_NUM_TURNS", 12.0},
        T_ConstantCase{"a VERSION row changes nothing", R"(<Constant Name="VERSION" Value="100"/>)", "INITIAL_CREDITS",
                       5000.0},
        T_ConstantCase{"the victory percent starts at its default", R"(<Constant Name="INITIAL_OIL" Value="3"/>)",
                       "AUTOMATIC_BATTLE_MAJOR_VICTORY_PERCENT", static_cast<double>(0.4f)},
        T_ConstantCase{"the flee limit starts at its default", "", "AUTOMATIC_BATTLE_MIN_FLEE_LIMIT",
                       static_cast<double>(0.7f)},
        T_ConstantCase{"the loser's morale starts at its default", "", "MORAL_DECREMENT_BATTLE_LOSER", -15.0},
        T_ConstantCase{"the medics start at their default", "", "LIFE_INCREMENT_MEDICS", -5.0},
        T_ConstantCase{"an integer battle key starts at its default", "",
                       "AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_ADD_MAX_RAND", 3000000.0},
        T_ConstantCase{"a key whose default is 0 starts at 0", "", "REVOLT_DAMAGE_BASE_FACTOR", 0.0},
        T_ConstantCase{"the victory percent default", R"(<Constant Name="AUTOMATIC_BATTLE_MAJOR_VICTORY_PERCENT"/>)",
                       "AUTOMATIC_BATTLE_MAJOR_VICTORY_PERCENT", static_cast<double>(0.4f)},
        T_ConstantCase{"another element sets a battle key", R"(<Row Name="TREATY_NUM_TURNS" Value="7"/>)",
                       "TREATY_NUM_TURNS", 7.0},
        T_ConstantCase{"another element sets a division key", R"(<Row Name="MAX_DIVISION_TANQUE" Value="9"/>)",
                       "MAX_DIVISION_TANQUE", 9.0},
        T_ConstantCase{"another element leaves the credits", R"(<Row Name="INITIAL_CREDITS" Value="7"/>)",
                       "INITIAL_CREDITS", 5000.0},
        T_ConstantCase{"a spy key with its own default", R"(<Constant Name="DIFFICULTY_SPY_MURDER"/>)",
                       "DIFFICULTY_SPY_MURDER", 2.0},
        T_ConstantCase{"a spy key's start value", "", "DIFFICULTY_SPY_MURDER", 6.0},
        T_ConstantCase{"the affinity key with two values", R"(<Constant Name="INC_AFFINITY_BUILD_BUILDING"/>)",
                       "INC_AFFINITY_BUILD_BUILDING", 10.0},
        T_ConstantCase{"an integer default", R"(<Constant Name="AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_ADD_MAX_RAND"/>)",
                       "AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_ADD_MAX_RAND", 3000000.0},
        T_ConstantCase{"the later row wins",
                       R"(<Constant Name="INITIAL_OIL" Value="3"/><Constant Name="INITIAL_OIL" Value="4"/>)",
                       "INITIAL_OIL", 4.0},
        T_ConstantCase{"names are case-sensitive", R"(<Constant Name="initial_credits" Value="1"/>)", "INITIAL_CREDITS",
                       5000.0},
        T_ConstantCase{"a bonus affector between computers and telemeter",
                       R"(<Constant Name="INFRARED_CAMERAS_BONUS_AFFECTOR" Value="0.25"/>)",
                       "INFRARED_CAMERAS_BONUS_AFFECTOR", 0.25}));

TEST_F(ConstantsLoaderTest, EveryKeyIsListedOnceWithItsStartValue) {
    const auto list = MANConstantsLoader::GetConstantList();
    // A key added to or removed from the list changes this total, and possibly the two counts
    // below.
    EXPECT_EQ(list.size(), 248u);
    std::set<std::string> names;
    int integers = 0;
    int anyElement = 0;
    for (const T_MANConstantInfo& info : list) {
        EXPECT_TRUE(names.insert(info.name).second) << info.name;
        // Real values pass through float before the comparison, because that is how they are
        // stored; integer start values are compared directly. The fallback of -1 makes an unknown
        // key show up unless its start value is itself -1.
        EXPECT_DOUBLE_EQ(MANConstantsLoader::GetConstant(info.name, -1.0),
                         info.type == E_MANConstantType::kReal ? static_cast<double>(static_cast<float>(info.startValue))
                                                               : info.startValue)
            << info.name;
        // Each comparison adds 1 when true, so the sums count the matching keys.
        integers += info.type == E_MANConstantType::kInteger;
        anyElement += info.anyElement;
    }
    EXPECT_EQ(integers, 63);  // the treaty turns, sixty division sizes, one random bound, the retreat time
    EXPECT_EQ(anyElement, 83);
    EXPECT_FLOAT_EQ(MANConst::RAW_MATERIALS_SCALE_FACTOR, 1.0f);
    EXPECT_EQ(MANConst::MAX_DIVISION_BOMB_ATOMIC, 0);
    for (const char* key : {"IRON_BONUS_AFFECTOR", "RUBBER_BONUS_AFFECTOR", "COMPUTERS_BONUS_AFFECTOR",
                            "NUCLEAR_BOMB_BONUS_AFFECTOR", "COASTAL_GUNS_NETWORK_BONUS_AFFECTOR"}) {
        EXPECT_TRUE(MANConstantsLoader::IsConstantKey(key)) << key;
    }
}

TEST_F(ConstantsLoaderTest, ShippedTableParsesAndNamesEveryKey) {
    MANConstantsLoader loader;
    ASSERT_TRUE(Parse(loader, testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + "/data/Tables/MANConstants.xml")));
    EXPECT_FLOAT_EQ(MANConst::INITIAL_CREDITS, 5000.0f);
    EXPECT_FLOAT_EQ(MANConst::INITIAL_OIL, 1000.0f);
    // Several values in the file equal the start values, so the values alone would not prove that
    // a row was read. HasConstant does, since the set-up cleared it for all the keys.
    for (const T_MANConstantInfo& info : MANConstantsLoader::GetConstantList()) {
        EXPECT_TRUE(MANConstantsLoader::HasConstant(info.name)) << info.name;
    }
    // Every score item and battle event weighs something, so the statistics chart more than zeros;
    // the two gains feed on their own last value and stay bounded only with a weight below 1.
    for (float weight : {MANConst::RECORD_VALUE_POTENTIAL, MANConst::RECORD_VALUE_SPECIFIC_POTENTIAL_TERRAIN,
                         MANConst::RECORD_VALUE_SPECIFIC_POTENTIAL_AIR, MANConst::RECORD_VALUE_SPECIFIC_POTENTIAL_NAVAL,
                         MANConst::RECORD_VALUE_TOTAL_TERRITORIES, MANConst::RECORD_VALUE_TOTAL_TECHNOLOGIES,
                         MANConst::RECORD_VALUE_MONEY, MANConst::RECORD_VALUE_BUILDINGS, MANConst::RECORD_VALUE_DISTRUST,
                         MANConst::RECORD_VALUE_PETROLEUM, MANConst::BATTLE_EVENT_VALUE_HEROIC_VICTORY,
                         MANConst::BATTLE_EVENT_VALUE_MAJOR_VICTORY, MANConst::BATTLE_EVENT_VALUE_MINOR_VICTORY,
                         MANConst::BATTLE_EVENT_VALUE_MINOR_DEFEAT, MANConst::BATTLE_EVENT_VALUE_MAJOR_DEFEAT})
        EXPECT_NE(weight, 0.0f);
    for (float gain : {MANConst::RECORD_VALUE_TERRITORIES_GAINED, MANConst::RECORD_VALUE_TECHNOLOGIES_GAINED}) {
        EXPECT_GT(gain, 0.0f);
        EXPECT_LT(gain, 1.0f);
    }
}

// The failed load has to leave the start values in place, so the program can go on with usable
// constants.
TEST_F(ConstantsLoaderTest, MissingFileChangesNothing) {
    MANConstantsLoader loader;
    EXPECT_FALSE(loader.LoadConstants());
    EXPECT_FLOAT_EQ(MANConst::INITIAL_CREDITS, 5000.0f);
}

TEST_F(ConstantsLoaderTest, LoadsTheLooseTableFromTheDataTree) {
    // LoadConstants takes no path, so the file has to lie at this place in the data tree. The
    // value 4321 differs from the start value of 5000 and so proves the read.
    Write("Tables/MANConstants.xml", R"(<MANConstants><Constant Name="INITIAL_CREDITS" Value="4321"/></MANConstants>)");
    MANConstantsLoader loader;
    EXPECT_TRUE(loader.LoadConstants());
    EXPECT_FLOAT_EQ(MANConst::INITIAL_CREDITS, 4321.0f);
}

TEST_F(ConstantsLoaderTest, SavedTableNamesEveryKeyAndReadsBackExactly) {
    // Values that need every digit of a float, and integers at their limits.
    MANConstantsLoader loader;
    // 16.666666 needs eight digits to come back as the same float, 1e30 lies far beyond the
    // integer range, and the two whole numbers are the lowest and highest 32-bit values.
    ASSERT_TRUE(Parse(loader, R"(<MANConstants>
        <Constant Name="MULTIP_SUCCESS_SPY" Value="16.666666"/>
        <Constant Name="DECR_AFFINITY_ENEMYTROOPS_IN_BORDER" Value="0.2"/>
        <Constant Name="INITIAL_CREDITS" Value="1e30"/>
        <Constant Name="TREATY_NUM_TURNS" Value="-2147483648"/>
        <Constant Name="MAX_DIVISION_CAZA" Value="2147483647"/>
      </MANConstants>)"));
    // The values are kept in list order. The loop after the reload walks the same list with its
    // own index, so the two stay in step only while that order is stable.
    std::vector<double> before;
    for (const T_MANConstantInfo& info : MANConstantsLoader::GetConstantList()) before.push_back(MANConstantsLoader::GetConstant(info.name));
    ASSERT_TRUE(loader.SaveConstants("Saved.xml"));
    const std::string saved = Read("Saved.xml");
    // Pins the exact text of a row, with its leading tab and the two spaces before the closing
    // slash.
    EXPECT_NE(saved.find("\t<Constant Name=\"MULTIP_SUCCESS_SPY\" Value=\"16.666666\"  />\n"), std::string::npos);
    // Without this the old values would still be in place, and a key missing from the saved text
    // would go unnoticed.
    MANConstantsLoader::ClearConstants();
    ASSERT_TRUE(Parse(loader, saved));
    std::size_t i = 0;
    for (const T_MANConstantInfo& info : MANConstantsLoader::GetConstantList()) {
        EXPECT_TRUE(MANConstantsLoader::HasConstant(info.name)) << info.name;
        // Compared exactly and not within a tolerance, because saving must not lose a single bit.
        EXPECT_EQ(MANConstantsLoader::GetConstant(info.name), before[i++]) << info.name;
    }
    // Saving the reloaded values must give the same text again, so repeated saves do not drift.
    ASSERT_TRUE(loader.SaveConstants("Again.xml"));
    EXPECT_EQ(Read("Again.xml"), saved);
}

// Rows take effect as they are read and are not undone on a later error. Parse returns false, yet
// INITIAL_OIL keeps the 7 from the complete first row, and keys that were not reached keep their
// start values.
TEST_F(ConstantsLoaderTest, MalformedTableKeepsTheRowsBeforeTheFault) {
    MANConstantsLoader loader;
    EXPECT_FALSE(Parse(loader, "<MANConstants><Constant Name=\"INITIAL_OIL\" Value=\"7\"/><Constant Name=\"X\" Value=\"1\"></MANConst"));
    EXPECT_FLOAT_EQ(MANConst::INITIAL_OIL, 7.0f);
    EXPECT_FLOAT_EQ(MANConst::INITIAL_CREDITS, 5000.0f);
}

}  // namespace
