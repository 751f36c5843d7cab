/*
 * Serves a loose game file through one C stdio stream. Open resolves the game path to a local one,
 * opens and measures the file, and fills the object's fields only once its checks have passed. The
 * reading, seeking and position calls then share that stream's position, while the size taken at
 * opening bounds delimiter reads. An object holds one file at a time, so Close must come before
 * another Open.
 */
#include "Comun/FastFile.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "Comun/LoosePath.h"
#include "Services/Log.h"

CFastFile::CFastFile(const char* prefix, const char* path, std::uint32_t flags) { Open(prefix, path, flags); }

CFastFile::~CFastFile() { Close(); }

bool CFastFile::Open(const char* /*prefix*/, const char* path, std::uint32_t flags) {
    if (!path || !*path) {
        m_error = DF_ERROR_NOT_FOUND;
        return false;
    }
    // Leaves room in m_name for the path and its closing zero; the memcpy below relies on this.
    if (std::strlen(path) >= static_cast<std::size_t>(kDataFileNameLength)) {
        m_error = DF_ERROR_READ;
        return false;
    }
    if (m_file) {
        m_error = DF_ERROR_ALREADY_OPEN;
        return false;
    }
    if (flags & DF_OPEN_NOEXT)
        C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", 82, "CFastFile::Open",
                                     "Error: Flag DF_OPEN_NOEXT currently not supported.");

    std::string local;
    std::FILE* file = ResolveLoosePath(path, &local) ? std::fopen(local.c_str(), "rb") : nullptr;
    if (!file) {
        m_error = DF_ERROR_NOT_FOUND;
        return false;
    }
    struct stat info;
    // On some systems fopen also succeeds on a directory, so the type is checked. The stream is
    // closed by hand because m_file, which the destructor looks at, is not set yet.
    if (::fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        m_error = DF_ERROR_NOT_FOUND;
        return false;
    }
    // Sizes are 32-bit signed throughout the data files.
    if (info.st_size > 0x7FFFFFFF) {
        ZR_LOG(LOG_LEVEL_WARNING, "CFastFile::Open", "Fichero demasiado grande: %s", path);
        std::fclose(file);
        m_error = DF_ERROR_READ;
        return false;
    }
    m_file = file;
    m_fromPack = false;
    m_start = 0;
    m_size = static_cast<std::int32_t>(info.st_size);
    std::memcpy(m_name, path, std::strlen(path) + 1);
    m_error = DF_ERROR_NONE;
    return true;
}

void CFastFile::Close() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

bool CFastFile::Exists(const char* /*prefix*/, const char* path, std::uint32_t /*flags*/) {
    return LoosePathExists(path);
}

bool CFastFile::Read(void* destination, std::int32_t count) {
    if (!m_file || count < 0 || (count > 0 && !destination)) {
        m_error = DF_ERROR_READ;
        return false;
    }
    // A short read still moves the position and leaves its bytes in destination: asking for 10
    // with 4 left stores 4 and gives the end-of-file error. A count of 0 succeeds.
    const std::size_t got = std::fread(destination, 1, static_cast<std::size_t>(count), m_file);
    if (got == static_cast<std::size_t>(count)) {
        m_error = DF_ERROR_NONE;
        return true;
    }
    m_error = std::ferror(m_file) ? DF_ERROR_READ : DF_ERROR_EOF;
    return false;
}

bool CFastFile::ReadUntil(char* destination, std::int32_t capacity, char delimiter) {
    if (!m_file || !destination || capacity <= 0) {
        m_error = DF_ERROR_READ;
        return false;
    }
    const long position = std::ftell(m_file);
    const std::int64_t left = position < 0 ? 0 : std::int64_t{m_size} - position;
    if (left <= 0) {
        m_error = DF_ERROR_EOF;
        return false;
    }
    const std::int64_t limit = left < capacity ? left : capacity;
    // The zero always lands inside the buffer: the last slot takes only a delimiter, which becomes
    // the zero; any other byte is left in the file.
    std::int64_t stored = 0;
    while (stored < limit) {
        const int c = std::fgetc(m_file);
        if (c == EOF) break;
        if (static_cast<char>(c) == delimiter) break;
        // With capacity 4 and the text "abcd", a, b and c are stored, d is pushed back for the
        // next read and the zero goes to index 3. With "abc;" and delimiter ';' the delimiter is
        // consumed instead.
        if (stored == capacity - 1) {
            std::ungetc(c, m_file);
            break;
        }
        destination[stored++] = static_cast<char>(c);
    }
    destination[stored] = '\0';
    if (delimiter == '\0') return true;
    const long now = std::ftell(m_file);
    m_error = (now >= 0 && now >= m_size) ? DF_ERROR_EOF : DF_ERROR_DELIMITER;
    return false;
}

char* CFastFile::ReadString(char* destination, std::int32_t capacity) {
    if (!m_file || !destination || capacity <= 0) return nullptr;
    return std::fgets(destination, capacity, m_file);
}

bool CFastFile::Seek(std::int32_t offset, int origin) {
    if (!m_file) {
        m_error = DF_ERROR_READ;
        return false;
    }
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    return std::fseek(m_file, offset, whence) == 0;
}

std::int32_t CFastFile::Tell() const { return m_file ? static_cast<std::int32_t>(std::ftell(m_file)) : 0; }

// feof turns true only after a read has tried to pass the end, so reading exactly the last byte
// still leaves this false.
bool CFastFile::IsEof() const { return m_file ? std::feof(m_file) != 0 : true; }
