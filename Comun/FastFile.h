// A read-only file of the loose data tree, opened by its game path, with the error codes of
// CDataFile (0, 1, 2, 6, 7 and 8 occur here).
#pragma once

#include <cstdint>
#include <cstdio>

#include "Comun/DataFile.h"

enum : std::uint32_t {
    DF_OPEN_NOEXT = 1,  // not supported: logged and ignored
};

class CFastFile {
public:
    CFastFile() = default;
    // The prefix is not used.
    CFastFile(const char* prefix, const char* path, std::uint32_t flags);
    ~CFastFile();
    CFastFile(const CFastFile&) = delete;
    CFastFile& operator=(const CFastFile&) = delete;

    // Opens the game path for reading. Error 2 without a path or when it cannot be opened, 7 for a
    // path of 260 characters or more (or a file of 2 GB or more), 8 when a file is already open.
    bool Open(const char* prefix, const char* path, std::uint32_t flags);
    void Close();
    // Whether the game path exists. The prefix and flags are not used.
    static bool Exists(const char* prefix, const char* path, std::uint32_t flags);

    // count bytes; false with error 1 at the end of the file, 7 on a stream error or without a file.
    bool Read(void* destination, std::int32_t count);
    // Reads up to the delimiter or until capacity - 1 bytes were read, and zero-terminates the text
    // in place of the delimiter (or after the last byte). Delimiter 0 (a zero-terminated text): true.
    // Any other delimiter: false, with error 1 when the file's end was reached, else 6.
    bool ReadUntil(char* destination, std::int32_t capacity, char delimiter);
    // fgets on the file: the destination, or null at the end or without a file.
    char* ReadString(char* destination, std::int32_t capacity);
    // Origin 1 from the current position, 2 from the end, anything else from the start.
    bool Seek(std::int32_t offset, int origin);
    std::int32_t Tell() const;
    bool IsEof() const;
    std::int32_t GetSize() const { return m_file ? m_size : 0; }

    bool IsOpen() const { return m_file != nullptr; }
    std::int32_t GetError() const { return m_error; }
    bool IsFromPack() const { return m_fromPack; }
    const char* GetName() const { return m_name; }

private:
    bool m_fromPack = false;
    char m_name[kDataFileNameLength] = {};
    std::int32_t m_start = 0;
    std::int32_t m_size = 0;
    std::FILE* m_file = nullptr;
    std::int32_t m_error = DF_ERROR_NONE;
};
