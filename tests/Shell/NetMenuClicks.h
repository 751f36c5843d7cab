// The LAN game screens' runs: the keys that start the game in the main menu, and where the screens
// put what a player clicks, in fractions of the window (the input scripts' clicks and the X
// server's pointer share them).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "NetGameSupport.h"

namespace netmenuclicks {

// The menus' keys: the game starts in the main menu, no network game set up.
inline std::vector<std::pair<std::string, std::string>> MenuKeys() {
    return {{"EXECUTION_TIME", "120000"}, {"INTERFACE_MODE", "2"}, {"NETCONNECT", "0"}, {"NETHOST", "0"},
            {"RENDER_HIERBA", "0"},       {"RENDER_CLOUDS", "0"},  {"RENDER_BLOOM_EFFECT", "0"},
            {"RENDER_SHADOWMAPS", "0"}};
}

struct Point {
    double x;
    double y;
};

inline constexpr Point kLanGame{0.5, 0.75};           // main menu, below Credits
inline constexpr Point kNameBox{0.5, 0.328};          // "Multiplayer"
inline constexpr Point kHostBattle{0.5, 0.404};
inline constexpr Point kJoinBattle{0.5, 0.466};
inline constexpr Point kHostCampaign{0.5, 0.529};
inline constexpr Point kJoinCampaign{0.5, 0.591};
inline constexpr Point kForward{0.9375, 0.8108};      // every set-up step
inline constexpr Point kRow0{0.0654, 0.4453};         // "MierdaBattle2": the portraits
inline constexpr Point kRow1{0.0654, 0.534};
inline constexpr Point kNation0{0.6934, 0.5404};      // "MierdaBattle2": nation buttons
inline constexpr Point kNation3{0.6475, 0.625};
inline constexpr Point kCreditsDown0{0.5285, 0.4507};  // "MierdaBattle2": the rows' credits down arrows
inline constexpr Point kCreditsDown1{0.5285, 0.5390};
inline constexpr Point kBuyForMe{0.6816, 0.6992};     // "MierdaBattle3"
inline constexpr Point kAutoConnect{0.6133, 0.457};   // the client screens
inline constexpr Point kAddressBox{0.5967, 0.534};
inline constexpr Point kApply{0.5, 0.807};
inline constexpr Point kSkipFlyIn{0.5, 0.5};          // the battle: the fly-in to the deployment
inline constexpr Point kStartPlate{0.5, 0.068};       // the deployment's start plate
// "MierdaCampaign1": the players list, its second line (3 players), the seats' nation pickers and
// nation buttons.
inline constexpr Point kPlayersList{0.328, 0.284};
inline constexpr Point kThreePlayers{0.2734, 0.3424};
inline constexpr Point kSeat0{0.0742, 0.3724};
inline constexpr Point kSeat1{0.0742, 0.4323};
inline constexpr Point kSeat2{0.0742, 0.4922};
inline constexpr Point kCampaignNation0{0.4326, 0.4818};
inline constexpr Point kCampaignNation3{0.3867, 0.5638};
inline constexpr Point kCampaignNation5{0.5703, 0.5638};

// The input script's click there.
inline std::string Click(Point p) {
    char line[64];
    std::snprintf(line, sizeof line, "click %.4f %.4f\n", p.x, p.y);
    return line;
}

// The campaign set up by seats (the host nation 0, the seats 3 and 5) as the host and the two
// joiners at 127.0.0.1 reached it: each plays its seat's nation and sees the host's seats. A
// player is anything with the game's `Log` and `Tail`.
template <typename Player>
void ExpectTheSeatsCampaign(const Player& host, const Player& first, const Player& second) {
    std::vector<std::string> nations;
    for (const Player* game : {&host, &first, &second}) {
        const std::string line = netgame::After(game->Log(), "Network campaign loaded: nation ");
        ASSERT_FALSE(line.empty()) << game->Tail();
        nations.push_back(line.substr(0, line.find(',')));
        EXPECT_NE(line.find("seats 0 3 5"), std::string::npos) << line;
    }
    EXPECT_EQ(nations[0], "0");
    // The joiners' seats follow their connection order: together they play 3 and 5.
    EXPECT_NE(nations[1], nations[2]);
    for (std::size_t i = 1; i < 3; ++i) EXPECT_TRUE(nations[i] == "3" || nations[i] == "5") << nations[i];
    for (const Player* game : {&first, &second})
        EXPECT_NE(game->Log().find("MultiCampaignClient: joining the campaign at 127.0.0.1"), std::string::npos)
            << game->Tail();
}

}  // namespace netmenuclicks
