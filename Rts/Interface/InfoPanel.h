// The unit info panel of the battle HUD: the selection drawn into a 512 x 256 target shown on the
// panel model's "Textos" piece (up to ten cells, or one unit's detail page), the unit-type
// selector beside it and the roster icons of the player's army (through the widget set).
//
// Redraws happen only when something shown changed: the cells compare what they would draw with
// what they drew, and a detail text is rasterised again only when its own text changed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Rts/Interface/BaseInterfaceComponent.h"
#include "Rts/Interface/InfoPanelView.h"
#include "Rts/Interface/WidgetSet.h"

class C_RTSBaseUnit;
class C_Sprite2D;
class CRTSInfoPanel;

// The selection's unit-type tabs and buttons on the info panel.
class CRTSUnitTypeSelector {
public:
    static constexpr int kGroups = 3;
    static constexpr int kButtons = 22;
    static constexpr int kUnitTypes = 43;

    explicit CRTSUnitTypeSelector(CRTSInfoPanel* owner = nullptr);
    ~CRTSUnitTypeSelector();

    // The button of a unit type and the group of a button, -1 for none or out of range.
    static int ButtonOfType(int unitType);
    static int GroupOfButton(int button);
    // The first type that maps to the button, -1 for none.
    static int TypeOfButton(int button);

    void Init(IRTSPanelCanvas& canvas);
    void Release();
    void Count(const std::vector<T_PanelUnit>& selection);
    void Render(CRTSWidgetSet& widgets);

    // Screen fractions; 0..2 a tab, 3..24 a type button, 25..31 a neighbouring item, -1 nothing.
    int HitTest(float x, float y);
    // Acts on what the last hit test found.
    void ApplyClick();

    int GetGroupCount(int group) const { return group >= 0 && group < kGroups ? m_groupCounts[group] : 0; }
    int GetButtonCount(int button) const { return button >= 0 && button < kButtons ? m_buttonCounts[button] : 0; }
    int GetTotalCount() const;
    int GetOpenTab() const { return m_openTab; }
    void SetHovered(int tab, int button) { m_hoveredTab = tab, m_hoveredButton = button; }

private:
    struct SUnitTypeButton {
        TRefPtr<CTexture> target;
        std::unique_ptr<C_Sprite2D> normal, pressed;
        int count = -1;
        bool pressedDrawn = false;
    };
    bool Redraw(SUnitTypeButton& b, int count, bool pressed, float textAt);
    int VisibleButtons(int group) const;

    CRTSInfoPanel* m_owner;
    IRTSPanelCanvas* m_canvas = nullptr;
    int m_groupCounts[kGroups] = {};
    int m_buttonCounts[kButtons] = {};
    std::array<SUnitTypeButton, kGroups> m_tabs;
    std::array<SUnitTypeButton, kButtons> m_buttons;
    int m_hoveredTab = -1, m_hoveredButton = -1, m_openTab = -1;
    CRTSWidgetSet* m_widgets = nullptr;
};

class CRTSInfoPanel : public ZRBaseInterfaceComponent {
public:
    static constexpr int kCells = 10;
    static constexpr int kFixedSprites = 31;
    static constexpr int kPictures = 1000;
    static constexpr int kTexts = 12;
    enum ETextSlot : int {
        TEXT_NAME, TEXT_LIFE, TEXT_EXPERIENCE, TEXT_FUEL, TEXT_AMMUNITION, TEXT_MORALE,
        TEXT_POWER, TEXT_RANGE, TEXT_ARMOUR, TEXT_SPEED, TEXT_ENGAGE, TEXT_GROUP,
    };

    CRTSInfoPanel();
    ~CRTSInfoPanel();
    CRTSInfoPanel(const CRTSInfoPanel&) = delete;
    CRTSInfoPanel& operator=(const CRTSInfoPanel&) = delete;

    // The battle's source and video back end unless others were put in before Init.
    void SetServices(IRTSInfoPanelSource* source, IRTSPanelCanvas* canvas);

