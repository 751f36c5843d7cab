/*
 * Lists, deletes and writes saved games, each a ".sav" and a ".cfg" of one name. A new pair is
 * first written into a pending subfolder, then an empty marker file commits it, and only then do
 * both files move into place. RecoverSaveGamesFolder reads that state after an interruption: pairs
 * with a marker are finished, everything else in the subfolder is dropped. It runs before each
 * listing is built and when the folder is created, so the list shows its outcome. Code that
 * changes files also clears the loose-path cache, which could otherwise hold old lookups.
 */
#include "Comun/SaveGamesDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <locale.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "Comun/LoosePath.h"
#include "Services/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPendingFolder = ".pending";
constexpr const char* kCommitExtension = ".commit";
constexpr const char* kGameExtension = ".sav";
constexpr const char* kConfigExtension = ".cfg";
constexpr std::size_t kExtensionLength = 4;  // of both
// Negative means no stop. It is process-wide and stays set until SetSaveGamePairStopAfterStep
// changes it.
int g_stopAfterStep = -1;

// Writes bytes to path and flushes them to the disk. False when any step failed.
bool WriteDurably(const fs::path& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    // write may take only part of the bytes, so the loop continues from where it stopped. A call
    // interrupted by a signal is repeated and does not count as a failure.
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // The data must reach the disk before the caller relies on it, and an error may surface only
    // at fsync or close, so both count. The descriptor is closed on the failure path too.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    return ok;
}

// Makes renames and creations inside the folder durable.
void SyncFolder(const fs::path& folder) {
    // On POSIX systems flushing a file does not by itself make its folder entry durable, so the
    // folder is opened and flushed as well. This is best effort: failures are not reported.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// With 3 set, steps 1 and 2 pass and step 3 stops. The writer then returns false at once, leaving
// the files as they are, with no clean-up and no error text.
bool Stopped(int step) { return g_stopAfterStep >= 0 && step >= g_stopAfterStep; }

}  // namespace

// Gives local time with a leading space, such as " 05/Mar, 14:30". The text is empty when the
// locale or the conversion fails.
std::string SavedGameEntry::GetTimeText() const {
    // The C locale's month names, not the user's: the list shows the same text everywhere.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm local{};
    if (cLocale == locale_t(0) || localtime_r(&seconds, &local) == nullptr) return std::string();
    char text[100];
    const std::size_t length = strftime_l(text, sizeof(text), " %d/%b, %H:%M", &local, cLocale);
    return std::string(text, length);
}

bool SavedGameEntryNewerFirst::operator()(const SavedGameEntry& a, const SavedGameEntry& b) const {
    // Equal times are ordered by descending name, so "b" comes before "a" and the order does not
    // depend on how the folder was read.
    if (a.time != b.time) return a.time > b.time;
    return a.name > b.name;  // byte order
}

