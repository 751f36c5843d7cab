#include "Comun/XMLParser.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Services/Log.h"

namespace {

constexpr const char* kSource = "Comun\\XMLParser";
// The source line the parse error has always been reported with.
constexpr int kParseErrorLine = 115;

const char* OrEmpty(const char* text) { return text ? text : ""; }

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// strtoll's reading (leading white space, optional sign, decimal digits, the limits when out of
// range) without its locale lookups: loaders read several numbers per element.
long long ReadDecimal(const char* text) {
    const char* at = text;
    while (IsCSpace(*at)) ++at;
    bool negative = false;
    if (*at == '+' || *at == '-') negative = *at++ == '-';
    const unsigned long long limit = negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull;
    unsigned long long magnitude = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        const unsigned digit = static_cast<unsigned>(*at - '0');
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            while (at[1] >= '0' && at[1] <= '9') ++at;
        } else {
            magnitude = magnitude * 10 + digit;
        }
    }
    if (!negative) return static_cast<long long>(magnitude);
    return magnitude == 0x8000000000000000ull ? LLONG_MIN : -static_cast<long long>(magnitude);
}

// strtod's value. Plain decimal numbers take the locale-free correctly rounded path; hexadecimal
// forms, infinities, NaNs, out-of-range values and anything odd are left to the C library.
double ReadReal(const char* text) {
    const char* at = text;
    while (IsCSpace(*at)) ++at;
    bool negative = false;
    if (*at == '+' || *at == '-') negative = *at++ == '-';
    const bool plain = (*at >= '0' && *at <= '9' && !(at[0] == '0' && (at[1] == 'x' || at[1] == 'X'))) ||
                       (*at == '.' && at[1] >= '0' && at[1] <= '9');
    if (plain) {
        double value = 0.0;
        const auto [end, error] = std::from_chars(at, at + std::strlen(at), value, std::chars_format::general);
        if (error == std::errc()) return negative ? -value : value;
    }
    return std::strtod(text, nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CXMLAttributes

CXMLAttributes::CXMLAttributes(const CXMLAttributes& other) { *this = other; }

CXMLAttributes& CXMLAttributes::operator=(const CXMLAttributes& other) {
    if (this == &other) return *this;
    other.Own();
    m_borrowed = nullptr;
    m_count = 0;
    m_items.assign(other.begin(), other.end());
    m_count = m_items.size();
    return *this;
}

void CXMLAttributes::Assign(const char** list) {
    Borrow(list);
    Own();
}

namespace {

// Where the last name found in a borrowed list was, plus one: loaders mostly ask for the names in
// the order they stand (the geometry tables' rows of thousands), so the next name is tried there
// first. Kept per thread and reset by every Borrow, so it only ever points inside the current list.
struct T_LookupHint {
    const CXMLAttributes* owner = nullptr;
    const char** list = nullptr;
    std::size_t next = 0;
};
thread_local T_LookupHint t_hint;

}  // namespace

void CXMLAttributes::Borrow(const char** list) {
    m_count = 0;
    m_borrowed = list;
    t_hint = T_LookupHint{};
}

void CXMLAttributes::clear() {
    m_count = 0;
    m_borrowed = nullptr;
}

void CXMLAttributes::Own() const {
    const char** list = m_borrowed;
    if (!list) return;
    m_borrowed = nullptr;
    // Copied in list order, then sorted once: inserting one by one moves O(n) entries per name,
    // which a table row of thousands of attributes cannot afford.
    std::size_t n = 0;
    for (; list[2 * n]; ++n) {
        const char* name = OrEmpty(list[2 * n]);
        const char* value = OrEmpty(list[2 * n + 1]);
        if (n == m_items.size()) {
            m_items.emplace_back(name, value);
        } else {
            m_items[n].first.assign(name);
            m_items[n].second.assign(value);
        }
    }
    const auto first = m_items.begin();
    const auto last = first + static_cast<std::ptrdiff_t>(n);
    std::stable_sort(first, last, [](const value_type& a, const value_type& b) {
        return std::strcmp(a.first.c_str(), b.first.c_str()) < 0;
    });
    // A repeated name keeps its last value, as Set does.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (kept > 0 && m_items[kept - 1].first == m_items[i].first) {
            std::swap(m_items[kept - 1].second, m_items[i].second);
            continue;
        }
        if (kept != i) std::swap(m_items[kept], m_items[i]);
        ++kept;
    }
    m_count = kept;
}

