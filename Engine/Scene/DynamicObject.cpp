/*
 * Implements a scene tree node: reading it from a model stream, placing it in the world, bounding
 * it, choosing its detail level, copying it, and running the camera and ray passes. Setters write
 * only the local parts and mark matrices, cached values and bounds stale; getters recompute them
 * on demand, taking matrices from the parent down and boxes from the children up. A node's
 * transform record may be shared between an object and its detail variants, so validity flags live
 * partly in the record and partly in the object. A render pass must test the camera box before
 * choosing a detail level, because the test stores the distance that the choice reads. The light
 * direction is one value for the whole process and enters a shadow box when that box is
 * recomputed.
 */
#include "Engine/Scene/DynamicObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Comun/DataFile.h"
#include "Comun/FastFile.h"
#include "Comun/Geometry.h"
#include "Comun/MatrixOps.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"

namespace {

// Kept at unit length by SetLightDirection, because UpdateShadowBounds uses each component
// directly as a factor between -1 and 1.
vector3<float> g_lightDirection{0.0f, -1.0f, 0.0f};
float g_lightScalar = 0.0f;

// Widens the box axis by axis to take in p. Passing both corners of another box merges that box,
// provided boxMax and boxMin already hold a real point to start from.
void Grow(vector3<float>& boxMax, vector3<float>& boxMin, const vector3<float>& p) {
    boxMax.x = std::max(boxMax.x, p.x);
    boxMax.y = std::max(boxMax.y, p.y);
    boxMax.z = std::max(boxMax.z, p.z);
    boxMin.x = std::min(boxMin.x, p.x);
    boxMin.y = std::min(boxMin.y, p.y);
    boxMin.z = std::min(boxMin.z, p.z);
}

}  // namespace

// The order of the factors matters: with a = x and b = y (the other components 0) the result has z
// = 1, while swapping them gives z = -1. The result is not normalised.
_TQUATERNION MultiplyQuaternions(const _TQUATERNION& a, const _TQUATERNION& b) {
    _TQUATERNION r;
    r.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    r.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
    r.y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
    r.z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
    return r;
}

// The record exists from construction on, because the methods dereference m_node without testing
// it.
CDynamicObject::CDynamicObject() : m_node(CAffineParts::Create(T_AffineParts{})) {}

CDynamicObject::~CDynamicObject() = default;

void CDynamicObject::SetVisible(bool visible) {
    m_visible = visible;
    for (auto& child : m_children)
        if (child) child->SetVisible(visible);
    for (auto& variant : m_variants) variant->SetVisible(visible);
}

// Wraps the file in a stream that lives only for this call, then goes through the virtual Load, so
// a derived class's reader also serves both kinds of file.
bool CDynamicObject::LoadFromFile(CFastFile& file, const char* textureFolder) {
    CFastFileModelStream stream(file);
    return Load(stream, textureFolder);
}

bool CDynamicObject::LoadFromPack(CDataFile& file, const char* textureFolder) {
    CDataFileModelStream stream(file);
    return Load(stream, textureFolder);
}

// The stream holds a node record, a 4-byte child count and then the children. Nothing in the
// object changes until both record and count have been read, so a failure before FinishLoad leaves
// it as it was.
bool CDynamicObject::Load(CModelStream& stream, const char* textureFolder) {
    modelfile::T_NodeRecord record;
    if (!modelfile::ReadNodeRecord(stream, record)) return false;
    std::int32_t childCount = 0;
    if (!stream.Read(&childCount, 4)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CDynamicObject::LoadFromFile", "Objeto %s truncado en %s", record.name.c_str(),
               stream.GetName());
        return false;
    }
    return FinishLoad(stream, textureFolder, record, nullptr, true, childCount);
}

