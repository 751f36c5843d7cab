// The campaign session on its own: the render flag word, the start video's file and title, the
// campaign keys, the stored advisor queue, and a start-up and teardown with no campaign data at all
// (every loader logs and the campaign still comes up and goes away whole).
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "Manager/AIWorldState.h"
#include "Manager/BattleManager.h"
#include "Manager/BattleMapChoice.h"
#include "Manager/CampaignServices.h"
#include "Manager/FactionStateTracker.h"
#include "Manager/HeroCandidates.h"
#include "Manager/MANUnit.h"
#include "Manager/NameManager.h"
#include "Manager/PathManager.h"
#include "Manager/Negotiation.h"
#include "Manager/SavedGames.h"
#include "Manager/ScoreManager.h"
#include "Manager/SessionControl.h"
#include "Manager/TerritoryDisplay.h"
#include "Manager/Turn.h"
#include "Manager/TerritoryWorldSupport.h"

namespace {

// Records what the session asks of the shell, in order.
class RecordingSession : public ICampaignSession {
public:
    // Records the fraction as a whole percentage. Adding 0.5 before the cast rounds to nearest, so
    // a product a hair below 70 is still written as "bar 70" and not as "bar 69".
    void DrawLoadingBar(float fraction) override { calls.push_back("bar " + std::to_string(static_cast<int>(fraction * 100 + 0.5f))); }
    void InitCamera() override { calls.push_back("camera"); }
    void CreateScene() override { calls.push_back("scene"); }
    void ReleaseScene() override { calls.push_back("release scene"); }
    void StartInterface() override { calls.push_back("interface"); }
    void ReleaseInterface() override { calls.push_back("release interface"); }
    void MessageBufferCleaner() override { calls.push_back("messages"); }
    void FullInput() override { calls.push_back("full input"); }
    void RestrictedInput() override { calls.push_back("restricted input"); }
    // Several keys can count as pressed in the same step, which lets a test show that handling one
    // key stops or allows the handling of another.
    bool IsActionPressed(int action) const override {
        for (int a : pressed)
            if (a == action) return true;
        return false;
    }
    bool IsActionHeld(int action) const override { return action == held; }
    bool IsPresentingBattle() const override { return presenting; }
    void SkipBattlePresentation() override { calls.push_back("skip"); }
    void OrderModeStep() override { calls.push_back("order mode"); }
    bool IsAdvisorShowing() const override { return advisorShowing; }
    void MinimiseAdvisor() override { calls.push_back("minimise"); }
    void CloseCurrentWindow() override { calls.push_back("close"); }
    void AskNetworkQuit(int textId) override { calls.push_back("quit " + std::to_string(textId)); }
    // The unnamed third string is left out of the record, so tests built on this recorder do not
    // check it.
    void PlayIntroVideo(const std::string& window, const std::string& element, const std::string&, const std::string& file,
                        int titleTextId) override {
        calls.push_back("video " + window + " " + element + " " + file + " " + std::to_string(titleTextId));
    }
    void SetGlobeSuspended(bool on) override { calls.push_back(on ? "suspend" : "resume"); }
    void SavedGameRefused(const std::string&) override { calls.push_back("refused"); }