void CXMLAttributes::Set(const char* name, const char* value) {
    Own();
    Insert(name, value);
}

void CXMLAttributes::Insert(const char* name, const char* value) const {
    name = OrEmpty(name);
    value = OrEmpty(value);
    auto live = m_items.begin() + static_cast<std::ptrdiff_t>(m_count);
    auto at = m_items.begin();
    for (; at != live; ++at) {
        const int order = std::strcmp(at->first.c_str(), name);
        if (order == 0) {
            at->second.assign(value);
            return;
        }
        if (order > 0) break;
    }
    const std::size_t position = static_cast<std::size_t>(at - m_items.begin());
    if (m_count == m_items.size()) {
        m_items.emplace_back(name, value);
    } else {
        m_items[m_count].first.assign(name);
        m_items[m_count].second.assign(value);
    }
    // Swapping strings moves no characters, so the spare slot's capacity travels with it.
    std::rotate(m_items.begin() + static_cast<std::ptrdiff_t>(position),
                m_items.begin() + static_cast<std::ptrdiff_t>(m_count),
                m_items.begin() + static_cast<std::ptrdiff_t>(m_count) + 1);
    ++m_count;
}

CXMLAttributes::const_iterator CXMLAttributes::begin() const {
    Own();
    return m_items.begin();
}

CXMLAttributes::const_iterator CXMLAttributes::end() const {
    Own();
    return m_items.begin() + static_cast<std::ptrdiff_t>(m_count);
}

std::size_t CXMLAttributes::size() const {
    Own();
    return m_count;
}

CXMLAttributes::const_iterator CXMLAttributes::find(const char* name) const {
    const const_iterator last = end();
    if (!name) return last;
    for (const_iterator at = begin(); at != last; ++at) {
        if (std::strcmp(at->first.c_str(), name) == 0) return at;
    }
    return last;
}

const char* CXMLAttributes::Lookup(const char* name) const {
    if (!name) return nullptr;
    // Loaders ask for several names per element: the first byte settles most mismatches without
    // a call.
    const char first = name[0];
    if (m_borrowed && t_hint.owner == this && t_hint.list == m_borrowed) {
        const char** at = m_borrowed + 2 * t_hint.next;
        if (at[0] && at[0][0] == first && std::strcmp(at[0], name) == 0) {
            ++t_hint.next;
            return OrEmpty(at[1]);
        }
    }
    if (m_borrowed) {
        // Short lists are scanned where they lie; a long one is copied and sorted once, so a row
        // whose loader asks for each of its many attributes costs n log n, not n squared.
        constexpr int kScanLimit = 32;
        int scanned = 0;
        const char** at = m_borrowed;
        for (; at[0] && scanned < kScanLimit; at += 2, ++scanned) {
            if (at[0][0] == first && std::strcmp(at[0], name) == 0) {
                // A later repeat of the name would win in the owned form; expat never repeats one.
                t_hint = T_LookupHint{this, m_borrowed, static_cast<std::size_t>(scanned) + 1};
                return OrEmpty(at[1]);
            }
        }
        if (!at[0]) return nullptr;
        Own();
    }
    const auto last = m_items.begin() + static_cast<std::ptrdiff_t>(m_count);
    const auto found = std::lower_bound(m_items.begin(), last, name, [](const value_type& item, const char* key) {
        return std::strcmp(item.first.c_str(), key) < 0;
    });
    if (found != last && std::strcmp(found->first.c_str(), name) == 0) return found->second.c_str();
    return nullptr;
}

std::int32_t CXMLAttributes::GetInt(const char* name, std::int32_t def) const {
    const char* value = Lookup(name);
    if (!value) return def;
    // atoi's reading, with out-of-range values held at the int32 limits instead of undefined.
    const long long wide = ReadDecimal(value);
    return static_cast<std::int32_t>(std::clamp<long long>(wide, INT32_MIN, INT32_MAX));
}

