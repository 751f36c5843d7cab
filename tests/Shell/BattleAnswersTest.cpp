// The player's answers to the campaign's battle windows: "b_yes" takes the game into the battle,
// a switched-off "b_yes" or a closed window answers nothing, and without a player the campaign
// resolves the battle itself.
#include "Shell/BattleAnswers.h"

#include <gtest/gtest.h>

#include "Manager/BattleManager.h"
#include "Shell/Control.h"

namespace {

class BattleAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedMode = C_Control::GetInstancePtr()->GetMode();
        InstallBattleServices();
        C_Control::GetInstancePtr()->SetMode(APP_MODE_CAMPAIGN);
    }
    void TearDown() override {
        CMANBattleManager::SetServices(nullptr);
        SetPlayerAnswersBattles(true);
        C_Control::GetInstancePtr()->SetMode(savedMode);
    }
    int savedMode = 0;
};

TEST_F(BattleAnswersTest, YesOnTheAttackWindowTakesTheGameIntoTheBattle) {
    CMANBattleManager::GetInstancePtr();
    IBattleManagerServices& services = CMANBattleManager::Services();
    EXPECT_FALSE(PressBattleButton("b_yes")) << "no window is open";
    services.VisualizeWindow("AttackResolutionGround2Nations");
    services.EnableButton("AttackResolutionGround2Nations", "b_yes", false);
    EXPECT_FALSE(PressBattleButton("b_yes")) << "switched off";
    EXPECT_FALSE(PressBattleButton("BS_ok")) << "not a button of this window";
    EXPECT_EQ(C_Control::GetInstancePtr()->GetMode(), APP_MODE_CAMPAIGN);
    services.EnableButton("AttackResolutionGround2Nations", "b_yes", true);
    EXPECT_TRUE(PressBattleButton("b_yes"));
    EXPECT_EQ(C_Control::GetInstancePtr()->GetMode(), APP_MODE_BATTLE);
    EXPECT_FALSE(PressBattleButton("b_yes")) << "answered once";
}

TEST_F(BattleAnswersTest, ThePlayerAnswersOnlyWhenSomebodyIsThere) {
    SetPlayerAnswersBattles(true);
    EXPECT_TRUE(CMANBattleManager::Services().CanPlayerAnswer());
    SetPlayerAnswersBattles(false);
    EXPECT_FALSE(CMANBattleManager::Services().CanPlayerAnswer());
}

TEST_F(BattleAnswersTest, TheVoteKeysAnswerTheOpenWindow) {
    IBattleManagerServices& services = CMANBattleManager::Services();
    services.VisualizeWindow("AttackResolutionNaval2Nations");
    BattleAnswerKeys(false, false);
    EXPECT_EQ(C_Control::GetInstancePtr()->GetMode(), APP_MODE_CAMPAIGN);
    BattleAnswerKeys(true, false);
    EXPECT_EQ(C_Control::GetInstancePtr()->GetMode(), APP_MODE_BATTLE);
}

}  // namespace
