/*
 * Runs the room screen where up to kRows players prepare a networked battle: each row holds a
 * player's faction, side, credits, ping and ready state. Peer events arrive while Update lets
 * m_peer think. They find their row by nick through RowOfNick, change it, and refresh whatever
 * depends on it. Local clicks change the row first and then publish a room key or a message, so
 * the other members follow. Rows 0 to m_playerCount - 1 are occupied, and a host who is announced
 * or changed is moved to row 0. Faction seats and the purchase flag live in the shared C_Config,
 * and buying units requires ExportBattleInfo to write the set-up file before the recruit screen
 * opens.
 */
#include "Menus/Lobby/MenuLobbyBattle.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "Config/Config.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MenuToolTip.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Multiplayer/NetControlSeam.h"
#include "Rts/BattleInfoFile.h"
#include "Services/Log.h"

namespace GameMenu {

namespace {

// One row's height, the same 0.0633333 that Build puts in m_buttonHeight, plus a gap of 0.025. Row
// 2 therefore starts 2 * 0.0883333 = 0.1766667 below row 0. Change both heights together or the
// rows drift from their buttons.
constexpr float kRowStep = 0.0633333f + 0.025f;
constexpr float kListX = 0.02f;
constexpr float kListY = 0.36125f;
constexpr float kFirstRowY = kListY + 1.0f / 24.0f + 0.01f;
// Column starts from the list's left edge.
constexpr float kColFaction = 0.0f;
// These offsets are running sums of the widths in the columns table of BuildPlayerRows: 0.11, then
// 0.26, 0.41, 0.52, 0.5825 and 0.645. A width changed in one place must be changed in the other,
// or the headings no longer stand over their cells.
constexpr float kColName = 0.11f;
constexpr float kColSides = kColName + 0.15f;
constexpr float kColCredits = kColSides + 0.15f;
constexpr float kColKick = kColCredits + 0.11f;
constexpr float kColPing = kColKick + 0.0625f;
constexpr float kColReady = kColPing + 0.0625f;
constexpr float kSmall = 1.0f / 24.0f;

C_Config& Config() { return *C_Config::GetInstancePtr(); }
std::string LocalNick() { return Config().PLAYER_NAME; }

// Whole decimal text 0..7 with nothing after it; anything else is no faction key.
bool ParseFaction(const std::string& value, int& faction) {
    // The length test comes first, so an empty string never reaches value[0], and texts such as
    // "10" or "+3" are refused. "7" is accepted, because a player without a nation publishes that
    // value too.
    if (value.size() != 1 || value[0] < '0' || value[0] > '7') return false;
    faction = value[0] - '0';
    return true;
}

std::string FactorText(float factor) {
    // Exact comparison works here because 0.5, 1, 2 and 3 have exact float representations. Any
    // other factor gives an empty text, so the rules line then shows its label alone.
    if (factor == 0.5f) return "x0.5";
    if (factor == 1.0f) return "x1";
    if (factor == 2.0f) return "x2";
    if (factor == 3.0f) return "x3";
    return std::string();
}

}  // namespace

// ---- Row ------------------------------------------------------------------------------------

void T_LobbyBattleRow::Draw() {
    // Each element is checked for null because a row that is only default-constructed, before
    // BuildRow, holds no widgets.
    for (Element* e : std::initializer_list<Element*>{picture.get(), name.get(), kick.get(), ping.get(),
                                                      readyButton.get(), credits.get(), down.get(), up.get()})
        if (e) e->Draw();
    for (auto& s : sides)
        if (s) s->Draw();
}

// Hands one mouse event to the row: a click when press is true, otherwise a move. The result tells
// Update whether to stop offering the event to the remaining rows.
bool T_LobbyBattleRow::OfferMouse(float x, float y, bool press) {
    for (Element* e : std::initializer_list<Element*>{picture.get(), name.get(), kick.get(), ping.get(),
                                                      readyButton.get(), credits.get(), down.get(), up.get()}) {
        // The first of these elements to take the event ends the search, so the side buttons
        // further down do not see it.
        if (e && (press ? e->OnClick(x, y) : e->OnMouseMove(x, y))) return true;
    }
    // The side buttons touch each other, so all four get the event even after one has taken it;
    // the button the mouse has just left sees the move as well.
    bool taken = false;
    for (auto& s : sides)
        if (s && (press ? s->OnClick(x, y) : s->OnMouseMove(x, y))) taken = true;
    return taken;
}

// Shows a side on a row and stores it, without publishing anything. The chosen side is the
// disabled button. The others get ResetState and not Enable, as this also serves rows of other
// players; SideClicked and SetLocalRow do the enabling for the own row.
void T_LobbyBattleRow::SetSide(int s) {
    side = s;
    for (int i = 0; i < 4; ++i) {
        if (!sides[std::size_t(i)]) continue;
        if (i == s)
            sides[std::size_t(i)]->Disable();
        else
            sides[std::size_t(i)]->ResetState();
    }
}

void T_LobbyBattleRow::SetPing(int value) {
    if (ping) ping->SetName(std::to_string(value));
}

// Puts a row back to its unoccupied look. The faction picture and the seat in the config are not
// touched here, so OnPlayerLeft follows this call with SetPlayerFaction for the same row.
void T_LobbyBattleRow::Clear(const TRefPtr<CTexture>& kickInert) {
    faction = 7;
    if (name) name->SetName(MenuText(CMenuLobbyBattle::kEmptyRowText));
    SetSide(3);
    if (kick) kick->SetCurrentTexture(kickInert);
    if (ping) ping->SetName("--");
    ready = false;
    if (readyButton) readyButton->ResetState();
    if (credits) credits->ResetState();
    if (down) down->ResetState();
    if (up) up->ResetState();
}

// Copies a player's data from one row to another while the widgets stay where they are, since
// their positions and click actions belong to the row index. The faction picture and the ready
// button's textures are not copied: callers must run SetPlayerFaction and SetReadyButtonState
// afterwards. A widget missing on either side is skipped, and its value is then not carried over.
void T_LobbyBattleRow::AssignFrom(const T_LobbyBattleRow& other, const TRefPtr<CTexture>& kickInert) {
    faction = other.faction;
    if (name && other.name) name->SetName(other.name->GetName());
    SetSide(other.side);
    if (kick && other.kick) {
        if (other.kick->IsEnabled())
            kick->Enable();
        else
            kick->SetCurrentTexture(kickInert);
    }
    if (ping && other.ping) ping->SetName(other.ping->GetName());
    ready = other.ready;
    if (credits && other.credits) credits->SetValue(other.credits->GetValue());
}

// The nick is kept only as the caption of the name button, so whatever changes that caption also
// changes whom RowOfNick finds.
std::string T_LobbyBattleRow::Nick() const { return name ? name->GetName() : std::string(); }
int T_LobbyBattleRow::Credits() const { return credits ? credits->GetValue() : 0; }
void T_LobbyBattleRow::SetCredits(int value) {
    if (credits) credits->SetValue(value);
}

// ---- Room -----------------------------------------------------------------------------------

bool& CMenuLobbyBattle::PurchaseDone() { return Config().lobbyFlag; }

CMenuLobbyBattle::CMenuLobbyBattle(IScreenManager* manager) : CMenuLobby(manager) {}

CMenuLobbyBattle::~CMenuLobbyBattle() = default;

// Clears the raw pointers along with the owned widgets, before the base class releases its part.
// The emptied m_rows is also the sign by which Update and OnRoomChangedKeyReceived notice that the
// room is gone.
void CMenuLobbyBattle::Release() {
    m_factionImages.clear();
    m_rows.clear();
    m_factionButtons.clear();
    m_ownedMaxPlayersBox.reset();
    m_ownedModeBox.reset();
    m_ownedWindow.reset();
    m_modeBox = nullptr;
    m_rulesBox = nullptr;
    m_recruitButton = nullptr;
    CMenuLobby::Release();
}

void CMenuLobbyBattle::InitLayout() {
    const float height = float(ViewportH());
    m_rowHeight = height / 48.0f;
    m_rowStep = 1.1f / 48.0f;
    m_layoutX = 0.0663086f;
    m_layoutY = 0.2779948f;
}

std::string CMenuLobbyBattle::GetGameKindText() { return MenuText(20051); }

// Builds the room in an order that matters: images and button sizes before the rows that read
// them, all widgets before the peer lists the players, and the listing before the keys are
// published.
bool CMenuLobbyBattle::Build() {
    BuildCommon();
    // Images.
    m_factionImages.assign(8, {});
    // Eight sets for values 0 to 7: the last one is the picture for a row without a nation, so it
    // is loaded although BuildFactionButtons makes buttons only below kFactions.
    for (int n = 0; n < 8; ++n) {
        const std::string base = "MainMenu\\Textures\\MainMenu_Vorodan0" + std::to_string(n);
        // Index 0 is the inert picture, 1 the normal one and 2 the hovered one. The side images
        // below use the same order, and the row and button code relies on it.
        m_factionImages[std::size_t(n)][0] = LoadPackedTexture((base + "_d.dds").c_str(), 8);
        m_factionImages[std::size_t(n)][1] = LoadPackedTexture((base + ".dds").c_str(), 8);
        m_factionImages[std::size_t(n)][2] = LoadPackedTexture((base + "_b.dds").c_str(), 8);
    }
    m_sideImages.assign(4, {});
    for (int s = 0; s < 4; ++s) {
        // Sides count from 0 but the texture names count from 1, so side 0 loads the
        // "Attackbutton1" set.
        const std::string base = "MainMenu\\Textures\\Attackbutton" + std::to_string(s + 1);
        m_sideImages[std::size_t(s)][0] = LoadPackedTexture((base + "Disabled.dds").c_str(), 8);
        m_sideImages[std::size_t(s)][1] = LoadPackedTexture((base + ".dds").c_str(), 8);
        m_sideImages[std::size_t(s)][2] = LoadPackedTexture((base + "Hovered.dds").c_str(), 8);
    }
    m_rowStep = 0.0f;
    m_buttonWidth = 0.07125f;
    // Must be set before BuildPlayerRows, since BuildRow centres the small controls with it:
    // (0.0633333 - 0.0416667) / 2 puts them 0.0108333 below the top of the row.
    m_buttonHeight = 0.0633333f;

    // Number of players and battle mode; the room owns both boxes and draws them above the rows.
    const TextureList combo = Textures(kComboFirst, kComboLast);
    const TextureList title = Textures(kTitleFirst, kTitleLast);
    AddWindowTitle(title, 11545, 0.02f, 0.27f, 0);
    m_ownedMaxPlayersBox = std::make_unique<CMenuComboBox>(combo[0], combo[1], combo[2], combo[3], combo[4], combo[5],
                                                           std::vector<std::string>{"2", "3", "4"}, 0.2153125f,
                                                           0.27f, 21748);
    m_maxPlayersBox = m_ownedMaxPlayersBox.get();
    AddWindowTitle(title, 11560, 0.02f, 0.31125f, 0);
    m_ownedModeBox = std::make_unique<CMenuComboBox>(combo[0], combo[1], combo[2], combo[3], combo[4], combo[5],
                                                     std::vector<std::string>{MenuText(11561), MenuText(11562)},
                                                     0.2153125f, 0.31125f, 21755);
    m_modeBox = m_ownedModeBox.get();

    SetLayoutCursor(kListX, kListY);
    BuildPlayerRows();

    // Rules box, centred between the list's right edge plus 0.02 and the screen's right edge.
    m_rulesWidth = 0.2f;
    m_rulesX = CenterPosition(kListX + m_listWidth + 0.02f, 1.0f, m_rulesWidth);
    m_rulesY = kListY;
    TextureList seventeen = Textures(kFrameFirst, kFrameLast);
    for (const TRefPtr<CTexture>& t : ScrollTextures()) seventeen.push_back(t);
    m_rulesText = kNoRulesYet;
    m_rulesBox = AddTextBox(seventeen, m_rulesText, m_rulesX, m_rulesY, m_rulesWidth, 0.28f);

    // Opens the recruit screen. The button is reset right after it is made, and ChooseFaction
    // enables it once the local player has a nation.
    m_recruitButton = AddButtonAt(m_textures[kRecruit], m_textures[kRecruitHovered], 11647, [this] { OpenRecruit(); },
                                  m_rulesX, m_rulesY + 0.3420833f, 0.1875f, kSmall, 21800);
    m_recruitButton->ResetState();

    BuildFactionButtons();

    // Message window: yes / no, neither with an action of its own.
    auto* yes = new CMenuButton(m_textures[kYes], m_textures[kYesHovered], std::string(), 0.4f, 0.4f, ClickAction(),
                                0.0439453f, 0.0585938f, 0);
    auto* no = new CMenuButton(m_textures[kNo], m_textures[kNoHovered], std::string(), 0.4f, 0.4716667f,
                               ClickAction(), 0.0439453f, 0.0585938f, 0);
    // Kept apart because OpenWaitingWindow later gives this button another picture and a cancel
    // action.
    m_firstWindowButton = yes;
    m_ownedWindow = std::make_unique<CMenuConfirmationWindow>(m_textures[kWindow], m_textures[kWindowBackdrop],
                                                              std::vector<CMenuButton*>{yes, no}, MenuText(11511));
    m_messageWindow = m_ownedWindow.get();

    AddBackButton(m_textures[kBack], m_textures[kBackHovered], 11510, [this] { OnBack(); });

    // The service lists the room's players during this call: rows fill, the local row is found.
    m_peer->EnumPlayersStagingRoom(this);
    // Needs m_localRow, which the listing above has set through FindLocalRow; without it
    // PublishAllKeys only logs a warning. The other players' keys are asked for last, because a
    // key whose nick has no row is dropped.
    PublishAllKeys();
    m_peer->GetAllPlayersRoomKeys(this);
    m_maxPlayersBox->SetSelectedIndex(0);

    // A fresh room: no units bought yet.
    RTSInfoToLoadManager::CRTSInfoToLoadManager empty(nullptr);
    if (!empty.Save(RTSInfoToLoadManager::kBattleInfoFile))
        ZR_LOG(LOG_LEVEL_ERROR, "GameMenu::CMenuLobbyBattle::Build", "The battle set-up \"%s\" could not be emptied",
               RTSInfoToLoadManager::kBattleInfoFile);
    PurchaseDone() = false;
    return true;
}

void CMenuLobbyBattle::BuildPlayerRows() {
    const float x = GetLayoutX();
    const float y = GetLayoutY();
    const TextureList title = Textures(kTitleFirst, kTitleLast);
    const std::pair<int, float> columns[] = {{11638, 0.11f}, {11639, 0.15f}, {11640, 0.15f}, {11641, 0.11f},
                                             {20022, 0.0625f}, {20006, 0.0625f}, {20031, 0.0625f}};
    float cx = x;
    for (const auto& [text, width] : columns) {
        AddTitleBar(title, text, cx, y + kSmall - 0.0068359375f, width, kSmall, 0);
        cx += width;
    }
    TextureList frame = Textures(kFrame2First, kFrame2Last);
    for (const TRefPtr<CTexture>& t : ScrollTextures()) frame.push_back(t);
    AddTextBox(frame, std::string(), x, y + kSmall, m_listWidth, 0.35f);

    m_rows.clear();
    // The rows get their widgets one by one in BuildRow. The click actions capture the row index
    // and not the row's address, so they do not depend on where the vector keeps its elements.
    m_rows.resize(kRows);
    for (int r = 0; r < kRows; ++r) BuildRow(m_rows[std::size_t(r)], r);
}

// Creates the widgets of row r in their default state. MoveRowToTop uses it as well, to get a
// complete temporary row, so it must not register anything with the screen.
void CMenuLobbyBattle::BuildRow(T_LobbyBattleRow& row, int r) {
    // Row 2, for example, starts at 0.4129167 + 2 * 0.0883333 = 0.5895833, and its small controls
    // at 0.6004167.
    const float y = kFirstRowY + float(r) * kRowStep;
    const float mid = y + (m_buttonHeight - kSmall) * 0.5f;
    const auto& none = m_factionImages[kNoFaction];
    row.picture = std::make_unique<CMenuButton>(none[1], none[2], std::string(), kListX + kColFaction, y,
                                                ClickAction(), m_buttonWidth, m_buttonHeight, 21798);
    row.name = std::make_unique<CMenuButton>(m_textures[kLabel], m_textures[kLabel], MenuText(kEmptyRowText),
                                             kListX + kColName, mid, ClickAction(), 0.15f, kSmall, 0);
    for (int s = 0; s < 4; ++s) {
        const auto& image = m_sideImages[std::size_t(s)];
        row.sides[std::size_t(s)] = std::make_unique<CMenuButton>(
            image[1], image[2], std::string(), kListX + kColSides + float(s) * 0.03125f, mid,
            [this, r, s] { SideClicked(r, s); }, 0.03125f, kSmall, s == 0 ? 21750 : 21751);
    }
    row.credits = std::make_unique<CMenuIntegerInputBox>(m_textures[kComboFirst + 2], m_textures[kComboFirst + 3],
                                                         kListX + kColCredits, mid, kMinCredits, kMaxCredits);
    row.credits->SetWidth(0.0673828f);
    row.credits->SetMaxLength(5);
    row.credits->SetValue(kStartCredits);
    row.credits->ResetState();
    const float arrowX = kListX + kColCredits + 0.0673828f + 0.005f;
    // The two arrows are each half the height of a small control, 0.0208333 of 0.0416667, so
    // together they stand exactly beside the credits box.
    row.up = std::make_unique<CMenuButton>(m_textures[kArrowUp], m_textures[kArrowUpHovered], std::string(), arrowX,
                                           mid, [this, r] { CreditsUp(r); }, 0.015625f, 0.0208333f, 21753);
    row.down = std::make_unique<CMenuButton>(m_textures[kArrowDown], m_textures[kArrowDownHovered], std::string(),
                                             arrowX, mid + 0.0208333f, [this, r] { CreditsDown(r); }, 0.015625f,
                                             0.0208333f, 21754);
    row.kick = std::make_unique<CMenuButton>(m_textures[kKick], m_textures[kKickHovered], std::string(),
                                             kListX + kColKick, mid, [this, r] { KickRowPlayer(r); }, 0.03125f,
                                             kSmall, 21793);
    row.kick->SetCurrentTexture(m_textures[kKickDisabled]);
    row.ping = std::make_unique<CMenuButton>(m_textures[kLabel], m_textures[kLabel], "--", kListX + kColPing, mid,
                                             ClickAction(), 0.0625f, kSmall, 0);
    row.readyButton = std::make_unique<CMenuButton>(m_textures[kNotReady], m_textures[kNotReadyHovered],
                                                    std::string(), kListX + kColReady, mid,
                                                    [this, r] { ToggleReady(r); }, 0.03125f, kSmall, 21794);
    row.faction = kNoFaction;
    row.ready = false;
    // Gives each row a different side to start with, row 0 side 0, row 1 side 1 and so on. This
    // needs the row index to stay within the four sides.
    row.SetSide(r);
}

void CMenuLobbyBattle::BuildFactionButtons() {
    m_factionButtons.clear();
    // Width of seven buttons of 0.07125 with six gaps of 0.01: 0.49875 + 0.06 = 0.55875. It is
    // used only to centre the group, so it must follow the button width, the gap and the number of
    // nations.
    const float groupWidth = 0.55875f;
    float x = CenterPosition(0.3403125f, 1.0f, groupWidth);
    for (int n = 0; n < kFactions; ++n) {
        const auto& image = m_factionImages[std::size_t(n)];
        SetLayoutCursor(x, 0.27f);
        m_factionButtons.push_back(AddNamedButton(image[1], image[2], [this, n] { ChooseFaction(n); }, std::string(),
                                                  m_buttonWidth, m_buttonHeight, 13000 + n));
        x += m_buttonWidth + 0.01f;
    }
}

// ---- Frame ----------------------------------------------------------------------------------

void CMenuLobbyBattle::Update() {
    // Peer events run inside this call, so rows may be added, moved or removed before the mouse is
    // looked at below.
    if (m_peer) m_peer->Think();
    if (!IsBuilt() || m_rows.empty()) return;  // an event may have released the room
    // From here on the mouse goes to the topmost element first, and whoever takes it ends the
    // frame's input. An open message window thereby keeps clicks from the room beneath it.
    if (m_messageWindow && MouseToCheckedElement(m_messageWindow)) return;
    if (m_modeBox && MouseToActiveElement(m_modeBox)) {
        if (m_modeBox->IsActive()) m_modeBox->ClearActive();
        return;
    }
    if (m_rulesBox && MouseToDraggableElement(m_rulesBox)) return;
    float x = 0.0f, y = 0.0f;
    GetMousePixels(x, y);
    // A click counts when the left button is released, not when it goes down.
    const bool press = GetMenuMouse().leftReleased;
    for (int r = kRows; r-- > 0;)
        if (m_rows[std::size_t(r)].OfferMouse(x, y, press)) break;
    // The closed boxes open on a click like any element.
    for (CMenuComboBox* box : {m_maxPlayersBox, m_modeBox})
        if (box) press ? box->OnClick(x, y) : box->OnMouseMove(x, y);
    CMenuLobby::Update();
}

void CMenuLobbyBattle::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    // Rows beyond the room's player limit are not drawn, although they exist and keep their
    // values.
    const int shown = std::min(GetMaxPlayers(), kRows);
    for (int r = 0; r < shown && r < int(m_rows.size()); ++r) m_rows[std::size_t(r)].Draw();
    // Drawn after the rows so that an opened list covers them. The player-count box comes after
    // the mode box, which sits just below it and would otherwise show through its list. The
    // message window and the tool tip go on top of both.
    if (m_modeBox) m_modeBox->Draw();
    if (m_maxPlayersBox) m_maxPlayersBox->Draw();
    if (m_messageWindow && m_messageWindow->IsOpen()) m_messageWindow->Draw();
    if (CMenuToolTip* tip = CMenuToolTip::GetInstance()) tip->Draw();
    EndMenuFrame();
}

