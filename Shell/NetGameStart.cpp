/*
 * Takes a network game from the configuration to the point where its map can load. The wait state
 * calls Begin once on entry and then Step each frame until the result is Ready or Failed. A host
 * waits for its players, settles the armies of a battle and sends the load order; a joiner sends
 * its units and waits for that order. Ready changes to the campaign or battle state, while Failed
 * ends the network game and quits. After the load, OnNetworkBattleLoaded or
 * OnNetworkCampaignLoaded tells the control that the map is there.
 */
#include "Shell/NetGameStart.h"

#include <sstream>
#include <vector>

#include "Comun/MANRTSBattleData.h"
#include "Config/Config.h"
#include "Net/NetClient.h"
#include "Net/NetControl.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"
#include "Platform/Net/NetPeer.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/Win32.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Services/Log.h"
#include "Shell/Control.h"
#include "Shell/GameStates.h"
#include "Shell/MainLoop.h"
#include "Shell/NetSeatArmies.h"

namespace {

constexpr const char* kSource = "CNetGameStart";
// The pause of each waiting frame, which keeps the wait from using a whole processor core.
constexpr std::uint32_t kWaitFrameMs = 5;

// When the wait state was entered: the run's end (EXECUTION_TIME) is counted from there (the
// frames that count the run's time elsewhere do not run while it waits). 0 outside the wait.
std::uint32_t g_waitEntered = 0;

// Whole seconds, rounded down: 1999 ms gives "1 s".
std::string Seconds(std::uint32_t ms) { return std::to_string(ms / 1000) + " s"; }

// The high bit tells whether the key is down at this moment, independent of the window messages.
bool IsEscapeHeld() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

// Why the host turned this joiner away, empty when it did not.
std::string RefusalOf(const CNetNode* node) {
    // The cast gives null for a host's node as well as for no node, and both then yield the empty
    // text.
    const auto* client = dynamic_cast<const CNetClient*>(node);
    if (!client || !client->WasRefused()) return {};
    switch (client->GetRefusal()) {
        case static_cast<int>(NetRefusal::Full): return "the host refused: the game is full";
        case static_cast<int>(NetRefusal::UnderWay): return "the host refused: the game is under way";
        case 0: return "the host refused the connection";
        default: return "the host refused the connection (reason " + std::to_string(client->GetRefusal()) + ")";
    }
}

// A limit of 0 or less means no limit. The unsigned subtraction stays right when the millisecond
// clock wraps: entered at 0xFFFFFFF0 and now at 0x10 gives 32 ms.
bool IsRunTimeUp() {
    const std::int32_t limit = C_Config::GetInstancePtr()->EXECUTION_TIME;
    return g_waitEntered != 0 && limit > 0 && timeGetTime() - g_waitEntered >= static_cast<std::uint32_t>(limit);
}

}  // namespace

CNetGameStart::TSettings CNetGameStart::FromConfig(const C_Config& config) {
    TSettings settings;
    settings.hosting = config.NETHOST;
    // Mode 0 is the campaign and any other value a battle; IsRequested lets only 0 and 1 reach the
    // wait state.
    settings.kind = config.INTERFACE_MODE == 0 ? CNetNode::kGameCampaign : CNetNode::kGameBattle;
    settings.port = config.PORT_HOST;
    return settings;
}

