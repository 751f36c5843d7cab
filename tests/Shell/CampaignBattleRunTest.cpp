// A campaign battle fought headless from the player's answer to the result, through the game's own
// start-up functions, on the recording device: the campaign-battles world with two nations of about
// forty entries each (infantry, trucks, a towed gun, ships) meeting on a coastal territory, fought
// on the generated coastal map 150. "b_yes", the load, the fly-in and the deployment (key action
// 95), orders that close the sides, losses from explosions set off here, the mission script's end,
// the write-back and ApplyBattleResults(true, true, true) on the way back to the campaign. Two runs
// give the same state hash every 100 frames and the same hand-over record; a battle nobody fights
// reaches the strength rule when the 1,800,000 ms countdown runs out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Comun/LoosePath.h"
#include "Comun/MANRTSBattleData.h"
#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "Engine/Effects/ExplosionServices.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/TerrainCache.h"
#include "GLTestSupport.h"
#include "Manager/BattleFixture.h"
#include "Manager/BattleManager.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBattle.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Platform/D3D9/Recording.h"
#include "Platform/Win32/TestInput.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/Win32.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"
#include "Shell/BattleAnswers.h"
#include "Shell/BattleScriptServices.h"
#include "Shell/BuildingScriptBindings.h"
#include "Shell/FactionScriptBindings.h"
#include "Shell/TerritoryScriptBindings.h"
#include "Shell/Control.h"
#include "Shell/ExplosionServices.h"
#include "Shell/FrameRender.h"
#include "Shell/GlobalInit.h"
#include "Shell/MainLoop.h"
#include "Shell/RTSControlServices.h"
#include "Support/HeadlessBattleRun.h"
#include "TestSupport.h"

