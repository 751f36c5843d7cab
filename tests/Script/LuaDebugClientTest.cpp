// The remote debugger client over loopback TCP, alone and through the engine. The debugger's port
// is fixed: a test that needs it free or needs to listen on it is skipped when something else
// holds it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "Platform/LuaDebug/LuaDebugClient.h"
#include "ScriptTestSupport.h"

namespace {

using scripttest::EngineFixture;
using scripttest::GlobalNumber;

// A socket bound to 127.0.0.1:7550. listen false keeps the port taken but refusing connections,
// so that no other program can answer while a test expects a refusal.
class PortHolder {
public:
    explicit PortHolder(bool listening) {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_socket < 0) return;
        // The refusing holder binds exclusively, so that no listener of a test running in parallel
        // can take the port while it expects refusals.
        const int on = 1;
        if (listening) setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kQDEDebugPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            (listening && listen(m_socket, 4) != 0)) {
            close(m_socket);
            m_socket = -1;
        }
    }
    ~PortHolder() {
        if (m_peer >= 0) close(m_peer);
        if (m_socket >= 0) close(m_socket);
    }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    bool Held() const { return m_socket >= 0; }

    // Takes the pending connection; false when none is waiting.
    bool Accept() {
        pollfd waiting{m_socket, POLLIN, 0};
        if (poll(&waiting, 1, 0) != 1) return false;
        m_peer = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        return m_peer >= 0;
    }
    // Everything the client sent until it closed (bounded wait, so a broken client fails the test
    // instead of hanging it).
    std::string ReadUntilClosed() {
        std::string text;
        char buffer[256];
        for (;;) {
            pollfd waiting{m_peer, POLLIN, 0};
            if (poll(&waiting, 1, 10000) != 1) return text + "<timed out>";
            const ssize_t got = read(m_peer, buffer, sizeof buffer);
            if (got <= 0) return text;
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }

private:
    int m_socket = -1;
    int m_peer = -1;
};

// Any non-null pointer serves as the state for the client alone.
lua_State* FakeState() {
    static int dummy;
    return reinterpret_cast<lua_State*>(&dummy);
}

std::string Hello() { return "HELLO zrhab-lua-debug 1 pid " + std::to_string(getpid()) + "\n"; }

class LuaDebugClientTest : public ::testing::Test {
protected:
    void TearDown() override { QDEDebugClient_Shutdown(); }
};

TEST_F(LuaDebugClientTest, CallsOutOfOrderOrWithBadArgumentsFail) {
    EXPECT_EQ(QDEDebugClient_Connect(nullptr, kQDEDebugPort), QDE_DEBUG_ERROR_NOT_READY);
    EXPECT_EQ(QDEDebugClient_Initialize(nullptr), QDE_DEBUG_ERROR_NO_STATE);
    ASSERT_EQ(QDEDebugClient_Initialize(FakeState()), QDE_DEBUG_OK);
    for (int port : {0, 80, 7551, -1, 65536 + kQDEDebugPort}) {
        EXPECT_EQ(QDEDebugClient_Connect(nullptr, port), QDE_DEBUG_ERROR_PORT) << port;
    }
    // Disconnecting and shutting down without a connection are harmless.
    EXPECT_EQ(QDEDebugClient_Disconnect(), QDE_DEBUG_OK);
    EXPECT_EQ(QDEDebugClient_Shutdown(), QDE_DEBUG_OK);
    EXPECT_EQ(QDEDebugClient_Connect(nullptr, kQDEDebugPort), QDE_DEBUG_ERROR_NOT_READY);
}

TEST_F(LuaDebugClientTest, ConnectFailsWhenNobodyListens) {
    PortHolder refusing(false);
    if (!refusing.Held()) GTEST_SKIP() << "port " << kQDEDebugPort << " is in use";
    ASSERT_EQ(QDEDebugClient_Initialize(FakeState()), QDE_DEBUG_OK);
    EXPECT_EQ(QDEDebugClient_Connect(nullptr, kQDEDebugPort), QDE_DEBUG_ERROR_CONNECT);
    EXPECT_FALSE(QDEDebugClient_IsConnected());
}

