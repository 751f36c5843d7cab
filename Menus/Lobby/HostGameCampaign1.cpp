/*
 * Lays out the rules page and moves its values between the controls and the configuration. Build
 * creates the controls, then Populate fills them from the configuration; OnForward copies them
 * back, and LeaveWithoutSaving changes the screen without that copy. Update offers the mouse to
 * the message window, the difficulty list and the rule list in that order, and ends the frame as
 * soon as one takes it. The rule list and the boxes are tied both ways: a preset ticks the boxes,
 * and a change by hand turns the list to custom. A null m_ruleSet stands for a page without
 * controls.
 */
#include "Menus/Lobby/HostGameCampaign1.h"

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

constexpr float kLabelHeight = 1.0f / 24.0f;
constexpr float kRuleRowStep = 0.0625f * 0.72f;
constexpr float kSecondsRowStep = kRuleRowStep * 0.72f;
constexpr float kSecondsWidth = 0.0673828f;
constexpr float kArrowWidth = 0.015625f;
constexpr float kArrowHeight = 0.0208333f;
constexpr float kWindowButtonWidth = 0.0439453f;
constexpr float kWindowButtonHeight = 0.0585938f;
constexpr int kSecondsDigits = 3;

// Rules 1-6 (fog, oil, raw, affinity, moral, trading), then automatic 1-4 (armies, buildings,
// research, tax), of the presets 0, 1 and 2.
constexpr bool kPresets[3][10] = {
    {false, false, false, false, false, false, true, true, true, true},
    {true, false, true, false, false, true, false, false, true, true},
    {true, true, true, true, true, true, false, false, false, false},
};

void Tick(CMenuCheckbox* box, bool on) {
    if (box) box->SetChecked(on);
}
// The callers pass the value the configuration already holds as otherwise, so a missing box leaves
// its setting unchanged.
bool Ticked(const CMenuCheckbox* box, bool otherwise) { return box ? box->IsChecked() : otherwise; }

void PumpLobby() {
    if (CGameSpyPeer* peer = CGameSpyPeer::GetInstancePtr()) peer->Think();
}

}  // namespace

CMenuHostGameCampaign1::CMenuHostGameCampaign1(IScreenManager* manager)
    : CMenuSingleCampaign2(manager, kName, TVariant{}) {}

CMenuHostGameCampaign1::~CMenuHostGameCampaign1() { DropOwnTextures(); }

// Assigning null gives up the page's reference to each picture. Both Release and the destructor
// come here; a second run finds nothing left to drop.
void CMenuHostGameCampaign1::DropOwnTextures() {
    m_windowTexture = nullptr;
    m_windowBackdropTexture = nullptr;
    m_yesTexture = nullptr;
    m_yesHoveredTexture = nullptr;
    m_noTexture = nullptr;
    m_noHoveredTexture = nullptr;
}

void CMenuHostGameCampaign1::Release() {
    DropOwnTextures();
    m_messageWindow = nullptr;
    m_secondsBox = nullptr;
    m_increase = m_decrease = nullptr;
    CMenuSingleCampaign2::Release();
}

bool CMenuHostGameCampaign1::OnEnter() {
    return EnterWithBackground("MainMenu\\Textures\\MainMenu_Background3.tga", "Videos\\Menu_001.bik");
}

