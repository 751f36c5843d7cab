// The player's answers to the campaign's battle windows: "b_yes" takes the game into the battle,
// a switched-off "b_yes" or a closed window answers nothing, and without a player the campaign
// resolves the battle itself.
#include "Shell/BattleAnswers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "Comun/Texto.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/Window3D.h"
#include "Manager/BattleManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANBattle.h"
#include "Shell/CampaignSession.h"
#include "Shell/Control.h"
#include "CampaignWindowFiles.h"

namespace {

// Starts each test in campaign mode with the battle services installed, so an accepted "b_yes"
// shows up as a change to APP_MODE_BATTLE and a refused one leaves the mode alone. Tests open and
// switch windows by name through Services(), then answer with PressBattleButton or
// BattleAnswerKeys. The mode, the services and the player flag are shared by the whole process,
// which is why they are put back afterwards.
class BattleAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedMode = C_Control::GetInstancePtr()->GetMode();
        InstallBattleServices();
        CMANBattleManager::GetInstancePtr();
        C_Control::GetInstancePtr()->SetMode(APP_MODE_CAMPAIGN);
    }
    void TearDown() override {
        CMANBattleManager::SetServices(nullptr);
        // One test switches the player off; without this the flag would stay off for the tests
        // that follow.
        SetPlayerAnswersBattles(true);
        C_Control::GetInstancePtr()->SetMode(savedMode);
    }
    int savedMode = 0;
};

// The refusals come first because the accepted press uses the window up: after it even the enabled
// "b_yes" returns false.
TEST_F(BattleAnswersTest, YesOnTheAttackWindowTakesTheGameIntoTheBattle) {
    IBattleManagerServices& services = CMANBattleManager::Services();
    EXPECT_FALSE(PressBattleButton("b_yes")) << "no window is open";
    services.VisualizeWindow("AttackResolutionGround2Nations");
    services.EnableButton("AttackResolutionGround2Nations", "b_yes", false);
    EXPECT_FALSE(PressBattleButton("b_yes")) << "switched off";
    EXPECT_FALSE(PressBattleButton("BS_ok")) << "not a button of this window";
    // None of the three refused presses may have moved the game; checked before the button is
    // enabled again.
    EXPECT_EQ(C_Control::GetInstancePtr()->GetMode(), APP_MODE_CAMPAIGN);
    services.EnableButton("AttackResolutionGround2Nations", "b_yes", true);
    EXPECT_TRUE(PressBattleButton("b_yes"));
    EXPECT_EQ(C_Control::GetInstancePtr()->GetMode(), APP_MODE_BATTLE);
    EXPECT_FALSE(PressBattleButton("b_yes")) << "answered once";
}

// The flag is changed twice on the same installed services, so CanPlayerAnswer has to follow its
// current value and not the one at installation.
TEST_F(BattleAnswersTest, ThePlayerAnswersOnlyWhenSomebodyIsThere) {
    SetPlayerAnswersBattles(true);
    EXPECT_TRUE(CMANBattleManager::Services().CanPlayerAnswer());
    SetPlayerAnswersBattles(false);
    EXPECT_FALSE(CMANBattleManager::Services().CanPlayerAnswer());
}

TEST_F(BattleAnswersTest, TheVoteKeysAnswerTheOpenWindow) {
    IBattleManagerServices& services = CMANBattleManager::Services();
    services.VisualizeWindow("AttackResolutionNaval2Nations");
    // With neither key down the open window must stay unanswered, so the same window is still
    // there for the next call, whose first flag gives the yes.
    BattleAnswerKeys(false, false);
    EXPECT_EQ(C_Control::GetInstancePtr()->GetMode(), APP_MODE_CAMPAIGN);
    BattleAnswerKeys(true, false);
    EXPECT_EQ(C_Control::GetInstancePtr()->GetMode(), APP_MODE_BATTLE);
}

// With the campaign interface there, the battle windows are real windows: the manager's switches
// reach their buttons, the window's own buttons answer, and the keys then find nothing open.
class BattleWindowsOnScreenTest : public BattleAnswersTest {
protected:
    // As a member it is constructed before SetUp and destroyed after TearDown, so it is there for
    // as long as window files are written and used.
    testsupport::CampaignWindowFolder m_windowDir;
    // The window files and the campaign services come before the base SetUp, which installs the
    // battle services and sets the campaign mode. The manager pointer is fetched last.
    void SetUp() override {
        using testsupport::ButtonElement;
        testsupport::WriteWindowFile("AttackResolutionGround2Nations",
                                     {ButtonElement("b_yes"), ButtonElement("b_no"), ButtonElement("b_retreat")});
        testsupport::WriteWindowFile("BattleStatisticsGround2Nations", {ButtonElement("BS_ok")});
        InstallCampaignServices();
        BattleAnswersTest::SetUp();
        manager = MANInterfaceManager::GetInstancePtr();
    }
    // Undone in the opposite order: the battle services go first, then the campaign services, and
    // the interface manager last.
    void TearDown() override {
        BattleAnswersTest::TearDown();
        CampaignServices::Reset();
        MANInterfaceManager::ReleaseInstance();
    }
    // Returns null both for a window that isn't found and for a button the window lacks, so
    // callers check the result before they use it.
    uInterface::Component* Button(const char* window, const char* button) {
        uInterface::Window3D* shown = manager->FindWindow(window);
        return shown ? shown->FindComponent(button) : nullptr;
    }
    MANInterfaceManager* manager = nullptr;
};

