// Relations, attitudes, treaties, prices, the negotiation record and its transfers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Manager/CampaignServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Negotiation.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Platform/Net/BitStream.h"
#include "Serialization/ArchiveTestSupport.h"
#include "Serialization/Serialization.h"
#include "Config/Config.h"
#include "TerritoryQueriesSupport.h"

// The saved order of a treaty record, written independently of its own description: the four
// enumerations as their 32-bit values (the unsigned coding), the rest as their own kinds.
struct TreatyProbe : CSerializable<TreatyProbe> {
    unsigned int kind = 0, state = 0;
    bool receives = false;
    int turns = 0, duration = 0, first = 0, second = 0, amount = 0;
    unsigned int resource = 0, technology = 0;
    // All 256 characters are saved, including those behind the terminating zero.
    char date[256] = {};
};

ZR_CLASS_DESCRIPTION(TreatyProbe) {
    SetClassName("TreatyProbe");
    using P = TreatyProbe;
    // The order of these calls is the order of the bytes in the stream, so it has to follow the
    // saved order of TTreaty exactly. Moving one line breaks the byte comparison in
    // TreatyRoundTripsByteForByte even when the values themselves are right.
    AddMember(&P::kind);
    AddMember(&P::state);
    AddMember(&P::receives);
    AddMember(&P::turns);
    AddMember(&P::duration);
    AddMember(&P::first);
    AddMember(&P::second);
    AddMember(&P::amount);
    AddMember(&P::resource);
    AddMember(&P::technology);
    AddMember(&P::date);
}

namespace {

using archivetest::Bytes;
using archivetest::ReadBytes;

// Records what the diplomacy rules tell the rest of the campaign.
class RecordingDiplomacy final : public ICampaignDiplomacy {
public:
    // One recorded call. For report lines the first slot holds the text id. For continued
    // negotiations it holds the decision, so a proposal from 2 to 3 with decision 0 is kept as {0,
    // 2, 3}.
    struct Line {
        int text, first, second;
    };
    // A fixed date, so treaties made during a test carry a known text; TreatyRoundTripsByteForByte
    // expects it back from GetDate.
    std::string GetDateText() const override { return "3 9 1939"; }
    void AddReportLine(int textId, int first, int second) override { lines.push_back({textId, first, second}); }
    void ContinueNegotiation(int petitioner, int demanded, int decision) override {
        continued.push_back({decision, petitioner, demanded});
    }
    std::vector<Line> lines;
    std::vector<Line> continued;
};

// A clock that stands still until a test sets now, so that limits in milliseconds can be met
// exactly, such as 5000 against 5001.
class FakeClock final : public ICampaignPresentation {
public:
    std::uint64_t GetClockMs() const override { return now; }
    std::uint64_t now = 0;
};

class FakeNetwork final : public ICampaignNetwork {
public:
    // Peer 7 plays nation 2 and peer 8 plays nation 3. Other peers give -1, which matches no
    // nation, so peer 9 can speak for nobody.
    int GetPeerNation(std::uint32_t peer) const override { return peer == 7 ? 2 : peer == 8 ? 3 : -1; }
};

// Gives each test fresh factions under a known configuration and known constants. The
// configuration, the constants and the managers are shared by the whole process, so whatever SetUp
// or a test changes has to be put back in TearDown, or the tests that follow would depend on the
// order they run in.
class DiplomacyTest : public ::testing::Test {
protected:
    void SetUp() override {
        C_Config* config = C_Config::GetInstancePtr();
        // The whole configuration is copied, but TearDown writes back five fields only. A test
        // that changes another field needs a line there too.
        m_saved = *config;
        // The rigor has to be set before the factions are made, because their starting relations
        // depend on it: made again under rigor 1, nation 10 holds state 1 about itself. A higher
        // number is looser, and 2 is the low rigor the tests speak of.
        config->HISTORIC_RIGOR = 2;
        config->USE_OF_OIL = true;
        config->USE_OF_RAW = true;
        config->TRADING_OF_TECH = true;
        config->BANDO = -1;
        // TearDown reads these back by index, 0 to 5, so the two lists must keep the same order.
        // The last two are not changed here but by single tests,
        // EmptyStrengthsAndEmptySetsGiveNumbers and PricesOfItems.
        m_constants = {MANConst::DISTRUST_INCREMENT, MANConst::DISTRUST_DECREMENT, MANConst::BASEVALUE_GLOBAL_ALLIANCE,
                       MANConst::TECNOLOGYVALUE, MANConst::BASEVALUE_PEACE_DECLARATION, MANConst::GOLD_VALUE};
        m_turns = MANConst::TREATY_NUM_TURNS;
        // Both steps are powers of two and so exact as floats: two increments make precisely 0.25.
        MANConst::DISTRUST_INCREMENT = 0.125f;
        MANConst::DISTRUST_DECREMENT = 0.0625f;
        MANConst::BASEVALUE_GLOBAL_ALLIANCE = 150.0f;
        MANConst::TECNOLOGYVALUE = 300.0f;
        MANConst::TREATY_NUM_TURNS = 10;
        CampaignServices::SetDiplomacy(&m_diplomacy);
        factions = CMANFactionManager::GetInstancePtr();
        // Nations 0 to 6 are the playable ones and 10 is a minor one. The other slots stay empty,
        // and the tests use 20 as a nation without a faction.
        for (int n : {0, 1, 2, 3, 4, 5, 6, 10}) factions->CreateFaction(n);
    }
    void TearDown() override {
        // The services are cleared before the managers are released. A clock or network fake lives
        // in a test body and is already destroyed at this point, so nothing that runs during the
        // release may still reach it.
        CampaignServices::SetDiplomacy(nullptr);
        CampaignServices::SetPresentation(nullptr);
        CampaignServices::SetNetwork(nullptr);
        CMANTreatyNegotiation::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        C_Config* config = C_Config::GetInstancePtr();
        config->HISTORIC_RIGOR = m_saved.HISTORIC_RIGOR;
        config->USE_OF_OIL = m_saved.USE_OF_OIL;
        config->USE_OF_RAW = m_saved.USE_OF_RAW;
        config->TRADING_OF_TECH = m_saved.TRADING_OF_TECH;
        config->BANDO = m_saved.BANDO;
        MANConst::DISTRUST_INCREMENT = m_constants[0];
        MANConst::DISTRUST_DECREMENT = m_constants[1];
        MANConst::BASEVALUE_GLOBAL_ALLIANCE = m_constants[2];
        MANConst::TECNOLOGYVALUE = m_constants[3];
        MANConst::BASEVALUE_PEACE_DECLARATION = m_constants[4];
        MANConst::GOLD_VALUE = m_constants[5];
        MANConst::TREATY_NUM_TURNS = m_turns;
    }
    // Dereferences without a check, so n must be a nation that SetUp made. Tests of empty slots
    // pass the id to the manager instead.
    CMANFaction& F(int n) { return *factions->GetFaction(n); }
    // MakeTreaty gets the kind, the nations and the turns; the amount and the side are filled in
    // afterwards. Turns of -1 make an item that ageing leaves alone.
    static TTreaty Item(int kind, int first, int second, int turns, int amount = 0, bool receives = false) {
        TTreaty t = CMANFactionManager::MakeTreaty(kind, first, second, turns);
        t.amount = amount;
        t.receives = receives;
        return t;
    }
    // The item in force on both sides, as the diplomacy window concludes it.
    void Conclude(int a, int b, const TTreaty& item) {
        // Each faction gets its own copy with the nations in the same order. The copies then live
        // separately: ageing the treaties of one side does not take the item from the other.
        F(a).AddClauseInForce(b, item);
        F(b).AddClauseInForce(a, item);
    }

