// The HTTP layer against the lobby server's reminder pages (run on a thread of the test) and
// against a scripted server that answers one request with fixed bytes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Lobby/Http.h"
#include "TestSupport.h"
#include "LobbyPagesThread.h"

namespace httptest {

// Started once per test and cleaned up again, so no test leans on another's start-up.
class CStarted {
public:
    CStarted() { HttpStartup(); }
    ~CStarted() { HttpCleanup(); }
};

int ListenLoopback(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return -1;
    port = ntohs(addr.sin_port);
    return fd;
}

// Accepts one connection, reads its request head and writes `answer`, then closes; when `silent`,
// answers nothing and keeps the connection until the client leaves.
class CScriptedServer {
public:
    CScriptedServer(std::string answer, bool silent = false) : m_answer(std::move(answer)), m_silent(silent) {
        m_fd = ListenLoopback(m_port);
        if (m_fd >= 0) m_thread = std::thread([this] { Run(); });
    }
    ~CScriptedServer() {
        if (m_thread.joinable()) m_thread.join();
        if (m_fd >= 0) ::close(m_fd);
    }
    std::string Url(const std::string& rest = "/p") const { return "http://127.0.0.1:" + std::to_string(m_port) + rest; }
    const std::string& Request() {
        if (m_thread.joinable()) m_thread.join();
        return m_request;
    }

private:
    void Run() {
        const int c = ::accept(m_fd, nullptr, nullptr);
        if (c < 0) return;
        char buf[4096];
        while (m_request.find("\r\n\r\n") == std::string::npos && m_request.size() < 65536) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            m_request.append(buf, static_cast<std::size_t>(n));
        }
        if (m_silent) {
            while (::recv(c, buf, sizeof buf, 0) > 0) {
            }
        } else {
            (void)!::send(c, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
        }
        ::close(c);
    }
    std::string m_answer;
    bool m_silent;
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::string m_request;
    std::thread m_thread;
};

// What a completion handler received.
struct SCompletion {
    int calls = 0;
    EHttpResult result = HTTP_UNKNOWN_ERROR;
    std::string body;
    bool nullOnFailure = false;
};

void Record(EHttpResult result, const char* buffer, std::size_t len, void* param) {
    auto* c = static_cast<SCompletion*>(param);
    ++c->calls;
    c->result = result;
    if (buffer) {
        c->body.assign(buffer, len);
        EXPECT_EQ(buffer[len], '\0');
    }
    c->nullOnFailure = buffer == nullptr && len == 0;
}

// A handler shaped as the game's: the answer's beginning, or the failure's text, in a zeroed
// 64-byte buffer, always terminated.
void IntoGameBuffer(EHttpResult result, const char* buffer, std::size_t len, void* param) {
    char* out = static_cast<char*>(param);
    if (result == HTTP_SUCCESS) {
        std::memcpy(out, buffer, len < 63 ? len : 63);
    } else {
        std::strncpy(out, HttpResultText(result), 63);
    }
    out[63] = '\0';
}

TEST(LobbyHttp, TheReminderPagesAnswerThroughTheLayer) {
    CStarted started;
    testsupport::ScopedTempDir dir;
    const std::filesystem::path outbox = dir.Path() / "outbox.txt";
    lobbytestsupport::CServiceThread server(outbox.string(), [](const std::string& key) { return key == "alice@example.com" ? key : std::string(); });
    ASSERT_TRUE(server.Ok());

    SCompletion methods;
    EXPECT_EQ(HttpGetFile(server.Url("/password/Enc.aspx?cry=0&cod=0").c_str(), Record, &methods), HTTP_SUCCESS);
    EXPECT_EQ(methods.calls, 1);
    EXPECT_EQ(methods.result, HTTP_SUCCESS);
    EXPECT_EQ(methods.body, "OK plain 0 0\r\n");

    // The game's request keeps the template's space; the layer carries it as %20.
    char answer[64] = {};
    EXPECT_EQ(HttpGetFile(server.Url("/password/Send.aspx?template=Template example&email=alice@example.com").c_str(), IntoGameBuffer, answer),
              HTTP_SUCCESS);
    EXPECT_STREQ(answer, "sent\r\n");
    EXPECT_EQ(testsupport::ReadFile(outbox), "reminder to=alice@example.com template=Template%20example email:alice@example.com from=127.0.0.1\n");

    SCompletion missing;
    EXPECT_EQ(HttpGetFile(server.Url("/password/Nothing.aspx").c_str(), Record, &missing), HTTP_FILE_NOT_FOUND);
    EXPECT_EQ(missing.calls, 1);
    EXPECT_TRUE(missing.nullOnFailure);
}

TEST(LobbyHttp, TheRequestLineCarriesTheAddressEscaped) {
    CStarted started;
    CScriptedServer server("HTTP/1.0 200 OK\r\n\r\nsent");
    SCompletion c;
    const std::string url = server.Url("/password/Send.aspx?template=Template example&email=a%25b#frag");
    EXPECT_EQ(HttpGetFile(url.c_str(), Record, &c), HTTP_SUCCESS);
    const std::string& request = server.Request();
    std::string head;
    ASSERT_EQ(HttpBuildRequest(url.c_str(), head), HTTP_SUCCESS);
    EXPECT_EQ(request, head);
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET /password/Send.aspx?template=Template%20example&email=a%25b HTTP/1.0");
    EXPECT_NE(request.find("\r\nHost: 127.0.0.1:"), std::string::npos);
    EXPECT_EQ(c.body, "sent");
}

struct SAnswerCase {
    const char* name;
    std::string answer;
    EHttpResult result;
    const char* body;
};

std::vector<SAnswerCase> AnswerCases() {
    const std::string big(kHttpMaxAnswer + 1, 'x');
    return {
        {"ok with length", "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nsentXX", HTTP_SUCCESS, "sent"},
        {"ok to the end", "HTTP/1.1 200 OK\nServer: s\n\nOK a b\r\n", HTTP_SUCCESS, "OK a b\r\n"},
        {"empty body", "HTTP/1.0 200 OK\r\n\r\n", HTTP_SUCCESS, ""},
        {"400", "HTTP/1.0 400 Bad Request\r\n\r\n", HTTP_REQUEST_REJECTED, nullptr},
        {"401", "HTTP/1.0 401 Unauthorized\r\n\r\n", HTTP_UNAUTHORIZED, nullptr},
        {"403", "HTTP/1.0 403 Forbidden\r\n\r\n", HTTP_FORBIDDEN, nullptr},
        {"404", "HTTP/1.0 404 Not Found\r\n\r\n", HTTP_FILE_NOT_FOUND, nullptr},
        {"503", "HTTP/1.0 503 Service Unavailable\r\n\r\nError: busy", HTTP_SERVER_ERROR, nullptr},
        {"redirect", "HTTP/1.0 302 Found\r\nLocation: /x\r\n\r\n", HTTP_BAD_RESPONSE, nullptr},
        {"no status line", "hello\r\n\r\n", HTTP_BAD_RESPONSE, nullptr},
        {"cut head", "HTTP/1.0 200 OK\r\nContent-", HTTP_BAD_RESPONSE, nullptr},
        {"nothing", "", HTTP_FILE_INCOMPLETE, nullptr},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nsent\r\n0\r\n\r\n", HTTP_BAD_RESPONSE, nullptr},
        {"bad length", "HTTP/1.0 200 OK\r\nContent-Length: -1\r\n\r\n", HTTP_BAD_RESPONSE, nullptr},
        {"short body", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nsent", HTTP_FILE_INCOMPLETE, nullptr},
        {"announced too big", "HTTP/1.0 200 OK\r\nContent-Length: 999999\r\n\r\n", HTTP_FILE_TOO_BIG, nullptr},
        {"too big", "HTTP/1.0 200 OK\r\n\r\n" + big, HTTP_FILE_TOO_BIG, nullptr},
    };
}

TEST(LobbyHttp, AnswersMapToResults) {
    CStarted started;
    const std::vector<SAnswerCase> cases = AnswerCases();
    for (const auto& c : cases) {
        CScriptedServer server(c.answer);
        SCompletion got;
        EXPECT_EQ(HttpGetFile(server.Url().c_str(), Record, &got), c.result) << c.name;
        EXPECT_EQ(got.calls, 1) << c.name;
        EXPECT_EQ(got.result, c.result) << c.name;
        if (c.body) {
            EXPECT_EQ(got.body, c.body) << c.name;
        } else {
            EXPECT_TRUE(got.nullOnFailure) << c.name;
        }
    }
}

// A server may cut its answer anywhere: read a byte at a time, each answer reads as it does whole.
TEST(LobbyHttp, AnAnswerCutIntoSingleBytesReadsAsTheWholeOne) {
    for (const SAnswerCase& c : AnswerCases()) {
        CHttpAnswer answer;
        EHttpResult result = HTTP_SUCCESS;
        for (std::size_t i = 0; i < c.answer.size() && result == HTTP_SUCCESS && !answer.Whole(); ++i)
            result = answer.Add(std::string_view(c.answer).substr(i, 1));
        if (result == HTTP_SUCCESS && !answer.Whole()) result = answer.Closed();
        EXPECT_EQ(result, c.result) << c.name;
        if (c.body && result == HTTP_SUCCESS) {
            EXPECT_EQ(answer.Body(), c.body) << c.name;
        }
    }
}

TEST(LobbyHttp, TheGamesBufferTakesAtMost63BytesOrTheFailuresText) {
    CStarted started;
    const std::string longAnswer(100, 'a');
    {
        CScriptedServer server("HTTP/1.0 200 OK\r\n\r\n" + longAnswer);
        char buffer[64] = {};
        EXPECT_EQ(HttpGetFile(server.Url().c_str(), IntoGameBuffer, buffer), HTTP_SUCCESS);
        EXPECT_EQ(std::string(buffer), longAnswer.substr(0, 63));
    }
    {
        CScriptedServer server("HTTP/1.0 500 Internal Server Error\r\n\r\n");
        char buffer[64] = {};
        EXPECT_EQ(HttpGetFile(server.Url().c_str(), IntoGameBuffer, buffer), HTTP_SERVER_ERROR);
        EXPECT_STREQ(buffer, "Server Error");
    }
}

TEST(LobbyHttp, AServerThatNeverAnswersEndsAtTheTimeLimit) {
    CStarted started;
    CScriptedServer server("", true);
    SCompletion c;
    EXPECT_EQ(HttpGetFile(server.Url().c_str(), Record, &c, 50), HTTP_FILE_INCOMPLETE);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(HttpResultText(c.result), std::string("File Incomplete"));
}

TEST(LobbyHttp, BadAddressesAndClosedPortsFailBeforeAnyExchange) {
    CStarted started;
    std::uint16_t closedPort = 0;
    const int fd = ListenLoopback(closedPort);
    ASSERT_GE(fd, 0);
    ::close(fd);  // nobody listens there now
    const std::string tooLong = "http://127.0.0.1/" + std::string(kHttpMaxUrl, 'a');
    const struct {
        std::string url;
        EHttpResult result;
    } cases[] = {
        {"ftp://127.0.0.1/x", HTTP_PARSE_URL_FAILED},
        {"http://", HTTP_PARSE_URL_FAILED},
        {"http:///x", HTTP_PARSE_URL_FAILED},
        {"http://127.0.0.1:0/x", HTTP_PARSE_URL_FAILED},
        {"http://127.0.0.1:65536/x", HTTP_PARSE_URL_FAILED},
        {"http://127.0.0.1:/x", HTTP_PARSE_URL_FAILED},
        {"http://user@127.0.0.1/x", HTTP_PARSE_URL_FAILED},
        {"http://host name/x", HTTP_PARSE_URL_FAILED},
        {"http://[::1/x", HTTP_PARSE_URL_FAILED},
        {tooLong, HTTP_BUFFER_OVERFLOW},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/x", HTTP_CONNECT_FAILED},
    };
    for (const auto& c : cases) {
        SCompletion got;
        EXPECT_EQ(HttpGetFile(c.url.c_str(), Record, &got), c.result) << c.url;
        EXPECT_EQ(got.calls, 1) << c.url;
    }
    EXPECT_EQ(HttpGetFile(nullptr, nullptr, nullptr), HTTP_PARSE_URL_FAILED);
    // A name that never resolves fails, at the latest when the time limit ends the wait.
    SCompletion unknown;
    EXPECT_EQ(HttpGetFile("http://lobby.invalid/x", Record, &unknown, 500), HTTP_HOST_LOOKUP_FAILED);
    EXPECT_EQ(unknown.calls, 1);
}

TEST(LobbyHttp, StartUpIsCounted) {
    ASSERT_FALSE(HttpIsStarted());
    CScriptedServer server("HTTP/1.0 200 OK\r\n\r\nsent");
    SCompletion c;
    EXPECT_EQ(HttpGetFile(server.Url().c_str(), Record, &c), HTTP_SOCKET_INIT_FAILED);
    EXPECT_EQ(c.calls, 1);
    HttpStartup();
    HttpStartup();
    HttpCleanup();
    EXPECT_TRUE(HttpIsStarted());
    EXPECT_EQ(HttpGetFile(server.Url().c_str(), Record, &c), HTTP_SUCCESS);
    HttpCleanup();
    EXPECT_FALSE(HttpIsStarted());
    HttpCleanup();  // one clean-up too many changes nothing
    HttpStartup();
    EXPECT_TRUE(HttpIsStarted());
    HttpCleanup();
    EXPECT_FALSE(HttpIsStarted());
}

TEST(LobbyHttp, EveryResultHasItsText) {
    const char* texts[] = {"No Error",          "Out of Memory",         "Buffer overflow", "Failed to Parse URL",
                           "Host lookup Failed", "Socket Init Failed",   "Connection Failed", "Bad Responce",
                           "Host Rejected Request", "Not Authorized for Request", "Forbidden", "File not Found",
                           "Server Error",      "File read Failed",      "File Incomplete", "File is Too Big!",
                           "Unknown Error"};
    for (int r = HTTP_SUCCESS; r <= HTTP_UNKNOWN_ERROR; ++r) EXPECT_STREQ(HttpResultText(r), texts[r]) << r;
    EXPECT_STREQ(HttpResultText(-1), "Unknown Error");
    EXPECT_STREQ(HttpResultText(HTTP_UNKNOWN_ERROR + 1), "Unknown Error");
}

}  // namespace httptest
