#include "Menus/Settings/SettingsGameCampaign.h"

#include "Config/Config.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuTitle.h"

namespace GameMenu {

namespace {

constexpr float kRightLabelWidth = 0.207f;
constexpr float kLabelHeight = 1.0f / 24.0f;
constexpr float kRightColumnX = 0.55f;
constexpr float kRightBoxX = 0.54f;
constexpr float kRightHeadingWidth = 0.25f;
constexpr float kRightBoxHeight = 0.27f;
// Six check box rows and the movement row, three elements each.
constexpr std::size_t kLeftColumnElements = 7 * 3;

}  // namespace

CMenuSettingsGameCampaign::CMenuSettingsGameCampaign(IScreenManager* manager)
    : CMenuSettingsGame(kCampaignScreen, manager) {}

CMenuSettingsGameCampaign::~CMenuSettingsGameCampaign() { DropTextures(); }

void CMenuSettingsGameCampaign::DropTextures() {
    m_checkTextures.clear();
    m_labelTextures.clear();
    m_frameTextures.clear();
    m_comboTextures.clear();
}

void CMenuSettingsGameCampaign::Release() {
    DropTextures();
    m_fogBox = m_oilBox = m_rawBox = m_affinityBox = m_moraleBox = m_techTradingBox = nullptr;
    m_movementCombo = nullptr;
    m_autoArmiesBox = m_autoBuildingsBox = m_autoResearchBox = m_autoTaxBox = nullptr;
    CMenuSettingsGame::Release();
}

void CMenuSettingsGameCampaign::InitLayout() {
    const float H = float(ViewportH());
    m_rowHeight = RuleRowHeight();
    m_rowStep = H > 0.0f ? m_rowHeight / H : 0.0f;
    SetLayoutCursor(0.19f, CentredColumnTop(7));
}

void CMenuSettingsGameCampaign::NextRow() {
    m_rowHeight = RuleRowHeight();
    // The left column done: the right one starts under its heading.
    if (GetElements().size() == kFrameElementCount + kLeftColumnElements) {
        SetLayoutCursor(kRightColumnX, CentredColumnTop(5));
    } else {
        m_layoutY += m_rowStep;
    }
}

CMenuCheckbox* CMenuSettingsGameCampaign::AddLeftRow(int textId, int toolTipId) {
    CMenuCheckbox* box = AddCheckBox(m_checkTextures, textId, 0.0f, 0.0f, toolTipId, false);
    CMenuTitle* label = AddWindowTitle(m_labelTextures, textId, 0.0f, 0.0f, toolTipId);
    AddPlainElementBoxAtCursor(label, box, 1);
    return box;
}

CMenuCheckbox* CMenuSettingsGameCampaign::AddRightRow(int textId, int toolTipId) {
    CMenuCheckbox* box = AddCheckBox(m_checkTextures, textId, 0.0f, 0.0f, toolTipId, false);
    CMenuTitle* label = AddTitle(m_labelTextures, textId, 0.0f, 0.0f, kRightLabelWidth, kLabelHeight, toolTipId);
    AddPlainElementBoxAtCursor(label, box, 1);
    return box;
}

bool CMenuSettingsGameCampaign::Build() {
    CMenuSettingsGame::Build();
    m_checkTextures = LoadCheckBoxTextures();
    m_labelTextures = LoadLabelTextures();
    m_frameTextures = LoadFrameTextures();
    m_comboTextures = LoadComboTextures();
    InitLayout();

    m_fogBox = AddLeftRow(11801, 21723);
    m_oilBox = AddLeftRow(11802, 21724);
    m_rawBox = AddLeftRow(11803, 21725);
    m_affinityBox = AddLeftRow(11804, 21726);
    m_moraleBox = AddLeftRow(11805, 21727);
    m_techTradingBox = AddLeftRow(11806, 21728);

    m_movementCombo = AddComboBox(m_comboTextures, {MenuText(11838), MenuText(11839), MenuText(11837)}, 0.0f, 0.0f,
                                  21729);
    CMenuTitle* movementLabel = AddWindowTitle(m_labelTextures, 11808, 0.0f, 0.0f, 21729);
    AddPlainElementBoxAtCursor(movementLabel, m_movementCombo, 1);

    CMenuTitle* heading = AddTitle(m_labelTextures, 11809, 0.0f, 0.0f, kRightHeadingWidth, kLabelHeight, 0);
    AddMenuBox(m_frameTextures, heading, kRightBoxX, CentredColumnTop(7), kRightBoxHeight, 0.0f);
    RemoveElement(heading);  // drawn over its box

    m_autoArmiesBox = AddRightRow(11810, 21730);
    m_autoBuildingsBox = AddRightRow(11811, 21731);
    m_autoResearchBox = AddRightRow(11812, 21732);
    m_autoTaxBox = AddRightRow(11813, 21733);

    m_campaignTab->Disable();
    Populate();
    return true;
}

void CMenuSettingsGameCampaign::Populate() {
    if (!m_fogBox) return;
    const C_Config& config = *C_Config::GetInstancePtr();
    m_fogBox->SetChecked(config.FOG_OF_WAR);
    m_oilBox->SetChecked(config.USE_OF_OIL);
    m_rawBox->SetChecked(config.USE_OF_RAW);
    m_affinityBox->SetChecked(config.USE_OF_AFFINITY);
    m_moraleBox->SetChecked(config.USE_OF_MORAL);
    m_techTradingBox->SetChecked(config.TRADING_OF_TECH);
    // A value the list does not hold leaves its selection.
    m_movementCombo->SetSelectedIndex(config.FAST_UNIT_MOVEMENT);
    m_autoArmiesBox->SetChecked(config.AUTO_ARMIES);
    m_autoBuildingsBox->SetChecked(config.AUTO_BUILDINGS);
    m_autoResearchBox->SetChecked(config.AUTO_RESEARCH);
    m_autoTaxBox->SetChecked(config.AUTO_TAX);
}

void CMenuSettingsGameCampaign::ApplyChanges() {
    if (!m_fogBox) return;
    C_Config& config = *C_Config::GetInstancePtr();
    config.FOG_OF_WAR = m_fogBox->IsChecked();
    config.USE_OF_OIL = m_oilBox->IsChecked();
    config.USE_OF_RAW = m_rawBox->IsChecked();
    config.USE_OF_AFFINITY = m_affinityBox->IsChecked();
    config.USE_OF_MORAL = m_moraleBox->IsChecked();
    config.TRADING_OF_TECH = m_techTradingBox->IsChecked();
    if (m_movementCombo->GetSelectedIndex() >= 0) config.FAST_UNIT_MOVEMENT = m_movementCombo->GetSelectedIndex();
    config.AUTO_ARMIES = m_autoArmiesBox->IsChecked();
    config.AUTO_BUILDINGS = m_autoBuildingsBox->IsChecked();
    config.AUTO_RESEARCH = m_autoResearchBox->IsChecked();
    config.AUTO_TAX = m_autoTaxBox->IsChecked();
    // The group's writer also writes ISOLATED_TERRITORIES, which this page leaves as it is.
    NoteWrite(config.SaveGameCampaignConfig(), "GameMenu::CMenuSettingsGameCampaign::ApplyChanges", "campaign");
}

}  // namespace GameMenu
