#include "Platform/LuaDebug/LuaDebugClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Plain data only: the script engine may disconnect while the process exits, after other
// statics are gone.
lua_State* g_state = nullptr;
int g_socket = -1;

// Sends all of text; false when the connection is gone. Never raises SIGPIPE.
bool SendLine(int socket, const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t sent = send(socket, text, left, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd waiting{socket, POLLOUT, 0};
                if (poll(&waiting, 1, kQDEDebugConnectTimeoutMs) > 0) continue;
            }
            return false;
        }
        text += sent;
        left -= static_cast<std::size_t>(sent);
    }
    return true;
}

void CloseSocket() {
    if (g_socket >= 0) close(g_socket);
    g_socket = -1;
}

// A non-blocking connect bounded by the timeout; the socket, or -1.
int ConnectLoopback(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int result = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (result != 0 && errno == EINPROGRESS) {
        pollfd waiting{socket, POLLOUT, 0};
        int ready;
        do {
            ready = poll(&waiting, 1, kQDEDebugConnectTimeoutMs);
        } while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t length = sizeof error;
        if (ready == 1 && getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) result = 0;
    }
    if (result != 0) {
        close(socket);
        return -1;
    }
    return socket;
}

}  // namespace

int QDEDebugClient_Initialize(lua_State* state) {
    if (!state) return QDE_DEBUG_ERROR_NO_STATE;
    g_state = state;
    return QDE_DEBUG_OK;
}

int QDEDebugClient_Connect(const char* /*host*/, int port) {
    if (!g_state) return QDE_DEBUG_ERROR_NOT_READY;
    if (port != kQDEDebugPort) return QDE_DEBUG_ERROR_PORT;
    if (g_socket >= 0) return QDE_DEBUG_OK;
    const int socket = ConnectLoopback(port);
    if (socket < 0) return QDE_DEBUG_ERROR_CONNECT;
    char hello[64];
    std::snprintf(hello, sizeof hello, "HELLO zrhab-lua-debug 1 pid %ld\n", static_cast<long>(getpid()));
    if (!SendLine(socket, hello)) {
        close(socket);
        return QDE_DEBUG_ERROR_CONNECT;
    }
    g_socket = socket;
    return QDE_DEBUG_OK;
}

int QDEDebugClient_Disconnect() {
    if (g_socket >= 0) SendLine(g_socket, "BYE\n");
    CloseSocket();
    return QDE_DEBUG_OK;
}

int QDEDebugClient_Shutdown() {
    CloseSocket();
    g_state = nullptr;
    return QDE_DEBUG_OK;
}

bool QDEDebugClient_IsConnected() { return g_socket >= 0; }
