// The keyboard page of the control settings: ten rows, each a label and a key-binding box for one
// game action, and the Defaults, Save preset and Load preset buttons. Captured keys go into the
// program's binding list at once; Apply writes the list as the last preset, Back reads that file
// again so that unapplied changes are dropped. The page is released whenever it is left, so every
// visit starts from the list as it stands.
#pragma once

#include <vector>

#include "Menus/Settings/SettingsControl.h"

namespace GameMenu {

class CMenuActionInputBox;
class CMenuConfirmationWindow;

class CMenuSettingsControlKeyboard : public CMenuSettingsControl {
public:
    explicit CMenuSettingsControlKeyboard(IScreenManager* manager);
    ~CMenuSettingsControlKeyboard() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    bool OnChar(const char* text) override;
    bool OnKeyPressed(const char* key) override;
    void ApplyChanges() override;
    // True as well while the last write failed, so that Apply stays enabled.
    bool HasActiveElement() override;
    void Populate() override {}
    void OnBack() override;
    void InitLayout() override;
    void NextRow() override;

    void AddBindingRow(int labelTextId, int action);
    void AddPresetButtons();
    void OnDefaults();
    void OnSavePreset();
    void OnSavePresetConfirmed();
    void OnLoadPreset();
    void OnConfirmNo() {}

    static constexpr const char* kSaveScreen = "SettingsControlSavePresets";
    static constexpr const char* kLoadScreen = "SettingsControlLoadPresets";
    static constexpr int kRowCount = 10;
    // Action id and label text id of each row, top to bottom.
    static constexpr int kRowActions[kRowCount] = {4, 5, 6, 7, 8, 9, 10, 11, 20, 30};
    static constexpr int kRowLabels[kRowCount] = {11870, 11871, 11872, 11873, 11874,
                                                  11875, 11876, 11877, 11881, 11882};
    static constexpr int kRowToolTip = 21927;
    static constexpr int kDefaultsText = 11865, kDefaultsToolTip = 21928;
    static constexpr int kSavePresetText = 11862, kSavePresetToolTip = 21929;
    static constexpr int kLoadPresetText = 11868, kLoadPresetToolTip = 21930;
    static constexpr int kApplyFirstText = 11843;
    static constexpr int kKeyTakenText = 20060;
    static constexpr int kWriteFailedText = 11889;
    static constexpr float kColumnX = 0.18f, kFirstRowY = 0.28f;
    static constexpr float kRowStep = 0.0338542f;
    static constexpr float kPresetColumnX = 0.6f, kPresetFirstY = 0.3f;
    static constexpr float kPresetButtonWidth = 0.12f, kPresetButtonHeight = 0.03f;

    const std::vector<CMenuActionInputBox*>& GetBindingBoxes() const { return m_bindingBoxes; }
    CMenuConfirmationWindow* GetConfirmWindow() const { return m_confirmWindow; }
    CMenuConfirmationWindow* GetFailureWindow() const { return m_failureWindow; }
    CMenuButton* GetDefaultsButton() const { return m_defaultsButton; }
    bool IsIgnoringNextChar() const { return m_ignoreNextChar; }

private:
    void DropTextures();
    // Writes the list as the last preset; on failure shows it and keeps Apply enabled.
    bool SaveBindings();
    bool AnyWindowOpen() const;

    TRefPtr<CTexture> m_titleLeft, m_titleCentre, m_titleRight;
    TRefPtr<CTexture> m_boxTexture, m_boxHoveredTexture;
    TRefPtr<CTexture> m_windowTexture, m_windowBackdropTexture;
    TRefPtr<CTexture> m_yesTexture, m_yesHoveredTexture, m_noTexture, m_noHoveredTexture;

    std::vector<CMenuActionInputBox*> m_bindingBoxes;  // the element list owns the boxes
    CMenuConfirmationWindow* m_confirmWindow = nullptr;
    CMenuConfirmationWindow* m_failureWindow = nullptr;
    CMenuButton* m_defaultsButton = nullptr;
    bool m_refreshBoxes = false;
    bool m_ignoreNextChar = false;
    bool m_writeFailed = false;
};

}  // namespace GameMenu
