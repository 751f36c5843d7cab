/*
 * Checks the functions that start and release the game's modes, from small choices such as texture
 * level and loading picture up to whole campaign and battle starts. The fixture creates a video
 * device and an initial scene manager, and its tests then run a mode's start function, look at the
 * scene, clocks, log and singletons, and call the matching release. Configuration, control and
 * managers are process-wide, so what a test changes has to be put back. Starts that load pictures
 * or tables read them from a temporary folder filled beforehand.
 */
#include "Shell/GlobalInit.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Rts/Ai/PathManager.h"
#include "Rts/Ai/WorldState.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/SceneManager.h"
#include "EngineRender/VideoTestSupport.h"
#include "LogCapture.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/SessionControl.h"
#include "Manager/MANTerritory.h"
#include "Net/NetControl.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Shell/GameStates.h"
#include "Services/GameTimer.h"
#include "TestSupport.h"
#include "../../tools/MediaGen/LoadingPictures.h"
#include "../../tools/MediaGen/GroundMarks.h"
#include "../../tools/MediaGen/ParticleTextures.h"

namespace {

// Qualities 0 to 2 keep the full textures; from 3 on each grade drops one more level, so quality 5
// drops 5 - 2 = 3.
TEST(GlobalInitTest, TextureLevelDropFollowsTheTextureQuality) {
    const struct {
        int quality, drop;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 3}};
    for (const auto& c : cases) EXPECT_EQ(TextureLevelDropForQuality(c.quality), c.drop) << c.quality;
}

// The map number picks the theatre and the draw picks the picture within it. The rows sit on the
// borders: below 40 is Europe, negatives included, 40 to 49 Paris, 50 to 99 North Africa, 100 to
// 199 the Pacific, and 200 upwards Russia. The draw wraps round the theatre's pictures: 10 gives
// 01 and 17 gives 08 with nine of them, while for Paris 4 gives 01 with three.
TEST(GlobalInitTest, BattleLoadingPictureByMapNumber) {
    const struct {
        int map;
        std::uint32_t draw;
        const char* picture;
        int theatre;
    } cases[] = {
        {-3, 10, "LoadScr\\LS_Europe01.tga", 0},      {1, 8, "LoadScr\\LS_Europe08.tga", 0},
        {39, 9, "LoadScr\\LS_Europe00.tga", 0},       {40, 4, "LoadScr\\LS_Paris01.tga", 4},
        {45, 5, "LoadScr\\LS_Paris02.tga", 4},        {49, 3, "LoadScr\\LS_Paris00.tga", 4},
        {50, 17, "LoadScr\\LS_NorthAfrica08.tga", 1}, {99, 0, "LoadScr\\LS_NorthAfrica00.tga", 1},
        {100, 8, "LoadScr\\LS_Pacific08.tga", 2},     {150, 4, "LoadScr\\LS_Pacific04.tga", 2},
        {199, 0, "LoadScr\\LS_Pacific00.tga", 2},     {200, 1, "LoadScr\\LS_Russia01.tga", 3},
        {731, 6, "LoadScr\\LS_Russia00.tga", 3},
    };
    for (const auto& c : cases) {
        const T_BattleLoadingPicture chosen = ChooseBattleLoadingPicture(c.map, c.draw);
        EXPECT_EQ(chosen.picture, c.picture) << c.map;
        EXPECT_EQ(chosen.theatre, c.theatre) << c.map;
    }
}

