// The one reader of the two pack formats: "Dat" packs (our own format) and password-protected zip
// archives. CDataFile lists and extracts through it; so do the pack tools (list, extract, verify),
// which work on a pack given by its file system path, independent of the slot table.
//
// Dat pack, all integers little-endian:
//   0  "KWYN" (read as one 32-bit word)   4  version, must be 256   8  reserved   12  entry count (signed)
//   16 entry records: offset u32, size u32, reserved u32, name (1..259 chars plus a zero byte)
// Names are stored exactly as lookups ask for them (upper case, backslashes); a name stored twice
// resolves to its later record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct zip;

enum : std::uint32_t {
    DAT_PACK_MAGIC = 0x4E59574Bu,  // "KWYN"
    DAT_PACK_VERSION = 256,
    DAT_PACK_HEADER_SIZE = 16,
    DAT_PACK_RECORD_SIZE = 12,      // offset, size, reserved; the name follows
    DAT_PACK_MAX_NAME = 259,        // characters before the zero byte
    PACK_MAX_ENTRY_SIZE = 0x7FFFFFFFu,
};

enum class EPackFormat { None, Dat, Zip };

// Why a listing failed (or PACK_OK).
enum EPackStatus : int {
    PACK_OK = 0,
    PACK_OPEN_FAILED,     // the file cannot be opened (or is not a zip archive, for zip listings)
    PACK_BAD_MAGIC,       // Dat: the first word is not "KWYN"
    PACK_BAD_VERSION,     // Dat: the version is not 256
    PACK_TRUNCATED,       // Dat: the file ends inside the header or the entry table
    PACK_BAD_COUNT,       // Dat: more entries than the file could hold
    PACK_NAME_TOO_LONG,   // Dat: an entry name of 260 characters or more
    PACK_ZIP_ERROR,       // zip: the archive's directory could not be read
};

struct T_PackEntry {
    // Lookup name: a Dat entry's name as stored; a zip entry's folder prefix plus stored path,
    // upper-cased, "/" turned into "\".
    std::string name;
    // The name as the pack holds it: a Dat entry's name, a zip entry's path without the prefix.
    std::string stored;
    // Dat: byte offset of the entry in the pack file. Zip: the entry's index in the directory.
    std::uint64_t offset = 0;
    // Bytes of the entry (uncompressed size for zip entries).
    std::uint64_t size = 0;
    // False when the entry cannot be read: its bytes pass the end of the file, or it is 2^31 bytes
    // or more. Such entries are listed (so tools can report them) but never read.
    bool readable = true;
    // True when a later record has the same name; the later record is the one read.
    bool shadowed = false;
};

// ---- The tools' API: a pack by path ------------------------------------------------------------

// Which format the file at path has: a zip archive (by its signature), a Dat pack (by its magic),
// or neither (also when it cannot be opened).
EPackFormat DetectPackFormat(const char* path);

// Lists the entries of the pack at path (a plain file system path, used as given) in directory
// order. A zip archive's entries get zipPrefix (may be null) before their stored path; its folders
// (names without ".") are left out; password serves its encrypted entries (null for none). False
// with a readable reason in *error when the pack cannot be listed.
bool ListPack(const char* path, const char* password, const char* zipPrefix, std::vector<T_PackEntry>* out,
              std::string* error);

// Reads one listed entry of the pack at path into *out (resized to the entry's size). False with a
// reason in *error for an unreadable entry, a short file, a wrong password or a corrupt zip entry.
bool ReadPackEntry(const char* path, const char* password, const T_PackEntry& entry, std::vector<std::uint8_t>* out,
                   std::string* error);

// ---- The shared pieces (CDataFile and the functions above) -------------------------------------

// Text of a listing status.
const char* PackStatusText(EPackStatus status);

// The zip reader's text for one of its error codes (ZIP_ER_...).
std::string ZipErrorCodeText(int code);

// Lists a Dat pack from an open stream of fileSize bytes. On a bad magic or version, a truncated
// table, an impossible count or an over-long name the listing stops: entries read so far stay in
// *out and the status says why. The stream position is left anywhere.
EPackStatus ListDatStream(std::FILE* stream, std::uint64_t fileSize, std::vector<T_PackEntry>* out);

// Reads size bytes at offset of a Dat pack stream into destination. False on a short read.
bool ReadDatEntry(std::FILE* stream, std::uint64_t offset, std::uint32_t size, void* destination);

// Opens a zip archive read-only with a default password (null for none). Null on failure, with the
// zip reader's error text in *errorText when given.
zip* OpenZipArchive(const char* path, const char* password, std::string* errorText);
void CloseZipArchive(zip* archive);

// Lists an open zip archive as described at ListPack. False with the reader's text when its
// directory cannot be read. archiveSize, the archive file's length, bounds what an entry may claim:
// its compressed bytes must lie within the file and expand at most as far as deflate can.
bool ListZipArchive(zip* archive, const char* zipPrefix, std::vector<T_PackEntry>* out, std::string* errorText,
                    std::uint64_t archiveSize = UINT64_MAX);

// The length of the file at path, 0 when it cannot be read.
std::uint64_t FileLength(const char* path);

// Extracts entry `index` of an open archive into destination, which holds size bytes; true only
// when exactly size bytes came out and the entry's checksum matched. *errorText gets the reason.
bool ReadZipEntry(zip* archive, std::uint64_t index, std::uint32_t size, void* destination, std::string* errorText);
