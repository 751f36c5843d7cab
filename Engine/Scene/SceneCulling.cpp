/*
 * Sorts the static entries into a tree of boxes and marks which entries a camera sees. AddEntry
 * and RemoveEntry just edit the lists and set m_dirty; ComputeVisibility then rebuilds the tree if
 * needed, walks it through Cull and tests the moving entries itself. A build reorders
 * m_staticEntries and m_staticBoxes in step, so a cell is simply an index range into both arrays.
 * Those ranges hold until the static list changes, which is why RebuildIfDirty has to run before
 * the walk.
 */
#include "Engine/Scene/SceneCulling.h"

#include <algorithm>
#include <cmath>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/RenderEntry.h"
#include "Services/Log.h"

namespace {

constexpr float kBig = 3.4028235e38f;
// Below this many entries a cell is a leaf: testing them is cheaper than more cells.
constexpr int kLeafSize = 8;

// Neutral start for Union: min and max starting from the largest finite float take the other box's
// coordinates, so the empty box joined with (1,1,1)-(2,2,2) gives exactly that second box.
T_BBox2 EmptyBox() {
    T_BBox2 b;
    b.max = {-kBig, -kBig, -kBig};
    b.min = {kBig, kBig, kBig};
    return b;
}

T_BBox2 Union(const T_BBox2& a, const T_BBox2& b) {
    T_BBox2 u;
    u.max = {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)};
    u.min = {std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)};
    return u;
}

float Volume(const T_BBox2& b) {
    return std::fabs((b.max.z - b.min.z) * (b.max.y - b.min.y) * (b.max.x - b.min.x));
}

// How much the seed's volume rises if it has to take in the box; 0 when the box already lies
// inside. A 2x2x2 seed stretched to 3 along x goes from 8 to 12, a growth of 4.
float Growth(const T_BBox2& seed, const T_BBox2& box) { return std::fabs(Volume(Union(seed, box)) - Volume(seed)); }

}  // namespace

T_BBox2 SceneEntryBox(SceneRenderEntry* entry) {
    T_BBox2 box = EmptyBox();
    if (CDynamicObject* object = entry ? entry->GetObject() : nullptr) object->GetBoundingBox(box.max, box.min);
    return box;
}

// ---------------------------------------------------------------------------------------------
// Cells

void SceneCullingCell::Build(std::vector<SceneRenderEntry*>& entries, std::vector<T_BBox2>& boxes, int first,
                             int count) {
    m_children.clear();
    m_first = first;
    m_count = count;
    m_end = first + count;
    m_box = EmptyBox();
    for (int i = first; i < m_end; ++i) m_box = Union(m_box, boxes[static_cast<std::size_t>(i)]);
    if (count < kLeafSize) return;

    std::vector<int> lists[4];
    // Split succeeds only if no list took the whole range, so each child is smaller than its
    // parent and the recursion ends. On failure the cell stays a leaf, however many entries it
    // holds.
    if (!Split(boxes, lists)) return;

    // Write the lists back over the range in list order, so that each child owns a contiguous part.
    std::vector<SceneRenderEntry*> sortedEntries;
    std::vector<T_BBox2> sortedBoxes;
    sortedEntries.reserve(static_cast<std::size_t>(count));
    sortedBoxes.reserve(static_cast<std::size_t>(count));
    for (const std::vector<int>& list : lists) {
        for (int i : list) {
            sortedEntries.push_back(entries[static_cast<std::size_t>(i)]);
            sortedBoxes.push_back(boxes[static_cast<std::size_t>(i)]);
        }
    }
    // Copied back only once both sorted arrays are complete, because the lists hold positions in
    // the old order. Entries and boxes must move together: Cull reads box i as the box of entry i.
    std::copy(sortedEntries.begin(), sortedEntries.end(), entries.begin() + first);
    std::copy(sortedBoxes.begin(), sortedBoxes.end(), boxes.begin() + first);

    // With first = 10 and lists of 3, 0, 5 and 1 entries, the children start at 10, 13 and 18; the
    // empty list gets no child.
    int at = first;
    for (const std::vector<int>& list : lists) {
        if (list.empty()) continue;
        auto child = std::make_unique<SceneCullingCell>();
        child->Build(entries, boxes, at, static_cast<int>(list.size()));
        at += static_cast<int>(list.size());
        m_children.push_back(std::move(child));
    }
}

