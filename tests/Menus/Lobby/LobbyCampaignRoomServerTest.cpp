// A joining campaign room over our lobby server in process: the host is another client of the
// server; the room takes the host's rules and nation, publishes its own nation and connects when
// the host starts.
#include <gtest/gtest.h>

#include "../Multiplayer/ScriptedNetControl.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Lobby/LobbyBackend.h"
#include "Menus/Lobby/LobbyCampaign.h"
#include "RoomServerSupport.h"

namespace lobbycampaignservertest {

using roomservertest::Browser;
using CampaignRoomServerTest = roomservertest::CRoomServerTest<GameMenu::CMenuLobbyCampaignJoin>;

// Takes a single join room from the game list to the network start, with the server running inside
// the test. A scripted client hosts, the local peer lists and joins, and Pump runs until the
// awaited effect shows. The stages build on each other, so the waits are fatal assertions. Rules
// arrive in the shared C_Config, which the test reads back.
TEST_F(CampaignRoomServerTest, TheJoinerTakesTheHostsRulesAndNationThenConnectsAtTheStart) {
    ASSERT_TRUE(harness.listening);
    lobbytest::SPlayer& hostPlayer = harness.AddPlayer("hosty");
    ASSERT_TRUE(harness.Connect(hostPlayer));
    ASSERT_TRUE(harness.Host(hostPlayer, 3));
    ASSERT_NO_FATAL_FAILURE(ConnectMel());

    GameMenu::CGameSpyPeer* peer = GameMenu::CGameSpyPeer::GetInstance();
    Browser browser;
    peer->StartListingGames(&browser);
    ASSERT_TRUE(Pump([&] { return !browser.games.empty(); }));
    peer->StopListingGames();
    peer->JoinStagingRoom(browser.games.front(), "", &browser);
    // Waiting for any answer from 0 up lets a join that reports something other than 1 fail on the
    // next line.
    ASSERT_TRUE(Pump([&] { return browser.joined >= 0; }));
    ASSERT_EQ(browser.joined, 1);

    room = std::make_unique<GameMenu::CMenuLobbyCampaignJoin>(&manager);
    manager.Add(room.get());
    ASSERT_TRUE(manager.ChangeScreen(GameMenu::CMenuLobbyCampaignJoin::kName));
    EXPECT_EQ(room->GetSeatNick(0), "hosty");
    EXPECT_EQ(room->GetSeatNick(1), "mel");
    EXPECT_EQ(room->GetLocalRow(), 1);

    C_Config& config = *C_Config::GetInstancePtr();
    // Both values differ from the ones the host sends, so the checks below pass only after its
    // keys have arrived.
    config.HISTORIC_RIGOR = 0;
    config.campaignTurnTimeLimit = 120;
    hostPlayer.peer->SetRoomKeys(LobbyService::kStagingRoom, "hosty",
                                 {"b_cfg_historic", "b_cfg_seconds", "b_faction", "b_nplayers"}, {"2", "240", "3", "3"});
    ASSERT_TRUE(Pump([&] { return config.campaignTurnTimeLimit == 240 && room->GetRow(0).nation == 3; }));
    EXPECT_EQ(config.HISTORIC_RIGOR, 2);
    EXPECT_EQ(room->GetSeatCount(), 3);
    // Nation 3 now belongs to the host's seat, so its button is closed to the joiner.
    EXPECT_FALSE(room->GetNationButton(3)->IsEnabled());

    room->ChooseFaction(2);
    ASSERT_TRUE(Pump([&] { return hostPlayer.Has("key mel b_faction=2"); }));

    // Has to exist before the start is sent, because the room opens its network game on that
    // event.
    scriptednet::CScriptedNetControl net;
    hostPlayer.peer->StartGame("");
    ASSERT_TRUE(Pump([&] { return room->IsStartRequested(); }));
    EXPECT_TRUE(config.NETCONNECT);
    EXPECT_FALSE(config.NETHOST);
    EXPECT_TRUE(room->GetWaitWindow()->IsOpen());
    ASSERT_EQ(net.inits.size(), 1u);
    EXPECT_FALSE(net.inits[0].hosting);
    EXPECT_EQ(net.inits[0].kind, 0);
}

}  // namespace lobbycampaignservertest
