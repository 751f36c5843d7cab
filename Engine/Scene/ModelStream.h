// The stream a model file is read from: the geometry reader's byte reads and skips, plus the
// position and size of the model file, so that counts and offsets can be checked against what
// the file holds before they are used. Over a loose file, a pack entry or memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Engine/Render/ModelVertices.h"

class CFastFile;
class CDataFile;

class CModelStream : public CGeometryReader {
public:
    // Position and size, counted from the start of the model file.
    virtual std::int64_t Tell() const = 0;
    virtual std::int64_t GetSize() const = 0;
    // False (the stream unchanged) for a position outside 0..size.
    virtual bool SeekTo(std::int64_t position) = 0;

    bool Skip(std::int64_t count) override;
    std::int64_t Remaining() const { return GetSize() - Tell(); }
    bool AtEnd() const { return Tell() >= GetSize(); }
};

class CFastFileModelStream final : public CModelStream {
public:
    explicit CFastFileModelStream(CFastFile& file) : m_file(file) {}
    bool Read(void* destination, std::int64_t count) override;
    std::int64_t Tell() const override;
    std::int64_t GetSize() const override;
    bool SeekTo(std::int64_t position) override;
    const char* GetName() const override;

private:
    CFastFile& m_file;
};

class CDataFileModelStream final : public CModelStream {
public:
    explicit CDataFileModelStream(CDataFile& file) : m_file(file) {}
    bool Read(void* destination, std::int64_t count) override;
    std::int64_t Tell() const override;
    std::int64_t GetSize() const override;
    bool SeekTo(std::int64_t position) override;
    const char* GetName() const override;

private:
    CDataFile& m_file;
};

class CMemoryModelStream final : public CModelStream {
public:
    CMemoryModelStream(const void* data, std::size_t size, const char* name = "")
        : m_data(static_cast<const std::uint8_t*>(data)), m_size(size), m_name(name) {}
    bool Read(void* destination, std::int64_t count) override;
    std::int64_t Tell() const override { return static_cast<std::int64_t>(m_position); }
    std::int64_t GetSize() const override { return static_cast<std::int64_t>(m_size); }
    bool SeekTo(std::int64_t position) override;
    const char* GetName() const override { return m_name; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    const char* m_name;
};