bool CMenuLobbyBattle::OnChar(const char* text) {
    // A credits box being edited gets the typed text before the base class does, so digits meant
    // for it do not end up elsewhere. OnKeyPressed follows the same rule.
    for (T_LobbyBattleRow& row : m_rows)
        if (row.credits && row.credits->IsEditing()) return row.credits->OnChar(text);
    return CMenuLobby::OnChar(text);
}

bool CMenuLobbyBattle::OnKeyPressed(const char* key) {
    for (T_LobbyBattleRow& row : m_rows)
        if (row.credits && row.credits->IsEditing()) return row.credits->OnKeyPressed(key);
    return CMenuLobby::OnKeyPressed(key);
}

// ---- Rows -----------------------------------------------------------------------------------

int CMenuLobbyBattle::RowOfNick(const std::string& nick) const {
    for (int r = 0; r < m_playerCount && r < int(m_rows.size()); ++r)
        if (m_rows[std::size_t(r)].Nick() == nick) return r;
    return m_playerCount;
}

void CMenuLobbyBattle::OnPlayerJoined(const std::string& nick) {
    if (m_playerCount >= kRows || int(m_rows.size()) < kRows) {
        ZR_LOG(LOG_LEVEL_WARNING, "GameMenu::CMenuLobbyBattle::OnPlayerJoined", "No free row for %s", nick.c_str());
        return;
    }
    // A nick already listed is not listed twice.
    if (RowOfNick(nick) < m_playerCount) return;
    m_rows[std::size_t(m_playerCount)].name->SetName(nick);
    // Counted before FindLocalRow, which looks only at occupied rows and would miss a player who
    // has just been added.
    ++m_playerCount;
    FindLocalRow();
}

