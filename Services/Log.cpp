/*
 * Formats printf-style messages, sends them to the log file, a listener and message boxes, and
 * counts them by level. Log passes through LogV, which like Report composes a prefixed line,
 * writes it and then counts it; LogNormal does the same without a prefix. Errors are grouped by
 * text in the log's own members, warnings by the place they come from in a process-wide table
 * keyed by the log's address and guarded by a mutex. Close sends the totals and both lists to the
 * debugger output, not to the file.
 */
#include "Services/Log.h"
#include "Services/LogWarnings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

#include "Platform/Win32/Win32.h"
#include "Services/FailedFiles.h"

namespace {

// Formats on the stack when the text fits (most lines), else once more into a string of the size
// the first pass measured.
std::string FormatMessage(const char* format, va_list args) {
    char local[1024];
    va_list copy;
    // vsnprintf leaves the list it was given unusable, so each pass works on its own copy and args
    // stays fresh for the second.
    va_copy(copy, args);
    const int written = std::vsnprintf(local, sizeof local, format, copy);
    va_end(copy);
    if (written < 0) return std::string();
    const std::size_t length = static_cast<std::size_t>(written);
    // The length leaves out the terminator: 1023 characters fit, while 1024 were cut short and
    // need the second pass.
    if (length < sizeof local) return std::string(local, length);
    std::string text(length, '\0');
    va_copy(copy, args);
    // The extra one is for the terminator, which lands on the string's own closing null.
    const int again = std::vsnprintf(text.data(), length + 1, format, copy);
    va_end(copy);
    if (again < 0) return std::string();
    // The second pass may come out shorter if an argument's text changed in between; the string
    // then shrinks to what was written.
    text.resize(std::min(length, static_cast<std::size_t>(again)));
    return text;
}

// The warning kinds of each log, by the log.
struct WarningKinds {
    std::vector<T_ErrorText> kinds;
    std::unordered_map<std::string, std::size_t> index;  // the kind -> its entry
    int unkept = 0;
};

std::mutex g_warningMutex;

std::unordered_map<const C_Log*, WarningKinds>& WarningTable() {
    // Never deleted, because a static log's destructor still erases its entry here while the
    // process exits.
    static auto* table = new std::unordered_map<const C_Log*, WarningKinds>();  // outlives every log
    return *table;
}

// The text kept is that of the kind's first warning; later ones only raise its count.
void CountWarningKind(const C_Log* log, const std::string& kind, const std::string& text) {
    std::lock_guard lock(g_warningMutex);
    WarningKinds& kinds = WarningTable()[log];
    if (const auto found = kinds.index.find(kind); found != kinds.index.end()) {
        ++kinds.kinds[found->second].count;
    } else if (kinds.kinds.size() < kMaxLogWarningKinds) {
        kinds.index.emplace(kind, kinds.kinds.size());
        kinds.kinds.push_back({text, 1});
    } else {
        ++kinds.unkept;
    }
}

// The place a line comes from: what tells one kind of warning from another.
std::string PlaceOf(const char* file, int line, const char* function) {
    return std::string(file ? file : "") + '(' + std::to_string(line) + ") : " + (function ? function : "");
}

}  // namespace

std::vector<T_ErrorText> GetLogWarningKinds(const C_Log& log) {
    std::lock_guard lock(g_warningMutex);
    // Uses find rather than operator[], so asking about a log without warnings adds no entry.
    const auto found = WarningTable().find(&log);
    return found == WarningTable().end() ? std::vector<T_ErrorText>{} : found->second.kinds;
}

int GetUnkeptLogWarningCount(const C_Log& log) {
    std::lock_guard lock(g_warningMutex);
    const auto found = WarningTable().find(&log);
    return found == WarningTable().end() ? 0 : found->second.unkept;
}

C_Log::C_Log() = default;

C_Log::~C_Log() {
    std::lock_guard lock(g_warningMutex);
    // A later log made at the same address would otherwise inherit these kinds.
    WarningTable().erase(this);
}

C_Log* C_Log::GetInstancePtr() {
    static C_Log instance;
    return &instance;
}

