/*
 * Lays out and runs a battle set-up screen whose choices end in a file for the next screen. Build
 * loads the textures, tops up the player records in m_players and creates the widgets in m_rows,
 * so a row and its record share one index. The button callbacks carry that index and change the
 * record and the looks together, except for budgets, which stay in their input boxes until
 * GoToUnitPurchase copies them over. Update polls the lists and re-checks the set-up to decide
 * whether Forward can be pressed. Forward then saves the active players and the mode and changes
 * screen, or shows a message when the save fails.
 */
#include "Menus/SinglePlayer/CustomBattle2.h"

#include <algorithm>

#include "Config/Config.h"
#include "Comun/Texto.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Services/GameTimer.h"

namespace GameMenu {

using RTSInfoToLoadManager::T_PlayerInfo_Type;

namespace {

// Update puts this picture and the video back when the player returns from the next screen.
constexpr const char* kBackground = "MainMenu\\Textures\\MainMenu_Background2.tga";
constexpr const char* kMenuVideo = "Videos\\Menu_001.bik";
constexpr unsigned char kEscape = 27;
constexpr unsigned char kEnter = 13;

// The message's one button, where the window lays it out.
constexpr float kOkWidth = 0.0439453f, kOkHeight = 0.0585938f;

}  // namespace

// The order must match the Picture enum, because Build loads entry i into m_textures[i]. The
// nine-picture frames start at 6 and 15 and the title pieces at 24, so a name inserted here
// without its enumerator shifts the pictures after it.
const char* const CMenuSingleCustomBattle2::kPictureFiles[kAllPictures] = {
    "Alphabutton.dds", "buttonBackgroundHovered.dds",
    "backButton.dds", "backButtonHovered.dds", "Forwardbutton.dds", "ForwardbuttonHovered.dds",
    "VenSupIzq2.dds", "VenIzq2.dds", "VenInfIzq2.dds", "VenSupDch2.dds", "VenDch2.dds", "VenInfDch2.dds",
    "VenSup2.dds", "VenInf2.dds", "VenCent2.dds",
    "VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds", "VenInfDch.dds",
    "VenSup.dds", "VenInf.dds", "VenCent.dds",
    "TitIzq.dds", "TitCen.dds", "TitDch.dds",
    "elementBackgroundMarco.dds", "elementBackgroundMarcoHovered.dds", "elementBackground.dds",
    "elementBackgroundHovered.dds", "comboboxDownArrow.dds", "comboboxDownArrowHovered.dds",
    "scrollUpArrow.dds", "scrollUpArrowHovered.dds", "scrollDownArrow.dds", "scrollDownArrowHovered.dds",
    "confirmationWindowBackground.dds", "confirmationWindowScreenBackground.dds",
    "buttonYes.dds", "buttonYesHovered.dds",
};

CMenuSingleCustomBattle2::CMenuSingleCustomBattle2(IScreenManager* manager)
    : CMenuSingleCustomBattle2(manager, kRoad) {}

// The road is copied into m_road, so the caller's object need not outlive the screen. A derived
// screen uses this constructor to supply its own names, texts and measures.
CMenuSingleCustomBattle2::CMenuSingleCustomBattle2(IScreenManager* manager, const TSidesRoad& road)
    : IScreen(road.name, manager), m_road(road) {}

CMenuSingleCustomBattle2::~CMenuSingleCustomBattle2() {
    DropTextures();
    m_portraits.clear();
    m_sideSets.clear();
}

void CMenuSingleCustomBattle2::DropTextures() {
    for (TRefPtr<CTexture>& texture : m_textures) texture = nullptr;
}

// Returns the screen to its state before Build. The widget pointers are not owned here, so they
// are only nulled, and the functions that test them or call ValidRow then do nothing.
void CMenuSingleCustomBattle2::Release() {
    DropTextures();
    // Build appends to these: a rebuild must start from empty lists, not double them. The player
    // records stay, so the rebuilt table shows the same choices.
    m_portraits.clear();
    m_sideSets.clear();
    m_rows.clear();
    m_nationButtons.clear();
    m_playersCombo = m_modeCombo = nullptr;
    m_description = nullptr;
    m_forwardButton = nullptr;
    m_failureWindow = nullptr;
    m_selectedRow = -1;
    m_step3 = nullptr;
    IScreen::Release();
}

// Takes the half-open range from first to first + count, so Pictures(kPicElementFrame, 6) yields
// entries 27 to 32. The range must stay within kAllPictures.
TextureList CMenuSingleCustomBattle2::Pictures(int first, int count) const {
    return TextureList(m_textures + first, m_textures + first + count);
}

// A screen that is still active is not entered a second time; it reports success and keeps its
// current state.
bool CMenuSingleCustomBattle2::OnEnter() {
    if (IsActiveFlag()) return true;
    return IScreen::OnEnter();
}

bool CMenuSingleCustomBattle2::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    for (int i = 0; i < kAllPictures; ++i) m_textures[i] = LoadMenuTexture(kPictureFiles[i]);
    m_portraits.clear();
    // The loop includes kNoNation, giving eight sets, 0 to 7. The last one is the portrait of a
    // player without a nation, so a faction value can index the list directly.
    for (int i = 0; i <= kNoNation; ++i) {
        const std::string base = "MainMenu_Vorodan0" + std::to_string(i);
        m_portraits.push_back(
            {LoadMenuTexture(base + "_d.dds"), LoadMenuTexture(base + ".dds"), LoadMenuTexture(base + "_b.dds")});
    }
    m_sideSets.clear();
    for (int s = 0; s < kSides; ++s) {
        // The picture names count from 1 while sides count from 0: side 0 uses "Attackbutton1".
        const std::string base = "Attackbutton" + std::to_string(s + 1);
        m_sideSets.push_back({LoadMenuTexture(base + "Disabled.dds"), LoadMenuTexture(base + ".dds"),
                              LoadMenuTexture(base + "Hovered.dds")});
    }
    // The table is laid out by explicit places: the cursor stays where it is put.
    m_rowStep = 0.0f;

