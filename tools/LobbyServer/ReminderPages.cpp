/*
 * Answers the two password pages and records each accepted reminder request in the outbox file.
 * Answer picks the page by path and parses the query; Methods then replies with the encoding to
 * use, while Send checks the fields, looks up the account and builds one escaped line. That line
 * goes through AppendToFileSafely, whose result decides between "sent", a 503 and a 500. Requests
 * refused for their content get status 200 with a text starting "Error: ". No state is kept
 * between requests except the outbox itself.
 */
#include "tools/LobbyServer/ReminderPages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace lobby {
namespace {

const std::string kMethodsPage = "/password/Enc.aspx";
const std::string kSendPage = "/password/Send.aspx";
// The protection a client is told to use, sent back by it as "cv". The server has no cipher, so it
// offers at most the Base64 encoding.
const std::string kPlainCv = "plain";
const std::string kBase64Cv = "base64";

SPageAnswer Text(std::string text, int status = 200) { return {status, std::move(text) + "\r\n"}; }

// Null means the name is absent, which callers tell apart from an empty value. The pointer leads
// into query and holds only while query is unchanged.
const std::string* Find(const HttpPairs& query, const std::string& name) {
    for (const auto& [key, value] : query)
        if (key == name) return &value;
    return nullptr;
}

// The only names a page takes, each once; an answer naming the first one that is not.
bool CheckNames(const HttpPairs& query, std::initializer_list<const char*> allowed, std::string& bad) {
    // Each name is compared with those before it, so the second copy is the one reported: in cry,
    // cod, cry the loop stops at index 2. Once this passes, Find's first match is the only one.
    for (std::size_t i = 0; i < query.size(); ++i) {
        bool known = false;
        for (const char* name : allowed) known = known || query[i].first == name;
        bool twice = false;
        for (std::size_t j = 0; j < i; ++j) twice = twice || query[j].first == query[i].first;
        if (!known || twice) {
            bad = !known ? "an unknown parameter" : "a parameter given twice";
            return false;
        }
    }
    return true;
}

// The loop variable is unsigned, so bytes from 0x80 up compare as large values and fail the upper
// bound instead of turning negative. Empty text passes; callers test for that themselves.
bool Printable(const std::string& text, bool spaceAllowed) {
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7E || (c == ' ' && !spaceAllowed)) return false;
    return true;
}

// A method number of the query: one decimal digit 0..7.
bool MethodNumber(const std::string* text, int& value) {
    if (!text || text->size() != 1 || (*text)[0] < '0' || (*text)[0] > '7') return false;
    value = (*text)[0] - '0';
    return true;
}