// Modes 0 to 2 create a scene manager, and only mode 0 makes a campaign scene. Other values return
// false and leave no current manager.
TEST(GlobalInitTest, InitialSceneManagerByInterfaceMode) {
    C_Config* config = C_Config::GetInstancePtr();
    // A full copy by value, since config points at the one shared configuration that later tests
    // also read.
    const C_Config saved = *config;
    // A distinctive value, so that finding it as the fifth start value shows it came from the
    // configuration and not from a constant.
    config->FAR_PLANE_OBJECTS = 1777.0f;
    const struct {
        int mode;
        bool created, campaign;
    } cases[] = {{0, true, true}, {1, true, false}, {2, true, false}, {3, false, false}, {-1, false, false}};
    for (const auto& c : cases) {
        config->INTERFACE_MODE = c.mode;
        // Holds on each pass only because the previous one ended with ReleaseKorvexSystem, which
        // is also called after the modes that created nothing.
        ASSERT_EQ(GetCurrentSceneManager(), nullptr);
        EXPECT_EQ(CreateInitialSceneManager(), c.created) << c.mode;
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        ASSERT_EQ(scene != nullptr, c.created) << c.mode;
        if (scene) {
            EXPECT_EQ(scene->IsCampaignScene(), c.campaign) << c.mode;
            const float expected[5] = {150.0f, 2800.0f, 250.0f, 250.0f, 1777.0f};
            for (int i = 0; i < 5; ++i) EXPECT_EQ(scene->GetStartValue(i), expected[i]) << c.mode << " " << i;
            ASSERT_NE(GetResourceManager(), nullptr);
            EXPECT_NE(GetResourceManager()->GetModelReader(), nullptr);
        }
        ReleaseKorvexSystem();
    }
    *config = saved;
}

// Gives each test a video device and a current scene manager, which the mode start functions work
// on. The scene begins as a battle scene because INTERFACE_MODE is 1 when it is created; tests
// change the mode afterwards without affecting that scene.
class GlobalModeInitTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        saved = *C_Config::GetInstancePtr();
        C_Config::GetInstancePtr()->INTERFACE_MODE = 1;
        ASSERT_TRUE(CreateInitialSceneManager());
    }
    // Undoes SetUp in reverse: the scene system goes while the video device still exists, and the
    // base class takes the device down last. The control's mode is set back to the menus because
    // the control is a singleton that outlives the test.
    void TearDown() override {
        ReleaseKorvexSystem();
        *C_Config::GetInstancePtr() = saved;
        C_Control::GetInstancePtr()->SetMode(APP_MODE_MENUS);
        VideoTest::TearDown();
    }
    C_Config saved;
};

TEST_F(GlobalModeInitTest, CampaignStartLogsTheInterfaceSwitchAndRunsInTheCampaignClock) {
    // Both settings are tried because fixedSwitch2 decides the log text as well as whether the
    // interface holder accepts drawing and input.
    for (bool interfaceOn : {false, true}) {
        testsupport::LogCapture log;
        C_Config::GetInstancePtr()->fixedSwitch2 = interfaceOn;
        C_Config::GetInstancePtr()->INTERFACE_MODE = 2;  // no campaign is loaded by the control's reset
        // The count runs on across tests and passes, so only the difference is checked: one
        // campaign start polls the network exactly once.
        const int polls = CNetControl::GetInstancePtr()->GetPollCount();
        EXPECT_TRUE(MANGlobalInit());
        const std::string expected = std::string("MANGlobalInit : Starting game with interface ") +
                                     (interfaceOn ? "enabled" : "disabled");
        EXPECT_EQ(log.Count(expected), 1u) << log.Text();
        EXPECT_EQ(CRTSInterfaceHolder::GetInstancePtr()->IsInterfaceEnabled(), interfaceOn);
        EXPECT_EQ(CRTSInterfaceHolder::GetInstancePtr()->IsInputEnabled(), interfaceOn);
        EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_CAMPAIGN);
        EXPECT_EQ(CNetControl::GetInstancePtr()->GetPollCount(), polls + 1);
        // The loading screen ended: its images are gone.
        EXPECT_FALSE(GetCurrentSceneManager()->HasLoadingImages());
        EXPECT_EQ(GetCurrentSceneManager()->GetLoadingPictureName(), "LoadScr\\LS_MGR.tga");
        MANGlobalRelease();
    }
}

// Lines of the log that are exactly this text.
std::size_t CountLines(const std::string& text, const std::string& line) {
    std::size_t count = 0;
    std::size_t start = 0;
    // The <= lets the text after the last newline be looked at too. For "a\nb" the starts are 0
    // and 2, and the next one, 4, is past the size of 3 and ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view current(text.data() + start, end - start);
        // Lines ending in \r\n would otherwise never equal the expected text.
        if (!current.empty() && current.back() == '\r') current.remove_suffix(1);
        if (current == line) ++count;
        start = end + 1;
    }
    return count;
}