// "SaveGames\" becomes "SaveGames" before it is resolved. The size test keeps a lone "/" as the
// root, and an empty folder means the current one. A path that cannot be resolved is returned
// converted, so callers still have to check that it exists.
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
    // Has to come before the listing: a committed pair may still be waiting in the pending
    // subfolder and would be missing from the list.
    RecoverSaveGamesFolder(m_folderPath);
    std::error_code error;
    if (!fs::is_directory(m_folderPath, error)) {
        ZR_LOG(LOG_LEVEL_WARNING, "CSaveGamesDirectory::CSaveGamesDirectory", "No folder \"%s\": no saved games",
               m_folderPath.c_str());
        return;
    }
    DIR* dir = ::opendir(m_folderPath.c_str());
    if (dir == nullptr) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSaveGamesDirectory::CSaveGamesDirectory", "Cannot list \"%s\": %s",
               m_folderPath.c_str(), std::strerror(errno));
        return;
    }
    // Names are matched before anything is asked of the file, and the files are looked up
    // relative to the open folder: a listing costs one lookup per saved-game file.
    const int dirFd = ::dirfd(dir);
    // The ".cfg" times by name, to date each game by the newer of its two files.
    std::unordered_map<std::string, std::int64_t> configTimes;
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it is reset before each call. After an error the entries found so far are kept.
        errno = 0;
        const dirent* found = ::readdir(dir);
        if (found == nullptr) {
            if (errno != 0)
                ZR_LOG(LOG_LEVEL_ERROR, "CSaveGamesDirectory::CSaveGamesDirectory", "Listing \"%s\" stopped: %s",
                       m_folderPath.c_str(), std::strerror(errno));
            break;
        }
        const std::string_view fileName(found->d_name);
        const bool game = fileName.ends_with(kGameExtension);
        if (!game && !fileName.ends_with(kConfigExtension)) continue;
        // Some file systems do not report a type, so unknown entries and links go on to fstatat,
        // which follows links and settles it.
        if (found->d_type != DT_REG && found->d_type != DT_LNK && found->d_type != DT_UNKNOWN) continue;
        // Only ".sav" names are validated. A ".cfg" with an odd name does no harm, since its time
        // is used only if a listed game has the same name.
        std::string name(fileName.substr(0, fileName.size() - kExtensionLength));
        if (game && !IsPlainSaveGameName(name)) {
            ZR_LOG(LOG_LEVEL_WARNING, "CSaveGamesDirectory::CSaveGamesDirectory",
                   "\"%s\" is not listed: not a saved-game name", found->d_name);
            continue;
        }
        struct stat status {};
        if (::fstatat(dirFd, found->d_name, &status, 0) != 0) {
            ZR_LOG(LOG_LEVEL_WARNING, "CSaveGamesDirectory::CSaveGamesDirectory", "No write time for \"%s\": %s",
                   found->d_name, std::strerror(errno));
            continue;
        }
        if (!S_ISREG(status.st_mode)) continue;  // subfolders, and links to them
        const std::int64_t written = static_cast<std::int64_t>(status.st_mtim.tv_sec);
        if (game)
            m_entries.push_back(Entry{std::move(name), written});
        else
            configTimes.emplace(std::move(name), written);
    }
    ::closedir(dir);
    // A folder holds one file of a name, so the names are distinct already.
    if (!configTimes.empty()) {
        // A ".sav" written at 1000 with a ".cfg" written at 1005 is dated 1005. This has to happen
        // before the sort, which uses these times. A ".cfg" without its game adds no entry.
        for (Entry& entry : m_entries) {
            const auto config = configTimes.find(entry.name);
            if (config != configTimes.end() && config->second > entry.time) entry.time = config->second;
        }
    }
    std::sort(m_entries.begin(), m_entries.end(), SavedGameEntryNewerFirst());
}

CSaveGamesDirectory::~CSaveGamesDirectory() { Clear(); }

void CSaveGamesDirectory::Clear() {
    m_entries.clear();
    m_entries.shrink_to_fit();
}

std::string CSaveGamesDirectory::GetNewestName() const {
    // Relies on the constructor having sorted the newest entry to the front; an empty name means
    // there are no saved games.
    return m_entries.empty() ? std::string() : m_entries.front().name;
}

bool CSaveGamesDirectory::Contains(const std::string& name) const {
    for (const Entry& entry : m_entries)
        if (entry.name == name) return true;
    return false;
}

// Only a name in this list can be deleted, so the list has to be current. True means that the
// entry has left the list; the results of the two file removals are not passed on.
bool CSaveGamesDirectory::Delete(const std::string& name) {
    if (!IsPlainSaveGameName(name)) {
        ZR_LOG(LOG_LEVEL_WARNING, "CSaveGamesDirectory::Delete", "Refused to delete \"%s\": not a saved-game name",
               name.c_str());
        return false;
    }
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) { return entry.name == name; });
    if (it == m_entries.end()) {
        ZR_LOG(LOG_LEVEL_WARNING, "CSaveGamesDirectory::Delete", "Refused to delete \"%s\": not in the list",
               name.c_str());
        return false;
    }
    m_entries.erase(it);
    std::error_code ignored;
    fs::remove(fs::path(m_folderPath) / (name + kGameExtension), ignored);
    fs::remove(fs::path(m_folderPath) / (name + kConfigExtension), ignored);
    ClearLoosePathCache();
    return true;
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
    // An existing folder is recovered too, so leftovers of an interrupted write are settled before
    // new saves go in.
    RecoverSaveGamesFolder(path);
    return true;
}

