// The frame the three game-rule pages (campaign, battle, help) share: the tab column, the
// separator bar, the title, Back and Apply, the leave question and the write-failure notice. One
// Apply on any page writes the groups of every built page; Apply is unlocked while any built
// page holds a changed widget.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "Menus/Framework/Screen.h"

namespace GameMenu {

class CMenuConfirmationWindow;

class CMenuSettingsGame : public IScreen {
public:
    CMenuSettingsGame(const std::string& name, IScreenManager* manager);
    ~CMenuSettingsGame() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    void Draw() override;
    void OnBack() override;
    void InitLayout() override;

    static constexpr const char* kCampaignScreen = "SettingsGameCampaign";
    static constexpr const char* kBattleScreen = "SettingsGameBattle";
    static constexpr const char* kHelpScreen = "SettingsGameHelp";
    static constexpr const char* kHubScreen = "Settings";
    static constexpr int kCampaignTabTextId = 11800, kCampaignTabToolTipId = 21835;
    static constexpr int kBattleTabTextId = 11814, kBattleTabToolTipId = 21836;
    static constexpr int kHelpTabTextId = 11821, kHelpTabToolTipId = 21837;
    static constexpr int kTitleTextId = 11600;
    static constexpr int kBackTextId = 11510;
    static constexpr int kLeaveQuestionTextId = 11509;
    static constexpr int kWriteFailureTextId = 11760;
    // What the frame's Build leaves in the element list: three tabs, the bar, Back, Apply, the
    // leave question and the failure notice. The pages' row rules count from here.
    static constexpr std::size_t kFrameElementCount = 8;

    void AddPageTabs();
    // A built game page holds a changed widget or a group its last Apply could not write.
    bool HasPendingChanges();
    // Unlocks Apply while a built page holds a changed widget or an unwritten group.
    void UpdateApplyButton();
    // The Apply button: campaign, battle, then help, each when built.
    void Apply();
    // The question's Yes: this page is rebuilt from the configuration at its next entry.
    void LeaveWithoutApplying();

    // The page's group could not be written at its last Apply.
    bool HasWriteFailed() const { return m_writeFailed; }

    CMenuButton* GetApplyButton() const { return m_applyButton; }
    CMenuButton* GetCampaignTab() const { return m_campaignTab; }
    CMenuButton* GetBattleTab() const { return m_battleTab; }
    CMenuButton* GetHelpTab() const { return m_helpTab; }
    CMenuConfirmationWindow* GetConfirmWindow() const { return m_confirmWindow; }
    CMenuConfirmationWindow* GetFailureWindow() const { return m_failureWindow; }

protected:
    // Pages record their writer's result; a failure is logged under the page's function name.
    void NoteWrite(bool written, const char* function, const char* group);
    // Opens the failure notice over the page.
    void ShowWriteFailure();
    // While the question or the notice is open it alone gets the mouse; true when it got it.
    bool UpdateModalWindow();
    // Menu pictures by file name, in the given order.
    static TextureList LoadTextures(std::initializer_list<const char*> names);
    // The rule pages' rows: (screen height / 24) x 1.2 pixels each.
    static float RuleRowHeight();
    // The top of a column of that many rule rows and one button height, centred on the screen.
    static float CentredColumnTop(int rows);
    // The picture groups the pages' widgets share, in the order their widgets take them.
    static TextureList LoadCheckBoxTextures();
    static TextureList LoadLabelTextures();
    static TextureList LoadFrameTextures();
    static TextureList LoadSliderTextures();
    static TextureList LoadSliderTickTextures();
    static TextureList LoadComboTextures();

    // In the order of the frame's texture table.
    TRefPtr<CTexture> m_buttonTexture, m_buttonHoveredTexture;
    TRefPtr<CTexture> m_backTexture, m_backHoveredTexture;
    TRefPtr<CTexture> m_applyTexture, m_applyHoveredTexture;
    TRefPtr<CTexture> m_confirmTexture, m_confirmBackdropTexture;
    TRefPtr<CTexture> m_yesTexture, m_yesHoveredTexture;
    TRefPtr<CTexture> m_noTexture, m_noHoveredTexture;
    TRefPtr<CTexture> m_barTexture;

    CMenuConfirmationWindow* m_confirmWindow = nullptr;  // the element list owns the elements
    CMenuConfirmationWindow* m_failureWindow = nullptr;
    CMenuButton* m_applyButton = nullptr;
    CMenuButton* m_battleTab = nullptr;
    CMenuButton* m_helpTab = nullptr;
    CMenuButton* m_campaignTab = nullptr;
    bool m_writeFailed = false;

private:
    void DropTextures();
    CMenuSettingsGame* BuiltPage(const char* name);
};

}  // namespace GameMenu
