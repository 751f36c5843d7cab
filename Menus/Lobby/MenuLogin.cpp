/*
 * Signs a player in to the lobby or creates an account, with one panel for each on the same
 * screen. A login takes two steps: the presence service checks the account, then
 * OnPresenceConnected hands its profile to the peer connection, whose result leads to the server
 * list or to the error window. The answers arrive as callbacks while Update pumps the services,
 * and the wait window covers the time between. Creating an account does not log in; it fills the
 * login panel for the player to send. Both services are disconnected when the screen is built, so
 * each visit starts from idle.
 */
#include "Menus/Lobby/MenuLogin.h"

#include <cstring>

#include "Config/Config.h"
#include "Menus/Framework/MenuBox.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Lobby/GameSpyPresence.h"
#include "Menus/Lobby/LobbyBackend.h"
#include "Menus/Lobby/PasswordReminder.h"

namespace GameMenu {

namespace {

// The pictures in loading order.
enum {
    kTexButton,
    kTexButtonHovered,
    kTexBack,
    kTexBackHovered,
    kTexTitle,                   // left, centre, right
    // Each group starts where the previous one ends: title 4 to 6, frame 7 to 15, element 16,
    // scroll 24 to 31, 32 pictures in all. The numbers are positions in the file list in Build, so
    // both must change together.
    kTexFrame = kTexTitle + 3,   // the nine window pieces
    kTexElement = kTexFrame + 9,
    kTexElementHovered,
    kTexYes,
    kTexYesHovered,
    kTexNo,
    kTexNoHovered,
    kTexWindow,
    kTexBackdrop,
    kTexScroll,
    kTexCount = kTexScroll + 8
};

constexpr float kBlockWidth = 0.84f;
constexpr float kBlockHeight = 7.8f / 24.0f + 0.03515625f;
constexpr float kPanelWidth = 0.37f;
// Measured from left edge to left edge, not the space between the panels. 0.47 plus a panel of
// 0.37 gives the block width of 0.84, which leaves 0.10 free between them.
constexpr float kPanelGap = 0.47f;
constexpr float kTitleHeight = 1.0f / 24.0f;
constexpr float kLabelWidth = 0.1953125f;
constexpr float kBoxWidth = 0.134765625f;
constexpr float kRowHeight = 1.0f / 48.0f;
constexpr float kRowStep = 1.5f / 48.0f;
constexpr float kButtonW = 0.1875f;
constexpr float kButtonH = 0.03125f;
constexpr float kAnswerWidth = 0.0439453125f;
constexpr float kAnswerHeight = 0.05859375f;

// Copies count textures starting at first; the list must reach that far, which the resize in Build
// ensures.
TextureList Group(const TextureList& all, int first, int count) {
    return TextureList(all.begin() + first, all.begin() + first + count);
}

// Longer nicks are cut to fit the fixed array. strncpy adds no terminator when the text fills the
// space, so the last byte is set by hand.
void CopyNick(const std::string& nick) {
    C_Config& config = *C_Config::GetInstancePtr();
    std::strncpy(config.PLAYER_NAME, nick.c_str(), sizeof config.PLAYER_NAME - 1);
    config.PLAYER_NAME[sizeof config.PLAYER_NAME - 1] = '\0';
}

}  // namespace

CMenuLogin::CMenuLogin(IScreenManager* manager) : IScreen(kName, manager) {}

// The qualified name shows which Release runs: inside a destructor no derived override would be
// called.
CMenuLogin::~CMenuLogin() { CMenuLogin::Release(); }

void CMenuLogin::Release() {
    m_textures.clear();
    // These point to elements of the screen, so they are forgotten before the base class releases
    // it. Update and OnConnectResult test some of them for null.
    m_nick = m_email = m_password = m_newNick = m_newEmail = m_newPassword = nullptr;
    m_message = m_wait = m_error = nullptr;
    m_errorButton = nullptr;
    IScreen::Release();
}

// Returns 0 for an acceptable nick, otherwise the id of the text that explains the refusal. "Al"
// is too short (20126), "7up" and "#abc" have a forbidden first character (20127), and "a b"
// contains a space, which is below 0x22 (20128).
int CMenuLogin::CheckNick(const std::string& nick) {
    if (nick.size() < 3) return 20126;
    const char first = nick[0];
    if (first == '#' || first == '+' || first == ':' || first == '@' || (first >= '1' && first <= '9')) return 20127;
    // Read as unsigned, so the bytes of accented letters count as values above 0x7D and are
    // refused.
    for (unsigned char c : nick)
        if (c < 0x22 || c > 0x7D) return 20128;
    return 0;
}

bool CMenuLogin::Build() {
    m_textures = LoadMenuTextures(
        {"buttonBackground.dds", "buttonBackgroundHovered.dds", "backButton.dds", "backButtonHovered.dds",
         "TitIzq.dds", "TitCen.dds", "TitDch.dds", "VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds",
         "VenDch.dds", "VenInfDch.dds", "VenSup.dds", "VenInf.dds", "VenCent.dds", "elementBackground.dds",
         "elementBackgroundHovered.dds", "buttonYes.dds", "buttonYesHovered.dds", "buttonNo.dds",
         "buttonNoHovered.dds", "confirmationWindowBackground.dds", "confirmationWindowScreenBackground.dds",
         "scrollVertical.dds", "scrollVerticalHovered.dds", "scrollUpArrow.dds", "scrollUpArrowHovered.dds",
         "scrollDownArrow.dds", "scrollDownArrowHovered.dds", "scrollMarkerV.dds", "scrollMarkerHoveredV.dds"});
    // Makes all enum indices valid even if the loader returned a shorter list.
    m_textures.resize(kTexCount);

    m_netConfig = LoadNetConfig(NetConfigInfo::kNetConfigFile);
    // The saved nick goes into the configuration at once; ConnectToPeer replaces it with the one
    // actually used to log in.
    CopyNick(m_netConfig.GetPlayerName());

    const float left = CenterPosition(0.0f, 1.0f, kBlockWidth);
    const float top = CenterPosition(0.0f, 1.0f, kBlockHeight);
    const TextureList title = Group(m_textures, kTexTitle, 3);
    const TextureList frame = Group(m_textures, kTexFrame, 9);
    // Centres label and box together in the panel: 0.37 less 0.330078 leaves about 0.02 on each
    // side.
    const float rowX = (kPanelWidth - (kLabelWidth + kBoxWidth)) * 0.5f;

    // One panel: its title and frame, labelled boxes, then buttons.
    struct SRow {
        // The box member is the address of one of the screen's pointers, such as m_nick, so that
        // the panel can store the box it creates there.
        int textId, toolTip, maxLength;
        bool masked;
        std::string text;
        CMenuInputBox** box;
    };
    struct SButton {
        int textId, toolTip;
        ClickAction click;
    };
    // Works downwards from the top edge. The rows fall at 0.0625, 0.09375 and 0.125 below it, the
    // buttons at 0.171875, 0.25 and 0.328125. The third button ends at 0.359375, just inside the
    // block height of about 0.36016, so another row or button needs a taller block.
    auto panel = [&](float x, int titleId, std::initializer_list<SRow> rows, std::initializer_list<SButton> buttons) {
        CMenuTitle* caption = AddTitleAt(title, titleId, x, top, kPanelWidth, kTitleHeight, 0);
        AddBox(frame, caption, x, top, kBlockHeight, kPanelWidth);
        // The frame takes the caption as an argument, so the caption has to be created first;
        // moving it to the end places it after the frame in the element list.
        MoveElementToEnd(caption);
        float y = top + kTitleHeight - 1.0f / 96.0f;
        for (const SRow& row : rows) {
            y += kRowStep;
            AddTextButton(m_textures[kTexElement], m_textures[kTexElementHovered], row.textId, ClickAction(),
                          x + rowX, y, kLabelWidth, kRowHeight * 1.25f, row.toolTip);
            CMenuInputBox* box =
                AddInputBox(m_textures[kTexElement], m_textures[kTexElementHovered], x + rowX + kLabelWidth, y);
            box->SetMaxLength(row.maxLength);
            if (row.masked) box->SetPasswordMode();
            box->SetText(row.text);
            *row.box = box;
        }
        y += kRowStep * 1.5f;
        for (const SButton& button : buttons) {
            AddTextButton(m_textures[kTexButton], m_textures[kTexButtonHovered], button.textId, button.click,
                          CenterPosition(x, x + kPanelWidth, kButtonW), y, kButtonW, kButtonH, button.toolTip);
            y += kRowStep * 2.5f;
        }
    };
    // Saved texts are cut to the length their box accepts, since a value in the file may be
    // longer. The password comes from the lobby's memory, not from the file.
    panel(left, 20103,
          {{11554, 21778, kNickLength, false, m_netConfig.GetPlayerName().substr(0, kNickLength), &m_nick},
           {20101, 21779, kEmailLength, false, m_netConfig.GetEmail().substr(0, kEmailLength), &m_email},
           {20102, 21777, kPasswordLength, true, LobbyPassword(), &m_password}},
          {{20100, 21780, [this] { OnLoginFunctor(); }},
           {20108, 21781, [this] { OnForgotPasswordOrNickFunctor(); }},
           {20109, 21782, [this] { OnForgotPasswordOrNickFunctor(); }}});
    panel(left + kPanelGap, 20104,
          {{11554, 21775, kNickLength, false, "", &m_newNick},
           {20101, 21776, kEmailLength, false, "", &m_newEmail},
           {20102, 21777, kPasswordLength, true, "", &m_newPassword}},
          {{20107, 21783, [this] { OnNewUserFunctor(); }}});

    AddBackButton(m_textures[kTexBack], m_textures[kTexBackHovered], 11510, [this] { OnBack(); });
    SetTitle(MenuText(11523));

    // A plain message needs no follow-up, so its button has no action, unlike the button of the
    // error window, which resets the connection state.
    auto* ok = new CMenuButton(m_textures[kTexYes], m_textures[kTexYesHovered], "", 0.4f, 0.4f, ClickAction(),
                               kAnswerWidth, kAnswerHeight, 0);
    m_message = AddConfirmationWindow(m_textures[kTexWindow], m_textures[kTexBackdrop], {ok}, MenuText(11511));
    // A service that never answers must not hold the player: the wait can be given up.
    auto* cancel = new CMenuButton(m_textures[kTexNo], m_textures[kTexNoHovered], "", 0.4f, 0.4f,
                                   [this] { OnWaitCancelled(); }, kAnswerWidth, kAnswerHeight, 0);
    m_wait = AddConfirmationWindow(m_textures[kTexWindow], m_textures[kTexBackdrop], {cancel}, MenuText(20106));
    m_errorButton = new CMenuButton(m_textures[kTexYes], m_textures[kTexYesHovered], "", 0.4f, 0.4f,
                                    [this] { OnErrorWindowClosed(); }, kAnswerWidth, kAnswerHeight, 0);
    m_error = AddConfirmationWindow(m_textures[kTexWindow], m_textures[kTexBackdrop], {m_errorButton}, MenuText(11511));

    C_Config& config = *C_Config::GetInstancePtr();
    config.MapName = MenuText(11687);

    m_connectionState = kConnectionIdle;
    m_ready = false;
    // Update pumps the peer only while m_ready is true. It is set at once when Disconnect returns
    // false; otherwise OnWaitCancelled or OnErrorWindowClosed sets it.
    if (!CGameSpyPeer::GetInstance()->Disconnect(this)) m_ready = true;
    CGameSpyPresence::GetInstance()->Disconnect();
    return true;
}

bool CMenuLogin::OnEnter() {
    const bool entered = EnterWithBackground("MainMenu\\Textures\\MainMenu_Background3.tga", "Videos\\Menu_001.bik");
    // A reference to the shared text through which other parts of the lobby leave a reason for
    // returning here. Clearing it after display keeps the same error from showing again at the
    // next entry.
    std::string& error = LobbyErrorText();
    if (!error.empty() && m_message) {
        ShowMessage(error);
        error.clear();
    }
    return entered;
}

void CMenuLogin::Update() {
    // Runs even while a window is open, because the answer that closes the wait window arrives
    // through it.
    CGameSpyPresence::GetInstance()->Think();
    if (m_ready && m_connectionState == kConnectionPeerConnecting) CGameSpyPeer::GetInstance()->Think();
    // An open window takes the mouse for itself and the rest of the screen stands still. The wait
    // window comes first, so it has to be closed before a message behind it can be answered.
    for (CMenuConfirmationWindow* window : {m_wait, m_message, m_error})
        if (window && window->IsOpen()) {
            MouseToCheckedElement(window);
            return;
        }
    IScreen::Update();
}

void CMenuLogin::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

bool CMenuLogin::OnChar(const char* text) {
    // At most one box takes the text: the loop stops at the first one that accepts it as being
    // edited.
    for (CMenuInputBox* box : {m_email, m_nick, m_password, m_newEmail, m_newNick, m_newPassword})
        if (TypeIntoEditedBox(box, text)) return true;
    return false;
}

bool CMenuLogin::OnKeyPressed(const char* key) {
    // The boxes come before the screen's own keys, so a key used for editing does not also act on
    // the screen.
    for (CMenuInputBox* box : {m_email, m_nick, m_password, m_newEmail, m_newNick, m_newPassword})
        if (KeyIntoEditedBox(box, key)) return true;
    // Escape leaves for the main menu.
    return IScreen::OnKeyPressed(key);
}

void CMenuLogin::OnBack() { ChangeScreen("MainMenu"); }

void CMenuLogin::ShowMessage(const std::string& text) {
    m_message->SetText(text);
    m_message->Open("", -1);
}

void CMenuLogin::ShowMessage(int textId) { ShowMessage(std::string(MenuText(textId))); }

// Saves the nick and email of the login panel; the password is not written to the file.
void CMenuLogin::SaveLoginConfig() {
    m_netConfig.SetPlayerName(m_nick->GetText());
    m_netConfig.SetEmail(m_email->GetText());
    SaveNetConfig(m_netConfig, NetConfigInfo::kNetConfigFile);
}

// Saves first, so what was typed is kept even if the login is refused. Empty boxes and bad nicks
// are caught here without asking the service.
void CMenuLogin::OnLoginFunctor() {
    SaveLoginConfig();
    const std::string nick = m_nick->GetText(), email = m_email->GetText(), password = m_password->GetText();
    if (nick.empty() || email.empty() || password.empty()) return ShowMessage(20124);
    if (const int rejected = CheckNick(nick)) return ShowMessage(rejected);
    // A result other than 0 means that the request did not start and no answer will follow, so the
    // wait window is not opened. On 0 the outcome comes through the callbacks.
    if (CGameSpyPresence::GetInstance()->Login(nick, email, password, this) != 0) return ShowConnectFailure();
    m_wait->Open("", -1);
}

void CMenuLogin::ShowConnectFailure() {
    std::string& why = LobbyErrorText();
    if (why.empty()) return ShowMessage(20040);
    // Copied before clearing, because the reference points to the shared text itself.
    const std::string text = why;
    why.clear();
    ShowMessage(text);
}

// Checks the same things as the login, but on the boxes of the right panel. The answer arrives in
// OnNewUserResult.
void CMenuLogin::OnNewUserFunctor() {
    SaveLoginConfig();
    const std::string nick = m_newNick->GetText(), email = m_newEmail->GetText(), password = m_newPassword->GetText();
    if (nick.empty() || email.empty() || password.empty()) return ShowMessage(20124);
    if (const int rejected = CheckNick(nick)) return ShowMessage(rejected);
    if (CGameSpyPresence::GetInstance()->NewUser(nick, email, password, this) != 0) return ShowConnectFailure();
    m_wait->Open("", -1);
}

void CMenuLogin::OnPresenceConnected(bool success, std::uint32_t profile) {
    // The wait window opened by the login stays up during this second step, so the player sees one
    // continuous wait.
    if (success) ConnectToPeer(profile);
}

void CMenuLogin::ConnectToPeer(std::uint32_t profile) {
    // The nick and password are stored before the peer is initialised, so they are in place for
    // the connection and for the screens that follow.
    CopyNick(m_nick->GetText());
    SetLobbyPassword(m_password->GetText());
    CGameSpyPeer* peer = CGameSpyPeer::GetInstance();
    // Each failure has already been reported to this screen.
    if (!peer->Init(GetManager(), this)) return;
    if (!peer->SetTitle()) return;
    peer->ConnectServer(profile);
    // From this state on, Update pumps the peer as well, and a cancelled wait must disconnect it
    // too.
    m_connectionState = kConnectionPeerConnecting;
}

void CMenuLogin::OnConnectResult(bool success, int textId) {
    if (success) {
        ChangeScreen("ServerList");
    } else {
        if (m_wait) m_wait->ResetState();
        // A second failure while the window is open does not overwrite the first reason.
        if (m_error && !m_error->IsOpen()) {
            m_error->SetText(MenuText(textId));
            m_errorButton->SetTextures(m_textures[kTexYes], m_textures[kTexYesHovered]);
            m_errorButton->SetClickAction([this] { OnErrorWindowClosed(); });
            m_error->Open("", -1);
        }
    }
    // The presence service is needed only for the login itself, so it is dropped either way. After
    // a success the screen has already been changed, so nothing here touches its elements.
    CGameSpyPresence::GetInstance()->Disconnect();
}

void CMenuLogin::OnNewUserResult(bool success, int code) {
    m_wait->ResetState();
    int textId = 20105;
    if (success) {
        // The message says these were filled in, so the password is not typed a second time.
        m_nick->SetText(m_newNick->GetText());
        m_password->SetText(m_newPassword->GetText());
        m_email->SetText(m_newEmail->GetText());
    } else {
        // Codes 512 and 515 share one message, and codes not listed fall back to the general text
        // 20125.
        switch (code) {
            case 513: textId = 20121; break;
            case 514: textId = 20120; break;
            case 516: textId = 20122; break;
            case 512:
            case 515: textId = 20123; break;
            default: textId = 20125; break;
        }
    }
    ShowMessage(textId);
}

void CMenuLogin::OnPresenceError(const std::string& text) {
    // Closed first, because Update gives the mouse to an open wait window before the message.
    m_wait->ResetState();
    ShowMessage(text);
}

void CMenuLogin::OnWaitCancelled() {
    m_wait->ResetState();
    CGameSpyPresence::GetInstance()->Disconnect();
    // The state is tested before it is reset below; in the other order the peer would never be
    // disconnected here. During the first step only the presence service is in use.
    if (m_connectionState == kConnectionPeerConnecting) CGameSpyPeer::GetInstance()->Disconnect(this);
    m_connectionState = kConnectionIdle;
    m_ready = true;
}

// Back to idle, so the player can try again without leaving the screen.
void CMenuLogin::OnErrorWindowClosed() {
    m_connectionState = kConnectionIdle;
    m_ready = true;
}

// Serves both the forgotten nick and the forgotten password button. Only the email of the login
// panel is needed, and the result is known when SendReminder returns, so there is no wait window.
void CMenuLogin::OnForgotPasswordOrNickFunctor() {
    const std::string email = m_email->GetText();
    if (email.empty()) return ShowMessage(20130);
    PasswordReminder reminder(LobbyHttpBase());
    if (!reminder.SetMethods(false, "", 0, 0)) return ShowMessage(20040);
    if (reminder.SendReminder(kReminderTemplate, email)) {
        // Logged as the failure is, so a run without a screen sees the answer too.
        MenuLog("GameMenu::CMenuLogin::OnForgotPasswordOrNickFunctor", "%s", MenuText(20110));
        return ShowMessage(20110);
    }
    MenuLog("GameMenu::CMenuLogin::OnForgotPasswordOrNickFunctor", "%s%s", MenuText(20129),
            reminder.GetErrorMessage().c_str());
    ShowMessage(20129);
}

}  // namespace GameMenu