    CMANFactionManager* factions = nullptr;
    RecordingDiplomacy m_diplomacy;
    GameConfig m_saved;
    std::vector<float> m_constants;
    std::int32_t m_turns = 0;
};

// ---- Attitudes

TEST_F(DiplomacyTest, DiplomaticEventsMoveTheAttitudeAndItsLevel) {
    // Kind 7 adds a hundredth of the amount, so 250 on top of 10 gives 12.5 and is stored as 12.
    // Kind 8 turns 10000 into 50. Kinds 4, 5 and 6 take off 1, 5 and 10, and kind 9 takes off 25.
    // The result is held within -200 to 200, and the level follows from the new attitude.
    struct Case {
        int start, kind;
        float amount;
        int attitude, level;
    } const cases[] = {
        {190, 7, 5000.0f, 200, 0},  // +50, clamped
        {10, 7, 250.0f, 12, 2},     // 12.5 truncated
        {0, 7, 25000.0f, 100, 1},   // the amount is capped at 10000
        {0, 8, 10000.0f, 50, 1},
        {-10, 7, -300.0f, -13, 3},  // capped only from above
        {0, 4, 0.0f, -1, 3},
        {0, 5, 0.0f, -5, 3},
        {0, 6, 0.0f, -10, 3},
        {-190, 9, 0.0f, -200, 4},
        {124, 3, 0.0f, 124, 1},     // not a raised kind: nothing changes
        {60, 7, NAN, 60, 1},        // no number, no change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " kind " << c.kind);
        F(1).SetAttitudeTowards(2, c.start);
        F(1).ApplyDiplomaticEvent(c.kind, 2, c.amount);
        EXPECT_EQ(F(1).GetAttitudeTowards(2), c.attitude);
        EXPECT_EQ(F(1).GetRelationState(2), c.level);
    }
    // A nation outside 0..46 changes nothing.
    F(1).ApplyDiplomaticEvent(4, 47, 0.0f);
    F(1).ApplyDiplomaticEvent(4, -1, 0.0f);
}

// The values sit on both sides of each border, so a limit that is off by one shows. Level 0 starts
// at 125, level 1 at 50, level 2 at 0 and level 3 at -75; everything below is level 4. A lower
// level is a better relation.
TEST_F(DiplomacyTest, AttitudeLevelsAtTheirBounds) {
    struct Case {
        int attitude, level;
    } const cases[] = {{200, 0}, {125, 0}, {124, 1}, {50, 1}, {49, 2}, {0, 2}, {-1, 3}, {-75, 3}, {-76, 4}, {-200, 4}};
    for (const Case& c : cases) EXPECT_EQ(CMANFaction::AttitudeLevelOf(c.attitude), c.level) << c.attitude;
}

// Reaction 5 answers a better level and reaction 4 a worse one. The first request takes the front
// place and a later one waits behind it until a video is played. An event that leaves the level as
// it was must add no request.
TEST_F(DiplomacyTest, LevelChangesRequestALeaderReaction) {
    CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
    F(1).SetAttitudeTowards(2, 130);  // 75 -> 130: level 1 -> 0, better
    EXPECT_EQ(negotiation.GetReaction(), 5);
    F(1).ApplyDiplomaticEvent(7, 2, 0.0f);  // same level: nothing new
    EXPECT_EQ(negotiation.GetQueuedReaction(), 0);
    F(1).ApplyDiplomaticEvent(9, 2, 0.0f);  // 130 -> 105: level 0 -> 1, worse, after the better one
    EXPECT_EQ(F(1).GetRelationState(2), 1);
    EXPECT_EQ(negotiation.GetReaction(), 5);
    EXPECT_EQ(negotiation.GetQueuedReaction(), 4);
}

// Entering a state moves the attitude by a fixed step: 60 up for state 0, 40 up for state 1, 30 up
// for state 2 and 75 down for state 3. The same state 0 with breaking set takes 75 off instead,
// from 100 to 25. The first case would reach -255 and is held at -200.
TEST_F(DiplomacyTest, ChangesOfStateMoveTheAttitude) {
    struct Case {
        int start, status;
        bool breaking;
        int attitude, level;
    } const cases[] = {
        {-180, 3, false, -200, 4}, {0, 0, false, 60, 1}, {0, 1, false, 40, 2}, {0, 2, false, 30, 2},
        {100, 0, true, 25, 2},     {10, 7, false, 10, 2},  // a state outside 0..3: stored, no attitude change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.status);
        F(3).SetAttitudeTowards(4, c.start);
        F(3).SetFactionStatus(4, c.status, c.breaking);
        EXPECT_EQ(F(3).GetAttitudeTowards(4), c.attitude);
        EXPECT_EQ(F(3).GetRelationState(4), c.level);
        EXPECT_EQ(F(3).GetFactionStatus(4), c.status);
    }
}

TEST_F(DiplomacyTest, StatusListsAreInIdOrderWithTheOwnIdWhereTheyKeepIt) {
    CMANFaction& f = F(1);
    // All records start at 1, the own one included, so the entries of the other lists can come
    // only from the changes below.
    for (int n = 0; n < CMANFaction::kNationCount; ++n) f.SetFactionStatus(n, 1);
    f.SetFactionStatus(40, 0);
    f.SetFactionStatus(5, 0);
    f.SetFactionStatus(1, 2);  // the own record
    f.SetFactionStatus(30, 2);
    f.SetFactionStatus(9, 3);
    std::vector<int> list;
    f.GetFactionStatus0List(list);
    // The own id is in this list although its own record says 2, since a nation counts as allied
    // with itself whatever is stored. 40 was set before 5, which shows that the list goes by id
    // and not by the order of changes.
    EXPECT_EQ(list, (std::vector<int>{1, 5, 40}));
    f.GetFactionStatus2List(list);
    // This list does follow the own record, so 1 appears again. The same vector serves all
    // queries, so each one has to replace the old content and not append to it.
    EXPECT_EQ(list, (std::vector<int>{1, 30}));
    f.GetFactionStatus3List(list);
    EXPECT_EQ(list, (std::vector<int>{9}));
    f.SetFactionStatus(1, 1);
    f.GetFactionStatus1List(list);
    // The own record is back at 1, yet the list of state 1 leaves the own id out. The two single
    // queries below agree with the lists.
    EXPECT_EQ(std::count(list.begin(), list.end(), 1), 0);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_TRUE(f.IsFactionStatus0With(1));
    EXPECT_FALSE(f.IsFactionStatus1With(1));
    // Minor nation 10, made with medium rigor, holds state 1 about itself, yet is allied with itself.
    factions->DeleteFaction(10);
    // The rigor counts at the moment a faction is made, so the slot is emptied first, then the
    // configuration is changed, then the nation is made again.
    C_Config::GetInstancePtr()->HISTORIC_RIGOR = 1;
    factions->CreateFaction(10);
    EXPECT_EQ(F(10).GetFactionStatus(10), 1);
    EXPECT_TRUE(factions->HasFactionStatus0(10, 10));
    EXPECT_FALSE(factions->HasFactionStatus1(10, 10));
    EXPECT_FALSE(factions->HasFactionStatus1(1, 20));  // empty slot
}

TEST_F(DiplomacyTest, ConquestTellsTheFormerOwner) {
    F(2).SetAttitudeTowards(3, 0);
    // The first argument is the former owner and the second the conqueror. Nation 2 loses 10
    // towards 3, while the attitude of 3 keeps its starting value of 75.
    factions->OnTerritoryConquered(2, 3);
    EXPECT_EQ(F(2).GetAttitudeTowards(3), -10);
    EXPECT_EQ(F(3).GetAttitudeTowards(2), 75);
    factions->OnTerritoryConquered(46, 3);  // nobody's land: no faction to tell
    // Land taken from oneself is no conquest, so this call and the one before must leave the -10
    // as it stands.
    factions->OnTerritoryConquered(2, 2);
    EXPECT_EQ(F(2).GetAttitudeTowards(3), -10);
}

// ---- The treaty record

TEST_F(DiplomacyTest, TreatyRoundTripsByteForByte) {
    TTreaty t = Item(TreatyKind::kLoan, 2, 5, 10, -1234, true);
    t.state = 2;
    t.duration = 77;
    t.resource = 9;
    t.technology = 42;
    t.date[200] = 'x';  // bytes after the terminator are written too
    const auto bytes = Bytes(t);
    TTreaty back;
    ASSERT_TRUE(ReadBytes(bytes, back));
    // Writing the copy again also compares the bytes behind the terminator, which operator== does
    // not look at.
    EXPECT_EQ(Bytes(back), bytes);
    EXPECT_TRUE(back == t);
    EXPECT_TRUE(back.receives);
    EXPECT_EQ(back.date[200], 'x');
    EXPECT_EQ(back.GetDate(), "3 9 1939");
    // The same stream from an independent description of the saved order.
    TreatyProbe probe;
    // The probe holds plain integers, so the kind is given as its number, 1 for kLoan. If this
    // comparison fails while the round trip above holds, writer and reader still agree with each
    // other but the saved order has changed, and older streams would no longer fit.
    probe.kind = 1;
    probe.state = 2;
    probe.receives = true;
    probe.turns = 10;
    probe.duration = 77;
    probe.first = 2;
    probe.second = 5;
    probe.amount = -1234;
    probe.resource = 9;
    probe.technology = 42;
    std::memcpy(probe.date, t.date, sizeof probe.date);
    EXPECT_EQ(Bytes(probe), bytes);

    FactionRelationship r;
    r.factionStatus = 3;
    r.zrStatus = 4;
    r.attitude = -150;
    r.flags[0] = r.flags[5] = true;
    // The treaties are nested in the stream of the relation. With two records of different kinds,
    // the reader has to get the count right and start the second exactly where the first ends.
    r.treaties = {t, Item(TreatyKind::kTruce, 1, 2, 4)};
    const auto relationBytes = Bytes(r);
    FactionRelationship rb;
    ASSERT_TRUE(ReadBytes(relationBytes, rb));
    EXPECT_EQ(Bytes(rb), relationBytes);
    ASSERT_EQ(rb.treaties.size(), 2u);
    EXPECT_EQ(rb.treaties[1].kind, TreatyKind::kTruce);
    EXPECT_EQ(rb.attitude, -150);
    EXPECT_TRUE(rb.flags[5]);
}

TEST_F(DiplomacyTest, TreatyEqualityAndOrder) {
    TTreaty a = Item(TreatyKind::kTruce, 1, 2, 4);
    TTreaty b = a;
    b.receives = true;
    b.date[100] = 'z';
    EXPECT_TRUE(a == b);  // the side flag and the bytes after the terminator play no part
    b.amount = 1;
    EXPECT_FALSE(a == b);
    std::vector<TTreaty> list(3, a);
    // operator< ranks the states in the order 0, 2, 1 and not by their number. The amounts tag the
    // records so that their places can be read afterwards: 10, 20, 30 before the sort becomes 30,
    // 20, 10.
    list[0].state = 1;
    list[0].amount = 10;
    list[1].state = 2;
    list[1].amount = 20;
    list[2].amount = 30;
    std::stable_sort(list.begin(), list.end());
    EXPECT_EQ(list[0].amount, 30);
    EXPECT_EQ(list[1].amount, 20);
    EXPECT_EQ(list[2].amount, 10);
}

// ---- Lists of a faction

TEST_F(DiplomacyTest, ItemsInForceAreNotAddedTwiceExceptTradeKinds) {
    // Concluding the same item twice must leave one entry on each side. The item also sets
    // agreement flag 2, which other code can ask for without searching the list.
    Conclude(1, 2, Item(TreatyKind::kNonAgression, 1, 2, 10));
    Conclude(1, 2, Item(TreatyKind::kNonAgression, 1, 2, 10));
    EXPECT_EQ(F(1).GetClausesInForce(2).size(), 1u);
    EXPECT_TRUE(F(1).HasTreatyOfKind14With(2));
    EXPECT_TRUE(F(1).GetAgreementFlag(2, 2));
    // Trades may run side by side, so two items of each of the four kinds make the 8 entries
    // counted below. HasTreaty answers false for these kinds even with both items stored.
    for (int kind : {TreatyKind::kRawMaterial, TreatyKind::kTechnology, 6, TreatyKind::kAgreement17}) {
        F(3).AddClauseInForce(4, Item(kind, 3, 4, 10));
        F(3).AddClauseInForce(4, Item(kind, 3, 4, 10));
        EXPECT_FALSE(F(3).HasTreaty(4, kind, false)) << kind;
    }
    EXPECT_EQ(F(3).GetClausesInForce(4).size(), 8u);
    // A history record in force counts too.
    F(5).AddTreaty(6, Item(TreatyKind::kGlobalAlliance, 5, 6, 0));
    EXPECT_TRUE(F(5).HasTreaty(6, TreatyKind::kGlobalAlliance, false));
    // Adding the alliance record also moves the relation itself to state 0. Adding it once more
    // leaves the history at one record.
    EXPECT_EQ(F(5).GetFactionStatus(6), 0);
    F(5).AddTreaty(6, Item(TreatyKind::kGlobalAlliance, 5, 6, 0));
    EXPECT_EQ(F(5).GetTreatyHistory(6).size(), 1u);
    F(5).AddTreaty(99, Item(TreatyKind::kGlobalAlliance, 5, 6, 0));  // refused with a log line
}

TEST_F(DiplomacyTest, AgeingEndsExactlyTheItemThatRanOut) {
    F(1).GetFactionData().credits = 1000.0f;
    F(1).AddClauseInForce(2, Item(TreatyKind::kRawMaterial, 1, 2, 3, 111));
    // The item that runs out stands between two that stay, so removing by the wrong position would
    // show: 111 goes from 3 turns to 2, 222 moves to the history as finished, and 333 keeps its
    // place in the list.
    F(1).AddClauseInForce(2, Item(TreatyKind::kRawMaterial, 1, 2, 1, 222));
    F(1).AddClauseInForce(2, Item(TreatyKind::kMoney, 1, 2, -1, 333));  // not aged: stays
    const float factor = F(1).GetDiplomacyFactor(false);
    F(1).AgeTreaties();
    const auto& items = F(1).GetClausesInForce(2);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].amount, 111);
    EXPECT_EQ(items[0].turnsLeft, 2);
    EXPECT_EQ(items[1].amount, 333);
    ASSERT_EQ(F(1).GetTreatyHistory(2).size(), 1u);
    EXPECT_EQ(F(1).GetTreatyHistory(2)[0].amount, 222);
    EXPECT_EQ(F(1).GetTreatyHistory(2)[0].state, TreatyState::kFinished);
    // An agreement kept to its end earns trust. One item ended, so the factor falls by one
    // DISTRUST_DECREMENT.
    EXPECT_FLOAT_EQ(F(1).GetDiplomacyFactor(false), factor - 0.0625f);
    // A stored item that is not in force and has run out still leaves.
    TTreaty odd = Item(TreatyKind::kNonAgression, 1, 3, 1);
    F(1).AddClauseInForce(3, odd);
    F(1).AgeTreaties();
    EXPECT_TRUE(F(1).GetClausesInForce(3).empty());
    EXPECT_FALSE(F(1).GetAgreementFlag(3, 2));
}