void CMenuLobbyBattle::OnPlayerReceived(bool success, int index, const std::string& nick) {
    if (success && index != -1) OnPlayerJoined(nick);
}

void CMenuLobbyBattle::OnHostReceived(bool success, int index, const std::string& nick) {
    if (!success || index == -1) return;
    // The host counts even when he is listed first; his row is row 0 either way.
    const int before = m_playerCount;
    OnPlayerReceived(success, index, nick);
    // Only a host who has just been added below row 0 is moved. With A and B listed, host C lands
    // in row 2, the count goes from 2 to 3, and moving row 2 gives C, A, B. A host listed first is
    // already in row 0.
    if (m_playerCount > before && m_playerCount > 1) MoveRowToTop(m_playerCount - 1);
}

// Moves one row to the top and shifts the rows above it down by one, keeping their order. Row 0
// and indexes outside the table are ignored.
void CMenuLobbyBattle::MoveRowToTop(int row) {
    if (row <= 0 || row >= int(m_rows.size())) return;
    T_LobbyBattleRow moved;
    // AssignFrom skips missing widgets, so the temporary row needs real ones to hold the nick, the
    // credits and the ping while the others shift.
    BuildRow(moved, row);
    moved.AssignFrom(m_rows[std::size_t(row)], m_textures[kKickDisabled]);
    // Runs from the bottom upwards so that each row is read before it is overwritten. For A, B, C,
    // D and row 2: row 2 takes B, row 1 takes A, then row 0 takes C, giving C, A, B, D.
    for (int k = row; k >= 1; --k)
        m_rows[std::size_t(k)].AssignFrom(m_rows[std::size_t(k - 1)], m_textures[kKickDisabled]);
    m_rows[0].AssignFrom(moved, m_textures[kKickDisabled]);
    C_Config& config = Config();
    // Repaints what AssignFrom does not copy and writes the factions in their new order to the
    // config's seat list, which is indexed by row.
    for (int r = 0; r < kRows; ++r) {
        SetPlayerFaction(r, m_rows[std::size_t(r)].faction);
        SetReadyButtonState(m_rows[std::size_t(r)].ready, r);
    }
    (void)config;
    // The shift may have moved the local player too, so his index and his enabled controls are
    // worked out again.
    FindLocalRow();
}

