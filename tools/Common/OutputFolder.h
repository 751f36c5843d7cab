// The output folder of a generator. The generator writes into a staging folder inside it; Commit()
// then moves each staged file to its place. An existing file is replaced only when the tool was
// given --force; otherwise it is kept (a modder's file survives a rerun). A summary line on stdout
// says how many files were written, replaced, unchanged (same bytes already there) and kept, and
// each replaced or kept file is named on a line of its own.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace toolcli {

// Takes every "--force" before "--" out of argv; true when there was one.
inline bool TakeForce(int* argc, char** argv) {
    bool force = false;
    int kept = 1;
    bool ended = false;
    for (int i = 1; i < *argc; ++i) {
        const std::string arg = argv[i];
        if (!ended && arg == "--") ended = true;
        if (!ended && arg == "--force") {
            force = true;
            continue;
        }
        argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    *argc = kept;
    return force;
}

class COutputFolder {
public:
    enum class EFate { Written, Replaced, Unchanged, Kept };

    COutputFolder(std::string program, std::filesystem::path root, bool force)
        : m_program(std::move(program)), m_root(std::move(root)), m_force(force) {}
    ~COutputFolder() { Discard(); }
    COutputFolder(const COutputFolder&) = delete;
    COutputFolder& operator=(const COutputFolder&) = delete;

    // Makes the output folder and its staging folder. False (with a line on stderr) when either
    // cannot be made.
    bool Begin() {
        std::error_code ec;
        if (std::filesystem::exists(m_root, ec) && !std::filesystem::is_directory(m_root, ec)) {
            std::fprintf(stderr, "%s: cannot write into %s: it is not a folder\n", m_program.c_str(),
                         m_root.string().c_str());
            return false;
        }
        std::filesystem::create_directories(m_root, ec);
        m_stage = m_root / ("." + m_program + "-stage-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_stage, ec);
        if (!std::filesystem::create_directories(m_stage, ec) || ec) {
            std::fprintf(stderr, "%s: cannot make the folder %s\n", m_program.c_str(), m_stage.string().c_str());
            m_stage.clear();
            return false;
        }
        return true;
    }

    // Where the generator writes: the staging folder, standing for the output folder.
    const std::filesystem::path& Stage() const { return m_stage; }
    const std::filesystem::path& Root() const { return m_root; }

    // Moves every staged file into place (name order), naming each on stdout, then a summary line.
    // False when a file could not be placed; the files placed before stay.
    bool Commit() {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(m_stage, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file(ec)) files.push_back(std::filesystem::relative(it->path(), m_stage, ec));
        }
        if (ec) {
            std::fprintf(stderr, "%s: cannot list %s: %s\n", m_program.c_str(), m_stage.string().c_str(),
                         ec.message().c_str());
            return false;
        }
        std::sort(files.begin(), files.end());
        int counts[4] = {0, 0, 0, 0};
        bool ok = true;
        for (const std::filesystem::path& relative : files) {
            EFate fate;
            if (!Place(relative, &fate)) {
                ok = false;
                continue;
            }
            ++counts[static_cast<int>(fate)];
            const std::string target = (m_root / relative).string();
            if (fate == EFate::Kept)
                std::printf("%s: kept %s (it exists and differs; --force replaces it)\n", m_program.c_str(),
                            target.c_str());
            else if (fate == EFate::Replaced)
                std::printf("%s: replaced %s\n", m_program.c_str(), target.c_str());
        }
        std::printf("%s: %s: %d written, %d replaced, %d unchanged, %d kept\n", m_program.c_str(),
                    m_root.string().c_str(), counts[0], counts[1], counts[2], counts[3]);
        m_kept = counts[3];
        Discard();
        return std::fflush(stdout) == 0 && ok;
    }

    // Files kept by the last Commit().
    int KeptCount() const { return m_kept; }

    // Removes the staging folder and whatever is left in it.
    void Discard() {
        if (m_stage.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(m_stage, ec);
        m_stage.clear();
    }

private:
    static bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
        std::error_code ec;
        if (std::filesystem::file_size(a, ec) != std::filesystem::file_size(b, ec) || ec) return false;
        std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
        if (!fa || !fb) return false;
        return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                          std::istreambuf_iterator<char>(fb), std::istreambuf_iterator<char>());
    }

    bool Place(const std::filesystem::path& relative, EFate* fate) {
        const std::filesystem::path from = m_stage / relative;
        const std::filesystem::path to = m_root / relative;
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::symlink_status(to, ec);
        const bool exists = std::filesystem::exists(status);
        if (exists && std::filesystem::is_directory(status)) {
            std::fprintf(stderr, "%s: cannot write %s: a folder has that name\n", m_program.c_str(),
                         to.string().c_str());
            return false;
        }
        if (exists && SameBytes(from, to)) {
            *fate = EFate::Unchanged;
            return true;
        }
        if (exists && !m_force) {
            *fate = EFate::Kept;
            return true;
        }
        std::filesystem::create_directories(to.parent_path(), ec);
        ec.clear();
        std::filesystem::rename(from, to, ec);
        if (ec) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", m_program.c_str(), to.string().c_str(),
                         ec.message().c_str());
            return false;
        }
        *fate = exists ? EFate::Replaced : EFate::Written;
        return true;
    }

    std::string m_program;
    std::filesystem::path m_root;
    std::filesystem::path m_stage;
    bool m_force = false;
    int m_kept = 0;
};

}  // namespace toolcli