// Reads the same layout as Load, but the node gets a fresh transform record, its parts are taken
// without clean-up, and its matrix is computed under the given parent.
bool CDynamicObject::LoadAsChild(CModelStream& stream, const char* textureFolder, CDynamicObject* parent) {
    modelfile::T_NodeRecord record;
    if (!modelfile::ReadNodeRecord(stream, record)) return false;
    std::int32_t childCount = 0;
    if (!stream.Read(&childCount, 4)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CDynamicObject::LoadAsChildFromFile", "Objeto %s truncado en %s",
               record.name.c_str(), stream.GetName());
        return false;
    }
    return FinishLoad(stream, textureFolder, record, parent, false, childCount);
}

bool CDynamicObject::FinishLoad(CModelStream& stream, const char* textureFolder, const modelfile::T_NodeRecord& record,
                                CDynamicObject* parent, bool topLevel, std::int32_t childCount) {
    SetName(record.name.c_str());
    if (topLevel) {
        // The existing record is refilled rather than replaced, so whoever else holds it sees the
        // new parts.
        m_node->m_parts = record.parts;
        m_node->Clean();
    } else {
        m_node = CAffineParts::Create(record.parts);
    }
    // Parts were written without a setter, so the caches have to be dropped by hand; with the flag
    // still set, UpdateTransform would return at once and keep the old matrix.
    m_node->m_matrixValid = false;
    m_boundsValid = false;
    m_cacheBits = 0;
    // Must come before UpdateTransform, which multiplies by the parent's matrix, and before
    // LoadChildren, whose depth check counts parents.
    m_parent = parent;
    UpdateTransform();
    if (!LoadChildren(stream, textureFolder, childCount)) return false;
    // The parent's box may have been computed without this child, so it goes stale up the chain.
    if (!topLevel) InvalidateParents();
    return true;
}

bool CDynamicObject::LoadChildren(CModelStream& stream, const char* textureFolder, std::int32_t count) {
    // Children from an earlier load are destroyed even when the new count is zero or turns out to
    // be invalid.
    m_children.clear();
    if (count == 0) return true;
    // Every child starts with a whole node record: a count the file cannot hold is a lie.
    if (count < 0 || count > stream.Remaining() / modelfile::kNodeRecordSize) {
        ZR_LOG(LOG_LEVEL_ERROR, "CDynamicObject::LoadChildrenFromFile", "Numero de hijos no valido (%d) en objeto %s",
               count, m_name.c_str());
        return false;
    }
    // Limits the recursion through LoadAsChild and FinishLoad. A node at the limit still loads if
    // it has no children, because a zero count has already returned.
    if (GetDepth() >= modelfile::kMaxDepth) {
        ZR_LOG(LOG_LEVEL_ERROR, "CDynamicObject::LoadChildrenFromFile", "Arbol demasiado profundo en objeto %s",
               m_name.c_str());
        return false;
    }
    m_children.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t raw[modelfile::kNodeRecordSize];
        // Peeks at the record: the bytes are read to find the class code, then the stream steps
        // back by the same amount, because LoadAsChild reads the record again from its start.
        if (!stream.Read(raw, sizeof raw) || !stream.SeekTo(stream.Tell() - modelfile::kNodeRecordSize)) {
            ZR_LOG(LOG_LEVEL_ERROR, "CDynamicObject::LoadChildrenFromFile", "Hijo truncado en objeto %s",
                   m_name.c_str());
            return false;
        }
        std::int32_t classCode = 0;
        std::memcpy(&classCode, raw + modelfile::kNodeClassOffset, 4);
        std::unique_ptr<CDynamicObject> child = CreateSceneObjectByKind(static_cast<std::uint32_t>(classCode));
        if (!child) {
            // The child's length is not known, so nothing after it can be found: the model fails.
            ZR_LOG(LOG_LEVEL_NORMAL, "CDynamicObject::LoadChildrenFromFile", "Fallo al cargar los hijos del objeto %s",
                   m_name.c_str());
            ZR_LOG(LOG_LEVEL_NORMAL, "CDynamicObject::LoadChildrenFromFile", "Tipo de hijo incorrecto en objeto %s",
                   m_name.c_str());
            return false;
        }
        CDynamicObject* loaded = child.get();
        // The child is owned before it is loaded, so a failure halfway leaves it in the tree to be
        // destroyed with this object. The raw pointer stays good because moving the unique_ptr
        // does not move the object.
        m_children.push_back(std::move(child));
        if (!loaded->LoadAsChild(stream, textureFolder, this)) return false;
    }
    return true;
}

