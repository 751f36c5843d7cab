/*
 * Runs the staging room of a network campaign: players take seats, choose nations, mark themselves
 * ready, and the host starts the game. Reports from the peer object arrive as callbacks that
 * change the seat rows, and the nations held are mirrored in the configuration's secondIdList,
 * which the nation buttons and the host's start check read. The shared base class keeps seats,
 * drawing and the polling of the network start; the host class publishes the rules and starts the
 * server, while the joining class takes the rules over and connects. Once a start is requested,
 * each Update polls the network until the campaign is entered or the start fails.
 */
#include "Menus/Lobby/LobbyCampaign.h"

#include <cstdlib>

#include "Config/Config.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Multiplayer/NetControlSeam.h"
#include "Net/NetNode.h"
#include "Net/NetServer.h"
#include "Rts/BattleKeyServices.h"
#include "Services/Log.h"

namespace GameMenu {

namespace {

// Positions and sizes are fractions of the screen, with 1.0 as the right edge. Seat rows lie at
// kFirstRowY plus the seat number times kRowSpacing, so seat 2 is at 0.3548307 + 0.119666668,
// about 0.4745.
constexpr float kTitleHeight = 1.0f / 24.0f;
constexpr float kListX = 0.02f;
constexpr float kListTitleY = 0.31f;
constexpr float kFirstRowY = 0.3548307f;
constexpr float kRowSpacing = 0.059833334f;
constexpr float kFlagWidth = 0.0391875f;
constexpr float kFlagHeight = 0.034833334f;
constexpr float kSmallWidth = 0.0234375f;
constexpr float kSmallHeight = 0.03125f;
constexpr float kWindowButtonWidth = 0.0439453125f;
constexpr float kWindowButtonHeight = 0.05859375f;
constexpr std::uint32_t kPollInterval = 500;
constexpr int kCampaignKind = 0;

// These values index the three pictures loaded for each nation, so their order must match the
// order in which Build fills m_nationTextures: "_d", plain, "_b".
enum NationImage { kTaken, kNormal, kHighlighted };

// The campaign rule keys in the order the host publishes them and joiners read them.
struct RuleKey {
    const char* key;
    bool isInt;
};
// The position in this table is the rule's number in RuleMember, so a key that is added or moved
// here needs its case there changed as well. Entry 6, "b_cfg_fastUnit", for example, belongs to
// case 6, FAST_UNIT_MOVEMENT.
constexpr RuleKey kRuleKeys[] = {
    {"b_cfg_fog", false},      {"b_cfg_oil", false},      {"b_cfg_raw", false},      {"b_cfg_affinity", false},
    {"b_cfg_moral", false},    {"b_cfg_trading", false},  {"b_cfg_fastUnit", true},  {"b_cfg_armies", false},
    {"b_cfg_buildings", false}, {"b_cfg_research", false}, {"b_cfg_tax", false},     {"b_cfg_historic", true},
    {"b_cfg_difficulty", true}, {"b_cfg_seconds", true},
};
constexpr int kRuleKeyCount = int(sizeof kRuleKeys / sizeof kRuleKeys[0]);

// The configuration member behind rule key i: exactly one of the two is set.
void RuleMember(C_Config& config, int i, bool*& flag, int32_t*& number) {
    // Both outputs are cleared first, so that callers can tell the kind of rule by which pointer
    // is set. The pointers lead straight into the configuration: the host reads through them and a
    // joiner writes through them.
    flag = nullptr;
    number = nullptr;
    switch (i) {
        case 0: flag = &config.FOG_OF_WAR; break;
        case 1: flag = &config.USE_OF_OIL; break;
        case 2: flag = &config.USE_OF_RAW; break;
        case 3: flag = &config.USE_OF_AFFINITY; break;
        case 4: flag = &config.USE_OF_MORAL; break;
        case 5: flag = &config.TRADING_OF_TECH; break;
        case 6: number = &config.FAST_UNIT_MOVEMENT; break;
        case 7: flag = &config.AUTO_ARMIES; break;
        case 8: flag = &config.AUTO_BUILDINGS; break;
        case 9: flag = &config.AUTO_RESEARCH; break;
        case 10: flag = &config.AUTO_TAX; break;
        case 11: number = &config.HISTORIC_RIGOR; break;
        case 12: number = &config.difficulty; break;
        // The last rule, 13, is handled as the default, so one of the pointers is set for any
        // index. Callers are expected to pass a number from 0 to kRuleKeyCount - 1.
        default: number = &config.campaignTurnTimeLimit; break;
    }
}

// Returns -1 for a key that is no campaign rule; the joining side uses this to pass such keys on
// to the base class.
int RuleKeyIndex(const std::string& key) {
    for (int i = 0; i < kRuleKeyCount; ++i)
        if (key == kRuleKeys[i].key) return i;
    return -1;
}

// "label: text\n" when the value has a text, else "label: " alone.
std::string ChoiceLine(int labelId, int value, std::initializer_list<int> texts) {
    std::string line = std::string(MenuText(labelId)) + ": ";
    // The value is the position in the list of texts. With the rigor list {11702, 11701, 11700},
    // value 0 picks text 11702 and value 2 picks 11700; a value outside the list reads nothing
    // from it.
    if (value >= 0 && value < int(texts.size())) line += std::string(MenuText(texts.begin()[value])) + "\n";
    return line;
}

std::string SeatLabel(const CMenuButton* button) { return button ? button->GetName() : std::string(); }

void DrawElement(CMenuButton* button) {
    if (button) button->Draw();
}

}  // namespace

// ---- T_LobbyPlayerRow ---------------------------------------------------------------------------

void T_LobbyPlayerRow::Draw() const {
    // The row's elements are not in the screen's element list, so the room has to draw them itself
    // here and pass the mouse to them through OfferClick and OfferMove.
    DrawElement(flagButton);
    DrawElement(nameButton);
    DrawElement(kickButton);
    DrawElement(pingLabel);
    DrawElement(readyButton);
}

bool T_LobbyPlayerRow::OfferClick(float x, float y) const {
    // The elements are asked from left to right and the first that takes the click ends the
    // search. Missing elements are skipped, which lets a row exist before CreateRow has filled it.
    for (CMenuButton* element : {flagButton, nameButton, kickButton, pingLabel, readyButton})
        if (element && element->OnClick(x, y)) return true;
    return false;
}

bool T_LobbyPlayerRow::OfferMove(float x, float y) const {
    for (CMenuButton* element : {flagButton, nameButton, kickButton, pingLabel, readyButton})
        if (element && element->OnMouseMove(x, y)) return true;
    return false;
}

void T_LobbyPlayerRow::DeleteElements() {
    // The row owns its elements through plain pointers and they must be freed by this call.
    // Setting each pointer to null makes a second call harmless, as when Release has run before
    // the destructor.
    for (CMenuButton** element : {&flagButton, &nameButton, &kickButton, &pingLabel, &readyButton}) {
        delete *element;
        *element = nullptr;
    }
}

void T_LobbyPlayerRow::Clear() {
    // Resets the values and labels, but not the pictures of the flag and the ready button. The
    // caller has to follow with SetPlayerFaction and SetReadyButtonState, as OnPlayerLeft does.
    nation = CMenuLobbyCampaign::kNoNation;
    if (nameButton) nameButton->SetName(MenuText(CMenuLobbyCampaign::kEmptySeatText));
    if (kickButton) kickButton->ResetState();
    if (pingLabel) pingLabel->SetName("--");
    ready = false;
    if (readyButton) readyButton->ResetState();
}

void T_LobbyPlayerRow::CopyFrom(const T_LobbyPlayerRow& other) {
    // Copies what the row shows and not the element pointers. Each button thus stays at its place
    // on the screen and keeps its click action, which is bound to a fixed seat number. The
    // pictures for nation and ready are left to the caller, since they come from the room's
    // textures.
    nation = other.nation;
    if (nameButton && other.nameButton) nameButton->SetName(other.nameButton->GetName());
    if (kickButton && other.kickButton) {
        // The kick button carries over its enabled state, with ResetState as the counterpart of
        // Enable. That state is provisional: SetLocalRow sets it anew for every row.
        if (other.kickButton->IsEnabled()) {
            kickButton->Enable();
        } else {
            kickButton->ResetState();
        }
    }
    if (pingLabel && other.pingLabel) pingLabel->SetName(other.pingLabel->GetName());
    ready = other.ready;
}

// ---- CMenuLobbyCampaign ---------------------------------------------------------------------------

CMenuLobbyCampaign::CMenuLobbyCampaign(IScreenManager* manager) : CMenuLobby(manager) {}

CMenuLobbyCampaign::~CMenuLobbyCampaign() {
    for (T_LobbyPlayerRow& row : m_rows) row.DeleteElements();
}

void CMenuLobbyCampaign::Release() {
    m_nationTextures.clear();
    for (T_LobbyPlayerRow& row : m_rows) row.DeleteElements();
    // An empty m_rows is the mark of a room that has been taken down. Update and the player
    // callbacks test for it, so the rows are freed and the list emptied together.
    m_rows.clear();
    m_nationButtons.clear();
    // The boxes and buttons below are plain pointers to elements handed to the base class, so they
    // are dropped here and not deleted. The two windows belong to this class and go with their
    // reset.
    m_rulesBox = nullptr;
    m_startButton = m_rulesButton = nullptr;
    m_window.reset();
    m_waitWindow.reset();
    m_startRequested = false;
    CMenuLobby::Release();
}

void CMenuLobbyCampaign::InitLayout() {
    const float H = float(ViewportH());
    m_rowHeight = H / 48.0f;
    m_rowStep = 1.1f / 48.0f;
    SetLayoutCursor(0.0663086f, 0.2779948f);
}

std::string CMenuLobbyCampaign::GetGameKindText() { return MenuText(20050); }

std::string CMenuLobbyCampaign::GetSeatNick(int seat) const {
    // An index outside the list gives an empty nick. For a free seat within the list the result is
    // the empty-seat text, because that is the name its button carries.
    if (seat < 0 || seat >= int(m_rows.size())) return std::string();
    return SeatLabel(m_rows[std::size_t(seat)].nameButton);
}

int CMenuLobbyCampaign::SeatOf(const std::string& nick) const {
    // The search stops at m_playerCount, because occupied seats form an unbroken run from 0. The
    // empty-seat text in the rows behind them can therefore not be taken for a nick.
    for (int seat = 0; seat < m_playerCount && seat < int(m_rows.size()); ++seat)
        if (GetSeatNick(seat) == nick) return seat;
    return -1;
}

void CMenuLobbyCampaign::CreateRow(int seat) {
    // The x ranges repeat the column edges that Build adds up for the titles: 0.02, 0.13, 0.28,
    // 0.3425, 0.405 and 0.4675. A change to a column width has to be made in both places.
    T_LobbyPlayerRow& row = m_rows[std::size_t(seat)];
    const float y = kFirstRowY + float(seat) * kRowSpacing;
    const std::vector<TRefPtr<CTexture>>& none = m_nationTextures[kNoNation];
    row.flagButton = new CMenuButton(none[kNormal], none[kHighlighted], "", CenterPosition(0.02f, 0.13f, kFlagWidth), y,
                                     ClickAction(), kFlagWidth, kFlagHeight, 21798);
    row.nameButton = new CMenuButton(m_textures[kLabel], m_textures[kLabel], MenuText(kEmptySeatText), 0.13f, y,
                                     ClickAction(), 0.15f, kTitleHeight, 0);
    // The seat number is captured by value, so the action belongs to the place in the list and not
    // to the player. When players move between seats, the button acts on whoever sits there at the
    // time of the click.
    row.kickButton = new CMenuButton(m_textures[kKick], m_textures[kKickHovered], "",
                                     CenterPosition(0.28f, 0.3425f, kSmallWidth), y, [this, seat] { KickRowPlayer(seat); },
                                     kSmallWidth, kSmallHeight, 21793);
    // A new seat starts with the disabled picture; ResetRowControls and EnableOwnRowControls
    // decide later which seats can be kicked.
    row.kickButton->SetCurrentTexture(m_textures[kKickDisabled]);
    row.pingLabel = new CMenuButton(m_textures[kLabel], m_textures[kLabel], "--", 0.3425f, y, ClickAction(), 0.0625f,
                                    kTitleHeight, 0);
    row.readyButton = new CMenuButton(m_textures[kNotReady], m_textures[kNotReadyHovered], "",
                                      CenterPosition(0.405f, 0.4675f, kSmallWidth), y, [this, seat] { ToggleReady(seat); },
                                      kSmallWidth, kSmallHeight, 21794);
    row.nation = kNoNation;
    row.ready = false;
}

bool CMenuLobbyCampaign::Build() {
    BuildCommon();
    m_startRequested = false;
    m_connected = false;

    // One set of pictures for each nation and a further one, at index kNoNation, for a seat
    // without a nation. CreateRow reads that last set, so the loading comes before the rows are
    // made.
    m_nationTextures.assign(8, {});
    for (int n = 0; n <= kNoNation; ++n) {
        const std::string stem = "MainMenu_Vorodan0" + std::to_string(n);
        m_nationTextures[std::size_t(n)] = {LoadMenuTexture(stem + "_d.dds"), LoadMenuTexture(stem + ".dds"),
                                            LoadMenuTexture(stem + "_b.dds")};
    }
    InitLayout();
    // These values replace the row step and the cursor that InitLayout has just set; of its
    // results the row height stays in force.
    m_rowStep = 0.0f;
    m_buttonWidth = 0.0391875f;
    m_buttonHeight = 0.034833334f;
    SetLayoutCursor(0.02f, 0.27f);

    // The seat count.
    m_maxPlayersBox = AddComboBox(Textures(kComboFirst, kComboLast), {"2", "3", "4", "5", "6", "7"}, 0.02f, 0.27f, 21797);
    CMenuTitle* seatsTitle = AddWindowTitle(Textures(kTitleFirst, kTitleLast), 11545, 0.0f, 0.0f, 21797);
    AddPlainElementBox(seatsTitle, m_maxPlayersBox, 0.02f, 0.27f, CMenuElementBox::kFieldBeside);

    // The player list: column titles, a frame, seven seats.
    const TextureList titles = Textures(kTitleFirst, kTitleLast);
    float x = kListX;
    const std::pair<int, float> columns[] = {{11638, 0.11f}, {11639, 0.15f}, {20022, 0.0625f}, {20006, 0.0625f},
                                             {20031, 0.0625f}};
    for (const auto& [textId, width] : columns) {
        AddTitleAt(titles, textId, x, kListTitleY, width, kTitleHeight, 0);
        x += width;
    }
    // The widths add up to 0.4475, so the list ends at 0.02 + 0.4475 = 0.4675. The rules box is
    // placed to the right of this edge.
    m_listRight = x;
    TextureList frame = Textures(kFrameFirst, kFrameLast);
    TextureList framed = frame;
    const TextureList scroll = ScrollTextures();
    framed.insert(framed.end(), scroll.begin(), scroll.end());
    AddTextBox(framed, "", kListX, kListTitleY + kTitleHeight - 0.0068359375f, 0.4475f, 0.41f);
    // All rows exist as empty structures before CreateRow fills them one by one, because CreateRow
    // writes into m_rows by seat number.
    m_rows.assign(kSeats, T_LobbyPlayerRow{});
    for (int seat = 0; seat < kSeats; ++seat) CreateRow(seat);

    // The rules summary.
    m_rulesWidth = 0.43f;
    m_rulesX = CenterPosition(m_listRight + 0.02f, 1.0f, m_rulesWidth);
    m_rulesY = kListTitleY + kTitleHeight - 0.01f;
    m_rulesBox = AddTextBox(framed, "", m_rulesX, m_rulesY, m_rulesWidth, 0.36f);

    // The nation buttons.
    m_nationButtons.clear();
    // The buttons stand in one line with a step of 0.06625 and a width of 0.05625, which leaves a
    // gap of 0.01. The button's number is the nation it passes to ChooseFaction.
    const float firstX = CenterPosition(0.3403125f, 1.0f, 0.55875f);
    for (int n = 0; n < kNations; ++n) {
        const std::vector<TRefPtr<CTexture>>& images = m_nationTextures[std::size_t(n)];
        m_nationButtons.push_back(AddElement(new CMenuButton(images[kNormal], images[kHighlighted], "",
                                                             firstX + float(n) * 0.06625f, 0.257f,
                                                             [this, n] { ChooseFaction(n); }, 0.05625f, 0.05f, 13000 + n)));
    }

    // The room's message window, outside the element list so that it lies over the seats.
    auto* first = new CMenuButton(m_textures[kYes], m_textures[kYesHovered], "", 0.4f, 0.4f, ClickAction(),
                                  kWindowButtonWidth, kWindowButtonHeight, 0);
    auto* second = new CMenuButton(m_textures[kNo], m_textures[kNoHovered], "", 0.4f, 0.4716667f, ClickAction(),
                                   kWindowButtonWidth, kWindowButtonHeight, 0);
    m_window = std::make_unique<CMenuConfirmationWindow>(m_textures[kWindow], m_textures[kWindowBackdrop],
                                                         std::vector<CMenuButton*>{first, second}, MenuText(11511));
    // The base class's pointer refers to the window that m_window owns and is valid as long as
    // that window lives.
    m_messageWindow = m_window.get();
    // The wait for the network game: its one button ends the game and leaves the room.
    auto* cancel = new CMenuButton(m_textures[kNo], m_textures[kNoHovered], "", 0.4f, 0.4f, [this] { CancelStart(); },
                                   kWindowButtonWidth, kWindowButtonHeight, 0);
    m_waitWindow = std::make_unique<CMenuConfirmationWindow>(m_textures[kWindow], m_textures[kWindowBackdrop],
                                                             std::vector<CMenuButton*>{cancel}, "");
    // Kept because the first button's meaning changes with each use of the window: the host's
    // OnBack makes it leave the room, while plain messages give it an empty action.
    m_firstWindowButton = first;

    AddBackButton(m_textures[kBack], m_textures[kBackHovered], 11510, [this] { OnBack(); });

    C_Config& config = *C_Config::GetInstancePtr();
    // Nations left over from an earlier room have to go before the listing starts, since seating
    // the own player already marks the nation buttons from this list.
    config.secondIdList.assign(kSeats, kNoNation);

    // The listing reports every player of the room before it returns.
    m_peer->EnumPlayersStagingRoom(this);
    // The own row is known from here on if the listing contained the own nick. Without it the room
    // still opens, and kNoNation is published as the choice.
    const int own = m_localRow >= 0 ? m_rows[std::size_t(m_localRow)].nation : kNoNation;
    if (m_localRow < 0)
        ZR_LOG(LOG_LEVEL_WARNING, "GameMenu::CMenuLobbyCampaign::Build", "The own nick %s is not among the room's players",
               config.PLAYER_NAME);
    PublishFaction(own);
    PublishPing();
    m_peer->GetAllPlayersRoomKeys(this);
    // Index 0 is the entry "2", the smallest room.
    m_maxPlayersBox->SetSelectedIndex(0);
    MoveElementToEnd(m_maxPlayersBox);
    // The value 0 is raised to 1 before the summary is written, so the text shown at the end of
    // Build is that of entry 1.
    if (config.FAST_UNIT_MOVEMENT == 0) config.FAST_UNIT_MOVEMENT = 1;
    RefreshRulesSummary();
    return true;
}

void CMenuLobbyCampaign::RefreshRulesSummary() {
    // Rebuilds the whole text from the configuration, so it can be called after any rule change.
    // Before Build has made the box, or after Release, it does nothing.
    if (!m_rulesBox) return;
    const C_Config& config = *C_Config::GetInstancePtr();
    std::string text = ChoiceLine(11590, config.HISTORIC_RIGOR, {11702, 11701, 11700});
    text += ChoiceLine(11580, config.difficulty, {11581, 11582, 11583, 11584, 11585});
    text += "\n";
    text += std::string(MenuText(20070)) + ": " + std::to_string(config.campaignTurnTimeLimit) + "\n";
    const std::pair<int, bool> rules[] = {{11801, config.FOG_OF_WAR},      {11802, config.USE_OF_OIL},
                                          {11803, config.USE_OF_RAW},      {11804, config.USE_OF_AFFINITY},
                                          {11805, config.USE_OF_MORAL},    {11806, config.TRADING_OF_TECH}};
    for (const auto& [label, on] : rules) text += FormatYesNoLine(MenuText(label), on);
    text += ChoiceLine(11808, config.FAST_UNIT_MOVEMENT, {11838, 11839, 11837});
    text += "\n";
    text += std::string(MenuText(11809)) + ": \n";
    const std::pair<int, bool> tasks[] = {{11810, config.AUTO_ARMIES}, {11811, config.AUTO_BUILDINGS},
                                          {11812, config.AUTO_RESEARCH}, {11813, config.AUTO_TAX}};
    for (const auto& [label, on] : tasks) text += FormatYesNoLine(MenuText(label), on);
    m_rulesBox->SetText(text);
}

std::vector<std::string> CMenuLobbyCampaign::GetRoomKeyNames() {
    // The names follow the handlers: the plain keys are dealt with in OnRoomChangedKeyReceived,
    // the rule keys in the joining side's override. A new key has to be added here and there.
    std::vector<std::string> names = {"b_faction", "b_nplayers"};
    for (const RuleKey& rule : kRuleKeys) names.emplace_back(rule.key);
    names.emplace_back("b_ping");
    return names;
}

// ---- Seats ---------------------------------------------------------------------------------------

void CMenuLobbyCampaign::OnPlayerJoined(const std::string& nick) {
    // The count is also the index of the next free seat, so it has to stay below kSeats. A report
    // that comes while no rows exist is dropped here too.
    if (m_playerCount >= kSeats || m_rows.empty()) {
        MenuLog("GameMenu::CMenuLobbyCampaign::OnPlayerJoined", "No free seat for %s", nick.c_str());
        return;
    }
    if (SeatOf(nick) >= 0) return;  // listed already
    m_rows[std::size_t(m_playerCount)].nameButton->SetName(nick);
    // The count goes up before FindLocalRow runs. SeatOf searches seats below the count, and the
    // host's ResetRowControls enables the kick button for those seats alone; with the old count
    // the newcomer would be missed by both.
    ++m_playerCount;
    FindLocalRow();
}

void CMenuLobbyCampaign::OnPlayerReceived(bool success, int index, const std::string& nick) {
    if (success && index != -1) OnPlayerJoined(nick);
}

void CMenuLobbyCampaign::OnHostReceived(bool success, int index, const std::string& nick) {
    if (!success || index == -1 || m_rows.empty()) return;
    // A host reported first takes seat 0 and counts like any other player.
    OnPlayerReceived(success, index, nick);
    // The host belongs in seat 0. If two others were listed first, the host is found in seat 2 and
    // changes places with seat 0. A host who got no seat gives -1 and nothing is swapped.
    const int seat = SeatOf(nick);
    if (seat > 0) SwapHost(seat);
}

void CMenuLobbyCampaign::OnHostChanged(const std::string& nick) {
    if (m_playerCount < 1) return;
    const int seat = SeatOf(nick);
    if (seat < 0) {
        MenuLog("GameMenu::CMenuLobbyCampaign::OnHostChanged", "No seat holds %s", nick.c_str());
        return;
    }
    if (seat != 0) SwapHost(seat);
}

void CMenuLobbyCampaign::SwapHost(int seat) {
    if (seat <= 0 || seat >= int(m_rows.size())) return;
    // The spare row holds one player's values during the exchange. It needs no flag or ready
    // button: CopyFrom skips missing elements and carries nation and ready as plain values.
    T_LobbyPlayerRow spare;
    spare.nameButton = new CMenuButton(nullptr, nullptr, "", 0.0f, 0.0f, ClickAction(), 0.0f, 0.0f, 0);
    spare.kickButton = new CMenuButton(nullptr, nullptr, "", 0.0f, 0.0f, ClickAction(), 0.0f, 0.0f, 0);
    spare.pingLabel = new CMenuButton(nullptr, nullptr, "", 0.0f, 0.0f, ClickAction(), 0.0f, 0.0f, 0);
    spare.CopyFrom(m_rows[std::size_t(seat)]);
    m_rows[std::size_t(seat)].CopyFrom(m_rows[0]);
    m_rows[0].CopyFrom(spare);
    // The spare's buttons have no other owner, so they are deleted by hand before the structure
    // goes out of scope.
    spare.DeleteElements();
    ZR_LOG(LOG_LEVEL_NORMAL, "GameMenu::CMenuLobbyCampaign::SwapHost", "Adjusting ready buttons after swap host");
    // Both flags follow their seats' nations.
    SetPlayerFaction(0, m_rows[0].nation);
    SetPlayerFaction(seat, m_rows[std::size_t(seat)].nation);
    RefreshAllSeats();
    // The local player may be one of the two who moved, so the own row is looked up again and the
    // controls of all rows are set afresh.
    FindLocalRow();
}

void CMenuLobbyCampaign::RefreshAllSeats() {
    // Brings the shared nation list and the ready pictures in line with the rows. It is needed
    // after values have moved between seats, because CopyFrom changes neither.
    std::vector<std::int32_t>& seats = C_Config::GetInstancePtr()->secondIdList;
    seats.resize(kSeats, kNoNation);
    for (int s = 0; s < int(m_rows.size()); ++s) {
        seats[std::size_t(s)] = m_rows[std::size_t(s)].nation;
        SetReadyButtonState(m_rows[std::size_t(s)].ready, s);
    }
}

void CMenuLobbyCampaign::OnPlayerLeft(const std::string& nick) {
    int seat = -1;
    for (int s = 0; s < int(m_rows.size()); ++s)
        if (GetSeatNick(s) == nick) {
            seat = s;
            break;
        }
    // The loop above looks at all rows, occupied or not. This test turns away a match in a free
    // row, whose name is the empty-seat text.
    if (seat < 0 || seat >= m_playerCount) {
        MenuLog("GameMenu::CMenuLobbyCampaign::OnPlayerLeft", "No seat holds %s", nick.c_str());
        return;
    }
    // The host's departure is reported while the row still holds the host, before the others move
    // up.
    if (seat == 0) OnHostLeft();
    const int last = int(m_rows.size()) - 1;
    // Everyone behind the gap moves up one seat, so the occupied seats stay an unbroken run. With
    // four players and seat 1 leaving, seat 2 moves to 1 and seat 3 to 2; the free seats follow,
    // and the last row is cleared.
    for (int s = seat; s < last; ++s) {
        m_rows[std::size_t(s)].CopyFrom(m_rows[std::size_t(s + 1)]);
        SetPlayerFaction(s, m_rows[std::size_t(s)].nation);
    }
    m_rows[std::size_t(last)].Clear();
    SetPlayerFaction(last, kNoNation);
    RefreshAllSeats();
    // The count is lowered before FindLocalRow, which leads to ResetRowControls. On the host that
    // method would otherwise still offer a kick button for the seat that has just become free.
    --m_playerCount;
    FindLocalRow();
}

void CMenuLobbyCampaign::FindLocalRow() { SetLocalRow(SeatOf(C_Config::GetInstancePtr()->PLAYER_NAME)); }

void CMenuLobbyCampaign::SetLocalRow(int seat) {
    // If the own nick is not seated yet, the previous row and its controls are left as they are.
    if (seat < 0 || seat >= int(m_rows.size())) return;
    if (m_localRow >= 0 && m_localRow < int(m_rows.size()) && m_rows[std::size_t(m_localRow)].flagButton)
        m_rows[std::size_t(m_localRow)].flagButton->Enable();
    for (int s = 0; s < int(m_rows.size()); ++s) ResetRowControls(s);
    // The seat is passed as an argument because m_localRow still holds the old value here.
    RefreshFactionButtons(seat);
    EnableOwnRowControls(seat);
    m_localRow = seat;
    T_LobbyPlayerRow& row = m_rows[std::size_t(seat)];
    // EnableOwnRowControls has just enabled the flag, so this line must follow it for the own flag
    // to end up disabled. SetLocalRow enables it again when the own row moves.
    row.flagButton->Disable();
    row.pingLabel->SetName(std::to_string(C_Config::GetInstancePtr()->lobbyValue));
}

void CMenuLobbyCampaign::ResetRowControls(int seat) {
    // Puts a seat into the state of another player's row, with nothing enabled. The host overrides
    // this so that occupied seats can be kicked.
    T_LobbyPlayerRow& row = m_rows[std::size_t(seat)];
    row.flagButton->ResetState();
    row.kickButton->SetCurrentTexture(m_textures[kKickDisabled]);
    row.readyButton->ResetState();
}

void CMenuLobbyCampaign::EnableOwnRowControls(int seat) {
    T_LobbyPlayerRow& row = m_rows[std::size_t(seat)];
    row.flagButton->Enable();
    // Seat 0 is the host's and gets no kick button. The joining side overrides this method and
    // leaves the button out altogether.
    if (seat != 0) row.kickButton->Enable();
    row.readyButton->Enable();
}

// ---- Nations -------------------------------------------------------------------------------------

void CMenuLobbyCampaign::ChooseFaction(int nation) {
    if (nation < 0 || nation >= kNations || m_localRow < 0) return;
    MenuLog("GameMenu::CMenuLobbyCampaign::ChooseFaction", "Seat %d chooses nation %d", m_localRow, nation);
    C_Config::GetInstancePtr()->BANDO = nation;
    BattleKeyServices().SetPlayerArmy(nation);
    // This writes the choice to secondIdList, and RefreshFactionButtons reads it from there, so
    // the buttons are refreshed last. The choice is shown locally at once, without waiting for the
    // room key to come back.
    SetPlayerFaction(m_localRow, nation);
    PublishFaction(nation);
    RefreshFactionButtons(m_localRow);
}

void CMenuLobbyCampaign::SetPlayerFaction(int seat, int nation) {
    // kNoNation is accepted, because a seat can lose its nation. The upper limit also keeps the
    // index within the pictures that Build has loaded.
    if (seat < 0 || seat >= int(m_rows.size()) || nation < 0 || nation > kNoNation) return;
    std::vector<std::int32_t>& seats = C_Config::GetInstancePtr()->secondIdList;
    seats.resize(kSeats, kNoNation);
    // A seat's nation is held in three places, this list, the row and the flag picture, and they
    // are changed together here. The nation buttons are not touched; callers refresh them where
    // needed.
    seats[std::size_t(seat)] = nation;
    T_LobbyPlayerRow& row = m_rows[std::size_t(seat)];
    row.nation = nation;
    const std::vector<TRefPtr<CTexture>>& images = m_nationTextures[std::size_t(nation)];
    row.flagButton->SetTextures(images[kNormal], images[kHighlighted]);
}

void CMenuLobbyCampaign::PublishFaction(int nation) {
    SetRoomKey("b_faction", std::to_string(nation), C_Config::GetInstancePtr()->PLAYER_NAME);
}

void CMenuLobbyCampaign::RefreshFactionButtons(int seat) {
    if (m_nationButtons.size() < std::size_t(kNations)) return;
    const std::vector<std::int32_t>& seats = C_Config::GetInstancePtr()->secondIdList;
    for (int n = 0; n < kNations; ++n) {
        bool taken = false;
        // Works through the whole list of seats, not just those the room currently shows. If seats
        // 0 and 1 hold nations 2 and 5, buttons 2 and 5 get the taken picture and the rest are
        // enabled.
        for (const std::int32_t held : seats) taken = taken || held == n;
        if (taken) {
            m_nationButtons[std::size_t(n)]->SetCurrentTexture(m_nationTextures[std::size_t(n)][kTaken]);
        } else {
            m_nationButtons[std::size_t(n)]->Enable();
        }
    }
    // While the own row is unknown the seat is -1, and the marking of taken nations above is all
    // that happens.
    if (seat < 0 || seat >= int(seats.size())) return;
    const int own = seats[std::size_t(seat)];
    // The own nation was marked as taken in the loop, since it is in the list as well; disabling
    // it here comes afterwards and sets it apart from nations held by others.
    if (own >= 0 && own < kNations) m_nationButtons[std::size_t(own)]->Disable();
}

void CMenuLobbyCampaign::OnFactionKeyReceived(const std::string& nick, const std::string& value) {
    // An empty value has to be dropped before the conversion: atoi would turn it into 0, which is
    // a valid nation.
    if (value.empty()) return;
    const int seat = SeatOf(nick);
    const int nation = std::atoi(value.c_str());
    if (seat < 0 || nation < 0 || nation > kNoNation) {
        MenuLog("GameMenu::CMenuLobbyCampaign::OnFactionKeyReceived", "b_faction %s of %s ignored", value.c_str(),
                nick.c_str());
        return;
    }
    SetPlayerFaction(seat, nation);
    RefreshFactionButtons(m_localRow);
}

void CMenuLobbyCampaign::OnPingKeyReceived(const std::string& nick, const std::string& value) {
    const int seat = SeatOf(nick);
    if (seat < 0) return;
    // Converting to a number and back leaves just the leading digits for the label, so "87 ms" is
    // shown as "87" and an empty value as "0".
    m_rows[std::size_t(seat)].pingLabel->SetName(std::to_string(std::atoi(value.c_str())));
}

// ---- Ready ---------------------------------------------------------------------------------------

void CMenuLobbyCampaign::ToggleReady(int seat) {
    if (seat < 0 || seat >= int(m_rows.size())) return;
    const std::vector<std::int32_t>& seats = C_Config::GetInstancePtr()->secondIdList;
    // A seat needs a nation before it can be ready. The test reads the shared list, which
    // SetPlayerFaction keeps in step with the row.
    if (seat >= int(seats.size()) || seats[std::size_t(seat)] == kNoNation) {
        m_messageWindow->SetNumButtons(1);
        // The same window may still carry the action that OnBack gave it, which leaves the room.
        // The empty action replaces it, so that confirming this message has no further effect.
        m_firstWindowButton->SetClickAction([] {});
        m_messageWindow->Open(MenuText(kNoNationText), 1);
        return;
    }
    T_LobbyPlayerRow& row = m_rows[std::size_t(seat)];
    row.ready = !row.ready;
    SetReadyButtonState(row.ready, seat);
    m_peer->ChangeReady(row.ready);
}

void CMenuLobbyCampaign::OnReadyChanged(const std::string& nick, bool ready) {
    const int seat = SeatOf(nick);
    if (seat < 0) return;
    // The value is stored as well as shown: the host's CanStart reads the row's ready member, and
    // SetReadyButtonState changes the pictures alone.
    m_rows[std::size_t(seat)].ready = ready;
    SetReadyButtonState(ready, seat);
}

void CMenuLobbyCampaign::SetReadyButtonState(bool ready, int seat) {
    if (seat < 0 || seat >= int(m_rows.size())) return;
    T_LobbyPlayerRow& row = m_rows[std::size_t(seat)];
    ZR_LOG(LOG_LEVEL_NORMAL, "GameMenu::CMenuLobbyCampaign::SetReadyButtonState",
           "Changing ready button to player %d :%s, ready:%d", seat, GetSeatNick(seat).c_str(), ready ? 1 : 0);
    if (ready) {
        row.readyButton->SetTextures(m_textures[kReady], m_textures[kReadyHovered]);
    } else {
        row.readyButton->SetTextures(m_textures[kNotReady], m_textures[kNotReadyHovered]);
    }
}

void CMenuLobbyCampaign::KickRowPlayer(int seat) {
    const std::string nick = GetSeatNick(seat);
    // Seat 0 is the host's and cannot be kicked. The comparison with m_playerCount is needed
    // because a free seat's nick is the empty-seat text and would pass the test for an empty name.
    if (seat <= 0 || seat >= m_playerCount || nick.empty()) return;
    m_peer->KickPlayer(nick);
}

// ---- Keys ----------------------------------------------------------------------------------------

void CMenuLobbyCampaign::OnRoomChangedKeyReceived(const std::string& nick, const std::string& key,
                                                  const std::string& value) {
    if (key == "b_faction") {
        OnFactionKeyReceived(nick, value);
    } else if (key == "b_nplayers") {
        const int players = std::atoi(value.c_str());
        // Text that is not a number converts to 0 and is ignored like any count outside 2 to
        // kSeats, so the box is not asked for an entry it does not have.
        if (players >= 2 && players <= kSeats) OnMaxPlayersKeyReceived(value);
    } else if (key == "b_ping") {
        OnPingKeyReceived(nick, value);
    }
}

void CMenuLobbyCampaign::OnUTMReceived(const std::string&, const std::string&, const std::string&) {}

// ---- Frame ---------------------------------------------------------------------------------------

void CMenuLobbyCampaign::Update() {
    // The peer is given its turn first, and what it reports may close the room. That is why the
    // rows are tested for emptiness after this call and not before.
    if (m_peer) m_peer->Think();
    if (m_rows.empty()) {
        CMenuLobby::Update();
        return;
    }
    // The windows take the mouse before anything below them, and the waiting window before the
    // message window. This is the reverse of the order in Draw, so the window on top is the one
    // that reacts.
    if (m_waitWindow && MouseToCheckedElement(m_waitWindow.get())) return;
    if (m_window && MouseToCheckedElement(m_window.get())) return;
    float x = 0.0f, y = 0.0f;
    GetMousePixels(x, y);
    // A click counts when the left button is released, not when it goes down. In every other frame
    // the rows are offered the mouse position alone.
    const bool pressed = GetMenuMouse().leftReleased;
    for (int s = int(m_rows.size()) - 1; s >= 0; --s) {
        const T_LobbyPlayerRow& row = m_rows[std::size_t(s)];
        if (pressed) {
            row.OfferClick(x, y);
        } else {
            row.OfferMove(x, y);
        }
        // The click may have taken the room down (a start that handed over, a leave).
        if (m_rows.empty()) return;
    }
    if (MouseToDraggableElement(m_rulesBox)) return;
    CMenuLobby::Update();
}

void CMenuLobbyCampaign::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    // Rows beyond the chosen number of seats are not drawn but keep their contents, and they
    // appear again when the number goes up.
    const int shown = m_maxPlayersBox ? GetMaxPlayers() : 0;
    for (int s = 0; s < shown && s < int(m_rows.size()); ++s) m_rows[std::size_t(s)].Draw();
    // An open seat list lies over the seats.
    if (m_maxPlayersBox && m_maxPlayersBox->IsOpen()) m_maxPlayersBox->Draw();
    if (m_window && m_window->IsOpen()) m_window->Draw();
    if (m_waitWindow && m_waitWindow->IsOpen()) m_waitWindow->Draw();
    EndMenuFrame();
}

