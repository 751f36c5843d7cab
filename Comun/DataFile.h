// Every data file of the game is read through CDataFile: a file object selects one of the 343
// pack slots, then opens files by their path relative to the data root (backslashes, any case).
// A slot's pack is a "Dat" pack or a password-protected zip archive in "data_files\"; files
// missing from a slot are looked for down its chain of slots, and under the configured rules in
// the loose data tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

// File error codes, shared with CFastFile.
enum : std::int32_t {
    DF_ERROR_NONE = 0,
    DF_ERROR_EOF = 1,
    DF_ERROR_NOT_FOUND = 2,
    DF_ERROR_BAD_MAGIC = 4,
    DF_ERROR_BAD_VERSION = 5,
    DF_ERROR_DELIMITER = 6,
    DF_ERROR_READ = 7,
    DF_ERROR_ALREADY_OPEN = 8,
};

constexpr int kDataFileNameLength = 260;

class CDataFileBuffer;  // a slot's extraction buffer; see DataFileManager.h
struct zip;

class CDataFile {
public:
    CDataFile();
    ~CDataFile();
    CDataFile(const CDataFile&) = delete;
    CDataFile& operator=(const CDataFile&) = delete;

    // Selects a slot (0..342) and opens its pack; false when a slot is already selected, the slot
    // is outside the table, or its pack is unreadable. passOn is only handed to the chained slot.
    bool SelectPack(int slot, int passOn = 1);
    bool Open(const char* name);
    bool Read(void* destination, std::int32_t count);
    std::int32_t ReadPartial(void* destination, std::int32_t count);
    char GetChar();
    // One text line without its "\n", "\r\n" or "\r", zero-terminated; returns its length. At most
    // capacity - 1 characters come back, so the zero always fits: a longer line comes in pieces over
    // the following calls. At the end of the file: an empty line and error 1.
    std::int32_t ReadLine(char* buffer, std::int32_t capacity);
    std::int32_t ReadInt();
    bool Seek(std::int32_t offset, int origin);
    bool IsEof() const;
    // The position inside the open file.
    std::int32_t Tell() const;
    std::int32_t GetSize() const;
    // The file's bytes in memory, valid until this object opens another file or closes. Another
    // file object never overwrites them: a second simultaneous user of a slot's buffer gets its own.
    const std::uint8_t* GetData() const;
    bool FileExists(const char* name);
    bool IsOpen() const { return m_selected; }
    void Close();
    void CloseIfOpen();

    std::int32_t GetError() const { return Active().m_error; }
    int GetSlot() const { return m_slot; }
    bool IsFromPack() const { return Active().m_fromPack; }
    const char* GetName() const { return Active().m_name; }

    // Whether the slot's pack file starts with the Dat magic: the selection then reads it as a Dat
    // pack straight away.
    static bool IsDatPack(int slot);
    // The slot's pack tried as one format (the selection tries zip, then Dat, unless the magic says
    // Dat); the slot's name map is filled on first success. Also used by the start-up listing.
    bool OpenZip(int slot, bool logFailures);
    bool OpenDat(int slot, bool logFailures);

private:
    const CDataFile& Active() const;
    CDataFile& Active();
    // Selects the slot's chained slot on a fresh child (a failed open of the pack does so too).
    void OpenChain(int slot);
    bool OpenLoose(const char* name, const char* upperName);
    bool LoadFromPack(const char* name, const char* upperName, std::uint32_t where, std::uint32_t size);
    bool TakeBuffer(std::uint32_t size);
    // Forgets the current file (keeping the buffer for the next one).
    void ClearFile();
    // Lets go of the buffers of this object and its chain.
    void ReleaseBuffers();
    void ClosePack();

    bool m_fromPack = false;
    char m_name[kDataFileNameLength] = {};
    // Absolute positions: a Dat entry may start anywhere in a pack of up to 4 GB.
    std::int64_t m_start = 0;
    std::int32_t m_size = 0;
    std::int32_t m_error = DF_ERROR_NONE;
    int m_slot = -1;
    std::int64_t m_position = 0;
    std::FILE* m_pack = nullptr;
    zip* m_zip = nullptr;
    std::shared_ptr<CDataFileBuffer> m_buffer;
    bool m_selected = false;
    std::unique_ptr<CDataFile> m_child;
    bool m_useChild = false;
    int m_passOn = 1;      // handed on to the chained slot's selection
    bool m_chained = false;  // made by a chain: its pack only widens the search of another
};
