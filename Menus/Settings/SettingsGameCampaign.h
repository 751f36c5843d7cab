// The campaign rules page: fog of war, the use of oil, raw materials, affinity and morale,
// technology trading, the speed of unit movement, and the tasks that run by themselves.
#pragma once

#include "Menus/Settings/SettingsGame.h"

namespace GameMenu {

class CMenuCheckbox;
class CMenuComboBox;

class CMenuSettingsGameCampaign : public CMenuSettingsGame {
public:
    explicit CMenuSettingsGameCampaign(IScreenManager* manager);
    ~CMenuSettingsGameCampaign() override;

    void Release() override;
    bool Build() override;
    void ApplyChanges() override;
    void Populate() override;
    void InitLayout() override;
    void NextRow() override;

    CMenuCheckbox* GetFogBox() const { return m_fogBox; }
    CMenuCheckbox* GetOilBox() const { return m_oilBox; }
    CMenuCheckbox* GetRawBox() const { return m_rawBox; }
    CMenuCheckbox* GetAffinityBox() const { return m_affinityBox; }
    CMenuCheckbox* GetMoraleBox() const { return m_moraleBox; }
    CMenuCheckbox* GetTechTradingBox() const { return m_techTradingBox; }
    CMenuComboBox* GetMovementCombo() const { return m_movementCombo; }
    CMenuCheckbox* GetAutoArmiesBox() const { return m_autoArmiesBox; }
    CMenuCheckbox* GetAutoBuildingsBox() const { return m_autoBuildingsBox; }
    CMenuCheckbox* GetAutoResearchBox() const { return m_autoResearchBox; }
    CMenuCheckbox* GetAutoTaxBox() const { return m_autoTaxBox; }

private:
    CMenuCheckbox* AddLeftRow(int textId, int toolTipId);
    CMenuCheckbox* AddRightRow(int textId, int toolTipId);
    void DropTextures();

    TextureList m_checkTextures;  // off, on, off hovered, on hovered
    TextureList m_labelTextures;  // left, centre, right
    TextureList m_frameTextures;  // the nine frame pieces
    TextureList m_comboTextures;  // the six list pictures

    CMenuCheckbox* m_fogBox = nullptr;  // the element list owns the elements
    CMenuCheckbox* m_oilBox = nullptr;
    CMenuCheckbox* m_rawBox = nullptr;
    CMenuCheckbox* m_affinityBox = nullptr;
    CMenuCheckbox* m_moraleBox = nullptr;
    CMenuCheckbox* m_techTradingBox = nullptr;
    CMenuComboBox* m_movementCombo = nullptr;
    CMenuCheckbox* m_autoArmiesBox = nullptr;
    CMenuCheckbox* m_autoBuildingsBox = nullptr;
    CMenuCheckbox* m_autoResearchBox = nullptr;
    CMenuCheckbox* m_autoTaxBox = nullptr;
};

}  // namespace GameMenu