// ---- The start -----------------------------------------------------------------------------------

void CMenuLobbyCampaign::OpenWaitingWindow(const std::string& text) {
    if (m_waitWindow) m_waitWindow->Open(text, 1);
}

void CMenuLobbyCampaign::CancelStart() {
    // Without a running start there is nothing to cancel, so a late click changes neither the
    // network state nor the room.
    if (!m_startRequested) return;
    m_startRequested = false;
    if (m_waitWindow) m_waitWindow->ResetState();
    NetControl().End();
    C_Config& config = *C_Config::GetInstancePtr();
    config.NETCONNECT = false;
    config.NETHOST = false;
    MenuLog("GameMenu::CMenuLobbyCampaign::CancelStart", "The start was cancelled: the network game ends");
    // Leaving comes last, after the network game has ended and the flags are cleared, because it
    // may take this room down.
    LeaveRoom();
}

bool CMenuLobbyCampaign::PollInterval() {
    const std::uint32_t now = NetControl().Now();
    // Lets one call through per interval and measures the next interval from that call. With the
    // last poll at 1000, a call at 1200 is refused; one at 1600 passes and becomes the new
    // starting point.
    if (!IntervalPassed(now, m_lastPollTime, kPollInterval)) return false;
    m_lastPollTime = now;
    return true;
}