    const TextureList combo = Pictures(kPicElementFrame, 6);
    const TextureList title = Pictures(kPicTitleLeft, 3);

    SetLayoutCursor(0.02f, 0.29f);
    // A road of two players still shows its count, in a list of that one count.
    m_playersCombo = m_road.choosePlayerCount ? AddComboBoxAt(combo, {"2", "3", "4"}, 0.0f, 0.0f, 21748)
                                              : AddComboBoxAt(combo, {"2"}, 0.0f, 0.0f, 0);
    CMenuTitle* playersTitle =
        AddWindowTitle(title, kPlayersTextId, 0.0f, 0.0f, m_road.choosePlayerCount ? 21748 : 0);
    AddElementBoxAtCursor(Pictures(kPicFrameFirst, 9), playersTitle, m_playersCombo, 1);

    SetLayoutCursor(kTableX, kTableY);
    InitPlayers();
    BuildPlayerTable();

    TextureList frame = Pictures(kPicFrame2First, 9);
    // The nine frame pictures are padded to seventeen entries, the added eight being default ones.
    frame.resize(17);
    m_description = AddTextBoxAt(frame, "", kRightX, kRightY, kRightWidth, m_road.descriptionHeight);
    m_description->SetText(MenuText(kDescriptionTextId));
    SetLayoutCursor(CenterPosition(kRightX, 1.0f, 0.25375f), m_road.nationTop);
    BuildNationButtons();

    SetLayoutCursor(kRightX, 0.29f);
    m_modeCombo =
        AddComboBoxAt(combo, {MenuText(kModeItemTextIds[0]), MenuText(kModeItemTextIds[1])}, 0.0f, 0.0f, 21755);
    CMenuTitle* modeTitle = AddWindowTitle(title, kModeTextId, 0.0f, 0.0f, 21755);
    AddElementBoxAtCursor(Pictures(kPicFrameFirst, 9), modeTitle, m_modeCombo, 1);

