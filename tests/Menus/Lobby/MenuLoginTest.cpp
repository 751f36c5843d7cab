// The Login screen against the in-memory lobby service: nick rules, the empty-field and account
// results, the two-stage log-in into the game browser, the lost-connection text shown once, and
// the reminder buttons against the lobby server's reminder pages.
#include <gtest/gtest.h>



#include "Config/Config.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Lobby/GameSpyPresence.h"
#include "Menus/Lobby/LobbyBackend.h"
#include "Menus/Lobby/MenuLogin.h"
#include "Menus/MenuTestSupport.h"
#include "Menus/Multiplayer/NetConfig.h"
#include "LobbyPagesThread.h"
#include "Platform/Lobby/LobbyFake.h"

namespace menulogintest {

using GameMenu::CMenuLogin;

// Drives the Login screen through its button functors and reads the outcome from its windows, the
// manager's last screen and the lines sent to the in-memory service. A functor checks the fields
// and starts a request; Frames then runs the screen's Update, which lets the answers arrive and
// moves the log-in on. The fixture holds one service and one screen for each test, while the
// wrappers, the configuration, the password and the stored error text are shared state outside it.
// That is why the tear-down resets the lobby state explicitly.
class MenuLoginTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        std::filesystem::create_directories("MainMenu");
        // Each id gets a short text of its own, so comparing a window's text shows which id the
        // screen chose.
        Texts({{20040, "connect failed"}, {20105, "account made"}, {20106, "wait"}, {20110, "reminder sent"},
               {20120, "nick taken"}, {20124, "fill all"}, {20125, "other"}, {20126, "short"},
               {20127, "bad first"}, {20128, "bad char"}, {20129, "reminder failed"}, {20130, "no email"},
               {11511, "msg"}, {11687, "No map"}});
        auto fake = std::make_unique<LobbyService::CFakeLobby>();
        lobby = fake.get();
        // The one account known at the start: e-mail, password and profile number. The number
        // comes back in the line "Connect alice 100001" once the log-in reaches the peer.
        lobby->accounts["alice"] = {"alice@example.com", "secret", 100001};
        GameMenu::SetLobbyBackend(std::move(fake));
        screen = std::make_unique<CMenuLogin>(&manager);
        manager.Add(screen.get());
        ASSERT_TRUE(screen->Build());
    }
    // Both connections end while the screen still exists, and the backend is removed only after
    // the screen. The password and the error text would otherwise carry over into the next test.
    void TearDown() override {
        GameMenu::CGameSpyPeer::GetInstance()->Disconnect();
        GameMenu::CGameSpyPresence::GetInstance()->Disconnect();
        screen.reset();
        GameMenu::SetLobbyBackend(nullptr);
        GameMenu::ClearLobbyPassword();
        GameMenu::LobbyErrorText().clear();
        MenuTest::TearDown();
    }
    void Fill(const std::string& nick, const std::string& email, const std::string& password) {
        screen->GetNickBox()->SetText(nick);
        screen->GetEmailBox()->SetText(email);
        screen->GetPasswordBox()->SetText(password);
    }
    // One frame is one Update of the screen; without frames a pending request gets no answer.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) screen->Update();
    }
    // A closed window gives "(closed)", so one comparison checks both that the window is open and
    // what it says.
    std::string Message() const {
        return screen->GetMessageWindow()->IsOpen() ? screen->GetMessageWindow()->GetText() : "(closed)";
    }

    LobbyService::CFakeLobby* lobby = nullptr;
    std::unique_ptr<CMenuLogin> screen;
};

