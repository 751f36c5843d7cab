#include "Manager/SessionControl.h"

#include <cstdio>
#include <ctime>

#include "Audio/MusicManager.h"
#include "Comun/Randomizer.h"
#include "Comun/SystemHelpers.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/AIWorldState.h"
#include "Manager/MANAIConstants.h"
#include "Manager/BattleManager.h"
#include "Manager/BattleMapChoice.h"
#include "Manager/CampaignServices.h"
#include "Manager/FactionStateTracker.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/HeroCandidates.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/MANUnit.h"
#include "Manager/NameManager.h"
#include "Manager/NationFlagMarker.h"
#include "Manager/PathManager.h"
#include "Manager/Negotiation.h"
#include "Manager/SavedGames.h"
#include "Manager/ScoreManager.h"
#include "Manager/TerritoryDisplay.h"
#include "Manager/Turn.h"
#include "Platform/Win32/Win32.h"
#include "Config/Config.h"
#include "Services/LoadSteps.h"
#include "Services/Log.h"

// ---- The session service -------------------------------------------------------------------

namespace {

constexpr float kStartOwnerAffinity = 50.0f;

ICampaignSession g_nullSession;
ICampaignSession* g_session = &g_nullSession;

// A counter of load steps shared with whoever reports the load's progress.
int g_loadCounter = 0;

// The music may not restart while a video plays.
bool g_musicForbidden = false;

std::uint64_t NowMs() { return static_cast<std::uint64_t>(timeGetTime()); }

// The wall clock's seconds since 1970, as a seed: a value one can read back as a date.
std::uint32_t ClockSeed() {
    const auto now = static_cast<std::uint32_t>(std::time(nullptr));
    return now != 0 ? now : 1u;
}

// ---- Seams to the parts that land beside this one -------------------------------------------

bool IsPlayerTurn() { return CMANTurn::GetInstance()->IsPlayerTurn(); }


}  // namespace

void ICampaignSession::DrawLoadingBar(float fraction) {
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->DrawLoadingScreen(fraction);
}

ICampaignSession& CampaignServices::Session() { return *g_session; }

void CampaignServices::SetSession(ICampaignSession* service) { g_session = service ? service : &g_nullSession; }

// ---- Music during videos --------------------------------------------------------------------

void PauseMusicForVideo() {
    CMusicManager* music = CMusicManager::GetInstancePtr();
    if (music) {
        music->StopMusicRequested();
        // Kept off until the film's window goes, so the music step picks no new track under it.
        music->Disable();
    }
    g_musicForbidden = true;
    CampaignServices::Session().SetGlobeSuspended(true);
}

void ResumeMusicAfterVideo() {
    if (CMusicManager* music = CMusicManager::GetInstancePtr()) music->Enable();
    g_musicForbidden = false;
    CampaignServices::Session().SetGlobeSuspended(false);
}

// ---- The object -----------------------------------------------------------------------------

CMANSessionControl::CMANSessionControl() = default;

CMANSessionControl::~CMANSessionControl() {
    m_campaignLoaded = false;
    m_campaignActive = false;
}

CMANSessionControl* CMANSessionControl::GetInstancePtr() {
    static CMANSessionControl instance;
    return &instance;
}

std::uint32_t CMANSessionControl::StartRenderFlags() {
    const C_Config* config = C_Config::GetInstancePtr();
    std::uint32_t flags = 0x10;
    if (config->RENDER_HIERBA == 0) flags |= 0x20;
    if (!config->RENDER_DETAIL_TEXTURES) flags |= 0x40;
    if (!config->RENDER_EXTERIORES) flags |= 0x80;
    if (!config->RENDER_OBJETOS_EXTERIORES) flags |= 0x01;
    if (config->RENDER_TREES == 0) flags |= 0x08;
    if (!config->RENDER_ATMOSPHERICS) flags |= 0x8000;
    return flags;
}

std::string CMANSessionControl::IntroVideoFileName(int historicRigor, int faction) {
    char name[64];
    std::snprintf(name, sizeof name, "Intro%d%d.bik", historicRigor, faction);
    return name;
}

int CMANSessionControl::IntroTitleTextId(int historicRigor, int faction) {
    if (faction < 0 || faction > 6) faction = 0;
    return kIntroTitleTextBase + 14 * historicRigor + 2 * faction;
}

void CMANSessionControl::Bar(float fraction) { CampaignServices::Session().DrawLoadingBar(fraction); }

