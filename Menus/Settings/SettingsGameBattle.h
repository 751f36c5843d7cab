// The battle rules page: the army size and whether fuel, ammunition, morale, mines, weather and
// map rotation count in battles.
#pragma once

#include "Menus/Settings/SettingsGame.h"

namespace GameMenu {

class CMenuCheckbox;
class CMenuScroll;

class CMenuSettingsGameBattle : public CMenuSettingsGame {
public:
    explicit CMenuSettingsGameBattle(IScreenManager* manager);
    ~CMenuSettingsGameBattle() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    void ApplyChanges() override;
    void Populate() override;
    void InitLayout() override;
    void NextRow() override;

    // Slider position <-> NUMBER_OF_UNITS; -1 for a value that is none of the four.
    static int PositionOfUnits(float units);
    static float UnitsOfPosition(int position);

    CMenuScroll* GetUnitsScroll() const { return m_unitsScroll; }
    CMenuCheckbox* GetFuelBox() const { return m_fuelBox; }
    CMenuCheckbox* GetAmmoBox() const { return m_ammoBox; }
    CMenuCheckbox* GetMoraleBox() const { return m_moraleBox; }
    CMenuCheckbox* GetMinesBox() const { return m_minesBox; }
    CMenuCheckbox* GetWeatherBox() const { return m_weatherBox; }
    CMenuCheckbox* GetMapRotationBox() const { return m_mapRotationBox; }

private:
    CMenuCheckbox* AddRuleRow(int textId, int toolTipId);
    void DropTextures();

    TextureList m_checkTextures;   // off, on, off hovered, on hovered
    TextureList m_labelTextures;   // left, centre, right
    TextureList m_frameTextures;   // the nine frame pieces
    TextureList m_sliderTextures;  // the eight slider parts
    TextureList m_tickTextures;    // the slider ticks, plain and hovered

    CMenuCheckbox* m_fuelBox = nullptr;  // the element list owns the elements
    CMenuCheckbox* m_ammoBox = nullptr;
    CMenuCheckbox* m_moraleBox = nullptr;
    CMenuCheckbox* m_minesBox = nullptr;
    CMenuCheckbox* m_weatherBox = nullptr;
    CMenuCheckbox* m_mapRotationBox = nullptr;
    CMenuScroll* m_unitsScroll = nullptr;
};

}  // namespace GameMenu
