/*
 * Keeps one folder name for the whole process and turns plain file names into host paths below it,
 * for reading or for writing. A folder that starts with '/' is handled with direct file system
 * calls, while a game path goes through the loose-path resolver. Looking a file up creates
 * nothing; asking for a write path makes the folder first. Reading and writing whole files build
 * on those two lookups, and writes of bytes in memory end in the callback form of
 * WriteFileThroughTemporary, which does the rename.
 */
#include "Engine/Terrain/TerrainCache.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Comun/LoosePath.h"
#include "Services/Log.h"

namespace S3D {
namespace {

constexpr const char* kDefaultFolder = "Cache\\";

// State shared by all the lookups below. Assigning it may free the old characters, so a pointer
// from TerrainCacheFolder() must not be kept across a call to SetTerrainCacheFolder().
std::string& Folder() {
    static std::string folder = kDefaultFolder;
    return folder;
}

// An absolute folder is a host path (tests, a configured location); anything else is a game path
// below the game folder and goes through the loose-path resolver like every other game path.
bool IsHostFolder(const std::string& folder) { return !folder.empty() && folder[0] == '/'; }

// A plain file name: the cache folder is flat, and a name must not climb out of it.
bool IsPlainName(const char* fileName) {
    if (!fileName || !*fileName) return false;
    if (std::strchr(fileName, '/') || std::strchr(fileName, '\\')) return false;
    return std::strcmp(fileName, ".") != 0 && std::strcmp(fileName, "..") != 0;
}

// The host folder of a game-path folder, made component by component when missing (each component
// keeps the spelling of an existing entry that differs only in case).
bool MakeGameFolder(const std::string& folder, std::string* hostFolder) {
    if (ResolveLoosePath(folder.c_str(), hostFolder)) return true;
    if (!IsSafeLoosePath(folder.c_str())) return false;
    std::string prefix;
    std::size_t begin = 0;
    while (begin < folder.size()) {
        // For "Cache\Maps\" the prefix is "Cache" on the first pass and "Cache\Maps" on the
        // second. A doubled separator gives an empty component, which is skipped.
        std::size_t end = folder.find_first_of("/\\", begin);
        if (end == std::string::npos) end = folder.size();
        if (end > begin) {
            prefix.append(folder, begin, end - begin);
            std::string host;
            if (!ResolveLoosePath(prefix.c_str(), &host)) {
                if (!ResolveLoosePathForWrite(prefix.c_str(), &host)) return false;
                // EEXIST is no failure: something else may have made the folder since the lookup.
                if (::mkdir(host.c_str(), 0777) != 0 && errno != EEXIST) return false;
                // The next lookup has to see the new folder, so the resolver's remembered answers
                // are dropped after each mkdir.
                ClearLoosePathCache();
            }
            prefix.push_back('\\');
        }
        begin = end + 1;
    }
    return ResolveLoosePath(folder.c_str(), hostFolder);
}

}  // namespace

const char* TerrainCacheFolder() { return Folder().c_str(); }

void SetTerrainCacheFolder(const char* folder) {
    if (!folder || !*folder) {
        Folder() = kDefaultFolder;
        return;
    }
    // The copy is taken before Folder() is assigned, so the pointer returned by
    // TerrainCacheFolder() may itself be passed in.
    std::string value = folder;
    const char last = value.back();
    if (last != '/' && last != '\\') value.push_back(IsHostFolder(value) ? '/' : '\\');
    Folder() = std::move(value);
}

bool TerrainCacheFindFile(const char* fileName, std::string* hostPath) {
    if (!IsPlainName(fileName)) return false;
    const std::string& folder = Folder();
    std::string path;
    if (IsHostFolder(folder)) {
        path = folder + fileName;
        struct stat info;
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    } else if (!ResolveLoosePath((folder + fileName).c_str(), &path)) {
        return false;
    }
    // A null hostPath turns the call into a plain existence test.
    if (hostPath) *hostPath = std::move(path);
    return true;
}

// Unlike in TerrainCacheFindFile, hostPath must not be null. It is set only on success, and the
// file itself is not created here.
bool TerrainCachePathForWrite(const char* fileName, std::string* hostPath) {
    if (!IsPlainName(fileName)) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainCachePathForWrite", "Nombre de fichero de cache no valido: %s",
               fileName ? fileName : "(null)");
        return false;
    }
    const std::string& folder = Folder();
    std::string hostFolder;
    if (IsHostFolder(folder)) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // create_directories also returns false when the folder already exists, so the error code
        // is tested and not the result.
        if (ec || !std::filesystem::is_directory(folder, ec)) {
            ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainCachePathForWrite", "No se pudo crear la carpeta de cache %s",
                   folder.c_str());
            return false;
        }
        hostFolder = folder;
    } else {
        if (!MakeGameFolder(folder, &hostFolder)) {
            ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainCachePathForWrite", "No se pudo crear la carpeta de cache %s",
                   folder.c_str());
            return false;
        }
        if (hostFolder.empty() || hostFolder.back() != '/') hostFolder.push_back('/');
    }
    // An existing file keeps its spelling, so a rewrite replaces it instead of adding a twin.
    std::string existing;
    if (!IsHostFolder(folder) && ResolveLoosePath((folder + fileName).c_str(), &existing)) {
        *hostPath = existing;
        return true;
    }
    *hostPath = hostFolder + fileName;
    return true;
}

