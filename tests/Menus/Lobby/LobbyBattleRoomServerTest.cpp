// A joining battle room over our lobby server in process: the host is another client of the
// server; the room hears the host's rules and credits command through the game's TCP client.
#include <gtest/gtest.h>

#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Lobby/LobbyBackend.h"
#include "Menus/Lobby/MenuLobbyBattleSides.h"
#include "RoomServerSupport.h"

namespace lobbybattleserverttest {

using roomservertest::Browser;
using BattleRoomServerTest = roomservertest::CRoomServerTest<GameMenu::CMenuLobbyBattleJoin>;

TEST_F(BattleRoomServerTest, JoinerHearsTheHostsRulesAndCredits) {
    ASSERT_TRUE(harness.listening);
    lobbytest::SPlayer& hostPlayer = harness.AddPlayer("hosty");
    ASSERT_TRUE(harness.Connect(hostPlayer));
    ASSERT_TRUE(harness.Host(hostPlayer, 2));

    // The local player's account, made and logged in through the game's own service (the log-in
    // leaves the ticket the chat connection needs there), and the game's peer connected.
    ASSERT_NO_FATAL_FAILURE(ConnectMel());
    GameMenu::CGameSpyPeer* peer = GameMenu::CGameSpyPeer::GetInstance();

    Browser browser;
    peer->StartListingGames(&browser);
    ASSERT_TRUE(Pump([&] { return !browser.games.empty(); }));
    peer->StopListingGames();
    peer->JoinStagingRoom(browser.games.front(), "", &browser);
    ASSERT_TRUE(Pump([&] { return browser.joined >= 0; }));
    ASSERT_EQ(browser.joined, 1);

    room = std::make_unique<GameMenu::CMenuLobbyBattleJoin>(&manager);
    manager.Add(room.get());
    ASSERT_TRUE(manager.ChangeScreen(GameMenu::CMenuLobbyBattleJoin::kName));
    EXPECT_EQ(room->Row(0).Nick(), "hosty");
    EXPECT_EQ(room->Row(1).Nick(), "mel");
    EXPECT_EQ(room->GetLocalRow(), 1);

    C_Config& config = *C_Config::GetInstancePtr();
    config.ACTIVE_FUEL = true;
    hostPlayer.peer->SetRoomKeys(LobbyService::kStagingRoom, "hosty", {"b_cfg_fuel", "b_map_name"}, {"0", "Kursk"});
    hostPlayer.peer->UTMPlayer("mel", "NFO", "7000");
    ASSERT_TRUE(Pump([&] { return room->Row(1).Credits() == 7000 && !config.ACTIVE_FUEL; }));
    EXPECT_EQ(config.MapName, "Kursk");
    // The joiner republished his credits; the host hears them under the joiner's nick.
    std::string heard;
    const bool published = Pump([&] { return hostPlayer.Has("key mel b_credits=7000"); });
    for (const std::string& e : hostPlayer.events) heard += e + "\n";
    EXPECT_TRUE(published) << heard;
}

}  // namespace lobbybattleserverttest
