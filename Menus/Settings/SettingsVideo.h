// The frame the seven video pages share: the quality preset list, the tab column, the title,
// Back, Apply and Auto-detect, and the leave question. It ties the pages to the preset: a
// preset choice reloads every built page, a detail change turns the preset to custom, Apply
// writes every built page's group and then the preset value.
#pragma once

#include <functional>
#include <string>

#include "Menus/Framework/Screen.h"

namespace GameMenu {

// The video-memory class of the display device by its free texture memory, 1 (least) to 4 (most);
// 0 without a device. Tests may put their own answer in (an empty one restores).
int DetectVideoMemoryClass();
void SetVideoMemoryClassHook(std::function<int()> hook);

// The display's gamma: a slider position 0 .. 50 gives the factor position / 51 + 0.5 of the
// device's own ramp (25 is about neutral).
float GammaFactorOfPosition(int position);
// Sets the display's ramp from GAMMA of the configuration (nothing without a device or with no
// GAMMA); start-up and the leave without applying call it.
void ApplyConfiguredGamma();
// The device's own ramp again (the program's end).
void RestoreDisplayGamma();

class CMenuComboBox;
class CMenuConfirmationWindow;

class CMenuSettingsVideo : public IScreen {
public:
    CMenuSettingsVideo(const std::string& name, IScreenManager* manager);
    ~CMenuSettingsVideo() override;

    void Release() override;
    bool Build() override;
    bool OnEnter() override;
    void Update() override;
    void Draw() override;
    void EnableApply() override;
    void DisableApply() override;
    void OnBack() override;
    void InitLayout() override;

    // The pages in the order the frame visits them.
    static constexpr int kPageCount = 7;
    static const char* const kPageNames[kPageCount];  // camera, campaign, effects, environment,
                                                      // models, screen, textures
    static constexpr int kCustomItem = 4;
    static constexpr int kPresetItemTextIds[5] = {11703, 11702, 11701, 11700, 11704};
    static constexpr int kPresetToolTipId = 21853;
    static constexpr int kHeadingTextId = 11708, kPresetLabelTextId = 11707, kAutoDetectTextId = 11706;
    static constexpr int kAutoDetectToolTipId = 21854;
    static constexpr int kTitleTextId = 11601, kBackTextId = 11510, kLeaveQuestionTextId = 11509;
    static constexpr int kWriteFailureTextId = 11790;
    static constexpr const char* kHubScreen = "Settings";

    // List item <-> CALIDAD_GRAFICA_GENERAL: 0 <-> 4, 4 <-> 0, 1..3 themselves.
    static int ItemOfValue(int value);
    static int ValueOfItem(int item);

    void ShowPreset(int value);
    void SelectPresetFromConfig();
    void SelectPreset(int item);
    void CheckDetailChanges();
    void Apply();
    void LeaveWithoutApplying();
    void AutoDetect();

    CMenuComboBox* GetPresetCombo() const { return m_presetCombo; }
    CMenuButton* GetApplyButton() const { return m_applyButton; }
    CMenuConfirmationWindow* GetConfirmWindow() const { return m_confirmWindow; }
    // Null until a write failed on this page.
    CMenuConfirmationWindow* GetFailureWindow() const { return m_failureWindow; }
    CMenuButton* GetTab(int page) const;
    bool IsForceReload() const { return m_forceReload; }

protected:
    void AddPageTabs();
    // A configuration write failed: logged, and the failure window opens on the page the player
    // sees (a page applied by name from another one leaves it to that page's Apply).
    void ShowWriteFailure();

    // In the order of the frame's texture table (32).
    TRefPtr<CTexture> m_buttonTexture, m_buttonHoveredTexture;
    TRefPtr<CTexture> m_backTexture, m_backHoveredTexture;
    TRefPtr<CTexture> m_applyTexture, m_applyHoveredTexture;
    TRefPtr<CTexture> m_autoDetectTexture, m_autoDetectHoveredTexture;
    TRefPtr<CTexture> m_comboHeadTexture, m_comboHeadHoveredTexture;
    TRefPtr<CTexture> m_comboRowTexture, m_comboRowHoveredTexture;
    TRefPtr<CTexture> m_comboArrowTexture, m_comboArrowHoveredTexture;
    TRefPtr<CTexture> m_titleLeftTexture, m_titleCentreTexture, m_titleRightTexture;
    TextureList m_frameTextures;  // the eight frame pieces
    TRefPtr<CTexture> m_barTexture;
    TRefPtr<CTexture> m_confirmTexture, m_confirmBackdropTexture;
    TRefPtr<CTexture> m_yesTexture, m_yesHoveredTexture, m_noTexture, m_noHoveredTexture;

    // Set by Build and the confirmed leave; the page's Populate clears it.
    bool m_forceReload = false;
    CMenuComboBox* m_presetCombo = nullptr;  // the element list owns the elements
    CMenuButton* m_applyButton = nullptr;
    CMenuButton* m_environmentTab = nullptr;
    CMenuButton* m_screenTab = nullptr;
    CMenuButton* m_texturesTab = nullptr;
    CMenuButton* m_modelsTab = nullptr;
    CMenuButton* m_effectsTab = nullptr;
    CMenuButton* m_cameraTab = nullptr;
    CMenuButton* m_campaignTab = nullptr;
    CMenuConfirmationWindow* m_confirmWindow = nullptr;
    // Made on the first failure, so the frame's element count stays what the pages' rows expect.
    CMenuConfirmationWindow* m_failureWindow = nullptr;

private:
    void DropTextures();
    void OpenFailureWindow();
};

}  // namespace GameMenu