void CMANSessionControl::LogLoadStep(const std::string& message) {
    const std::uint64_t now = NowMs();
    char line[512];
    std::snprintf(line, sizeof line, "%s%llu\n", message.c_str(), static_cast<unsigned long long>(now - m_lastStepMs));
    DebugTrace(line);
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "%s", line);
    m_lastStepMs = now;
    ++g_loadCounter;
    NotifyLoadStep(message.c_str());
    char memory[128];
    std::snprintf(memory, sizeof memory, " 0 GetMaxAllocationMemoryBlock:%d Kbs", GetMaxAllocationMemoryBlock() / 1024);
    // Every loading step writes one: the log keeps them, the console does not.
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "%s", memory);
}

void CMANSessionControl::LoadCampaign() {
    ++m_loads;
    ICampaignSession& session = CampaignServices::Session();
    C_Config* config = C_Config::GetInstancePtr();

    // 1-2
    m_storedAdvisorQueue.SetSkipRestore(true);
    m_loadError.clear();
    g_loadCounter = 0;
    m_startMs = m_lastStepMs = NowMs();
    m_loadStepCount = 0;
    // Every generator starts from the campaign's seed, so nothing drawn before (menus, an earlier
    // campaign) reaches this one; the seed is logged so that a run can be repeated.
    // A missing key reads as -1: like 0 (and any value below) it asks for the clock.
    const std::int32_t configured = C_Config::GetInstancePtr() ? C_Config::GetInstancePtr()->CAMPAIGN_SEED : 0;
    const bool fromClock = !m_seedRequested && configured <= 0;
    m_seed = m_seedRequested ? m_requestedSeed
             : !fromClock    ? static_cast<std::uint32_t>(configured)
                             : ClockSeed();
    m_seedRequested = false;
    SeedRandomGenerators(m_seed);
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, fromClock ? "Campaign seed: %u (from the clock)\n" : "Campaign seed: %u\n",
                                       m_seed);
    m_campaignLoaded = true;
    m_campaignActive = true;
    // 3: bits only ever join the word.
    m_renderFlags |= StartRenderFlags();
    // 4
    CMANSavedGames::SetCampaignRunning(true);
    CMANTurn::SetAutoSaveHook([] { CMANSavedGames::AutoSave(); });
    // 5
    session.InitAIManager(config->AI_LEVEL, config->AI_OUTPUT);
    AI::CMANWorldState::Get().Reset();
    InitCampaignAI();
    // 6
    m_campaignConstants.LoadConstants();
    session.LoadBattleConstants();
    Bar(0.2f);
    // 8
    session.InitCamera();
    CMANBattleManager::ReleaseInstance();
    CMANBattleManager::GetInstancePtr();
    CMANTreatyNegotiation::GetInstancePtr();
    CMANUnitDataManager::GetInstancePtr()->Init();
    Bar(0.25f);
    // 10
    CCharacterManager::GetInstancePtr();
    CMANNameManager::GetInstancePtr()->Init(true);
    CMANFactionManager::GetInstancePtr()->CreateFactions();
    Bar(0.45f);
    // 12
    CMANFactionStateTracker::GetInstancePtr()->Init();
    CMANScoreManager::GetInstance()->Init();
    Bar(0.5f);
    LogLoadStep("Tiempo total de carga hasta el inicio del CMANScene: ");
    // 14: the model half of the scene (army manager, territories) and its presentation.
    CMANArmyManager::GetInstancePtr();
    CMANBuildingManager::GetInstancePtr()->LoadBuildingFixedData();
    InitializeCampaignTerritories();
    NotifyLoadStep("Campaign territories");
    session.CreateScene();
    LogLoadStep("Tiempo total de carga del CMANScene: ");
    Bar(0.7f);
    session.StartInterface();
    LogLoadStep("Tiempo total de carga del MANInterfaceManager: ");
    session.InitCamera();
    LogLoadStep("Tiempo total del Init del GCamera: ");
    CMANBuildingManager::GetInstancePtr()->CreateCapitalBuildings();
    LogLoadStep("Tiempo total del InitCapitalBuildings: ");
    CMANGlobeTerritories::GetInstancePtr()->InitializeInitialArmies();
    LogLoadStep("Tiempo total del InitializeInitialArmies: ");
    // 19
    CMANTurn::GetInstance()->InitNewCampaign();
    // The people start well disposed towards their owners; a saved game read below brings its own.
    CMANGlobeTerritories::GetInstancePtr()->SetOwnersAffinity(kStartOwnerAffinity);
    Bar(0.8f);
    session.MessageBufferCleaner();
    // 22
    if (CampaignServices::Network().IsActive()) {
        session.ReportMapLoaded();
        session.SendReadyState();
    }
    CMANScoreManager::GetInstance()->UpdateTurnScore();
    // 24
    if (config->savedGameName.empty()) {
        // A new campaign plays at the difficulty its set-up screen chose.
        CMANArmy::SetCampaignDifficulty(config->difficulty);
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANSessionControl::LoadCampaign", "New campaign as nation %d at difficulty %d",
               config->BANDO, config->difficulty);
        ShowIntroVideo();
    } else {
        const std::string path = config->savedGameName;
        config->savedGameName.clear();
        if (!CMANSavedGames::LoadGame(path)) {
            // A half-read campaign is never played on: the shell takes the player back to the menus.
            m_loadError = CMANSavedGames::GetLastError();
            if (m_loadError.empty()) m_loadError = "the saved game could not be read";
            ZR_LOG(LOG_LEVEL_ERROR, "CMANSessionControl::LoadCampaign", "saved game \"%s\" refused: %s", path.c_str(),
                   m_loadError.c_str());
            session.SavedGameRefused(m_loadError);
        }
    }
    LogLoadStep("Tiempo total carga de partida salvada: ");
    // 25
    char line[128];
    std::snprintf(line, sizeof line, "TIEMPO TOTAL DE CARGA DEL MANAGER: %llu\n",
                  static_cast<unsigned long long>(NowMs() - m_startMs));
    DebugTrace(line);
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "%s", line);
}

