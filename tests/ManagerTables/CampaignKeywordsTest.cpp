/*
 * Checks the lookups between campaign keywords and their indexes, and the rule that picks a start
 * date. The lookup tables share one parameterised test, which takes each as a row holding a count
 * and a pair of functions, one for each direction. Fixed anchors then pin single indexes, which a
 * round trip alone cannot do. The start date cases pass their inputs directly, while the last test
 * goes through the shared configuration object and puts its values back afterwards.
 */
#include "Manager/Tables/CampaignKeywords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Config/Config.h"

namespace {

using namespace campaign;

// Every table looked up both ways: each entry's text maps back to its index, the texts are unique,
// and indexes outside the table give null.
struct T_Table {
    const char* what;
    // Valid indexes run from 0 to count - 1.
    int count;
    const char* (*text)(int);
    // Gives -1 for a text the table does not hold, and for null.
    int (*index)(const char*);
};

// These four wrappers fix the spelling argument, because T_Table holds plain function pointers
// that take a single argument.
const char* KindInUnitTables(int i) { return BuildingKindAttribute(i, BuildingSpelling::kUnitAndTerritoryTables); }
const char* KindInBuildingTables(int i) { return BuildingKindAttribute(i, BuildingSpelling::kBuildingTables); }
int KindFromUnitTables(const char* t) { return BuildingKindFromAttribute(t, BuildingSpelling::kUnitAndTerritoryTables); }
int KindFromBuildingTables(const char* t) { return BuildingKindFromAttribute(t, BuildingSpelling::kBuildingTables); }

class KeywordTables : public ::testing::TestWithParam<T_Table> {};

TEST_P(KeywordTables, EveryTextMapsBackToItsIndexAndOutsideIsNull) {
    const T_Table& t = GetParam();
    std::set<std::string> seen;
    for (int i = 0; i < t.count; ++i) {
        const char* text = t.text(i);
        ASSERT_NE(text, nullptr) << t.what << " " << i;
        // insert reports false for a text already seen, which exposes two indexes sharing one
        // keyword.
        EXPECT_TRUE(seen.insert(text).second) << t.what << " " << text;
        EXPECT_EQ(t.index(text), i) << t.what << " " << text;
        // Exact, case-sensitive text only.
        std::string lower = text;
        // Despite its name, the copy has the case of each letter swapped, since some tables are in
        // capitals and others in small letters: "GERMANY" becomes "germany" and "petroleo" becomes
        // "PETROLEO". Plain lowering would leave the second kind unchanged, and the lookup would
        // rightly find it.
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
        EXPECT_EQ(t.index(lower.c_str()), -1) << t.what << " " << lower;
        EXPECT_EQ(t.index((std::string(text) + " ").c_str()), -1) << t.what;
    }
    EXPECT_EQ(t.text(-1), nullptr);
    // Together with the loop this pins the size exactly: the entry at count - 1 exists and the one
    // at count does not.
    EXPECT_EQ(t.text(t.count), nullptr);
    EXPECT_EQ(t.index(""), -1);
    EXPECT_EQ(t.index(nullptr), -1);
}

// Each row runs the test above once. A table that gains an entry needs its count raised here, or
// the check at index count fails.
INSTANTIATE_TEST_SUITE_P(
    All, KeywordTables,
    ::testing::Values(T_Table{"nations", 47, NationKeyword, NationFromKeyword},
                      T_Table{"raw attributes", 15, RawMaterialAttribute, RawMaterialFromAttribute},
                      T_Table{"raw stems", 15, RawMaterialStem, RawMaterialFromStem},
                      T_Table{"technology attributes", 41, TechnologyAttribute, TechnologyFromAttribute},
                      T_Table{"technology stems", 41, TechnologyStem, TechnologyFromStem},
                      T_Table{"building kinds, unit tables", 30, KindInUnitTables, KindFromUnitTables},
                      T_Table{"building kinds, building tables", 30, KindInBuildingTables, KindFromBuildingTables},
                      T_Table{"unit classes", 5, UnitClassKeyword, UnitClassFromKeyword}));

// A round trip still passes when two entries trade places, because both directions move together.
// These fixed pairs catch such a shift. The spellings are matched as they stand, unusual ones
// included.
TEST(CampaignKeywordsTest, AnchorsOfEachTable) {
    EXPECT_STREQ(NationKeyword(0), "GERMANY");
    EXPECT_STREQ(NationKeyword(6), "FRANCE");
    EXPECT_STREQ(NationKeyword(18), "SLOVAQUIA");
    EXPECT_STREQ(NationKeyword(42), "WHESTERN_SAHARA");
    EXPECT_STREQ(NationKeyword(46), "OCEAN");
    EXPECT_STREQ(RawMaterialAttribute(9), "petroleo");
    EXPECT_STREQ(RawMaterialStem(9), "PETROLEUM");
    EXPECT_STREQ(RawMaterialAttribute(14), "caucho");
    EXPECT_STREQ(TechnologyAttribute(2), "medicina");
    EXPECT_STREQ(TechnologyStem(2), "ADVANCED_CHEMISTRY");
    EXPECT_STREQ(TechnologyAttribute(40), "n_bomb");
    EXPECT_STREQ(TechnologyStem(35), "COMPUTERS");
    EXPECT_STREQ(BuildingKindAttribute(29, BuildingSpelling::kBuildingTables), "eiffel");
    EXPECT_STREQ(BuildingKindScriptName(10), "DOCK");
    EXPECT_STREQ(BuildingKindScriptName(15), "MILITARY_RESEARCH_CENTRE");
    // Kinds 4 and 23 lie inside the range of 30 kinds but have no script name, so callers must
    // expect null for valid indexes too.
    EXPECT_EQ(BuildingKindScriptName(4), nullptr);
    EXPECT_EQ(BuildingKindScriptName(23), nullptr);
    EXPECT_EQ(UnitClassFromKeyword("UNIT_CLASS_NAVAL"), 4);
}

// Both spellings stand for the same kind, index 10, yet each is accepted only with its own group
// of tables. Mixing them up gives -1, not a fallback to the other spelling.
TEST(CampaignKeywordsTest, DockAndDocksEachOnlyInTheirOwnTables) {
    EXPECT_EQ(KindFromUnitTables("docks"), kBuildingKindDock);
    EXPECT_EQ(KindFromUnitTables("dock"), -1);
    EXPECT_EQ(KindFromBuildingTables("dock"), kBuildingKindDock);
    EXPECT_EQ(KindFromBuildingTables("docks"), -1);
    EXPECT_STREQ(KindInUnitTables(10), "docks");
    EXPECT_STREQ(KindInBuildingTables(10), "dock");
}

TEST(CampaignKeywordsTest, NationSubsetsOfTheFactionAndArmyTables) {
    std::vector<int> faction;
    for (int id = 0; id < kNationCount; ++id) {
        if (IsFactionTableNation(id)) faction.push_back(id);
    }
    // The accepted ids have gaps: 16, 18 and 19 are left out, as is everything from 25 up. A
    // simple upper bound cannot replace the lookup.
    EXPECT_EQ(faction, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 20, 21, 22, 23, 24}));
    EXPECT_EQ(std::vector<int>(FactionTableNations().begin(), FactionTableNations().end()), faction);
    EXPECT_EQ(FactionTableNationFromKeyword("FINLAND"), 17);
    EXPECT_EQ(FactionTableNationFromKeyword("SWEDEN"), -1);
    // OCEAN is a known nation keyword with index 46, so the -1 comes from the narrower subset and
    // not from an unknown word.
    EXPECT_EQ(FactionTableNationFromKeyword("OCEAN"), -1);
    EXPECT_EQ(InitialArmyNationFromKeyword("FRANCE"), 6);
    EXPECT_EQ(InitialArmyNationFromKeyword("POLAND"), -1);
    EXPECT_EQ(InitialArmyNationFromKeyword("germany"), -1);
}

