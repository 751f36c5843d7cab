// LAN games started from the menus by a player's hands: each game process in a folder of its own
// and in a window of an X server of its own, driven by the X server's pointer and keyboard (moves,
// button clicks and typed text, as a person's come). A host clicks a battle up through its three
// steps, a joiner types the host's address, and both enter that battle and start it; a host clicks
// a campaign up by seats and two joiners reach it as their seats' nations. The games' input scripts
// only wait for screens and log lines, take a screenshot at each (its file tells this test the
// screen is there, some frame turns after the previous input), and quit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NetGameSupport.h"
#include "NetMenuClicks.h"
#include "ProcessSupport.h"
#include "TestSupport.h"
#include "XServerSupport.h"

namespace netmenuxruntest {

using namespace netgame;
using namespace netmenuclicks;
namespace fs = std::filesystem;

constexpr int kWidth = 1024, kHeight = 768;

// A step of a player's script: wait for what shows the game is ready, then the screenshot whose
// file the test waits for before its next input.
std::string AtScreen(const char* screen) { return std::string("wait screen ") + screen + " 60000\nafter 300 shot\n"; }
// A frame of the same screen, some turns after the previous input: the next input cannot fall into
// the frame that read the previous one.
constexpr const char* kLater = "after 600 shot\n";

// One player's game in a window of its own X server.
class XPlayer {
public:
    XPlayer(const std::string& name, const std::string& xvfb, const std::string& xdotool, const std::string& script)
        : m_dir(fs::absolute(name)), m_xdotool(xdotool), m_x(xvfb, "1024x768x24") {
        Keys keys = MenuKeys();
        // A software-rendered window on a shared machine runs slower than a headless game.
        for (const Keys::value_type& key : Keys{{"EXECUTION_TIME", "300000"},
                                                {"FULL_SCREEN", "0"},
                                                {"RESX", std::to_string(kWidth)},
                                                {"RESY", std::to_string(kHeight)}})
            keys.push_back(key);
        m_game = std::make_unique<PlayerGame>(name, keys, script);
    }
    ~XPlayer() {
        if (m_pid > 0 && !m_waited) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    XPlayer(const XPlayer&) = delete;
    XPlayer& operator=(const XPlayer&) = delete;

    bool XRunning() const { return m_x.Running(); }
    const fs::path& Dir() const { return m_dir; }

    // The game as the program starts it, its window on this player's X server.
    void Start() {
        m_pid = fork();
        if (m_pid == 0) {
            if (chdir(m_dir.c_str()) != 0) _exit(126);
            const int fd = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 2) < 0) _exit(126);
            setenv("DISPLAY", m_x.Display().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
            execl(ZRHAB_GAME_BINARY, ZRHAB_GAME_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    int Wait() {
        int status = 0;
        m_waited = true;
        if (waitpid(m_pid, &status, 0) != m_pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
    }

    // Until the script's next screenshot is saved; false when the game ended or nothing changed
    // in its folder for a minute first.
    bool WaitForStep() {
        char name[64];
        std::snprintf(name, sizeof name, "zrhab_screenshot_shot%03d.bmp", m_step++);
        return WaitFor([&] { return fs::exists(m_dir / name); }, 60000);
    }
    // Until the log holds the text, at most timeoutMs without a change in the folder.
    bool WaitForLog(const std::string& text, int timeoutMs = 60000) {
        return WaitFor([&] { return Log().find(text) != std::string::npos; }, timeoutMs);
    }
    // The same for at most withinMs in all: a battle's folder is never quiet for long, its
    // streamed music writing the refill trace four times a second.
    bool WaitForLogWithin(const std::string& text, int withinMs) {
        return WaitFor([&] { return Log().find(text) != std::string::npos; }, withinMs, withinMs);
    }
    std::string Log() const { return m_game->Log(); }
    std::string Tail() const { return m_game->Tail(); }

    // The pointer to a point of the window, the left button pressed and released there.
    bool Click(Point p) {
        const long x = std::min<long>(kWidth - 1, std::lround(p.x * kWidth));
        const long y = std::min<long>(kHeight - 1, std::lround(p.y * kHeight));
        return X({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    }
    // The same held a while: the battle reads the button's state once a frame, and a click
    // between two frames would pass unseen.
    bool HeldClick(Point p) {
        const long x = std::min<long>(kWidth - 1, std::lround(p.x * kWidth));
        const long y = std::min<long>(kHeight - 1, std::lround(p.y * kHeight));
        return X({"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1", "sleep", "0.6", "mouseup", "1"});
    }
    bool Press(const std::vector<std::string>& names) {
        std::vector<std::string> args = {"key"};
        args.insert(args.end(), names.begin(), names.end());
        return X(args);
    }
    bool Type(const std::string& text) { return X({"type", text}); }

private:
    bool X(const std::vector<std::string>& args) {
        std::vector<std::string> all = {m_xdotool};
        all.insert(all.end(), args.begin(), args.end());
        xserver::ScopedEnv display("DISPLAY", m_x.Display());
        const std::string out = (m_dir / "xdotool.txt").string();
        return testsupport::RunProgram(all, out.c_str(), out.c_str()) == 0;
    }
    // Until done, the game's end, quietMs without a change in the folder or, given, totalMs.
    template <typename Done>
    bool WaitFor(Done done, int quietMs, int totalMs = -1) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(totalMs);
        const int watch = inotify_init1(IN_CLOEXEC);
        if (watch < 0) return false;
        inotify_add_watch(watch, m_dir.c_str(), IN_MODIFY | IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO);
        bool found = false;
        for (;;) {
            if (done()) {
                found = true;
                break;
            }
            siginfo_t ended{};
            if (waitid(P_PID, static_cast<id_t>(m_pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid == m_pid)
                break;
            int waitMs = quietMs;
            if (totalMs >= 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
                if (left.count() <= 0) break;
                waitMs = std::min<int>(waitMs, static_cast<int>(left.count()));
            }
            pollfd fd{watch, POLLIN, 0};
            if (poll(&fd, 1, waitMs) <= 0) break;
            char events[4096];
            if (read(watch, events, sizeof events) < 0) break;
        }
        close(watch);
        return found;
    }

    fs::path m_dir;
    std::string m_xdotool;
    xserver::Xvfb m_x;
    std::unique_ptr<PlayerGame> m_game;
    pid_t m_pid = -1;
    bool m_waited = false;
    int m_step = 0;
};

// The main menu to the entry, the default name cleared and this one typed.
void EnterAs(XPlayer& player, const std::string& name) {
    ASSERT_TRUE(player.WaitForStep()) << player.Tail();  // the main menu
    ASSERT_TRUE(player.Click(kLanGame));
    ASSERT_TRUE(player.WaitForStep()) << player.Tail();  // "Multiplayer"
    ASSERT_TRUE(player.Click(kNameBox));
    ASSERT_TRUE(player.WaitForStep()) << player.Tail();
    ASSERT_TRUE(player.Press({"BackSpace", "BackSpace", "BackSpace"}));
    ASSERT_TRUE(player.Type(name));
}
const std::string kEnterScript = AtScreen("MainMenu") + AtScreen("Multiplayer") + kLater;

// The entry's join button to its client screen, the search unticked and the host's address
// typed; Apply is the caller's, once the host waits.
void TypeHostAddress(XPlayer& player, const std::string& name, Point join) {
    EnterAs(player, name);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(player.Click(join));
    ASSERT_TRUE(player.WaitForStep()) << player.Tail();  // the client screen
    ASSERT_TRUE(player.Click(kAutoConnect));
    ASSERT_TRUE(player.WaitForStep()) << player.Tail();
    ASSERT_TRUE(player.Click(kAddressBox));
    ASSERT_TRUE(player.WaitForStep()) << player.Tail();
    ASSERT_TRUE(player.Type("127.0.0.1"));
}
std::string ClientScript(const char* screen) { return kEnterScript + AtScreen(screen) + kLater + kLater; }

// The programs the run needs; empty when one is not installed.
bool FindXPrograms(std::string& xvfb, std::string& xdotool) {
    xvfb = testsupport::FindOnPath("Xvfb");
    xdotool = testsupport::FindOnPath("xdotool");
    return !xvfb.empty() && !xdotool.empty();
}

// The log's lines of the battle's start: what a player's clicks got to.
std::string BattleSteps(const std::string& log) {
    std::string steps;
    for (const char* step : {"Network battle loaded", "The player's army deploys", "The player is ready", "The battle starts"})
        steps += std::string(step) + (log.find(step) != std::string::npos ? ": yes\n" : ": no\n");
    return steps;
}

// In the battle both players click through the fly-in, then the start plate, again until each
// one's log shows the effect (the first clicks can come before the battle takes them).
void ClickUntilBoth(std::vector<XPlayer*> players, Point point, const std::string& text) {
    for (int round = 0; round < 60; ++round) {
        bool all = true;
        for (XPlayer* player : players) {
            if (player->Log().find(text) != std::string::npos) continue;
            all = false;
            ASSERT_TRUE(player->HeldClick(point));
        }
        if (all) return;
        // A while for the click to show (and more than a double click's time before the next),
        // bounded: a wait for a quiet folder would last as long as the host's music plays.
        players[0]->WaitForLogWithin(text, 500);
    }
    for (XPlayer* player : players)
        ASSERT_NE(player->Log().find(text), std::string::npos)
            << "no \"" << text << "\" in " << player->Dir().filename() << "; its battle's steps:\n"
            << BattleSteps(player->Log()) << player->Tail();
}

// The host's clicks through "MierdaBattle1..3" (the first map; itself as nation 0, the joiner's
// seat as nation 3; its army bought for it) and the joiner's through "MultiplayerClient" with the
// typed address bring both into the host's battle, and both start it.
TEST(NetMenuXRunTest, AHostClicksABattleUpAndAJoinerTypesItsAddressAndBothStartIt) {
    std::string xvfb, xdotool;
    if (!FindXPrograms(xvfb, xdotool)) GTEST_SKIP() << "Xvfb or xdotool is not installed: no X server to click in";
    testsupport::ScopedTempDir dir;
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    std::string why;
    ASSERT_TRUE(MakeTablesPackWithServerPort(port, &why)) << why;

    const std::string battle =
        "wait log \"Network battle loaded\" 120000\nwait log \"The battle starts\" 120000\nafter 2000 quit\n";
    const std::string hostScript = kEnterScript + AtScreen("MierdaBattle1") + AtScreen("MierdaBattle2") + kLater +
                                   kLater + kLater + kLater + AtScreen("MierdaBattle3") + kLater + battle;
    const std::string joinerScript = ClientScript("MultiplayerClient") + battle;
    XPlayer host("host", xvfb, xdotool, hostScript);
    XPlayer joiner("joiner", xvfb, xdotool, joinerScript);
    ASSERT_TRUE(host.XRunning() && joiner.XRunning()) << "Xvfb did not start";
    for (const char* player : {"host", "joiner"}) UseTablesPack(player);

    host.Start();
    joiner.Start();
    // The joiner types the host's address while the host starts; it applies once the host waits
    // for the players (its connection attempts wait for the server only a while).
    TypeHostAddress(joiner, "Joiner", kJoinBattle);
    if (HasFatalFailure()) return;
    EnterAs(host, "Host");
    ASSERT_TRUE(host.Click(kHostBattle));
    ASSERT_TRUE(host.WaitForStep()) << host.Tail();  // "MierdaBattle1"
    ASSERT_TRUE(host.Click(kForward));
    for (Point p : {kRow0, kNation0, kRow1, kNation3, kForward}) {  // "MierdaBattle2"
        ASSERT_TRUE(host.WaitForStep()) << host.Tail();
        ASSERT_TRUE(host.Click(p));
    }
    ASSERT_TRUE(host.WaitForStep()) << host.Tail();  // "MierdaBattle3"
    ASSERT_TRUE(host.Click(kBuyForMe));
    ASSERT_TRUE(host.WaitForStep()) << host.Tail();
    ASSERT_TRUE(host.Click(kForward));
    ASSERT_TRUE(host.WaitForLog("Comprada unidad")) << host.Tail();
    ASSERT_TRUE(joiner.Click(kApply));

    for (XPlayer* player : {&host, &joiner})
        ASSERT_TRUE(player->WaitForLog("Network battle loaded", 120000)) << player->Tail();
    ClickUntilBoth({&host, &joiner}, kSkipFlyIn, "The player's army deploys");
    ClickUntilBoth({&host, &joiner}, kStartPlate, "The battle starts");
    const int hostCode = host.Wait();
    const int joinerCode = joiner.Wait();
    ASSERT_EQ(hostCode, 0) << host.Tail();
    ASSERT_EQ(joinerCode, 0) << joiner.Tail();

    // The names and the address came from the keyboard, the sides from the clicks.
    const std::string hostLog = host.Log(), joinerLog = joiner.Log();
    EXPECT_NE(joinerLog.find("MultiplayerClient: joining the battle at 127.0.0.1"), std::string::npos) << joiner.Tail();
    const std::string hostBattle = After(hostLog, "Network battle loaded: ");
    const std::string joinerBattle = After(joinerLog, "Network battle loaded: ");
    EXPECT_EQ(hostBattle.find("map 0, "), 0u) << hostBattle;
    EXPECT_NE(hostBattle.find("sides 0:0 3:1"), std::string::npos) << hostBattle;
    EXPECT_EQ(hostBattle.substr(0, hostBattle.find(", player")), joinerBattle.substr(0, joinerBattle.find(", player")));
    EXPECT_NE(hostBattle.find(", player 0"), std::string::npos) << hostBattle;
    EXPECT_NE(joinerBattle.find(", player 3"), std::string::npos) << joinerBattle;
    const std::string hostNet = testsupport::ReadFile(host.Dir() / "MultiplayerLog.txt");
    const std::string joinerNet = testsupport::ReadFile(joiner.Dir() / "MultiplayerLog.txt");
    EXPECT_NE(joinerNet.find("CNetClient : Player name: Host"), std::string::npos) << joiner.Tail();
    EXPECT_NE(hostNet.find("CNetServer :Joiner has connected -> NationId : 3"), std::string::npos) << host.Tail();
    for (const std::string* log : {&hostLog, &joinerLog}) EXPECT_NE(log->find("The battle starts"), std::string::npos);
}

// The host's clicks through "MierdaCampaign1" (three players: itself as nation 0, the second seat
// 3, the third 5) and "MultiCampaign2", and two joiners' through "MultiCampaignClient" with the
// typed address, bring all three into the campaign, each as its seat's nation.
TEST(NetMenuXRunTest, AHostClicksACampaignUpBySeatsAndTwoJoinersAtItsAddressReachItAsTheirSeats) {
    std::string xvfb, xdotool;
    if (!FindXPrograms(xvfb, xdotool)) GTEST_SKIP() << "Xvfb or xdotool is not installed: no X server to click in";
    testsupport::ScopedTempDir dir;
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    std::string why;
    // A campaign listens one below the server port.
    ASSERT_TRUE(MakeTablesPackWithServerPort(port + 1, &why)) << why;

    const std::string loaded = "wait log \"Network campaign loaded\" 120000\nafter 300 quit\n";
    std::string hostScript = kEnterScript + AtScreen("MierdaCampaign1");
    for (int i = 0; i < 8; ++i) hostScript += kLater;
    hostScript += AtScreen("MultiCampaign2") + loaded;
    XPlayer host("host", xvfb, xdotool, hostScript);
    XPlayer first("first", xvfb, xdotool, ClientScript("MultiCampaignClient") + loaded);
    XPlayer second("second", xvfb, xdotool, ClientScript("MultiCampaignClient") + loaded);
    ASSERT_TRUE(host.XRunning() && first.XRunning() && second.XRunning()) << "Xvfb did not start";
    for (const char* player : {"host", "first", "second"}) UseTablesPack(player);

    host.Start();
    first.Start();
    second.Start();
    TypeHostAddress(first, "First", kJoinCampaign);
    if (HasFatalFailure()) return;
    TypeHostAddress(second, "Second", kJoinCampaign);
    if (HasFatalFailure()) return;
    EnterAs(host, "Host");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(host.Click(kHostCampaign));
    for (Point p : {kPlayersList, kThreePlayers, kSeat0, kCampaignNation0, kSeat1, kCampaignNation3, kSeat2,
                    kCampaignNation5, kForward}) {  // "MierdaCampaign1"
        ASSERT_TRUE(host.WaitForStep()) << host.Tail();
        ASSERT_TRUE(host.Click(p));
    }
    ASSERT_TRUE(host.WaitForStep()) << host.Tail();  // "MultiCampaign2"
    ASSERT_TRUE(host.Click(kForward));
    ASSERT_TRUE(host.WaitForLog("Starting the campaign server for 3 players as nation 0")) << host.Tail();
    ASSERT_TRUE(first.Click(kApply));
    ASSERT_TRUE(second.Click(kApply));
    const int codes[] = {host.Wait(), first.Wait(), second.Wait()};
    ASSERT_EQ(codes[0], 0) << host.Tail();
    ASSERT_EQ(codes[1], 0) << first.Tail();
    ASSERT_EQ(codes[2], 0) << second.Tail();

    ExpectTheSeatsCampaign(host, first, second);
}

}  // namespace netmenuxruntest
