/*
 * Fetches one plain http address over a POSIX socket and hands the answer's body to a completion
 * handler. HttpGetFile wraps Get, which checks the start-up count, splits the address with
 * ParseUrl, connects after an asynchronous name lookup and then runs Exchange. Exchange sends the
 * request and feeds the received bytes to a CHttpAnswer until that object finds the answer whole
 * or bad. One CDeadline made in Get is handed to the lookup, the connect and the socket waits, so
 * they draw on the same time budget. The start-up counter is the only state kept between requests.
 */
#include "Platform/Lobby/Http.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace {

std::atomic<int> g_startups{0};

// Limits what is buffered while the blank line has not come; CHttpAnswer::Add tests it before and
// after finding the end of the headers.
constexpr std::size_t kMaxHead = 8192;  // status line and headers of an answer

// The resolver needs the host without IPv6 brackets, while the Host line keeps the authority as
// written: [::1]:8080 gives host ::1, port 8080 and hostHeader [::1]:8080.
struct SUrl {
    std::string host;
    std::string port = "80";
    std::string target;  // path and query, as the request line carries them
    std::string hostHeader;
};

// Fills `out` piece by piece, so its contents count only when HTTP_SUCCESS comes back.
EHttpResult ParseUrl(std::string_view url, SUrl& out) {
    if (url.size() > kHttpMaxUrl) return HTTP_BUFFER_OVERFLOW;
    constexpr std::string_view scheme = "http://";
    if (url.size() < scheme.size()) return HTTP_PARSE_URL_FAILED;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return HTTP_PARSE_URL_FAILED;
    url.remove_prefix(scheme.size());
    // Either character ends the authority: host?x=1 splits into host and ?x=1, and the target
    // becomes /?x=1 through the slash added below.
    const std::size_t slash = url.find_first_of("/?");
    std::string_view authority = url.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : url.substr(slash);
    if (authority.find('@') != std::string_view::npos) return HTTP_PARSE_URL_FAILED;
    // Copied before it is checked; the tests on the host's characters and the port's digits below
    // are what keep spaces and line breaks out of the Host line.
    out.hostHeader = std::string(authority);
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {  // [IPv6]
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return HTTP_PARSE_URL_FAILED;
        out.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return HTTP_PARSE_URL_FAILED;
            port = after.substr(1);
        }
        for (char c : out.host)
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return HTTP_PARSE_URL_FAILED;
    } else {
        const std::size_t colon = authority.find(':');
        out.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
        for (char c : out.host)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return HTTP_PARSE_URL_FAILED;
    }
    if (out.host.empty()) return HTTP_PARSE_URL_FAILED;
    // The second condition catches a colon with nothing after it, which is refused instead of
    // being read as port 80.
    if (!port.empty() || (authority.size() && authority.back() == ':')) {
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) return HTTP_PARSE_URL_FAILED;
        // Five digits fit an int, and writing the number back drops leading zeros: 00080 becomes
        // 80, while 99999 fails the range test.
        const int value = std::atoi(std::string(port).c_str());
        if (value < 1 || value > 65535) return HTTP_PARSE_URL_FAILED;
        out.port = std::to_string(value);
    }
    // The fragment is the client's own; the rest goes as it stands, except what a request line
    // cannot hold.
    rest = rest.substr(0, rest.find('#'));
    static const char* hex = "0123456789ABCDEF";
    out.target.clear();
    if (rest.empty() || rest.front() != '/') out.target.push_back('/');
    // The two halves of a byte pick its hex digits: a space, 0x20, gives hex[2] and hex[0], so
    // %20. A percent sign passes unchanged, so an address that is already escaped is not escaped
    // twice.
    for (unsigned char c : rest) {
        if (c <= 0x20 || c >= 0x7F) {
            out.target += '%';
            out.target += hex[c >> 4];
            out.target += hex[c & 15];
        } else {
            out.target += static_cast<char>(c);
        }
    }
    return HTTP_SUCCESS;
}