bool CMenuHostGameCampaign1::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    ForgetElements();
    LoadPageTextures();
    m_windowTexture = LoadMenuTexture("confirmationWindowBackground.dds");
    m_windowBackdropTexture = LoadMenuTexture("confirmationWindowScreenBackground.dds");
    m_yesTexture = LoadMenuTexture("buttonYes.dds");
    m_yesHoveredTexture = LoadMenuTexture("buttonYesHovered.dds");
    m_noTexture = LoadMenuTexture("buttonNo.dds");
    m_noHoveredTexture = LoadMenuTexture("buttonNoHovered.dds");
    InitLayout();
    const float column = m_leftColumnWidth;

    m_difficulty = AddComboRow(11580, {11581, 11582, 11583, 11584, 11585}, 21720, 0.01f, 0.27f);
    m_rigor = AddComboRow(11590, {11702, 11701, 11700}, 21722, 0.01f, 0.3325f);
    // The text box takes its frame and scroll bar pictures as one list, frame first; the copy
    // leaves the shared frame list as it was.
    TextureList panel = m_frame2Textures;
    panel.insert(panel.end(), m_verticalScrollTextures.begin(), m_verticalScrollTextures.end());
    m_description = AddTextBoxAt(panel, CTexto::GetInstancePtr()->GetTextJoined(11590), 0.01f, 0.36375f, 0.320312f, 0.299479f);

    const float x0 = 0.01f + column;
    m_ruleSet = AddComboRow(11586, {11587, 11588, 11589, 11704}, 21721, x0, 0.27f);
    AddCaptionedBox(11799, 0.46f, x0, 0.3325f, 0.4f);
    m_rowStep = kRuleRowStep;
    SetLayoutCursor(x0 + 0.005f, 0.3775f);
    m_fogOfWar = AddCheckRow(11801, 21723, false);
    m_oil = AddCheckRow(11802, 21724, false);
    m_raw = AddCheckRow(11803, 21725, false);
    m_affinity = AddCheckRow(11804, 21726, false);
    m_morale = AddCheckRow(11805, 21727, false);
    m_techTrade = AddCheckRow(11806, 21728, false);
    NextRow();  // the seventh rule's place stays empty
    // Placed at the cursor after the empty row rather than at a fixed height, so it follows the
    // rows above. Its two entries stand for the stored speeds 1 and 2.
    m_speed = AddComboRow(11808, {11839, 11837}, 21729, m_layoutX, m_layoutY);
    NextRow();

    const float autoX = x0 + 0.005f + 0.223633f;
    AddCaptionedBox(11809, 0.23f, autoX, 0.3775f, 0.3f);
    SetLayoutCursor(autoX + 0.005f, 0.4225f);
    m_autoArmies = AddCheckRow(11810, 21730, false);
    m_autoBuildings = AddCheckRow(11811, 21731, false);
    m_autoResearch = AddCheckRow(11812, 21732, false);
    m_autoTax = AddCheckRow(11813, 21733, false);

    // The turn time: a box of seconds with the two arrows beside it.
    const float timeX = x0 + 0.465f;
    CMenuTitle* timeTitle = AddTitleAt(m_titleTextures, kTurnTimeTextId, timeX, 0.3325f, 0.2f, kLabelHeight, 21805);
    AddBox(m_frame1Textures, timeTitle, timeX, 0.3325f, 0.09f, 0.2f);
    MoveElementToEnd(timeTitle);
    m_rowStep = kSecondsRowStep;
    const float boxX = CenterPosition(timeX + 0.005f, 1.0f, kSecondsWidth);
    const float boxY = 0.3325f + kSecondsRowStep + 0.01f;
    m_secondsBox = AddIntegerInputBox(m_comboTextures[2], m_comboTextures[3], kMinSeconds, kMaxSeconds, boxX, boxY);
    // Three digits are enough for the limit of 300 but also let 999 or 5 be typed, which is why
    // OnForward clamps the value.
    m_secondsBox->SetMaxLength(kSecondsDigits);
    m_secondsBox->SetWidth(0.134766f * 0.5f);
    m_secondsBox->SetValue(C_Config::GetInstancePtr()->campaignTurnTimeLimit);
    SetLayoutCursor(boxX + kSecondsWidth, boxY + 0.0117188f);
    m_decrease = AddNamedButton(m_verticalScrollTextures[4], m_verticalScrollTextures[5],
                                [this] { DecreaseSeconds(); }, "", kArrowWidth, kArrowHeight, 21806);
    // Counts from where the cursor stands now, so the lower arrow must be added first; the offset
    // puts the other one above it.
    SetLayoutCursor(m_layoutX, m_layoutY - 0.0559896f);
    m_increase = AddNamedButton(m_verticalScrollTextures[2], m_verticalScrollTextures[3],
                                [this] { IncreaseSeconds(); }, "", kArrowWidth, kArrowHeight, 21804);
    // The automatic tax box stays in the element list: drawn and clickable like its neighbours.

    AddBackButton(m_backTexture, m_backHoveredTexture, kBackTextId, [this] { OnBack(); });
    AddForwardButton(m_forwardTexture, m_forwardHoveredTexture, 11512, [this] { OnForward(); });
    auto* yes = new CMenuButton(m_yesTexture, m_yesHoveredTexture, "", 0.4f, 0.4f, [this] { LeaveWithoutSaving(); },
                                kWindowButtonWidth, kWindowButtonHeight, 0);
    auto* no = new CMenuButton(m_noTexture, m_noHoveredTexture, "", 0.4f, 0.43f + kLabelHeight, ClickAction(),
                               kWindowButtonWidth, kWindowButtonHeight, 0);
    m_messageWindow = AddConfirmationWindow(m_windowTexture, m_windowBackdropTexture, {yes, no},
                                            MenuText(kQuestionTextId));
    SetTitle(MenuText(11591));

    // The page opens on the third difficulty; the explicit call does for this first choice what
    // Update does for a click on the list.
    m_difficulty->SetSelectedIndex(2);
    OnDifficultyChosen(2);
    // The open lists lie over everything and take the mouse first.
    MoveElementToEnd(m_ruleSet);
    MoveElementToEnd(m_rigor);
    MoveElementToEnd(m_difficulty);
    MoveElementToEnd(m_messageWindow);

    Populate();
    // Remembered here so that the first Update does not take the nation for a changed one.
    m_rememberedNation = C_Config::GetInstancePtr()->BANDO;
    return true;
}