TEST_F(DiplomacyTest, ALoanRepaidMovesItsAmount) {
    F(1).GetFactionData().credits = 1000.0f;
    F(2).GetFactionData().credits = 100.0f;
    // Nation 1 holds the loan as the receiving side, so it pays when the loan ends: 1000 - 500
    // leaves 500, and nation 2 goes from 100 to 600. The same 500 is booked as loan cost on one
    // side and loan income on the other.
    F(1).AddClauseInForce(2, Item(TreatyKind::kLoan, 1, 2, 1, 500, true));
    F(1).AgeTreaties();
    EXPECT_FLOAT_EQ(F(2).GetCredits(), 600.0f);
    EXPECT_FLOAT_EQ(F(1).GetCredits(), 500.0f);
    EXPECT_FLOAT_EQ(F(2).GetFactionData().loansIncomes, 500.0f);
    EXPECT_FLOAT_EQ(F(1).GetFactionData().loansCost, 500.0f);
    // Without the receiving side nothing moves.
    F(1).AddClauseInForce(2, Item(TreatyKind::kLoan, 1, 2, 1, 500, false));
    F(1).AgeTreaties();
    EXPECT_FLOAT_EQ(F(1).GetCredits(), 500.0f);
}

TEST_F(DiplomacyTest, ATruceThatRunsOutIsWarAgain) {
    // The truce, state 2, is set on both sides, because the test has to see both relations change.
    for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 1}}) F(a).SetFactionStatus(b, 2);
    Conclude(1, 2, Item(TreatyKind::kTruce, 1, 2, 1));
    // Only nation 1 ages its treaties, yet the return to state 3 must reach both relations at
    // once, or one side would be at war with a nation that is still in truce with it.
    F(1).AgeTreaties();
    EXPECT_EQ(F(1).GetFactionStatus(2), 3);
    EXPECT_EQ(F(2).GetFactionStatus(1), 3);
    // The other side's own copy runs out on its own turn.
    EXPECT_EQ(F(2).GetClausesInForce(1).size(), 1u);
}

