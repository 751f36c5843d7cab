// The shell's campaign services reach the interface's windows: the turn machine's window hiding and
// the network game's leave question asked by the menu key.
#include <gtest/gtest.h>

#include <string>

#include "Comun/Texto.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Shell/CampaignSession.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "CampaignWindowFiles.h"

namespace {

class CampaignQuestionSeamsTest : public ::testing::Test {
protected:
    // The windows these rules open, loose in a folder of the test's own.
    testsupport::CampaignWindowFolder m_windowDir;
    void SetUp() override {
        InstallCampaignServices();
        const std::string table = "TXT14105 = \"Leave the game?\"\n";
        CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size(), "test");
    }
    void TearDown() override {
        CampaignServices::Reset();
        MANInterfaceManager::ReleaseInstance();
        CTexto::GetInstancePtr()->Clear();
        C_Config::GetInstancePtr()->savedGameName.clear();
    }
};

TEST_F(CampaignQuestionSeamsTest, TheTurnMachineHidesInterfaceWindows) {
    MANInterfaceManager* ui = MANInterfaceManager::GetInstancePtr();
    ui->VisualizeWindow("ok_cancel", 1);
    CampaignServices::Turn().HideWindow("ok_cancel");
    EXPECT_FALSE(ui->IsWindowVisible("ok_cancel"));
    EXPECT_FALSE(ui->HasActiveWindow());
    CampaignServices::Turn().HideWindow(nullptr);  // nothing to hide
}

TEST_F(CampaignQuestionSeamsTest, NetworkLeaveQuestionShowsAndCancelKeepsTheCampaign) {
    const bool exitBefore = C_Control::GetInstancePtr()->GetExitRequest();
    C_Config::GetInstancePtr()->savedGameName = "SaveGames\\Berlin.sav";
    CampaignServices::Session().AskNetworkQuit(14105);
    MANInterfaceManager* ui = MANInterfaceManager::GetInstancePtr();
    EXPECT_EQ(ui->GetActiveWindow(), "ok_cancel");
    EXPECT_EQ(ui->GetComponentText("ok_cancel", "Texto1"), "Leave the game?");
    EXPECT_TRUE(C_Config::GetInstancePtr()->savedGameName.empty());
    EXPECT_TRUE(ui->AnswerOkCancel(false));
    EXPECT_FALSE(ui->HasActiveWindow());
    EXPECT_EQ(C_Control::GetInstancePtr()->GetExitRequest(), exitBefore);
}

}  // namespace