// The cases sit on the edges of the rules: two characters are too few and three are enough; a
// leading 1 or 9 is refused but 0 is not; '}' passes while '~', the next character, does not. The
// literals with \x are split because the 'b' after the escape would be read as another hex digit.
TEST(MenuLoginNick, RulesOfTheNick) {
    struct Case {
        std::string nick;
        // The id of the text that explains the refusal, or 0 for an accepted nick.
        int text;
    } cases[] = {{"ab", 20126}, {"1abc", 20127}, {"@abc", 20127}, {"#abc", 20127}, {"+abc", 20127},
                 {":abc", 20127}, {"9abc", 20127}, {"0abc", 0},    {"a b", 20128},  {"a~b", 20128},
                 {"a!b", 20128},  {"a\x7F" "b", 20128}, {"a\xE9" "b", 20128}, {"abc", 0}, {"a}b", 0}};
    for (const Case& c : cases) EXPECT_EQ(CMenuLogin::CheckNick(c.nick), c.text) << c.nick;
}

TEST_F(MenuLoginTest, BoxesTakeTheirLengths) {
    EXPECT_EQ(screen->GetNickBox()->GetMaxLength(), 19);
    EXPECT_EQ(screen->GetEmailBox()->GetMaxLength(), 50);
    EXPECT_EQ(screen->GetPasswordBox()->GetMaxLength(), 30);
    EXPECT_EQ(screen->GetNewNickBox()->GetMaxLength(), 19);
    EXPECT_TRUE(screen->IsReady());
    EXPECT_EQ(C_Config::GetInstancePtr()->MapName, "No map");
}

TEST_F(MenuLoginTest, BadFieldsShowTheirTextWithoutARequest) {
    struct Case {
        std::string nick, email, password, text;
    } cases[] = {{"alice", "alice@example.com", "", "fill all"},
                 {"", "alice@example.com", "secret", "fill all"},
                 {"ab", "alice@example.com", "secret", "short"},
                 {"1abc", "alice@example.com", "secret", "bad first"},
                 {"a b", "alice@example.com", "secret", "bad char"}};
    for (const Case& c : cases) {
        // Closes the previous case's message, so that it can't be taken for this one's.
        screen->GetMessageWindow()->ResetState();
        Fill(c.nick, c.email, c.password);
        screen->OnLoginFunctor();
        EXPECT_EQ(Message(), c.text) << c.nick;
        EXPECT_FALSE(screen->GetWaitWindow()->IsOpen());
    }
    // Checked after the loop, so it covers all the cases together.
    EXPECT_TRUE(lobby->Sent().empty());
    // The nick and e-mail were saved all the same.
    const auto saved = LoadNetConfig(NetConfigInfo::kNetConfigFile);
    // "a b" is the nick of the last case, so even a refused nick is written to the file.
    EXPECT_EQ(saved.GetPlayerName(), "a b");
    EXPECT_EQ(saved.GetEmail(), "alice@example.com");
}

TEST_F(MenuLoginTest, NewUserResults) {
    struct Case {
        int code;
        std::string text;
    } cases[] = {{514, "nick taken"}, {600, "other"}, {0, "account made"}};
    // The successful case has to stay last: the checks after the loop read the log-in panel as
    // that case left it.
    for (const Case& c : cases) {
        screen->GetMessageWindow()->ResetState();
        // Set before the button is pressed; 514 has a text of its own, 600 gets the general one
        // and 0 means success.
        lobby->newUserError = c.code;
        screen->GetNewNickBox()->SetText("bob");
        screen->GetNewEmailBox()->SetText("bob@example.com");
        screen->GetNewPasswordBox()->SetText("pw");
        screen->OnNewUserFunctor();
        // The wait window opens within the button's call, and the result replaces it during the
        // frames that follow.
        EXPECT_TRUE(screen->GetWaitWindow()->IsOpen());
        Frames(2);
        EXPECT_FALSE(screen->GetWaitWindow()->IsOpen());
        EXPECT_EQ(Message(), c.text) << c.code;
    }
    // The new account is in the log-in panel, ready for the log-in button.
    EXPECT_EQ(screen->GetNickBox()->GetText(), "bob");
    EXPECT_EQ(screen->GetEmailBox()->GetText(), "bob@example.com");
    EXPECT_EQ(screen->GetPasswordBox()->GetText(), "pw");
}