TEST_F(DiplomacyTest, WarOnANationInTruceEndsEverythingButTheBombAgreement) {
    for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 1}}) {
        F(a).SetFactionStatus(b, 2);
        F(a).SetAttitudeTowards(b, 0);
    }
    // The truce and the right of passage give the war something to end, in the list as well as in
    // the flags. Flag 1 belongs to the passage and flag 6 to the bomb agreement.
    for (int kind : {TreatyKind::kTruce, TreatyKind::kRightPass, TreatyKind::kNonUseAtomicBomb}) Conclude(1, 2, Item(kind, 1, 2, 10));
    F(1).AddTreaty(2, Item(TreatyKind::kPeaceDeclaration, 1, 2, 0));
    F(2).AddTreaty(1, Item(TreatyKind::kPeaceDeclaration, 1, 2, 0));
    const float factor = F(1).GetDiplomacyFactor(false);
    factions->DeclareWar(1, 2);
    for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 1}}) {
        SCOPED_TRACE(a);
        EXPECT_EQ(F(a).GetFactionStatus(b), 3);
        ASSERT_EQ(F(a).GetClausesInForce(b).size(), 1u);
        EXPECT_EQ(F(a).GetClausesInForce(b)[0].kind, TreatyKind::kNonUseAtomicBomb);
        EXPECT_FALSE(F(a).GetAgreementFlag(b, 1));
        EXPECT_TRUE(F(a).GetAgreementFlag(b, 6));
        const auto& history = F(a).GetTreatyHistory(b);
        // Both histories carry the same war record. It names nation 2 first and nation 1 second,
        // the reverse of the arguments of DeclareWar, on both sides.
        EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](const TTreaty& t) {
            return t.kind == TreatyKind::kWarDeclaration && t.turnsLeft == -1 && t.state == 0 && t.firstNation == 2 && t.secondNation == 1;
        }));
        // The peace record may remain in the history, but not with state 0, which would still
        // count as in force.
        EXPECT_TRUE(std::none_of(history.begin(), history.end(), [](const TTreaty& t) {
            return t.kind == TreatyKind::kPeaceDeclaration && t.state == 0;
        }));
    }
    // Nation 1 loses the 75 that go with entering a war. Nation 2 loses 25 more, the step of event
    // kind 9, because nation 1 broke the truce.
    EXPECT_EQ(F(1).GetAttitudeTowards(2), -75);
    EXPECT_EQ(F(2).GetAttitudeTowards(1), -100);  // the war and the broken word
    // The distrust towards nation 1 grows by two increments of 0.125.
    EXPECT_FLOAT_EQ(F(1).GetDiplomacyFactor(false), factor + 0.25f);
    // Already at war: a second declaration does nothing.
    factions->DeclareWar(1, 2);
    EXPECT_FLOAT_EQ(F(1).GetDiplomacyFactor(false), factor + 0.25f);
}

TEST_F(DiplomacyTest, BreakingPeaceAndTruce) {
    // State 1 comes from the way SetUp makes the factions, without a record. The peace records are
    // added by hand so that the intrusion has something to cancel.
    F(1).AddTreaty(2, Item(TreatyKind::kPeaceDeclaration, 1, 2, 0));
    F(2).AddTreaty(1, Item(TreatyKind::kPeaceDeclaration, 1, 2, 0));
    Conclude(1, 2, Item(TreatyKind::kNonAgression, 1, 2, 10));
    factions->IntrusionInStatus1(1, 2);  // an army of 2 stands in a territory of 1 at peace
    for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 1}}) {
        EXPECT_EQ(F(a).GetFactionStatus(b), 3);
        EXPECT_TRUE(F(a).GetClausesInForce(b).empty());
        const auto& history = F(a).GetTreatyHistory(b);
        EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](const TTreaty& t) {
            return t.kind == TreatyKind::kPeaceDeclaration && t.state == TreatyState::kCancelled;
        }));
    }
    for (auto [a, b] : {std::pair{3, 4}, std::pair{4, 3}}) {
        F(a).SetFactionStatus(b, 2);
        F(a).SetAttitudeTowards(b, 0);
    }
    Conclude(3, 4, Item(TreatyKind::kTruce, 3, 4, 10));
    // An intrusion during a truce ends the truce on both sides. Nation 4 goes from 0 to -25, a
    // single step of event kind 9, without the 75 of a war.
    factions->IntrusionInStatus2(3, 4);
    EXPECT_TRUE(F(3).GetClausesInForce(4).empty());
    EXPECT_TRUE(F(4).GetClausesInForce(3).empty());
    EXPECT_EQ(F(4).GetAttitudeTowards(3), -25);
    // New records are added at the end of the history, so the broken truce is the last one.
    EXPECT_EQ(F(3).GetTreatyHistory(4).back().state, TreatyState::kCancelled);
}

// ---- What may be offered, and at what price

TEST_F(DiplomacyTest, TreatyClausesFollowTheirRules) {
    C_Config* config = C_Config::GetInstancePtr();
    // The stock the cases draw on: 500 credits, 2 units of material 3, 50 units of material 9,
    // which is petroleum, and technology 40. The value of a case is an amount for kinds 0 and 3,
    // an id for kinds 4 and 5, and -1 where the kind needs none.
    F(1).GetFactionData().credits = 500.0f;
    F(1).SetRawMaterialAmount(3, 2);
    F(1).SetRawMaterialAmount(9, 50);
    F(10).SetRawMaterialAmount(3, 1);
    F(1).SetTechnology(40, true);
    F(1).SetAttitudeTowards(2, 80);
    // Seen from nation 1, nation 2 is at peace, 5 is an ally and 6 is at war. The cases pick their
    // partner by these states.
    F(1).SetFactionStatus(2, 1);
    F(2).SetFactionStatus(1, 1);
    F(1).SetFactionStatus(5, 0);
    F(5).SetFactionStatus(1, 0);
    F(1).SetFactionStatus(6, 3);
    // The giver may not offer all it has: 499 of 500 credits pass and 500 do not, and 49 of 50
    // units of petroleum pass and 50 do not.
    struct Case {
        int rigor, a, b, kind;
        float value;
        bool allowed;
    } const cases[] = {
        {2, 1, 2, 0, 499.0f, true},  {2, 1, 2, 0, 500.0f, false},
        {2, 1, 2, 3, 49.0f, true},   {2, 1, 2, 3, 50.0f, false},
        {2, 1, 2, 4, 3.0f, true},    {2, 1, 2, 4, 9.0f, false},   // petroleum is never a raw-material item
        {2, 1, 6, 4, 3.0f, false},   {2, 10, 2, 4, 3.0f, true},   // at war / a minor nation needs one unit
        {2, 1, 2, 5, 40.0f, true},   {2, 1, 2, 5, 39.0f, false},
        {2, 1, 2, 13, -1.0f, true},  {2, 1, 2, 18, -1.0f, true},
        {2, 1, 5, 20, -1.0f, true},  {2, 1, 2, 20, -1.0f, false},  // only between allies
        {1, 1, 5, 20, -1.0f, false}, {0, 1, 5, 20, -1.0f, false}, // and only with low rigor
        {2, 1, 2, 19, -1.0f, true},  {1, 1, 2, 19, -1.0f, false}, // two playable nations
        {1, 1, 10, 7, -1.0f, true},  {2, 1, 6, 8, -1.0f, true},
        {2, 1, 6, 12, -1.0f, true},  {2, 1, 2, 12, -1.0f, false},
        {2, 1, 2, 6, -1.0f, false},  {2, 1, 2, 23, -1.0f, false},
        {2, 1, 20, 0, 1.0f, false},  // empty slot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rigor " << c.rigor << " " << c.a << "->" << c.b << " kind " << c.kind);
        // The rules read the rigor at the time of the check, so it can change from case to case,
        // while the factions keep the relations they were made with.
        config->HISTORIC_RIGOR = c.rigor;
        EXPECT_EQ(factions->CheckTreatyClause(c.a, c.b, c.kind, c.value), c.allowed);
    }
    config->HISTORIC_RIGOR = 2;
    EXPECT_TRUE(factions->CanOfferDiplomaticAction(1, 2, TreatyKind::kRawMaterial));
    EXPECT_TRUE(factions->CanOfferDiplomaticAction(1, 2, TreatyKind::kTechnology));
    EXPECT_FALSE(factions->CanOfferDiplomaticAction(1, 2, 9));
    // A right of passage already granted is not offered again.
    factions->SetTreaty(2, 1, true);
    EXPECT_FALSE(factions->CheckTreatyClause(1, 2, TreatyKind::kRightPass, -1.0f));
    EXPECT_TRUE(factions->CheckTreatyClause(2, 1, TreatyKind::kRightPassCancelation, -1.0f));
}

