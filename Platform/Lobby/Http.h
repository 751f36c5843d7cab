#pragma once
// The lobby service's HTTP layer: a reference-counted start-up and clean-up and a blocking GET
// that reports its outcome through a completion handler. Used for the account service's web
// pages; one request at a time from the main thread.

#include <cstddef>
#include <string>
#include <string_view>

enum EHttpResult : int {
    HTTP_SUCCESS = 0,
    HTTP_OUT_OF_MEMORY,
    HTTP_BUFFER_OVERFLOW,     // the address is longer than a request can carry
    HTTP_PARSE_URL_FAILED,
    HTTP_HOST_LOOKUP_FAILED,
    HTTP_SOCKET_INIT_FAILED,  // no socket, or the layer is not started
    HTTP_CONNECT_FAILED,      // refused, unreachable or not connected within the time limit
    HTTP_BAD_RESPONSE,
    HTTP_REQUEST_REJECTED,    // status 4xx other than 401, 403, 404
    HTTP_UNAUTHORIZED,        // 401
    HTTP_FORBIDDEN,           // 403
    HTTP_FILE_NOT_FOUND,      // 404
    HTTP_SERVER_ERROR,        // 5xx
    HTTP_FILE_READ_FAILED,    // the connection failed while the answer was read
    HTTP_FILE_INCOMPLETE,     // the answer ended early or did not end within the time limit
    HTTP_FILE_TOO_BIG,        // the answer's body is over kHttpMaxAnswer
    HTTP_UNKNOWN_ERROR,
};

inline constexpr unsigned kHttpTimeLimitMs = 10000;   // a whole exchange, the name lookup included
inline constexpr std::size_t kHttpMaxUrl = 2048;
inline constexpr std::size_t kHttpMaxAnswer = 65536;  // body bytes

// An answer as it arrives: the status line and headers (at most 8 KiB), then a body of at most
// kHttpMaxAnswer bytes, ending at its Content-Length or, without one, where the connection closes.
class CHttpAnswer {
public:
    // The next bytes of the connection; HTTP_SUCCESS while the answer is good so far, else why not.
    EHttpResult Add(std::string_view bytes);
    // The body is all there (only an answer with a Content-Length knows before the close).
    bool Whole() const;
    // The connection closed: HTTP_SUCCESS when what came is a whole answer.
    EHttpResult Closed() const;
    std::string Body() const;

private:
    std::string m_data;
    std::size_t m_headEnd = std::string::npos;
    long long m_contentLength = -1;
};

// Called once per request, inside HttpGetFile. On success `buffer` holds the answer's body
// (`bufferLen` bytes, followed by a zero byte); on failure it is null and `bufferLen` 0.
using HttpCompletedCallback = void (*)(EHttpResult result, const char* buffer, std::size_t bufferLen, void* param);

// Each start-up needs its clean-up; the layer works while more start-ups than clean-ups were
// made. A clean-up without a start-up does nothing.
void HttpStartup();
void HttpCleanup();
bool HttpIsStarted();

// Fetches an "http://host[:port]/path?query" address with HTTP/1.0 and blocks until the answer
// is whole, the request failed, or `timeLimitMs` passed. Bytes of the address that a request
// line cannot carry (spaces, controls, bytes from 0x7F) travel as %XX. Calls `completed` (when
// not null) with the result, then returns it.
EHttpResult HttpGetFile(const char* url, HttpCompletedCallback completed, void* param, unsigned timeLimitMs = kHttpTimeLimitMs);

// The request head HttpGetFile sends for an address; HTTP_SUCCESS or the address's failure.
EHttpResult HttpBuildRequest(const char* url, std::string& head);

// The text of a failure ("Connection Failed", ...); "Unknown Error" for values it does not know,
// "No Error" for success.
const char* HttpResultText(int result);