bool CNetGameStart::Begin(const TSettings& settings, std::uint32_t nowMs) {
    // The same object serves every entry into the wait state, so what an earlier attempt left
    // behind is cleared first.
    m_settings = settings;
    m_begun = nowMs;
    m_failure.clear();
    m_seed = 0;
    m_haveSetup = false;
    m_unitsSent = false;
    m_setup.Clear();
    C_Config& config = *C_Config::GetInstancePtr();
    if (settings.hosting && IsBattle()) {
        // A battle set up in the menus brings its players and units; without one each player
        // fights with the map's own armies.
        std::vector<std::uint8_t> bytes;
        if (NetReadWholeFile(RTSInfoToLoadManager::kBattleInfoFile, bytes)) {
            std::istringstream in(std::string(bytes.begin(), bytes.end()), std::ios::binary);
            // The reader returns 0 on success. After a failed read m_setup is not used:
            // m_haveSetup stays false and Init below gets null.
            m_haveSetup = RTSInfoToLoadManager::ReadBattleInfoFile(in, m_setup) == 0;
            if (!m_haveSetup)
                ZR_LOG(LOG_LEVEL_WARNING, kSource, "\"%s\" does not read: the map's own armies fight",
                       RTSInfoToLoadManager::kBattleInfoFile);
        }
        // The menus' weather goes with the menus' set-up, so a missing or unreadable file switches
        // it off too. Joiners and campaign hosts leave the setting as it is.
        config.SetUseMenuWeather(m_haveSetup);
    }
    m_control.SetGamePort(settings.port);
    const std::string address = std::string(config.IP_HOST) + ":" + std::to_string(settings.port);
    const char* what = IsBattle() ? "battle" : "campaign";
    if (settings.hosting)
        ZR_LOG(LOG_LEVEL_NORMAL, kSource, "Network start: hosting a %s for %d players on port %d%s", what,
               config.NET_NUM_PLAYERS, settings.port, m_haveSetup ? " with the menus' set-up" : "");
    else
        ZR_LOG(LOG_LEVEL_NORMAL, kSource, "Network start: joining a %s at %s", what, address.c_str());
    if (!m_control.Init(settings.hosting, settings.kind, m_haveSetup ? &m_setup : nullptr)) {
        // The refusal is read from the node now, because the wait state ends the network game as
        // soon as Begin returns false.
        const std::string refusal = settings.hosting ? std::string() : RefusalOf(m_control.GetNetNode());
        Fail(settings.hosting ? "the server did not start on port " + std::to_string(settings.port)
             : refusal.empty() ? "no host answered at " + address
                               : refusal);
        return false;
    }
    m_step = settings.hosting ? EStep::WaitingForPlayers : EStep::WaitingForLoadOrder;
    if (!settings.hosting) ZR_LOG(LOG_LEVEL_NORMAL, kSource, "Network start: connected to %s", address.c_str());
    return true;
}

void CNetGameStart::Fail(const std::string& why) {
    m_step = EStep::Failed;
    m_failure = why;
    ZR_LOG(LOG_LEVEL_ERROR, kSource, "Network start failed: %s", why.c_str());
}

// A finished start keeps its outcome: Ready is not undone, and after a failure the first reason
// stays.
void CNetGameStart::Cancel(const std::string& why) {
    if (m_step != EStep::Ready && m_step != EStep::Failed) Fail(why);
}

// The list is sent even when it is empty, since a host with a set-up holds its load order back
// until all battle infos have arrived.
void CNetGameStart::SendOwnUnits() {
    // The joiner's purchase: its nation's units of its own set-up file, none without one.
    const int nation = C_Config::GetInstancePtr()->BANDO;
    std::vector<TNetUnitInfo> units;
    std::vector<std::uint8_t> bytes;
    RTSInfoToLoadManager::T_BattleInfo_Type own;
    if (NetReadWholeFile(RTSInfoToLoadManager::kBattleInfoFile, bytes)) {
        std::istringstream in(std::string(bytes.begin(), bytes.end()), std::ios::binary);
        // Units are taken in file order up to kNetMaxBattleInfoRecords; further ones are dropped.
        if (RTSInfoToLoadManager::ReadBattleInfoFile(in, own) == 0)
            for (const RTSInfoToLoadManager::T_UnitsInfo_Type& unit : own.units)
                if (unit.faction == nation && units.size() < kNetMaxBattleInfoRecords)
                    units.push_back({unit.faction, unit.model, unit.unitRange});
    }
    if (auto* client = dynamic_cast<CNetClient*>(m_control.GetNetNode())) client->SendBattleInfo(units);
    ZR_LOG(LOG_LEVEL_NORMAL, kSource, "Network start: %zu units of nation %d sent", units.size(), nation);
}