    std::vector<std::string> calls;
    std::vector<int> pressed;
    // With -1 no key counts as held, as long as the code asks for non-negative actions.
    int held = -1;
    bool presenting = false;
    bool advisorShowing = false;
};

class RecordingWindows : public IMANCampaignWindows {
public:
    // Showing a window does not set this flag; a test sets it by hand to choose the state the
    // session sees.
    bool HasActiveWindow() const override { return open; }
    void VisualizeWindow(const std::string& name, int) override { shown.push_back(name); }
    bool open = false;
    std::vector<std::string> shown;
};

// Overriding IsActive alone is enough to make the session take its network branch in ProcessKeys.
class RecordingNetwork : public ICampaignNetwork {
public:
    bool IsActive() const override { return true; }
};

class CampaignSessionTest : public territoryworld::WorldTest {
protected:
    // The recorders are installed after the base set-up. The configuration is a singleton shared
    // by all tests, so the values changed here are kept for TearDown. The saved game's name is
    // cleared because a non-empty one makes LoadCampaign try to load that game instead of starting
    // a new campaign.
    void SetUp() override {
        WorldTest::SetUp();
        CampaignServices::SetSession(&session);
        CampaignServices::SetWindows(&windows);
        C_Config* config = C_Config::GetInstancePtr();
        // This list fills RenderSwitches by position, so its order must match the order of the
        // struct's fields.
        m_switches = {config->RENDER_HIERBA, config->RENDER_DETAIL_TEXTURES, config->RENDER_EXTERIORES,
                   config->RENDER_OBJETOS_EXTERIORES, config->RENDER_TREES, config->RENDER_ATMOSPHERICS};
        m_savedsavedGameName = config->savedGameName;
        config->savedGameName.clear();
    }
    // Reset comes first so that no service still points at the recorders, which are members of
    // this fixture and die with it. The turn is released here because some tests create it through
    // GetInstance without ever calling ReleaseCampaign.
    void TearDown() override {
        CampaignServices::Reset();
        C_Config* config = C_Config::GetInstancePtr();
        config->RENDER_HIERBA = m_switches.grass;
        config->RENDER_DETAIL_TEXTURES = m_switches.detail;
        config->RENDER_EXTERIORES = m_switches.exteriors;
        config->RENDER_OBJETOS_EXTERIORES = m_switches.exteriorObjects;
        config->RENDER_TREES = m_switches.trees;
        config->RENDER_ATMOSPHERICS = m_switches.atmospherics;
        config->savedGameName = m_savedsavedGameName;
        CMANTurn::ReleaseInstance();
        WorldTest::TearDown();
    }

    RecordingSession session;
    RecordingWindows windows;
    struct RenderSwitches {
        int grass;
        bool detail, exteriors, exteriorObjects;
        int trees;
        bool atmospherics;
    } m_switches{};
    std::string m_savedsavedGameName;
};

TEST_F(CampaignSessionTest, StartRenderFlagsHaveABitPerSwitchedOffFeature) {
    struct Case {
        int grass;
        bool detail, exteriors, exteriorObjects;
        int trees;
        bool atmospherics;
        std::uint32_t flags;
    };
    // The first row has everything on and gives 0x10, the bit present in every row. Each
    // switched-off feature adds its own bit: grass 0x20, detail 0x40, exteriors 0x80, exterior
    // objects 0x01, trees 0x08, atmospherics 0x8000. With all of them off the sum is 0x80F9. Grass
    // and trees are levels, not switches: the rows with 1, 2 or 3 leave their bit clear and only 0
    // sets it.
    const Case cases[] = {
        {2, true, true, true, 2, true, 0x10},
        {0, true, true, true, 2, true, 0x30},
        {1, false, true, true, 1, true, 0x50},
        {1, true, false, true, 3, true, 0x90},
        {1, true, true, false, 2, true, 0x11},
        {1, true, true, true, 0, true, 0x18},
        {1, true, true, true, 2, false, 0x8010},
        {0, false, false, false, 0, false, 0x80F9},
    };
    C_Config* config = C_Config::GetInstancePtr();
    for (const Case& c : cases) {
        config->RENDER_HIERBA = c.grass;
        config->RENDER_DETAIL_TEXTURES = c.detail;
        config->RENDER_EXTERIORES = c.exteriors;
        config->RENDER_OBJETOS_EXTERIORES = c.exteriorObjects;
        config->RENDER_TREES = c.trees;
        config->RENDER_ATMOSPHERICS = c.atmospherics;
        EXPECT_EQ(CMANSessionControl::StartRenderFlags(), c.flags) << std::hex << c.flags;
    }
}

TEST_F(CampaignSessionTest, IntroVideoFileAndTitleFollowRigourAndFaction) {
    struct Case {
        int rigor, faction;
        const char* file;
        int title;
    };
    // The file name is "Intro", then the rigour, the faction and ".bik", with no range check:
    // faction -1 gives "Intro1-1.bik". The titles fit a base of 13500 for rigour 0 and 13514 for
    // rigour 1, plus two per faction: rigour 1 and faction 6 give 13514 + 12 = 13526. Factions 9
    // and -1 get the bare base.
    const Case cases[] = {
        {0, 2, "Intro02.bik", 13504}, {1, 0, "Intro10.bik", 13514}, {1, 6, "Intro16.bik", 13526},
        {0, 9, "Intro09.bik", 13500}, {1, -1, "Intro1-1.bik", 13514},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMANSessionControl::IntroVideoFileName(c.rigor, c.faction), c.file);
        EXPECT_EQ(CMANSessionControl::IntroTitleTextId(c.rigor, c.faction), c.title) << c.file;
    }
}

