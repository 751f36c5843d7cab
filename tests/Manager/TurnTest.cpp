// The campaign clock and end-of-turn sequencer headless: the date rule and date texts, the saved
// members bit for bit, and the phase machine frame by frame through a recording of what it asks of
// the network, camera, news, advisor, score and autosave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "Comun/Texto.h"
#include "Manager/AIWorldState.h"
#include "Manager/BattleManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/FactionStateTracker.h"
#include "Manager/HeroCandidates.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Turn.h"
#include "ReferenceArchive.h"
#include "Serialization/ArchiveTestSupport.h"
#include "Config/Config.h"
#include "LogCapture.h"
#include "TerritoryQueriesSupport.h"

namespace {

// What the machine told the outside world, in order.
class RecordingTurnServices : public ICampaignTurnServices {
public:
    // Defaulted equality compares all four fields, so a test can match a whole advisor message in
    // one expectation.
    struct Message {
        int text, level, repeat, mood;
        bool operator==(const Message&) const = default;
    };
    void PostNews(int kind, int a, int b) override { news.push_back({kind, a, b}); }
    // Empties the record as well as counting, so news holds just what was posted after the last
    // clear; newsClears tells that a clear happened.
    void ClearNews() override { news.clear(); ++newsClears; }
    void PostAdvisorMessage(int text, int level, int repeat, int mood) override { advisor.push_back({text, level, repeat, mood}); }
    void RestartAdvisorCycle() override { ++cycleRestarts; }
    void Play2DSound(int sound, float volume) override { sounds.push_back({sound, volume}); }
    void StopMusic() override { ++musicStops; }
    void SetMouseCursor(int cursor) override { cursors.push_back(cursor); }
    // Hands out a fixed view whose numbers are exact in float, so the frame trace can compare what
    // comes back through SetCameraView with plain equality.
    bool GetCameraView(float (&view)[3]) const override {
        view[0] = 1.5f, view[1] = -2.0f, view[2] = 40.0f;
        return true;
    }
    void SetCameraView(const float (&view)[3]) override { restored.push_back({view[0], view[1], view[2]}); }
    int GetScoreTurnCount() const override { return scoreTurns; }
    void UpdateTurnScore() override { ++scoreSteps; }
    void ShowTurnReport() override { ++reportShows; }
    // Stores a copy as std::string, so the record does not depend on how long the caller's text
    // lives. A null pointer cannot be stored this way.
    void HideWindow(const char* window) override { hidden.push_back(window); }
    void RequestExit() override { ++exits; }

    std::vector<std::tuple<int, int, int>> news;
    std::vector<Message> advisor;
    std::vector<std::pair<int, float>> sounds;
    std::vector<int> cursors;
    std::vector<std::tuple<float, float, float>> restored;
    std::vector<std::string> hidden;
    int newsClears = 0, cycleRestarts = 0, musicStops = 0, scoreSteps = 0, scoreTurns = 0, reportShows = 0, exits = 0;