// True means the load order may go out, either with armies built here or with the map's own. False
// means Fail has already been called, so the caller has nothing left to report.
bool CNetGameStart::GiveSeatsArmies(const T_ClientsInfo_Type& table) {
    C_Config& config = *C_Config::GetInstancePtr();
    std::vector<int> nations;
    // A seat whose player has gone fights with nobody.
    for (int i = 0; i < table.count; ++i) {
        const T_ClientInfo& seat = table.clients[static_cast<std::size_t>(i)];
        // The list keeps the seat order but closes the gaps: nations 1, 2 and 3 with the second
        // player gone give 1 and 3.
        if (seat.state != CS_LEFT && seat.state != CS_FREE) nations.push_back(seat.nation);
    }
    const TMapArmies map = ReadMapArmies(config.ID_MAPA);
    // Without the map's nation file there is nothing to judge the seats by: the load says what it
    // finds of the map, as a battle of the map's own armies.
    if (map.nations.empty()) {
        ZR_LOG(LOG_LEVEL_WARNING, kSource, "Network start: map %d names no armies: its own fight", config.ID_MAPA);
        return true;
    }
    const TSeatArmies armies = ArmiesForSeats(nations, map);
    if (armies.refused) {
        Fail("the battle is refused: " + armies.why);
        return false;
    }
    // Here no file is written and m_haveSetup stays false, as Begin left it.
    if (armies.ownArmies) return true;
    std::ostringstream out(std::ios::binary);
    if (!RTSInfoToLoadManager::WriteBattleInfoFile(out, armies.setup)) {
        Fail("the players' armies cannot be written");
        return false;
    }
    const std::string text = out.str();
    // The file is written before the members and the weather setting change, so a failed write
    // leaves them untouched.
    if (!NetWriteFileAtomically(RTSInfoToLoadManager::kBattleInfoFile, std::vector<std::uint8_t>(text.begin(), text.end()))) {
        Fail(std::string("cannot write \"") + RTSInfoToLoadManager::kBattleInfoFile + "\"");
        return false;
    }
    m_setup = armies.setup;
    m_haveSetup = true;
    config.SetUseMenuWeather(true);
    // Each player reads as nation:side in the log, so nation 2 on side 1 becomes " 2:1".
    std::string line;
    for (const RTSInfoToLoadManager::T_PlayerInfo_Type& player : armies.setup.players)
        line += " " + std::to_string(player.faction) + ":" + std::to_string(player.fightingSide);
    ZR_LOG(LOG_LEVEL_NORMAL, kSource, "Network start: each of the %d players gets an army of his own (%d units; nation:side%s)",
           table.count, armies.setup.GetUnitCount(), line.c_str());
    return true;
}

void CNetGameStart::SendLoadOrder() {
    auto* server = dynamic_cast<CNetServer*>(m_control.GetNetNode());
    if (!server) return Fail("the server is gone");
    C_Config& config = *C_Config::GetInstancePtr();
    // The seed goes ahead of the map order. A joiner turns Ready on the load order and could start
    // loading without the seed if the two were swapped.
    m_seed = server->SendBattleSeed();
    server->SendLoadMap();
    std::string sides;
    for (const std::int32_t side : config.secondIdList) sides += " " + std::to_string(side);
    ZR_LOG(LOG_LEVEL_NORMAL, kSource, "Network start: the load order is sent (map %d, seed %u, side list%s)",
           config.ID_MAPA, m_seed, sides.c_str());
    m_step = EStep::Ready;
}

