// A file mapped into memory, read-only or read-write; the terrain keeps its large grids in these.
#pragma once

#include <cstdint>

// Results are HRESULT-style codes.
enum : std::int32_t {
    MAPPED_FILE_OK = 0,
    MAPPED_FILE_FAIL = static_cast<std::int32_t>(0x80004005u),  // E_FAIL
};

class CMappedFile {
public:
    enum : int { MODE_READ = 0, MODE_READ_WRITE = 1, MODE_READ_WRITE_2 = 2 };

    CMappedFile() = default;
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // Mode 0 maps an existing game path for reading. Modes 1 and 2 map it for reading and writing,
    // creating it when needed: an empty or new file is grown to size, an existing non-empty file
    // keeps its own size. Any other mode fails. Opening an open object closes it first.
    std::int32_t Open(const char* path, int mode, std::uint32_t size);
    // Copies length bytes to offset of the view; fails when they pass the mapped size.
    std::int32_t Write(const void* source, std::uint32_t offset, std::uint32_t length);
    void Close();

    std::uint32_t GetSize() const { return m_size; }
    bool Existed() const { return m_existed; }
    // The mapped bytes, valid from a successful Open to Close; writable in modes 1 and 2.
    std::uint8_t* GetView() const { return m_view; }

private:
    int m_file = -1;
    std::uint32_t m_size = 0;
    std::uint8_t* m_view = nullptr;
    bool m_existed = false;
};
