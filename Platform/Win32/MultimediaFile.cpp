/*
 * Reads RIFF data through one buffer window that slides over a disk file, or that covers a whole
 * memory block at once. The current position is always the window's file offset plus an index into
 * it, and reading, seeking, advancing and the chunk calls all work by moving these two. Callers
 * may read the buffer directly: they get its pointers, move the next pointer, hand it back, and
 * advance when the window is used up. Descend and ascend are built on plain reads and seeks, with
 * the chunk record carrying the offsets between them.
 */
#include "Platform/Win32/MultimediaFile.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

// Positions are kept in 64 bits and handed out as LONG; files beyond 2 GB are refused at open.
struct MMIOFILE {
    // Null for a memory file.
    std::FILE* disk = nullptr;
    std::vector<char> own;  // the buffer of a disk file
    // Points into own for a disk file, or at the caller's block for a memory file, which is never
    // freed here.
    char* buffer = nullptr;
    std::int64_t bufferSize = 0;
    std::int64_t bufferOffset = 0;  // file position of buffer[0]
    std::int64_t next = 0;          // index of the next byte in the buffer
    // Can be less than bufferSize near the end of the file; zero means nothing is loaded.
    std::int64_t endRead = 0;       // bytes valid in the buffer
    std::int64_t fileSize = 0;
    bool memory = false;
};

// mmioFOURCC puts the first character in the lowest byte, which equals the raw bytes in the file
// only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "chunk headers are read in place");

namespace {

constexpr std::int64_t kMaxPosition = std::numeric_limits<LONG>::max();

std::int64_t Position(const MMIOFILE* f) { return f->bufferOffset + f->next; }

// Loads the buffer from file position 'at'. Memory files hold everything already.
void Refill(MMIOFILE* f, std::int64_t at) {
    if (f->memory) return;
    f->bufferOffset = at;
    f->next = 0;
    // Cleared before anything can fail, so a failed seek or a position past the end leaves an
    // empty buffer, which mmioRead treats as the end of the file.
    f->endRead = 0;
    if (at >= f->fileSize) return;
    if (std::fseek(f->disk, static_cast<long>(at), SEEK_SET) != 0) return;
    f->endRead = static_cast<std::int64_t>(std::fread(f->buffer, 1, static_cast<std::size_t>(f->bufferSize), f->disk));
}

void FillInfo(const MMIOFILE* f, MMIOINFO* info) {
    info->cchBuffer = static_cast<LONG>(f->bufferSize);
    info->pchBuffer = f->buffer;
    info->pchNext = f->buffer + f->next;
    info->pchEndRead = f->buffer + f->endRead;
    info->pchEndWrite = f->buffer + f->bufferSize;
    info->lBufOffset = static_cast<LONG>(f->bufferOffset);
    info->lDiskOffset = static_cast<LONG>(f->bufferOffset + f->endRead);
    info->fccIOProc = f->memory ? FOURCC_MEM : FOURCC_DOS;
    info->hmmio = const_cast<MMIOFILE*>(f);
}

bool ReadExact(HMMIO f, void* destination, LONG count) {
    return mmioRead(f, static_cast<char*>(destination), count) == count;
}

}  // namespace

