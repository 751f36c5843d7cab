// The load-campaign screen: the saved campaigns of "SaveGames\", newest first, each with the date
// it was written. The player loads the selected one (the campaign start takes it over) or deletes
// it after a question; a game that is gone or damaged gets a message instead.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Menus/Framework/Screen.h"

class CSaveGamesDirectory;

namespace GameMenu {

class CMenuSaveGame;

class CMenuLoadCampaign : public IScreen {
public:
    explicit CMenuLoadCampaign(IScreenManager* manager);
    ~CMenuLoadCampaign() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    void Draw() override;
    void Populate() override;
    void OnBack() override;
    void InitLayout() override;
    void NextRow() override;

    void RefreshSaveGameList();
    void OnSaveSelected(const std::string& name, int index);
    void LoadSelected();
    void AskDelete();
    void OnConfirm();
    void DeleteSelected();

    // What the window's yes button does.
    enum PendingAction { kNoAction = 0, kBackToMainMenu = 1, kDeleteSelected = 2, kAcknowledge = 3 };

    static constexpr const char* kFolder = "SaveGames\\";
    static constexpr float kListHeight = 0.3723958f;

    const std::string& GetSelectedName() const { return m_selectedName; }
    const std::vector<CMenuSaveGame*>& GetEntries() const { return m_entries; }
    CMenuSaveGame* GetSelectedEntry() const { return m_selectedEntry; }
    CMenuScrolledElementBox* GetListBox() const { return m_listBox; }
    CMenuConfirmationWindow* GetConfirmationWindow() const { return m_window; }
    int GetPendingAction() const { return m_pendingAction; }
    const CSaveGamesDirectory* GetSaveGames() const { return m_saveGames.get(); }

private:
    enum Texture {
        kButton, kButtonHovered, kEntry, kBack, kBackHovered,
        kCaptionLeft, kCaptionCentre, kCaptionRight,
        kFrameTopLeft, kFrameLeft, kFrameBottomLeft, kFrameTopRight, kFrameRight, kFrameBottomRight,
        kFrameCentre, kFrameTop, kFrameBottom,
        kScrollFirst, kScrollLast = kScrollFirst + 7,
        kWindow, kBackdrop, kYes, kYesHovered, kNo, kNoHovered, kTextureCount
    };
    void DropTextures();
    // The frame pieces in the order the boxes take them.
    TextureList FramePieces() const;
    // Opens the window with one button and the text of textId; its button then does action.
    void ShowMessage(PendingAction action, int textId);

    TRefPtr<CTexture> m_textures[kTextureCount];
    float m_listHeight = kListHeight;
    std::string m_selectedName;
    std::vector<CMenuSaveGame*> m_entries;  // owned by the list box
    CMenuSaveGame* m_selectedEntry = nullptr;
    CMenuScrolledElementBox* m_listBox = nullptr;
    std::unique_ptr<CSaveGamesDirectory> m_saveGames;
    CMenuConfirmationWindow* m_window = nullptr;
    int m_pendingAction = kNoAction;
};

}  // namespace GameMenu
