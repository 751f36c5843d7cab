// An air raid of the player resolved automatically ("b_no") through the game's own start-up
// functions on the recording device: the battle manager's presentation step runs the globe scene
// made by the shell's factory, with its models read from the game folder, until its duration is
// over, and only then opens the statistics window.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Config/Config.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "GLTestSupport.h"
#include "Manager/BattleFixture.h"
#include "Manager/BattleManager.h"
#include "Manager/BattleScene/BattleScene.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/Turn.h"
#include "Platform/D3D9/Recording.h"
#include "Platform/Win32/Win32.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"
#include "Shell/BattleAnswers.h"
#include "Shell/CampaignSession.h"
#include "Shell/Control.h"
#include "Shell/GlobalInit.h"
#include "Support/HeadlessBattleRun.h"
#include "TestSupport.h"

namespace {

namespace bf = battlefixture;

// Plays one air raid from the player's refusal to lead it through to the statistics window, on a
// clock the test moves by hand. The fixture replaces the time source, the device and the working
// folder, runs the start-up functions, and puts the shared state back afterwards. The test then
// builds two armies, lets the battle manager reach its question, answers it, and steps frames
// until the globe scene ends. Because time passes only in those frames, the scene's length can be
// checked as a frame count.
DWORD g_autoBattleNow = 0;
// Handed to the platform as its time source; it returns the same value until AutoRunFrame adds to
// it.
DWORD AutoBattleNow() { return g_autoBattleNow; }

class CampaignAutoBattleRunTest : public bf::BattleFixtureTest {
protected:
    void SetUp() override {
        bf::BattleFixtureTest::SetUp();
        C_Config* config = C_Config::GetInstancePtr();
        // Copies just the GameConfig part of the singleton; the three settings changed below are
        // also saved one by one.
        m_savedConfig = *static_cast<GameConfig*>(config);
        m_savedInterface = config->INTERFACE_MODE;
        m_savedMusic = config->MUSICA;
        m_savedSound = config->SONIDO;
        config->INTERFACE_MODE = APP_MODE_CAMPAIGN;
        config->MUSICA = false;
        config->SONIDO = false;

        headlessrun::EnterGameFolder(ZRHAB_GAME_DIR, m_dir.Path());

        // The time source must be in place before InitGameTimer, so that the timer starts from
        // 100000 and not from the real clock.
        Platform::SetTimeSourceForTesting(&AutoBattleNow);
        g_autoBattleNow = 100000;
        InitGameTimer();
        UpdateGameTimer();
        SetGameSpeed(1.0f);
        SetTimeContext(TIME_CONTEXT_CAMPAIGN);

        m_window = gltest::QuietWindow("CampaignAutoBattleRunClass", 1024, 768);
        // A failed ASSERT leaves SetUp at once. The test body is then skipped but TearDown still
        // runs, so it can meet a null window.
        ASSERT_NE(m_window, nullptr);
        ASSERT_TRUE(headlessrun::CreateRecordingDevice(m_window));

        // The start-up functions the program runs before and at a campaign.
        BuildDataFileNameMaps();
        LoadStartupTexts();
        ASSERT_TRUE(CreateInitialSceneManager());
        InstallBattleServices();
        InstallCampaignServices();
        // Makes the battle wait for the player's answer, which the test gives with
        // PressBattleButton.
        SetPlayerAnswersBattles(true);
        CMANBattleManager::ReleaseInstance();
        CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(0);
    }
    void TearDown() override {
        // The manager goes first, while the services, scene managers and device are still there;
        // the device goes only after the scene managers are popped.
        CMANBattleManager::ReleaseInstance();
        CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(-1);
        CMANBattleManager::SetServices(nullptr);
        CampaignServices::Reset();
        while (GetCurrentSceneManager()) PopSceneManager();
        ReleaseKorvexSystem();
        headlessrun::ReleaseRecordingDevice(m_window);
        Platform::SetTimeSourceForTesting(nullptr);
        headlessrun::LeaveGameFolder();
        C_Config* config = C_Config::GetInstancePtr();
        *static_cast<GameConfig*>(config) = m_savedConfig;
        config->INTERFACE_MODE = m_savedInterface;
        config->MUSICA = m_savedMusic;
        config->SONIDO = m_savedSound;
        bf::BattleFixtureTest::TearDown();
    }

    // Nation 0's unit records numbered as the game folder's models of its pack: 1 + type.
    static int AutoRunModel(int type) { return 1 + type; }
    // Copies each fixture record to the number the game folder uses, so that models load by that
    // number: type 5 would become model 6. Each number needs both a fixed data record and a
    // campaign unit record.
    static void MakeAutoRunRecords() {
        CFixedDataManager* data = CFixedDataManager::GetInstancePtr();
        for (const bf::TUnitRow& row : bf::UnitRows()) {
            const TF_RTSUnit* source = data->GetUnitData(bf::ModelOfType(row.type));
            TF_RTSUnit* record = data->CreateUnitData(AutoRunModel(row.type));
            if (!source || !record) continue;
            *record = *source;
            CMANUnitDataManager::GetInstancePtr()->CreateMANUnitFixedDataRecord(AutoRunModel(row.type));
        }
    }
    // Makes an army at full life and without experience, standing in the territory. The last
    // argument is the territory it came from: 1 for the raiders, -1 for defenders who did not
    // move.
    std::shared_ptr<CMANArmy> AutoRunArmy(int territory, int nation, std::vector<int> models, int from) {
        std::vector<float> experience(models.size(), 0.0f);
        auto army = CMANArmyManager::GetInstancePtr()->CreateArmy(nation, territory, static_cast<int>(models.size()),
                                                                  models.data(), experience.data());
        // EXPECT and an early return are used because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_NE(army, nullptr);
        if (!army) return army;
        for (int i = 0; i < army->GetNumUnits(); ++i) army->GetUnit(i)->SetLife(100.0f);
        army->SetTerritId(territory);
        army->SetPreviousTerritId(from);
        QueryWorld::Station(Territory(territory), {army});
        m_armies.push_back(army);
        return army;
    }