void CMenuHostGameCampaign1::Populate() {
    if (!m_ruleSet) return;
    C_Config& config = *C_Config::GetInstancePtr();
    Tick(m_fogOfWar, config.FOG_OF_WAR);
    Tick(m_oil, config.USE_OF_OIL);
    Tick(m_raw, config.USE_OF_RAW);
    Tick(m_affinity, config.USE_OF_AFFINITY);
    Tick(m_morale, config.USE_OF_MORAL);
    Tick(m_techTrade, config.TRADING_OF_TECH);
    // The speed list offers the normal and the fast movement only.
    if (config.FAST_UNIT_MOVEMENT == 0) config.FAST_UNIT_MOVEMENT = 1;
    // The list counts from 0 and the setting from 1: a stored 2 selects entry 1. Raising 0 to 1
    // above keeps this from asking for entry -1.
    m_speed->SetSelectedIndex(config.FAST_UNIT_MOVEMENT - 1);
    Tick(m_autoArmies, config.AUTO_ARMIES);
    Tick(m_autoBuildings, config.AUTO_BUILDINGS);
    Tick(m_autoResearch, config.AUTO_RESEARCH);
    Tick(m_autoTax, config.AUTO_TAX);
    // The boxes now show the stored rules, which need not match a preset.
    m_ruleSet->SetSelectedIndex(kCustomRuleSet);
    m_rigor->SetSelectedIndex(1);
    ShowRigourText(1);
}

void CMenuHostGameCampaign1::ApplyRuleSet(int preset) {
    if (preset == kCustomRuleSet || !m_speed) return;
    m_speed->SetSelectedIndex(1);
    // Keeps any other number, such as -1, from indexing outside the three rows of kPresets.
    if (preset < 0 || preset > 2) return;
    const bool* ticks = kPresets[preset];
    // Must follow the column order of kPresets. Preset 1 ticks fog, raw, trading, automatic
    // research and automatic tax, and clears the other five.
    CMenuCheckbox* boxes[10] = {m_fogOfWar,   m_oil,          m_raw,           m_affinity,     m_morale,
                                m_techTrade,  m_autoArmies,   m_autoBuildings, m_autoResearch, m_autoTax};
    for (int i = 0; i < 10; ++i) Tick(boxes[i], ticks[i]);
}

void CMenuHostGameCampaign1::OnForward() {
    if (!m_ruleSet) return;
    C_Config& config = *C_Config::GetInstancePtr();
    config.HISTORIC_RIGOR = m_rigor->GetSelectedIndex();
    config.difficulty = m_difficulty->GetSelectedIndex();
    config.FOG_OF_WAR = Ticked(m_fogOfWar, config.FOG_OF_WAR);
    config.USE_OF_OIL = Ticked(m_oil, config.USE_OF_OIL);
    config.USE_OF_RAW = Ticked(m_raw, config.USE_OF_RAW);
    config.USE_OF_AFFINITY = Ticked(m_affinity, config.USE_OF_AFFINITY);
    config.USE_OF_MORAL = Ticked(m_morale, config.USE_OF_MORAL);
    config.TRADING_OF_TECH = Ticked(m_techTrade, config.TRADING_OF_TECH);
    config.FAST_UNIT_MOVEMENT = m_speed->GetSelectedIndex() + 1;
    config.AUTO_ARMIES = Ticked(m_autoArmies, config.AUTO_ARMIES);
    config.AUTO_BUILDINGS = Ticked(m_autoBuildings, config.AUTO_BUILDINGS);
    config.AUTO_RESEARCH = Ticked(m_autoResearch, config.AUTO_RESEARCH);
    config.AUTO_TAX = Ticked(m_autoTax, config.AUTO_TAX);
    // Must come before the value is read: the host may go forward while the box still holds a
    // half-typed number, such as 5, which becomes 30.
    m_secondsBox->ClampValue();
    config.campaignTurnTimeLimit = m_secondsBox->GetValue();
    // Comes after all the writes, as the staging room publishes what the configuration then holds.
    ChangeScreen(kRoomName);
}

