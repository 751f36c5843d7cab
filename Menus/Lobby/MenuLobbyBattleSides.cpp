/*
 * Drives both ends of a battle start from their Update calls. On the host, StartGame writes the
 * set-up file, starts the network game and sets m_startRequested; PollStart then waits for the
 * players and their units before it sends the map load and changes to the battle screen. On the
 * joining side OnGameStarted sets a flag of the same name, and PollConnect connects, sends the
 * bought units and waits to enter. Rules travel from PublishRules as room keys to the joiner's
 * OnRoomChangedKeyReceived, which writes them into the configuration. Cancelling a start on either
 * side ends the network game and leaves the room.
 */
#include "Menus/Lobby/MenuLobbyBattleSides.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "Config/Config.h"
#include "Manager/FactionStateTracker.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Multiplayer/NetControlSeam.h"
#include "Net/NetNode.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"
#include "Services/Log.h"

namespace GameMenu {

namespace {

C_Config& Config() { return *C_Config::GetInstancePtr(); }

// The loader lives in its own block, so the constants are loaded and the loader is gone before the
// faction tracker is initialised.
void EnterBattle() {
    {
        MANConstantsLoader constants;
        constants.LoadConstants();
    }
    CMANFactionStateTracker::GetInstancePtr()->Init();
    Config().INTERFACE_MODE = 1;
}

}  // namespace

// ---- Host -----------------------------------------------------------------------------------

CMenuLobbyBattleHost::CMenuLobbyBattleHost(IScreenManager* manager) : CMenuLobbyBattle(manager) {
    m_hostRoom = true;
}

CMenuLobbyBattleHost::~CMenuLobbyBattleHost() = default;

// The buttons are elements of the screen, so the pointers are dropped along with them. Update
// relies on m_startButton being null here to notice that the room was released during a poll.
void CMenuLobbyBattleHost::Release() {
    m_startButton = nullptr;
    m_settingsButton = nullptr;
    m_startRequested = false;
    CMenuLobbyBattle::Release();
}

bool CMenuLobbyBattleHost::Build() {
    // The base build comes first: the textures and the position of the rules box used below are
    // set there.
    CMenuLobbyBattle::Build();
    m_settingsButton = AddButtonAt(m_textures[kSettings], m_textures[kSettingsHovered], 20023,
                                   [this] { OpenSettings(); }, m_rulesX, m_rulesY + 0.29f, 0.1875f, 1.0f / 24.0f,
                                   21801);
    m_startButton = AddForwardButton(m_textures[kForward], m_textures[kForwardHovered], 11508, [this] { StartGame(); });
    // The button starts out unavailable; Update enables it as soon as CanStart holds.
    m_startButton->ResetState();
    Config().NETHOST = true;
    m_startRequested = false;
    m_setupReader.reset();
    SetTitle(MenuText(20026));
    return true;
}

bool CMenuLobbyBattleHost::OnEnter() {
    const bool built = CMenuLobbyBattle::OnEnter();
    // Publishing on entry rather than in Build sends out the configuration as it stands when the
    // room is shown. With nothing built there is no room to publish for.
    if (IsBuilt()) PublishRules();
    return built;
}

void CMenuLobbyBattleHost::PublishRules() {
    const C_Config& config = Config();
    // A stream writes 1.5 as "1.5", where std::to_string on a float would give "1.500000". The
    // joining side reads the text back with atof.
    std::ostringstream units;
    units << config.NUMBER_OF_UNITS;
    // Keys and values are matched by position, so a new rule needs an entry at the same place in
    // both lists and a branch in the joiner's OnRoomChangedKeyReceived. Switches travel as "1" or
    // "0".
    const std::vector<std::string> keys = {"b_map_id",   "b_map_name", "b_cfg_units", "b_cfg_fuel",  "b_cfg_moral",
                                           "b_cfg_ammo", "b_cfg_mines", "b_cfg_weather", "b_cfg_time"};
    const std::vector<std::string> values = {std::to_string(config.ID_MAPA),
                                             config.MapName,
                                             units.str(),
                                             config.ACTIVE_FUEL ? "1" : "0",
                                             config.ACTIVE_MORAL ? "1" : "0",
                                             config.ACTIVE_AMMO ? "1" : "0",
                                             config.ACTIVE_MINES ? "1" : "0",
                                             std::to_string(config.WeatherType),
                                             std::to_string(config.TimeOfDay)};
    if (m_peer) {
        m_peer->SetRoomKeys(keys, values, config.PLAYER_NAME);
        m_peer->StateChanged();
    }
    RefreshRulesSummary();
}

// True when each of the n seats is taken and ready, the factions are chosen and all different, and
// the sides oppose each other. It is asked on each idle frame and once more by StartGame, so a
// change between the frame and the click cannot slip through.
bool CMenuLobbyBattleHost::CanStart() {
    const int n = GetMaxPlayers();
    const std::vector<int32_t>& seats = Config().secondIdList;
    // Guards the indexing below: both the rows and the faction list must reach the chosen number
    // of players.
    if (n > int(m_rows.size()) || std::size_t(n) > seats.size()) return false;
    for (int r = 0; r < n; ++r) {
        // Rows at or beyond the player count are never ready: the room must be full.
        if (r >= m_playerCount || !m_rows[std::size_t(r)].ready) return false;
        if (seats[std::size_t(r)] == kNoFaction) return false;
        for (int later = r + 1; later < n; ++later)
            if (seats[std::size_t(later)] == seats[std::size_t(r)]) return false;
    }
    // Somebody must be on side 0 and somebody on another side. Comparing with row 0 is enough: if
    // row 0 is on side 0, one other value suffices, otherwise one 0 does. Sides 1, 1, 0 pass at
    // the third row; sides 1, 2 differ but are refused, since neither is 0. A single player never
    // passes.
    for (int r = 1; r < n; ++r) {
        const int a = m_rows[0].side, b = m_rows[std::size_t(r)].side;
        if (a != b && (a == 0 || b == 0)) return true;
    }
    return false;
}

void CMenuLobbyBattleHost::Update() {
    if (m_startRequested) {
        PollStart();
        // PollStart may have changed the screen, so nothing of this room may be touched before
        // this check.
        if (!IsBuilt() || !m_startButton) return;  // the battle took over
    }
    if (m_startButton) {
        if (CanStart())
            m_startButton->Enable();
        else
            m_startButton->ResetState();
    }
    // While the mouse belongs to the mode box the base update is skipped, so the rows do not react
    // to the same click. Clearing the active state makes a choice go out once, not on each frame.
    if (m_modeBox && MouseToActiveElement(m_modeBox)) {
        if (m_modeBox->IsActive()) {
            PublishMode(m_modeBox->GetSelectedIndex());
            m_modeBox->ClearActive();
        }
        // The battle room's frame still pumps the lobby.
        if (m_peer) m_peer->Think();
        return;
    }
    CMenuLobbyBattle::Update();
}

void CMenuLobbyBattleHost::StartGame() {
    if (m_startRequested || !CanStart()) return;
    C_Config& config = Config();
    m_peer->StartGame();
    config.NETCONNECT = true;
    config.SetUseMenuWeather(true);
    // Must come before the reader below is created, because the reader loads the file written
    // here.
    ExportBattleInfo();
    INetControlSeam& net = NetControl();
    m_lastPollTime = net.Now();
    OpenWaitingWindow(std::string(MenuText(kWaitingText)) + "0", [this] { CancelStart(); });
    m_setupReader = std::make_unique<RTSInfoToLoadManager::CRTSInfoToLoadManager>(RTSInfoToLoadManager::kBattleInfoFile);
    config.NET_NUM_PLAYERS = m_playerCount;
    // The network game gets a pointer into m_setupReader, so the reader has to stay alive. It is
    // replaced only by another start or reset by the next Build.
    if (!net.Init(config.NETHOST, CNetNode::kGameBattle, &m_setupReader->GetInfo()))
        ZR_LOG(LOG_LEVEL_ERROR, "GameMenu::CMenuLobbyBattleHost::StartGame",
               "GameSpy: the network battle for %d players did not start", m_playerCount);
    m_startRequested = true;
}

void CMenuLobbyBattleHost::PollStart() {
    INetControlSeam& net = NetControl();
    const std::uint32_t now = net.Now();
    // Update runs on each frame, but the network is polled at most once per kPollInterval of the
    // clock that net.Now reads.
    if (!IntervalPassed(now, m_lastPollTime, kPollInterval)) return;
    m_lastPollTime = now;
    // The lobby keeps the room alive while the players connect.
    if (m_peer) m_peer->Think();
    if (!net.IsConnected()) {
        net.Control();
        const CNetNode* node = net.GetNetNode();
        // One is taken off the number of players for the host himself: with three players in the
        // list the window shows 2. Without a node it shows 0.
        const int connected = node ? node->Clients().GetNumPlayers() - 1 : 0;
        m_messageWindow->SetText(std::string(MenuText(kWaitingText)) + " " + std::to_string(connected));
        return;
    }
    // Being connected is not enough: the purchases of the other players must have arrived before
    // the battle may load.
    if (!net.AllUnitsReceived()) return;
    // Sides and seed go out before the order to load the map. Each side is addressed by the
    // faction of its seat, which works because CanStart insisted on different factions.
    if (CNetNode* node = net.GetNetNode()) {
        const std::vector<int32_t>& seats = Config().secondIdList;
        for (int r = 0; r < m_playerCount; ++r)
            node->SetSideByNation(std::size_t(r) < seats.size() ? seats[std::size_t(r)] : kNoFaction,
                                  m_rows[std::size_t(r)].side);
        // Every player's battle draws from the host's seed.
        if (auto* server = dynamic_cast<CNetServer*>(node)) server->SendBattleSeed();
    }
    net.SendLoadMap();
    m_messageWindow->ResetState();
    C_Config& config = Config();
    // The server merged every purchase into the file; the players' nations are taken from it.
    RTSInfoToLoadManager::CRTSInfoToLoadManager merged(RTSInfoToLoadManager::kBattleInfoFile);
    // If the merged file cannot be read, the battle falls back on the set-up loaded when the start
    // was requested.
    const RTSInfoToLoadManager::T_BattleInfo_Type& info =
        merged.IsValid() ? merged.GetInfo() : m_setupReader->GetInfo();
    config.secondIdList.clear();
    for (const RTSInfoToLoadManager::T_PlayerInfo_Type& player : info.players)
        config.secondIdList.push_back(player.faction);
    // The first player in the file is taken as the local one, so the host plays that player's
    // faction.
    if (!config.secondIdList.empty()) config.BANDO = config.secondIdList.front();
    EnterBattle();
    m_startRequested = false;
    ChangeScreen("GAME_RTS");
}

void CMenuLobbyBattleHost::CancelStart() {
    // Does nothing unless a start is pending, so a second cancel cannot end the network game and
    // leave the room twice.
    if (!m_startRequested) return;
    m_startRequested = false;
    EndNetworkAndLeave();
}

void CMenuLobbyBattleHost::ResetRowControls(int row) {
    T_LobbyBattleRow& r = m_rows.at(std::size_t(row));
    r.picture->ResetState();
    // Kicking is offered for occupied rows other than the host's own row 0. With two players, row
    // 1 gets the kick button, while rows 0, 2 and 3 take the other branch and lose their credit
    // controls too.
    if (row != 0 && row < m_playerCount) {
        r.kick->Enable();
    } else {
        r.kick->SetCurrentTexture(m_textures[kKickDisabled]);
        r.credits->ResetState();
        r.up->ResetState();
        r.down->ResetState();
    }
    r.readyButton->ResetState();
    for (auto& s : r.sides) s->ResetState();
}

void CMenuLobbyBattleHost::OnBack() {
    // During a start, going back means cancelling it, without a question. Otherwise the window
    // first asks whether to leave.
    if (m_startRequested) {
        if (m_messageWindow) m_messageWindow->ResetState();
        CancelStart();
        return;
    }
    // The same window also serves as the waiting window, so its action and text are set anew
    // before it is opened.
    m_firstWindowButton->SetClickAction([this] { LeaveRoom(); });
    m_messageWindow->SetText(MenuText(kLeaveQuestionText));
    m_messageWindow->Open(std::string(), 2);
}

void CMenuLobbyBattleHost::OnPlayerJoined(const std::string& nick) {
    // Done before the base class handles the join, while m_playerCount is still the index of the
    // first free row. With two players present, the newcomer's credit buttons are those of row 2.
    // A full room has no such row.
    if (m_playerCount < kRows) {
        T_LobbyBattleRow& row = m_rows[std::size_t(m_playerCount)];
        row.up->Enable();
        row.down->Enable();
    }
    CMenuLobbyBattle::OnPlayerJoined(nick);
    // Reported after the base class has updated the list, so that the room's announced state
    // follows the new number of players.
    if (m_peer) m_peer->StateChanged();
}

void CMenuLobbyBattleHost::OnPlayerLeft(const std::string& nick) {
    CMenuLobbyBattle::OnPlayerLeft(nick);
    if (m_peer) m_peer->StateChanged();
}

void CMenuLobbyBattleHost::OpenSettings() { ChangeScreen(kSettingsScreen); }

// ---- Joining side ---------------------------------------------------------------------------

CMenuLobbyBattleJoin::CMenuLobbyBattleJoin(IScreenManager* manager) : CMenuLobbyBattle(manager) {}

CMenuLobbyBattleJoin::~CMenuLobbyBattleJoin() = default;

bool CMenuLobbyBattleJoin::Build() {
    CMenuLobbyBattle::Build();
    m_startRequested = false;
    m_connected = false;
    Config().NETHOST = false;
    // The number of players and the mode are the host's to choose, so both boxes are put out of
    // use here.
    if (m_maxPlayersBox) m_maxPlayersBox->ResetState();
    if (m_modeBox) m_modeBox->ResetState();
    RefreshRulesSummary();
    SetTitle(MenuText(20035));
    return true;
}

void CMenuLobbyBattleJoin::Update() {
    if (m_startRequested) {
        PollConnect();
        // A cleared flag after the poll means that the screen has changed, so the base update must
        // not run on this room.
        if (!m_startRequested) return;  // the battle took over
    }
    CMenuLobbyBattle::Update();
}

void CMenuLobbyBattleJoin::OnRoomChangedKeyReceived(const std::string& nick, const std::string& key,
                                                    const std::string& value) {
    // rfind with position 0 tests only the start of the key, so "b_cfg_fuel" is a rule and
    // "x_b_cfg_fuel" is not. Other keys are the base class's business.
    const bool rule = key.rfind("b_map_", 0) == 0 || key.rfind("b_cfg_", 0) == 0;
    if (!rule) {
        CMenuLobbyBattle::OnRoomChangedKeyReceived(nick, key, value);
        return;
    }
    // Only the room's host sets the rules.
    if (m_playerCount == 0 || m_rows.empty() || m_rows[0].Nick() != nick) {
        ZR_LOG(LOG_LEVEL_WARNING, "GameMenu::CMenuLobbyBattleJoin::OnRoomChangedKeyReceived",
               "GameSpy: rule key %s from %s, who is not the host (ignored)", key.c_str(), nick.c_str());
        return;
    }
    C_Config& config = Config();
    // An empty value or one that begins with '0' means off; "1" means on.
    auto flag = [&value] { return !value.empty() && value[0] != '0'; };
    if (key == "b_map_id")
        config.ID_MAPA = std::atoi(value.c_str());
    else if (key == "b_map_name")
        config.MapName = value;
    else if (key == "b_cfg_units")
        config.NUMBER_OF_UNITS = float(std::atof(value.c_str()));
    else if (key == "b_cfg_fuel")
        config.ACTIVE_FUEL = flag();
    else if (key == "b_cfg_moral")
        config.ACTIVE_MORAL = flag();
    else if (key == "b_cfg_ammo")
        config.ACTIVE_AMMO = flag();
    else if (key == "b_cfg_mines")
        config.ACTIVE_MINES = flag();
    else if (key == "b_cfg_weather")
        config.WeatherType = std::atoi(value.c_str());
    else if (key == "b_cfg_time")
        config.TimeOfDay = std::atoi(value.c_str());
    else
        return;
    RefreshRulesSummary();
}

void CMenuLobbyBattleJoin::OnGameStarted(const std::string& message) {
    // A repeated start message is ignored while a connection is already under way.
    if (m_startRequested) return;
    C_Config& config = Config();
    config.NETCONNECT = true;
    config.SetUseMenuWeather(true);
    SetNETIpAddress(message);
    // Written now because PollConnect reads this player's purchased units back from the file.
    ExportBattleInfo();
    OpenWaitingWindow(MenuText(kConnectingText), [this] { CancelStart(); });
    INetControlSeam& net = NetControl();
    m_startRequested = true;
    m_lastPollTime = net.Now();
    m_connected = false;
    net.Init(config.NETHOST, CNetNode::kGameBattle, nullptr);
}

void CMenuLobbyBattleJoin::PollConnect() {
    INetControlSeam& net = NetControl();
    const std::uint32_t now = net.Now();
    if (!IntervalPassed(now, m_lastPollTime, kPollInterval)) return;
    m_lastPollTime = now;
    C_Config& config = Config();
    if (!m_connected) {
        // IP_HOST holds either an address or the kAutoConnect marker; the marker is recognised by
        // its first 12 bytes and makes the network search for a host instead.
        const bool search = std::memcmp(config.IP_HOST, kAutoConnect, 12) == 0;
        m_connected = search ? net.AutoConnect() : net.Connect(config.IP_HOST);
        // A failed attempt is simply repeated at the next poll, until it succeeds or the player
        // cancels.
        if (!m_connected) return;
        const RTSInfoToLoadManager::CRTSInfoToLoadManager file(RTSInfoToLoadManager::kBattleInfoFile);
        std::vector<TNetUnitInfo> units;
        for (const RTSInfoToLoadManager::T_UnitsInfo_Type& unit : file.GetInfo().units)
            units.push_back(TNetUnitInfo{unit.faction, unit.model, unit.unitRange});
        // Sent once, in the poll that makes the connection, since m_connected skips this block
        // afterwards. The host's PollStart does not load the map until it has the units of all
        // players.
        net.SendBattleUnits(units);
    }
    if (net.IsConnected()) {
        m_messageWindow->ResetState();
        CMANFactionStateTracker::GetInstancePtr()->Init();
        config.INTERFACE_MODE = 1;
        m_startRequested = false;
        ChangeScreen("GAME_RTS");
        return;
    }
    // Until the network reports that it is connected, each poll lets it process its traffic.
    net.Control();
}

void CMenuLobbyBattleJoin::CancelStart() {
    if (!m_startRequested) return;
    m_startRequested = false;
    EndNetworkAndLeave();
}

void CMenuLobbyBattleJoin::OnBack() {
    if (m_startRequested) {
        if (m_messageWindow) m_messageWindow->ResetState();
        CancelStart();
        return;
    }
    CMenuLobbyBattle::OnBack();
}

// The joining player may change only his picture and ready state here; the credit controls are
// left alone because the host sets the credits.
void CMenuLobbyBattleJoin::EnableOwnRowControls(int row) {
    T_LobbyBattleRow& r = m_rows.at(std::size_t(row));
    r.picture->Enable();
    r.readyButton->Enable();
}

}  // namespace GameMenu
