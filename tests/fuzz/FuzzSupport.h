// What the fuzz targets share: a muted log, a private working folder and the seed writer.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Services/Log.h"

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

// Writes an input's bytes as a file, making its folders.
inline void WriteInput(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs read(work folder) for one input in the private folder, with the game reading loose files
// only and nothing of the last input's file look-ups kept; back in the start folder after.
template <class Read>
void ReadInLooseFolder(const char* name, const char* subfolder, Read read) {
    const Folders* folders = PrivateFolders(name, subfolder);
    if (!folders) std::abort();
    std::error_code ec;
    std::filesystem::current_path(folders->work, ec);
    if (ec) std::abort();
    // Every input: a configuration input may have turned the switch off through the settings listener.
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    ClearLoosePathCache();
    read(folders->work);
    std::filesystem::current_path(folders->start, ec);
}

// Seed inputs. Without them the fuzzer starts from nothing and rarely gets past the first magic
// bytes. scripts/fuzz.sh runs every target once with ZRHAB_FUZZ_SEEDS naming an empty folder and
// ZRHAB_FUZZ_DATA / ZRHAB_FUZZ_GAME naming data/ and the generated game folder: the target writes
// small valid inputs there, framed the way its LLVMFuzzerTestOneInput reads them, and the process
// ends. Same sources, same seeds: nothing random, files taken in sorted order.
class SeedWriter {
public:
    static constexpr std::size_t kMaxSize = 65536;  // fuzz.sh's -max_len

    SeedWriter(std::filesystem::path out, std::filesystem::path data, std::filesystem::path game)
        : m_out(std::move(out)), m_data(std::move(data)), m_game(std::move(game)) {}

    const std::filesystem::path& Data() const { return m_data; }
    const std::filesystem::path& Game() const { return m_game; }
    int Count() const { return m_count; }
    bool Failed() const { return m_failed; }

    // One input: prefix then bytes. Inputs over kMaxSize are left out, as the fuzzer would cut them.
    void Add(const std::string& name, std::string_view prefix, std::string_view bytes) {
        if (prefix.size() + bytes.size() > kMaxSize) return;
        const std::filesystem::path path = m_out / name;
        const std::filesystem::path temporary = m_out / (name + ".tmp");
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            file.write(prefix.data(), static_cast<std::streamsize>(prefix.size()));
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!file.flush()) {
                std::fprintf(stderr, "seeds: cannot write %s\n", temporary.c_str());
                m_failed = true;
                return;
            }
        }
        std::error_code ec;
        std::filesystem::rename(temporary, path, ec);
        if (ec) {
            std::fprintf(stderr, "seeds: cannot rename %s: %s\n", temporary.c_str(), ec.message().c_str());
            m_failed = true;
            return;
        }
        ++m_count;
    }
    void Add(const std::string& name, std::string_view bytes) { Add(name, {}, bytes); }

    // Regular files under root/folder whose names end in one of the extensions (any case), sorted,
    // at most kMaxSize bytes each. A folder that is missing is an error: the sources are incomplete.
    std::vector<std::filesystem::path> Files(const std::filesystem::path& root, const char* folder,
                                             std::initializer_list<const char*> extensions) {
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        const std::filesystem::path start = root / folder;
        if (!std::filesystem::is_directory(start, ec)) {
            std::fprintf(stderr, "seeds: the folder %s is missing\n", start.c_str());
            m_failed = true;
            return found;
        }
        for (std::filesystem::recursive_directory_iterator it(start, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->file_size(ec) > kMaxSize) continue;
            std::string lower = it->path().filename().string();
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            for (const char* extension : extensions)
                if (lower.ends_with(extension)) {
                    found.push_back(it->path());
                    break;
                }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    static std::string Read(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // A seed name from a source path: its last folder and file name.
    static std::string NameOf(const std::filesystem::path& path) {
        return path.parent_path().filename().string() + "-" + path.filename().string();
    }

private:
    std::filesystem::path m_out, m_data, m_game;
    int m_count = 0;
    bool m_failed = false;
};

// Called from LLVMFuzzerInitialize: when ZRHAB_FUZZ_SEEDS is set, writes the seeds and ends the
// process (status 1, with the reason on stderr, when the sources are missing or nothing was written).
inline void WriteSeedsIfAsked(void (*write)(SeedWriter&)) {
    const char* out = std::getenv("ZRHAB_FUZZ_SEEDS");
    if (!out || !*out) return;
    const char* data = std::getenv("ZRHAB_FUZZ_DATA");
    const char* game = std::getenv("ZRHAB_FUZZ_GAME");
    std::error_code ec;
    if (!data || !game || !std::filesystem::is_directory(data, ec) || !std::filesystem::is_directory(game, ec)) {
        std::fprintf(stderr, "seeds: ZRHAB_FUZZ_DATA and ZRHAB_FUZZ_GAME must name data/ and the game folder\n");
        std::exit(1);
    }
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "seeds: cannot make %s: %s\n", out, ec.message().c_str());
        std::exit(1);
    }
    SeedWriter writer(out, data, game);
    write(writer);
    if (writer.Failed() || writer.Count() == 0) {
        std::fprintf(stderr, "seeds: %d written to %s, with errors or none at all\n", writer.Count(), out);
        std::exit(1);
    }
    std::printf("seeds: %d written to %s\n", writer.Count(), out);
    std::exit(0);
}

// Little-endian words for hand-built seeds.
inline void PutLE32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}
inline void PutLE16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8 & 0xFF));
}

}  // namespace fuzzsupport
