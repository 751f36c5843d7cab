// Loading a battle and releasing it: the load steps in their order with the load log, and the
// battle singletons that every battle makes anew.
#include <malloc.h>

#include "Comun/MANRTSBattleData.h"
#include "Comun/Randomizer.h"
#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Platform/Win32/Win32.h"
#include "Rts/BulletManager.h"
#include "Rts/Mapa.h"
#include "Rts/MapPointsManager.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Rts/RTSWeather.h"
#include "Rts/UnitTypeNames.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

void C_RTSControl::LogLoadTime(std::uint32_t start, const char* text) { C_Mapa::LogLoadTime(start, text); }

// Returns false at three points: no animation data, a map that fails to load, and refused unit
// masters. Each of them shows the mouse cursor again and leaves m_loaded false, and nothing made
// up to then is released here; that is Release's work.
bool C_RTSControl::Load() {
    IRTSControlServices& services = Services();
    const C_Config* config = C_Config::GetInstancePtr();
    CreatePauseBox();
    ResetBattleState();
    m_frames = 0;
    m_loaded = false;
    // Set before anything can fail: Control calls Init on a battle where this is still false, and
    // after Load that must not happen.
    m_setUp = true;
    services.ShowMouseCursor(false);
    const std::uint32_t t0 = timeGetTime();
    DebugTrace("Inicio de carga de RTSControl.");

    if (!services.HasUnitAnimationData()) {
        // Soldiers would stand frozen and never change posture: a battle without it is refused.
        ZR_LOG(LOG_LEVEL_ERROR, "C_RTSControl::Load",
               "Faltan los datos de animacion de la infanteria (Tables\\AnimationsData.xml): la batalla no se carga");
        services.ShowMouseCursor(true);
        return false;
    }

    const std::uint32_t t1 = timeGetTime();
    services.ResetMouse();
    m_skySet = 0;
    LogLoadTime(t1, "Tiempo total de carga del primer trozo de barra: ");

    // Every peer and every rerun of a battle draws the same numbers from here on.
    CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    // This comes before the map, the objects and the units are made, so whatever they draw follows
    // the seed. CRTSPhysicElementsManager::Init, further down, reads the same seed back with
    // GetBattleSeed for the debris.
    RTSObjectManager::GetInstancePtr()->SetBattleSeed(record->SeedBattleRandomizers());

    const std::uint32_t t2 = timeGetTime();
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // Goes first: LoadMap's error message, the special points and the placing of the map's objects
    // all take the number from GetMapNumber.
    map->InitMapNumber();
    const std::uint32_t t3 = timeGetTime();
    if (!map->LoadMap()) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_RTSControl::Load", "No se pudo cargar el mapa %d: la batalla no se carga",
               map->GetMapNumber());
        services.ShowMouseCursor(true);
        return false;
    }
    LogLoadTime(t3, " LvL2 -> Tiempo total de carga de la orografia: ");
    services.OnMapLoaded();
    LogLoadTime(t2, "Tiempo total de carga de orografia y cielo: ");

    std::uint32_t t = timeGetTime();
    services.InitAI();
    LogLoadTime(t, "Tiempo total de carga de IA: ");

    t = timeGetTime();
    if (!services.LoadUnitMasters()) {
        // No armies and no masters (a menu battle's set-up file refused): nothing to fight.
        ZR_LOG(LOG_LEVEL_ERROR, "C_RTSControl::Load", "No se cargaron los masters de unidades: la batalla no se carga");
        services.ShowMouseCursor(true);
        return false;
    }
    LogLoadTime(t, "Tiempo total de inicialización de masters unidades: ");

    t = timeGetTime();
    CRTSMapSpecialPointsManager::GetInstancePtr()->Reset(CRTSMapSpecialPointsManager::kFileName, map->GetMapNumber());
    LogLoadTime(t, "Tiempo total de carga de special points: ");

    // A negative result is logged and the load goes on, unlike a missing terrain or missing
    // masters, which end it.
    if (map->LoadMapObjects() < 0)
        ZR_LOG(LOG_LEVEL_ERROR, "C_RTSControl::Load", "Los objetos del mapa %d no se cargaron", map->GetMapNumber());
    services.OnMapObjectsPlaced(map->GetMapNumber());

    const std::uint32_t t4 = timeGetTime();
    // The units are about to be made: give the heap back what the map's loading left free.
    malloc_trim(0);
    if (config->INTERFACE_MODE == 0) services.CreateCampaignUnits();
    m_sides.clear();
    // -1 stands for no nation. The fly-in later finds the player's side by matching this number
    // against the sides' armies.
    m_playerNation = -1;
    map->PlayerUnitsInitialSetup(&m_sides, &m_playerNation);
    services.ExportBattleData();
    // The debris pool and the groups the map's objects asked for while they were made.
    CRTSPhysicElementsManager::GetInstancePtr()->Init();
    LogLoadTime(t4, "Tiempo total de carga de terrantactical, InitUnitsFromMGRData, ExportBattleData y PhysicElements: ");

    t = timeGetTime();
    // Released and made again, so no shot of an earlier battle is carried over. The second call is
    // there for creating the instance; its result is not needed.
    CRTSBulletManager::ReleaseInstance();
    CRTSBulletManager::GetInstance();
    LogLoadTime(t, "Tiempo total de carga de bullets: ");
    t = timeGetTime();
    services.LoadInterface();
    LogLoadTime(t, "Tiempo total de carga de datos del CRTSInterfaceManager: ");
    t = timeGetTime();
    LogLoadTime(t, "Tiempo total de carga de datos del CRTSInterfaceActionManager: ");

    const std::uint32_t t5 = timeGetTime();
    // Both start from the battle clock's present reading, not from 0, so spans measured against
    // them count from the end of the load.
    m_battleStartTime = m_lastEvaluationTime = GetContextTime(TIME_CONTEXT_BATTLE);
    m_victoryDegree = 3;
    m_fightingSideWinner = -1;
    m_heroicSide = -1;
    m_endTime = 0;
    m_battleOver = 0;
    m_renderFlags = RenderFlagsFromConfig();
    SetBattleTimeLeft(kBattleCountdownMs);
    if (config->PRUEBAS) {
        if (config->RECORD_CAM_SEQUENCE)
            OpenCameraSequenceOutput();
        else if (config->USE_CAM_SEQUENCE)
            LoadCameraSequence();
    }
    SetGameSpeed(1.0f);
    LogLoadTime(t5, "Tiempo total de poner flags de render: ");
    LogLoadTime(t0, "TIEMPO TOTAL DE CARGA: ");

    services.ShowMouseCursor(true);
    BuildIntroText();
    m_loaded = true;
    return true;
}