std::int32_t CXMLAttributes::GetInt64(const char* name, std::int32_t def) const {
    const char* value = Lookup(name);
    if (!value) return def;
    const long long wide = ReadDecimal(value);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long long>(wide)));
}

double CXMLAttributes::GetDouble(const char* name, double def) const {
    const char* value = Lookup(name);
    return value ? ReadReal(value) : def;
}

float CXMLAttributes::GetFloat(const char* name, float def) const {
    const char* value = Lookup(name);
    return value ? static_cast<float>(ReadReal(value)) : def;
}

bool CXMLAttributes::IsTrueLiteral(const char* value) {
    static constexpr const char* kTrue[] = {"1", "yes", "YES", "Yes", "true", "TRUE", "True"};
    if (!value) return false;
    for (const char* literal : kTrue) {
        if (std::strcmp(value, literal) == 0) return true;
    }
    return false;
}

bool CXMLAttributes::GetBool(const char* name, bool def) const {
    const char* value = Lookup(name);
    return value ? IsTrueLiteral(value) : def;
}

std::string CXMLAttributes::GetString(const char* name, const std::string& def) const {
    const char* value = Lookup(name);
    return value ? std::string(value) : def;
}

// ---------------------------------------------------------------------------------------------
// Reading

// Everything one parse needs lives here, on the stack of the call that runs it, so parses nested
// inside handlers or running on other threads share nothing.
struct CXMLParser::ParseContext {
    CXMLParser* owner = nullptr;
    XML_Parser parser = nullptr;  // for stopping the parse from a handler
    std::int32_t userValue = 0;
    CXMLAttributes attributes;
    const char* nameForErrors = "";
};

namespace {

// A loader's handler must not unwind through expat's C frames: the parse is stopped instead
// and reported like a syntax error.
void ReportHandlerFailure(XML_Parser parser, const char* nameForErrors, const char* what) {
    C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, kSource, __LINE__, "CXMLParser::XmlParseFile",
                                 "CXMLParser::XmlParseFile(): element handler failed (%s) at line %lu of file %s",
                                 what, static_cast<unsigned long>(XML_GetCurrentLineNumber(parser)), nameForErrors);
    XML_StopParser(parser, XML_FALSE);
}

}  // namespace

void CXMLParser::StartHandler(void* userData, const char* name, const char** attributes) {
    auto* context = static_cast<ParseContext*>(userData);
    try {
        context->attributes.Borrow(attributes);
        context->owner->OnStartElement(name, context->attributes, context->userValue);
    } catch (const std::exception& e) {
        ReportHandlerFailure(context->parser, context->nameForErrors, e.what());
    } catch (...) {
        ReportHandlerFailure(context->parser, context->nameForErrors, "unknown exception");
    }
    // expat reuses the list: nothing may keep reading it after the call.
    context->attributes.clear();
}

void CXMLParser::EndHandler(void* userData, const char* name) {
    auto* context = static_cast<ParseContext*>(userData);
    try {
        context->owner->OnEndElement(name, context->userValue);
    } catch (const std::exception& e) {
        ReportHandlerFailure(context->parser, context->nameForErrors, e.what());
    } catch (...) {
        ReportHandlerFailure(context->parser, context->nameForErrors, "unknown exception");
    }
}

CXMLParser::CXMLParser() = default;

CXMLParser::~CXMLParser() {
    if (m_output) std::fclose(m_output);
}

void CXMLParser::OnStartElement(const char* /*name*/, const CXMLAttributes& /*attributes*/, std::int32_t /*userValue*/) {}

void CXMLParser::OnEndElement(const char* /*name*/, std::int32_t /*userValue*/) {}

void CXMLParser::WriteContent() {}

