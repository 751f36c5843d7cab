// Fuzzes the lobby server's HTTP request reader: the input is the bytes a client sent. A head must
// be refused, incomplete or read within its bounds; a read head's query goes through the reminder
// pages (with an outbox in a folder that does not exist, so nothing lands on disk) and must get an answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "Platform/Lobby/Http.h"
#include "tools/LobbyServer/HttpRequest.h"
#include "tools/LobbyServer/ReminderPages.h"

namespace {

// The game's own requests as its HTTP layer writes them, and a few that the pages refuse.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    const char* urls[] = {
        "http://127.0.0.1:29901/password/Enc.aspx?cry=0&cod=0",
        "http://127.0.0.1:29901/password/Enc.aspx?cry=1&cod=1",
        "http://127.0.0.1:29901/password/Send.aspx?template=Template example&email=alice@example.com",
        "http://127.0.0.1:29901/password/Send.aspx?template=Template example&email=YWxpY2VAZXhhbXBsZS5jb20=&cv=base64",
        "http://127.0.0.1:29901/password/Send.aspx?template=Template example&pid=100001",
        "http://127.0.0.1:29901/password/Send.aspx?template=T&email=a%25b&password=x",
        "http://lobby.example:80/password/Other.aspx",
    };
    int n = 0;
    for (const char* url : urls) {
        std::string head;
        if (HttpBuildRequest(url, head) == HTTP_SUCCESS) seeds.Add("request-" + std::to_string(n++), head);
    }
    seeds.Add("request-post", "POST /password/Send.aspx HTTP/1.0\r\nContent-Length: 4\r\n\r\nabcd");
    seeds.Add("request-raw-space", "GET /password/Send.aspx?template=Template example&email=a@b HTTP/1.1\nHost: h\n\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    lobby::SHttpRequest request;
    const lobby::SHttpParse parse = lobby::ParseHttpRequest(bytes, request);
    switch (parse.state) {
        case lobby::EHttpParse::Incomplete:
            if (size > lobby::kHttpMaxHead + lobby::kHttpMaxHeaderLine + 2) std::abort();
            return 0;
        case lobby::EHttpParse::Refused:
            if (parse.status < 400 || parse.status > 505 || parse.reason.empty()) std::abort();
            return 0;
        case lobby::EHttpParse::Complete:
            break;
    }
    if (parse.headLength == 0 || parse.headLength > size || parse.headLength > lobby::kHttpMaxHead) std::abort();
    if (request.method != "GET" || request.path.empty() || request.path[0] != '/') std::abort();
    if (request.headers.size() > lobby::kHttpMaxHeaders) std::abort();

    // The same head read again from its own bytes gives the same request.
    lobby::SHttpRequest again;
    if (lobby::ParseHttpRequest(bytes.substr(0, parse.headLength), again).state != lobby::EHttpParse::Complete ||
        again.path != request.path || again.query != request.query)
        std::abort();

    lobby::HttpPairs pairs;
    std::string error;
    if (lobby::ParseHttpQuery(request.query, pairs, &error) && pairs.size() > lobby::kHttpMaxQueryPairs) std::abort();

    lobby::CReminderPages pages("/nonexistent-lobby-fuzz/outbox", [](const std::string& key) { return key.size() % 2 ? key : std::string(); });
    lobby::SPageAnswer answer;
    std::string line;
    if (pages.Answer(request, "127.0.0.1", answer, &line) && answer.text.empty()) std::abort();
    return 0;
}
