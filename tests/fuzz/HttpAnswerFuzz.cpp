// Fuzzes the reader of the answers the game's HTTP requests get (the account service's pages):
// the first byte is the size of the pieces the connection delivers the rest in (0: all at once),
// as a server on the open internet may cut them anywhere. Whatever arrives, the reader answers a
// result, never holds more than its limits, and a body it accepts is within kHttpMaxAnswer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "Platform/Lobby/Http.h"

namespace {

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    const std::string whole(1, '\0');
    seeds.Add("page", whole, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello");
    seeds.Add("to-the-close", std::string(1, '\x07'), "HTTP/1.1 200 OK\r\nServer: lobby\r\n\r\nthe body runs to the close");
    seeds.Add("bare-newlines", std::string(1, '\x03'), "HTTP/1.0 200 OK\nContent-Length: 2\n\nok");
    seeds.Add("missing", whole, "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    seeds.Add("chunked", whole, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
    seeds.Add("two-lengths", std::string(1, '\x01'), "HTTP/1.0 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t piece = data[0] == 0 ? size : data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    CHttpAnswer answer;
    EHttpResult result = HTTP_SUCCESS;
    std::size_t at = 0;
    while (result == HTTP_SUCCESS && !answer.Whole() && at < bytes.size()) {
        const std::string_view next = bytes.substr(at, piece);
        at += next.size();
        result = answer.Add(next);
    }
    if (result == HTTP_SUCCESS && !answer.Whole()) result = answer.Closed();
    if (result == HTTP_SUCCESS && answer.Body().size() > kHttpMaxAnswer) std::abort();
    return 0;
}