    // Matches the kind alone and ignores the two arguments. It sees nothing from before the last
    // ClearNews, since that empties the list.
    bool HasNews(int kind) const {
        for (const auto& n : news)
            if (std::get<0>(n) == kind) return true;
        return false;
    }
    bool HasMessage(int text) const {
        for (const auto& m : advisor)
            if (m.text == text) return true;
        return false;
    }
};

// Each reading a second later, so the pauses of the move phase's turn panel pass in a frame each.
class SteppingClock : public ICampaignPresentation {
public:
    // Returns 1000, 2000, 3000 and so on: time moves with each reading, not with frames. m_now is
    // mutable because the interface method is const.
    std::uint64_t GetClockMs() const override { return m_now += 1000; }

private:
    mutable std::uint64_t m_now = 0;
};

// The phases in the order the frames visited them, repeats folded.
std::vector<int> Visited(const std::vector<int>& phases) {
    // Compares with the last entry alone: 2, 2, 3, 3, 8 becomes 2, 3, 8, while a phase that is
    // entered again later is listed again.
    std::vector<int> visited;
    for (int phase : phases)
        if (visited.empty() || visited.back() != phase) visited.push_back(phase);
    return visited;
}

// Drops the campaign singletons so that the next GetInstance starts afresh; tests also call it
// midway to stand for a new process before a load. Pointers taken earlier, such as the fixture's
// turn, must be fetched again afterwards. The world state is reset in place instead of being
// released.
void ReleaseCampaign() {
    CMANTurn::ReleaseInstance();
    CMANBattleManager::ReleaseInstance();
    CMANArmyManager::ReleaseInstance();
    CMANFactionManager::ReleaseInstance();
    CMANFactionStateTracker::ReleaseInstance();
    CCharacterManager::ReleaseInstance();
    AI::CMANWorldState::Get().Reset();
}

// Gives each test a fresh turn wired to the recorder, the stepping clock and an autosave hook. The
// campaign singletons, services, texts and config are shared by the whole process, so whatever a
// test changes there has to be undone in TearDown.
class TurnTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReleaseCampaign();
        C_Config* config = C_Config::GetInstancePtr();
        // The config outlives the test, so both values are kept here and written back in TearDown.
        m_rigor = config->HISTORIC_RIGOR;
        m_fog = config->FOG_OF_WAR;
        // With rigor 1 nation 1 starts on 1 September 1939, with rigor 0 on 7 December 1941.
        // Fixing it here gives the date expectations a known start.
        config->HISTORIC_RIGOR = 1;
        CampaignServices::SetTurn(&services);
        CampaignServices::SetPresentation(&clock);
        // The hook captures this, so it must be removed before the fixture dies. It stores the
        // number of the running frame, which lets a test tell in which frame of a turn end the
        // save came.
        CMANTurn::SetAutoSaveHook([this] { autosaveFrames.push_back(frame); });
        turn = CMANTurn::GetInstance();
    }
    void TearDown() override {
        // The hook and the services refer to members of this fixture, so they are detached before
        // the campaign is released and the members are destroyed.
        CMANTurn::SetAutoSaveHook(nullptr);
        CampaignServices::Reset();
        C_Config* config = C_Config::GetInstancePtr();
        config->HISTORIC_RIGOR = m_rigor;
        config->FOG_OF_WAR = m_fog;
        CTexto::GetInstancePtr()->Clear();
        ReleaseCampaign();
    }

    // Runs frames until the player's turn comes back (or the limit); the phase after each frame.
    std::vector<int> RunUntilPlayerTurn(int limit = 100) {
        // Stays empty if it is already the player's turn. The limit ends the loop when the machine
        // never hands the turn back, as an endless wait would otherwise hang the test.
        std::vector<int> phases;
        for (int i = 0; i < limit && !turn->IsPlayerTurn(); ++i) {
            // Counted before Control, so a hook called inside the frame sees that frame's own
            // number: the first frame after frame 20 reports 21.
            ++frame;
            turn->Control();
            // Read after the step, so the phase a turn end starts from is listed only if a frame
            // also ends in it.
            phases.push_back(turn->GetPhase());
        }
        return phases;
    }
    // The player ends the turn and the end-of-turn frames run.
    std::vector<int> EndTurn() {
        // Clearing the flag runs nothing by itself; the work happens in the Control calls that
        // follow.
        turn->SetPlayerTurn(false);
        return RunUntilPlayerTurn();
    }

    RecordingTurnServices services;
    SteppingClock clock;
    CMANTurn* turn = nullptr;
    int frame = 0;
    std::vector<int> autosaveFrames;
    int m_rigor = 0;
    bool m_fog = false;
};

// ---- Dates --------------------------------------------------------------------------------------