void CMenuLobbyBattle::OnHostChanged(const std::string& nick) {
    const int row = RowOfNick(nick);
    if (row >= m_playerCount) return;  // not listed: ignored
    if (row != 0) MoveRowToTop(row);
}

// Removes a player and closes the gap, so that occupied rows stay contiguous. With A, B, C in four
// rows and B leaving, row 1 takes C, row 2 takes the empty row 3, row 3 is cleared and the count
// drops to 2.
void CMenuLobbyBattle::OnPlayerLeft(const std::string& nick) {
    int leaver = -1;
    for (int r = 0; r < kRows && r < int(m_rows.size()); ++r)
        if (r < m_playerCount && m_rows[std::size_t(r)].Nick() == nick) {
            leaver = r;
            break;
        }
    if (leaver < 0) return;  // a nick no row holds
    if (leaver == 0) OnHostLeft();
    for (int r = leaver; r + 1 < kRows; ++r) {
        m_rows[std::size_t(r)].AssignFrom(m_rows[std::size_t(r + 1)], m_textures[kKickDisabled]);
        SetPlayerFaction(r, m_rows[std::size_t(r)].faction);
        m_rows[std::size_t(r)].readyButton->SetTextures(m_textures[kNotReady], m_textures[kNotReadyHovered]);
    }
    m_rows[kRows - 1].Clear(m_textures[kKickDisabled]);
    SetPlayerFaction(kRows - 1, kNoFaction);
    // Only now do the flags decide the ready buttons: the loop above gave the shifted rows the
    // not-ready picture, and a player who was ready gets his picture back here.
    for (int r = 0; r < kRows; ++r) SetReadyButtonState(m_rows[std::size_t(r)].ready, r);
    // Lowered before FindLocalRow, so that the search no longer covers the row that has just
    // become free.
    --m_playerCount;
    FindLocalRow();
}

