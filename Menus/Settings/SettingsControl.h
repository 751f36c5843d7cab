// The frame the control pages share: the tab column (mouse, keyboard, camera), the separator
// bar, the title and the Back and Apply buttons. One Apply writes the mouse and the keyboard
// page together; the camera page is shown only.
#pragma once

#include <string>

#include "Menus/Framework/Screen.h"

namespace GameMenu {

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

    static constexpr const char* kMouseScreen = "SettingsControlMouse";
    static constexpr const char* kKeyboardScreen = "SettingsControlKeyboard";
    static constexpr const char* kCameraScreen = "SettingsControlCamera";
    static constexpr int kMouseTabTextId = 11857, kMouseTabToolTipId = 21920;
    static constexpr int kKeyboardTabTextId = 11860, kKeyboardTabToolTipId = 21921;
    // The camera page has no ids of its own in the text table's control range; these follow it.
    static constexpr int kCameraTabTextId = 11883, kCameraTabToolTipId = 21935;
    static constexpr int kTitleTextId = 11603;
    static constexpr int kBackTextId = 11510;

    // The Apply button's click: the mouse page, then the keyboard page, each when built.
    void Apply();

    CMenuButton* GetApplyButton() const { return m_applyButton; }
    CMenuButton* GetMouseTab() const { return m_mouseTab; }
    CMenuButton* GetKeyboardTab() const { return m_keyboardTab; }
    CMenuButton* GetCameraTab() const { return m_cameraTab; }

protected:
    void AddPageTabs();

    // In the order of the frame's texture table.
    TRefPtr<CTexture> m_buttonTexture, m_buttonHoveredTexture;
    TRefPtr<CTexture> m_backTexture, m_backHoveredTexture;
    TRefPtr<CTexture> m_applyTexture, m_applyHoveredTexture;
    TRefPtr<CTexture> m_barTexture;

    CMenuButton* m_applyButton = nullptr;  // the element list owns the elements
    CMenuButton* m_mouseTab = nullptr;
    CMenuButton* m_keyboardTab = nullptr;
    CMenuButton* m_cameraTab = nullptr;

private:
    void DropTextures();
};

}  // namespace GameMenu
