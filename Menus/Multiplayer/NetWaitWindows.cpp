/*
 * Runs the waiting window and the message window of a screen that waits for a network game, and
 * builds the text a waiting host shows. Build must come first to create both windows; before it
 * and after Release the other methods find null pointers and skip them. EndWait and Fail also stop
 * the network game through NetControl, while CloseWait touches only the window.
 */
#include "Menus/Multiplayer/NetWaitWindows.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <vector>

#include "Comun/Texto.h"

#include "Config/Config.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Multiplayer/NetControlSeam.h"

namespace GameMenu {

namespace {

constexpr unsigned char kEscape = 27;
constexpr unsigned char kEnter = 13;
constexpr float kAnswerWidth = 0.0439453125f;
constexpr float kAnswerHeight = 0.05859375f;
constexpr int kMenusInterface = 2;

constexpr int kJoinAtTextId = 11569;

}  // namespace

std::string LocalNetworkAddress() {
    std::string address = "127.0.0.1";
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return address;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // getifaddrs may list an interface without an address, so the null test has to come before
        // the family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP)) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
            address = text;
            // Leaves the loop rather than the function, so the list is still freed below.
            break;
        }
    }
    freeifaddrs(list);
    return address;
}

std::string HostAddressLine(int port) {
    const char* label = CTexto::GetInstancePtr()->GetText(kJoinAtTextId);
    return std::string(label ? label : "") + " " + LocalNetworkAddress() + ":" + std::to_string(port);
}

// A negative count is shown as 0, and a null text as an empty one.
std::string WaitingText(const char* waiting, int connected, int port) {
    return std::string(waiting ? waiting : "") + " " + std::to_string(connected < 0 ? 0 : connected) + "\n" +
           HostAddressLine(port);
}

CNetWaitWindows::CNetWaitWindows() = default;

CNetWaitWindows::~CNetWaitWindows() = default;

void CNetWaitWindows::Build(const Textures& textures, const std::string& waitText, ClickAction onCancel) {
    m_onCancel = std::move(onCancel);
    // The button captures this and reads m_onCancel at the click, so this object must stay where
    // it is while the window lives.
    auto* cancel = new CMenuButton(textures.cancel, textures.cancelHovered, "", 0.4f, 0.4f,
                                   [this] { if (m_onCancel) m_onCancel(); }, kAnswerWidth, kAnswerHeight, 0);
    m_wait = std::make_unique<CMenuConfirmationWindow>(textures.window, textures.backdrop,
                                                       std::vector<CMenuButton*>{cancel}, waitText);
    auto* ok = new CMenuButton(textures.ok, textures.okHovered, "", 0.4f, 0.4f, ClickAction(), kAnswerWidth,
                               kAnswerHeight, 0);
    m_message = std::make_unique<CMenuConfirmationWindow>(textures.window, textures.backdrop,
                                                          std::vector<CMenuButton*>{ok}, "");
}

void CNetWaitWindows::Release() {
    m_wait.reset();
    m_message.reset();
    m_onCancel.clear();
}

void CNetWaitWindows::OpenWait() {
    if (m_wait) m_wait->Open("", -1);
}

void CNetWaitWindows::CloseWait() {
    if (m_wait) m_wait->ResetState();
}

// The network game is ended even when no waiting window is open or built.
void CNetWaitWindows::EndWait() {
    CloseWait();
    C_Config::GetInstancePtr()->INTERFACE_MODE = kMenusInterface;
    NetControl().End();
}

// The waiting closes before the message opens, so the two windows are not up together.
void CNetWaitWindows::Fail(int textId) {
    EndWait();
    if (m_message) m_message->Open(MenuText(textId), 1);
}

bool CNetWaitWindows::IsWaitOpen() const { return m_wait && m_wait->IsOpen(); }

bool CNetWaitWindows::IsMessageOpen() const { return m_message && m_message->IsOpen(); }

// The message comes first; the waiting window is offered the mouse only when the message did not
// take it.
bool CNetWaitWindows::TakeMouse() { return MouseToCheckedElement(m_message.get()) || MouseToCheckedElement(m_wait.get()); }

bool CNetWaitWindows::OnKey(const char* key) {
    // Only the first byte counts. A null key becomes 0, which matches neither key but is still
    // swallowed while a window is open.
    const unsigned char k = key ? static_cast<unsigned char>(key[0]) : 0;
    if (IsMessageOpen()) {
        if (k == kEscape || k == kEnter) m_message->ResetState();
        return true;
    }
    if (IsWaitOpen()) {
        // Escape only runs the callback. The window stays open until that callback calls EndWait
        // or CloseWait.
        if (k == kEscape && m_onCancel) m_onCancel();
        return true;
    }
    return false;
}

void CNetWaitWindows::Draw() {
    if (m_wait) m_wait->Draw();
    if (m_message) m_message->Draw();
}

}  // namespace GameMenu
