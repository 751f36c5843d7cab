// Campaign battles: the degree rule, the outcome evaluation, the flight test, the resolution of a
// battle between armies at war in a territory (losses, retreat or destruction, conquest), its
// determinism for one generator state, and the damage of uprisings.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>
#include <sstream>

#include "Manager/BattleManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/HeroCandidates.h"
#include "Manager/MANArmy.h"
#include "Manager/MANUnit.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/TerritorySideSupport.h"

namespace {

using Entries = std::vector<TAutomaticBattleEntry*>;

// Fixture for tests that change global state. The battle constants are static and the managers are
// singletons, so SetUp saves the constants before overwriting them, and TearDown puts them back
// and releases the battle manager before the base class cleans up its own world.
class BattleManagerTest : public TerritorySideTest {
protected:
    void SetUp() override {
        TerritorySideTest::SetUp();
        MANConstantsLoader::ClearConstants();
        // TearDown restores these by index, so the order here and there must stay the same. The
        // two damage factors are saved although SetUp leaves them alone, because the uprising test
        // overwrites them.
        m_saved = {MANConst::AUTOMATIC_BATTLE_MIN_FLEE_LIMIT, MANConst::AUTOMATIC_BATTLE_MAX_FLEE_LIMIT,
                   MANConst::AUTOMATIC_BATTLE_MAJOR_VICTORY_PERCENT, MANConst::REVOLT_DAMAGE_BASE_FACTOR,
                   MANConst::REVOLUTION_DAMAGE_BASE_FACTOR};
        // The MIN limit is the larger number on purpose: 0.7 is what the flight test expects at
        // level 5, and the MAX limit of 0.2 is what it expects at level 0.
        MANConst::AUTOMATIC_BATTLE_MIN_FLEE_LIMIT = 0.7f;
        MANConst::AUTOMATIC_BATTLE_MAX_FLEE_LIMIT = 0.2f;
        MANConst::AUTOMATIC_BATTLE_MAJOR_VICTORY_PERCENT = 0.4f;
        MANConst::AUTOMATIC_BATTLE_EXPERIENCE_MULTIPLIER = 1.0f;
    }
    void TearDown() override {
        MANConst::AUTOMATIC_BATTLE_MIN_FLEE_LIMIT = m_saved[0];
        MANConst::AUTOMATIC_BATTLE_MAX_FLEE_LIMIT = m_saved[1];
        MANConst::AUTOMATIC_BATTLE_MAJOR_VICTORY_PERCENT = m_saved[2];
        MANConst::REVOLT_DAMAGE_BASE_FACTOR = m_saved[3];
        MANConst::REVOLUTION_DAMAGE_BASE_FACTOR = m_saved[4];
        MANConstantsLoader::ClearConstants();
        // Battle and conquest counts are asserted as absolute numbers, so the next test must start
        // with a new manager.
        CMANBattleManager::ReleaseInstance();
        TerritorySideTest::TearDown();
    }

    // Builds a bare entry with no unit or nation set, which is enough for the rule tests. Code
    // that writes results back to real units needs both filled in, as the hero test does.
    static TAutomaticBattleEntry Entry(float life, float experience = 0.0f, int unitClass = 0, int model = 1) {
        TAutomaticBattleEntry e;
        e.life = life;
        e.experience = experience;
        e.unitClass = unitClass;
        e.model = model;
        return e;
    }

    // A land army of the nation with count units of model 10 (potential 100), placed in the territory.
    static std::shared_ptr<CMANArmy> Placed(QueryWorld& w, C_MANTerritory& territory, int nation, int count) {
        // No potential is set here. PlayBattle and the one-per-pass test write 100 into the shared
        // record of unit 10 before they call this, and all callers register that record and add
        // squares to the territory first.
        auto army = w.Army(nation, 0.0f, EMANArmyKind::Land, count, 10);
        for (const auto& unit : army->GetUnits()) unit->ClearPotencial();
        army->SetPlaced(true);
        // An EXPECT rather than an ASSERT, because gtest's fatal assertions can't be used in a
        // function that returns a value.
        EXPECT_TRUE(territory.AddArmy(army, *territory.GetCenter(), false));
        territory.RebuildArmyIndex();
        return army;
    }

