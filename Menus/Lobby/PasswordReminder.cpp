/*
 * Builds the two page requests, sends them through one shared helper and judges success by the
 * first word of the answer. The encoding method must be settled before an address is mailed,
 * either by SetMethods or by RequestMethods, because it starts at -1 and Encode refuses that.
 * SendReminder then encodes the address, escapes the query and sends it, while a reminder by
 * profile id skips the encoding. Every refusal returns false with a message kept in the object,
 * and an HTTP failure arrives as text in the same buffer as a reply would.
 */
#include "Menus/Lobby/PasswordReminder.h"

#include <cstring>

namespace {

constexpr const char* kEncPage = "/password/Enc.aspx?";
constexpr const char* kSendPage = "/password/Send.aspx?";
constexpr std::size_t kMaxEncoded = 127;

bool IsSeparator(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// A decimal word; anything else reads as 0, as a missing word does.
int ReadInt(const std::string& word) {
    if (word.empty() || word.size() > 9) return 0;
    int value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Packs three bytes into 24 bits and cuts them into four 6-bit indexes. One or two bytes left over
// are padded with '=': "ab" becomes 0x616200, the indexes 24, 22 and 8, and so "YWI=". Empty input
// enters neither the loop nor a tail branch and gives an empty text.
std::string Base64UrlSafe(const std::string& in) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += alphabet[v & 63];
    }
    if (i + 1 == in.size()) {
        const unsigned v = (unsigned char)in[i] << 16;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        const unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += '=';
    }
    return out;
}

// Works on its own copy, so the caller's text stays as it is. The false for an empty text can be
// ignored here, since there is nothing to escape.
std::string Escaped(std::string text) {
    PasswordReminder::EscapeQueryText(text);
    return text;
}

}  // namespace

const char* ReminderResultText(EHttpResult result) {
    // The HTTP layer's texts, but for the two that the reminder words differently.
    switch (result) {
        case HTTP_FORBIDDEN: return "Forbidden!";
        case HTTP_SUCCESS:
        case HTTP_UNKNOWN_ERROR: return "Unknown Error!";
        default: break;
    }
    const char* text = HttpResultText(result);
    return std::strcmp(text, "Unknown Error") == 0 ? "Unknown Error!" : text;
}

void ReminderRequestCompleted(EHttpResult result, const char* reply, std::size_t replyLen, void* param) {
    if (!param) return;
    char* buffer = static_cast<char*>(param);
    // Clearing the whole buffer first supplies the terminator for both copies below, which write
    // at most 63 bytes.
    std::memset(buffer, 0, kReminderAnswerSize);
    if (result == HTTP_SUCCESS) {
        // Cut to leave room for the terminator; a zero byte in the reply ends it early.
        std::size_t n = 0;
        while (reply && n < replyLen && n < kReminderAnswerSize - 1 && reply[n] != '\0') ++n;
        if (n) std::memcpy(buffer, reply, n);
        return;
    }
    const char* text = ReminderResultText(result);
    std::strncpy(buffer, text, kReminderAnswerSize - 1);
}

PasswordReminder::PasswordReminder(std::string webHost) : m_webHost(std::move(webHost)) { HttpStartup(); }

// Pairs with the startup in the constructor; the class cannot be copied, so one object makes one
// startup and one cleanup.
PasswordReminder::~PasswordReminder() { HttpCleanup(); }

// Returns false so that callers can leave with it directly. A later success does not clear the
// message, so it has a meaning only right after a false.
bool PasswordReminder::Fail(const std::string& message) {
    m_errorMessage = message;
    return false;
}

bool PasswordReminder::EscapeQueryText(std::string& text) {
    if (text.empty()) return false;
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // The unsigned type keeps bytes above 127 positive, so both hex indexes stay within 0 to 15.
    // '@' is 0x40 and becomes "%40".
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_';
        if (unreserved) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    text = std::move(out);
    return true;
}

bool PasswordReminder::SetMethods(bool hardWired, const std::string& key, int encryptionMethod, int encodingMethod) {
    m_hardWired = hardWired ? 1 : 0;
    if (hardWired) {
        if (key.empty()) return Fail("Error: emtpy key");
        // The non-empty cv makes SendReminder add "cv=." to its query even when both methods are
        // 0.
        m_cv = ".";
        m_key = key;
    }
    if (encryptionMethod < 0 || encryptionMethod > 7 || encodingMethod < 0 || encodingMethod > 7)
        return Fail("Error: Bad encoding method or encrypting method\nPlease check your method selections");
    m_encryptionMethod = encryptionMethod;
    m_encodingMethod = encodingMethod;
    return true;
}

