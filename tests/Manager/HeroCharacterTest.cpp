// Characters: names from the campaign lists, the bonus of the name length, the flags; the hero
// candidates of a battle, the promotion of the best one and the generals after large battles.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "Manager/CampaignServices.h"
#include "Manager/HeroCandidates.h"
#include "Manager/MANArmy.h"
#include "Manager/NameManager.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "TerritoryWorldSupport.h"

namespace {

// Stands in for the campaign clock; a test moves time by writing turn.
struct Turn : ICampaignCharacters {
    int turn = 0;
    int GetTurnNumber() const override { return turn; }
};

// Keeps each queued report in order of arrival, so tests can check both the content and that
// nothing was sent.
struct RecordingReports : ICampaignReports {
    std::vector<std::array<int, 3>> news;
    std::vector<int> advisor;
    void QueueNews(int event, int a, int b) override { news.push_back({event, a, b}); }
    void QueueAdvisorMessage(int id) override { advisor.push_back(id); }
};

// Connects the characters and reports services to members of the fixture and clears the name,
// character and text singletons after each test.
class HeroCharacterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Names are used up as they are drawn, so a manager left from an earlier test could hand
        // out different ones.
        CMANNameManager::ReleaseInstance();
        CampaignServices::SetCharacters(&turn);
        CampaignServices::SetReports(&reports);
    }
    void TearDown() override {
        // The services point at members of this fixture, so they are reset before those members go
        // away.
        CampaignServices::SetCharacters(nullptr);
        CampaignServices::SetReports(nullptr);
        CMANNameManager::ReleaseInstance();
        CCharacterManager::ReleaseInstance();
        CTexto::GetInstancePtr()->Clear();
    }
    // A text table with one historical name per nation 0 slot k, and first and last names.
    static void LoadNames(const std::string& extra = {}) {
        // Each group has its own spelling: Hist for historical names, F for first names and L for
        // last names. Tests can therefore tell from the text which list a name was drawn from.
        // Lines passed in extra are appended at the end of the table.
        std::string table = "TXT16970 = \"Nameless\"\n";
        for (int k = 0; k < 5; ++k) table += "TXT" + std::to_string(15000 + k) + " = \"Hist" + std::to_string(k) + "\"\n";
        for (int i = 0; i < 20; ++i) {
            table += "TXT" + std::to_string(17000 + i) + " = \"F" + std::to_string(i) + "\"\n";
            table += "TXT" + std::to_string(18000 + i) + " = \"L" + std::to_string(i) + "\"\n";
        }
        table += extra;
        CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size(), "test");
    }

    QueryWorld world;
    Turn turn;
    RecordingReports reports;
};

// The number of characters picks which bonus is raised. A length of up to 9 gives index 0, 10 and
// 11 give 1, 12 and 13 give 2, 15 gives 3, and 16 or more gives 4, as far as the rows and the
// checks below go.
TEST_F(HeroCharacterTest, NameLengthCountsCharactersNotBytes) {
    struct Case {
        const char* name;
        int characters;
        int bonusIndex;
    } const cases[] = {
        {"Hans Weber", 10, 1},
        {"Jo", 2, 0},
        {"Jean-Luc Marais", 15, 3},
        {"J\xC3\xBCrgen M\xC3\xBCller", 13, 2},          // UTF-8: 13 characters, 15 bytes
        {"J\xFCrgen M\xFCller", 13, 2},                  // the single-byte code page: one byte each
        {"\xC3\x89mile Fran\xC3\xA7ois Lef\xC3\xA8vre", 22, 4},
        {"Wilhelmina Oberkampf", 20, 4},
        {"Lu Xiaoming", 11, 1},
        {"Taro Yamada", 11, 1},
        {"Ivan Petrov", 11, 1},
        {"Ann Marchal", 11, 1},
        {"Lucia Fontana", 13, 2},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counting bytes would give 15 for the UTF-8 spelling of the Müller name and so choose
        // index 3 instead of 2; both encodings must give 13.
        EXPECT_EQ(mancharacter::CountCharacters(c.name), c.characters);
        EXPECT_EQ(mancharacter::BonusIndexOfNameLength(c.characters), c.bonusIndex);
    }
    EXPECT_EQ(mancharacter::BonusIndexOfNameLength(9), 0);
    EXPECT_EQ(mancharacter::BonusIndexOfNameLength(12), 2);
    EXPECT_EQ(mancharacter::BonusIndexOfNameLength(16), 4);
}