// Greedy and dependent on entry order: an entry joins the seed that grows least, and that seed
// keeps its larger size for the entries after it. The second try runs only when one list took
// everything.
bool SceneCullingCell::Split(const std::vector<T_BBox2>& boxes, std::vector<int> lists[4]) const {
    const vector3<float> c = (m_box.max + m_box.min) * 0.5f;
    // Four seeds over the quarters of the ground plane, all spanning the lower half in height.
    T_BBox2 seeds[4];
    seeds[0].min = {m_box.min.x, m_box.min.y, m_box.min.z};
    seeds[0].max = {c.x, c.y, c.z};
    seeds[1].min = {c.x, m_box.min.y, c.z};
    seeds[1].max = {m_box.max.x, c.y, m_box.max.z};
    seeds[2].min = {c.x, m_box.min.y, m_box.min.z};
    seeds[2].max = {m_box.max.x, c.y, c.z};
    seeds[3].min = {m_box.min.x, m_box.min.y, c.z};
    seeds[3].max = {c.x, c.y, m_box.max.z};

    for (int i = m_first; i < m_end; ++i) {
        const T_BBox2& o = boxes[static_cast<std::size_t>(i)];
        float g[4];
        // In a cell from (0,0,0) to (10,4,10) the fresh seeds have volume 50. An entry at
        // (1,0,1)-(2,1,2) grows them by 0, 112, 40 and 40, so it goes to seed 0.
        for (int s = 0; s < 4; ++s) g[s] = Growth(seeds[s], o);
        int pick = 3;  // every tie goes to the last seed
        if (g[0] < g[1] && g[0] < g[2] && g[0] < g[3])
            pick = 0;
        else if (g[1] < g[0] && g[1] < g[2] && g[1] < g[3])
            pick = 1;
        else if (g[2] < g[0] && g[2] < g[1] && g[2] < g[3])
            pick = 2;
        lists[pick].push_back(i);
        seeds[pick] = Union(seeds[pick], o);
    }
    // A list with all the entries separates nothing. Eight identical unit boxes do this: each seed
    // would grow from 0.125 to 1, the tie picks seed 3, and that seed then takes the rest at no
    // growth.
    auto holdsAll = [&] {
        for (int s = 0; s < 4; ++s) {
            if (static_cast<int>(lists[s].size()) == m_count) return true;
        }
        return false;
    };
    if (!holdsAll()) return true;

    // Two halves along the longest extent.
    for (int s = 0; s < 4; ++s) lists[s].clear();
    const vector3<float> e = m_box.max - m_box.min;
    T_BBox2 h1 = m_box;
    T_BBox2 h2 = m_box;
    if (e.x > e.z && e.x > e.y) {
        h1.max.x = c.x;
        h2.min.x = c.x;
    } else if (e.z > e.x && e.z > e.y) {
        h1.max.z = c.z;
        h2.min.z = c.z;
    } else {
        h1.max.y = c.y;
        h2.min.y = c.y;
    }
    const float v1 = Volume(h1);
    const float v2 = Volume(h2);
    T_BBox2 r1 = h1;
    T_BBox2 r2 = h2;
    for (int i = m_first; i < m_end; ++i) {
        const T_BBox2& o = boxes[static_cast<std::size_t>(i)];
        r1 = Union(r1, o);
        r2 = Union(r2, o);
        lists[std::fabs(Volume(r1) - v1) < std::fabs(Volume(r2) - v2) ? 0 : 1].push_back(i);
    }
    // For those eight identical boxes both halves grow from 0.5 to 1, the tie fills list 1 with
    // all of them, and the result is false.
    return !holdsAll();
}

// ---------------------------------------------------------------------------------------------
// Culling

SceneCulling::~SceneCulling() = default;

int SceneCulling::AddEntry(SceneRenderEntry* entry) {
    if (!entry || !entry->GetObject()) {
        ZR_LOG(LOG_LEVEL_ERROR, "SceneCulling::AddEntry", "Render entry without an object refused");
        return -1;
    }
    std::vector<SceneRenderEntry*>& list = entry->GetExtra() == 0 ? m_staticEntries : m_movingEntries;
    if (std::find(list.begin(), list.end(), entry) != list.end()) return 0;
    list.push_back(entry);
    // Moving entries are not in the tree, so only a new static entry calls for a rebuild.
    if (&list == &m_staticEntries) m_dirty = true;
    return 0;
}

// Searches both lists by pointer alone and never reads the entry, so the result does not depend on
// what GetExtra returns by now.
int SceneCulling::RemoveEntry(SceneRenderEntry* entry) {
    auto takeOut = [entry](std::vector<SceneRenderEntry*>& list) {
        auto it = std::find(list.begin(), list.end(), entry);
        if (it == list.end()) return false;
        *it = list.back();
        list.pop_back();
        return true;
    };
    if (takeOut(m_staticEntries)) {
        m_dirty = true;
        return 0;
    }
    return takeOut(m_movingEntries) ? 0 : -1;
}