CNetGameStart::EStep CNetGameStart::Step(std::uint32_t nowMs) {
    // A start that is idle or finished no longer runs the network control from here, so further
    // calls just return the same step.
    if (m_step == EStep::Idle || m_step == EStep::Ready || m_step == EStep::Failed) return m_step;
    // The node is fetched after this call, not before, because handling the network may end the
    // game and take the node with it.
    m_control.Control();
    CNetNode* node = m_control.GetNetNode();
    if (!node) {
        Fail("the network game ended");
        return m_step;
    }
    const C_Config& config = *C_Config::GetInstancePtr();
    const T_ClientsInfo_Type& table = node->Clients();
    switch (m_step) {
        case EStep::WaitingForPlayers:
            // The server leaves state 1 once every seat is taken (a campaign's load order goes then).
            if (table.count > 0 && table.clients[0].state != CS_CONNECTED) {
                ZR_LOG(LOG_LEVEL_NORMAL, kSource, "Network start: all %d players are connected", table.count);
                // Three ways on from a full table: a campaign's order has already gone out, so
                // only the step changes; a battle with a set-up first collects the joiners' units;
                // a battle without one gets its armies and its order in this same call. If
                // GiveSeatsArmies fails, the step is already Failed.
                if (!IsBattle()) {
                    ZR_LOG(LOG_LEVEL_NORMAL, kSource, "Network start: the load order is sent (campaign, nation %d)",
                           table.clients[0].nation);
                    m_step = EStep::Ready;
                } else if (m_haveSetup) {
                    m_step = EStep::WaitingForUnits;
                } else if (GiveSeatsArmies(table)) {
                    SendLoadOrder();
                }
            }
            break;
        case EStep::WaitingForUnits:
            if (auto* server = dynamic_cast<CNetServer*>(node); server && server->AllBattleInfosReceived()) SendLoadOrder();
            break;
        case EStep::WaitingForLoadOrder:
            // The end of the connection is tested first, so nothing is sent over a closed one. The
            // host's own reason takes precedence over the general text.
            if (node->GetOwnState() == OWN_ENDED) {
                const std::string refusal = RefusalOf(node);
                Fail(refusal.empty() ? "the host closed the connection" : refusal);
                return m_step;
            }
            // The units go out once, as soon as the own index is no longer negative. They must not
            // wait for the load order, because a host with a set-up sends that order only after
            // receiving them.
            if (IsBattle() && !m_unitsSent && node->GetOwnIndex() >= 0) {
                m_unitsSent = true;
                SendOwnUnits();
            }
            if (node->IsConnected()) {
                ZR_LOG(LOG_LEVEL_NORMAL, kSource, "Network start: the load order arrived (%s, map %d, nation %d)",
                       IsBattle() ? "battle" : "campaign", config.ID_MAPA, config.BANDO);
                m_step = EStep::Ready;
            }
            break;
        default:
            break;
    }
    // Tested last, so a start that becomes Ready in this very call is not failed for being late.
    // The time runs from Begin over all waiting steps together; moving on to WaitingForUnits does
    // not restart it.
    if (m_step != EStep::Ready && m_step != EStep::Failed && nowMs - m_begun > m_settings.timeLimitMs)
        Fail(m_settings.hosting ? "not every player joined within " + Seconds(m_settings.timeLimitMs)
                                : "no load order from the host within " + Seconds(m_settings.timeLimitMs));
    return m_step;
}

// With map 3, seed 42, nation 1 on side 0, nation 2 on side 1 and player army 1, the line reads
// "map 3, seed 42, sides 1:0 2:1, player 1".
std::string NetBattleStartLine() {
    const C_Config& config = *C_Config::GetInstancePtr();
    const CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
    // The seed the randomizers were given at the load: a map's own nations rewrite the record
    // after it, and with it the record's copy.
    const std::uint32_t seed =
        RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleSeed() : record.GetBattleSeed();
    std::string line = "map " + std::to_string(config.ID_MAPA) + ", seed " + std::to_string(seed) + ", sides";
    for (const CMANRTSBattleData::CNationData& nation : record.GetNationEntries())
        line += " " + std::to_string(nation.nation) + ":" + std::to_string(nation.fightingSide);
    line += ", player " + std::to_string(C_Control::GetInstancePtr()->GetPlayerArmy());
    return line;
}

// Does nothing for a battle outside a network game. SetMapLoaded is reached only when the battle
// really loaded, since the failed load returns before it.
void OnNetworkBattleLoaded() {
    if (!C_Config::GetInstancePtr()->NETCONNECT) return;
    if (!C_RTSControl::GetInstancePtr()->IsLoaded()) {
        // Leaving tells the others at once: a player who left never holds up the start.
        ZR_LOG(LOG_LEVEL_ERROR, "OnNetworkBattleLoaded", "The network battle did not load: the network game is left");
        CNetControl::GetInstancePtr()->End();
        return;
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "OnNetworkBattleLoaded", "Network battle loaded: %s", NetBattleStartLine().c_str());
    CNetControl::GetInstancePtr()->SetMapLoaded();
}