// Pins the name list of each unit type, where -1 means that the type has no list.
TEST_F(HeroCharacterTest, NameListOfEachUnitType) {
    // The position is the unit type and the value its list: type 1 uses list 6, and types 23 and
    // 24 both use list 1.
    const std::array<int, 43> lists = {0,  6,  10, 8,  4,  7,  5,  0,  0,  0,  6,  -1, 0,  0,  0,  0,  13, 13, 2,  2,  11, 11,
                                       12, 1,  1,  -1, -1, 3,  9,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    for (int type = 0; type < 43; ++type) EXPECT_EQ(mancharacter::NameListOfUnitType(type), lists[static_cast<std::size_t>(type)]) << type;
}

// Traces one hero from the name drawn to the bonus raised, then a second one after the list has
// run dry.
TEST_F(HeroCharacterTest, InitNamesAndRaisesOneBonus) {
    // A tank of nation 0 draws from list 1; its name here is 12 characters long.
    LoadNames("TXT16010 = \"Tanker Brand\"\n");
    CMANNameManager::GetInstancePtr()->Init(true, 7);
    CMANBaseUnit unit(5, nullptr);
    CMANCharacterExtension& character = unit.GetCharacter();
    // Without Init a bonus reads as 0, not as the neutral 1.
    EXPECT_EQ(character.GetBonus(0), 0.0f);  // not a character yet
    ASSERT_TRUE(character.Init(&unit, MAN_TYPE_TANK, 0, MAN_CHARACTER_HERO));
    EXPECT_EQ(character.GetName(), "Tanker Brand");
    // The 12 characters of the name give index 2, so that entry is 1.2 and the others keep 1.1.
    const std::array<float, 5> expected = {1.1f, 1.1f, 1.2f, 1.1f, 1.1f};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(character.GetBonus(i), expected[static_cast<std::size_t>(i)]) << i;
    // Index 5 is past the five bonuses and reads as 0.
    EXPECT_EQ(character.GetBonus(5), 0.0f);
    EXPECT_EQ(character.GetFlags(), std::vector<bool>(5, false));
    // A hero has no picture number here; the historical generals below do.
    EXPECT_EQ(character.GetPictureNumber(), -1);

    // The list of one name is used up: a kind 1 name follows.
    CMANBaseUnit second(6, nullptr);
    ASSERT_TRUE(second.GetCharacter().Init(&second, MAN_TYPE_AMPHIBIOUS, 0, MAN_CHARACTER_HERO));
    const std::string name = second.GetCharacter().GetName();
    // The replacement is a first and a last name joined by a space, so it starts with F and
    // contains a space followed by L.
    EXPECT_EQ(name.substr(0, 1), "F");
    EXPECT_NE(name.find(" L"), std::string::npos);
}

// A refused Init must return before it writes anything, which is why type, flags and name are all
// compared with the state beforehand.
TEST_F(HeroCharacterTest, RefusedTypesLeaveTheRecordUntouched) {
    CMANBaseUnit unit(5, nullptr);
    CMANCharacterExtension& character = unit.GetCharacter();
    const std::string before = character.GetName();
    // 4 and -1 lie just outside the accepted character types.
    for (int type : {4, -1}) {
        EXPECT_FALSE(character.Init(&unit, 0, 0, static_cast<MANCharacterType>(type)));
        EXPECT_FALSE(character.IsCharacter());
        EXPECT_EQ(character.GetCharacterType(), MAN_CHARACTER_NONE);
        EXPECT_TRUE(character.GetFlags().empty());
        EXPECT_EQ(character.GetName(), before);
    }
    EXPECT_FALSE(character.Init(nullptr, 0, 0, MAN_CHARACTER_HERO));
    // Type 3 is a character without a name.
    EXPECT_TRUE(character.Init(&unit, 0, 0, MAN_CHARACTER_OTHER));
    EXPECT_EQ(character.GetName(), before);
}

// Draws six generals for a nation with five historical names, so the last one has to fall back to
// a made-up name.
TEST_F(HeroCharacterTest, GeneralsTakeHistoricalNamesAndPictures) {
    LoadNames();
    CMANNameManager* names = CMANNameManager::GetInstancePtr();
    names->Init(true, 3);
    std::vector<std::string> given;
    for (int i = 0; i < 6; ++i) {
        CMANBaseUnit unit(5, nullptr);
        ASSERT_TRUE(unit.GetCharacter().Init(&unit, MAN_TYPE_INFANTRY_GENERAL, 0, MAN_CHARACTER_GENERAL));
        given.push_back(unit.GetCharacter().GetName());
        // Pictures are numbered 0 to 4 in the order the generals appear, not by the name drawn;
        // the sixth has none.
        EXPECT_EQ(unit.GetCharacter().GetPictureNumber(), i < 5 ? i : -1) << i;
        // Asked straight after each draw, because the answer describes the name given last.
        const int historical = names->GetHistoricalIndex(0);
        if (i < 5) EXPECT_EQ("Hist" + std::to_string(historical), given.back());
        else EXPECT_EQ(historical, -1);
    }
    std::vector<std::string> firstFive(given.begin(), given.begin() + 5);
    // The draw order depends on the seed, so the names are sorted before checking that each one
    // was given exactly once.
    std::sort(firstFive.begin(), firstFive.end());
    EXPECT_EQ(firstFive, (std::vector<std::string>{"Hist0", "Hist1", "Hist2", "Hist3", "Hist4"}));
    EXPECT_EQ(given[5].substr(0, 1), "F");
    // Arguments that have no name list yield a fixed text instead of an empty name.
    EXPECT_EQ(names->GetCharacterName(0, 7), "Unknown Character");
    EXPECT_EQ(names->GetCharacterName(3, 0), "Unknown Character");
    EXPECT_EQ(names->GetUnitName(0, 14), "Unknown Character");
}

// Two runs with seed 11 must give the same eight names. They are compared only with each other, so
// the test does not depend on which names the generator picks.
TEST_F(HeroCharacterTest, SameSeedSameNames) {
    LoadNames();
    std::vector<std::string> runs[2];
    for (auto& run : runs) {
        // A new manager gives the second run the full set of names again; otherwise those drawn by
        // the first run would be missing.
        CMANNameManager::ReleaseInstance();
        CMANNameManager::GetInstancePtr()->Init(true, 11);
        for (int i = 0; i < 8; ++i) run.push_back(CMANNameManager::GetInstancePtr()->GetCharacterName(1, 0));
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// Init adds five flags without clearing the old ones, so a second call leaves ten. Saved data has
// to keep that length.
TEST_F(HeroCharacterTest, TwiceInitialisedHoldsTenFlagsAndRoundTrips) {
    CMANBaseUnit unit(5, nullptr);
    CMANCharacterExtension& character = unit.GetCharacter();
    ASSERT_TRUE(character.Init(&unit, MAN_TYPE_INFANTRY_GENERAL, 2, MAN_CHARACTER_GENERAL));
    ASSERT_TRUE(character.Init(&unit, MAN_TYPE_INFANTRY_GENERAL, 2, MAN_CHARACTER_GENERAL));
    EXPECT_EQ(character.GetFlags().size(), 10u);
    const std::string bytes = territoryworld::Encode(character);
    CMANCharacterExtension read;
    ASSERT_EQ(territoryworld::Decode(bytes, read), SERIALIZED_FILE_OK);
    // Encoding the decoded copy again and comparing the bytes covers each stored field, including
    // those without a getter.
    EXPECT_EQ(territoryworld::Encode(read), bytes);
    EXPECT_EQ(read.GetFlags().size(), 10u);
    EXPECT_EQ(read.GetName(), character.GetName());
}

// Walks through the candidate lists, the choice of the best, the reset, and the records passed to
// battle units.
TEST_F(HeroCharacterTest, CandidatesAndTheBestOfThem) {
    CCharacterManager* manager = CCharacterManager::GetInstancePtr();
    EXPECT_EQ(manager->GetCandidateListCount(), 2);
    CMANBaseUnit a(1, nullptr), b(2, nullptr), c(3, nullptr);
    a.SetExperience(120.0f);
    b.SetExperience(340.0f);
    c.SetExperience(50.0f);
    // The second argument is the nation, accepted from 0 to 6, and the third is the list, 0 or 1.
    manager->AddCandidate(&a, 0, 0);
    manager->AddCandidate(&b, 3, 0);
    manager->AddCandidate(&c, 6, 0);
    // These five calls must be ignored: no unit, nations 7 and -1, and lists 2 and -1. The size of
    // 3 below proves it for list 0.
    manager->AddCandidate(nullptr, 0, 0);
    manager->AddCandidate(&c, 7, 0);
    manager->AddCandidate(&c, -1, 0);
    manager->AddCandidate(&c, 0, 2);
    manager->AddCandidate(&c, 0, -1);
    ASSERT_EQ(manager->GetCandidateList(0)->size(), 3u);
    // Experience 340 beats 120 and 50, and the nation stored with that unit comes back as the
    // second value.
    const auto best = manager->GetBestMANCharacterCandidate(0, true);
    EXPECT_EQ(best.first, &b);
    EXPECT_EQ(best.second, 3);
    EXPECT_EQ(manager->GetBestMANCharacterCandidate(1, false).first, nullptr);  // empty
    EXPECT_EQ(manager->GetBestMANCharacterCandidate(2, false).first, nullptr);
    EXPECT_EQ(manager->GetBestMANCharacterCandidate(-1, false).first, nullptr);
    // Equal experience: the older unit first, whatever order they came in.
    CMANBaseUnit older(4, nullptr), younger(4, nullptr);
    older.SetExperience(400.0f);
    younger.SetExperience(400.0f);
    manager->AddCandidate(&younger, 1, 1);
    manager->AddCandidate(&older, 2, 1);
    EXPECT_EQ(manager->GetBestMANCharacterCandidate(1, false).first, &older);
    // After Reset(false) an added candidate is not found, while Reset(true) leaves an empty list
    // that can be read.
    manager->Reset(false);
    manager->AddCandidate(&a, 0, 0);
    EXPECT_EQ(manager->GetBestMANCharacterCandidate(0, false).first, nullptr);
    manager->Reset(true);
    EXPECT_EQ(manager->GetCandidateList(0)->size(), 0u);

    // Records made from characters, handed to battle units.
    a.GetCharacter().Init(&a, 0, 0, MAN_CHARACTER_HERO);
    TRTSCharacter* record = manager->CreateCharacter(a.GetCharacter());
    EXPECT_EQ(manager->GetLastCharacter(), record);
    EXPECT_EQ(record->bonus.size(), 5u);
    manager->AssignCharacter(nullptr, record);
    // Assigning moves the record on: its place in the character list stays but becomes null, and
    // one assignment is noted.
    EXPECT_EQ(manager->GetCharacters(), (std::vector<TRTSCharacter*>{nullptr}));
    EXPECT_EQ(manager->GetAssignments().size(), 1u);
}

// The hero starts with 40 experience and is lifted to 100, the amount of one level. A null unit is
// refused.
TEST_F(HeroCharacterTest, PromotionMakesAHeroWithAtLeastOneLevel) {
    CMANFactionManager::GetInstancePtr()->CreateFaction(2);
    CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(2);
    CMANBaseUnit unit(5, nullptr);
    unit.SetExperience(40.0f);
    EXPECT_FALSE(PromoteBattleHero(nullptr, 2));
    ASSERT_TRUE(PromoteBattleHero(&unit, 2));
    EXPECT_TRUE(unit.IsCharacterUnit());
    EXPECT_EQ(unit.GetCharacter().GetCharacterType(), MAN_CHARACTER_HERO);
    EXPECT_FLOAT_EQ(unit.GetExperience(), 100.0f);
    // Nation 2 was made the player's above; the single entry holds event 10, that nation and -1
    // for the unused last value.
    EXPECT_EQ(reports.news, (std::vector<std::array<int, 3>>{{10, 2, -1}}));
}

// Checks each condition for a new general separately, then the placing of the general on the map
// and the messages sent.
TEST_F(HeroCharacterTest, GeneralsAfterBattle) {
    // Gives unit 951 the class and type of an infantry general; the same id is expected in the
    // army created at the end.
    QueryWorld::UnitRecord(951, MAN_UNIT_CLASS_INFANTRY, MAN_TYPE_INFANTRY_GENERAL);
    C_MANTerritory& land = world.Territory(1, 1);
    C_MANTerritory& sea = world.Territory(2, 46, true);
    CMANFaction* faction = CMANFactionManager::GetInstancePtr()->CreateFaction(1);
    CMANFaction* minor = CMANFactionManager::GetInstancePtr()->CreateFaction(9);
    // A reference into the faction, so the counts written for each case are the ones the generator
    // reads.
    MANFactionData& data = faction->GetFactionData();
    // The wait is more than five turns: 15 - 10 is refused and 16 - 10 is granted. Generals may be
    // at most 0.04 of the units: 1 in 25 passes, 1 in 24, about 0.0417, does not. With no units at
    // all, zero generals pass but one does not.
    struct Case {
        const char* name;
        CMANFaction* faction;
        C_MANTerritory* territory;
        int turn, last, generals, units, result;
        bool granted;
    } const cases[] = {
        {"major victory", faction, &land, 10, 0, 0, 0, BATTLE_MAJOR_VICTORY, true},
        {"heroic victory", faction, &land, 10, 0, 0, 0, BATTLE_HEROIC_VICTORY, true},
        {"major defeat", faction, &land, 10, 0, 0, 0, BATTLE_MAJOR_DEFEAT, true},
        {"minor victory", faction, &land, 10, 0, 0, 0, BATTLE_MINOR_VICTORY, false},
        {"minor defeat", faction, &land, 10, 0, 0, 0, BATTLE_MINOR_DEFEAT, false},
        {"no result", faction, &land, 10, 0, 0, 0, BATTLE_NO_RESULT, false},
        {"sea", faction, &sea, 10, 0, 0, 0, BATTLE_MAJOR_VICTORY, false},
        {"minor nation", minor, &land, 10, 0, 0, 0, BATTLE_MAJOR_VICTORY, false},
        {"five turns after the last", faction, &land, 15, 10, 0, 0, BATTLE_MAJOR_VICTORY, false},
        {"six turns after the last", faction, &land, 16, 10, 0, 0, BATTLE_MAJOR_VICTORY, true},
        {"ratio exactly 0.04", faction, &land, 10, 0, 1, 25, BATTLE_MAJOR_VICTORY, true},
        {"ratio above 0.04", faction, &land, 10, 0, 1, 24, BATTLE_MAJOR_VICTORY, false},
        {"a general and no units", faction, &land, 10, 0, 1, 0, BATTLE_MAJOR_VICTORY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All inputs are set again for each row, because a granted general changes the last turn
        // and would otherwise influence the next row.
        turn.turn = c.turn;
        c.faction->SetLastGeneralTurn(c.last);
        data.generalCount = c.generals;
        data.unitCount = c.units;
        EXPECT_EQ(c.faction->GeneralsGeneratorAfterBattle(c.territory, c.result), c.granted);
        // The turn is recorded only when a general is granted, so a refusal does not start a new
        // wait.
        EXPECT_EQ(c.faction->GetLastGeneralTurn(), c.granted ? c.turn : c.last);
    }
    // The land has no free square: every general made above was deleted again.
    EXPECT_EQ(land.GetUnits().size(), 0u);
    EXPECT_TRUE(reports.news.empty());
    EXPECT_FALSE(faction->GeneralsGeneratorAfterBattle(nullptr, BATTLE_MAJOR_VICTORY));

    // With room the general stays, and the local player hears of it.
    land.AddSquare({12.0f, 0.0f, 0.0f});
    CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(1);
    data.generalCount = 0;
    data.unitCount = 0;
    // The last row left the recorded turn at 0, so turn 40 is well past the wait.
    turn.turn = 40;
    ASSERT_TRUE(faction->GeneralsGeneratorAfterBattle(&land, BATTLE_HEROIC_VICTORY));
    ASSERT_EQ(land.GetUnits().size(), 1u);
    // The territory holds weak pointers, so the army is locked before it is examined.
    const auto general = land.GetUnits()[0].lock();
    ASSERT_TRUE(general);
    EXPECT_EQ(general->GetUnit(0)->GetUnitId(), 951);
    EXPECT_EQ(general->GetNation(), 1);
    // One news entry with event 9 for nation 1, and two advisor messages in exactly this order.
    EXPECT_EQ(reports.news, (std::vector<std::array<int, 3>>{{9, 1, -1}}));
    EXPECT_EQ(reports.advisor, (std::vector<int>{21049, 21101}));
}

}  // namespace