TEST_F(DiplomacyTest, AllianceVetoWithThreePlayableAllies) {
    // Nation 3 gets three playable allies, set on both sides. That is enough to refuse a further
    // alliance, and the refusal is expressed as the value -1000000 rather than as a separate
    // answer.
    for (int n : {4, 5, 6}) {
        F(3).SetFactionStatus(n, 0);
        F(n).SetFactionStatus(3, 0);
    }
    // Equal credits keep the ratio of strengths at 1, so the values below depend on alliances and
    // mood alone.
    for (int n = 0; n < 7; ++n) F(n).GetFactionData().credits = 1000.0f;
    EXPECT_FLOAT_EQ(factions->GetTreatyAcceptance(1, 3, TreatyKind::kGlobalAlliance), -1000000.0f);
    F(6).SetFactionStatus(3, 1);
    F(3).SetFactionStatus(6, 1);
    // Two allies left: the value of the alliance, 1.5 - 75 x 0.005 mood, equal strengths, factor 1.
    F(1).SetAttitudeTowards(3, 75);
    // 1.5 - 75 x 0.005 is 1.125, and times the base value of 150 that makes 168.75.
    EXPECT_FLOAT_EQ(factions->GetTreatyAcceptance(1, 3, TreatyKind::kGlobalAlliance), 1.125f * 1.0f * 1.0f * 150.0f);
    // An ally of one side at war with the other.
    F(5).SetFactionStatus(1, 3);
    EXPECT_FLOAT_EQ(factions->GetTreatyAcceptance(1, 3, TreatyKind::kGlobalAlliance), -1000000.0f);
    // A minor nation proposing is never vetoed.
    EXPECT_GT(factions->GetTreatyAcceptance(10, 3, TreatyKind::kGlobalAlliance), 0.0f);
}

TEST_F(DiplomacyTest, EmptyStrengthsAndEmptySetsGiveNumbers) {
    // With nothing on either side a ratio of strengths becomes 0 to 0, which is not a number in
    // plain float division. A NaN would then make later comparisons of offers false, so each kind
    // up to kLastKind has to give a finite value.
    for (int n = 0; n < 7; ++n) F(n).GetFactionData().credits = 0.0f;
    F(10).GetFactionData().credits = 0.0f;
    for (int kind = 0; kind <= TreatyKind::kLastKind; ++kind) {
        const float value = factions->GetTreatyAcceptance(1, 2, kind);
        EXPECT_FALSE(std::isnan(value)) << kind;
        EXPECT_FALSE(std::isinf(value)) << kind;
    }
    F(1).GetFactionData().credits = 10.0f;
    // Nothing against something: the ratio is capped at 10.
    F(1).SetAttitudeTowards(2, 0);
    MANConst::BASEVALUE_PEACE_DECLARATION = 1.0f;
    // Attitude 0 leaves the full 1.5, a strength of 10 credits against none counts as 10 and not
    // as infinite, and the base value is 1, so the result is 15.
    EXPECT_FLOAT_EQ(factions->GetTreatyAcceptance(1, 2, TreatyKind::kPeaceDeclaration), 1.5f * 10.0f * 1.0f);
    EXPECT_EQ(F(1).GetTerritoryToGive(), -1);
    // Starts at -1, so the 0 expected below proves that the call has written the count.
    int count = -1;
    EXPECT_TRUE(F(10).GetNationsToNegotiateDiplomaticTreaty(TreatyKind::kGlobalAlliance, count).empty());
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(F(1).GetTradePartners(99, 1.0f).empty());
}

TEST_F(DiplomacyTest, PricesOfItems) {
    F(1).SetAttitudeTowards(2, 100);  // mood 1
    F(10).SetAttitudeTowards(2, 100);
    MANConst::GOLD_VALUE = 200.0f;
    EXPECT_FLOAT_EQ(factions->GetMood(1, 2), 1.0f);
    // 200 for gold, 3 units and mood 1 make 600. Nation 10 asks 0.65 of that, 390.
    EXPECT_FLOAT_EQ(factions->GetRawMaterialPrice(1, 2, 5, 3.0f), 200.0f * 1.0f * 3.0f * 1.0f);
    EXPECT_FLOAT_EQ(factions->GetRawMaterialPrice(10, 2, 5, 3.0f), 200.0f * 3.0f * 0.65f);  // a minor nation asks less
    EXPECT_FLOAT_EQ(factions->GetRawMaterialPrice(1, 2, 15, 3.0f), 0.0f);
    // The same 1000 credits are worth 900 as this loan and 1000 as money.
    EXPECT_FLOAT_EQ(factions->GetLoanValue(1, 2, 1000.0f, 5.0f), 900.0f);
    EXPECT_FLOAT_EQ(factions->GetMoneyValue(1, 2, 1000.0f), 1000.0f);
    EXPECT_FLOAT_EQ(factions->GetCreditValue(1, 2, 1000.0f), 1.0f);
    // The factor is read from the second nation. It rises from 1 to 1.5, which lifts 1000 credits
    // to 1500 and also enters the technology price below.
    F(2).AddDiplomacyFactor(0.5f);  // factor 1.5
    EXPECT_FLOAT_EQ(factions->GetMoneyValue(1, 2, 1000.0f), 1500.0f);
    // Technology 7: level 1, owned by two of the seven playable nations.
    F(1).SetTechnology(7, true);
    F(3).SetTechnology(7, true);
    EXPECT_EQ(factions->CountTechnologyOwners(7), 2);
    // A technology costs less the more playable nations own it. Here 1.5 x 2 x 5/7 x 300 gives
    // about 642.86, where the 2 is the level plus one.
    EXPECT_FLOAT_EQ(factions->GetTechnologyPrice(1, 2, 7), 1.5f * 2.0f * (1.0f - 2.0f / 7.0f) * 300.0f);
    EXPECT_FLOAT_EQ(factions->GetTechnologyPrice(1, 3, 7), 0.0f);  // the buyer owns it
    EXPECT_FLOAT_EQ(factions->GetTechnologyPrice(1, 2, 41), 0.0f);
}

