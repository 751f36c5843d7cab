// The campaign AI: influence spread over the territory graph, the army maps of friends and
// enemies, the army resources of the faction pools, the constants table and the treaty AI.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Manager/AIWorldState.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANAIConstants.h"
#include "Manager/MANArmy.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/PathManager.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/Tables/TerritoryData.h"
#include "Manager/MANTerritory.h"
#include "Serialization/ArchiveTestSupport.h"

namespace {

using AI::CMANAITreaty;
using AI::CMANAITreatyManager;
using AI::CMANFactionAIData;
using AI::CMANWorldState;
using AI::TreatyClause;

// A territory graph with every territory open to every nation.
class CampaignAIGraph final : public AI::IPathWorld {
public:
    // Holds neighbours in the order in which they were linked. A territory without an entry is
    // isolated, which the tests use for 9, 20 and 600.
    std::map<int, std::vector<int>> links;
    // Stores the link in both directions, so a path or an influence spread can cross it either
    // way. Linking the same pair twice would list each neighbour twice.
    void Link(int a, int b) {
        links[a].push_back(b);
        links[b].push_back(a);
    }
    // The limit is exclusive: 600 is the last territory that takes influence in the tests below
    // and 601 is refused.
    int GetTerritoryLimit() const override { return 601; }
    // Asks count before at, because at throws for a territory that was never linked; such a
    // territory reports 0 neighbours.
    int GetNumNeighbours(int t) const override { return links.count(t) ? static_cast<int>(links.at(t).size()) : 0; }
    // Needs a linked territory and an index below GetNumNeighbours; the index itself is not
    // checked.
    int GetNeighbour(int t, int i) const override { return links.at(t)[static_cast<std::size_t>(i)]; }
    // From here on the answers are constant and put nothing in the way of an army, so the links
    // alone decide what can be reached and in how many steps.
    bool IsSea(int) const override { return false; }
    int GetOwner(int) const override { return 0; }
    bool IsSelfOrAlly(int, int) const override { return true; }
    bool HasRightOfPassage(int, int) const override { return true; }
    int GetRelationState(int, int) const override { return 0; }
    bool HeroMayEnter(int, int) const override { return true; }
    bool HasEnemyNonSpyArmy(int, int) const override { return false; }
    bool CanLandAirUnits(int, int) const override { return true; }
    bool HasTroopshipOfNation(int, int) const override { return false; }
};

// Rules of fixed answers: money is worth its amount, diplomatic kinds their table value.
class CampaignAIFixedRules final : public AI::IMANTreatyRules {
public:
    // One switch for all demands: AdmitsDemand returns it whatever the factions or the clause.
    bool admits = true;
    std::vector<int> candidates;
    std::map<int, float> kindValues;
    bool AdmitsDemand(CMANFaction&, const CMANFaction*, const TreatyClause&) const override { return admits; }
    std::vector<int> Candidates(CMANFaction&, int, float) const override { return candidates; }
    // Both nations are ignored, so a clause is worth the same to either side. A kind missing from
    // kindValues is worth 0.
    float Value(const TreatyClause& c, int, int) const override {
        if (c.kind == CMANAITreaty::MONEY) return c.amount;
        const auto found = kindValues.find(c.kind);
        return found == kindValues.end() ? 0.0f : found->second;
    }
    bool CheckClause(int, int, int, float) const override { return false; }
    int TerritoryToGive(const CMANFaction&) const override { return -1; }
};

// Counts the calls and applies nothing: while it is registered, PutIntoEffect moves no money and
// changes no relation, so tests can check how often the AI reached each step.
class CampaignAIRecordingDiplomacy final : public AI::IMANTreatyDiplomacy {
public:
    bool shown = false;
    int putIntoEffect = 0;
    int toPlayer = 0;
    bool IsNegotiationShown() const override { return shown; }
    void PutIntoEffect(CMANAITreaty&) override { ++putIntoEffect; }
    bool ProposeToPlayer(CMANAITreaty&) override {
        ++toPlayer;
        return true;
    }
};

class CampaignAITest : public ::testing::Test {
protected:
    // The path manager and the world state are singletons that outlive a test. The graph is a
    // member of the fixture, so each test starts without links, and the influence and path code
    // sees whatever the test links afterwards.
    void SetUp() override {
        AI::MANPathManager::GetInstancePtr()->SetWorld(&m_graph);
        CMANWorldState::Get().Reset();
    }
    // The path manager must let go of m_graph before the fixture dies. The rules and diplomacy
    // objects are locals of the test body and already gone at this point, so their registrations
    // are dropped before anything else runs. The world state is reset ahead of the factions
    // because its AI records were created with pointers to them.
    void TearDown() override {
        AI::MANPathManager::GetInstancePtr()->SetWorld(nullptr);
        AI::IMANTreatyRules::Set(nullptr);
        AI::IMANTreatyDiplomacy::Set(nullptr);
        CMANWorldState::Get().Reset();
        CMANFactionManager::ReleaseInstance();
        CampaignServices::Reset();
    }
    // Finds or creates the faction and gives it an AI record, without which the world state has
    // nothing to work on. Calling it again for the same nation is allowed and sets the credits
    // anew, to 0 when no amount is given.
    static CMANFaction* Faction(int nation, float credits = 0.0f) {
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        CMANFaction* f = factions->GetFaction(nation);
        if (!f) f = factions->CreateFaction(nation);
        // Credits can only be added here, so the difference is: from 60 to a wanted 150 it adds
        // 90, and from 150 to 60 it adds -90.
        f->AddCredits(credits - f->GetCredits());
        CMANWorldState::Get().CreateFactionAIData(nation, f);
        return f;
    }
    // Dereferences without a check, so the nation must have a slot; for 99 the world state returns
    // a null manager.
    static CMANAITreatyManager& Treaties(int nation) { return *CMANWorldState::Get().GetFactionTreatyManager(nation); }
    CampaignAIGraph m_graph;
};

// ---- Influence ---------------------------------------------------------------------------------

TEST_F(CampaignAITest, PropagationHalvesTheShareLevelByLevelAndStopsBelowAQuarter) {
    // A chain 1-2-3-4-5-6 and a triangle 10-11-12 with 12 also reached through 11.
    for (int t = 1; t < 6; ++t) m_graph.Link(t, t + 1);
    m_graph.Link(10, 11), m_graph.Link(10, 12), m_graph.Link(11, 12), m_graph.Link(12, 13);
    struct Case {
        const char* name;
        int start;
        float value;
        std::map<int, float> expected;
    };
    // The divisor doubles with each level: 100 / 2 = 50, 50 / 4 = 12.5, 12.5 / 8 = 1.5625, and
    // 1.5625 / 16 is about 0.098, which is under 0.25 and dropped. The limit applies to the
    // magnitude, so -100 spreads as far as 100. It applies to the start as well: 0.25 is written
    // there, 0.2 is not. In the triangle 8 gives 4 and then 4 / 4 = 1.
    const Case cases[] = {
        {"100 feeds four levels", 1, 100.0f, {{1, 100.0f}, {2, 50.0f}, {3, 12.5f}, {4, 1.5625f}, {5, 0.0f}, {6, 0.0f}}},
        {"a quarter feeds the start only", 1, 0.25f, {{1, 0.25f}, {2, 0.0f}}},
        {"below a quarter feeds nothing", 1, 0.2f, {{1, 0.0f}}},
        {"negative values spread the same way", 3, -100.0f, {{3, -100.0f}, {2, -50.0f}, {4, -50.0f}, {1, -12.5f}, {6, -1.5625f}}},
        {"a territory reached twice is fed once, at the first level", 10, 8.0f, {{10, 8.0f}, {11, 4.0f}, {12, 4.0f}, {13, 1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new map for each row keeps the shares of one row out of the next. It is given no
        // graph; the neighbours come from the world installed in SetUp.
        CMANFactionAIData::InfluenceMap map;
        map.Propagate(c.start, c.value);
        for (const auto& [territory, value] : c.expected) EXPECT_FLOAT_EQ(map.values[territory], value) << territory;
    }
}

TEST_F(CampaignAITest, CombinedMapIsOwnMinusEnemyWithBoundsThroughZero) {
    m_graph.Link(1, 2);
    CMANFactionAIData record;
    record.GetMap(CMANFactionAIData::INF_MAP_MY_ARMY).Propagate(1, 100.0f);
    record.RecomputeCombined();
    // Taken by reference, so the checks after each later RecomputeCombined see the new values
    // without fetching the map again.
    const auto& combined = record.GetMap(CMANFactionAIData::INF_MAP_COMBINED);
    // No combined value is negative yet, and territories that were not reached hold 0, so the
    // lower bound is 0.
    EXPECT_FLOAT_EQ(combined.minimum, 0.0f);
    EXPECT_FLOAT_EQ(combined.maximum, 100.0f);
    EXPECT_FLOAT_EQ(combined.values[2], 50.0f);
    // The enemy spread puts 200 on territory 2 and 100 on territory 1. Against the own 50 and 100
    // that leaves 50 - 200 = -150 and 100 - 100 = 0.
    record.GetMap(CMANFactionAIData::INF_MAP_ENEMYS_ARMY).Propagate(2, 200.0f);
    record.RecomputeCombined();
    EXPECT_FLOAT_EQ(combined.values[2], -150.0f);
    EXPECT_FLOAT_EQ(combined.values[1], 0.0f);
    EXPECT_FLOAT_EQ(combined.minimum, -150.0f);
    // Maps of different sizes leave the result alone.
    CMANFactionAIData::InfluenceMap shorter;
    // Ten entries do not match the full-size map, so SetDifference must return without writing;
    // the -150 from before is still there.
    shorter.values.resize(10);
    record.GetMap(CMANFactionAIData::INF_MAP_COMBINED).SetDifference(shorter, record.GetMap(CMANFactionAIData::INF_MAP_MY_ARMY));
    EXPECT_FLOAT_EQ(combined.values[2], -150.0f);
}

TEST_F(CampaignAITest, ArmyInfluenceReachesTheOwnMapAndTheEnemyMapsOfNationsAtWar) {
    m_graph.Link(1, 2);
    for (int nation : {0, 1, 2, 3}) Faction(nation);
    CMANFaction* adder = CMANFactionManager::GetInstancePtr()->GetFaction(0);
    // Status 3 makes nations 1 and 2 enemies of the adder, while status 1 leaves nation 3 out.
    // Only nations at war receive the adder's armies in their enemy map.
    adder->SetFactionStatus(1, 3);
    adder->SetFactionStatus(2, 3);
    adder->SetFactionStatus(3, 1);
    CMANWorldState& world = CMANWorldState::Get();

    struct Case {
        int territory;
        bool changes;
    };
    // Valid territories run from 1 to 600; 0, negative numbers and 601 are neither written nor
    // read and answer 0. Territory 600 has no links, so its influence cannot mix with that of 1
    // and 2.
    for (const Case& c : {Case{0, false}, Case{601, false}, Case{-3, false}, Case{600, true}, Case{1, true}}) {
        SCOPED_TRACE(c.territory);
        world.AddArmyInfluence(0, c.territory, 100.0f);
        const float mine = world.GetTerritoryInfluenceMapValue(0, c.territory, CMANFactionAIData::INF_MAP_MY_ARMY);
        EXPECT_FLOAT_EQ(mine, c.changes ? 100.0f : 0.0f);
        for (int enemy : {1, 2}) {
            EXPECT_FLOAT_EQ(world.GetTerritoryInfluenceMapValue(enemy, c.territory, CMANFactionAIData::INF_MAP_ENEMYS_ARMY),
                            c.changes ? 100.0f : 0.0f);
            // No recompute is called here: adding an army brings the combined map of each enemy up
            // to date as well. These nations have no armies of their own, hence 0 - 100 = -100.
            EXPECT_FLOAT_EQ(world.GetTerritoryInfluenceMapValue(enemy, c.territory, CMANFactionAIData::INF_MAP_COMBINED),
                            c.changes ? -100.0f : 0.0f);
        }
        // Nation 3 is at peace: none of its maps moves.
        for (auto map : {CMANFactionAIData::INF_MAP_MY_ARMY, CMANFactionAIData::INF_MAP_ENEMYS_ARMY, CMANFactionAIData::INF_MAP_COMBINED})
            EXPECT_FLOAT_EQ(world.GetTerritoryInfluenceMapValue(3, c.territory, map), 0.0f);
    }
    // The enemy map gets the whole spread and not just the army's own territory: 2 is one step
    // from 1 and receives half.
    EXPECT_FLOAT_EQ(world.GetTerritoryInfluenceMapValue(1, 2, CMANFactionAIData::INF_MAP_ENEMYS_ARMY), 50.0f);

    // Removing what was added restores every value.
    world.RemoveArmyInfluence(0, 1, 100.0f);
    // Each removal must name the territory and the value of its addition; otherwise a remainder
    // would stay on the neighbours too.
    world.RemoveArmyInfluence(0, 600, 100.0f);
    for (int nation : {0, 1, 2, 3})
        for (int t : {1, 2, 600})
            for (auto map : {CMANFactionAIData::INF_MAP_MY_ARMY, CMANFactionAIData::INF_MAP_ENEMYS_ARMY, CMANFactionAIData::INF_MAP_COMBINED})
                EXPECT_FLOAT_EQ(world.GetTerritoryInfluenceMapValue(nation, t, map), 0.0f) << nation << " " << t;
    // Nations outside the slots answer 0 and change nothing.
    world.AddArmyInfluence(47, 1, 100.0f);
    world.AddArmyInfluence(-1, 1, 100.0f);
    EXPECT_FLOAT_EQ(world.GetTerritoryInfluenceMapValue(47, 1, CMANFactionAIData::INF_MAP_MY_ARMY), 0.0f);
}

TEST_F(CampaignAITest, InfluenceListsOfAFactionWithoutTerritoriesAreEmpty) {
    Faction(4);
    CMANWorldState& world = CMANWorldState::Get();
    // Three ways to an empty list: a faction that owns no territory, a slot without a faction (46)
    // and a number beyond the slots (99).
    EXPECT_TRUE(world.GetFactionTerritoriesInfluence(4, CMANFactionAIData::INF_MAP_COMBINED, true).empty());
    EXPECT_TRUE(world.GetFactionTerritoriesInfluence(46, CMANFactionAIData::INF_MAP_COMBINED, true).empty());  // no faction
    EXPECT_TRUE(world.GetFactionTerritoriesInfluence(99, CMANFactionAIData::INF_MAP_COMBINED, false).empty());
    // Callers have to test this pointer for null, whereas the budget below can be used directly
    // even for an unknown nation and then reports level 0.
    EXPECT_EQ(world.GetFactionTreatyManager(99), nullptr);
    EXPECT_EQ(world.GetFactionBudget(99).GetInvestmentLevel(), 0);
}

// ---- Army resources ----------------------------------------------------------------------------

TEST_F(CampaignAITest, ALockedArmyResourceStaysInvalidUntilTheNextUpdateAfterItsUnlock) {
    m_graph.Link(5, 6);
    struct Case {
        const char* name;
        bool locked;
    };
    for (const Case& c : {Case{"unlocked: deleted at once", false}, Case{"locked: kept, invalid, then purged", true}}) {
        SCOPED_TRACE(c.name);
        // Empties the pools, so the counts below refer to this row's army alone.
        CMANWorldState::Get().Reset();
        CMANWorldState& world = CMANWorldState::Get();
        // The second argument is the territory and the fourth the nation, so the resource appears
        // in the pool of nation 2.
        auto army = std::make_shared<CMANArmy>(1, 5, nullptr, 2, 0, nullptr, nullptr);
        world.AddArmy(army);
        const auto& free = world.GetFreeArmyAIResources(2, nullptr);
        ASSERT_EQ(free.size(), 1u);
        AI::CMANArmyAIResource* resource = free.front();
        EXPECT_EQ(resource->GetResourceData(), army.get());
        EXPECT_TRUE(world.IsValidResource(2, AI::MAN_ARMY_AI_RESOURCE, resource));
        // Validity is asked per nation: the same pointer is unknown to the pool of nation 3.
        EXPECT_FALSE(world.IsValidResource(3, AI::MAN_ARMY_AI_RESOURCE, resource));
        if (c.locked) {
            resource->SetLock(true);
            EXPECT_TRUE(world.GetFreeArmyAIResources(2, nullptr).empty()) << "a locked resource is not free";
        }
        world.RemoveArmy(army);
        AI::AIResourceManager& pool = world.GetFactionAIData(2)->GetResourcePool();
        // The resource leaves the active count at once in both rows. Only the locked one moves to
        // the retired list, because its holder may still use the pointer.
        EXPECT_EQ(pool.Count(AI::MAN_ARMY_AI_RESOURCE), 0u);
        EXPECT_EQ(pool.GetRetiredCount(), c.locked ? 1u : 0u);
        // An unlocked resource is already deleted here, so the pointer must not be touched again
        // in that row.
        if (!c.locked) continue;
        EXPECT_FALSE(resource->IsValid());
        // The link to the army is cut as well, so whoever holds the lock reads null and not the
        // removed army.
        EXPECT_EQ(resource->GetResourceData(), nullptr);
        EXPECT_FALSE(world.IsValidResource(2, AI::MAN_ARMY_AI_RESOURCE, resource));
        world.UpdateFactions();
        EXPECT_EQ(pool.GetRetiredCount(), 1u) << "still held";
        // Unlocking alone frees nothing; the next UpdateFactions does, after which the pointer is
        // dead.
        resource->SetLock(false);
        world.UpdateFactions();
        EXPECT_EQ(pool.GetRetiredCount(), 0u);
    }
}

TEST_F(CampaignAITest, FreeArmiesTowardsATargetAreThoseThatReachItFewestStepsFirst) {
    for (int t = 1; t < 4; ++t) m_graph.Link(t, t + 1);  // 1-2-3-4, and 9 alone
    CMANWorldState& world = CMANWorldState::Get();
    // The far army is added before the near one, so the expected order cannot come from the order
    // of insertion.
    auto far = std::make_shared<CMANArmy>(1, 1, nullptr, 2, 0, nullptr, nullptr);
    auto near = std::make_shared<CMANArmy>(2, 3, nullptr, 2, 0, nullptr, nullptr);
    auto cut = std::make_shared<CMANArmy>(3, 9, nullptr, 2, 0, nullptr, nullptr);
    for (const auto& army : {far, near, cut}) world.AddArmy(army);
    // The territory takes its id from this record through a pointer, so the record is declared
    // first and outlives it.
    TF_MANTerritory targetData;
    targetData.id = 4;
    C_MANTerritory target(4);
    target.SetData(&targetData);
    const auto& ranked = world.GetFreeArmyAIResources(2, &target);
    // The army at 9 has no route to 4 and is left out, not ranked last.
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0]->GetResourceData(), near.get());
    // The length counts steps, not territories: from 3 to 4 is one.
    EXPECT_EQ(ranked[0]->GetPathLength(), 1);
    EXPECT_EQ(ranked[1]->GetResourceData(), far.get());
    // Without a target there is no path test, so the army at 9 is listed again.
    EXPECT_EQ(world.GetFreeArmyAIResources(2, nullptr).size(), 3u);
    TF_MANTerritory nowhereData;
    nowhereData.id = 20;
    C_MANTerritory nowhere(20);
    nowhere.SetData(&nowhereData);
    EXPECT_TRUE(world.GetFreeArmyAIResources(2, &nowhere).empty());
}

TEST(MANAIConstantsTest, TheTableSetsThePathPoolSizes) {
    struct Case {
        const char* name;
        std::string xml;
        int number, capacity;
    };
    // A row counts only if both its element is Constant and its name is known. The second case
    // breaks one condition in each of its rows, so neither value is taken.
    const Case cases[] = {
        {"both read", R"(<T><Constant Name="INITIAL_PATH_NUMBER" Value="10"/><Constant Name="INITIAL_PATH_CAPACITY" Value="20"/></T>)", 10, 20},
        {"other names change nothing", R"(<T><Constant Name="PATHS" Value="10"/><Row Name="INITIAL_PATH_NUMBER" Value="3"/></T>)", 0, 0},
        {"a later row overwrites, a missing value reads 0",
         R"(<T><Constant Name="INITIAL_PATH_NUMBER" Value="4"/><Constant Name="INITIAL_PATH_NUMBER" Value="6"/><Constant Name="INITIAL_PATH_CAPACITY"/></T>)", 6, 0},
        {"sizes out of bounds are clamped",
         R"(<T><Constant Name="INITIAL_PATH_NUMBER" Value="999999999"/><Constant Name="INITIAL_PATH_CAPACITY" Value="-4"/></T>)",
         MANAIConstantsLoader::kMaxPathPool, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loader writes only the constants it finds, so without this reset a row would see the
        // sizes left by the row before.
        MANAIConst::INITIAL_PATH_NUMBER = 0;
        MANAIConst::INITIAL_PATH_CAPACITY = 0;
        MANAIConstantsLoader loader;
        ASSERT_TRUE(loader.ParseBuffer(c.xml.data(), c.xml.size(), "MANAIConstants.xml", 0));
        EXPECT_EQ(MANAIConst::INITIAL_PATH_NUMBER, c.number);
        EXPECT_EQ(MANAIConst::INITIAL_PATH_CAPACITY, c.capacity);
    }
    // Ten records of capacity twenty, and a second start tops the pool up instead of growing it.
    AI::MANPathManager* paths = AI::MANPathManager::GetInstancePtr();
    // Releasing first makes the pool start empty, so the count of 10 comes from the two Init calls
    // alone.
    paths->Release();
    paths->Init(10, 20);
    paths->Init(10, 20);
    EXPECT_EQ(paths->GetPool().GetPathCount(), 10);
    EXPECT_EQ(paths->GetPathCapacity(), 20);
    paths->Release();
    // These constants are global and would otherwise stay set for later tests.
    MANAIConst::INITIAL_PATH_NUMBER = 0;
    MANAIConst::INITIAL_PATH_CAPACITY = 0;
}

// ---- Treaty AI ---------------------------------------------------------------------------------

TEST_F(CampaignAITest, AWarDeclarationGoesFromNewToAcceptedInOneStepWithoutOffers) {
    // Declared in the test body and registered by address; both must live until the last
    // ProcessTreaties call, and TearDown removes the registrations.
    CampaignAIFixedRules rules;
    CampaignAIRecordingDiplomacy diplomacy;
    AI::IMANTreatyRules::Set(&rules);
    AI::IMANTreatyDiplomacy::Set(&diplomacy);
    CMANFaction* p = Faction(0);
    Faction(1);
    CMANAITreaty* treaty = Treaties(0).CreateTreatyForFaction(p, 1);
    ASSERT_NE(treaty, nullptr);
    // The flag true puts the clause on the demand side, which is why the offers are expected to
    // stay empty.
    treaty->AddDiplomaticAction(CMANAITreaty::WAR_DECLARATION, true);
    // False means that this step still had work to do, even though the treaty is accepted by its
    // end. True comes only from a step that finds nothing left.
    EXPECT_FALSE(Treaties(0).ProcessTreaties());
    EXPECT_EQ(treaty->GetState(), CMANAITreaty::kAccepted);
    EXPECT_TRUE(treaty->GetOffers().empty());
    EXPECT_EQ(diplomacy.putIntoEffect, 1);
    EXPECT_TRUE(Treaties(0).ProcessTreaties());
    EXPECT_EQ(Treaties(0).CreateTreaty(nullptr), nullptr);
    EXPECT_EQ(Treaties(0).CreateTreatyForFaction(nullptr, 1), nullptr);
}

TEST_F(CampaignAITest, CompletionPaysForTheDemandFromTheProposersAssets) {
    CampaignAIFixedRules rules;
    // Completion compares values, not amounts: the peace demand is worth 30 and is matched by a
    // peace offer of the same kind and value, although the proposer has no credits.
    rules.kindValues = {{CMANAITreaty::PEACE_DECLARATION, 30.0f}, {CMANAITreaty::RIGHT_PASS, 5.0f}};
    AI::IMANTreatyRules::Set(&rules);
    struct Case {
        const char* name;
        int demandKind;
        float demandAmount;
        float credits;
        bool admitted;
        bool withReceiver;
        std::vector<int> candidates;
        int state;
        std::vector<std::pair<int, float>> offers;  // kind, amount
    };
    // State 1 marks the rows where the demand could be covered and 4 those that were given up.
    // Offers found before giving up stay in the treaty, as the 60 in the first row shows. Payment
    // stops at the demand: with 150 credits only 100 are offered.
    const Case cases[] = {
        {"100 demanded, 60 credits: not enough", CMANAITreaty::MONEY, 100.0f, 60.0f, true, true, {}, 4, {{0, 60.0f}}},
        {"100 demanded, 150 credits: paid", CMANAITreaty::MONEY, 100.0f, 150.0f, true, true, {}, 1, {{0, 100.0f}}},
        {"peace offers peace in return", CMANAITreaty::PEACE_DECLARATION, -1.0f, 0.0f, true, true, {}, 1, {{8, -1.0f}}},
        {"not admitted", CMANAITreaty::MONEY, 10.0f, 50.0f, false, true, {}, 4, {}},
        {"money without receiver takes the best candidate", CMANAITreaty::MONEY, 10.0f, 50.0f, true, false, {11, 12}, 1, {{0, 10.0f}}},
        {"money without receiver or candidate", CMANAITreaty::MONEY, 10.0f, 50.0f, true, false, {}, 4, {}},
        {"a diplomatic demand without receiver is given up", CMANAITreaty::RIGHT_PASS, -1.0f, 50.0f, true, false, {11}, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rules.admits = c.admitted;
        rules.candidates = c.candidates;
        // The helper sets the balance to the row's credits, so nothing left from an earlier row
        // can pay for this one.
        CMANFaction* p = Faction(10, c.credits);
        Faction(11), Faction(12);
        CMANAITreaty* treaty = c.withReceiver ? Treaties(10).CreateTreatyForFaction(p, 11) : Treaties(10).CreateTreaty(p);
        if (c.demandKind == CMANAITreaty::MONEY) treaty->AddMoney(c.demandAmount, true);
        else treaty->AddDiplomaticAction(c.demandKind, true);
        // Calls the completion step alone; nothing is proposed, so no money changes hands and the
        // offers can be read as they were built.
        Treaties(10).PrepareTreaty(*treaty);
        EXPECT_EQ(treaty->GetState(), c.state);
        // Ends the test on a different count, since the loop below indexes the actual offers by
        // the expected ones.
        ASSERT_EQ(treaty->GetOffers().size(), c.offers.size());
        for (std::size_t i = 0; i < c.offers.size(); ++i) {
            EXPECT_EQ(treaty->GetOffers()[i].kind, c.offers[i].first);
            EXPECT_FLOAT_EQ(treaty->GetOffers()[i].amount, c.offers[i].second);
        }
        // Both candidates are worth the same under the fixed rules, and the first in the list, 11,
        // becomes the receiver.
        if (!c.withReceiver && c.state == 1) {
            EXPECT_EQ(treaty->GetReceiver(), CMANFactionManager::GetInstancePtr()->GetFaction(11));
        }
    }
}

TEST_F(CampaignAITest, ProposalsToThePlayerWaitForTheAnswerAndAreNotRepeatedWithinFiveTurns) {
    CampaignAIFixedRules rules;
    CampaignAIRecordingDiplomacy diplomacy;
    AI::IMANTreatyRules::Set(&rules);
    AI::IMANTreatyDiplomacy::Set(&diplomacy);
    CMANFaction* p = Faction(2, 500.0f);
    CMANFaction* player = Faction(1);
    // This flag makes nation 1 the human side, so proposals to it go through ProposeToPlayer and
    // wait instead of being accepted by the computer.
    player->SetLocalPlayer(true);
    CMANWorldState& world = CMANWorldState::Get();
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();

    struct Case {
        int turn;
        int state;
    };
    // The first proposal is made in turn 10. In turn 14 only 4 turns have passed and the treaty is
    // rejected; in turn 15 it is 5 and a proposal is allowed again. The rejected try does not
    // restart the count, or 15 - 14 = 1 would block the last row.
    const Case cases[] = {{10, CMANAITreaty::kWaiting}, {14, CMANAITreaty::kRejected}, {15, CMANAITreaty::kWaiting}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        factions->SetAITurnNumber(c.turn);
        CMANAITreaty* treaty = Treaties(2).CreateTreatyForFaction(p, 1);
        treaty->AddMoney(50.0f, true);
        // A dialog on screen holds everything back.
        diplomacy.shown = true;
        // IsReady also drives the treaties: each call advances them by a step and returns true
        // only when none is pending. With a dialog shown it makes no progress, so the treaty stays
        // new.
        EXPECT_FALSE(world.IsReady());
        EXPECT_EQ(treaty->GetState(), CMANAITreaty::kNew);
        diplomacy.shown = false;
        EXPECT_FALSE(world.IsReady());  // proposed this step
        EXPECT_EQ(treaty->GetState(), c.state);
        if (c.state == CMANAITreaty::kWaiting) {
            EXPECT_FALSE(world.IsReady()) << "the answer is awaited";
            // Stands for the player's answer; until it comes, further IsReady calls leave the
            // treaty waiting.
            Treaties(2).AcceptPendingTreaty();
            EXPECT_EQ(treaty->GetState(), CMANAITreaty::kAccepted);
        }
        EXPECT_TRUE(world.IsReady());
        EXPECT_TRUE(Treaties(2).GetTreaties().empty()) << "finished treaties are dropped";
    }
    // Three treaties were created but the player was asked only twice: the one of turn 14 was
    // rejected before it got there.
    EXPECT_EQ(diplomacy.toPlayer, 2);
}

TEST_F(CampaignAITest, OneProposalPerStepBetweenComputerFactionsAlwaysAccepted) {
    CampaignAIFixedRules rules;
    AI::IMANTreatyRules::Set(&rules);
    // Both sides have enough for two treaties of 100, so a shortage cannot be what holds the
    // second one back.
    CMANFaction* p = Faction(10, 500.0f);
    Faction(11, 500.0f);
    CMANAITreaty* first = Treaties(10).CreateTreatyForFaction(p, 11);
    first->AddMoney(100.0f, true);
    CMANAITreaty* second = Treaties(10).CreateTreatyForFaction(p, 11);
    second->AddMoney(100.0f, true);
    EXPECT_FALSE(Treaties(10).ProcessTreaties());
    EXPECT_EQ(first->GetState(), CMANAITreaty::kAccepted);
    // The second treaty is untouched after the first step; it takes its own call, and a third one
    // to report that nothing is left.
    EXPECT_EQ(second->GetState(), CMANAITreaty::kNew);
    EXPECT_FALSE(Treaties(10).ProcessTreaties());
    EXPECT_EQ(second->GetState(), CMANAITreaty::kAccepted);
    EXPECT_TRUE(Treaties(10).ProcessTreaties());
    // The money the offers carried went over: 100 twice for 100 twice.
    EXPECT_FLOAT_EQ(p->GetCredits(), 500.0f);
}

TEST_F(CampaignAITest, AHumanProposalIsAcceptedWhenTheOffersCoverTheDemands) {
    CMANFaction* human = Faction(1);
    human->SetLocalPlayer(true);
    Faction(3);
    // The second field is the index of a material, technology or territory, with -1 where the kind
    // needs none; the third is the amount.
    const TreatyClause money50{CMANAITreaty::MONEY, -1, 50.0f, 0.0f, -1};
    const TreatyClause money60{CMANAITreaty::MONEY, -1, 60.0f, 0.0f, -1};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<TreatyClause> offers, demands;
        bool accepted;
    };
    // An invalid clause refuses the treaty before any values are compared: 60 and a bad material
    // against 50 would cover the demand, and an empty demand is covered by anything.
    const Case cases[] = {
        {"50 against 60", {money50}, {money60}, false},
        {"60 against 60", {money60}, {money60}, true},
        {"a raw material out of range", {money60, {CMANAITreaty::RAW_MATERIAL, 15, -1.0f, -1.0f, -1}}, {money50}, false},
        {"a technology out of range", {{CMANAITreaty::TECHNOLOGY, 41, -1.0f, -1.0f, -1}}, {}, false},
        {"an amount that is no number", {{CMANAITreaty::MONEY, -1, nan, 0.0f, -1}}, {}, false},
        {"a kind out of range", {{24, -1, -1.0f, 0.0f, -1}}, {}, false},
        {"a territory out of range", {{CMANAITreaty::GRANT_TERRITORY, 601, -1.0f, -1.0f, -1}}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Treaties(3).IsTreatyAcceptable(c.offers, c.demands, human), c.accepted);
    }
    // Between computer factions a valid treaty is always accepted.
    Faction(4);
    // The same 50 against 60 was refused to the human in the first row. A missing proposer is
    // refused even with valid clauses.
    EXPECT_TRUE(Treaties(3).IsTreatyAcceptable({money50}, {money60}, CMANFactionManager::GetInstancePtr()->GetFaction(4)));
    EXPECT_FALSE(Treaties(3).IsTreatyAcceptable({money50}, {money60}, nullptr));
}

TEST_F(CampaignAITest, APetroleumClauseIsPricedAsPetroleum) {
    Faction(1), Faction(2);
    // The index is -1, so the kind alone has to lead to the petroleum price; the expected value
    // names that material directly.
    const TreatyClause petroleum{CMANAITreaty::PETROLEUM, -1, 30.0f, 0.0f, -1};
    const float expected = CMANFactionManager::GetInstancePtr()->GetRawMaterialPrice(
        1, 2, CMANFaction::kRawMaterialPetroleum, static_cast<float>(MANConst::TREATY_NUM_TURNS));
    EXPECT_FLOAT_EQ(CMANAITreatyManager::ClauseValue(petroleum, 1, 2), expected);
}

TEST_F(CampaignAITest, TreatiesAreNotSavedOnlyTheProposals) {
    // Taken before faction 5 and its treaty exist, as the state to which the later bytes are
    // compared.
    const std::vector<unsigned char> before = archivetest::Bytes(CMANWorldState::Get());
    CMANFaction* p = Faction(5);
    Treaties(5).CreateTreatyForFaction(p, 6)->AddMoney(10.0f, true);
    // Unhooks the faction that the helper attached, so the pending treaty is what remains
    // different from before. Equal bytes then show that the treaty list is not written.
    CMANWorldState::Get().GetFactionAIData(5)->SetFaction(nullptr);
    EXPECT_EQ(archivetest::Bytes(CMANWorldState::Get()), before);
}

}  // namespace
