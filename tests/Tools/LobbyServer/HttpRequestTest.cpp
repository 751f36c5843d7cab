// The HTTP request reader: what it takes, what it refuses and with which status.
#include <gtest/gtest.h>

#include <string>

#include "tools/LobbyServer/HttpRequest.h"
#include "tools/LobbyServer/ReminderPages.h"

namespace httprequesttest {

using lobby::EHttpParse;

// One row of the table: the whole input goes to the parser in a single call. Rows that are not
// refused carry a status of 0, which is never compared.
struct SCase {
    const char* name;
    std::string bytes;
    EHttpParse state;
    int status;  // Refused only
};

TEST(HttpRequest, HeadsAreTakenOrRefusedByTheirForm) {
    // The run of a's alone is as long as the limit, so "GET /" in front of it puts the line over,
    // whatever the limit's value.
    const std::string longTarget = "GET /" + std::string(lobby::kHttpMaxRequestLine, 'a') + " HTTP/1.0\r\n\r\n";
    const std::string longHeader = "GET / HTTP/1.0\r\nX: " + std::string(lobby::kHttpMaxHeaderLine, 'b') + "\r\n\r\n";
    std::string manyHeaders = "GET / HTTP/1.0\r\n";
    // The <= makes one header more than the limit. Each has its own name, X0, X1 and so on, so a
    // reader that merged equal names would still count them all.
    for (std::size_t i = 0; i <= lobby::kHttpMaxHeaders; ++i) manyHeaders += "X" + std::to_string(i) + ": 1\r\n";
    manyHeaders += "\r\n";
    // The nul row gives its length because a string built from the bare literal would end at the
    // nul. The unfinished long target is cut before its line end: it must be refused at once, not
    // reported as Incomplete, or a peer could keep sending one endless line.
    const SCase cases[] = {
        {"plain", "GET /password/Enc.aspx?cry=0&cod=0 HTTP/1.0\r\n\r\n", EHttpParse::Complete, 0},
        {"line feeds only", "GET / HTTP/1.1\nHost: x\n\n", EHttpParse::Complete, 0},
        {"space in the query", "GET /p?template=Template example&email=a HTTP/1.0\r\n\r\n", EHttpParse::Complete, 0},
        {"no blank line yet", "GET / HTTP/1.0\r\nHost: x\r\n", EHttpParse::Incomplete, 0},
        {"half a request line", "GET /pass", EHttpParse::Incomplete, 0},
        {"post", "POST / HTTP/1.0\r\n\r\n", EHttpParse::Refused, 501},
        {"no version", "GET /\r\n\r\n", EHttpParse::Refused, 400},
        {"version 2", "GET / HTTP/2.0\r\n\r\n", EHttpParse::Refused, 505},
        {"bad version", "GET / HTTQ/1.0\r\n\r\n", EHttpParse::Refused, 400},
        {"absolute target", "GET http://h/ HTTP/1.0\r\n\r\n", EHttpParse::Refused, 400},
        {"control byte", std::string("GET /\x01 HTTP/1.0\r\n\r\n"), EHttpParse::Refused, 400},
        {"nul byte", std::string("GET /\0 HTTP/1.0\r\n\r\n", 20), EHttpParse::Refused, 400},
        {"empty line first", "\r\nGET / HTTP/1.0\r\n\r\n", EHttpParse::Refused, 400},
        {"header without colon", "GET / HTTP/1.0\r\nHost\r\n\r\n", EHttpParse::Refused, 400},
        {"folded header", "GET / HTTP/1.0\r\nA: b\r\n c\r\n\r\n", EHttpParse::Refused, 400},
        {"a body", "GET / HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello", EHttpParse::Refused, 400},
        {"chunked", "GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", EHttpParse::Refused, 400},
        {"long target", longTarget, EHttpParse::Refused, 414},
        {"long target unfinished", longTarget.substr(0, lobby::kHttpMaxRequestLine + 10), EHttpParse::Refused, 414},
        {"long header", longHeader, EHttpParse::Refused, 431},
        {"too many headers", manyHeaders, EHttpParse::Refused, 431},
    };
    for (const SCase& c : cases) {
        lobby::SHttpRequest request;
        const lobby::SHttpParse parse = lobby::ParseHttpRequest(c.bytes, request);
        EXPECT_EQ(parse.state, c.state) << c.name;
        if (c.state == EHttpParse::Refused) {
            EXPECT_EQ(parse.status, c.status) << c.name;
            EXPECT_FALSE(parse.reason.empty()) << c.name;
        }
    }
}

TEST(HttpRequest, ReadsTheTargetAndHeaders) {
    // The spaces around the Host value and the escape in the query are there for the checks below.
    const std::string head = "GET /password/Send.aspx?template=Template example&email=a%40b HTTP/1.0\r\nHost:  h:80 \r\n\r\n";
    lobby::SHttpRequest request;
    const lobby::SHttpParse parse = lobby::ParseHttpRequest(head + "extra", request);
    ASSERT_EQ(parse.state, EHttpParse::Complete);
    // The length takes in the blank line but not "extra", so bytes after the head are not counted
    // as part of it.
    EXPECT_EQ(parse.headLength, head.size());
    EXPECT_EQ(request.path, "/password/Send.aspx");
    // The query is still raw here, with %40 undecoded; ParseHttpQuery does the decoding as a
    // separate step.
    EXPECT_EQ(request.query, "template=Template example&email=a%40b");
    EXPECT_EQ(request.minorVersion, 0);
    ASSERT_EQ(request.headers.size(), 1u);
    // The name comes back in lower case. The value loses its outer spaces and keeps its own colon,
    // so the split is at the first one.
    EXPECT_EQ(request.headers[0].first, "host");
    EXPECT_EQ(request.headers[0].second, "h:80");
}

TEST(HttpRequest, QueriesDecodeEscapesAndKeepPlus) {
    lobby::HttpPairs pairs;
    std::string error;
    // Here %25 becomes % and %40 becomes @, while + stays a plus. The empty piece between the two
    // & makes no pair, and flag without = gets an empty value, which leaves three pairs.
    ASSERT_TRUE(lobby::ParseHttpQuery("template=Template example&email=a%25b+c%40d.e&&flag", pairs, &error));
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"template", "Template example"}));
    EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"email", "a%b+c@d.e"}));
    EXPECT_EQ(pairs[2], (std::pair<std::string, std::string>{"flag", ""}));

    // An escape needs two hex digits, in a name as well as in a value: these are cut short, not
    // hex, or a bare %.
    for (const char* bad : {"a=%4", "a=%zz", "%=1", "a=50%"}) {
        EXPECT_FALSE(lobby::ParseHttpQuery(bad, pairs, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    std::string many;
    // One pair over the limit; the & at the end adds none.
    for (std::size_t i = 0; i <= lobby::kHttpMaxQueryPairs; ++i) many += "k" + std::to_string(i) + "=1&";
    EXPECT_FALSE(lobby::ParseHttpQuery(many, pairs, &error));
}

TEST(HttpRequest, Base64UrlDecodes) {
    const struct {
        const char* text;
        bool ok;
        const char* decoded;
    } cases[] = {
        {"YWxpY2VAZXhhbXBsZS5jb20=", true, "alice@example.com"},
        {"YWxpY2VAZXhhbXBsZS5jb20", true, "alice@example.com"},
        {"Pz8-", true, "\?\?>"},
        {"__8=", true, "\xff\xff"},
        {"", true, ""},
        {"Pz8+", false, ""},
        {"A", false, ""},
        {"YQ=", false, ""},
        {"Y===", false, ""},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(lobby::DecodeBase64Url(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.decoded) << c.text;
        }
    }
}

}  // namespace httprequesttest
