// The battle's pool of paths: every path it ever made, handed out and taken back many times a
// second instead of allocated one by one. The last path given back is the next one handed out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "Rts/Ai/AIConstants.h"
#include "Rts/PathFinder.h"
#include "Services/Log.h"

namespace AI {

template <class T>
class PathStorage {
public:
    PathStorage() = default;
    ~PathStorage() {
        Release();
        for (Path<T>* path : m_orphans) delete path;
    }
    PathStorage(const PathStorage&) = delete;
    PathStorage& operator=(const PathStorage&) = delete;

    // INITIAL_PATH_NUMBER free paths with room for INITIAL_PATH_CAPACITY points each.
    void Init() {
        const std::int32_t n = std::clamp(RTSAIConstants().INITIAL_PATH_NUMBER, 0, kMaxPathPoolSize);
        const std::int32_t m = std::clamp(RTSAIConstants().INITIAL_PATH_CAPACITY, 0, kMaxPathPoolSize);
        ZR_LOG(LOG_LEVEL_NORMAL, kInitName, "Initializing PathStorage with %d paths of %d waypoints", n, m);
        m_paths.reserve(m_paths.size() + static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) {
            auto* path = new Path<T>();
            path->cells.reserve(static_cast<std::size_t>(m));
            path->link = m_free;
            m_free = path;
            m_paths.push_back(path);
        }
        ZR_LOG(LOG_LEVEL_NORMAL, kInitName, "PathStorage correctly initialized");
    }

    // An empty path the caller now holds.
    Path<T>* NewPath() {
        Path<T>* path = m_free;
        if (path) {
            m_free = path->link;
            // Empty, but with the room it had: a warm pool hands out paths without allocating.
            path->cells.clear();
        } else {
            path = new Path<T>();
            path->cells.reserve(static_cast<std::size_t>(std::clamp(RTSAIConstants().INITIAL_PATH_CAPACITY, 0, kMaxPathPoolSize)));
            m_paths.push_back(path);
        }
        path->MarkInUse();
        return path;
    }

    // A path given back twice (or never handed out) would end up with two holders: refused.
    // False for null and for a refused path.
    bool FreePath(Path<T>* path) {
        if (!path) return false;
        if (!path->IsInUse()) {
            ZR_LOG(LOG_LEVEL_ERROR, kFreeName, "A path that is not in use was given back");
            return false;
        }
        // A holder from before the last Release joins the current pool.
        if (!m_orphans.empty()) {
            auto at = std::find(m_orphans.begin(), m_orphans.end(), path);
            if (at != m_orphans.end()) {
                m_orphans.erase(at);
                m_paths.push_back(path);
            }
        }
        path->link = m_free;
        m_free = path;
        return true;
    }

    // Destroys the free paths and reports those still held. A held path is kept alive, not
    // destroyed under its holder: it joins the pool again when it is given back.
    void Release() {
        if (m_paths.empty()) return;
        ZR_LOG(LOG_LEVEL_NORMAL, kReleaseName, "Finalizing PathStorage");
        const std::size_t free = GetFreeCount();
        if (free != m_paths.size())
            ZR_LOG(LOG_LEVEL_NORMAL, kReleaseName, "PathStorage warning: %d path(s) has/have not been released",
                   static_cast<int>(m_paths.size() - free));
        for (Path<T>* path : m_paths) {
            if (path->IsInUse())
                m_orphans.push_back(path);
            else
                delete path;
        }
        m_paths.clear();
        m_free = nullptr;
        ZR_LOG(LOG_LEVEL_NORMAL, kReleaseName, "PathStorage correctly finalized");
    }

    std::size_t GetPathCount() const { return m_paths.size(); }
    std::size_t GetFreeCount() const {
        std::size_t count = 0;
        for (const Path<T>* p = m_free; p; p = p->link) ++count;
        return count;
    }
    std::size_t GetHeldCount() const { return m_paths.size() - GetFreeCount(); }
    std::size_t GetOrphanCount() const { return m_orphans.size(); }

private:
    static constexpr const char* kInitName = "AI::PathStorage<class T_MpPto>::Init";
    static constexpr const char* kReleaseName = "AI::PathStorage<class T_MpPto>::Release";
    static constexpr const char* kFreeName = "AI::PathStorage<class T_MpPto>::FreePath";

    std::vector<Path<T>*> m_paths;
    Path<T>* m_free = nullptr;
    // Paths still held when the pool was released.
    std::vector<Path<T>*> m_orphans;
};

}  // namespace AI
