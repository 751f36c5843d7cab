// The root of the options menus: one button per settings area (game rules, video, audio,
// controls) in a centred column, and Back to the main menu. It edits nothing itself.
#pragma once

#include "Menus/Framework/Screen.h"

namespace GameMenu {

class CMenuSettings : public IScreen {
public:
    explicit CMenuSettings(IScreenManager* manager);
    ~CMenuSettings() override;

    void Release() override;
    bool Build() override;
    void Draw() override;
    void OnBack() override;
    // The base layout, centred for three rows instead of six.
    void InitLayout() override;

    static constexpr const char* kName = "Settings";
    static constexpr int kTitleTextId = 11524;
    static constexpr int kBackTextId = 11510;

    // The area buttons, top to bottom: label, tool-tip, target page.
    struct AreaButton {
        int textId;
        int toolTipId;
        const char* screen;
    };
    static constexpr AreaButton kAreas[4] = {
        {11600, 21831, "SettingsGameCampaign"},
        {11601, 21832, "SettingsVideoScreen"},
        {11602, 21834, "GameAudio"},
        {11603, 21833, "SettingsControlMouse"},
    };

private:
    void DropTextures();

    TRefPtr<CTexture> m_buttonTexture;
    TRefPtr<CTexture> m_buttonHoveredTexture;
    TRefPtr<CTexture> m_backTexture;
    TRefPtr<CTexture> m_backHoveredTexture;
};

}  // namespace GameMenu