bool CMenuLobbyCampaign::PollNetwork() {
    INetControlSeam& net = NetControl();
    // Returns true when the start is over, in success or failure, and false while it is still
    // waiting. The node is tested first, because IsConnected also reports ready when there is no
    // node, and the campaign would be entered without a game.
    if (!net.GetNetNode()) {
        EndFailedStart();
        return true;
    }
    if (net.IsConnected()) {
        EnterCampaign();
        return true;
    }
    // The network is driven from here while the room waits, once per poll interval.
    net.Control();
    return false;
}

void CMenuLobbyCampaign::EnterCampaign() {
    if (m_waitWindow) m_waitWindow->ResetState();
    // Clearing the request tells the Update of the host or joining class that the start has been
    // handed over and the rest of the frame must be skipped.
    m_startRequested = false;
    C_Config::GetInstancePtr()->INTERFACE_MODE = 0;
    ChangeScreen("GAME_MGR");
}

// ---- Host side -----------------------------------------------------------------------------------

const std::string& CMenuLobbyCampaignHost::GetName() const {
    static const std::string name = kName;
    return name;
}

bool CMenuLobbyCampaignHost::Build() {
    // The base build comes first: it sets the place of the rules box and creates the message
    // window, both of which the host's own controls and actions use.
    CMenuLobbyCampaign::Build();
    // The box is 0.36 high, so this offset puts the button directly below it.
    m_rulesButton = AddTextButton(m_textures[kSettings], m_textures[kSettingsHovered], 20023,
                                  [this] { OpenRulesScreen(); }, m_rulesX, m_rulesY + 0.36f, 0.1875f, kTitleHeight,
                                  21799);
    m_startButton = AddForwardButton(m_textures[kForward], m_textures[kForwardHovered], 11508,
                                     [this] { StartCampaign(); });
    m_startButton->ResetState();
    m_startRequested = false;
    SetTitle(MenuText(20025));
    return true;
}

