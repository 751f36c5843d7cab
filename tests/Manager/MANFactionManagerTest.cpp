/*
 * Drives the faction manager through turn phases, victory and defeat, fog, ownership, network
 * orders and saving, and checks what it asks of the rest of the game. Recorder stands in for the
 * six service interfaces: the fixture registers it, the manager calls it back, and the tests steer
 * it through its fields beforehand and compare its lists afterwards. The configuration, the turn
 * object and the service registrations are process-wide, so SetUp prepares them and TearDown puts
 * them back. Factions take their relations from HISTORIC_RIGOR when they are created, so a test
 * that needs another rigor sets it first.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Manager/CampaignServices.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Turn.h"
#include "Platform/Net/BitStream.h"
#include "Serialization/Serialization.h"
#include "Config/Config.h"
#include "TerritoryQueriesSupport.h"
#include "LogCapture.h"

namespace {

// Records every call of the services and the seams, in order.
struct Recorder : ICampaignPresentation, ICampaignInterface, ICampaignSound, ICampaignNetwork, IFactionArmyControl, IFactionTurnRules {
    // One log shared by all the services, so comparing the whole vector checks the order between
    // services as well as the presence of a call. Steps that have lists of their own, such as spy
    // orders and deletions, do not appear here.
    std::vector<std::string> calls;
    // Kept out of calls because highlights arrive in large numbers in a single frame and would
    // drown the exact comparisons.
    std::vector<int> highlights;
    // Moves when a test adds to it and at no other time, so waits measured by the manager do not
    // depend on the speed of the machine.
    std::uint64_t clock = 1;
    int speedMode = 0;
    bool orderMode = false;
    bool filter = false;
    // Peer id to nation. An empty map also makes IsActive return false, so a test without peers
    // runs with the network off.
    std::map<std::uint32_t, int> peers;
    // Armies are matched by address, not by id, so a test must keep its shared_ptr alive while the
    // entry is in use.
    std::set<const CMANArmy*> dead;
    std::set<const CMANArmy*> busy;  // armies that have not finished their turn action
    std::vector<int> spyOrders;
    std::vector<int> detached;
    std::vector<int> deleted;

    // presentation
    void StoreCamera() override { calls.push_back("StoreCamera"); }
    void SetWaitCursor() override { calls.push_back("SetWaitCursor"); }
    bool IsInformationFilterActive() const override { return filter; }
    void SetInformationFilterActive(bool active) override {
        filter = active;
        calls.push_back("SetInformationFilter");
    }
    std::uint64_t GetClockMs() const override { return clock; }
    // interface
    void HighlightTurnPanel(int entry) override { highlights.push_back(entry); }
    void ClearTurnReports() override { calls.push_back("ClearTurnReports"); }
    void HideToolTip() override { calls.push_back("HideToolTip"); }
    void AddReportMessage(int text, int name) override { calls.push_back("Report " + std::to_string(text) + " " + std::to_string(name)); }
    void CloseAdvisorMessage() override { calls.push_back("CloseAdvisor"); }
    void SetCameraTarget(const C_MANTerritory* t) override { calls.push_back("Camera " + std::to_string(t->GetId())); }
    // sound
    void PlayMusic(const std::string& track) override { calls.push_back("Music " + track); }
    void Play2DSound(int effect, float) override { calls.push_back("Sound " + std::to_string(effect)); }
    // network
    bool IsActive() const override { return !peers.empty(); }
    // An unknown peer yields -1, which is no nation slot and so cannot match the nation named in a
    // message.
    int GetPeerNation(std::uint32_t peer) const override {
        const auto at = peers.find(peer);
        return at == peers.end() ? -1 : at->second;
    }
    void WriteCountdownLog(const std::string& line) override { calls.push_back("Log " + line); }
    // army control
    int GetMovementSpeedMode() const override { return speedMode; }
    bool IsOrderMode() const override { return orderMode; }
    void ClearDraggedArmy() override { calls.push_back("ClearDraggedArmy"); }
    void SetOrderMode(int mode) override { calls.push_back("SetOrderMode " + std::to_string(mode)); }
    void ExecuteArmyOrders() override { calls.push_back("ExecuteArmyOrders"); }
    void DetachArmy(CMANArmy* army) override { detached.push_back(army->GetIdArmy()); }
    // Calls back into the manager while the manager is still inside CheckDefeat, so the faction's
    // army list shrinks during that call. The id is noted first, since nothing here relies on the
    // army after the notification.
    void DeleteArmy(CMANArmy* army) override {
        deleted.push_back(army->GetIdArmy());
        CMANFactionManager::GetInstancePtr()->NotifyArmyRemoved(army);
    }
    // turn rules
    bool IsArmyAlive(const CMANArmy& army) override { return !dead.count(&army); }
    void ProcessSpyOrder(CMANArmy& army) override { spyOrders.push_back(army.GetIdArmy()); }
    // The suffix makes the flag visible in the log: "Refresh 1" means start was false, "Refresh 1
    // start" that it was true.
    void RefreshTurnState(CMANFaction& f, bool start) override {
        calls.push_back("Refresh " + std::to_string(f.GetNation()) + (start ? " start" : ""));
    }
    void UpdatePetroleumStock(CMANFaction& f) override { calls.push_back("Petroleum " + std::to_string(f.GetNation())); }
    void CloseTurnEconomy(CMANFaction& f) override { calls.push_back("Close " + std::to_string(f.GetNation())); }
    // A busy army leaves the cursor where it is and will be asked again in a later frame.
    // Otherwise the cursor is moved on here, as the rule that carries out the action is the one
    // that advances it. An implementation that returned true without advancing would leave the
    // faction on the same army.
    bool ExecuteTurnAction(CMANArmy& army) override {
        if (busy.count(&army)) return false;
        army.GetFaction()->AdvanceArmyCursor();
        return true;
    }
};

class MANFactionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        C_Config* config = C_Config::GetInstancePtr();
        // The whole configuration is copied, but TearDown writes back just the fields that SetUp
        // changes. A test that alters another setting has to restore it itself, as the capital
        // test does with USE_OF_AFFINITY.
        m_saved = *config;
        m_testing = config->PRUEBAS;
        config->HISTORIC_RIGOR = 1;
        config->BANDO = 0;
        config->FOG_OF_WAR = true;
        config->PRUEBAS = false;
        CampaignServices::SetPresentation(&rec);
        CampaignServices::SetInterface(&rec);
        CampaignServices::SetSound(&rec);
        CampaignServices::SetNetwork(&rec);
        IFactionArmyControl::Set(&rec);
        IFactionTurnRules::Set(&rec);
        factions = CMANFactionManager::GetInstancePtr();
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the services let go of rec
        // while it still exists.
        CampaignServices::Reset();
        IFactionArmyControl::Set(nullptr);
        IFactionTurnRules::Set(nullptr);
        C_Config* config = C_Config::GetInstancePtr();
        config->HISTORIC_RIGOR = m_saved.HISTORIC_RIGOR;
        config->BANDO = m_saved.BANDO;
        config->FOG_OF_WAR = m_saved.FOG_OF_WAR;
        config->PRUEBAS = m_testing;
        // Drops the turn singleton, so that a waiting flag set by one test does not reach the
        // next.
        CMANTurn::ReleaseInstance();
    }
    // An army of the nation listed by its faction.
    std::shared_ptr<CMANArmy> AddArmy(int nation, EMANArmyKind kind = EMANArmyKind::Land) {
        auto army = world.Army(nation, 1.0f, kind);
        factions->AddArmyToFaction(army);
        return army;
    }
    GameConfig m_saved;
    bool m_testing = false;
    Recorder rec;
    QueryWorld world;
    CMANFactionManager* factions = nullptr;
};

// The slots run from 0 to 46, and 47 gives null. The view faction follows the player, here 4, and
// takes the nation from SetViewNation once PRUEBAS is on.
TEST_F(MANFactionManagerTest, CreatesAllSlotsAndFindsThePlayer) {
    C_Config::GetInstancePtr()->BANDO = 4;
    factions->CreateFactions();
    for (int i = 0; i < 47; ++i) ASSERT_NE(factions->GetFaction(i), nullptr) << i;
    EXPECT_EQ(factions->GetFaction(47), nullptr);
    EXPECT_EQ(factions->GetPlayerFactionIndex(), 4);
    factions->SetViewNation(2);
    EXPECT_EQ(factions->GetViewFactionIndex(), 4);
    C_Config::GetInstancePtr()->PRUEBAS = true;
    EXPECT_EQ(factions->GetViewFactionIndex(), 2);
    // Relations need both slots; a nation is allied with itself without one.
    factions->DeleteFaction(5);
    EXPECT_FALSE(factions->HasFactionStatus0(4, 5));
    EXPECT_TRUE(factions->HasFactionStatus0(5, 5));
    EXPECT_TRUE(factions->HasFactionStatus0(4, 3));
    EXPECT_TRUE(factions->HasFactionStatus3(4, 0));
    EXPECT_TRUE(factions->HasFactionStatus1(4, 9));
}

// Two armies in faction 0, five in faction 1 and none in faction 2 make seven frames that return
// false. The eighth call finds no army left and returns true.
TEST_F(MANFactionManagerTest, ActionsPhaseHandlesOneArmyPerFrame) {
    for (int n : {0, 1, 2}) factions->CreateFaction(n);
    std::vector<std::shared_ptr<CMANArmy>> armies;
    for (int i = 0; i < 2; ++i) armies.push_back(AddArmy(0, EMANArmyKind::Spy));
    // Two armies of nation 0 come first, so the spy made here at i == 1 has index 3 in armies.
    for (int i = 0; i < 5; ++i) armies.push_back(AddArmy(1, i == 1 ? EMANArmyKind::Spy : EMANArmyKind::Land));
    rec.dead.insert(armies[1].get());  // a dead spy runs no order
    factions->RunActionSelectionPhase();
    // The selection phase does no army work: it stores the camera and sets the cursor, and spy
    // orders start with RunActionsPhase.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"StoreCamera", "SetWaitCursor"}));
    for (int frame = 0; frame < 7; ++frame) EXPECT_FALSE(factions->RunActionsPhase()) << frame;
    EXPECT_EQ(rec.spyOrders, (std::vector<int>{armies[0]->GetIdArmy(), armies[3]->GetIdArmy()}));
    EXPECT_TRUE(rec.detached.empty());
    // The closing frame does the clean-up. Dead armies stay attached until then, which keeps the
    // lists steady while the cursor walks them, and the cursor goes back to 0 for the next phase.
    EXPECT_TRUE(factions->RunActionsPhase());
    // The dead spy is detached, the living ones stay.
    EXPECT_EQ(rec.detached, (std::vector<int>{armies[1]->GetIdArmy()}));
    EXPECT_EQ(factions->GetFaction(0)->GetArmyCursor(), 0u);
}

TEST_F(MANFactionManagerTest, MovesPhaseHoldsForBusyArmiesAndThePanel) {
    factions->CreateFaction(0);
    factions->CreateFaction(9);
    auto busy = AddArmy(0);
    auto dead1 = AddArmy(9);
    auto dead2 = AddArmy(9);
    rec.busy.insert(busy.get());
    rec.dead.insert(dead1.get());
    rec.dead.insert(dead2.get());
    // The busy army in slot 0 holds the phase, so its faction's cursor stays at 0 however many
    // frames pass.
    for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(factions->StepFactionMoves());
    EXPECT_EQ(factions->GetFaction(0)->GetArmyCursor(), 0u);
    rec.busy.clear();
    // Count the frames until done; the clock moves 30 ms a frame.
    int frames = 0;
    std::map<int, std::uint64_t> firstSeen;
    while (true) {
        rec.clock += 30;
        // Cleared before each step, so that after the loop the list holds the highlights of the
        // final frame alone.
        rec.highlights.clear();
        const bool done = factions->StepFactionMoves();
        ++frames;
        // Bounds the loop, so a phase that fails to finish ends the test instead of hanging the
        // run.
        ASSERT_LT(frames, 1000);
        if (done) break;
    }
    EXPECT_EQ(factions->GetFaction(9)->GetArmyCursor(), 2u);  // one dead army a frame
    EXPECT_EQ(rec.highlights.back(), -1);
    // Entries 0..7 each wait more than 100 ms: four frames of 30 ms each.
    EXPECT_GE(frames, 8 * 4);
    EXPECT_EQ(factions->GetLastPanelIndex(), -1);
    // Every nation slot above 6 highlights entry 7.
    EXPECT_EQ(std::count(rec.highlights.begin(), rec.highlights.end(), 7), 40);
}

// With speed mode 2 the phase still waits for a busy army, here in slot 3. The clock jumps 200 ms
// a frame, past the 100 ms wait of a panel entry, and 20 frames exceed the 8 entries, so it is the
// army and not the panel that holds it. Once the army is free, a single frame finishes the phase.
TEST_F(MANFactionManagerTest, FastestSpeedMovesEveryFactionAtOnce) {
    factions->CreateFaction(0);
    factions->CreateFaction(3);
    auto a = AddArmy(0);
    auto b = AddArmy(3);
    rec.speedMode = 2;
    rec.busy.insert(b.get());
    rec.clock = 1000;
    for (int i = 0; i < 20; ++i) {
        rec.clock += 200;
        EXPECT_FALSE(factions->StepFactionMoves()) << i;
    }
    rec.busy.clear();
    rec.clock += 200;
    EXPECT_TRUE(factions->StepFactionMoves());
}

TEST_F(MANFactionManagerTest, GoToNextTurnRunsItsStepsInOrder) {
    // Set beforehand so the check after the call proves that GoToNextTurn clears the flag.
    CMANTurn::GetInstancePtr()->SetWaitingForPlayer(true);
    rec.orderMode = true;
    rec.filter = true;
    EXPECT_TRUE(factions->GoToNextTurn());
    EXPECT_FALSE(CMANTurn::GetInstancePtr()->IsWaitingForPlayer());
    // The full sequence is compared, so a moved step fails as well as a missing one. Order mode is
    // left before the army orders are executed, and the two conditional steps, SetOrderMode and
    // SetInformationFilter, appear because the fields above switch them on.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"Log Countdown info: CMANFactionManager::GoToNextTurn().", "ClearTurnReports",
                                                   "HideToolTip", "ClearDraggedArmy", "SetOrderMode 0", "ExecuteArmyOrders",
                                                   "Music Mgr_Cambio_de_Turno.bik", "Sound 270", "SetInformationFilter",
                                                   "CloseAdvisor"}));
    rec.calls.clear();
    // Recorder's SetOrderMode logs without changing orderMode, so the test resets it by hand. The
    // filter needs no reset, as SetInformationFilterActive stored the new value in the first call.
    rec.orderMode = false;
    EXPECT_TRUE(factions->GoToNextTurn());
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "SetOrderMode 0"), 0);
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "SetInformationFilter"), 0);
}

TEST_F(MANFactionManagerTest, VictoryByTerritoriesAtLowRigor) {
    C_Config::GetInstancePtr()->HISTORIC_RIGOR = 2;
    // 140 territories win although the rival lives, and 139 miss by one. With the rival defeated
    // 139 are enough, as no opponent is left. At rigor 2 nations 0 and 3 start at peace, so peace
    // with a living rival does not end the game by itself.
    struct Case {
        int territories;
        bool otherAlive, ended, won;
    } const cases[] = {{140, true, true, true}, {139, true, false, false}, {139, false, true, true}, {175, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.territories);
        // Removes the factions of the previous case, whose territories and defeat flags would
        // otherwise count in this one.
        factions->Clear();
        CMANFaction* player = factions->CreateFaction(0);
        CMANFaction* other = factions->CreateFaction(3);
        // A faction without its hero army counts as defeated, so both get one. Otherwise the case
        // would be settled by a defeat and not by the number of territories.
        for (CMANFaction* f : {player, other}) f->SetVorodanArmy(AddArmy(f->GetNation(), EMANArmyKind::Vorodan));
        // The territories all have id 0, so the count must rest on the list and not on distinct
        // ids.
        for (int i = 0; i < c.territories; ++i) player->AddTerritory(&world.Bare(0, 0));
        other->AddTerritory(&world.Bare(0, 3));
        if (!c.otherAlive) other->SetDefeated(true);
        bool won = false;
        EXPECT_EQ(factions->CheckVictory(won), c.ended);
        EXPECT_EQ(won, c.won);
    }
}

TEST_F(MANFactionManagerTest, VictoryByEnemiesAndDefeatOfThePlayer) {
    CMANFaction* player = factions->CreateFaction(0);
    CMANFaction* usa = factions->CreateFaction(3);
    for (CMANFaction* f : {player, usa}) {
        f->SetVorodanArmy(AddArmy(f->GetNation(), EMANArmyKind::Vorodan));
        f->AddTerritory(&world.Bare(0, f->GetNation()));
    }
    // Starts as true, so the first check also proves that CheckVictory writes false when the game
    // goes on.
    bool won = true;
    EXPECT_FALSE(factions->CheckVictory(won));  // at war with a living USA
    EXPECT_FALSE(won);
    usa->SetDefeated(true);
    EXPECT_TRUE(factions->CheckVictory(won));
    EXPECT_TRUE(won);
    // The enemy is still defeated, so the victory condition holds, but losing the last territory
    // comes first: the game ends, won is false and the player is marked as defeated.
    player->RemoveTerritory(player->GetTerritoryList().front());
    EXPECT_TRUE(factions->CheckVictory(won));
    EXPECT_FALSE(won);
    EXPECT_TRUE(player->IsDefeated());
}

// A campaign nobody plays goes on without an error line; a player's nation without its faction
// is a fault and says so.
TEST_F(MANFactionManagerTest, VictoryWithoutAPlayerFaction) {
    // -1 stands for a campaign without a player. 2 names a nation whose slot is empty, because the
    // loop creates faction 3 and no other. Neither case ends the game.
    struct Case {
        int bando;
        std::size_t lines;
    } const cases[] = {{-1, 0u}, {2, 1u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bando);
        // A new capture for each case, so the count starts again. The line is found by its text,
        // and rewording the message means changing the test.
        testsupport::LogCapture log;
        C_Config::GetInstancePtr()->BANDO = c.bando;
        factions->Clear();
        factions->CreateFaction(3);
        bool won = true;
        EXPECT_FALSE(factions->CheckVictory(won));
        EXPECT_FALSE(won);
        EXPECT_EQ(log.Count("No hay faccion del jugador"), c.lines);
    }
}

TEST_F(MANFactionManagerTest, LosingTheHeroDefeatsAndLaterTestsStripSpiesAndShips) {
    CMANFaction* italy = factions->CreateFaction(2);
    CMANFaction* germany = factions->CreateFaction(0);
    germany->SetVorodanArmy(AddArmy(0, EMANArmyKind::Vorodan));
    germany->AddTerritory(&world.Bare(0, 0));
    italy->AddTerritory(&world.Bare(0, 2));
    auto land = AddArmy(2);
    auto spy = AddArmy(2, EMANArmyKind::Spy);
    auto ship = AddArmy(2, EMANArmyKind::Naval);
    // Rigor 1 makes the two allies at creation. The check makes sure the later change to 1 is a
    // real one.
    ASSERT_EQ(italy->GetFactionStatus(0), 0);
    // The first call does several things at once: it marks the faction defeated, changes the
    // alliance to peace on both sides, reports it, and deletes the spy and the ship. The land army
    // stays while the faction still owns a territory.
    factions->CheckDefeat(*italy);  // no hero army
    EXPECT_TRUE(italy->IsDefeated());
    EXPECT_EQ(italy->GetFactionStatus(0), 1);  // the alliance ends in peace
    EXPECT_EQ(germany->GetFactionStatus(2), 1);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"Report 20530 13002"}));
    EXPECT_EQ(rec.deleted, (std::vector<int>{spy->GetIdArmy(), ship->GetIdArmy()}));
    EXPECT_TRUE(italy->IsArmyInFaction(land.get()));
    rec.deleted.clear();
    // With the last territory gone, the next check deletes the land army too. The defeat flag is
    // already set, so the report is not sent again.
    italy->RemoveTerritory(italy->GetTerritoryList().front());
    factions->CheckDefeat(*italy);
    EXPECT_EQ(rec.deleted, (std::vector<int>{land->GetIdArmy()}));
    EXPECT_EQ(rec.calls.size(), 1u);  // reported once
    factions->CheckDefeat(*germany);
    EXPECT_FALSE(germany->IsDefeated());
}

TEST_F(MANFactionManagerTest, FogShowsRadarCoverToTwoSteps) {
    // A chain 1-2-3-4-5: the player owns 1 with a radar; 2 is its border.
    C_MANTerritory& t1 = world.Territory(1, 0, false, {2});
    C_MANTerritory& t2 = world.Territory(2, 9, false, {1, 3});
    C_MANTerritory& t3 = world.Territory(3, 9, false, {2, 4});
    C_MANTerritory& t4 = world.Territory(4, 9, false, {3, 5});
    C_MANTerritory& t5 = world.Territory(5, 9, false, {4});
    CMANFaction* player = factions->CreateFaction(0);
    player->AddTerritory(&t1);
    ASSERT_TRUE(player->IsLocalPlayer());
    TerritoryQueryTestAccess::AddBuilding(t1, CMANFaction::kRadarBuildingKind);
    // The test fills the border list itself. It and the radar are in place before the rebuild,
    // which works out the sight from them: territory 1 is zero steps from the radar, 2 one step, 3
    // two steps, and 4 at three steps stays fogged.
    player->GetBorderTerritories() = {&t2};
    factions->RebuildVisibleTerritories();
    struct Case {
        C_MANTerritory* territory;
        bool fogged;
    } const cases[] = {{&t1, false}, {&t2, false}, {&t3, false}, {&t4, true}, {&t5, true}};
    for (const Case& c : cases) EXPECT_EQ(factions->IsTerritoryFogged(c.territory), c.fogged) << c.territory->GetId();
    // An army of the player shows its territory.
    QueryWorld::Station(t5, {world.Army(0, 1.0f)});
    EXPECT_FALSE(factions->IsTerritoryFogged(&t5));
    C_Config::GetInstancePtr()->FOG_OF_WAR = false;
    EXPECT_FALSE(factions->IsTerritoryFogged(&t4));
}

TEST_F(MANFactionManagerTest, PlayerSightAgreesWithTheFogTest) {
    // A chain 1-2-3-4-5-6-7: the player owns 1 with a radar (1 to 3) and 2 is its border; the ally
    // owns 7, which the player sees as allied land, and its border 6, which only the ally's own
    // sight shows; an army of the player stands in 5. Only 4 is fogged.
    std::vector<C_MANTerritory*> chain;
    // chain[i] holds territory i + 1, and the two ends have a single link. The index checks
    // further down are therefore one less than the ids.
    for (int id = 1; id <= 7; ++id) {
        std::vector<int> links;
        if (id > 1) links.push_back(id - 1);
        if (id < 7) links.push_back(id + 1);
        chain.push_back(&world.Territory(id, 9, false, links));
    }
    CMANFaction* player = factions->CreateFaction(0);
    CMANFaction* ally = factions->CreateFaction(1);
    factions->CreateFaction(9);
    player->AddTerritory(chain[0]);
    ally->AddTerritory(chain[6]);
    ally->GetBorderTerritories() = {chain[5]};
    // Each faction keeps its own view of the other, so the alliance is written in both directions.
    factions->SetRelationState(0, 1, 0);
    factions->SetRelationState(1, 0, 0);
    TerritoryQueryTestAccess::AddBuilding(*chain[0], CMANFaction::kRadarBuildingKind);
    player->GetBorderTerritories() = {chain[1]};
    QueryWorld::Station(*chain[4], {world.Army(0, 1.0f)});
    factions->RebuildVisibleTerritories();
    CMANFaction::Sight sight{};
    // With the fog off the call returns false, as the end of the test shows, so a caller must
    // check the result before using the sight.
    ASSERT_TRUE(factions->GetPlayerSight(sight));
    const bool expected[] = {false, false, false, true, false, false, false};
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const C_MANTerritory* t = chain[i];
        SCOPED_TRACE(t->GetId());
        EXPECT_EQ(factions->IsTerritoryFogged(t), expected[i]);
        // The sight record leaves out stationed armies, so a caller that uses it must add the army
        // test itself. Territory 5 is shown by that second part.
        const bool shown =
            CMANFaction::InSight(sight, t->GetId()) || CMANFactionManager::HasArmyOfNation(*t, player->GetNation());
        EXPECT_EQ(shown, !expected[i]);
        // IsVisibleB covers own land, its border and allied land: 1, 2 and 7. It leaves out 3,
        // which radar alone shows, and 6, which comes from the ally.
        EXPECT_EQ(player->IsVisibleB(t), i <= 1 || i == 6);
        EXPECT_EQ(player->IsRadarCovered(t->GetId()), i <= 2);
    }
    C_Config::GetInstancePtr()->FOG_OF_WAR = false;
    EXPECT_FALSE(factions->GetPlayerSight(sight));
}

TEST_F(MANFactionManagerTest, NetworkPetroleumChecksThePeerAndBounds) {
    factions->CreateFaction(3);
    factions->CreateFaction(5);
    rec.peers = {{11, 3}, {12, 5}};
    // Read from the faction because the starting stock depends on the configuration.
    const int start = factions->GetFaction(3)->GetPetroleum();
    struct Case {
        std::uint32_t peer;
        int nation;
        std::int32_t amount;
        // Peer 11 may change nation 3, its own. Peer 12 plays 5, peer 99 is unknown, 47 and -1 lie
        // outside the slots, and 2000000 is over the limit. A negative amount is allowed.
        bool accepted;
    } const cases[] = {{11, 3, 50, true},   {12, 3, 50, false},       {99, 3, 50, false}, {11, 47, 50, false},
                       {11, -1, 50, false}, {11, 3, 2000000, false}, {11, 3, -20, true}};
    for (const Case& c : cases) EXPECT_EQ(factions->OnNetAddPetroleum(c.peer, c.nation, c.amount), c.accepted) << c.peer << " " << c.nation;
    // The accepted amounts give 50 - 20 = 30, so the refused calls left the stock alone.
    EXPECT_EQ(factions->GetFaction(3)->GetPetroleum(), start + 30);
}

TEST_F(MANFactionManagerTest, PlayerPassageCapitalsAndCapitalLoss) {
    C_MANTerritory& home = world.Territory(1, 0, false, {2, 3});
    C_MANTerritory& ally = world.Territory(2, 2);
    C_MANTerritory& enemy = world.Territory(3, 3);
    C_MANTerritory& sea = world.Territory(4, 46, true);
    C_MANTerritory& quiet = world.Territory(5, 46, true);
    for (int n : {0, 2, 3}) factions->CreateFaction(n);
    factions->GetFaction(0)->AddTerritory(&home);
    QueryWorld::Station(sea, {world.Army(3, 1.0f)});
    // Both seas belong to 46, so the owner does not explain the difference. An enemy land army
    // closes sea 4, while an air army leaves sea 5 open.
    QueryWorld::Station(quiet, {world.Army(3, 1.0f, EMANArmyKind::Air)});
    struct Case {
        int id;
        bool enter;
    } const cases[] = {{0, false}, {601, false}, {599, false}, {1, true}, {2, true}, {3, false}, {4, false}, {5, true}};
    for (const Case& c : cases) EXPECT_EQ(factions->CanPlayerEnterTerritory(c.id), c.enter) << c.id;
    (void)ally;
    (void)enemy;

    // The camera goes to the capital, else to the headquarters. The capital is searched again: a
    // territory without a monument is none, and the first owned territory becomes the headquarters.
    factions->GetFaction(0)->SetHeadquartersTerritory(&ally);
    factions->UpdateCapitals();
    EXPECT_EQ(factions->GetFaction(0)->GetHeadquartersTerritory(), &home);
    factions->GetFaction(0)->SetCapital(&home);
    factions->UpdateCapitals();
    EXPECT_EQ(factions->GetFaction(0)->GetCapital(), nullptr);
    // The first entry is already territory 1 although the headquarters was 2 before the call, so
    // the search comes before the camera move.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"Camera 1", "Camera 1"}));

    // Losing the capital costs every territory affinity, clamped at -200.
    C_Config* config = C_Config::GetInstancePtr();
    const bool affinity = config->USE_OF_AFFINITY;
    config->USE_OF_AFFINITY = true;
    // Starts 10 above the floor, so a loss of 10 or more ends at exactly -200.
    home.SetOwnerAffinity(-190.0f);
    factions->LoseCapital(0);
    EXPECT_EQ(home.GetOwnerAffinity(), -200);
    config->USE_OF_AFFINITY = affinity;
}

// The factions are created as 5 then 1 but handled by slot number. Each step goes through both
// factions before the next step begins, so no turn is closed before all the stocks are updated.
TEST_F(MANFactionManagerTest, EconomyPhaseRunsTheFactionLoopsInSlotOrder) {
    factions->CreateFaction(5);
    factions->CreateFaction(1);
    factions->RunEconomyPhase();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"Refresh 1", "Refresh 5", "Petroleum 1", "Petroleum 5", "Close 1", "Close 5"}));
}

TEST_F(MANFactionManagerTest, OwnershipNotificationsSkipBadOwners) {
    C_MANTerritory& mine = world.Bare(7, 3);
    // No faction was created beforehand: adding a territory to a valid owner fills the owner's
    // slot on demand.
    factions->AddTerritoryToOwner(&mine, true);
    ASSERT_NE(factions->GetFaction(3), nullptr);
    EXPECT_TRUE(factions->GetFaction(3)->HasTerritory(&mine));
    C_MANTerritory& stray = world.Bare(8, 3);
    factions->RemoveTerritoryFromOwner(&stray);  // not listed: nothing changes
    EXPECT_EQ(factions->GetFaction(3)->GetTerritoryNumber(), 1);
    // The nearest values on either side of the valid range 0 to 46. They and the null pointers
    // must be ignored without a crash or a change to faction 3.
    for (int owner : {-1, 47}) {
        C_MANTerritory& bad = world.Bare(0, owner);
        factions->AddTerritoryToOwner(&bad, false);
        factions->RemoveTerritoryFromOwner(&bad);
    }
    factions->AddTerritoryToOwner(nullptr, false);
    factions->RemoveTerritoryFromOwner(nullptr);
    EXPECT_EQ(factions->GetFaction(3)->GetTerritoryNumber(), 1);
    factions->RemoveTerritoryFromOwner(&mine);
    EXPECT_EQ(factions->GetFaction(3)->GetTerritoryNumber(), 0);
}

TEST_F(MANFactionManagerTest, SavedSlotsRoundTripByteForByte) {
    factions->CreateFactions();
    factions->GetFaction(3)->AddCredits(12.5f);
    factions->GetFaction(20)->SetFactionStatus(4, 3);
    // Loading refreshes the research spending and the totals: save them as the turn leaves them.
    for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation) factions->GetFaction(nation)->UpdateResearchCost();
    BitStream stream;
    CBitCoder coder(stream);
    CSerializer archive;
    ASSERT_TRUE(archive.WriteObject(coder, *factions));
    const std::vector<unsigned char> written(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    // The old object is destroyed, so what is checked below can have come from the stream alone.
    // The old pointer is dead after this call and has to be fetched again.
    CMANFactionManager::ReleaseInstance();
    factions = CMANFactionManager::GetInstancePtr();
    factions->CreateFactions();
    BitStream in(written.data(), static_cast<std::uint32_t>(written.size()), false);
    CBitCoder inCoder(in);
    CSerializer reader;
    ASSERT_TRUE(reader.ReadObject(inCoder, *factions));
    // Compares with faction 0, which starts with the same credits, so the check does not depend on
    // the configured starting sum.
    EXPECT_FLOAT_EQ(factions->GetFaction(3)->GetCredits(), factions->GetFaction(0)->GetCredits() + 12.5f);
    EXPECT_EQ(factions->GetFaction(20)->GetFactionStatus(4), 3);
    BitStream again;
    CBitCoder againCoder(again);
    CSerializer rewriter;
    ASSERT_TRUE(rewriter.WriteObject(againCoder, *factions));
    // Writing the loaded state again shows fields that loading drops or alters, beyond the two
    // checked above. A field missing from both writing and reading would not show up here.
    EXPECT_EQ(std::vector<unsigned char>(again.GetData(), again.GetData() + again.GetNumberOfBytesUsed()), written);
}

}  // namespace
