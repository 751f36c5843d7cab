/*
 * Parses text definitions into a fixed array of slots and serves them by number. Init opens the
 * file and hands its bytes to LoadBuffer, which splits them into lines, lets MatchDefinition read
 * those of acceptable length and keeps the accepted texts through Store. Readers go through Find:
 * GetText adds the fallbacks and FormatText builds on it, while GetLine and the two functions
 * looping over it see only the id's own text. Until a load succeeds, lookups give the fallback
 * message or nothing.
 */
#include "Comun/Texto.h"

#include <algorithm>
#include <cstring>

#include "Comun/DataFile.h"
#include "Services/Log.h"

namespace {

// The source lines these two messages have always been reported with.
constexpr int kExceedsLimitLine = 83;
constexpr int kAlreadyParsedLine = 103;

// Independent of the process locale, and fine with negative char values, which std::isspace does
// not accept.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// LoadBuffer stores a Definition, skips an Ignored line silently and logs a Broken one.
enum class ELine { Definition, Ignored, Broken };

// One line against the definition pattern TXT%u = "%[^\r\n";] (scanf reading: white space before
// the number and around "=" is optional, the number may carry a sign). Only what lies inside
// [line, line + length) is looked at.
ELine MatchDefinition(const char* line, std::size_t length, std::uint32_t& id, const char*& text,
                      std::size_t& textLength) {
    // The prefix must stand in the first column: " TXT5" or "txt5" passes as a remark, without a
    // log line.
    if (length < 3 || std::memcmp(line, "TXT", 3) != 0) return ELine::Ignored;
    const char* at = line + 3;
    const char* const end = line + length;
    while (at != end && IsSpace(*at)) ++at;
    bool negative = false;
    if (at != end && (*at == '+' || *at == '-')) negative = *at++ == '-';
    if (at == end || *at < '0' || *at > '9') return ELine::Broken;
    std::uint64_t value = 0;
    bool overflow = false;
    for (; at != end && *at >= '0' && *at <= '9'; ++at) {
        value = value * 10 + static_cast<std::uint64_t>(*at - '0');
        // Holding the value at the limit keeps further digits from wrapping it round to a small,
        // valid id.
        if (value > UINT32_MAX) {
            overflow = true;
            value = UINT32_MAX;
        }
    }
    id = overflow ? UINT32_MAX : static_cast<std::uint32_t>(value);
    // Unsigned wrap-around: "TXT-5" becomes 4294967291, which LoadBuffer then rejects as over the
    // limit.
    if (negative && !overflow) id = 0u - id;
    while (at != end && IsSpace(*at)) ++at;
    if (at == end || *at != '=') return ELine::Broken;
    ++at;
    while (at != end && IsSpace(*at)) ++at;
    if (at == end || *at != '"') return ELine::Broken;
    ++at;
    const char* const start = at;
    while (at != end && *at != '\r' && *at != '\n' && *at != '"' && *at != ';') ++at;
    // A definition with an empty text defines nothing, quietly.
    if (at == start) return ELine::Ignored;
    // The text ends at a quote, a semicolon or the line's end, so no closing quote is required:
    // "Hola; adios" yields just Hola.
    text = start;
    textLength = static_cast<std::size_t>(at - start);
    return ELine::Definition;
}

// The closing bar keeps "|s1|" from matching inside "|s12|".
std::string Placeholder(int i) { return "|s" + std::to_string(i) + "|"; }

}  // namespace

// The slot count stays fixed from here on, so a checked id is always a valid index; a null slot
// means no text.
CTexto::CTexto() : m_texts(kTextCount) {}

CTexto::~CTexto() = default;

void CTexto::Clear() {
    // Frees the strings, so pointers obtained earlier from Find or GetText must not be used
    // afterwards.
    for (auto& text : m_texts) text.reset();
}

bool CTexto::Init(const char* fileName) {
    CDataFile file;
    file.SelectPack(kTextsSlot, 1);
    if (!file.Open(fileName)) {
        file.CloseIfOpen();
        return false;
    }
    const std::int32_t size = file.GetSize();
    const std::uint8_t* data = file.GetData();
    // An opened file without data still goes through LoadBuffer with size 0, which empties the
    // table.
    LoadBuffer(reinterpret_cast<const char*>(data), data && size > 0 ? static_cast<std::size_t>(size) : 0,
               fileName ? fileName : "");
    // Closing comes last because data belongs to the file; the table holds copies by now.
    file.Close();
    return true;
}