class CDeadline {
public:
    // The steady clock keeps the limit from moving when the system time is set.
    explicit CDeadline(unsigned ms) : m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {}
    // Milliseconds left for poll(), 0 once passed.
    int Left() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - std::chrono::steady_clock::now()).count();
        // The cast above drops the fraction, so one is added to keep poll() from waking just short
        // of the end: 5.7 ms is cut to 5 and returned as 6. Less than a whole millisecond counts
        // as passed. The cap keeps very long limits within an int.
        return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left + 1, 1 << 30));
    }

private:
    std::chrono::steady_clock::time_point m_end;
};

// Waits until the socket is ready for `events`; false on time-out.
bool WaitFor(int fd, short events, const CDeadline& deadline) {
    for (;;) {
        // Computed afresh each round, so an interrupted poll() does not start the full wait again.
        const int left = deadline.Left();
        if (left == 0) return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, left);
        // Errors and hang-ups wake poll() too, so true means only that the socket has news;
        // callers learn which from SO_ERROR, send() or recv().
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
}

// A name lookup that can be given up at the time limit: the resolver keeps working on its own
// thread, so the lookup's memory belongs to whichever of the caller and the completion notice lets
// go of it last.
struct SLookup {
    std::string host;
    std::string port;
    addrinfo hints{};
    // Holds pointers into host, port and hints, so those must stay in place until the resolver is
    // done.
    gaicb request{};
    std::atomic<int> owners{2};
};

void Release(SLookup* lookup) {
    // fetch_sub returns the count from before: the first to let go sees 2 and leaves, the second
    // sees 1 and frees the addresses with the lookup.
    if (lookup->owners.fetch_sub(1) != 1) return;
    if (lookup->request.ar_result) ::freeaddrinfo(lookup->request.ar_result);
    delete lookup;
}

void LookupDone(sigval value) { Release(static_cast<SLookup*>(value.sival_ptr)); }

// Starts the lookup and waits for it until the deadline; null with `result` set on failure.
SLookup* Lookup(const SUrl& url, const CDeadline& deadline, EHttpResult& result) {
    auto* lookup = new SLookup;
    lookup->host = url.host;
    lookup->port = url.port;
    lookup->hints.ai_family = AF_UNSPEC;
    lookup->hints.ai_socktype = SOCK_STREAM;
    lookup->request.ar_name = lookup->host.c_str();
    lookup->request.ar_service = lookup->port.c_str();
    lookup->request.ar_request = &lookup->hints;
    sigevent notice{};
    notice.sigev_notify = SIGEV_THREAD;
    notice.sigev_notify_function = LookupDone;
    notice.sigev_value.sival_ptr = lookup;
    gaicb* list[1] = {&lookup->request};
    if (::getaddrinfo_a(GAI_NOWAIT, list, 1, &notice) != 0) {
        delete lookup;  // never started, so no notice comes
        result = HTTP_HOST_LOOKUP_FAILED;
        return nullptr;
    }
    const gaicb* const waiting[1] = {&lookup->request};
    // gai_suspend can return early, on a signal for example, so the state is read again and the
    // wait recomputed each round.
    while (::gai_error(&lookup->request) == EAI_INPROGRESS) {
        const int left = deadline.Left();
        if (left == 0) break;
        // 2500 ms becomes 2 seconds and 500000000 nanoseconds.
        const timespec wait{left / 1000, (left % 1000) * 1000000L};
        ::gai_suspend(waiting, 1, &wait);
    }
    if (::gai_error(&lookup->request) != 0 || !lookup->request.ar_result) {
        // After a time-out this gives up only the caller's share; the resolver may still be using
        // the lookup, and LookupDone lets go of it later.
        Release(lookup);
        result = HTTP_HOST_LOOKUP_FAILED;
        return nullptr;
    }
    // The caller's share goes with the pointer, so Connect has to call Release when it is through
    // with the addresses.
    return lookup;
}

