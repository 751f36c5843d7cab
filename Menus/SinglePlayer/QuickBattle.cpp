/*
 * Lets the player pick a battle map, an army size and six rules, and keeps the size and rules in
 * the configuration. Build fills the map list from kBattleMaps, adds the slider and boxes and ends
 * with Populate, which reads the settings; StartBattle writes the same settings back and changes
 * to the battle screen. OnBack stores nothing. The element pointers hold from Build until Release,
 * and a null m_unitsSlider marks the screen as not built.
 */
#include "Menus/SinglePlayer/QuickBattle.h"

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Manager/FactionStateTracker.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Framework/UnitsSlider.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

constexpr int kNationNames = 13000;
constexpr int kSidesLine = 11659;

}  // namespace

CMenuSingleQuickBattle::CMenuSingleQuickBattle(IScreenManager* manager) : IScreen(kName, manager) {}

CMenuSingleQuickBattle::~CMenuSingleQuickBattle() {
    m_maps.Release();
    m_textures.clear();
}

void CMenuSingleQuickBattle::InitLayout() {
    // The height is in pixels but the step is a fraction of the viewport: at a height of 768 a row
    // is 16 pixels tall and the next one starts 17.6 pixels lower.
    m_rowHeight = float(ViewportH()) / 48.0f;
    m_rowStep = 1.1f / 48.0f;
    SetLayoutCursor(kColumnX, kFirstRowY);
}

void CMenuSingleQuickBattle::AddMapEntry(const TBattleMapEntry& entry) {
    // The count before the append is the new row's index. The click handler copies it and both
    // numbers, so it does not depend on entry once this call returns.
    const int index = m_maps.GetMapCount();
    const int mapId = entry.mapId, nation = entry.playerNation;
    m_maps.AddMapEntry(entry, BuildMapDescription(entry), m_layoutX, m_layoutY, m_textures[kTexMapButton],
                       m_textures[kTexMapButtonHovered], [this, index, mapId, nation] { SelectMap(index, mapId, nation); });
    m_layoutY += m_rowStep;
}

std::string CMenuSingleQuickBattle::BuildMapDescription(const TBattleMapEntry& entry) const {
    const std::string sides = CTexto::GetInstancePtr()->FormatText(
        kSidesLine, {MenuText(kNationNames + entry.playerNation), MenuText(kNationNames + entry.enemyNation)});
    return sides + "\n" + CBattleMapList::BuildMapDescription(entry);
}

void CMenuSingleQuickBattle::SelectMap(int index, int mapId, int playerNation) {
    m_maps.SelectMap(index, mapId, playerNation);
}

bool CMenuSingleQuickBattle::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    m_textures = LoadMapScreenTextures(kQuickBattleTextureCount);

    InitLayout();
    // Keep the starting corner: each AddMapEntry moves m_layoutY down, while the rules panel and
    // its rows are placed relative to the top of the list.
    const float x0 = m_layoutX, y0 = m_layoutY;
    m_maps.Release();
    m_maps.BuildListPanels(*this, m_textures);
    m_listScroll = m_maps.GetListScroll();
    m_descriptionBox = m_maps.GetDescriptionBox();
    for (const TBattleMapEntry& entry : kBattleMaps) AddMapEntry(entry);
    m_unitsSlider = m_maps.BuildRulesPanel(*this, m_textures, x0, y0);

    // The rule rows need a wider step than the map rows and a cursor of their own, here about
    // (0.7376, 0.4532), so both are set before the first AddRuleRow.
    m_rowStep = 0.045f;
    SetLayoutCursor(x0 + 0.67127813f, y0 + 0.17520833f);
    m_fuelBox = CBattleMapList::AddRuleRow(*this, m_textures, 11816, 21736);
    m_ammoBox = CBattleMapList::AddRuleRow(*this, m_textures, 11817, 21737);
    m_moraleBox = CBattleMapList::AddRuleRow(*this, m_textures, 11818, 21738);
    m_minesBox = CBattleMapList::AddRuleRow(*this, m_textures, 11819, 21739);
    m_weatherBox = CBattleMapList::AddRuleRow(*this, m_textures, 11820, 21740);
    m_mapRotationBox = CBattleMapList::AddRuleRow(*this, m_textures, 11834, 21741);

    const TBattleMapEntry& first = kBattleMaps[0];
    m_maps.MarkSelected(0);
    SelectMap(0, first.mapId, first.playerNation);

    AddBackButton(m_textures[kTexBack], m_textures[kTexBackHovered], 11510, [this] { OnBack(); });
    AddForwardButton(m_textures[kTexForward], m_textures[kTexForwardHovered], 11508, [this] { StartBattle(); });

    SetTitle(MenuText(11531));
    Populate();
    return true;
}