// Records a ready state on the row and repaints its button without telling the service. Code that
// changes the local state has to call ChangeReady itself, as VoidPurchase does.
void CMenuLobbyBattle::OnReadyChanged(const std::string& nick, bool ready) {
    const int row = RowOfNick(nick);
    if (row >= m_playerCount) return;
    m_rows[std::size_t(row)].ready = ready;
    SetReadyButtonState(ready, row);
    ZR_LOG(LOG_LEVEL_NORMAL, "GameMenu::CMenuLobbyBattle::OnReadyChanged", "Changing ready button to player %d :%s, ready:%d",
           row, nick.c_str(), ready ? 1 : 0);
}

// Finds the row with the configured player name and makes it the local one. It has to run after
// any change of row order. When the name is not listed, m_localRow keeps its value.
void CMenuLobbyBattle::FindLocalRow() {
    const std::string local = LocalNick();
    for (int r = 0; r < m_playerCount && r < int(m_rows.size()); ++r)
        if (m_rows[std::size_t(r)].Nick() == local) {
            SetLocalRow(r);
            return;
        }
}

// Makes one row the local player's and gives him its controls. It runs on each join, leave or move
// that finds the local nick, so the local side is published again each time.
void CMenuLobbyBattle::SetLocalRow(int row) {
    if (m_localRow >= 0 && m_localRow < int(m_rows.size())) m_rows[std::size_t(m_localRow)].picture->Enable();
    // All rows are reset before the own row is enabled; the other way round, the reset would take
    // the player's own controls away again. It also takes them off the row that was local before.
    for (int r = 0; r < kRows; ++r) ResetRowControls(r);
    RefreshFactionButtons(row);
    EnableOwnRowControls(row);
    m_localRow = row;
    T_LobbyBattleRow& local = m_rows[std::size_t(row)];
    local.picture->Disable();
    for (auto& s : local.sides) s->Enable();
    local.SetPing(Config().lobbyValue);
    local.sides[std::size_t(local.side)]->Disable();
    PublishSide(local.side);
}

void CMenuLobbyBattle::ResetRowControls(int row) {
    T_LobbyBattleRow& r = m_rows.at(std::size_t(row));
    r.picture->ResetState();
    r.readyButton->ResetState();
    for (auto& s : r.sides) s->ResetState();
    r.credits->ResetState();
    r.up->ResetState();
    r.down->ResetState();
    r.kick->SetCurrentTexture(m_textures[kKickDisabled]);
}

// The credits box is not enabled here: the amount is changed with the two arrows beside it.
void CMenuLobbyBattle::EnableOwnRowControls(int row) {
    T_LobbyBattleRow& r = m_rows.at(std::size_t(row));
    r.picture->Enable();
    r.readyButton->Enable();
    for (auto& s : r.sides) s->Enable();
    r.up->Enable();
    r.down->Enable();
}

// Changes the textures only. The row's ready flag is the caller's to set, so that the flag and the
// picture agree.
void CMenuLobbyBattle::SetReadyButtonState(bool ready, int row) {
    T_LobbyBattleRow& r = m_rows.at(std::size_t(row));
    if (ready)
        r.readyButton->SetTextures(m_textures[kReady], m_textures[kReadyHovered]);
    else
        r.readyButton->SetTextures(m_textures[kNotReady], m_textures[kNotReadyHovered]);
}

// Keeps three places in step: the config's seat list, the row's picture and the row's own faction.
// The seat list is what RefreshFactionButtons, ToggleReady and ExportBattleInfo read, so a faction
// must not be set on the row alone. Values outside 0 to kNoFaction change nothing.
void CMenuLobbyBattle::SetPlayerFaction(int row, int faction) {
    if (faction < 0 || faction > kNoFaction) return;
    C_Config& config = Config();
    // Makes room for all rows at the first use, with the new seats marked as having no nation.
    if (config.secondIdList.size() < std::size_t(kRows)) config.secondIdList.resize(7, kNoFaction);
    config.secondIdList[std::size_t(row)] = faction;
    T_LobbyBattleRow& r = m_rows.at(std::size_t(row));
    const auto& image = m_factionImages[std::size_t(faction)];
    r.picture->SetTextures(image[1], image[2]);
    r.faction = faction;
}

