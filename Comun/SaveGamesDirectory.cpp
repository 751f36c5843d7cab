#include "Comun/SaveGamesDirectory.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "Comun/LoosePath.h"
#include "Services/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPendingFolder = ".pending";
constexpr const char* kCommitExtension = ".commit";
int g_stopAfterStep = -1;

std::int64_t ToEpochSeconds(fs::file_time_type time) {
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

// Writes bytes to path and flushes them to the disk. False when any step failed.
bool WriteDurably(const fs::path& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    return ok;
}

// Makes renames and creations inside the folder durable.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

bool Stopped(int step) { return g_stopAfterStep >= 0 && step >= g_stopAfterStep; }

}  // namespace

std::string SavedGameEntry::GetTimeText() const {
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return std::string();
    char text[100];
    const std::size_t length = std::strftime(text, sizeof(text), " %d/%b, %H:%M", &local);
    return std::string(text, length);
}

bool SavedGameEntryNewerFirst::operator()(const SavedGameEntry* a, const SavedGameEntry* b) const {
    if (a->time != b->time) return a->time > b->time;
    return std::strcmp(a->name.c_str(), b->name.c_str()) > 0;
}

std::string SaveGamesFolderPath(const std::string& folder) {
    std::string path = folder;
    for (char& c : path)
        if (c == '\\') c = '/';
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) return ".";
    if (path.front() == '/') return path;  // already a file system path
    std::string resolved;
    if (ResolveLoosePath(path.c_str(), &resolved)) return resolved;
    return path;
}

CSaveGamesDirectory::CSaveGamesDirectory(const std::string& folder) : m_folderPath(SaveGamesFolderPath(folder)) {
    RecoverSaveGamesFolder(m_folderPath);
    std::error_code error;
    fs::directory_iterator it(m_folderPath, error);
    if (error) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSaveGamesDirectory::CSaveGamesDirectory", "Cannot list \"%s\": %s",
               m_folderPath.c_str(), error.message().c_str());
        return;
    }
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        std::error_code statusError;
        if (!it->is_regular_file(statusError) || statusError) continue;
        const fs::file_time_type written = it->last_write_time(statusError);
        if (statusError) {
            ZR_LOG(LOG_LEVEL_WARNING, "CSaveGamesDirectory::CSaveGamesDirectory", "No write time for \"%s\"",
                   it->path().c_str());
            continue;
        }
        const std::string fileName = it->path().filename().string();
        auto* entry = new SavedGameEntry{fileName.substr(0, fileName.find('.')), ToEpochSeconds(written)};
        if (!m_entries.insert(entry).second) delete entry;
    }
    if (error)
        ZR_LOG(LOG_LEVEL_ERROR, "CSaveGamesDirectory::CSaveGamesDirectory", "Listing \"%s\" stopped: %s",
               m_folderPath.c_str(), error.message().c_str());
    // One entry per name: the newest, which comes first.
    for (auto keep = m_entries.begin(); keep != m_entries.end(); ++keep) {
        for (auto later = std::next(keep); later != m_entries.end();) {
            if ((*later)->name == (*keep)->name) {
                delete *later;
                later = m_entries.erase(later);
            } else {
                ++later;
            }
        }
    }
}

CSaveGamesDirectory::~CSaveGamesDirectory() { Clear(); }

void CSaveGamesDirectory::Clear() {
    for (SavedGameEntry* entry : m_entries) delete entry;
    m_entries.clear();
}

std::string CSaveGamesDirectory::GetNewestName() const {
    return m_entries.empty() ? std::string() : (*m_entries.begin())->name;
}

bool CSaveGamesDirectory::Contains(const std::string& name) const {
    for (const SavedGameEntry* entry : m_entries)
        if (entry->name == name) return true;
    return false;
}

bool CSaveGamesDirectory::Delete(const std::string& name) {
    if (!IsPlainSaveGameName(name)) {
        ZR_LOG(LOG_LEVEL_WARNING, "CSaveGamesDirectory::Delete", "Refused to delete \"%s\": not a saved-game name",
               name.c_str());
        return false;
    }
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->name != name) continue;
        delete *it;
        m_entries.erase(it);
        std::error_code ignored;
        fs::remove(fs::path(m_folderPath) / (name + ".sav"), ignored);
        fs::remove(fs::path(m_folderPath) / (name + ".cfg"), ignored);
        return true;
    }
    return false;
}