void CMANSessionControl::ShowIntroVideo() {
    const C_Config* config = C_Config::GetInstancePtr();
    const int rigor = config->HISTORIC_RIGOR;
    const int faction = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex()
                                                        : config->BANDO;
    CampaignServices::Windows().VisualizeWindow("MilestoneVideo", 0);
    CampaignServices::Session().PlayIntroVideo("MilestoneVideo", "Video",
                                               "MAN\\Models\\Interface\\Screen Interface\\Window\\plano_Panoramico.E3D",
                                               IntroVideoFileName(rigor, faction), IntroTitleTextId(rigor, faction) + 1);
    PauseMusicForVideo();
}

void CMANSessionControl::ProcessInput() {
    if (IsPlayerTurn())
        CampaignServices::Session().FullInput();
    else
        CampaignServices::Session().RestrictedInput();
}

void CMANSessionControl::Control(float seconds, int milliseconds) {
    ++m_frames;
    if (!m_campaignActive) return;
    ICampaignSession& session = CampaignServices::Session();
    if (CampaignServices::Network().IsActive()) session.NetworkStep();
    if (!CampaignServices::Windows().HasActiveWindow() && !session.IsPresentingBattle()) session.CameraControl(seconds);
    session.ShowNextNews();
    session.InterfaceControl();
    session.SceneUpdate(seconds, milliseconds);
    // The battle manager's steps: camera travel, the attack-resolution window, the presentation.
    CMANBattleManager::GetInstancePtr()->Control();
    CMANTurn::GetInstance()->Control();
    if (IsPlayerTurn()) session.TurnReportStep();
}

void CMANSessionControl::Render() {
    m_renderFlags |= kCampaignRenderFlags;
    // The campaign scene draws the globe and the scene manager; without one the scene manager alone.
    if (CampaignServices::Session().RenderScene(m_renderFlags)) return;
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->Render(m_renderFlags);
}

