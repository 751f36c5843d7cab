// The folder where the terrain keeps what it generates from a map at run time (level tables,
// normal and detail-id tiles), and the one way those files are written: to a temporary name beside
// the target, then renamed into place, so a crash never leaves half a cache file behind.
//
// The folder is a game path ("Cache\" under the game folder, which is the working directory) or,
// when set so, an absolute host path (tests point it at their temporary folder). It always ends in
// a separator, so callers append file names directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace S3D {

// The cache folder with its trailing separator; "Cache\" until set.
const char* TerrainCacheFolder();

// Sets the cache folder (a trailing separator is added when missing); null or empty restores the
// default.
void SetTerrainCacheFolder(const char* folder);

// The host path of a file of the cache folder that exists; false when it does not.
bool TerrainCacheFindFile(const char* fileName, std::string* hostPath);

// The host path at which a file of the cache folder is to be written; the folder is made when it
// is missing. False, with a log line, when the folder cannot be made or the name is unusable.
bool TerrainCachePathForWrite(const char* fileName, std::string* hostPath);

// Reads a whole file of the cache folder. False when it is missing or cannot be read.
bool ReadTerrainCacheFile(const char* fileName, std::vector<std::uint8_t>* bytes);

// Writes bytes as a file of the cache folder through a temporary file. False, with a log line,
// when the folder, the temporary file or the rename fails; an old file then stays as it was.
bool WriteTerrainCacheFile(const char* fileName, const void* data, std::size_t size);

// Writes a host file through "<path>.tmp" and a rename: `write` gets the temporary path, makes the
// file there and returns whether it succeeded. On any failure the temporary file is removed, the
// target is left as it was and the result is false (with a log line naming `caller`).
bool WriteFileThroughTemporary(const std::string& hostPath, const std::function<bool(const std::string&)>& write,
                               const char* caller = "S3D::WriteFileThroughTemporary");

// The same for bytes held in memory.
bool WriteFileThroughTemporary(const std::string& hostPath, const void* data, std::size_t size,
                               const char* caller = "S3D::WriteFileThroughTemporary");

}  // namespace S3D
