/*
 * Builds the map-and-rules screen, routes its mouse input and carries the rules between the
 * controls and the configuration. Build fills the map list, then adds the controls and ends with
 * Populate; OnForward writes the control values back before it changes the screen. A map takes a
 * shorter path, as the click action of its row calls SelectMap, which stores it directly. The map
 * list and the question window are not among the base's elements, so Update, Draw and Release
 * handle them separately.
 */
#include "Menus/SinglePlayer/CustomBattle1.h"

#include "Config/Config.h"
#include "Menus/Framework/MenuBox.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Framework/UnitsSlider.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {


// The two drop-down columns, centred together under the panels.
constexpr float kComboPairWidth = CMenuComboBox::kRowWidth + 0.1953125f;
// Two pairs and the 0.02 gap are taken from the full width 1.0, and half of the rest becomes the
// left margin.
constexpr float kComboColumn1 = (1.0f - (kComboPairWidth * 2.0f + 0.02f)) * 0.5f;
constexpr float kComboColumn2 = kComboColumn1 + kComboPairWidth + 0.02f;
constexpr float kComboRowY = 0.72f;

}  // namespace

CMenuSingleCustomBattle1::CMenuSingleCustomBattle1(IScreenManager* manager)
    : CMenuSingleCustomBattle1(manager, kRoad) {}

CMenuSingleCustomBattle1::CMenuSingleCustomBattle1(IScreenManager* manager, const TMapRulesRoad& road)
    : IScreen(road.name, manager), m_road(road) {
    // Must be set before Build, where the list's scroll bar takes its last position.
    m_maps.SetScrollRange(road.listScrollLast, road.listScrollStep);
}

CMenuSingleCustomBattle1::~CMenuSingleCustomBattle1() {
    m_maps.Release();
    m_confirmWindow.reset();
    m_textures.clear();
}

void CMenuSingleCustomBattle1::InitLayout() {
    // The height is in pixels, the step below in screen fractions. On a viewport 768 pixels high a
    // row is 16 pixels and the step 17.6, which leaves a tenth of a row between buttons.
    m_rowHeight = float(ViewportH()) / 48.0f;
    m_rowStep = 1.1f / 48.0f;
    SetLayoutCursor(kColumnX, kFirstRowY);
}

void CMenuSingleCustomBattle1::AddMapEntry(const TBattleMapEntry& entry) {
    // Read before the row is appended, so it is the new row's index. It is not the map number: map
    // 21 sits in row 15.
    const int index = m_maps.GetMapCount();
    const int mapId = entry.mapId, nation = entry.playerNation;
    m_maps.AddMapEntry(entry, BuildMapDescription(entry), m_layoutX, m_layoutY, m_textures[kTexMapButton],
                       m_textures[kTexMapButtonHovered], [this, index, mapId, nation] { SelectMap(index, mapId, nation); });
    m_layoutY += m_rowStep;
}

std::string CMenuSingleCustomBattle1::BuildMapDescription(const TBattleMapEntry& entry) const {
    return CBattleMapList::BuildMapDescription(entry);
}

void CMenuSingleCustomBattle1::SelectMap(int index, int mapId, int playerNation) {
    m_maps.SelectMap(index, mapId, playerNation);
}

bool CMenuSingleCustomBattle1::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    m_textures = LoadMapScreenTextures(kMapScreenTextureCount);
    const TextureList title = TextureGroup(m_textures, kTexTitle, 3);

    InitLayout();
    const float x0 = m_layoutX, y0 = m_layoutY;
    m_maps.Release();
    m_maps.BuildListPanels(*this, m_textures);
    m_listScroll = m_maps.GetListScroll();
    m_descriptionBox = m_maps.GetDescriptionBox();
    for (const TBattleMapEntry& entry : kBattleMaps) AddMapEntry(entry);
    m_unitsSlider = m_maps.BuildRulesPanel(*this, m_textures, x0, y0);

    // Changed only after the map rows are in place, because AddMapEntry spaces them by this same
    // field.
    m_rowStep = 0.045f;
    SetLayoutCursor(x0 + 0.67127813f, y0 + 0.17520833f);
    m_fuelBox = CBattleMapList::AddRuleRow(*this, m_textures, 11816, 21736);
    m_ammoBox = CBattleMapList::AddRuleRow(*this, m_textures, 11817, 21737);
    m_moraleBox = CBattleMapList::AddRuleRow(*this, m_textures, 11818, 21738);
    m_minesBox = CBattleMapList::AddRuleRow(*this, m_textures, 11819, 21739);

    const TextureList combo = TextureGroup(m_textures, kTexCombo, 6);
    // OnForward stores the selected index, so the order of these texts decides what WeatherType 0
    // to 5 stands for.
    m_weatherCombo = AddComboBoxAt(combo,
                                   {MenuText(11677), MenuText(11678), MenuText(11679), MenuText(11680), MenuText(11681),
                                    MenuText(11682)},
                                   0.0f, 0.0f, 21745);
    AddPlainElementBox(AddWindowTitle(title, 11820, 0.0f, 0.0f, 21745), m_weatherCombo, kComboColumn1, kComboRowY, 1);
    m_timeCombo = AddComboBoxAt(combo, {MenuText(11677), MenuText(11683), MenuText(11684)}, 0.0f, 0.0f, 21746);
    AddPlainElementBox(AddWindowTitle(title, 11685, 0.0f, 0.0f, 21746), m_timeCombo, kComboColumn2, kComboRowY, 1);

    const TBattleMapEntry& first = kBattleMaps[0];
    m_maps.MarkSelected(0);
    // Building the screen already writes a map to the configuration: number 0 with nation 3. The
    // panels must exist by now, as SelectMap passes over a missing description box or preview.
    SelectMap(0, first.mapId, first.playerNation);

    AddBackButton(m_textures[kTexBack], m_textures[kTexBackHovered], 11510, [this] { OnBack(); });
    AddForwardButton(m_textures[kTexForward], m_textures[kTexForwardHovered], 11512, [this] { OnForward(); });

    // Yes goes through the virtual OnConfirm, so a derived screen can give it an effect; No
    // carries an empty action.
    auto* yes = new CMenuButton(m_textures[kTexYes], m_textures[kTexYesHovered], "", 0.4f, 0.4f,
                                [this] { OnConfirm(); }, 0.0439453125f, 0.05859375f, 0);
    auto* no = new CMenuButton(m_textures[kTexNo], m_textures[kTexNoHovered], "", 0.4f, 0.47166667f, ClickAction(),
                               0.0439453125f, 0.05859375f, 0);
    m_confirmWindow = std::make_unique<CMenuConfirmationWindow>(m_textures[kTexConfirmWindow],
                                                                m_textures[kTexConfirmBackdrop],
                                                                std::vector<CMenuButton*>{yes, no}, MenuText(11509));

    SetTitle(MenuText(m_road.titleTextId));
    Populate();
    return true;
}

