// Readers of RIFF WAVE sound files: CWavLoader takes a whole effect (a loose file, a data-pack
// entry or a block of memory), CWavStream reads a long loose file piece by piece and knows its
// play length. Both stand at the first sound byte after a successful open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Sound/DirectSound.h"
#include "Platform/Win32/MultimediaFile.h"

class CDataFile;

// The format record on file: the 18 bytes from the format tag to the extra size, then the extra bytes.
constexpr std::size_t kWaveFormatHeadBytes = 18;

class CWavLoader {
public:
    static constexpr HRESULT kOk = S_OK;
    static constexpr HRESULT kFail = E_FAIL;

    CWavLoader() = default;
    ~CWavLoader();
    CWavLoader(const CWavLoader&) = delete;
    CWavLoader& operator=(const CWavLoader&) = delete;

    // With a data file the entry is opened through it (its selected pack, or the loose tree) and
    // read from memory; without one the name is a loose file.
    HRESULT Open(const char* name, CDataFile* dataFile);
    // The bytes of a whole WAVE file; they are copied.
    HRESULT OpenMemory(const void* bytes, std::size_t size);
    HRESULT ResetToData();
    // Copies min(count, unread) bytes; *read gets the number copied (0 on failure).
    HRESULT Read(std::uint32_t count, std::uint8_t* destination, std::uint32_t* read);

    // The format record (18 bytes plus its extra bytes), or null before a successful open.
    const WAVEFORMATEX* GetFormat() const;
    // Bytes of the "data" chunk not yet read.
    std::uint32_t GetUnread() const { return m_ck.cksize; }
    const MMCKINFO& GetDataChunk() const { return m_ck; }

private:
    HRESULT OpenHandle(const char* name, MMIOINFO* info);
    void Close();

    std::vector<std::uint8_t> m_format;
    HMMIO m_hmmio = nullptr;
    MMCKINFO m_ck;
    MMCKINFO m_ckRiff;
    std::vector<char> m_memory;  // our own copy of a memory file
};

class CWavStream {
public:
    CWavStream() = default;
    ~CWavStream();
    CWavStream(const CWavStream&) = delete;
    CWavStream& operator=(const CWavStream&) = delete;

    bool Open(const char* name);
    // The bytes of a whole WAVE file; they are copied.
    bool OpenMemory(const void* bytes, std::size_t size);
    bool ResetToData();
    // Bytes copied: min(count, unread); 0 on any failure.
    std::uint32_t Read(std::uint8_t* destination, std::uint32_t count);
    // The value of silence in the data: 128 for 8-bit samples, else 0.
    std::uint8_t SilenceByte() const;
    void Close();

    const WAVEFORMATEX* GetFormat() const;
    std::uint32_t GetLastError() const { return m_lastError; }
    std::uint32_t GetPlayLength() const { return m_playLength; }
    std::uint32_t GetBlockAlign() const { return m_blockAlign; }
    std::uint32_t GetBytesPerSecond() const { return m_bytesPerSecond; }
    std::uint32_t GetDataSize() const { return m_dataSize; }
    std::uint32_t GetBytesRead() const { return m_bytesRead; }
    std::uint32_t GetUnread() const { return m_ckData.cksize; }

private:
    bool OpenHandle(const char* name, MMIOINFO* info);

    std::vector<std::uint8_t> m_format;
    HMMIO m_hmmio = nullptr;
    std::uint32_t m_lastError = 0;
    MMCKINFO m_ckRiff;
    MMCKINFO m_ckFmt;
    MMCKINFO m_ckData;
    std::uint32_t m_playLength = 0;
    std::uint32_t m_blockAlign = 0;
    std::uint32_t m_bytesPerSecond = 0;
    std::uint32_t m_dataSize = 0;
    std::uint32_t m_bytesRead = 0;
    std::vector<char> m_memory;
};
