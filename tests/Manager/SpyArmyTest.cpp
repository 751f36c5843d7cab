/*
 * Puts a spy army in enemy land, gives it orders and checks its chances, rolls, reports and
 * targets. The fixture plugs recording services into CampaignServices, sets the spy's nation 3 at
 * war with the land's owner, nation 4, and builds armies through QueryWorld. Tests that roll fix
 * the state of the spy's own randomizer before ProcessSpyOrder, because the outcome follows from
 * that state, and then look at the army and the recorded calls. The last tests reach the orders
 * through the action phase, the network and the computer's own choice.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/TerritoryQueriesSupport.h"

namespace {

using Kind = EMANArmyKind;

// Keeps the calls made to the espionage service, in order, for a test to read back. Owner, nation
// and event share one float array with the value; numbers this small are exact as floats.
struct RecordingEspionage : ICampaignEspionage {
    std::vector<MANEspionageReport> reports;
    std::vector<std::string> debug;
    std::vector<std::array<float, 4>> events;
    std::vector<std::pair<int, int>> granted;
    float technologyCost = 0.0f;
    void AddEspionageReport(const MANEspionageReport& report) override { reports.push_back(report); }
    void WriteAIDebug(const std::string& line) override { debug.push_back(line); }
    void ApplyDiplomaticEvent(int owner, int nation, int event, float value) override {
        events.push_back({static_cast<float>(owner), static_cast<float>(nation), static_cast<float>(event), value});
    }
    float GetTechnologyCost(int) const override { return technologyCost; }
    void GrantTechnology(int nation, int technology) override {
        granted.emplace_back(nation, technology);
        // Passed on after being recorded, so that the faction really gains the technology, which
        // the stealing test checks with HasTechnology.
        ICampaignEspionage::GrantTechnology(nation, technology);
    }
};

struct RecordingReports : ICampaignReports {
    std::vector<std::array<int, 3>> news;
    std::vector<int> advisor;
    void QueueNews(int event, int a, int b) override { news.push_back({event, a, b}); }
    void QueueAdvisorMessage(int id) override { advisor.push_back(id); }
};

// Peer 3 speaks for nation 3, the spy's, and any other peer for none (-1). The network test uses
// peer 9 as a sender that must be refused.
struct PeerNetwork : ICampaignNetwork {
    int GetPeerNation(std::uint32_t peer) const override { return peer == 3 ? 3 : -1; }
};

constexpr int kSpyNation = 3;
constexpr int kOwner = 4;
constexpr int kGeneralModel = 954;
constexpr int kSpyModel = 983;

class SpyArmyTest : public ::testing::Test {
protected:
    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    RecordingEspionage espionage;
    RecordingReports reports;
    PeerNetwork network;
    float savedDivisor = MANConst::DIV_FAIL_SPY_PROB;

    void SetUp() override {
        // The services are given the addresses of members of this fixture, so TearDown has to set
        // them back to null before the fixture is destroyed.
        CampaignServices::SetEspionage(&espionage);
        CampaignServices::SetReports(&reports);
        CampaignServices::SetNetwork(&network);
        QueryWorld::UnitRecord(kGeneralModel, MAN_UNIT_CLASS_INFANTRY, MAN_TYPE_INFANTRY_GENERAL);
        QueryWorld::UnitRecord(kSpyModel, MAN_UNIT_CLASS_INFANTRY, MAN_TYPE_MAN_SPY);
        War(kSpyNation, kOwner);
        const char texts[] = "TXT10700 = \"info |s1|\"\nTXT10707 = \"failed |s1|\"\nTXT10709 = \"caught |s1|\"\n"
                             "TXT10710 = \"seen |s1|\"\nTXT10708 = \"taken |s1|\"\nTXT10705 = \"unrest |s1|\"\n";
        CTexto::GetInstancePtr()->LoadBuffer(texts, sizeof(texts) - 1, "test");
    }
    void TearDown() override {
        MANConst::DIV_FAIL_SPY_PROB = savedDivisor;
        CTexto::GetInstancePtr()->Clear();
        CampaignServices::SetEspionage(nullptr);
        CampaignServices::SetReports(nullptr);
        CampaignServices::SetNetwork(nullptr);
    }

    void War(int a, int b) {
        factions->SetRelationState(a, b, 3);
        factions->SetRelationState(b, a, 3);
    }

    // The owner's land (id 1) with the spy standing in it.
    std::shared_ptr<CMANSpyArmy> Spy(C_MANTerritory& land, int nation = kSpyNation) {
        // The cast gives null if the Spy kind builds anything but a CMANSpyArmy, and the next line
        // would then fail. The territory id and the stationing go together, so that army and land
        // agree on where it is.
        auto army = std::dynamic_pointer_cast<CMANSpyArmy>(world.Army(nation, 1.0f, Kind::Spy, 1, kSpyModel));
        army->SetTerritId(land.GetId());
        QueryWorld::Station(land, {army});
        return army;
    }
    std::shared_ptr<CMANArmy> Stand(C_MANTerritory& land, int nation, float potential, Kind kind = Kind::Land,
                                    int model = 0) {
        auto army = world.Army(nation, potential, kind, 1, model);
        army->SetTerritId(land.GetId());
        QueryWorld::Station(land, {army});
        return army;
    }
    // A randomizer state whose first draw in 0..100 satisfies the test.
    template <class Test>
    static void SeedFor(CMANSpyArmy& spy, Test test) {
        for (std::uint32_t seed = 1; seed < 10000; ++seed) {
            CRandomizer probe(seed, 7, 11);
            // The probe starts from the state the spy will get, so the spy's first draw repeats
            // this one. Later draws are not controlled, and any draw between seeding and the order
            // would use up the chosen one.
            if (test(static_cast<int>(probe.GetRandomInt(0, 100)))) {
                spy.GetRandomizer().SetState(seed, 7, 11);
                return;
            }
        }
        // FAIL marks the test as failed but leaves only this helper; the calling test goes on with
        // the spy's old state.
        FAIL() << "no seed";
    }
};

TEST_F(SpyArmyTest, BaseChanceAndAnUndefendedTerritory) {
    C_MANTerritory& land = world.Territory(1, kOwner);
    auto spy = Spy(land);
    ASSERT_EQ(spy->GetRank(), 0);
    // A larger difficulty value makes the action easier: 5 gives 66.67 at rank 0 and 20 reaches
    // the cap of 100. With no defenders the penalty is 0, so the action chance equals the base
    // chance.
    EXPECT_NEAR(spy->GetBaseChance(5.0f), 66.666666f, 1e-4f);
    EXPECT_FLOAT_EQ(spy->GetCounterEspionagePenalty(5.0f), 0.0f);
    EXPECT_NEAR(spy->GetActionChance(CMANSpyArmy::SPY_GET_INFO), 66.666666f, 1e-4f);
    EXPECT_FLOAT_EQ(spy->GetBaseChance(20.0f), 100.0f);  // clamped
    EXPECT_TRUE(spy->MayEnterTerritory(&land));
    EXPECT_FALSE(spy->IsHeldByStrongerEnemy(1));
    EXPECT_FALSE(spy->IsHeldAtDestination());
}

// The n-th defender adds a strength divided by (divisor + n - 1), and the sum is divided by the
// difficulty. Two counter-spies at divisor 2 and difficulty 5 give (10/2 + 10/3) / 5 = 1.67. Both
// troop terms carry 0.4, although the armies have 100 and 300. With divisor 0 the first term is
// skipped and the second is 10/1.
TEST_F(SpyArmyTest, DefencesOfTheOwner) {
    struct Case {
        const char* name;
        int counterSpies;
        std::vector<float> troops;
        float difficulty;
        float divisor;
        float expected;
    } const cases[] = {
        {"one counter-spy", 1, {}, 5.0f, 2.0f, 10.0f / 2.0f / 5.0f},
        {"two counter-spies", 2, {}, 5.0f, 2.0f, (10.0f / 2.0f + 10.0f / 3.0f) / 5.0f},
        {"troops", 0, {100.0f, 300.0f}, 1.0f, 2.0f, 0.4f / 2.0f + 0.4f / 3.0f},
        {"zero divisor leaves the first term out", 2, {}, 1.0f, 0.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MANConst::DIV_FAIL_SPY_PROB = c.divisor;
        C_MANTerritory& land = world.Territory(1, kOwner);
        auto spy = Spy(land);
        for (int i = 0; i < c.counterSpies; ++i) {
            auto counter = std::dynamic_pointer_cast<CMANSpyArmy>(Stand(land, kOwner, 0.0f, Kind::Spy));
            counter->SetAction(CMANSpyArmy::SPY_COUNTERESPIONAGE, 1);
        }
        for (float potential : c.troops) Stand(land, kOwner, potential);
        Stand(land, 5, 500.0f);  // another nation's troops do not defend
        EXPECT_NEAR(spy->GetCounterEspionagePenalty(c.difficulty), c.expected, 1e-4f);
        // Every case reuses territory 1, so its armies must leave or they would count as defenders
        // in the next case.
        land.GetTempUnits().clear();
        land.GetUnits().clear();
    }
}

// The step lies at an affinity of exactly 200: at 199 the chance is the plain base chance, at 200
// it loses 50 points and is held at 0 if that goes below.
TEST_F(SpyArmyTest, InsurrectionAgainstDevotedPeople) {
    C_MANTerritory& land = world.Territory(1, kOwner);
    auto spy = Spy(land);
    const float b = spy->GetBaseChance(MANConst::DIFFICULTY_SPY_INSURRECTION);
    TerritoryQueryTestAccess::SetOwnerAffinity(land, 199);
    EXPECT_FLOAT_EQ(spy->GetActionChance(CMANSpyArmy::SPY_INSURRECTION), b);
    TerritoryQueryTestAccess::SetOwnerAffinity(land, 200);
    EXPECT_FLOAT_EQ(spy->GetActionChance(CMANSpyArmy::SPY_INSURRECTION), std::max(0.0f, b - 50.0f));
}

TEST_F(SpyArmyTest, PropagandaAndBadSabotageAlwaysFailWithoutARoll) {
    factions->SetPlayerFactionIndex(kSpyNation);
    C_MANTerritory& land = world.Territory(1, kOwner);
    auto spy = Spy(land);
    spy->GetRandomizer().SetState(1, 2, 3);
    spy->SetAction(CMANSpyArmy::SPY_PROPAGANDA, 1);
    spy->ProcessSpyOrder();
    spy->SetSabotageOrder(1, 16);
    spy->ProcessSpyOrder();
    // A draw changes the first state word, which the action phase test below relies on too. Still
    // 1 after two orders means that neither touched the generator.
    EXPECT_EQ(spy->GetRandomizer().GetA(), 1u);  // no roll
    ASSERT_EQ(espionage.events.size(), 2u);
    EXPECT_EQ(espionage.events[0], (std::array<float, 4>{kOwner, kSpyNation, 5.0f, -1.0f}));
    ASSERT_EQ(espionage.reports.size(), 2u);
    EXPECT_EQ(espionage.reports[0].text, "failed ");
    EXPECT_EQ(espionage.reports[0].spyArmyId, spy->GetIdArmy());
    EXPECT_EQ(espionage.reports[1].action, CMANSpyArmy::SPY_SABOTAGE);
    EXPECT_TRUE(spy->IsAlive());
    EXPECT_EQ(spy->GetAction(), 0);
}

TEST_F(SpyArmyTest, OrdersWithoutTheirParametersAreDropped) {
    C_MANTerritory& land = world.Territory(1, kOwner);
    auto spy = Spy(land);
    EXPECT_EQ(spy->GetStealTechnology(), -1);
    EXPECT_EQ(spy->GetSabotageBuilding(), -1);
    EXPECT_EQ(spy->GetTargetArmyId(), -1);
    EXPECT_EQ(spy->GetVictimNation(), -1);
    spy->GetRandomizer().SetState(1, 2, 3);
    // 41 is one past the last technology: the network test accepts 40 and refuses 41. The order is
    // given up when processed, with no draw, report or diplomatic event.
    spy->SetStealTechnologyOrder(1, 41);
    spy->ProcessSpyOrder();
    EXPECT_EQ(spy->GetAction(), 0);
    // A murder without a unit is taken as an order and dropped only on processing, so the action
    // alone does not prove that there is a target.
    spy->SetSpyOrder(CMANSpyArmy::SPY_MURDER, 1, nullptr, kOwner);
    EXPECT_EQ(spy->GetAction(), CMANSpyArmy::SPY_MURDER);
    spy->ProcessSpyOrder();
    EXPECT_EQ(spy->GetAction(), 0);
    EXPECT_EQ(spy->GetRandomizer().GetA(), 1u);
    EXPECT_TRUE(espionage.reports.empty());
    EXPECT_TRUE(espionage.events.empty());
    // Kinds that take no part in espionage are not spy orders.
    spy->SetAction(13, 1);
    spy->SetAction(9, 1);
    EXPECT_EQ(spy->GetAction(), 0);
}

TEST_F(SpyArmyTest, GoldenSequenceForAFixedSeed) {
    C_MANTerritory& land = world.Territory(1, kOwner);
    auto spy = Spy(land);
    spy->GetRandomizer().SetState(12345u, 678u, 91011u);
    // Starts from the spy's own state, so both generators must be drawn equally often and in the
    // same order; one extra draw would shift every later comparison.
    CRandomizer reference(12345u, 678u, 91011u);
    const float chance = spy->GetActionChance(CMANSpyArmy::SPY_GET_INFO);
    std::string outcome;
    for (int i = 0; i < 16; ++i) {
        spy->SetAction(CMANSpyArmy::SPY_GET_INFO, 1);
        const float before = spy->GetLeaderUnit()->GetExperience();
        spy->ProcessSpyOrder();
        const bool success = spy->GetLeaderUnit()->GetExperience() > before;
        // The same rolls by hand: success when the chance beats a draw in 0..100; on failure a
        // second draw above the chance and a coin of 0 catch the spy.
        const bool expected = chance > static_cast<float>(reference.GetRandomInt(0, 100));
        bool caught = false;
        // The second draw comes only after a failure, and the coin only if that draw is above the
        // chance, here 67 to 100. Drawing them ahead of time would put the reference out of step.
        if (!expected && static_cast<float>(reference.GetRandomInt(0, 100)) > chance) caught = reference.GetRandomInt(0, 1) == 0;
        EXPECT_EQ(success, expected) << i;
        outcome += success ? 'S' : (caught ? 'C' : 'F');
        EXPECT_EQ(spy->IsAlive(), !caught) << i;
        if (caught) break;
        // Rank stays 0 while the experience is below one level.
        spy->GetLeaderUnit()->SetExperience(0.0f);
    }
    // Pins the generator itself: the loop uses the same CRandomizer on both sides and would not
    // notice if its numbers changed. Sixteen letters without a C mean that the spy is never
    // caught.
    EXPECT_EQ(outcome, "SFFSFFFSSSSSSFSS");
}

TEST_F(SpyArmyTest, ExperienceGrowsAsTheChanceShrinks) {
    C_MANTerritory& land = world.Territory(1, kOwner);
    auto spy = Spy(land);
    factions->GetFaction(kSpyNation)->SetBonusFactor(13, 0.375f);  // 66.666666 x 0.375 = 25
    const float chance = spy->GetActionChance(CMANSpyArmy::SPY_GET_INFO);
    ASSERT_NEAR(chance, 25.0f, 1e-4f);
    // Stays below 24 so that rounding around 25 cannot turn the chosen roll into a failure.
    SeedFor(*spy, [](int roll) { return roll < 24; });
    spy->SetAction(CMANSpyArmy::SPY_GET_INFO, 1);
    spy->ProcessSpyOrder();
    // The gain is scaled by 100 / chance, so an action at 25 percent pays four times the constant.
    EXPECT_NEAR(spy->GetLeaderUnit()->GetExperience(), 4.0f * MANConst::INCR_EXP_SPY_SUCCESS_GETINFO, 1e-3f);
}

TEST_F(SpyArmyTest, MurderFollowsTheTargetByArmyId) {
    factions->GetFaction(kSpyNation)->SetTechnology(4, true);
    C_MANTerritory& land = world.Territory(1, kOwner);
    auto spy = Spy(land);
    auto general = Stand(land, kOwner, 10.0f, Kind::Land, kGeneralModel);
    EXPECT_TRUE(spy->PerformSpyAction(general));
    EXPECT_FALSE(spy->PerformSpyAction(Stand(land, kOwner, 10.0f)));  // no general, no character
    CMANBaseUnit* target = general->GetUnit(0);
    spy->SetSpyOrder(CMANSpyArmy::SPY_MURDER, 1, target, kOwner);
    EXPECT_EQ(spy->GetTargetArmyId(), general->GetIdArmy());
    EXPECT_EQ(spy->GetSpyTarget(), target);

    // The unit changes armies: the spy still finds it.
    auto other = Stand(land, kOwner, 1.0f);
    // The order was given with the id of the general's army, which no longer holds the unit. The
    // spy has to look for the army that does, and the order stays valid.
    EXPECT_EQ(other->AdoptUnit(general->TakeUnitAt(0)), nullptr);
    EXPECT_EQ(spy->FindArmyOfUnit(), other);
    EXPECT_EQ(spy->GetTargetUnit(), target);

    SeedFor(*spy, [&](int roll) { return static_cast<float>(roll) < spy->GetActionChance(CMANSpyArmy::SPY_MURDER); });
    spy->ProcessSpyOrder();
    EXPECT_EQ(spy->GetVictimNation(), kOwner);
    EXPECT_EQ(other->GetNumUnits(), 1);
    EXPECT_EQ(spy->GetTargetArmyId(), -1);
    EXPECT_GT(spy->GetLeaderUnit()->GetExperience(), 0.0f);
}

TEST_F(SpyArmyTest, AForgottenTargetDropsTheOrder) {
    C_MANTerritory& land = world.Territory(1, kOwner);
    auto spy = Spy(land);
    auto general = Stand(land, kOwner, 10.0f, Kind::Land, kGeneralModel);
    spy->SetSpyOrder(CMANSpyArmy::SPY_MURDER, 1, general->GetUnit(0), kOwner);
    auto bystander = Stand(land, kOwner, 1.0f);
    land.ClearSpyTargets(bystander->GetUnit(0));  // not its target
    EXPECT_EQ(spy->GetAction(), CMANSpyArmy::SPY_MURDER);
    // Forgetting the targeted unit clears both the action and the stored army id, so no order is
    // left that refers to it.
    land.ClearSpyTargets(general->GetUnit(0));
    EXPECT_EQ(spy->GetAction(), 0);
    EXPECT_EQ(spy->GetTargetArmyId(), -1);
}

TEST_F(SpyArmyTest, ReportsOnBothSides) {
    struct Case {
        const char* name;
        int local;
        int kind;
        bool success;
        std::vector<std::string> texts;
    } const cases[] = {
        {"spy side success", kSpyNation, CMANSpyArmy::SPY_GET_INFO, true, {"info "}},
        {"spy side failure", kSpyNation, CMANSpyArmy::SPY_INSURRECTION, false, {"failed "}},
        {"victim side failure", kOwner, CMANSpyArmy::SPY_INSURRECTION, false, {"seen "}},
        {"victim learns nothing of gathered information", kOwner, CMANSpyArmy::SPY_GET_INFO, true, {}},
        {"a third nation sees nothing", 5, CMANSpyArmy::SPY_INSURRECTION, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        espionage.reports.clear();
        reports.advisor.clear();
        factions->CreateFaction(c.local);
        factions->SetPlayerFactionIndex(c.local);
        C_MANTerritory& land = world.Territory(1, kOwner);
        auto spy = Spy(land);
        spy->SetAction(c.kind, 1);
        const float chance = spy->GetActionChance(c.kind);
        if (c.success) {
            SeedFor(*spy, [&](int roll) { return static_cast<float>(roll) < chance; });
        } else {
            // A failed roll, then a second draw that does not catch the spy.
            for (std::uint32_t seed = 1;; ++seed) {
                CRandomizer probe(seed, 5, 9);
                // Success needs the chance to be above the draw, so an equal draw already fails. A
                // second draw at or below the chance means that no coin is tossed, and && keeps
                // both draws in the order the spy makes them.
                if (static_cast<float>(probe.GetRandomInt(0, 100)) >= chance &&
                    static_cast<float>(probe.GetRandomInt(0, 100)) <= chance) {
                    spy->GetRandomizer().SetState(seed, 5, 9);
                    break;
                }
            }
        }
        spy->ProcessSpyOrder();
        std::vector<std::string> texts;
        for (const auto& report : espionage.reports) texts.push_back(report.text);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(reports.advisor.size(), c.success && c.local == kSpyNation ? 1u : 0u);
        land.GetTempUnits().clear();
        land.GetUnits().clear();
    }
}

TEST_F(SpyArmyTest, CounterEspionageUnmasksTheEnemySpy) {
    C_MANTerritory& land = world.Territory(1, kOwner);
    auto hunter = Spy(land, kOwner);
    auto enemy = Spy(land, kSpyNation);
    EXPECT_TRUE(hunter->HasEnemySpyArmy());
    EXPECT_EQ(hunter->FindEnemySpyArmy(), enemy);
    hunter->SetAction(CMANSpyArmy::SPY_COUNTERESPIONAGE, 1);
    // 14 is the counter-espionage order just set. The seed is picked with both spies in place, so
    // the chance tested is the one the order will use.
    SeedFor(*hunter, [&](int roll) { return static_cast<float>(roll) < hunter->GetActionChance(14); });
    hunter->ProcessSpyOrder();
    EXPECT_FALSE(enemy->IsAlive());
    EXPECT_EQ(hunter->GetVictimNation(), kSpyNation);
    EXPECT_EQ(hunter->GetTargetNation(), kSpyNation);
    EXPECT_TRUE(espionage.events.empty());  // no relation event after counter-espionage
}

TEST_F(SpyArmyTest, StolenTechnologyAndSabotage) {
    C_MANTerritory& land = world.Territory(1, kOwner);
    auto spy = Spy(land);
    spy->SetStealTechnologyOrder(1, 12);
    SeedFor(*spy, [&](int roll) { return static_cast<float>(roll) < spy->GetActionChance(8); });
    spy->ProcessSpyOrder();
    EXPECT_EQ(espionage.granted, (std::vector<std::pair<int, int>>{{kSpyNation, 12}}));
    EXPECT_TRUE(factions->GetFaction(kSpyNation)->HasTechnology(12));

    TerritoryQueryTestAccess::QueueBuilding(land, 5, 3, 1);
    TerritoryQueryTestAccess::QueueBuilding(land, 6, 3, 2);
    spy->SetSabotageOrder(1, 5);
    // A new seed is needed because the theft has already moved the generator on. Of the two queued
    // buildings only kind 5 is the target, so kind 6 must be the one left.
    SeedFor(*spy, [&](int roll) { return static_cast<float>(roll) < spy->GetActionChance(13); });
    spy->ProcessSpyOrder();
    ASSERT_EQ(land.GetBuildingQueue().size(), 1u);
    EXPECT_EQ(land.GetBuildingQueue().front().m_kind, 6);
}

TEST_F(SpyArmyTest, ActionsPhaseRunsTheSpyOrders) {
    C_MANTerritory& land = world.Territory(1, kOwner);
    auto spy = Spy(land);
    spy->SetAction(CMANSpyArmy::SPY_GET_INFO, 1);
    spy->GetRandomizer().SetState(1, 2, 3);
    factions->ResetActionCursors();
    // The loop body only counts, so the work is done by AreAllActionsDone itself as it is called
    // again. The limit of 100 ends the test if the actions never finish.
    int frames = 0;
    while (!factions->AreAllActionsDone() && frames < 100) ++frames;
    EXPECT_EQ(spy->GetAction(), 0);
    EXPECT_NE(spy->GetRandomizer().GetA(), 1u);  // it rolled
}

TEST_F(SpyArmyTest, NetworkOrdersCheckThePeerAndEveryId) {
    C_MANTerritory& land = world.Territory(1, kOwner);
    auto spy = Spy(land);
    auto general = Stand(land, kOwner, 10.0f, Kind::Land, kGeneralModel);
    auto plain = Stand(land, kSpyNation, 1.0f);
    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
    const int s = spy->GetIdArmy();
    // The meaning of `target` depends on `kind`: a technology for 8, a building for 13, and for 9
    // a nation, with the model of the victim in `unit`. Kind 7 takes neither and is refused if
    // they are sent.
    struct Case {
        const char* name;
        std::uint32_t peer;
        int army, kind, territ, target, unit;
        bool accepted;
    } const cases[] = {
        {"unknown peer", 9, s, 7, 1, -1, -1, false},
        {"not a spy", 3, plain->GetIdArmy(), 7, 1, -1, -1, false},
        {"army id outside", 3, 2000, 7, 1, -1, -1, false},
        {"territory 0", 3, s, 7, 0, -1, -1, false},
        {"territory 601", 3, s, 7, 601, -1, -1, false},
        {"information", 3, s, 7, 1, -1, -1, true},
        {"information with a target", 3, s, 7, 1, 4, 0, false},
        {"technology 40", 3, s, 8, 1, 40, -1, true},
        {"technology 41", 3, s, 8, 1, 41, -1, false},
        {"building 29", 3, s, 13, 1, 29, -1, true},
        {"building 30", 3, s, 13, 1, 30, -1, false},
        {"nation 47", 3, s, 9, 1, 47, kGeneralModel, false},
        {"unit 1000", 3, s, 9, 1, kOwner, 1000, false},
        {"unit -1", 3, s, 9, 1, kOwner, -1, false},
        {"kind 15", 3, s, 15, 1, -1, -1, false},
        {"murder", 3, s, 9, 1, kOwner, kGeneralModel, true},
    };
    // The cases run in order on the same spy, and the checks after the loop depend on it: the
    // refused 41 and 30 must not replace the accepted 40 and 29, and the murder comes last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager->OnNetSpyOrder(c.peer, c.army, c.kind, c.territ, c.target, c.unit), c.accepted);
    }
    EXPECT_EQ(spy->GetAction(), CMANSpyArmy::SPY_MURDER);
    EXPECT_EQ(spy->GetTargetArmyId(), general->GetIdArmy());
    EXPECT_EQ(spy->GetStealTechnology(), 40);
    EXPECT_EQ(spy->GetSabotageBuilding(), 29);
}

TEST_F(SpyArmyTest, ComputerSpiesChooseTheirAction) {
    C_MANTerritory& land = world.Territory(1, kOwner, false, {2, 3});
    C_MANTerritory& home = world.Territory(2, kSpyNation, false, {1, 3});
    world.Territory(3, 5, false, {1, 2});
    auto spy = Spy(land);
    spy->RunAutomaticTask();  // rank 0 in a warring playable nation's land: gather information
    EXPECT_EQ(spy->GetAction(), CMANSpyArmy::SPY_GET_INFO);
    ASSERT_EQ(espionage.debug.size(), 1u);
    EXPECT_EQ(espionage.debug[0], "Spy " + std::to_string(spy->GetIdArmy()) + " doing order 7");

    // In its own land with nothing to do it moves on towards another playable nation.
    auto traveller = Spy(home);
    // Both foreign neighbours are valid answers, so the choice is repeated and each result checked
    // without expecting a particular one. Its own territory 2 must not come back.
    for (int i = 0; i < 8; ++i) {
        const int target = traveller->ChooseMoveTerritory();
        EXPECT_TRUE(target == 1 || target == 3) << target;
    }
}

}  // namespace
