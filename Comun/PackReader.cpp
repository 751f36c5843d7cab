/*
 * Lists and reads the entries of two kinds of pack: Dat files, parsed here from little-endian
 * records, and zip archives, read through libzip. Listing turns both into T_PackEntry values,
 * whose offset is a byte position in a Dat pack but a directory index in a zip, so an entry
 * belongs to the pack that listed it. ListPack and ReadPackEntry open and close the pack within
 * each call, while the functions they call work on a stream or archive that the caller holds. The
 * readable flag set during listing decides whether ReadPackEntry will try an entry.
 */
#include "Comun/PackReader.h"

#include <sys/stat.h>
#include <zip.h>

#include <cctype>
#include <cstring>
#include <unordered_map>

namespace {

// Assembles the value byte by byte, so neither host byte order nor alignment matters: 78 56 34 12
// gives 0x12345678. Each byte is widened first, since a byte of 0x80 or more shifted by 24 as an
// int would reach the sign bit.
std::uint32_t LittleEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16) |
           (std::uint32_t{bytes[3]} << 24);
}

// Smallest entry record: the three words and an empty name's zero byte.
constexpr std::uint64_t kMinRecordSize = DAT_PACK_RECORD_SIZE + 1;
// No deflate stream expands more than about 1032 to 1; the margin covers headers and tiny entries.
constexpr std::uint64_t kMaxZipRatio = 1100;
constexpr std::uint64_t kZipRatioSlack = 65536;

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied before zip_error_fini releases it.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Among entries of the same name the last one wins and the earlier ones are marked. Comparison
// starts at first, so entries already in the list from another pack are left alone.
void MarkShadowed(std::vector<T_PackEntry>* entries, std::size_t first) {
    std::unordered_map<std::string, std::size_t> last;
    for (std::size_t i = first; i < entries->size(); ++i) {
        auto [it, inserted] = last.try_emplace((*entries)[i].name, i);
        if (!inserted) {
            (*entries)[it->second].shadowed = true;
            // The map follows the newest holder: with one name at 4, 7 and 9, entry 7 marks 4,
            // then 9 marks 7, and 9 stays unmarked.
            it->second = i;
        }
    }
}

