/*
 * Shows the battle rules as one army-size slider and six check boxes, and copies them from and to
 * C_Config. Build runs the shared frame first, adds the slider row and the check-box rows at the
 * layout cursor, and ends with Populate; ApplyChanges is the way back and reports the result of
 * the write through NoteWrite. The order in which Build adds elements matters, because NextRow
 * finds the end of the slider row by counting them. A null m_unitsScroll stands for a page without
 * widgets in both copying directions.
 */
#include "Menus/Settings/SettingsGameBattle.h"

#include "Config/Config.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Framework/UnitsSlider.h"

namespace GameMenu {

namespace {

constexpr float kLabelWidth = 0.169336f;
// A little less than the row step of 1/20, which leaves a gap of 1/120 of the screen height
// between labels.
constexpr float kLabelHeight = 1.0f / 24.0f;
constexpr float kFirstBoxRowY = 0.39f;

}  // namespace

CMenuSettingsGameBattle::CMenuSettingsGameBattle(IScreenManager* manager)
    : CMenuSettingsGame(kBattleScreen, manager) {}

// Drops this class's picture lists only; the base destructor drops the frame's textures.
CMenuSettingsGameBattle::~CMenuSettingsGameBattle() { DropTextures(); }

void CMenuSettingsGameBattle::DropTextures() {
    m_checkTextures.clear();
    m_labelTextures.clear();
    m_frameTextures.clear();
    m_sliderTextures.clear();
    m_tickTextures.clear();
}

void CMenuSettingsGameBattle::Release() {
    DropTextures();
    m_fuelBox = m_ammoBox = m_moraleBox = m_minesBox = m_weatherBox = m_mapRotationBox = nullptr;
    m_unitsScroll = nullptr;
    CMenuSettingsGame::Release();
}

int CMenuSettingsGameBattle::PositionOfUnits(float units) { return UnitsSliderPosition(units); }

float CMenuSettingsGameBattle::UnitsOfPosition(int position) { return UnitsOfSliderPosition(position); }

// Seven rows are the five rule boxes, the empty row and map rotation; the extra button height in
// CentredColumnTop brings the slider row to about 0.304.
void CMenuSettingsGameBattle::InitLayout() {
    const float H = float(ViewportH());
    m_rowHeight = RuleRowHeight();
    m_rowStep = H > 0.0f ? m_rowHeight / H : 0.0f;
    SetLayoutCursor(0.19f, CentredColumnTop(7));
}

// The count is 8 + 3 = 11 once the slider, its label and their frame are in the list. The fuel row
// then starts at 0.39, and steps of 0.05 put weather at 0.59 and, past the empty row, map rotation
// at 0.69. The frame's tabs also come through here, at much lower counts, and take the plain step.
void CMenuSettingsGameBattle::NextRow() {
    // The framed army-size row done: the check boxes start lower.
    if (GetElements().size() == kFrameElementCount + 3) {
        m_layoutY = kFirstBoxRowY;
    } else {
        m_layoutY += m_rowStep;
    }
}

// Box and label are created at 0, 0 because the element box places them at the cursor. Both carry
// the same tool-tip, so it does not matter which one is pointed at.
CMenuCheckbox* CMenuSettingsGameBattle::AddRuleRow(int textId, int toolTipId) {
    CMenuCheckbox* box = AddCheckBox(m_checkTextures, textId, 0.0f, 0.0f, toolTipId, false);
    CMenuTitle* label = AddTitle(m_labelTextures, textId, 0.0f, 0.0f, kLabelWidth, kLabelHeight, toolTipId);
    AddPlainElementBoxAtCursor(label, box, 1);
    return box;
}

bool CMenuSettingsGameBattle::Build() {
    CMenuSettingsGame::Build();
    m_checkTextures = LoadCheckBoxTextures();
    m_labelTextures = LoadLabelTextures();
    m_frameTextures = LoadFrameTextures();
    m_sliderTextures = LoadSliderTextures();
    m_tickTextures = LoadSliderTickTextures();
    // Needed after the frame's Build, which leaves the cursor in the tab column.
    InitLayout();
    m_battleTab->Disable();

    // These three must be the first elements after the frame's own; anything added before them
    // shifts the count NextRow waits for.
    m_unitsScroll =
        AddScroll(m_sliderTextures, kUnitsSliderLastPosition, 0.0f, 0.0f, m_tickTextures[0], m_tickTextures[1], 21735);
    CMenuTitle* unitsLabel = AddWindowTitle(m_labelTextures, 11815, 0.0f, 0.0f, 21735);
    AddElementBoxAtCursor(m_frameTextures, unitsLabel, m_unitsScroll, 0);

    m_fuelBox = AddRuleRow(11816, 21736);
    m_ammoBox = AddRuleRow(11817, 21737);
    m_moraleBox = AddRuleRow(11818, 21738);
    m_minesBox = AddRuleRow(11819, 21739);
    m_weatherBox = AddRuleRow(11820, 21740);
    m_layoutY += m_rowStep;  // one empty row
    m_mapRotationBox = AddRuleRow(11834, 21741);

    Populate();
    return true;
}

void CMenuSettingsGameBattle::Populate() {
    if (!m_unitsScroll) return;
    const C_Config& config = *C_Config::GetInstancePtr();
    const int position = PositionOfUnits(config.NUMBER_OF_UNITS);
    // A negative position means the configured value has no place on the slider, which then stays
    // where it is.
    if (position >= 0) m_unitsScroll->SetPosition(position);
    m_fuelBox->SetChecked(config.ACTIVE_FUEL);
    m_moraleBox->SetChecked(config.ACTIVE_MORAL);
    m_ammoBox->SetChecked(config.ACTIVE_AMMO);
    m_minesBox->SetChecked(config.ACTIVE_MINES);
    m_weatherBox->SetChecked(config.ACTIVE_WEATHER);
    m_mapRotationBox->SetChecked(config.MAP_ROTATION);
}

// The values go into C_Config before the file is written, so after a failed write the running
// game's configuration already holds them and only the file is behind.
void CMenuSettingsGameBattle::ApplyChanges() {
    if (!m_unitsScroll) return;
    C_Config& config = *C_Config::GetInstancePtr();
    config.NUMBER_OF_UNITS = UnitsOfPosition(m_unitsScroll->GetPosition());
    config.ACTIVE_FUEL = m_fuelBox->IsChecked();
    config.ACTIVE_MORAL = m_moraleBox->IsChecked();
    config.ACTIVE_AMMO = m_ammoBox->IsChecked();
    config.ACTIVE_MINES = m_minesBox->IsChecked();
    config.ACTIVE_WEATHER = m_weatherBox->IsChecked();
    config.MAP_ROTATION = m_mapRotationBox->IsChecked();
    NoteWrite(config.SaveGameBattleConfig(), "GameMenu::CMenuSettingsGameBattle::ApplyChanges", "battle");
    // The single-player set-up screens show these rules.
    PopulateScreen("SingleCampaign2");
    PopulateScreen("SingleQuickBattle");
}

// An open window is served before the slider, which would otherwise take the mouse underneath it.
// While the slider holds the mouse the rest of the update is skipped, so this page refreshes Apply
// once it lets go.
void CMenuSettingsGameBattle::Update() {
    if (UpdateModalWindow()) {
        UpdateApplyButton();
        return;
    }
    // A held or dragged slider keeps the mouse for itself.
    if (MouseToListElement(m_unitsScroll)) return;
    CMenuSettingsGame::Update();
}

}  // namespace GameMenu