void CMenuHostGameCampaign1::ShowSeconds(int seconds) { m_secondsBox->SetValue(seconds); }

void CMenuHostGameCampaign1::IncreaseSeconds() {
    if (!m_secondsBox) return;
    const int seconds = m_secondsBox->GetValue() + kSecondsStep;
    // From 240 the step gives 270, which is shown as it is; from 270 it gives 300 and takes the
    // other branch. A typed 285 would give 315 and is held at 300.
    if (seconds < kMaxSeconds) {
        ShowSeconds(seconds);
        m_decrease->Enable();
    } else {
        ShowSeconds(kMaxSeconds);
        m_increase->ResetState();
    }
}

void CMenuHostGameCampaign1::DecreaseSeconds() {
    if (!m_secondsBox) return;
    const int seconds = m_secondsBox->GetValue() - kSecondsStep;
    // Mirrors the step up: 90 becomes 60, while 60 gives 30 and a typed 45 gives 15, both shown as
    // 30.
    if (seconds > kMinSeconds) {
        ShowSeconds(seconds);
        m_increase->Enable();
    } else {
        ShowSeconds(kMinSeconds);
        m_decrease->ResetState();
    }
}

void CMenuHostGameCampaign1::LeaveWithoutSaving() { ChangeScreen(kRoomName); }

void CMenuHostGameCampaign1::OnBack() {
    if (!m_messageWindow) return;
    // Put last again, so that the window lies over the page whatever was moved since Build. The
    // screen changes only when Yes is pressed.
    MoveElementToEnd(m_messageWindow);
    m_messageWindow->Open("", -1);
}

bool CMenuHostGameCampaign1::OnChar(const char* text) {
    return TypeIntoEditedBox(m_secondsBox, text);
}

bool CMenuHostGameCampaign1::OnKeyPressed(const char* key) {
    return KeyIntoEditedBox(m_secondsBox, key);
}

void CMenuHostGameCampaign1::Update() {
    // Comes before every return below, so the lobby is served even while the window or a list
    // takes the mouse.
    PumpLobby();
    if (!m_ruleSet) {
        IScreen::Update();
        return;
    }
    if (MouseToCheckedElement(m_messageWindow)) return;
    // A list that took the mouse ends the frame even when no entry was applied, so the same click
    // does not reach the controls beneath it.
    if (MouseToActiveElement(m_difficulty)) {
        if (m_difficulty->IsActive()) {
            OnDifficultyChosen(m_difficulty->GetSelectedIndex());
            ClearFocus();
        }
        return;
    }
    if (MouseToActiveElement(m_ruleSet)) {
        if (m_ruleSet->IsActive()) {
            ApplyRulePreset(m_ruleSet->GetSelectedIndex());
            ClearFocus();
        }
        return;
    }
    const int nation = C_Config::GetInstancePtr()->BANDO;
    // The rigour list is asked first, so it gets the mouse in each frame that comes this far. If
    // it took the mouse, or BANDO differs from the remembered nation, this branch is skipped and
    // the rigour text is shown anew below.
    if (!MouseToActiveElement(m_rigor) && nation == m_rememberedNation) {
        // Scrolling the description ends the frame here, before the rule list could be turned to
        // custom.
        if (MouseToDraggableElement(m_description)) return;
        // A box changed by hand: the rules are the host's own from now on.
        if (HasActiveElement()) m_ruleSet->SetSelectedIndex(kCustomRuleSet);
        IScreen::Update();
        return;
    }
    ClearFocus();
    m_rememberedNation = nation;
    ShowRigourText(m_rigor->GetSelectedIndex());
}

}  // namespace GameMenu
