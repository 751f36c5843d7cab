// The camera page of the control pages: the default camera type and the scroll, zoom and rotation
// speeds of the game camera, shown locked. The page displays the configured values only; the
// frame's Apply does not include it and it writes nothing.
#pragma once

#include "Menus/Settings/SettingsControl.h"

namespace GameMenu {

class CMenuComboBox;
class CMenuScroll;

class CMenuSettingsControlCamera : public CMenuSettingsControl {
public:
    explicit CMenuSettingsControlCamera(IScreenManager* manager);
    ~CMenuSettingsControlCamera() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    void ApplyChanges() override;
    void Populate() override;
    void InitLayout() override;

    static constexpr int kCameraTypeTextId = 11851;
    static constexpr int kFirstTypeTextId = 11852, kSecondTypeTextId = 11853;
    static constexpr int kScrollTextId = 11854, kZoomTextId = 11855, kSpinTextId = 11856;
    static constexpr int kLastPosition = 25;
    static constexpr float kRowStep = 0.067708336f * 1.4f;

    CMenuComboBox* GetCameraTypeCombo() const { return m_cameraTypeCombo; }
    CMenuScroll* GetScrollSpeed() const { return m_scrollSpeed; }
    CMenuScroll* GetZoomSpeed() const { return m_zoomSpeed; }
    CMenuScroll* GetSpinSpeed() const { return m_spinSpeed; }

private:
    CMenuScroll* AddSpeedRow(int labelTextId);

    CControlPageTextures m_textures;
    CMenuComboBox* m_cameraTypeCombo = nullptr;  // the element list owns the widgets
    CMenuScroll* m_scrollSpeed = nullptr;
    CMenuScroll* m_zoomSpeed = nullptr;
    CMenuScroll* m_spinSpeed = nullptr;
};

}  // namespace GameMenu