bool CMenuLobbyCampaignHost::OnEnter() {
    const bool entered = CMenuLobbyCampaign::OnEnter();
    // The rules are published on each entry, so values that changed while another screen was open
    // reach the room when the host returns.
    PublishRules();
    return entered;
}

void CMenuLobbyCampaignHost::PublishRules() {
    if (!m_peer) return;
    C_Config& config = *C_Config::GetInstancePtr();
    std::vector<std::string> keys, values;
    for (int i = 0; i < kRuleKeyCount; ++i) {
        bool* flag = nullptr;
        int32_t* number = nullptr;
        RuleMember(config, i, flag, number);
        keys.emplace_back(kRuleKeys[i].key);
        // Flags travel as "1" or "0" and numbers as decimal text. The joining side reverses this
        // with the same RuleMember table, so both sides have to agree on the kind of each rule.
        values.push_back(flag ? std::string(*flag ? "1" : "0") : std::to_string(*number));
    }
    // The keys are set under the host's own nick, and joiners compare that nick with the host's
    // before they accept a rule.
    m_peer->SetRoomKeys(keys, values, config.PLAYER_NAME);
    RefreshRulesSummary();
}

bool CMenuLobbyCampaignHost::CanStart() {
    const int seats = GetMaxPlayers();
    const std::vector<std::int32_t>& nations = C_Config::GetInstancePtr()->secondIdList;
    // Both lists must cover the chosen number of seats before they are indexed below.
    if (int(nations.size()) < seats || int(m_rows.size()) < seats) return false;
    for (int s = 0; s < seats; ++s) {
        // A free seat has ready set to false, so a room with unfilled seats cannot start; the host
        // has to lower the number of seats or wait.
        if (!m_rows[std::size_t(s)].ready) return false;
        const int nation = nations[std::size_t(s)];
        if (nation == kNoNation) return false;
        // Each pair of seats is compared once. With nations 3, 5, 3 the first seat meets its own
        // nation at the third and the start is refused.
        for (int t = s + 1; t < seats; ++t)
            if (nations[std::size_t(t)] == nation) return false;
    }
    return true;
}