// The campaign start, as the game runs it, builds the territory table from the data tree once
// (the geometry it lacks is computed and written there): the campaign's load under the control's
// reset, after the factions it registers them with; the campaign's release deletes it.
TEST_F(GlobalModeInitTest, CampaignStartLoadsTheTerritoriesOnce) {
    // Makes the data files come from the folder tree, where this test writes its own small
    // territory table. The inner block ends the log capture before the setting and the path cache
    // are put back.
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    {
        testsupport::LogCapture log;
        std::filesystem::create_directories(log.Dir() / "Tables" / "Territories");
        testsupport::WriteFile(log.Dir() / "Tables" / "Territories" / "Territories_FixedData.xml",
                               "<TERRITORIES><territory_data id=\"1\" type=\"LAND\"/><territory_data id=\"600\" type=\"SEA\"/></TERRITORIES>");
        // Cleared after the file is written, so that no lookup remembered from before hides it.
        ClearLoosePathCache();
        // The other campaign starts here set 2 to keep the control's reset from loading a
        // campaign; this test needs that load, as it is what builds the table.
        C_Config::GetInstancePtr()->INTERFACE_MODE = APP_MODE_CAMPAIGN;
        CGameStateGameMAN::GetInstancePtr()->OnEnter();
        EXPECT_TRUE(CMANSessionControl::GetInstancePtr()->IsCampaignLoaded());
        EXPECT_EQ(CountLines(log.Text(), "INICIALIZANDO TERRITORIOS"), 1u) << log.Text();
        ASSERT_TRUE(CMANGlobeTerritories::IsCreated());
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        ASSERT_NE(table->GetTerritPtr(1), nullptr);
        EXPECT_EQ(table->GetTerritPtr(1)->GetId(), 1);
        EXPECT_TRUE(table->GetTerritPtr(600)->IsSeaTerritory());
        // Id 2 is not in the file: the table still has an entry for it, but one without data, so
        // callers must check GetData.
        EXPECT_EQ(table->GetTerritPtr(2)->GetData(), nullptr);
        for (const char* file : {"Neighbours.xml", "Squares.xml", "Centers.xml"})
            EXPECT_TRUE(std::filesystem::exists(log.Dir() / "Tables" / "Territories" / file)) << file;
        CGameStateGameMAN::GetInstancePtr()->OnExit();
        MANGlobalRelease();
        EXPECT_FALSE(CMANGlobeTerritories::IsCreated());
    }
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
    ClearLoosePathCache();
}

// The display-mode change reports every texture still alive; the campaign's loading screen is
// no leak, so it goes up after the change, as the battle's does.
TEST_F(GlobalModeInitTest, ModeStartsPutTheirLoadingScreenUpAfterTheDisplayModeChange) {
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    // Textures need the device to load during the starts. It is taken away again at the end of the
    // test, before the fixture destroys it.
    CTexture::SetDevice(video->GetDevice());
    C_Config::GetInstancePtr()->INTERFACE_MODE = 2;
    for (bool campaign : {true, false}) {
        SCOPED_TRACE(campaign ? "campaign" : "battle");
        testsupport::LogCapture log;  // its folder is the game folder
        ASSERT_TRUE(loadingpictures::WriteLoadingPictures(log.Dir()));
        // The battle's effects load their particle pictures and ground marks.
        ASSERT_TRUE(particletextures::WriteParticleTextures(log.Dir()));
        ASSERT_TRUE(groundmarks::WriteGroundMarks(log.Dir()));
        ClearLoosePathCache();
        // The battle start replaces the scene, so its loading frames are compared with 0, while
        // the campaign's are compared with this earlier count.
        const int before = GetCurrentSceneManager()->GetLoadingFrameCount();
        EXPECT_TRUE(campaign ? MANGlobalInit() : RTSGlobalInit());
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        EXPECT_GT(scene->GetLoadingFrameCount(), campaign ? before : 0) << "the loading screen was drawn";
        EXPECT_FALSE(scene->HasLoadingImages());
        EXPECT_EQ(log.Count("File not found"), 0u) << log.Text();
        // A loading screen put up before the display-mode change would be among the textures still
        // alive and would be reported here.
        EXPECT_EQ(log.Count("remaining textures"), 0u) << log.Text();
        campaign ? MANGlobalRelease() : RTSGlobalRelease();
    }
    CTexture::SetDevice(nullptr);
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
    ClearLoosePathCache();
}

