// The mouse page of the control pages: the mouse speed (1 .. 20) as a slider and the swap of the
// left and right buttons as a check box. The frame's Apply writes them with the mouse key group.
#pragma once

#include "Menus/Settings/SettingsControl.h"

namespace GameMenu {

class CMenuCheckbox;
class CMenuScroll;

class CMenuSettingsControlMouse : public CMenuSettingsControl {
public:
    explicit CMenuSettingsControlMouse(IScreenManager* manager);
    ~CMenuSettingsControlMouse() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    void ApplyChanges() override;
    void Populate() override;
    void InitLayout() override;

    static constexpr int kSpeedTextId = 11858, kSpeedToolTipId = 21924;
    static constexpr int kSwapTextId = 11859, kSwapToolTipId = 21925;
    // Speeds 1 .. 20 on positions 0 .. 19.
    static constexpr int kLastPosition = 19;
    static constexpr float kRowStep = 0.067708336f * 1.4f;

    CMenuCheckbox* GetSwapButtonsCheck() const { return m_swapButtonsCheck; }
    CMenuScroll* GetSensitivity() const { return m_sensitivity; }

private:
    CControlPageTextures m_textures;
    CMenuCheckbox* m_swapButtonsCheck = nullptr;  // the element list owns both
    CMenuScroll* m_sensitivity = nullptr;
};

}  // namespace GameMenu
