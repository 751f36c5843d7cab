/*
 * Lists the saved campaigns and loads or deletes the selected one. Build lays out a framed,
 * scrolled list, a panel with the two actions and a confirmation window, and RefreshSaveGameList
 * fills the list from the folder. A click on a row goes to OnSaveSelected, which keeps the name
 * that loading and deleting work on. Questions and messages share the one window: m_pendingAction
 * is set before it opens, and OnConfirm acts on that value. While the window is open, Update gives
 * the mouse to nothing else.
 */
#include "Menus/Screens/LoadCampaignScreen.h"

#include "Comun/SaveGameFiles.h"
#include "Comun/SaveGamesDirectory.h"
#include "Config/Config.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Framework/SavedGameElement.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

// Indexed by the Texture enum, so both must keep the same order and length: kScrollFirst is 17,
// and "scrollVertical.dds" is entry 17, the first of the eight scroll pictures.
const char* const kTextureNames[] = {
    "buttonBackground.dds", "buttonBackgroundHovered.dds", "Alphabutton.dds", "backButton.dds",
    "backButtonHovered.dds", "TitIzq.dds", "TitCen.dds", "TitDch.dds", "VenSupIzq.dds", "VenIzq.dds",
    "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds", "VenInfDch.dds", "VenCent.dds", "VenSup.dds", "VenInf.dds",
    "scrollVertical.dds", "scrollVerticalHovered.dds", "scrollUpArrow.dds", "scrollUpArrowHovered.dds",
    "scrollDownArrow.dds", "scrollDownArrowHovered.dds", "scrollMarkerV.dds", "scrollMarkerHoveredV.dds",
    "confirmationWindowBackground.dds", "confirmationWindowScreenBackground.dds", "buttonYes.dds",
    "buttonYesHovered.dds", "buttonNo.dds", "buttonNoHovered.dds",
};

constexpr int kScreenTitleText = 11522;
constexpr int kCaptionText = 11513;
constexpr int kLoadText = 11867, kLoadToolTip = 21770;
constexpr int kDeleteText = 11863, kDeleteToolTip = 21771;
constexpr int kBackText = 11510;
constexpr int kDeleteQuestionText = 11608;
constexpr int kDeletedText = TXT_SAVEGAME_DELETED;        // 11609
constexpr int kNotInListText = TXT_SAVEGAME_NOT_IN_LIST;  // 11610
constexpr int kNothingToDeleteText = 11849;

constexpr float kListX = 0.345f, kListY = 0.28f;
constexpr float kListWidth = 0.31f;
constexpr float kCaptionHeight = 0.041666668f;
constexpr float kRowStep = 0.033854168f;  // half of 0.0677083: one list row
constexpr float kPanelHeight = 0.045572918f;
constexpr float kPanelInset = 0.01f;
constexpr float kPanelButtonWidth = 0.104f, kPanelButtonHeight = 0.03f;
// Measured from the load button's left edge: 0.355 + 0.184 puts delete at 0.539, and its width of
// 0.104 ends it at 0.643, inside the panel's right edge at 0.345 + 0.31 = 0.655.
constexpr float kDeleteOffset = 0.184f;
constexpr float kAnswerWidth = 0.0439453125f, kAnswerHeight = 0.05859375f;
constexpr float kAnswerX = 0.4f, kYesY = 0.4f, kNoY = 0.47166667f;

}  // namespace

CMenuLoadCampaign::CMenuLoadCampaign(IScreenManager* manager) : IScreen("LoadCampaign", manager) {}

CMenuLoadCampaign::~CMenuLoadCampaign() { Release(); }

void CMenuLoadCampaign::DropTextures() {
    for (TRefPtr<CTexture>& texture : m_textures) texture = nullptr;
}

void CMenuLoadCampaign::Release() {
    DropTextures();
    if (m_saveGames) m_saveGames->Clear();
    m_saveGames.reset();
    // The rows, the list box and the window are elements: the base deletes them.
    m_entries.clear();
    m_selectedEntry = nullptr;
    m_listBox = nullptr;
    m_window = nullptr;
    IScreen::Release();
}

// The enum has the centre before top and bottom while the boxes take it last, so the pieces are
// named one by one and not passed as a range.
TextureList CMenuLoadCampaign::FramePieces() const {
    return {m_textures[kFrameTopLeft], m_textures[kFrameLeft],   m_textures[kFrameBottomLeft],
            m_textures[kFrameTopRight], m_textures[kFrameRight], m_textures[kFrameBottomRight],
            m_textures[kFrameTop],     m_textures[kFrameBottom], m_textures[kFrameCentre]};
}

