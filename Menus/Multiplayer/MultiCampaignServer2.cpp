#include "Menus/Multiplayer/MultiCampaignServer2.h"

#include "Menus/Multiplayer/NetWaitWindows.h"

#include <string>

#include "Config/Config.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Multiplayer/MierdaCampaign1.h"
#include "Menus/Multiplayer/NetControlSeam.h"
#include "Net/NetNode.h"

namespace GameMenu {

namespace {

constexpr const char* kSource = "GameMenu::CMenuMultiCampaignServer2";

CMenuSingleCampaign2::TVariant RulesVariant() {
    CMenuSingleCampaign2::TVariant variant;
    variant.titleTextId = CMenuMultiCampaignServer2::kTitleTextId;
    variant.descriptionTextId = 11514;
    variant.advisor = false;
    variant.isolatedTerritories = true;
    variant.mapRotation = false;
    variant.rigourBreak = "\n";
    return variant;
}

// A seat list the set-up page completed: two seats or more, each with a nation.
bool IsCompleteSeatList(const std::vector<std::int32_t>& seats) {
    if (seats.size() < 2) return false;
    for (const std::int32_t nation : seats)
        if (nation < 0 || nation >= CMenuMierdaCampaign1::kNations) return false;
    return true;
}

}  // namespace

CMenuMultiCampaignServer2::CMenuMultiCampaignServer2(IScreenManager* manager)
    : CMenuSingleCampaign2(manager, kName, RulesVariant()) {}

CMenuMultiCampaignServer2::~CMenuMultiCampaignServer2() { DropOwnTextures(); }

void CMenuMultiCampaignServer2::DropOwnTextures() {
    m_windowTexture = nullptr;
    m_windowBackdropTexture = nullptr;
    m_cancelTexture = nullptr;
    m_cancelHoveredTexture = nullptr;
}

void CMenuMultiCampaignServer2::Release() {
    // A page taken down while it waits leaves no server behind.
    if (m_waiting) EndNetworkGame();
    DropOwnTextures();
    m_players = nullptr;
    m_waitingWindow = nullptr;
    CMenuSingleCampaign2::Release();
}

bool CMenuMultiCampaignServer2::Build() {
    m_players = nullptr;
    m_waitingWindow = nullptr;
    m_waiting = false;
    if (!CMenuSingleCampaign2::Build()) return false;
    m_windowTexture = LoadMenuTexture("confirmationWindowBackground.dds");
    m_windowBackdropTexture = LoadMenuTexture("confirmationWindowScreenBackground.dds");
    m_cancelTexture = LoadMenuTexture("buttonNo.dds");
    m_cancelHoveredTexture = LoadMenuTexture("buttonNoHovered.dds");

    // The players list, right of the rule set; its list lies over the rules when open.
    CMenuTitle* playersLabel = AddWindowTitle(m_titleTextures, CMenuMierdaCampaign1::kPlayersTextId, 0.0f, 0.0f, 0);
    m_players = AddComboBoxAt(m_comboTextures, {"2", "3", "4", "5", "6", "7"}, 0.0f, 0.0f, 0);
    AddPlainElementBox(playersLabel, m_players, 0.01f + 2.0f * m_leftColumnWidth, 0.27f, CMenuElementBox::kFieldBeside);
    MoveElementToEnd(m_players);
    // The set-up page chose the players: the list shows how many.
    if (const std::vector<std::int32_t>& seats = CMenuMierdaCampaign1::SeatNations(); IsCompleteSeatList(seats))
        m_players->SetSelectedIndex(int(seats.size()) - CMenuMierdaCampaign1::kMinPlayers);

    // The waiting window, over everything.
    auto* cancel = new CMenuButton(m_cancelTexture, m_cancelHoveredTexture, "", 0.4f, 0.4f, [this] { StopWaiting(); },
                                   0.0439453f, 0.0585938f, 0);
    m_waitingWindow = AddConfirmationWindow(m_windowTexture, m_windowBackdropTexture, {cancel}, "");
    return true;
}

void CMenuMultiCampaignServer2::StartCampaign() {
    if (!m_ruleSet || !m_waitingWindow || m_waiting) return;
    StoreChoices();
    C_Config& config = *C_Config::GetInstancePtr();
    config.NETCONNECT = true;
    config.NETHOST = true;
    // Reached without the set-up page (the quick host), the list holds no seats of this game: the
    // host's nation and the players list's open seats stand in for it.
    std::vector<std::int32_t>& seats = CMenuMierdaCampaign1::SeatNations();
    if (!IsCompleteSeatList(seats)) {
        const int players = m_players ? m_players->GetSelectedIndex() + CMenuMierdaCampaign1::kMinPlayers
                                      : CMenuMierdaCampaign1::kMinPlayers;
        seats.assign(std::size_t(players), CMenuMierdaCampaign1::kNoNation);
        seats[0] = config.BANDO;
    }
    config.NET_NUM_PLAYERS = int(seats.size());

    INetControlSeam& net = NetControl();
    m_lastPollTime = net.Now();
    m_waitingWindow->SetText(std::string(MenuText(kWaitingTextId)) + "0");
    m_waitingWindow->Open("", -1);
    MenuLog(kSource, "Starting the campaign server for %d players as nation %d", config.NET_NUM_PLAYERS, config.BANDO);
    if (!net.Init(config.NETHOST, kCampaignKind, nullptr)) {
        // No server: nothing to wait for; the window says so until it is closed.
        MenuLog(kSource, "The campaign server did not start");
        net.End();
        m_waitingWindow->SetText(MenuText(kStartFailedTextId));
        return;
    }
    m_waiting = true;
    if (const CNetNode* node = net.GetNetNode())
        MenuLog(kSource, "The host waits for its players at %s:%d", LocalNetworkAddress().c_str(), node->GetPort());
}

bool CMenuMultiCampaignServer2::PollSession() {
    if (!m_waiting) return false;
    INetControlSeam& net = NetControl();
    const std::uint32_t now = net.Now();
    if (!IntervalPassed(now, m_lastPollTime, kPollIntervalMs)) return false;
    m_lastPollTime = now;
    C_Config& config = *C_Config::GetInstancePtr();
    config.INTERFACE_MODE = 0;
    // Without a node the control reports ready: that is a network game that ended, not one to play.
    if (!net.GetNetNode()) {
        MenuLog(kSource, "The campaign server is gone");
        EndNetworkGame();
        m_waitingWindow->Open(MenuText(kStartFailedTextId), -1);
        return false;
    }
    if (net.IsConnected()) {
        m_waitingWindow->ResetState();
        m_waiting = false;
        config.INTERFACE_MODE = 0;
        MenuLog(kSource, "Every player is connected: the campaign starts");
        ChangeScreen("GAME_MGR");
        return true;
    }
    net.Control();
    const CNetNode* node = net.GetNetNode();
    const int connected = node ? node->Clients().GetNumPlayers() - 1 : 0;
    m_waitingWindow->SetText(node ? WaitingText(MenuText(kWaitingTextId), connected, node->GetPort())
                                  : std::string(MenuText(kWaitingTextId)) + " " + std::to_string(connected < 0 ? 0 : connected));
    config.INTERFACE_MODE = 2;
    return false;
}

void CMenuMultiCampaignServer2::EndNetworkGame() {
    m_waiting = false;
    NetControl().End();
    if (m_waitingWindow) m_waitingWindow->ResetState();
    C_Config::GetInstancePtr()->INTERFACE_MODE = 2;
    MenuLog(kSource, "The campaign server is stopped");
}

void CMenuMultiCampaignServer2::StopWaiting() {
    if (m_waiting) EndNetworkGame();
}

void CMenuMultiCampaignServer2::Update() {
    if (m_waiting && PollSession()) return;
    if (MouseToCheckedElement(m_waitingWindow)) return;
    if (m_players && MouseToActiveElement(m_players)) {
        // The players list writes nothing: its pick is no change of the rules.
        m_players->ClearActive();
        return;
    }
    CMenuSingleCampaign2::Update();
}

void CMenuMultiCampaignServer2::OnLeave() {
    if (m_waiting) EndNetworkGame();
    CMenuSingleCampaign2::OnLeave();
}

void CMenuMultiCampaignServer2::OnBack() {
    if (m_waiting) EndNetworkGame();
    // A message of a failed start is not shown again at the next visit.
    if (m_waitingWindow) m_waitingWindow->ResetState();
    ChangeScreen(kBackName);
}

}  // namespace GameMenu