// On a log already open this only changes the threshold. A failed open also returns true: lines
// are then still counted and passed to the listener.
bool C_Log::Open(int level) {
    m_threshold = level;
    if (!m_stream.is_open()) {
        m_stream.clear();
        // Cleared so that a value found afterwards comes from this open; the stream library need
        // not set one, hence "unknown reason".
        errno = 0;
        m_stream.open(m_fileName, std::ios::out | std::ios::trunc | std::ios::binary);
        const int error = errno;
        // A new file starts a new account of the files that could not be read.
        if (this == GetInstancePtr()) ClearFailedFiles();
        // The remembered name keeps repeated attempts on the same file from printing the message
        // again.
        if (!m_stream.is_open() && m_unopenedName != m_fileName) {
            // Nothing else would tell: every line of the run is lost.
            m_unopenedName = m_fileName;
            std::fprintf(stderr, "C_Log: cannot open the log file \"%s\" (%s); this run writes no log\n",
                         m_fileName.c_str(), error != 0 ? std::strerror(error) : "unknown reason");
        }
    }
    return true;
}

void C_Log::Log(int outputs, int level, const char* file, int line, const char* function, const char* format, ...) {
    if (level > m_threshold) return;
    va_list args;
    va_start(args, format);
    LogV(outputs, level, file, line, function, format, args);
    va_end(args);
}

// Returns how many clock digits lead the text: "5012a.cpp(7) : Load : bad" gives 4. CountText
// skips them when it compares errors.
std::size_t C_Log::Compose(std::string& text, const char* file, int line, const char* function,
                           const std::string& message) const {
    // The prefix is data: a percent sign in a file or function name must never act as a conversion.
    text = std::to_string(timeGetTime());
    const std::size_t clockDigits = text.size();
    text += file ? file : "";
    text += '(';
    text += std::to_string(line);
    text += ") : ";
    text += function ? function : "";
    text += " : ";
    text += message;
    return clockDigits;
}

void C_Log::LogV(int outputs, int level, const char* file, int line, const char* function, const char* format,
                 va_list args) {
    if (level > m_threshold) return;
    std::string text;
    std::size_t clockDigits = Compose(text, file, line, function, FormatMessage(format ? format : "", args));
    if (level == LOG_LEVEL_WARNING) {
        text.insert(0, kLogWarningMark);
        // The mark now stands before the clock digits, so the offset past them moves along with
        // it.
        clockDigits += std::strlen(kLogWarningMark);
        CountWarningKind(this, PlaceOf(file, line, function), text);
    }
    Write(outputs, level, text.c_str());
    CountText(level, text, clockDigits);
}

// Does not look at the threshold, so the line is written and counted even at a level Log would
// drop. The console gets only the function and the message, without clock or place.
void C_Log::Report(int level, const char* file, int line, const char* function, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = FormatMessage(format ? format : "", args);
    va_end(args);
    std::string text;
    std::size_t clockDigits = Compose(text, file, line, function, message);
    if (level == LOG_LEVEL_WARNING) {
        text.insert(0, kLogWarningMark);
        clockDigits += std::strlen(kLogWarningMark);
        CountWarningKind(this, PlaceOf(file, line, function), text);
    }
    Write(LOG_OUT_FILE, level, text.c_str());
    CountText(level, text, clockDigits);
    std::fprintf(stderr, "%s: %s\n", function ? function : "", message.c_str());
    std::fflush(stderr);
}

void C_Log::LogNormal(int outputs, const char* format, ...) {
    if (m_threshold < LOG_LEVEL_NORMAL) return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatMessage(format ? format : "", args);
    va_end(args);
    Write(outputs, LOG_LEVEL_NORMAL, text.c_str());
    // There is no clock prefix, so the text is compared from its start.
    CountText(LOG_LEVEL_NORMAL, text, 0);
}

void C_Log::Write(int outputs, int /*level*/, const char* text) {
    // A line meant only for a box goes to the file and the listener too, so it is kept even when
    // boxes are switched off.
    if (outputs & (LOG_OUT_FILE | LOG_OUT_BOX)) {
        if (m_stream.is_open()) {
            m_stream << text << '\n';
            // Flushed line by line, so that lines already logged are not lost in the stream's
            // buffer if the process dies.
            m_stream.flush();
        }
        if (m_listener) m_listener(m_listenerContext, text);
    }
    if (m_messageBoxes && (outputs & LOG_OUT_BOX)) {
        MessageBoxA(nullptr, text, "Log message", MB_OK);
    }
}