// VISOR chooses the clock a battle starts on: 0 leaves it in the loading context and 1 goes
// straight to battle time.
TEST_F(GlobalModeInitTest, BattleStartMakesAFreshBattleSceneAndChoosesItsClock) {
    const struct {
        int visor, context;
    } cases[] = {{0, TIME_CONTEXT_LOADING}, {1, TIME_CONTEXT_BATTLE}};
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        C_Config::GetInstancePtr()->VISOR = c.visor;
        C_Config::GetInstancePtr()->INTERFACE_MODE = 2;
        // Gives the old scene a rendered frame, so that a frame count of 0 after the start means a
        // new scene and not the old one unused. The second pass relies on RTSGlobalRelease leaving
        // a scene manager current.
        GetCurrentSceneManager()->Render(0);
        EXPECT_TRUE(RTSGlobalInit());
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        ASSERT_NE(scene, nullptr);
        EXPECT_FALSE(scene->IsCampaignScene());
        EXPECT_EQ(scene->GetFrameCount(), 0u);
        EXPECT_EQ(GetTimeContext(), c.context) << c.visor;
        EXPECT_EQ(log.Count("RTSGlobalInit : Starting game with interface enabled"), 1u) << log.Text();
        EXPECT_TRUE(CVisualEffectsManager::GetInstancePtr()->IsInitialised());
        EXPECT_EQ(CVisualEffectsManager::GetInstancePtr()->GetInitCount(), 1);
        RTSGlobalRelease();
    }
}

// Plays two battles in a row: the checks at the top of the second pass would see whatever the
// first had left behind. An init count of 2, for instance, would mean the effects manager had
// survived.
TEST_F(GlobalModeInitTest, BattleReleaseDeletesEveryBattleSingletonSoTheNextBattleStartsClean) {
    C_Config::GetInstancePtr()->INTERFACE_MODE = 2;
    for (int battle = 0; battle < 2; ++battle) {
        ASSERT_TRUE(RTSGlobalInit());
        EXPECT_EQ(CVisualEffectsManager::GetInstancePtr()->GetInitCount(), 1) << battle;
        EXPECT_EQ(CVisualEffectsManager::GetInstancePtr()->GetFrameCount(), 0) << battle;
        EXPECT_FALSE(CRTSInterfaceHolder::GetInstancePtr()->IsDragging()) << battle;
        EXPECT_FALSE(CRTSInterfaceHolder::GetInstancePtr()->GetObjectUnderCursorHandle().IsSet()) << battle;
        // The battle leaves state behind in every owner.
        CVisualEffectsManager::GetInstancePtr()->Control(16);
        CVisualFXManager::GetInstancePtr()->Control(16);
        CRTSInterfaceHolder::GetInstancePtr()->SetDrag(true, 1, 2, 3, 4);
        RTSObjectHandle hovered;
        hovered.id = 16;
        CRTSInterfaceHolder::GetInstancePtr()->SetObjectUnderCursor(hovered);
        AI::RTSPathManager::GetInstancePtr()->DrawTrajectories();
        // The bare call is enough to bring this manager into being, so that its release can be
        // checked below.
        AI::FormationInfoManager::GetInstancePtr();
        AI::CRTSWorldState::GetInstancePtr()->SetInfluenceMaps(true);
        RTSGlobalRelease();
        // Asked through IsCreated, because GetInstancePtr could make the object again and hide
        // whether the release had deleted it.
        EXPECT_FALSE(CVisualEffectsManager::IsCreated());
        EXPECT_FALSE(CVisualFXManager::IsCreated());
        EXPECT_FALSE(AI::RTSPathManager::IsCreated());
        EXPECT_FALSE(CRTSInterfaceHolder::IsCreated());
        EXPECT_FALSE(AI::FormationInfoManager::IsCreated());
        EXPECT_FALSE(AI::CRTSWorldState::IsCreated());
    }
}

}  // namespace