// A field of an outbox line: bytes outside the visible ASCII range and '%' as %XX, so a record
// stays on one line whatever the request held.
std::string OutboxField(const std::string& text) {
    // The two hex digits are the byte's high and low halves: "a b%" becomes "a%20b%25". Escaping
    // the percent sign keeps the result reversible, and escaping the space keeps fields apart in
    // the record.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c <= 0x20 || c >= 0x7F || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

CReminderPages::CReminderPages(std::string outbox, std::function<std::string(const std::string&)> accountEmail)
    : m_outbox(std::move(outbox)), m_accountEmail(std::move(accountEmail)) {}

// The return value only says whether the path belongs here. A refused query also returns true,
// with answer filled in.
bool CReminderPages::Answer(const SHttpRequest& request, const std::string& peer, SPageAnswer& answer, std::string* logLine) {
    if (request.path != kMethodsPage && request.path != kSendPage) return false;
    HttpPairs query;
    std::string error;
    if (!ParseHttpQuery(request.query, query, &error)) {
        if (logLine) *logLine = "refused a query: " + error;
        answer = Text("Error: " + error);
        return true;
    }
    answer = request.path == kMethodsPage ? Methods(query, logLine) : Send(query, peer, logLine);
    return true;
}

SPageAnswer CReminderPages::Methods(const HttpPairs& query, std::string* logLine) const {
    std::string bad;
    int cry = 0, cod = 0;
    // bad is filled only when CheckNames fails, so an empty bad below means that a number was
    // missing or out of range.
    if (!CheckNames(query, {"cry", "cod"}, bad) || !MethodNumber(Find(query, "cry"), cry) || !MethodNumber(Find(query, "cod"), cod)) {
        if (logLine) *logLine = "refused a methods query: " + (bad.empty() ? std::string("cry and cod must be 0..7") : bad);
        return Text("Error: the query needs cry and cod, each 0..7");
    }
    // No cipher here: whatever was asked, the answer is encryption 0 (so no key follows) and the
    // encoding asked for when it is Base64, else none.
    (void)cry;
    // For example, cod 1 gives "OK base64 0 1", while cod 0 or 3 gives "OK plain 0 0".
    return Text(cod == 1 ? "OK " + kBase64Cv + " 0 1" : "OK " + kPlainCv + " 0 0");
}

SPageAnswer CReminderPages::Send(const HttpPairs& query, const std::string& peer, std::string* logLine) {
    // Gives the log and the client the same reason, so every refusal below leaves through one
    // return.
    auto refuse = [&](const std::string& why) {
        if (logLine) *logLine = "refused a reminder request: " + why;
        return Text("Error: " + why);
    };
    std::string bad;
    if (!CheckNames(query, {"template", "email", "pid", "cv"}, bad)) return refuse(bad);
    const std::string* tmpl = Find(query, "template");
    const std::string* email = Find(query, "email");
    const std::string* pid = Find(query, "pid");
    const std::string* cv = Find(query, "cv");
    if (!tmpl || tmpl->empty()) return refuse("no template");
    if (tmpl->size() > kReminderMaxTemplate || !Printable(*tmpl, true)) return refuse("a malformed template");
    // Equal results mean both or neither were given, and either case is refused. Past this line
    // exactly one pointer is set.
    if ((email != nullptr) == (pid != nullptr)) return refuse("give one of email and pid");

    std::string asked;  // "email:..." or "pid:..."
    std::string key;    // what the account lookup is given
    if (email) {
        if (pid || (cv && *cv != "." && *cv != kPlainCv && *cv != kBase64Cv)) return refuse("an unknown cv");
        key = *email;
        // For "base64" the decoded bytes replace the raw text in key. The length and character
        // checks come after this because decoding can yield any byte, and the limit is meant for
        // the address itself.
        if (cv && *cv == kBase64Cv && !DecodeBase64Url(*email, key)) return refuse("a malformed encoded address");
        if (key.empty() || key.size() > kReminderMaxAddress || !Printable(key, false)) return refuse("a malformed address");
        asked = "email:" + key;
    } else {
        if (cv) return refuse("no cv goes with a profile id");
        const std::string& t = *pid;
        // At most 10 digits keeps strtoll far from overflow, so the range test below is exact:
        // 99999 is refused, 100000 and 2147483647 pass, 2147483648 does not.
        bool digits = !t.empty() && t.size() <= 10 && t.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::strtoll(t.c_str(), nullptr, 10) < 100000 || std::strtoll(t.c_str(), nullptr, 10) > 0x7FFFFFFF)
            return refuse("an invalid profile id");
        key = t;
        asked = "pid:" + t;
    }

    // An empty result stands for no account, and so does a page object built without a look-up
    // function. The request is still recorded, with to=none.
    const std::string to = m_accountEmail ? m_accountEmail(key) : std::string();
    // The answer is the same whether or not an account was found, so the page does not tell who
    // has one; the outbox says which requests would have been mailed.
    const std::string record = "reminder to=" + (to.empty() ? std::string("none") : OutboxField(to)) + " template=" + OutboxField(*tmpl) +
                               " " + OutboxField(asked) + " from=" + OutboxField(peer) + "\n";
    std::string error;
    switch (AppendToFileSafely(m_outbox, record, kOutboxMaxBytes, &error)) {
        case EAppend::Appended:
            if (logLine) *logLine = std::string("reminder request stored") + (to.empty() ? " (no such account)" : "");
            return Text("sent");
        case EAppend::Full:
            if (logLine) *logLine = "reminder request refused: the outbox " + m_outbox + " is full";
            return Text("Error: the reminder service is busy", 503);
        // Leaves the switch for the shared failure answer below; the other two cases return on
        // their own.
        case EAppend::Failed:
            break;
    }
    if (logLine) *logLine = "reminder request lost: " + error;
    return Text("Error: the reminder could not be stored", 500);
}