TEST_F(CampaignSessionTest, ShowIntroVideoPlaysTheFileInItsWindowAndPausesTheMusic) {
    C_Config* config = C_Config::GetInstancePtr();
    config->HISTORIC_RIGOR = 0;
    config->BANDO = 2;
    CMANSessionControl control;
    control.ShowIntroVideo();
    ASSERT_EQ(windows.shown.size(), 1u);
    EXPECT_EQ(windows.shown[0], "MilestoneVideo");
    // The title id passed to the player is 13505, one above the 13504 that IntroTitleTextId gives
    // for rigour 0 and faction 2. The window goes to a separate recorder, so the order between
    // showing it and starting the video is not checked.
    const std::vector<std::string> expected = {"video MilestoneVideo Video Intro02.bik 13505", "suspend"};
    EXPECT_EQ(session.calls, expected);
    // This is a free function, so it reaches the recorder through CampaignServices and not through
    // the control object.
    ResumeMusicAfterVideo();
    EXPECT_EQ(session.calls.back(), "resume");
}

TEST_F(CampaignSessionTest, CampaignKeysFollowWindowsAdvisorTurnAndNetwork) {
    struct Case {
        const char* name;
        std::vector<int> pressed;
        int held;
        bool windowOpen, advisor, playerTurn, network, presenting, testing;
        std::vector<std::string> calls;
        std::vector<std::string> windowsShown;
        bool debugToggled;
    };
    // Rows that press 89 and 80 together show where handling stops. In the first, the advisor is
    // minimised and 80 is not looked at. In the second, the open window takes precedence over the
    // advisor: it is closed, the advisor stays, and 80 still leads to "order mode". Off the
    // player's turn neither key has an effect, whether a window is open or not.
    const Case cases[] = {
        {"menu key minimises the advisor", {89, 80}, -1, false, true, true, false, false, false, {"minimise"}, {}, false},
        {"menu key closes the window, then the other keys", {89, 80}, -1, true, true, true, false, false, false,
         {"close", "order mode"}, {}, false},
        {"menu key opens the main menu", {89}, -1, false, false, true, false, false, false, {}, {"MenuPrincipal"}, false},
        {"menu key while the turn runs does nothing", {89, 80}, -1, false, false, false, false, false, false, {}, {}, false},
        {"network game asks to quit", {89}, -1, false, false, true, true, false, false, {"quit 14105"}, {}, false},
        {"window open off the player's turn stops", {89, 80}, -1, true, false, false, false, false, false, {}, {}, false},
        {"order key skips a presented battle", {80}, -1, false, false, true, false, true, false, {"skip"}, {}, false},
        {"held key skips a presented battle", {}, 61, false, false, true, false, true, false, {"skip"}, {}, false},
        {"held key without a battle does nothing", {}, 61, false, false, true, false, false, false, {}, {}, false},
        {"debug toggle needs the test switch", {31}, -1, false, false, true, false, false, false, {}, {}, false},
        {"debug toggle with the test switch", {31}, -1, false, false, true, false, false, true, {}, {}, true},
    };
    C_Config* config = C_Config::GetInstancePtr();
    RecordingNetwork network;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.calls.clear();
        session.pressed = c.pressed;
        session.held = c.held;
        session.presenting = c.presenting;
        session.advisorShowing = c.advisor;
        windows.open = c.windowOpen;
        windows.shown.clear();
        // The turn is a singleton and keeps its flag from row to row, so it is set for every case.
        CMANTurn::GetInstance()->SetPlayerTurn(c.playerTurn);
        // Null puts the default service back, which ends the network game of an earlier row.
        CampaignServices::SetNetwork(c.network ? &network : nullptr);
        config->PRUEBAS = c.testing;
        // A non-empty name is set before each row, so finding it empty afterwards means that
        // ProcessKeys erased it.
        config->savedGameName = "SaveGames\\x.sav";
        // A new control per row keeps the debug toggle of one case from carrying over into the
        // next.
        CMANSessionControl control;
        control.ProcessKeys();
        EXPECT_EQ(session.calls, c.calls);
        EXPECT_EQ(windows.shown, c.windowsShown);
        EXPECT_EQ(control.GetDebugToggle(), c.debugToggled);
        // The name is erased just in the network row, where the menu key asks to quit; opening the
        // main menu in a local game leaves it alone.
        EXPECT_EQ(config->savedGameName.empty(), c.network);
    }
    config->savedGameName.clear();
}