namespace {

namespace bf = battlefixture;

constexpr int kCampaignRunMap = 150;
constexpr DWORD kCampaignRunFrameMs = 50;
// Often enough for two looks before the mission ends it: the sides start in their formations'
// close rows, where the shells falling on the defenders find more of them.
constexpr int kCampaignRunHashEvery = 50;
constexpr float kCampaignRunHighestSpeed = 16.0f;
// The clock moves the battle at most 250 ms a step, whatever the speed.
constexpr float kCampaignRunLongestBattleStepMs = 250.0f;
// Models of the run's own records: a towed anti-tank gun and its crew, a ship the coastal map
// has a model for, fighting as a cruiser.
constexpr int kCampaignRunGun = 955, kCampaignRunCrew = 567, kCampaignRunShip = 803;

DWORD g_campaignRunNow = 0;
DWORD CampaignRunNow() { return g_campaignRunNow; }

// What one run leaves: the hashes every 50 frames, the hand-over record once written back, and
// how the battle ended.
struct T_CampaignRunTrace {
    std::vector<std::uint64_t> hashes;
    std::vector<std::string> clocks;  // the battle clock and countdown at each hash
    std::string record;
    int frames = 0;
    int entries[2] = {0, 0};
    int unitsAtStart = 0;
    int explosions = 0;
    int degree = -1;
    int winner = -2;
    bool endedByScript = false;
    bool backInCampaign = false;
    bool recordReset = false;
};

class CampaignBattleRunTest : public bf::BattleFixtureTest {
protected:
    void SetUp() override {
        bf::BattleFixtureTest::SetUp();
        C_Config* config = C_Config::GetInstancePtr();
        m_savedConfig = *static_cast<GameConfig*>(config);
        m_savedInterface = config->INTERFACE_MODE;
        m_savedMusic = config->MUSICA;
        m_savedSound = config->SONIDO;
        config->INTERFACE_MODE = APP_MODE_CAMPAIGN;
        config->MUSICA = false;
        config->SONIDO = false;
        m_division = MANConst::RTS_UNITS_DIVISION_INFANTRY_REGULAR;
        MANConst::RTS_UNITS_DIVISION_INFANTRY_REGULAR = 3;

        // The game folder: every entry of the built one, linked.
        headlessrun::EnterGameFolder(ZRHAB_GAME_DIR, m_dir.Path());
        S3D::SetTerrainCacheFolder((m_dir.Path() / "Cache").string().c_str());

        Platform::SetTimeSourceForTesting(&CampaignRunNow);
        g_campaignRunNow = 100000;
        InitGameTimer();
        UpdateGameTimer();
        SetGameSpeed(1.0f);

        // The recording device behind a focused window, as the program's window and device.
        // The game's window procedure: the fly-in is skipped by a key message, as in play.
        C_Control::GetInstancePtr()->SetWindowProc(&WndProc);
        m_window = headlessrun::OpenGameWindow("CampaignBattleRunClass", &WndProc);
        ASSERT_NE(m_window, nullptr);
        ASSERT_EQ(GetFocus(), m_window);
        ASSERT_TRUE(headlessrun::CreateRecordingDevice(m_window));

        // The start-up functions the program runs before a campaign.
        BuildDataFileNameMaps();
        LoadStartupTexts();
        ASSERT_TRUE(CreateInitialSceneManager());
        ASSERT_TRUE(LoadInfantryAnimationData());
        InstallExplosionServices();
        InstallRTSControlServices();
        InstallBattleServices();
        SetPlayerAnswersBattles(true);
        // The battle's script classes, as the program installs them before its script engine starts.
        InstallBattleScriptServices();
        InstallBuildingScriptBindings();
        InstallTerritoryScriptBindings();
        InstallFactionScriptBindings();
        StartScriptEngine(false);
        control = C_Control::GetInstancePtr();
        control->SetMainWindow(m_window);
        // The control's reset as in the menus (its key bindings), without loading a campaign of
        // its own: the campaign is the test's world.
        config->INTERFACE_MODE = APP_MODE_MENUS;
        control->Reset();
        config->INTERFACE_MODE = APP_MODE_CAMPAIGN;
        control->SetMode(APP_MODE_CAMPAIGN);
        control->SetCampaignRunning(true);

        CMANBattleManager::ReleaseInstance();
        CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(0);
        MakeRunRecords();
    }
    void TearDown() override {
        if (const char* keep = std::getenv("ZRHAB_KEEP_RUN_LOG")) {
            std::error_code ignored;
            std::filesystem::copy_file(m_dir.Path() / "AppLog.txt", keep, std::filesystem::copy_options::overwrite_existing, ignored);
        }
        CMANBattleManager::ReleaseInstance();
        CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(-1);
        C_RTSControl::GetInstancePtr()->Release();
        C_RTSControl::SetServices(nullptr);
        Script::ScriptEngine::GetInstancePtr()->Clear();
        CMANBattleManager::SetServices(nullptr);
        SetExplosionServices(nullptr);
        while (GetCurrentSceneManager()) PopSceneManager();
        ReleaseKorvexSystem();
        headlessrun::ReleaseRecordingDevice(m_window);
        Platform::SetTimeSourceForTesting(nullptr);
        S3D::SetTerrainCacheFolder(nullptr);
        headlessrun::LeaveGameFolder();
        MANConst::RTS_UNITS_DIVISION_INFANTRY_REGULAR = m_division;
        C_Config* config = C_Config::GetInstancePtr();
        *static_cast<GameConfig*>(config) = m_savedConfig;
        config->INTERFACE_MODE = m_savedInterface;
        config->MUSICA = m_savedMusic;
        config->SONIDO = m_savedSound;
        bf::BattleFixtureTest::TearDown();
    }

    // The gun, its crew and the ship, beside the fixture's records.
    static void MakeRunRecords() {
        CFixedDataManager* data = CFixedDataManager::GetInstancePtr();
        const struct {
            int model, unitClass, type;
            float speed;
        } rows[] = {
            {kCampaignRunGun, 1, bf::kAntiTankGun, 0.0f},
            {kCampaignRunCrew, 0, bf::kRifles, 5.0f},
            {kCampaignRunShip, 4, bf::kCruiser, 60.0f},
        };
        for (const auto& r : rows) {
            TF_RTSUnit* record = data->CreateUnitData(r.model);
            record->idnacion = 0;
            record->idclase = r.unitClass;
            record->idtipo = r.type;
            record->velmax = r.speed;
            record->blindaje = 5.0f;
            record->value = record->valueCopy = 20;
            CMANUnitDataManager::GetInstancePtr()->CreateMANUnitFixedDataRecord(r.model);
        }
    }

