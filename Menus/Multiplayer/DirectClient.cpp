/*
 * Lets the player choose between a search and a typed address, then drives the joining from the
 * screen's frame update. Connect stores the address and starts the network client; while
 * m_connecting is set, Update calls PollConnection, which first finds the host and then waits for
 * its game. The joining ends in one of three ways: a change to the game screen, a failure message
 * or a cancel. Each of them clears m_connecting, and the steps that follow rely on that flag to
 * tell whether there is still a network client to end.
 */
#include "Menus/Multiplayer/DirectClient.h"

#include <cstring>

#include "Config/Config.h"
#include "Manager/FactionStateTracker.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Multiplayer/NetControlSeam.h"
#include "Net/NetControl.h"
#include "Net/NetNode.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

// Indexes into the texture list loaded in Build, so both must keep the same order. The title takes
// three places, 10 to 12, which is why the box continues at 13; the count is 19.
enum {
    kTexCheckOn,
    kTexCheckOnHovered,
    kTexCheckOff,
    kTexCheckOffHovered,
    kTexApply,
    kTexApplyHovered,
    kTexBack,
    kTexBackHovered,
    kTexWindow,
    kTexBackdrop,
    kTexTitle,
    kTexBox = kTexTitle + 3,
    kTexBoxHovered,
    kTexNo,
    kTexNoHovered,
    kTexYes,
    kTexYesHovered,
    kTexCount
};

// Sizes are fractions of the screen: on 1024 by 768 the label is 200 pixels wide, the input box
// 138, and a row 32 high.
constexpr float kLabelWidth = 0.1953125f;
constexpr float kRowHeight = 1.0f / 24.0f;
constexpr float kInputWidth = 0.134765625f;
constexpr int kAutoConnectNameId = 11817;
constexpr int kJoinTextId = 20007;

constexpr CMenuDirectClient::TGame kBattle = {"MultiplayerClient", 11541, CNetNode::kGameBattle, 1, "GAME_RTS", true};
constexpr CMenuDirectClient::TGame kCampaign = {"MultiCampaignClient", 11543, CNetNode::kGameCampaign, 0, "GAME_MGR",
                                                false};

}  // namespace

CMenuDirectClient::CMenuDirectClient(IScreenManager* manager, const TGame& game)
    : IScreen(game.screenName, manager), m_game(game) {}

// The qualified name states that this class's own Release runs, as no derived override can be
// reached from a destructor.
CMenuDirectClient::~CMenuDirectClient() { CMenuDirectClient::Release(); }

CMenuMultiplayerClient::CMenuMultiplayerClient(IScreenManager* manager) : CMenuDirectClient(manager, kBattle) {}

CMenuMultiCampaignClient::CMenuMultiCampaignClient(IScreenManager* manager) : CMenuDirectClient(manager, kCampaign) {}

void CMenuDirectClient::Release() {
    m_windows.Release();
    m_textures.clear();
    // These point to elements that the base owns, so they are dropped before the base releases its
    // own.
    m_autoConnect = nullptr;
    m_addressLabel = nullptr;
    m_addressBox = nullptr;
    m_applyButton = nullptr;
    m_connecting = false;
    m_searchDone = false;
    IScreen::Release();
}

void CMenuDirectClient::InitLayout() {
    m_rowHeight = float(ViewportH()) / 24.0f;
    m_rowStep = kRowHeight;
    // Centres a block one label wide and three rows high: the cursor starts at y = (1 - 3/24) / 2
    // = 0.4375.
    SetLayoutCursor((1.0f - kLabelWidth) * 0.5f, (1.0f - 3.0f * kRowHeight) * 0.5f);
}

