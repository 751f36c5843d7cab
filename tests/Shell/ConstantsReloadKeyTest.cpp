// Test mode's A key reads the multiplayer and the battle constants again; a player's game
// (test mode off) does nothing with it.
#include <gtest/gtest.h>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Config/Config.h"
#include "LogCapture.h"
#include "Net/MultiplayerConstants.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Rts/BattleConstants.h"
#include "Services/GameTimer.h"
#include "Shell/ConstantsReloadKey.h"
#include "Shell/Control.h"
#include "Shell/DebugKeys.h"
#include "Shell/InputState.h"
#include "Shell/MainLoop.h"
#include "TestSupport.h"

namespace {

// Starts each test with test mode off, both tables at their defaults and the reload action
// installed. All of this state is process-wide, so TearDown resets it again for the tests that
// follow.
class ConstantsReloadKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGameTimer();
        ResetInputState();
        C_Config::GetInstancePtr()->PRUEBAS = false;
        C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
        // Makes the table files written by the test the source of the constants.
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        RTSConstants::ResetAll();
        CMultiplayerConstantsLoader::Clear();
        InstallConstantsReloadKey();
    }
    void TearDown() override {
        // A null action takes the reload off the key again.
        SetDebugKeyAction('A', nullptr);
        C_Config::GetInstancePtr()->PRUEBAS = false;
        C_Control::GetInstancePtr()->SetMode(APP_MODE_MENUS);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        RTSConstants::ResetAll();
        CMultiplayerConstantsLoader::Clear();
        InitGameTimer();
    }
    // Wraps the rows in the root element and writes them as a table below the log capture's
    // folder. The path cache is cleared last, so the next lookup finds the new file.
    void ReloadKeyWrite(const char* table, const char* rows) {
        std::filesystem::create_directories(m_log.Dir() / "Tables");
        testsupport::WriteFile(m_log.Dir() / "Tables" / table, std::string("<Constants>") + rows + "</Constants>");
        ClearLoosePathCache();
    }

    testsupport::LogCapture m_log;
};

TEST_F(ConstantsReloadKeyTest, TheCharacterAReloadsBothTablesOnlyInTestMode) {
    ReloadKeyWrite("RTSConstants.xml", "<Constant Name=\"FACTOR_WALK\" Value=\"0.7\"/>");
    ReloadKeyWrite("MultiplayerConstants.xml", "<Constant Name=\"TIME_SYNCH_PERIOD\" Value=\"250\"/>");
    // The message goes straight to the window procedure, so no window or message loop is needed.
    WndProc(nullptr, WM_CHAR, 'a', 0);
    EXPECT_FLOAT_EQ(RTSConstants::FACTOR_WALK, 0.33f) << "test mode off";
    C_Config::GetInstancePtr()->PRUEBAS = true;
    for (const char key : {'a', 'A'}) {
        // Without this reset, the pass for 'A' would succeed on the values that 'a' had loaded.
        RTSConstants::ResetAll();
        CMultiplayerConstantsLoader::Clear();
        WndProc(nullptr, WM_CHAR, static_cast<WPARAM>(key), 0);
        EXPECT_FLOAT_EQ(RTSConstants::FACTOR_WALK, 0.7f) << key;
        EXPECT_FLOAT_EQ(CMultiplayerConstantsLoader::Get("TIME_SYNCH_PERIOD", 0.0f), 250.0f) << key;
    }
}

// The battle table is read last: the multiplayer reload cannot leave it half read, and a missing
// multiplayer table stops nothing.
TEST_F(ConstantsReloadKeyTest, AMissingMultiplayerTableStillReloadsTheBattleConstants) {
    ReloadKeyWrite("RTSConstants.xml", "<Constant Name=\"MAX_TIPS\" Value=\"7\"/>");
    // Called directly, not through the key, so test mode can stay off.
    ReloadConstantTables();
    EXPECT_EQ(RTSConstants::MAX_TIPS, 7);
    // Get returns its second argument for a constant that is not loaded; -1 shows that nothing
    // was.
    EXPECT_FLOAT_EQ(CMultiplayerConstantsLoader::Get("TIME_SYNCH_PERIOD", -1.0f), -1.0f);
}

}  // namespace