void CMenuLobbyCampaignHost::StartCampaign() {
    if (m_startRequested || !CanStart()) return;
    // The room is told of the start before the server is set up. Joiners repeat their connection
    // attempts at intervals, so they need not find the server at once.
    m_peer->StartGame();
    C_Config& config = *C_Config::GetInstancePtr();
    config.NETCONNECT = true;
    config.NETHOST = true;
    config.NET_NUM_PLAYERS = GetMaxPlayers();
    // Each joiner brings the nation it took in the room; seats left from a LAN set-up would override
    // those choices by connection order.
    config.firstIdList.clear();
    INetControlSeam& net = NetControl();
    // Counting starts now, so the first poll comes a full interval after the start.
    m_lastPollTime = net.Now();
    OpenWaitingWindow(std::string(MenuText(kWaitingText)) + "0");
    // A failure is logged and the request below is set all the same. The next poll then finds that
    // there is no node, and EndFailedStart brings the host back to the room with a message.
    if (!net.Init(config.NETHOST, kCampaignKind, nullptr))
        MenuLog("GameMenu::CMenuLobbyCampaignHost::StartCampaign", "The campaign server did not start");
    else if (auto* server = dynamic_cast<CNetServer*>(net.GetNetNode())) {
        // The seats follow the room's rows, not the order in which the joiners' connections come.
        std::vector<std::string> order;
        for (int seat = 0; seat < m_playerCount && seat < int(m_rows.size()); ++seat)
            order.push_back(m_rows[std::size_t(seat)].nameButton ? m_rows[std::size_t(seat)].nameButton->GetName() : std::string());
        // The order begins with the host in seat 0 and ends with the last occupied seat, as the
        // rows stand at this moment.
        server->SetRoomOrder(std::move(order));
    }
    m_startRequested = true;
}

