// Which registered entries a camera can see. Entries that do not move sit in a four-way tree of
// boxes, built again whenever their set changes, so whole groups are accepted or rejected by one
// box test; entries that move are tested one by one. Each entry's state gets 1 (seen) or -1 (not
// seen); an entry whose state is 0 is left alone. A camera is computed at most once per frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Primitives.h"

class C_Camera;
class SceneRenderEntry;

class SceneCullingCell {
public:
    SceneCullingCell() = default;
    virtual ~SceneCullingCell() = default;
    SceneCullingCell(const SceneCullingCell&) = delete;
    SceneCullingCell& operator=(const SceneCullingCell&) = delete;

    // Takes entries first .. first + count - 1 of the arrays (boxes parallel to entries); reorders
    // that range so each child owns a contiguous part of it.
    void Build(std::vector<SceneRenderEntry*>& entries, std::vector<T_BBox2>& boxes, int first, int count);

    int GetFirst() const { return m_first; }
    int GetEnd() const { return m_end; }
    int GetCount() const { return m_count; }
    const T_BBox2& GetBox() const { return m_box; }
    const std::vector<std::unique_ptr<SceneCullingCell>>& GetChildren() const { return m_children; }

private:
    friend class SceneCulling;
    // The four lists of a split, as positions into the range; false when no split separates the
    // entries (the cell then stays a leaf).
    bool Split(const std::vector<T_BBox2>& boxes, std::vector<int> lists[4]) const;

    int m_first = 0;
    int m_end = 0;
    int m_count = 0;
    T_BBox2 m_box{};
    std::vector<std::unique_ptr<SceneCullingCell>> m_children;
};

struct SceneCullingVisibility {
    virtual ~SceneCullingVisibility() = default;

    const C_Camera* camera = nullptr;
    std::uint32_t frame = 0;
    int visibleCount = 0;  // static entries seen
    int boxTests = 0;      // cell and entry box tests of the last computation
    int entryTests = 0;    // of those, tests of single entries (static and moving)
    int movingVisible = 0; // moving entries seen
};

class SceneCulling {
public:
    SceneCulling() = default;
    virtual ~SceneCulling();
    SceneCulling(const SceneCulling&) = delete;
    SceneCulling& operator=(const SceneCulling&) = delete;

    // Extra 0: a static entry (dirties the tree); else a moving one. -1 (logged) for a null entry
    // or one without an object; 0 otherwise. An entry already added is not added twice.
    int AddEntry(SceneRenderEntry* entry);
    // The last entry moves into the hole. 0; -1 when the entry is not here.
    int RemoveEntry(SceneRenderEntry* entry);
    int RebuildIfDirty();
    // Writes the states of every entry as seen by the camera, once per camera and frame. The tree
    // is rebuilt first when the set changed since the last build, so a removal after the scene's
    // update never leaves the tree pointing at a removed entry. -1 (logged) without a camera.
    int ComputeVisibility(const C_Camera* camera, std::uint32_t frame);
    void DeleteTree();
    // The camera's record, or null.
    const SceneCullingVisibility* FindVisibility(const C_Camera* camera) const;

    bool IsDirty() const { return m_dirty; }
    bool IsBuilt() const { return m_built; }
    const SceneCullingCell* GetRoot() const { return m_root.get(); }
    const std::vector<SceneRenderEntry*>& GetStaticEntries() const { return m_staticEntries; }
    const std::vector<SceneRenderEntry*>& GetMovingEntries() const { return m_movingEntries; }
    std::size_t GetVisibilityCount() const { return m_visibilities.size(); }
    // Tree builds so far.
    int GetBuildCount() const { return m_builds; }
    // Visibility computations actually run (not the ones answered from the frame's record).
    int GetComputeCount() const { return m_computes; }

    // How far the test camera is pulled back along its view, so that objects right beside and
    // behind the eye still count as seen.
    static constexpr float kPullBack = 15.0f;

private:
    void Cull(const SceneCullingCell& cell, const C_Camera& camera, SceneCullingVisibility& record);
    void MarkRange(const SceneCullingCell& cell, int state);

    bool m_dirty = false;
    std::vector<SceneRenderEntry*> m_staticEntries;
    std::vector<T_BBox2> m_staticBoxes;  // the static entries' boxes at the last build, same order
    std::vector<SceneRenderEntry*> m_movingEntries;
    std::vector<SceneCullingVisibility> m_visibilities;
    bool m_built = false;
    std::unique_ptr<SceneCullingCell> m_root;
    int m_builds = 0;
    int m_computes = 0;
};

// An entry's object box; an entry without an object gets an inverted (empty) box.
T_BBox2 SceneEntryBox(SceneRenderEntry* entry);
