// The reminder pages over loopback: the service in the test's own poll loop, a raw client socket.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "tools/LobbyServer/HttpService.h"

namespace httpservicetest {

// The kernel completes the handshake from the listen queue, so this returns before the service has
// accepted anything, and one thread can play both sides. The caller owns the descriptor, and
// Finish closes it. On failure the half-made socket is closed and the result is -1.
int Connect(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

// MSG_NOSIGNAL turns a send to a closed peer into a failed assertion instead of a SIGPIPE that
// would end the whole test program. A failed ASSERT leaves only this helper, so the calling test
// runs on.
void Send(int fd, const std::string& bytes) { ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }

// One poll round over the service and the client; returns false when the client saw the end.
// Loopback delivers a sent request before send returns, so a round that expects no answer does not
// wait (`waitMs` 0).
bool Round(lobby::CHttpService& service, int client, std::string& received, int waitMs = 2000) {
    std::vector<pollfd> fds;
    service.AppendPollFds(fds);
    // The client is polled beside the service's own sockets, so an arriving answer ends the wait
    // as well as work for the service does.
    fds.push_back({client, POLLIN, 0});
    ::poll(fds.data(), fds.size(), waitMs);
    service.Serve(fds);
    char buf[4096];
    // The client socket is blocking and poll may have woken for the service alone. Without
    // MSG_DONTWAIT this recv could hang the one thread that has to produce the answer.
    const ssize_t n = ::recv(client, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) received.append(buf, static_cast<std::size_t>(n));
    // Zero bytes is an orderly close, and an error such as a reset also counts as the end. EAGAIN
    // only says that nothing has arrived yet, so the connection is still up.
    return !(n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK));
}

// Serves until the service has closed every connection.
void Settle(lobby::CHttpService& service) {
    // The round limit keeps a connection that never closes from hanging the test. Nothing is
    // reported when the rounds run out, so a caller that depends on the result checks
    // ConnectionCount itself.
    for (int round = 0; round < 50 && service.ConnectionCount() > 0; ++round) {
        std::vector<pollfd> fds;
        service.AppendPollFds(fds);
        ::poll(fds.data(), fds.size(), 2000);
        service.Serve(fds);
    }
}

// Runs the service until the client's connection ends; what the client received.
std::string Finish(lobby::CHttpService& service, int client) {
    std::string received;
    // The work is in the loop condition: Round appends to `received` and ends the loop once the
    // client sees the close. After 200 rounds it gives up and returns what has come so far.
    for (int round = 0; round < 200 && Round(service, client, received); ++round) {
    }
    ::close(client);
    return received;
}

struct SAnswer {
    int status = 0;
    std::string body;
};

// For "HTTP/1.0 200 OK\r\n\r\nsent\r\n" this gives status 200 and body "sent\r\n". An answer that
// does not start with "HTTP/1.0 " keeps status 0, and one without a blank line keeps an empty
// body, so both fail the comparisons in the tests.
SAnswer Split(const std::string& raw) {
    SAnswer a;
    // The 9 is the length of "HTTP/1.0 ", so atoi starts at the status digits and stops at the
    // space after them.
    if (raw.rfind("HTTP/1.0 ", 0) == 0) a.status = std::atoi(raw.c_str() + 9);
    const std::size_t end = raw.find("\r\n\r\n");
    if (end != std::string::npos) a.body = raw.substr(end + 4);
    return a;
}

// Each test gets its own directory, accounts and listening service. The service has no thread
// here: it moves only while Round, Settle or Finish calls Serve, so a test decides when it
// accepts, reads and answers.
class HttpServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system choose a free port, so tests running side by side do not collide.
        // Port() then tells the clients which one it was.
        ASSERT_TRUE(m_service.Listen(0, &m_error)) << m_error;
        ASSERT_NE(m_service.Port(), 0);
        m_service.SetLog([this](const std::string& line) { m_log.push_back(line); });
    }
    // `head` must hold everything up to and including the blank line, or the service goes on
    // waiting for the rest. Every call makes a new connection.
    SAnswer Get(const std::string& head) {
        const int fd = Connect(m_service.Port());
        // ASSERT cannot be used in a function that returns a value, hence EXPECT and the early
        // return of an empty answer with status 0.
        EXPECT_GE(fd, 0);
        if (fd < 0) return {};
        Send(fd, head);
        return Split(Finish(m_service, fd));
    }
    // The target goes out exactly as given, with no escaping, so a test can send a raw space or a
    // broken escape.
    SAnswer Page(const std::string& target) { return Get("GET " + target + " HTTP/1.0\r\n\r\n"); }
    std::string Outbox() const { return testsupport::ReadFile(m_outbox); }

    // Members are built in this order, and the order matters: m_outbox needs m_dir, and m_service
    // needs m_outbox and has a lookup that reads m_accounts. On the way out the service goes
    // before the directory is removed.
    testsupport::ScopedTempDir m_dir;
    std::filesystem::path m_outbox = m_dir.Path() / "outbox.txt";
    // One lookup serves addresses, nicks and profile ids, the ids as decimal text. Each key maps
    // to the address the reminder goes to, and a key that is not here yields an empty string,
    // which the outbox shows as "to=none".
    std::map<std::string, std::string> m_accounts = {
        {"alice@example.com", "alice@example.com"}, {"Alice", "alice@example.com"}, {"100001", "bob@example.com"}};
    lobby::CHttpService m_service{m_outbox.string(), [this](const std::string& key) {
                                      auto it = m_accounts.find(key);
                                      return it == m_accounts.end() ? std::string() : it->second;
                                  }};
    std::vector<std::string> m_log;
    std::string m_error;
};

