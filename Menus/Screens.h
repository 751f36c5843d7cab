// The 51 front-end screens, in the order the menu state creates them, each its own class.
#pragma once

#include <functional>

#include "Menus/NamedScreen.h"
#include "Menus/SettingsScreens.h"
#include "Menus/SinglePlayerScreens.h"
#include "Menus/MultiplayerScreens.h"
#include "Menus/LobbyScreens.h"
#include "Menus/Screens/CreditsScreen.h"
#include "Menus/Screens/ExitScreen.h"
#include "Menus/Screens/LoadCampaignScreen.h"
#include "Menus/Screens/MainMenu.h"
#include "Menus/Screens/TutorialPlayScreen.h"
#include "Menus/Screens/TutorialsScreen.h"

namespace GameMenu {

constexpr int kMenuScreenCount = 51;
// The registered names, in creation order.
extern const char* const kMenuScreenNames[kMenuScreenCount];

// Creates the 51 screens in order, each constructed with the manager, and hands each to add.
void CreateMenuScreens(IScreenManager* manager, const std::function<void(IScreen*)>& add);

}  // namespace GameMenu