// Accepts names of 1 to 64 bytes, dots inside included ("a.b"), but no leading dot, no "..", no
// control characters and none of the characters that separate paths or are reserved in Windows
// names.
bool IsPlainSaveGameName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    if (name.front() == '.' || name.find("..") != std::string_view::npos) return false;
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; the cast lets them through. The test against 0x20 also stops a zero byte,
        // which strchr would find as the end of its own string.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
        if (std::strchr("/\\:*?\"<>|", c) != nullptr) return false;
    }
    return true;
}

// Stricter than the listing: a dotted name can be listed, loaded and deleted, but not written as a
// new game.
bool IsNewSaveGameName(std::string_view name) {
    return IsPlainSaveGameName(name) && name.find('.') == std::string_view::npos;
}

void SetSaveGamePairStopAfterStep(int step) { g_stopAfterStep = step; }

// The folder is used as a file system path just as given, without the conversion of
// SaveGamesFolderPath, and must exist. An earlier game of the same name stays untouched until the
// renames.
bool WriteSaveGamePair(const std::string& folder, const std::string& name, const std::string& savBytes,
                       const std::string& cfgBytes, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        ZR_LOG(LOG_LEVEL_ERROR, "WriteSaveGamePair", "Saved game \"%s\" not written: %s", name.c_str(), why.c_str());
        return false;
    };
    if (!IsNewSaveGameName(name)) return fail("the name is not a plain file name");
    const fs::path base(folder);
    const fs::path pending = base / kPendingFolder;
    std::error_code ec;
    if (!fs::is_directory(base, ec)) return fail("the saved-games folder does not exist");
    // The result is not checked because the subfolder may already exist; the test that follows
    // decides.
    fs::create_directory(pending, ec);
    if (!fs::is_directory(pending, ec)) return fail("cannot create the pending folder");
    const fs::path sav = pending / (name + ".sav");
    const fs::path cfg = pending / (name + ".cfg");
    const fs::path marker = pending / (name + kCommitExtension);
    // Only for failures before the commit. Once the marker stands, these may be the only copies of
    // a committed game, so later failures leave them for recovery.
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
    // Makes the names of both files and the marker durable before the first rename, so that an
    // interruption from here on finds a marker to finish from.
    SyncFolder(pending);
    if (Stopped(3)) return false;
    // The subfolder lies inside the saved-games folder, so this is normally a rename within one
    // file system, which replaces an older file of that name in one step. If the process ends
    // between the two renames, the marker is still there and recovery moves the ".cfg".
    fs::rename(sav, base / (name + ".sav"), ec);
    if (ec) return fail("cannot move the .sav file into place (finished on the next start)");
    if (Stopped(4)) return false;
    fs::rename(cfg, base / (name + ".cfg"), ec);
    if (ec) return fail("cannot move the .cfg file into place (finished on the next start)");
    // The moves have to be durable before the marker goes; otherwise a power loss could undo a
    // rename with nothing left to say that the pair needs finishing.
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
    // The entries are collected first, because the steps below rename and remove files in this
    // very folder and must handle the markers before the rest.
    for (fs::directory_iterator it(pending, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == kCommitExtension)
            markers.push_back(it->path());
        else
            others.push_back(it->path());
    }
    for (const fs::path& marker : markers) {
        // "a.commit" gives "a", the name shared by both files of the pair.
        const std::string name = marker.stem().string();
        for (const char* extension : {".sav", ".cfg"}) {
            const fs::path from = pending / (name + extension);
            // A file that is no longer here was moved before the interruption, so it is skipped.
            // That lets recovery itself be interrupted and run again.
            if (fs::exists(from, ec)) fs::rename(from, base / (name + extension), ec);
        }
        SyncFolder(base);
        fs::remove(marker, ec);
        ZR_LOG(LOG_LEVEL_NORMAL, "RecoverSaveGamesFolder", "Finished writing the saved game \"%s\"", name.c_str());
    }
    // What remains has no marker, so its pair was never committed, and the game already in the
    // folder under that name is left as it is.
    for (const fs::path& other : others) {
        if (!fs::exists(other, ec)) continue;  // moved into place above
        fs::remove_all(other, ec);
        ZR_LOG(LOG_LEVEL_NORMAL, "RecoverSaveGamesFolder", "Dropped the unfinished \"%s\"", other.filename().c_str());
    }
    // This call removes a folder only when it is empty, so anything still inside keeps it for the
    // next recovery.
    fs::remove(pending, ec);
    ClearLoosePathCache();
}