    AddBackButton(m_textures[kPicBack], m_textures[kPicBackHovered], kBackTextId, [this] { OnBack(); });
    m_forwardButton = AddForwardButton(m_textures[kPicForward], m_textures[kPicForwardHovered], kForwardTextId,
                                       [this] { GoToUnitPurchase(); });
    SetTitle(MenuText(m_road.titleTextId));

    std::vector<CMenuButton*> ok = {new CMenuButton(m_textures[kPicOk], m_textures[kPicOkHovered], "", 0.4f, 0.4f,
                                                    ClickAction([] {}), kOkWidth, kOkHeight, 0)};
    m_failureWindow = AddConfirmationWindow(m_textures[kPicWindow], m_textures[kPicWindowBackdrop], ok,
                                            MenuText(kWriteFailedTextId));

    m_selectedRow = -1;
    // Drawn last, so that its open list covers the table.
    MoveElementToEnd(m_playersCombo);
    // This needs the finished table, since it works through m_rows. Rows 2 and 3 start greyed, and
    // as no row is selected yet, no portrait is marked.
    SetNumberOfPlayers(2);
    // Looked up once and kept as a borrowed pointer. Without a manager it stays null, and Update
    // then skips the clean-up after a return.
    m_step3 = GetManager() ? GetManager()->GetScreen(m_road.nextName) : nullptr;
    return true;
}

// Only tops the list up to four records. On a rebuild the four are already there, so nothing is
// added and the earlier choices survive.
void CMenuSingleCustomBattle2::InitPlayers() {
    while (int(m_players.size()) < kPlayers) {
        const int index = int(m_players.size());
        m_players.emplace_back(kNoNation, index, kStartCredits);
    }
}

