#include "Comun/LoosePath.h"
#include "Comun/FileGenerations.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = AsciiLower(c);
    return lower;
}

// Splits a game path into its components; "." and empty components drop out. False for paths
// that are refused.
bool SplitGamePath(const char* gamePath, std::vector<std::string_view>* parts) {
    if (!gamePath || !*gamePath) return false;
    const std::string_view path(gamePath);
    if (path[0] == '/' || path[0] == '\\') return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // "C:" and the like
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find_first_of("/\\", begin);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(begin, end - begin);
        if (part == "..") return false;
        if (!part.empty() && part != ".") parts->push_back(part);
        begin = end + 1;
    }
    return !parts->empty();
}

bool PathExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Directory listings keyed by absolute folder path: lower-cased name -> names on disk, sorted so a
// clash of spellings always resolves the same way.
class CListingCache {
public:
    // The on-disk spelling of `part` inside `folder` ("" for the working directory), or empty. A
    // miss reads the folder again when it may have changed since it was listed.
    std::string Match(const std::string& cwd, const std::string& folder, std::string_view part) {
        const std::string key = cwd + "/" + folder;
        const std::string path = folder.empty() ? "." : folder;
        const std::string lower = LowerAscii(part);
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_listings.find(key);
        if (it != m_listings.end()) {
            if (const std::string* name = Find(it->second, part, lower)) return *name;
            if (!MayBeStale(path, it->second)) return {};
        }
        Listing listing;
        if (!ReadListing(path, &listing)) {
            if (it != m_listings.end()) m_listings.erase(it);
            return {};
        }
        if (m_listings.size() > kMaxFolders) m_listings.clear();
        it = m_listings.insert_or_assign(key, std::move(listing)).first;
        const std::string* name = Find(it->second, part, lower);
        return name ? *name : std::string();
    }

    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_listings.clear();
    }

private:
    struct Listing {
        std::unordered_map<std::string, std::vector<std::string>> names;  // lower-cased -> on disk
        struct stat folder {};
        std::time_t readAt = 0;
    };
    static constexpr std::size_t kMaxFolders = 4096;

    static const std::string* Find(const Listing& listing, std::string_view part, const std::string& lower) {
        const auto found = listing.names.find(lower);
        if (found == listing.names.end()) return nullptr;
        for (const std::string& name : found->second)
            if (name == part) return &name;
        return &found->second.front();
    }

    // Folder times are coarse: a listing read soon after the folder last changed may have missed
    // an entry made within the same tick, so it is only trusted once the folder has been still.
    static bool MayBeStale(const std::string& path, const Listing& listing) {
        struct stat now;
        if (::stat(path.c_str(), &now) != 0) return true;
        return now.st_ino != listing.folder.st_ino || now.st_dev != listing.folder.st_dev ||
               now.st_mtim.tv_sec != listing.folder.st_mtim.tv_sec ||
               now.st_mtim.tv_nsec != listing.folder.st_mtim.tv_nsec ||
               listing.folder.st_mtim.tv_sec + 2 >= listing.readAt;
    }

    static bool ReadListing(const std::string& path, Listing* listing) {
        if (::stat(path.c_str(), &listing->folder) != 0) return false;
        listing->readAt = std::time(nullptr);
        DIR* dir = ::opendir(path.c_str());
        if (!dir) return false;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..") continue;
            listing->names[LowerAscii(name)].emplace_back(name);
        }
        ::closedir(dir);
        for (auto& [lower, names] : listing->names) std::sort(names.begin(), names.end());
        return true;
    }

    std::mutex m_mutex;
    std::unordered_map<std::string, Listing> m_listings;
};

CListingCache& Cache() {
    static CListingCache cache;
    return cache;
}

std::string WorkingDirectory() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string Join(const std::vector<std::string_view>& parts, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) path += '/';
        path.append(parts[i]);
    }
    return path;
}

// Matches parts[0..count) one by one; the last one may be missing when allowMissingLast.
bool Walk(const std::vector<std::string_view>& parts, std::size_t count, bool allowMissingLast, std::string* out) {
    const std::string cwd = WorkingDirectory();
    std::string folder;
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = Cache().Match(cwd, folder, parts[i]);
        if (name.empty()) {
            if (!(allowMissingLast && i + 1 == count)) return false;
            name.assign(parts[i]);
        }
        if (!folder.empty()) folder += '/';
        folder += name;
    }
    *out = std::move(folder);
    return true;
}

bool Resolve(const char* gamePath, bool forWrite, std::string* out) {
    std::vector<std::string_view> parts;
    if (!SplitGamePath(gamePath, &parts)) return false;
    // The common case: the tree is spelt as the data asks.
    std::string exact = Join(parts, parts.size());
    if (PathExists(exact)) {
        *out = std::move(exact);
        return true;
    }
    std::string found;
    if (!Walk(parts, parts.size(), forWrite, &found)) return false;
    if (!forWrite && !PathExists(found)) {
        // A cached listing named an entry that has gone: read the folders again.
        Cache().Clear();
        if (!Walk(parts, parts.size(), false, &found) || !PathExists(found)) return false;
    }
    if (forWrite) {
        const std::size_t slash = found.rfind('/');
        if (slash != std::string::npos) {
            struct stat info;
            if (::stat(found.substr(0, slash).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
        }
    }
    *out = std::move(found);
    return true;
}

std::atomic<unsigned long long> g_looseFilesGeneration{0};

}  // namespace

bool ResolveLoosePath(const char* gamePath, std::string* out) { return Resolve(gamePath, false, out); }

bool ResolveLoosePathForWrite(const char* gamePath, std::string* out) {
    ++g_looseFilesGeneration;
    return Resolve(gamePath, true, out);
}

bool LoosePathExists(const char* gamePath) {
    std::string path;
    return ResolveLoosePath(gamePath, &path);
}

bool IsSafeLoosePath(const char* gamePath) {
    std::vector<std::string_view> parts;
    return SplitGamePath(gamePath, &parts);
}

void ClearLoosePathCache() {
    ++g_looseFilesGeneration;
    Cache().Clear();
}

unsigned long long LooseFilesGeneration() { return g_looseFilesGeneration.load(); }