void CMANSessionControl::ProcessKeys() {
    ICampaignSession& session = CampaignServices::Session();
    ControlInfluenceDebug(session);
    const C_Config* config = C_Config::GetInstancePtr();
    const bool windowOpen = CampaignServices::Windows().HasActiveWindow();
    // Escape pressed while the computer's nations played: the menu opens once the turn is the
    // player's again (saving in the middle of their moves is not offered).
    if (m_menuAskedDuringTurn && IsPlayerTurn() && !windowOpen && !CampaignServices::Network().IsActive()) {
        m_menuAskedDuringTurn = false;
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANSessionControl::ProcessKeys", "The campaign menu asked for during the turn opens");
        CampaignServices::Windows().VisualizeWindow("MenuPrincipal", 0);
        return;
    }
    if (session.IsActionPressed(kActionMenu)) {
        if (!windowOpen && session.IsAdvisorShowing()) {
            session.MinimiseAdvisor();
            return;
        }
        if (windowOpen && IsPlayerTurn()) {
            session.CloseCurrentWindow();
        } else {
            if (CampaignServices::Network().IsActive() && !windowOpen) {
                C_Config::GetInstancePtr()->savedGameName.clear();
                session.AskNetworkQuit(kNetworkQuitText);
            } else if (IsPlayerTurn()) {
                CampaignServices::Windows().VisualizeWindow("MenuPrincipal", 0);
            } else if (!CampaignServices::Network().IsActive() && !m_menuAskedDuringTurn) {
                m_menuAskedDuringTurn = true;
                ZR_LOG(LOG_LEVEL_NORMAL, "CMANSessionControl::ProcessKeys",
                       "Escape during the computer's turn: the campaign menu opens when the player's turn begins");
            }
            return;
        }
    }
    if (config->PRUEBAS && session.IsActionPressed(kActionDebugToggle)) m_debugToggle = !m_debugToggle;
    if (session.IsActionPressed(kActionOrderMode)) {
        if (session.IsPresentingBattle())
            session.SkipBattlePresentation();
        else
            session.OrderModeStep();
    } else if (session.IsPresentingBattle() &&
               (session.IsActionHeld(kActionSkipHeld) || session.IsBattleSkipRequested())) {
        session.SkipBattlePresentation();
    }
    session.DebugKeys(config->PRUEBAS);
}

void CMANSessionControl::ControlInfluenceDebug(const ICampaignSession& session) {
    AI::CMANWorldState::T_InfluenceDebugKeys keys;
    keys.toggle = session.IsInfluenceDebugKeyPressed();
    for (int d = 0; d < 10; ++d) keys.digits[d] = session.IsDigitKeyDown(d);
    AI::CMANWorldState::Get().ControlTecladoDebug(keys);
}

// What outlives the campaign singletons goes back to a fresh process's state, so the next
// campaign starts as the first one did.
void CMANSessionControl::ResetCampaignStatics() {
    CMANBaseObject::SetObjectCounter(0);
    CBattleMapChoice::Get().Reset();
    CMANNationFlagMarker::SeedGenerator(CMANNationFlagMarker::kGeneratorSeed);
    territorydisplay::MovePulse() = TMANColourPulse{};
    territorydisplay::BattlePulse() = TMANColourPulse{};
    // The path finder's pool and search storage.
    AI::MANPathManager::GetInstancePtr()->Release();
    // The advisors are the campaign interface's; the manager itself lives for the process.
    if (CAdvisorManager::IsCreated()) CAdvisorManager::GetInstance().DestroyAll();
}

void CMANSessionControl::ReleaseCampaign() {
    ++m_releases;
    ICampaignSession& session = CampaignServices::Session();
    session.ReleaseNewsQueue();
    if (CMusicManager* music = CMusicManager::GetInstancePtr()) music->StopMusic();
    CMANBattleManager::ReleaseInstance();
    CMANTreatyNegotiation::ReleaseInstance();
    CMANTurn::ReleaseInstance();
    // The scene with the army manager and the globe it owns.
    session.ReleaseScene();
    CMANGlobeTerritories::ReleaseInstance();
    CMANGlobeTexturesManager::ReleaseInstance();
    CMANArmyManager::ReleaseInstance();
    CMANFactionManager::ReleaseInstance();
    session.ReleaseInterface();
    CCharacterManager::ReleaseInstance();
    CMANNameManager::ReleaseInstance();
    CMANFactionStateTracker::ReleaseInstance();
    CMANScoreManager::ReleaseInstance();
    if (CMANUnitDataManager::IsCreated()) CMANUnitDataManager::GetInstancePtr()->Clear();
    session.ReleaseFilterData();
    session.ReleaseAIManager();
    AI::CMANWorldState::Get().ResetFactionSlots();
    session.ReleaseTurnReport();
    session.ReleaseUnitsViewer();
    CMANBuildingManager::ReleaseInstance();
    ResetCampaignStatics();
    // The queue kept across battles is this campaign's.
    m_storedAdvisorQueue = CAdvisorMessageQueue();
    CMANSavedGames::SetCampaignRunning(false);
    m_campaignLoaded = false;
    m_campaignActive = false;
}

void CMANSessionControl::StoreAdvisorQueue(const CAdvisorMessageQueue& queue) {
    m_storedAdvisorQueue = queue;
    m_storedAdvisorQueue.SetSkipRestore(false);
}