// Besides "1", a word counts only in small letters, in capitals or with just its first letter
// capital. "yES" and "tRUE" therefore fail, and so does "true " with its trailing space.
TEST(CampaignKeywordsTest, FlagLiterals) {
    struct Case {
        const char* text;
        bool expected;
    };
    for (const Case& c : {Case{"1", true}, Case{"yes", true}, Case{"YES", true}, Case{"Yes", true}, Case{"true", true},
                          Case{"TRUE", true}, Case{"True", true}, Case{"y", false}, Case{"on", false}, Case{"2", false},
                          Case{"", false}, Case{"0", false}, Case{"yES", false}, Case{"true ", false},
                          Case{"tRUE", false}, Case{"11", false}}) {
        EXPECT_EQ(IsFlagLiteral(c.text), c.expected) << '"' << c.text << '"';
    }
    EXPECT_FALSE(IsFlagLiteral(nullptr));
}

// The single nation matters only outside multiplayer, and the list only within it. The case with
// nation 3 and slots 0 and 5 shows this: it gives 1941_6, although nation 3 alone would give
// 1941_12.
struct T_DateCase {
    const char* what;
    int rigor;
    int bando;
    bool multiplayer;
    std::vector<int> nations;
    StartDate expected;
};

class StartDates : public ::testing::TestWithParam<T_DateCase> {};