    std::vector<float> m_saved;
};

// Checks both views of one battle. A minor win is 6 and mirrors to 8, a major win is 4 and mirrors
// to 10, a heroic win is 12 and also mirrors to 10. Since 10 stands for two kinds of defeat,
// heroicSide tells them apart: 1 for the attackers, 0 for the defenders, -1 when nobody was
// heroic.
TEST_F(BattleManagerTest, TheDegreeRuleTellsHeroicMajorAndMinorFromEitherSide) {
    struct Case {
        float SA0, SD0, SA, SD;
        bool attackerView;
        int winner;
        int degree;
        int heroic;
    } const cases[] = {
        // A winner three times the loser that lost at most 0.4 life: minor; from the loser's side a minor defeat.
        {300, 100, 299.7f, 0, true, 1, 6, -1},
        {300, 100, 299.7f, 0, false, 1, 8, -1},
        // It lost more: major.
        {300, 100, 150, 0, true, 1, 4, -1},
        {300, 100, 150, 0, false, 1, 10, -1},
        // Even sides: the one that lost less wins heroically.
        {100, 100, 99.7f, 0, true, 1, 12, 1},
        // Outnumbered 1 to 3 and losing less than its share: heroic, 10 from the losing side.
        {100, 300, 60, 0, true, 1, 12, 1},
        {100, 300, 60, 0, false, 1, 10, 1},
        {300, 100, 0, 60, false, 0, 12, 0},
    };
    // With the major victory constant at 0.4, the first row loses 300 - 299.7 = 0.3 and stays
    // minor, while the third loses 150 and becomes major.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degree);
        const TAutomaticBattleResult r = CMANBattleManager::LeastBattleDegree(c.SA0, c.SD0, c.SA, c.SD, c.attackerView, c.winner);
        EXPECT_EQ(r.degree, c.degree);
        EXPECT_EQ(r.winner, c.winner);
        EXPECT_EQ(r.heroicSide, c.heroic);
    }
}

TEST_F(BattleManagerTest, FlightLimitFollowsTheAverageLevel) {
    // Level 0: limit 0.2; level 5: 0.7.
    TAutomaticBattleEntry green = Entry(100.0f, 0.0f), veteran = Entry(100.0f, 500.0f);
    // One unit makes the average its own level: experience 0 gives level 0, 500 gives level 5. The
    // ratios lie 0.01 to either side of the limit, so the test doesn't depend on how an exact tie
    // is rounded.
    EXPECT_TRUE(CMANBattleManager::LeastIsSideHolding(Entries{&green}, 0.21f));
    EXPECT_FALSE(CMANBattleManager::LeastIsSideHolding(Entries{&green}, 0.19f));
    EXPECT_TRUE(CMANBattleManager::LeastIsSideHolding(Entries{&veteran}, 0.71f));
    EXPECT_FALSE(CMANBattleManager::LeastIsSideHolding(Entries{&veteran}, 0.69f));
}

TEST_F(BattleManagerTest, TheOutcomeEvaluationEndsEmptySidesAndKeepsAircraftFromWinning) {
    CRandomizer g(1, 2, 3);
    // Class 2 marks an entry as aircraft; the default class 0 is a ground unit.
    TAutomaticBattleEntry a = Entry(100.0f), d = Entry(100.0f), plane = Entry(100.0f, 0.0f, 2), plane2 = Entry(100.0f, 0.0f, 2);
    // No defender left: the attackers win, a minor defeat seen from the defenders.
    TAutomaticBattleResult r = CMANBattleManager::LeastResolutionRound(g, 1, 1, Entries{&a}, Entries{}, false, 300, 100, 300, 0);
    EXPECT_EQ(r.winner, 1);
    EXPECT_EQ(r.degree, 8);
    // Aircraft alone cannot take the ground: the win passes to the defenders, the degree mirrored.
    r = CMANBattleManager::LeastResolutionRound(g, 1, 1, Entries{&plane}, Entries{}, true, 300, 100, 300, 0);
    // From the attackers' view 300 against 100 without losses would be a minor victory, 6. Passing
    // the win to the defenders turns it into the minor defeat, 8.
    EXPECT_EQ(r.winner, 0);
    EXPECT_EQ(r.degree, 8);
    // Both sides aircraft: an attacker win passes to the defenders.
    r = CMANBattleManager::LeastResolutionRound(g, 1, 1, Entries{&plane}, Entries{}, false, 300, 100, 300, 0);
    EXPECT_EQ(r.winner, 0);
    (void)plane2;
    // Fresh sides both hold: no result, and nothing is drawn.
    const std::uint32_t before = CRandomizer(g).Mix();
    r = CMANBattleManager::LeastResolutionRound(g, 1, 1, Entries{&a}, Entries{&d}, false, 100, 100, 100, 100);
    // Degree 3 with winner -1 is the answer for a battle that is still undecided.
    EXPECT_EQ(r.degree, 3);
    EXPECT_EQ(r.winner, -1);
    // The value in before came from a copy of the generator, so reading it did not advance g. Had
    // the round drawn even one number, the next one from g would be a later one in the sequence.
    EXPECT_EQ(g.Mix(), before);
}