bool DecodeBase64Url(const std::string& text, std::string& out) {
    // Maps a character to its 6-bit value, or -1 for one outside the alphabet. That includes '+'
    // and '/' of ordinary Base64, and any '=' not stripped below.
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '-') return 62;
        if (c == '_') return 63;
        return -1;
    };
    // end stops before the fill, of which at most two characters are taken off.
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == '=' && text.size() - end < 2) --end;
    // Fill may be left out, but if present it must complete a group of four: "QQ==" and "QQ" are
    // accepted, "QQ=" is not.
    if (text.size() % 4 != 0 && end != text.size()) return false;  // fill only on whole groups
    // One character over whole groups carries only 6 bits, too few for a byte.
    if (end % 4 == 1) return false;
    // Clears the output before text is read, so the two must not be the same string.
    out.clear();
    unsigned bits = 0;
    int count = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const int v = value(text[i]);
        if (v < 0) return false;
        // Bits gather at the low end and leave as a byte once 8 are there. For "QUI" (16, 20, 8),
        // 1044 >> 4 gives 'A', then 66824 >> 2 masked to 8 bits gives 'B'; the last 2 bits are
        // dropped. Older bits shifted out at the top have already been used.
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return true;
}

EAppend AppendToFileSafely(const std::string& path, const std::string& record, std::size_t maxBytes, std::string* error) {
    // Reads errno when called, so cleanup that could change it must save and restore it first, as
    // the steps below do.
    auto fail = [&](const std::string& what) {
        if (error) *error = what + " " + path + ": " + std::strerror(errno);
        return EAppend::Failed;
    };
    std::string content;
    // A missing file counts as an empty one, so the first record creates the outbox. Any other
    // reason for not opening it is a failure, since going on would replace content that was not
    // read.
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        char buf[16384];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) {
            content.append(buf, n);
            // Stops as soon as the limit is passed, so an oversized file is not loaded whole; the
            // size test below then returns Full.
            if (content.size() > maxBytes) break;
        }
        const bool bad = std::ferror(in) != 0;
        std::fclose(in);
        if (bad) return fail("cannot read");
    } else if (errno != ENOENT) {
        return fail("cannot open");
    }
    // An exact fit is allowed: with a limit of 1048576, content of 1048500 bytes takes a record of
    // 76 bytes but not one of 77. The existing file is untouched when Full is returned.
    if (content.size() + record.size() > maxBytes) return EAppend::Full;
    content += record;

    // mkstemp writes the chosen name into its argument, so it needs a writable buffer. sizeof
    // suffix counts the closing zero, which ends the string.
    std::vector<char> temporary(path.begin(), path.end());
    const char suffix[] = ".XXXXXX";
    temporary.insert(temporary.end(), suffix, suffix + sizeof suffix);
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return fail("cannot create a temporary file beside");
    ::fchmod(fd, 0600);
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        // An interrupted call wrote nothing and is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int saved = errno;
            ::close(fd);
            ::unlink(temporary.data());
            errno = saved;
            return fail("cannot write");
        }
        written += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    // Kept at once because close() may set errno itself. If both calls fail, the sync error is the
    // one reported.
    const int syncError = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        const int saved = synced ? errno : syncError;
        ::unlink(temporary.data());
        errno = saved;
        return fail("cannot write");
    }
    // Until this succeeds, path still holds the old content. A reader opening it sees either the
    // old file or the complete new one.
    if (::rename(temporary.data(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.data());
        errno = saved;
        return fail("cannot rename into");
    }
    return EAppend::Appended;
}

}  // namespace lobby