// Creates the heading, the frame and all four rows from the layout cursor, whatever the player
// count is; SetNumberOfPlayers greys the surplus rows afterwards. It needs the records, the
// portraits and the side pictures to be ready.
void CMenuSingleCustomBattle2::BuildPlayerTable() {
    const float x0 = GetLayoutX(), y0 = GetLayoutY();
    const TextureList title = Pictures(kPicTitleLeft, 3);
    // The columns adjoin: each start is the previous start plus the previous width, and the widths
    // add up to 0.52, which is kTableWidth.
    const float headerX[4] = {x0, x0 + 0.11f, x0 + 0.26f, x0 + 0.41f};
    const float headerW[4] = {0.11f, 0.15f, 0.15f, 0.11f};
    for (int h = 0; h < 4; ++h) AddTitle(title, kHeaderTextIds[h], headerX[h], y0, headerW[h], kRowH, 0);

    // The frame begins slightly above the lower edge of the headings, so the two overlap and leave
    // no gap.
    const float py = y0 + kRowH - 0.0078125f;
    TextureList frame = Pictures(kPicFrame2First, 9);
    frame.resize(17);
    AddTextBoxAt(frame, "", x0, py, kTableWidth, 0.35f);

    m_rows.clear();
    for (int i = 0; i < kPlayers; ++i) {
        const T_PlayerInfo_Type& player = m_players[std::size_t(i)];
        // The clamp keeps an out-of-range faction from indexing past the portraits; anything above
        // 7 shows the picture for no nation.
        const int faction = std::clamp(player.faction, 0, kNoNation);
        const float rx = x0 + 0.01f;
        // Rows are 0.0883 apart. The fourth starts 0.275 below the top of the frame and ends near
        // 0.338, just inside its height of 0.35.
        const float ry = py + 0.01f + float(i) * (kButtonH + 0.025f);
        TPlayerRow row;
        const TButtonTextureSet& portrait = m_portraits[std::size_t(faction)];
        // The row index is captured by value, so the callback keeps its own row after the loop has
        // moved on.
        row.portrait = AddButton(portrait.normal, portrait.hovered, "", [this, i] { SelectPlayer(i); }, rx, ry,
                                 kButtonW, kButtonH);
        row.portrait->SetToolTip(21749);
        // The same picture serves both states, so the name does not change under the mouse, yet a
        // click on it selects the row like the portrait does.
        row.name = AddButton(m_textures[kPicAlpha], m_textures[kPicAlpha], PlayerName(i),
                             [this, i] { SelectPlayer(i); }, rx + 0.11f, ry + 0.015f, 0.134765625f, kRowH);
        const float c = rx + 0.26f;
        for (int s = 0; s < kSides; ++s) {
            const TButtonTextureSet& side = m_sideSets[std::size_t(s)];
            // Four buttons of 0.03125 make the 0.125 that is centred in the 0.15 wide column; each
            // one is then shifted by its side number.
            CMenuButton* button =
                AddButton(side.normal, side.hovered, "", [this, i, s] { SetFightingSide(i, s); },
                          CenterPosition(c, c + 0.15f, 0.125f) + float(s) * kSideW, ry + 0.015f, kSideW, kRowH);
            button->SetToolTip(s == 0 ? 21750 : 21751);
            row.sides.push_back(button);
        }
        const int side = std::clamp(player.fightingSide, 0, kSides - 1);
        // The disabled button is how the row shows its current side.
        row.sides[std::size_t(side)]->Disable();

        const float d = c + 0.15f;
        // The box and its arrows are centred as one group, so the arrows' width is part of the
        // sum.
        const float cx = CenterPosition(d, d + 0.11f, kCreditsWidth + kArrowW);
        row.credits = AddIntegerInputBox(m_textures[kPicElement], m_textures[kPicElementHovered], kMinCredits,
                                         kMaxCredits, cx, ry + 0.015f);
        row.credits->SetWidth(kCreditsWidth);
        // Five digits are enough for the largest budget, 15000. Larger five-digit numbers can
        // still be typed, which is why the value is clamped later.
        row.credits->SetMaxLength(5);
        row.credits->SetValue(std::clamp(int(player.credits), kMinCredits, kMaxCredits));
        row.creditsDown = AddButton(m_textures[kPicScrollDown], m_textures[kPicScrollDownHovered], "",
                                    [this, i] { DecreaseCredits(i); }, cx + kCreditsWidth, ry + 0.02671875f, kArrowW,
                                    kArrowH);
        row.creditsDown->SetToolTip(21754);
        // The up arrow ends about 0.0254 below ry and the down arrow begins at 0.0267, so the two
        // click areas do not overlap.
        row.creditsUp = AddButton(m_textures[kPicScrollUp], m_textures[kPicScrollUpHovered], "",
                                  [this, i] { IncreaseCredits(i); }, cx + kCreditsWidth, ry + 0.0045833f, kArrowW,
                                  kArrowH);
        row.creditsUp->SetToolTip(21753);
        m_rows.push_back(row);
        // Must follow the push_back: UpdateCreditsButtons ignores a row that m_rows does not hold
        // yet.
        UpdateCreditsButtons(i);
    }
}

// Places seven buttons as a line of three above a line of four, moving the layout cursor by hand.
// They start grey because no row is selected.
void CMenuSingleCustomBattle2::BuildNationButtons() {
    m_nationButtons.clear();
    for (int n = 0; n < kNations; ++n) {
        const TButtonTextureSet& portrait = m_portraits[std::size_t(n)];
        CMenuButton* button = AddButton(portrait.normal, portrait.hovered, "", [this, n] { SelectNation(n); },
                                        GetLayoutX(), GetLayoutY(), kButtonW, kButtonH);
        button->SetToolTip(kNationToolTipBase + n);
        m_layoutX += kButtonW + m_road.nationGap;
        // After the third button the cursor moves down a line and is centred again for four
        // buttons and three gaps: 4 * 0.07125 + 3 * 0.01 = 0.315 on this class's own road.
        if (n == 2) {
            m_layoutX = CenterPosition(kRightX, 1.0f, 4.0f * kButtonW + 3.0f * m_road.nationGap);
            m_layoutY += kButtonH + m_road.nationGap;
        }
        m_nationButtons.push_back(button);
        // Comes after the push_back, because GreyNationButton checks the index against the size of
        // the list.
        GreyNationButton(n);
    }
}

