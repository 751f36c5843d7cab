/*
 * Parses the head of an HTTP GET request and splits a query into decoded pairs. ParseHttpRequest
 * keeps no state between calls: the caller passes all bytes gathered so far, and parsing starts
 * over from the first one. The outcome is complete with the head's length, refused with a status
 * and reason, or a default SHttpParse while the closing empty line has not come. Path and query
 * are stored still escaped; ParseHttpQuery decodes names and values after splitting.
 */
#include "tools/LobbyServer/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace lobby {
namespace {

SHttpParse Refuse(int status, std::string reason) {
    SHttpParse r;
    r.state = EHttpParse::Refused;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

bool IsTokenChar(unsigned char c) {
    if (std::isalnum(c)) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The request line: method, target and version. The target may hold spaces (the game's query
// escaping keeps them), so the method ends at the first space and the version starts after the last.
SHttpParse ReadRequestLine(std::string_view line, SHttpRequest& request) {
    for (unsigned char c : line)
        if (c < 0x20 || c > 0x7E) return Refuse(400, "a control or non-ASCII byte in the request line");
    const std::size_t first = line.find(' ');
    const std::size_t last = line.rfind(' ');
    // With a single space first equals last, and the length last - first - 1 would wrap around.
    // "GET /a?x=b c HTTP/1.1" gives the target "/a?x=b c".
    if (first == std::string_view::npos || first == last) return Refuse(400, "the request line is not method, target and version");
    const std::string_view method = line.substr(0, first);
    const std::string_view target = line.substr(first + 1, last - first - 1);
    const std::string_view version = line.substr(last + 1);
    if (method.empty() || method.size() > 16 || !std::all_of(method.begin(), method.end(), [](unsigned char c) { return IsTokenChar(c); }))
        return Refuse(400, "a malformed method");
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || !std::isdigit(static_cast<unsigned char>(version[5])) ||
        version[6] != '.' || !std::isdigit(static_cast<unsigned char>(version[7])))
        return Refuse(400, "a malformed protocol version");
    // Shape is tested before support: "HTTP/2.0" is well formed and gets 505 here, while "HTTP/2"
    // is too short and has already got 400.
    if (version[5] != '1' || (version[7] != '0' && version[7] != '1')) return Refuse(505, "only HTTP/1.0 and HTTP/1.1 are served");
    if (method != "GET") return Refuse(501, "only GET is served");
    if (target.empty() || target.front() != '/') return Refuse(400, "the target is not a path");
    const std::size_t q = target.find('?');
    request.method = std::string(method);
    request.path = std::string(target.substr(0, q));
    request.query = q == std::string_view::npos ? std::string() : std::string(target.substr(q + 1));
    request.minorVersion = version[7] - '0';
    return {};
}

SHttpParse ReadHeader(std::string_view line, SHttpRequest& request) {
    if (request.headers.size() >= kHttpMaxHeaders) return Refuse(431, "too many headers");
    // front() needs a non-empty line; ParseHttpRequest sees to that by ending the head at an empty
    // one.
    if (line.front() == ' ' || line.front() == '\t') return Refuse(400, "a folded header line");
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return Refuse(400, "a header line without a name");
    std::string name(line.substr(0, colon));
    for (char& c : name) {
        if (!IsTokenChar(static_cast<unsigned char>(c))) return Refuse(400, "a malformed header name");
        // Names are stored in lower case, so the comparisons below need only one spelling.
        // Repeated headers stay as separate entries, in the order received.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string_view value = Trim(line.substr(colon + 1));
    for (unsigned char c : value)
        if ((c < 0x20 && c != '\t') || c == 0x7F) return Refuse(400, "a control byte in a header");
    if (name == "transfer-encoding") return Refuse(400, "a request body is not taken");
    // headLength covers the head alone, so a body would be left unread behind it. A length of
    // exactly "0" announces no body and passes.
    if (name == "content-length" && value != "0") return Refuse(400, "a request body is not taken");
    request.headers.emplace_back(std::move(name), std::string(value));
    return {};
}

}  // namespace

SHttpParse ParseHttpRequest(std::string_view data, SHttpRequest& request) {
    request = SHttpRequest{};
    std::size_t pos = 0;
    bool first = true;
    for (;;) {
        const std::size_t lf = data.find('\n', pos);
        const std::size_t limit = first ? kHttpMaxRequestLine : kHttpMaxHeaderLine;
        // No line end yet. The 1 added to the limit leaves room for a '\r' already received: a
        // line of exactly limit bytes plus its '\r' must still wait for the '\n'.
        if (lf == std::string_view::npos) {
            // Refuse an overlong line or head now rather than wait for its end.
            if (data.size() - pos > limit + 1) return Refuse(first ? 414 : 431, first ? "the request line is too long" : "a header line is too long");
            if (data.size() > kHttpMaxHead) return Refuse(431, "the request head is too long");
            return {};
        }
        std::string_view line = data.substr(pos, lf - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > limit) return Refuse(first ? 414 : 431, first ? "the request line is too long" : "a header line is too long");
        // Line ends count towards the limit of the head, though not towards that of a line.
        if (lf + 1 > kHttpMaxHead) return Refuse(431, "the request head is too long");
        if (line.find('\r') != std::string_view::npos) return Refuse(400, "a carriage return inside a line");
        pos = lf + 1;
        if (first) {
            if (line.empty()) return Refuse(400, "an empty request line");
            SHttpParse r = ReadRequestLine(line, request);
            if (r.state == EHttpParse::Refused) return r;
            first = false;
            continue;
        }
        if (line.empty()) {
            SHttpParse r;
            r.state = EHttpParse::Complete;
            // pos is just past the '\n' of the empty line, so it is also the offset of the first
            // byte after the head.
            r.headLength = pos;
            return r;
        }
        SHttpParse r = ReadHeader(line, request);
        if (r.state == EHttpParse::Refused) return r;
    }
}

// out is cleared first, so text must not view into it. After a false return it holds what was
// decoded before the bad escape. A '+' stays a '+'.
bool PercentDecode(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Two digits must follow. In "%41" i + 2 is 2, below the size of 3, and the result is 'A';
        // in "%4" it equals the size and decoding fails.
        if (i + 2 >= text.size()) return false;
        const int hi = HexValue(text[i + 1]);
        const int lo = HexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

bool ParseHttpQuery(std::string_view query, HttpPairs& pairs, std::string* error) {
    pairs.clear();
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        // Splitting comes before decoding, so an escaped "%26" or "%3D" stays inside its name or
        // value. "a=1&&b&c=x=y" gives a with "1", b with an empty value and c with "x=y".
        const std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (piece.empty()) continue;
        if (pairs.size() >= kHttpMaxQueryPairs) {
            if (error) *error = "too many query parameters";
            return false;
        }
        const std::size_t eq = piece.find('=');
        std::string name, value;
        if (!PercentDecode(piece.substr(0, eq), name) ||
            !PercentDecode(eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1), value)) {
            // The pairs read before the bad one are still in the list, so use it only after a true
            // return.
            if (error) *error = "a malformed escape in the query";
            return false;
        }
        pairs.emplace_back(std::move(name), std::move(value));
    }
    return true;
}

}  // namespace lobby
