#include "Engine/Scene/ModelStream.h"

#include <cstring>
#include <limits>

#include "Comun/DataFile.h"
#include "Comun/FastFile.h"

namespace {

constexpr std::int64_t kMaxPiece = std::numeric_limits<std::int32_t>::max();

}  // namespace

bool CModelStream::Skip(std::int64_t count) {
    if (count < 0 || count > Remaining()) {
        SeekTo(GetSize());
        return false;
    }
    return SeekTo(Tell() + count);
}

bool CFastFileModelStream::Read(void* destination, std::int64_t count) {
    if (count < 0 || count > kMaxPiece) return false;
    if (count == 0) return true;
    return m_file.Read(destination, static_cast<std::int32_t>(count));
}

std::int64_t CFastFileModelStream::Tell() const { return m_file.Tell(); }
std::int64_t CFastFileModelStream::GetSize() const { return m_file.GetSize(); }

bool CFastFileModelStream::SeekTo(std::int64_t position) {
    if (position < 0 || position > GetSize()) return false;
    return m_file.Seek(static_cast<std::int32_t>(position), 0);
}

const char* CFastFileModelStream::GetName() const { return m_file.GetName(); }

bool CDataFileModelStream::Read(void* destination, std::int64_t count) {
    if (count < 0 || count > kMaxPiece) return false;
    if (count == 0) return true;
    return m_file.Read(destination, static_cast<std::int32_t>(count));
}

std::int64_t CDataFileModelStream::Tell() const { return m_file.Tell(); }
std::int64_t CDataFileModelStream::GetSize() const { return m_file.GetSize(); }

bool CDataFileModelStream::SeekTo(std::int64_t position) {
    if (position < 0 || position > GetSize()) return false;
    return m_file.Seek(static_cast<std::int32_t>(position), 0);
}

const char* CDataFileModelStream::GetName() const { return m_file.GetName(); }

bool CMemoryModelStream::Read(void* destination, std::int64_t count) {
    if (count < 0 || static_cast<std::uint64_t>(count) > m_size - m_position) {
        m_position = m_size;
        return false;
    }
    if (count > 0) std::memcpy(destination, m_data + m_position, static_cast<std::size_t>(count));
    m_position += static_cast<std::size_t>(count);
    return true;
}

bool CMemoryModelStream::SeekTo(std::int64_t position) {
    if (position < 0 || static_cast<std::uint64_t>(position) > m_size) return false;
    m_position = static_cast<std::size_t>(position);
    return true;
}