void CMenuSingleCustomBattle2::GreyNationButton(int nation) {
    if (nation < 0 || nation >= int(m_nationButtons.size())) return;
    m_nationButtons[std::size_t(nation)]->SetCurrentTexture(m_portraits[std::size_t(nation)].disabled);
}

// List entries 0, 1 and 2 stand for 2, 3 and 4 players. Without a list, as before Build, the
// answer is 2.
int CMenuSingleCustomBattle2::GetNumberOfPlayers() const {
    return m_playersCombo ? m_playersCombo->GetSelectedIndex() + 2 : 2;
}

// Changes only the looks of the rows. The records of switched-off players stay, so raising the
// count again brings back their nation and side. With a count of 3, row 3 is greyed and rows 0 to
// 2 are enabled.
void CMenuSingleCustomBattle2::SetNumberOfPlayers(int count) {
    count = std::clamp(count, 2, kPlayers);
    for (int i = kPlayers - 1; i >= count; --i) DeactivatePlayerRow(i);
    for (int i = 0; i < count; ++i) ActivatePlayerRow(i);
    // ActivatePlayerRow has just enabled this portrait, which would lose the mark of the selected
    // row.
    if (m_selectedRow >= 0 && m_selectedRow < count) m_rows[std::size_t(m_selectedRow)].portrait->Disable();
}

void CMenuSingleCustomBattle2::DeactivatePlayerRow(int row) {
    if (!ValidRow(row)) return;
    TPlayerRow& r = m_rows[std::size_t(row)];
    const int faction = std::clamp(m_players[std::size_t(row)].faction, 0, kNoNation);
    r.portrait->SetCurrentTexture(m_portraits[std::size_t(faction)].disabled);
    r.name->ResetState();
    for (CMenuButton* side : r.sides) side->ResetState();
    r.credits->ResetState();
    r.creditsDown->ResetState();
    r.creditsUp->ResetState();
}

void CMenuSingleCustomBattle2::ActivatePlayerRow(int row) {
    if (!ValidRow(row)) return;
    TPlayerRow& r = m_rows[std::size_t(row)];
    r.portrait->Enable();
    r.name->Enable();
    r.credits->Enable();
    // The arrows are not simply enabled, since one of them may have to stay inert at the end of
    // the range.
    UpdateCreditsButtons(row);
    const int side = m_players[std::size_t(row)].fightingSide;
    for (int s = 0; s < kSides; ++s) {
        if (s == side) {
            r.sides[std::size_t(s)]->Disable();
        } else {
            r.sides[std::size_t(s)]->Enable();
        }
    }
}

// Reads the box rather than the record, which may hold an older budget until Forward is pressed.
void CMenuSingleCustomBattle2::UpdateCreditsButtons(int row) {
    if (!ValidRow(row)) return;
    TPlayerRow& r = m_rows[std::size_t(row)];
    const int value = r.credits->GetValue();
    // A button that can do nothing at the end of the range ignores the mouse.
    if (value >= kMaxCredits) {
        r.creditsUp->ResetState();
    } else {
        r.creditsUp->Enable();
    }
    if (value <= kMinCredits) {
        r.creditsDown->ResetState();
    } else {
        r.creditsDown->Enable();
    }
}