// A root has depth 0 and its direct children depth 1.
int CDynamicObject::GetDepth() const {
    int depth = 0;
    for (const CDynamicObject* p = m_parent; p; p = p->m_parent) ++depth;
    return depth;
}

// Own matrix first, parent's second: the translation sits in the fourth row, so points are
// multiplied from the left. With plain translations, a local x of 1 under a parent at x = 10 gives
// m41 = 11. Asking the parent for its matrix brings the whole chain above up to date first.
void CDynamicObject::UpdateTransform() {
    if (m_node->m_matrixValid) return;
    T_Matrix44 world = ComposeAffineMatrix(m_node->m_parts);
    if (m_parent) world = world * m_parent->GetWorldMatrix();
    m_node->m_worldMatrix = world;
    m_node->m_matrixValid = true;
}

// The reference points into the node's record, so its contents change when the matrix is next
// recomputed, and it should not be held across a change of record.
const T_Matrix44& CDynamicObject::GetWorldMatrix() {
    UpdateTransform();
    return m_node->m_worldMatrix;
}

void CDynamicObject::InvalidateTransform() {
    // A stale matrix means that the nodes below were already marked, since a child can only become
    // valid by validating its parents. Repeated setter calls therefore cost one walk until someone
    // asks for a matrix again.
    if (!m_node->m_matrixValid) return;
    m_node->m_matrixValid = false;
    m_boundsValid = false;
    m_cacheBits = 0;
    for (auto& child : m_children)
        if (child && child->m_node->m_matrixValid) child->InvalidateTransform();
    // The variants stand where this object stands (their equally named nodes share its records),
    // so whatever of theirs was computed from the old place goes stale too.
    for (auto& variant : m_variants) {
        variant->m_boundsValid = false;
        variant->m_cacheBits = 0;
        // A variant that shares this object's record already reads as invalid here, because the
        // flag was cleared above. Its own InvalidateTransform would return at the first test, so
        // its children are visited directly instead.
        if (variant->m_node->m_matrixValid) {
            variant->InvalidateTransform();
            continue;
        }
        for (auto& child : variant->m_children)
            if (child && child->m_node->m_matrixValid) child->InvalidateTransform();
    }
    // Moving a node changes the boxes above it. If the parent's bounds are already stale, there is
    // nothing to pass on.
    if (m_parent && m_parent->m_boundsValid) m_parent->InvalidateParents();
}

void CDynamicObject::InvalidateParents() {
    m_boundsValid = false;
    // The walk stops at the first ancestor with stale bounds and relies on those above it being
    // stale too, since UpdateBounds refreshes the child boxes it merges before it marks its own as
    // valid.
    for (CDynamicObject* p = m_parent; p && p->m_boundsValid; p = p->m_parent) p->m_boundsValid = false;
}

vector3<float> CDynamicObject::GetPosition() {
    // The bit alone is not enough: the matrix flag lives in a record that other nodes may share,
    // and one of them can clear it without touching this object's bits.
    if (!(m_cacheBits & 1) || !m_node->m_matrixValid) {
        const T_Matrix44& m = GetWorldMatrix();
        m_worldPosition = {m.m41, m.m42, m.m43};
        m_cacheBits |= 1;
    }
    return m_worldPosition;
}

_TQUATERNION CDynamicObject::GetWorldRotation() {
    // A valid matrix means the whole chain above is valid too (invalidation walks down through
    // valid matrices), so the cached rotation is only trusted together with it.
    if (!(m_cacheBits & 2) || !m_node->m_matrixValid) {
        // Makes the matrix valid again, so the rotation cached here can be used by the next call
        // instead of walking the parents each time.
        UpdateTransform();
        // Own rotation times the parent's world rotation, the same order as the matrices in
        // UpdateTransform. The parent answers recursively from its own cache.
        m_worldRotation = m_parent ? MultiplyQuaternions(m_node->m_parts.q, m_parent->GetWorldRotation())
                                   : m_node->m_parts.q;
        m_cacheBits |= 2;
    }
    return m_worldRotation;
}

