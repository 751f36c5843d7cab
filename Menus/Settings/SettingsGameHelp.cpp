#include "Menus/Settings/SettingsGameHelp.h"

#include "Config/Config.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

constexpr float kColumnX = 0.19f;
constexpr float kRightColumnX = 0.49f;
constexpr float kRowsTop = 0.425f;
constexpr float kBoxTop = 0.35f;
constexpr float kBoxHeight = 0.25f;
constexpr float kLabelWidth = 0.169336f;
constexpr float kLabelHeight = 1.0f / 24.0f;
// Both boxes with their headings, then the tool-tip and delay rows.
constexpr std::size_t kLeftBoxElements = 2 + 2 + 3 + 3;

}  // namespace

CMenuSettingsGameHelp::CMenuSettingsGameHelp(IScreenManager* manager) : CMenuSettingsGame(kHelpScreen, manager) {}

CMenuSettingsGameHelp::~CMenuSettingsGameHelp() { DropTextures(); }

void CMenuSettingsGameHelp::DropTextures() {
    m_checkTextures.clear();
    m_labelTextures.clear();
    m_comboTextures.clear();
    m_frameTextures.clear();
    m_sliderTextures.clear();
    m_tickTextures.clear();
}

void CMenuSettingsGameHelp::Release() {
    DropTextures();
    m_toolTipsBox = m_advisorBox = nullptr;
    m_delayScroll = nullptr;
    m_amountCombo = nullptr;
    m_amountLabel = m_delayLabel = nullptr;
    CMenuSettingsGame::Release();
}

void CMenuSettingsGameHelp::InitLayout() {
    const float H = float(ViewportH());
    m_rowHeight = RuleRowHeight();
    m_rowStep = H > 0.0f ? m_rowHeight / H : 0.0f;
    SetLayoutCursor(kColumnX, kRowsTop);
}

void CMenuSettingsGameHelp::NextRow() {
    // The tool-tip box done: the advisor rows start at the top of the right box.
    if (GetElements().size() == kFrameElementCount + kLeftBoxElements) {
        SetLayoutCursor(kRightColumnX, kRowsTop);
    } else {
        m_layoutY += m_rowStep;
    }
}

void CMenuSettingsGameHelp::AddFramedBox(int textId, float headingWidth, float x) {
    CMenuTitle* heading = AddTitle(m_labelTextures, textId, 0.0f, 0.0f, headingWidth, kLabelHeight, 0);
    AddMenuBox(m_frameTextures, heading, x, kBoxTop, kBoxHeight, 0.0f);
    RemoveElement(heading);  // drawn over its box
}

bool CMenuSettingsGameHelp::Build() {
    CMenuSettingsGame::Build();
    m_checkTextures = LoadCheckBoxTextures();
    m_labelTextures = LoadLabelTextures();
    m_comboTextures = LoadComboTextures();
    m_frameTextures = LoadFrameTextures();
    m_sliderTextures = LoadSliderTextures();
    m_tickTextures = LoadSliderTickTextures();
    InitLayout();

    AddFramedBox(11822, 0.24f, GetLayoutX());
    AddFramedBox(11824, 0.34f, 0.48f);

    m_toolTipsBox = AddCheckBox(m_checkTextures, 11822, 0.0f, 0.0f, 21840, false);
    CMenuTitle* toolTipsLabel = AddTitle(m_labelTextures, 11822, 0.0f, 0.0f, kLabelWidth, kLabelHeight, 21840);
    AddPlainElementBoxAtCursor(toolTipsLabel, m_toolTipsBox, 1);

    m_delayScroll =
        AddScroll(m_sliderTextures, kDelayLastPosition, 0.0f, 0.0f, m_tickTextures[0], m_tickTextures[1], 21841);
    m_delayLabel = AddWindowTitle(m_labelTextures, 11823, 0.0f, 0.0f, 21841);
    AddElementBoxAtCursor(m_frameTextures, m_delayLabel, m_delayScroll, 0);

    m_advisorBox = AddCheckBox(m_checkTextures, 11824, 0.0f, 0.0f, 21842, true);
    CMenuTitle* advisorLabel = AddWindowTitle(m_labelTextures, 11824, 0.0f, 0.0f, 21842);
    AddPlainElementBoxAtCursor(advisorLabel, m_advisorBox, 1);

    m_amountCombo = AddComboBox(m_comboTextures, {MenuText(11829), MenuText(11830), MenuText(11831)}, 0.0f, 0.0f,
                                21843);
    m_amountLabel = AddWindowTitle(m_labelTextures, 11828, 0.0f, 0.0f, 21843);
    AddPlainElementBoxAtCursor(m_amountLabel, m_amountCombo, 1);

    m_helpTab->Disable();
    Populate();
    return true;
}