// Moves the selection mark to another row. The old portrait is freed before the new one is
// disabled, so selecting the same row again leaves it marked.
void CMenuSingleCustomBattle2::SelectPlayer(int row) {
    if (!ValidRow(row)) return;
    if (ValidRow(m_selectedRow)) {
        // A row the player count switched off keeps its greyed, inert portrait.
        if (m_selectedRow < GetNumberOfPlayers()) {
            m_rows[std::size_t(m_selectedRow)].portrait->Enable();
        } else {
            DeactivatePlayerRow(m_selectedRow);
        }
    }
    UpdateNationButtons(row);
    m_selectedRow = row;
    m_rows[std::size_t(row)].portrait->Disable();
}

// Gives three looks: grey for a taken nation, enabled for a free one, disabled for the row's own.
// If row 0 holds nation 2 and row 1 holds 5, selecting row 0 greys 5, disables 2 and enables the
// rest.
void CMenuSingleCustomBattle2::UpdateNationButtons(int row) {
    for (int n = 0; n < int(m_nationButtons.size()); ++n) {
        if (IsNationTaken(n)) {
            GreyNationButton(n);
        } else {
            m_nationButtons[std::size_t(n)]->Enable();
        }
    }
    if (row < 0 || row >= int(m_players.size())) return;
    const int faction = m_players[std::size_t(row)].faction;
    // Runs after the loop because the row's own nation also counts as taken and has just been
    // greyed. A faction of 7 matches no button.
    if (faction >= 0 && faction < int(m_nationButtons.size())) m_nationButtons[std::size_t(faction)]->Disable();
}

// Searches all four records, so a nation held by a switched-off row remains taken.
bool CMenuSingleCustomBattle2::IsNationTaken(int nation) const {
    return std::any_of(m_players.begin(), m_players.end(),
                       [nation](const T_PlayerInfo_Type& player) { return player.faction == nation; });
}

void CMenuSingleCustomBattle2::SelectNation(int nation) {
    // The buttons ignore the mouse until a row is chosen; a stray call changes nothing either.
    if (!ValidRow(m_selectedRow) || nation < 0 || nation >= kNations) return;
    const int row = m_selectedRow;
    // Held by another record: refused, so that no nation fights twice.
    if (m_players[std::size_t(row)].faction != nation && IsNationTaken(nation)) return;
    m_players[std::size_t(row)].faction = nation;
    CMenuButton* portrait = m_rows[std::size_t(row)].portrait;
    portrait->SetTextures(m_portraits[std::size_t(nation)].normal, m_portraits[std::size_t(nation)].hovered);
    portrait->Disable();
    // The record must be changed first. When a row moves from nation 2 to 4, no record holds 2 any
    // more, so its button is enabled for others.
    UpdateNationButtons(row);
    if (m_description) m_description->SetText(GetNationDescription(nation));
}

std::string CMenuSingleCustomBattle2::PlayerName(int row) const {
    std::string name = MenuText(row == 0 ? m_road.firstNameTextId : m_road.otherNameTextId);
    // Row 1 is the second player, so its number is 2; row 0 never gets one.
    if (row > 0 && m_road.numberOtherNames) name += " " + std::to_string(row + 1);
    return name;
}

std::string CMenuSingleCustomBattle2::GetNationDescription(int nation) const {
    // Text ids advance by three per nation: nation 2 starts at 11480 + 6 = 11486.
    return std::string(MenuText(kNationFactsTextId)) + " " +
           CTexto::GetInstancePtr()->GetTextJoined(kNationTextBase + 3 * nation);
}

// Sides, unlike nations, may be shared, so other rows are not checked. A click on a side also
// selects its row.
void CMenuSingleCustomBattle2::SetFightingSide(int row, int side) {
    if (!ValidRow(row) || side < 0 || side >= kSides) return;
    TPlayerRow& r = m_rows[std::size_t(row)];
    for (int s = 0; s < kSides; ++s) {
        if (s == side) {
            r.sides[std::size_t(s)]->Disable();
        } else {
            r.sides[std::size_t(s)]->Enable();
        }
    }
    m_players[std::size_t(row)].fightingSide = side;
    SelectPlayer(row);
}

