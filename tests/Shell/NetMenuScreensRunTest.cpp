// The LAN game screens a host walks in the built game (headless, menus, driven by an input script),
// each saved as a screenshot: the entry the main menu's "LAN Game" opens, the join screen, the
// battle set-up's players page and the waiting window, which tells the host the address and port
// a joiner on another machine types.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "NetGameSupport.h"
#include "NetMenuClicks.h"
#include "ScreenshotSupport.h"
#include "TestSupport.h"

namespace netmenuscreenstest {

using namespace netgame;
using namespace netmenuclicks;
namespace fs = std::filesystem;

// The back button of every menu screen, at the centre of its caption.
constexpr Point kBack{0.0725, 0.8108};

TEST(NetMenuScreensRunTest, TheLanScreensAreShotAndTheWaitingHostIsToldItsAddressAndPort) {
    testsupport::ScopedTempDir dir;
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    std::string why;
    ASSERT_TRUE(MakeTablesPackWithServerPort(port, &why)) << why;
    const std::string script =
        std::string("wait screen MainMenu 60000\n") + Click(kLanGame) + "wait screen Multiplayer 20000\n" +
        "after 800 shot\n" +  // 0: the entry
        "after 300 " + Click(kJoinBattle) + "wait screen MultiplayerClient 20000\n" +
        "after 800 shot\n" +  // 1: the join screen
        "after 300 " + Click(kBack) + "wait screen Multiplayer 20000\n" +
        "after 300 " + Click(kHostBattle) + "wait screen MierdaBattle1 20000\n" +
        "after 300 " + Click(kForward) + "wait screen MierdaBattle2 20000\n" +
        "after 800 shot\n" +  // 2: the players page
        "after 300 " + Click(kRow0) + "after 300 " + Click(kNation0) + "after 300 " + Click(kRow1) + "after 300 " +
        Click(kNation3) + "after 300 " + Click(kForward) + "wait screen MierdaBattle3 20000\n" +
        "after 300 " + Click(kBuyForMe) + "after 300 " + Click(kForward) +
        "wait log \"The host waits for its players at\" 20000\n" +
        "after 1500 shot\n" +  // 3: the waiting window, after its first polls
        "after 300 quit\n";
    PlayerGame host("host", MenuKeys(), script);
    UseTablesPack("host");
    host.Start();
    ASSERT_EQ(host.Wait(), 0) << host.Tail();

    const std::string log = host.Log();
    const std::string where = After(log, "The host waits for its players at ");
    ASSERT_FALSE(where.empty()) << host.Tail();
    EXPECT_EQ(where.substr(where.rfind(':') + 1), std::to_string(port)) << where;
    EXPECT_NE(where.rfind(':'), 0u) << where;

    const fs::path previous = fs::current_path();
    fs::current_path("host");
    for (int shot = 0; shot < 4; ++shot) {
        const Platform::ImageData image = gamerun::Screenshot(shot);
        ASSERT_FALSE(image.levels.empty()) << shot;
        EXPECT_EQ(image.width, 1024u) << shot;
    }
    // The waiting window changes the picture of the page under it.
    EXPECT_GT(gamerun::ChangedPixels(gamerun::Screenshot(3), gamerun::Screenshot(2), 0, 0, 1024, 768), 10000);
    fs::current_path(previous);
}

}  // namespace netmenuscreenstest
