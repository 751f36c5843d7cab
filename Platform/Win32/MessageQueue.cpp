// The process's one message queue. SDL events become messages when the queue is polled.
#include <algorithm>
#include <deque>
#include <mutex>

#include "Platform/Win32/Internal.h"
#include "Platform/Win32/VirtualKeys.h"

namespace {

// Not recursive: code holding it must not call PostMessageA or anything else that locks it.
std::mutex g_mutex;  // other threads may post
std::deque<MSG> g_queue;

// Stamps the time and the last known cursor position at posting, not at retrieval.
MSG MakeMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return MSG{hwnd, msg, wParam, lParam, timeGetTime(), Platform::detail::LastCursor()};
}

// A null hwnd accepts messages of every window, and a 0/0 range accepts every message. WM_QUIT is
// queued with a null window, so a peek limited to one window passes over it.
bool Matches(const MSG& m, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (hwnd && m.hwnd != hwnd) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return m.message >= filterMin && m.message <= filterMax;
}

}  // namespace

void Platform::detail::DropMessagesFor(HWND hwnd) {
    std::lock_guard lock(g_mutex);
    std::erase_if(g_queue, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null window is allowed and queues a message that belongs to no window.
    if (hwnd && !Platform::detail::IsLiveWindow(hwnd)) return FALSE;
    std::lock_guard lock(g_mutex);
    g_queue.push_back(MakeMessage(hwnd, msg, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    std::lock_guard lock(g_mutex);
    g_queue.push_back(MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0));
}

// Never waits: it first turns pending signals and SDL events into messages, then returns the
// oldest match, or FALSE if there is none.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    if (!msg) return FALSE;
    Platform::detail::DeliverCloseSignal();
    if (Platform::detail::EnsureVideo()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) Platform::detail::TranslateSdlEvent(event);
    }
    // Taken only after the event pump, since translating an event can post messages, which locks
    // the same mutex.
    std::lock_guard lock(g_mutex);
    const auto it = std::find_if(g_queue.begin(), g_queue.end(),
                                 [&](const MSG& m) { return Matches(m, hwnd, filterMin, filterMax); });
    if (it == g_queue.end()) return FALSE;
    *msg = *it;
    // Without PM_REMOVE the message stays queued and the next matching peek returns it again.
    if (removeMsg & PM_REMOVE) g_queue.erase(it);
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        // SDL gives no text event for these keys; the character comes right after its key.
        switch (msg->wParam) {
        case VK_BACK:
        case VK_TAB:
        case VK_RETURN:
        case VK_ESCAPE: {
            std::lock_guard lock(g_mutex);
            // Goes to the front so that the character precedes input already queued behind its
            // key.
            g_queue.push_front(MakeMessage(msg->hwnd, WM_CHAR, msg->wParam, msg->lParam));
            break;
        }
        default:
            break;
        }
    }
    const UINT m = msg->message;
    // TRUE means a key message was passed in, whether or not a character was queued.
    return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
}

LRESULT DispatchMessageA(const MSG* msg) {
    // The window may have been destroyed after its message was fetched, so it is checked before
    // its procedure is used. Messages without a window end here too.
    if (!msg || !Platform::detail::IsLiveWindow(msg->hwnd)) return 0;
    return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