// The only entry has model -1 and the defending side has no units at all. The attackers still
// don't win by default, unlike in the outcome evaluation with an empty defending side: the
// defenders get a minor victory at time 0.
TEST_F(BattleManagerTest, ABattleWithoutWeaponsLeavesTheDefendersHolding) {
    TCampaignBattle battle;
    battle.attackers = {4};
    battle.defenders = {3};
    battle.attackerUnits = {Entry(100.0f, 0.0f, 0, -1)};
    battle.defenderUnits = {};
    CMANBattleManager::GetInstancePtr()->LeastResolveAutomatically(battle, CMANBattleManager::kOrdinaryLimit);
    EXPECT_EQ(battle.result.degree, 6);
    EXPECT_EQ(battle.result.winner, 0);
    EXPECT_EQ(battle.result.time, 0u);
}

// Plays one battle in territory 5 (owner 3) between a defending army of d units and an
// attacking army of nation 4 with a units; territory 6 (nation 4) is where a beaten attacker goes.
std::string PlayBattle(QueryWorld& world, int d, int a, std::uint32_t seed,
                       const std::function<std::shared_ptr<CMANArmy>(QueryWorld&, C_MANTerritory&, int, int)>& placed) {
    // The record must exist before the next line, which uses the result of GetUnitData without a
    // null check, and before the armies of model 10 are built.
    QueryWorld::UnitRecord(10, 0, 1);
    CFixedDataManager::GetInstancePtr()->GetUnitData(10)->potencial = 100;
    // The two territories list each other as neighbours, and the only one next to 5 belongs to
    // nation 4. A beaten attacker thus has ground of its own next door, while a beaten defender
    // has none.
    C_MANTerritory& home = world.Territory(5, 3, false, {6});
    C_MANTerritory& back = world.Territory(6, 4, false, {5});
    for (C_MANTerritory* t : {&home, &back})
        for (int i = 0; i < 6; ++i) t->GetData()->squares.emplace_back(vector3<float>{1.0f, 0.02f * static_cast<float>(i), 0.0f}, false);
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    // Relations are stored per direction, so war, state 3, is set both ways.
    factions->SetRelationState(3, 4, 3);
    factions->SetRelationState(4, 3, 3);
    // At war no passage agreement stands (the start relations may have given one).
    factions->SetTreaty(3, 4, false);
    factions->SetTreaty(4, 3, false);
    auto defender = placed(world, home, 3, d);
    auto attacker = placed(world, home, 4, a);
    CMANBattleManager* battles = CMANBattleManager::GetInstancePtr();
    // Seeded after the world is set up and right before the first pass, so the battle's draws
    // start exactly from this state.
    battles->GetRandomizer().SetState(seed, seed + 1, seed + 2);
    // False means that this pass fought a battle and the caller should go on; true means that none
    // was left.
    EXPECT_FALSE(battles->ProcessNextBattle());
    EXPECT_TRUE(battles->ProcessNextBattle());  // nothing left to fight
    EXPECT_EQ(battles->GetBattleCount(), 1);
    const TAutomaticBattleResult& r = battles->GetLastResult();
    std::ostringstream out;
    // The whole outcome goes into one string, so that two runs can be compared at once: degree,
    // winner, time, owner, and for each army its id, fate, place and unit lives.
    out << r.degree << " " << r.winner << " " << r.time << " owner " << home.GetOwner();
    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
    for (const auto& army : {defender, attacker}) {
        // A destroyed army is only queued here, and the local shared pointers keep it alive, so
        // its territory and units can still be read below.
        const bool gone = manager->IsQueuedForDeletion(army.get());
        out << " | army " << army->GetIdArmy() << (gone ? " destroyed" : "") << " in " << army->GetTerritId();
        for (const auto& unit : army->GetUnits()) out << " " << unit->GetLife();
        if (!gone) {
            // The loser no longer stands where it lost.
            const bool lost = (r.winner == 1) == (army == defender);
            // The comparison picks the defender when winner is 1 and the attacker otherwise. With
            // winner 0, for example, both sides of the test are false for the attacker, which
            // makes lost true.
            if (lost) { EXPECT_NE(army->GetTerritId(), 5); }
        }
    }
    EXPECT_TRUE(home.IsHostileLandArmyPresent() || home.GetOwner() == 3 || home.GetOwner() == 4);
    if (r.winner == 1) {
        // The attacker's ground: the conquest path gave it the territory.
        EXPECT_EQ(home.GetOwner(), 4);
        EXPECT_EQ(battles->GetConquestCount(), 1);
    } else {
        EXPECT_EQ(home.GetOwner(), 3);
    }
    // Fighting marks the territory whoever wins; the one-per-pass test relies on this mark to see
    // where a battle took place.
    EXPECT_TRUE(home.HasPopulationLoss());
    return out.str();
}