// Connects to one of the host's addresses; -1 with `result` set when none answers.
int Connect(const SUrl& url, const CDeadline& deadline, EHttpResult& result) {
    SLookup* lookup = Lookup(url, deadline, result);
    if (!lookup) return -1;
    addrinfo* found = lookup->request.ar_result;
    result = HTTP_CONNECT_FAILED;
    int fd = -1;
    // Addresses are tried in the resolver's order under the one deadline, up to the first that
    // connects. When none does, `result` speaks for the last one tried.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            result = HTTP_SOCKET_INIT_FAILED;
            continue;
        }
        bool connected = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        // A non-blocking connect normally reports EINPROGRESS. Becoming writable then says only
        // that the attempt has ended; SO_ERROR says whether it succeeded.
        if (!connected && errno == EINPROGRESS && WaitFor(fd, POLLOUT, deadline)) {
            int error = 0;
            socklen_t len = sizeof error;
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
        }
        if (!connected) {
            // Set again because an earlier address may have left HTTP_SOCKET_INIT_FAILED here.
            result = HTTP_CONNECT_FAILED;
            ::close(fd);
            fd = -1;
        }
    }
    Release(lookup);
    return fd;
}

EHttpResult SendAll(int fd, const std::string& bytes, const CDeadline& deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // May take only part of the bytes, hence the offset. MSG_NOSIGNAL turns a connection
        // closed by the other side into an error code instead of a SIGPIPE, which by default ends
        // the process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!WaitFor(fd, POLLOUT, deadline)) return HTTP_FILE_INCOMPLETE;
            continue;
        }
        return HTTP_CONNECT_FAILED;
    }
    return HTTP_SUCCESS;
}

EHttpResult ResultOfStatus(int status) {
    if (status >= 200 && status < 300) return HTTP_SUCCESS;
    // The single codes must be tested before the 4xx range, which would otherwise swallow them.
    if (status == 401) return HTTP_UNAUTHORIZED;
    if (status == 403) return HTTP_FORBIDDEN;
    if (status == 404) return HTTP_FILE_NOT_FOUND;
    if (status >= 400 && status < 500) return HTTP_REQUEST_REJECTED;
    if (status >= 500 && status < 600) return HTTP_SERVER_ERROR;
    return HTTP_BAD_RESPONSE;  // informational or a redirection: not followed
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Reads the status line and headers from `head` (which ends at the blank line).
EHttpResult ReadHead(std::string_view head, int& status, long long& contentLength) {
    // -1 means no Content-Length was sent, which is not the same as a length of 0.
    contentLength = -1;
    const std::size_t eol = head.find('\n');
    std::string_view line = head.substr(0, eol);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The shortest line accepted has 12 characters, such as HTTP/1.0 200: a digit at 7, a space at
    // 8, the status at 9 to 11. Testing the size first keeps the fixed indexes in range.
    if (line.size() < 12 || line.substr(0, 7) != "HTTP/1." || !std::isdigit(static_cast<unsigned char>(line[7])) || line[8] != ' ')
        return HTTP_BAD_RESPONSE;
    for (int i = 9; i < 12; ++i)
        if (!std::isdigit(static_cast<unsigned char>(line[i]))) return HTTP_BAD_RESPONSE;
    if (line.size() > 12 && line[12] != ' ') return HTTP_BAD_RESPONSE;
    status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
    // Relies on a line feed having been found, which holds because Add passes a head that ends at
    // a blank line.
    head.remove_prefix(eol + 1);
    while (!head.empty()) {
        const std::size_t end = head.find('\n');
        std::string_view h = head.substr(0, end);
        head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
        if (!h.empty() && h.back() == '\r') h.remove_suffix(1);
        if (h.empty()) break;
        const std::size_t colon = h.find(':');
        if (colon == std::string_view::npos) return HTTP_BAD_RESPONSE;
        const std::string_view name = h.substr(0, colon);
        std::string_view value = h.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        if (EqualsNoCase(name, "transfer-encoding")) return HTTP_BAD_RESPONSE;  // an HTTP/1.0 request takes none
        if (EqualsNoCase(name, "content-length")) {
            // Eighteen digits fit a long long, so atoll cannot overflow.
            if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string_view::npos) return HTTP_BAD_RESPONSE;
            const long long length = std::atoll(std::string(value).c_str());
            // A repeated header must give the same number, since two lengths would leave the end
            // of the body undecided.
            if (contentLength >= 0 && contentLength != length) return HTTP_BAD_RESPONSE;
            contentLength = length;
        }
    }
    return HTTP_SUCCESS;
}

