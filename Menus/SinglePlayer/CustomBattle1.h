// The first custom-battle step: a scrolling list of the battle maps with a preview and a
// description of the chosen one, the army size, four rule switches, the weather and the time of
// day. Choosing a map writes it into the configuration at once; Forward stores the rules and goes
// on to the sides. The online battle set-up derives from this screen and keeps Release, Draw,
// LoadFromConfig and InitLayout; the networked set-up's first step is this screen on its own road.
#pragma once

#include <memory>
#include <string>

#include "Menus/Framework/Screen.h"
#include "Menus/SinglePlayer/BattleMapList.h"

namespace GameMenu {

class CMenuCheckbox;
class CMenuComboBox;
class CMenuConfirmationWindow;
class CMenuScroll;
class CMenuTextBox;

// What sets a map-and-rules screen apart: its name, title, neighbours and list scroll.
struct TMapRulesRoad {
    const char* name;
    int titleTextId;
    const char* backName;
    const char* nextName;
    int listScrollLast;    // list scroll positions 0..last
    float listScrollStep;  // screen height the list moves per position
};

class CMenuSingleCustomBattle1 : public IScreen {
public:
    explicit CMenuSingleCustomBattle1(IScreenManager* manager);
    ~CMenuSingleCustomBattle1() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    void Draw() override;
    // Slider and rule boxes from the configuration.
    void Populate() override;
    void OnBack() override;
    void InitLayout() override;
    // The confirmation window's Yes; nothing here.
    virtual void OnConfirm() {}
    // Stores the rules and goes on to the road's next screen ("CustomBattle2").
    virtual void OnForward();

    void LoadFromConfig() { Populate(); }
    void OnLeaveConfirmed() { OnConfirm(); }

    void AddMapEntry(const TBattleMapEntry& entry);
    std::string BuildMapDescription(const TBattleMapEntry& entry) const;
    void SelectMap(int index, int mapId, int playerNation);
    void ScrollMapList() { m_maps.ScrollMapList(); }

    static constexpr const char* kName = "CustomBattle1";
    static constexpr TMapRulesRoad kRoad = {kName, 11532, "SinglePlayer", "CustomBattle2",
                                            CBattleMapList::kDefaultScrollLast, CBattleMapList::kScrollStep};
    static constexpr float kColumnX = 0.06630859f;
    static constexpr float kFirstRowY = 0.26822916f;

    const CBattleMapList& GetMapList() const { return m_maps; }
    CMenuScroll* GetListScroll() const { return m_listScroll; }
    CMenuTextBox* GetDescriptionBox() const { return m_descriptionBox; }
    CMenuScroll* GetUnitsSlider() const { return m_unitsSlider; }
    CMenuCheckbox* GetFuelBox() const { return m_fuelBox; }
    CMenuCheckbox* GetAmmoBox() const { return m_ammoBox; }
    CMenuCheckbox* GetMoraleBox() const { return m_moraleBox; }
    CMenuCheckbox* GetMinesBox() const { return m_minesBox; }
    CMenuComboBox* GetWeatherCombo() const { return m_weatherCombo; }
    CMenuComboBox* GetTimeCombo() const { return m_timeCombo; }
    CMenuConfirmationWindow* GetConfirmationWindow() const { return m_confirmWindow.get(); }

    const TMapRulesRoad& GetRoad() const { return m_road; }

protected:
    CMenuSingleCustomBattle1(IScreenManager* manager, const TMapRulesRoad& road);

    const TMapRulesRoad m_road;
    TextureList m_textures;
    CBattleMapList m_maps;
    CMenuScroll* m_listScroll = nullptr;  // elements: the base owns them
    CMenuTextBox* m_descriptionBox = nullptr;
    CMenuScroll* m_unitsSlider = nullptr;
    CMenuCheckbox* m_fuelBox = nullptr;
    CMenuCheckbox* m_ammoBox = nullptr;
    CMenuCheckbox* m_moraleBox = nullptr;
    CMenuCheckbox* m_minesBox = nullptr;
    CMenuComboBox* m_weatherCombo = nullptr;
    CMenuComboBox* m_timeCombo = nullptr;
    // Outside the element list: drawn last, over the map list.
    std::unique_ptr<CMenuConfirmationWindow> m_confirmWindow;
};

}  // namespace GameMenu
