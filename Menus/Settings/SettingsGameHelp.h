// The help page: whether tool-tips show and after which delay, whether the advisor speaks and
// how much. Each dependent widget is locked while its check box is off.
#pragma once

#include "Menus/Settings/SettingsGame.h"

namespace GameMenu {

class CMenuCheckbox;
class CMenuComboBox;
class CMenuScroll;
class CMenuTitle;

class CMenuSettingsGameHelp : public CMenuSettingsGame {
public:
    explicit CMenuSettingsGameHelp(IScreenManager* manager);
    ~CMenuSettingsGameHelp() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    void ApplyChanges() override;
    void Populate() override;
    void InitLayout() override;
    void NextRow() override;

    // TIPS_TIME_DELAY is kept in steps of this many milliseconds, slider positions 0 .. 4.
    static constexpr int kDelayStepMs = 250;
    static constexpr int kDelayLastPosition = 4;

    CMenuCheckbox* GetToolTipsBox() const { return m_toolTipsBox; }
    CMenuCheckbox* GetAdvisorBox() const { return m_advisorBox; }
    CMenuScroll* GetDelayScroll() const { return m_delayScroll; }
    CMenuComboBox* GetAmountCombo() const { return m_amountCombo; }
    CMenuTitle* GetDelayLabel() const { return m_delayLabel; }
    CMenuTitle* GetAmountLabel() const { return m_amountLabel; }

private:
    void AddFramedBox(int textId, float headingWidth, float x);
    void ShowDelayRow(bool on);
    void ShowAmountRow(bool on);
    void DropTextures();

    TextureList m_checkTextures;   // off, on, off hovered, on hovered
    TextureList m_labelTextures;   // left, centre, right
    TextureList m_comboTextures;   // the six list pictures
    TextureList m_frameTextures;   // the nine frame pieces
    TextureList m_sliderTextures;  // the eight slider parts
    TextureList m_tickTextures;    // the slider ticks, plain and hovered

    CMenuCheckbox* m_toolTipsBox = nullptr;  // the element list owns the elements
    CMenuCheckbox* m_advisorBox = nullptr;
    CMenuScroll* m_delayScroll = nullptr;
    CMenuComboBox* m_amountCombo = nullptr;
    CMenuTitle* m_amountLabel = nullptr;
    CMenuTitle* m_delayLabel = nullptr;
};

}  // namespace GameMenu