void CMenuLobbyCampaign::EndFailedStart() {
    // Without a node the control reports ready: that is a network game that ended, not one to play.
    MenuLog("GameMenu::CMenuLobbyCampaign::EndFailedStart", "The network game is gone; the room stays");
    // With the request cleared and the room kept, the host's start button can be enabled again and
    // a joiner can react to another start.
    m_startRequested = false;
    NetControl().End();
    C_Config& config = *C_Config::GetInstancePtr();
    config.NETCONNECT = false;
    config.NETHOST = false;
    if (m_waitWindow) m_waitWindow->ResetState();
    if (m_messageWindow) {
        // The button may still hold the leave action from OnBack; it is emptied so that confirming
        // the message keeps the player in the room.
        if (m_firstWindowButton) m_firstWindowButton->SetClickAction([] {});
        m_messageWindow->Open(MenuText(kStartFailedText), 1);
    }
}

void CMenuLobbyCampaignHost::PollStart() {
    // If PollNetwork reports the end of the start, the campaign screen has been requested or the
    // waiting window closed, and its text must not be set any more.
    if (!PollInterval() || PollNetwork()) return;
    INetControlSeam& net = NetControl();
    const CNetNode* node = net.GetNetNode();
    // One player is taken off the node's count, so a count of 3 is shown as 2. Without a node the
    // number is 0.
    const int clients = node ? node->Clients().GetNumPlayers() - 1 : 0;
    if (m_waitWindow) m_waitWindow->SetText(std::string(MenuText(kWaitingText)) + " " + std::to_string(clients));
}