// The turn flag is read at every ProcessInput call, so the same control switches from full to
// restricted input when the turn changes.
TEST_F(CampaignSessionTest, InputIsFullOnlyDuringThePlayersTurn) {
    CMANSessionControl control;
    CMANTurn::GetInstance()->SetPlayerTurn(true);
    control.ProcessInput();
    CMANTurn::GetInstance()->SetPlayerTurn(false);
    control.ProcessInput();
    const std::vector<std::string> expected = {"full input", "restricted input"};
    EXPECT_EQ(session.calls, expected);
}

TEST_F(CampaignSessionTest, StoredAdvisorQueueIsRestoredAfterABattleButNotAfterAStart) {
    CMANSessionControl control;
    CAdvisorMessageQueue queue;
    queue.BlockMessage(21005);
    // No campaign is loaded at this point: storing and fetching the queue work on the control
    // alone, as they must between a battle and the return to the campaign.
    control.StoreAdvisorQueue(queue);
    CAdvisorMessageQueue out;
    control.GetStoredAdvisorQueue(out);
    EXPECT_FALSE(out.GetSkipRestore());
    ASSERT_EQ(out.GetBlockedIds().size(), 1u);
    EXPECT_EQ(out.GetBlockedIds()[0], 21005);

    // A start sets skipRestore: the interface's advisor begins with nothing blocked.
    control.LoadCampaign();
    control.GetStoredAdvisorQueue(out);
    EXPECT_TRUE(out.GetSkipRestore());
    CAdvisorMessageQueue fresh;
    // Restore gets the flag along with the ids and counts. With the flag set, 21005 has to come
    // out unblocked even though it was blocked in the queue stored before the start.
    fresh.Restore(out.GetSkipRestore(), out.GetBlockedIds(), out.GetShownCounts());
    EXPECT_FALSE(fresh.IsBlocked(21005));
    control.ReleaseCampaign();
}

TEST_F(CampaignSessionTest, StartWithoutDataRunsEveryStepAndTeardownDeletesEverySingleton) {
    C_Config* config = C_Config::GetInstancePtr();
    // Grass is off at the start so that bit 0x20 enters the render word, which the Render check
    // further down relies on.
    config->RENDER_HIERBA = 0;
    CMANSessionControl control;
    control.LoadCampaign();
    EXPECT_TRUE(control.IsCampaignLoaded());
    EXPECT_TRUE(control.IsCampaignActive());
    EXPECT_TRUE(CMANSavedGames::IsCampaignRunning());
    // The exact sequence of shell calls, including the second "camera" after the interface. The
    // video comes last and is played because no saved game is named; 13515 is again one above the
    // table's title id, 13514.
    const std::vector<std::string> expected = {
        "bar 20", "camera", "bar 25", "bar 45", "bar 50", "scene", "bar 70", "interface", "camera", "bar 80", "messages",
        "video MilestoneVideo Video Intro10.bik 13515", "suspend",
    };
    EXPECT_EQ(session.calls, expected);
    // The timed steps, each once and in order.
    const std::string log = LogText();
    // Each search starts where the previous step was found, so a step logged too early is not
    // found and the assertion fails. The count then rules out a step that is logged twice.
    std::size_t at = 0;
    for (const char* step : {"Tiempo total de carga hasta el inicio del CMANScene: ", "Tiempo total de carga del CMANScene: ",
                             "Tiempo total de carga del MANInterfaceManager: ", "Tiempo total del Init del GCamera: ",
                             "Tiempo total del InitCapitalBuildings: ", "Tiempo total del InitializeInitialArmies: ",
                             "Tiempo total carga de partida salvada: ", "TIEMPO TOTAL DE CARGA DEL MANAGER: "}) {
        const std::size_t next = log.find(step, at);
        ASSERT_NE(next, std::string::npos) << step;
        EXPECT_EQ(LogCount(step), 1u) << step;
        at = next;
    }
    EXPECT_TRUE(CMANTurn::IsCreated());
    EXPECT_TRUE(CMANScoreManager::IsCreated());
    EXPECT_EQ(AI::CMANWorldState::Get().GetSlotCount(), AI::CMANWorldState::kNationCount);

    // The render word keeps the grass bit even when grass is switched on again.
    config->RENDER_HIERBA = 2;
    // StartRenderFlags would give no 0x20 for grass level 2, so a Render that rebuilt the word
    // from the configuration would lose the bit and fail here.
    control.Render();
    EXPECT_EQ(control.GetRenderFlags() & 0x20u, 0x20u);

    // Clearing the record separates the calls of the teardown from those of the start.
    session.calls.clear();
    control.ReleaseCampaign();
    const std::vector<std::string> released = {"release scene", "release interface"};
    EXPECT_EQ(session.calls, released);
    EXPECT_FALSE(control.IsCampaignLoaded());
    EXPECT_FALSE(control.IsCampaignActive());
    EXPECT_FALSE(CMANSavedGames::IsCampaignRunning());
    EXPECT_FALSE(CMANBattleManager::IsCreated());
    EXPECT_FALSE(CMANTreatyNegotiation::IsCreated());
    EXPECT_FALSE(CMANTurn::IsCreated());
    EXPECT_FALSE(CMANFactionManager::IsCreated());
    EXPECT_FALSE(CMANArmyManager::IsCreated());
    EXPECT_FALSE(CMANGlobeTerritories::IsCreated());
    EXPECT_FALSE(CCharacterManager::IsCreated());
    EXPECT_FALSE(CMANNameManager::IsCreated());
    EXPECT_FALSE(CMANFactionStateTracker::IsCreated());
    EXPECT_FALSE(CMANScoreManager::IsCreated());
    // The world state is still reachable after the release, so the check is on its content: slot 0
    // no longer has any faction data.
    EXPECT_EQ(AI::CMANWorldState::Get().GetFactionAIData(0), nullptr);
    control.ReleaseCampaign();  // twice is harmless
    // The second call adds nothing to what was released but is still counted, hence 2.
    EXPECT_EQ(control.GetReleaseCount(), 2);
}