// Repaints the nation buttons from the seat list. With seats 2 and 5 taken and the given row
// playing 2, both buttons get the inert picture, button 2 is then disabled as the own choice, and
// the others are enabled. A row of -1, before the local player is known, skips the last step.
void CMenuLobbyBattle::RefreshFactionButtons(int row) {
    const std::vector<int32_t>& seats = Config().secondIdList;
    for (int n = 0; n < kFactions && n < int(m_factionButtons.size()); ++n) {
        const bool taken = std::find(seats.begin(), seats.end(), n) != seats.end();
        if (taken)
            m_factionButtons[std::size_t(n)]->SetCurrentTexture(m_factionImages[std::size_t(n)][0]);
        else
            m_factionButtons[std::size_t(n)]->Enable();
    }
    if (row >= 0 && row < int(m_rows.size())) {
        const int faction = m_rows[std::size_t(row)].faction;
        if (faction != kNoFaction && faction < int(m_factionButtons.size()))
            m_factionButtons[std::size_t(faction)]->Disable();
    }
}

// ---- The local player's controls ------------------------------------------------------------

void CMenuLobbyBattle::ChooseFaction(int faction) {
    if (m_localRow < 0) return;
    C_Config& config = Config();
    // The battle start makes the chosen nation the player's army.
    config.BANDO = faction;
    // A new nation makes units bought for the previous one void, so ToggleReady will ask for a
    // purchase again.
    PurchaseDone() = false;
    ZR_LOG(LOG_LEVEL_NORMAL, "GameMenu::CMenuLobbyBattle::ChooseFaction", "%s chooses faction %d", LocalNick().c_str(),
           faction);
    SetPlayerFaction(m_localRow, faction);
    PublishFaction(faction);
    if (m_recruitButton && !m_recruitButton->IsEnabled()) m_recruitButton->Enable();
    T_LobbyBattleRow& local = m_rows[std::size_t(m_localRow)];
    // With the purchase void the player cannot stay ready, and the service has to be told so that
    // the other members see it.
    if (local.ready) {
        local.ready = false;
        SetReadyButtonState(false, m_localRow);
        m_peer->ChangeReady(false);
    }
    // Must follow SetPlayerFaction, because the buttons are painted from the seat list: the old
    // nation becomes free and the new one taken.
    RefreshFactionButtons(m_localRow);
}

// The click version of SetSide: it enables the other three buttons, so the player can still choose
// again, and publishes the side under the local nick.
void CMenuLobbyBattle::SideClicked(int row, int side) {
    T_LobbyBattleRow& r = m_rows.at(std::size_t(row));
    for (int s = 0; s < 4; ++s) {
        if (s == side)
            r.sides[std::size_t(s)]->Disable();
        else
            r.sides[std::size_t(s)]->Enable();
    }
    r.side = side;
    PublishSide(side);
}

void CMenuLobbyBattle::CreditsUp(int row) {
    T_LobbyBattleRow& r = m_rows.at(std::size_t(row));
    const int v = r.Credits();
    // A value less than 1000 below the maximum, or exactly 1000 below it, goes straight to the
    // maximum, and the arrow is reset there. From kMaxCredits - 400 a click adds only 400.
    if (v >= kMaxCredits - 1000) {
        r.SetCredits(kMaxCredits);
        r.up->ResetState();
    } else {
        r.SetCredits(v + 1000);
        r.down->Enable();
    }
    PublishRowCredits(row);
}

void CMenuLobbyBattle::CreditsDown(int row) {
    T_LobbyBattleRow& r = m_rows.at(std::size_t(row));
    // The new amount is tested after the subtraction. From kMinCredits + 1000 it equals the
    // minimum, which already counts as the lower end and resets the arrow; a smaller remainder is
    // raised to the minimum.
    const int v = r.Credits() - 1000;
    if (v > kMinCredits) {
        r.SetCredits(v);
        r.up->Enable();
    } else {
        r.SetCredits(kMinCredits);
        r.down->ResetState();
    }
    PublishRowCredits(row);
}

// Sends out a row's credits in one of two ways. Row 0 gets a room key. For the other rows the
// amount goes to the player in an NFO message, and his OnCreditsCommand then publishes it under
// his own nick.
void CMenuLobbyBattle::PublishRowCredits(int row) {
    T_LobbyBattleRow& r = m_rows.at(std::size_t(row));
    if (row == 0)
        PublishCredits(r.Credits(), r.Nick());
    else
        m_peer->SendUTMMessage(r.Nick(), "NFO", std::to_string(r.Credits()));
    // Units were bought for the old amount, so changing the own credits voids them; textId 0 does
    // so without a message.
    if (row == m_localRow) VoidPurchase(0);
}

void CMenuLobbyBattle::KickRowPlayer(int row) { m_peer->KickPlayer(m_rows.at(std::size_t(row)).Nick()); }

// Switches the ready state of a row, provided it has a nation and the units have been bought;
// otherwise a message says what is needed and nothing changes. A seat list that is still too short
// counts as having no nation.
void CMenuLobbyBattle::ToggleReady(int row) {
    const std::vector<int32_t>& seats = Config().secondIdList;
    if (std::size_t(row) >= seats.size() || seats[std::size_t(row)] == kNoFaction) {
        ShowMessage(kChooseFactionText);
        return;
    }
    if (!PurchaseDone()) {
        ShowMessage(kBuyFirstText);
        return;
    }
    T_LobbyBattleRow& r = m_rows.at(std::size_t(row));
    r.ready = !r.ready;
    SetReadyButtonState(r.ready, row);
    m_peer->ChangeReady(r.ready);
}

void CMenuLobbyBattle::OpenRecruit() {
    // The ready state is withdrawn before recruiting, so the battle does not count on a player who
    // is still changing his army.
    if (m_localRow >= 0 && m_rows[std::size_t(m_localRow)].ready) ToggleReady(m_localRow);
    // Written before the screen changes, so the set-up file holds the current nation, sides,
    // credits and mode.
    ExportBattleInfo();
    Config().SetBattleGameMode(m_modeBox ? m_modeBox->GetSelectedIndex() : 0);
    ZR_LOG(LOG_LEVEL_NORMAL, "GameMenu::CMenuLobbyBattle::OpenRecruit", "%s goes recruiting with %d credits",
           LocalNick().c_str(), m_localRow >= 0 ? m_rows[std::size_t(m_localRow)].Credits() : 0);
    ChangeScreen(kRecruitScreen);
}

