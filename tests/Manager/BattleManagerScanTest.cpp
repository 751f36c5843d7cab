// The battle manager's scan, its windows and answers, its scores and its log, on the battle world.
#include <cmath>
#include <string>
#include <vector>

#include "Comun/MANRTSBattleData.h"
#include "Comun/Texto.h"
#include "Manager/BattleFixture.h"
#include "Manager/BattleManager.h"
#include "Manager/BattleStatistics.h"
#include "Manager/MANBattle.h"
#include "Manager/ScoreManager.h"
#include "Manager/Tables/ConstantsLoader.h"

#include "LogCapture.h"

namespace battlefixture {
namespace {

// Records what the manager asks of the interface, the camera and the music.
class RecordingBattleServices : public IBattleManagerServices {
public:
    void VisualizeWindow(const std::string& window) override { windows.push_back(window); }
    // Enabling, disabling and hiding go into one list as text, so a test can check the order of
    // the calls as well as the last state of a button.
    void EnableButton(const std::string& window, const std::string& button, bool enabled) override {
        buttons.push_back(window + "/" + button + (enabled ? " on" : " off"));
    }
    void HideButton(const std::string& window, const std::string& button) override {
        buttons.push_back(window + "/" + button + " hidden");
    }
    void SetCursor(int kind) override { cursors.push_back(kind); }
    void HighlightNationBadge(int nation, int /*kind*/) override { badges.push_back(nation); }
    void ChangeMusic(const std::string& track, int /*flag*/) override { music.push_back(track); }
    void SetCameraTarget2D(float longitude, float latitude) override { targets.push_back({longitude, latitude}); }
    void SetCameraDistance(float distance) override { distances.push_back(distance); }
    bool IsCameraMoving() const override { return moving; }
    // The clock stands still until a test changes the value, which lets the camera's time limit be
    // checked to the millisecond.
    std::int64_t GetClockMs() const override { return now; }
    bool IsNetworkGame() const override { return network; }
    void SwitchToBattle() override { ++battleSwitches; }
    bool CanPlayerAnswer() const override { return answers; }

    std::vector<std::string> windows, buttons, music;
    std::vector<int> cursors, badges;
    std::vector<std::pair<float, float>> targets;
    std::vector<float> distances;
    bool moving = false;
    bool network = false;
    bool answers = true;
    std::int64_t now = 0;
    int battleSwitches = 0;
};

// Each test gets a fresh manager that talks to the recorder, with known generator words and nobody
// playing. Tests station armies, run the scan or the steps, then compare what the recorder, the
// manager and the hand-over record hold.
class BattleManagerScanTest : public BattleFixtureTest {
protected:
    void SetUp() override {
        BattleFixtureTest::SetUp();
        // An instance left from before would keep its old step and pending battle. The services
        // are set ahead of the new instance, so it has the recorder from its first call.
        CMANBattleManager::ReleaseInstance();
        CMANBattleManager::SetServices(&services);
        manager = CMANBattleManager::GetInstancePtr();
        manager->SetGeneratorState(11u, 22u, 33u);
        CMANScoreManager::GetInstancePtr()->Init();
        // Nobody plays unless a test says so: every battle is the computer's.
        PlayAs(-1);
    }
    void TearDown() override {
        // The services pointer is static while the recorder belongs to this test object. The
        // manager goes first and the pointer is cleared next, so neither outlasts the recorder.
        CMANBattleManager::ReleaseInstance();
        CMANBattleManager::SetServices(nullptr);
        CMANScoreManager::ReleaseInstance();
        CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(-1);
        BattleFixtureTest::TearDown();
    }
    // The generator after n scan steps from the test's words.
    static CRandomizer After(int n) {
        // These are the same words SetUp gives the manager, so a test can work out the manager's
        // expected state from the number of draws alone.
        CRandomizer g(11u, 22u, 33u);
        for (int i = 0; i < n; ++i) g.Mix();
        return g;
    }
    void PlayAs(int nation) { CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(nation); }
    // The window the player's battle opens once the camera has arrived.
    void OpenWindow() {
        // The scan must stop at the player's battle. The three control calls then go from prepared
        // to camera, from camera to window and from window to idle. The recorder's camera stands
        // still by default, so the camera step does not wait.
        ASSERT_FALSE(manager->ProcessNextBattle());
        ASSERT_EQ(manager->GetStep(), CMANBattleManager::kStepPrepared);
        manager->Control();
        manager->Control();
        manager->Control();
        ASSERT_EQ(manager->GetStep(), CMANBattleManager::kStepIdle);
    }