// A failure answers 0, which leaves ListDatStream no room for entries, so it refuses a positive
// count.
std::uint64_t StreamSize(std::FILE* stream) {
    struct stat info;
    if (::fstat(fileno(stream), &info) != 0 || info.st_size < 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace

std::string ZipErrorCodeText(int code) { return ZipErrorText(code); }

const char* PackStatusText(EPackStatus status) {
    switch (status) {
        case PACK_OK: return "no error";
        case PACK_OPEN_FAILED: return "the file cannot be opened";
        case PACK_BAD_MAGIC: return "not a Dat pack (wrong magic)";
        case PACK_BAD_VERSION: return "unsupported Dat pack version";
        case PACK_TRUNCATED: return "the file ends inside the entry table";
        case PACK_BAD_COUNT: return "the entry count is larger than the file can hold";
        case PACK_NAME_TOO_LONG: return "an entry name of 260 characters or more";
        case PACK_ZIP_ERROR: return "the zip directory cannot be read";
    }
    // Reached by a value outside the enumeration.
    return "unknown error";
}

// Reads forward from the stream's present position, which must be the start of the pack, and
// appends to out. After a failure part way through the table, the entries already read stay in out
// without their shadow marks.
EPackStatus ListDatStream(std::FILE* stream, std::uint64_t fileSize, std::vector<T_PackEntry>* out) {
    if (!stream) return PACK_OPEN_FAILED;
    const std::size_t first = out->size();
    unsigned char header[DAT_PACK_HEADER_SIZE];
    // The header is read in steps so that a short file of another kind is reported by its wrong
    // magic and not as a truncated pack.
    std::size_t got = std::fread(header, 1, 4, stream);
    if (got < 4) return PACK_TRUNCATED;
    if (LittleEndian32(header) != DAT_PACK_MAGIC) return PACK_BAD_MAGIC;
    got = std::fread(header + 4, 1, 4, stream);
    if (got < 4) return PACK_TRUNCATED;
    if (LittleEndian32(header + 4) != DAT_PACK_VERSION) return PACK_BAD_VERSION;
    got = std::fread(header + 8, 1, 8, stream);
    if (got < 8) return PACK_TRUNCATED;
    const std::int32_t count = static_cast<std::int32_t>(LittleEndian32(header + 12));
    // The count is signed, and zero or a negative one is taken as an empty pack.
    if (count <= 0) return PACK_OK;
    const std::uint64_t room = fileSize > DAT_PACK_HEADER_SIZE ? fileSize - DAT_PACK_HEADER_SIZE : 0;
    // Checked before the reserve, so that a false count cannot ask for a huge allocation. A
    // 146-byte file has 130 bytes after its 16-byte header, enough for ten records of at least 13
    // bytes.
    if (static_cast<std::uint64_t>(count) > room / kMinRecordSize) return PACK_BAD_COUNT;

    out->reserve(first + static_cast<std::size_t>(count));
    char name[DAT_PACK_MAX_NAME + 1];
    for (std::int32_t i = 0; i < count; ++i) {
        unsigned char record[DAT_PACK_RECORD_SIZE];
        if (std::fread(record, 1, sizeof record, stream) != sizeof record) return PACK_TRUNCATED;
        std::size_t length = 0;
        for (;;) {
            const int c = std::fgetc(stream);
            if (c == EOF) return PACK_TRUNCATED;
            if (c == 0) break;
            // Tested after the zero byte and before storing, so a name of exactly
            // DAT_PACK_MAX_NAME characters passes and a longer one never overruns the buffer.
            if (length == DAT_PACK_MAX_NAME) return PACK_NAME_TOO_LONG;
            name[length++] = static_cast<char>(c);
        }
        T_PackEntry entry;
        entry.name.assign(name, length);
        entry.stored = entry.name;
        entry.offset = LittleEndian32(record);
        entry.size = LittleEndian32(record + 4);
        // An entry that fails this is still listed, but not readable. The offset is compared first
        // so that the subtraction cannot wrap: in a 100-byte file, offset 90 with size 20 fails
        // because 20 exceeds 10.
        entry.readable = entry.size <= PACK_MAX_ENTRY_SIZE && entry.offset <= fileSize &&
                         entry.size <= fileSize - entry.offset;
        out->push_back(std::move(entry));
    }
    MarkShadowed(out, first);
    return PACK_OK;
}

// destination must have room for size bytes. The offset counts from the start of the file, so
// earlier reads on the stream do not matter.
bool ReadDatEntry(std::FILE* stream, std::uint64_t offset, std::uint32_t size, void* destination) {
    if (!stream || size > PACK_MAX_ENTRY_SIZE) return false;
    if (::fseeko(stream, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(destination, 1, size, stream) == size;
}

// The caller owns the archive returned and releases it with CloseZipArchive. On failure the result
// is null and errorText, if given, holds the reason.
zip* OpenZipArchive(const char* path, const char* password, std::string* errorText) {
    int code = ZIP_ER_OK;
    zip* archive = path ? zip_open(path, ZIP_RDONLY, &code) : nullptr;
    if (!archive) {
        if (errorText) *errorText = ZipErrorText(path ? code : ZIP_ER_INVAL);
        return nullptr;
    }
    // A null or empty password sets none. The default set here serves the later zip_fopen_index
    // calls, which take no password.
    if (password && *password && zip_set_default_password(archive, password) != 0) {
        // Copied before the discard, which frees the archive and its message.
        if (errorText) *errorText = zip_strerror(archive);
        zip_discard(archive);
        return nullptr;
    }
    return archive;
}

void CloseZipArchive(zip* archive) {
    // Read-only: nothing to write back.
    if (archive) zip_discard(archive);
}

// Answers 0 for a null path or a failed stat; used as archiveSize, that makes zip entries with
// compressed data unreadable.
std::uint64_t FileLength(const char* path) {
    struct stat info;
    if (!path || ::stat(path, &info) != 0 || info.st_size < 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

// Appends the archive's entries to out under game-style names. An entry whose name or size cannot
// be had ends the listing with false, leaving those before it in out.
bool ListZipArchive(zip* archive, const char* zipPrefix, std::vector<T_PackEntry>* out, std::string* errorText,
                    std::uint64_t archiveSize) {
    const zip_int64_t count = archive ? zip_get_num_entries(archive, 0) : -1;
    if (count < 0) {
        if (errorText) *errorText = archive ? zip_strerror(archive) : ZipErrorText(ZIP_ER_INVAL);
        return false;
    }
    const std::size_t first = out->size();
    const std::string prefix = zipPrefix ? zipPrefix : "";
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &info) != 0 || !(info.valid & ZIP_STAT_NAME) ||
            !(info.valid & ZIP_STAT_SIZE)) {
            if (errorText) *errorText = zip_strerror(archive);
            return false;
        }
        std::string name = prefix;
        name += info.name;
        // The prefix goes through the same conversion: "data/" and "maps/a.txt" give
        // "DATA\MAPS\A.TXT". The cast to unsigned char is needed because toupper is undefined for
        // negative values.
        for (char& c : name) {
            c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        // Skips directories and other names without a dot. The search covers the prefix too, so a
        // prefix containing a dot lets every entry through.
        if (name.find('.') == std::string::npos) continue;
        T_PackEntry entry;
        entry.name = std::move(name);
        // Keeps the archive's own spelling, before the prefix, upper case and backslashes.
        entry.stored = info.name;
        // ReadZipEntry takes this index, so it counts skipped entries as well.
        entry.offset = static_cast<std::uint64_t>(i);
        entry.size = info.size;
        entry.readable = info.size <= PACK_MAX_ENTRY_SIZE;
        // An entry may not claim more bytes than the file holds or its stream could expand to.
        if (entry.readable) {
            // Without a recorded compressed size, the whole archive's length stands as the upper
            // limit.
            const std::uint64_t compressed = (info.valid & ZIP_STAT_COMP_SIZE) ? info.comp_size : archiveSize;
            const bool stored = (info.valid & ZIP_STAT_COMP_METHOD) && info.comp_method == ZIP_CM_STORE;
            // Stored data cannot grow, so its limit is its own length. Otherwise 100 compressed
            // bytes allow 100 * 1100 + 65536 = 175536, and a product that would overflow is capped
            // at UINT64_MAX.
            const std::uint64_t bound = stored ? compressed
                                        : compressed > (UINT64_MAX - kZipRatioSlack) / kMaxZipRatio
                                            ? UINT64_MAX
                                            : compressed * kMaxZipRatio + kZipRatioSlack;
            entry.readable = compressed <= archiveSize && info.size <= bound;
        }
        out->push_back(std::move(entry));
    }
    MarkShadowed(out, first);
    return true;
}

// Fills destination, which must hold size bytes, and succeeds only if the entry has exactly that
// many and closes without error. After a failure destination may be partly written.
bool ReadZipEntry(zip* archive, std::uint64_t index, std::uint32_t size, void* destination, std::string* errorText) {
    if (!archive || size > PACK_MAX_ENTRY_SIZE) {
        if (errorText) *errorText = ZipErrorText(ZIP_ER_INVAL);
        return false;
    }
    // The reader leaks when it refuses an entry's method on opening, so unsupported methods are
    // refused here first.
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(archive, index, 0, &info) != 0) {
        if (errorText) *errorText = zip_strerror(archive);
        return false;
    }
    if ((info.valid & ZIP_STAT_ENCRYPTION_METHOD) && info.encryption_method != ZIP_EM_NONE &&
        !zip_encryption_method_supported(info.encryption_method, 0)) {
        if (errorText) *errorText = ZipErrorText(ZIP_ER_ENCRNOTSUPP);
        return false;
    }
    if ((info.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(info.comp_method, 0)) {
        if (errorText) *errorText = ZipErrorText(ZIP_ER_COMPNOTSUPP);
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) {
        if (errorText) *errorText = zip_strerror(archive);
        return false;
    }
    std::uint64_t done = 0;
    bool ok = true;
    std::string reason;
    // zip_fread may deliver less than was asked for, so it is called until size bytes have
    // arrived.
    while (done < size) {
        const zip_int64_t n = zip_fread(file, static_cast<unsigned char*>(destination) + done, size - done);
        // Zero means the entry ended before size was reached; a negative result is a read error.
        if (n <= 0) {
            ok = false;
            reason = n < 0 ? zip_file_strerror(file) : "the entry ends early";
            break;
        }
        done += static_cast<std::uint64_t>(n);
    }
    if (ok) {
        // Reading on to the end is what makes the reader check the entry's checksum.
        unsigned char extra;
        // For an entry of size 0 the loop above is skipped and this is the only read.
        const zip_int64_t n = zip_fread(file, &extra, 1);
        ok = n == 0;
        if (n > 0) reason = "the entry holds more bytes than its directory says";
        if (n < 0) reason = zip_file_strerror(file);
    }
    const int closed = zip_fclose(file);
    // A close error is reported only when nothing failed before it, so the first reason is the one
    // kept.
    if (ok && closed != 0) {
        ok = false;
        reason = ZipErrorText(closed);
    }
    if (!ok && errorText) *errorText = reason;
    return ok;
}

// Judges by the first four bytes alone; a missing or shorter file gives None. For a zip the two
// letters PK are enough.
EPackFormat DetectPackFormat(const char* path) {
    std::FILE* stream = path ? std::fopen(path, "rb") : nullptr;
    if (!stream) return EPackFormat::None;
    unsigned char magic[4] = {};
    const std::size_t got = std::fread(magic, 1, 4, stream);
    std::fclose(stream);
    if (got == 4 && LittleEndian32(magic) == DAT_PACK_MAGIC) return EPackFormat::Dat;
    if (got == 4 && magic[0] == 'P' && magic[1] == 'K') return EPackFormat::Zip;
    return EPackFormat::None;
}

bool ListPack(const char* path, const char* password, const char* zipPrefix, std::vector<T_PackEntry>* out,
              std::string* error) {
    std::string text;
    // Whatever lacks the Dat magic is offered to libzip, even without PK at its start, since a zip
    // is found through the directory at its end.
    if (DetectPackFormat(path) != EPackFormat::Dat) {
        if (zip* archive = OpenZipArchive(path, password, &text)) {
            // Once libzip has opened the file, its answer is final: a listing that fails is not
            // tried again as a Dat pack.
            const bool ok = ListZipArchive(archive, zipPrefix, out, &text, FileLength(path));
            CloseZipArchive(archive);
            if (!ok && error) *error = "zip: " + text;
            return ok;
        }
    }
    // Reached by Dat packs and by files that libzip would not open; the latter normally end with
    // PACK_BAD_MAGIC.
    std::FILE* stream = path ? std::fopen(path, "rb") : nullptr;
    if (!stream) {
        if (error) *error = PackStatusText(PACK_OPEN_FAILED);
        return false;
    }
    const EPackStatus status = ListDatStream(stream, StreamSize(stream), out);
    std::fclose(stream);
    if (status != PACK_OK) {
        // text is filled only when the zip attempt failed, so a wrong magic can then report both
        // refusals in one message.
        if (error) *error = (status == PACK_BAD_MAGIC && !text.empty()) ? "neither a zip archive (" + text + ") nor a Dat pack"
                                                                        : PackStatusText(status);
        return false;
    }
    return true;
}

bool ReadPackEntry(const char* path, const char* password, const T_PackEntry& entry, std::vector<std::uint8_t>* out,
                   std::string* error) {
    // Refused before the pack is opened or out is resized.
    if (!entry.readable) {
        if (error) *error = "entry " + entry.name + " lies outside the pack or is too large";
        return false;
    }
    const EPackFormat format = DetectPackFormat(path);
    if (format == EPackFormat::Zip) {
        std::string text;
        zip* archive = OpenZipArchive(path, password, &text);
        if (!archive) {
            if (error) *error = "zip: " + text;
            return false;
        }
        // Sized before reading, so after a failed read out keeps this length and its contents must
        // not be used.
        out->resize(static_cast<std::size_t>(entry.size));
        const bool ok = ReadZipEntry(archive, entry.offset, static_cast<std::uint32_t>(entry.size), out->data(), &text);
        CloseZipArchive(archive);
        if (!ok && error) *error = "zip: " + entry.name + ": " + text;
        return ok;
    }
    if (format != EPackFormat::Dat) {
        if (error) *error = "neither a zip archive nor a Dat pack";
        return false;
    }
    std::FILE* stream = std::fopen(path, "rb");
    if (!stream) {
        if (error) *error = PackStatusText(PACK_OPEN_FAILED);
        return false;
    }
    const std::uint64_t fileSize = StreamSize(stream);
    // Checked again against the present file length, which may have changed since the listing, and
    // before memory is taken for the entry.
    bool ok = entry.offset <= fileSize && entry.size <= fileSize - entry.offset;
    if (ok) {
        out->resize(static_cast<std::size_t>(entry.size));
        ok = ReadDatEntry(stream, entry.offset, static_cast<std::uint32_t>(entry.size), out->data());
    }
    std::fclose(stream);
    if (!ok && error) *error = "entry " + entry.name + " cannot be read (the pack is shorter than its table says)";
    return ok;
}