void CMenuLoadCampaign::InitLayout() {
    m_layoutX = kListX;
    m_layoutY = kListY;
    m_rowStep = kRowStep;
}

void CMenuLoadCampaign::NextRow() { m_layoutY += m_rowStep; }

bool CMenuLoadCampaign::Build() {
    for (int i = 0; i < kTextureCount; ++i) m_textures[i] = LoadMenuTexture(kTextureNames[i]);
    InitLayout();

    SetTitle(MenuText(kScreenTitleText));
    // The end pointer lies one past the last picture, hence the + 1: entries 5 to 7 give three
    // pieces.
    const TextureList caption(m_textures + kCaptionLeft, m_textures + kCaptionRight + 1);
    CMenuTitle* title = AddTitle(caption, kCaptionText, 0.0f, 0.0f, kListWidth, kCaptionHeight, 0);
    CMenuBox* frame = AddMenuBox(FramePieces(), title, kListX, kListY, m_listHeight, 0.0f);
    // Drawn over its frame.
    RemoveElement(title);

    const TextureList scroll(m_textures + kScrollFirst, m_textures + kScrollLast + 1);
    m_listBox = AddScrolledElementBox(scroll, frame, kListX, kListY);
    Populate();

    TextureList panel = FramePieces();
    panel.insert(panel.end(), scroll.begin(), scroll.end());
    // The panel hangs directly under the list: 0.28 + 0.3723958 = 0.6523958.
    const float panelY = kListY + m_listHeight;
    AddTextBox(panel, "", kListX, panelY, kListWidth, kPanelHeight);

    SetLayoutCursor(kListX + kPanelInset, panelY + kPanelInset);
    AddTextButton(m_textures[kButton], m_textures[kButtonHovered], kLoadText, [this] { LoadSelected(); }, m_layoutX,
                  m_layoutY, kPanelButtonWidth, kPanelButtonHeight, kLoadToolTip);
    m_layoutX += kDeleteOffset;
    AddTextButtonAtCursor(m_textures[kButton], m_textures[kButtonHovered], kDeleteText, [this] { AskDelete(); },
                          kPanelButtonWidth, kPanelButtonHeight, kDeleteToolTip);
    AddBackButton(m_textures[kBack], m_textures[kBackHovered], kBackText, [this] { OnBack(); });

    // Yes goes through OnConfirm, so its effect depends on the pending action; no carries an empty
    // action and changes nothing here.
    std::vector<CMenuButton*> answers = {
        new CMenuButton(m_textures[kYes], m_textures[kYesHovered], "", kAnswerX, kYesY, [this] { OnConfirm(); },
                        kAnswerWidth, kAnswerHeight, 0),
        new CMenuButton(m_textures[kNo], m_textures[kNoHovered], "", kAnswerX, kNoY, ClickAction(), kAnswerWidth,
                        kAnswerHeight, 0),
    };
    m_window = AddConfirmationWindow(m_textures[kWindow], m_textures[kBackdrop], answers, MenuText(kScreenTitleText));
    // Without a window nothing has taken over the two answer buttons, so they are deleted here.
    // Once the window exists they must not be.
    if (!m_window) {
        for (CMenuButton* answer : answers) delete answer;
        MenuLog("GameMenu::CMenuLoadCampaign::Build", "No confirmation window: loads and deletes are refused");
    }
    m_pendingAction = kNoAction;
    return true;
}

void CMenuLoadCampaign::Update() {
    float x = 0.0f, y = 0.0f;
    GetMousePixels(x, y);
    // The window is modal: a release of the left button is a click, anything else a hover, and the
    // early return keeps the list and buttons from reacting. The timer is then advanced here
    // because the base update is skipped.
    if (m_window && m_window->IsOpen()) {
        if (GetMenuMouse().leftReleased) {
            m_window->OnClick(x, y);
        } else {
            m_window->OnMouseMove(x, y);
        }
        UpdateGameTimer();
        return;
    }
    // The list box is offered the mouse first; when it takes it, the other elements do not get the
    // same input.
    if (m_listBox && MouseToScrolledElementBox(m_listBox)) return;
    IScreen::Update();
}

void CMenuLoadCampaign::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

void CMenuLoadCampaign::Populate() { RefreshSaveGameList(); }

void CMenuLoadCampaign::OnBack() { ChangeScreen("MainMenu"); }