TEST_F(HttpServiceTest, MethodsPageOffersNoCipherAndBase64OnRequest) {
    // Values within 0..7 that are not offered fall back to plain: cry=7&cod=3 is answered with 0
    // 0. A missing parameter, an extra one or an 8 is refused instead.
    const struct {
        const char* query;
        const char* body;
    } cases[] = {
        {"cry=0&cod=0", "OK plain 0 0\r\n"},
        {"cry=0&cod=1", "OK base64 0 1\r\n"},
        {"cry=1&cod=0", "OK plain 0 0\r\n"},
        {"cry=7&cod=3", "OK plain 0 0\r\n"},
        {"cry=0", "Error: the query needs cry and cod, each 0..7\r\n"},
        {"cry=8&cod=0", "Error: the query needs cry and cod, each 0..7\r\n"},
        {"cry=0&cod=0&x=1", "Error: the query needs cry and cod, each 0..7\r\n"},
    };
    for (const auto& c : cases) {
        const SAnswer a = Page(std::string("/password/Enc.aspx?") + c.query);
        // A refused query still has status 200, and only the body tells it from an accepted one.
        EXPECT_EQ(a.status, 200) << c.query;
        EXPECT_EQ(a.body, c.body) << c.query;
    }
    // Neither listening nor answering this page creates the outbox file.
    EXPECT_FALSE(std::filesystem::exists(m_outbox));
}

TEST_F(HttpServiceTest, TheGamesReminderRequestIsSentAndLandsInTheOutbox) {
    // As the game builds it: the template's space unescaped, the address's '@' kept.
    SAnswer a = Page("/password/Send.aspx?template=Template example&email=alice@example.com");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "sent\r\n");
    // Everything outside the unreserved set escaped, as a stricter client sends it.
    a = Page("/password/Send.aspx?template=Template%20example&email=alice%40example.com");
    EXPECT_EQ(a.body, "sent\r\n");
    a = Page("/password/Send.aspx?template=Template%20example&email=Alice");
    EXPECT_EQ(a.body, "sent\r\n");
    // The lines stand in the order of the requests. `to` is the address that was looked up, while
    // the last field keeps the key as the client gave it, so the nick gives email:Alice. The
    // template is written escaped again, which keeps its space from looking like a field
    // separator.
    EXPECT_EQ(Outbox(),
              "reminder to=alice@example.com template=Template%20example email:alice@example.com from=127.0.0.1\n"
              "reminder to=alice@example.com template=Template%20example email:alice@example.com from=127.0.0.1\n"
              "reminder to=alice@example.com template=Template%20example email:Alice from=127.0.0.1\n");
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(m_dir.Path()))
        EXPECT_EQ(e.path().filename(), "outbox.txt") << "no temporary file stays";
}

