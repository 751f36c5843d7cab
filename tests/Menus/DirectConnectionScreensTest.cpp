// The screen table holds the direct-connection screens under their names, and every road of the
// multiplayer entry leads to a registered screen.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Menus/Screens.h"
#include "ScreenManagerStub.h"

namespace directconnectionscreenstest {

template <class T>
bool IsA(GameMenu::IScreen* screen) {
    return dynamic_cast<T*>(screen) != nullptr;
}

TEST(DirectConnectionScreens, TheTableMakesTheEntryTheClientsAndTheQuickHostUnderTheirNames) {
    menutest::StubScreenManager manager;
    std::vector<GameMenu::IScreen*> screens;
    GameMenu::CreateMenuScreens(&manager, [&screens](GameMenu::IScreen* s) { screens.push_back(s); });
    auto find = [&](const std::string& name) -> GameMenu::IScreen* {
        for (GameMenu::IScreen* s : screens)
            if (s->GetName() == name) return s;
        return nullptr;
    };
    EXPECT_TRUE(IsA<GameMenu::CMenuMultiplayer>(find("Multiplayer")));
    EXPECT_TRUE(IsA<GameMenu::CMenuMultiplayerClient>(find("MultiplayerClient")));
    EXPECT_TRUE(IsA<GameMenu::CMenuMultiCampaignClient>(find("MultiCampaignClient")));
    EXPECT_TRUE(IsA<GameMenu::CMenuMultiplayerServer>(find("MultiplayerServer")));
    // The entry's roads and the way back all name screens of the table.
    for (const char* road : {"MierdaBattle1", "MultiplayerClient", "MierdaCampaign1", "MultiCampaignClient",
                             "MultiplayerServer", "MultiCampaignServer", "MainMenu"})
        EXPECT_NE(find(road), nullptr) << road;
    for (GameMenu::IScreen* s : screens) delete s;
}

}  // namespace directconnectionscreenstest
