// The front door of the menus, "MainMenu": the ways into the game (single player, continue the
// latest saved campaign, load one, online play, tutorials, settings, credits, games on the local
// network) and the way out, guarded by a quit question. It is also the relay that takes a saved game chosen inside the
// campaign straight back to the campaign, without showing itself.
#pragma once

#include <string>

#include "Menus/Framework/Screen.h"

namespace GameMenu {

class CMenuConfirmationWindow;

// Reads the saved-game folder, hands its newest game to the campaign start and leaves for the
// campaign. False, with a log line and nothing changed, when the folder holds no saved game.
bool ContinueLatestSave(IScreenManager* manager);

class CMainMenu : public IScreen {
public:
    explicit CMainMenu(IScreenManager* manager);
    ~CMainMenu() override;

    void Release() override;
    bool Build() override;
    bool OnEnter() override;
    void Update() override;
    void Draw() override;
    // Opens the quit question, or closes it when it is open (Escape reaches here too).
    void OnBack() override;

    // At the apply button's place and size, with the caller's text and tool-tip.
    CMenuButton* AddExitButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> hovered, int textId,
                               const ClickAction& click, int toolTipId);
    void AskQuit();
    // The saved game that the campaign asked for: its settings, then back to the campaign.
    void LoadPendingGame();
    // Full screen only: configured modes the display lacks become its last listed mode.
    void CheckScreenModes();

    static constexpr const char* kBackground = "MainMenu\\Textures\\MainMenu_Background.tga";
    static constexpr const char* kVideo = "Videos\\Menu_000.bik";
    static constexpr const char* kMusic = "menuSoundtrack.bik";
    static constexpr const char* kSaveFolder = "SaveGames\\";
    static constexpr const char* kAutoSaveName = "AutoSave";
    static constexpr std::uint32_t kVersionColour = 0xFF5F7183u;

    CMenuConfirmationWindow* GetQuitWindow() const { return m_quitWindow; }
    bool IsQuitWindowOpen() const;
    CMenuButton* GetContinueButton() const { return m_continueButton; }
    CMenuButton* GetLoadButton() const { return m_loadButton; }
    const std::string& GetVersionText() const { return m_versionText; }
    float GetVersionX() const { return m_versionX; }
    float GetVersionY() const { return m_versionY; }

private:
    // Locks continue unless an automatic save exists, load unless any saved game does.
    void RefreshSaveGameButtons();
    void OnContinue();

    TRefPtr<CTexture> m_buttonTexture;
    TRefPtr<CTexture> m_buttonHoveredTexture;
    TRefPtr<CTexture> m_exitTexture;
    TRefPtr<CTexture> m_exitHoveredTexture;
    TRefPtr<CTexture> m_windowTexture;
    TRefPtr<CTexture> m_backdropTexture;
    TRefPtr<CTexture> m_yesTexture;
    TRefPtr<CTexture> m_yesHoveredTexture;
    TRefPtr<CTexture> m_noTexture;
    TRefPtr<CTexture> m_noHoveredTexture;
    CMenuConfirmationWindow* m_quitWindow = nullptr;  // these three are owned by the element list
    CMenuButton* m_continueButton = nullptr;
    CMenuButton* m_loadButton = nullptr;
    std::string m_versionText;
    MenuFont m_versionFont;
    float m_versionX = 0.0f;
    float m_versionY = 0.0f;
};

}  // namespace GameMenu