void CDynamicObject::SetAffineParts(const T_AffineParts& parts) {
    m_node->m_parts = parts;
    InvalidateTransform();
    // InvalidateTransform leaves the bits alone when the matrix was already stale, so they are
    // cleared here on either path.
    m_cacheBits = 0;
}

void CDynamicObject::SetRotation(const _TQUATERNION& q) {
    m_node->m_parts.q = q;
    InvalidateTransform();
}

void CDynamicObject::Rotate(const _TQUATERNION& r) {
    // The new rotation goes on the left of the stored one. The product is kept as it comes, so an
    // r that is not of unit length also changes the length of the stored quaternion.
    m_node->m_parts.q = MultiplyQuaternions(r, m_node->m_parts.q);
    InvalidateTransform();
}

void CDynamicObject::SetPosition(const vector3<float>& t) {
    m_node->m_parts.t = t;
    InvalidateTransform();
}

void CDynamicObject::Translate(const vector3<float>& d) {
    m_node->m_parts.t += d;
    InvalidateTransform();
}

void CDynamicObject::SetScale(const vector3<float>& k) {
    m_node->m_parts.k = k;
    InvalidateTransform();
}

// Starts from a box that is just the node's position and grows it by each child's world box. At
// the origin, a child spanning (1, -1, 0) to (3, 1, 2) gives (0, -1, 0) to (3, 1, 2). A node
// without children keeps a box of zero size at its position.
void CDynamicObject::UpdateBounds() {
    if (m_boundsValid) return;
    UpdateTransform();
    const vector3<float> p = GetPosition();
    m_node->m_boxMax = p;
    m_node->m_boxMin = p;
    for (auto& child : m_children) {
        // A child with this text anywhere in its name, in this exact case, does not enlarge the
        // box; its whole subtree is left out with it.
        if (!child || child->m_name.find("VLight") != std::string::npos) continue;
        vector3<float> childMax, childMin;
        child->GetBoundingBox(childMax, childMin);
        Grow(m_node->m_boxMax, m_node->m_boxMin, childMax);
        Grow(m_node->m_boxMax, m_node->m_boxMin, childMin);
    }
    GetLocalBBox();
    UpdateShadowBounds();
    GetBoundingRadius();
    // Set last, once the box, the corners and the shadow box have been brought up to date, because
    // the test at the top then skips all of that work.
    m_boundsValid = true;
}

void CDynamicObject::GetBoundingBox(vector3<float>& boxMax, vector3<float>& boxMin) {
    UpdateBounds();
    boxMax = m_node->m_boxMax;
    boxMin = m_node->m_boxMin;
}

float CDynamicObject::GetBoundingRadius() { return m_node->ComputeSize(); }

void CDynamicObject::SetLightDirection(const vector3<float>& direction, float scalar) {
    vector3<float> d = direction;
    const float length = d.Length();
    // Written as a negated comparison so that a NaN length is refused along with a zero one;
    // either would spoil the division below.
    if (!(length > 0.0f)) return;
    d /= length;
    if (d.x == g_lightDirection.x && d.y == g_lightDirection.y && d.z == g_lightDirection.z) return;
    g_lightDirection = d;
    g_lightScalar = scalar;
}

