// The password reminder against the lobby server's reminder pages (served on a thread of the
// test) and against a scripted one-answer server; the request results' texts.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Menus/Lobby/PasswordReminder.h"
#include "TestSupport.h"
#include "LobbyPagesThread.h"

namespace passwordremindertest {

// The pages with one account, alice@example.com.
class CPagesThread : public lobbytestsupport::CServiceThread {
public:
    // The callback looks up an account by address and answers an empty string for an address it
    // does not know.
    explicit CPagesThread(std::string outbox)
        : CServiceThread(std::move(outbox), [](const std::string& who) {
              return who == "alice@example.com" ? who : std::string();
          }) {}
    // The root address without a closing slash, since the paths compared in the tests begin with
    // "/password".
    std::string Host() const { return Url(""); }
};

// Answers one connection with fixed bytes after reading its request head.
class COneAnswer {
public:
    // Listens on a loopback port that the system picks, then serves a single connection on its own
    // thread. When a socket call fails, no thread is started and the port stays 0; the destructor
    // copes with that state as well.
    explicit COneAnswer(std::string answer) : m_answer(std::move(answer)) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname reads this length and writes it back, so it must hold the size of addr
        // beforehand.
        socklen_t len = sizeof addr;
        // The port in addr is 0, so bind takes a free one and getsockname reads back which.
        // Listening starts before the thread does, so a client can connect even if accept has not
        // been reached yet.
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_fd, 2) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        // The thread uses this object's members, so it must have ended before the object goes; the
        // destructor sees to that.
        m_thread = std::thread([this] {
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            std::string head;
            // The head can arrive in several pieces, so reading goes on until the blank line that
            // ends it. A closed or failed connection ends the loop with whatever has come.
            while (head.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                head.append(buf, std::size_t(n));
            }
            // Keeps the first line of the request, or everything read when there is no line end.
            // The server's thread writes this, so a test must call Join before it reads the
            // member.
            request = head.substr(0, head.find("\r\n"));
            (void)!::write(c, m_answer.data(), m_answer.size());
            ::close(c);
        });
    }
    ~COneAnswer() {
        // A request that never came must not hold the test: wake the accept.
        if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
        // Joins before the socket is closed, because the thread may still be using the descriptor
        // in accept.
        if (m_thread.joinable()) m_thread.join();
        if (m_fd >= 0) ::close(m_fd);
    }
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // Once this returns, the answer has been written and request can be read. The destructor then
    // finds nothing left to join.
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }
    std::string request;

private:
    std::string m_answer;
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::thread m_thread;
};

