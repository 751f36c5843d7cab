// Sends the process log to a file of a fresh temporary directory, which is the working directory
// while the capture lives.
#pragma once

#include <string>

#include "Services/Log.h"
#include "TestSupport.h"

namespace testsupport {

class LogCapture {
public:
    LogCapture() {
        C_Log* log = C_Log::GetInstancePtr();
        log->Close();
        log->SetFileName((m_dir.Path() / "capture.txt").string());
        log->Open(LOG_LEVEL_NORMAL);
    }
    std::string Text() const { return ReadFile(m_dir.Path() / "capture.txt"); }
    std::size_t Count(const std::string& needle) const {
        const std::string text = Text();
        std::size_t count = 0;
        for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
        return count;
    }
    const std::filesystem::path& Dir() const { return m_dir.Path(); }

private:
    ScopedTempDir m_dir;
};

}  // namespace testsupport
