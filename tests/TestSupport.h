// Small helpers shared by the test programs.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

// A fresh directory that is the working directory while the object lives.
class ScopedTempDir {
public:
    ScopedTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zrhab-test-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        m_path = made ? made : ".";
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
    }
    ~ScopedTempDir() {
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A link at the path is replaced, never written through: the runs link the build's packs.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) std::filesystem::remove(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The path of a program on PATH; empty when there is none.
inline std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

#ifdef ZRHAB_SOURCE_DIR
// The shipped GPU programs (the engine's folder and the "Shaders" folder) copied loose into dir,
// where tests that read loose files only find them.
inline void CopyShippedPrograms(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    for (const char* folder : {"KorvexSys/Shaders", "Shaders"}) {
        fs::create_directories(dir / folder);
        fs::copy(fs::path(ZRHAB_SOURCE_DIR) / "data" / folder, dir / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}
#endif

}  // namespace testsupport