// The exchange on a connected socket: the request, then the answer until its length or the end
// of the connection.
std::string RequestHead(const SUrl& url) {
    // With HTTP/1.0 and Connection: close the server closes when it has finished, which is what
    // ends a body sent without a length.
    return "GET " + url.target + " HTTP/1.0\r\nHost: " + url.hostHeader + "\r\nConnection: close\r\n\r\n";
}

EHttpResult Exchange(int fd, const SUrl& url, const CDeadline& deadline, std::string& body) {
    if (const EHttpResult sent = SendAll(fd, RequestHead(url), deadline); sent != HTTP_SUCCESS) return sent;

    CHttpAnswer answer;
    char buf[8192];
    // An answer with a length ends the loop without waiting for the close; one without runs until
    // recv() returns 0.
    while (!answer.Whole()) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!WaitFor(fd, POLLIN, deadline)) return HTTP_FILE_INCOMPLETE;
            continue;
        }
        if (n < 0) return HTTP_FILE_READ_FAILED;
        if (n == 0) {
            if (const EHttpResult closed = answer.Closed(); closed != HTTP_SUCCESS) return closed;
            break;
        }
        if (const EHttpResult read = answer.Add(std::string_view(buf, static_cast<std::size_t>(n))); read != HTTP_SUCCESS)
            return read;
    }
    body = answer.Body();
    return HTTP_SUCCESS;
}

}  // namespace

EHttpResult CHttpAnswer::Add(std::string_view bytes) {
    m_data.append(bytes);
    if (m_headEnd == std::string::npos) {
        // Searches all the data again, so a blank line split between two calls is still found.
        std::size_t blank = m_data.find("\r\n\r\n");
        std::size_t skip = 4;
        const std::size_t bare = m_data.find("\n\n");
        // Lines may also end in a bare line feed. The earlier blank line wins, because a later one
        // belongs to the body: for HTTP/1.0 200 OK followed by two line feeds, blank is 15, skip
        // is 2 and the body starts at 17.
        if (bare != std::string::npos && (blank == std::string::npos || bare < blank)) {
            blank = bare;
            skip = 2;
        }
        if (blank == std::string::npos) return m_data.size() > kMaxHead ? HTTP_BAD_RESPONSE : HTTP_SUCCESS;
        if (blank + skip > kMaxHead) return HTTP_BAD_RESPONSE;
        m_headEnd = blank + skip;
        int status = 0;
        if (const EHttpResult head = ReadHead(std::string_view(m_data).substr(0, m_headEnd), status, m_contentLength);
            head != HTTP_SUCCESS)
            return head;
        // Decided on the head alone, so the body of an error page is not waited for.
        if (const EHttpResult statusResult = ResultOfStatus(status); statusResult != HTTP_SUCCESS) return statusResult;
        // An announced length over the limit fails before the body is read; the test further down
        // counts the bytes that really came.
        if (m_contentLength > static_cast<long long>(kHttpMaxAnswer)) return HTTP_FILE_TOO_BIG;
    }
    if (m_data.size() - m_headEnd > kHttpMaxAnswer) return HTTP_FILE_TOO_BIG;
    return HTTP_SUCCESS;
}

bool CHttpAnswer::Whole() const {
    // A Content-Length of 0 makes the answer whole as soon as its head has ended.
    return m_headEnd != std::string::npos && m_contentLength >= 0 &&
           m_data.size() - m_headEnd >= static_cast<std::size_t>(m_contentLength);
}

EHttpResult CHttpAnswer::Closed() const {
    // A close before the first byte counts as an answer that never came, a close inside the head
    // as a malformed one.
    if (m_headEnd == std::string::npos) return m_data.empty() ? HTTP_FILE_INCOMPLETE : HTTP_BAD_RESPONSE;
    if (m_contentLength >= 0 && !Whole()) return HTTP_FILE_INCOMPLETE;
    return HTTP_SUCCESS;
}

