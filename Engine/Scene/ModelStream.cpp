/*
 * Checks a position against the model's size before handing it to the file, and turns a skip into
 * such a seek.
 */
#include "Engine/Scene/ModelStream.h"

#include "Comun/DataFile.h"
#include "Comun/FastFile.h"

bool CModelStream::Skip(std::int64_t count) {
    // A bad skip leaves the stream at its end, so nothing remains to be read: with 10 bytes left,
    // Skip(11) fails there while Skip(10) succeeds.
    if (count < 0 || count > Remaining()) {
        SeekTo(GetSize());
        return false;
    }
    return SeekTo(Tell() + count);
}

std::int64_t CFastFileModelStream::Tell() const { return m_file.Tell(); }
std::int64_t CFastFileModelStream::GetSize() const { return m_file.GetSize(); }

bool CFastFileModelStream::SeekTo(std::int64_t position) {
    if (position < 0 || position > GetSize()) return false;
    return m_file.Seek(static_cast<std::int32_t>(position), 0);
}

std::int64_t CDataFileModelStream::Tell() const { return m_file.Tell(); }
std::int64_t CDataFileModelStream::GetSize() const { return m_file.GetSize(); }

bool CDataFileModelStream::SeekTo(std::int64_t position) {
    if (position < 0 || position > GetSize()) return false;
    return m_file.Seek(static_cast<std::int32_t>(position), 0);
}