bool CMenuDirectClient::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    m_textures = LoadMenuTextures({"checkboxEnabled.dds", "checkboxEnabledHovered.dds", "checkboxDisabled.dds",
                                   "checkboxDisabledHovered.dds", "Applybutton.dds", "ApplybuttonHovered.dds",
                                   "backButton.dds", "backButtonHovered.dds", "confirmationWindowBackground.dds",
                                   "confirmationWindowScreenBackground.dds", "TitIzq.dds", "TitCen.dds", "TitDch.dds",
                                   "elementBackground.dds", "elementBackgroundHovered.dds", "buttonNo.dds",
                                   "buttonNoHovered.dds", "buttonYes.dds", "buttonYesHovered.dds"});
    // Keeps every index of the enum within the list, whatever number of textures was loaded.
    m_textures.resize(kTexCount);
    const TextureList title(m_textures.begin() + kTexTitle, m_textures.begin() + kTexTitle + 3);
    // The checkbox takes its states as off, on, off hovered, on hovered, which is not the order of
    // the enum.
    const TextureList four = {m_textures[kTexCheckOff], m_textures[kTexCheckOn], m_textures[kTexCheckOffHovered],
                              m_textures[kTexCheckOnHovered]};

    InitLayout();
    // Kept before the first row is placed, so that the address row is measured from the block's
    // top: 0.4375 + 2/24 is about 0.521.
    const float top = m_layoutY;
    m_autoConnect = AddCheckboxAt(four, kAutoConnectNameId, 0.0f, 0.0f, 0, true);
    AddPlainElementBoxAtCursor(AddTitleAt(title, 11551, 0.0f, 0.0f, kLabelWidth, kRowHeight, 0), m_autoConnect, 1);

    // The address pair, label and box, centred together.
    m_addressLabel = AddTitleAt(title, 11550, 0.0f, 0.0f, kLabelWidth, kRowHeight, 0);
    m_addressBox = AddInputBox(m_textures[kTexBox], m_textures[kTexBoxHovered], 0.0f, 0.0f);
    SetLayoutCursor((1.0f - kLabelWidth - kInputWidth) * 0.5f, top + 2.0f * kRowHeight);
    AddPlainElementBoxAtCursor(m_addressLabel, m_addressBox, 1);
    // The ticked box and the disabled address row belong together; after this, Update keeps them
    // in step on each click.
    m_autoConnect->SetChecked(true);
    SetAddressRowEnabled(false);

    m_windows.Build({m_textures[kTexWindow], m_textures[kTexBackdrop], m_textures[kTexNo], m_textures[kTexNoHovered],
                     m_textures[kTexYes], m_textures[kTexYesHovered]},
                    MenuText(kWaitTextId), [this] { CancelConnect(); });

    m_applyButton = AddApplyButton(m_textures[kTexApply], m_textures[kTexApplyHovered], [this] { Connect(); });
    // It joins the host: it says so, as the lobby's join button does.
    if (m_applyButton) m_applyButton->SetName(MenuText(kJoinTextId));
    AddBackButton(m_textures[kTexBack], m_textures[kTexBackHovered], 11510, [this] { OnBack(); });
    SetTitle(MenuText(m_game.titleId));
    m_connecting = false;
    m_searchDone = false;
    return true;
}

void CMenuDirectClient::SetAddressRowEnabled(bool enabled) {
    for (Element* element : {static_cast<Element*>(m_addressLabel), static_cast<Element*>(m_addressBox)}) {
        if (!element) continue;
        if (enabled) {
            element->Enable();
        } else {
            element->ResetState();
        }
    }
}

// The address itself carries the mode, so typing that same word into the box starts a search as
// well.
bool CMenuDirectClient::IsSearching() const { return m_address == CNetControl::kAutoConnect; }

void CMenuDirectClient::Connect() {
    // A second press while a joining runs is ignored, so the client is not started twice.
    if (m_connecting || !m_autoConnect || !m_addressBox) return;
    C_Config& config = *C_Config::GetInstancePtr();
    config.NETCONNECT = true;
    config.NETHOST = false;
    m_address = m_autoConnect->IsChecked() ? std::string(CNetControl::kAutoConnect) : m_addressBox->GetText();
    std::strncpy(config.IP_HOST, m_address.c_str(), sizeof config.IP_HOST - 1);
    config.IP_HOST[sizeof config.IP_HOST - 1] = '\0';
    // Read back from the config, so that an address cut to fit IP_HOST is the same one the polls
    // connect to.
    m_address = config.IP_HOST;
    m_windows.OpenWait();
    INetControlSeam& net = NetControl();
    m_connecting = true;
    // Counts the start as an attempt, so the first poll waits a full interval.
    m_lastAttempt = net.Now();
    m_searchDone = false;
    MenuLog("GameMenu::CMenuDirectClient::Connect", "%s: joining the %s at %s", GetName().c_str(),
            m_game.gameKind == CNetNode::kGameBattle ? "battle" : "campaign", config.IP_HOST);
    const bool connected = net.Init(config.NETHOST, m_game.gameKind, nullptr);
    // A false from Init is a failure only when no node exists. With a node the client is running
    // but has not found the host yet, and the polls go on trying.
    if (!connected && !net.GetNetNode()) {
        Fail(kStartFailedTextId, "the network client could not be made");
        return;
    }
    // The first attempt of the client found the host already: the polls only wait for its game.
    m_searchDone = connected;
}

