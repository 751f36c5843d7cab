// The execution of agreed treaties: the executor of each clause kind on the factions' records,
// the checks every clause passes before it acts, the counterpart's answer and its phrase, and the
// treaties between computer factions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Manager/AIWorldState.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Negotiation.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/TreatyExecution.h"
#include "Config/Config.h"

namespace {

using Clause = AI::TreatyClause;

// Stands in for the negotiation window and keeps what the negotiation tells it, in the order of
// the calls.
class ExecutionDiplomacy final : public ICampaignDiplomacy {
public:
    std::string GetDateText() const override { return "1 10 1939"; }
    void ShowAnswer(int phrase, int reaction, bool accepted) override { answers.push_back({phrase, reaction, accepted ? 1 : 0}); }
    void UpdateTreeEnables(uInterface::Window3D* /*window*/) override { ++treeUpdates; }
    // The player edits as side 0 here: the player's list is side 0's.
    std::vector<TreatyClause>* ClearOfferList(uInterface::Window3D* /*window*/, bool playerList) override {
        // Notes which side's list was emptied, 0 for the player's and 1 for the counterpart's.
        // There is no real window list here, so null is returned.
        cleared.push_back(playerList ? 0 : 1);
        return nullptr;
    }
    std::vector<std::vector<int>> answers;  // phrase, reaction, accepted
    std::vector<int> cleared;
    int treeUpdates = 0;
};

class ExecutionReports final : public ICampaignReports {
public:
    // Each news item is kept as event and the two nations, in that order, so a test can compare
    // the whole list at once.
    void QueueNews(int event, int a, int b) override { news.push_back({event, a, b}); }
    std::vector<std::vector<int>> news;
};

// The fields run kind, item, amount, interest and a last one left at -1. Interest is in percent:
// Credit(1000, 5) is repaid as 1050. Clauses without an item carry -1 there.
Clause Money(float amount) { return {TreatyKind::kMoney, -1, amount, 0.0f, -1}; }
Clause Credit(float amount, float interest) { return {TreatyKind::kCredit, -1, amount, interest, -1}; }
Clause Item(int kind, int index) { return {kind, index, -1.0f, 0.0f, -1}; }
Clause Act(int kind) { return {kind, -1, -1.0f, 0.0f, -1}; }

// Sets up three computer factions with equal credits and no distrust, under fixed treaty
// constants, so the expected numbers can be worked out by hand. Two of the tests call SetUp and
// TearDown themselves between cases, so the two must stay exact opposites.
class TreatyExecutionTest : public ::testing::Test {
protected:
    static constexpr int kA = 1;  // side 0
    static constexpr int kB = 2;  // side 1
    void SetUp() override {
        C_Config* config = C_Config::GetInstancePtr();
        m_rigor = config->HISTORIC_RIGOR;
        config->HISTORIC_RIGOR = 2;
        // TearDown reads these back by index, so the order here and there must match. The number
        // of turns is an integer and is kept apart.
        m_saved = {MANConst::DISTRUST_INCREMENT, MANConst::DISTRUST_DECREMENT, MANConst::TECNOLOGYVALUE};
        MANConst::TECNOLOGYVALUE = 300.0f;
        m_turns = MANConst::TREATY_NUM_TURNS;
        // Both steps are exact binary fractions, so adding them to a factor of 0 leaves no
        // rounding error.
        MANConst::DISTRUST_INCREMENT = 0.125f;
        MANConst::DISTRUST_DECREMENT = 0.0625f;
        MANConst::TREATY_NUM_TURNS = 10;
        CampaignServices::SetDiplomacy(&m_diplomacy);
        CampaignServices::SetReports(&m_reports);
        AI::CMANWorldState::Get().Reset();
        for (int n : {kA, kB, 3}) {
            CMANFaction* f = CMANFactionManager::GetInstancePtr()->CreateFaction(n);
            // Adds the difference, which gives 5000 whatever amount CreateFaction starts with.
            f->AddCredits(5000.0f - f->GetCredits());
            f->SubtractDiplomacyFactor(1.0f);  // no distrust yet
            AI::CMANWorldState::Get().CreateFactionAIData(n, f);
        }
    }
    void TearDown() override {
        // The negotiation and the AI state were given pointers to the factions, so they are
        // released before the factions are.
        CMANTreatyNegotiation::ReleaseInstance();
        AI::CMANWorldState::Get().Reset();
        CMANFactionManager::ReleaseInstance();
        CampaignServices::Reset();
        C_Config::GetInstancePtr()->HISTORIC_RIGOR = m_rigor;
        MANConst::DISTRUST_INCREMENT = m_saved[0];
        MANConst::DISTRUST_DECREMENT = m_saved[1];
        MANConst::TECNOLOGYVALUE = m_saved[2];
        MANConst::TREATY_NUM_TURNS = m_turns;
    }
    // Dereferences without a check, so it may be used only for nations that SetUp has created: 1,
    // 2 and 3.
    static CMANFaction& F(int n) { return *CMANFactionManager::GetInstancePtr()->GetFaction(n); }
    // Nation 1 is side 0 and gives the first list; nation 2 is side 1 and gives the second.
    // Neither is asked: the treaty goes straight to the checks and the executors.
    static bool Execute(const std::vector<Clause>& aGives, const std::vector<Clause>& bGives) {
        return CMANTreatyNegotiation::GetInstance().ExecuteAgreedTreaty(&F(kA), &F(kB), aGives, bGives, true);
    }
    // Returns the first record that matches both kind and state, or null. The pointer leads into
    // the faction's own list, so use it before another treaty changes that list.
    static const TTreaty* Find(const std::vector<TTreaty>& list, int kind, int state = TreatyState::kInForce) {
        for (const TTreaty& t : list)
            if (t.kind == kind && t.state == state) return &t;
        return nullptr;
    }
    // Each comparison adds 0 or 1. The tests use this where a clause stands in both lists and must
    // still leave a single record.
    static int Count(const std::vector<TTreaty>& list, int kind, int state = TreatyState::kInForce) {
        int n = 0;
        for (const TTreaty& t : list) n += t.kind == kind && t.state == state;
        return n;
    }