HMMIO mmioOpen(const char* name, MMIOINFO* info, DWORD flags) {
    // Cleared up front so that a code left from an earlier call is not taken for this one's
    // result.
    if (info) info->wErrorRet = MMSYSERR_NOERROR;
    auto fail = [info](MMRESULT code) -> HMMIO {
        if (info) info->wErrorRet = code;
        return nullptr;
    };
    if ((flags & 3) == MMIO_WRITE) return fail(MMIOERR_CANNOTWRITE);
    MMIOFILE* f = new (std::nothrow) MMIOFILE;
    if (!f) return fail(MMIOERR_OUTOFMEMORY);
    // The whole block becomes the buffer at offset 0, already fully valid, so a memory file never
    // needs a refill.
    if (info && info->fccIOProc == FOURCC_MEM) {
        if (!info->pchBuffer || info->cchBuffer < 0) {
            delete f;
            return fail(MMIOERR_INVALIDFILE);
        }
        f->memory = true;
        f->buffer = info->pchBuffer;
        f->bufferSize = info->cchBuffer;
        f->endRead = info->cchBuffer;
        f->fileSize = info->cchBuffer;
        return f;
    }
    if (!name) {
        delete f;
        return fail(MMIOERR_CANNOTOPEN);
    }
    std::string path(name);
    for (char& c : path)
        if (c == '\\') c = '/';
    f->disk = std::fopen(path.c_str(), "rb");
    if (!f->disk) {
        delete f;
        return fail(MMIOERR_CANNOTOPEN);
    }
    long size = -1;
    if (std::fseek(f->disk, 0, SEEK_END) == 0) size = std::ftell(f->disk);
    if (size < 0 || size > kMaxPosition) {
        std::fclose(f->disk);
        delete f;
        return fail(MMIOERR_CANNOTOPEN);
    }
    f->fileSize = size;
    // A caller can choose the buffer size through cchBuffer; otherwise it is 8192 bytes.
    f->bufferSize = (info && info->cchBuffer > 0) ? info->cchBuffer : MMIO_DEFAULTBUFFER;
    // The exception is caught here so that the open file and the record are released and the
    // caller sees only an error code.
    try {
        f->own.resize(static_cast<std::size_t>(f->bufferSize));
    } catch (const std::bad_alloc&) {
        std::fclose(f->disk);
        delete f;
        return fail(MMIOERR_OUTOFMEMORY);
    }
    f->buffer = f->own.data();
    // Loading at once lets a caller use mmioGetInfo and read the buffer without calling mmioRead
    // first.
    Refill(f, 0);
    return f;
}

// The handle is gone even when an error is returned for a failed close, so it must not be used or
// closed again.
MMRESULT mmioClose(HMMIO f, UINT) {
    if (!f) return MMIOERR_CANNOTCLOSE;
    const bool ok = !f->disk || std::fclose(f->disk) == 0;
    delete f;
    return ok ? MMSYSERR_NOERROR : MMIOERR_CANNOTCLOSE;
}

// Copies piece by piece across refills. With an 8192-byte buffer, reading 10000 bytes from the
// start copies 8192, refills at 8192, then copies 1808. A result below count means the data ran
// out.
LONG mmioRead(HMMIO f, char* destination, LONG count) {
    if (!f || count < 0 || (count > 0 && !destination)) return -1;
    LONG done = 0;
    while (done < count) {
        if (f->next >= f->endRead) {
            if (f->memory) break;
            // Refilling at the current position rather than the buffer's end also covers the empty
            // buffer that mmioSeek leaves behind.
            Refill(f, Position(f));
            if (f->endRead == 0) break;
        }
        const std::int64_t take = std::min<std::int64_t>(f->endRead - f->next, count - done);
        std::memcpy(destination + done, f->buffer + f->next, static_cast<std::size_t>(take));
        f->next += take;
        done += static_cast<LONG>(take);
    }
    return done;
}

LONG mmioSeek(HMMIO f, LONG offset, int origin) {
    if (!f) return -1;
    std::int64_t base = 0;
    if (origin == SEEK_CUR)
        base = Position(f);
    else if (origin == SEEK_END)
        base = f->fileSize;
    else if (origin != SEEK_SET)
        return -1;
    const std::int64_t at = base + offset;
    if (at < 0 || at > kMaxPosition) return -1;
    // A memory file cannot stand outside its block.
    if (f->memory && at > f->fileSize) return -1;
    // The end of the valid part counts as inside: next then equals endRead and the following read
    // refills from there.
    if (at >= f->bufferOffset && at <= f->bufferOffset + f->endRead) {
        f->next = at - f->bufferOffset;
    } else {
        // Only the position is recorded; the disk is not touched until the next read or advance. A
        // disk file may thus be placed past its end, where reads return 0.
        f->bufferOffset = at;
        f->next = 0;
        f->endRead = 0;
    }
    return static_cast<LONG>(at);
}

MMRESULT mmioGetInfo(HMMIO f, MMIOINFO* info, UINT) {
    if (!f || !info) return MMIOERR_INVALIDFILE;
    FillInfo(f, info);
    return MMSYSERR_NOERROR;
}

MMRESULT mmioSetInfo(HMMIO f, const MMIOINFO* info, UINT) {
    if (!f || !info) return MMIOERR_INVALIDFILE;
    // Only the read position is taken back, and only inside the valid part of the buffer.
    if (info->pchNext < f->buffer || info->pchNext > f->buffer + f->endRead) return MMIOERR_INVALIDFILE;
    // A pointer equal to the valid end is accepted and means the buffer is used up.
    f->next = info->pchNext - f->buffer;
    return MMSYSERR_NOERROR;
}