void CTexto::LoadBuffer(const char* data, std::size_t size, const char* nameForErrors) {
    Clear();
    if (!data) return;
    if (!nameForErrors) nameForErrors = "";
    const char* at = data;
    const char* const end = data + size;
    std::uint32_t lineNumber = 0;
    while (at < end) {
        // Rejected and blank lines count too, so the logged number matches the line in the file,
        // starting at 1.
        ++lineNumber;
        const char* lineEnd = at;
        while (lineEnd != end && *lineEnd != '\n' && *lineEnd != '\r') ++lineEnd;
        const char* next = lineEnd;
        if (next != end) {
            // "\r\n" is one line end; a lone "\r" or "\n" is one too.
            if (*next == '\r' && next + 1 != end && next[1] == '\n') ++next;
            ++next;
        }
        // What a C reader of the line would see: it stops at a zero byte.
        const char* const zero = static_cast<const char*>(std::memchr(at, '\0', static_cast<std::size_t>(lineEnd - at)));
        const std::size_t length = static_cast<std::size_t>((zero ? zero : lineEnd) - at);
        const char* const line = at;
        // Advancing before the checks lets every continue below move on to the next line.
        at = next;

        // Measures the whole line, including what follows a zero byte; 4999 characters pass, 5000
        // do not.
        if (static_cast<std::size_t>(lineEnd - line) >= kLineCapacity) {
            ZR_LOG(LOG_LEVEL_NORMAL, "CTexto::Init", "Error parsing text. Line %u of %s is too long", lineNumber,
                   nameForErrors);
            continue;
        }
        std::uint32_t id = 0;
        const char* text = nullptr;
        std::size_t textLength = 0;
        switch (MatchDefinition(line, length, id, text, textLength)) {
            case ELine::Ignored:
                continue;
            case ELine::Broken:
                ZR_LOG(LOG_LEVEL_NORMAL, "CTexto::Init", "Error parsing text. Bad line %u of %s", lineNumber,
                       nameForErrors);
                continue;
            case ELine::Definition:
                break;
        }
        if (id >= static_cast<std::uint32_t>(kTextCount)) {
            C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", kExceedsLimitLine, "CTexto::Init",
                                         "Error parsing text. Number exceeds limit '%u'", id);
            continue;
        }
        // The first definition of an id wins; later ones are logged and dropped.
        if (m_texts[id]) {
            C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", kAlreadyParsedLine, "CTexto::Init",
                                         "Error parsing text. Already parsed '%u'", id);
            continue;
        }
        Store(id, text, textLength);
    }
}

// The caller must have checked id against kTextCount. The source text has no terminator, so length
// bounds the copy and the zero is added here.
void CTexto::Store(std::uint32_t id, const char* text, std::size_t length) {
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), text, length);
    copy[length] = '\0';
    m_texts[id] = std::move(copy);
}

const char* CTexto::Find(int id) const {
    if (id < 0 || id >= kTextCount) return nullptr;
    return m_texts[static_cast<std::size_t>(id)].get();
}

// Never returns null, so callers can use the result as a string directly.
const char* CTexto::GetText(int id) const {
    if (const char* text = Find(id)) return text;
    if (const char* text = Find(kFallbackId)) return text;
    return kNotValidText;
}

int CTexto::CountPlaceholders(const char* text) {
    if (!text) return 0;
    int count = 0;
    for (int i = 1; i < kMaxPlaceholders; ++i) {
        // Stops at the first gap: a text with "|s1|" and "|s3|" counts 1.
        if (!std::strstr(text, Placeholder(i).c_str())) break;
        count = i;
    }
    return count;
}

std::string CTexto::FormatText(int id, std::span<const char* const> arguments) const {
    const char* text = GetText(id);
    std::string result(text);
    // The smallest of three limits: two placeholders with five arguments fill two, and one
    // argument fills only the first.
    const std::size_t fill = std::min({static_cast<std::size_t>(CountPlaceholders(text)), arguments.size(),
                                       static_cast<std::size_t>(kMaxArguments)});
    for (std::size_t i = 1; i <= fill; ++i) {
        const std::string token = Placeholder(static_cast<int>(i));
        // Searched in the result so far, earlier arguments included, first occurrence only.
        const std::size_t at = result.find(token);
        // Placeholders sharing a bar can vanish: in "|s1|s2|" both are counted, but filling the
        // first with "X" leaves "Xs2|".
        if (at == std::string::npos) continue;
        const char* argument = arguments[i - 1];
        result.replace(at, token.size(), argument ? argument : "");
    }
    return result;
}

void CTexto::GetLine(int id, std::string& out, int n) const {
    out.clear();
    const char* text = Find(id);
    if (!text || n < 0) return;
    const char* at = text;
    for (int skipped = 0; skipped < n; ++skipped) {
        const char* separator = std::strstr(at, "|n");
        if (!separator) return;
        // Skips both characters of the separator.
        at = separator + 2;
    }
    const char* separator = std::strstr(at, "|n");
    out.assign(at, separator ? static_cast<std::size_t>(separator - at) : std::strlen(at));
}

std::string CTexto::GetTextJoined(int id) const {
    std::string joined;
    std::string line;
    for (int n = 0;; ++n) {
        GetLine(id, line, n);
        // An empty line in the middle also ends the loop: "a|n|nb" gives only "a" and its line
        // end.
        if (line.empty()) break;
        joined += line;
        joined += '\n';
    }
    return joined;
}

void CTexto::GetTextLines(std::vector<std::string>& lines, int id) const {
    std::string line;
    for (int n = 0;; ++n) {
        GetLine(id, line, n);
        if (line.empty()) break;
        lines.push_back(line);
    }
}
