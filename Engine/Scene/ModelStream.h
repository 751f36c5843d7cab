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

// The streams read through the geometry readers and add the position and size the model
// reader checks its offsets against.
class CFastFileModelStream final : public CModelStream {
public:
    explicit CFastFileModelStream(CFastFile& file) : m_file(file), m_reader(file) {}
    bool Read(void* destination, std::int64_t count) override { return m_reader.Read(destination, count); }
    std::int64_t Tell() const override;
    std::int64_t GetSize() const override;
    bool SeekTo(std::int64_t position) override;
    const char* GetName() const override { return m_reader.GetName(); }

private:
    CFastFile& m_file;
    CFastFileReader m_reader;
};

class CDataFileModelStream final : public CModelStream {
public:
    explicit CDataFileModelStream(CDataFile& file) : m_file(file), m_reader(file) {}
    bool Read(void* destination, std::int64_t count) override { return m_reader.Read(destination, count); }
    std::int64_t Tell() const override;
    std::int64_t GetSize() const override;
    bool SeekTo(std::int64_t position) override;
    const char* GetName() const override { return m_reader.GetName(); }

private:
    CDataFile& m_file;
    CDataFileReader m_reader;
};

class CMemoryModelStream final : public CModelStream {
public:
    CMemoryModelStream(const void* data, std::size_t size, const char* name = "")
        : m_reader(data, size), m_name(name) {}
    bool Read(void* destination, std::int64_t count) override { return m_reader.Read(destination, count); }
    std::int64_t Tell() const override { return static_cast<std::int64_t>(m_reader.GetPosition()); }
    std::int64_t GetSize() const override { return static_cast<std::int64_t>(m_reader.GetSize()); }
    bool SeekTo(std::int64_t position) override {
        return position >= 0 && m_reader.SetPosition(static_cast<std::size_t>(position));
    }
    const char* GetName() const override { return m_name; }

private:
    CMemoryReader m_reader;
    const char* m_name;
};