    // One campaign frame of 50 ms: the battle manager's step and the globe's draw of the scene.
    void AutoRunFrame() {
        // The clock moves first, then the timer reads it, so that the manager's step and the
        // drawing both see the new time.
        g_autoBattleNow += 50;
        UpdateGameTimer();
        CMANBattleManager::GetInstancePtr()->Control();
        CMANTurn::GetInstance()->RenderBattleScene();
    }

    // Destroyed with the fixture, after TearDown has left the folder.
    testsupport::ScopedTempDir m_dir;
    HWND m_window = nullptr;
    GameConfig m_savedConfig;
    int m_savedInterface = 2;
    bool m_savedMusic = true, m_savedSound = true;
};

TEST_F(CampaignAutoBattleRunTest, BNoShowsTheRaidOnTheGlobeThenTheStatistics) {
    using namespace bf;
    MakeAutoRunRecords();
    // Territory centres on the globe of radius 12.5, as the globe's load places them.
    for (int id = 1; id <= kTerritoryCount; ++id) {
        const float* geo = Territory(id).GetGeoLocation();
        // Degrees become radians, longitude first and latitude second. A territory at 0, 0 lands
        // at (0, 0, 12.5), and one at longitude 90 on the equator at about (12.5, 0, 0).
        const float lon = geo[0] * 0.017453292f, lat = geo[1] * 0.017453292f;
        Territory(id).SetCenter3DLocation(
            vector3<float>{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)} * 12.5f);
    }
    // Nation 0's bombers from territory 1 over nation 4's infantry in territory 3.
    AutoRunArmy(3, 0, {AutoRunModel(kLevelBomber), AutoRunModel(kLevelBomber), AutoRunModel(kTacticalBomber)}, 1);
    AutoRunArmy(3, 4, {AutoRunModel(kRifles), AutoRunModel(kRifles)}, -1);
    CMANBattleManager* manager = CMANBattleManager::GetInstancePtr();
    // Fixed generator values keep the battle's draws the same from run to run.
    manager->SetGeneratorState(7u, 8u, 9u);
    // False does not mean that there is no battle: one has been prepared, and the Control calls
    // below bring it to the question.
    ASSERT_FALSE(manager->ProcessNextBattle());
    for (int i = 0; i < 3 && manager->GetStep() != CMANBattleManager::kStepIdle; ++i) manager->Control();
    ASSERT_TRUE(PressBattleButton("b_no"));

    // This pointer is read again after the scene has ended, so the manager has to keep the scene
    // object beyond its last frame.
    auto* scene = dynamic_cast<CMANBattleScene*>(manager->GetBattleScene());
    ASSERT_NE(scene, nullptr) << "the shell's factory makes the globe scene";
    ASSERT_EQ(manager->GetStep(), CMANBattleManager::kStepScene)
        << "state " << scene->GetState() << ", " << scene->droppedActors << " actors left out";
    EXPECT_EQ(scene->GetState(), CMANBattleScene::kStateAirVsGround);
    EXPECT_EQ(scene->CountSideActors(1), 3) << "every bomber's model loads from the game folder";
    for (const auto& [id, actor] : scene->attackerMaps[CMANBattleScene::kAttLevelBombers]) {
        EXPECT_NE(actor->modelInstance, -1);
    }
    EXPECT_TRUE(CampaignServices::Session().IsPresentingBattle());
    EXPECT_FALSE(PressBattleButton("BS_ok")) << "no statistics while the scene runs";

    int frames = 0;
    // The limit of 1000 frames, 50 s of game time, stops a scene that never ends; the upper bound
    // below then fails.
    while (manager->GetStep() == CMANBattleManager::kStepScene && frames < 1000) {
        AutoRunFrame();
        ++frames;
    }
    // 6 or 7 s of 50 ms frames.
    EXPECT_GE(frames, 110);
    // At 50 ms a frame, 6 s is 120 frames and 7 s is 140, so 110 to 145 leaves a small margin at
    // both ends.
    EXPECT_LE(frames, 145);
    EXPECT_EQ(manager->GetStep(), CMANBattleManager::kStepIdle);
    EXPECT_EQ(scene->CountSideActors(1), 0);
    EXPECT_FALSE(CampaignServices::Session().IsPresentingBattle());
    // The same button was refused while the scene ran; pressing it now closes the battle and frees
    // the manager for the next one.
    EXPECT_TRUE(PressBattleButton("BS_ok"));
    EXPECT_TRUE(manager->IsReadyForNextBattle());
}

}  // namespace
