/*
 * Build puts the players' nations into the configuration and creates the waiting window;
 * StartBattle writes the set-up, starts the network game and sets m_waiting. From then on each
 * Update goes through PollSession, which either refreshes the window's text or hands over to the
 * battle. m_waiting ties these steps together: it blocks a second start, turns the polling on and
 * lets StopWaiting end only a game that is being waited for. The network flags in the
 * configuration are set before the start and taken back by EndNetworkGame.
 */
#include "Menus/Multiplayer/MierdaBattle3.h"

#include "Menus/Multiplayer/NetWaitWindows.h"

#include "Config/Config.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Multiplayer/NetControlSeam.h"
#include "Net/NetNode.h"
#include "Net/NetServer.h"
#include "Services/Log.h"

namespace GameMenu {

namespace {

// Indices into m_waitingTextures, whose four entries must match this list.
enum WaitingPicture { kWindow, kWindowBackdrop, kCancel, kCancelHovered };

}  // namespace

CMenuMierdaBattle3::CMenuMierdaBattle3(IScreenManager* manager)
    : CMenuSingleCustomBattle3(kName, manager, kPreviousName, kTitleText) {
    // An unaffordable card locks the recruit button and says nothing.
    m_tooDearText = 0;
}

// A destructor calls its own class's version in any case, and the qualified name says so. The base
// part still exists here, so the base's Release can run as well.
CMenuMierdaBattle3::~CMenuMierdaBattle3() { CMenuMierdaBattle3::Release(); }

std::string CMenuMierdaBattle3::GetAircraftKindText(int type) {
    switch (type) {
        case 27: return MenuText(1710);
        case 28: return MenuText(11477);
        case 29: return MenuText(11478);
        case 31: return MenuText(1708);
        default: return std::string();
    }
}

void CMenuMierdaBattle3::Release() {
    // This only forgets the wait; ending the network game is left to StopWaiting. OnBack and
    // DrawWindows test the pointer for null after a release.
    m_waitingWindow = nullptr;
    m_waiting = false;
    for (TRefPtr<CTexture>& texture : m_waitingTextures) texture = nullptr;
    m_otherArmies.clear();
    CMenuSingleCustomBattle3::Release();
}

bool CMenuMierdaBattle3::Build() {
    if (!CMenuSingleCustomBattle3::Build()) return false;
    if (m_setupValid) {
        // The battle reads the players' nations from the seat list, the host's first.
        C_Config& config = *C_Config::GetInstancePtr();
        // Cleared first because the loop appends: a second build would otherwise list the nations
        // twice. Players of factions 2 and 5 give {2, 5}.
        config.secondIdList.clear();
        for (const RTSInfoToLoadManager::T_PlayerInfo_Type& player : m_setup.players)
            config.secondIdList.push_back(player.faction);
        config.BANDO = m_nation;
    }
    m_waitingTextures[kWindow] = LoadMenuTexture("confirmationWindowBackground.dds");
    m_waitingTextures[kWindowBackdrop] = LoadMenuTexture("confirmationWindowScreenBackground.dds");
    m_waitingTextures[kCancel] = LoadMenuTexture("buttonNo.dds");
    m_waitingTextures[kCancelHovered] = LoadMenuTexture("buttonNoHovered.dds");
    auto* cancel = new CMenuButton(m_waitingTextures[kCancel], m_waitingTextures[kCancelHovered], std::string(), 0.4f,
                                   0.4f, [this] { StopWaiting(); }, 0.0439453125f, 0.05859375f, 0);
    m_waitingWindow = AddConfirmationWindow(m_waitingTextures[kWindow], m_waitingTextures[kWindowBackdrop], {cancel},
                                            std::string());
    m_waiting = false;
    return true;
}

void CMenuMierdaBattle3::StartBattle() {
    if (m_waiting) return;
    if (!m_setupValid) {
        CMenuSingleCustomBattle3::StartBattle();
        return;
    }
    // The file the server hands to the joiners is complete before the server starts.
    if (!WriteBattleSetup(kOtherArmyUnits, m_otherArmies)) {
        // No network flag is set yet, so there is nothing to undo here.
        ShowMessage(kWriteFailedText);
        return;
    }
    C_Config& config = *C_Config::GetInstancePtr();
    config.INTERFACE_MODE = 1;
    config.SetUseMenuWeather(true);
    config.NETCONNECT = true;
    config.NETHOST = true;
    config.NET_NUM_PLAYERS = m_setup.GetPlayerCount();

    INetControlSeam& net = NetControl();
    // The interval counts from the start, so the first poll comes 500 ms later and not in the next
    // update.
    m_lastPollTime = net.Now();
    m_waitingWindow->SetText(std::string(MenuText(kWaitingText)) + "0");
    m_waitingWindow->Open(std::string(), -1);
    // Init takes a pointer, so the copy must be filled before the call, and a member keeps the
    // address valid after this method returns.
    m_serverSetup = m_setup;
    if (!net.Init(true, CNetNode::kGameBattle, &m_serverSetup)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMenuMierdaBattle3::StartBattle", "The network battle for %d players did not start",
               config.NET_NUM_PLAYERS);
        // m_waiting is still false, so StopWaiting would do nothing; the window and the flags are
        // put back directly.
        m_waitingWindow->ResetState();
        EndNetworkGame();
        ShowMessage(kStartFailedText);
        return;
    }
    m_waiting = true;
    if (const CNetNode* node = net.GetNetNode())
        ZR_LOG(LOG_LEVEL_NORMAL, "CMenuMierdaBattle3::StartBattle", "The host waits for its players at %s:%d",
               LocalNetworkAddress().c_str(), node->GetPort());
}

