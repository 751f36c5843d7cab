/*
 * Mirrors one path onto the archive and back: flag, then count, then points, so a change to the
 * order in one method must be made in the other. The reader fills a record borrowed from the path
 * service and hands it to the caller only once every point has arrived.
 */
#include "Rts/PathDescriptor.h"

#include "Services/Log.h"

void CPathMPDescriptor::Serialize(T_CellPath* const& path, CSerializer& archive) const {
    const bool present = path != nullptr;
    m_present.Serialize(present, archive);
    if (!present) return;
    const std::size_t size = path->cells.size();
    ZR_LOG(LOG_LEVEL_NORMAL, "CPathMPDescriptor::Serialize", "Path really exists. Size = %zu", size);
    // The flag is already written here, so the archive is failed rather than left looking
    // complete.
    if (size > kMaxPoints) {
        archive.Fail("a path of more than 9999 points cannot be written: its reader would not read the points");
        return;
    }
    const unsigned int count = static_cast<unsigned int>(size);
    m_size.Serialize(count, archive);
    for (const T_MpPto& point : path->cells) {
        if (archive.Failed()) return;
        m_point.Serialize(point, archive);
    }
}

void CPathMPDescriptor::Unserialize(T_CellPath*& path, CSerializer& archive) const {
    bool present = false;
    m_present.Unserialize(present, archive);
    if (archive.Failed()) return;
    if (!present) {
        path = nullptr;
        return;
    }
    unsigned int count = 0;
    m_size.Unserialize(count, archive);
    if (archive.Failed()) return;
    ZR_LOG(LOG_LEVEL_NORMAL, "CPathMPDescriptor::Unserialize", "Pathsize %u", count);
    if (count == 0) {
        path = nullptr;
        return;
    }
    if (count > kMaxPoints) {
        path = nullptr;
        archive.Fail("a path count of 10000 or more: its points are not read");
        return;
    }
    // Asked before the pool is touched, so a refused count takes no record and resizes nothing.
    if (!archive.AcceptCount(count, sizeof(T_MpPto))) return;
    IRTSPathFinder* paths = RTSPathFinder::Get();
    T_CellPath* fresh = paths->TakePath();
    fresh->cells.resize(count);
    for (T_MpPto& point : fresh->cells) {
        m_point.Unserialize(point, archive);
        if (archive.Failed()) break;
    }
    if (archive.Failed()) {
        // The half-filled record returns to the pool, and the caller's pointer keeps its old
        // value.
        paths->GivePath(fresh);
        return;
    }
    path = fresh;
}