void CMenuSingleQuickBattle::Release() {
    m_maps.Release();
    m_textures.clear();
    m_listScroll = nullptr;
    m_descriptionBox = nullptr;
    m_unitsSlider = nullptr;
    // The base owns these elements, so the pointers are dropped together with them. The null
    // slider then makes Populate and StartBattle return at once.
    m_fuelBox = m_ammoBox = m_moraleBox = m_minesBox = m_weatherBox = m_mapRotationBox = nullptr;
    IScreen::Release();
}

void CMenuSingleQuickBattle::Update() {
    // The map list is offered the mouse first, then its bar, then the slider. Whichever of the
    // last two takes it ends the frame's input, so no other element reacts to the same drag.
    m_maps.OfferMouse();
    if (MouseToListElement(m_listScroll)) {
        ScrollMapList();
        return;
    }
    if (MouseToListElement(m_unitsSlider)) return;
    IScreen::Update();
}

void CMenuSingleQuickBattle::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    m_maps.DrawPreview();
    m_maps.DrawButtons();
    EndMenuFrame();
}

void CMenuSingleQuickBattle::Populate() {
    // Populate can be called by name from another page, also while this screen is not built. The
    // slider answers for the six boxes too, since they are created before Build calls this and
    // cleared with it.
    if (!m_unitsSlider) return;
    const C_Config& config = *C_Config::GetInstancePtr();
    const int position = UnitsSliderPosition(config.NUMBER_OF_UNITS);
    // A negative position leaves the slider where it stands; StartBattle then stores the count of
    // that position in place of the configured one.
    if (position >= 0) m_unitsSlider->SetPosition(position);
    m_fuelBox->SetChecked(config.ACTIVE_FUEL);
    m_ammoBox->SetChecked(config.ACTIVE_AMMO);
    m_moraleBox->SetChecked(config.ACTIVE_MORAL);
    m_minesBox->SetChecked(config.ACTIVE_MINES);
    m_weatherBox->SetChecked(config.ACTIVE_WEATHER);
    m_mapRotationBox->SetChecked(config.MAP_ROTATION);
}

void CMenuSingleQuickBattle::StartBattle() {
    if (!m_unitsSlider) return;
    C_Config& config = *C_Config::GetInstancePtr();
    config.NUMBER_OF_UNITS = UnitsOfSliderPosition(m_unitsSlider->GetPosition());
    config.ACTIVE_FUEL = m_fuelBox->IsChecked();
    config.ACTIVE_MORAL = m_moraleBox->IsChecked();
    config.ACTIVE_AMMO = m_ammoBox->IsChecked();
    config.ACTIVE_MINES = m_minesBox->IsChecked();
    config.ACTIVE_WEATHER = m_weatherBox->IsChecked();
    config.MAP_ROTATION = m_mapRotationBox->IsChecked();
    CMANFactionStateTracker::GetInstancePtr()->Init();
    config.INTERFACE_MODE = 1;
    // The battle takes its forces, weather and time of day from the map.
    config.SetUseMenuWeather(false);
    // The change of screen comes last, after the rules are stored and the tracker is initialised.
    ChangeScreen("GAME_RTS");
}

void CMenuSingleQuickBattle::OnBack() { ChangeScreen("SinglePlayer"); }

}  // namespace GameMenu
