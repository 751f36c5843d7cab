#include "tools/PackTool/ZipWriter.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <system_error>

#include "tools/PackTool/OutputFile.h"

namespace packtool {

namespace {

// 2000-01-01 00:00:00 UTC. The zip format keeps local DOS time, so the tool runs in UTC.
constexpr std::time_t kFixedTime = 946684800;
constexpr zip_uint32_t kFileMode = S_IFREG | 0644;

std::string ArchiveError(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

// A file source that reports the fixed time as its own. libzip 1.7 takes the check byte of an
// entry's encryption header from the source's time but writes the time set on the entry, so the
// two must agree or the archive reads as having a wrong password. It also reads exactly the size
// collected, so a file that changed meanwhile fails the archive instead of corrupting it.
struct T_FixedTimeFile {
    std::filesystem::path path;
    zip_uint64_t size = 0;
    zip_uint64_t done = 0;
    std::FILE* stream = nullptr;
    zip_error_t error;
};

zip_int64_t FixedTimeFileCallback(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    T_FixedTimeFile* file = static_cast<T_FixedTimeFile*>(user);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            file->stream = std::fopen(file->path.c_str(), "rb");
            file->done = 0;
            if (!file->stream) {
                zip_error_set(&file->error, ZIP_ER_OPEN, errno);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_READ: {
            const zip_uint64_t want = std::min(length, file->size - file->done);
            const std::size_t got = want ? std::fread(data, 1, static_cast<std::size_t>(want), file->stream) : 0;
            if (got != want) {
                zip_error_set(&file->error, ZIP_ER_READ, 0);
                return -1;
            }
            file->done += got;
            if (want == 0 && length > 0 && std::fgetc(file->stream) != EOF) {
                zip_error_set(&file->error, ZIP_ER_READ, 0);  // the file grew
                return -1;
            }
            return static_cast<zip_int64_t>(got);
        }
        case ZIP_SOURCE_CLOSE:
            if (file->stream) std::fclose(file->stream);
            file->stream = nullptr;
            return 0;
        case ZIP_SOURCE_STAT: {
            zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &file->error);
            if (!st) return -1;
            zip_stat_init(st);
            st->size = file->size;
            st->mtime = kFixedTime;
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&file->error, data, length);
        case ZIP_SOURCE_FREE:
            if (file->stream) std::fclose(file->stream);
            zip_error_fini(&file->error);
            delete file;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&file->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

zip_source_t* FixedTimeFileSource(zip_t* archive, const T_SourceFile& source) {
    T_FixedTimeFile* file = new T_FixedTimeFile{source.path, source.size, 0, nullptr, {}};
    zip_error_init(&file->error);
    zip_source_t* made = zip_source_function(archive, FixedTimeFileCallback, file);
    if (!made) {
        zip_error_fini(&file->error);
        delete file;
    }
    return made;
}

// libzip writes the archive itself (through a temporary of its own) when it closes it, over file.
bool WriteArchiveFile(const std::filesystem::path& file, const std::map<std::string, const T_SourceFile*>& byLookup,
                      const std::string& password, std::string* error) {
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        *error = "cannot create \"" + file.string() + "\": " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    // Entries in the order of their lookup names, like the Dat packs.
    for (const auto& [lookup, source] : byLookup) {
        zip_source_t* entry = FixedTimeFileSource(archive, *source);
        if (!entry) {
            *error = "cannot read \"" + source->path.string() + "\": " + ArchiveError(archive);
            zip_discard(archive);
            return false;
        }
        const zip_int64_t index = zip_file_add(archive, source->relative.c_str(), entry, 0);
        if (index < 0) {
            *error = "cannot add \"" + source->relative + "\": " + ArchiveError(archive);
            zip_source_free(entry);
            zip_discard(archive);
            return false;
        }
        const zip_uint64_t i = static_cast<zip_uint64_t>(index);
        if (zip_file_set_mtime(archive, i, kFixedTime, 0) < 0 ||
            zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, 9) < 0 ||
            zip_file_set_encryption(archive, i, ZIP_EM_TRAD_PKWARE, password.c_str()) < 0 ||
            zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, kFileMode << 16) < 0) {
            *error = "cannot set up the entry \"" + source->relative + "\": " + ArchiveError(archive);
            zip_discard(archive);
            return false;
        }
    }
    if (zip_close(archive) < 0) {
        *error = "cannot write \"" + file.string() + "\": " + ArchiveError(archive);
        zip_discard(archive);
        return false;
    }
    return true;
}

// Copies a finished archive into a direct output.
bool CopyInto(const std::filesystem::path& file, std::FILE* out, std::string* error) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        *error = "cannot read \"" + file.string() + "\": " + std::strerror(errno);
        return false;
    }
    char chunk[1 << 16];
    bool good = true;
    while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, in)) {
        if (std::fwrite(chunk, 1, got, out) != got) {
            good = false;
            break;
        }
    }
    good = good && !std::ferror(in);
    std::fclose(in);
    if (!good) *error = "cannot copy the archive from \"" + file.string() + "\"";
    return good;
}

}  // namespace

bool WriteZipArchive(const std::filesystem::path& destination, const std::vector<T_SourceFile>& files,
                     const std::string& password, const std::string& folderPrefix, std::string* error) {
    if (files.empty()) {
        // libzip writes no file for an archive without entries.
        *error = "no files to put in the archive";
        return false;
    }
    if (!zip_encryption_method_supported(ZIP_EM_TRAD_PKWARE, 1)) {
        *error = "this libzip cannot write traditional PKWARE encryption";
        return false;
    }
    std::map<std::string, const T_SourceFile*> byLookup;
    for (const T_SourceFile& file : files) {
        const std::string lookup = LookupName(folderPrefix + file.relative);
        if (lookup.size() > kMaxNameLength) {
            *error = "the name \"" + lookup + "\" has " + std::to_string(lookup.size()) + " characters; at most " +
                     std::to_string(kMaxNameLength) + " fit";
            return false;
        }
        if (lookup.find('.') == std::string::npos) {
            *error = "\"" + file.relative + "\" has no \".\" in its name: the game would take it for a folder";
            return false;
        }
        const auto [it, added] = byLookup.emplace(lookup, &file);
        if (!added) {
            *error = "\"" + it->second->relative + "\" and \"" + file.relative + "\" have the same name \"" + lookup + "\"";
            return false;
        }
    }

    setenv("TZ", "UTC0", 1);
    tzset();

    C_OutputFile out;
    if (!out.Create(destination, error)) return false;
    if (!out.IsDirect()) {
        // The archive goes over our temporary file, which is then renamed into place.
        if (!out.CloseStream(error) || !WriteArchiveFile(out.TemporaryPath(), byLookup, password, error)) return false;
        return out.Commit(error);
    }
    // libzip needs a file it can seek in: the archive is made in a scratch file and copied out.
    std::error_code ec;
    std::filesystem::path scratchFolder = std::filesystem::temp_directory_path(ec);
    if (ec) scratchFolder = "/tmp";
    std::string scratch = (scratchFolder / "zrhab-pack-XXXXXX").string();
    const int fd = mkstemp(scratch.data());
    if (fd < 0) {
        *error = "cannot create a scratch file in \"" + scratchFolder.string() + "\": " + std::strerror(errno);
        return false;
    }
    close(fd);
    const bool made = WriteArchiveFile(scratch, byLookup, password, error) && CopyInto(scratch, out.Stream(), error);
    std::remove(scratch.c_str());
    return made && out.Commit(error);
}

}  // namespace packtool
