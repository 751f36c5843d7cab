// The unit purchase of a lobby battle's player: the custom battle's purchase screen, whose accept
// button writes only the local player's units into the battle set-up file and returns to the
// staging room. While it is open it hears the room's keys: the host changing the battle mode or
// this player's credits voids the purchase.
#pragma once

#include <string>

#include "Menus/Lobby/LobbyReceivers.h"
#include "Menus/SinglePlayer/CustomBattle3.h"

namespace GameMenu {

class CMenuBattleRecruit : public CMenuSingleCustomBattle3, public ILobbyRecruitReceiver {
public:
    explicit CMenuBattleRecruit(IScreenManager* manager);
    ~CMenuBattleRecruit() override;

    bool Build() override;
    bool OnEnter() override;
    void Update() override;
    void OnBack() override;
    // The accept button (the base's start button, relabelled).
    void StartBattle() override;

    void OnRoomChangedKeyReceived(const std::string& nick, const std::string& key, const std::string& value) override;
    void BackToRoom();
    void ShowModeChanged();
    void ShowCreditsChanged();

    static constexpr const char* kName = "MultiBattleRecruit";
    static constexpr int kAcceptText = 11512;
    static constexpr int kModeChangedText = 20038;
    static constexpr int kCreditsChangedText = 20039;

private:
    void ShowVoided(int textId);
    // The staging room of this program's part: the host's or the joiner's.
    static const char* RoomName();
};

}  // namespace GameMenu