TEST_F(HttpServiceTest, UnknownAccountsGetTheSameAnswer) {
    // The body is the one a known account gets. Only the outbox line, with to=none, records that
    // the lookup found nothing.
    EXPECT_EQ(Page("/password/Send.aspx?template=T&email=nobody@example.com").body, "sent\r\n");
    EXPECT_EQ(Outbox(), "reminder to=none template=T email:nobody@example.com from=127.0.0.1\n");
}

TEST_F(HttpServiceTest, ProfileIdsAndEncodedAddressesAreLookedUp) {
    EXPECT_EQ(Page("/password/Send.aspx?template=T&pid=100001").body, "sent\r\n");
    // cv names the encoding of the address. The outbox below holds the decoded form, so decoding
    // comes before the lookup.
    EXPECT_EQ(Page("/password/Send.aspx?template=T&email=YWxpY2VAZXhhbXBsZS5jb20=&cv=base64").body, "sent\r\n");
    EXPECT_EQ(Page("/password/Send.aspx?template=T&email=alice@example.com&cv=plain").body, "sent\r\n");
    EXPECT_EQ(Outbox(),
              "reminder to=bob@example.com template=T pid:100001 from=127.0.0.1\n"
              "reminder to=alice@example.com template=T email:alice@example.com from=127.0.0.1\n"
              "reminder to=alice@example.com template=T email:alice@example.com from=127.0.0.1\n");
}