    ExecutionDiplomacy m_diplomacy;
    ExecutionReports m_reports;
    int m_rigor = 0;
    std::vector<float> m_saved;
    int m_turns = 0;
};

TEST_F(TreatyExecutionTest, EveryKindHasItsExecutorAndNoOtherValueHasOne) {
    for (int kind = 0; kind < TreatyExecution::kExecutorCount; ++kind)
        EXPECT_NE(CMANTreatyNegotiation::GetExecutor(kind), nullptr) << kind;
    // Covers values just outside the table on both ends and one far beyond it, so the lookup has
    // to check its range before indexing.
    for (int kind : {-1, 24, 25, 1 << 30}) EXPECT_EQ(CMANTreatyNegotiation::GetExecutor(kind), nullptr) << kind;
    EXPECT_EQ(CMANTreatyNegotiation::GetExecutor(6), CMANTreatyNegotiation::GetExecutor(9)) << "embargo and surrender do nothing";
}

// Each case executes one treaty between side 0 (nation 1) and side 1 (nation 2) and checks the
// records it leaves.
TEST_F(TreatyExecutionTest, ClauseEffectsOnTheRecords) {
    // A case holds an optional preparation, the two offers and the check that runs after the
    // treaty. The lambdas capture nothing and reach the factions through the fixture's static
    // helpers.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::vector<Clause> aGives, bGives;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a credit of 1000 at 5 % lent by side 0 records 1050", nullptr, {Credit(1000.0f, 5.0f)}, {},
         [] {
             // Only the principal moves now, 1000 from side 0 to side 1. The interest appears in
             // the record alone: 1000 plus 5 % is 1050.
             EXPECT_FLOAT_EQ(F(kA).GetCredits(), 4000.0f);
             EXPECT_FLOAT_EQ(F(kB).GetCredits(), 6000.0f);
             const TTreaty* lent = Find(F(kA).GetClausesInForce(kB), TreatyKind::kCredit);
             const TTreaty* owed = Find(F(kB).GetClausesInForce(kA), TreatyKind::kCredit);
             ASSERT_TRUE(lent && owed);
             EXPECT_EQ(lent->amount, 1050);
             EXPECT_EQ(owed->amount, 1050);
             // The flag tells the two copies of the record apart: it is set on the side that
             // received the money.
             EXPECT_FALSE(lent->receives);
             EXPECT_TRUE(owed->receives);
             EXPECT_EQ(owed->firstNation, kB) << "the borrower first";
             EXPECT_EQ(owed->turnsLeft, 10);
             // The loan totals hold the principal without interest, as income for the borrower and
             // as cost for the lender.
             EXPECT_FLOAT_EQ(F(kB).GetFactionData().loansIncomes, 1000.0f);
             EXPECT_FLOAT_EQ(F(kA).GetFactionData().loansCost, 1000.0f);
         }},
        {"the same credit lent by side 1", nullptr, {}, {Credit(1000.0f, 5.0f)},
         [] {
             // The mirror of the case above: the direction follows from the list the clause stands
             // in, not from the faction's nation.
             EXPECT_FLOAT_EQ(F(kA).GetCredits(), 6000.0f);
             EXPECT_FLOAT_EQ(F(kB).GetCredits(), 4000.0f);
             const TTreaty* owed = Find(F(kA).GetClausesInForce(kB), TreatyKind::kCredit);
             ASSERT_TRUE(owed);
             EXPECT_EQ(owed->amount, 1050);
             EXPECT_TRUE(owed->receives);
         }},
        {"war with 300 against 100 records +200 and -200, then both totals are 0", nullptr,
         {Money(100.0f), Act(TreatyKind::kWarDeclaration)}, {Money(300.0f), Act(TreatyKind::kWarDeclaration)},
         [] {
             // Status 3 is war; the cases below show 1 for peace and 2 for truce.
             EXPECT_EQ(F(kA).GetFactionStatus(kB), 3);
             EXPECT_EQ(F(kB).GetFactionStatus(kA), 3);
             const TTreaty* b = Find(F(kB).GetTreatyHistory(kA), TreatyKind::kWarDeclaration);
             const TTreaty* a = Find(F(kA).GetTreatyHistory(kB), TreatyKind::kWarDeclaration);
             ASSERT_TRUE(a && b);
             // Each side records its own money less the other's: 300 - 100 = 200 for side 1 and
             // 100 - 300 = -200 for side 0.
             EXPECT_EQ(b->amount, 200);
             EXPECT_EQ(a->amount, -200);
             EXPECT_EQ(b->firstNation, kB);
             EXPECT_EQ(b->turnsLeft, -1);
             EXPECT_EQ(CMANTreatyNegotiation::GetInstance().GetSide0Money(), 0);
             EXPECT_EQ(CMANTreatyNegotiation::GetInstance().GetSide1Money(), 0);
         }},
        {"a raw material sold by side 0 for 500 records 500", [] { F(kA).SetRawMaterialAmount(4, 3); },
         {Item(TreatyKind::kRawMaterial, 4)}, {Money(500.0f)},
         [] {
             // One clause moves one unit: side 0 goes from 3 to 2 and side 1 from 0 to 1.
             EXPECT_EQ(F(kA).GetRawMaterialAmount(4), 2);
             EXPECT_EQ(F(kB).GetRawMaterialAmount(4), 1);
             const TTreaty* bought = Find(F(kB).GetClausesInForce(kA), TreatyKind::kRawMaterial);
             ASSERT_TRUE(bought);
             EXPECT_EQ(bought->amount, 500);
             EXPECT_EQ(bought->resource, 4);
             EXPECT_TRUE(bought->receives);
         }},
        {"the same sale by side 1 records 0", [] { F(kB).SetRawMaterialAmount(4, 3); }, {Money(500.0f)},
         {Item(TreatyKind::kRawMaterial, 4)},
         [] {
             const TTreaty* bought = Find(F(kA).GetClausesInForce(kB), TreatyKind::kRawMaterial);
             ASSERT_TRUE(bought);
             // In this direction the record holds no price, although the money is paid: the seller
             // goes from 5000 to 5500.
             EXPECT_EQ(bought->amount, 0);
             EXPECT_FLOAT_EQ(F(kB).GetCredits(), 5500.0f);
         }},
        {"a technology bought for 400 records -400", [] { F(kA).GrantTechnology(5); }, {Item(TreatyKind::kTechnology, 5)},
         {Money(400.0f)},
         [] {
             EXPECT_TRUE(F(kB).HasTechnology(5));
             const TTreaty* t = Find(F(kB).GetClausesInForce(kA), TreatyKind::kTechnology);
             ASSERT_TRUE(t);
             // The buyer's payment is recorded as a negative amount here, unlike the raw material
             // above. No turns are left on it because the technology changes hands at once.
             EXPECT_EQ(t->amount, -400);
             EXPECT_EQ(t->technology, 5);
             EXPECT_EQ(t->turnsLeft, 0);
         }},
        {"a peace in both lists makes one record per side",
         [] { Execute({Act(TreatyKind::kWarDeclaration)}, {Act(TreatyKind::kWarDeclaration)}); },
         {Act(TreatyKind::kPeaceDeclaration)}, {Act(TreatyKind::kPeaceDeclaration)},
         [] {
             // The preparation put both sides at war. Peace brings the status back to 1 and takes
             // the war record out of the history.
             EXPECT_EQ(F(kA).GetFactionStatus(kB), 1);
             EXPECT_EQ(F(kB).GetFactionStatus(kA), 1);
             EXPECT_EQ(Count(F(kA).GetTreatyHistory(kB), TreatyKind::kPeaceDeclaration), 1);
             EXPECT_EQ(Count(F(kB).GetTreatyHistory(kA), TreatyKind::kPeaceDeclaration), 1);
             EXPECT_EQ(Count(F(kA).GetTreatyHistory(kB), TreatyKind::kWarDeclaration), 0) << "the war is over";
         }},
        {"cancelling a global alliance leaves peace and distrust",
         [] { Execute({Act(TreatyKind::kGlobalAlliance)}, {Act(TreatyKind::kGlobalAlliance)}); },
         {Act(TreatyKind::kGlobalAllianceCancelation)}, {Act(TreatyKind::kGlobalAllianceCancelation)},
         [] {
             // Cancelling does not lead to war: the alliance record goes, and each side gets a
             // peace record in its place.
             EXPECT_EQ(F(kA).GetFactionStatus(kB), 1);
             EXPECT_EQ(F(kB).GetFactionStatus(kA), 1);
             EXPECT_EQ(Count(F(kA).GetTreatyHistory(kB), TreatyKind::kGlobalAlliance), 0);
             EXPECT_EQ(Count(F(kA).GetTreatyHistory(kB), TreatyKind::kPeaceDeclaration), 1);
             EXPECT_EQ(Count(F(kB).GetTreatyHistory(kA), TreatyKind::kPeaceDeclaration), 1);
             // Only side 0 is charged with distrust, by one increment of 0.125, even though both
             // lists name the cancelation.
             EXPECT_FLOAT_EQ(F(kA).GetDiplomacyFactor(false), 0.125f);
             EXPECT_FLOAT_EQ(F(kB).GetDiplomacyFactor(false), 0.0f);
         }},
        {"a truce in both lists: both in truce, one item each",
         [] { Execute({Act(TreatyKind::kWarDeclaration)}, {Act(TreatyKind::kWarDeclaration)}); },
         {Act(TreatyKind::kTruce)}, {Act(TreatyKind::kTruce)},
         [] {
             // A truce sets status 2 on both sides and is kept among the clauses in force, not in
             // the history where war and peace are found.
             EXPECT_EQ(F(kA).GetFactionStatus(kB), 2);
             EXPECT_EQ(F(kB).GetFactionStatus(kA), 2);
             EXPECT_EQ(Count(F(kA).GetClausesInForce(kB), TreatyKind::kTruce), 1);
             EXPECT_EQ(Count(F(kB).GetClausesInForce(kA), TreatyKind::kTruce), 1);
         }},
        {"a right of passage given by side 0 is held by side 1", nullptr, {Act(TreatyKind::kRightPass)}, {},
         [] {
             // Flag 1 is the right of passage. It is stored with the side that may pass and
             // indexed by the nation that granted it.
             EXPECT_TRUE(F(kB).GetAgreementFlag(kA, 1));
             EXPECT_FALSE(F(kA).GetAgreementFlag(kB, 1));
             EXPECT_EQ(Count(F(kB).GetClausesInForce(kA), TreatyKind::kRightPass), 1);
         }},
        {"a right-of-passage cancelation in both lists acts once",
         [] {
             Execute({Act(TreatyKind::kRightPass)}, {Act(TreatyKind::kRightPass)});
         },
         {Act(TreatyKind::kRightPassCancelation)}, {Act(TreatyKind::kRightPassCancelation)},
         [] {
             EXPECT_FALSE(F(kA).GetAgreementFlag(kB, 1));
             EXPECT_FALSE(F(kB).GetAgreementFlag(kA, 1));
             EXPECT_FLOAT_EQ(F(kA).GetDiplomacyFactor(false), 0.125f) << "once";
             // The attitude falls by 25 from 75. Acting once per list would leave 25 here and a
             // factor of 0.25 above.
             EXPECT_EQ(F(kB).GetAttitudeTowards(kA), 75 - 25);
         }},
        {"a petroleum delivery moves whole units",
         [] {
             // Adds the difference to bring the stocks to exactly 100 and 0, whatever the factions
             // start with.
             F(kA).AddPetroleum(100 - F(kA).GetPetroleum());
             F(kB).AddPetroleum(-F(kB).GetPetroleum());
         },
         {{TreatyKind::kPetroleum, -1, 30.7f, 0.0f, -1}}, {},
         [] {
             // The fraction of 30.7 is dropped on both sides: 100 - 30 = 70 and 0 + 30 = 30.
             // Rounding would give 69 and 31.
             EXPECT_EQ(F(kA).GetPetroleum(), 70);
             EXPECT_EQ(F(kB).GetPetroleum(), 30);
         }},
        {"embargo, surrender and annexation change nothing", nullptr, {Act(6), Act(9), Act(10)}, {},
         [] {
             EXPECT_FLOAT_EQ(F(kA).GetCredits(), 5000.0f);
             EXPECT_EQ(F(kA).GetFactionStatus(kB), 1);
             EXPECT_TRUE(F(kA).GetTreatyHistory(kB).empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs fresh factions. TearDown comes first because the framework has already
        // run SetUp: a second SetUp in a row would save the test's own constants as the originals.
        TearDown();
        SetUp();
        ASSERT_EQ(F(kA).GetFactionStatus(kB), 1) << "the factions start at peace";
        // Cases that need no preparation hold an empty function, which must not be called.
        if (c.setUp) c.setUp();
        EXPECT_TRUE(Execute(c.aGives, c.bGives));
        c.check();
    }
}

TEST_F(TreatyExecutionTest, ACheckedClauseThatFailsStopsTheWholeTreaty) {
    const float nan = std::nanf("");
    // The index cases sit outside the valid values or name something the giver does not have.
    // Territories run from 1 to 600, so 0 and 601 are tried, and 5000.5 is half a credit more than
    // side 0 owns.
    struct Case {
        const char* name;
        Clause clause;
    } const cases[] = {
        {"kind out of range", Act(24)},
        {"negative kind", Act(-1)},
        {"raw material 15", Item(TreatyKind::kRawMaterial, 15)},
        {"raw material the giver lacks", Item(TreatyKind::kRawMaterial, 3)},
        {"petroleum as a raw material", Item(TreatyKind::kRawMaterial, CMANFaction::kRawMaterialPetroleum)},
        {"technology 41", Item(TreatyKind::kTechnology, 41)},
        {"a technology the giver lacks", Item(TreatyKind::kTechnology, 7)},
        {"territory 0", Item(TreatyKind::kGrantTerritory, 0)},
        {"territory 601", Item(TreatyKind::kGrantTerritory, 601)},
        {"a territory the giver does not own", Item(TreatyKind::kGrantTerritory, 12)},
        {"money that is no number", Money(nan)},
        {"infinite money", Money(INFINITY)},
        {"negative money", Money(-1.0f)},
        {"more money than the giver has", Money(5000.5f)},
        {"interest -3", Credit(100.0f, -3.0f)},
        {"interest 250", Credit(100.0f, 250.0f)},
        {"petroleum beyond the stock", {TreatyKind::kPetroleum, -1, 1.0e6f, 0.0f, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A valid payment of 10 stands before the bad clause. If clauses were carried out as they
        // are checked, side 0 would be left with 4990; so the whole list has to pass first.
        EXPECT_FALSE(Execute({Money(10.0f), c.clause}, {}));
        EXPECT_FLOAT_EQ(F(kA).GetCredits(), 5000.0f) << "nothing moved";
        EXPECT_FLOAT_EQ(F(kB).GetCredits(), 5000.0f);
    }
    // A second credit while the first runs would move credits without a record to repay them.
    EXPECT_TRUE(Execute({Credit(100.0f, 5.0f)}, {}));
    // The same offer passed a moment ago; it fails now only because the first credit is still
    // running.
    EXPECT_FALSE(Execute({Credit(100.0f, 5.0f)}, {}));
    // A treaty needs two different factions, and both must exist; the valid payment in the list
    // makes no difference.
    EXPECT_FALSE(CMANTreatyNegotiation::GetInstance().ExecuteAgreedTreaty(&F(kA), &F(kA), {Money(1.0f)}, {}, true));
    EXPECT_FALSE(CMANTreatyNegotiation::GetInstance().ExecuteAgreedTreaty(&F(kA), nullptr, {Money(1.0f)}, {}, true));
}

TEST_F(TreatyExecutionTest, NewsOfWarPeaceAndAllianceOnlyForTheLocalPlayer) {
    // A news value of -1 means that no news may appear; otherwise it is the event number expected.
    struct Case {
        const char* name;
        bool local;
        int kind;
        int news;
    } const cases[] = {
        {"war between computers", false, TreatyKind::kWarDeclaration, -1},
        {"war with the player", true, TreatyKind::kWarDeclaration, 8},
        {"peace with the player", true, TreatyKind::kPeaceDeclaration, 5},
        {"alliance with the player", true, TreatyKind::kGlobalAlliance, 6},
        {"alliance between computers", false, TreatyKind::kGlobalAlliance, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The recorder is a member of the fixture and survives SetUp, so its list is emptied by
        // hand.
        m_reports.news.clear();
        // The factions were just created again, so the local player has to be marked anew in each
        // case.
        F(kA).SetLocalPlayer(c.local);
        // Peace needs a war to end. The list is cleared again afterwards, so only the news of the
        // peace is compared.
        if (c.kind == TreatyKind::kPeaceDeclaration) {
            Execute({}, {Act(TreatyKind::kWarDeclaration)});
            m_reports.news.clear();
        }
        // The clause stands in both lists, yet exactly one item is expected, with side 0 named
        // first.
        EXPECT_TRUE(Execute({Act(c.kind)}, {Act(c.kind)}));
        if (c.news < 0) EXPECT_TRUE(m_reports.news.empty());
        else EXPECT_EQ(m_reports.news, (std::vector<std::vector<int>>{{c.news, kA, kB}}));
        EXPECT_GT(m_diplomacy.treeUpdates, 0);
    }
}

TEST_F(TreatyExecutionTest, TheCounterpartAnswersWithThePhraseOfItsLevel) {
    CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
    F(kA).SetLocalPlayer(true);
    // The base is the first phrase of a group; the exact phrase depends on the relation and is
    // checked as a range below.
    struct Case {
        const char* name;
        std::vector<Clause> gives, takes;
        bool accepted;
        int base, reaction;
    } const cases[] = {
        {"a gift is accepted", {Money(100.0f)}, {}, true, TreatyExecution::kPhraseAccepted, 2},
        {"a demand for nothing is rejected", {}, {Money(100.0f)}, false, TreatyExecution::kPhraseRejected, 3},
        {"an accepted war is hostile: no accept video", {}, {Act(TreatyKind::kWarDeclaration)}, true,
         TreatyExecution::kPhraseAcceptedHostile, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_diplomacy.answers.clear();
        m_diplomacy.cleared.clear();
        // The cases share one pair of factions, and the accepted gift has already cost 100, so a
        // rejected offer is compared with this value and not with 5000.
        const float before = F(kA).GetCredits();
        // The window's clause record: no interest, and no amount for the acts.
        std::vector<::TreatyClause> gives, takes;
        for (const Clause& g : c.gives) gives.push_back({g.kind, g.item, g.kind <= 3 ? g.amount : 0.0f});
        for (const Clause& t : c.takes) takes.push_back({t.kind, t.item, t.kind <= 3 ? t.amount : 0.0f});
        // Unlike Execute, Propose lets the counterpart weigh the offer, shows one answer and
        // returns whether the treaty was accepted.
        EXPECT_EQ(negotiation.Propose(&F(kA), &F(kB), gives, takes), c.accepted);
        ASSERT_EQ(m_diplomacy.answers.size(), 1u);
        const int level = F(kB).GetRelationState(kA);
        const int phrase = m_diplomacy.answers[0][0];
        // Each relation level has two phrases and either may come up: level 2 allows base + 4 and
        // base + 5.
        EXPECT_GE(phrase, c.base + 2 * level);
        EXPECT_LE(phrase, c.base + 2 * level + 1);
        EXPECT_EQ(m_diplomacy.answers[0][1], c.reaction);
        EXPECT_EQ(m_diplomacy.answers[0][2], c.accepted ? 1 : 0);
        // The counterpart's list is emptied first and then the player's, hence 1 before 0.
        if (c.accepted) EXPECT_EQ(m_diplomacy.cleared, (std::vector<int>{1, 0})) << "both lists emptied";
        else EXPECT_FLOAT_EQ(F(kA).GetCredits(), before) << "a rejected offer moves nothing";
    }
}

TEST_F(TreatyExecutionTest, AGiftAsksNobodyAndRaisesTheAttitude) {
    CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
    // GiveOffer takes only the clauses, so the two factions must be set beforehand; the 0 says
    // that the player is side 0.
    negotiation.SetFactions(&F(kA), &F(kB), 0);
    const int before = F(kA).GetAttitudeTowards(kB);
    negotiation.GiveOffer({Money(1000.0f)});
    EXPECT_FLOAT_EQ(F(kB).GetCredits(), 6000.0f);
    EXPECT_EQ(F(kA).GetAttitudeTowards(kB), before + 10) << "1 % of the value";
    // A gift involves only the giver's list, so only that one is emptied.
    EXPECT_EQ(m_diplomacy.cleared, (std::vector<int>{0}));
    // An empty gift is harmless: the credits stay at 6000.
    negotiation.GiveOffer({});
    EXPECT_FLOAT_EQ(F(kB).GetCredits(), 6000.0f);
}

TEST_F(TreatyExecutionTest, BetweenComputerFactionsAProposalIsAlwaysAccepted) {
    CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
    EXPECT_TRUE(negotiation.ProposeBetweenFactions(&F(kA), &F(kB), {Money(50.0f)}, {Money(600.0f)}));
    // 5000 - 50 + 600 = 5550 for side 0 and 5000 + 50 - 600 = 4450 for side 1. The bad bargain is
    // taken because neither side weighs it.
    EXPECT_FLOAT_EQ(F(kA).GetCredits(), 5550.0f);
    EXPECT_FLOAT_EQ(F(kB).GetCredits(), 4450.0f);
    // No window was open before the call, so the sides it used for the moment are set back to
    // null.
    EXPECT_EQ(negotiation.GetFactionA(), nullptr) << "the window's sides come back";
    F(kB).SetLocalPlayer(true);
    EXPECT_FALSE(negotiation.ProposeBetweenFactions(&F(kA), &F(kB), {Money(50.0f)}, {Money(600.0f)})) << "a player weighs it";
}

TEST_F(TreatyExecutionTest, OffersArePricedByWhatTheReceiverLacks) {
    // Looks for the first technology that side 1 does not have, so the test does not depend on
    // what a new faction starts with. The bound ends the search if it has them all.
    int lacked = 0;
    while (lacked < CMANFaction::kTechnologyCount && F(kB).HasTechnology(lacked)) ++lacked;
    ASSERT_LT(lacked, CMANFaction::kTechnologyCount);
    F(kA).GrantTechnology(lacked);
    const float technology = TreatyExecution::ValueOfClauses(&F(kA), &F(kB), {Item(TreatyKind::kTechnology, lacked)});
    EXPECT_GT(technology, 0.0f) << "the receiver lacks it";
    // The same offer is priced again after the receiver has the technology, and its value falls to
    // 0.
    F(kB).GrantTechnology(lacked);
    EXPECT_FLOAT_EQ(TreatyExecution::ValueOfClauses(&F(kA), &F(kB), {Item(TreatyKind::kTechnology, lacked)}), 0.0f);
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    // Asks for the price of a single unit with the receiver named first. The offer of 30 must be
    // worth exactly 30 times that.
    const float unit = factions->GetRawMaterialPrice(kB, kA, CMANFaction::kRawMaterialPetroleum, 1.0f);
    EXPECT_FLOAT_EQ(TreatyExecution::ValueOfClauses(&F(kA), &F(kB), {{TreatyKind::kPetroleum, -1, 30.0f, 0.0f, -1}}), 30.0f * unit);
    EXPECT_FLOAT_EQ(TreatyExecution::ValueOfClauses(&F(kA), &F(kB), {Money(250.0f), Money(50.0f)}), 300.0f);
}

TEST_F(TreatyExecutionTest, UnilateralTreaties) {
    // One unilateral clause is enough for the whole list, whatever stands beside it. Peace and
    // money need consent, and an empty list is not unilateral.
    EXPECT_TRUE(TreatyExecution::IsUnilateralProposal({Money(1.0f), Act(TreatyKind::kWarDeclaration)}));
    EXPECT_TRUE(TreatyExecution::IsUnilateralProposal({Act(TreatyKind::kRightPassCancelation)}));
    EXPECT_TRUE(TreatyExecution::IsUnilateralProposal({Act(TreatyKind::kGlobalAllianceCancelation)}));
    EXPECT_FALSE(TreatyExecution::IsUnilateralProposal({Act(TreatyKind::kPeaceDeclaration), Money(1.0f)}));
    EXPECT_FALSE(TreatyExecution::IsUnilateralProposal({}));
}

// A peer playing nation 1 (side 0) against nation 2, which the computer plays.
class ExecutionNetwork final : public ICampaignNetwork {
public:
    bool IsActive() const override { return true; }
    bool IsNationControlledByPlayer(int nation) const override { return nation == 1; }
    // Peer 5 plays nation 1 and peer 6 nation 2; any other peer has no nation and gives -1.
    int GetPeerNation(std::uint32_t peer) const override { return peer == 5 ? 1 : peer == 6 ? 2 : -1; }
};

TEST_F(TreatyExecutionTest, ANetworkTreatyIsCheckedAgainByTheClauseRules) {
    ExecutionNetwork network;
    CampaignServices::SetNetwork(&network);
    C_Config* config = C_Config::GetInstancePtr();
    const bool tech = config->TRADING_OF_TECH;
    // Trading of technology is switched on so that the technology case fails because the peer
    // lacks it, not because the rule forbids the trade.
    config->TRADING_OF_TECH = true;
    CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
    // Picks a technology that side 0, the giver in these cases, does not hold.
    int lacked = 0;
    while (lacked < CMANFaction::kTechnologyCount && F(kA).HasTechnology(lacked)) ++lacked;
    ASSERT_LT(lacked, CMANFaction::kTechnologyCount);
    // Decision 0 is a proposal and 1 an answer. The credits build on the case before: the first
    // gift leaves 4900, and the refused messages after it must not change that.
    struct Case {
        const char* name;
        std::uint32_t peer;
        int decision;
        std::vector<::TreatyClause> gives, takes;
        bool taken;
        float credits;  // side 0's afterwards
    } const cases[] = {
        {"a gift the rules allow", 5, 0, {{TreatyKind::kMoney, -1, 100.0f}}, {}, true, 4900.0f},
        {"a technology the peer does not hold", 5, 0, {{TreatyKind::kTechnology, lacked, 0.0f}}, {}, false, 4900.0f},
        {"more money than the peer has", 5, 0, {{TreatyKind::kMoney, -1, 9000.0f}}, {}, false, 4900.0f},
        {"a unilateral act sent as an answer", 5, 1, {{TreatyKind::kWarDeclaration, -1, 0.0f}}, {}, false, 4900.0f},
        {"a proposal its sender does not petition", 6, 0, {{TreatyKind::kMoney, -1, 100.0f}}, {}, false, 4900.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The peer is matched with the nation it plays: peer 6 has nation 2, so it cannot send a
        // proposal in which nation 1 is the one asking.
        EXPECT_EQ(negotiation.OnNetTreatyNegotiation(c.peer, kA, kB, c.decision, c.gives, c.takes), c.taken);
        EXPECT_FLOAT_EQ(F(kA).GetCredits(), c.credits);
    }
    // TearDown does not restore this rule, so the test does it itself.
    config->TRADING_OF_TECH = tech;
}

}  // namespace