    // An army of the nation with the given models, stationed in the territory.
    std::shared_ptr<CMANArmy> ModelArmy(int territory, int nation, std::vector<int> models, int from) {
        std::vector<float> experience(models.size(), 0.0f);
        auto army = CMANArmyManager::GetInstancePtr()->CreateArmy(nation, territory, static_cast<int>(models.size()),
                                                                  models.data(), experience.data());
        EXPECT_NE(army, nullptr);
        if (!army) return army;
        for (int i = 0; i < army->GetNumUnits(); ++i) {
            army->GetUnit(i)->SetLife(100.0f);
            army->GetUnit(i)->SetMorale(100.0f);
        }
        army->SetTerritId(territory);
        army->SetPreviousTerritId(from);
        QueryWorld::Station(Territory(territory), {army});
        m_armies.push_back(army);
        return army;
    }

    // The game folder keeps a nation's unit models in its own pack, numbered by the nation's hundred:
    // the run's units are records of its own, n x 100 + 1 + type, each as the fixture's of its type.
    static int RunModel(int nation, int type) { return nation * 100 + 1 + type; }
    static void MakeNationRecords(int nation) {
        CFixedDataManager* data = CFixedDataManager::GetInstancePtr();
        for (const bf::TUnitRow& row : bf::UnitRows()) {
            const TF_RTSUnit* source = data->GetUnitData(bf::ModelOfType(row.type));
            TF_RTSUnit* record = data->CreateUnitData(RunModel(nation, row.type));
            if (!source || !record) continue;
            *record = *source;
            record->idnacion = nation;
            CMANUnitDataManager::GetInstancePtr()->CreateMANUnitFixedDataRecord(RunModel(nation, row.type));
        }
    }
    std::vector<int> RunModels(int nation, std::initializer_list<int> types) {
        std::vector<int> models;
        for (int type : types) models.push_back(RunModel(nation, type));
        return models;
    }

    // Nation 0 (the player) comes from territory 1 into coastal territory 3 of nation 4 with a
    // fleet in sea 10 beside it; the defenders have no fleet (two fleets in the sea would fight a
    // battle of their own there).
    void MakeArmies() {
        using namespace bf;
        MakeNationRecords(0);
        MakeNationRecords(4);
        ModelArmy(3, 0,
                  RunModels(0, {kRifles, kRifles, kRifles, kRifles, kRifles, kRifles, kRifles, kRifles, kMachineGun,
                                kMachineGun, kTruck, kTruck, kTank}),
                  1);
        ModelArmy(3, 0, {kCampaignRunGun}, 1);
        ModelArmy(10, 0, RunModels(0, {kCruiser, kCruiser}), 10);
        ModelArmy(3, 4,
                  RunModels(4, {kRifles, kRifles, kRifles, kRifles, kRifles, kRifles, kRifles, kRifles, kRifles,
                                kMachineGun, kTruck, kTank, kAntiTankGun}),
                  -1);
    }

    // The frame of the program: the clock moves on 50 ms, then the application control's frame.
    void RunFrame() {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        g_campaignRunNow += kCampaignRunFrameMs;
        control->Control();
        RenderFrame();
    }
    // Key action 95 (Return) held for one frame: the key message for the window procedure, the
    // key state for the action poll.
    void PressPhaseKey() {
        const std::vector<std::int32_t>& keys = control->GetDefaultKeys();
        ASSERT_GT(keys.size(), 95u);
        ASSERT_EQ(keys[95], VK_RETURN);
        constexpr int kReturnScancode = 40;
        Platform::SetKeyStateForTesting(VK_RETURN, true);
        Platform::PushKeyEventForTesting(m_window, kReturnScancode, true);
        RunFrame();
        Platform::SetKeyStateForTesting(VK_RETURN, false);
        Platform::PushKeyEventForTesting(m_window, kReturnScancode, false);
        RunFrame();
    }

    // The test mode's speed key (action 94, doubling up to 16 times) pressed until the battle runs
    // at the highest speed: a 50 ms frame then moves the battle clock and the countdown by the
    // clock's longest step.
    void RunAtHighestSpeed() {
        C_Config::GetInstancePtr()->PRUEBAS = true;
        const std::vector<std::int32_t>& keys = control->GetDefaultKeys();
        ASSERT_GT(keys.size(), 94u);
        for (int i = 0; i < 8 && GetGameSpeed() < kCampaignRunHighestSpeed; ++i) {
            Platform::SetKeyStateForTesting(keys[94], true);
            RunFrame();
            Platform::SetKeyStateForTesting(keys[94], false);
            RunFrame();
        }
        RunFrame();
        ASSERT_EQ(GetGameSpeed(), kCampaignRunHighestSpeed);
    }