    RecordingBattleServices services;
    CMANBattleManager* manager = nullptr;
};

// Both armies stand in territories of their own nation, so there is nobody to fight and the first
// pass ends the phase.
TEST_F(BattleManagerScanTest, NoConflictEndsTheScanAtOnceAfterOneMixPerTerritory) {
    Army(2, 0, {kRifles});
    Army(3, 4, {kRifles});
    EXPECT_TRUE(manager->ProcessNextBattle());
    EXPECT_EQ(manager->GetPendingBattle(), nullptr);
    const CRandomizer expected = After(600);
    // The scan draws for 600 ids although the fixture creates twelve territories. All three words
    // are compared, since a single missed or extra draw would put later battles out of step with
    // the expected sequence.
    EXPECT_EQ(manager->GetRandomizer().GetA(), expected.GetA());
    EXPECT_EQ(manager->GetRandomizer().GetB(), expected.GetB());
    EXPECT_EQ(manager->GetRandomizer().GetC(), expected.GetC());
}

TEST_F(BattleManagerScanTest, ThePlayersBattleStopsTheScanWithTheRotationOfItsTerritorysDraw) {
    PlayAs(0);
    Army(3, 0, {kRifles, kTank}, 100.0f, 0.0f, 2);
    Army(3, 4, {kRifles});
    EXPECT_FALSE(manager->ProcessNextBattle());
    ASSERT_NE(manager->GetPendingBattle(), nullptr);
    EXPECT_EQ(manager->GetPendingBattle()->territory, &Territory(3));
    // Territories 600 down to 3: one draw each, and nothing else before the player answers.
    CRandomizer expected = After(597);
    // Ids 600 down to 4 use 597 draws, so the next one belongs to territory 3. Its two low bits
    // give a rotation from 0 to 3, and the same call brings the expected generator level with the
    // manager's.
    const int rotation = static_cast<int>(expected.Mix() & 3u);
    EXPECT_EQ(manager->GetRandomizer().GetA(), expected.GetA());
    EXPECT_EQ(manager->GetRandomizer().GetC(), expected.GetC());
    // Building the battle again with that rotation must give the same entry points, which shows
    // that the scan used this draw and no other.
    const std::unique_ptr<CMANBattle> again = BuildTerritoryBattle(Territory(3), rotation);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->entryPoints, manager->GetPendingBattle()->entryPoints);
    EXPECT_FALSE(manager->IsReadyForNextBattle());
    // The cursor is 46 while the battle waits for its window; the camera test below sees 45 once
    // the window has opened.
    EXPECT_EQ(services.cursors.back(), 46);
    // The record holds the battle, undecided.
    const CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    EXPECT_EQ(record->GetNationCount(), 2);
    EXPECT_GE(record->CountUnits(), 2);
    EXPECT_EQ(record->GetVictoryDegree(), BATTLE_NO_RESULT);
    EXPECT_FLOAT_EQ(record->GetFirstValue(), 12.0f);
    // Its seed is the generator's next draw, taken from a copy: the scan's own draws are unchanged.
    CRandomizer next(expected.GetA(), expected.GetB(), expected.GetC());
    EXPECT_TRUE(record->HasBattleSeed());
    EXPECT_EQ(record->GetBattleSeed(), next.Mix());
    // Until the statistics window is closed the scan waits.
    EXPECT_FALSE(manager->ProcessNextBattle());
    // A refused pass draws nothing. Otherwise the number of times the scan is polled while the
    // player thinks would change the battles that follow.
    EXPECT_EQ(manager->GetRandomizer().GetA(), expected.GetA());
    // A player's battle records no scores.
    for (int nation = 0; nation < 7; ++nation) EXPECT_EQ(CMANScoreManager::GetInstancePtr()->SumBattleEvents(nation), 0);
}

TEST_F(BattleManagerScanTest, ThePresentationStepHoldsTheTurn) {
    manager->SetStep(CMANBattleManager::kStepScene);
    // In this step the pass returns before its first draw, so the generator still holds the word
    // from SetUp.
    EXPECT_FALSE(manager->ProcessNextBattle());
    EXPECT_EQ(manager->GetRandomizer().GetA(), 11u);
}

TEST_F(BattleManagerScanTest, TheCameraDistanceFollowsTheTerritorysArmySquares) {
    // The distance is 3.5 at 14 squares and changes by 0.005720054 per square: about 4.07 at 114
    // and about 3.42 at none. Nothing holds it at 3.5 below 14.
    EXPECT_FLOAT_EQ(CMANBattleManager::BattleCameraDistance(14), 3.5f);
    EXPECT_FLOAT_EQ(CMANBattleManager::BattleCameraDistance(114), 100.0f * 0.005720054f + 3.5f);
    EXPECT_FLOAT_EQ(CMANBattleManager::BattleCameraDistance(0), -14.0f * 0.005720054f + 3.5f);
    PlayAs(0);
    Army(3, 0, {kRifles});
    Army(3, 4, {kRifles});
    ASSERT_FALSE(manager->ProcessNextBattle());
    const float d = CMANBattleManager::BattleCameraDistance(static_cast<int>(Territory(3).GetData()->squares.size()));
    // One pass of the scan makes two camera moves: distance 4 first, then the distance worked out
    // for the territory.
    ASSERT_EQ(services.distances.size(), 2u);
    EXPECT_FLOAT_EQ(services.distances[0], 4.0f);
    EXPECT_FLOAT_EQ(services.distances[1], d);
    ASSERT_EQ(services.targets.size(), 2u);
    // The second target lies further along in longitude, by an angle that grows with the distance.
    // The targets are in radians: at a distance of 3.5 the shift is 6 degrees, about 0.105.
    EXPECT_FLOAT_EQ(services.targets[1].first - services.targets[0].first,
                    ((d - 3.5f) * 1.3333334f + 6.0f) * 3.14159265f / 180.0f);
    // Defenders' badges first, then the attackers'.
    EXPECT_EQ(services.badges, (std::vector<int>{4, 0}));
}

TEST_F(BattleManagerScanTest, TheCameraStepWaitsForTheCameraAtMostThreeSeconds) {
    PlayAs(0);
    Army(3, 0, {kRifles});
    Army(3, 4, {kRifles});
    services.moving = true;
    services.now = 1000;
    ASSERT_FALSE(manager->ProcessNextBattle());
    // This call moves from prepared to camera while the clock reads 1000, so the waiting time is
    // counted from there.
    manager->Control();
    EXPECT_EQ(manager->GetStep(), CMANBattleManager::kStepCamera);
    // Exactly 3000 ms have passed, which still counts as waiting. At 4001 the limit is exceeded
    // and the step goes on, although the camera is still reported as moving.
    services.now = 4000;
    manager->Control();
    EXPECT_EQ(manager->GetStep(), CMANBattleManager::kStepCamera);
    services.now = 4001;
    manager->Control();
    EXPECT_EQ(manager->GetStep(), CMANBattleManager::kStepWindow);
    manager->Control();
    EXPECT_EQ(manager->GetStep(), CMANBattleManager::kStepIdle);
    // The list holds a single name, so the window was opened once and not again by the later
    // steps.
    EXPECT_EQ(services.windows, (std::vector<std::string>{"AttackResolutionGround2Nations"}));
    EXPECT_EQ(services.cursors.back(), 45);
}

TEST_F(BattleManagerScanTest, AV2AloneOpensTheAirWindowOverLand) {
    PlayAs(4);
    // The lone bomb decides the window: its target is land held by infantry and a tank, yet the
    // air window opens. The player is the defender here, so the choice does not depend on
    // attacking.
    Army(3, 0, {kV2}, 100.0f, 0.0f, 2);
    Army(3, 4, {kRifles, kTank});
    OpenWindow();
    EXPECT_EQ(services.windows, (std::vector<std::string>{"AttackResolutionAir2Nations"}));
}

TEST_F(BattleManagerScanTest, OneAttackerAgainstTwoDefendersOnLandOpensTheManyNationGroundWindow) {
    PlayAs(0);
    Army(3, 0, {kRifles, kTank}, 100.0f, 0.0f, 2);
    Army(3, 4, {kRifles});
    // Nation 3 is allied with 4 and joins the defence. Three nations no longer fit a two-nation
    // window, even with a single attacker.
    Army(3, 3, {kMachineGun});
    OpenWindow();
    EXPECT_EQ(services.windows, (std::vector<std::string>{"AttackResolutionGroundNNations"}));
    EXPECT_EQ(services.buttons, (std::vector<std::string>{"AttackResolutionGroundNNations/b_yes on"}));
}

TEST_F(BattleManagerScanTest, ANetworkGameDisablesFightButInTheTwoNationAirAndNavalWindowsAndHidesRetreat) {
    services.network = true;
    PlayAs(0);
    Army(3, 0, {kRifles, kTank}, 100.0f, 0.0f, 2);
    Army(3, 4, {kRifles});
    OpenWindow();
    EXPECT_EQ(services.windows, (std::vector<std::string>{"AttackResolutionGround2Nations"}));
    // The fight button is first switched on by the general rule and then off for the network game.
    // The order matters because the last call decides what the player sees.
    EXPECT_EQ(services.buttons, (std::vector<std::string>{"AttackResolutionGround2Nations/b_yes on",
                                                          "AttackResolutionGround2Nations/b_yes off",
                                                          "AttackResolutionGround2Nations/b_retreat hidden"}));
    // The two-nation naval window keeps the fight button.
    CMANBattleManager::ReleaseInstance();
    manager = CMANBattleManager::GetInstancePtr();
    // Assigning a new recorder clears the lists but keeps the object's address, so the pointer
    // given to the manager stays valid. It also resets the network flag, which is why that is set
    // again.
    services = RecordingBattleServices();
    services.network = true;
    // The first battle's armies must leave, or the scan would have a second battle waiting in
    // territory 3.
    for (const auto& army : m_armies) army->SetOutOfBattle(true);
    Army(10, 0, {kDestroyer}, 100.0f, 0.0f, 1);
    Army(10, 4, {kCruiser}, 100.0f, 0.0f, 3);
    OpenWindow();
    EXPECT_EQ(services.windows, (std::vector<std::string>{"AttackResolutionNaval2Nations"}));
    // There is no call for the fight button at all here, neither on nor off; hiding retreat is the
    // one change.
    EXPECT_EQ(services.buttons, (std::vector<std::string>{"AttackResolutionNaval2Nations/b_retreat hidden"}));
}

TEST_F(BattleManagerScanTest, AnUnarmedSideOrAnAirOnlySideDisablesFight) {
    // These limits are shared by the whole program, so the old values are kept here and put back
    // at the end of the test.
    const std::int32_t fighters = MANConst::MAX_DIVISION_CAZA, riflemen = MANConst::MAX_DIVISION_INFANTRY_REGULAR;
    MANConst::MAX_DIVISION_CAZA = 3;
    MANConst::MAX_DIVISION_INFANTRY_REGULAR = 10;
    PlayAs(0);
    Army(3, 0, {kSupplyTruck}, 100.0f, 0.0f, 2);
    Army(3, 4, {kRifles});
    OpenWindow();
    ASSERT_EQ(services.windows.size(), 1u);
    std::string window = services.windows.front();
    // The supply truck has no weapon in the fixture's table, so the attacker cannot shoot and the
    // last call for the fight button must switch it off.
    EXPECT_TRUE(manager->OneSideUnarmed());
    EXPECT_EQ(services.buttons.back(), window + "/b_yes off");

    // The second case needs a clean start: the old armies out of battle, an empty record and the
    // step set back, since the first battle is still waiting for an answer.
    for (const auto& army : m_armies) army->SetOutOfBattle(true);
    CMANRTSBattleData::GetInstancePtr()->Reset();
    manager->ResetSceneStep();
    services = RecordingBattleServices();
    Army(3, 0, {kFighter, kRifles}, 100.0f, 0.0f, 2);
    Army(3, 4, {kFighter});
    OpenWindow();
    ASSERT_EQ(services.windows.size(), 1u);
    window = services.windows.front();
    // The defender has a fighter and nothing else. It carries a gun, so neither side is unarmed,
    // but that side has no ground unit, which is a separate reason to disable the fight.
    EXPECT_FALSE(manager->OneSideUnarmed());
    EXPECT_TRUE(manager->OneSideOnlyAircraft());
    // The button is checked just for the two-nation ground window, since the rule for the fight
    // button depends on which window was chosen.
    if (window == "AttackResolutionGround2Nations") {
        EXPECT_EQ(services.buttons.front(), window + "/b_yes off");
    }
    MANConst::MAX_DIVISION_CAZA = fighters;
    MANConst::MAX_DIVISION_INFANTRY_REGULAR = riflemen;
}

TEST_F(BattleManagerScanTest, RetreatIsAMinorDefeatWithTheOtherSideWinning) {
    for (int player : {0, 4}) {
        PlayAs(player);
        Army(3, 0, {kRifles, kRifles}, 100.0f, 0.0f, 2);
        Army(3, 4, {kRifles, kMachineGun});
        ASSERT_FALSE(manager->ProcessNextBattle());
        manager->Retreat();
        const CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
        EXPECT_EQ(record->GetVictoryDegree(), BATTLE_MINOR_DEFEAT) << player;
        // Nation 0 attacks and nation 4 defends. When 0 retreats the winner is side 0, the
        // defenders; when 4 retreats it is side 1, the attackers. The degree is the same in both
        // cases, so the winner tells them apart.
        EXPECT_EQ(record->GetFightingSideWinner(), player == 0 ? 0 : 1) << player;
        EXPECT_EQ(record->GetHeroicSide(), -1);
        EXPECT_EQ(record->GetBattleTime(), 0);
        // The battle is left undecided by the scan's own means, so the armies, the record and the
        // step are cleared by hand before the other nation plays.
        for (const auto& army : m_armies) army->SetOutOfBattle(true);
        CMANRTSBattleData::GetInstancePtr()->Reset();
        manager->ResetSceneStep();
    }
}

TEST_F(BattleManagerScanTest, ScoreKindsAreReadFromTheDefendersSide) {
    const struct {
        int degree, attacker, defender;
    } cases[] = {{4, 4, 1}, {6, 3, 2}, {8, 2, 3}, {10, 1, 4}, {12, 4, 0}, {3, -1, -1}, {5, -1, -1}};
    // For degrees 4 to 10 the two kinds mirror each other and add up to 5. Degree 12 breaks the
    // pattern with 4 and 0, and a degree without a score gives -1 to both sides.
    for (const auto& c : cases) {
        EXPECT_EQ(CMANBattleManager::BattleScoreKind(c.degree, true), c.attacker) << c.degree;
        EXPECT_EQ(CMANBattleManager::BattleScoreKind(c.degree, false), c.defender) << c.degree;
    }
    CMANBattle battle;
    battle.attackers = {1, 12};
    battle.defenders = {4, 3};
    battle.victoryDegree = 8;
    manager->RecordBattleScores(battle);
    CMANScoreManager* scores = CMANScoreManager::GetInstancePtr();
    CMANScoreManager reference;
    reference.Init();
    // Degree 8 gives kind 2 to the attackers and kind 3 to the defenders. Nation 12 also attacks
    // but gets no event, since the scores are kept for nations 0 to 6.
    reference.AddBattleEvent(2, 1);
    reference.AddBattleEvent(3, 4);
    reference.AddBattleEvent(3, 3);
    for (int nation = 0; nation < 7; ++nation) EXPECT_EQ(scores->SumBattleEvents(nation), reference.SumBattleEvents(nation)) << nation;
    // Degree 3 maps to -1, so this second call must add nothing and the sums still match the
    // unchanged reference.
    battle.victoryDegree = 3;
    manager->RecordBattleScores(battle);
    for (int nation = 0; nation < 7; ++nation) EXPECT_EQ(scores->SumBattleEvents(nation), reference.SumBattleEvents(nation)) << nation;
}

TEST_F(BattleManagerScanTest, OnlyTheServersGeneratorWordsAreTaken) {
    // The first argument says whether the words came from the server. Words from elsewhere are
    // refused and leave the current ones alone, so the peers keep to one sequence.
    EXPECT_FALSE(manager->TakeMovePhaseGenerator(false, 1u, 2u, 3u));
    EXPECT_EQ(manager->GetRandomizer().GetA(), 11u);
    EXPECT_TRUE(manager->TakeMovePhaseGenerator(true, 1u, 2u, 3u));
    EXPECT_EQ(manager->GetRandomizer().GetA(), 1u);
    EXPECT_EQ(manager->GetRandomizer().GetB(), 2u);
    EXPECT_EQ(manager->GetRandomizer().GetC(), 3u);
}

TEST_F(BattleManagerScanTest, TheBattleLogListsBothSidesUnderTheGeneratorWords) {
    Army(3, 0, {kRifles, kTank}, 80.0f, 0.0f, 2);
    Army(3, 4, {kSniper}, 50.0f);
    Territory(3).GetData()->idTxtName = 555;
    std::unique_ptr<CMANBattle> battle = BuildTerritoryBattle(Territory(3), 0);
    ASSERT_NE(battle, nullptr);
    // The names are looked up in the text table here too, so the expected log holds whatever text
    // is loaded. The model numbers come from the fixture as 600 plus the type: 600, 623 and 603.
    const std::string text = CTexto::GetInstancePtr()->GetText(-5);
    const std::string expected = "Battle detected: " + std::string(CTexto::GetInstancePtr()->GetText(Territory(3).GetData()->idTxtName)) +
                                 "\nRandom to use 11 * 22 * 33:\nAttackers:\n\t" +
                                 CTexto::GetInstancePtr()->GetText(13000) + " :\n\t\tModel : " + text + "(600) Life : 80\n\t\tModel : " +
                                 text + "(623) Life : 80\nDefenders:\n\t" + CTexto::GetInstancePtr()->GetText(13004) +
                                 " :\n\t\tModel : " + text + "(603) Life : 50\n" + std::string(73, '-');
    EXPECT_EQ(manager->BuildBattleLog(*battle), expected);
}

TEST_F(BattleManagerScanTest, StatisticsWindowsAndMusicFollowTheBattle) {
    CMANBattle battle;
    battle.attackers = {0};
    battle.defenders = {4};
    // The tables are indexed by nation and then by category. With a special weapon and two nations
    // the air window is chosen, although the defender has units in category 0; the flag in the
    // next call turns that into the naval one.
    battle.specialWeapon = 1;
    battle.initialTables[0][19].units = 1;
    battle.initialTables[4][0].units = 3;
    EXPECT_EQ(ChooseBattleStatisticsWindow(battle, false), "BattleStatisticsAir2Nations");
    EXPECT_EQ(ChooseBattleStatisticsWindow(battle, true), "BattleStatisticsNaval2Nations");
    // With a third nation the special weapon no longer leads to the air window: the units in
    // category 0 call for the ground one. Moving them to category 8, an aircraft category, brings
    // the air window back.
    battle.defenders = {4, 3};
    EXPECT_EQ(ChooseBattleStatisticsWindow(battle, false), "BattleStatisticsGroundNNations");
    battle.initialTables[4][0].units = 0;
    battle.initialTables[4][8].units = 2;
    EXPECT_EQ(ChooseBattleStatisticsWindow(battle, false), "BattleStatisticsAirNNations");
    const struct {
        int degree;
        const char* music;
    } music[] = {{4, "Mgr_Victoria.bik"}, {6, "Mgr_Victoria.bik"}, {12, "Mgr_Victoria.bik"},
                 {8, "Mgr_Derrota.bik"},  {10, "Mgr_Derrota.bik"}, {3, ""}};
    // The music depends on the degree alone. Degree 3, which has no score either, gives an empty
    // track name.
    for (const auto& m : music) EXPECT_EQ(BattleStatisticsMusic(m.degree), m.music) << m.degree;
}

TEST_F(BattleManagerScanTest, TableQueriesAddGroupsOfAircraftAndShips) {
    TBattleStatTable table{};
    for (int c = 0; c < 20; ++c) {
        // Each category holds its own index, so a sum shows which categories were added: 0 to 19
        // make 190 units, twice that in men and half that in potential.
        table[static_cast<std::size_t>(c)].units = c;
        table[static_cast<std::size_t>(c)].men = 2 * c;
        table[static_cast<std::size_t>(c)].potential = 0.5f * static_cast<float>(c);
    }
    EXPECT_EQ(CountTableUnits(table), 190);
    EXPECT_EQ(CountTableMen(table), 380);
    // Category 7 stands for a group and adds 8 to 11, which is 38, without its own 7. Category 12
    // does the same for 13 to 18, while 19 gives just its own count.
    EXPECT_EQ(CountTableUnitsIn(table, 7), 8 + 9 + 10 + 11);
    EXPECT_EQ(CountTableMenIn(table, 12), 2 * (13 + 14 + 15 + 16 + 17 + 18));
    EXPECT_EQ(CountTableUnitsIn(table, 19), 19);
    EXPECT_FLOAT_EQ(SumTablePotential(table), 95.0f);
    // Half of the group's 38 is 19, so the potential is summed over the same four categories as
    // the units.
    EXPECT_FLOAT_EQ(SumTablePotentialIn(table, 7), 19.0f);
    const TBattleStatTable empty{};
    EXPECT_EQ(CountTableMen(empty), 0);
    EXPECT_FLOAT_EQ(SumTablePotentialIn(empty, 12), 0.0f);
}


// The computer's battles: each pass takes the highest territory that holds one, resolves it, applies
// it and leaves the record empty for the next.
TEST_F(BattleManagerScanTest, ComputerBattlesAreResolvedOnePerPassHighestTerritoryFirst) {
    Army(3, 0, {kRifles, kRifles, kTank}, 100.0f, 0.0f, 2);
    Army(3, 4, {kRifles});
    // This is a second battle in a higher territory, created after the one in 3, so the order of
    // the passes cannot come from the order of creation.
    Army(8, 4, {kRifles, kMachineGun}, 100.0f, 0.0f, 12);
    Army(8, 1, {kRifles});
    const CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    EXPECT_FALSE(manager->ProcessNextBattle());
    ASSERT_NE(manager->GetPendingBattle(), nullptr);
    EXPECT_EQ(manager->GetPendingBattle()->territory, &Territory(8));
    // The settled battle stays with the manager after it has been applied, so its result can still
    // be read until the next pass replaces it.
    EXPECT_NE(manager->GetPendingBattle()->victoryDegree, BATTLE_NO_RESULT);
    EXPECT_TRUE(Territory(8).HasPopulationLoss());
    // The population loss marks a territory whose battle was applied. Territory 3 must still be
    // without it, since a pass settles one battle and then returns.
    EXPECT_FALSE(Territory(3).HasPopulationLoss());
    EXPECT_EQ(record->GetNationCount(), 0);
    EXPECT_EQ(record->GetVictoryDegree(), BATTLE_NO_RESULT);
    EXPECT_FALSE(manager->ProcessNextBattle());
    ASSERT_NE(manager->GetPendingBattle(), nullptr);
    EXPECT_EQ(manager->GetPendingBattle()->territory, &Territory(3));
    EXPECT_TRUE(Territory(3).HasPopulationLoss());
    EXPECT_EQ(record->GetNationCount(), 0);
    // Neither territory is fought over again: the third pass finds nothing left and ends the phase
    // with a count of two.
    EXPECT_TRUE(manager->ProcessNextBattle());
    EXPECT_EQ(manager->GetBattleCount(), 2);
    for (const auto& army : m_armies)
        for (const auto& unit : army->GetUnits()) {
            EXPECT_GE(unit->GetLife(), 0.0f);
            EXPECT_LE(unit->GetLife(), 100.0f);
        }
}

TEST_F(BattleManagerScanTest, ComputerBattleScoresAreRecordedFromTheResult) {
    Army(3, 0, {kRifles, kRifles, kTank}, 100.0f, 0.0f, 2);
    Army(3, 4, {kRifles});
    EXPECT_FALSE(manager->ProcessNextBattle());
    ASSERT_NE(manager->GetPendingBattle(), nullptr);
    const int degree = manager->GetPendingBattle()->victoryDegree;
    CMANScoreManager reference;
    reference.Init();
    // The degree depends on the resolution, so the expected events are derived from it instead of
    // being fixed. A result without a score has kind -1 and must leave the reference empty.
    if (CMANBattleManager::BattleScoreKind(degree, true) >= 0) {
        reference.AddBattleEvent(CMANBattleManager::BattleScoreKind(degree, true), 0);
        reference.AddBattleEvent(CMANBattleManager::BattleScoreKind(degree, false), 4);
    }
    for (int nation = 0; nation < 7; ++nation)
        EXPECT_EQ(CMANScoreManager::GetInstancePtr()->SumBattleEvents(nation), reference.SumBattleEvents(nation)) << nation;
}

// A peer given the same three words fights the same battle to the same lives and experience.
TEST_F(BattleManagerScanTest, TheSameGeneratorWordsResolveTheSameBattle) {
    std::vector<float> runs[2];
    for (auto& run : runs) {
        // Both runs share one world, so the armies of the first must be out of battle before the
        // second pair meets in the same territory.
        for (const auto& army : m_armies) army->SetOutOfBattle(true);
        CMANBattleManager::ReleaseInstance();
        manager = CMANBattleManager::GetInstancePtr();
        // The words are the one source of chance the two runs share. A new manager with the same
        // words and equal armies has to repeat the battle exactly.
        manager->SetGeneratorState(5u, 6u, 7u);
        auto a = Army(3, 0, {kRifles, kMachineGun, kTank, kArtillery}, 90.0f, 150.0f, 2);
        auto d = Army(3, 4, {kRifles, kAntiTankGun, kMachineGun}, 100.0f, 50.0f);
        EXPECT_FALSE(manager->ProcessNextBattle());
        ASSERT_NE(manager->GetPendingBattle(), nullptr);
        run.push_back(static_cast<float>(manager->GetPendingBattle()->victoryDegree));
        run.push_back(static_cast<float>(manager->GetPendingBattle()->fightingSideWinner));
        for (const auto& army : {a, d})
            for (const auto& unit : army->GetUnits()) {
                run.push_back(unit->GetLife());
                run.push_back(unit->GetExperience());
            }
        // The generator's word after the battle is compared too, which would show a run that used
        // a different number of draws even if the lives happened to agree.
        run.push_back(static_cast<float>(manager->GetRandomizer().GetA()));
    }
    // The comparison is exact, with no tolerance, because peers that differ by a rounding step
    // would drift apart in later battles.
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(BattleManagerScanTest, ANewCampaignsManagerStartsFromAnEmptyHandOverRecord) {
    // A battle the last campaign left waiting for the player's answer.
    CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    record->AddNation(2, 0, 0, 1);
    record->AddUnit(0, 2, 1, 0.0f, 100.0f, 100.0f, false, -1, nullptr);
    ASSERT_EQ(record->CountUnits(), 1);
    // The record is a separate singleton and is not released here, so its unit would still be
    // there unless replacing the manager emptied it.
    CMANBattleManager::ReleaseInstance();
    manager = CMANBattleManager::GetInstancePtr();
    EXPECT_EQ(record->CountUnits(), 0);
    EXPECT_EQ(record->GetNationCount(), 0);
}

TEST_F(BattleManagerScanTest, WithoutAnInterfaceToAnswerThePlayersBattleIsResolvedAutomaticallyAndTheScanGoesOn) {
    testsupport::LogCapture log;
    services.answers = false;
    PlayAs(0);
    auto attackers = Army(3, 0, {kRifles, kTank, kMachineGun}, 100.0f, 0.0f, 2);
    Army(3, 4, {kRifles});
    // The third control call opens the window, finds that nobody can answer and settles the battle
    // in the same step, so the helper still ends at idle.
    OpenWindow();
    EXPECT_EQ(services.windows.size(), 2u) << "the attack resolution, then the statistics";
    // The automatic result must not go through the playable battle, so the switch to it is never
    // requested.
    EXPECT_EQ(services.battleSwitches, 0);
    ASSERT_NE(manager->GetPendingBattle(), nullptr);
    EXPECT_NE(manager->GetPendingBattle()->victoryDegree, BATTLE_NO_RESULT) << "decided";
    EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->CountUnits(), 0) << "applied, and the record emptied";
    EXPECT_TRUE(manager->IsReadyForNextBattle());
    // The message is expected exactly once, so the battle was not resolved a second time by a
    // later step.
    EXPECT_EQ(log.Count("the battle is resolved automatically"), 1u);
    // The battle is settled: the next pass goes on to the end of the phase.
    int passes = 0;
    // The limit of ten passes keeps the test from hanging if the scan kept returning to the same
    // battle; it then fails on the check below.
    while (!manager->ProcessNextBattle() && ++passes < 10) {
    }
    EXPECT_LT(passes, 10);
}

}  // namespace
}  // namespace battlefixture
