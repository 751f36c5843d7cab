// The frame the control pages share: the tab column (mouse, keyboard, camera), the separator
// bar, the title and the Back and Apply buttons. One Apply writes the mouse and the keyboard
// page together; the camera page is shown only.
#pragma once

#include <array>
#include <string>

#include "Menus/Framework/Screen.h"

namespace GameMenu {

// The pictures the mouse and the camera pages share, loaded together by each page's Build. The
// numbers are the slots of the set, from 1.
class CControlPageTextures {
public:
    static constexpr int kCount = 36;
    // Combo box (six), title (three), framed box (nine), horizontal slider (eight).
    static constexpr int kComboFirst = 5, kTitleFirst = 15, kFrameFirst = 18, kSliderFirst = 27;
    static constexpr int kCheckEnabled = 11, kCheckEnabledHovered = 12;
    static constexpr int kCheckDisabled = 13, kCheckDisabledHovered = 14;

    // Each load replaces the handle an earlier Build held.
    void Load();
    void Drop();
    // Slots first .. first + count - 1.
    TextureList Range(int first, int count) const;
    const TRefPtr<CTexture>& At(int slot) const { return m_textures[std::size_t(slot - 1)]; }
    // The check box's four: unchecked, checked, unchecked hovered, checked hovered.
    TextureList CheckBox() const;

    static const char* FileName(int slot);

private:
    std::array<TRefPtr<CTexture>, kCount> m_textures{};
};

class CMenuSettingsControl : public IScreen {
public:
    CMenuSettingsControl(const std::string& name, IScreenManager* manager);
    ~CMenuSettingsControl() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    void Draw() override;
    void OnBack() override;
    void InitLayout() override;
    void Populate() override = 0;
    // A page whose last write failed still holds changes that the file lacks.
    bool HasActiveElement() override;

    static constexpr const char* kMouseScreen = "SettingsControlMouse";
    static constexpr const char* kKeyboardScreen = "SettingsControlKeyboard";
    static constexpr const char* kCameraScreen = "SettingsControlCamera";
    static constexpr int kMouseTabTextId = 11857, kMouseTabToolTipId = 21920;
    static constexpr int kKeyboardTabTextId = 11860, kKeyboardTabToolTipId = 21921;
    // The camera page has no ids of its own in the text table's control range; these follow it.
    static constexpr int kCameraTabTextId = 11883, kCameraTabToolTipId = 21935;
    static constexpr int kTitleTextId = 11603;
    static constexpr int kBackTextId = 11510;
    static constexpr int kWriteFailureTextId = 11884;

    // The Apply button's click: the mouse page, then the keyboard page, each when built. When
    // either could not write its values, this page shows the failure window.
    void Apply();

    CMenuButton* GetApplyButton() const { return m_applyButton; }
    CMenuButton* GetMouseTab() const { return m_mouseTab; }
    CMenuButton* GetKeyboardTab() const { return m_keyboardTab; }
    CMenuButton* GetCameraTab() const { return m_cameraTab; }
    // Null until the first failed write shown on this page.
    CMenuConfirmationWindow* GetFailureWindow() const { return m_failureWindow; }
    bool WriteFailed() const { return m_writeFailed; }

protected:
    void AddPageTabs();
    // Enables Apply while the mouse or the keyboard page holds a change, else locks it.
    void UpdateApplyState();
    // While the failure window is open it alone gets the mouse; true then.
    bool FailureWindowTakesMouse();
    // A page's ApplyChanges reports its write here; a failure keeps the page counted as changed.
    void NoteWriteResult(bool written) { m_writeFailed = !written; }
    // Opens the failure window (modal, drawn last) with the write-failure text.
    void ShowWriteFailure();

    // In the order of the frame's texture table.
    TRefPtr<CTexture> m_buttonTexture, m_buttonHoveredTexture;
    TRefPtr<CTexture> m_backTexture, m_backHoveredTexture;
    TRefPtr<CTexture> m_applyTexture, m_applyHoveredTexture;
    TRefPtr<CTexture> m_barTexture;
    // The failure window's pictures.
    TRefPtr<CTexture> m_windowTexture, m_backdropTexture, m_okTexture, m_okHoveredTexture;

    CMenuButton* m_applyButton = nullptr;  // the element list owns the elements
    CMenuButton* m_mouseTab = nullptr;
    CMenuButton* m_keyboardTab = nullptr;
    CMenuButton* m_cameraTab = nullptr;
    CMenuConfirmationWindow* m_failureWindow = nullptr;

private:
    void DropTextures();
    // A built control page of that name whose last write failed.
    bool PageWriteFailed(const std::string& name) const;

    bool m_writeFailed = false;
};

}  // namespace GameMenu