// nextPiece(const char*& piece) points piece at the next bytes and returns their count;
// ended(count) tells whether that piece was the last.
template <typename NextPiece, typename Ended>
bool CXMLParser::RunParse(NextPiece&& nextPiece, const char* nameForErrors, std::int32_t userValue, Ended&& ended) {
    ParseContext context;
    context.owner = this;
    context.userValue = userValue;
    context.nameForErrors = OrEmpty(nameForErrors);
    context.parser = XML_ParserCreate(nullptr);
    if (!context.parser) {
        C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, kSource, __LINE__, "CXMLParser::XmlParseFile",
                                     "CXMLParser::XmlParseFile(): cannot create the XML parser for file %s",
                                     context.nameForErrors);
        return false;
    }
    XML_SetUserData(context.parser, &context);
    XML_SetElementHandler(context.parser, StartHandler, EndHandler);

    bool result = false;
    for (;;) {
        const char* piece = nullptr;
        int count = nextPiece(piece);
        if (count < 0 || !piece) count = 0;
        const bool last = ended(count);
        if (XML_Parse(context.parser, piece, count, last ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR) {
            C_Log::GetInstancePtr()->Log(
                LOG_OUT_FILE, LOG_LEVEL_ERROR, kSource, kParseErrorLine, "CXMLParser::XmlParseFile",
                "CXMLParser::XmlParseFile(): XML Parser error:%sat line %lu of file %s",
                OrEmpty(XML_ErrorString(XML_GetErrorCode(context.parser))),
                static_cast<unsigned long>(XML_GetCurrentLineNumber(context.parser)), context.nameForErrors);
            result = false;
            break;
        }
        if (last) {
            result = true;
            break;
        }
    }
    XML_ParserFree(context.parser);
    return result;
}

bool CXMLParser::ParseBuffer(const char* data, std::size_t size, const char* nameForErrors, std::int32_t userValue) {
    if (!data) size = 0;
    std::size_t offset = 0;
    static const char kNothing[1] = {0};
    // expat copies whatever it is given into its own buffer before scanning it: bytes already in
    // memory go in large pieces, so that buffer stays a few pieces long and is reused instead of
    // growing to a second copy of the whole file. The pieces are large because a start tag split
    // over two pieces is scanned again from its beginning: the geometry tables' rows of thousands
    // of attributes (tens of kilobytes each) are then rescanned at most once per piece.
    return RunParse(
        [&](const char*& piece) {
            const std::size_t count = std::min(size - offset, kMemoryPieceSize);
            piece = count ? data + offset : kNothing;
            offset += count;
            return static_cast<int>(count);
        },
        nameForErrors, userValue, [&](int) { return offset >= size; });
}

int CXMLParser::SlotForName(const char* fileName) {
    if (!fileName || !std::strstr(fileName, "map_")) return kTablesSlot;
    int number = 0;
    int digits = 0;
    for (const char* at = fileName; *at && digits < 3; ++at) {
        if (*at >= '0' && *at <= '9') {
            number = number * 10 + (*at - '0');
            ++digits;
        }
    }
    if (digits < 3) return -1;
    return CDataFileManager::GetMapPackIndex(number);
}