void C_Log::Count(int level, const char* text) {
    // A direct count has no place: its whole text is its kind.
    if (level == LOG_LEVEL_WARNING) CountWarningKind(this, text ? text : "", text ? text : "");
    CountText(level, text ? text : "", 0);
}

void C_Log::CountText(int level, const std::string& text, std::size_t sameFrom) {
    switch (level) {
        case LOG_LEVEL_ERROR: {
            ++m_errorCount;
            m_lastError = text;
            // "5012a.cpp(7) : Load : bad" and "6100a.cpp(7) : Load : bad" share the key "a.cpp(7)
            // : Load : bad": one entry with count 2, listed with the first clock. The min keeps
            // substr from throwing on an offset past the end.
            const std::string_view key = std::string_view(text).substr(std::min(sameFrom, text.size()));
            if (const auto found = m_errorIndex.find(key); found != m_errorIndex.end()) {
                ++m_errorTexts[found->second].count;
            } else if (m_errorTexts.size() < kMaxErrorTexts) {
                // The key is a view into the caller's text, so the index needs a string of its
                // own.
                m_errorIndex.emplace(std::string(key), m_errorTexts.size());
                m_errorTexts.push_back({text, 1});
            } else {
                // Counts occurrences: an unlisted error that comes twice adds two.
                ++m_unkeptErrors;
            }
            break;
        }
        case LOG_LEVEL_WARNING:
            ++m_warningCount;
            break;
        case LOG_LEVEL_NORMAL:
            ++m_normalCount;
            break;
        default:
            break;
    }
}

void C_Log::Close() {
    // Statistics are thus printed once per opened file, and a second Close does nothing.
    if (!m_stream.is_open()) return;
    m_stream.close();
    PrintStatistics();
}

void C_Log::PrintStatistics() {
    std::string block = "\nLOG STATISTICS\n==============\nError count: ";
    block += std::to_string(m_errorCount);
    block += "\nWarning count: ";
    block += std::to_string(m_warningCount);
    block += "\nNormal count: ";
    block += std::to_string(m_normalCount);
    block += "\n==============\n";
    OutputDebugStringA(block.c_str());
    // Each text once, with its count when it came more than once.
    const auto listTexts = [](const char* heading, const std::vector<T_ErrorText>& texts) {
        OutputDebugStringA(heading);
        for (const T_ErrorText& text : texts) {
            std::string line = text.text;
            if (text.count > 1) line += " (" + std::to_string(text.count) + " times)";
            line += '\n';
            OutputDebugStringA(line.c_str());
        }
    };
    if (!m_errorTexts.empty()) {
        listTexts("Errors are listed below: \n", m_errorTexts);
        if (m_unkeptErrors > 0) {
            const std::string line = "... and " + std::to_string(m_unkeptErrors) + " more errors with " +
                                     "texts beyond the first " + std::to_string(kMaxErrorTexts) + "\n";
            OutputDebugStringA(line.c_str());
        }
    }
    // A copy made under the lock, so other threads can go on warning while it is listed. The
    // unkept count is read under a separate lock and may be newer.
    const std::vector<T_ErrorText> warnings = GetLogWarningKinds(*this);
    if (!warnings.empty()) {
        listTexts("Warnings are listed below, each kind once: \n", warnings);
        if (const int unkept = GetUnkeptLogWarningCount(*this); unkept > 0) {
            const std::string line = "... and " + std::to_string(unkept) + " more warnings of kinds beyond the first " +
                                     std::to_string(kMaxLogWarningKinds) + "\n";
            OutputDebugStringA(line.c_str());
        }
    }
    // The failed files are the process's: only its log names them.
    if (this == GetInstancePtr()) {
        if (const std::string failed = FailedFilesReport(); !failed.empty()) OutputDebugStringA(failed.c_str());
    }
    OutputDebugStringA("\n");
}

void DebugTrace(const char* /*text*/) {}

void FormatLog(C_Log* /*logger*/, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
}
