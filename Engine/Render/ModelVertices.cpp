/*
 * Implements the byte readers over two file classes and over memory, and parses the head of a
 * vertex block through their common interface. Callers see a plain true or false for each step, so
 * the parser needs no knowledge of the source. A failed Skip leaves the stream at its end in all
 * three readers.
 */
#include "Engine/Render/ModelVertices.h"

#include <cstring>
#include <limits>

#include "Comun/DataFile.h"
#include "Comun/FastFile.h"
#include "Services/Log.h"

namespace {

// The file classes are called with 32-bit counts; a larger value would be changed by the narrowing
// cast, so it is refused first.
constexpr std::int64_t kMaxPiece = std::numeric_limits<std::int32_t>::max();

}  // namespace

bool CFastFileReader::Read(void* destination, std::int64_t count) {
    if (count < 0 || count > kMaxPiece) return false;
    if (count == 0) return true;
    return m_file.Read(destination, static_cast<std::int32_t>(count));
}

bool CFastFileReader::Skip(std::int64_t count) {
    // Checks the remaining length before moving: at byte 90 of 100, a skip of 20 exceeds the 10
    // left, so the stream goes to the end and the call fails.
    const std::int64_t left = static_cast<std::int64_t>(m_file.GetSize()) - m_file.Tell();
    if (count < 0 || count > left) {
        m_file.Seek(0, 2);
        return false;
    }
    return m_file.Seek(static_cast<std::int32_t>(count), 1);
}

const char* CFastFileReader::GetName() const { return m_file.GetName(); }

bool CDataFileReader::Read(void* destination, std::int64_t count) {
    if (count < 0 || count > kMaxPiece) return false;
    if (count == 0) return true;
    return m_file.Read(destination, static_cast<std::int32_t>(count));
}

bool CDataFileReader::Skip(std::int64_t count) {
    if (count < 0 || count > kMaxPiece || !m_file.Seek(static_cast<std::int32_t>(count), 1)) {
        m_file.Seek(0, 2);
        return false;
    }
    return true;
}

const char* CDataFileReader::GetName() const { return m_file.GetName(); }

bool CMemoryReader::Read(void* destination, std::int64_t count) {
    // m_position never exceeds m_size, so the subtraction cannot wrap, whereas adding count to the
    // position could overflow. A short read copies nothing but still uses up the rest.
    if (count < 0 || static_cast<std::uint64_t>(count) > m_size - m_position) {
        m_position = m_size;
        return false;
    }
    if (count > 0) std::memcpy(destination, m_data + m_position, static_cast<std::size_t>(count));
    m_position += static_cast<std::size_t>(count);
    return true;
}

bool CMemoryReader::Skip(std::int64_t count) {
    if (count < 0 || static_cast<std::uint64_t>(count) > m_size - m_position) {
        m_position = m_size;
        return false;
    }
    m_position += static_cast<std::size_t>(count);
    return true;
}

bool ReadVertexBlockHeader(CGeometryReader& reader, int version, T_VertexBlockHeader& header) {
    // Clears leftovers from an earlier use. After a failure the header may be partly filled, so
    // its fields count only when the result is true.
    header = T_VertexBlockHeader{};
    std::uint32_t count = 0, word = 0;
    if (!reader.Read(&count, 4) || !reader.Read(&word, 4)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CStaticVertexBuffer::ReadVertexBlock", "Bloque de vertices truncado en %s",
               reader.GetName());
        return false;
    }
    header.vertexCount = count;
    header.fileWord = word;
    // The head takes 8 bytes up to version 409, where the word alone gives the layout, and 10
    // bytes above it, where two count bytes follow.
    if (version <= 409) {
        header.flags.SetFromFVF(word);
    } else {
        std::uint8_t counts[2] = {};
        if (!reader.Read(counts, 2)) {
            ZR_LOG(LOG_LEVEL_ERROR, "CStaticVertexBuffer::ReadVertexBlock", "Bloque de vertices truncado en %s",
                   reader.GetName());
            return false;
        }
        header.flags.flags = version == 410 ? ConvertVertexFlags410(word) : word;
        header.flags.blendWeights = counts[0];
        header.flags.texCoords = counts[1];
    }
    // Tested after both branches, so that a layout derived from an old vertex code meets the same
    // limits as one with stored counts.
    if (header.flags.blendWeights > kMaxBlendWeights || header.flags.texCoords > kMaxTexCoordSets) {
        ZR_LOG(LOG_LEVEL_ERROR, "CStaticVertexBuffer::ReadVertexBlock",
               "Formato de vertices no soportado en %s: %u pesos, %u coordenadas", reader.GetName(),
               unsigned(header.flags.blendWeights), unsigned(header.flags.texCoords));
        return false;
    }
    return true;
}