// Blank answers give false. A failed request still gives true, because its failure text is split
// into words like a reply; callers must therefore compare the first word themselves. With maxWords
// 1 the answer "sent now" fills words with "sent" and firstLine with "sent now".
bool PasswordReminder::Exchange(const std::string& url, std::string words[], int maxWords, int& count,
                                std::string& firstLine) {
    char buffer[kReminderAnswerSize] = {};
    // The handler writes into this stack buffer, so the request has to be finished when the call
    // returns.
    HttpGetFile(url.c_str(), ReminderRequestCompleted, buffer);
    buffer[kReminderAnswerSize - 1] = '\0';
    const std::string answer(buffer);
    count = 0;
    std::size_t i = 0;
    while (i < answer.size() && IsSeparator(answer[i])) ++i;
    const std::size_t lineEnd = answer.find_first_of("\r\n", i);
    firstLine = answer.substr(i, lineEnd == std::string::npos ? std::string::npos : lineEnd - i);
    while (i < answer.size() && count < maxWords) {
        const std::size_t start = i;
        while (i < answer.size() && !IsSeparator(answer[i])) ++i;
        words[count++] = answer.substr(start, i - start);
        while (i < answer.size() && IsSeparator(answer[i])) ++i;
    }
    return count > 0;
}

bool PasswordReminder::RequestMethods() {
    if (m_hardWired) return Fail("Error: Using Request method when hardwired");
    m_methodRequest = m_webHost + kEncPage + "cry=" + std::to_string(m_encryptionMethod) +
                      "&cod=" + std::to_string(m_encodingMethod);
    std::string words[5];
    int count = 0;
    std::string line;
    if (!Exchange(m_methodRequest, words, 5, count, line))
        return Fail("Error: empty buffer received from query to Enc.aspx");
    if (words[0] != "OK")
        return Fail("Error: bad buffer received from query to Enc.aspx\nMessage did not contain 'OK'");
    // The words after "OK" are cv, encryption method, encoding method and key. "OK 7 0 1" sets cv
    // to "7", no encryption and encoding 1, and leaves the key alone. Words that did not come are
    // empty, and the methods then read as 0.
    m_cv = words[1];
    m_encryptionMethod = ReadInt(words[2]);
    m_encodingMethod = ReadInt(words[3]);
    if (m_encryptionMethod != 0) m_key = words[4];
    m_response = "OK";
    return true;
}

bool PasswordReminder::Encode() {
    std::string text = m_email;
    if (!m_key.empty()) {
        // The service's own cipher is not ours to have; no page of ours asks for it.
        if (m_encryptionMethod != 0) return Fail("Error: encryption algorithm not supported");
    }
    if (m_encodingMethod == 1) {
        text = Base64UrlSafe(text);
        // Four characters come out for every three bytes begun, so 93 bytes give 124 and pass,
        // while 94 give 128 and are refused.
        if (text.size() > kMaxEncoded) return Fail("Error: encoded email address too long");
    } else if (m_encodingMethod != 0) {
        return Fail("Error: encoding algorithm not supported");
    }
    // The encoded text replaces the address, so a second call would encode it again; SendReminder
    // sets the plain address anew before each call.
    m_email = text;
    return true;
}

bool PasswordReminder::SendRequest(const std::string& query) {
    m_sendRequest = m_webHost + kSendPage + query;
    std::string words[1];
    int count = 0;
    std::string line;
    if (!Exchange(m_sendRequest, words, 1, count, line))
        return Fail("Error: empty buffer received from query to Send.aspx");
    if (words[0] == "sent") {
        m_response = "sent";
        return true;
    }
    // The first line goes into the message because it may hold the HTTP layer's failure text, such
    // as "Forbidden!".
    return Fail("Error: bad buffer received from query to Send.aspx\nMessage did not contain 'sent':\n" + line);
}

bool PasswordReminder::SendReminder(const std::string& templateName, const std::string& email) {
    if (templateName.empty()) return Fail("Error: empty template used");
    if (email.empty()) return Fail("Error: empty email address used\n");
    m_email = email;
    if (!Encode()) return false;
    std::string query = Escaped("template") + "=" + Escaped(templateName) + "&" + Escaped("email") + "=" + Escaped(m_email);
    if (!m_cv.empty() || m_encryptionMethod != 0 || m_encodingMethod != 0)
        query += "&" + Escaped("cv") + "=" + Escaped(m_cv);
    return SendRequest(query);
}

// Sends neither an address nor a cv, so it works without any methods set.
bool PasswordReminder::SendReminderForProfile(const std::string& templateName, int profileId) {
    if (templateName.empty()) return Fail("Error: empty template used");
    if (profileId < 100000) return Fail("Error: invalid profile id used.");
    m_profileIdText = std::to_string(profileId);
    return SendRequest(Escaped("template") + "=" + Escaped(templateName) + "&" + Escaped("pid") + "=" +
                       Escaped(m_profileIdText));
}