// A start-up seeds every generator from the campaign's seed, so whatever an earlier campaign drew
// does not reach the next; the release puts back what outlives the campaign singletons.
TEST_F(CampaignSessionTest, StartSeedsTheGeneratorsAndReleaseResetsWhatOutlivesTheCampaign) {
    CMANSessionControl control;
    control.SetCampaignSeed(4242);
    control.LoadCampaign();
    EXPECT_EQ(control.GetCampaignSeed(), 4242u);
    EXPECT_EQ(LogCount("Campaign seed: 4242"), 1u);
    // This is a copy, not a reference, so the draws below do not change the state that is compared
    // after the second start.
    const CRandomizer started = GetGameRandomizer();
    // Taken as the first runtime draw after the load. The second start is compared by its own
    // first draw, so no other CrtRand call may come between a load and its draw in this test.
    const int runtimeDraw = CrtRand();
    // What the campaign leaves behind.
    for (int i = 0; i < 5; ++i) GetRandom(0, 9);
    CMANBaseObject::SetObjectCounter(1234);
    AI::MANPathManager::GetInstancePtr()->Init(3, 4);
    CRandomizer draws(1, 2, 3);
    CBattleMapChoice::Get().Choose(0, false, true, draws);
    // At least one list of environment 0 has to be filled here, otherwise finding all lists empty
    // after the release would prove nothing.
    ASSERT_FALSE(CBattleMapChoice::Get().GetWorkingList(0, 0).empty() && CBattleMapChoice::Get().GetWorkingList(0, 1).empty());
    territorydisplay::MovePulse().Step(true, 500);
    CAdvisorMessageQueue queue;
    queue.BlockMessage(21005);
    control.StoreAdvisorQueue(queue);
    // Remembers whether the advisor manager existed before this test touched it. The release
    // empties the manager's advisors, and the instance itself is deleted further down only if it
    // was not there beforehand.
    const bool hadAdvisors = CAdvisorManager::IsCreated();
    CAdvisorManager::GetInstance().Init(3, 0);
    ASSERT_NE(CAdvisorManager::GetInstance().GetAdvisor(0), nullptr);
    control.ReleaseCampaign();
    EXPECT_EQ(CAdvisorManager::GetInstance().GetAdvisor(0), nullptr);
    EXPECT_EQ(AI::MANPathManager::GetInstancePtr()->GetPool().GetPathCount(), 0);
    if (!hadAdvisors) CAdvisorManager::ReleaseInstance();
    // The control itself outlives the campaign, so the blocked 21005 would reach the next one if
    // the release did not empty the stored queue.
    EXPECT_TRUE(control.GetStoredAdvisorQueue().GetBlockedIds().empty());
    EXPECT_EQ(CMANBaseObject::GetObjectCounter(), 0);
    for (int environment = 0; environment < CBattleMapChoice::kEnvironments; ++environment)
        for (int variant = 0; variant < 2; ++variant)
            EXPECT_TRUE(CBattleMapChoice::Get().GetWorkingList(environment, variant).empty()) << environment;
    EXPECT_FALSE(territorydisplay::MovePulse().running);
    EXPECT_EQ(territorydisplay::MovePulse().lastMs, 0u);

    // The same seed starts the generators where the first start did.
    control.SetCampaignSeed(4242);
    control.LoadCampaign();
    // Equal state here means that the five draws made during the first campaign left no trace in
    // the second.
    EXPECT_EQ(GetGameRandomizer().GetC(), started.GetC());
    EXPECT_EQ(GetGameRandomizer().GetA(), started.GetA());
    EXPECT_EQ(CrtRand(), runtimeDraw);
    control.ReleaseCampaign();

    // A start without one takes a fresh seed, logged, and a seed serves one start only.
    control.SetCampaignSeed(4242);
    control.LoadCampaign();
    control.ReleaseCampaign();
    control.LoadCampaign();
    // The log is kept over the whole test and each start writes one seed line: two starts compared
    // above, one more with 4242 and one without a seed make 4.
    EXPECT_EQ(LogCount("Campaign seed: "), 4u);
    control.ReleaseCampaign();
}