// The price of a technology grows with its level in the research table, from a manager made
// the ordinary way.
TEST_F(DiplomacyTest, TechnologyPricesFollowTheLevel) {
    F(1).SetAttitudeTowards(2, 100);  // mood 1, factor 1
    struct Case {
        int technology, level;
    } const cases[] = {{0, 0}, {7, 1}, {20, 4}, {38, 11}, {40, 13}};
    // No playable nation owns these technologies, so the part for rarity is 1 and the price equals
    // the plain value. Technology 20 at level 4 gives 5 x 300 = 1500.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technology);
        EXPECT_EQ(factions->GetTechnologyLevel(c.technology), c.level);
        EXPECT_FLOAT_EQ(factions->GetTechnologyValue(c.technology), static_cast<float>(c.level + 1) * 300.0f);
        EXPECT_FLOAT_EQ(factions->GetTechnologyPrice(1, 2, c.technology), static_cast<float>(c.level + 1) * 300.0f);
    }
    // Valid ids run from 0 to 40. The first id on either side must give 0 and not read outside the
    // table.
    EXPECT_FLOAT_EQ(factions->GetTechnologyValue(-1), 0.0f);
    EXPECT_FLOAT_EQ(factions->GetTechnologyValue(41), 0.0f);
}

TEST_F(DiplomacyTest, PassageFromFlagsAndAgreements) {
    struct Case {
        int a, b;
        bool check, free;
    };
    // Nothing yet between 1 and 2 (peace at low rigor).
    EXPECT_FALSE(factions->CheckTreatyWith(1, 2));
    EXPECT_FALSE(factions->HasFreePassage(1, 2));
    EXPECT_TRUE(factions->CheckTreatyWith(1, 20));  // an empty slot lets pass
    EXPECT_TRUE(factions->HasFreePassage(20, 1));
    // Agreement 16 opens free passage without being a right of passage, so the two queries part
    // here: HasFreePassage turns true while CheckTreatyWith stays false.
    F(1).AddClauseInForce(2, Item(TreatyKind::kAgreement16, 1, 2, 10));
    EXPECT_TRUE(factions->HasFreePassage(1, 2));
    EXPECT_FALSE(factions->CheckTreatyWith(1, 2));
    Conclude(3, 4, Item(TreatyKind::kRightPass, 3, 4, 10));
    // The right was concluded on both sides and so works in both directions. Nation 5 took no part
    // and shows that the right does not spread to others.
    const Case cases[] = {{3, 4, true, true}, {4, 3, true, true}, {3, 5, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(factions->CheckTreatyWith(c.a, c.b), c.check) << c.a << "->" << c.b;
        EXPECT_EQ(factions->HasFreePassage(c.a, c.b), c.free) << c.a << "->" << c.b;
    }
    EXPECT_TRUE(F(3).HasRightOfPassageFlag(4));
    EXPECT_FALSE(F(3).HasNonUseOfAtomicBombFlag(4));
    // Cancelling breaks the item: state 2 in the history, the flag cleared.
    F(3).CancelTreaty(4, TreatyKind::kRightPass);
    EXPECT_FALSE(factions->CheckTreatyWith(3, 4));
    EXPECT_EQ(F(3).GetTreatyHistory(4).back().state, TreatyState::kCancelled);
}

TEST_F(DiplomacyTest, ComputerViewsOfDiplomaticActions) {
    // With equal credits no nation is stronger than another, so the wishes below follow the
    // attitudes.
    for (int n = 0; n < 7; ++n) F(n).GetFactionData().credits = 1000.0f;
    F(1).SetAttitudeTowards(2, -150);
    F(1).SetAttitudeTowards(3, 120);
    F(1).SetAttitudeTowards(4, 40);
    F(1).SetAttitudeTowards(10, -160);
    struct Case {
        int nation, kind;
        bool wanted;
    } const cases[] = {
        {2, TreatyKind::kWarDeclaration, true},    // attitude -150
        {4, TreatyKind::kWarDeclaration, false},
        {3, TreatyKind::kGlobalAlliance, true},    // attitude 120
        {4, TreatyKind::kGlobalAlliance, false},   // attitude 40
        {10, TreatyKind::kGlobalAlliance, false},  // not playable
        {4, TreatyKind::kGlobalAllianceCancelation, false},  // not allies
        {4, TreatyKind::kMoney, false},
    };
    for (const Case& c : cases) EXPECT_EQ(F(1).WantsDiplomaticAction(c.nation, c.kind), c.wanted) << c.nation << " kind " << c.kind;
    EXPECT_FALSE(F(10).WantsDiplomaticAction(1, TreatyKind::kWarDeclaration));  // minor nations never answer
    // Nations 2 and 10 both qualify for a war, valued alike: the first one by id is the partner.
    int count = 0;
    // Only the best partner comes back, not all that qualify, so the count is 1 as well.
    EXPECT_EQ(F(1).GetNationsToNegotiateDiplomaticTreaty(TreatyKind::kWarDeclaration, count), (std::vector<int>{2}));
    EXPECT_EQ(count, 1);
    // Trade partners for money, cheapest first, equal values in id order.
    F(4).SetAttitudeTowards(1, 150);  // a friendly nation 4 values the money least: first
    const std::vector<int> partners = F(1).GetTradePartners(TreatyKind::kMoney, 10.0f);
    // The checks below use begin() + 1, which is undefined for an empty list, so the test has to
    // stop here if there are no partners.
    ASSERT_FALSE(partners.empty());
    EXPECT_TRUE(std::find(partners.begin(), partners.end(), 1) == partners.end());
    const auto four = std::find(partners.begin(), partners.end(), 4);
    ASSERT_NE(four, partners.end());
    EXPECT_EQ(four, partners.begin());
    // Nation 4 holds the first place by its value and is left out. The others value the money
    // alike, so they must follow in id order.
    EXPECT_TRUE(std::is_sorted(partners.begin() + 1, partners.end()));
}

// ---- Negotiation record and transfers

TEST_F(DiplomacyTest, CreditTransferMovesTheAmountAndBooksWholeCredits) {
    F(1).GetFactionData().credits = 100.0f;
    F(2).GetFactionData().credits = 50.0f;
    // Direction 0 makes the first faction pay. The balances move by the full 12.7, but the books
    // on both sides take whole credits, 12.
    ASSERT_TRUE(CreditTransfer::Apply(&F(1), &F(2), {12.7f, 0}));
    EXPECT_FLOAT_EQ(F(1).GetCredits(), 100.0f - 12.7f);
    EXPECT_FLOAT_EQ(F(2).GetCredits(), 50.0f + 12.7f);
    EXPECT_FLOAT_EQ(F(1).GetFactionData().tradingCost, 12.0f);
    EXPECT_FLOAT_EQ(F(2).GetFactionData().tradingIncomes, 12.0f);
    // The other direction: the second pays.
    ASSERT_TRUE(CreditTransfer::Apply(&F(1), &F(2), {2.0f, 1}));
    EXPECT_FLOAT_EQ(F(2).GetFactionData().tradingCost, 2.0f);
    // Refused: more than the payer holds, negative, not a number, no payee.
    struct Case {
        float amount;
        std::uint8_t direction;
        bool second;
    } const refused[] = {{1000.0f, 0, true}, {-5.0f, 0, true}, {NAN, 0, true}, {INFINITY, 0, true}, {1.0f, 0, false}};
    for (const Case& c : refused) {
        // The balance is taken before each attempt, since a refused transfer must leave the payer
        // exactly as it was.
        const float before = F(1).GetCredits();
        EXPECT_FALSE(CreditTransfer::Apply(&F(1), c.second ? &F(2) : nullptr, {c.amount, c.direction})) << c.amount;
        EXPECT_FLOAT_EQ(F(1).GetCredits(), before);
    }
}

TEST_F(DiplomacyTest, PetroleumTransferMovesWholeUnits) {
    F(1).SetRawMaterialAmount(9, 40);
    F(2).SetRawMaterialAmount(9, 0);
    // The fraction is dropped before anything moves, so 12.7 becomes 12 units on both sides: 40 -
    // 12 leaves 28, and no unit is lost or made by rounding.
    ASSERT_TRUE(PetroleumTransfer::Apply(&F(2), &F(1), {12.7f, 1}));  // the second (nation 1) pays
    EXPECT_EQ(F(1).GetPetroleum(), 28);
    EXPECT_EQ(F(2).GetPetroleum(), 12);
    // Direction 0 now makes nation 2 pay, and it holds 12 units, one too few. The refusal must
    // move nothing.
    EXPECT_FALSE(PetroleumTransfer::Apply(&F(2), &F(1), {13.0f, 0}));
    EXPECT_EQ(F(2).GetPetroleum(), 12);
    // A faction cannot trade with itself, even though it holds enough.
    EXPECT_FALSE(PetroleumTransfer::Apply(&F(2), &F(2), {1.0f, 0}));
}

TEST_F(DiplomacyTest, AnIdleLoopAsksForAGestureAfterMoreThanFiveSeconds) {
    FakeClock clock;
    CampaignServices::SetPresentation(&clock);
    CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
    // Set before the negotiation opens, because the idle time is counted from the loop that starts
    // then.
    clock.now = 0;
    ASSERT_TRUE(negotiation.OpenNegotiation(&F(1), &F(2)));
    struct Step {
        std::uint64_t now;
        // At 5000 the limit is reached but not passed, so nothing happens. At 5001 the gesture is
        // requested and the loop time starts again, so at 9000 only 3999 ms have gone by and no
        // second gesture is asked for.
        int reaction;
    } const steps[] = {{5000, 0}, {5001, 1}, {9000, 1}};
    for (const Step& s : steps) {
        clock.now = s.now;
        negotiation.CheckIdleGesture();
        EXPECT_EQ(negotiation.GetReaction(), s.reaction) << s.now;
    }
    // The gesture shows in the front and in the queued place, yet the single call below is enough
    // to use it up.
    EXPECT_EQ(negotiation.GetQueuedReaction(), 1);
    EXPECT_EQ(negotiation.GetLoopStart(), 5001u);
    // The gesture plays once and the loop comes back; then an answer waits behind a mood change.
    negotiation.PlayNextLeaderVideo();
    EXPECT_EQ(negotiation.GetReaction(), 0);
    EXPECT_FALSE(negotiation.IsLoopPlaying());
    negotiation.PlayNextLeaderVideo();
    EXPECT_TRUE(negotiation.IsLoopPlaying());
    // The second call returns to the loop and takes its start from the clock, which still stands
    // at 9000. Idle time is counted from here again.
    EXPECT_EQ(negotiation.GetLoopStart(), 9000u);
    negotiation.RequestReaction(4);
    negotiation.RequestReaction(2);
    EXPECT_EQ(negotiation.GetReaction(), 4);
    EXPECT_EQ(negotiation.GetQueuedReaction(), 2);
    // The answer moves up from the queue to the front and leaves the queue empty.
    negotiation.PlayNextLeaderVideo();
    EXPECT_EQ(negotiation.GetReaction(), 2);
    EXPECT_EQ(negotiation.GetQueuedReaction(), 0);
}

TEST_F(DiplomacyTest, LeaderClipNames) {
    // The name is the nation in two digits followed by level, phase and variant, so 3, 2, 1, 1
    // gives 03211. Nations 7 and 46 share the clip 07000 whatever the other values are, and a
    // level or variant of -1 counts as 0.
    struct Case {
        int nation, level, phase, variant;
        const char* name;
    } const cases[] = {{3, 2, 0, 0, "03200.bik"}, {3, 2, 1, 1, "03211.bik"}, {3, 0, 4, 2, "03042.bik"},
                       {3, 0, 4, 6, "03046.bik"}, {0, 4, 3, 0, "00430.bik"}, {7, 2, 0, 0, "07000.bik"},
                       {46, 0, 4, 7, "07000.bik"}, {3, -1, 4, -1, "03040.bik"}};
    for (const Case& c : cases)
        EXPECT_EQ(CMANTreatyNegotiation::LeaderVideoName(c.nation, c.level, c.phase, c.variant), c.name) << c.name;
    // For 0 to 3 the variant is 7 minus the input. 4 falls outside that pattern and gives 7 as
    // well.
    const int variants[][2] = {{3, 4}, {2, 5}, {1, 6}, {0, 7}, {4, 7}};
    for (const auto& v : variants) EXPECT_EQ(CMANTreatyNegotiation::BetterMoodVariant(v[0]), v[1]) << v[0];
}

TEST_F(DiplomacyTest, CounterpartQueriesFollowTheOrientation) {
    CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
    F(1).SetLocalPlayer(true);
    factions->SetPlayerFactionIndex(1);
    F(1).SetFactionStatus(2, 2);
    F(1).SetAttitudeTowards(2, 130);
    // The two attitudes differ, so a query that reads the wrong side shows. The counterpart's
    // level comes from its own view of the player, where -10 is level 3, while the player's
    // attitude is the 130 that F(1) holds.
    F(2).SetAttitudeTowards(1, -10);
    // Editing: the counterpart is side 1; answering: side 0. Either way the player is F(1).
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        if (direction == 0) negotiation.SetFactions(&F(1), &F(2), 0);
        else negotiation.SetFactions(&F(2), &F(1), 1);
        EXPECT_EQ(negotiation.GetCounterpart(), &F(2));
        EXPECT_EQ(negotiation.GetCounterpartLevel(), 3);
        EXPECT_EQ(negotiation.GetPlayerAttitude(), 130);
        EXPECT_EQ(negotiation.GetPlayerStatus(), 2);
    }
    // Without sides there is no relation to read, so the queries must answer with 0 and
    // kNoRelation and not follow a null pointer.
    negotiation.Reset();
    EXPECT_EQ(negotiation.GetFactionA(), nullptr);
    EXPECT_EQ(negotiation.GetPlayerAttitude(), 0);
    EXPECT_EQ(negotiation.GetCounterpartLevel(), CMANFaction::kNoRelation);
}