// Steps up by 1000 and stops at the limit: 14500 would give 15500, so the box gets 15000 and the
// up arrow turns inert. Below the limit the down arrow is enabled, as the value has then left the
// minimum.
void CMenuSingleCustomBattle2::IncreaseCredits(int row) {
    if (!ValidRow(row)) return;
    TPlayerRow& r = m_rows[std::size_t(row)];
    const int value = r.credits->GetValue() + kCreditsStep;
    if (value >= kMaxCredits) {
        r.credits->SetValue(kMaxCredits);
        r.creditsUp->ResetState();
    } else {
        r.credits->SetValue(value);
        r.creditsDown->Enable();
    }
}

// Mirrors IncreaseCredits: 1500 would give 500, so the box gets 1000 and the down arrow turns
// inert.
void CMenuSingleCustomBattle2::DecreaseCredits(int row) {
    if (!ValidRow(row)) return;
    TPlayerRow& r = m_rows[std::size_t(row)];
    const int value = r.credits->GetValue() - kCreditsStep;
    if (value <= kMinCredits) {
        r.credits->SetValue(kMinCredits);
        r.creditsDown->ResetState();
    } else {
        r.credits->SetValue(value);
        r.creditsUp->Enable();
    }
}

// Asks for a nation for every active player and at least one opponent for player 0. Switched-off
// rows are not looked at.
bool CMenuSingleCustomBattle2::IsSetupValid() const {
    const int count = std::min(GetNumberOfPlayers(), int(m_players.size()));
    // Also covers an empty record list, so m_players[0] below exists.
    if (count < 2) return false;
    for (int i = 0; i < count; ++i)
        if (m_players[std::size_t(i)].faction == kNoNation) return false;
    const int own = m_players[0].fightingSide;
    for (int j = 1; j < count; ++j) {
        const int other = m_players[std::size_t(j)].fightingSide;
        // The sides must differ and one of them must be side 0. Side 0 against 2 passes, while 1
        // against 2 or 0 against 0 does not. Pairs without player 0 do not count.
        if (other != own && (other == 0 || own == 0)) return true;
    }
    return false;
}

// The order sets who gets the mouse: the message, then the player list, then the mode list, then
// the other elements. Each early return also skips the Forward check for that pass.
void CMenuSingleCustomBattle2::Update() {
    // The message takes the mouse while it is open.
    if (MouseToCheckedElement(m_failureWindow)) return;
    if (MouseToActiveElement(m_playersCombo)) {
        SetNumberOfPlayers(m_playersCombo->GetSelectedIndex() + 2);
        return;
    }
    // An open mode list takes the mouse too, so that a click on an item reaches nothing under it.
    if (MouseToActiveElement(m_modeCombo)) return;
    if (m_forwardButton) {
        // Polled here, so the functions that change a nation, a side or the count need not touch
        // the Forward button.
        if (IsSetupValid()) {
            m_forwardButton->Enable();
        } else {
            m_forwardButton->ResetState();
        }
    }
    if (m_step3 && m_step3->IsActiveFlag()) {
        // Back from the purchase: it reads the set-up afresh on its next entry, and the menus'
        // own background and video come back.
        m_step3->Release();
        RestoreBackground(kBackground, kMenuVideo);
    }
    IScreen::Update();
}

void CMenuSingleCustomBattle2::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

// Returns the first box in row order that is being edited; OnChar and OnKeyPressed use it to pass
// input there before anything else.
CMenuIntegerInputBox* CMenuSingleCustomBattle2::EditingCreditsBox() const {
    for (const TPlayerRow& row : m_rows)
        if (row.credits && row.credits->IsEditing()) return row.credits;
    return nullptr;
}

