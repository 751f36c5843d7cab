#pragma once
// The HTTP/1.0 request reader of the lobby server's web pages. It takes only what the game's
// client sends: a GET with a short request line, a few short headers and no body. Everything else
// is refused with a status and a reason before more than a bounded number of bytes is held.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lobby {

inline constexpr std::size_t kHttpMaxRequestLine = 2048;  // bytes before the line feed
inline constexpr std::size_t kHttpMaxHeaderLine = 1024;
inline constexpr std::size_t kHttpMaxHeaders = 32;
inline constexpr std::size_t kHttpMaxHead = 8192;         // request line, headers and blank line
inline constexpr std::size_t kHttpMaxQueryPairs = 16;

using HttpPairs = std::vector<std::pair<std::string, std::string>>;

struct SHttpRequest {
    std::string method;     // "GET"
    std::string path;       // the target before '?', as sent
    std::string query;      // the target after '?', as sent (empty when none)
    int minorVersion = 0;   // HTTP/1.<minorVersion>
    HttpPairs headers;      // names in lower case, values without surrounding blanks
};

enum class EHttpParse { Incomplete, Complete, Refused };

struct SHttpParse {
    EHttpParse state = EHttpParse::Incomplete;
    std::size_t headLength = 0;  // Complete: the bytes of the head, blank line included
    int status = 0;              // Refused: the answer's status (400, 414, 431, 501, 505)
    std::string reason;          // Refused: why, for the log and the answer's text
};

// Reads the head of a request from the bytes received so far. Incomplete asks for more bytes; a
// head that cannot become valid is refused as soon as that is known.
SHttpParse ParseHttpRequest(std::string_view data, SHttpRequest& request);

// Splits a query at '&' into name and value (each percent-decoded; '+' is taken as it stands).
// False with the reason, and `pairs` unspecified, for a malformed escape or too many pairs.
bool ParseHttpQuery(std::string_view query, HttpPairs& pairs, std::string* error);

// "%XX" escapes to bytes; false for a '%' not followed by two hexadecimal digits.
bool PercentDecode(std::string_view text, std::string& out);

}  // namespace lobby