    // Every unit of each side walks to the other side's start.
    static void CloseTheSides() {
        const C_RTSControl* battle = C_RTSControl::GetInstancePtr();
        for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
            if (!unit || unit->IsDestroyed() || unit->GetUnitClass() == UNIT_CLASS_NAVAL) continue;
            for (const T_BattleSide& side : battle->GetSides())
                if (side.army != unit->GetArmyId()) unit->MoveTo(side.position);
        }
    }

    // A shell on the first living defender on land, through the game's explosion path.
    static bool ExplodeOnDefender() {
        for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
            if (!unit || unit->IsDestroyed() || !unit->IsOnMap() || unit->GetArmyId() != 4) continue;
            if (unit->GetUnitClass() == UNIT_CLASS_NAVAL) continue;
            T_ExplosionRequest request;
            request.position = unit->GetPositionVector();
            request.kind = 9;
            request.damaging = true;
            CVisualEffectsManager::GetInstancePtr()->CreateExplosion(request);
            return true;
        }
        return false;
    }

    // One battle from the campaign's scan to the way back. fight: orders and explosions.
    T_CampaignRunTrace RunBattle(bool fight, int maxFrames, bool highestSpeed = false) {
        T_CampaignRunTrace trace;
        MakeArmies();
        CMANBattleManager* manager = CMANBattleManager::GetInstancePtr();
        manager->SetGeneratorState(7u, 8u, 9u);
        EXPECT_EQ(CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex(), 0);
        EXPECT_FALSE(manager->ProcessNextBattle());
        EXPECT_NE(manager->GetPendingBattle(), nullptr);
        if (manager->GetPendingBattle()) {
            EXPECT_EQ(manager->GetPendingBattle()->territory, &Territory(3));
            EXPECT_TRUE(manager->GetPendingBattle()->IsOnASide(0)) << manager->BuildBattleLog(*manager->GetPendingBattle())
                << " attackers " << manager->GetPendingBattle()->attackers.size() << " defenders "
                << manager->GetPendingBattle()->defenders.size();
            EXPECT_EQ(manager->GetStep(), CMANBattleManager::kStepPrepared);
        }
        CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
        EXPECT_EQ(record->GetNationCount(), 2) << headlessrun::HandOverRecordText(*record);
        // The fixture's territory draws maps this game folder does not have: the coastal map.
        record->SetMapNumber(kCampaignRunMap);
        if (const auto* nation = record->GetNation(0)) trace.entries[0] = nation->GetUnitCount();
        if (const auto* nation = record->GetNation(4)) trace.entries[1] = nation->GetUnitCount();
        for (int i = 0; i < 3 && manager->GetStep() != CMANBattleManager::kStepIdle; ++i) manager->Control();
        EXPECT_TRUE(PressBattleButton("b_yes"));
        EXPECT_EQ(control->GetMode(), APP_MODE_BATTLE);
        control->StartBattle();
        C_RTSControl* battle = C_RTSControl::GetInstancePtr();
        EXPECT_TRUE(battle->IsLoaded());
        EXPECT_EQ(C_Mapa::GetInstancePtr()->GetMapNumber(), kCampaignRunMap);
        if (!battle->IsLoaded()) return trace;
        for (const C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
            if (unit) ++trace.unitsAtStart;

        // The fly-in starts by itself once the first frames are on screen; key action 95 ends it
        // and then the deployment.
        for (int i = 0; i < 20 && GetTimeContext() == TIME_CONTEXT_LOADING; ++i) RunFrame();
        EXPECT_EQ(GetTimeContext(), 5);
        PressPhaseKey();
        PressPhaseKey();
        EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_BATTLE);
        if (fight) CloseTheSides();
        if (highestSpeed) RunAtHighestSpeed();

        for (int frame = 1; frame <= maxFrames && control->GetMode() == APP_MODE_BATTLE; ++frame) {
            if (fight && battle->GetBattleOver() != 1 && frame % 40 == 0 && ExplodeOnDefender()) ++trace.explosions;
            const bool wasOver = battle->GetBattleOver() == 1;
            RunFrame();
            ++trace.frames;
            if (!wasOver && battle->GetBattleOver() == 1) {
                // Written back at the end; the way back to the campaign applies and clears it.
                trace.record = headlessrun::HandOverRecordText(*record);
                trace.degree = battle->GetVictoryDegree();
                trace.winner = battle->GetFightingSideWinner();
                trace.endedByScript = GetBattleTimeLeft() > 0.0f;
            }
            if (frame % kCampaignRunHashEvery == 0 && control->GetMode() == APP_MODE_BATTLE)
            {
                trace.hashes.push_back(headlessrun::BattleStateHash());
                std::ostringstream clock;
                clock << GetContextTime(TIME_CONTEXT_BATTLE) << " " << GetBattleTimeLeft();
                trace.clocks.push_back(clock.str());
            }
        }
        trace.backInCampaign = control->GetMode() == APP_MODE_CAMPAIGN;
        trace.recordReset = record->GetNationCount() == 0 && record->GetVictoryDegree() == BATTLE_NO_RESULT;
        return trace;
    }

    testsupport::ScopedTempDir m_dir;
    HWND m_window = nullptr;
    C_Control* control = nullptr;
    GameConfig m_savedConfig;
    int m_savedInterface = 2;
    bool m_savedMusic = true, m_savedSound = true;
    int m_division = 0;
};

