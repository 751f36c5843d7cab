// The lobby presence wrapper over the in-memory lobby service: the connection opened on demand,
// log-in and new-account answers, the error record in the log, an unavailable service.
#include <gtest/gtest.h>

#include "LobbyTestDoubles.h"

namespace gamespypresencetest {

using namespace GameMenu;
using lobbytestdoubles::LobbyWrapperTest;
using Strings = std::vector<std::string>;

class GameSpyPresenceTest : public LobbyWrapperTest {
protected:
    // Fetches the singleton anew on each call, so no test holds on to an old pointer.
    CGameSpyPresence* Presence() { return CGameSpyPresence::GetInstance(); }
};

TEST_F(GameSpyPresenceTest, LoginOpensTheConnectionOnceAndAnswersWithTheProfile) {
    lobby->accounts["alice"] = {"alice@example.org", "secret", 100123};
    EXPECT_FALSE(Presence()->IsConnected());
    // The returned 0 means that the request was started, not that the log-in succeeded. The second
    // attempt below, with a wrong password, also returns 0 and fails only in its answer.
    EXPECT_EQ(Presence()->Login("alice", "alice@example.org", "secret", &login), 0);
    EXPECT_TRUE(Presence()->IsConnected());
    EXPECT_TRUE(login.calls.empty());  // answers come inside Think
    Presence()->Think();
    EXPECT_EQ(login.calls, Strings{"presence 1 100123"});
    EXPECT_EQ(Count("ConnectResponse : Callback presence : Connected"), 1);
    // A second log-in reuses the connection.
    EXPECT_EQ(Presence()->Login("alice", "alice@example.org", "wrong", &login), 0);
    Presence()->Think();
    // Two log-ins but a single initialisation, which proves that the open connection was used
    // again.
    EXPECT_EQ(Count("Initializing GameSpy Presence"), 1);
    EXPECT_EQ(login.calls.back(), "presence 0 0");
    EXPECT_EQ(Count("Callback presence : CONNECT FAILED"), 1);
}

TEST_F(GameSpyPresenceTest, ThePasswordNeverReachesTheLog) {
    lobby->accounts["alice"] = {"alice@example.org", "hunter22", 100123};
    Presence()->Login("alice", "alice@example.org", "hunter22", &login);
    Presence()->NewUser("bob", "bob@example.org", "hunter22", &login);
    Presence()->Think();
    // Searches the captured log after both operations that take a password. The two lines below
    // show that the name and mail address are logged, so the log is not simply empty.
    EXPECT_EQ(Count("hunter22"), 0);
    EXPECT_EQ(Count("GameMenu::CGameSpyPresence::Login : Login user: alice, alice@example.org"), 1);
    EXPECT_EQ(Count("GameMenu::CGameSpyPresence::NewUser : Creating new user: bob, bob@example.org"), 1);
}

// The answer carries an error code beside the success flag: 0 when the account was made, otherwise
// the code the service gave, here 514. The call itself returns 0 in both cases, because the
// refusal arrives later through Think.
TEST_F(GameSpyPresenceTest, NewUserAnswersWithTheLastErrorCode) {
    EXPECT_EQ(Presence()->NewUser("bob", "bob@example.org", "pw", &login), 0);
    Presence()->Think();
    EXPECT_EQ(login.calls, Strings{"newuser 1 0"});
    lobby->newUserError = 514;
    login.calls.clear();
    EXPECT_EQ(Presence()->NewUser("carol", "carol@example.org", "", &login), 0);
    Presence()->Think();
    EXPECT_EQ(login.calls, Strings{"newuser 0 514"});
    EXPECT_EQ(Count("Callback presence : NewUserResponse error"), 1);
}

TEST_F(GameSpyPresenceTest, AnUnavailableServiceIsNeverCalled) {
    // Each of these answers counts as unavailable. All three operations must then return something
    // other than 0 and open no connection.
    for (int answer : {0, 2, 3}) {
        lobby->availability = answer;
        lobby->ClearSent();
        EXPECT_NE(Presence()->Login("alice", "alice@example.org", "secret", &login), 0) << answer;
        EXPECT_NE(Presence()->NewUser("alice", "alice@example.org", "secret", &login), 0) << answer;
        EXPECT_NE(Presence()->NewProfile("alice", &login), 0) << answer;
        EXPECT_FALSE(Presence()->IsConnected());
        EXPECT_TRUE(lobby->Sent().empty());
    }
}

TEST_F(GameSpyPresenceTest, ErrorRecordsAreLoggedByName) {
    struct Case {
        LobbyService::SPresenceError error;
        Strings expected;  // the log lines' messages, in order
    };
    // The rule of dashes is as long as its heading: 5 for "ERROR", 11 for "FATAL ERROR". The last
    // field of the record chooses between them. The texts for unknown values contain a line break
    // of their own, so the number follows on a new line.
    const Case cases[] = {
        {{3, 260, "Bad password", false},
         {"-----\n", "ERROR\n", "-----\n", "Callback presence : RESULT: GP_NETWORK_ERROR , 3\n",
          "Callback presence : ERROR CODE: GP_LOGIN_BAD_PASSWORD , 260\n",
          "Callback presence : ERROR STRING: Bad password\n"}},
        {{9, 515, "Odd", true},
         {"-----------\n", "FATAL ERROR\n", "-----------\n", "Callback presence : RESULT: Unknown result!\n , 9\n",
          "Callback presence : ERROR CODE: Unknown error code!\n , 515\n", "Callback presence : ERROR STRING: Odd\n"}},
    };
    for (const Case& c : cases) {
        lines.clear();
        login.calls.clear();
        PresenceCallbacks::ErrorCallback(&login, c.error);
        // Stops on a different number of lines, because the loop uses the same index for both
        // lists.
        ASSERT_EQ(lines.size(), c.expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string tail = "ErrorCallback : " + c.expected[i];
            // Compares only the end of each line, as the start may hold other details. The minimum
            // handles a line shorter than the expected tail: with 10 characters against 20 the
            // start is 10 - 10 = 0, so the check fails normally, where an offset beyond the end
            // would throw.
            EXPECT_EQ(lines[i].substr(lines[i].size() - std::min(lines[i].size(), tail.size())), tail) << i;
        }
        // After the log lines the receiver still gets the error with its text.
        EXPECT_EQ(login.calls, Strings{"error " + c.error.text});
    }
    EXPECT_STREQ(PresenceCallbacks::ErrorCodeName(0), "GP_GENERAL");
    EXPECT_STREQ(PresenceCallbacks::ErrorCodeName(3329), "GP_SEARCH_CONNECTION_FAILED");
    EXPECT_STREQ(PresenceCallbacks::ResultName(4), "GP_SERVER_ERROR");
    EXPECT_STREQ(PresenceCallbacks::ResultName(-1), "Unknown result!\n");
}

TEST_F(GameSpyPresenceTest, DisconnectClosesAndMayRunInsideAnAnswer) {
    Presence()->Disconnect();  // no connection: only the log line
    EXPECT_EQ(Count("GameMenu::CGameSpyPresence::Disconnect : Disconnecting from GameSpy Presence"), 1);
    EXPECT_FALSE(Presence()->IsConnected());
    // The Login screen closes the connection from inside the log-in's answer.
    struct SClosingLogin : lobbytestdoubles::SLogin {
        void OnPresenceConnected(bool success, std::uint32_t profile) override {
            // Records the answer first, so the call is kept even though the connection is closed
            // right after it.
            SLogin::OnPresenceConnected(success, profile);
            CGameSpyPresence::GetInstance()->Disconnect();
        }
    } closing;
    lobby->accounts["alice"] = {"alice@example.org", "secret", 100123};
    ASSERT_EQ(Presence()->Login("alice", "alice@example.org", "secret", &closing), 0);
    // Think is still at work when the receiver closes the connection, so it must not rely on that
    // connection after the answer returns.
    Presence()->Think();
    EXPECT_EQ(closing.calls, Strings{"presence 1 100123"});
    EXPECT_FALSE(Presence()->IsConnected());
    // A further round after closing must simply find nothing to do.
    Presence()->Think();
}

}  // namespace gamespypresencetest