TEST_P(StartDates, ChoiceFollowsRigorNationAndSlots) {
    const T_DateCase& c = GetParam();
    StartDateInputs inputs;
    inputs.historicRigor = c.rigor;
    inputs.bando = c.bando;
    inputs.multiplayer = c.multiplayer;
    inputs.multiplayerNations = c.nations;
    EXPECT_EQ(ChooseStartDate(inputs), c.expected) << c.what;
}

// Rigor 1 or 2 gives 1939 at once. With rigor 0, nations 1 and 3 lead to 1941_12, nation 5 to
// 1941_6, nation 2 to 1940 and the others to 1939. In multiplayer the latest date among the slots
// wins, so 3 and 5 give 1941_12; slots without a playable nation, or no slots, give 1939.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartDates,
    ::testing::Values(
        T_DateCase{"medium rigor", 1, 2, false, {}, StartDate::k1939},
        T_DateCase{"low rigor", 2, 5, false, {}, StartDate::k1939},
        T_DateCase{"low rigor multiplayer", 2, 0, true, {3}, StartDate::k1939},
        T_DateCase{"germany", 0, 0, false, {}, StartDate::k1939},
        T_DateCase{"japan", 0, 1, false, {}, StartDate::k1941_12},
        T_DateCase{"italy", 0, 2, false, {}, StartDate::k1940},
        T_DateCase{"usa", 0, 3, false, {}, StartDate::k1941_12},
        T_DateCase{"united kingdom", 0, 4, false, {}, StartDate::k1939},
        T_DateCase{"ussr", 0, 5, false, {}, StartDate::k1941_6},
        T_DateCase{"france", 0, 6, false, {}, StartDate::k1939},
        T_DateCase{"a nation outside 0..6", 0, 9, false, {}, StartDate::k1939},
        T_DateCase{"a negative nation", 0, -1, false, {}, StartDate::k1939},
        T_DateCase{"multiplayer 0 and 5", 0, 3, true, {0, 5}, StartDate::k1941_6},
        T_DateCase{"multiplayer 3 and 5", 0, 0, true, {3, 5}, StartDate::k1941_12},
        T_DateCase{"multiplayer 5 and 1", 0, 0, true, {5, 1}, StartDate::k1941_12},
        T_DateCase{"multiplayer 2 and 6", 0, 0, true, {2, 6}, StartDate::k1940},
        T_DateCase{"multiplayer 4 and 6", 0, 2, true, {4, 6}, StartDate::k1939},
        T_DateCase{"multiplayer without a playable nation", 0, 2, true, {9, 46}, StartDate::k1939},
        T_DateCase{"multiplayer with no slot", 0, 5, true, {}, StartDate::k1939}));

TEST(CampaignKeywordsTest, StartDateSuffixesAndTheConfigurationWrapper) {
    EXPECT_STREQ(StartDateSuffix(StartDate::k1939), "1939");
    EXPECT_STREQ(StartDateSuffix(StartDate::k1940), "1940");
    EXPECT_STREQ(StartDateSuffix(StartDate::k1941_6), "1941_6");
    EXPECT_STREQ(StartDateSuffix(StartDate::k1941_12), "1941_12");

    C_Config* config = C_Config::GetInstancePtr();
    // The configuration is shared by the whole process, so both values are saved and restored at
    // the end. The checks in between are EXPECTs, which carry on after a failure; an ASSERT could
    // return early and leave the changed values for later tests.
    const int rigor = config->HISTORIC_RIGOR;
    const int bando = config->BANDO;
    config->HISTORIC_RIGOR = 0;
    config->BANDO = 2;
    EXPECT_EQ(ChooseStartDateFromConfig(), StartDate::k1940);
    const int nations[] = {0, 5};
    // Nation 2 is still configured and would give 1940, so the result shows that the slots passed
    // in take precedence.
    EXPECT_EQ(ChooseStartDateFromConfig(true, nations), StartDate::k1941_6);
    config->HISTORIC_RIGOR = 1;
    EXPECT_EQ(ChooseStartDateFromConfig(), StartDate::k1939);
    config->HISTORIC_RIGOR = rigor;
    config->BANDO = bando;
}

}  // namespace