// Stretches the node box along the light. For a box from (-1, 0, -1) to (1, 2, 1) and light (0,
// -1, 0), b is 2 / 2 = 1; each minimum moves out by (component - 1) x b, giving (-2, -2, -2), and
// the final margin makes the result (-3, -3, -3) to (2, 3, 2).
void CDynamicObject::UpdateShadowBounds() {
    const vector3<float>& M = m_node->m_boxMax;
    const vector3<float>& m = m_node->m_boxMin;
    const vector3<float>& L = g_lightDirection;
    // Under a downward light the reach is half the box height divided by the steepness, so it
    // grows as the light flattens: height 2 with L.y = -0.1 gives 10. For a level or upward light
    // that quotient is not used, which also avoids dividing by zero.
    const float b = L.y < 0.0f ? (M.y - m.y) / (2.0f * std::fabs(L.y)) : 0.8f * m_node->GetSize();
    const float la[3] = {L.x, L.y, L.z};
    const float mx[3] = {M.x, M.y, M.z};
    const float mn[3] = {m.x, m.y, m.z};
    float outMax[3], outMin[3];
    for (int a = 0; a < 3; ++a) {
        outMax[a] = mx[a];
        outMin[a] = mn[a];
        // Each axis is extended on one side only: the maximum for a positive component, the
        // minimum for a negative or zero one.
        if (la[a] > 0.0f)
            outMax[a] = mx[a] + (1.0f + la[a]) * b;
        else
            outMin[a] = mn[a] + (la[a] - 1.0f) * b;
    }
    m_shadowMax = {outMax[0] + 1.0f, outMax[1] + 1.0f, outMax[2] + 1.0f};
    m_shadowMin = {outMin[0] - 1.0f, outMin[1] - 1.0f, outMin[2] - 1.0f};
}

const T_BBox8& CDynamicObject::GetLocalBBox() {
    if (!m_cornersComputed) {
        m_localCorners = MakeBBox8(m_node->m_boxMax, m_node->m_boxMin);
        m_cornersComputed = true;
    }
    return m_localCorners;
}

void CDynamicObject::UpdateWorldBBox() {
    // Has to run first, because UpdateBounds is what fills the local corners transformed below.
    UpdateBounds();
    const T_Matrix44& world = GetWorldMatrix();
    for (std::size_t i = 0; i < 8; ++i) m_worldCorners.corner[i] = matrix_ops::TransformCoord(m_localCorners.corner[i], world);
}

const T_BBox8& CDynamicObject::GetWorldBBox() {
    UpdateWorldBBox();
    return m_worldCorners;
}

void CDynamicObject::AddChild(std::unique_ptr<CDynamicObject> child) {
    if (!child) return;
    child->m_parent = this;
    // The child's matrix was computed without this parent. Its parts are kept and now count
    // relative to this object, so its place in the world may change.
    child->InvalidateTransform();
    child->m_node->m_matrixValid = false;
    m_children.push_back(std::move(child));
    // Needed on its own account: the call above returns early for a child whose matrix was already
    // stale, and then leaves this object's bounds untouched.
    InvalidateParents();
}

// Searches depth-first and returns the first exact match, this object included. Below it, the
// children of the current detail variant are searched in place of its own, so the answer can
// change with the detail level.
CDynamicObject* CDynamicObject::FindChild(const char* name) {
    if (!name) return nullptr;
    if (m_name == name) return this;
    const CDynamicObject* source = m_currentLOD >= 0 && m_currentLOD < static_cast<int>(m_variants.size())
                                       ? m_variants[static_cast<std::size_t>(m_currentLOD)].get()
                                       : this;
    for (const auto& child : source->m_children)
        if (child)
            if (CDynamicObject* found = child->FindChild(name)) return found;
    return nullptr;
}

void CDynamicObject::SetLODDistance(int index, float distance) {
    if (index < 0 || index > 4) return;
    // The distances are steps, not absolute values: each of the first four thresholds is the sum
    // of the steps up to it. Setting step 0 to 10 while the others are 1 gives 10, 11, 12 and 13.
    m_lodDistances[index] = distance;
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        sum += m_lodDistances[i];
        m_lodThresholds[i] = sum;
    }
}

// ---- Detail levels ---------------------------------------------------------------------------

