// The output folder of a generator. The generator writes into a staging folder inside it; Commit()
// then moves each staged file to its place. An existing file is replaced only when the tool was
// given --force; otherwise it is kept (a modder's file survives a rerun). A summary line on stdout
// says how many files were written, replaced, unchanged (same bytes already there) and kept, and
// each replaced or kept file is named on a line of its own. Staging folders left by runs that were
// killed mid-way are removed when the next run begins.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
        RemoveStaleStages();
        m_stage = m_root / (StagePrefix() + std::to_string(::getpid()));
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

    // Removes the staging folders that runs of this tool killed mid-way left in the output folder:
    // those whose process is gone. A running copy's folder is left alone, and so is anything whose
    // name is not exactly a staging folder's.
    void RemoveStaleStages() const {
        const std::string prefix = StagePrefix();
        std::error_code ec;
        std::vector<std::filesystem::path> stale;
        for (auto it = std::filesystem::directory_iterator(m_root, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
            const std::string digits = name.substr(prefix.size());
            if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
            const long pid = std::stol(digits);
            if (pid <= 0 || ProcessRuns(static_cast<pid_t>(pid))) continue;
            std::error_code dirEc;
            if (it->is_directory(dirEc) && !it->is_symlink(dirEc)) stale.push_back(it->path());
        }
        for (const std::filesystem::path& folder : stale) {
            std::error_code removeEc;
            std::filesystem::remove_all(folder, removeEc);
            if (removeEc)
                std::fprintf(stderr, "%s: cannot remove %s, left by a run that stopped: %s\n", m_program.c_str(),
                             folder.string().c_str(), removeEc.message().c_str());
            else
                std::printf("%s: removed %s, left by a run that stopped\n", m_program.c_str(), folder.string().c_str());
        }
    }

private:
    std::string StagePrefix() const { return "." + m_program + "-stage-"; }

    // A process we may not signal still runs; only "no such process" means gone.
    static bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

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
