// The process-wide application log, "AppLog.txt" in the working directory.
#pragma once

#include <cstdarg>
#include <fstream>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum : int {
    LOG_LEVEL_NONE = 0,
    LOG_LEVEL_ERROR = 5,
    LOG_LEVEL_WARNING = 10,
    LOG_LEVEL_NORMAL = 15,
};

// Outputs mask: bit 0 the file; bit 3 the file and, when message boxes are on, a message box.
enum : int {
    LOG_OUT_FILE = 1,
    LOG_OUT_BOX = 8,
};

// One distinct error text and how many errors carried it.
struct T_ErrorText {
    std::string text;  // the first line that carried it
    int count = 0;
};

class C_Log {
public:
    // Distinct error texts kept for the closing statistics; later new texts are only counted, so
    // an error that repeats for hours costs one entry.
    static constexpr std::size_t kMaxErrorTexts = 256;

    C_Log();
    ~C_Log();
    C_Log(const C_Log&) = delete;
    C_Log& operator=(const C_Log&) = delete;

    static C_Log* GetInstancePtr();

    // Sets the threshold; opens (truncating) the file on the first call. Always true; a file
    // that cannot be opened is reported on stderr (once per name) and the run goes unlogged.
    bool Open(int level);
    void Log(int outputs, int level, const char* file, int line, const char* function, const char* format, ...)
        __attribute__((format(printf, 7, 8)));
    void LogV(int outputs, int level, const char* file, int line, const char* function, const char* format,
              va_list args);
    void LogNormal(int outputs, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // A failure that ends the program: written to the file whatever the threshold, counted, and
    // copied to stderr, so the reason is never lost to a quiet log level or a missing file.
    void Report(int level, const char* file, int line, const char* function, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    void Write(int outputs, int level, const char* text);
    void Count(int level, const char* text);
    void SetMessageBoxes(bool on) { m_messageBoxes = on; }
    void Close();
    void PrintStatistics();

    int GetThreshold() const { return m_threshold; }
    bool IsOpen() const { return m_stream.is_open(); }
    bool MessageBoxesOn() const { return m_messageBoxes; }
    int GetErrorCount() const { return m_errorCount; }
    int GetWarningCount() const { return m_warningCount; }
    int GetNormalCount() const { return m_normalCount; }
    // Distinct texts in the order they first came; the clock digits that start a logged line do
    // not make a text distinct.
    const std::vector<T_ErrorText>& GetErrorTexts() const { return m_errorTexts; }
    // Errors whose text was new after kMaxErrorTexts texts were kept.
    int GetUnkeptErrorCount() const { return m_unkeptErrors; }
    const std::string& GetLastErrorText() const { return m_lastError; }

    // The file Open creates; "AppLog.txt" unless changed before the first Open (tests).
    void SetFileName(const std::string& name) { m_fileName = name; }

    // Sees every line meant for the file, as written, on the writing thread (whether or not the
    // file is open). One listener; null removes it. It must not log.
    using LineListener = void (*)(void* context, const char* text);
    void SetLineListener(LineListener listener, void* context) {
        m_listenerContext = context;
        m_listener = listener;
    }

private:
    // The line as written; returns the length of its clock digits.
    std::size_t Compose(std::string& text, const char* file, int line, const char* function,
                        const std::string& message) const;
    // sameFrom: where the part that tells texts apart starts (after the clock digits).
    void CountText(int level, const std::string& text, std::size_t sameFrom);

    std::ofstream m_stream;
    std::vector<T_ErrorText> m_errorTexts;
    // Looked up by view, so a repeated error allocates no key.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // The text past the clock digits -> its entry.
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> m_errorIndex;
    int m_unkeptErrors = 0;
    std::string m_lastError;
    std::string m_unopenedName;  // the file name whose failed open was reported
    int m_errorCount = 0;
    int m_warningCount = 0;
    int m_normalCount = 0;
    bool m_messageBoxes = true;
    int m_threshold = LOG_LEVEL_NORMAL;
    std::string m_fileName = "AppLog.txt";
    LineListener m_listener = nullptr;
    void* m_listenerContext = nullptr;
};

// Progress points of the battle, campaign and AI code; they write nothing.
void DebugTrace(const char* text);
void FormatLog(C_Log* logger, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Every log call of the game goes through these: level, caller's Class::Method, printf format.
// ZR_LOG_SRC names the source file ("Comun\\XMLParser") where the log line shows it.
#define ZR_LOG(level, function, ...) \
    C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, (level), "", __LINE__, (function), __VA_ARGS__)
#define ZR_LOG_SRC(level, source, function, ...) \
    C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, (level), (source), __LINE__, (function), __VA_ARGS__)
// For failures that end the program (see C_Log::Report).
#define ZR_REPORT(level, function, ...) \
    C_Log::GetInstancePtr()->Report((level), "", __LINE__, (function), __VA_ARGS__)
