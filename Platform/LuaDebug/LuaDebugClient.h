// The remote Lua debugger client: attaches the program's Lua state to a debugger that listens on
// this machine. Four calls, each 0 on success and a non-zero code on failure, main thread only:
//   QDEDebugClient_Initialize (state)   remembers the state to debug (again: replaces it)
//   QDEDebugClient_Connect (host, port)  TCP connection to the debugger, then the hello line
//   QDEDebugClient_Disconnect ()         the goodbye line, then the connection is closed
//   QDEDebugClient_Shutdown ()           closes any connection and forgets the state
//
// The client only ever connects to the loopback interface, 127.0.0.1, port 7550: the host
// argument is ignored (a debugger elsewhere is out of reach by design) and any other port fails.
// It never listens. A connection that is refused or not accepted within a short time fails; the
// call does not hang.
//
// Wire protocol (text lines ending in "\n", client to debugger only):
//   "HELLO zrhab-lua-debug 1 pid <process id>"   once connected
//   "BYE"                                        on Disconnect
#pragma once

struct lua_State;

enum : int {
    QDE_DEBUG_OK = 0,
    QDE_DEBUG_ERROR_NO_STATE = 1,     // Initialize without a state
    QDE_DEBUG_ERROR_NOT_READY = 2,    // Connect before Initialize
    QDE_DEBUG_ERROR_PORT = 3,         // a port other than the debugger's
    QDE_DEBUG_ERROR_CONNECT = 4,      // nobody accepted the connection, or the hello failed
};

// The debugger's port.
constexpr int kQDEDebugPort = 7550;
// How long Connect waits for the debugger to accept, in milliseconds.
constexpr int kQDEDebugConnectTimeoutMs = 500;

int QDEDebugClient_Initialize(lua_State* state);
int QDEDebugClient_Connect(const char* host, int port);
int QDEDebugClient_Disconnect();
int QDEDebugClient_Shutdown();

// For tests: whether a connection is open.
bool QDEDebugClient_IsConnected();