bool CMenuMierdaBattle3::PollSession() {
    INetControlSeam& net = NetControl();
    const std::uint32_t now = net.Now();
    if (!IntervalPassed(now, m_lastPollTime, kPollInterval)) return false;
    // The next interval counts from this poll, not from the moment it was due: one due at 1500 but
    // made at 1530 puts the next near 2030.
    m_lastPollTime = now;
    C_Config& config = *C_Config::GetInstancePtr();
    if (net.IsConnected()) {
        m_waitingWindow->ResetState();
        // The host bought every army; the joiners load the map with the sides of the set-up and
        // every player's battle draws from the same seed.
        CNetNode* node = net.GetNetNode();
        if (node)
            for (const RTSInfoToLoadManager::T_PlayerInfo_Type& player : m_setup.players)
                node->SetSideByNation(player.faction, player.fightingSide);
        // The cast gives null for a null node too, so this needs no test of its own. Sides and
        // seed come before the load order, so both are settled when the loading begins.
        if (auto* server = dynamic_cast<CNetServer*>(node)) server->SendBattleSeed();
        net.SendLoadMap();
        config.INTERFACE_MODE = 1;
        ChangeScreen("GAME_RTS");
        return true;
    }
    net.Control();
    const CNetNode* node = net.GetNetNode();
    // The text shows one less than the node's count, so 3 reads as 2; without a node it shows 0
    // and no port.
    const int connected = node ? node->Clients().GetNumPlayers() - 1 : 0;
    m_waitingWindow->SetText(node ? WaitingText(MenuText(kWaitingText), connected, node->GetPort())
                                  : std::string(MenuText(kWaitingText)) + " " + std::to_string(connected));
    config.INTERFACE_MODE = 2;
    return false;
}

void CMenuMierdaBattle3::StopWaiting() {
    // OnBack calls this whether or not a start was made, so without a wait the network and the
    // configuration stay untouched.
    if (!m_waiting) return;
    m_waiting = false;
    EndNetworkGame();
}

void CMenuMierdaBattle3::EndNetworkGame() {
    NetControl().End();
    C_Config& config = *C_Config::GetInstancePtr();
    config.NETCONNECT = false;
    config.NETHOST = false;
    config.INTERFACE_MODE = 2;
}

void CMenuMierdaBattle3::Update() {
    // True means that the screen has already been changed, so nothing more of this one is updated.
    if (m_waiting && PollSession()) return;
    // While the players are awaited only the window takes the mouse.
    if (MouseToCheckedElement(m_waitingWindow)) return;
    CMenuSingleCustomBattle3::Update();
}

void CMenuMierdaBattle3::OnBack() {
    if (m_waitingWindow) m_waitingWindow->ResetState();
    StopWaiting();
    CMenuSingleCustomBattle3::OnBack();
}

void CMenuMierdaBattle3::DrawWindows() {
    // The base draws first, so that the waiting window lies on top.
    CMenuSingleCustomBattle3::DrawWindows();
    if (m_waitingWindow && m_waitingWindow->IsOpen()) m_waitingWindow->Draw();
}

}  // namespace GameMenu
