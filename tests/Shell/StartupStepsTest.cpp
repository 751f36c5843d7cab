// Start-up steps of the process: the text table chosen by the viewer switch and the initial
// loading picture shown only when the menus come first.
#include <gtest/gtest.h>

#include <filesystem>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Texto.h"
#include "EngineRender/TextureTestSupport.h"
#include "EngineRender/VideoTestSupport.h"
#include "Engine/Scene/SceneManager.h"
#include "LogCapture.h"
#include "Config/Config.h"
#include "Shell/GlobalInit.h"
#include "TestSupport.h"

namespace {

// Runs two start-up steps against loose files that each test writes into its own folder, on the
// base fixture's recording video device. The config, the text table, the data file manager and the
// loose path cache are shared by the whole process, so the fixture saves or resets them around
// every test.
class StartupStepsTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        saved = *C_Config::GetInstancePtr();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
    }
    void TearDown() override {
        // The scene manager goes first, while the base fixture's device still stands.
        ReleaseKorvexSystem();
        CTexto::GetInstancePtr()->Clear();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        *C_Config::GetInstancePtr() = saved;
        VideoTest::TearDown();
    }
    C_Config saved;
};

TEST_F(StartupStepsTest, TheViewersReadTheirOwnTextTable) {
    testsupport::LogCapture log;  // its folder is the game folder
    testsupport::WriteFile("Textos.txt", "TXT5 = \"Avanzar\"\n");
    testsupport::WriteFile("TextosVisores.txt", "TXT5 = \"Visor\"\n");
    // SetUp cleared the cache before these files existed, so it is cleared again once they are
    // written.
    ClearLoosePathCache();
    const struct {
        int visor;
        const char* text;
    } cases[] = {{0, "Avanzar"}, {1, "Visor"}, {3, "Visor"}, {0, "Avanzar"}};
    // Going back to 0 after 3 shows that a load replaces entry 5: "Visor" must not linger.
    for (const auto& c : cases) {
        C_Config::GetInstancePtr()->VISOR = c.visor;
        LoadStartupTexts();
        EXPECT_STREQ(CTexto::GetInstancePtr()->GetText(5), c.text) << c.visor;
    }
    // One line per case, so the table is read anew each time, also from 1 to 3 where the text
    // stays the same.
    EXPECT_EQ(log.Count("CommonGlobalInit : Loading texts file complete!"), 4u) << log.Text();
}

TEST_F(StartupStepsTest, TheInitialPictureShowsOnlyWhenTheMenusComeFirst) {
    ASSERT_TRUE(Create());
    testsupport::ScopedTempDir dir;
    std::filesystem::create_directory("LoadScr");
    testsupport::WriteFile("LoadScr/CargaInicial.tga", texturetest::MakeTga(16, 16, 32));
    ClearLoosePathCache();
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        C_Config::GetInstancePtr()->INTERFACE_MODE = mode;
        ASSERT_TRUE(CreateInitialSceneManager());
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        const UINT presents = Rec()->Presents();
        // Drops the calls recorded while the scene manager was made, so a CreateTexture counted
        // below comes from BuildDataFileNameMaps.
        Forget();
        BuildDataFileNameMaps();
        // Progress 0 from nothing: one frame, with neither bar nor picture.
        EXPECT_EQ(Rec()->Presents() - presents, mode == 2 ? 1u : 0u);
        EXPECT_EQ(Rec()->CountCalls("CreateTexture") > 0, mode == 2) << "the picture is not even loaded";
        EXPECT_EQ(scene->GetLoadingPictureName(), "");
        EXPECT_FALSE(scene->HasLoadingImages()) << "ended with the step";
        // Each mode starts without a scene manager left by the one before.
        ReleaseKorvexSystem();
    }
}

}  // namespace