TEST_F(CampaignBattleRunTest, AFoughtBattleRunsFromTheAnswerToTheResult) {
    const T_CampaignRunTrace first = RunBattle(true, 6000);
    ASSERT_FALSE(HasFatalFailure());
    // About forty entries a side, and a unit for each (the gun's crew besides).
    EXPECT_GE(first.entries[0], 30);
    EXPECT_LE(first.entries[0], 50);
    EXPECT_GE(first.entries[1], 30);
    EXPECT_LE(first.entries[1], 50);
    EXPECT_GE(first.unitsAtStart, first.entries[0] + first.entries[1]);
    EXPECT_GT(first.explosions, 0);
    EXPECT_TRUE(first.endedByScript) << "the mission's end, not the countdown";
    EXPECT_NE(first.degree, BATTLE_NO_RESULT);
    EXPECT_TRUE(first.winner == 0 || first.winner == 1);
    EXPECT_FALSE(first.record.empty());
    EXPECT_TRUE(first.backInCampaign);
    EXPECT_TRUE(first.recordReset) << "ApplyBattleResults took the result and cleared the record";
    ASSERT_GE(first.hashes.size(), 2u);
}

// The second battle of a process plays as the first: nothing of the first (the weather's wind and
// droplets, the noise tables' draws) reaches it.
TEST_F(CampaignBattleRunTest, TheSameBattleTwiceGivesTheSameStates) {
    const T_CampaignRunTrace first = RunBattle(true, 6000);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(first.hashes.size(), 2u);
    // The same campaign again, from a fresh world: the same battle.
    TearDown();
    SetUp();
    const T_CampaignRunTrace second = RunBattle(true, 6000);
    EXPECT_EQ(second.clocks, first.clocks);
    EXPECT_EQ(second.hashes, first.hashes);
    EXPECT_EQ(second.record, first.record);
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(second.degree, first.degree);
}

// At the test mode's highest speed, as a tester waits out a battle: 7,200 frames of 50 ms.
TEST_F(CampaignBattleRunTest, ABattleNobodyEndsIsJudgedByStrengthWhenTheCountdownRunsOut) {
    const int frames = static_cast<int>(C_RTSControl::kBattleCountdownMs / kCampaignRunLongestBattleStepMs);
    const T_CampaignRunTrace trace = RunBattle(false, frames + 400, true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(trace.endedByScript);
    // The speed-up's own frames ran a little of the countdown at the lower speeds.
    EXPECT_GE(trace.frames, frames - 8);
    // Nobody lost anything: neither side holds nine tenths of the strength.
    EXPECT_TRUE(trace.degree == BATTLE_MINOR_VICTORY || trace.degree == BATTLE_MINOR_DEFEAT) << trace.degree;
    EXPECT_TRUE(trace.backInCampaign);
    EXPECT_TRUE(trace.recordReset);
}

}  // namespace
