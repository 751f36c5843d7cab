/*
 * Holds the table of screen names and the factory that builds the screens in the same order. The
 * two lists are kept in step by hand: an entry's index in one is its place in the other. Adding,
 * removing or moving a screen therefore means changing both, and kMenuScreenCount when the number
 * changes.
 */
#include "Menus/Screens.h"

namespace GameMenu {

// Too many names do not compile, but too few would leave null entries at the end, which
// NeighbourScreen would then compare with a string. The order is also the order in which the arrow
// keys walk the screens.
const char* const kMenuScreenNames[kMenuScreenCount] = {
    "MainMenu",
    "SinglePlayer",
    "SingleCampaign",
    "SingleCampaign2",
    "SingleQuickBattle",
    "CustomBattle1",
    "CustomBattle2",
    "CustomBattle3",
    "LoadCampaign",
    "Multiplayer",
    "MultiplayerServer",
    "MultiplayerClient",
    "MultiCampaignServer",
    "MultiCampaign2",
    "MultiCampaignClient",
    "MenuCredits",
    "Settings",
    "GameAudio",
    "SettingsVideoScreen",
    "SettingsVideoTextures",
    "SettingsVideoModels",
    "SettingsVideoEnvironment",
    "SettingsVideoEffects",
    "SettingsVideoCamera",
    "SettingsVideoCampaign",
    "SettingsControlCamera",
    "SettingsControlMouse",
    "SettingsControlKeyboard",
    "SettingsControlSavePresets",
    "SettingsControlLoadPresets",
    "SettingsGameBattle",
    "SettingsGameCampaign",
    "SettingsGameHelp",
    "PasswordMenu",
    "ServerList",
    "MultiHostGame",
    "MierdaBattle1",
    "MierdaBattle2",
    "MierdaBattle3",
    "MierdaCampaign1",
    "MenuTutorials",
    "TutorialPlay",
    "MultipCampaign1",
    "LobbyCampaignHost",
    "LobbyCampaignJoin",
    "MultiConfigureBattle",
    "LobbyBattleHost",
    "LobbyBattleJoin",
    "MultiBattleRecruit",
    "Login",
    "MenuExitDemo",
};

// Each screen is created with new and passed on as a raw pointer that is not kept here, so add has
// to take ownership. A screen is handed over before the next one is constructed. An empty add
// throws std::bad_function_call at the first call.
void CreateMenuScreens(IScreenManager* manager, const std::function<void(IScreen*)>& add) {
    add(new CMainMenu(manager));
    add(new CMenuSinglePlayer(manager));
    add(new CMenuSingleCampaign(manager));
    add(new CMenuSingleCampaign2(manager));
    add(new CMenuSingleQuickBattle(manager));
    add(new CMenuSingleCustomBattle1(manager));
    add(new CMenuSingleCustomBattle2(manager));
    add(new CMenuSingleCustomBattle3(manager));
    add(new CMenuLoadCampaign(manager));
    add(new CMenuMultiplayer(manager));
    // The eleventh call, matching index 10 in the table, "MultiplayerServer".
    add(new CMenuMultiplayerServer(manager));
    add(new CMenuMultiplayerClient(manager));
    add(new CMenuMultiCampaignServer(manager));
    add(new CMenuMultiCampaignServer2(manager));
    add(new CMenuMultiCampaignClient(manager));
    add(new CMenuCredits(manager));
    add(new CMenuSettings(manager));
    add(new CMenuSettingsAudio(manager));
    add(new CMenuSettingsVideoScreen(manager));
    add(new CMenuSettingsVideoTxtr(manager));
    add(new CMenuSettingsVideoModels(manager));
    add(new CMenuSettingsVideoEnviron(manager));
    add(new CMenuSettingsVideoEffects(manager));
    add(new CMenuSettingsVideoCamera(manager));
    add(new CMenuSettingsVideoCampaign(manager));
    add(new CMenuSettingsControlCamera(manager));
    add(new CMenuSettingsControlMouse(manager));
    add(new CMenuSettingsControlKeyboard(manager));
    add(new CMenuSettingsControlSavePresets(manager));
    add(new CMenuSettingsControlLoadPresets(manager));
    add(new CMenuSettingsGameBattle(manager));
    add(new CMenuSettingsGameCampaign(manager));
    add(new CMenuSettingsGameHelp(manager));
    add(new CPasswordMenu(manager));
    add(new CMenuServerList(manager));
    add(new CMenuHostGame(manager));
    add(new CMenuMierdaBattle1(manager));
    add(new CMenuMierdaBattle2(manager));
    add(new CMenuMierdaBattle3(manager));
    add(new CMenuMierdaCampaign1(manager));
    add(new CMenuTutorials(manager));
    add(new CMenuTutorialPlay(manager));
    // Class names are no guide to the table: this one stands at index 42, the place of
    // "MultipCampaign1".
    add(new CMenuHostGameCampaign1(manager));
    add(new CMenuLobbyCampaignHost(manager));
    add(new CMenuLobbyCampaignJoin(manager));
    add(new CMenuConfigureBattle(manager));
    add(new CMenuLobbyBattleHost(manager));
    add(new CMenuLobbyBattleJoin(manager));
    add(new CMenuBattleRecruit(manager));
    add(new CMenuLogin(manager));
    // Index 50, the last; a step right from here wraps to "MainMenu".
    add(new CMenuExitDemo(manager));
}

}  // namespace GameMenu
