/*
 * Feeds small XML texts, and the table from the source tree, to the formation description loader
 * and checks what can then be looked up. The fixture fetches the singleton and fills its name
 * tables before a test parses anything, then releases the instance so that no description reaches
 * the next test. Lookups by formation type return a pointer that may be null, so it is asserted
 * before it is read through. Messages are counted by a log capture set up before the parse.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LogCapture.h"
#include "Rts/Ai/FormationInfoManager.h"
#include "Rts/Ai/PathManager.h"

namespace {

using AI::FormationInfo;
using AI::FormationInfoManager;

class FormationInfoManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = FormationInfoManager::GetInstance();
        manager->FillNameTables();
    }
    // Also runs after the test that has already released the instance itself, so ReleaseInstance
    // must accept a second call with nothing created.
    void TearDown() override { FormationInfoManager::ReleaseInstance(); }
    FormationInfoManager* manager = nullptr;
};

TEST_F(FormationInfoManagerTest, ReadsFactorsLevelsAndExclusions) {
    ASSERT_TRUE(manager->ParseText(R"(<Formations>
        <Formation Name="A" Type="DEFENSIVE" SupportLevel="1" RandomFactor="0.5" BetweenRowsDistanceFactor="2"
                   InRowDistanceFactor="3" UnitsPerRowRatio="4">
          <ExcludedType Type="TYPE_SUPPLY_VEHICLE"/>
          <FormationLevel DistanceToNextLevel="12.5"><AllowedType Type="TYPE_TANK"/></FormationLevel>
          <FormationLevel><AllowedType Type="TYPE_INFANTRY_REGULAR"/><AllowedType Type="TYPE_TANK"/></FormationLevel>
        </Formation></Formations>)", "test"));
    const FormationInfo* info = manager->GetFormationInfo(FormationInfo::DEFENSIVE);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetSupportLevel(), 1u);
    EXPECT_FLOAT_EQ(info->GetRandomFactor(), 0.5f);
    EXPECT_FLOAT_EQ(info->GetBetweenRowsDistanceFactor(), 2.0f);
    EXPECT_FLOAT_EQ(info->GetInRowDistanceFactor(), 3.0f);
    EXPECT_FLOAT_EQ(info->GetUnitsPerRowRatio(), 4.0f);
    ASSERT_EQ(info->GetLevelCount(), 2u);
    EXPECT_FLOAT_EQ(info->GetLevel(0).GetDistanceToNextLevel(), 12.5f);
    EXPECT_EQ(info->GetLevelForType(23), 0);  // first level that allows it
    // Type 0 is TYPE_INFANTRY_REGULAR, listed in the second level alone, hence index 1. Type 5 is
    // in neither level, which reads as -1 and not as level 0.
    EXPECT_EQ(info->GetLevelForType(0), 1);
    EXPECT_EQ(info->GetLevelForType(5), -1);
    EXPECT_TRUE(info->IsExcludedType(26));
}

TEST_F(FormationInfoManagerTest, TwoDescriptionsOfATypeGiveTheFirstByName) {
    ASSERT_TRUE(manager->ParseText(R"(<Formations>
        <Formation Name="Zulu" Type="OFFENSIVE" SupportLevel="7"/>
        <Formation Name="Alpha" Type="OFFENSIVE" SupportLevel="3"/></Formations>)", "test"));
    // Zulu stands first in the text, yet Alpha is returned: the choice follows name order, so
    // moving an entry within the file does not change it.
    const FormationInfo* info = manager->GetFormationInfo(FormationInfo::OFFENSIVE);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetName(), "Alpha");
}

TEST_F(FormationInfoManagerTest, MissingAndOutOfRangeTypes) {
    testsupport::LogCapture log;
    ASSERT_TRUE(manager->ParseText(R"(<Formations><Formation Name="NoType"/></Formations>)", "test"));
    // A valid type without a description gives null silently. The silence has to be checked before
    // the two calls below, which add one message each because 3 and -1 are outside the range of
    // types.
    EXPECT_EQ(manager->GetFormationInfo(FormationInfo::NEUTRAL), nullptr);
    EXPECT_EQ(log.Count("Trying to use non existent formation"), 0u);
    EXPECT_EQ(manager->GetFormationInfo(3), nullptr);
    EXPECT_EQ(manager->GetFormationInfo(-1), nullptr);
    EXPECT_EQ(log.Count("Trying to use non existent formation"), 2u);
}

TEST_F(FormationInfoManagerTest, ErrorsSkipTheRestOfTheirFormation) {
    testsupport::LogCapture log;
    ASSERT_TRUE(manager->ParseText(R"(<Formations>
        <Formation Name="" Type="NEUTRAL"><FormationLevel/></Formation>
        <Formation Name="Bad" Type="OFFENSIVE"><FormationLevel/><ExcludedType Type="TYPE_UFO"/><FormationLevel/></Formation>
        <Formation Name="Good" Type="DEFENSIVE"><FormationLevel/></Formation></Formations>)", "test"));
    EXPECT_EQ(log.Count("Empty formation's name."), 1u);
    EXPECT_EQ(log.Count("Trying to use excluded type TYPE_UFO without engine support."), 1u);
    EXPECT_EQ(manager->GetFormationInfo(FormationInfo::NEUTRAL), nullptr);
    ASSERT_NE(manager->GetFormationInfo(FormationInfo::OFFENSIVE), nullptr);
    // The level read before the bad excluded type is kept and the one after it is dropped, so 1
    // remains out of 2. The next formation is read as usual.
    EXPECT_EQ(manager->GetFormationInfo(FormationInfo::OFFENSIVE)->GetLevelCount(), 1u);
    ASSERT_NE(manager->GetFormationInfo(FormationInfo::DEFENSIVE), nullptr);
    EXPECT_EQ(manager->GetFormationInfo(FormationInfo::DEFENSIVE)->GetLevelCount(), 1u);
}

// Configuration errors the loader cannot apply are dropped with one line each, not guessed at.
TEST_F(FormationInfoManagerTest, AllowedTypeBeforeAnyLevelAndUnknownAllowedTypeAreIgnoredWithOneLine) {
    testsupport::LogCapture log;
    ASSERT_TRUE(manager->ParseText(R"(<Formations>
        <FormationLevel/>
        <Formation Name="F" Type="NEUTRAL">
          <AllowedType Type="TYPE_TANK"/>
          <FormationLevel><AllowedType Type="TYPE_NOTHING"/><AllowedType Type="TYPE_INFANTRY_ELITE"/></FormationLevel>
        </Formation></Formations>)", "test"));
    EXPECT_EQ(log.Count("comes before any level"), 1u);
    EXPECT_EQ(log.Count("TYPE_NOTHING of formation F is unknown"), 1u);
    EXPECT_EQ(log.Count("outside a formation"), 1u);
    const FormationInfo* info = manager->GetFormationInfo(FormationInfo::NEUTRAL);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->GetLevelCount(), 1u);
    // An unknown allowed type costs just itself, unlike an unknown excluded type, which ends its
    // formation: TYPE_INFANTRY_ELITE, number 1, follows it and is still read.
    EXPECT_EQ(info->GetLevel(0).GetAllowedTypes(), std::vector<AI::TipoUnidad>{1});
    EXPECT_EQ(info->GetLevelForType(23), -1);
}

TEST_F(FormationInfoManagerTest, ReleaseEmptiesAndTheNameTableHasTheTypesOfTheFile) {
    ASSERT_TRUE(manager->ParseText(R"(<Formations><Formation Name="A" Type="OFFENSIVE"/></Formations>)", "t"));
    EXPECT_EQ(manager->GetUnitTypeNames().size(), AI::FormationUnitTypes().size());
    EXPECT_EQ(AI::FormationUnitTypeByName("TYPE_INFANTRY_MORTAR"), 14);
    EXPECT_EQ(AI::FormationUnitTypeByName("TYPE_STATIC_ANTIAIRCRAFT"), 16);
    // The numbers have gaps: 14 and 16 are named, 15 is not. Code that counts through them must
    // expect a null name.
    EXPECT_EQ(AI::FormationUnitTypeName(15), nullptr);
    // Empties the manager but keeps the instance, so the pointer can still be queried below;
    // ReleaseInstance would end its life.
    manager->Release();
    EXPECT_TRUE(manager->GetDescriptions().empty());
    EXPECT_TRUE(manager->GetUnitTypeNames().empty());
}

// Returns the whole table as text. If the file cannot be opened the result is an empty string,
// which the caller has to check.
std::string ShippedFile() {
    std::ifstream in(std::string(ZRHAB_SOURCE_DIR) + "/data/Tables/AI/Formations.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(FormationInfoManagerTest, ShippedFileLoadsWholeAndPlacesEveryType) {
    testsupport::LogCapture log;
    const std::string text = ShippedFile();
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(manager->ParseText(text, "Formations.xml"));
    EXPECT_EQ(log.Count("AI::FormationInfoManager"), 0u) << log.Text();
    for (int type : {FormationInfo::OFFENSIVE, FormationInfo::DEFENSIVE, FormationInfo::NEUTRAL}) {
        const FormationInfo* info = manager->GetFormationInfo(type);
        ASSERT_NE(info, nullptr) << type;
        EXPECT_GT(info->GetInRowDistanceFactor(), 0.0f);
        EXPECT_GT(info->GetBetweenRowsDistanceFactor(), 0.0f);
        // The support level is an index into the levels, so it must be below their count; this
        // also demands at least one level.
        EXPECT_LT(info->GetSupportLevel(), info->GetLevelCount());
        for (AI::TipoUnidad unit : AI::FormationUnitTypes()) {
            // A type must be either placed in a level or excluded by name; one that is neither
            // would have no place in the formation.
            EXPECT_TRUE(info->GetLevelForType(unit) >= 0 || info->IsExcludedType(unit))
                << info->GetName() << " " << AI::FormationUnitTypeName(unit);
        }
        // Armour ahead of the guns.
        EXPECT_LT(info->GetLevelForType(23), info->GetLevelForType(20)) << info->GetName();
        EXPECT_LT(info->GetLevelForType(0), info->GetLevelForType(21)) << info->GetName();
    }
}

// The shell's release of the battle's objects frees the manager through the path manager's header.
TEST_F(FormationInfoManagerTest, ReleaseInstanceFreesTheManager) {
    EXPECT_TRUE(AI::FormationInfoManager::IsCreated());
    // The fixture's pointer dangles from here on, so the last check goes through the static
    // function.
    AI::FormationInfoManager::ReleaseInstance();
    EXPECT_FALSE(AI::FormationInfoManager::IsCreated());
}

}  // namespace