void CMenuLobbyCampaignHost::Update() {
    if (m_startRequested) {
        PollStart();
        // Handed over (or back to staging): the rest waits for the next frame.
        if (!m_startRequested) return;
    }
    if (m_startButton) {
        // The button is set anew in every frame, since readiness, nations and the number of seats
        // can all change through callbacks. During a start it stays reset even though the
        // conditions still hold.
        if (CanStart() && !m_startRequested) {
            m_startButton->Enable();
        } else {
            m_startButton->ResetState();
        }
    }
    // The base update also runs while a start is waiting; it serves the peer and the waiting
    // window, whose button is the way to cancel.
    CMenuLobbyCampaign::Update();
}

void CMenuLobbyCampaignHost::OpenRulesScreen() { ChangeScreen("MultipCampaign1"); }

void CMenuLobbyCampaignHost::OnBack() {
    if (!m_messageWindow) return;
    // The first button leaves the room just for this question; the other messages put the empty
    // action back.
    if (m_firstWindowButton) m_firstWindowButton->SetClickAction([this] { LeaveRoom(); });
    m_messageWindow->SetNumButtons(2);
    m_messageWindow->Open(MenuText(20027), 2);
}

void CMenuLobbyCampaignHost::OnPlayerJoined(const std::string& nick) {
    CMenuLobbyCampaign::OnPlayerJoined(nick);
    // The peer is informed after the base class has dealt with the seat, so it finds the new
    // number of players.
    if (m_peer) m_peer->StateChanged();
}

