// What several fuzz targets share: a muted log and a private working folder.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Shell/Services/Log.h"

namespace fuzzsupport {

// Keeps the log out of any file, without message boxes, and its error list from growing over
// millions of runs. Once per process.
inline void MuteLog() {
    static const bool muted = [] {
        C_Log* log = C_Log::GetInstancePtr();
        log->SetFileName("/dev/null");
        log->SetMessageBoxes(false);
        log->Open(LOG_LEVEL_NONE);
        return true;
    }();
    (void)muted;
}

// A private folder (name-XXXXXX under the temporary directory, with one subfolder) meant to be the
// working directory only while an input runs, so that the fuzzer's own files (corpus, crash
// inputs) stay where it was started. Made on the first call, removed at exit; null when it cannot
// be made.
struct Folders {
    std::filesystem::path work;
    std::filesystem::path start;
};

inline const Folders* PrivateFolders(const char* name, const char* subfolder) {
    static const Folders* folders = [&]() -> const Folders* {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) return nullptr;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(pattern) / subfolder, ec);
        if (ec) return nullptr;
        static Folders made{pattern, std::filesystem::current_path(ec)};
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made.work, ignored);
        });
        return &made;
    }();
    return folders;
}

}  // namespace fuzzsupport
