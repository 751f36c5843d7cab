// A forgotten password asked for from the game: the lobby server as the README starts it, an
// account made on it, and one game driven by its input script from the main menu to the Login
// screen and its reminder button. The request lands in the server's outbox, addressed to the
// account's e-mail, and the game says the reminder was sent; the password is in no file.
#include <gtest/gtest.h>

#include <sched.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "NetGameSupport.h"
#include "Platform/Lobby/LobbyService.h"
#include "TestSupport.h"
#include "Tools/LobbyServer/LobbyDaemonSupport.h"

namespace lobbyreminderruntest {

namespace fs = std::filesystem;
using netgame::Keys;
using netgame::PlayerGame;

constexpr const char* kNick = "carol";
constexpr const char* kEmail = "carol@example.org";
constexpr const char* kPassword = "pw-Carol-7731";

// The account made through the game's own lobby client; the server's answer (0 made), -1 when
// none came.
int MakeAccount(int port) {
    LobbyService::SEndpoint endpoint;
    endpoint.port = static_cast<std::uint16_t>(port);
    auto backend = LobbyService::CreateTcpBackend(endpoint);
    auto presence = backend->CreatePresence();
    if (presence->Initialize(11386, 1, 0) != 0) return -1;
    int made = -1;
    presence->NewUser(kNick, kEmail, kPassword, [&made](int result) { made = result; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (made < 0 && std::chrono::steady_clock::now() < end) {
        presence->Think();
        sched_yield();
    }
    presence->Destroy();
    return made;
}

// The menu settings of the LAN road's runs, the lobby server's ports, a short run.
Keys ReminderKeys(int port, int httpPort) {
    return {{"EXECUTION_TIME", "90000"},   {"INTERFACE_MODE", "2"},         {"NETCONNECT", "0"},
            {"NETHOST", "0"},              {"RENDER_HIERBA", "0"},          {"RENDER_CLOUDS", "0"},
            {"RENDER_BLOOM_EFFECT", "0"},  {"RENDER_SHADOWMAPS", "0"},      {"LOBBY_HOST", "\"127.0.0.1\""},
            {"LOBBY_PORT", std::to_string(port)}, {"LOBBY_HTTP_PORT", std::to_string(httpPort)}};
}

// Where the screens put what the script clicks (fractions of the window).
constexpr const char* kOnline = "click 0.5 0.5\n";            // main menu, text 11523
constexpr const char* kNickBox = "click 0.361 0.3932\n";      // "Login": the log-in panel
constexpr const char* kEmailBox = "click 0.361 0.4245\n";
constexpr const char* kPasswordBox = "click 0.361 0.4557\n";
constexpr const char* kForgotPassword = "click 0.2637 0.5833\n";
constexpr const char* kMessageOk = "click 0.5 0.535\n";      // the message window's button; empty room without it

std::string Script() {
    std::string s = "wait screen MainMenu 60000\n";
    // The Login screen's build closes the presence connection: the click has landed.
    s += std::string("repeat\nafter 500 ") + kOnline + "until log \"Disconnecting from GameSpy Presence\" 30000\n";
    s += "wait screen Login 20000\n";
    // The whole log-in panel filled, so the password has been typed into the game too.
    s += std::string("after 300 ") + kNickBox + "after 200 type " + kNick + "\n";
    s += std::string("after 300 ") + kPasswordBox + "after 200 type " + kPassword + "\n";
    // A lost click leaves the box empty (text 20130, closed by the next round) or the address
    // unsent: each round types it afresh.
    s += std::string("repeat\nafter 300 ") + kMessageOk + "after 300 " + kEmailBox;
    for (int i = 0; i < 20; ++i) s += "key BACK\n";
    s += std::string("after 200 type ") + kEmail + "\n" + "after 300 " + kForgotPassword + "wait ms 2000\n" +
         "until log \"A reminder was sent to your e-mail address.\" 60000\n";
    s += "after 500 shot\nquit\n";
    return s;
}

// Every regular file under the folder, links not followed, that holds the text.
std::vector<std::string> FilesHolding(const fs::path& folder, const std::string& text) {
    std::vector<std::string> found;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_symlink()) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && testsupport::ReadFile(it->path()).find(text) != std::string::npos)
            found.push_back(it->path().string());
    }
    return found;
}

TEST(LobbyReminderRun, TheGameAsksForAReminderAndItLandsInTheOutbox) {
    testsupport::ScopedTempDir dir;
    lobbytest::CDaemonProcess daemon(ZRHAB_LOBBYD,
                                     {"--port", "0", "--http-port", "0", "--accounts", "accounts.txt", "--outbox", "outbox.txt"},
                                     "lobbyd-stderr.txt");
    ASSERT_GT(daemon.pid, 0);
    const int port = daemon.ReadPort("lobby port ");
    const int httpPort = daemon.ReadPort("http port ");
    ASSERT_GT(port, 0) << testsupport::ReadFile("lobbyd-stderr.txt");
    ASSERT_GT(httpPort, 0);
    ASSERT_EQ(MakeAccount(port), 0) << testsupport::ReadFile("lobbyd-stderr.txt");

    PlayerGame game("player", ReminderKeys(port, httpPort), Script());
    game.Start();
    ASSERT_EQ(game.Wait(), 0) << game.Tail();
    EXPECT_EQ(daemon.Stop(), 0);

    // One request or more (a round may have sent it before its answer was seen), each for the
    // account's address as typed, mailed to the account's e-mail.
    const std::string outbox = testsupport::ReadFile("outbox.txt");
    const std::string request = std::string("reminder to=") + kEmail + " template=Template%20example email:" + kEmail +
                                " from=127.0.0.1\n";
    ASSERT_FALSE(outbox.empty()) << testsupport::ReadFile("lobbyd-stderr.txt") << game.Tail();
    for (std::size_t at = 0; at < outbox.size();) {
        const std::size_t end = outbox.find('\n', at);
        EXPECT_EQ(outbox.substr(at, end == std::string::npos ? end : end + 1 - at), request);
        at = end == std::string::npos ? outbox.size() : end + 1;
    }
    EXPECT_NE(testsupport::ReadFile("lobbyd-stderr.txt").find("reminder request stored\n"), std::string::npos);
    // The game showed its answer (and logged it, as it logs a failure); no failure came first.
    const std::string log = game.Log();
    EXPECT_NE(log.find("GameMenu::CMenuLogin::OnForgotPasswordOrNickFunctor : A reminder was sent to your e-mail address."),
              std::string::npos)
        << game.Tail();
    EXPECT_EQ(log.find("The reminder could not be sent"), std::string::npos) << game.Tail();

    // Typed into the game, kept as a hash by the server: in no file of the run but the script
    // that typed it.
    fs::remove("player/input.txt");
    EXPECT_NE(testsupport::ReadFile("accounts.txt").find(std::string("\t") + kNick + "\t" + kEmail + "\t$y$"), std::string::npos);
    EXPECT_EQ(FilesHolding(dir.Path(), kPassword), std::vector<std::string>{});
}

}  // namespace lobbyreminderruntest