TEST_F(HttpServiceTest, MalformedReminderRequestsAreRefusedAndNotStored) {
    // The outbox holds one reminder per line with fields split by spaces. An address with a
    // newline (%0A) or a space is therefore refused, and so is a template with a newline. The
    // profile id 2147483648 is one more than a signed 32-bit integer can hold, and 1e6 is not
    // plain digits.
    const struct {
        const char* query;
        const char* body;
    } cases[] = {
        {"email=a@b", "Error: no template\r\n"},
        {"template=&email=a@b", "Error: no template\r\n"},
        {"template=T", "Error: give one of email and pid\r\n"},
        {"template=T&email=a@b&pid=100001", "Error: give one of email and pid\r\n"},
        {"template=T&email=", "Error: a malformed address\r\n"},
        {"template=T&email=a%0Ab", "Error: a malformed address\r\n"},
        {"template=T&email=a b", "Error: a malformed address\r\n"},
        {"template=T%0Ax&email=a@b", "Error: a malformed template\r\n"},
        {"template=T&email=a@b&password=hunter2", "Error: an unknown parameter\r\n"},
        {"template=T&email=a@b&email=c@d", "Error: a parameter given twice\r\n"},
        {"template=T&email=a@b&cv=rot13", "Error: an unknown cv\r\n"},
        {"template=T&email=***&cv=base64", "Error: a malformed encoded address\r\n"},
        {"template=T&pid=99999", "Error: an invalid profile id\r\n"},
        {"template=T&pid=1e6", "Error: an invalid profile id\r\n"},
        {"template=T&pid=2147483648", "Error: an invalid profile id\r\n"},
        {"template=T&pid=100001&cv=plain", "Error: no cv goes with a profile id\r\n"},
        {"template=T&email=%zz", "Error: a malformed escape in the query\r\n"},
    };
    for (const auto& c : cases) {
        const SAnswer a = Page(std::string("/password/Send.aspx?") + c.query);
        EXPECT_EQ(a.status, 200) << c.query;
        EXPECT_EQ(a.body, c.body) << c.query;
    }
    // One character over the limit is enough for a refusal. The request line as a whole has to
    // stay within kHttpMaxRequestLine, or it would be turned down for its length before the
    // template is looked at.
    const std::string longTemplate(lobby::kReminderMaxTemplate + 1, 't');
    EXPECT_EQ(Page("/password/Send.aspx?template=" + longTemplate + "&email=a@b").body, "Error: a malformed template\r\n");
    const std::string longAddress(lobby::kReminderMaxAddress + 1, 'a');
    EXPECT_EQ(Page("/password/Send.aspx?template=T&email=" + longAddress).body, "Error: a malformed address\r\n");
    EXPECT_FALSE(std::filesystem::exists(m_outbox));
    // The request with a password parameter was refused above, and its value must not reach the
    // log by way of that refusal either.
    for (const std::string& line : m_log) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

TEST_F(HttpServiceTest, OtherRequestsGetTheirStatus) {
    // Paths are compared with their case, so enc.aspx is not found although Enc.aspx exists. A
    // known page with an unsupported method gives 501, and an unsupported version gives 505.
    const struct {
        const char* head;
        int status;
    } cases[] = {
        {"GET /password/Other.aspx HTTP/1.0\r\n\r\n", 404},
        {"GET /password/enc.aspx?cry=0&cod=0 HTTP/1.0\r\n\r\n", 404},
        {"POST /password/Send.aspx HTTP/1.0\r\nContent-Length: 0\r\n\r\n", 501},
        {"GET /password/Send.aspx HTTP/3.0\r\n\r\n", 505},
        {"hello\r\n\r\n", 400},
    };
    for (const auto& c : cases) EXPECT_EQ(Get(c.head).status, c.status) << c.head;
    EXPECT_FALSE(m_log.empty());
}

TEST_F(HttpServiceTest, ARequestInPiecesIsAnswered) {
    const int fd = Connect(m_service.Port());
    ASSERT_GE(fd, 0);
    std::string received;
    // The first piece stops inside the query and the second ends the request line but not the
    // head. The service has to keep what it has read from one Serve to the next.
    Send(fd, "GET /password/Enc.aspx?cry=0");
    ASSERT_TRUE(Round(m_service, fd, received, 0));
    EXPECT_EQ(m_service.ConnectionCount(), 1u);
    Send(fd, "&cod=1 HTTP/1.0\r\n");
    ASSERT_TRUE(Round(m_service, fd, received, 0));
    // A complete request line does not bring an answer yet: the blank line that ends the head is
    // still to come.
    EXPECT_EQ(received, "");
    Send(fd, "\r\n");
    received += Finish(m_service, fd);
    EXPECT_EQ(Split(received).body, "OK base64 0 1\r\n");
    // The client can see the end before the service has dropped the connection from its count, so
    // the service gets more rounds first.
    Settle(m_service);
    EXPECT_EQ(m_service.ConnectionCount(), 0u);
}

TEST_F(HttpServiceTest, AnOverlongRequestIsRefusedWithoutWaitingForItsEnd) {
    const int fd = Connect(m_service.Port());
    ASSERT_GE(fd, 0);
    // No line end is ever sent, so the 414 can only come from the number of bytes already
    // received.
    Send(fd, "GET /" + std::string(lobby::kHttpMaxRequestLine + 100, 'a'));
    EXPECT_EQ(Split(Finish(m_service, fd)).status, 414);
}

TEST_F(HttpServiceTest, ASilentConnectionIsClosedAtTheTimeLimit) {
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    // The service reads the test's variable through this clock, so adding to `now` moves its time
    // at once and nobody has to wait for the real limit.
    m_service.SetClock([&now] { return now; });
    const int fd = Connect(m_service.Port());
    ASSERT_GE(fd, 0);
    Send(fd, "GET /pass");
    std::string received;
    // The client is connected as far as the kernel goes, but the service has not accepted it. With
    // no connection to time out, poll may wait without end, which is -1.
    EXPECT_EQ(m_service.PollTimeoutMs(), -1);
    ASSERT_TRUE(Round(m_service, fd, received, 0));
    EXPECT_EQ(m_service.PollTimeoutMs(), lobby::CHttpService::kConnectionLimit.count());
    // One millisecond short of the limit the connection must still be open, and the poll timeout
    // is the 1 ms that remains.
    now += lobby::CHttpService::kConnectionLimit - std::chrono::milliseconds(1);
    ASSERT_TRUE(Round(m_service, fd, received, 0));
    EXPECT_EQ(m_service.ConnectionCount(), 1u);
    EXPECT_EQ(m_service.PollTimeoutMs(), 1);
    now += std::chrono::milliseconds(1);
    Round(m_service, fd, received, 0);
    received += Finish(m_service, fd);
    // The connection is closed without any answer, not even an error status.
    EXPECT_EQ(received, "");
    EXPECT_EQ(m_service.ConnectionCount(), 0u);
    ASSERT_FALSE(m_log.empty());
    EXPECT_NE(m_log.back().find("without a whole exchange"), std::string::npos);
}

TEST_F(HttpServiceTest, ConnectionsPastTheLimitAreTurnedAway) {
    std::vector<int> open;
    std::string ignored;
    for (std::size_t i = 0; i < lobby::CHttpService::kMaxConnections; ++i) {
        open.push_back(Connect(m_service.Port()));
        ASSERT_GE(open.back(), 0);
    }
    // The connections wait in the listen queue until Serve accepts them, which may take several
    // rounds. Round needs some client to read from, and open[0] will do since it sent nothing.
    for (int round = 0; round < 50 && m_service.ConnectionCount() < open.size(); ++round) Round(m_service, open[0], ignored, 0);
    ASSERT_EQ(m_service.ConnectionCount(), lobby::CHttpService::kMaxConnections);
    const int extra = Connect(m_service.Port());
    ASSERT_GE(extra, 0);
    // The extra client sent no request. The 503 comes for the connection itself.
    EXPECT_EQ(Split(Finish(m_service, extra)).status, 503);
    for (int fd : open) ::close(fd);
    // The others are served again once those close.
    Settle(m_service);
    EXPECT_EQ(Page("/password/Enc.aspx?cry=0&cod=0").body, "OK plain 0 0\r\n");
}

TEST_F(HttpServiceTest, AFullOutboxAnswersBusyAndKeepsItsContent) {
    // Ten bytes are left, and "reminder to=" alone takes twelve, so no reminder fits.
    const std::string full(lobby::kOutboxMaxBytes - 10, 'x');
    {
        // The inner block closes the stream, and so flushes it, before the service looks at the
        // file's size.
        std::ofstream out(m_outbox, std::ios::binary);
        out << full;
    }
    const SAnswer a = Page("/password/Send.aspx?template=T&email=alice@example.com");
    EXPECT_EQ(a.status, 503);
    EXPECT_EQ(a.body, "Error: the reminder service is busy\r\n");
    EXPECT_EQ(Outbox(), full);
}

TEST_F(HttpServiceTest, AnOutboxThatCannotBeWrittenIsAServerError) {
    // The directory "missing" does not exist, so the outbox cannot be created. Listen succeeds all
    // the same, and the failure shows only once a reminder has to be stored.
    lobby::CHttpService service((m_dir.Path() / "missing" / "outbox.txt").string(), [](const std::string&) { return std::string(); });
    std::string error;
    ASSERT_TRUE(service.Listen(0, &error)) << error;
    std::vector<std::string> log;
    service.SetLog([&log](const std::string& line) { log.push_back(line); });
    const int fd = Connect(service.Port());
    ASSERT_GE(fd, 0);
    Send(fd, "GET /password/Send.aspx?template=T&email=a@b HTTP/1.0\r\n\r\n");
    const SAnswer a = Split(Finish(service, fd));
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.body, "Error: the reminder could not be stored\r\n");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("reminder request lost"), std::string::npos);
}

}  // namespace httpservicetest
