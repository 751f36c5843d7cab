// What the geometry readers need of a model file: byte reads that fail at the end and skips by
// length, over a loose file, a pack file or memory. And the vertex-block head of model files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Engine/Render/VertexFormat.h"

class CFastFile;
class CDataFile;

class CGeometryReader {
public:
    virtual ~CGeometryReader() = default;
    // count bytes or false (the stream is then at or near its end).
    virtual bool Read(void* destination, std::int64_t count) = 0;
    // Steps over count bytes; false (the stream left at its end) when they are not there.
    virtual bool Skip(std::int64_t count) = 0;
    virtual const char* GetName() const { return ""; }
};

class CFastFileReader final : public CGeometryReader {
public:
    explicit CFastFileReader(CFastFile& file) : m_file(file) {}
    bool Read(void* destination, std::int64_t count) override;
    bool Skip(std::int64_t count) override;
    const char* GetName() const override;

private:
    CFastFile& m_file;
};

class CDataFileReader final : public CGeometryReader {
public:
    explicit CDataFileReader(CDataFile& file) : m_file(file) {}
    bool Read(void* destination, std::int64_t count) override;
    bool Skip(std::int64_t count) override;
    const char* GetName() const override;

private:
    CDataFile& m_file;
};

class CMemoryReader final : public CGeometryReader {
public:
    CMemoryReader(const void* data, std::size_t size) : m_data(static_cast<const std::uint8_t*>(data)), m_size(size) {}
    bool Read(void* destination, std::int64_t count) override;
    bool Skip(std::int64_t count) override;
    std::size_t GetPosition() const { return m_position; }
    std::size_t GetSize() const { return m_size; }
    // Moves to an offset from the start; false (nothing moved) beyond the end.
    bool SetPosition(std::size_t position) {
        if (position > m_size) return false;
        m_position = position;
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// Head of a model file's vertex block: count and one stream's layout, by file version
// (above 410: count, flags, weights, sets; 410: the same with the old flag bits; up to 409:
// count and a fixed-function vertex code).
struct T_VertexBlockHeader {
    std::uint32_t vertexCount = 0;
    std::uint32_t fileWord = 0;  // the flag or vertex-code word as stored, for writers
    T_VertexFlags flags;
};

// False, with a log line, for a short head or a layout the engine cannot hold (more than four
// blend weights or eight texture sets).
bool ReadVertexBlockHeader(CGeometryReader& reader, int version, T_VertexBlockHeader& header);