// Wraps a text in a successful HTTP answer whose length matches it: "OK" gets a Content-Length of
// 2.
std::string Body(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

TEST(PasswordReminder, EscapesEverythingOutsideTheUnreservedSet) {
    // The '&' and '=' of the fourth case would otherwise start a second query parameter. The last
    // case has a byte above 0x7F, negative where char is signed, which must still come out as two
    // digits, %E9.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a%b", "a%25b"},
        {"\n", "%0A"},
        {"a b", "a%20b"},
        {"x&pid=100001", "x%26pid%3D100001"},
        {"a+b@example.com", "a%2Bb%40example.com"},
        {"Az09-._", "Az09-._"},
        {"~\"`#<>{}|\\^[]", "%7E%22%60%23%3C%3E%7B%7D%7C%5C%5E%5B%5D"},
        {"\x7F\xE9", "%7F%E9"},
    };
    for (const Case& c : cases) {
        // The function rewrites its argument in place, so it works on a copy and the case stays
        // intact for the messages.
        std::string text = c.in;
        EXPECT_TRUE(PasswordReminder::EscapeQueryText(text)) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
    std::string empty;
    EXPECT_FALSE(PasswordReminder::EscapeQueryText(empty));
    EXPECT_EQ(empty, "");
}

TEST(PasswordReminder, SetMethodsChecksKeyAndRanges) {
    PasswordReminder r("http://127.0.0.1:1");
    // Both methods read -1 until SetMethods has accepted a pair.
    EXPECT_EQ(r.GetEncryptionMethod(), -1);
    EXPECT_EQ(r.GetEncodingMethod(), -1);
    // The arguments are the hardwired flag, the key, the encryption method and the encoding
    // method. Here the encoding 8 is out of range; in the next call it is the encryption, -1.
    EXPECT_FALSE(r.SetMethods(false, "", 0, 8));
    EXPECT_EQ(r.GetErrorMessage(), "Error: Bad encoding method or encrypting method\nPlease check your method selections");
    EXPECT_FALSE(r.SetMethods(false, "", -1, 0));
    // A key is demanded when the methods are hardwired; the same empty key passes below with the
    // flag off.
    EXPECT_FALSE(r.SetMethods(true, "", 0, 0));
    EXPECT_EQ(r.GetErrorMessage(), "Error: emtpy key");
    EXPECT_TRUE(r.SetMethods(true, "k", 0, 0));
    EXPECT_EQ(r.GetCv(), ".");
    EXPECT_EQ(r.GetKey(), "k");
    // Hardwired methods are settled on this side, so asking the server for them is refused.
    EXPECT_FALSE(r.RequestMethods());
    EXPECT_EQ(r.GetErrorMessage(), "Error: Using Request method when hardwired");
    EXPECT_TRUE(r.SetMethods(false, "", 0, 0));
    EXPECT_EQ(r.GetEncryptionMethod(), 0);
    EXPECT_EQ(r.GetEncodingMethod(), 0);
}

TEST(PasswordReminder, EncodeLeavesPlainBase64sAndRefusesTheCipher) {
    PasswordReminder r("http://127.0.0.1:1");
    // Encryption 1 is in range, so SetMethods takes it; the refusal comes when a reminder is to be
    // sent. Encoding 2 below behaves the same way.
    ASSERT_TRUE(r.SetMethods(true, "0123456789abcdefXYZ", 1, 0));
    EXPECT_FALSE(r.SendReminder("Template example", "a@b"));
    EXPECT_EQ(r.GetErrorMessage(), "Error: encryption algorithm not supported");

    PasswordReminder b("http://127.0.0.1:1");
    ASSERT_TRUE(b.SetMethods(false, "", 0, 2));
    EXPECT_FALSE(b.SendReminder("Template example", "a@b"));
    EXPECT_EQ(b.GetErrorMessage(), "Error: encoding algorithm not supported");

    // No methods are set on this one, yet the errors name the template, the address and the
    // profile: those are checked before the methods.
    PasswordReminder e("http://127.0.0.1:1");
    EXPECT_FALSE(e.SendReminder("", "a@b"));
    EXPECT_EQ(e.GetErrorMessage(), "Error: empty template used");
    EXPECT_FALSE(e.SendReminder("T", ""));
    EXPECT_EQ(e.GetErrorMessage(), "Error: empty email address used\n");
    // 99999 is refused while 100001 is accepted in the next test, so the lowest valid id lies
    // between them.
    EXPECT_FALSE(e.SendReminderForProfile("T", 99999));
    EXPECT_EQ(e.GetErrorMessage(), "Error: invalid profile id used.");
}

TEST(PasswordReminder, SendReachesTheOutboxAndAnswersSent) {
    testsupport::ScopedTempDir dir;
    const std::string outbox = (dir.Path() / "outbox.txt").string();
    CPagesThread pages(outbox);
    ASSERT_TRUE(pages.Ok());
    PasswordReminder r(pages.Host());
    ASSERT_TRUE(r.SetMethods(false, "", 0, 0));
    ASSERT_TRUE(r.SendReminder("Template example", "alice@example.com")) << r.GetErrorMessage();
    EXPECT_EQ(r.GetResponse(), "sent");
    EXPECT_EQ(r.GetSendRequest(),
              pages.Host() + "/password/Send.aspx?template=Template%20example&email=alice%40example.com");
    // The whole file is compared, so a second reminder would fail the check. The template is
    // logged as it stood in the query, still escaped, while the address is decoded.
    EXPECT_EQ(testsupport::ReadFile(outbox),
              "reminder to=alice@example.com template=Template%20example email:alice@example.com from=127.0.0.1\n");

    // Base64 as the pages offer it, asked for through Enc.aspx.
    PasswordReminder m(pages.Host());
    ASSERT_TRUE(m.SetMethods(false, "", 0, 1));
    ASSERT_TRUE(m.RequestMethods()) << m.GetErrorMessage();
    EXPECT_EQ(m.GetResponse(), "OK");
    EXPECT_EQ(m.GetCv(), "base64");
    EXPECT_EQ(m.GetEncodingMethod(), 1);
    ASSERT_TRUE(m.SendReminder("T", "alice@example.com")) << m.GetErrorMessage();
    // The 17 bytes of the address make six Base64 groups, 24 characters, with one '=' since the
    // last group holds two bytes.
    EXPECT_EQ(m.GetEmail(), "YWxpY2VAZXhhbXBsZS5jb20=");

    PasswordReminder p(pages.Host());
    // This one goes out without a call to SetMethods: the profile id is put into the query as a
    // plain number.
    ASSERT_TRUE(p.SendReminderForProfile("T", 100001)) << p.GetErrorMessage();
    EXPECT_EQ(p.GetSendRequest(), pages.Host() + "/password/Send.aspx?template=T&pid=100001");
}

TEST(PasswordReminder, AnswersOtherThanSentFailWithTheirFirstLine) {
    // A successful HTTP status is not enough, the body must say "sent". The message quotes the
    // first line alone, a body of blanks counts as empty, and the 404 appears as the text of its
    // request result.
    struct Case {
        std::string answer, message;
    } cases[] = {
        {Body("OK"), "Error: bad buffer received from query to Send.aspx\nMessage did not contain 'sent':\nOK"},
        {Body("Error: no such page\r\nmore"),
         "Error: bad buffer received from query to Send.aspx\nMessage did not contain 'sent':\nError: no such page"},
        {Body("  \r\n"), "Error: empty buffer received from query to Send.aspx"},
        {"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n",
         "Error: bad buffer received from query to Send.aspx\nMessage did not contain 'sent':\nFile not Found"},
    };
    for (const Case& c : cases) {
        // A server answers one connection, so each case needs its own.
        COneAnswer server(c.answer);
        PasswordReminder r(server.Host());
        ASSERT_TRUE(r.SetMethods(false, "", 0, 0));
        EXPECT_FALSE(r.SendReminder("Template example", "a@b"));
        EXPECT_EQ(r.GetErrorMessage(), c.message);
        server.Join();
        EXPECT_EQ(server.request, "GET /password/Send.aspx?template=Template%20example&email=a%40b HTTP/1.0");
    }
    // The line end after the word is dropped and does not spoil the match.
    COneAnswer sent(Body("sent\r\n"));
    PasswordReminder ok(sent.Host());
    ASSERT_TRUE(ok.SetMethods(false, "", 0, 0));
    EXPECT_TRUE(ok.SendReminder("T", "a@b")) << ok.GetErrorMessage();
    EXPECT_EQ(ok.GetResponse(), "sent");
}

TEST(PasswordReminder, RequestResultsWriteTheirTexts) {
    struct Case {
        EHttpResult result;
        const char* text;
    } cases[] = {
        {HTTP_OUT_OF_MEMORY, "Out of Memory"},       {HTTP_BUFFER_OVERFLOW, "Buffer overflow"},
        {HTTP_PARSE_URL_FAILED, "Failed to Parse URL"}, {HTTP_HOST_LOOKUP_FAILED, "Host lookup Failed"},
        {HTTP_SOCKET_INIT_FAILED, "Socket Init Failed"}, {HTTP_CONNECT_FAILED, "Connection Failed"},
        {HTTP_BAD_RESPONSE, "Bad Responce"},          {HTTP_REQUEST_REJECTED, "Host Rejected Request"},
        {HTTP_UNAUTHORIZED, "Not Authorized for Request"}, {HTTP_FORBIDDEN, "Forbidden!"},
        {HTTP_FILE_NOT_FOUND, "File not Found"},      {HTTP_SERVER_ERROR, "Server Error"},
        {HTTP_FILE_READ_FAILED, "File read Failed"},  {HTTP_FILE_INCOMPLETE, "File Incomplete"},
        {HTTP_FILE_TOO_BIG, "File is Too Big!"},      {HTTP_UNKNOWN_ERROR, "Unknown Error!"},
        {EHttpResult(99), "Unknown Error!"},
    };
    for (const Case& c : cases) {
        char buffer[kReminderAnswerSize];
        // Filling the buffer first makes a missing terminator or an untouched buffer show up in
        // the comparison.
        std::memset(buffer, 'x', sizeof buffer);
        ReminderRequestCompleted(c.result, nullptr, 0, buffer);
        EXPECT_STREQ(buffer, c.text);
    }
    ReminderRequestCompleted(HTTP_CONNECT_FAILED, nullptr, 0, nullptr);  // no buffer: nothing written

    char buffer[kReminderAnswerSize];
    std::memset(buffer, 'x', sizeof buffer);
    ReminderRequestCompleted(HTTP_SUCCESS, "0123456789", 10, buffer);
    EXPECT_STREQ(buffer, "0123456789");
    // The rest of the buffer must be zeroed too, not just the byte after the text.
    for (std::size_t i = 10; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '\0') << i;

    // A reply too long for the buffer is cut, not refused: 63 of the 100 characters are kept and
    // the zero goes to index 63. The buffer still holds the earlier reply, which must be
    // overwritten.
    const std::string longReply(100, 'a');
    ReminderRequestCompleted(HTTP_SUCCESS, longReply.c_str(), longReply.size(), buffer);
    EXPECT_EQ(std::string(buffer), std::string(63, 'a'));
    EXPECT_EQ(buffer[63], '\0');
}

}  // namespace passwordremindertest
