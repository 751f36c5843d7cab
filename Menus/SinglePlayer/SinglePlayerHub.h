// The single-player hub: a centred column of three buttons (new campaign, quick battle, custom
// battle), each leading to the first screen of that set-up, and Back to the main menu. It collects
// nothing and writes no setting.
#pragma once

#include "Menus/Framework/Screen.h"

namespace GameMenu {

class CMenuSinglePlayer : public IScreen {
public:
    explicit CMenuSinglePlayer(IScreenManager* manager);
    ~CMenuSinglePlayer() override;

    void Release() override;
    bool Build() override;
    void Draw() override;
    void OnBack() override;
    // The base layout, centred for three buttons instead of six.
    void InitLayout() override;

    static constexpr const char* kName = "SinglePlayer";
    static constexpr int kTitleTextId = 11520;
    static constexpr int kBackTextId = 11510;

    struct Choice {
        int textId;
        int toolTipId;
        const char* screen;
    };
    static constexpr Choice kChoices[3] = {
        {11530, 21710, "SingleCampaign"},
        {11531, 21711, "SingleQuickBattle"},
        {11532, 21712, "CustomBattle1"},
    };

private:
    void DropTextures();

    TRefPtr<CTexture> m_buttonTexture;
    TRefPtr<CTexture> m_buttonHoveredTexture;
    TRefPtr<CTexture> m_backTexture;
    TRefPtr<CTexture> m_backHoveredTexture;
};

}  // namespace GameMenu
