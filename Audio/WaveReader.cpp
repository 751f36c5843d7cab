/*
 * Opens RIFF WAVE sounds from a file or a memory block through the multimedia file API and hands
 * out their format record and sample bytes. CWavLoader and CWavStream take the same path:
 * OpenHandle gets the handle, ReadHeader checks the chunks and stores the format, SeekToData
 * enters "data", and Read copies from there. Read lowers the data chunk's cksize, which thus
 * counts the bytes still unread, and ResetToData descends again to restore it. Memory sounds are
 * copied into m_memory, which must stay unchanged while the handle is open.
 */
#include "Audio/WaveReader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Comun/DataFile.h"
#include "Comun/LoosePath.h"
#include "Services/Log.h"

namespace {

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');

// Format tags the sound layer can take; anything else is not a sound we can play.
bool IsKnownTag(WORD tag) {
    switch (tag) {
        case 0x0001:  // PCM
        case 0x0002:  // MS ADPCM
        case 0x0003:  // IEEE float
        case 0x0006:  // A-law
        case 0x0007:  // mu-law
        case 0x0011:  // IMA ADPCM
        case 0x0055:  // MPEG layer 3
        case 0xFFFE:  // extensible
            return true;
        default:
            return false;
    }
}

// Measures by seeking to the end and then returns to the old position, so callers can use it in
// the middle of a parse. Any failed seek gives -1.
std::int64_t FileSize(HMMIO h) {
    const LONG here = mmioSeek(h, 0, SEEK_CUR);
    const LONG size = mmioSeek(h, 0, SEEK_END);
    if (here < 0 || size < 0 || mmioSeek(h, here, SEEK_SET) != here) return -1;
    return size;
}

// Added in 64 bits so that a huge size cannot wrap: offset 20 plus size 0xFFFFFFFF would come out
// as 19 in 32 bits and pass the range checks.
std::int64_t End(const MMCKINFO& ck) { return static_cast<std::int64_t>(ck.dwDataOffset) + ck.cksize; }

// The game path as a file of the working tree; names that are not game paths (absolute host
// paths of the tools and tests) go through unchanged.
std::string HostPath(const char* name) {
    std::string resolved;
    if (ResolveLoosePath(name, &resolved)) return resolved;
    return name;
}

// Copies through the file's buffer, advancing it whenever it runs dry.
bool CopyThroughBuffer(HMMIO h, std::uint8_t* destination, std::uint32_t count) {
    MMIOINFO info;
    // Works on a copy of the handle's buffer pointers; a count of 0 skips the loop and succeeds.
    if (mmioGetInfo(h, &info, 0) != MMSYSERR_NOERROR) return false;
    std::uint32_t done = 0;
    while (done < count) {
        if (info.pchNext == info.pchEndRead) {
            if (mmioAdvance(h, &info, MMIO_READ) != MMSYSERR_NOERROR) return false;
            // An advance at the end of the file can succeed without bringing any bytes; without
            // this test the loop would never end.
            if (info.pchNext == info.pchEndRead) return false;
        }
        // Takes what the buffer holds, up to what is still wanted: with 8192 bytes buffered, a
        // request for 10000 copies 8192, then 1808 after the advance.
        const std::uint32_t take =
            std::min<std::uint32_t>(count - done, static_cast<std::uint32_t>(info.pchEndRead - info.pchNext));
        std::memcpy(destination + done, info.pchNext, take);
        info.pchNext += take;
        done += take;
    }
    // Gives the moved read pointer back to the handle; otherwise the next read would start at an
    // old position.
    return mmioSetInfo(h, &info, 0) == MMSYSERR_NOERROR;
}

// The record keeps the file's layout (extra bytes right behind the 18-byte head) and is never
// shorter than the structure, so that copying the structure stays inside it.
void StoreHead(const WAVEFORMATEX& head, std::vector<std::uint8_t>* format) {
    // With 32 extra bytes the record is 18 + 32 = 50 bytes long. The extra part starts as zeros
    // and is filled by ReadHeader.
    format->assign(std::max(sizeof(WAVEFORMATEX), kWaveFormatHeadBytes + head.cbSize), 0);
    // Written byte by byte, low byte first, so the layout does not depend on the structure's
    // padding or the host's byte order.
    const std::uint8_t fields[kWaveFormatHeadBytes] = {
        std::uint8_t(head.wFormatTag), std::uint8_t(head.wFormatTag >> 8),
        std::uint8_t(head.nChannels), std::uint8_t(head.nChannels >> 8),
        std::uint8_t(head.nSamplesPerSec), std::uint8_t(head.nSamplesPerSec >> 8),
        std::uint8_t(head.nSamplesPerSec >> 16), std::uint8_t(head.nSamplesPerSec >> 24),
        std::uint8_t(head.nAvgBytesPerSec), std::uint8_t(head.nAvgBytesPerSec >> 8),
        std::uint8_t(head.nAvgBytesPerSec >> 16), std::uint8_t(head.nAvgBytesPerSec >> 24),
        std::uint8_t(head.nBlockAlign), std::uint8_t(head.nBlockAlign >> 8),
        std::uint8_t(head.wBitsPerSample), std::uint8_t(head.wBitsPerSample >> 8),
        std::uint8_t(head.cbSize), std::uint8_t(head.cbSize >> 8)};
    std::memcpy(format->data(), fields, kWaveFormatHeadBytes);
}

// What went wrong in a header, as a multimedia file error code.
struct T_HeaderResult {
    // The defaults mean success, so returning an empty result reports a good header.
    MMRESULT code = MMSYSERR_NOERROR;
    const char* what = "";
};

// Reads "RIFF"/"WAVE" and "fmt " into riff, fmt and format; leaves the file after "fmt ".
// Sizes are checked against the file: a chunk never reaches past its parent or the file's end.
T_HeaderResult ReadHeader(HMMIO h, MMCKINFO* riff, MMCKINFO* fmt, std::vector<std::uint8_t>* format) {
    format->clear();
    const std::int64_t fileSize = FileSize(h);
    if (fileSize < 0) return {MMIOERR_CANNOTSEEK, "cannot size the file"};
    MMRESULT r = mmioDescend(h, riff, nullptr, 0);
    if (r != MMSYSERR_NOERROR || riff->ckid != FOURCC_RIFF || riff->fccType != kWave)
        return {MMIOERR_INVALIDFILE, "not a RIFF WAVE file"};
    // The RIFF size includes the four bytes of the "WAVE" type, so a smaller one cannot be valid.
    if (riff->cksize < 4 || End(*riff) > fileSize) return {MMIOERR_INVALIDFILE, "RIFF size beyond the file"};
    fmt->ckid = kFmt;
    // MMIO_FINDCHUNK looks for the id set in fmt->ckid and searches inside the parent, so both
    // must be filled in before this call.
    r = mmioDescend(h, fmt, riff, MMIO_FINDCHUNK);
    if (r != MMSYSERR_NOERROR) return {r, "no \"fmt \" chunk"};
    if (fmt->cksize < 16) return {MMIOERR_INVALIDFILE, "\"fmt \" chunk under 16 bytes"};
    if (End(*fmt) > End(*riff)) return {MMIOERR_INVALIDFILE, "\"fmt \" chunk beyond its parent"};
    // Zeroed because just 16 bytes are read into it, which leaves cbSize out.
    WAVEFORMATEX head{};
    if (mmioRead(h, reinterpret_cast<char*>(&head), 16) != 16) return {MMIOERR_CANNOTREAD, "short format"};
    if (!IsKnownTag(head.wFormatTag)) return {MMIOERR_INVALIDFILE, "unknown format tag"};
    // CWavStream::OpenHandle divides by the byte rate, so a zero must be stopped here.
    if (head.nChannels == 0 || head.nSamplesPerSec == 0 || head.nAvgBytesPerSec == 0 || head.nBlockAlign == 0)
        return {MMIOERR_INVALIDFILE, "zero channels, rate or block size"};
    if (head.wFormatTag == WAVE_FORMAT_PCM) {
        const WORD bits = head.wBitsPerSample;
        // The block must hold one sample of each channel: 16-bit stereo needs 2 * (16 / 8) = 4
        // bytes.
        if ((bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
            head.nBlockAlign != static_cast<std::uint32_t>(head.nChannels) * (bits / 8))
            return {MMIOERR_INVALIDFILE, "inconsistent PCM format"};
        // Extra bytes in a PCM chunk are not kept; the ascend below skips them.
        head.cbSize = 0;
        StoreHead(head, format);
    } else {
        WORD extra = 0;
        // Other formats carry a two-byte count after the first 16 bytes. This test also keeps the
        // subtraction of 18 below from wrapping.
        if (fmt->cksize < 18) return {MMIOERR_CANNOTREAD, "short format"};
        if (mmioRead(h, reinterpret_cast<char*>(&extra), 2) != 2) return {MMIOERR_CANNOTREAD, "short format"};
        // 32 extra bytes need a chunk of at least 50.
        if (extra > fmt->cksize - 18) return {MMIOERR_CANNOTREAD, "format extra bytes beyond the chunk"};
        head.cbSize = extra;
        StoreHead(head, format);
        // StoreHead has already sized the record for these bytes, so the read stays inside it.
        if (extra != 0 &&
            mmioRead(h, reinterpret_cast<char*>(format->data() + kWaveFormatHeadBytes), extra) != extra) {
            // On failure the half-filled record is dropped, so GetFormat does not hand it out.
            format->clear();
            return {MMIOERR_CANNOTREAD, "short format"};
        }
    }
    // Moves to the end of the chunk, past whatever was not read.
    r = mmioAscend(h, fmt, 0);
    if (r != MMSYSERR_NOERROR) {
        format->clear();
        return {r, "cannot leave the \"fmt \" chunk"};
    }
    return {};
}

// Seeks back to the first chunk inside "RIFF" and descends into "data".
T_HeaderResult SeekToData(HMMIO h, const MMCKINFO& riff, MMCKINFO* data) {
    // The RIFF data begins with the four bytes of "WAVE", so the first chunk lies 4 further on:
    // from offset 8 the seek goes to 12. Starting there also finds a "data" chunk that comes
    // before "fmt ".
    if (mmioSeek(h, static_cast<LONG>(riff.dwDataOffset + 4), SEEK_SET) < 0)
        return {MMIOERR_CANNOTSEEK, "cannot seek to the data"};
    data->ckid = kData;
    const MMRESULT r = mmioDescend(h, data, &riff, MMIO_FINDCHUNK);
    if (r != MMSYSERR_NOERROR) return {r, "no \"data\" chunk"};
    // FileSize puts the position back, so the file still stands at the first sample byte when this
    // succeeds.
    const std::int64_t fileSize = FileSize(h);
    if (fileSize < 0 || End(*data) > fileSize || End(*data) > End(riff))
        return {MMIOERR_INVALIDFILE, "\"data\" chunk beyond the file"};
    return {};
}

// The pointer leads into the vector itself and holds until the next Open or Close of its owner; an
// empty record gives null.
const WAVEFORMATEX* AsFormat(const std::vector<std::uint8_t>& bytes) {
    return bytes.empty() ? nullptr : reinterpret_cast<const WAVEFORMATEX*>(bytes.data());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CWavLoader

CWavLoader::~CWavLoader() { Close(); }

void CWavLoader::Close() {
    m_format.clear();
    // m_memory is left alone here; the open methods empty it after this close, when no handle
    // reads from it any more.
    if (m_hmmio) mmioClose(m_hmmio, 0);
    m_hmmio = nullptr;
    m_ck = MMCKINFO{};
    m_ckRiff = MMCKINFO{};
}

HRESULT CWavLoader::Open(const char* name, CDataFile* dataFile) {
    Close();
    m_memory.clear();
    if (!name) {
        ZR_LOG(LOG_LEVEL_ERROR, "CWavLoader::Open", "No sound file name");
        return kFail;
    }
    if (dataFile) {
        // An empty file may come without a data pointer and passes this test; ReadHeader then
        // rejects it for having no RIFF chunk.
        if (!dataFile->Open(name) || dataFile->GetSize() < 0 || (dataFile->GetSize() > 0 && !dataFile->GetData())) {
            ZR_LOG(LOG_LEVEL_ERROR, "CWavLoader::Open", "Cannot open sound %s", name);
            return kFail;
        }
        // Our own copy: the data file reuses its buffer for the next file it opens.
        const std::uint8_t* bytes = dataFile->GetData();
        m_memory.assign(bytes, bytes + dataFile->GetSize());
        MMIOINFO info;
        info.fccIOProc = FOURCC_MEM;
        info.pchBuffer = m_memory.data();
        info.cchBuffer = static_cast<LONG>(m_memory.size());
        return OpenHandle(name, &info);
    }
    return OpenHandle(name, nullptr);
}

HRESULT CWavLoader::OpenMemory(const void* bytes, std::size_t size) {
    Close();
    m_memory.clear();
    // The multimedia API takes the size as a signed 32-bit LONG, hence the limit. A null pointer
    // is accepted for a size of 0.
    if ((!bytes && size != 0) || size > static_cast<std::size_t>(0x7FFFFFFF)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CWavLoader::OpenMemory", "Bad sound block");
        return kFail;
    }
    m_memory.assign(static_cast<const char*>(bytes), static_cast<const char*>(bytes) + size);
    MMIOINFO info;
    info.fccIOProc = FOURCC_MEM;
    // A block of no bytes still needs an address.
    if (m_memory.empty()) m_memory.reserve(1);
    info.pchBuffer = m_memory.data();
    info.cchBuffer = static_cast<LONG>(m_memory.size());
    return OpenHandle("<memory>", &info);
}

HRESULT CWavLoader::OpenHandle(const char* name, MMIOINFO* info) {
    // With info the handle reads the memory block it describes; without it, name is resolved to a
    // path and opened with a buffer of the API's own, which CopyThroughBuffer relies on.
    if (info) {
        m_hmmio = mmioOpen(nullptr, info, MMIO_READWRITE);
    } else {
        const std::string path = HostPath(name);
        m_hmmio = mmioOpen(path.c_str(), nullptr, MMIO_ALLOCBUF | MMIO_READ);
    }
    if (!m_hmmio) {
        ZR_LOG(LOG_LEVEL_ERROR, "CWavLoader::Open", "Cannot open sound %s", name);
        return kFail;
    }
    MMCKINFO fmt;
    T_HeaderResult result = ReadHeader(m_hmmio, &m_ckRiff, &fmt, &m_format);
    // Runs after a good header only, because it needs the RIFF position found there.
    if (result.code == MMSYSERR_NOERROR) result = SeekToData(m_hmmio, m_ckRiff, &m_ck);
    if (result.code != MMSYSERR_NOERROR) {
        ZR_LOG(LOG_LEVEL_ERROR, "CWavLoader::Open", "Bad sound %s: %s", name, result.what);
        // Closes the handle and clears the format, so after a failure the loader is as if nothing
        // had been opened.
        Close();
        return kFail;
    }
    return kOk;
}

HRESULT CWavLoader::ResetToData() {
    if (!m_hmmio) return kFail;
    // Fills m_ck afresh with the full data size, which undoes what Read took off.
    const T_HeaderResult result = SeekToData(m_hmmio, m_ckRiff, &m_ck);
    if (result.code != MMSYSERR_NOERROR) {
        ZR_LOG(LOG_LEVEL_ERROR, "CWavLoader::ResetToData", "%s", result.what);
        return kFail;
    }
    return kOk;
}

HRESULT CWavLoader::Read(std::uint32_t count, std::uint8_t* destination, std::uint32_t* read) {
    // Set before the checks, so that a failed call reports 0 bytes too.
    if (read) *read = 0;
    if (!m_hmmio || !read || (count != 0 && !destination)) return kFail;
    // Limits the read to the sound data, so chunks behind it are not played: with 1000 bytes left,
    // a request for 4000 gets 1000. The next one gets 0 and still returns kOk, so the end shows in
    // the count and not in the result.
    const std::uint32_t take = std::min(count, m_ck.cksize);
    if (!CopyThroughBuffer(m_hmmio, destination, take)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CWavLoader::Read", "Cannot read the sound data");
        return kFail;
    }
    // Lowered after a successful copy only.
    m_ck.cksize -= take;
    *read = take;
    return kOk;
}

const WAVEFORMATEX* CWavLoader::GetFormat() const { return AsFormat(m_format); }

// ---------------------------------------------------------------------------------------------
// CWavStream

CWavStream::~CWavStream() { Close(); }

void CWavStream::Close() {
    m_format.clear();
    if (m_hmmio) mmioClose(m_hmmio, 0);
    m_hmmio = nullptr;
}

bool CWavStream::Open(const char* name) {
    // The old handle may read from m_memory, so it has to be closed before the block is emptied.
    Close();
    m_memory.clear();
    if (!name) {
        m_lastError = MMIOERR_CANNOTOPEN;
        ZR_LOG(LOG_LEVEL_ERROR, "CWavStream::Open", "No sound file name");
        return false;
    }
    return OpenHandle(name, nullptr);
}

bool CWavStream::OpenMemory(const void* bytes, std::size_t size) {
    Close();
    m_memory.clear();
    if ((!bytes && size != 0) || size > static_cast<std::size_t>(0x7FFFFFFF)) {
        m_lastError = MMIOERR_CANNOTOPEN;
        ZR_LOG(LOG_LEVEL_ERROR, "CWavStream::OpenMemory", "Bad sound block");
        return false;
    }
    m_memory.assign(static_cast<const char*>(bytes), static_cast<const char*>(bytes) + size);
    // Gives an empty block an address to pass on; its size stays 0.
    if (m_memory.empty()) m_memory.reserve(1);
    MMIOINFO info;
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = m_memory.data();
    info.cchBuffer = static_cast<LONG>(m_memory.size());
    return OpenHandle("<memory>", &info);
}

bool CWavStream::OpenHandle(const char* name, MMIOINFO* info) {
    // Zeroed before the open, so a failed one does not keep the figures of the previous sound.
    m_playLength = m_blockAlign = m_bytesPerSecond = m_dataSize = m_bytesRead = 0;
    if (info) {
        m_hmmio = mmioOpen(nullptr, info, MMIO_READWRITE);
    } else {
        const std::string path = HostPath(name);
        m_hmmio = mmioOpen(path.c_str(), nullptr, MMIO_ALLOCBUF | MMIO_READ);
    }
    if (!m_hmmio) {
        m_lastError = MMIOERR_CANNOTOPEN;
        ZR_LOG(LOG_LEVEL_ERROR, "CWavStream::Open", "Cannot open sound %s", name);
        return false;
    }
    T_HeaderResult result = ReadHeader(m_hmmio, &m_ckRiff, &m_ckFmt, &m_format);
    if (result.code == MMSYSERR_NOERROR) {
        // Not null here: a successful ReadHeader has stored a record of at least 18 bytes.
        const WAVEFORMATEX* format = GetFormat();
        m_blockAlign = format->nBlockAlign;
        m_bytesPerSecond = format->nAvgBytesPerSec;
        result = SeekToData(m_hmmio, m_ckRiff, &m_ckData);
    }
    if (result.code != MMSYSERR_NOERROR) {
        m_lastError = result.code;
        ZR_LOG(LOG_LEVEL_ERROR, "CWavStream::Open", "Bad sound %s: %s", name, result.what);
        Close();
        return false;
    }
    m_bytesRead = 0;
    m_dataSize = m_ckData.cksize;
    // Length in milliseconds: 1,764,000 bytes at 176,400 per second give 10,000. The product is
    // taken in 64 bits because in 32 it would overflow above 4,294,967 bytes of data.
    m_playLength = static_cast<std::uint32_t>(static_cast<std::uint64_t>(m_dataSize) * 1000 / m_bytesPerSecond);
    return true;
}

bool CWavStream::ResetToData() {
    if (!m_hmmio) return false;
    const T_HeaderResult result = SeekToData(m_hmmio, m_ckRiff, &m_ckData);
    if (result.code != MMSYSERR_NOERROR) {
        m_lastError = result.code;
        ZR_LOG(LOG_LEVEL_ERROR, "CWavStream::ResetToData", "%s", result.what);
        return false;
    }
    // Goes back to 0 together with the restored chunk size, since Read moves the two in opposite
    // directions.
    m_bytesRead = 0;
    return true;
}

// Returns 0 at the end of the data as well as on failure; a failed copy also sets m_lastError.
std::uint32_t CWavStream::Read(std::uint8_t* destination, std::uint32_t count) {
    if (!m_hmmio || (count != 0 && !destination)) return 0;
    const std::uint32_t take = std::min(count, m_ckData.cksize);
    if (!CopyThroughBuffer(m_hmmio, destination, take)) {
        m_lastError = MMIOERR_CANNOTREAD;
        ZR_LOG(LOG_LEVEL_ERROR, "CWavStream::Read", "Cannot read the sound data");
        return 0;
    }
    m_ckData.cksize -= take;
    m_bytesRead += take;
    return take;
}

std::uint8_t CWavStream::SilenceByte() const {
    const WAVEFORMATEX* format = GetFormat();
    // 8-bit WAVE samples are unsigned with their middle at 128, so zeros would not be silent
    // there. The other depths use 0, and so does a stream with no format.
    return (format && format->wBitsPerSample == 8) ? 128 : 0;
}

const WAVEFORMATEX* CWavStream::GetFormat() const { return AsFormat(m_format); }