bool CDynamicObject::AddLOD(std::unique_ptr<CDynamicObject> variant) {
    if (!variant) return false;
    CDynamicObject* added = variant.get();
    m_variants.push_back(std::move(variant));
    // Done while the variant still has its own record. A variant whose root has a different name
    // never shares this object's record, so these two calls are what place it.
    added->SetPosition(m_node->m_parts.t);
    added->SetRotation(m_node->m_parts.q);
    added->UpdateWorldBBox();
    // Comes last, because from here on a setter on a shared node of the variant would move this
    // tree as well.
    ShareTransformsWith(*added);
    return true;
}

CDynamicObject* CDynamicObject::GetLOD(int n) const {
    if (n == 0) return const_cast<CDynamicObject*>(this);
    if (n < 0 || n > static_cast<int>(m_variants.size())) return nullptr;
    // Levels are one higher than variant indices: with two variants, levels 0 to 2 are valid and
    // level 2 is m_variants[1].
    return m_variants[static_cast<std::size_t>(n - 1)].get();
}

bool CDynamicObject::SetCurrentLOD(int n) {
    if (n < 0 || n > static_cast<int>(m_variants.size())) return false;
    m_currentLOD = n - 1;
    return true;
}

CDynamicObject* CDynamicObject::GetCurrentLODObject() const {
    if (m_currentLOD >= 0 && m_currentLOD < static_cast<int>(m_variants.size()))
        return m_variants[static_cast<std::size_t>(m_currentLOD)].get();
    return const_cast<CDynamicObject*>(this);
}

int CDynamicObject::SelectLOD() {
    if (m_variants.empty()) return m_currentLOD;
    // A size of zero would make the division below meaningless, so it is computed now if the
    // record has none yet.
    float size = m_node->GetSize();
    if (size == 0.0f) size = GetBoundingRadius();
    // Without a scene or camera the field of view stays 0, so the value is 0 for a non-zero size,
    // which any non-negative first threshold accepts: the object itself is chosen.
    float fov = 0.0f;
    if (korvex::ISceneManager* scene = GetCurrentSceneManager())
        if (const C_Camera* camera = scene->GetCamera()) fov = camera->GetFovX();
    return SelectLODForValue(m_cameraDistance * fov / (4.0f * size));
}

// With the initial thresholds 1, 2, 3, 4 and two variants, v = 0.5 stops at position 0 and gives
// -1, the object itself; v = 2.5 stops at position 2 and gives variant 1; v = 3.5 would give 2 and
// is clamped to 1. A NaN fails every comparison and ends at the last variant.
int CDynamicObject::SelectLODForValue(float v) {
    const int last = static_cast<int>(m_variants.size()) - 1;
    int index = last;
    for (int position = 0; position < 6; ++position) {
        if (m_lodThresholds[position] >= v) {
            index = position - 1;
            break;
        }
    }
    m_currentLOD = std::clamp(index, -1, last);
    return m_currentLOD;
}

void CDynamicObject::CollectNodes(std::vector<CDynamicObject*>& list) {
    list.push_back(this);
    for (const auto& child : GetCurrentLODObject()->m_children)
        if (child) child->CollectNodes(list);
}

// Compares every pair of nodes from the two trees, each taken at its current detail level. If
// several nodes here carry the same name, the last one collected supplies the record.
void CDynamicObject::ShareTransformsWith(CDynamicObject& other) {
    std::vector<CDynamicObject*> mine, theirs;
    CollectNodes(mine);
    other.CollectNodes(theirs);
    for (CDynamicObject* a : mine) {
        for (CDynamicObject* b : theirs) {
            if (a == b || a->m_name != b->m_name || a->m_node == b->m_node) continue;
            b->m_node = a->m_node;
            // The node may now stand somewhere else, so whatever it had cached from its old record
            // is dropped.
            b->m_boundsValid = false;
            b->m_cacheBits = 0;
        }
    }
}

// ---- Copies ----------------------------------------------------------------------------------