void CMenuDirectClient::PollConnection() {
    INetControlSeam& net = NetControl();
    const std::uint32_t now = net.Now();
    if (!IntervalPassed(now, m_lastAttempt, kPollIntervalMs)) return;
    // Renewed before the attempt, so failed attempts are spaced as well: after one at 1000 ms, a
    // call at 1200 ms returns at once.
    m_lastAttempt = now;
    const CNetNode* node = net.GetNetNode();
    if (!node) {
        Fail(kConnectionLostTextId, "the network client is gone");
        return;
    }
    if (node->GetOwnState() == OWN_ENDED) {
        Fail(kConnectionLostTextId, "the host closed the connection");
        return;
    }
    C_Config& config = *C_Config::GetInstancePtr();
    // Passed over once the host is found. The poll that finds it goes straight on to the check for
    // the game below.
    if (!m_searchDone) {
        // A typed address is connected to; only "AutoConnect" searches the local network.
        const bool found = IsSearching() ? net.AutoConnect() : net.Connect(m_address);
        if (!found) return;
        m_searchDone = true;
        MenuLog("GameMenu::CMenuDirectClient::PollConnection", "%s: connected to the host at %s", GetName().c_str(),
                m_address.c_str());
    }
    config.INTERFACE_MODE = m_game.interfaceMode;
    if (!net.IsConnected()) {
        net.Control();
        return;
    }
    m_windows.CloseWait();
    // Must come before ChangeScreen: OnLeave calls CancelConnect, which would end the network
    // client the game needs if the flag were still set.
    m_connecting = false;
    if (m_game.resetsFactions) CMANFactionStateTracker::GetInstancePtr()->Init();
    config.INTERFACE_MODE = m_game.interfaceMode;
    MenuLog("GameMenu::CMenuDirectClient::PollConnection", "%s: the host's game is ready, on to %s", GetName().c_str(),
            m_game.gameState);
    ChangeScreen(m_game.gameState);
}

void CMenuDirectClient::CancelConnect() {
    // Makes the call harmless when nothing is being joined, as when OnLeave runs after a failure
    // or on the way into the game.
    if (!m_connecting) return;
    m_connecting = false;
    m_windows.EndWait();
    MenuLog("GameMenu::CMenuDirectClient::CancelConnect", "%s: the joining is cancelled", GetName().c_str());
}

void CMenuDirectClient::Fail(int textId, const char* why) {
    m_connecting = false;
    MenuLog("GameMenu::CMenuDirectClient::Fail", "%s: the network game did not start: %s", GetName().c_str(), why);
    m_windows.Fail(textId);
}

void CMenuDirectClient::OnLeave() {
    // Leaving for any screen but the game ends the joining.
    CancelConnect();
    IScreen::OnLeave();
}

void CMenuDirectClient::Update() {
    if (m_connecting) {
        // A poll that fails also clears m_connecting but leaves its message open, so the frame
        // goes on and the window can take the mouse.
        PollConnection();
        // On to the game: this screen is done with the frame.
        if (!m_connecting && !m_windows.IsAnyOpen()) return;
    }
    if (m_windows.TakeMouse()) return;
    if (m_autoConnect && m_autoConnect->IsActive()) {
        UpdateGameTimer();
        SetAddressRowEnabled(!m_autoConnect->IsChecked());
        // The click stays latched until it is cleared here; otherwise every following frame would
        // take this branch and never reach the base update.
        m_autoConnect->ClearActive();
        return;
    }
    IScreen::Update();
}

void CMenuDirectClient::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    m_windows.Draw();
    EndMenuFrame();
}

bool CMenuDirectClient::OnChar(const char* text) {
    // An open window swallows the text, so nothing can be typed into the address box behind it.
    if (m_windows.IsAnyOpen()) return true;
    return TypeIntoEditedBox(m_addressBox, text);
}

// Offers the key to the windows first, then to the address box, then to the base. False means that
// neither of the first two took it, though the base has seen it.
bool CMenuDirectClient::OnKeyPressed(const char* key) {
    if (m_windows.OnKey(key)) return true;
    if (KeyIntoEditedBox(m_addressBox, key)) return true;
    IScreen::OnKeyPressed(key);
    return false;
}

void CMenuDirectClient::OnBack() { ChangeScreen("Multiplayer"); }

}  // namespace GameMenu