// The first army of side 0 is the defender and the first army of another side the attacker. If
// either is missing, or an army number outside 0 to 6 turns up in the list, the text stays empty
// and DrawIntroText draws nothing.
void C_RTSControl::BuildIntroText() {
    m_introText.clear();
    int attacker = -1;
    int defender = -1;
    for (const auto& [army, side] : Services().GetArmySides()) {
        // Nations past the named ones have no name text.
        if (army > 6 || army < 0) return;
        if (side == 0 && defender < 0) defender = army;
        if (side != 0 && attacker < 0) attacker = army;
    }
    if (attacker < 0 || defender < 0) return;
    const CTexto* texts = CTexto::GetInstancePtr();
    // Gives 0 to 11, so the sentence is one of texts 12683 to 12694. With attacker 2, defender 5
    // and pick 7 the names are texts 12652 and 12655, put into text 12690.
    const int pick = static_cast<int>(GetGameRandomizer().Mix() % 12u);
    // Held in named strings because FormatText gets bare c_str pointers, which must stay valid
    // through the call.
    const std::string attackerName = texts->GetText(12650 + attacker);
    const std::string defenderName = texts->GetText(12650 + defender);
    m_introText = texts->FormatText(12683 + pick, {attackerName.c_str(), defenderName.c_str()});
}

void C_RTSControl::Release() {
    m_pauseBoxCreated = false;
    m_pauseBoxShown = false;
    m_pauseBoxPending = false;
    Services().ReleaseInterface();
    Services().ReleaseBattleObjects();
    // The IsCreated tests here and below keep a release from creating a singleton just to destroy
    // it, which matters after a Load that stopped halfway.
    if (RTSObjectManager::IsCreated()) {
        RTSObjectManager::GetInstancePtr()->Reset();
        RTSObjectManager::ReleaseInstance();
    }
    if (CRTSBulletManager::IsCreated()) {
        CRTSBulletManager::GetInstance()->ReleaseAll();
        CRTSBulletManager::ReleaseInstance();
    }
    if (CRTSPhysicElementsManager::IsCreated()) {
        // Hands the models of the pieces still out back to the scene services before the instance
        // goes, and before the map is released.
        CRTSPhysicElementsManager::GetInstancePtr()->Clear();
        CRTSPhysicElementsManager::ReleaseInstance();
    }
    C_Mapa::GetInstancePtr()->Release();
    // The recording is moved into place; a replay is consumed once per load.
    m_cameraSequence.Reset();
    m_ambientSounds.Stop();
    CRTSWeather::ReleaseInstance();
    if (CRTSMapSpecialPointsManager::IsCreated()) CRTSMapSpecialPointsManager::ReleaseInstance();
    CRTSUnitTypeNames::ReleaseInstance();
    m_sides.clear();
    m_introText.clear();
    m_playerNation = -1;
    m_setUp = false;
    m_loaded = false;
    ResetBattleState();
}