bool CDynamicObject::CopyFrom(const CDynamicObject& master, CDynamicObject* parent) {
    if (&master == this) return true;
    // A master inside this object's own tree would be destroyed by the copy that reads it.
    const CDynamicObject* root = &master;
    while (root->m_parent && root->m_parent != this) root = root->m_parent;
    const bool inside = root->m_parent == this ||
                        std::any_of(m_variants.begin(), m_variants.end(), [&](const auto& v) { return v.get() == root; });
    if (inside) {
        ZR_LOG(LOG_LEVEL_ERROR, "CDynamicObject::CopyFrom", "El objeto %s no puede copiarse de una parte suya (%s)",
               m_name.c_str(), master.m_name.c_str());
        return false;
    }
    m_children.clear();
    m_variants.clear();
    m_currentLOD = -1;
    SetName(master.m_name.c_str());
    // A new record with the same parts lets the copy move independently of the master. The matrix
    // is marked stale because the copy may have another parent.
    m_node = CAffineParts::Create(master.m_node->m_parts);
    m_node->m_worldMatrix = master.m_node->m_worldMatrix;
    m_node->m_matrixValid = false;
    m_worldRotation = master.m_worldRotation;
    m_worldPosition = master.m_worldPosition;
    m_cacheBits = 0;
    std::copy(std::begin(master.m_lodDistances), std::end(master.m_lodDistances), m_lodDistances);
    std::copy(std::begin(master.m_lodThresholds), std::end(master.m_lodThresholds), m_lodThresholds);
    m_visible = master.m_visible;
    // The parent comes before the children: their copies compute world matrices through it.
    m_parent = parent;

    CObjectFactory* factory = GetGameObjectFactory();
    // Name and parts come from the master itself, but the children come from whichever detail
    // object it has currently selected.
    const CDynamicObject* source = master.GetCurrentLODObject();
    m_children.reserve(source->m_children.size());
    for (const auto& sourceChild : source->m_children) {
        if (!sourceChild) continue;
        std::unique_ptr<CDynamicObject> child = factory->CreateObject(static_cast<std::uint32_t>(sourceChild->GetObjectType()));
        if (!child) {
            ZR_LOG(LOG_LEVEL_NORMAL, "CDynamicObject::CopyFrom", "Tipo de hijo %d no creado al copiar el objeto %s",
                   sourceChild->GetObjectType(), m_name.c_str());
            // Leaving out one child is possible here, unlike in LoadChildren, because there is no
            // stream position to lose.
            continue;
        }
        CDynamicObject* copied = child.get();
        m_children.push_back(std::move(child));
        copied->CopyFrom(*sourceChild, this);
    }

    for (const auto& sourceVariant : master.m_variants) {
        std::unique_ptr<CDynamicObject> variant = factory->CreateObject(static_cast<std::uint32_t>(sourceVariant->GetObjectType()));
        if (!variant) {
            ZR_LOG(LOG_LEVEL_NORMAL, "CDynamicObject::CopyFrom", "Tipo de variante %d no creado al copiar el objeto %s",
                   sourceVariant->GetObjectType(), m_name.c_str());
            continue;
        }
        // A variant stands beside the object as AddLOD left it in the master: not below it, with
        // the transforms of its equally named nodes shared with this tree.
        variant->CopyFrom(*sourceVariant, sourceVariant->m_parent == &master ? this : nullptr);
        variant->m_boundsValid = false;
        CDynamicObject* copied = variant.get();
        m_variants.push_back(std::move(variant));
        ShareTransformsWith(*copied);
        // Sharing has just marked the variant's bounds stale, so they are computed again from the
        // shared records.
        copied->UpdateBounds();
    }
    m_currentLOD = -1;
    m_boundsValid = false;
    return true;
}

// ---- Passes over the tree

namespace {

const C_Camera* SceneCamera() {
    korvex::ISceneManager* scene = GetSceneManager();
    return scene ? scene->GetCamera() : nullptr;
}

}  // namespace