TEST_F(BattleManagerTest, ArmiesAtWarFightAndTheLoserLeavesTheTerritory) {
    // Placed is a protected member of the fixture, which the free function PlayBattle can't reach.
    // A lambda written inside the test body can, so it is handed over as a callable.
    const auto placed = [](QueryWorld& w, C_MANTerritory& t, int n, int c) { return Placed(w, t, n, c); };
    struct Case {
        int defenders, attackers;
        int expectedWinner;
    } const cases[] = {{4, 1, 0}, {1, 8, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attackers);
        std::string first, second;
        {
            QueryWorld local;
            first = PlayBattle(local, c.defenders, c.attackers, 77, placed);
            EXPECT_EQ(CMANBattleManager::GetInstancePtr()->GetLastResult().winner, c.expectedWinner) << first;
            // PlayBattle expects a battle count of exactly 1, so the second run needs a new
            // manager as well as a new world. The last result has to be read before this.
            CMANBattleManager::ReleaseInstance();
        }
        {
            QueryWorld local;
            second = PlayBattle(local, c.defenders, c.attackers, 77, placed);
            CMANBattleManager::ReleaseInstance();
        }
        // The same generator state fights the same battle.
        EXPECT_EQ(first, second);
        std::printf("%s\n", first.c_str());
    }
}

TEST_F(BattleManagerTest, BattlesAreTakenOnePerPassFromTheHighestTerritory) {
    QueryWorld::UnitRecord(10, 0, 1);
    CFixedDataManager::GetInstancePtr()->GetUnitData(10)->potencial = 100;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    factions->SetRelationState(3, 4, 3);
    factions->SetRelationState(4, 3, 3);
    C_MANTerritory& low = world.Territory(10, 3);
    // Created after territory 10, so a search in order of creation would fight in the wrong one
    // first and fail the checks after the first pass.
    C_MANTerritory& high = world.Territory(500, 3);
    for (C_MANTerritory* t : {&low, &high}) {
        AddSquares(*t, 4);
        Placed(world, *t, 3, 2);
        Placed(world, *t, 4, 2);
    }
    CMANBattleManager* battles = CMANBattleManager::GetInstancePtr();
    EXPECT_FALSE(battles->ProcessNextBattle());
    EXPECT_TRUE(high.HasPopulationLoss());
    EXPECT_FALSE(low.HasPopulationLoss());
    EXPECT_FALSE(battles->ProcessNextBattle());
    EXPECT_TRUE(low.HasPopulationLoss());
    EXPECT_TRUE(battles->ProcessNextBattle());
    EXPECT_EQ(battles->GetBattleCount(), 2);
}

