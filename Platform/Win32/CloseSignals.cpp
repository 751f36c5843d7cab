// SIGINT and SIGTERM as the user closing the window: the handler only counts the signal; the
// message pump turns the first one into WM_CLOSE on the main window, so the game shuts down as
// it does for a close button. A second signal ends the process at once.
#include <atomic>
#include <csignal>

#include "Platform/Win32/Internal.h"

namespace {

std::atomic<int> g_received{0};   // written by the handler
std::atomic<int> g_delivered{0};  // the count already turned into a close request
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free counter");

extern "C" void OnCloseSignal(int signal) {
    if (g_received.fetch_add(1) > 0) {
        // The orderly shutdown was already asked for: end now, with the signal's own status.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

// The first window without an owner: the one the game created first.
HWND MainWindow() {
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!GetWindow(w, GW_OWNER)) return w;
    }
    return nullptr;
}

}  // namespace

bool Platform::CloseOnTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = &OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

void Platform::detail::DeliverCloseSignal() {
    const int received = g_received.load();
    if (received == g_delivered.load()) return;
    g_delivered.store(received);
    if (HWND window = MainWindow()) {
        SendMessageA(window, WM_CLOSE, 0, 0);
    } else {
        PostQuitMessage(0);  // no window yet: the quit message ends whatever loop reads it
    }
}

void Platform::ResetCloseSignalsForTesting() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    g_received.store(0);
    g_delivered.store(0);
}