// A seed of 0, below 0 or missing (which reads as -1) comes from the clock: the seconds since
// 1970 at the start, logged as such; a configured seed is used as it stands.
TEST_F(CampaignSessionTest, AClockSeedIsTheClocksValueAndSaysSo) {
    C_Config* config = C_Config::GetInstancePtr();
    // The fixture does not keep this setting, so the test saves it and puts it back at its end.
    const std::int32_t saved = config->CAMPAIGN_SEED;
    for (const std::int32_t configured : {0, -1, -7}) {
        SCOPED_TRACE(configured);
        config->CAMPAIGN_SEED = configured;
        CMANSessionControl control;
        // The clock is read on both sides of the load because a second may tick over during it;
        // the seed must lie between the two readings, ends included.
        const auto before = static_cast<std::uint32_t>(std::time(nullptr));
        control.LoadCampaign();
        const auto after = static_cast<std::uint32_t>(std::time(nullptr));
        EXPECT_GE(control.GetCampaignSeed(), before);
        EXPECT_LE(control.GetCampaignSeed(), after);
        EXPECT_NE(LogText().find("Campaign seed: " + std::to_string(control.GetCampaignSeed()) + " (from the clock)"),
                  std::string::npos)
            << LogText();
        control.ReleaseCampaign();
    }
    // A positive value is used directly. The line break right after 1939 in the searched text
    // shows that the note about the clock is not added.
    config->CAMPAIGN_SEED = 1939;
    CMANSessionControl control;
    control.LoadCampaign();
    EXPECT_EQ(control.GetCampaignSeed(), 1939u);
    EXPECT_NE(LogText().find("Campaign seed: 1939\n"), std::string::npos);
    control.ReleaseCampaign();
    config->CAMPAIGN_SEED = saved;
}

TEST_F(CampaignSessionTest, RefusedSavedGameIsReportedAndTheNameErased) {
    C_Config* config = C_Config::GetInstancePtr();
    // A named game that cannot be loaded makes LoadCampaign report the refusal as its last call to
    // the shell. The name is erased, so a later start does not try the same file again, and the
    // reason stays readable through GetLoadError.
    config->savedGameName = "SaveGames\\Missing.sav";
    CMANSessionControl control;
    control.LoadCampaign();
    EXPECT_TRUE(config->savedGameName.empty());
    EXPECT_FALSE(control.GetLoadError().empty());
    EXPECT_EQ(session.calls.back(), "refused");
    // A refused load must not turn into a new campaign with its intro, so no recorded call may
    // contain "video".
    for (const std::string& call : session.calls) EXPECT_EQ(call.find("video"), std::string::npos) << call;
    // The release is still called after a refusal, so that whatever the load created before it
    // gave up does not reach the next test.
    control.ReleaseCampaign();
}

}  // namespace
