// The quick battle: the battle-map list of the custom battle with a description that names both
// sides' nations, the army size and six rule switches. Start stores the rules and hands over to
// the battle, which takes the forces, weather and time of day from the map itself.
#pragma once

#include <string>

#include "Menus/Framework/Screen.h"
#include "Menus/SinglePlayer/BattleMapList.h"

namespace GameMenu {

class CMenuCheckbox;
class CMenuScroll;
class CMenuTextBox;

class CMenuSingleQuickBattle : public IScreen {
public:
    explicit CMenuSingleQuickBattle(IScreenManager* manager);
    ~CMenuSingleQuickBattle() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    void Draw() override;
    // Slider and rule boxes from the configuration; the battle settings page calls it by name.
    void Populate() override;
    void OnBack() override;
    void InitLayout() override;

    void LoadFromConfig() { Populate(); }

    void AddMapEntry(const TBattleMapEntry& entry);
    // The two sides' nations, then the custom battle's description.
    std::string BuildMapDescription(const TBattleMapEntry& entry) const;
    void SelectMap(int index, int mapId, int playerNation);
    void ScrollMapList() { m_maps.ScrollMapList(); }
    // Stores the rules and asks for the battle.
    void StartBattle();

    static constexpr const char* kName = "SingleQuickBattle";
    static constexpr float kColumnX = 0.06630859f;
    static constexpr float kFirstRowY = 0.27799478f;

    const CBattleMapList& GetMapList() const { return m_maps; }
    CMenuScroll* GetListScroll() const { return m_listScroll; }
    CMenuTextBox* GetDescriptionBox() const { return m_descriptionBox; }
    CMenuScroll* GetUnitsSlider() const { return m_unitsSlider; }
    CMenuCheckbox* GetFuelBox() const { return m_fuelBox; }
    CMenuCheckbox* GetAmmoBox() const { return m_ammoBox; }
    CMenuCheckbox* GetMoraleBox() const { return m_moraleBox; }
    CMenuCheckbox* GetMinesBox() const { return m_minesBox; }
    CMenuCheckbox* GetWeatherBox() const { return m_weatherBox; }
    CMenuCheckbox* GetMapRotationBox() const { return m_mapRotationBox; }

private:
    TextureList m_textures;
    CBattleMapList m_maps;
    CMenuScroll* m_listScroll = nullptr;  // elements: the base owns them
    CMenuTextBox* m_descriptionBox = nullptr;
    CMenuScroll* m_unitsSlider = nullptr;
    CMenuCheckbox* m_fuelBox = nullptr;
    CMenuCheckbox* m_ammoBox = nullptr;
    CMenuCheckbox* m_moraleBox = nullptr;
    CMenuCheckbox* m_minesBox = nullptr;
    CMenuCheckbox* m_weatherBox = nullptr;
    CMenuCheckbox* m_mapRotationBox = nullptr;
};

}  // namespace GameMenu
