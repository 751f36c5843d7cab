// The two modal windows of a screen that waits for a network game: the waiting window with its
// cancel button, and the message that tells why a game did not start. While either is open it
// alone gets the mouse and the keys. Ending the waiting ends the network game and takes the
// interface back to the menus.
#pragma once

#include <memory>
#include <string>

#include "Menus/Framework/MenuButton.h"

namespace GameMenu {

class CMenuConfirmationWindow;

// The first IPv4 address of this machine that is not the loopback one ("127.0.0.1" when there is
// none), and the line a waiting host shows: where a joiner on another machine connects.
std::string LocalNetworkAddress();
std::string HostAddressLine(int port);
// The waiting text with the connected count, and the host's address line under it.
std::string WaitingText(const char* waiting, int connected, int port);

class CNetWaitWindows {
public:
    struct Textures {
        TRefPtr<CTexture> window, backdrop, cancel, cancelHovered, ok, okHovered;
    };

    CNetWaitWindows();
    ~CNetWaitWindows();
    CNetWaitWindows(const CNetWaitWindows&) = delete;
    CNetWaitWindows& operator=(const CNetWaitWindows&) = delete;

    // onCancel runs after the cancel button closed the waiting window (and on Escape).
    void Build(const Textures& textures, const std::string& waitText, ClickAction onCancel);
    void Release();

    void OpenWait();
    // Closes the waiting, ends the network game and sets the interface back to the menus.
    void EndWait();
    // As EndWait, then the message of the text id.
    void Fail(int textId);
    // Closes the waiting window only: the game it waited for is starting.
    void CloseWait();

    bool IsWaitOpen() const;
    bool IsMessageOpen() const;
    bool IsAnyOpen() const { return IsWaitOpen() || IsMessageOpen(); }
    // The frame's mouse to the open window alone; true when one was open.
    bool TakeMouse();
    // While a window is open every key is its: Escape or Enter close the message, Escape on the
    // waiting cancels it. False when neither is open.
    bool OnKey(const char* key);
    void Draw();

    CMenuConfirmationWindow* GetWaitWindow() const { return m_wait.get(); }
    CMenuConfirmationWindow* GetMessageWindow() const { return m_message.get(); }

private:
    std::unique_ptr<CMenuConfirmationWindow> m_wait;
    std::unique_ptr<CMenuConfirmationWindow> m_message;
    ClickAction m_onCancel;
};

}  // namespace GameMenu