MMRESULT mmioAdvance(HMMIO f, MMIOINFO* info, UINT flags) {
    if (!f) return MMIOERR_INVALIDFILE;
    if (flags != MMIO_READ) return MMIOERR_CANNOTWRITE;
    if (f->memory) {
        // The whole block is the buffer: nothing follows it.
        f->next = f->endRead;
    } else {
        // Continues after the loaded bytes, wherever the read position stood. For a 10000-byte
        // file and an 8192-byte buffer, the first advance loads 1808 bytes at 8192; the second
        // gives an empty buffer at 10000, which is how a caller sees the end.
        Refill(f, f->bufferOffset + f->endRead);
    }
    if (info) FillInfo(f, info);
    return MMSYSERR_NOERROR;
}

// Walks sibling chunks from the current position until one matches; with no find flag the first
// chunk is taken. ck is both the request and the result, and is overwritten only on success. After
// a failed search the file position has moved, so seek back before searching again.
MMRESULT mmioDescend(HMMIO f, MMCKINFO* ck, const MMCKINFO* parent, UINT flags) {
    if (!f || !ck) return MMIOERR_INVALIDFILE;
    const FOURCC wantedId = ck->ckid;
    const FOURCC wantedType = ck->fccType;
    std::int64_t limit = kMaxPosition;
    // A "RIFF" size counts its form type: a data offset of 8 and size of 36 end the parent at 44,
    // so a header starting at 36 still fits exactly.
    if (parent) limit = static_cast<std::int64_t>(parent->dwDataOffset) + parent->cksize;
    for (;;) {
        const std::int64_t start = Position(f);
        if (start + 8 > limit) return MMIOERR_CHUNKNOTFOUND;
        DWORD header[2];
        if (!ReadExact(f, header, 8)) return MMIOERR_CHUNKNOTFOUND;
        MMCKINFO found;
        found.ckid = header[0];
        found.cksize = header[1];
        // Points at the form type for "RIFF" and "LIST", although the file then stands 4 bytes
        // further on.
        found.dwDataOffset = static_cast<DWORD>(start + 8);
        if (found.ckid == FOURCC_RIFF || found.ckid == FOURCC_LIST) {
            if (!ReadExact(f, &found.fccType, 4)) return MMIOERR_CHUNKNOTFOUND;
        }
        bool match = true;
        if (flags & MMIO_FINDCHUNK)
            match = found.ckid == wantedId;
        else if (flags & MMIO_FINDRIFF)
            match = found.ckid == FOURCC_RIFF && found.fccType == wantedType;
        else if (flags & MMIO_FINDLIST)
            match = found.ckid == FOURCC_LIST && found.fccType == wantedType;
        if (match) {
            *ck = found;
            return MMSYSERR_NOERROR;
        }
        // Skip the chunk and its pad byte.
        const std::int64_t after = static_cast<std::int64_t>(found.dwDataOffset) + found.cksize + (found.cksize & 1);
        // The one byte of tolerance accepts a last chunk whose pad byte was left out.
        if (after > kMaxPosition || after > limit + 1 || after > f->fileSize + 1) return MMIOERR_CHUNKNOTFOUND;
        if (mmioSeek(f, static_cast<LONG>(after), SEEK_SET) < 0) return MMIOERR_CHUNKNOTFOUND;
    }
}

// The target comes from ck alone, so it does not matter how much of the chunk was read. ck must
// still hold the values that mmioDescend filled in.
MMRESULT mmioAscend(HMMIO f, MMCKINFO* ck, UINT) {
    if (!f || !ck) return MMIOERR_INVALIDFILE;
    const std::int64_t after = static_cast<std::int64_t>(ck->dwDataOffset) + ck->cksize + (ck->cksize & 1);
    if (after > kMaxPosition) return MMIOERR_CANNOTSEEK;
    // A pad byte missing at the very end of a block is no error.
    const std::int64_t target = (f->memory && after == f->fileSize + 1) ? f->fileSize : after;
    if (mmioSeek(f, static_cast<LONG>(target), SEEK_SET) < 0) return MMIOERR_CANNOTSEEK;
    return MMSYSERR_NOERROR;
}