TEST_F(BattleWindowsOnScreenTest, TheManagersSwitchesReachTheWindowsButtonsAndTheOpeningIsStamped) {
    IBattleManagerServices& services = CMANBattleManager::Services();
    // A marker value: if opening the window did not write a new stamp, 123456 would still be read
    // back below.
    manager->StampBattleWindow(123456u);
    services.VisualizeWindow("AttackResolutionGround2Nations");
    ASSERT_TRUE(manager->IsWindowVisible("AttackResolutionGround2Nations"));
    EXPECT_NE(manager->GetBattleWindowStamp(), 123456u) << "the opening is stamped with the campaign clock";
    services.EnableButton("AttackResolutionGround2Nations", "b_yes", false);
    // Hiding and disabling are separate switches, so one button gets each: "b_yes" stays visible
    // but disabled, "b_retreat" is hidden without being disabled here. Both must refuse a press.
    services.HideButton("AttackResolutionGround2Nations", "b_retreat");
    ASSERT_NE(Button("AttackResolutionGround2Nations", "b_yes"), nullptr);
    EXPECT_FALSE(Button("AttackResolutionGround2Nations", "b_yes")->IsEnabled());
    EXPECT_FALSE(Button("AttackResolutionGround2Nations", "b_retreat")->IsVisible());
    EXPECT_FALSE(PressBattleButton("b_yes"));
    EXPECT_FALSE(PressBattleButton("b_retreat")) << "a hidden button answers nothing";
    services.EnableButton("AttackResolutionGround2Nations", "b_yes", true);
    EXPECT_TRUE(Button("AttackResolutionGround2Nations", "b_yes")->IsEnabled());
}

TEST_F(BattleWindowsOnScreenTest, AWindowAnsweredByItsOwnButtonLeavesNothingForTheKeys) {
    IBattleManagerServices& services = CMANBattleManager::Services();
    services.VisualizeWindow("BattleStatisticsGround2Nations");
    ASSERT_TRUE(manager->IsWindowVisible("BattleStatisticsGround2Nations"));
    uInterface::Component* ok = Button("BattleStatisticsGround2Nations", "BS_ok");
    ASSERT_NE(ok, nullptr);
    // Takes the route of a click in the window itself, past PressBattleButton, so the battle side
    // has to learn from the window that the question is closed.
    manager->CloseFromButton(ok);
    EXPECT_FALSE(manager->IsWindowVisible("BattleStatisticsGround2Nations"));
    EXPECT_FALSE(PressBattleButton("BS_ok")) << "answered by the window already";
    // The yes key would enter the battle if an attack window were still held open; the unchanged
    // mode shows that it found nothing to answer.
    BattleAnswerKeys(true, false);
    EXPECT_EQ(C_Control::GetInstancePtr()->GetMode(), APP_MODE_CAMPAIGN);
}

// The same first flag that means "b_yes" on an attack window confirms "BS_ok" on a statistics
// window. The window closing and the battle manager being ready for the next battle show that both
// sides received the answer.
TEST_F(BattleWindowsOnScreenTest, AKeyAnswersThroughTheWindowsOwnHandler) {
    IBattleManagerServices& services = CMANBattleManager::Services();
    services.VisualizeWindow("BattleStatisticsGround2Nations");
    ASSERT_TRUE(manager->IsWindowVisible("BattleStatisticsGround2Nations"));
    BattleAnswerKeys(true, false);
    EXPECT_FALSE(manager->IsWindowVisible("BattleStatisticsGround2Nations"));
    EXPECT_TRUE(CMANBattleManager::GetInstancePtr()->IsReadyForNextBattle());
    EXPECT_FALSE(PressBattleButton("BS_ok"));
}

TEST_F(BattleWindowsOnScreenTest, TheShownWindowShowsTheManagersBattle) {
    using testsupport::ButtonElement;
    using testsupport::TextElement;
    // Replaces the file SetUp wrote under this name with one that also has two text elements, and
    // must come before the window is opened for FindComponent to find them.
    testsupport::WriteWindowFile("AttackResolutionGround2Nations",
                                 {TextElement("br_zr_at"), TextElement("br_inf_at"), ButtonElement("b_yes"),
                                  ButtonElement("b_no"), ButtonElement("b_retreat")});
    const std::string table = "TXT1903 = \"Faction 3\"\n";
    CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size(), "test");
    auto battle = std::make_unique<CMANBattle>();
    // Faction 3 attacks, so its name comes from text 1903 and "br_zr_at" reads "Faction 3"; the 9
    // men in entry 0 of its initial table appear as "9" in "br_inf_at".
    battle->attackers = {3};
    battle->defenders = {12};
    battle->initialTables[3][0].men = 9;
    // Ownership moves to the manager here, so the local pointer is null from now on; the values
    // had to be filled in before.
    CMANBattleManager::GetInstancePtr()->SetPendingBattle(std::move(battle));
    CMANBattleManager::Services().VisualizeWindow("AttackResolutionGround2Nations");
    uInterface::Window3D* shown = manager->FindWindow("AttackResolutionGround2Nations");
    ASSERT_NE(shown, nullptr);
    for (const auto& [element, text] : {std::pair{"br_zr_at", "Faction 3"}, std::pair{"br_inf_at", "9"}}) {
        auto* field = dynamic_cast<uInterface::Text3D*>(shown->FindComponent(element));
        ASSERT_NE(field, nullptr) << element;
        EXPECT_EQ(field->GetText(), text) << element;
    }
    // The pending battle and the loaded text live in singletons that outlast the test, so both are
    // emptied for the tests after it.
    CMANBattleManager::GetInstancePtr()->SetPendingBattle(nullptr);
    CTexto::GetInstancePtr()->Clear();
}

}  // namespace