void OnNetworkCampaignLoaded() {
    if (!C_Config::GetInstancePtr()->NETCONNECT) return;
    std::string seats;
    // Without a node the seat list in the log stays empty, but the control is still told of the
    // load.
    if (const CNetNode* node = CNetControl::GetInstancePtr()->GetNetNode())
        for (int i = 0; i < node->Clients().count; ++i)
            seats += " " + std::to_string(node->Clients().clients[static_cast<std::size_t>(i)].nation);
    ZR_LOG(LOG_LEVEL_NORMAL, "OnNetworkCampaignLoaded", "Network campaign loaded: nation %d, seats%s",
           NetNodeHooks().GetLocalNation(), seats.c_str());
    CNetControl::GetInstancePtr()->SetMapLoaded();
}

void NetConnectPause(std::uint32_t ms) {
    // The window stays answered while a joiner waits for the host.
    MSG msg{};
    // PeekMessageA returns at once when the queue is empty, so the loop drains what is there and
    // then goes on to the sleep.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PM_REMOVE has taken the quit message off the queue, so the request is kept in the
        // control's quit flag, which IsNetConnectGivenUp reads.
        if (msg.message == WM_QUIT) {
            C_Control::GetInstancePtr()->SetQuit(true);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    Sleep(ms);
}

// The run time counts here only while the wait state is active, since g_waitEntered is 0 outside
// it.
bool IsNetConnectGivenUp() { return C_Control::GetInstancePtr()->GetQuit() || IsEscapeHeld() || IsRunTimeUp(); }

// ---- The wait state ----------------------------------------------------------------------------

CGameStateNetStart* CGameStateNetStart::GetInstancePtr() {
    static CGameStateNetStart instance;
    return &instance;
}

bool CGameStateNetStart::IsRequested(const C_Config& config) {
    return config.NETCONNECT && (config.INTERFACE_MODE == 0 || config.INTERFACE_MODE == 1);
}

namespace {
// Built at the first call and kept for the rest of the process, so the network control must exist
// by then.
CNetGameStart& TheStart() {
    static CNetGameStart start(*CNetControl::GetInstancePtr());
    return start;
}
}  // namespace

void CGameStateNetStart::OnEnter() {
    // Set before Begin, so that the run's time limit already counts while the connection is being
    // made.
    m_entered = g_waitEntered = timeGetTime();
    const C_Config& config = *C_Config::GetInstancePtr();
    // The client's static data carry the player army: the configured nation until a load says otherwise.
    C_Control::GetInstancePtr()->SetPlayerArmy(config.BANDO);
    // When Begin fails, Leave sets the quit flag, and Update returns early from then on.
    if (!TheStart().Begin(CNetGameStart::FromConfig(config), m_entered)) Leave(TheStart().GetFailure());
}

void CGameStateNetStart::Update() {
    // After Leave the start is still Failed; without this return each further frame would leave
    // the game again.
    if (C_Control::GetInstancePtr()->GetQuit()) return;
    // Cancelling before Step lets the same frame see Failed and leave with this reason.
    if (IsEscapeHeld()) TheStart().Cancel("the player pressed Escape");
    if (IsRunTimeUp()) TheStart().Cancel("the run's time is up");
    switch (TheStart().Step(timeGetTime())) {
        case CNetGameStart::EStep::Ready:
            // The cast gives both branches the common type IGameState*, which the conditional
            // needs because the two states are different classes.
            CGameStateManager::GetInstancePtr()->ChangeState(C_Config::GetInstancePtr()->INTERFACE_MODE == 0
                                                                 ? static_cast<IGameState*>(CGameStateGameMAN::GetInstancePtr())
                                                                 : CGameStateGameRTS::GetInstancePtr());
            return;
        case CNetGameStart::EStep::Failed:
            Leave(TheStart().GetFailure());
            return;
        default:
            break;
    }
    Sleep(kWaitFrameMs);
}

// Zero switches IsRunTimeUp off, so the time spent in the following game state is not measured
// against this wait.
void CGameStateNetStart::OnExit() { g_waitEntered = 0; }

// Every unsuccessful start ends here, the player's own Escape included, so exit code 1 does not by
// itself mean a network error; the logged reason tells them apart.
void CGameStateNetStart::Leave(const std::string& why) {
    ZR_LOG(LOG_LEVEL_NORMAL, kSource, "The network game is left: %s", why.c_str());
    CNetControl::GetInstancePtr()->End();
    SetExitCode(1);
    C_Control::GetInstancePtr()->SetQuit(true);
}