TEST_F(DiplomacyTest, NetworkNegotiationChecksThePeerAndEveryId) {
    FakeNetwork network;
    CampaignServices::SetNetwork(&network);
    CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
    // Valid clauses with ids at their upper bounds, technology 40 and territory 600. They go into
    // each message, so a refusal comes from the case and not from them.
    const std::vector<TreatyClause> good = {{TreatyKind::kMoney, -1, 100.0f}, {TreatyKind::kTechnology, 40, 0.0f},
                                            {TreatyKind::kGrantTerritory, 600, 0.0f}};
    // Decision 0 is a proposal and 1 an answer. Peer 7 with 2, 3, 0 and a sound clause is
    // accepted, so the refused rows that keep this head show which clause check stops them.
    // Material 9 is refused because petroleum does not travel as a raw material, and the id of a
    // truce is checked as a nation, so 47 is too high.
    struct Case {
        std::uint32_t peer;
        int petitioner, demanded, decision;
        TreatyClause clause;
        bool accepted;
    } const cases[] = {
        {8, 3, 2, 1, {TreatyKind::kTruce, -1, 0.0f}, true},   // an answer: its sender is the petitioner
        {7, 2, 3, 0, {TreatyKind::kRawMaterial, 4, 1.0f}, true},
        {8, 2, 3, 1, {TreatyKind::kTruce, -1, 0.0f}, false},  // an answer not from its petitioner
        {8, 2, 3, 0, {TreatyKind::kMoney, -1, 1.0f}, false},  // the peer does not play the petitioner
        {9, 2, 3, 0, {TreatyKind::kMoney, -1, 1.0f}, false},
        {7, 2, 47, 0, {TreatyKind::kMoney, -1, 1.0f}, false},
        {7, 2, 2, 0, {TreatyKind::kMoney, -1, 1.0f}, false},
        {7, 2, 20, 0, {TreatyKind::kMoney, -1, 1.0f}, false},  // no faction
        {7, 2, 3, 4, {TreatyKind::kMoney, -1, 1.0f}, false},
        {7, 2, 3, -1, {TreatyKind::kMoney, -1, 1.0f}, false},
        {7, 2, 3, 0, {24, -1, 1.0f}, false},
        {7, 2, 3, 0, {TreatyKind::kRawMaterial, 9, 1.0f}, false},
        {7, 2, 3, 0, {TreatyKind::kRawMaterial, 15, 1.0f}, false},
        {7, 2, 3, 0, {TreatyKind::kTechnology, 41, 1.0f}, false},
        {7, 2, 3, 0, {TreatyKind::kGrantTerritory, 0, 1.0f}, false},
        {7, 2, 3, 0, {TreatyKind::kGrantTerritory, 601, 1.0f}, false},
        {7, 2, 3, 0, {TreatyKind::kMoney, -1, -1.0f}, false},
        {7, 2, 3, 0, {TreatyKind::kMoney, -1, NAN}, false},
        {7, 2, 3, 0, {TreatyKind::kTruce, 47, 0.0f}, false},
    };
    std::size_t forwarded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "peer " << c.peer << " clause " << c.clause.kind << "/" << c.clause.id);
        std::vector<TreatyClause> demands = good;
        demands.push_back(c.clause);
        EXPECT_EQ(negotiation.OnNetTreatyNegotiation(c.peer, c.petitioner, c.demanded, c.decision, good, demands), c.accepted);
        if (c.accepted) ++forwarded;
        // ContinueNegotiation runs once for each accepted message. A refused one must not reach it
        // at all, or the campaign would act on a message that failed its checks.
        EXPECT_EQ(m_diplomacy.continued.size(), forwarded);
    }
    // The record holds the last accepted message: petitioner 2, and the three common demands plus
    // the one of the case.
    EXPECT_EQ(negotiation.GetFactionA(), &F(2));
    EXPECT_EQ(negotiation.GetDemands().size(), 4u);
    std::vector<TreatyClause> many(65, TreatyClause{});
    EXPECT_FALSE(negotiation.OnNetTreatyNegotiation(7, 2, 3, 0, many, {}));
}