int SceneCulling::RebuildIfDirty() {
    if (!m_dirty) return 0;
    // Static boxes are read from the objects only here; a static object that moves later is culled
    // with its old box until the next build.
    m_staticBoxes.resize(m_staticEntries.size());
    for (std::size_t i = 0; i < m_staticEntries.size(); ++i) m_staticBoxes[i] = SceneEntryBox(m_staticEntries[i]);
    m_root = std::make_unique<SceneCullingCell>();
    m_root->Build(m_staticEntries, m_staticBoxes, 0, static_cast<int>(m_staticEntries.size()));
    m_built = true;
    m_dirty = false;
    ++m_builds;
    return 0;
}

void SceneCulling::DeleteTree() {
    m_root.reset();
    m_built = false;
    // Without a tree the static entries are found again at the next build.
    if (!m_staticEntries.empty()) m_dirty = true;
}

const SceneCullingVisibility* SceneCulling::FindVisibility(const C_Camera* camera) const {
    for (const SceneCullingVisibility& v : m_visibilities) {
        if (v.camera == camera) return &v;
    }
    return nullptr;
}

// The states live in the entries, not in the record, so they show the camera computed last. A
// repeated call for the same camera and frame returns before touching anything, even if entries
// were added or removed in between.
int SceneCulling::ComputeVisibility(const C_Camera* camera, std::uint32_t frame) {
    if (!camera) {
        ZR_LOG(LOG_LEVEL_ERROR, "SceneCulling::ComputeVisibility", "No camera to cull with");
        return -1;
    }
    std::size_t index = 0;
    while (index < m_visibilities.size() && m_visibilities[index].camera != camera) ++index;
    if (index < m_visibilities.size()) {
        if (m_visibilities[index].frame == frame) return 0;
    } else {
        // A new record skips the frame comparison; its default frame is 0, so a first call with
        // frame 0 would otherwise be taken as already done.
        m_visibilities.emplace_back();
        m_visibilities.back().camera = camera;
    }
    SceneCullingVisibility& record = m_visibilities[index];
    record.frame = frame;
    record.visibleCount = 0;
    record.boxTests = 0;
    record.entryTests = 0;
    record.movingVisible = 0;
    ++m_computes;

    // The tree's ranges index the static array as it was at the build; a removal since then has
    // moved entries around (or freed one), so the tree must follow the array before it is walked.
    RebuildIfDirty();

    // Works on a copy so the caller's camera keeps its place. Eye and target shift by the same
    // amount, which preserves the view direction: eye z = 0 and target z = 10 become -15 and -5.
    C_Camera test(*camera);
    vector3<float> d = test.GetTarget() - test.GetPosition();
    d.SafeNormalize();
    const vector3<float> eye = test.GetPosition() - d * kPullBack;
    const vector3<float> target = test.GetTarget() - d * kPullBack;
    test.SetPosition(&eye);
    test.SetTarget(&target);
    test.Update();

    if (m_built && m_root) Cull(*m_root, test, record);

    for (SceneRenderEntry* entry : m_movingEntries) {
        const int r = test.CullBox(SceneEntryBox(entry));
        ++record.boxTests;
        ++record.entryTests;
        // Counted even when the entry's state is 0 and therefore not written; the static counts in
        // Cull work the same way.
        if (r != BOX_OUTSIDE) ++record.movingVisible;
        if (entry->GetState() != 0) entry->SetState(r != BOX_OUTSIDE ? 1 : -1);
    }
    return 0;
}

void SceneCulling::MarkRange(const SceneCullingCell& cell, int state) {
    for (int i = cell.m_first; i < cell.m_end; ++i) {
        SceneRenderEntry* entry = m_staticEntries[static_cast<std::size_t>(i)];
        if (entry->GetState() != 0) entry->SetState(state);
    }
}

// A cell fully outside or inside settles its whole range with one test. Only a cell that straddles
// the view is opened: its children are walked, or, in a leaf, each entry's own box is tested.
void SceneCulling::Cull(const SceneCullingCell& cell, const C_Camera& camera, SceneCullingVisibility& record) {
    ++record.boxTests;
    const int r = camera.CullBox(cell.m_box);
    if (r == BOX_OUTSIDE) {
        MarkRange(cell, -1);
        return;
    }
    if (r == BOX_INSIDE) {
        MarkRange(cell, 1);
        record.visibleCount += cell.m_count;
        return;
    }
    if (!cell.m_children.empty()) {
        for (const auto& child : cell.m_children) Cull(*child, camera, record);
        return;
    }
    for (int i = cell.m_first; i < cell.m_end; ++i) {
        SceneRenderEntry* entry = m_staticEntries[static_cast<std::size_t>(i)];
        ++record.boxTests;
        ++record.entryTests;
        const bool seen = camera.CullBox(m_staticBoxes[static_cast<std::size_t>(i)]) != BOX_OUTSIDE;
        if (seen) ++record.visibleCount;
        if (entry->GetState() != 0) entry->SetState(seen ? 1 : -1);
    }
}