bool CDynamicObject::TestCameraBox(const C_Camera* camera, const T_BBox2& box) {
    // The distance of 0 also resets whatever an earlier test stored, so the detail choice does not
    // work from an old camera.
    if (!camera) {
        m_cameraDistance = 0.0f;
        return true;
    }
    float distance = 0.0f;
    const bool seen = camera->IsBoxVisible(box, &distance);
    // Stored even when the box is not seen. Each test overwrites the last one, whether it was made
    // with the plain box or the shadow box.
    m_cameraDistance = distance;
    return seen;
}

void CDynamicObject::TerrainHookC(int argument) {
    for (auto& child : m_children)
        if (child) child->TerrainHookC(argument);
    for (auto& variant : m_variants)
        if (variant) variant->TerrainHookC(argument);
}

// Parents precede their children on the list, and a rejected parent drops its whole subtree. The
// visibility flag is not consulted, and the object's own children are walked whatever detail level
// is selected.
void CDynamicObject::Cull(T_CullList& list) {
    UpdateBounds();
    if (!TestCameraBox(SceneCamera(), T_BBox2{m_shadowMax, m_shadowMin})) return;
    list.push_back(this);
    for (auto& child : m_children)
        if (child) child->Cull(list);
}

void CDynamicObject::QueueForRender(T_RenderList& list) {
    if (!IsVisibleFlag()) return;
    T_BBox2 box;
    GetBoundingBox(box.max, box.min);
    if (!TestCameraBox(SceneCamera(), box)) return;
    // Must follow the box test above, which has just stored the camera distance used for the
    // choice.
    SelectLOD();
    if (CDynamicObject* variant = GetCurrentLODObject(); variant != this) {
        // The variant runs the whole pass itself, including its own visibility and box tests, and
        // this object's own children are not queued.
        variant->QueueForRender(list);
        return;
    }
    for (auto& child : m_children)
        if (child) child->QueueForRender(list);
}

void CDynamicObject::RenderShadowVolume(const C_Camera* camera, std::vector<CShadowVolume*>* list) {
    if (!IsVisibleFlag()) return;
    UpdateBounds();
    if (!TestCameraBox(camera ? camera : SceneCamera(), T_BBox2{m_shadowMax, m_shadowMin})) return;
    // No level is chosen here; the one last selected is reused, so shadows follow the same detail
    // object as the drawing pass that selected it.
    if (CDynamicObject* variant = GetCurrentLODObject(); variant != this) {
        variant->RenderShadowVolume(camera, list);
        return;
    }
    for (auto& child : m_children)
        if (child) child->RenderShadowVolume(camera, list);
}

void CDynamicObject::ReleaseShadowVolumes() {
    for (auto& child : m_children)
        if (child) child->ReleaseShadowVolumes();
    for (auto& variant : m_variants)
        if (variant) variant->ReleaseShadowVolumes();
}

// Hits must come ever closer: with a limit of 50 and a first child hit at 30, the next child is
// asked only for hits within 30. The outputs are written only on a hit, so after a miss the
// caller's values are unchanged.
bool CDynamicObject::IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* hitPoint,
                                  vector3<float>* hitNormal, std::uint16_t* attribute, std::uint32_t flags) {
    if (m_children.empty()) return false;
    UpdateTransform();
    UpdateBounds();
    vector3<float> entry;
    if (IntersectRayBox(T_BBox2{m_node->m_boxMax, m_node->m_boxMin}, ray, &entry) == BOX_FACE_NONE) return false;
    if ((entry - ray.origin).Length() > maxDistance) return false;
    bool hit = false;
    for (auto& child : m_children) {
        if (!child) continue;
        // Local results are used because the caller may pass null for any output, while the hit
        // point is needed here to shorten the range.
        vector3<float> point, normal;
        std::uint16_t attr = 0;
        if (!child->IntersectRay(ray, maxDistance, &point, &normal, &attr, flags)) continue;
        // Each child hit is nearer than the running maximum it was given.
        maxDistance = (point - ray.origin).Length();
        if (hitPoint) *hitPoint = point;
        if (hitNormal) *hitNormal = normal;
        if (attribute) *attribute = attr;
        hit = true;
    }
    return hit;
}