TEST_F(MenuLoginTest, LogInConnectsThePeerAndOpensTheBrowser) {
    Fill("alice", "alice@example.com", "secret");
    screen->OnLoginFunctor();
    EXPECT_TRUE(screen->GetWaitWindow()->IsOpen());
    // Stops as soon as the browser is asked for; the limit of five frames keeps a log-in that
    // never finishes from hanging the test.
    for (int i = 0; i < 5 && manager.Last() != "ServerList"; ++i) Frames(1);
    EXPECT_EQ(manager.Last(), "ServerList");
    EXPECT_EQ(std::string(C_Config::GetInstancePtr()->PLAYER_NAME), "alice");
    EXPECT_STREQ(GameMenu::LobbyPassword(), "secret");
    bool connected = false;
    // The peer connects with the profile number of the account, which the screen itself was never
    // given.
    for (const std::string& line : lobby->Sent()) connected |= line == "Connect alice 100001";
    EXPECT_TRUE(connected);
    // The presence connection is already closed when the browser opens; only the peer's stays.
    EXPECT_FALSE(GameMenu::CGameSpyPresence::GetInstance()->IsConnected());
}

TEST_F(MenuLoginTest, AFailedPeerConnectionShowsTheErrorWindow) {
    // Set before the log-in starts, so the account is accepted and the failure strikes at the
    // second stage. It shows in the error window, not in the message window.
    lobby->FailNextConnect(LobbyService::kConnectDisconnected);
    Fill("alice", "alice@example.com", "secret");
    screen->OnLoginFunctor();
    for (int i = 0; i < 5 && !screen->GetErrorWindow()->IsOpen(); ++i) Frames(1);
    ASSERT_TRUE(screen->GetErrorWindow()->IsOpen());
    EXPECT_EQ(screen->GetErrorWindow()->GetText(), "connect failed");
    EXPECT_FALSE(screen->GetWaitWindow()->IsOpen());
    EXPECT_NE(manager.Last(), "ServerList");
    // Closing the error window is what brings the connection state back to idle.
    screen->OnErrorWindowClosed();
    EXPECT_EQ(screen->GetConnectionState(), CMenuLogin::kConnectionIdle);
}

TEST_F(MenuLoginTest, AWrongPasswordShowsThePresenceError) {
    Fill("alice", "alice@example.com", "wrong");
    screen->OnLoginFunctor();
    Frames(2);
    // This text is not among those loaded in SetUp: it comes from the service and is shown as it
    // is.
    EXPECT_EQ(Message(), "Log-in refused");
    EXPECT_FALSE(screen->GetWaitWindow()->IsOpen());
}

// With an empty failure the screen falls back to the text of id 20040; otherwise it shows the
// service's own words. Both the log-in and the new-user button are tried with each case.
TEST_F(MenuLoginTest, AnUnreachableServiceSaysWhyWhenItKnows) {
    struct Case {
        std::string failure, text;
    } cases[] = {{"", "connect failed"}, {"The lobby server shows a different certificate", "The lobby server shows a different certificate"}};
    for (const Case& c : cases) {
        screen->GetMessageWindow()->ResetState();
        lobby->availability = 0;
        lobby->failure = c.failure;
        Fill("alice", "alice@example.com", "secret");
        screen->OnLoginFunctor();
        // No frame is run first: the message is already open when the button's call returns.
        EXPECT_EQ(Message(), c.text) << c.failure;
        EXPECT_FALSE(screen->GetWaitWindow()->IsOpen());
        screen->GetMessageWindow()->ResetState();
        screen->GetNewNickBox()->SetText("bob");
        screen->GetNewEmailBox()->SetText("bob@example.com");
        screen->GetNewPasswordBox()->SetText("pw");
        screen->OnNewUserFunctor();
        EXPECT_EQ(Message(), c.text) << c.failure;
        // Shown where it was met, not again on the next visit of the screen.
        EXPECT_TRUE(GameMenu::LobbyErrorText().empty());
    }
}