void CMenuLobbyCampaignHost::OnPlayerLeft(const std::string& nick) {
    CMenuLobbyCampaign::OnPlayerLeft(nick);
    if (m_peer) m_peer->StateChanged();
}

void CMenuLobbyCampaignHost::ResetRowControls(int seat) {
    T_LobbyPlayerRow& row = m_rows[std::size_t(seat)];
    row.flagButton->ResetState();
    // The host can kick every occupied seat but the first. With three players these are seats 1
    // and 2.
    if (seat > 0 && seat < m_playerCount) {
        row.kickButton->Enable();
    } else {
        row.kickButton->SetCurrentTexture(m_textures[kKickDisabled]);
    }
    row.readyButton->ResetState();
}

// ---- Joining side --------------------------------------------------------------------------------

const std::string& CMenuLobbyCampaignJoin::GetName() const {
    static const std::string name = kName;
    return name;
}

bool CMenuLobbyCampaignJoin::Build() {
    CMenuLobbyCampaign::Build();
    // A joiner does not set the number of seats; it arrives as the host's room key "b_nplayers".
    if (m_maxPlayersBox) m_maxPlayersBox->ResetState();
    m_startRequested = false;
    SetTitle(MenuText(20033));
    return true;
}

void CMenuLobbyCampaignJoin::OnRoomChangedKeyReceived(const std::string& nick, const std::string& key,
                                                      const std::string& value) {
    // Rule keys are taken out here and everything else, such as nations and pings, goes to the
    // base class, where any player may be the sender.
    const int rule = RuleKeyIndex(key);
    if (rule < 0) {
        CMenuLobbyCampaign::OnRoomChangedKeyReceived(nick, key, value);
        return;
    }
    // The rules are the host's to set.
    if (m_playerCount < 1 || nick != HostNick()) {
        MenuLog("GameMenu::CMenuLobbyCampaignJoin::OnRoomChangedKeyReceived", "%s of %s, who is not the host, ignored",
                key.c_str(), nick.c_str());
        return;
    }
    bool* flag = nullptr;
    int32_t* number = nullptr;
    RuleMember(*C_Config::GetInstancePtr(), rule, flag, number);
    // Anything that does not begin with '0' counts as on, and so does an empty value. The order of
    // the test matters: the first character is read after the text is known to have one.
    if (flag) *flag = value.empty() || value[0] != '0';
    if (number) *number = std::atoi(value.c_str());
    // Each key that arrives changes one rule and redraws the summary, so the text follows the
    // host's settings step by step.
    RefreshRulesSummary();
}

void CMenuLobbyCampaignJoin::OnGameStarted(const std::string& message) {
    // A repeated start message must not set up the network a second time.
    if (m_startRequested) return;
    C_Config& config = *C_Config::GetInstancePtr();
    config.NETCONNECT = true;
    config.NETHOST = false;
    // The start message carries the host's address. PollConnect takes the address from the
    // configuration, so it has to be stored before the polling begins.
    SetNETIpAddress(message);
    OpenWaitingWindow(MenuText(kWaitingText));
    m_startRequested = true;
    INetControlSeam& net = NetControl();
    m_lastPollTime = net.Now();
    m_connected = false;
    if (!net.Init(config.NETHOST, kCampaignKind, nullptr))
        MenuLog("GameMenu::CMenuLobbyCampaignJoin::OnGameStarted", "The campaign client did not start");
}

void CMenuLobbyCampaignJoin::PollConnect() {
    if (!PollInterval()) return;
    INetControlSeam& net = NetControl();
    // The connection is made in two steps. Until an attempt succeeds, each poll tries again; once
    // it has, m_connected keeps it from being repeated, and PollNetwork waits for the network game
    // to report that it is connected.
    if (!m_connected) {
        const char* host = C_Config::GetInstancePtr()->IP_HOST;
        m_connected = std::string(host) == kAutoConnect ? net.AutoConnect() : net.Connect(host);
        if (!m_connected) return;
    }
    PollNetwork();
}

void CMenuLobbyCampaignJoin::Update() {
    if (m_startRequested) {
        PollConnect();
        // The poll may have entered the campaign or ended the start, and in both cases the rest of
        // the frame is left out.
        if (!m_startRequested) return;
    }
    CMenuLobbyCampaign::Update();
}

void CMenuLobbyCampaignJoin::EnableOwnRowControls(int seat) {
    T_LobbyPlayerRow& row = m_rows[std::size_t(seat)];
    // Unlike the base version this leaves the kick button alone, so a joiner gets no enabled kick
    // button on any row.
    row.flagButton->Enable();
    row.readyButton->Enable();
}

}  // namespace GameMenu