TEST(TurnDateTest, MonthLengthsFollowTheGregorianRule) {
    // 1900 divides by 100 but not by 400 and keeps 28 days, while 2000 divides by 400 and gets 29.
    // Months 0 and 13 yield 0 days instead of failing, which AdvanceDate depends on below.
    const struct {
        int month, year, days;
    } cases[] = {{1, 1939, 31}, {2, 1939, 28}, {2, 1940, 29}, {2, 1900, 28}, {2, 2000, 29}, {4, 1941, 30},
                 {6, 1941, 30}, {9, 1939, 30},  {11, 1942, 30}, {12, 1941, 31}, {0, 1940, 0},  {13, 1940, 0}};
    for (const auto& c : cases) EXPECT_EQ(CMANTurn::DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(TurnDateTest, AWeekLaterCrossesMonthsYearsAndLeapDays) {
    // Seven days are added and the month's length is taken off on overflow: 28 + 7 = 35, less
    // December's 31, is 4 January 1941. 22 + 7 = 29 stays in February 1940, but in 1941 it passes
    // 28 and becomes 1 March.
    const struct {
        int d, m, y, d2, m2, y2;
    } cases[] = {{28, 12, 1940, 4, 1, 1941}, {22, 2, 1940, 29, 2, 1940}, {22, 2, 1941, 1, 3, 1941},
                 {1, 9, 1939, 8, 9, 1939},   {24, 9, 1939, 1, 10, 1939}, {25, 12, 1949, 1, 1, 1950}};
    CMANTurn turn;
    for (const auto& c : cases) {
        turn.SetDate(c.d, c.m, c.y);
        turn.AdvanceDate();
        EXPECT_EQ(std::make_tuple(turn.GetDay(), turn.GetMonth(), turn.GetYear()), std::make_tuple(c.d2, c.m2, c.y2))
            << c.d << "/" << c.m << "/" << c.y;
    }
    // An invalid month has no days: the step moves on to the next month at once.
    turn.SetDate(3, 13, 1940);
    // 3 + 7 = 10 is past the 0 days of month 13, and taking off 0 leaves day 10. The month after
    // 13 lies beyond December, so it wraps to January of 1941.
    turn.AdvanceDate();
    EXPECT_EQ(std::make_tuple(turn.GetDay(), turn.GetMonth(), turn.GetYear()), std::make_tuple(10, 1, 1941));
}

TEST(TurnDateTest, DateComparisonIsYearThenMonthThenDay) {
    CMANTurn turn;
    // The turn's own date is the left side of the comparison and the arguments are the right side.
    turn.SetDate(10, 6, 1940);
    EXPECT_TRUE(turn.IsDateBefore(11, 6, 1940));
    EXPECT_TRUE(turn.IsDateBefore(1, 7, 1940));
    EXPECT_TRUE(turn.IsDateBefore(1, 1, 1941));
    // The comparison is strict: a date is not before itself.
    EXPECT_FALSE(turn.IsDateBefore(10, 6, 1940));
    // Day 31 is greater than 10, but May has already decided against June, so the day must not be
    // looked at.
    EXPECT_FALSE(turn.IsDateBefore(31, 5, 1940));
    EXPECT_FALSE(turn.IsDateBefore(31, 12, 1939));
}

TEST(TurnDateTest, OrdinalDays) {
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3; from 21 to 23 the last digit
    // decides again, and 31 follows it too.
    const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"}, {12, "12th"},
                                                 {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {30, "30th"}, {31, "31st"}};
    for (const auto& [day, text] : cases) EXPECT_STREQ(CMANTurn::OrdinalDay(day), text);
}

TEST(TurnDateTest, DateTextsByLanguage) {
    CTexto* texts = CTexto::GetInstancePtr();
    CMANTurn turn;
    turn.SetDate(1, 9, 1939);
    // TXT12660 holds January and TXT12668, eight further on, September. The September text is
    // deliberately the same as in the Spanish buffer: the result still reads "September", so the
    // English long form does not take its month name from that text.
    const std::string english = "TXT12660 = \"JANUARY\"\nTXT12668 = \"SEPTIEMBRE\"\nTXT10608 = \"Sept.\"\n";
    texts->LoadBuffer(english.data(), english.size(), "test");
    EXPECT_STREQ(turn.UpdateDateText(), "1st September 1939");
    EXPECT_STREQ(turn.GetDateText(), "Sept. 1st 1939");
    const std::string spanish = "TXT12660 = \"ENERO\"\nTXT12668 = \"SEPTIEMBRE\"\nTXT10608 = \"Sep\"\n";
    // Loading again replaces the earlier values of the same texts, so one table can switch
    // language within the test.
    texts->LoadBuffer(spanish.data(), spanish.size(), "test");
    EXPECT_STREQ(turn.UpdateDateText(), "1 DE SEPTIEMBRE DE 1939");
    // The short form takes its month from TXT10608 and keeps the English ordinal and order even
    // with Spanish texts.
    EXPECT_STREQ(turn.GetDateText(), "Sep 1st 1939");
    // A January that is neither the English nor the Spanish word leads to the plain form of day,
    // month text and year.
    const std::string other = "TXT12660 = \"JANVIER\"\nTXT12668 = \"SEPTEMBRE\"\n";
    texts->LoadBuffer(other.data(), other.size(), "test");
    EXPECT_STREQ(turn.UpdateDateText(), "1 SEPTEMBRE 1939");
    // The text table is shared by the process and this test has no fixture to clear it.
    texts->Clear();
}

// ---- Saved members ------------------------------------------------------------------------------

std::string ExpectedTurnBits(int turnNumber, int day, int month, int year, bool newsPosted) {
    // The order of these calls is the save layout: turn number, day, month, year, then the flag.
    // Swapping two of them, here or in the turn, makes the bit strings differ.
    testsupport::ReferenceArchive a;
    a.Int(turnNumber);
    a.Int(day);
    a.Int(month);
    a.Int(year);
    a.Bool(newsPosted);
    return a.Finish();
}

TEST(TurnDescriptionTest, FourIntegersAndABooleanInOrder) {
    CMANTurn turn;
    turn.SetDate(1, 9, 1939);
    // Turn 0 on 1 September 1939: codes 2^31, 2^31 + 1, 2^31 + 9, 2^31 + 1939 and 0.
    const std::string bits = archivetest::WriteBits(turn);
    EXPECT_EQ(bits, ExpectedTurnBits(0, 1, 9, 1939, false));
    // The first code whole: no repeat (Elias delta of 1 is "1"), then 2^31 in the coder's byte order.
    EXPECT_EQ(bits.substr(0, 33), "1" "00000000" "00000000" "00000000" "10000000");

    CMANTurn later;
    later.SetDate(29, 2, 1944);
    EXPECT_EQ(archivetest::WriteBits(later), ExpectedTurnBits(0, 29, 2, 1944, false));
}

TEST_F(TurnTest, SavedTurnResumesWithItsDateAndKeepsTheNewCampaignStartDate) {
    // A campaign saved in turn 37 after its victory news.
    turn->InitNewCampaign();
    // 37 weeks are 259 days. From 1 September 1939, 122 days lead to 1 January 1940, another 121
    // to 1 May with the leap day counted, and the last 16 to 17 May 1940.
    for (int i = 0; i < 37; ++i) EndTurn();
    ASSERT_EQ(turn->GetTurnNumber(), 37);
    const std::vector<unsigned char> bytes = archivetest::Bytes(*turn);

    // The bytes are taken before the release, since the old turn object is gone after it.
    ReleaseCampaign();
    turn = CMANTurn::GetInstance();
    C_Config::GetInstancePtr()->HISTORIC_RIGOR = 1;
    // The start date is not among the saved members, so it must be set up by a new campaign before
    // the read; the read then replaces the number, the date and the flag and leaves the start date
    // alone.
    turn->InitNewCampaign();
    const int startDay = turn->GetStartDay();
    ASSERT_TRUE(archivetest::ReadBytes(bytes, *turn));
    turn->InitAfterLoad();
    EXPECT_EQ(turn->GetTurnNumber(), 37);
    EXPECT_EQ(std::make_tuple(turn->GetDay(), turn->GetMonth(), turn->GetYear()), std::make_tuple(17, 5, 1940));
    EXPECT_EQ(turn->GetStartDay(), startDay);
    EXPECT_EQ(turn->GetPhase(), 0);
    EXPECT_TRUE(turn->IsPlayerTurn());
    // Writing again gives identical bytes, so the steps after a load must not alter any saved
    // member.
    EXPECT_EQ(archivetest::Bytes(*turn), bytes);

    // The next end of turn makes it turn 38, a week later, and the first turn after a load does
    // not autosave.
    autosaveFrames.clear();
    EndTurn();
    EXPECT_EQ(turn->GetTurnNumber(), 38);
    EXPECT_EQ(std::make_tuple(turn->GetDay(), turn->GetMonth(), turn->GetYear()), std::make_tuple(24, 5, 1940));
    EXPECT_TRUE(autosaveFrames.empty());
    const int before = frame;
    EndTurn();
    // One turn later autosaving is back, in the first frame of the turn end.
    EXPECT_EQ(autosaveFrames, std::vector<int>{before + 1});
}

// Every computer turn logs where its wall time went; its frames are those the turn took, and the
// phases with the time between the frames make up the whole.
TEST_F(TurnTest, EachComputerTurnLogsItsWallTimeByPhase) {
    testsupport::LogCapture log;
    turn->InitNewCampaign();
    for (int t = 1; t <= 2; ++t) {
        SCOPED_TRACE(t);
        const std::vector<int> phases = EndTurn();
        const CMANTurn::TurnTimes& times = turn->GetLastTurnTimes();
        // EndTurn records one phase per Control call, so the size of its list is the number of
        // frames the turn took.
        EXPECT_EQ(times.frames, static_cast<int>(phases.size()));
        // Path frames and battle frames are counted separately within the total, so together they
        // cannot exceed it.
        EXPECT_GE(times.frames, times.pathFrames + times.battleFrames);
        // The five shares must add up to the total; time that belongs to none of them would show
        // here. Half a millisecond is left for rounding.
        EXPECT_NEAR(times.planningMs + times.pathsMs + times.battlesMs + times.economyMs + times.presentationMs,
                    times.totalMs, 0.5);
        // The log names the turn being reached: ending turn 0 writes "turn 1". A count of exactly
        // one rules out a line per frame.
        EXPECT_EQ(log.Count("Computer turn on the way to turn " + std::to_string(t) + ": "), 1u);
    }
}

// The saved units keep their object ids; a unit made after the load takes an id past all of them,
// whatever the counter of the process that loaded them says.
TEST_F(TurnTest, AUnitMadeAfterALoadTakesAnIdPastEverySavedUnit) {
    QueryWorld world;
    QueryWorld::UnitRecord(10, 0, 0);
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    const int ids[3] = {10, 10, 10};
    const auto first = armies->CreateArmy(1, 4, 3, ids, nullptr);
    const auto second = armies->CreateArmy(2, 5, 1, ids, nullptr);
    ASSERT_TRUE(first && second);
    // As read from a save: ids of the earlier process, the counter of this one.
    int saved = 700;
    // The ids rise by 11 from 711, so the last unit visited holds the highest and saved ends on
    // it. The gaps show that the result follows from the highest id and not from the number of
    // units.
    for (const auto& army : {first, second})
        for (const auto& unit : army->GetUnits()) unit->SetObjectId(saved += 11);
    // 3 lies below every id just given, so without the correction after the load new units would
    // in time run into the saved ones.
    CMANBaseObject::SetObjectCounter(3);
    turn->InitAfterLoad();
    EXPECT_EQ(CMANBaseObject::GetObjectCounter(), saved + 1);
    // A counter already past them stays.
    CMANBaseObject::SetObjectCounter(5000);
    turn->InitAfterLoad();
    EXPECT_EQ(CMANBaseObject::GetObjectCounter(), 5000);
}

TEST(TurnDescriptionTest, ReadOverwritesOnlyTheSavedMembers) {
    CMANTurn saved;
    saved.SetDate(7, 12, 1941);
    const std::vector<unsigned char> bytes = archivetest::Bytes(saved);
    CMANTurn reader;
    // These three are given values of their own so that a read which reset or overwrote them would
    // be noticed.
    reader.SetPhase(12);
    reader.SetPlayerTurn(false);
    reader.SetHold(true);
    ASSERT_TRUE(archivetest::ReadBytes(bytes, reader));
    EXPECT_EQ(std::make_tuple(reader.GetDay(), reader.GetMonth(), reader.GetYear()), std::make_tuple(7, 12, 1941));
    EXPECT_EQ(reader.GetPhase(), 12);
    EXPECT_FALSE(reader.IsPlayerTurn());
    EXPECT_TRUE(reader.IsHold());
}

// ---- The machine frame by frame -----------------------------------------------------------------

TEST_F(TurnTest, FrameTraceOfTheFirstAndSecondTurnEnds) {
    turn->InitNewCampaign();
    EXPECT_EQ(turn->GetPhase(), 0);
    EXPECT_TRUE(turn->IsPlayerTurn());
    // While the player plays nothing steps.
    for (int i = 0; i < 3; ++i) turn->Control();
    EXPECT_EQ(turn->GetPhase(), 0);

    // First turn end: straight into phase 0 work, no autosave.
    EXPECT_EQ(Visited(EndTurn()), (std::vector<int>{2, 3, 8, 5, 12, 11, 13, 14}));
    EXPECT_TRUE(autosaveFrames.empty());
    EXPECT_EQ(turn->GetTurnNumber(), 1);
    EXPECT_EQ(std::make_tuple(turn->GetDay(), turn->GetMonth(), turn->GetYear()), std::make_tuple(8, 9, 1939));
    // Exactly two cursor changes in one turn end, 46 first and then 45.
    EXPECT_EQ(services.cursors, (std::vector<int>{46, 45}));
    ASSERT_EQ(services.restored.size(), 1u);
    // The view read through GetCameraView must come back unchanged, and just once.
    EXPECT_EQ(services.restored[0], std::make_tuple(1.5f, -2.0f, 40.0f));
    EXPECT_EQ(services.musicStops, 1);
    EXPECT_EQ(services.scoreSteps, 1);
    EXPECT_EQ(services.reportShows, 1);
    EXPECT_EQ(services.cycleRestarts, 1);
    EXPECT_TRUE(services.HasMessage(21009));
    EXPECT_TRUE(services.sounds.empty());
    // Holding the machine stops it even with the player's turn over.
    turn->SetHold(true);
    // The player's turn stays ended when the hold is lifted, so the run below uses
    // RunUntilPlayerTurn and not EndTurn.
    turn->SetPlayerTurn(false);
    turn->Control();
    EXPECT_EQ(turn->GetPhase(), 14);
    turn->SetHold(false);

    // Second turn end: the autosave in the first frame, then 0 -> 2, then phase 2's work.
    services.advisor.clear();
    const int before = frame;
    const std::vector<int> phases = RunUntilPlayerTurn();
    // An assertion and not an expectation, because the next lines index into the list.
    ASSERT_GE(phases.size(), 3u);
    EXPECT_EQ(phases[0], 0);
    EXPECT_EQ(phases[1], 2);
    EXPECT_EQ(phases[2], 3);
    EXPECT_EQ(Visited(phases), (std::vector<int>{0, 2, 3, 8, 5, 12, 11, 13, 14}));
    EXPECT_EQ(autosaveFrames, std::vector<int>{before + 1});
    ASSERT_EQ(services.sounds.size(), 1u);
    EXPECT_EQ(services.sounds[0], std::make_pair(272, 1.0f));
    ASSERT_GE(services.advisor.size(), 2u);
    EXPECT_EQ(services.advisor[0], (RecordingTurnServices::Message{21009, 1, 1, 0}));
    EXPECT_EQ(turn->GetTurnNumber(), 2);
}

TEST_F(TurnTest, NetworkGameTakesPhaseOneAndNeverAutosaves) {
    struct NetworkServices : RecordingTurnServices {
        bool IsNetworkGame() const override { return true; }
        // The first two polls answer no and the third yes, which makes phase 1 last for several
        // frames. The counter is never set back, so in the second turn end the first poll already
        // succeeds.
        bool IsTurnExchangeComplete() const override { return ++polls > 2; }
        void SendEndOfTurnState() override { ++sends; }
        void BeginTurnExchange() override { ++exchanges; }
        mutable int polls = 0;
        int sends = 0, exchanges = 0;
    } network;
    // From here on the local recorder gets the calls, and the fixture's own services record
    // nothing more.
    CampaignServices::SetTurn(&network);
    turn->InitNewCampaign();
    const std::vector<int> first = EndTurn();
    ASSERT_GE(first.size(), 4u);
    EXPECT_EQ(std::vector<int>(first.begin(), first.begin() + 4), (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(Visited(first), (std::vector<int>{1, 2, 3, 8, 5, 12, 11, 13, 14}));
    // Later turns: the next turn starts (phase 0) without an autosave, then the node sends.
    const std::vector<int> second = EndTurn();
    ASSERT_GE(second.size(), 2u);
    EXPECT_EQ(second[0], 0);
    EXPECT_EQ(second[1], 1);
    EXPECT_TRUE(autosaveFrames.empty());
    // One send and one exchange for each of the two turn ends, however often completion was
    // polled.
    EXPECT_EQ(network.sends, 2);
    EXPECT_EQ(network.exchanges, 2);
}

TEST_F(TurnTest, TimeLimitFiresOnceAndTheContinueAnswerGoesOn) {
    turn->InitNewCampaign();
    // Set after InitNewCampaign, which would overwrite it. 18 + 7 is 25 December 1949, and another
    // week is 1 January 1950, the first date in the new year.
    turn->SetDate(18, 12, 1949);
    EndTurn();  // 25 December 1949: scored, undecided
    EXPECT_EQ(services.scoreSteps, 1);
    EXPECT_FALSE(services.HasNews(2));
    EXPECT_EQ(turn->GetPhase(), 14);

    // The year becomes 1950: no score step; news 2 and phase 15, then the question.
    const std::vector<int> phases = EndTurn();
    EXPECT_EQ(turn->GetYear(), 1950);
    EXPECT_EQ(services.scoreSteps, 1);
    EXPECT_TRUE(services.HasNews(2));
    EXPECT_EQ(phases.back(), 15);
    EXPECT_FALSE(phases.empty());
    EXPECT_EQ(Visited(phases), (std::vector<int>{0, 2, 3, 8, 5, 12, 11, 13, 15}));
    EXPECT_EQ(std::count(phases.begin(), phases.end(), 15), 2);  // phase 15 runs on the frame after the test
    // The flag is already set when phase 15 hands the turn back, before the question is answered.
    EXPECT_TRUE(turn->IsContinuedAfterTimeLimit());
    EXPECT_TRUE(turn->IsPlayerTurn());

    // The answer closes the window it is given by name and moves the machine from phase 15 to 14,
    // where the next turn end can start as usual.
    turn->OnContinueAfterGameOver("ok_cancel");
    EXPECT_EQ(turn->GetPhase(), 14);
    EXPECT_TRUE(turn->IsPlayerTurn());
    EXPECT_EQ(services.hidden, std::vector<std::string>{"ok_cancel"});
    services.news.clear();
    // 8, 15 and 22 January 1950 are all past the limit, so only the flag keeps news 2 and phase 15
    // from coming again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(EndTurn().back(), 14);
        EXPECT_FALSE(services.HasNews(2));
    }
    EXPECT_EQ(services.exits, 0);
    // Leaving works without a window name: phase 16 follows and the exit is requested once.
    turn->OnLeaveAfterGameOver(nullptr);
    EXPECT_EQ(turn->GetPhase(), 16);
    EXPECT_EQ(services.exits, 1);
}

TEST_F(TurnTest, DefeatedPlayerGetsTheDefeatNewsAndTheMachineStops) {
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    factions->CreateFaction(2);
    factions->SetPlayerFactionIndex(2);
    turn->InitNewCampaign();
    // Empties the list directly and not through ClearNews, so the count of 1 expected below
    // contains no call made by the test.
    services.news.clear();
    const std::vector<int> phases = EndTurn();
    EXPECT_EQ(phases.back(), 16);
    // No territory and no hero army: defeated; the queue was cleared before news 11 and 0.
    EXPECT_EQ(services.newsClears, 1);
    EXPECT_EQ(services.news, (std::vector<std::tuple<int, int, int>>{{11, 2, -1}, {0, 2, -1}}));
    // Defeat leaves the saved flag down; the victory test shows it going up for a win.
    EXPECT_FALSE(turn->IsResultNewsPosted());
    // Phase 16 outside a network server stays until the player leaves.
    turn->SetPlayerTurn(false);
    for (int i = 0; i < 3; ++i) turn->Control();
    EXPECT_EQ(turn->GetPhase(), 16);
    EXPECT_TRUE(autosaveFrames.empty());
}

TEST_F(TurnTest, StartDatesAndStartTechnologies) {
    // At rigor 1 nation 1 gets the 1939 date and no technologies. At rigor 0 the player's nation
    // picks the date, and later starts bring more: 6 in June 1940, 9 in June 1941, 12 in December
    // 1941.
    const struct {
        int rigor, player, day, month, year, technologies;
    } cases[] = {{1, 1, 1, 9, 1939, 0},    {0, 0, 1, 9, 1939, 0},  {0, 4, 1, 9, 1939, 0},   {0, 2, 10, 6, 1940, 6},
                 {0, 5, 22, 6, 1941, 9},   {0, 1, 7, 12, 1941, 12}, {0, 3, 7, 12, 1941, 12}, {0, 6, 1, 9, 1939, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        ReleaseCampaign();
        C_Config::GetInstancePtr()->HISTORIC_RIGOR = c.rigor;
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        factions->CreateFaction(c.player);
        // A second nation, always different from the player's, shows that the start technologies
        // go to other factions as well.
        factions->CreateFaction(c.player == 0 ? 1 : 0);
        factions->SetPlayerFactionIndex(c.player);
        turn = CMANTurn::GetInstance();
        turn->InitNewCampaign();
        EXPECT_EQ(std::make_tuple(turn->GetDay(), turn->GetMonth(), turn->GetYear()), std::make_tuple(c.day, c.month, c.year));
        EXPECT_EQ(std::make_tuple(turn->GetStartDay(), turn->GetStartMonth(), turn->GetStartYear()),
                  std::make_tuple(c.day, c.month, c.year));
        for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation)
            if (const CMANFaction* f = factions->GetFaction(nation)) {
                EXPECT_EQ(f->GetTechnologyCount(), c.technologies) << nation;
            }
    }
}

TEST_F(TurnTest, NetworkStartDateComesFromTheFirstPlayedNation) {
    struct NetworkServices : RecordingTurnServices {
        bool IsNetworkGame() const override { return true; }
        // Nations 0 and 2 are played from the start, and -1 adds no other. The result is the date
        // of nation 2, not that of 0; once 5 joins, its date wins. The search therefore does not
        // run upwards by nation number.
        bool IsNationPlayed(int nation) const override { return nation == 2 || nation == 0 || nation == played; }
        int played = -1;
    } network;
    CampaignServices::SetTurn(&network);
    C_Config::GetInstancePtr()->HISTORIC_RIGOR = 0;
    turn->InitNewCampaign();
    EXPECT_EQ(std::make_tuple(turn->GetDay(), turn->GetMonth(), turn->GetYear()), std::make_tuple(10, 6, 1940));
    network.played = 5;
    turn->InitNewCampaign();
    EXPECT_EQ(std::make_tuple(turn->GetDay(), turn->GetMonth(), turn->GetYear()), std::make_tuple(22, 6, 1941));
}

TEST_F(TurnTest, TurnTerritoryIsNullOutsideTheTerritoryIds) {
    turn->InitNewCampaign();
    // The cursor stands at 1, so here it is the lack of a globe that yields null.
    EXPECT_EQ(turn->GetTurnTerritory(), nullptr);  // no globe
    EXPECT_EQ(turn->GetTerritoryCursor(), 1);
}

TEST_F(TurnTest, VictoryNewsIsPostedOnceAndNotAgainAfterALoad) {
    QueryWorld world;
    // Kept as a lambda because ReleaseCampaign destroys the factions and the loaded campaign needs
    // the same ones again. The living hero army and the territory keep the player from counting as
    // defeated.
    const auto setUpWinner = [&] {
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        CMANFaction* player = factions->CreateFaction(0);
        factions->SetPlayerFactionIndex(0);
        auto hero = world.Army(0, 1.0f, EMANArmyKind::Vorodan);
        hero->GetUnit(0)->SetLife(100.0f);
        factions->AddArmyToFaction(hero);
        player->SetVorodanArmy(hero);
        // A territory of the globe's table: the after-load refresh rebuilds the list from it.
        player->AddTerritory(&world.Territory(1, 0));
    };
    setUpWinner();
    turn->InitNewCampaign();
    services.news.clear();
    EXPECT_EQ(Visited(EndTurn()).back(), 16);
    EXPECT_EQ(services.news, (std::vector<std::tuple<int, int, int>>{{1, 0, -1}}));
    EXPECT_TRUE(turn->IsResultNewsPosted());
    const std::vector<unsigned char> bytes = archivetest::Bytes(*turn);
    // One turn after 1 September 1939 gives turn 1 and 8 September, with the flag as the last
    // member set.
    EXPECT_EQ(archivetest::WriteBits(*turn), ExpectedTurnBits(1, 8, 9, 1939, true));

    // The campaign loaded from that save wins again without a second victory news.
    ReleaseCampaign();
    setUpWinner();
    turn = CMANTurn::GetInstance();
    turn->InitNewCampaign();
    // A new campaign starts with the flag down, so finding it up after the read proves that it
    // came from the saved bytes.
    EXPECT_FALSE(turn->IsResultNewsPosted());
    ASSERT_TRUE(archivetest::ReadBytes(bytes, *turn));
    turn->InitAfterLoad();
    EXPECT_TRUE(turn->IsResultNewsPosted());
    services.news.clear();
    EXPECT_EQ(Visited(EndTurn()).back(), 16);
    // The streamed text is evaluated only when the expectation fails, and then the list has a
    // first element to show.
    EXPECT_TRUE(services.news.empty()) << std::get<0>(services.news.front());
}

}  // namespace