// ---- Armies that lose their right to stand

class DiplomacyWorldTest : public DiplomacyTest {
protected:
    // Makes a territory with four squares and enters it in its owner's list. Without that last
    // step the faction would have no land to send its armies to. Building 11 is what lets air
    // armies use the territory.
    C_MANTerritory& Land(int id, int owner, bool airfield = false) {
        C_MANTerritory& t = world.Territory(id, owner);
        square place;
        place.m_position = {0.0f, 0.0f, 12.68f};
        t.GetData()->squares.assign(4, place);
        if (airfield) TerritoryQueryTestAccess::AddBuilding(t, 11);
        factions->AddTerritoryToOwner(&t);
        return t;
    }
    // The caller shares ownership, so an army can still be asked for its place after the
    // evacuation has moved it.
    std::shared_ptr<CMANArmy> Stand(C_MANTerritory& t, int nation, EMANArmyKind kind = EMANArmyKind::Land) {
        auto army = world.Army(nation, 5.0f, kind);
        t.AddArmy(army);
        return army;
    }
    // Belongs to the test object, so the territories are still alive when TearDown releases the
    // factions that point to them.
    QueryWorld world;
};

TEST_F(DiplomacyWorldTest, APassageThatRunsOutSendsTheArmiesHome) {
    C_MANTerritory& home = Land(1, 1);
    C_MANTerritory& base = Land(2, 1, true);
    C_MANTerritory& foreign = Land(3, 2);
    F(1).SetLocalPlayer(true);
    // Three kinds of army stand on the same foreign land, and each ends differently: the land army
    // goes to territory 1, the air army to the airfield in territory 2, and the spy remains.
    auto land = Stand(foreign, 1);
    auto air = Stand(foreign, 1, EMANArmyKind::Air);
    auto spy = Stand(foreign, 1, EMANArmyKind::Spy);
    ASSERT_EQ(land->GetTerritId(), 3);
    // The item is added on the side of nation 1 only, yet the flag on the side of nation 2 is set
    // as well.
    F(1).AddClauseInForce(2, Item(TreatyKind::kRightPass, 1, 2, 1));
    EXPECT_TRUE(F(2).HasRightOfPassageFlag(1));
    F(1).AgeTreaties();
    EXPECT_FALSE(F(1).GetAgreementFlag(2, 1));
    EXPECT_EQ(land->GetTerritId(), home.GetId());
    EXPECT_EQ(air->GetTerritId(), base.GetId());
    EXPECT_EQ(spy->GetTerritId(), 3);  // spies stay
    // One line for each army that moved, so two. The spy must not be reported.
    const auto moved = std::count_if(m_diplomacy.lines.begin(), m_diplomacy.lines.end(), [](const auto& l) { return l.text == 20639; });
    EXPECT_EQ(moved, 2);
}

TEST_F(DiplomacyWorldTest, AnAirArmyWithoutAirfieldIsLost) {
    // Nation 1 owns land but no airfield, so the air army has nowhere to go and is passed to the
    // army manager for deletion.
    Land(1, 1);
    C_MANTerritory& foreign = Land(3, 2);
    F(1).SetLocalPlayer(true);
    auto air = Stand(foreign, 1, EMANArmyKind::Air);
    F(1).EvacuateArmies(3);
    EXPECT_EQ(CMANArmyManager::GetInstancePtr()->GetDeletionCount(), 1);
    EXPECT_TRUE(std::any_of(m_diplomacy.lines.begin(), m_diplomacy.lines.end(), [](const auto& l) { return l.text == 20638; }));
    F(1).EvacuateArmies(999);  // no such territory: a log line
}

TEST_F(DiplomacyWorldTest, GrantedTerritoryKeepsAlliedArmiesOnly) {
    Land(1, 1);
    C_MANTerritory& given = Land(2, 1);
    Land(3, 2);
    Land(4, 3);
    auto army = Stand(given, 1);
    // The state decides what happens to the army: with an ally as the new owner it may stay in
    // territory 2, where a nation at peace would have it sent away as in the second half of the
    // test.
    F(1).SetFactionStatus(2, 0);  // ally
    factions->GrantTerritory(&F(1), &F(2), 2);
    EXPECT_EQ(given.GetOwner(), 2);
    // The grant sets the affinity towards the new owner to 50 and towards the giver to -100.
    EXPECT_EQ(given.GetAffinity(2), 50);
    EXPECT_EQ(given.GetAffinity(1), -100);
    EXPECT_EQ(army->GetTerritId(), 2);
    EXPECT_TRUE(F(2).HasTerritory(&given));
    EXPECT_FALSE(F(1).HasTerritory(&given));
    // Back from 2 to ... 3 at peace: 2 has no army there; then 1 gives its first land to 3.
    C_MANTerritory& other = *CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(1);
    auto second = Stand(other, 1);
    // Has to exist before the grant. Territory 2 is already given away and territory 1 goes now,
    // so 5 is the only land of nation 1 that the army can move to.
    Land(5, 1);
    factions->GrantTerritory(&F(1), &F(3), 1);
    EXPECT_EQ(other.GetOwner(), 3);
    EXPECT_EQ(second->GetTerritId(), 5);
    // Not the giver's: nothing happens.
    factions->GrantTerritory(&F(1), &F(3), 4);
    EXPECT_EQ(CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(4)->GetOwner(), 3);
}

TEST_F(DiplomacyWorldTest, DefeatEndsAlliancesWithRecords) {
    C_MANTerritory& t = Land(1, 1);
    (void)t;
    F(1).SetFactionStatus(2, 0);
    F(2).SetFactionStatus(1, 0);
    Conclude(1, 2, Item(TreatyKind::kRightPass, 1, 2, 10));
    // Territory 1 is the only land of nation 1, so the check that follows finds it without any and
    // declares it defeated.
    factions->RemoveTerritoryFromOwner(&t);
    factions->CheckDefeat(F(1));
    EXPECT_TRUE(F(1).IsDefeated());
    for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 1}}) {
        // The alliance falls back to state 1 on both sides. Each history gets a record of kind 20
        // and one of kind 8, and the agreements in force end together with their flags.
        EXPECT_EQ(F(a).GetFactionStatus(b), 1);
        const auto& history = F(a).GetTreatyHistory(b);
        EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](const TTreaty& r) { return r.kind == 20; }));
        EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](const TTreaty& r) { return r.kind == 8; }));
        EXPECT_TRUE(F(a).GetClausesInForce(b).empty());
        EXPECT_FALSE(F(a).GetAgreementFlag(b, 1));
    }
}

}  // namespace
