/*
 * Maps a whole file into memory with POSIX calls and holds its descriptor, view and size until
 * Close or destruction. Open sets these three only after mmap has succeeded, so a failed Open
 * leaves the object closed, and Write then fails on the null view.
 */
#include "Comun/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "Comun/LoosePath.h"

CMappedFile::~CMappedFile() { Close(); }

std::int32_t CMappedFile::Open(const char* path, int mode, std::uint32_t size) {
    Close();
    if (mode != MODE_READ && mode != MODE_READ_WRITE && mode != MODE_READ_WRITE_2) return MAPPED_FILE_FAIL;
    const bool writable = mode != MODE_READ;

    std::string local;
    int file = -1;
    if (!writable) {
        if (ResolveLoosePath(path, &local)) file = ::open(local.c_str(), O_RDONLY | O_CLOEXEC);
        m_existed = file >= 0;
    } else {
        if (ResolveLoosePathForWrite(path, &local)) {
            // Must be asked before the open below, whose O_CREAT would make a missing file exist.
            m_existed = ::access(local.c_str(), R_OK) == 0;
            file = ::open(local.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        }
        if (file < 0) m_existed = false;
    }
    if (file < 0) return MAPPED_FILE_FAIL;

    struct stat info;
    // Sizes are kept in 32 bits, so a file of 4 GiB or more is refused.
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > 0xFFFFFFFFu) {
        ::close(file);
        return MAPPED_FILE_FAIL;
    }
    std::uint64_t length = static_cast<std::uint64_t>(info.st_size);
    if (writable && length == 0) {
        length = size;
        // The mapping of a new file is committed at its full size.
        if (length != 0 && ::ftruncate(file, static_cast<off_t>(length)) != 0) {
            ::close(file);
            return MAPPED_FILE_FAIL;
        }
    }
    // mmap rejects a length of zero, so an empty file opened for reading, or a new one with size
    // 0, ends as a failure.
    void* view = length == 0 ? MAP_FAILED
                             : ::mmap(nullptr, length, writable ? (PROT_READ | PROT_WRITE) : PROT_READ, MAP_SHARED,
                                      file, 0);
    if (view == MAP_FAILED) {
        ::close(file);
        return MAPPED_FILE_FAIL;
    }
    m_file = file;
    m_view = static_cast<std::uint8_t*>(view);
    m_size = static_cast<std::uint32_t>(length);
    return MAPPED_FILE_OK;
}

std::int32_t CMappedFile::Write(const void* source, std::uint32_t offset, std::uint32_t length) {
    // The sum is taken in 64 bits: 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 and pass.
    if (!m_view || std::uint64_t{offset} + length > m_size) return MAPPED_FILE_FAIL;
    if (length) std::memcpy(m_view + offset, source, length);
    return MAPPED_FILE_OK;
}

void CMappedFile::Close() {
    if (m_view) {
        ::munmap(m_view, m_size);
        m_view = nullptr;
    }
    if (m_file >= 0) {
        ::close(m_file);
        m_file = -1;
    }
    m_size = 0;
}