bool CXMLParser::XmlParseFile(const char* fileName, std::int32_t userValue) {
    const int slot = SlotForName(fileName);
    if (slot < 0) {
        C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, kSource, __LINE__, "CXMLParser::XmlParseFile",
                                     "CXMLParser::XmlParseFile(): no map pack for file %s", OrEmpty(fileName));
        return false;
    }
    CDataFile file;
    file.SelectPack(slot, 1);
    if (!file.Open(fileName)) {
        file.CloseIfOpen();
        return false;
    }
    // The file object holds the whole file in memory (the pack's entry or the loose file, read
    // once): it is parsed where it lies, in one piece.
    const std::uint8_t* data = file.GetData();
    const std::int32_t size = file.GetSize();
    bool result = false;
    if (data || size == 0) {
        result = ParseBuffer(reinterpret_cast<const char*>(data), static_cast<std::size_t>(std::max(size, 0)), fileName,
                             userValue);
    } else {
        char piece[kPieceSize];
        result = RunParse(
            [&](const char*& out) {
                out = piece;
                return static_cast<int>(file.ReadPartial(piece, kPieceSize));
            },
            fileName, userValue, [](int count) { return count < kPieceSize; });
    }
    file.Close();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool CXMLParser::WriteFile(const char* path, const char* version) {
    std::string resolved;
    if (!path || !ResolveLoosePathForWrite(path, &resolved)) return false;
    const std::filesystem::path target(resolved);
    std::filesystem::path temporary = target;
    temporary += ".tmp";

    // Line ends are written as "\n" whatever the platform.
    std::FILE* output = std::fopen(temporary.c_str(), "wb");
    if (!output) {
        C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, kSource, __LINE__, "CXMLParser::WriteFile",
                                     "CXMLParser::WriteFile(): could not write file %s", path);
        return false;
    }

    // A WriteContent that writes another file through this object gets a state of its own.
    std::FILE* outerOutput = std::exchange(m_output, output);
    const std::int32_t outerDepth = std::exchange(m_depth, 0);
    std::deque<std::string> outerElements = std::exchange(m_openElements, {});
    const bool outerFailed = std::exchange(m_writeFailed, false);

    WriteHeader(OrEmpty(version));
    WriteContent();

    bool ok = !m_writeFailed;
    if (std::fclose(m_output) != 0) ok = false;

    m_output = outerOutput;
    m_depth = outerDepth;
    m_openElements = std::move(outerElements);
    m_writeFailed = outerFailed;

    std::error_code error;
    if (ok) {
        std::filesystem::rename(temporary, target, error);
        if (!error) return true;
    }
    std::filesystem::remove(temporary, error);
    C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, kSource, __LINE__, "CXMLParser::WriteFile",
                                 "CXMLParser::WriteFile(): could not write file %s", path);
    return false;
}

void CXMLParser::Put(const char* text) {
    if (!m_output || !text) return;
    const std::size_t length = std::strlen(text);
    if (length && std::fwrite(text, 1, length, m_output) != length) m_writeFailed = true;
}

void CXMLParser::PutTabs(int count) {
    static constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    while (count > 0) {
        const int now = std::min<int>(count, static_cast<int>(sizeof kTabs) - 1);
        Put(kTabs + (sizeof kTabs - 1 - static_cast<std::size_t>(now)));
        count -= now;
    }
}

void CXMLParser::WriteHeader(const char* version) {
    Put("<?xml version=\"");
    Put(OrEmpty(version));
    Put("\"?>\n");
}

void CXMLParser::OpenElement(const char* name) {
    PutTabs(m_depth);
    Put("<");
    Put(OrEmpty(name));
    Put(">\n");
    m_openElements.emplace_back(OrEmpty(name));
    ++m_depth;
}

void CXMLParser::BeginParentElement(const char* name) {
    PutTabs(m_depth);
    Put("<");
    Put(OrEmpty(name));
    Put(" ");
    m_openElements.emplace_back(OrEmpty(name));
    ++m_depth;
}

void CXMLParser::EndStartTag() { Put(">\n "); }

void CXMLParser::BeginElement(const char* name) {
    PutTabs(m_depth);
    Put("<");
    Put(OrEmpty(name));
    Put(" ");
}

void CXMLParser::EndEmptyElement() { Put(" />\n "); }

void CXMLParser::WriteAttribute(const char* name, const char* value) {
    Put(OrEmpty(name));
    Put("=\"");
    Put(OrEmpty(value));
    Put("\" ");
}

void CXMLParser::WriteAttributeInt(const char* name, std::int32_t value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    WriteAttribute(name, text);
}

void CXMLParser::WriteAttributeUInt(const char* name, std::uint32_t value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    WriteAttribute(name, text);
}

void CXMLParser::WriteAttributeFloat(const char* name, float value) {
    // A default text stream's float: "%g" with six significant digits, in the "C" locale whatever
    // the process locale is.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 6).ptr;
    *end = '\0';
    WriteAttribute(name, text);
}

void CXMLParser::WriteComment(const char* text) {
    PutTabs(m_depth);
    Put("<!--");
    Put(OrEmpty(text));
    Put("-->\n");
}

void CXMLParser::CloseElement() {
    if (m_openElements.empty()) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CXMLParser::CloseElement",
                   "CXMLParser::CloseElement(): no open element to close");
        return;
    }
    --m_depth;
    PutTabs(m_depth);
    Put("</");
    Put(m_openElements.back().c_str());
    Put(">\n");
    m_openElements.pop_back();
}