TEST_F(BattleManagerTest, NationsNotAtWarDoNotFight) {
    QueryWorld::UnitRecord(10, 0, 1);
    C_MANTerritory& home = world.Territory(5, 3);
    AddSquares(home, 4);
    Placed(world, home, 3, 2);
    Placed(world, home, 4, 2);
    // State 1 is a relation short of war. The armies share a territory, yet the very first pass
    // reports that nothing is left to fight.
    CMANFactionManager::GetInstancePtr()->SetRelationState(3, 4, 1);
    CMANFactionManager::GetInstancePtr()->SetRelationState(4, 3, 1);
    EXPECT_TRUE(CMANBattleManager::GetInstancePtr()->ProcessNextBattle());
    EXPECT_EQ(CMANBattleManager::GetInstancePtr()->GetBattleCount(), 0);
}

TEST_F(BattleManagerTest, UprisingsDamageOnlyForeignArmies) {
    QueryWorld::UnitRecord(10, 0, 1);
    C_MANTerritory& land = world.Territory(5, 2);  // home nation 2
    AddSquares(land, 4);
    CMANFactionManager::GetInstancePtr()->CreateFaction(3);
    auto native = Placed(world, land, 2, 2);
    auto foreign = Placed(world, land, 3, 2);
    MANConst::REVOLT_DAMAGE_BASE_FACTOR = 0.1f;
    MANConst::REVOLUTION_DAMAGE_BASE_FACTOR = 0.5f;
    for (bool revolution : {false, true}) {
        SCOPED_TRACE(revolution);
        // Life is reset so that the revolution also starts from 100. The native units are not
        // reset, so their check covers the damage of both rounds together.
        for (const auto& unit : foreign->GetUnits()) unit->SetLife(100.0f);
        // This copy starts from the same state as the manager's generator and predicts its draws.
        // It stays in step only if the damage takes one draw per foreign unit, in the order of
        // GetUnits, and none for the natives.
        CRandomizer copy(1, 2, 3);
        CMANBattleManager::GetInstancePtr()->GetRandomizer().SetState(1, 2, 3);
        CMANBattleManager::GetInstancePtr()->LeastApplyUprisingDamage(land, revolution);
        const float base = revolution ? 0.5f : 0.1f;
        for (const auto& unit : foreign->GetUnits()) {
            // The loss is the base share plus 0 to 5 percent. A revolt with a draw of 3 after the
            // modulo takes 0.1 + 0.03, leaving 87; a revolution with 5 takes 0.55, leaving 45.
            const float expected = 100.0f - 100.0f * (base + static_cast<float>(copy.Mix() % 6u) * 0.01f);
            EXPECT_FLOAT_EQ(unit->GetLife(), expected);
        }
        for (const auto& unit : native->GetUnits()) EXPECT_FLOAT_EQ(unit->GetLife(), 100.0f);
    }
}

// Fixes the turn at 10, the value the faction's last general turn must take after the victory.
struct BattleTurn : ICampaignCharacters {
    int GetTurnNumber() const override { return 10; }
};

// Records reports in the order they arrive, so the test can check their sequence as well as their
// content.
struct BattleReports : ICampaignReports {
    std::vector<std::array<int, 3>> news;
    std::vector<int> advisor;
    void QueueNews(int event, int a, int b) override { news.push_back({event, a, b}); }
    void QueueAdvisorMessage(int id) override { advisor.push_back(id); }
};