void CMenuSettingsGameHelp::ShowDelayRow(bool on) {
    if (on) {
        m_delayScroll->Enable();
        m_delayLabel->Enable();
    } else {
        m_delayScroll->ResetState();
        m_delayLabel->ResetState();
    }
}

void CMenuSettingsGameHelp::ShowAmountRow(bool on) {
    if (on) {
        m_amountCombo->Enable();
        m_amountLabel->Enable();
    } else {
        m_amountCombo->ResetState();
        m_amountLabel->ResetState();
    }
}

void CMenuSettingsGameHelp::Populate() {
    if (!m_toolTipsBox) return;
    const C_Config& config = *C_Config::GetInstancePtr();
    // The dependent widgets show the configured values even while locked, so that switching
    // their box on finds them, and an Apply meanwhile keeps them.
    m_toolTipsBox->SetChecked(config.ACTIVE_TOOL_TIPS);
    m_delayScroll->SetPosition(config.TIPS_TIME_DELAY / kDelayStepMs);
    ShowDelayRow(m_toolTipsBox->IsChecked());
    m_advisorBox->SetChecked(config.ACTIVE_ADVISOR);
    m_amountCombo->SetSelectedIndex(config.ADVICES_AMOUNT);
    ShowAmountRow(m_advisorBox->IsChecked());
}

void CMenuSettingsGameHelp::ApplyChanges() {
    if (!m_toolTipsBox) return;
    C_Config& config = *C_Config::GetInstancePtr();
    config.ACTIVE_TOOL_TIPS = m_toolTipsBox->IsChecked();
    // A locked widget the player did not move keeps the configured value.
    if (!m_delayScroll->IsDisabled() || m_delayScroll->IsActive())
        config.TIPS_TIME_DELAY = m_delayScroll->GetPosition() * kDelayStepMs;
    config.ACTIVE_ADVISOR = m_advisorBox->IsChecked();
    if ((!m_amountCombo->IsDisabled() || m_amountCombo->IsActive()) && m_amountCombo->GetSelectedIndex() >= 0)
        config.ADVICES_AMOUNT = m_amountCombo->GetSelectedIndex();
    // The group's writer also writes the advisor's three hidden switches as they are.
    NoteWrite(config.SaveGameHelpConfig(), "GameMenu::CMenuSettingsGameHelp::ApplyChanges", "help");
}

void CMenuSettingsGameHelp::Update() {
    if (UpdateModalWindow()) {
        UpdateApplyButton();
        return;
    }
    if (MouseToListElement(m_delayScroll)) return;
    if (GetMenuMouse().leftReleased) {
        float x = 0.0f, y = 0.0f;
        GetMousePixels(x, y);
        if (m_toolTipsBox->OnClick(x, y)) {
            UpdateGameTimer();
            ShowDelayRow(m_toolTipsBox->IsChecked());
            return;
        }
        if (m_advisorBox->OnClick(x, y)) {
            UpdateGameTimer();
            ShowAmountRow(m_advisorBox->IsChecked());
            return;
        }
    }
    CMenuSettingsGame::Update();
}

}  // namespace GameMenu
