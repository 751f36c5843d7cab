// The entry of multiplayer over a direct connection, "Multiplayer": the player name and the roads
// from here (host or join a battle or a campaign, and the two quick hosts). Every road first
// stores the typed name in the configuration, where the network nodes take it, and in the
// network configuration file.
#pragma once

#include "Menus/Framework/Screen.h"

namespace GameMenu {

class CMenuMultiplayer : public IScreen {
public:
    explicit CMenuMultiplayer(IScreenManager* manager);
    ~CMenuMultiplayer() override;

    void Release() override;
    bool Build() override;
    void Draw() override;
    bool OnChar(const char* text) override;
    bool OnKeyPressed(const char* key) override;
    void OnBack() override;
    void InitLayout() override;

    // The typed name into PLAYER_NAME and into the network configuration file (empty e-mail).
    void StoreName();
    void OnHostBattle() { StoreAndGo("MierdaBattle1"); }
    void OnJoinBattle() { StoreAndGo("MultiplayerClient"); }
    void OnHostCampaign() { StoreAndGo("MierdaCampaign1"); }
    void OnJoinCampaign() { StoreAndGo("MultiCampaignClient"); }
    void OnQuickHostBattle() { StoreAndGo("MultiplayerServer"); }
    void OnQuickHostCampaign() { StoreAndGo("MultiCampaignServer"); }

    static constexpr const char* kName = "Multiplayer";
    static constexpr const char* kDefaultName = "Zev";

    CMenuInputBox* GetNameBox() const { return m_nameBox; }
    // The road buttons, top to bottom.
    const std::vector<CMenuButton*>& GetRoadButtons() const { return m_roadButtons; }

private:
    void StoreAndGo(const char* screen);

    TextureList m_textures;
    CMenuInputBox* m_nameBox = nullptr;  // elements: the base owns them
    std::vector<CMenuButton*> m_roadButtons;
};

}  // namespace GameMenu
