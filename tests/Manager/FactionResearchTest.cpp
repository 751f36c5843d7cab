/*
 * Checks how campaign factions queue, pay for, finish and cancel technologies, from the technology
 * table up to the economy phase. Requests enter through the faction manager, which passes them to
 * a faction's queue; advancing a turn then spends the faction's points on the head of that queue,
 * and a recording research service catches the news, window updates and advisor messages that
 * result. The configuration, the campaign difficulty and the service pointers are global, so the
 * fixture sets them before each test and puts them back afterwards. Cases that share one test use
 * separate nations and separate territory ids, because earlier factions stay in the world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "Manager/EconomyTestSupport.h"
#include "Manager/MANArmy.h"
#include "Manager/ResearchTestSupport.h"
#include "Manager/Tables/TechnologyTable.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "Platform/Net/BitStream.h"
#include "Serialization/Serialization.h"
#include "Config/Config.h"

namespace {

using Query = TerritoryQueryTestAccess;

// Keeps the order of study, so comparing the result checks the sequence as well as the content.
std::vector<int> QueueIds(const CMANFaction& faction) {
    std::vector<int> ids;
    for (const TechnologyElem& elem : faction.GetResearchQueue()) ids.push_back(elem.technology);
    return ids;
}

// Gives each test a known start: difficulty 0, no automatic research, and a recorder in place of
// the research service. Tests that need a network install their own.
class FactionResearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        C_Config* config = C_Config::GetInstancePtr();
        savedBando = config->BANDO;
        savedAuto = config->AUTO_RESEARCH;
        config->BANDO = -1;
        config->AUTO_RESEARCH = false;
        savedDifficulty = CMANArmy::GetCampaignDifficulty();
        CMANArmy::SetCampaignDifficulty(0);
        CampaignServices::SetResearch(&research);
    }
    void TearDown() override {
        CampaignServices::SetResearch(nullptr);
        // Some tests install a network that lives on their own stack. It is gone by now, and
        // without this reset the next test would reach a destroyed object.
        CampaignServices::SetNetwork(nullptr);
        C_Config* config = C_Config::GetInstancePtr();
        config->BANDO = savedBando;
        config->AUTO_RESEARCH = savedAuto;
        CMANArmy::SetCampaignDifficulty(savedDifficulty);
    }

    // A faction of the nation holding `centres` territories with a research centre (ids from
    // firstId) and `plain` territories without one.
    CMANFaction& Faction(int nation, bool player, int centres = 0, int plain = 0, int firstId = 1) {
        CMANFaction* faction = factions->CreateFaction(nation);
        faction->SetLocalPlayer(player);
        // Tests that want automatic research switch it on themselves after this call.
        faction->SetGlobalAutomaticTechResearchOff();
        for (int i = 0; i < centres + plain; ++i) {
            // Ids run on from firstId, so a test that gives land to several factions must pass a
            // start beyond the ids already used, or one faction would take another's territory.
            C_MANTerritory& t = world.Territory(firstId + i, nation);
            if (i < centres) Query::AddBuilding(t, 15);
        }
        EXPECT_EQ(faction->GetTerritoryNumber(), centres + plain);
        return *faction;
    }

    RecordingResearch research;
    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    int savedBando = 0;
    bool savedAuto = false;
    int savedDifficulty = 0;
};

TEST(TechnologyTableTest, RecordsAndBadIds) {
    const TF_MANTechnology* jet = MANTechnologies::GetRecord(32);
    ASSERT_NE(jet, nullptr);
    EXPECT_EQ(jet->textId, 10069 + 32);
    EXPECT_EQ(jet->cost, 400);
    EXPECT_EQ(jet->level, 7);
    EXPECT_STREQ(jet->name, "jet");
    const auto p37 = MANTechnologies::GetPrerequisites(37);
    EXPECT_EQ(std::vector<int>(p37.begin(), p37.end()), (std::vector<int>{24, 32, 35, 36, 34}));
    // Id 41 is the first past the end of the table and 42 is the "no technology" id; both get the
    // same neutral answers as a negative id.
    for (int bad : {-1, 41, 42, 1000}) {
        EXPECT_EQ(MANTechnologies::GetRecord(bad), nullptr) << bad;
        EXPECT_EQ(MANTechnologies::GetLevel(bad), -1) << bad;
        EXPECT_EQ(MANTechnologies::GetCost(bad), 0) << bad;
        EXPECT_TRUE(MANTechnologies::GetPrerequisites(bad).empty()) << bad;
    }
    int total = 0;
    for (int id = 0; id < MANTechnologies::kCount; ++id) {
        const TF_MANTechnology* r = MANTechnologies::GetRecord(id);
        EXPECT_EQ(r->id, id);
        EXPECT_EQ(r->textId, 10069 + id);
        EXPECT_GE(r->level, 0);
        EXPECT_LE(r->level, 13);
        // A prerequisite may share its dependant's level but not exceed it. The discovery test
        // relies on levels to grant what lies below a technology.
        for (int p : MANTechnologies::GetPrerequisites(id)) EXPECT_LE(MANTechnologies::GetLevel(p), r->level) << id << " " << p;
        total += r->cost;
    }
    // The sum guards the costs that are not checked one by one: a change to a single cost shows up
    // here.
    EXPECT_EQ(total, 18350);
    struct Case {
        int id, kind;
    } const news[] = {{5, 15}, {6, 16}, {9, 17}, {13, 18}, {17, 19}, {24, 20}, {32, 21}, {37, 22}, {38, 23}, {40, 24}, {0, 29}, {39, 29}};
    // Technologies 0 and 39 both give 29, while each of the other ids listed has a kind of its
    // own.
    for (const Case& c : news) EXPECT_EQ(MANTechnologies::GetDiscoveryNewsKind(c.id), c.kind) << c.id;
}

TEST_F(FactionResearchTest, QueuingTechnology37QueuesItsAncestorsDepthFirstOnce) {
    CMANFaction& f = Faction(3, false);
    factions->ResearchTechnology(3, 37);
    // Prerequisites are walked in table order, here 24, 32, 35, 36, 34, and each is preceded by
    // its own missing ancestors. So 24 brings 1, 5, 10 and 19 first, 32 then adds only 2, 11, 14,
    // 25 and 29, and 36 follows 35 directly because all it needs is queued already.
    const std::vector<int> expected = {1, 5, 10, 19, 24, 2, 11, 14, 25, 29, 32, 4, 3, 8, 16, 22, 28, 30, 35, 36, 21, 27, 33, 34, 37};
    EXPECT_EQ(QueueIds(f), expected);
    std::set<int> seen;
    int cost = 0;
    for (const TechnologyElem& elem : f.GetResearchQueue()) {
        // Insertion fails on a duplicate. As the set holds just the entries passed so far, the
        // next check proves that every prerequisite stands earlier in the queue.
        EXPECT_TRUE(seen.insert(elem.technology).second) << elem.technology;
        for (int p : MANTechnologies::GetPrerequisites(elem.technology)) EXPECT_TRUE(seen.count(p)) << elem.technology << " before " << p;
        EXPECT_EQ(elem.textId, 10069 + elem.technology);
        EXPECT_EQ(elem.pointsLeft, MANTechnologies::GetCost(elem.technology));
        // Every queued element carries this one name whatever its technology; the table's name for
        // 32, for example, is "jet".
        EXPECT_STREQ(elem.name, "RawMaterial01");
        cost += elem.pointsLeft;
    }
    // A research point costs 20 credits, the same price behind the spending per turn tested
    // further down.
    EXPECT_EQ(f.GetQueuedResearchCost(), 20 * cost);
    // Queued, owned and "no technology" change nothing.
    f.GrantTechnology(0);
    for (int again : {37, 24, 0, 42}) factions->ResearchTechnology(3, again);
    EXPECT_EQ(QueueIds(f), expected);
    // Bad ids and nations are refused.
    factions->ResearchTechnology(3, 41);
    factions->ResearchTechnology(3, -5);
    factions->ResearchTechnology(46, 3);
    factions->ResearchTechnology(99, 3);
    EXPECT_EQ(QueueIds(f), expected);
}

TEST_F(FactionResearchTest, CancellingTechnology24RemovesItsDependants) {
    CMANFaction& f = Faction(2, false);
    factions->ResearchTechnology(2, 40);
    factions->ResearchTechnology(2, 31);
    // Cancelling works downwards only: whatever needs 24, directly or through others, leaves with
    // it, while its ancestors 1, 5, 10 and 19 stay queued. 31 does not depend on 24 and keeps its
    // place at the end.
    factions->CancelResearch(2, 24);
    const std::vector<int> left = QueueIds(f);
    for (int gone : {24, 29, 32, 34, 37, 38, 39, 40}) EXPECT_EQ(std::count(left.begin(), left.end(), gone), 0) << gone;
    EXPECT_EQ(left, (std::vector<int>{1, 5, 10, 19, 2, 11, 14, 25, 4, 3, 8, 16, 22, 28, 30, 35, 36, 21, 27, 33, 31}));
    // Not queued, out of range: nothing.
    factions->CancelResearch(2, 24);
    factions->CancelResearch(2, 41);
    factions->CancelResearch(45, 1);
    EXPECT_EQ(QueueIds(f), left);
}

// A centre yields 20 points, scaled by the rate: two centres at 0.5 give a player 20. For
// computers the difficulty scales this further, so 40 points become 100 at difficulty 4 and 30
// become 45 at difficulty 2, and the result never drops below 30. A player has no such minimum.
TEST_F(FactionResearchTest, ResearchPointsPerTurn) {
    struct Case {
        const char* name;
        bool player;
        int centres;
        float rate;
        int difficulty;
        std::int32_t points;
    } const cases[] = {
        {"player, two centres at half rate", true, 2, 0.5f, 0, 20},
        {"player without centres", true, 0, 1.0f, 0, 0},
        {"computer without centres", false, 0, 1.0f, 4, 30},
        {"computer below the minimum", false, 2, 1.0f, 0, 30},
        {"computer at difficulty 4", false, 2, 1.0f, 4, 100},
        {"computer at difficulty 2", false, 3, 0.5f, 2, 45},
    };
    int nation = 0;
    int firstId = 1;
    for (const Case& c : cases) {
        CMANArmy::SetCampaignDifficulty(c.difficulty);
        // The one plain territory in each case shows that land without a centre adds no points.
        CMANFaction& f = Faction(nation, c.player, c.centres, 1, firstId);
        f.SetResearchLevelRate(c.rate);
        f.UpdateResearchPoints();
        EXPECT_EQ(f.GetResearchPointsPerTurn(), c.points) << c.name;
        // With no points there is no finishing date, so the turns are marked unknown instead of
        // being divided by zero, and advancing leaves the 200 points of technology 0 untouched.
        if (c.points == 0) {
            factions->ResearchTechnology(nation, 0);
            EXPECT_EQ(f.GetResearchQueue().front().turns, CMANFaction::kUnknownTurns) << c.name;
            f.AdvanceResearch();
            EXPECT_EQ(f.GetResearchQueue().front().pointsLeft, 200) << c.name;
        }
        ++nation;
        firstId += c.centres + 1;
    }
}

TEST_F(FactionResearchTest, RateSetsTheTerritoriesAndTheSpending) {
    CMANFaction& f = Faction(1, true, 2, 1);
    f.SetResearchLevelRate(0.5f);
    // The faction's rate is handed down to every territory it holds, with or without a centre.
    for (const C_MANTerritory* t : f.GetTerritories()) EXPECT_FLOAT_EQ(t->GetResearchRate(), 0.5f);
    EXPECT_FLOAT_EQ(f.GetResearchLevelRate(), 0.5f);
    EXPECT_FLOAT_EQ(f.GetFactionData().researchCost, 0.0f);  // nothing queued, nothing spent
    factions->ResearchTechnology(1, 2);
    // At full rate a centre costs 400 credits a turn, that is 20 points at 20 credits. Two centres
    // at half rate make 400.
    EXPECT_FLOAT_EQ(f.GetFactionData().researchCost, 2 * 400.0f * 0.5f);
    // Asks what another rate would cost without adopting it: the stored spending stays at 400.
    EXPECT_FLOAT_EQ(f.CalculateResearchCostPerTurn(1.0f), 800.0f);
    EXPECT_FLOAT_EQ(f.GetFactionData().researchCost, 400.0f);
    // Local callers get out-of-range rates clamped to 0 and 1, whereas the network handler refuses
    // them.
    f.SetResearchLevelRate(7.0f);
    EXPECT_FLOAT_EQ(f.GetResearchLevelRate(), 1.0f);
    f.SetResearchLevelRate(-1.0f);
    EXPECT_FLOAT_EQ(f.GetResearchLevelRate(), 0.0f);
    EXPECT_FLOAT_EQ(f.GetFactionData().researchCost, 0.0f);
}

TEST_F(FactionResearchTest, SurplusOfTheLastTechnologyCarriesOver) {
    CMANFaction& f = Faction(4, true, 5);  // 100 points a turn
    // Owning 2 beforehand puts 7 at the head of the queue instead of a prerequisite.
    f.GrantTechnology(2);
    factions->ResearchTechnology(4, 7);  // 450 points
    // Four turns take 400 of the 450 points. The fifth brings 100 for the remaining 50, and the
    // other 50 are kept for whatever is queued next.
    for (int turn = 0; turn < 4; ++turn) f.AdvanceResearch();
    EXPECT_EQ(f.GetResearchQueue().front().pointsLeft, 50);
    f.AdvanceResearch();
    EXPECT_TRUE(f.HasTechnology(7));
    EXPECT_TRUE(f.GetResearchQueue().empty());
    EXPECT_EQ(f.GetResearchCarry(), 50);
    f.AdvanceResearch();  // a player without automatic research waits
    EXPECT_TRUE(f.GetResearchQueue().empty());
    factions->ResearchTechnology(4, 12);
    // The 50 carried points are spent at the moment of queuing, without waiting for a turn, which
    // also empties the carry.
    EXPECT_EQ(f.GetResearchQueue().front().pointsLeft, 150);
    EXPECT_EQ(f.GetResearchCarry(), 0);
}

TEST_F(FactionResearchTest, CancellingTheHeadKeepsTheInvestedPoints) {
    // Technology 3 costs 400 and has received 120 when it is cancelled. Those 120 go to the next
    // entry, bringing 8 from 350 down to 230, or into the carry if the queue is empty.
    struct Case {
        bool second;
        std::int32_t nextPoints;
        std::int32_t carry;
    } const cases[] = {{true, 350 - 120, 0}, {false, 0, 120}};
    int nation = 0;
    for (const Case& c : cases) {
        CMANFaction& f = Faction(nation, true, 6, 0, 1 + nation * 6);  // 120 points a turn
        factions->ResearchTechnology(nation, 3);
        if (c.second) factions->ResearchTechnology(nation, 8);
        f.AdvanceResearch();
        EXPECT_EQ(f.GetResearchQueue().front().pointsLeft, 280);
        f.RemoveFromResearchQueue(3);
        // Only the row with a second technology has a next entry; the zero in the other row is not
        // compared.
        if (c.second) {
            ASSERT_EQ(QueueIds(f), std::vector<int>{8});
            EXPECT_EQ(f.GetResearchQueue().front().pointsLeft, c.nextPoints);
        } else {
            EXPECT_TRUE(f.GetResearchQueue().empty());
        }
        EXPECT_EQ(f.GetResearchCarry(), c.carry);
        ++nation;
    }
}

TEST_F(FactionResearchTest, DiscoveriesReachThePlayerOrTheDebugger) {
    // The first two rows discover the same technology one after the other: both are shown the
    // discovery, but only the first gets a news item, so their order matters. The news kinds 21
    // and 15 are those the table gives for 32 and 5. A faction that is not local leaves just a
    // debug line.
    struct Case {
        int nation;
        bool local;
        int technology;
        std::vector<RecordingResearch::News> news;
        std::vector<int> discoveries;
        std::vector<std::string> debug;
    } const cases[] = {
        {0, true, 32, {{21, 0, -1}}, {32}, {}},
        {1, true, 32, {}, {32}, {}},
        {2, true, 5, {{15, 2, -1}}, {5}, {}},
        {5, false, 0, {}, {}, {"Nation 5 discovered technology 0"}},
    };
    for (const Case& c : cases) {
        // Assigning over the recorder clears its lists but keeps its address, so the registered
        // service pointer stays valid.
        research = RecordingResearch{};
        CMANFaction& f = Faction(c.nation, c.local);
        // Every lower tier owned: the technology alone is queued.
        for (int t = 0; t < MANTechnologies::kCount; ++t)
            if (MANTechnologies::GetLevel(t) < MANTechnologies::GetLevel(c.technology)) f.GrantTechnology(t);
        factions->ResearchTechnology(c.nation, c.technology);
        // If a prerequisite had slipped into the queue, it would be discovered too and add entries
        // to the lists compared below.
        ASSERT_EQ(QueueIds(f), std::vector<int>{c.technology}) << c.nation;
        f.CompleteResearchQueue();
        EXPECT_TRUE(f.HasTechnology(c.technology));
        EXPECT_EQ(f.GetHighestTechnologyLevel(), MANTechnologies::GetLevel(c.technology));
        EXPECT_EQ(research.news, c.news) << c.nation;
        EXPECT_EQ(research.discoveries, c.discoveries) << c.nation;
        EXPECT_EQ(research.debugLines, c.debug) << c.nation;
    }
}

TEST_F(FactionResearchTest, SurplusOfADiscoveryGoesWhereTheControllerSays) {
    // In each row 40 points are left over when 0 is finished. The player and the automatic
    // computer spend them on 1, leaving 260. The computer without automatic research drops them,
    // so 1 still needs its full 300. The automatic computer also picks a further technology, hence
    // two entries.
    struct Case {
        const char* name;
        bool player;
        bool autoResearch;
        std::int32_t nextPoints;  // of technology 1 after 0 is discovered with 40 to spare
        std::size_t queued;
    } const cases[] = {
        {"player", true, false, 300 - 40, 1},
        {"computer with automatic research", false, true, 300 - 40, 2},
        {"computer without automatic research", false, false, 300, 1},
    };
    int nation = 0;
    for (const Case& c : cases) {
        CMANFaction& f = Faction(nation, c.player, c.player ? 2 : 0, 0, 1 + 2 * nation);
        if (c.autoResearch) f.SetGlobalAutomaticTechResearchOn();
        // The automatic computer draws its extra technology, so a fixed state keeps the test
        // repeatable.
        f.GetRandomizer().SetState(11, 12, 13);
        factions->ResearchTechnology(nation, 0);
        factions->ResearchTechnology(nation, 1);
        // 40 points a turn for the player, 30 for the computers: leave exactly 40 spare.
        f.GetResearchQueue().front().pointsLeft = (c.player ? 40 : 30) - 40;
        f.AdvanceResearch();
        EXPECT_TRUE(f.HasTechnology(0)) << c.name;
        ASSERT_EQ(f.GetResearchQueue().size(), c.queued) << c.name;
        EXPECT_EQ(f.GetResearchQueue().front().technology, 1) << c.name;
        EXPECT_EQ(f.GetResearchQueue().front().pointsLeft, c.nextPoints) << c.name;
        EXPECT_EQ(f.GetResearchCarry(), 0) << c.name;
        ++nation;
    }
}

TEST_F(FactionResearchTest, CompletingTheQueueFinishesEvenHugeEntries) {
    CMANFaction& f = Faction(1, false);
    factions->ResearchTechnology(1, 5);  // 1, 5
    // Completion works in steps of 999999 points, so this entry is too large for one step. Index 1
    // is technology 5, as its prerequisite 1 stands before it.
    f.GetResearchQueue()[1].pointsLeft = 1500000;
    f.CompleteResearchQueue();
    EXPECT_TRUE(f.HasTechnology(1));
    EXPECT_TRUE(f.HasTechnology(5));
    EXPECT_TRUE(f.GetResearchQueue().empty());
    // A computer without automatic research loses the spare of 1; 5 takes two steps
    // (1500000 -> 500001 -> done) and its spare is kept.
    EXPECT_EQ(f.GetResearchCarry(), 999999 - 500001);
    // Completion replaces the points per turn by its large step while it runs; a faction left with
    // that value would finish anything in one turn.
    EXPECT_EQ(f.GetResearchPointsPerTurn(), 30);  // the turn's points come back
}

TEST_F(FactionResearchTest, ComputerFactionsChooseAndResearchEveryTurn) {
    CMANFaction& f = Faction(6, false);  // 30 points a turn
    f.GetRandomizer().SetState(1, 2, 3);
    // An empty queue makes a computer choose for itself even with automatic research off, while a
    // player in the same position waits.
    f.AdvanceResearch();
    ASSERT_EQ(f.GetResearchQueue().size(), 1u);
    const int chosen = f.GetResearchQueue().front().technology;
    // The faction owns nothing yet, so only technologies without prerequisites can be chosen.
    EXPECT_TRUE(MANTechnologies::GetPrerequisites(chosen).empty());
    EXPECT_EQ(f.GetResearchQueue().front().pointsLeft, MANTechnologies::GetCost(chosen));  // choosing takes the turn
    f.AdvanceResearch();
    EXPECT_EQ(f.GetResearchQueue().front().pointsLeft, MANTechnologies::GetCost(chosen) - 30);
    // Within a few dozen turns the whole table gets researched piece by piece.
    for (int turn = 0; turn < 2000 && f.GetTechnologyCount() < MANTechnologies::kCount; ++turn) f.AdvanceResearch();
    EXPECT_EQ(f.GetTechnologyCount(), MANTechnologies::kCount);
    EXPECT_EQ(f.ChooseNextTechnology(), MANTechnologies::kNone);
    EXPECT_EQ(f.GetHighestTechnologyLevel(), 13);
}

TEST_F(FactionResearchTest, ChoiceLeavesAlliesTheirResearchAndFollowsEnemies) {
    CMANFaction& f = Faction(0, false);
    CMANFaction& ally = Faction(1, false);
    CMANFaction& enemy = Faction(3, false);
    // Every relation starts at the same neutral status, so only the ally, with status 0, and the
    // enemy, with status 3, can sway the choice.
    for (int n = 0; n < CMANFaction::kNationCount; ++n) f.SetFactionStatus(n, 1);
    f.SetFactionStatus(1, 0);
    f.SetFactionStatus(3, 3);
    // Only roots are ready; the ally owns or studies all but 4.
    for (int t : {0, 1, 2}) ally.GrantTechnology(t);
    // Being in the ally's queue is enough to count as taken; 3 is not owned yet.
    factions->ResearchTechnology(1, 3);
    EXPECT_EQ(f.ChooseNextTechnology(), 4);
    // All taken: the last one taken away is the answer.
    ally.GrantTechnology(4);
    EXPECT_EQ(f.ChooseNextTechnology(), 4);
    // The enemy's technologies first; a network game takes the first, otherwise the draw.
    f.SetFactionStatus(1, 1);
    enemy.GrantTechnology(2);
    // The enemy owns a single candidate, so the draw must return 2 whatever the random state.
    for (std::uint32_t seed = 1; seed < 20; ++seed) {
        f.GetRandomizer().SetState(seed, seed * 7, seed * 13);
        EXPECT_EQ(f.ChooseNextTechnology(), 2) << seed;
    }
    // With a network present the lowest matching id wins and no draw is made: the enemy holds 1
    // and 2, so 1 is chosen, and 0 once it has that as well.
    PeerNetwork network;
    CampaignServices::SetNetwork(&network);
    enemy.GrantTechnology(1);
    EXPECT_EQ(f.ChooseNextTechnology(), 1);
    enemy.GrantTechnology(0);
    EXPECT_EQ(f.ChooseNextTechnology(), 0);
}

TEST_F(FactionResearchTest, GrantAndStartTechnologies) {
    CMANFaction& f = Faction(5, false);
    factions->ResearchTechnology(5, 9);  // 0, 6, 9
    // Granting takes a technology out of the middle of the queue. Its prerequisite 0 stays queued
    // although 6 is now owned.
    f.GrantTechnology(6);
    EXPECT_EQ(QueueIds(f), (std::vector<int>{0, 9}));
    EXPECT_EQ(f.GetHighestTechnologyLevel(), 1);
    f.GrantTechnology(41);
    f.GrantTechnology(-1);
    EXPECT_FALSE(f.HasTechnology(41));
    // Dates are day, month, year. The sets grow in steps: nothing in September 1939, six
    // technologies by January 1940, then 5, 7 and 8 from June 1941, and 9, 12 and 13 by December
    // 1941. The pair 30 May and 1 June 1941 shows that the month outweighs the day.
    struct Case {
        CMANFaction::TurnDate date;
        std::vector<int> owned;
    } const cases[] = {
        {{1, 9, 1939}, {}},
        {{1, 1, 1940}, {0, 1, 2, 3, 4, 6}},
        {{30, 5, 1941}, {0, 1, 2, 3, 4, 6}},
        {{1, 6, 1941}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {{7, 12, 1941}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13}},
        {{1, 1, 1943}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13}},
    };
    int nation = 7;
    for (const Case& c : cases) {
        CMANFaction& g = Faction(nation, false);
        g.GrantStartTechnologies(c.date);
        std::vector<int> owned;
        for (int t = 0; t < MANTechnologies::kCount; ++t)
            if (g.HasTechnology(t)) owned.push_back(t);
        EXPECT_EQ(owned, c.owned) << c.date.year << "-" << c.date.month;
        ++nation;
    }
}

TEST_F(FactionResearchTest, ScienceWindowAndAdvisorOfTheLocalPlayer) {
    CMANFaction& f = Faction(0, true, 1);
    f.GrantTechnology(0);
    // Drops whatever creating the faction and granting 0 recorded, so the counts below come from
    // this one request.
    research = RecordingResearch{};
    factions->ResearchTechnology(0, 5);  // 1, 5
    ASSERT_FALSE(research.iconStates.empty());
    const std::vector<std::int32_t>& icons = research.iconStates.back();
    // Technology 0 is owned, 1 heads the queue, 5 waits behind it and 40 is neither owned nor
    // queued; each situation has its own icon state.
    EXPECT_EQ(icons[0], 3);
    EXPECT_EQ(icons[1], 2);
    EXPECT_EQ(icons[5], 1);
    EXPECT_EQ(icons[40], 0);
    EXPECT_EQ(research.queues.back(), (std::vector<std::int32_t>{1, 5}));
    // The single request queued two technologies, and the advisor text appears twice.
    EXPECT_EQ(research.advisorTexts, (std::vector<int>{21034, 21034}));
    EXPECT_TRUE(research.advisorMessages.empty());
    // A long queue without automatic research: the advisor warns once it passes ten.
    factions->ResearchTechnology(0, 16);  // 4, 3, 8, 16
    factions->ResearchTechnology(0, 22);
    factions->ResearchTechnology(0, 28);
    factions->ResearchTechnology(0, 30);
    EXPECT_TRUE(research.advisorMessages.empty());
    // The queue grew from 2 to 6 with technology 16 and by one with each request since, so 35
    // makes ten. Ten is still accepted in silence; the eleventh entry brings the message.
    factions->ResearchTechnology(0, 35);
    EXPECT_EQ(f.GetResearchQueue().size(), 10u);
    EXPECT_TRUE(research.advisorMessages.empty());
    factions->ResearchTechnology(0, 36);
    EXPECT_EQ(research.advisorMessages, (std::vector<std::pair<int, int>>{{21035, 1}}));
    // With automatic research the long queue is the computer's business.
    f.SetGlobalAutomaticTechResearchOn();
    factions->ResearchTechnology(0, 21);
    EXPECT_EQ(research.advisorMessages.size(), 1u);
    f.SetGlobalAutomaticTechResearchOff();
    // No money: research stops, the slider and the other peers are told.
    f.SetResearchLevelRate(0.8f);
    f.GetFactionData().credits = 0.0f;
    // The refresh itself checks the credits and sets the rate to zero. Exactly one rate was sent,
    // so setting 0.8 above did not notify the peers by itself.
    f.UpdateScienceWindow();
    EXPECT_FLOAT_EQ(f.GetResearchLevelRate(), 0.0f);
    EXPECT_EQ(research.rateControls, std::vector<int>{0});
    ASSERT_EQ(research.sentRates.size(), 1u);
    EXPECT_EQ(research.sentRates[0].first, 0);
    EXPECT_FLOAT_EQ(research.sentRates[0].second, 0.0f);
    // A computer faction shows nothing.
    CMANFaction& g = Faction(1, false);
    const std::size_t shown = research.iconStates.size();
    factions->ResearchTechnology(1, 5);
    g.UpdateScienceWindow();
    EXPECT_EQ(research.iconStates.size(), shown);
}

TEST_F(FactionResearchTest, NetworkRequestsCheckThePeerAndBounds) {
    PeerNetwork network;
    // Peer 10 speaks for nation 2 and peer 11 for nation 3; a peer may change only its own nation.
    network.peers = {{10, 2}, {11, 3}};
    CampaignServices::SetNetwork(&network);
    CMANFaction& f = Faction(2, false, 1);
    // Nation 3 gets a faction too, so peer 11 is turned away for naming the wrong nation and not
    // for lacking a faction.
    Faction(3, false);
    struct Case {
        const char* name;
        std::uint32_t peer;
        int nation;
        int technology;
        bool deleteTech;
        bool ok;
    } const techCases[] = {
        {"queue", 10, 2, 5, false, true},
        {"other nation's peer", 11, 2, 6, false, false},
        {"unknown peer", 99, 2, 6, false, false},
        {"technology 41", 10, 2, 41, false, false},
        {"technology 42", 10, 2, 42, false, false},
        {"technology -1", 10, 2, -1, false, false},
        {"nation 47", 10, 47, 6, false, false},
        {"nation without faction", 10, 20, 6, false, false},
        {"cancel", 10, 2, 5, true, true},
    };
    // The cases share one faction and run in order, so the queue is kept after each of them: the
    // refused ones must leave it exactly as the first did.
    std::vector<std::vector<int>> queues;
    for (const Case& c : techCases) {
        EXPECT_EQ(factions->OnNetResearchTech(c.peer, c.nation, c.technology, c.deleteTech), c.ok) << c.name;
        queues.push_back(QueueIds(f));
    }
    EXPECT_EQ(queues.front(), (std::vector<int>{1, 5}));
    // The bound leaves out the last case, the accepted cancel, which removes 5 but keeps its
    // prerequisite 1.
    for (std::size_t i = 1; i + 1 < queues.size(); ++i) EXPECT_EQ(queues[i], queues.front()) << techCases[i].name;
    EXPECT_EQ(queues.back(), std::vector<int>{1});

    // A refused rate must leave the last accepted one in place. NaN needs its own row because
    // every ordered comparison with it is false, so a test for being below 0 or above 1 would let
    // it through.
    struct RateCase {
        std::uint32_t peer;
        int nation;
        float rate;
        bool ok;
        float stored;
    } const rateCases[] = {{10, 2, 0.25f, true, 0.25f}, {11, 2, 0.75f, false, 0.25f}, {10, 2, 1.5f, false, 0.25f},
                           {10, 2, -0.1f, false, 0.25f}, {10, 2, std::nanf(""), false, 0.25f}, {10, -1, 0.5f, false, 0.25f},
                           {10, 2, 1.0f, true, 1.0f}};
    for (const RateCase& c : rateCases) {
        EXPECT_EQ(factions->OnNetSetResearchLevelRate(c.peer, c.nation, c.rate), c.ok) << c.rate;
        EXPECT_FLOAT_EQ(f.GetResearchLevelRate(), c.stored) << c.rate;
    }
}

TEST_F(FactionResearchTest, QueueRoundTripsByteForByte) {
    CMANFaction& f = Faction(3, false);
    factions->ResearchTechnology(3, 16);
    // These values differ from what queuing computes, so a reader that rebuilt the entries from
    // the technology table would be caught.
    f.GetResearchQueue()[1].pointsLeft = 123;
    f.GetResearchQueue()[2].turns = 7;
    std::vector<unsigned char> written;
    {
        BitStream stream;
        CBitCoder coder(stream);
        CSerializer archive;
        ASSERT_TRUE(archive.WriteObject(coder, f));
        // The bytes are copied out because the stream ends with this block, and they serve both as
        // input for reading and as reference for the last comparison.
        written.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }
    // Built directly, outside the manager, so reading cannot disturb the faction it is compared
    // with.
    CMANFaction copy(3);
    {
        BitStream stream(written.data(), static_cast<std::uint32_t>(written.size()), false);
        CBitCoder coder(stream);
        CSerializer archive;
        ASSERT_TRUE(archive.ReadObject(coder, copy));
    }
    // Equal ids imply equal lengths, which the indexed loop below needs.
    ASSERT_EQ(QueueIds(copy), QueueIds(f));
    for (std::size_t i = 0; i < f.GetResearchQueue().size(); ++i) {
        const TechnologyElem& a = f.GetResearchQueue()[i];
        const TechnologyElem& b = copy.GetResearchQueue()[i];
        EXPECT_EQ(a.textId, b.textId);
        EXPECT_EQ(a.turns, b.turns);
        EXPECT_EQ(a.pointsLeft, b.pointsLeft);
        EXPECT_STREQ(a.name, b.name);
    }
    EXPECT_EQ(copy.GetQueuedResearchCost(), f.GetQueuedResearchCost());
    BitStream stream;
    CBitCoder coder(stream);
    CSerializer archive;
    ASSERT_TRUE(archive.WriteObject(coder, copy));
    // Writing the copy again and comparing bytes also covers the saved fields that the loop does
    // not look at.
    EXPECT_EQ(std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()), written);
}

TEST_F(FactionResearchTest, TheEconomyPhaseAdvancesResearch) {
    CMANFaction& f = Faction(4, false, 0, 1);
    f.GetRandomizer().SetState(5, 6, 7);
    // The first phase finds an empty queue and only chooses, so the entry still has its full cost.
    // The second spends the computer's minimum of 30 points, as this faction has no centre.
    factions->RunEconomyPhase({1, 1, 1940});
    ASSERT_EQ(f.GetResearchQueue().size(), 1u);
    const std::int32_t cost = f.GetResearchQueue().front().pointsLeft;
    factions->RunEconomyPhase({8, 1, 1940});
    ASSERT_EQ(f.GetResearchQueue().size(), 1u);
    EXPECT_EQ(f.GetResearchQueue().front().pointsLeft, cost - 30);
}

}  // namespace