bool CreateSaveGamesFolder(const std::string& folder) {
    const std::string path = SaveGamesFolderPath(folder);
    std::error_code error;
    if (!fs::is_directory(path, error)) {
        fs::create_directories(path, error);
        if (error || !fs::is_directory(path)) {
            ZR_LOG(LOG_LEVEL_ERROR, "CreateSaveGamesFolder", "Cannot create \"%s\": %s", path.c_str(),
                   error.message().c_str());
            return false;
        }
        ClearLoosePathCache();
    }
    RecoverSaveGamesFolder(path);
    return true;
}

bool IsPlainSaveGameName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
        if (std::strchr("./\\:*?\"<>|", c) != nullptr) return false;
    }
    return true;
}

void SetSaveGamePairStopAfterStep(int step) { g_stopAfterStep = step; }

bool WriteSaveGamePair(const std::string& folder, const std::string& name, const std::string& savBytes,
                       const std::string& cfgBytes, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        ZR_LOG(LOG_LEVEL_ERROR, "WriteSaveGamePair", "Saved game \"%s\" not written: %s", name.c_str(), why.c_str());
        return false;
    };
    if (!IsPlainSaveGameName(name)) return fail("the name is not a plain file name");
    const fs::path base(folder);
    const fs::path pending = base / kPendingFolder;
    std::error_code ec;
    if (!fs::is_directory(base, ec)) return fail("the saved-games folder does not exist");
    fs::create_directory(pending, ec);
    if (!fs::is_directory(pending, ec)) return fail("cannot create the pending folder");
    const fs::path sav = pending / (name + ".sav");
    const fs::path cfg = pending / (name + ".cfg");
    const fs::path marker = pending / (name + kCommitExtension);
    auto discard = [&] {
        fs::remove(sav, ec);
        fs::remove(cfg, ec);
    };
    if (!WriteDurably(sav, savBytes)) {
        discard();
        return fail("cannot write the .sav file");
    }
    if (Stopped(1)) return false;
    if (!WriteDurably(cfg, cfgBytes)) {
        discard();
        return fail("cannot write the .cfg file");
    }
    if (Stopped(2)) return false;
    // From the marker on the pair is committed: recovery completes it.
    if (!WriteDurably(marker, std::string())) {
        discard();
        fs::remove(marker, ec);
        return fail("cannot write the commit marker");
    }
    SyncFolder(pending);
    if (Stopped(3)) return false;
    fs::rename(sav, base / (name + ".sav"), ec);
    if (ec) return fail("cannot move the .sav file into place (finished on the next start)");
    if (Stopped(4)) return false;
    fs::rename(cfg, base / (name + ".cfg"), ec);
    if (ec) return fail("cannot move the .cfg file into place (finished on the next start)");
    SyncFolder(base);
    if (Stopped(5)) return false;
    fs::remove(marker, ec);
    fs::remove(pending, ec);  // only when empty: another pair may be on its way
    ClearLoosePathCache();
    return true;
}

void RecoverSaveGamesFolder(const std::string& folder) {
    const fs::path base(folder);
    const fs::path pending = base / kPendingFolder;
    std::error_code ec;
    if (!fs::is_directory(pending, ec)) return;
    std::vector<fs::path> markers;
    std::vector<fs::path> others;
    for (fs::directory_iterator it(pending, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == kCommitExtension)
            markers.push_back(it->path());
        else
            others.push_back(it->path());
    }
    for (const fs::path& marker : markers) {
        const std::string name = marker.stem().string();
        for (const char* extension : {".sav", ".cfg"}) {
            const fs::path from = pending / (name + extension);
            if (fs::exists(from, ec)) fs::rename(from, base / (name + extension), ec);
        }
        SyncFolder(base);
        fs::remove(marker, ec);
        ZR_LOG(LOG_LEVEL_NORMAL, "RecoverSaveGamesFolder", "Finished writing the saved game \"%s\"", name.c_str());
    }
    for (const fs::path& other : others) {
        if (!fs::exists(other, ec)) continue;  // moved into place above
        fs::remove_all(other, ec);
        ZR_LOG(LOG_LEVEL_NORMAL, "RecoverSaveGamesFolder", "Dropped the unfinished \"%s\"", other.filename().c_str());
    }
    fs::remove(pending, ec);
    ClearLoosePathCache();
}