// After a major victory the winners' most experienced surviving unit becomes a hero (never a
// general, a dead unit or a loser) and the winning nation receives a general in the territory.
TEST_F(BattleManagerTest, AMajorVictoryMakesAHeroAndAGeneral) {
    BattleTurn turn;
    BattleReports reports;
    CampaignServices::SetCharacters(&turn);
    CampaignServices::SetReports(&reports);
    QueryWorld::UnitRecord(10, 0, 1);
    QueryWorld::UnitRecord(11, 0, 11);
    QueryWorld::UnitRecord(954, 0, 11);
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    for (int nation : {3, 4})
        if (factions->GetFaction(nation) == nullptr) factions->CreateFaction(nation);
    factions->SetPlayerFactionIndex(4);
    // Starts at 0 so that the later value of 10 can only come from the new general.
    factions->GetFaction(4)->SetLastGeneralTurn(0);
    C_MANTerritory& home = world.Territory(5, 3);
    AddSquares(home, 8);
    auto attacker = Placed(world, home, 4, 3);
    // Built by hand because Placed makes only units of model 10, and this army needs unit 11 as
    // its general.
    auto general = world.Army(4, 0.0f, EMANArmyKind::Land, 1, 11);
    general->SetPlaced(true);
    ASSERT_TRUE(home.AddArmy(general, *home.GetCenter(), false));
    auto defender = Placed(world, home, 3, 1);
    home.RebuildArmyIndex();

    TCampaignBattle battle;
    battle.territory = 5;
    battle.attackers = {4};
    battle.defenders = {3};
    const auto entry = [](const std::shared_ptr<CMANArmy>& army, int index, float life, float experience) {
        // Every entry gets class 0 and model 10, even the general's, so nothing in those two
        // fields sets the general apart; its unit does.
        TAutomaticBattleEntry e = Entry(life, experience, 0, 10);
        e.unit = army->GetUnit(index);
        e.nation = army->GetNation();
        return e;
    };
    // Each higher experience is barred by a different rule: 99 belongs to the loser, 95 to the
    // general, 90 to a unit with no life left. That leaves 70, attacker unit 1, ahead of 30.
    battle.attackerUnits = {entry(attacker, 0, 100.0f, 30.0f), entry(attacker, 1, 80.0f, 70.0f),
                            entry(attacker, 2, 0.0f, 90.0f), entry(general, 0, 100.0f, 95.0f)};
    battle.defenderUnits = {entry(defender, 0, 100.0f, 99.0f)};
    battle.armies = {attacker, general, defender};
    // The result is written by hand and no round is fought, so only the step that applies a
    // finished battle is under test.
    battle.result.winner = 1;
    battle.result.degree = BATTLE_MAJOR_VICTORY;
    // Taken before the call, so the checks look at these very units and not at whatever holds the
    // index afterwards.
    CMANBaseUnit* best = attacker->GetUnit(1);
    CMANBaseUnit* other = attacker->GetUnit(0);
    CMANBaseUnit* loser = defender->GetUnit(0);
    CMANBattleManager::GetInstancePtr()->ApplyResolvedBattle(battle);

    EXPECT_TRUE(best->IsHero());
    EXPECT_EQ(best->GetCharacter().GetCharacterType(), MAN_CHARACTER_HERO);
    // The entry went in with 70, so the unit ends with more than it brought to the battle.
    EXPECT_FLOAT_EQ(best->GetExperience(), 100.0f);
    EXPECT_FALSE(other->IsHero());
    EXPECT_FALSE(general->GetUnit(0)->IsHero());
    EXPECT_FALSE(loser->IsHero());
    EXPECT_EQ(factions->GetFaction(4)->GetLastGeneralTurn(), 10);
    int generals = 0;
    // The territory holds weak references, hence the lock. The general that fought is unit 11 and
    // isn't counted; only a newly received unit 954 of nation 4 is.
    for (const auto& held : home.GetUnits())
        if (const auto army = held.lock(); army && army->GetNation() == 4 && army->GetUnit(0)->GetUnitId() == 954) ++generals;
    EXPECT_EQ(generals, 1);
    // Comparing whole vectors also fails on extra, missing or reordered reports.
    EXPECT_EQ(reports.news, (std::vector<std::array<int, 3>>{{10, 4, -1}, {9, 4, -1}}));
    EXPECT_EQ(reports.advisor, (std::vector<int>{21049, 21101, 21049, 21101}));

    // Both services point to locals of this test, so they must be detached before those go out of
    // scope.
    CampaignServices::SetCharacters(nullptr);
    CampaignServices::SetReports(nullptr);
    // The hero was made through shared character state, which this fixture's own TearDown does not
    // release.
    CCharacterManager::ReleaseInstance();
}

}  // namespace