void CMenuLobbyBattle::ShowMessage(int textId) {
    if (!m_messageWindow) return;
    m_messageWindow->SetText(MenuText(textId));
    m_messageWindow->Open(std::string(), -1);
}

// Turns the window's first button into a cancel button: it gets the "no" pictures and runs the
// action passed in.
void CMenuLobbyBattle::OpenWaitingWindow(const std::string& text, const ClickAction& cancel) {
    if (!m_messageWindow || !m_firstWindowButton) return;
    m_firstWindowButton->SetTextures(m_textures[kNo], m_textures[kNoHovered]);
    m_firstWindowButton->SetClickAction(cancel);
    m_messageWindow->SetText(text);
    m_messageWindow->Open(std::string(), 1);
}

void CMenuLobbyBattle::EndNetworkAndLeave() {
    NetControl().End();
    C_Config& config = Config();
    config.NETCONNECT = false;
    config.INTERFACE_MODE = 2;
    config.SetUseMenuWeather(false);
    LeaveRoom();
}

// Declares the local player's units invalid and takes back his ready state. A textId of 0 means no
// message is shown.
void CMenuLobbyBattle::VoidPurchase(int textId) {
    PurchaseDone() = false;
    const std::string local = LocalNick();
    const int row = RowOfNick(local);
    // The service learns it too, so that the host does not start with a void purchase.
    if (row < m_playerCount && m_rows[std::size_t(row)].ready) m_peer->ChangeReady(false);
    OnReadyChanged(local, false);
    if (textId) ShowMessage(textId);
}

// ---- Keys -----------------------------------------------------------------------------------

void CMenuLobbyBattle::PublishFaction(int faction) { SetRoomKey("b_faction", std::to_string(faction), LocalNick()); }
void CMenuLobbyBattle::PublishSide(int side) { SetRoomKey("b_side", std::to_string(side), LocalNick()); }
void CMenuLobbyBattle::PublishCredits(int value, const std::string& nick) {
    SetRoomKey("b_credits", std::to_string(value), nick);
}
void CMenuLobbyBattle::PublishMode(int index) { SetRoomKey("b_mode", std::to_string(index), LocalNick()); }

// Announces the local player's side, credits, faction and ping when the room is entered. The
// battle mode is not among them.
void CMenuLobbyBattle::PublishAllKeys() {
    if (m_localRow < 0) {
        ZR_LOG(LOG_LEVEL_WARNING, "GameMenu::CMenuLobbyBattle::PublishAllKeys",
               "GameSpy: %s is not listed in the room; nothing published", LocalNick().c_str());
        return;
    }
    const T_LobbyBattleRow& local = m_rows[std::size_t(m_localRow)];
    PublishSide(local.side);
    // Only the own credits: the service refuses keys under another player's nick (and drops the
    // sender); the host tells the others theirs with the credits command.
    PublishCredits(local.Credits(), LocalNick());
    PublishFaction(local.faction);
    PublishPing();
}

std::vector<std::string> CMenuLobbyBattle::GetRoomKeyNames() {
    return {"b_faction",  "b_nplayers",  "b_side",      "b_credits",   "b_mode",
            "b_map_id",   "b_map_name",  "b_cfg_units", "b_cfg_fuel",  "b_cfg_moral",
            "b_cfg_ammo", "b_cfg_mines", "b_cfg_weather", "b_cfg_time", "b_ping"};
}

std::string CMenuLobbyBattle::GetMapName() { return Config().MapName; }

// Hands each room key to its handler. Keys outside this chain, such as the map and b_cfg names
// from GetRoomKeyNames, have no effect here. Without rows there is nothing to update, so the event
// is dropped.
void CMenuLobbyBattle::OnRoomChangedKeyReceived(const std::string& nick, const std::string& key,
                                                const std::string& value) {
    if (m_rows.empty()) return;
    if (key == "b_faction")
        OnFactionKeyReceived(nick, value);
    else if (key == "b_nplayers")
        OnMaxPlayersKeyReceived(value);
    else if (key == "b_side")
        OnSideKeyReceived(nick, value);
    else if (key == "b_credits")
        OnCreditsReceived(nick, value);
    else if (key == "b_mode")
        OnModeKeyReceived(value);
    else if (key == "b_ping") {
        C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", __LINE__,
                                     "GameMenu::CMenuLobbyBattle::OnRoomChangedKeyReceived",
                                     "Recibido ping de jugador %s, valor %s", nick.c_str(), value.c_str());
        OnPingKeyReceived(nick, value);
    }
}

void CMenuLobbyBattle::OnFactionKeyReceived(const std::string& nick, const std::string& value) {
    int faction = 0;
    const int row = RowOfNick(nick);
    if (row >= m_playerCount || !ParseFaction(value, faction)) return;
    ZR_LOG(LOG_LEVEL_NORMAL, "GameMenu::CMenuLobbyBattle::OnFactionKeyReceived", "GameSpy: %s plays faction %d",
           nick.c_str(), faction);
    // Applies to the local row as well. The seat list changes first, then the nation buttons are
    // repainted, so a nation someone else has taken shows as inert to the local player.
    SetPlayerFaction(row, faction);
    RefreshFactionButtons(m_localRow);
}

void CMenuLobbyBattle::OnSideKeyReceived(const std::string& nick, const std::string& value) {
    const int row = RowOfNick(nick);
    // An empty value is refused because atoi would read it as side 0. The own row is left out
    // because SideClicked has already set it, and SetSide would reset the buttons that must stay
    // enabled for further clicks.
    if (value.empty() || row >= m_playerCount || row == m_localRow) return;
    const int side = std::atoi(value.c_str());
    if (side < 0 || side > 3) return;
    m_rows[std::size_t(row)].SetSide(side);
}

