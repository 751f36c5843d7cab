#pragma once
// The account reminder pages: "/password/Enc.aspx" tells a client how to protect the address it
// sends, "/password/Send.aspx" takes a reminder request. The server mails nothing: each request
// is appended to an outbox file, one line each, where an operator or a test reads it.

#include <cstddef>
#include <functional>
#include <string>

#include "tools/LobbyServer/HttpRequest.h"

namespace lobby {

inline constexpr std::size_t kOutboxMaxBytes = 1 << 20;  // past this the pages answer busy
inline constexpr std::size_t kReminderMaxTemplate = 64;
inline constexpr std::size_t kReminderMaxAddress = 128;

struct SPageAnswer {
    int status = 200;
    std::string text;  // the answer's body; the game reads its first words
};

class CReminderPages {
public:
    CReminderPages(std::string outbox, std::function<std::string(const std::string&)> accountEmail);

    // False when the path is none of the pages. `peer` is the client's address, for the outbox.
    bool Answer(const SHttpRequest& request, const std::string& peer, SPageAnswer& answer, std::string* logLine);

private:
    SPageAnswer Methods(const HttpPairs& query, std::string* logLine) const;
    SPageAnswer Send(const HttpPairs& query, const std::string& peer, std::string* logLine);

    std::string m_outbox;
    std::function<std::string(const std::string&)> m_accountEmail;
};

// Decodes Base64 with the URL-safe alphabet ('-' 62, '_' 63, '=' fill); false when malformed.
bool DecodeBase64Url(const std::string& text, std::string& out);

// Appends a record to a file through a temporary file renamed into place, so that a crash never
// leaves a half-written outbox. Full when the file would pass `maxBytes`; Failed with the reason
// when it cannot be read or written.
enum class EAppend { Appended, Full, Failed };
EAppend AppendToFileSafely(const std::string& path, const std::string& record, std::size_t maxBytes, std::string* error);

}  // namespace lobby