bool CMenuSingleCustomBattle2::OnChar(const char* text) {
    if (CMenuIntegerInputBox* box = EditingCreditsBox()) {
        box->OnChar(text);
        // Enter ends the editing: the budget is brought into range at once.
        if (text && static_cast<unsigned char>(text[0]) == kEnter && !box->IsEditing()) box->ClampValue();
        // The box was fetched before it took the character, so it is still known here after
        // editing has ended. Typing 20000 and Enter leaves 15000, and the up arrow must then turn
        // inert.
        for (int i = 0; i < int(m_rows.size()); ++i)
            if (m_rows[std::size_t(i)].credits == box && !box->IsEditing()) UpdateCreditsButtons(i);
        return true;
    }
    return IScreen::OnChar(text);
}

bool CMenuSingleCustomBattle2::OnKeyPressed(const char* key) {
    // While a budget is being edited its box consumes every key, Escape included, so the key
    // neither closes the message nor reaches the screen.
    if (CMenuIntegerInputBox* box = EditingCreditsBox()) {
        box->OnKeyPressed(key);
        return true;
    }
    // Escape over the failure message closes the message only.
    if (key && static_cast<unsigned char>(key[0]) == kEscape && m_failureWindow && m_failureWindow->IsOpen()) {
        m_failureWindow->ResetState();
        return true;
    }
    return IScreen::OnKeyPressed(key);
}

void CMenuSingleCustomBattle2::OnBack() { ChangeScreen(m_road.backName); }

void CMenuSingleCustomBattle2::ShowWriteFailure() {
    if (!m_failureWindow) return;
    RemoveElement(m_failureWindow);
    m_failureWindow->Open(MenuText(kWriteFailedTextId), 1);
}

void CMenuSingleCustomBattle2::GoToUnitPurchase() {
    // Checked again here, so a call that does not come through an enabled button cannot write an
    // incomplete set-up.
    if (!IsSetupValid()) return;
    // Budgets of all rows are stored, switched-off ones included, so a rebuilt table shows them
    // again. Only the active players go into the file.
    for (std::size_t i = 0; i < m_rows.size() && i < m_players.size(); ++i) {
        // A typed budget that editing did not close yet is brought into range first.
        m_rows[i].credits->ClampValue();
        m_players[i].credits = m_rows[i].credits->GetValue();
    }
    const int count = std::min(GetNumberOfPlayers(), int(m_players.size()));
    RTSInfoToLoadManager::CRTSInfoToLoadManager writer(nullptr);
    RTSInfoToLoadManager::T_BattleInfo_Type& record = writer.GetInfo();
    // The first count records are the active ones, since rows are switched off from the end. The
    // count was limited to the list's size, so the range stays inside it.
    record.SetPlayers(m_players.begin(), m_players.begin() + count);
    // Without a mode list, or with its first entry chosen, the mode is 0.
    const int mode = m_modeCombo && m_modeCombo->GetSelectedIndex() != 0 ? 1 : 0;
    record.SetBattleMode(mode == 0 ? RTSInfoToLoadManager::BATTLE_MODE_NORMAL
                                   : RTSInfoToLoadManager::BATTLE_MODE_ALTERNATE);
    C_Config::GetInstancePtr()->SetBattleGameMode(mode);
    if (!writer.Save(RTSInfoToLoadManager::kBattleInfoFile)) {
        // The purchase would read an old or missing set-up: stay and say so.
        MenuLog("CMenuSingleCustomBattle2::GoToUnitPurchase", "The battle set-up \"%s\" could not be written",
                RTSInfoToLoadManager::kBattleInfoFile);
        ShowWriteFailure();
        return;
    }
    // Reached only after a successful save, so a failed one leaves the menu's video setting alone.
    // Update restores the background on return.
    ClearBackgroundVideoIndex();
    ChangeScreen(m_road.nextName);
}

}  // namespace GameMenu