void CMenuLobbyBattle::OnCreditsReceived(const std::string& nick, const std::string& value) {
    const int row = RowOfNick(nick);
    if (value.empty() || row >= m_playerCount) return;
    // Only the host hands out credits: a member's own key never goes past what the host set
    // (the host's row for him), nor past the most a row holds.
    const long long asked = std::atoll(value.c_str());
    const bool hosting = m_localRow == 0;
    // On the host's machine, a member whose row shows 5000 may publish 4000 or 5000, but 6000 is
    // refused. Other machines do not judge by the row and check only the range from 0 to
    // kMaxCredits.
    if (row != 0 && (asked < 0 || asked > kMaxCredits || (hosting && asked > m_rows[std::size_t(row)].Credits()))) {
        ZR_LOG(LOG_LEVEL_WARNING, "GameMenu::CMenuLobbyBattle::OnCreditsReceived",
               "GameSpy: b_credits %s of %s refused: over the %d credits the host set", value.c_str(), nick.c_str(),
               hosting ? m_rows[std::size_t(row)].Credits() : kMaxCredits);
        return;
    }
    m_rows[std::size_t(row)].SetCredits(static_cast<int>(asked));
    // Units paid for with another amount no longer hold, so the local player has to recruit again.
    // Credits of other rows do not affect his purchase.
    if (PurchaseDone() && row == m_localRow) VoidPurchase(kCreditsVoidText);
}

// Any mode key voids a finished purchase, without comparing the new mode with the one already
// selected.
void CMenuLobbyBattle::OnModeKeyReceived(const std::string& value) {
    if (m_modeBox) m_modeBox->SetSelectedIndex(std::atoi(value.c_str()));
    if (PurchaseDone()) VoidPurchase(kModeVoidText);
}

void CMenuLobbyBattle::OnPingKeyReceived(const std::string& nick, const std::string& value) {
    const int row = RowOfNick(nick);
    if (row >= m_playerCount) return;
    m_rows[std::size_t(row)].SetPing(std::atoi(value.c_str()));
}

void CMenuLobbyBattle::OnUTMReceived(const std::string& nick, const std::string& command,
                                     const std::string& parameters) {
    if (command != "NFO") return;
    // Only the room's host hands out credits.
    if (m_playerCount == 0 || m_rows[0].Nick() != nick) {
        ZR_LOG(LOG_LEVEL_WARNING, "GameMenu::CMenuLobbyBattle::OnUTMReceived",
               "GameSpy: credits command from %s, who is not the host (ignored)", nick.c_str());
        return;
    }
    OnCreditsCommand(parameters);
}

// The member's half of PublishRowCredits: takes the amount the host sent and publishes it under
// the local nick, so the other members learn it from the b_credits key.
void CMenuLobbyBattle::OnCreditsCommand(const std::string& parameters) {
    if (m_localRow < 0) return;
    const int value = std::atoi(parameters.c_str());
    ZR_LOG(LOG_LEVEL_NORMAL, "GameMenu::CMenuLobbyBattle::OnCreditsCommand", "The host gives %s %d credits",
           LocalNick().c_str(), value);
    m_rows[std::size_t(m_localRow)].SetCredits(value);
    PublishCredits(value, LocalNick());
}

// ---- Set-up file and rules ------------------------------------------------------------------

void CMenuLobbyBattle::ExportBattleInfo() {
    std::vector<RTSInfoToLoadManager::T_PlayerInfo_Type> players;
    const std::vector<int32_t>& seats = Config().secondIdList;
    // The seat list may be shorter than the rows, or empty, until a faction has been set; such a
    // row is written as having no nation.
    auto seat = [&](int r) { return std::size_t(r) < seats.size() ? seats[std::size_t(r)] : kNoFaction; };
    if (m_localRow >= 0) {
        const T_LobbyBattleRow& local = m_rows[std::size_t(m_localRow)];
        players.emplace_back(seat(m_localRow), local.side, local.Credits());
    }
    for (int r = 0; r < m_playerCount; ++r) {
        if (r == m_localRow) continue;
        players.emplace_back(seat(r), m_rows[std::size_t(r)].side, m_rows[std::size_t(r)].Credits());
    }
    RTSInfoToLoadManager::CRTSInfoToLoadManager file(RTSInfoToLoadManager::kBattleInfoFile);
    // A reference into the file object, so the changes below are what Save writes.
    RTSInfoToLoadManager::T_BattleInfo_Type& info = file.GetInfo();
    info.SetPlayers(players.cbegin(), players.cend());
    const bool alternate = m_modeBox && m_modeBox->GetSelectedIndex() != 0;
    info.SetBattleMode(alternate ? RTSInfoToLoadManager::BATTLE_MODE_ALTERNATE : RTSInfoToLoadManager::BATTLE_MODE_NORMAL);
    Config().SetBattleGameMode(alternate ? 1 : 0);
    if (!file.Save(RTSInfoToLoadManager::kBattleInfoFile))
        ZR_LOG(LOG_LEVEL_ERROR, "GameMenu::CMenuLobbyBattle::ExportBattleInfo",
               "The battle set-up \"%s\" could not be written", RTSInfoToLoadManager::kBattleInfoFile);
}

// Puts the room's rules together as text from the config, one line per rule. The text is kept in
// m_rulesText even when there is no box to show it.
void CMenuLobbyBattle::RefreshRulesSummary() {
    const C_Config& config = Config();
    auto line = [](int label, const std::string& value) { return std::string(MenuText(label)) + ": " + value + "\n"; };
    std::string text = line(11546, config.MapName);
    text += line(11815, FactorText(config.NUMBER_OF_UNITS));
    text += FormatYesNoLine(MenuText(11816), config.ACTIVE_FUEL);
    text += FormatYesNoLine(MenuText(11817), config.ACTIVE_AMMO);
    text += FormatYesNoLine(MenuText(11818), config.ACTIVE_MORAL);
    text += FormatYesNoLine(MenuText(11819), config.ACTIVE_MINES);
    const int weather = config.WeatherType;
    // The weather texts are consecutive: 0 to 5 give 11677 to 11682, so weather 3 reads 11680.
    // Other values leave the line with its label only.
    text += line(11820, weather >= 0 && weather <= 5 ? MenuText(11677 + weather) : "");
    const int time = config.TimeOfDay;
    // Time 0 uses the same text as weather 0, and 1 and 2 use the two texts that follow the
    // weather ones. They therefore cannot be computed with one offset.
    const char* timeText = time == 0 ? MenuText(11677) : time == 1 ? MenuText(11683) : time == 2 ? MenuText(11684) : "";
    text += line(11685, timeText);
    m_rulesText = text;
    if (m_rulesBox) m_rulesBox->SetText(text);
}

}  // namespace GameMenu