    // The unit of the selection cell / of the roster icon under a point in screen fractions, or
    // null; both record the hovered unit.
    C_RTSBaseUnit* PickCellUnit(float x, float y);
    C_RTSBaseUnit* PickRosterUnit(float x, float y);
    // The id forms of the same (-1 none).
    int PickCellUnitId(float x, float y);
    int PickRosterUnitId(float x, float y);
    int GetHoveredUnitId() const { return m_hovered; }
    CRTSUnitTypeSelector& GetUnitTypeSelector() { return *m_selector; }
    CRTSWidgetSet& GetWidgetSet() { return m_widgets; }

    bool Init(CDynamicObject* parent) override;
    void Release() override;
    void Update() override;
    void Render() override;
    bool IsInitialised() const { return m_initialised; }

    // Bounds-checked tables: the rank-pip sprite of a nation (the second kind for the detail page's
    // fourth and fifth pips; nations outside 0..6 take the generic slot 0) and the lit pips of an
    // experience (0..5).
    static int PipSprite(int nation, bool second);
    static int PipLevel(float experience);

    int GetCellCount() const { return m_count; }
    const std::array<int, kCells>& GetCellUnits() const { return m_units; }
    // What a detail text shows now ("" before it was made).
    const std::string& GetDetailText(int slot) const { return m_textStrings[static_cast<std::size_t>(slot)]; }
    IRTSPanelCanvas* GetCanvas() const { return m_canvas; }
    // The 512 x 256 picture the panel's screen shows.
    const TRefPtr<CTexture>& GetTarget() const { return m_target; }
    IRTSInfoPanelSource* GetSource() const { return m_source; }

private:
    struct SCached {
        float life = 0, experience = 0, fuel = 0, ammunition = 0, morale = 0, power = 0, range = 0, armour = 0,
              engage = 0;
        int level = 0;
        int group = -1;
    };
    // What one cell draws: a redraw happens only when one of these changed.
    struct SCellLook {
        int id = -1;
        std::uint32_t tint = 0;
        float life = 0, second = 0;
        int level = 0, status = 0;
        bool operator==(const SCellLook&) const = default;
    };

    bool LoadInterfaceSprite(int slot, const char* name, float width);
    void LoadPlayerUnitPictures(int nation);
    bool CreateTextSprite(int slot, float height, const char* text, int fontSize, std::uint32_t colour);
    void RefreshSelection();
    void UpdateDetailTexts(const T_PanelUnit& u);
    void UpdateRoster();
    void RenderUnitCell(float x, float y, float w, const T_PanelUnit& u);
    void RenderUnitDetails(const T_PanelUnit& u);
    void DrawPips(const T_PanelUnit& u, float x, float y, float w, float h, bool detail);
    void DrawBar(float x, float y, float w, float h, float f, std::uint32_t colour);
    std::uint32_t PictureTint(const T_PanelUnit& u, std::uint32_t rest) const;
    SCellLook LookOf(const T_PanelUnit& u) const;
    C_Sprite2D* Sprite(int slot) const;
    C_Sprite2D* Picture(int model) const;
    const T_PanelUnit* Shown(int i) const;

    IRTSInfoPanelSource* m_source = nullptr;
    IRTSPanelCanvas* m_canvas = nullptr;
    int m_count = 0;
    std::array<int, kCells> m_units{};
    int m_hovered = -1;
    int m_previousCount = 0;
    std::array<int, kCells> m_previous{};
    std::vector<T_PanelUnit> m_selection;  // this frame's, whole
    std::vector<T_PanelUnit> m_roster;
    bool m_hasArmy = false;
    SCached m_cached;
    std::array<bool, kTexts> m_textFlags{};
    std::array<std::string, kTexts> m_textStrings;
    std::array<SCellLook, kCells> m_looks{};
    CDynamicObject* m_textos = nullptr;
    TRefPtr<CTexture> m_target;
    std::array<std::unique_ptr<C_Sprite2D>, kFixedSprites> m_sprites;
    std::vector<std::unique_ptr<C_Sprite2D>> m_pictures;
    std::array<std::unique_ptr<C_Sprite2D>, kTexts> m_texts;
    bool m_redraw = false;
    bool m_initialised = false;
    bool m_targetCleared = false;
    CRTSWidgetSet m_widgets;
    std::unique_ptr<CRTSUnitTypeSelector> m_selector;
};