bool ReadTerrainCacheFile(const char* fileName, std::vector<std::uint8_t>* bytes) {
    std::string path;
    if (!bytes || !TerrainCacheFindFile(fileName, &path)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // Cleared only once the file is open: a missing file leaves the caller's bytes alone, while a
    // read error leaves the part read so far.
    bytes->clear();
    std::uint8_t piece[65536];
    bool ok = true;
    for (;;) {
        const std::size_t got = std::fread(piece, 1, sizeof piece, file);
        bytes->insert(bytes->end(), piece, piece + got);
        // A short read means end of file or an error, and ferror tells them apart. A file of
        // exactly 65536 bytes takes a second read, which returns 0.
        if (got < sizeof piece) {
            ok = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    return ok;
}

bool WriteTerrainCacheFile(const char* fileName, const void* data, std::size_t size) {
    std::string path;
    if (!TerrainCachePathForWrite(fileName, &path)) return false;
    return WriteFileThroughTemporary(path, data, size, "S3D::WriteTerrainCacheFile");
}

bool WriteFileThroughTemporary(const std::string& hostPath, const std::function<bool(const std::string&)>& write,
                               const char* caller) {
    if (hostPath.empty() || !write) return false;
    const std::string temporary = hostPath + ".tmp";
    std::error_code ec;
    if (!write(temporary)) {
        std::filesystem::remove(temporary, ec);
        ZR_LOG(LOG_LEVEL_ERROR, caller, "No se pudo escribir %s", temporary.c_str());
        return false;
    }
    // Both names lie in the same folder, so the rename stays within one file system and can
    // replace an old target in one step.
    std::filesystem::rename(temporary, hostPath, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        ZR_LOG(LOG_LEVEL_ERROR, caller, "No se pudo renombrar %s a %s", temporary.c_str(), hostPath.c_str());
        return false;
    }
    return true;
}

bool WriteFileThroughTemporary(const std::string& hostPath, const void* data, std::size_t size, const char* caller) {
    if (!data && size) return false;
    return WriteFileThroughTemporary(
        hostPath,
        [&](const std::string& temporary) {
            std::FILE* file = std::fopen(temporary.c_str(), "wb");
            if (!file) return false;
            const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
            // fclose writes out what is still buffered, so a full disk may show up only here. It
            // runs even after a failed fwrite, so the handle is released either way.
            const bool closed = std::fclose(file) == 0;
            return written && closed;
        },
        caller);
}

}  // namespace S3D