// Appends rows without emptying the list box, so the box must be empty on entry: Build calls this
// on a new box, and DeleteSelected clears it first.
void CMenuLoadCampaign::RefreshSaveGameList() {
    m_entries.clear();
    // A selection belongs to the rows it was made in.
    m_selectedEntry = nullptr;
    m_selectedName.clear();
    if (m_saveGames) m_saveGames->Clear();
    // A missing or unreadable folder is an empty list.
    m_saveGames = std::make_unique<CSaveGamesDirectory>(kFolder);
    if (!m_listBox) {
        MenuLog("GameMenu::CMenuLoadCampaign::RefreshSaveGameList", "No list box: the saved games are not shown");
        return;
    }
    int index = 0;
    for (const CSaveGamesDirectory::Entry* entry : *m_saveGames) {
        const std::string name = entry->name;
        // The action holds its own copies of name and index, as it runs long after this loop. The
        // index is the row's place in m_entries, since both grow by one per row.
        auto* row = new CMenuSaveGame(m_textures[kEntry], name, entry->GetDateText(), 0.0f, 0.0f,
                                      [this, name, index] { OnSaveSelected(name, index); });
        m_entries.push_back(row);
        m_listBox->AddElement(row);
        ++index;
    }
    if (!m_entries.empty()) {
        m_selectedEntry = m_entries.front();
        // Joins the newest name to row 0, which is right only while the directory lists its newest
        // game first.
        OnSaveSelected(m_saveGames->GetNewestName(), 0);
    }
}

// Puts the old row back to its normal state before marking the new one, so a second click on the
// same row leaves it selected. An index outside the list, such as 3 with three rows, still changes
// the name but marks no row.
void CMenuLoadCampaign::OnSaveSelected(const std::string& name, int index) {
    m_selectedName = name;
    if (m_selectedEntry) m_selectedEntry->Enable();
    if (index >= 0 && std::size_t(index) < m_entries.size()) {
        m_selectedEntry = m_entries[std::size_t(index)];
        m_selectedEntry->Select();
    }
}

void CMenuLoadCampaign::ShowMessage(PendingAction action, int textId) {
    m_pendingAction = action;
    if (!m_window) return;
    m_window->SetText(MenuText(textId));
    m_window->SetNumButtons(1);
    m_window->Open("", -1);
}

void CMenuLoadCampaign::LoadSelected() {
    if (!m_saveGames || !m_saveGames->Contains(m_selectedName)) {
        ShowMessage(kBackToMainMenu, kNotInListText);
        return;
    }
    // The pair is checked before the menus are left: a game whose files are gone or damaged gets a
    // message here rather than a failed campaign start.
    int textId = 0;
    std::string why;
    if (!PrepareSaveGameLoad(kFolder, m_selectedName, *C_Config::GetInstancePtr(), &textId, &why)) {
        MenuLog("GameMenu::CMenuLoadCampaign::LoadSelected", "Saved game %s refused: %s", m_selectedName.c_str(),
                why.c_str());
        // A game missing from the list sends the player back to the main menu on confirmation; for
        // other refusals the button merely closes the matter and the list stays usable.
        ShowMessage(textId == kNotInListText ? kBackToMainMenu : kAcknowledge, textId);
        return;
    }
    ChangeScreen("GAME_MGR");
}

void CMenuLoadCampaign::AskDelete() {
    // Set before the window opens, because OnConfirm reads it to tell this question from a
    // message.
    m_pendingAction = kDeleteSelected;
    if (!m_window) return;
    m_window->SetText(MenuText(kDeleteQuestionText));
    m_window->SetNumButtons(2);
    m_window->Open("", -1);
}

void CMenuLoadCampaign::OnConfirm() {
    switch (m_pendingAction) {
    case kBackToMainMenu:
        ChangeScreen("MainMenu");
        break;
    case kDeleteSelected:
        DeleteSelected();
        break;
    // kAcknowledge and kNoAction end here: the player has read the message and nothing follows.
    default:
        break;
    }
}

void CMenuLoadCampaign::DeleteSelected() {
    if (!m_saveGames || !m_saveGames->Contains(m_selectedName)) {
        ShowMessage(kAcknowledge, kNothingToDeleteText);
        return;
    }
    const std::string name = m_selectedName;
    m_saveGames->Delete(name);
    MenuLog("GameMenu::CMenuLoadCampaign::DeleteSelected", "Saved game %s deleted", name.c_str());
    ShowMessage(kAcknowledge, kDeletedText);
    // The rows go with the list box's Clear; the folder is read again and its newest game selected.
    m_entries.clear();
    m_selectedEntry = nullptr;
    if (m_listBox) m_listBox->Clear();
    Populate();
}

}  // namespace GameMenu