std::string CHttpAnswer::Body() const {
    if (m_headEnd == std::string::npos) return std::string();
    // Bytes beyond the Content-Length are cut off; without one, everything after the head is the
    // body.
    return m_data.substr(m_headEnd, m_contentLength >= 0 ? static_cast<std::size_t>(m_contentLength) : std::string::npos);
}

namespace {

EHttpResult Get(const char* url, unsigned timeLimitMs, std::string& body) {
    if (g_startups.load() <= 0) return HTTP_SOCKET_INIT_FAILED;
    if (!url) return HTTP_PARSE_URL_FAILED;
    SUrl parsed;
    if (const EHttpResult r = ParseUrl(url, parsed); r != HTTP_SUCCESS) return r;
    const CDeadline deadline(timeLimitMs);
    EHttpResult result = HTTP_UNKNOWN_ERROR;
    const int fd = Connect(parsed, deadline, result);
    if (fd < 0) return result;
    result = Exchange(fd, parsed, deadline, body);
    ::close(fd);
    return result;
}

}  // namespace

void HttpStartup() { g_startups.fetch_add(1); }

void HttpCleanup() {
    int count = g_startups.load();
    // A failed exchange reloads `count`, so the loop retries with the current value and stops at
    // 0. A plain decrement could reach -1 and cancel out the next start-up.
    while (count > 0 && !g_startups.compare_exchange_weak(count, count - 1)) {
    }
}

bool HttpIsStarted() { return g_startups.load() > 0; }

EHttpResult HttpGetFile(const char* url, HttpCompletedCallback completed, void* param, unsigned timeLimitMs) {
    std::string body;
    EHttpResult result = HTTP_UNKNOWN_ERROR;
    try {
        result = Get(url, timeLimitMs, body);
    } catch (const std::bad_alloc&) {
        result = HTTP_OUT_OF_MEMORY;
    }
    // Outside the try block, so an exception thrown by the handler is not taken for a failed
    // request and does not cause a second call. The buffer belongs to the local `body` and is gone
    // once this function returns.
    if (completed) {
        if (result == HTTP_SUCCESS)
            completed(result, body.c_str(), body.size(), param);
        else
            completed(result, nullptr, 0, param);
    }
    return result;
}

EHttpResult HttpBuildRequest(const char* url, std::string& head) {
    SUrl parsed;
    const EHttpResult r = url ? ParseUrl(url, parsed) : HTTP_PARSE_URL_FAILED;
    // `head` stays as it was when the address is refused. No start-up is needed, as nothing is
    // sent.
    if (r == HTTP_SUCCESS) head = RequestHead(parsed);
    return r;
}

const char* HttpResultText(int result) {
    // Takes an int, so values outside the enum reach the default. The texts are literals and are
    // not to be freed.
    switch (result) {
        case HTTP_SUCCESS: return "No Error";
        case HTTP_OUT_OF_MEMORY: return "Out of Memory";
        case HTTP_BUFFER_OVERFLOW: return "Buffer overflow";
        case HTTP_PARSE_URL_FAILED: return "Failed to Parse URL";
        case HTTP_HOST_LOOKUP_FAILED: return "Host lookup Failed";
        case HTTP_SOCKET_INIT_FAILED: return "Socket Init Failed";
        case HTTP_CONNECT_FAILED: return "Connection Failed";
        case HTTP_BAD_RESPONSE: return "Bad Responce";
        case HTTP_REQUEST_REJECTED: return "Host Rejected Request";
        case HTTP_UNAUTHORIZED: return "Not Authorized for Request";
        case HTTP_FORBIDDEN: return "Forbidden";
        case HTTP_FILE_NOT_FOUND: return "File not Found";
        case HTTP_SERVER_ERROR: return "Server Error";
        case HTTP_FILE_READ_FAILED: return "File read Failed";
        case HTTP_FILE_INCOMPLETE: return "File Incomplete";
        case HTTP_FILE_TOO_BIG: return "File is Too Big!";
        default: return "Unknown Error";
    }
}