void CMenuSingleCustomBattle1::Release() {
    m_maps.Release();
    m_confirmWindow.reset();
    m_textures.clear();
    m_listScroll = nullptr;
    m_descriptionBox = nullptr;
    // Null also marks the screen as not built: Populate and OnForward then return at once.
    m_unitsSlider = nullptr;
    m_fuelBox = m_ammoBox = m_moraleBox = m_minesBox = nullptr;
    m_weatherCombo = m_timeCombo = nullptr;
    IScreen::Release();
}

void CMenuSingleCustomBattle1::Update() {
    // An open question window keeps the mouse to itself.
    if (MouseToCheckedElement(m_confirmWindow.get())) return;
    m_maps.OfferMouse();
    // OfferMouse reports nothing back, so the scroll bar gets its turn in the same frame. When it
    // takes the mouse, the rows are moved before the next drawing.
    if (MouseToListElement(m_listScroll)) {
        ScrollMapList();
        return;
    }
    if (MouseToActiveElement(m_weatherCombo) || MouseToActiveElement(m_timeCombo) ||
        MouseToListElement(m_unitsSlider))
        return;
    IScreen::Update();
}

void CMenuSingleCustomBattle1::Draw() {
    BeginMenuFrame();
    // The panels are base elements and come first, because the map buttons lie on top of them.
    IScreen::Draw();
    m_maps.DrawButtons();
    m_maps.DrawPreview();
    if (m_confirmWindow) m_confirmWindow->Draw();
    EndMenuFrame();
}

void CMenuSingleCustomBattle1::Populate() {
    if (!m_unitsSlider) return;
    const C_Config& config = *C_Config::GetInstancePtr();
    const int position = UnitsSliderPosition(config.NUMBER_OF_UNITS);
    // A negative position leaves the slider where it is, which is 1 after a fresh build.
    if (position >= 0) m_unitsSlider->SetPosition(position);
    m_fuelBox->SetChecked(config.ACTIVE_FUEL);
    m_ammoBox->SetChecked(config.ACTIVE_AMMO);
    m_moraleBox->SetChecked(config.ACTIVE_MORAL);
    m_minesBox->SetChecked(config.ACTIVE_MINES);
}

void CMenuSingleCustomBattle1::OnForward() {
    if (!m_unitsSlider) return;
    C_Config& config = *C_Config::GetInstancePtr();
    config.NUMBER_OF_UNITS = UnitsOfSliderPosition(m_unitsSlider->GetPosition());
    config.ACTIVE_FUEL = m_fuelBox->IsChecked();
    config.ACTIVE_AMMO = m_ammoBox->IsChecked();
    config.ACTIVE_MORAL = m_moraleBox->IsChecked();
    config.ACTIVE_MINES = m_minesBox->IsChecked();
    config.WeatherType = m_weatherCombo->GetSelectedIndex();
    config.TimeOfDay = m_timeCombo->GetSelectedIndex();
    // Comes after the writes, so the rules are stored before the change of screen is asked for.
    ChangeScreen(m_road.nextName);
}

// Rule changes are not stored on this way out, but the chosen map stays in the configuration,
// since SelectMap wrote it at the click.
void CMenuSingleCustomBattle1::OnBack() { ChangeScreen(m_road.backName); }

}  // namespace GameMenu
