/*
 * Turns printf-style calls into log lines and keeps count of them by level. A message above the
 * threshold is dropped before it is formatted; any other is built in full as a string, then
 * written to the file or a message box as its output flags ask, and counted. Open sets the
 * threshold and the stream, which file output needs. Close shuts the stream and sends the totals,
 * with the stored error texts, to the debugger's output.
 */
#include "Shell/Services/Log.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Platform/Win32/Win32.h"

namespace {

// Formats into a buffer that doubles from 1024 bytes until the text and its terminator fit.
std::string FormatGrowing(const char* format, va_list args) {
    std::size_t size = 512;
    for (;;) {
        size *= 2;
        std::unique_ptr<char[]> buffer(new char[size]);
        va_list copy;
        // Formatting uses up an argument list, so each round works on a fresh copy; reading args
        // again after a round that was too short would be undefined.
        va_copy(copy, args);
        const int written = std::vsnprintf(buffer.get(), size, format, copy);
        va_end(copy);
        // A negative result is a formatting error. It has to leave here, since cast to an unsigned
        // size it would look too long for every buffer and the loop would not end.
        if (written < 0) return std::string();
        // The count excludes the terminator, hence the strict comparison: 1023 characters fit in
        // 1024 bytes, while 1024 need the next round with 2048.
        if (static_cast<std::size_t>(written) < size) return std::string(buffer.get(), static_cast<std::size_t>(written));
    }
}

}  // namespace

C_Log::C_Log() = default;

C_Log::~C_Log() = default;

C_Log* C_Log::GetInstancePtr() {
    static C_Log instance;
    return &instance;
}

bool C_Log::Open(int level) {
    m_threshold = level;
    // While the file is open, another call changes the threshold and nothing else. After Close, a
    // new call opens the file again and truncates it, so the earlier lines are lost.
    if (!m_stream.is_open()) {
        m_stream.open(m_fileName, std::ios::out | std::ios::trunc | std::ios::binary);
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

void C_Log::LogV(int outputs, int level, const char* file, int line, const char* function, const char* format,
                 va_list args) {
    if (level > m_threshold) return;
    // The prefix is data: a percent sign in a file or function name must never act as a conversion.
    std::string text = std::to_string(timeGetTime());
    text += file ? file : "";
    text += '(';
    text += std::to_string(line);
    text += ") : ";
    text += function ? function : "";
    text += " : ";
    text += FormatGrowing(format ? format : "", args);
    Write(outputs, level, text.c_str());
    Count(level, text.c_str());
}

// Writes the bare text, without time, file or function, and always at the normal level.
void C_Log::LogNormal(int outputs, const char* format, ...) {
    if (m_threshold < LOG_LEVEL_NORMAL) return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatGrowing(format ? format : "", args);
    va_end(args);
    Write(outputs, LOG_LEVEL_NORMAL, text.c_str());
    Count(LOG_LEVEL_NORMAL, text.c_str());
}

void C_Log::Write(int outputs, int /*level*/, const char* text) {
    // A message meant for a box goes to the file as well, so it is recorded even when boxes are
    // switched off.
    if (outputs & (LOG_OUT_FILE | LOG_OUT_BOX)) {
        if (m_stream.is_open()) {
            m_stream << text << '\n';
            // Flushed line by line, so that the last messages before a crash are not left in the
            // stream's buffer.
            m_stream.flush();
        }
    }
    // The box needs both the switch and the flag, and it holds the calling thread until the user
    // closes it.
    if (m_messageBoxes && (outputs & LOG_OUT_BOX)) {
        MessageBoxA(nullptr, text, "Log message", MB_OK);
    }
}

// Counts by level whatever the outputs were, so a message that went nowhere still appears in the
// totals. Error texts are also stored, and that list grows until the log object ends.
void C_Log::Count(int level, const char* text) {
    switch (level) {
        case LOG_LEVEL_ERROR:
            ++m_errorCount;
            m_errorTexts.emplace_back(text);
            break;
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
    // The statistics belong to an open log: a second Close, or one without a successful Open,
    // prints nothing.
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
    if (!m_errorTexts.empty()) {
        OutputDebugStringA("Errors are listed below: \n");
        for (const std::string& error : m_errorTexts) {
            OutputDebugStringA(error.c_str());
            OutputDebugStringA("\n");
        }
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