TEST_F(MenuLoginTest, AStoredLobbyErrorShowsOnce) {
    GameMenu::LobbyErrorText() = "lost";
    screen->OnEnter();
    EXPECT_EQ(Message(), "lost");
    screen->GetMessageWindow()->ResetState();
    // The second visit finds nothing to show, because the first one used up the stored text.
    screen->OnEnter();
    EXPECT_EQ(Message(), "(closed)");
}

TEST_F(MenuLoginTest, WhileAWindowIsOpenOtherElementsGetNoClick) {
    screen->GetMessageWindow()->Open("x", 1);
    // A click on the new-user button's spot reaches the window alone.
    ClickAt(0, 0);
    const std::size_t before = lobby->Sent().size();
    Frames(1);
    EXPECT_EQ(lobby->Sent().size(), before);
}

TEST_F(MenuLoginTest, EscapeLeavesForTheMainMenuUnlessABoxIsEdited) {
    screen->GetNickBox()->StartEditing();
    // While a box is edited the key counts as handled, yet the screen stays.
    EXPECT_TRUE(screen->OnKeyPressed("\x1b"));
    EXPECT_NE(manager.Last(), "MainMenu");
    screen->GetNickBox()->SetEditing(false);
    // With no box in editing a typed character is not taken, which shows that the next Escape
    // reaches the screen itself.
    EXPECT_FALSE(screen->OnChar("a"));
    EXPECT_TRUE(screen->OnKeyPressed("\x1b"));
    EXPECT_EQ(manager.Last(), "MainMenu");
}

// Goes through the three outcomes in turn: no e-mail given, no server answering, and a request
// accepted.
TEST_F(MenuLoginTest, ReminderButtons) {
    screen->GetEmailBox()->SetText("");
    screen->OnForgotPasswordOrNickFunctor();
    EXPECT_EQ(Message(), "no email");

    // Nobody listens at the configured pages: the request fails and says so.
    screen->GetMessageWindow()->ResetState();
    C_Config::GetInstancePtr()->LOBBY_HTTP_PORT = 1;
    screen->GetEmailBox()->SetText("alice@example.com");
    screen->OnForgotPasswordOrNickFunctor();
    EXPECT_EQ(Message(), "reminder failed");

    // The lobby server's pages take the request.
    lobbytestsupport::CServiceThread pages("outbox.txt", [](const std::string& who) { return who; });
    ASSERT_TRUE(pages.Ok());
    const std::string url = pages.Url("");
    // Takes the port from behind the last colon; atoi stops at the first character that is no
    // digit, so ":8080/" would give 8080.
    C_Config::GetInstancePtr()->LOBBY_HTTP_PORT = std::atoi(url.substr(url.rfind(':') + 1).c_str());
    screen->GetMessageWindow()->ResetState();
    screen->OnForgotPasswordOrNickFunctor();
    EXPECT_EQ(Message(), "reminder sent");
    // Shows that the request went out under the e-mail address, not just that the screen reported
    // success.
    EXPECT_NE(testsupport::ReadFile("outbox.txt").find("email:alice@example.com"), std::string::npos);
}

TEST_F(MenuLoginTest, TheWaitCanBeGivenUp) {
    Fill("alice", "alice@example.com", "secret");
    screen->OnLoginFunctor();
    ASSERT_TRUE(screen->GetWaitWindow()->IsOpen());
    EXPECT_EQ(screen->GetWaitWindow()->GetNumButtons(), 1);
    screen->OnWaitCancelled();
    EXPECT_FALSE(screen->GetWaitWindow()->IsOpen());
    EXPECT_FALSE(GameMenu::CGameSpyPresence::GetInstance()->IsConnected());
    // Gives a late answer the chance to arrive: after the cancel it must not carry the log-in on
    // to the browser.
    Frames(3);
    EXPECT_NE(manager.Last(), "ServerList");
}

}  // namespace menulogintest