TEST_F(LuaDebugClientTest, ConnectsToTheLoopbackDebuggerWhateverTheHost) {
    PortHolder debugger(true);
    if (!debugger.Held()) GTEST_SKIP() << "port " << kQDEDebugPort << " is in use";
    ASSERT_EQ(QDEDebugClient_Initialize(FakeState()), QDE_DEBUG_OK);
    // The host is ignored: only this machine's loopback is ever tried.
    ASSERT_EQ(QDEDebugClient_Connect("192.0.2.1", kQDEDebugPort), QDE_DEBUG_OK);
    EXPECT_TRUE(QDEDebugClient_IsConnected());
    EXPECT_EQ(QDEDebugClient_Connect(nullptr, kQDEDebugPort), QDE_DEBUG_OK);  // already connected
    ASSERT_TRUE(debugger.Accept());
    EXPECT_EQ(QDEDebugClient_Disconnect(), QDE_DEBUG_OK);
    EXPECT_FALSE(QDEDebugClient_IsConnected());
    EXPECT_EQ(debugger.ReadUntilClosed(), Hello() + "BYE\n");
}

class ScriptDebuggerTest : public EngineFixture {};

TEST_F(ScriptDebuggerTest, InitWithDebugAndNoDebuggerLogsAndWorksWithoutIt) {
    PortHolder refusing(false);
    if (!refusing.Held()) GTEST_SKIP() << "port " << kQDEDebugPort << " is in use";
    Engine()->Init(true);
    ASSERT_NE(L(), nullptr);
    EXPECT_FALSE(Engine()->IsDebuggerConnected());
    const std::vector<std::string> expected = {
        "(37) : Script::ScriptEngine::Init : Script engine: Initializing",
        "Script\\ScriptEngine(229) : Script::ScriptEngine::ConnectToDebugger : Error connecting to debug server",
        "(61) : Script::ScriptEngine::Init : Script engine: Correctly initialized",
    };
    EXPECT_EQ(LogLines(), expected);
    // A later attempt tries again.
    MarkLog();
    EXPECT_FALSE(Engine()->ConnectToDebugger());
    EXPECT_EQ(LogLines().size(), 1u);
}

TEST_F(ScriptDebuggerTest, WithoutAStateTheDebugEngineCannotStart) {
    EXPECT_FALSE(Engine()->ConnectToDebugger());
    const std::vector<std::string> expected = {
        "Script\\ScriptEngine(222) : Script::ScriptEngine::ConnectToDebugger : Error initializing debug engine",
    };
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(ScriptDebuggerTest, AnAttachedDebuggerKeepsTheStateAcrossClear) {
    PortHolder debugger(true);
    if (!debugger.Held()) GTEST_SKIP() << "port " << kQDEDebugPort << " is in use";
    Engine()->Init(true);
    ASSERT_TRUE(Engine()->IsDebuggerConnected());
    ASSERT_TRUE(debugger.Accept());
    lua_State* state = L();
    lua_pushnumber(state, 7);
    lua_setglobal(state, "Kept");

    // A second attach while attached: false, and no line.
    MarkLog();
    EXPECT_FALSE(Engine()->ConnectToDebugger());
    EXPECT_TRUE(LogLines().empty());

    // Clear only collects: same state, same globals, debugger still attached.
    Engine()->Clear();
    EXPECT_EQ(L(), state);
    EXPECT_EQ(GlobalNumber(L(), "Kept"), 7.0);
    EXPECT_TRUE(Engine()->IsDebuggerConnected());
    Engine()->Init(true);  // as a mode entry does: only its two lines
    const std::vector<std::string> expected = {
        "(90) : Script::ScriptEngine::Clear : Script engine: Clearing",
        "(37) : Script::ScriptEngine::Init : Script engine: Initializing",
        "(61) : Script::ScriptEngine::Init : Script engine: Correctly initialized",
    };
    EXPECT_EQ(LogLines(), expected);

    // Release says goodbye and closes the connection.
    Engine()->Release();
    EXPECT_FALSE(Engine()->IsDebuggerConnected());
    EXPECT_FALSE(QDEDebugClient_IsConnected());
    EXPECT_EQ(debugger.ReadUntilClosed(), Hello() + "BYE\n");
}

}  // namespace
